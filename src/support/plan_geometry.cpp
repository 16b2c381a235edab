// Plan crossings and positions of lines, circles and arcs.
#include "support/plan_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "support/value_helpers.h"
#include "support/vector_math.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

void SetPoint(ads_point out, double x, double y, double z) {
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

void CopyPoint(ads_point out, const ads_point p) { SetPoint(out, p[0], p[1], p[2]); }

double PlanDistance(const ads_point a, const ads_point b) { return std::hypot(b[0] - a[0], b[1] - a[1]); }

// atan2 angle of p seen from c.
double AngleAbout(const ads_point c, const ads_point p) { return std::atan2(p[1] - c[1], p[0] - c[0]); }

// Plan direction from a to b in [0, 2 pi), as the host measures angles.
double Direction(const ads_point a, const ads_point b) {
    const double angle = AngleAbout(a, b);
    return angle < 0.0 ? angle + kTwoPi : angle;
}

// Plan unit vector from a to b; callers make sure the two are apart.
void PlanUnit(const ads_point a, const ads_point b, double& ux, double& uy) {
    const double len = PlanDistance(a, b);
    ux = (b[0] - a[0]) / len;
    uy = (b[1] - a[1]) / len;
}

// Directions compared on the 0.001 rad grid of `CompareReals`, where the last cell below 2 pi is the cell of 0.
int CompareDirections(double d1, double d2) {
    if (CompareReals(d1, kTwoPi, kAngleTolerance) == 0) d1 = 0.0;
    if (CompareReals(d2, kTwoPi, kAngleTolerance) == 0) d2 = 0.0;
    return CompareReals(d1, d2, kAngleTolerance);
}

}  // namespace

int LineInters2D(const ads_point p1, const ads_point p2, const ads_point p3, const ads_point p4, ads_point out,
                 double& t, double& u) {
    const double d1x = p2[0] - p1[0], d1y = p2[1] - p1[1];
    const double d2x = p4[0] - p3[0], d2y = p4[1] - p3[1];
    const double ex = p3[0] - p1[0], ey = p3[1] - p1[1];
    const double den = d2x * d1y - d1x * d2y;
    const double num_t = d2x * ey - d2y * ex;
    const double num_u = d1y * ex - d1x * ey;
    if (std::fabs(den) < system_tolerance)
        return std::fabs(num_t) < system_tolerance && std::fabs(num_u) < system_tolerance ? 1 : 2;
    t = num_t / den;
    u = -num_u / den;
    SetPoint(out, p1[0] + t * d1x, p1[1] + t * d1y, 0.0);
    return 3;
}

int CircleFrom3Points(const ads_point p1, const ads_point p2, const ads_point p3, ads_point centre, double& radius,
                      double& a1, double& a2, double& a3, int& turning) {
    const double h = PlanDistance(p1, p3);
    if (h < system_tolerance) return -1;
    // d12 and d23 span the triangle; their cross product is the chord test and the determinant of the bisectors.
    const double d12x = p2[0] - p1[0], d12y = p2[1] - p1[1];
    const double d23x = p3[0] - p2[0], d23y = p3[1] - p2[1];
    const double cross = d12x * d23y - d12y * d23x;
    if (std::fabs(cross) / (h * h) < system_tolerance) return -1;
    // Centre c with |c - m12| perpendicular to d12 and |c - m23| perpendicular to d23: c.d12 = m12.d12, c.d23 =
    // m23.d23.
    const double r12 = ((p1[0] + p2[0]) * d12x + (p1[1] + p2[1]) * d12y) / 2;
    const double r23 = ((p2[0] + p3[0]) * d23x + (p2[1] + p3[1]) * d23y) / 2;
    const double cx = (r12 * d23y - r23 * d12y) / cross;
    const double cy = (d12x * r23 - d23x * r12) / cross;
    const ads_point c = {cx, cy, 0.0};
    radius = PlanDistance(c, p1);
    a1 = AngleAbout(c, p1);
    a2 = AngleAbout(c, p2);
    a3 = AngleAbout(c, p3);
    CopyPoint(centre, c);
    // cross(p2 - p1, p3 - p1) equals cross(d12, d23).
    turning = cross > 0.0 ? 1 : 0;
    return 0;
}

