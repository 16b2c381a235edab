// Arc constructions from the current point and their rubber-band previews.
#include "toolkit/arc_constructions.h"

#include <algorithm>
#include <cmath>

#include "ads.h"
#include "support/coordinates.h"
#include "support/plan_geometry.h"
#include "support/vector_math.h"
#include "toolkit/keyword_drag.h"

namespace {

constexpr double kTwoPi = 2 * M_PI;
constexpr int kXorInk = -1;
constexpr int kMostChords = 1000;  // a preview of a huge arc at a tiny pixel stays a preview

double Cross2D(const ads_point a, const ads_point b) { return a[0] * b[1] - a[1] * b[0]; }

void Point2D(double x, double y, ads_point out) {
    out[0] = x;
    out[1] = y;
    out[2] = 0;
}

void Rotate2D(const ads_point v, double angle, ads_point out) {
    const double c = std::cos(angle), s = std::sin(angle);
    Point2D(v[0] * c - v[1] * s, v[0] * s + v[1] * c, out);
}

double Direction(const ads_point from, const ads_point to) { return std::atan2(to[1] - from[1], to[0] - from[0]); }

// Fills the result of an arc from P0 about the centre to the end point.
int Arc(const ads_point centre, double radius, const ads_point end, int sense, arc_result* arc) {
    const double* p0 = drag_state.base;
    std::copy_n(centre, 3, arc->centre);
    arc->radius = radius;
    arc->start_angle = Direction(centre, p0);
    arc->end_angle = Direction(centre, end);
    arc->sense = sense;
    std::copy_n(end, 3, arc->end);
    return 0;
}

// The included angle of a construction must leave a chord: neither 0 nor a full turn.
bool UsableAngle(double angle) { return std::fabs(std::sin(angle / 2)) >= kAngleTolerance; }

// The preview of an arc: its chords about the centre from P0 to the end, the angle step giving a sagitta of about
// one pixel.
void DrawArc(const arc_result& arc) {
    if (arc.radius < system_tolerance) return;
    double sweep = arc.end_angle - arc.start_angle;
    if (arc.sense) {
        while (sweep < 0) sweep += kTwoPi;
    } else {
        while (sweep > 0) sweep -= kTwoPi;
    }
    double step = std::sqrt(8 / arc.radius * drag_state.pixel_size);
    int n = 0;
    if (step > 1e-9) {
        if (sweep < 0) step = -step;
        n = static_cast<int>(std::min(sweep / step, double(kMostChords)));
    }
    DrawArcChords(arc.centre, drag_state.base, arc.end, step, n);
}

// The preview of a construction at the cursor: a rubber line from `line_from` (when given) and the arc. A
// construction that fails at the cursor shows nothing.
void DrawPreview(int (*construct)(const ads_point, arc_result*), const ads_point cursor, const double* line_from) {
    arc_result arc;
    if (construct(cursor, &arc) != 0) return;
    if (line_from) acedGrDraw(line_from, cursor, kXorInk, 0);
    DrawArc(arc);
}

}  // namespace

int ArcTangent(const ads_point e, arc_result* arc) {
    const double* p0 = drag_state.base;
    const double* t = drag_state.tangent;
    if (JDistance(p0, e, 0) < system_tolerance) return -1;
    ads_point normal, p0_normal, chord, bisector_dir, mid, mid_far, centre;
    VecPerp2D(t, 0, normal);
    VecAdd(p0, normal, p0_normal);
    VecSub(e, p0, chord);
    VecPerp2D(chord, 0, bisector_dir);
    MidPoint(p0, e, mid);
    VecAdd(mid, bisector_dir, mid_far);
    double along = 0, across = 0;
    if (LineInters2D(p0, p0_normal, mid, mid_far, centre, along, across) != 3) return -1;
    ads_point radial;
    VecSub(p0, centre, radial);
    double sweep = Direction(centre, e) - Direction(centre, p0);
    if (Cross2D(t, radial) > 0) {
        if (sweep > 0) sweep -= kTwoPi;
    } else if (sweep < 0) {
        sweep += kTwoPi;
    }
    return Arc(centre, JDistance(p0, centre, 0), e, sweep >= 0 ? 1 : 0, arc);
}

int ArcByAngle(const ads_point e, arc_result* arc) {
    const double* p0 = drag_state.base;
    const double angle = drag_state.angle;
    if (JDistance(p0, e, 0) < system_tolerance || !UsableAngle(angle)) return -1;
    ads_point chord, normal, mid, offset, centre;
    VecSub(e, p0, chord);
    VecPerp2D(chord, 0, normal);
    VecNormalize(normal, normal);
    MidPoint(p0, e, mid);
    VecScale(normal, JDistance(p0, e, 0) / 2 / std::tan(angle / 2), offset);
    VecAdd(mid, offset, centre);
    return Arc(centre, JDistance(p0, centre, 0), e, angle > 0 ? 1 : 0, arc);
}

