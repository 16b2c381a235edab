#include "format/frame_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Drawing units per millimetre of paper at scale 1: 1000 / units in whole numbers (1 for millimetres, 1000 for
// metres); a unit the product does not use counts as millimetres rather than divide by zero.
int UnitDivisor(int units) { return units > 0 && units <= 1000 ? 1000 / units : 1; }

constexpr double kAxisTolerance = 1e-12;

}  // namespace

double PaperToDrawing(double value, int units, double scale, bool paper_space) {
    return paper_space ? value : value * scale / UnitDivisor(units);
}

double DrawingToPaper(double value, int units, double scale, bool paper_space) {
    return paper_space ? value : value * UnitDivisor(units) / scale;
}

point3 PolarPoint(const point3& base, double angle, double distance) {
    double a = std::fmod(angle, 360.0);
    if (a < 0) a += 360.0;
    point3 p{base.x, base.y, 0};
    if (std::abs(a) < kAxisTolerance || std::abs(a - 360.0) < kAxisTolerance) {
        p.x += distance;
    } else if (std::abs(a - 90.0) < kAxisTolerance) {
        p.y += distance;
    } else if (std::abs(a - 180.0) < kAxisTolerance) {
        p.x -= distance;
    } else if (std::abs(a - 270.0) < kAxisTolerance) {
        p.y -= distance;
    } else {
        const double r = a * std::numbers::pi / 180.0;
        p.x += distance * std::cos(r);
        p.y += distance * std::sin(r);
    }
    return p;
}

double DirectionAngle(const point3& from, const point3& to) {
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double length = std::hypot(dx, dy);
    if (length == 0) return 0;
    double a = std::asin(std::clamp(dy / length, -1.0, 1.0)) * 180.0 / std::numbers::pi;
    if (dx < 0) a = 180.0 - a;
    if (a < 0) a += 360.0;
    return a;
}

double FrameAngle(const point3 corners[4]) {
    const double side01 = std::hypot(corners[1].x - corners[0].x, corners[1].y - corners[0].y);
    const double side03 = std::hypot(corners[3].x - corners[0].x, corners[3].y - corners[0].y);
    if (side01 >= side03) return DirectionAngle(corners[0], corners[1]);
    return DirectionAngle(corners[0], corners[3]) - 90.0;
}

void WorldToUcsMatrix(const point3& origin, const point3& x, const point3& y, const point3& z, double m[4][4]) {
    const point3* axes[3] = {&x, &y, &z};
    for (int i = 0; i < 3; ++i) {
        const point3& a = *axes[i];
        m[i][0] = a.x, m[i][1] = a.y, m[i][2] = a.z;
        m[i][3] = -(a.x * origin.x + a.y * origin.y + a.z * origin.z);
    }
    m[3][0] = m[3][1] = m[3][2] = 0;
    m[3][3] = 1;
}

point3 ToUcsPoint(const double m[4][4], const point3& p) {
    double r[4];
    for (int i = 0; i < 4; ++i) r[i] = m[i][0] * p.x + m[i][1] * p.y + m[i][2] * p.z + m[i][3];
    const double w = r[3] != 0 ? r[3] : 1.0;
    return {r[0] / w, r[1] / w, r[2] / w};
}