double ArcFraction(const ads_point start, const ads_point end, const ads_point centre, int turning,
                   const ads_point point) {
    if (PlanDistance(centre, start) < system_tolerance || PlanDistance(centre, end) < system_tolerance ||
        PlanDistance(centre, point) < system_tolerance)
        return 0.0;
    const double a0 = AngleAbout(centre, start);
    double sweep = AngleAbout(centre, end) - a0;
    double pos = AngleAbout(centre, point) - a0;
    if (std::fabs(sweep) < system_tolerance) return 0.0;
    if (!turning) {
        sweep = -sweep;
        pos = -pos;
    }
    if (sweep < 0.0) sweep += kTwoPi;
    if (pos < 0.0) pos += kTwoPi;
    // A point a hair before the start lies at the start, not a full turn further on beyond the end.
    if (pos > sweep && pos >= kTwoPi - kAngleTolerance) pos -= kTwoPi;
    return pos / sweep;
}

void PointOnArc(const ads_point start, const ads_point end, const ads_point centre, double fraction, int turning,
                ads_point out) {
    // An end at the centre gives the centre.
    const double r = PlanDistance(centre, start);
    if (r < system_tolerance || PlanDistance(centre, end) < system_tolerance) {
        CopyPoint(out, centre);
        return;
    }
    double a = AngleAbout(centre, start);
    double b = AngleAbout(centre, end);
    if (!turning) {
        std::swap(a, b);
        fraction = 1.0 - fraction;
    }
    const double angle = a + fraction * ((b < a ? b + kTwoPi : b) - a);
    SetPoint(out, centre[0] + r * std::cos(angle), centre[1] + r * std::sin(angle), centre[2]);
}

int LineArcInters(const ads_point a, const ads_point b, const ads_point start, const ads_point end,
                  const ads_point middle, ads_point centre, int& turning, ads_point p1, ads_point p2, double& t1,
                  double& t2, double& f1, double& f2) {
    double r, a1, a2, a3;
    if (CircleFrom3Points(start, middle, end, centre, r, a1, a2, a3, turning) != 0) return 0;
    if (PlanDistance(a, b) < system_tolerance) return 0;
    const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    const double ex = a[0] - centre[0], ey = a[1] - centre[1];
    const double qa = dx * dx + dy * dy;
    const double qb = 2 * (ex * dx + ey * dy);
    const double qc = ex * ex + ey * ey - r * r;
    const double disc = qb * qb - 4 * qa * qc;
    // The line touches when its distance from the centre is the radius within the tolerance; disc / 4a is r^2 less
    // the square of that distance.
    const double dist = std::sqrt(std::max(0.0, r * r - disc / (4 * qa)));
    auto at = [&](double t, ads_point p) { SetPoint(p, a[0] + t * dx, a[1] + t * dy, a[2] + t * dz); };
    if (std::fabs(dist - r) < system_tolerance) {
        t1 = -qb / (2 * qa);
        at(t1, p1);
        f1 = ArcFraction(start, end, centre, turning, p1);
        return 1;
    }
    if (disc < 0.0) return 0;
    const double root = std::sqrt(disc);
    t1 = (-qb - root) / (2 * qa);
    t2 = (-qb + root) / (2 * qa);
    at(t1, p1);
    at(t2, p2);
    f1 = ArcFraction(start, end, centre, turning, p1);
    f2 = ArcFraction(start, end, centre, turning, p2);
    return 2;
}