int ArcByAngleCentre(const ads_point c, arc_result* arc) {
    const double* p0 = drag_state.base;
    const double angle = drag_state.angle;
    ads_point radial, u, direction, ahead;
    VecSub(p0, c, radial);
    radial[2] = 0;
    if (!UsableAngle(angle) || VecNormalize(radial, u) != 0) return -1;
    // The chord leaves P0 turned from the radius by half the supplement of the included angle.
    Rotate2D(u, -(M_PI - angle) / 2, direction);
    VecAdd(p0, direction, ahead);
    const double radius = JDistance(p0, c, 0);
    ads_point a, b;
    if (CircleLineInters(c, radius, p0, ahead, a, b) != 2) return -1;
    const double* end = JDistance(a, p0, 0) > system_tolerance ? a : b;
    return Arc(c, radius, end, angle > 0 ? 1 : 0, arc);
}

int ArcByAngleRadius(const ads_point d, arc_result* arc) {
    const double* p0 = drag_state.base;
    const double angle = drag_state.angle, radius = drag_state.radius;
    ads_point u;
    if (angle > 0)
        VecSub(d, p0, u);
    else
        VecSub(p0, d, u);
    u[2] = 0;
    if (radius < system_tolerance || !UsableAngle(angle) || VecNormalize(u, u) != 0) return -1;
    const double h = radius * std::sin(angle / 2);
    ads_point normal, end, centre;
    VecPerp2D(u, 0, normal);
    Point2D(p0[0] + 2 * h * u[0], p0[1] + 2 * h * u[1], end);
    const double across = radius * std::cos(angle / 2);
    Point2D(p0[0] + h * u[0] + normal[0] * across, p0[1] + h * u[1] + normal[1] * across, centre);
    return Arc(centre, radius, end, angle > 0 ? 1 : 0, arc);
}

int ArcThreePoints(const ads_point e, arc_result* arc) {
    ads_point centre;
    double radius = 0, a1 = 0, a2 = 0, a3 = 0;
    int turning = 0;
    if (CircleFrom3Points(drag_state.base, drag_state.second, e, centre, radius, a1, a2, a3, turning) != 0) return -1;
    return Arc(centre, radius, e, turning, arc);
}

int ArcCentreEnd(const ads_point d, arc_result* arc) {
    const double* c = drag_state.centre;
    const double radius = JDistance(drag_state.base, c, 0);
    if (radius < system_tolerance || JDistance(c, d, 0) < system_tolerance) return -1;
    ads_point ahead, behind;
    if (CircleLineInters(c, radius, c, d, ahead, behind) != 2) return -1;
    ads_point radial;
    VecSub(drag_state.base, c, radial);
    return Arc(c, radius, ahead, Cross2D(radial, drag_state.tangent) > 0 ? 1 : 0, arc);
}

int ArcCentreAngle(const ads_point d, arc_result* arc) {
    const double* c = drag_state.centre;
    if (JDistance(c, d, 0) < system_tolerance) return -1;
    const double angle = JAngleOf(c, d);
    if (angle < kAngleTolerance) return -1;
    drag_state.angle = angle;
    return ArcByAngleCentre(c, arc);
}

void DrawArcChords(const ads_point centre, const ads_point start, const ads_point end, double step, int n) {
    ads_point v, w, from, to;
    VecSub(start, centre, v);
    for (int i = 0; i < n; ++i) {
        Rotate2D(v, step, w);
        w[2] = v[2];
        VecAdd(centre, v, from);
        VecAdd(centre, w, to);
        acedGrDraw(from, to, kXorInk, 0);
        std::copy_n(w, 3, v);
    }
    VecAdd(centre, v, from);
    acedGrDraw(from, end, kXorInk, 0);
}

void TangentArcBand(const ads_point cursor) { DrawPreview(ArcTangent, cursor, drag_state.base); }
void AngleArcBand(const ads_point cursor) { DrawPreview(ArcByAngle, cursor, drag_state.base); }
void AngleCentreBand(const ads_point cursor) { DrawPreview(ArcByAngleCentre, cursor, nullptr); }
void AngleRadiusBand(const ads_point cursor) { DrawPreview(ArcByAngleRadius, cursor, drag_state.base); }
void ThreePointBand(const ads_point cursor) { DrawPreview(ArcThreePoints, cursor, nullptr); }
void CentreEndBand(const ads_point cursor) { DrawPreview(ArcCentreEnd, cursor, drag_state.centre); }
void CentreAngleBand(const ads_point cursor) { DrawPreview(ArcCentreAngle, cursor, drag_state.centre); }
