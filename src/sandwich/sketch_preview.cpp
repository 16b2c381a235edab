// The design preview in temporary vectors.
#include "sandwich/sketch_preview.h"

#include <cmath>
#include <cstring>

#include "ads.h"
#include "sandwich/sketch_model.h"
#include "sandwich/wall_model.h"
#include "support/coordinates.h"
#include "support/err.h"
#include "toolkit/plane_math.h"

namespace {

// Shows where the two faces of the sketched walls run, as vectors drawn on the screen with nothing
// added to the drawing. PreviewDesign reads the pixel size, redraws to wipe the vectors of an
// earlier preview, then sends straight edges and arc edges down separate paths that meet in Draw.
// Arc edges hand their height on through level_now, which must be set before PreviewArcChords
// runs.
constexpr double kTol = 0.0001;
constexpr double kPi = 3.14159265358979323846;

// The z of both points is ignored in favour of level; acedGrDraw expects UCS points, hence the
// conversion.
void Draw(const double* from, const double* to, double level) {
    ads_point a = {from[0], from[1], level}, b = {to[0], to[1], level}, ua, ub;
    WcsToUcs(a, ua);
    WcsToUcs(b, ub);
    acedGrDraw(ua, ub, 1, 1);
}

double level_now = 0.0;

}  // namespace

double PreviewPixelSize() {
    resbuf size{}, screen{};
    // On failure the result is 0, which makes PreviewArcFaces skip its arcs while straight edges
    // are still drawn.
    if (acedGetVar(L"VIEWSIZE", &size) != RTNORM || acedGetVar(L"SCREENSIZE", &screen) != RTNORM) return 0.0;
    const double height = screen.resval.rpoint[1];
    return height > 0 ? size.resval.rreal / height / 2 : 0.0;
}

void PreviewLineFaces(int edge, double level) {
    const sketch_edge& e = SketchEdges()[edge];
    const double* a = PoolPoint(e.start);
    const double* b = PoolPoint(e.end);
    const double d[3] = {b[0] - a[0], b[1] - a[1], 0.0};
    double n[3];
    PlanePerp(d, 1, n);
    if (PlaneLength(n) < kTol) ERR_AT(ERR_FATAL, L"Null vertor to normalize!");
    PlaneNormalize(n, n);
    const double o1 = EdgeFaceOffset(edge, 1), o0 = EdgeFaceOffset(edge, 0);
    // Face 1 lies along +n and face 0 along -n, so a negative offset moves a face across the axis.
    const double r0[3] = {a[0] + n[0] * o1, a[1] + n[1] * o1, 0}, r1[3] = {b[0] + n[0] * o1, b[1] + n[1] * o1, 0};
    const double l0[3] = {a[0] - n[0] * o0, a[1] - n[1] * o0, 0}, l1[3] = {b[0] - n[0] * o0, b[1] - n[1] * o0, 0};
    Draw(r0, r1, level);
    Draw(l0, l1, level);
}

void PreviewArcChords(const ads_point centre, const ads_point first, double step, int count) {
    // w is the radius vector of the current chord's start; turning it by step gives the chord's
    // end, so a negative step runs clockwise.
    double w[2] = {first[0] - centre[0], first[1] - centre[1]};
    for (int k = 0; k < count; ++k) {
        const double x = w[0] * std::cos(step) - w[1] * std::sin(step);
        const double y = w[0] * std::sin(step) + w[1] * std::cos(step);
        const double p[3] = {centre[0] + w[0], centre[1] + w[1], 0}, q[3] = {centre[0] + x, centre[1] + y, 0};
        Draw(p, q, level_now);
        w[0] = x;
        w[1] = y;
    }
}

void PreviewArcFaces(int edge, double level, double pixel) {
    const sketch_edge& e = SketchEdges()[edge];
    const sketch_entity& entity = SketchEntities()[e.entity];
    const double* c = PoolPoint(entity.centre);
    const double* p = PoolPoint(e.start);
    double v[3] = {p[0] - c[0], p[1] - c[1], 0.0};
    if (PlaneLength(v) < kTol) ERR_AT(ERR_FATAL, L"Null vector to normalize!");
    PlaneNormalize(v, v);
    // The sweep of this piece of the arc from its start to its end in the entity's direction.
    const double* q = PoolPoint(e.end);
    // atan2 jumps at 180 degrees: from 170 to -170 the difference is -340, which the loop below
    // turns into 20. Equal start and end give a full circle.
    double sweep = std::atan2(q[1] - c[1], q[0] - c[0]) - std::atan2(p[1] - c[1], p[0] - c[0]);
    if (!entity.direction) sweep = -sweep;
    while (sweep <= 0) sweep += 2 * kPi;
    level_now = level;
    // Going counterclockwise, face 1 is the one away from the centre; going clockwise it is face
    // 0. The direction thus serves as the face index and must be 0 or 1.
    const double outer = EdgeFaceOffset(edge, entity.direction), inner = EdgeFaceOffset(edge, 1 - entity.direction);
    for (double offset : {outer, -inner}) {
        const ads_point centre = {c[0], c[1], 0.0};
        const ads_point first = {p[0] + v[0] * offset, p[1] + v[1] * offset, 0.0};
        const double radius = std::hypot(first[0] - c[0], first[1] - c[1]);
        if (radius < kTol || pixel <= 0) continue;
        // With radius 1 and pixel 0.005, x is 0.1 and chord about 0.1002, so a quarter circle gets
        // floor(15.68) = 15 chords. Where x nears or passes 1, a half turn replaces asin, which
        // has no value above 1.
        const double x = std::sqrt(2 * pixel / radius);
        const double chord = x > 1 - kTol ? kPi : std::asin(x);
        const int count = static_cast<int>(std::floor(sweep / chord));
        // A sweep shorter than one chord draws nothing, and the division by count below needs this
        // check.
        if (count == 0) continue;
        PreviewArcChords(centre, first, (entity.direction ? 1 : -1) * sweep / count, count);
    }
}

int PreviewDesign(double level) {
    const double pixel = PreviewPixelSize();
    acedRedraw(nullptr, 0);
    for (std::size_t i = 0; i < SketchEdges().size(); ++i) {
        if (SketchEdges()[i].middle < 0)
            PreviewLineFaces(static_cast<int>(i), level);
        else
            PreviewArcFaces(static_cast<int>(i), level, pixel);
    }
    return 0;
}