int ArcArcInters(const ads_point start1, const ads_point end1, const ads_point middle1, const ads_point start2,
                 const ads_point end2, const ads_point middle2, ads_point centre1, int& turning1, ads_point centre2,
                 int& turning2, ads_point p1, ads_point p2, double& p1_f1, double& p2_f1, double& p1_f2,
                 double& p2_f2) {
    double r1, r2, a1, a2, a3;
    if (CircleFrom3Points(start1, middle1, end1, centre1, r1, a1, a2, a3, turning1) != 0) return 0;
    if (CircleFrom3Points(start2, middle2, end2, centre2, r2, a1, a2, a3, turning2) != 0) return 0;
    const double h = PlanDistance(centre1, centre2);
    if (r1 + r2 + system_tolerance < h) return 0;
    if (std::min(r1, r2) + h < std::max(r1, r2) - system_tolerance) return 0;
    if (h < system_tolerance) return std::fabs(r1 - r2) < system_tolerance ? 3 : 0;  // concentric never cross
    double w = (r2 * r2 + h * h - r1 * r1) / (2 * h);
    const double ux = (centre1[0] - centre2[0]) / h, uy = (centre1[1] - centre2[1]) / h;
    // The circles touch when their two crossings lie within the tolerance of one another, or when they only come
    // within the tolerance of one another (M a little beyond circle 2): they touch at its rim. Circles crossing at a
    // small angle come that close over a long stretch, but still cross at two points apart.
    const double half_chord_squared = r2 * r2 - w * w;
    const bool touching = half_chord_squared < system_tolerance * system_tolerance / 4;
    if (std::fabs(w) > r2) w = std::copysign(r2, w);
    const double mx = centre2[0] + w * ux, my = centre2[1] + w * uy;
    auto fractions = [&](const ads_point p, double& f_on_1, double& f_on_2) {
        f_on_1 = ArcFraction(start1, end1, centre1, turning1, p);
        f_on_2 = ArcFraction(start2, end2, centre2, turning2, p);
    };
    if (touching) {
        SetPoint(p1, mx, my, 0.0);
        fractions(p1, p1_f1, p1_f2);
        return 1;
    }
    const double s = std::sqrt(half_chord_squared);
    SetPoint(p1, mx + s * uy, my - s * ux, 0.0);
    SetPoint(p2, mx - s * uy, my + s * ux, 0.0);
    fractions(p1, p1_f1, p1_f2);
    fractions(p2, p2_f1, p2_f2);
    return 2;
}

int CircleLineInters(const ads_point centre, double radius, const ads_point a, const ads_point b, ads_point out1,
                     ads_point out2) {
    const ads_point c = {centre[0], centre[1], 0.0};
    const ads_point pa = {a[0], a[1], 0.0}, pb = {b[0], b[1], 0.0};
    if (PlanDistance(pa, pb) < system_tolerance) return -1;
    double ux, uy;
    PlanUnit(pa, pb, ux, uy);
    // Foot of the perpendicular from the centre onto the line.
    const ads_point across = {c[0] - uy, c[1] + ux, 0.0};
    ads_point foot;
    if (JIntersSegments(pa, pb, c, across, nullptr, nullptr, foot) != RTNORM) return -1;
    const double d = PlanDistance(c, foot);
    if (d < system_tolerance) {
        SetPoint(out1, c[0] + radius * ux, c[1] + radius * uy, 0.0);
        SetPoint(out2, c[0] - radius * ux, c[1] - radius * uy, 0.0);
        return 2;
    }
    if (std::fabs(d - radius) < system_tolerance) {
        double fx, fy;
        PlanUnit(c, foot, fx, fy);
        SetPoint(out1, c[0] + radius * fx, c[1] + radius * fy, 0.0);
        CopyPoint(out2, out1);
        return 1;
    }
    if (d >= radius) return -1;
    const double s = std::sqrt(radius * radius - d * d);
    SetPoint(out1, foot[0] + s * ux, foot[1] + s * uy, 0.0);
    SetPoint(out2, foot[0] - s * ux, foot[1] - s * uy, 0.0);
    return 2;
}

int CircleCircleInters(const ads_point centre1, double radius1, const ads_point centre2, double radius2, ads_point out1,
                       ads_point out2) {
    const ads_point c1 = {centre1[0], centre1[1], 0.0}, c2 = {centre2[0], centre2[1], 0.0};
    const double r1 = radius1, r2 = radius2;
    const double d = PlanDistance(c1, c2);
    if (d - (r1 + r2) > system_tolerance) return 0;
    if (d < system_tolerance) return -1;
    double ux, uy;  // unit vector from c1 to c2
    PlanUnit(c1, c2, ux, uy);
    auto touch = [&](const ads_point from, double r, double sign) {
        SetPoint(out1, from[0] + sign * r * ux, from[1] + sign * r * uy, 0.0);
        CopyPoint(out2, out1);
        return 1;
    };
    if (r1 <= d && r2 <= d) {
        if (std::fabs(d - r1 - r2) < system_tolerance) return touch(c1, r1, 1.0);
    } else if (r1 > r2) {
        if (std::fabs(d + r2 - r1) < system_tolerance) return touch(c1, r1, 1.0);
        if (d + r2 <= r1) return -1;
    } else {
        if (std::fabs(d + r1 - r2) < system_tolerance) return touch(c2, r2, -1.0);
        if (d + r1 <= r2) return -1;
    }
    // k is the cosine of the angle at c2 between the centre line and a crossing.
    const double k = (d * d + r2 * r2 - r1 * r1) / (2 * d * r2);
    const double fx = c2[0] - r2 * k * ux, fy = c2[1] - r2 * k * uy;
    const double s = r2 * std::sqrt(std::max(0.0, 1 - k * k));
    SetPoint(out1, fx - s * uy, fy + s * ux, 0.0);
    SetPoint(out2, fx + s * uy, fy - s * ux, 0.0);
    return 2;
}

int LocatePointOnSegment(const ads_point a, const ads_point b, const ads_point p) {
    const double tol = system_tolerance;
    if (PointsNear(a, b, tol)) return PointsNear(p, a, tol) ? 0 : -1;
    if (PointsNear(p, a, tol) || PointsNear(p, b, tol)) return 0;
    if (a[0] == b[0] && a[1] == b[1]) {  // a vertical segment
        if (PlanDistance(a, p) >= tol) return -1;
        if ((a[2] < p[2] && p[2] < b[2]) || (b[2] < p[2] && p[2] < a[2])) return 0;
        return std::fabs(p[2] - a[2]) < std::fabs(p[2] - b[2]) ? 1 : 2;
    }
    const bool toward_b = CompareDirections(Direction(a, p), Direction(a, b)) == 0;
    const bool toward_a = CompareDirections(Direction(b, p), Direction(b, a)) == 0;
    if (toward_b && toward_a) return 0;
    if (toward_b) return 2;
    if (toward_a) return 1;
    return -1;
}

int PointsNear(const ads_point p, const ads_point q, double distance) {
    ads_point d;
    VecSub(p, q, d);
    return VecLength(d) < distance ? 1 : 0;
}

int CompareReals(double x, double y, double t) {
    if (t != 0.0) {
        const double g = 10 * t;
        x = std::floor(x / g);
        y = std::floor(y / g);
    }
    return x < y ? -1 : (x > y ? 1 : 0);
}

short JPointSegFlags(const ads_point a, const ads_point b, const ads_point p, short flag3d) {
    ads_point ca, cb, cp;
    CopyPoint(ca, a);
    CopyPoint(cb, b);
    CopyPoint(cp, p);
    if (flag3d != 1) ca[2] = cb[2] = cp[2] = 0.0;
    short flags = 0;
    if (LocatePointOnSegment(ca, cb, cp) == 0) {
        flags |= 1;
        if (JComparePoints(cp, ca, flag3d) == 0) flags |= 2;
        if (JComparePoints(cp, cb, flag3d) == 0) flags |= 4;
    }
    ads_point to_a, to_b;
    VecSub(cp, ca, to_a);
    VecSub(cp, cb, to_b);
    if (VecLength(to_b) < VecLength(to_a)) flags |= 8;
    return flags;
}

int JIntersSegments(const ads_point a1, const ads_point a2, const ads_point b1, const ads_point b2, const short* on_a,
                    const short* on_b, ads_point out) {
    const ads_point pa1 = {a1[0], a1[1], 0.0}, pa2 = {a2[0], a2[1], 0.0};
    const ads_point pb1 = {b1[0], b1[1], 0.0}, pb2 = {b2[0], b2[1], 0.0};
    double t, u;
    if (LineInters2D(pa1, pa2, pb1, pb2, out, t, u) != 3) return RTERROR;
    if (on_a && *on_a && !(JPointSegFlags(pa1, pa2, out, 0) & 1)) return RTERROR;
    if (on_b && *on_b && !(JPointSegFlags(pb1, pb2, out, 0) & 1)) return RTERROR;
    return RTNORM;
}
