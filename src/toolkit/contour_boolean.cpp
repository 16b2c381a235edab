// The contour engine: both contours are cut at all their crossings into edges that meet at nodes; at every node the
// edges leaving it are ordered by direction and bend, and faces are traced by always taking the sharpest right turn.
// Which faces come out (union, intersection, differences) depends only on the orientations the inputs are given.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "support/err.h"
#include "support/plan_geometry.h"
#include "support/vector_math.h"
#include "toolkit/contour.h"
#include "toolkit/contour_internal.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

struct Point {
    double x, y, z;
};

Point At(const contour_vertex& v) { return {v.x, v.y, v.z}; }

// The length of a vector of drawing coordinates, far from where its square would overflow.
double Length(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

double WrapAngle(double a) {
    if (std::fabs(a) >= kTwoPi) a = std::fmod(a, kTwoPi);  // fmod leaves a smaller angle as it is
    if (a < 0) a += kTwoPi;
    if (a >= kTwoPi) a -= kTwoPi;
    return a;
}

// A direction in which an edge leaves or reaches a node, in 0..2*pi; one a hair short of a full turn is taken as 0
// (from below), so that it stays equal to a direction 0 within the angle tolerance: an arc leaving eastwards must
// meet a straight edge leaving eastwards, whichever side of 0 rounding puts its tangent.
double NodeDirection(double a) {
    a = WrapAngle(a);
    return a > kTwoPi - kAngleTolerance ? a - kTwoPi : a;
}

// The direction of a vector, NodeDirection(atan2(dy, dx)). Along an axis, where most drawn segments run, atan2's
// answers are exact (+-0, +-pi, +-pi/2) and their directions are taken without the library call, from a table rather
// than by branches: which of the four comes next is anyone's guess.
[[gnu::always_inline]] inline double Heading(double dx, double dy) {
    // 1 along x, 2 along y, 0 neither (or no length, or not a number: a NaN is neither above nor below 0).
    const double ax = std::fabs(dx), ay = std::fabs(dy);
    const int along = ((ay <= 0) & (ax > 0)) | ((ax <= 0) & (ay > 0)) << 1;
    if (along == 0) return NodeDirection(std::atan2(dy, dx));
    // West (-pi wraps to pi exactly), east, south (as WrapAngle takes it round), north. Along x, dy is +-0 and the
    // sign of 0 stays as it is: -0 plus a zero is that zero, any other direction plus a zero is itself.
    static constexpr double kAxis[4] = {kPi, -0.0, -kPi / 2 + kTwoPi, kPi / 2};
    return kAxis[(along & 2) + ((dx > 0) | (dy > 0))] + std::copysign(0.0, dy);
}

// The direction opposite one in 0..2*pi, picked without a branch (d - pi is d + -pi exactly).
double Opposite(double d) {
    static constexpr double kHalfTurn[2] = {kPi, -kPi};
    return d + kHalfTurn[d > kPi];
}

// The circle through three points, the second lying between the other two; false when they give none.
bool CircleFrom3Points(const Point& p1, const Point& p2, const Point& p3, double* cx, double* cy, double* r, int* ccw) {
    const ads_point a = {p1.x, p1.y, p1.z}, m = {p2.x, p2.y, p2.z}, b = {p3.x, p3.y, p3.z};
    ads_point centre;
    double a1, a2, a3;
    if (::CircleFrom3Points(a, m, b, centre, *r, a1, a2, a3, *ccw) != 0) return false;
    *cx = centre[0];
    *cy = centre[1];
    return true;
}

// One segment of a contour: a straight segment, or an arc with its circle.
struct Segment {
    // Made with the defaults below, not zeroed whole: FillSegment sets the rest.
    Segment() {}

    Point p0, pm{}, p1;
    bool arc = false;
    bool degenerate = false;
    double cx = 0, cy = 0, r = 0;
    int ccw = 0;
    double a0 = 0, sweep = 0;  // start angle about the centre and the sweep in the arc's own sense
    double length = 0;
    double reach = 0;                               // the tolerance as a fraction of the length
    double heading = 0;                             // a straight segment's direction, the same all along it
    double minx = 0, miny = 0, maxx = 0, maxy = 0;  // box widened by the tolerance
    std::int32_t flags = 0;
    int run = -1;  // a run of the contour taken as one edge: its index; it has no box and is never cut

    double Sense() const { return ccw ? 1.0 : -1.0; }

    Point PointAt(double t) const {
        if (t == 0) return p0;
        const double z = p0.z + t * (p1.z - p0.z);
        if (!arc) return {p0.x + t * (p1.x - p0.x), p0.y + t * (p1.y - p0.y), z};
        const double a = a0 + Sense() * t * sweep;
        return {cx + r * std::cos(a), cy + r * std::sin(a), z};
    }
    // Direction of travel at parameter t, in 0..2*pi.
    double DirectionAt(double t) const {
        if (!arc) return heading;
        return NodeDirection(a0 + Sense() * t * sweep + Sense() * kPi / 2);
    }
    // Direction pointing back along the segment from parameter t.
    double ReverseAt(double t) const {
        if (!arc) return Opposite(heading);
        return NodeDirection(a0 + Sense() * t * sweep - Sense() * kPi / 2);
    }
    // Position of a point along the arc, signed: a point a little before the start gets a small negative value.
    double Fraction(double x, double y) const {
        double d = WrapAngle(Sense() * (std::atan2(y - cy, x - cx) - a0));
        if (d > sweep + (kTwoPi - sweep) / 2) d -= kTwoPi;
        return d / sweep;
    }
};

// Whether the boxes of two segments meet: the four comparisons without a branch each, as which of them fails
// follows no pattern.
inline bool SegmentBoxesMeet(const Segment& x, const Segment& y) {
    return (x.minx <= y.maxx) & (y.minx <= x.maxx) & (x.miny <= y.maxy) & (y.miny <= x.maxy);
}

// Makes a segment over one as default-constructed, in place (a segment is large to copy).
void FillSegment(Segment& s, const Point& p0, const Point* pm, const Point& p1, std::int32_t flags) {
    s.p0 = p0;
    s.p1 = p1;
    s.flags = flags;
    if (pm) {
        s.arc = true;
        s.pm = *pm;
        if (!CircleFrom3Points(p0, *pm, p1, &s.cx, &s.cy, &s.r, &s.ccw)) {
            s.degenerate = true;
            return;
        }
        s.a0 = std::atan2(p0.y - s.cy, p0.x - s.cx);
        const double a1 = std::atan2(p1.y - s.cy, p1.x - s.cx);
        s.sweep = WrapAngle(s.Sense() * (a1 - s.a0));
        s.length = s.sweep * s.r;
    } else {
        s.length = Length(p1.x - p0.x, p1.y - p0.y);
        s.heading = Heading(p1.x - p0.x, p1.y - p0.y);
    }
    if (s.length < system_tolerance) {
        s.degenerate = true;
        return;
    }
    s.reach = system_tolerance / s.length;
    s.minx = std::min(p0.x, p1.x);
    s.maxx = std::max(p0.x, p1.x);
    s.miny = std::min(p0.y, p1.y);
    s.maxy = std::max(p0.y, p1.y);
    if (s.arc) {  // the quadrant points the arc passes
        for (int q = 0; q < 4; ++q) {
            const double a = q * kPi / 2;
            if (WrapAngle(s.Sense() * (a - s.a0)) <= s.sweep) {
                const double x = s.cx + s.r * std::cos(a), y = s.cy + s.r * std::sin(a);
                s.minx = std::min(s.minx, x);
                s.maxx = std::max(s.maxx, x);
                s.miny = std::min(s.miny, y);
                s.maxy = std::max(s.maxy, y);
            }
        }
    }
    s.minx -= system_tolerance;
    s.miny -= system_tolerance;
    s.maxx += system_tolerance;
    s.maxy += system_tolerance;
}

Segment MakeSegment(const Point& p0, const Point* pm, const Point& p1, std::int32_t flags) {
    Segment s;
    FillSegment(s, p0, pm, p1, flags);
    return s;
}

// The segments of a contour from vertex 0; an arc takes three vertices and the walk steps over its middle.
void Segments(const contour& c, std::vector<Segment>& segments) {
    segments.clear();
    const int n = c.count;
    const contour_vertex* v = ContourVertices(c);
    for (int i = 0; i < n;) {
        if (n > 2 && v[RoundIndex(i + 1, n)].type == kContourArcMiddle) {
            const Point pm = At(v[RoundIndex(i + 1, n)]);
            FillSegment(segments.emplace_back(), At(v[i]), &pm, At(v[RoundIndex(i + 2, n)]), v[i].flags);
            i += 2;
        } else {
            FillSegment(segments.emplace_back(), At(v[i]), nullptr, At(v[RoundIndex(i + 1, n)]), v[i].flags);
            i += 1;
        }
    }
}

// How a run leaves its start and arrives at its end, from its first and last segments: the directions there, and
// the centres of those that are arcs.
struct RunEnds {
    double leave = 0, back = 0;  // the direction leaving the start, and the one pointing back from the end
    bool first_arc = false, last_arc = false;
    Point first_centre{}, last_centre{};
    int last_ccw = 0;
};

RunEnds EndsOf(const contour_run& run) {
    // A straight end needs only its direction, an arc is measured whole for its centre too; the segments of a run
    // are never degenerate.
    auto heading = [](const contour_vertex* p) { return Heading(p[1].x - p[0].x, p[1].y - p[0].y); };
    auto arc = [](const contour_vertex* p) {
        const Point pm = At(p[1]);
        return MakeSegment(At(p[0]), &pm, At(p[2]), 0);
    };
    RunEnds e;
    e.first_arc = run.first_count == 3;
    e.last_arc = run.last_count == 3;
    if (e.first_arc) {
        const Segment s = arc(run.first);
        e.leave = s.DirectionAt(0);
        e.first_centre = {s.cx, s.cy, s.p0.z};
    } else {
        e.leave = heading(run.first);
    }
    if (e.last_arc) {
        const Segment s = arc(run.last);
        e.back = s.ReverseAt(1);
        e.last_centre = {s.cx, s.cy, s.p0.z};
        e.last_ccw = s.ccw;
    } else {
        e.back = Opposite(heading(run.last));
    }
    return e;
}

// The segments of a contour some of whose vertices stand for runs: such a vertex starts one edge to the next vertex.
void SegmentsWithRuns(const contour& c, const std::vector<contour_run>& runs, std::vector<Segment>& segments,
                      std::vector<RunEnds>& ends) {
    segments.clear();
    ends.clear();
    const int n = c.count;
    const contour_vertex* v = ContourVertices(c);
    for (int i = 0; i < n;) {
        if (v[i].type == kContourRun) {
            const contour_run& run = runs[v[i].flags];
            Segment& s = segments.emplace_back();
            s.p0 = At(v[i]);
            s.p1 = At(v[RoundIndex(i + 1, n)]);
            s.length = 1;
            s.minx = s.miny = 1e300;
            s.maxx = s.maxy = -1e300;
            s.run = static_cast<int>(ends.size());
            ends.push_back(EndsOf(run));
            i += 1;
        } else if (n > 2 && v[RoundIndex(i + 1, n)].type == kContourArcMiddle) {
            const Point pm = At(v[RoundIndex(i + 1, n)]);
            FillSegment(segments.emplace_back(), At(v[i]), &pm, At(v[RoundIndex(i + 2, n)]), v[i].flags);
            i += 2;
        } else {
            FillSegment(segments.emplace_back(), At(v[i]), nullptr, At(v[RoundIndex(i + 1, n)]), v[i].flags);
            i += 1;
        }
    }
}

// The box of a contour's segments, widened by the tolerance.
contour_box BoxOf(const contour& c) {
    contour_box b{1e300, 1e300, -1e300, -1e300};
    const int n = c.count;
    const contour_vertex* v = ContourVertices(c);
    for (int i = 0; i < n;) {
        const bool arc = n > 2 && v[RoundIndex(i + 1, n)].type == kContourArcMiddle;
        const contour_vertex& end = v[RoundIndex(i + (arc ? 2 : 1), n)];
        const contour_box s = SegmentBox(v[i], arc ? &v[RoundIndex(i + 1, n)] : nullptr, end);
        i += arc ? 2 : 1;
        if (s.minx > s.maxx) continue;  // degenerate
        b.minx = std::min(b.minx, s.minx);
        b.miny = std::min(b.miny, s.miny);
        b.maxx = std::max(b.maxx, s.maxx);
        b.maxy = std::max(b.maxy, s.maxy);
    }
    return b;
}

// The box of a contour's segments.
contour_box BoxOfSegments(const std::vector<Segment>& segments) {
    contour_box b{1e300, 1e300, -1e300, -1e300};
    for (const Segment& s : segments) {
        if (s.degenerate) continue;
        b.minx = std::min(b.minx, s.minx);
        b.miny = std::min(b.miny, s.miny);
        b.maxx = std::max(b.maxx, s.maxx);
        b.maxy = std::max(b.maxy, s.maxy);
    }
    return b;
}

// The sweep's lists of segments, kept from one operation to the next.
struct PairWork {
    std::vector<int> order_x, order_y, active_x, active_y;
};

// Calls meet(i, j) for every segment i of X and j of Y whose boxes overlap (a sweep along X). Only segments that
// reach the other contour's box take part: a large contour against a small one sorts a few segments, not all.
template <typename Meet>
void OverlappingPairs(const std::vector<Segment>& xs, const std::vector<Segment>& ys, PairWork& work, Meet meet_pair) {
    const size_t nx = xs.size(), ny = ys.size();
    if (nx * ny <= 256) {  // few enough to test every pair
        for (size_t i = 0; i < nx; ++i) {
            const Segment& x = xs[i];
            if (x.degenerate) continue;
            for (size_t j = 0; j < ny; ++j) {
                const Segment& y = ys[j];
                // One branch for the whole test, which goes either way at random.
                if (!y.degenerate & SegmentBoxesMeet(x, y)) meet_pair(static_cast<int>(i), static_cast<int>(j));
            }
        }
        return;
    }
    auto& [ox, oy, active_x, active_y] = work;
    auto by_minx = [](const std::vector<Segment>& s, const contour_box& other, std::vector<int>& order) {
        order.clear();
        for (size_t i = 0; i < s.size(); ++i)
            if (s[i].minx <= other.maxx && other.minx <= s[i].maxx && s[i].miny <= other.maxy &&
                other.miny <= s[i].maxy)
                order.push_back(static_cast<int>(i));
        std::sort(order.begin(), order.end(), [&](int a, int b) { return s[a].minx < s[b].minx; });
    };
    by_minx(xs, BoxOfSegments(ys), ox);
    by_minx(ys, BoxOfSegments(xs), oy);
    active_x.clear();
    active_y.clear();
    // Meets a new box with the active boxes of the other side, dropping those that end before it starts.
    auto meet = [&](const Segment& s, int index, std::vector<int>& others, const std::vector<Segment>& other_set,
                    bool s_is_x) {
        for (size_t k = 0; k < others.size();) {
            const Segment& o = other_set[others[k]];
            if (o.maxx < s.minx) {
                others[k] = others.back();
                others.pop_back();
                continue;
            }
            if (o.miny <= s.maxy && s.miny <= o.maxy) meet_pair(s_is_x ? index : others[k], s_is_x ? others[k] : index);
            ++k;
        }
    };
    size_t i = 0, j = 0;
    while (i < ox.size() || j < oy.size()) {
        if (j >= oy.size() || (i < ox.size() && xs[ox[i]].minx <= ys[oy[j]].minx)) {
            const int x = ox[i++];
            if (xs[x].degenerate) continue;
            meet(xs[x], x, active_y, ys, true);
            active_x.push_back(x);
        } else {
            const int y = oy[j++];
            if (ys[y].degenerate) continue;
            meet(ys[y], y, active_x, xs, false);
            active_y.push_back(y);
        }
    }
}

// For each segment of a side, the parameters along it where segments of the other side meet it.
using Crossings = std::vector<std::vector<double>>;

void ClearCrossings(Crossings& c, size_t count) {
    if (c.size() < count) c.resize(count);
    for (size_t i = 0; i < count; ++i) c[i].clear();
}

// The positions of a segment's ends along a collinear segment X.
void EndsAlong(const Segment& x, const Segment& y, double ex, std::vector<double>& ts) {
    const double d1x = x.p1.x - x.p0.x, d1y = x.p1.y - x.p0.y;
    for (const Point& q : {y.p0, y.p1}) {
        const double qx = q.x - x.p0.x, qy = q.y - x.p0.y;
        double pos = Length(qx, qy) / x.length;
        if (qx * d1x + qy * d1y < 0) pos = -pos;
        if (pos > -ex && pos < 1 + ex) ts.push_back(pos);
    }
}

// How the lines of two straight segments meet: collinear, when either one's ends lie within the tolerance of the
// other's line; else where they cross, t along X and s along Y, unless the side judges its lines parallel. The tests
// are on distances (cross products against the tolerance times the length), not on raw cross products against the
// tolerance: those would take short segments at any angle for parallel.
struct line_meeting {
    bool collinear = false;
    bool parallel_x = false, parallel_y = false;
    double t = 0, s = 0;  // set unless collinear or parallel on both sides
};

[[gnu::always_inline]] inline line_meeting MeetLines(const Segment& x, const Segment& y) {
    const double d1x = x.p1.x - x.p0.x, d1y = x.p1.y - x.p0.y;
    const double d2x = y.p1.x - y.p0.x, d2y = y.p1.y - y.p0.y;
    const double ux = y.p0.x - x.p0.x, uy = y.p0.y - x.p0.y;
    // Distances of each segment's ends from the other's line, times the length of that line's segment.
    const double y0_off = d1x * uy - d1y * ux;
    const double y1_off = d1x * (y.p1.y - x.p0.y) - d1y * (y.p1.x - x.p0.x);
    const double x0_off = d2x * uy - d2y * ux;
    const double x1_off = d2x * (y.p0.y - x.p1.y) - d2y * (y.p0.x - x.p1.x);
    const double near_x = system_tolerance * x.length, near_y = system_tolerance * y.length;
    line_meeting m;
    // One branch for the test, whose outcome follows no pattern.
    m.collinear = ((std::fabs(y0_off) < near_x) & (std::fabs(y1_off) < near_x)) |
                  ((std::fabs(x0_off) < near_y) & (std::fabs(x1_off) < near_y));
    if (m.collinear) return m;
    const double den = d2x * d1y - d1x * d2y;
    // Each side judges parallel with its own length first, as a pass over that side alone would.
    m.parallel_x = std::fabs(den) <= 1e-12 * x.length * y.length;
    m.parallel_y = std::fabs(den) <= 1e-12 * y.length * x.length;
    if (m.parallel_x && m.parallel_y) return m;
    m.t = (d2x * uy - d2y * ux) / den;
    m.s = -(d1y * ux - d1x * uy) / den;
    return m;
}

// Where two straight segments cross, as parameters along each (to tx along X, to ty along Y), or where each one's
// ends lie along the other when they are collinear.
void LineLine(const Segment& x, const Segment& y, double ex, double ey, std::vector<double>& tx,
              std::vector<double>& ty) {
    const line_meeting m = MeetLines(x, y);
    if (m.collinear) {
        EndsAlong(x, y, ex, tx);
        EndsAlong(y, x, ey, ty);
        return;
    }
    if (m.parallel_x && m.parallel_y) return;
    const double t = m.t, s = m.s;
    if (!(t > -ex && t < 1 + ex && s > -ey && s < 1 + ey)) return;
    if (!m.parallel_x) tx.push_back(t);
    if (!m.parallel_y) ty.push_back(s);
}

// Up to two crossings of a straight segment with an arc's circle: line parameters and arc fractions. A line that
// passes within the tolerance of touching the circle meets it once, at the foot of the perpendicular.
int LineArc(const Segment& line, const Segment& arc, double t[2], double f[2]) {
    const double dx = line.p1.x - line.p0.x, dy = line.p1.y - line.p0.y;
    const double exx = line.p0.x - arc.cx, eyy = line.p0.y - arc.cy;
    const double a = dx * dx + dy * dy;
    const double b = 2 * (exx * dx + eyy * dy);
    const double distance = std::fabs(exx * dy - eyy * dx) / line.length;  // of the centre from the line
    int n;
    if (std::fabs(arc.r - distance) < system_tolerance) {
        t[0] = -b / (2 * a);
        n = 1;
    } else if (distance > arc.r) {
        return 0;
    } else {
        const double c = exx * exx + eyy * eyy - arc.r * arc.r;
        const double root = std::sqrt(std::max(0.0, b * b - 4 * a * c));
        t[0] = (-b - root) / (2 * a);
        t[1] = (-b + root) / (2 * a);
        n = 2;
    }
    for (int k = 0; k < n; ++k) f[k] = arc.Fraction(line.p0.x + t[k] * dx, line.p0.y + t[k] * dy);
    return n;
}

// The crossings of two arcs' circles: 0, 1 or 2 points, or 3 when both lie on one circle.
int ArcArc(const Segment& a1, const Segment& a2, Point pts[2]) {
    const double h = std::hypot(a1.cx - a2.cx, a1.cy - a2.cy);
    const double r1 = a1.r, r2 = a2.r;
    if (r1 + r2 + system_tolerance < h) return 0;
    if (std::min(r1, r2) + h < std::max(r1, r2) - system_tolerance) return 0;
    if (h < system_tolerance && std::fabs(r1 - r2) < system_tolerance) return 3;
    const double w = (r2 * r2 + h * h - r1 * r1) / (2 * h);
    const double ux = (a1.cx - a2.cx) / h, uy = (a1.cy - a2.cy) / h;
    const double mx = a2.cx + w * ux, my = a2.cy + w * uy;
    // One touching point when the middle of the common chord lies within the tolerance of both circles; a test
    // on one circle alone would take a small circle crossing a large one for touching.
    if (std::fabs(r2 - std::fabs(w)) < system_tolerance && std::fabs(r1 - std::fabs(h - w)) < system_tolerance) {
        pts[0] = {mx, my, 0};
        return 1;
    }
    const double a = std::sqrt(std::max(0.0, r2 * r2 - w * w));
    pts[0] = {mx + a * uy, my - a * ux, 0};
    pts[1] = {mx - a * uy, my + a * ux, 0};
    return 2;
}

// Adds to ts the parameters along arc x where arc y meets it.
void ArcCrossings(const Segment& x, const Segment& y, std::vector<double>& ts) {
    const double ex = x.reach, ey = y.reach;
    Point pts[2];
    const int n = ArcArc(x, y, pts);
    if (n == 3) {
        for (const Point& q : {y.p0, y.p1}) {
            const double f = x.Fraction(q.x, q.y);
            if (f > -ex && f < 1 + ex) ts.push_back(f);
        }
        return;
    }
    for (int k = 0; k < n; ++k) {
        const double fx = x.Fraction(pts[k].x, pts[k].y), fy = y.Fraction(pts[k].x, pts[k].y);
        if (fx > -ex && fx < 1 + ex && fy > -ey && fy < 1 + ey) ts.push_back(fx);
    }
}

// Whether a point lies within the tolerance of a segment that is not degenerate.
bool Touches(const Segment& s, const Point& p) {
    const double ax = s.p0.x - p.x, ay = s.p0.y - p.y;
    if (!s.arc) {
        const double dx = s.p1.x - s.p0.x, dy = s.p1.y - s.p0.y;
        const double t = std::clamp(-(ax * dx + ay * dy) / (s.length * s.length), 0.0, 1.0);
        return Length(ax + t * dx, ay + t * dy) < system_tolerance;
    }
    const double f = s.Fraction(p.x, p.y);
    const double distance = f >= 0 && f <= 1 ? std::fabs(std::hypot(p.x - s.cx, p.y - s.cy) - s.r)
                                             : std::min(std::hypot(ax, ay), std::hypot(s.p1.x - p.x, s.p1.y - p.y));
    return distance < system_tolerance;
}

// Adds to ts the parameters along x of the ends of y that lie within the tolerance of x. Where y leaves x's path
// tangentially, or grazes it, the crossing of their lines or circles lies away from y's end, or there is none, and
// without these x would run past the place where the contours part.
void EndsOn(const Segment& x, const Segment& y, std::vector<double>& ts) {
    const double dx = x.p1.x - x.p0.x, dy = x.p1.y - x.p0.y;
    for (const Point& q : {y.p0, y.p1})
        if (Touches(x, q))
            ts.push_back(x.arc ? x.Fraction(q.x, q.y)
                               : ((q.x - x.p0.x) * dx + (q.y - x.p0.y) * dy) / (x.length * x.length));
}

// Adds the parameters where x and y meet: along x to tx, along y to ty.
void PairCrossings(const Segment& x, const Segment& y, std::vector<double>& tx, std::vector<double>& ty) {
    const double ex = x.reach, ey = y.reach;
    if (!x.arc && !y.arc) {
        LineLine(x, y, ex, ey, tx, ty);
    } else if (x.arc != y.arc) {
        const Segment& line = x.arc ? y : x;
        const Segment& arc = x.arc ? x : y;
        const double el = line.reach, ea = arc.reach;
        double t[2], f[2];
        const int n = LineArc(line, arc, t, f);
        for (int k = 0; k < n; ++k)
            if (t[k] > -el && t[k] < 1 + el && f[k] > -ea && f[k] < 1 + ea) {
                (x.arc ? ty : tx).push_back(t[k]);
                (x.arc ? tx : ty).push_back(f[k]);
            }
    } else {
        ArcCrossings(x, y, tx);
        ArcCrossings(y, x, ty);
    }
    EndsOn(x, y, tx);
    EndsOn(y, x, ty);
}

// Whether two points are closer than the tolerance: one node of the graph.
bool NearPoints(const Point& a, const Point& b) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    // The quick test first, one branch for both axes: a point away in x or in y is not near. Points lined up in x
    // or in y, as walls' are, make a test per axis a guess. (A NaN passes it and fails the measure below.)
    if (std::max(std::fabs(dx), std::fabs(dy)) >= system_tolerance) return false;
    const double dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz < system_tolerance * system_tolerance;
}

// Calls cut(t) for each parameter along x at which its crossings ts cut it, in order: of two closer than the
// tolerance the first is kept, and those within the tolerance of an end cut nothing. ts is left sorted.
template <typename Cut>
void CutsAlong(const Segment& x, std::vector<double>& ts, Cut cut) {
    if (ts.size() == 2) {  // the usual case, ordered as std::sort orders two, without a branch
        const double a = ts[0], b = ts[1];
        ts[0] = std::min(a, b);
        ts[1] = std::max(b, a);
    } else if (ts.size() > 2) {
        std::sort(ts.begin(), ts.end());
    }
    const double ex = x.reach;
    double last = -1e300;
    for (double t : ts) {
        // A neighbour too close to the one kept before is passed over; one branch for both tests.
        const bool apart = !(t - last < ex);
        last = apart ? t : last;
        if (apart & (t >= ex) & (t <= 1 - ex)) cut(t);
    }
}

// An edge leaving a node: its index, the direction it leaves in and the node that tells how it bends.
struct OutRecord {
    int node;
    int edge;
    double direction;
    int reference;
    int next;     // the next record of an edge leaving the same node, -1 after the last (in Graph::records)
    double bend;  // signed distance of the reference node along the right-hand normal of the direction
};

struct contour_node {
    Point point;
    bool centre;
    // The records of the edges leaving it, in order of creation: the first, the last (chained by OutRecord::next)
    // and how many; and the edge of the first, the way on from a node of one record.
    int first_out = -1, last_out = -1, out_count = 0;
    int first_edge = -1;
    // The node's ordered records in Graph::ordered, its records sorted and the copies that wrap past 2*pi; a node
    // of one record is left out (its record_count 1) and its record read in place.
    int first_record = 0, record_count = 0;
};

struct contour_edge {
    int start_node;
    double reverse_direction;
    int reference_node;
    int sense;
    int is_arc;
    int visited;
    std::int32_t flags;
    double cx, cy;      // the arc's centre
    int run;            // the run the edge stands for, -1 for a piece of a segment
    int end_node = -1;  // the start node of the next edge of its contour, set once the contour is cut
};

// The newest node of each cell: an open-addressed table of cell keys that keeps its slots from one operation to the
// next and is emptied by moving on its stamp.
struct CellHeads {
    struct Slot {
        std::uint64_t key;
        int head;
        unsigned stamp;
    };
    std::vector<Slot> slots;
    unsigned stamp = 1;  // slots of another stamp are empty
    size_t used = 0;

    void Clear() {
        used = 0;
        if (++stamp != 0) return;
        for (Slot& slot : slots) slot.stamp = 0;
        stamp = 1;
    }
    // The slot of the key, or the empty one where it would go.
    Slot& Find(std::uint64_t key) {
        const size_t mask = slots.size() - 1;
        for (size_t i = (key ^ (key >> 32)) & mask;; i = (i + 1) & mask)
            if (slots[i].stamp != stamp || slots[i].key == key) return slots[i];
    }
    // The head of the key's cell, -1 when the cell is empty.
    int Head(std::uint64_t key) {
        if (slots.empty()) return -1;
        const Slot& slot = Find(key);
        return slot.stamp == stamp ? slot.head : -1;
    }
    // Makes index the head of the key's cell and answers the head before, -1 for a new cell.
    int Exchange(std::uint64_t key, int index) {
        if ((used + 1) * 2 > slots.size()) Grow();
        Slot& slot = Find(key);
        const int before = slot.stamp == stamp ? slot.head : -1;
        if (before < 0) {
            slot.key = key;
            slot.stamp = stamp;
            ++used;
        }
        slot.head = index;
        return before;
    }
    void Grow() {
        std::vector<Slot> old(std::max<size_t>(64, slots.size() * 2), Slot{0, -1, 0});
        old.swap(slots);
        for (const Slot& slot : old)
            if (slot.stamp == stamp) Find(slot.key) = slot;
    }
};

// The side of the cells that index the nodes of a larger operation: the mean length of the segments.
double CellSize(const std::vector<Segment>& a, const std::vector<Segment>& b) {
    double total = 0;
    size_t n = 0;
    for (const auto* set : {&a, &b})
        for (const Segment& s : *set)
            if (!s.degenerate && s.run < 0) total += s.length, ++n;
    return std::max(4 * system_tolerance, n ? total / n : 1.0);
}

// The working tables of one operation.
struct Graph {
    std::vector<contour_node> nodes;
    std::vector<double> node_x, node_y;  // the nodes' x and y side by side, for the scan of Register
    std::vector<contour_edge> edges;
    std::vector<OutRecord> records;
    std::vector<OutRecord> ordered;  // per node: sorted records plus the copies that wrap past 2*pi
    CellHeads cell_head;
    std::vector<int> cell_next;
    int node_count_between = 0;
    bool touch = false;
    int count_a = 0;  // edges of the first contour
    double cell = 1;
    // The segments whose mean length sizes the cells, measured once the cells are needed.
    const std::vector<Segment>* cell_sets[2] = {nullptr, nullptr};

    std::uint64_t CellKey(std::int64_t ix, std::int64_t iy, bool centre) const {
        return (static_cast<std::uint64_t>(ix) * 0x9E3779B97F4A7C15ull) ^
               (static_cast<std::uint64_t>(iy) * 0xC2B2AE3D27D4EB4Full) ^ (centre ? 1u : 0u);
    }

    bool indexed = false;  // small tables are searched in order, larger ones through cells
    // A union of a contour with runs checks that the runs cannot change the outcome; unsure when they might.
    bool checking = false;
    bool unsure = false;
    std::vector<RunEnds> run_ends;
    // Working space of the operation kept from call to call.
    std::vector<Segment> sa, sb;
    Crossings crossings_a, crossings_b;
    std::vector<contour_vertex> traced;
    PairWork pairs;
    std::vector<double> unused_crossings;

    // Empties the tables; what they hold stays allocated for the next operation.
    void Reset() {
        nodes.clear();
        node_x.clear();
        node_y.clear();
        edges.clear();
        records.clear();
        ordered.clear();
        cell_head.Clear();
        cell_next.clear();
        cell_sets[0] = cell_sets[1] = nullptr;
        node_count_between = 0;
        touch = false;
        count_a = 0;
        indexed = false;
        checking = false;
        unsure = false;
    }

    // The cell of a coordinate: floor(v / cell) without a library call.
    std::int64_t CellOf(double v) const {
        const double q = v / cell;
        const auto i = static_cast<std::int64_t>(q);
        return i > q ? i - 1 : i;
    }

    void AddToCell(int index) {
        const Point& p = nodes[index].point;
        const auto key = CellKey(CellOf(p.x), CellOf(p.y), nodes[index].centre);
        cell_next.push_back(cell_head.Exchange(key, index));
    }

    bool Near(const contour_node& n, const Point& p, bool centre) const {
        return n.centre == centre && NearPoints(n.point, p);
    }

    // The first node (in creation order) closer than the tolerance, of the same kind, in found, and in near how
    // many there are (past the first, when not checking, only whether there is a second), through the cells.
    [[gnu::noinline]] void FindInCells(const Point& p, bool centre, int& found, int& near) {
        if (!indexed) {
            indexed = true;
            cell = CellSize(*cell_sets[0], *cell_sets[1]);
            for (size_t k = 0; k < nodes.size(); ++k) AddToCell(static_cast<int>(k));
        }
        // Only the cells that the tolerance square round the point reaches.
        const std::int64_t x0 = CellOf(p.x - system_tolerance), x1 = CellOf(p.x + system_tolerance);
        const std::int64_t y0 = CellOf(p.y - system_tolerance), y1 = CellOf(p.y + system_tolerance);
        for (std::int64_t gx = x0; gx <= x1; ++gx)
            for (std::int64_t gy = y0; gy <= y1; ++gy) {
                for (int k = cell_head.Head(CellKey(gx, gy, centre)); k >= 0; k = cell_next[k])
                    if (Near(nodes[k], p, centre)) {
                        if (found < 0 || k < found) found = k;
                        ++near;
                    }
            }
    }

    // The first node (in creation order) closer than the tolerance, of the same kind; a new one when none.
    int Register(const Point& p, bool centre) {
        int found = -1;
        int near = 0;  // nodes within the tolerance, when checking: whether more than one
        if (indexed || nodes.size() > 16) {
            FindInCells(p, centre, found, near);
        } else {
            // Most points are new nodes, away in x or y from every node: one pass without branches marks the few
            // nodes (of at most 16) within the tolerance in both, and only those are measured. Past the first near
            // node only a second one matters. The larger of the two distances tells both at once; a NaN may mark a
            // node, which the measure then turns down.
            const double* x = node_x.data();
            const double* y = node_y.data();
            const unsigned n = static_cast<unsigned>(node_x.size());
            const double t = system_tolerance;
            std::uint32_t close = 0;
            for (unsigned k = 0; k < n; ++k)
                close |= static_cast<std::uint32_t>(std::max(std::fabs(x[k] - p.x), std::fabs(y[k] - p.y)) < t) << k;
            for (; close != 0; close &= close - 1) {
                const int k = std::countr_zero(close);
                if (!Near(nodes[k], p, centre)) continue;
                if (found >= 0) {
                    near = 2;
                    break;
                }
                found = k;
                near = 1;
                if (!checking) break;
            }
        }
        // Which of several near nodes comes first, and which of two points of the first contour made the node,
        // depend on where that contour starts, which runs leave open.
        if (checking && !centre && found >= 0) {
            const Point& q = nodes[found].point;
            if (near > 1 || (node_count_between == 0 && (q.x != p.x || q.y != p.y || q.z != p.z))) unsure = true;
        }
        if (found >= 0) {
            if (!centre && found < node_count_between) touch = true;
            return found;
        }
        const int index = static_cast<int>(nodes.size());
        nodes.push_back({p, centre});
        node_x.push_back(p.x);
        node_y.push_back(p.y);
        if (indexed) AddToCell(index);
        return index;
    }

    // Appends the record of an edge leaving a node, after the node's earlier ones.
    void AddRecord(int node, int edge, double direction, int reference) {
        const int index = static_cast<int>(records.size());
        records.push_back({node, edge, direction, reference, -1, 0});
        contour_node& n = nodes[node];
        if (n.out_count++ == 0) {
            n.first_out = index;
            n.first_edge = edge;
        } else {
            records[n.last_out].next = index;
        }
        n.last_out = index;
    }

    // Whether the last edge, from `first` on, is a straight piece starting at the node.
    bool StraightFrom(int node, int first) const {
        const int e = static_cast<int>(edges.size()) - 1;
        return e >= first && edges[e].run < 0 && !edges[e].is_arc && edges[e].start_node == node;
    }

    // Takes back the last edge and its record, the last record of its node.
    void PopEdge() {
        const int last = static_cast<int>(records.size()) - 1;
        contour_node& n = nodes[records[last].node];
        if (--n.out_count == 0) {
            n.first_out = n.last_out = n.first_edge = -1;
        } else {
            int k = n.first_out;
            while (records[k].next != last) k = records[k].next;
            records[k].next = -1;
            n.last_out = k;
        }
        records.pop_back();
        edges.pop_back();
    }

    int EndNode(int e) const { return edges[e].end_node; }
    // Each edge from first to end (one contour's, in order round it) ends where the next one starts, the last where
    // the first starts.
    void LinkEnds(int first, int end) {
        for (int e = first; e + 1 < end; ++e) edges[e].end_node = edges[e + 1].start_node;
        if (first < end) edges[end - 1].end_node = edges[first].start_node;
    }
};

void Report(const wchar_t* source) {
    if (g_contour_hooks.error) g_contour_hooks.error(ERR_FATAL, source, L"Internal error");
}

// A run as one edge: it leaves its start as its first segment does and arrives as its last segment does.
void AppendRun(Graph& g, const Segment& x) {
    const RunEnds& ends = g.run_ends[x.run];
    const int node = g.Register(x.p0, false);
    const int start_reference = ends.first_arc ? g.Register(ends.first_centre, true) : node;
    const int end_reference = ends.last_arc ? g.Register(ends.last_centre, true) : node;
    const int edge = static_cast<int>(g.edges.size());
    g.AddRecord(node, edge, ends.leave, start_reference);
    g.edges.push_back({node, ends.back, end_reference, ends.last_ccw, 0, 0, 0, 0, 0, x.run});
}

// The piece of X from t0 to t1 as an edge; centre is the node of an arc's centre. Inline, as Successor and Heading
// are: a call costs about as much as their work, done once for every piece, step or segment.
[[gnu::always_inline]] inline void AppendPiece(Graph& g, const Segment& x, int centre, double t0, double t1) {
    const int node = g.Register(x.PointAt(t0), false);
    const int edge = static_cast<int>(g.edges.size());
    const int reference = x.arc ? centre : node;
    g.AddRecord(node, edge, x.DirectionAt(t0), reference);
    g.edges.push_back({node, x.ReverseAt(t1), reference, x.ccw, x.arc ? 1 : 0, 0, x.flags, x.cx, x.cy, -1});
}

// Cuts every segment of X at its crossings and appends its pieces as edges, registering their nodes. Answers the
// number of segments left out because they were degenerate.
int CutPass(Graph& g, const std::vector<Segment>& xs, Crossings& crossings) {
    int failures = 0;
    const int first = static_cast<int>(g.edges.size());
    for (size_t i = 0; i < xs.size(); ++i) {
        const Segment& x = xs[i];
        if (x.run >= 0) {
            AppendRun(g, x);
            continue;
        }
        if (x.degenerate) {
            Report(L"HPPCUT1");
            ++failures;
            continue;
        }
        const int centre = x.arc ? g.Register({x.cx, x.cy, x.p0.z}, true) : -1;
        // Each cut ends the piece before it and starts the next one. A cut on the node the piece starts at is passed
        // over: two crossings further apart along X than the tolerance can both lie within it of one point (a vertex
        // of the other contour a hair off X, and the crossing of X with a segment leaving that vertex), and the
        // piece between them, from that node back to it, would turn the tracing round there.
        // A straight piece back to the node where the straight piece before it starts makes a spike of no width with
        // it, and both are left out: where a segment of the other contour crosses both sides of a narrow notch within
        // the tolerance of one point, the sides' pieces from that node to the notch's end and back, each heading as
        // its own side does, would cross there and turn the tracing off the notch onto that segment.
        double t0 = 0;
        int from = g.Register(x.PointAt(0), false);
        CutsAlong(x, crossings[i], [&](double t) {
            const int to = g.Register(x.PointAt(t), false);
            if (to == from) return;
            if (!x.arc && g.StraightFrom(to, first)) {
                g.PopEdge();
            } else {
                AppendPiece(g, x, centre, t0, t);
            }
            t0 = t;
            from = to;
        });
        AppendPiece(g, x, centre, t0, 1.0);
    }
    return failures;
}

// Signed distance of the reference node from the node along the right-hand normal of the direction.
double Bend(const Graph& g, int node, int reference, double direction) {
    if (!g.nodes[reference].centre) return 0;  // a straight edge
    const Point& n = g.nodes[node].point;
    const Point& r = g.nodes[reference].point;
    return (r.x - n.x) * std::sin(direction) - (r.y - n.y) * std::cos(direction);
}

// Order of two directions leaving one node: by angle, then arcs bending right before straight edges before arcs
// bending left, the sharper right bend first.
int Compare(double dir_a, double bend_a, double dir_b, double bend_b) {
    if (std::fabs(dir_a - dir_b) >= kAngleTolerance) return dir_a < dir_b ? -1 : 1;
    if (std::fabs(bend_a - bend_b) < system_tolerance) return 0;
    const double ka = std::fabs(bend_a) < system_tolerance ? 0 : 1 / bend_a;
    const double kb = std::fabs(bend_b) < system_tolerance ? 0 : 1 / bend_b;
    return ka > kb ? -1 : 1;
}

// Orders the records of one node, from first to the end of records, by direction and bend, equal neighbours by
// edge index, and appends the copies that wrap past 2*pi. Answers whether two equal neighbours are both edges below
// count_a (of the first contour).
bool OrderRecords(std::vector<OutRecord>& records, int first_index, int count_a) {
    OutRecord* first = records.data() + first_index;
    const int size = static_cast<int>(records.size()) - first_index;
    // Insertion sort: the comparison treats near directions as equal, which a library sort must not be given.
    for (int i = 1; i < size; ++i) {
        const OutRecord r = first[i];
        int j = i - 1;
        while (j >= 0 && Compare(first[j].direction, first[j].bend, r.direction, r.bend) > 0) {
            first[j + 1] = first[j];
            --j;
        }
        first[j + 1] = r;
    }
    // Equal neighbours by edge index: edges of the first contour before those of the second.
    bool tie_in_first = false;
    for (int i = 0; i + 1 < size; ++i)
        if (Compare(first[i].direction, first[i].bend, first[i + 1].direction, first[i + 1].bend) == 0) {
            if (first[i].edge < count_a && first[i + 1].edge < count_a) tie_in_first = true;
            if (first[i].edge > first[i + 1].edge) std::swap(first[i], first[i + 1]);
        }
    // The copies past 2*pi (the caller reserves room for them: first stays valid).
    for (int i = 0; i < size; ++i) {
        OutRecord copy = first[i];
        copy.direction += kTwoPi;
        records.push_back(copy);
        if (first[i].direction > kAngleTolerance) break;
    }
    return tie_in_first;
}

// The edge of the first of a node's ordered records that turns past the direction reverse (with its bend): the
// sharpest turn to the right from an edge arriving along it.
int EdgeAfter(const OutRecord* records, int count, double reverse, double bend) {
    for (int i = 0; i < count; ++i)
        if (Compare(records[i].direction, records[i].bend, reverse, bend) > 0) return records[i].edge;
    return records[0].edge;
}

void OrderNodes(Graph& g) {
    g.ordered.clear();
    g.ordered.reserve(g.records.size() * 2);
    for (contour_node& node : g.nodes) {
        node.first_record = static_cast<int>(g.ordered.size());
        node.record_count = node.out_count;
        if (node.out_count < 2) continue;  // one way on, or none: no order needed
        for (int r = node.first_out; r >= 0; r = g.records[r].next) {
            OutRecord record = g.records[r];
            record.bend = Bend(g, record.node, record.reference, record.direction);
            g.ordered.push_back(record);
        }
        // Edges of the first contour are numbered from where it starts, which runs leave open.
        if (OrderRecords(g.ordered, node.first_record, g.count_a) && g.checking) g.unsure = true;
        node.record_count = static_cast<int>(g.ordered.size()) - node.first_record;
    }
}

// The edge that follows e on a face: the first edge leaving e's end node after e's reverse direction.
[[gnu::always_inline]] inline int Successor(const Graph& g, int e) {
    const contour_edge& edge = g.edges[e];
    const int node = g.EndNode(e);
    const contour_node& n = g.nodes[node];
    if (n.record_count == 1) return n.first_edge;
    const double bend = Bend(g, node, edge.reference_node, edge.reverse_direction);
    return EdgeAfter(g.ordered.data() + n.first_record, n.record_count, edge.reverse_direction, bend);
}

// Traces a face from its first edge. A walk that runs into an edge traced before, not back to its start, is no
// face (the graph is inconsistent where edges pass within the tolerance of each other) and is left out.
void AppendTraced(const Graph& g, int start, contour_list* out) {
    std::vector<contour_vertex>& vertices = const_cast<Graph&>(g).traced;
    vertices.clear();
    int e = start;
    for (; !g.edges[e].visited; e = Successor(g, e)) {
        contour_edge& edge = const_cast<contour_edge&>(g.edges[e]);
        edge.visited = 1;
        const Point& p = g.nodes[edge.start_node].point;
        if (edge.run >= 0) {
            vertices.push_back({p.x, p.y, p.z, kContourRun, edge.run});
            continue;
        }
        vertices.push_back({p.x, p.y, p.z, kContourVertex, edge.flags});
        if (edge.is_arc) {
            const Point& q = g.nodes[g.EndNode(e)].point;
            const double sense = edge.sense ? 1.0 : -1.0;
            const double a0 = std::atan2(p.y - edge.cy, p.x - edge.cx);
            const double sweep = WrapAngle(sense * (std::atan2(q.y - edge.cy, q.x - edge.cx) - a0));
            // The middle at the mean of the ends' distances from the centre: nodes merged within the tolerance may
            // leave an end a hair off the circle, and with the middle at the other end's distance the circle through
            // the three points of a short arc would be far from the edge's own, or bend the other way.
            const double r = (std::hypot(p.x - edge.cx, p.y - edge.cy) + std::hypot(q.x - edge.cx, q.y - edge.cy)) / 2;
            const double a = a0 + sense * sweep / 2;
            vertices.push_back(
                {edge.cx + r * std::cos(a), edge.cy + r * std::sin(a), (p.z + q.z) / 2, kContourArcMiddle, edge.flags});
        }
    }
    if (e != start) {
        if (g.checking) const_cast<Graph&>(g).unsure = true;
        return;
    }
    contour c;
    array_create(&c.data, &c.count, &c.capacity, &c.grow, sizeof(contour_vertex), vertices.data(),
                 static_cast<int>(vertices.size()), static_cast<int>(vertices.size()), 20);
    ContourListAdd(out, &c);
}

// Cuts A against B and B against A into g.
void BuildGraph(Graph& g) {
    g.cell_sets[0] = &g.sa;
    g.cell_sets[1] = &g.sb;
    ClearCrossings(g.crossings_a, g.sa.size());
    ClearCrossings(g.crossings_b, g.sb.size());
    OverlappingPairs(g.sa, g.sb, g.pairs,
                     [&](int i, int j) { PairCrossings(g.sa[i], g.sb[j], g.crossings_a[i], g.crossings_b[j]); });
    CutPass(g, g.sa, g.crossings_a);
    g.count_a = static_cast<int>(g.edges.size());
    g.node_count_between = static_cast<int>(g.nodes.size());
    g.touch = false;
    CutPass(g, g.sb, g.crossings_b);
    g.LinkEnds(0, g.count_a);
    g.LinkEnds(g.count_a, static_cast<int>(g.edges.size()));
}

// Where a point lies against a contour's segments: 1 inside, 0 outside, -1 on the boundary (by winding number).
int PointSide(const std::vector<Segment>& segments, const Point& p) {
    if (std::none_of(segments.begin(), segments.end(), [](const Segment& s) { return s.arc || s.degenerate; })) {
        // Straight segments closing up: a point farther than the tolerance from all of them has the winding number
        // that the segments crossing a ray along x count, up on its left and down on its right, without an angle
        // each.
        int winding = 0;
        for (const Segment& s : segments) {
            if (Touches(s, p)) return -1;
            const double dx = s.p1.x - s.p0.x, dy = s.p1.y - s.p0.y;
            const double left = dx * (p.y - s.p0.y) - (p.x - s.p0.x) * dy;
            if (s.p0.y <= p.y) {
                if (s.p1.y > p.y && left > 0) ++winding;
            } else if (s.p1.y <= p.y && left < 0) {
                --winding;
            }
        }
        return winding != 0 ? 1 : 0;
    }
    double total = 0;
    for (const Segment& s : segments) {
        if (s.degenerate) continue;
        if (Touches(s, p)) return -1;
        const double ax = s.p0.x - p.x, ay = s.p0.y - p.y, bx = s.p1.x - p.x, by = s.p1.y - p.y;
        const double chord = std::atan2(ax * by - ay * bx, ax * bx + ay * by);
        if (!s.arc) {
            total += chord;
            continue;
        }
        const double from_centre = std::hypot(p.x - s.cx, p.y - s.cy);
        // Inside the piece of disc between chord and arc, the arc winds once more round the point than its chord.
        const double cx = s.p1.x - s.p0.x, cy = s.p1.y - s.p0.y;
        const double side_p = cx * (p.y - s.p0.y) - cy * (p.x - s.p0.x);
        const double along = -(ax * cx + ay * cy);
        if (std::fabs(side_p) <= system_tolerance * Length(cx, cy) && along > 0 && along < cx * cx + cy * cy) {
            // On the chord itself its angle is half a turn either way: the arc's own is the two halves' through
            // its middle point.
            const double mx = s.pm.x - p.x, my = s.pm.y - p.y;
            total +=
                std::atan2(ax * my - ay * mx, ax * mx + ay * my) + std::atan2(mx * by - my * bx, mx * bx + my * by);
            continue;
        }
        const double side_m = cx * (s.pm.y - s.p0.y) - cy * (s.pm.x - s.p0.x);
        const bool in_bulge = from_centre < s.r && (side_p > 0) == (side_m > 0);
        total += chord + (in_bulge ? s.Sense() * kTwoPi : 0);
    }
    return std::fabs(total) > kPi ? 1 : 0;
}

// A whole contour X of which tracing took no edge is a face of the result when it lies on the side of Y that the
// operation keeps: inside Y when Y runs clockwise (intersection, or the contour taken away), else outside. Tracing
// misses it because its face has no step from the second contour onto the first: a contour inside the other
// touching it, or one outside touching it.
void AppendWholeContour(Graph& g, int first, int end, const std::vector<Segment>& xs, const std::vector<Segment>& ys,
                        const contour_box& y_box, bool y_clockwise, contour_list* out) {
    if (first == end) return;
    for (int e = first; e < end; ++e)
        if (g.edges[e].visited) return;
    // A point outside Y's box (which is widened by the tolerance) lies outside Y, away from its boundary.
    auto side_of = [&](const Point& p) {
        if (p.x < y_box.minx || p.x > y_box.maxx || p.y < y_box.miny || p.y > y_box.maxy) return 0;
        return PointSide(ys, p);
    };
    int side = -1;
    for (size_t i = 0; i < xs.size() && side < 0; ++i)
        for (double t : {0.5, 0.25, 0.75})
            if (!xs[i].degenerate && (side = side_of(xs[i].PointAt(t))) >= 0) break;
    if (side < 0 || (side == 1) != y_clockwise) return;
    AppendTraced(g, first, out);
}

}  // namespace

void ContourOrient(contour* c, bool clockwise) {
    if ((ContourIsClockwise(c) != 0) != clockwise) ContourReverse(c);
}

struct ContourEngine::Tables {
    Graph graph;
};

ContourEngine::ContourEngine() : tables_(std::make_unique<Tables>()) {}
ContourEngine::~ContourEngine() = default;

int ContourEngine::Boolean(contour* a, contour* b, int flags, contour_list* out) {
    ContourOrient(a, flags & 1);
    ContourOrient(b, flags & 2);
    if (a->count < 3 || b->count < 3) return 0;  // nothing is left of a contour whose segments were all degenerate
    Graph& g = tables_->graph;
    g.Reset();
    Segments(*a, g.sa);
    Segments(*b, g.sb);
    const contour_box box_a = BoxOfSegments(g.sa), box_b = BoxOfSegments(g.sb);
    if (!ContourBoxesOverlap(box_a, box_b)) return 0;  // too far apart to share a point
    BuildGraph(g);
    OrderNodes(g);
    const int total = static_cast<int>(g.edges.size());
    for (int e = g.count_a; e < total; ++e) {
        if (g.edges[e].visited) continue;
        const int s = Successor(g, e);
        if (s < g.count_a && !g.edges[s].visited) AppendTraced(g, s, out);
    }
    if (g.touch) {
        AppendWholeContour(g, 0, g.count_a, g.sa, g.sb, box_b, flags & 2, out);
        AppendWholeContour(g, g.count_a, total, g.sb, g.sa, box_a, flags & 1, out);
    }
    return g.touch ? 1 : 0;
}

bool ContourEngine::TraceWithRuns(const contour* a, const std::vector<contour_run>& runs, contour* b, bool a_hole,
                                  contour_list* out, const std::function<int(double x, double y)>& side_of_a) {
    ContourOrient(b, false);
    if (a->count < 2 || b->count < 3) return false;
    Graph& g = tables_->graph;
    g.Reset();
    g.checking = true;
    SegmentsWithRuns(*a, runs, g.sa, g.run_ends);
    Segments(*b, g.sb);
    BuildGraph(g);
    OrderNodes(g);
    const int total = static_cast<int>(g.edges.size());
    const int before = out->count;
    for (int e = g.count_a; e < total; ++e) {
        if (g.edges[e].visited) continue;
        const int s = Successor(g, e);
        if (s < g.count_a && !g.edges[s].visited) AppendTraced(g, s, out);
    }
    // Without a branch per edge: which way each goes follows no pattern. Only A has runs.
    bool a_traced = false, b_traced = false, runs_traced = true;
    for (int e = 0; e < g.count_a; ++e) {
        const contour_edge& edge = g.edges[e];
        a_traced |= edge.visited != 0;
        runs_traced &= (edge.run < 0) | (edge.visited != 0);
    }
    for (int e = g.count_a; e < total; ++e) b_traced |= g.edges[e].visited != 0;
    // A contour that tracing took nothing of is judged on the whole contour; so is a run it leaves out.
    if (g.unsure || out->count == before || !a_traced || !runs_traced) return false;
    if (b_traced || !g.touch) return true;
    // B was traced nowhere: the operation on the whole contours adds it as a contour of its own when it lies on the
    // side of A that is kept (outside for a union, inside a hole), judged at the first point of B clear of A's
    // segments. Those near B are all here (runs aside), so a point clear of them is clear of A, and the whole of A
    // tells its side.
    for (const Segment& s : g.sb) {
        if (s.degenerate) continue;
        for (double t : {0.5, 0.25, 0.75}) {
            const Point p = s.PointAt(t);
            if (std::none_of(g.sa.begin(), g.sa.end(),
                             [&](const Segment& x) { return x.run < 0 && !x.degenerate && Touches(x, p); }))
                return side_of_a(p.x, p.y) == (a_hole ? 0 : 1);
        }
    }
    return true;  // no point of B is clear of A: the whole union leaves B out as well
}

int ContourEngine::IsSimple(const contour* c) {
    if (c->count == 0) return 1;
    Graph& g = tables_->graph;
    g.Reset();
    Segments(*c, g.sa);
    g.cell_sets[0] = g.cell_sets[1] = &g.sa;
    ClearCrossings(g.crossings_a, g.sa.size());
    // Each pair comes in both orders, so the crossings along the second of a pair are dropped: its own pair gives them.
    OverlappingPairs(g.sa, g.sa, g.pairs, [&](int i, int j) {
        PairCrossings(g.sa[i], g.sa[j], g.crossings_a[i], g.unused_crossings);
        g.unused_crossings.clear();
    });
    // A degenerate segment leaves pieces out, which could make up for pieces that crossings added.
    if (CutPass(g, g.sa, g.crossings_a) > 0) return 0;
    int pieces = 0;
    for (const contour_edge& e : g.edges) pieces += 1 + e.is_arc;
    return pieces == c->count ? 1 : 0;
}

namespace {
// The engine of the free functions, one for each thread.
ContourEngine& SharedEngine() {
    thread_local ContourEngine engine;
    return engine;
}
}  // namespace

int ContourBoolean(contour* a, contour* b, int flags, contour_list* out) {
    return SharedEngine().Boolean(a, b, flags, out);
}

int ContourIsSimple(const contour* c) { return SharedEngine().IsSimple(c); }

namespace {

// A vertex 0 that is an arc middle, or a middle right after another middle, would leave the walk without a start.
void NormaliseTypes(contour* c) {
    contour_vertex* v = ContourVertices(*c);
    const int n = c->count;
    // One pass: a type of neither kind becomes a vertex, then a middle after a middle does.
    for (int i = 0, before = kContourVertex; i < n; ++i) {
        int type = v[i].type;
        if ((type != kContourVertex && type != kContourArcMiddle) || (type == kContourArcMiddle && before == type))
            v[i].type = type = kContourVertex;
        before = type;
    }
    if (n == 0 || v[0].type != kContourArcMiddle) return;
    if (n < 3 || v[n - 1].type == kContourArcMiddle) {
        v[0].type = kContourVertex;
        return;
    }
    const contour_vertex last = v[n - 1];  // start at the arc's first end instead
    for (int i = n - 1; i > 0; --i) v[i] = v[i - 1];
    v[0] = last;
}

void DeleteVertex(contour* c, int index) { array_delete(&c->count, c->data, sizeof(contour_vertex), index); }

}  // namespace

segment_shape ArcAreaTerm(const contour_vertex& p0, const contour_vertex& pm, const contour_vertex& p1, double* term) {
    double cx, cy, r;
    int ccw;
    if (!CircleFrom3Points(At(p0), At(pm), At(p1), &cx, &cy, &r, &ccw)) return segment_shape::no_circle;
    const double a0 = std::atan2(p0.y - cy, p0.x - cx), a2 = std::atan2(p1.y - cy, p1.x - cx);
    const double sweep = WrapAngle((ccw ? 1 : -1) * (a2 - a0));
    if (sweep * r < system_tolerance) return segment_shape::too_short;
    const double left = (p1.x - p0.x) * (pm.y - p0.y) - (p1.y - p0.y) * (pm.x - p0.x);
    *term = (p1.y + p0.y) * (p1.x - p0.x) / 2 + (left > 0 ? 1 : -1) * (r * r / 2) * (sweep - std::sin(sweep));
    return segment_shape::fine;
}

unsigned ContourIsClockwise(contour* c) {
    NormaliseTypes(c);
    double sum = 0;
    int i = 0;
    while (c->count >= 2 && i < c->count) {
        const int n = c->count;
        const contour_vertex* v = ContourVertices(*c);
        const int j = RoundIndex(i + 1, n);
        double term = 0;
        if (n >= 3 && v[j].type == kContourArcMiddle) {
            const int k = RoundIndex(i + 2, n);
            const segment_shape shape = SegmentAreaTerm(v[i], &v[j], v[k], &term);
            if (shape == segment_shape::no_circle) {
                DeleteVertex(c, j);  // the arc becomes the straight segment it nearly is
                if (j < i) --i;
                continue;
            }
            if (shape == segment_shape::too_short) {
                DeleteVertex(c, std::max(i, j));
                DeleteVertex(c, std::min(i, j));
                if (j < i) i = c->count;  // the walk had reached the end
                continue;
            }
            sum += term;
            i += 2;
        } else {
            if (SegmentAreaTerm(v[i], nullptr, v[j], &term) == segment_shape::too_short) {
                DeleteVertex(c, i);
                continue;
            }
            sum += term;
            i += 1;
        }
    }
    return ClockwiseSum(sum) ? 1u : 0u;
}

int ContourReverse(contour* c) {
    const int n = c->count;
    if (n < 2) return 0;
    contour_vertex* v = ContourVertices(*c);
    // Each segment's flags go to the vertex it starts at once reversed: its old end.
    std::vector<std::int32_t> flags(n);
    for (int i = 0; i < n; ++i) flags[i] = v[i].flags;
    for (int i = 0; i < n;) {
        const bool arc = n > 2 && v[RoundIndex(i + 1, n)].type == kContourArcMiddle;
        const int end = RoundIndex(i + (arc ? 2 : 1), n);
        flags[end] = v[i].flags;
        i += arc ? 2 : 1;
    }
    for (int i = 0; i < n; ++i)
        if (v[i].type != kContourArcMiddle) v[i].flags = flags[i];
    std::reverse(v + 1, v + n);
    return 0;
}

contour_box ContourBox(const contour& c) { return BoxOf(c); }

contour_box MeasuredSegmentBox(const contour_vertex& p0, const contour_vertex* pm, const contour_vertex& p1) {
    const Point m = pm ? At(*pm) : Point{};
    const Segment s = MakeSegment(At(p0), pm ? &m : nullptr, At(p1), 0);
    if (s.degenerate) return {1e300, 1e300, -1e300, -1e300};
    return {s.minx, s.miny, s.maxx, s.maxy};
}

int ContourPointInside(const double* point, const contour* c) {
    const contour_box box = ContourBox(*c);  // a point outside is not near the first vertex either
    if (point[0] < box.minx || point[0] > box.maxx || point[1] < box.miny || point[1] > box.maxy) return 0;
    contour copy;
    ContourCopy(c, &copy);
    ContourIsClockwise(&copy);
    int answer = 0;  // a contour with nothing left has no inside
    if (copy.count >= 3) answer = PointInsideCleaned(point, &copy, c);
    ContourFree(&copy);
    return answer;
}

int PointInsideCleaned(const double* point, contour* cleaned, const contour* original) {
    const contour_vertex& first = ContourVertices(*original)[0];
    const double dx = first.x - point[0], dy = first.y - point[1], dz = first.z - point[2];
    if (dx * dx + dy * dy + dz * dz < system_tolerance * system_tolerance) return -1;
    // A point away from the boundary is inside when the contour winds round it. Clipping the piece to the first
    // vertex answers the same there, but where the piece meets the contour in one of its vertices or tangentially
    // the clipping can lose the piece and take a point far outside for inside.
    std::vector<Segment> segments;
    Segments(*cleaned, segments);
    const int side = PointSide(segments, {point[0], point[1], point[2]});
    if (side >= 0) return side;
    const double piece[6] = {point[0], point[1], point[2], first.x, first.y, first.z};
    contour_list kept;
    ContourListInit(&kept);
    ClipPiece(kPieceLine, piece, cleaned, &kept, false);
    int answer = 1;
    for (int i = 0; i < kept.count; ++i) {
        const contour& part = ContourListItems(kept)[i];
        for (int k = 0; k < part.count; ++k) {
            const contour_vertex& v = ContourVertices(part)[k];
            const double ex = v.x - point[0], ey = v.y - point[1], ez = v.z - point[2];
            if (ex * ex + ey * ey + ez * ez < system_tolerance * system_tolerance) answer = 0;
        }
    }
    ContourListFree(&kept);
    return answer;
}

namespace {

// Where a vertical line cuts through B's inside: in the widest gap between the x of the vertices of A and B within
// B's box, away from every vertex. Answers false when B's box has no width to cut.
bool CutThrough(const contour& a, const contour& b, double* x) {
    const contour_box box = ContourBox(b);
    std::vector<double> xs = {box.minx + 2 * system_tolerance, box.maxx - 2 * system_tolerance};
    if (xs[1] - xs[0] <= 2 * system_tolerance) return false;
    for (const contour* c : {&a, &b})
        for (int i = 0; i < c->count; ++i)
            if (ContourVertices(*c)[i].x > xs[0] && ContourVertices(*c)[i].x < xs[1])
                xs.push_back(ContourVertices(*c)[i].x);
    std::sort(xs.begin(), xs.end());
    std::size_t widest = 0;
    for (std::size_t i = 1; i + 1 < xs.size(); ++i)
        if (xs[i + 1] - xs[i] > xs[widest + 1] - xs[widest]) widest = i;
    *x = (xs[widest] + xs[widest + 1]) / 2;
    return true;
}

// A minus B for a B inside A that does not meet it: A with a hole, which one contour cannot hold. A is cut in two
// along a vertical line through B and B is taken from each half, so the pieces, each without a hole, cover A minus
// B. False when B gives no line to cut along.
bool SubtractInnerContour(contour* a, contour* b, contour_list* out) {
    double x = 0;
    if (!CutThrough(*a, *b, &x)) return false;
    const contour_box box = ContourBox(*a);
    const double z = ContourVertices(*a)[0].z;
    const double left = box.minx - 1, right = box.maxx + 1, bottom = box.miny - 1, top = box.maxy + 1;
    const double sides[2][2] = {{left, x}, {x, right}};
    for (const auto& side : sides) {
        contour half;
        ContourInit(&half);
        ContourAddVertex(&half, side[0], bottom, z, kContourVertex);
        ContourAddVertex(&half, side[1], bottom, z, kContourVertex);
        ContourAddVertex(&half, side[1], top, z, kContourVertex);
        ContourAddVertex(&half, side[0], top, z, kContourVertex);
        contour_list parts;
        ContourListInit(&parts);
        ContourBoolean(a, &half, 3, &parts);
        for (int i = 0; i < parts.count; ++i) CombineContours(&ContourListItems(parts)[i], b, out, apart::outside);
        ContourListFree(&parts);
        ContourFree(&half);
    }
    return true;
}

void FirstPoint(const contour& c, double* point) {
    const contour_vertex& v = ContourVertices(c)[0];
    point[0] = v.x, point[1] = v.y, point[2] = v.z;
}

}  // namespace

int CombineContours(contour* a, contour* b, contour_list* out, apart answer) {
    const int before = out->count;
    const int touch = ContourBoolean(a, b, 1, out);
    if (answer == apart::nothing || out->count != before || touch || a->count < 3) return 0;
    double first[3];
    FirstPoint(*a, first);
    if (ContourPointInside(first, b) != 0) return 0;  // A inside B: nothing is left
    if (answer == apart::outside_and_holes && b->count >= 3) {
        FirstPoint(*b, first);
        if (ContourPointInside(first, a) == 1 && SubtractInnerContour(a, b, out)) return 0;
    }
    contour copy;
    ContourCopy(a, &copy);
    ContourListAdd(out, &copy);
    return 0;
}

int ContourCombine(contour* a, contour* b, contour_list* out) {
    return CombineContours(a, b, out, apart::outside_and_holes);
}

namespace {

// Where a point lies along straight segment S as EndsAlong measures it, for a point q of a segment collinear with S
// that meets S at S's end `end` (0: p0, 1: p1): whether that lies at or beyond the end, cutting nothing. From p0 a
// point behind it comes out negative; from p1 a point at least as far from p0 in x and in y comes out at 1 or more,
// as the length grows with each of its terms.
bool BeyondEnd(const Segment& s, int end, const Point& q) {
    const double d1x = s.p1.x - s.p0.x, d1y = s.p1.y - s.p0.y;
    const double qx = q.x - s.p0.x, qy = q.y - s.p0.y;
    if (end == 0) return qx * d1x + qy * d1y < 0;
    return std::fabs(qx) >= std::fabs(d1x) && std::fabs(qy) >= std::fabs(d1y);
}

// What PairCrossings(x, y), of two straight segments that are not degenerate, does to them, as far as how their
// lines meet tells: adds no parameter that cuts either (ends), or one that surely cuts (cuts), or unknown. Crossing
// lines are told by the crossing's parameters as it computes them; one from twice the reach up to 1 less the reach
// cuts whatever else the segment's list holds, as a value that CutsAlong would keep in its place lies less than the
// reach before it, so at the reach or more, and cuts itself. Collinear segments are told where they share an end
// point exactly, which then lies at 0 or 1 exactly along each, and each one's other end lies beyond the end they
// share.
enum class pair_meeting { ends, cuts, unknown };
pair_meeting PairMeeting(const Segment& x, const Segment& y) {
    const double ex = x.reach, ey = y.reach;
    const line_meeting m = MeetLines(x, y);
    if (m.collinear) {
        // 0 and 1 cut nothing unless a segment is so long that its reach vanishes next to them.
        if (!(ex > 0 && 1 - ex < 1 && ey > 0 && 1 - ey < 1)) return pair_meeting::unknown;
        const Point* xs[2] = {&x.p0, &x.p1};
        const Point* ys[2] = {&y.p0, &y.p1};
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                if (xs[i]->x == ys[j]->x && xs[i]->y == ys[j]->y)
                    return BeyondEnd(x, i, *ys[1 - j]) && BeyondEnd(y, j, *xs[1 - i]) ? pair_meeting::ends
                                                                                      : pair_meeting::unknown;
        return pair_meeting::unknown;
    }
    const bool parallel_x = m.parallel_x, parallel_y = m.parallel_y;
    if (parallel_x && parallel_y) return pair_meeting::ends;
    const double t = m.t, s = m.s;
    if (!(t > -ex && t < 1 + ex && s > -ey && s < 1 + ey)) return pair_meeting::ends;
    if ((!parallel_x && t >= 2 * ex && t <= 1 - ex) || (!parallel_y && s >= 2 * ey && s <= 1 - ey))
        return pair_meeting::cuts;
    if ((parallel_x || !(t >= ex && t <= 1 - ex)) && (parallel_y || !(s >= ey && s <= 1 - ey)))
        return pair_meeting::ends;
    return pair_meeting::unknown;
}

// Whether the engine cuts any of the straight segments a and b where they meet each other.
bool AnyCut(const std::vector<Segment>& sa, const std::vector<Segment>& sb) {
    thread_local Crossings ta, tb;  // kept from call to call
    ClearCrossings(ta, sa.size());
    ClearCrossings(tb, sb.size());
    for (size_t i = 0; i < sa.size(); ++i)
        for (size_t j = 0; j < sb.size(); ++j) {
            const Segment &x = sa[i], &y = sb[j];
            if (SegmentBoxesMeet(x, y)) PairCrossings(x, y, ta[i], tb[j]);
        }
    auto cut = [](const Segment& s, std::vector<double>& ts) {
        bool any_cut = false;
        CutsAlong(s, ts, [&](double) { any_cut = true; });
        return any_cut;
    };
    for (size_t i = 0; i < sa.size(); ++i)
        if (cut(sa[i], ta[i])) return true;
    for (size_t j = 0; j < sb.size(); ++j)
        if (cut(sb[j], tb[j])) return true;
    return false;
}

// The records of a node where A's edge leaves in direction out_a and B's in out_b, ordered as the engine orders a
// node's edges (straight edges do not bend; A's edges come first), for EdgeAfter to turn there as the engine does:
// 0 for A's edge, 1 for B's. What OrderRecords does with two such records, without its loops: B's goes first where
// A's compares after it; where the two compare equal A's is already first; then the copies past a full turn.
struct two_edge_node {
    OutRecord records[4];
    int count = 2;
};
two_edge_node TwoEdgeNode(double out_a, double out_b) {
    two_edge_node node{{{0, 0, out_a, 0, -1, 0}, {0, 1, out_b, 0, -1, 0}}};
    OutRecord* r = node.records;
    if (Compare(r[0].direction, r[0].bend, r[1].direction, r[1].bend) > 0) std::swap(r[0], r[1]);
    for (int i = 0; i < 2; ++i) {
        r[node.count] = r[i];
        r[node.count++].direction += kTwoPi;
        if (r[i].direction > kAngleTolerance) break;
    }
    return node;
}

}  // namespace

int HoleTouchedFromOutside(const contour& a, const std::vector<int>& near, const contour& b) {
    const int na = a.count, nb = b.count;
    const contour_vertex* va = ContourVertices(a);
    const contour_vertex* vb = ContourVertices(b);
    if (near.empty() || near.size() > 64 || nb < 3 || nb > 64) return -1;
    for (int j = 0; j < nb; ++j)
        if (vb[j].type != kContourVertex) return -1;
    // What depends on B alone, kept while the same B comes again with the same tolerance (the holes of one join):
    // its points and segments, and whether it is unfit: two of its vertices one node, or a segment degenerate.
    thread_local struct {
        std::vector<contour_vertex> vertices;
        double tolerance = 0;
        std::vector<Point> points;
        std::vector<Segment> segments;
        bool unfit = false;
    } of_b;
    if (of_b.vertices.size() != static_cast<size_t>(nb) || of_b.tolerance != system_tolerance ||
        std::memcmp(of_b.vertices.data(), vb, nb * sizeof(contour_vertex)) != 0) {
        of_b.vertices.assign(vb, vb + nb);
        of_b.tolerance = system_tolerance;
        of_b.points.clear();
        for (int j = 0; j < nb; ++j) of_b.points.push_back(At(vb[j]));
        of_b.segments.clear();
        for (int j = 0; j < nb; ++j)
            FillSegment(of_b.segments.emplace_back(), of_b.points[j], nullptr, of_b.points[RoundIndex(j + 1, nb)], 0);
        of_b.unfit = false;
        for (int j = 0; j < nb; ++j)
            for (int m = j + 1; m < nb; ++m) of_b.unfit |= NearPoints(of_b.points[j], of_b.points[m]);
        for (const Segment& s : of_b.segments) of_b.unfit |= s.degenerate;
    }
    if (of_b.unfit) return -1;
    const std::vector<Point>& pb = of_b.points;
    const std::vector<Segment>& sb = of_b.segments;
    thread_local struct {
        std::vector<Segment> sa;
        std::vector<int> nodes_a, shared;
        std::vector<Point> pa;
    } work;  // kept from call to call
    auto& [sa, nodes_a, shared, pa] = work;
    // The vertices of A near B, each its own node (two within the tolerance of each other would be one): the first
    // vertex of each segment in near and its end, unless that starts the next one (near runs up through A).
    // The end is written in any case and kept by the count, without a branch: whether the next segment starts there
    // follows no pattern. The arrays only grow, the count telling how much of them holds this A's nodes.
    if (pa.size() < 2 * near.size()) {
        nodes_a.resize(2 * near.size());
        pa.resize(2 * near.size());
    }
    size_t count_a = 0;
    for (size_t k = 0; k < near.size(); ++k) {
        const int i = near[k], end = RoundIndex(i + 1, na);
        nodes_a[count_a] = i;
        pa[count_a++] = At(va[i]);
        nodes_a[count_a] = end;
        pa[count_a] = At(va[end]);
        count_a += end != near[k + 1 < near.size() ? k + 1 : 0];
    }
    // The vertex of A that each vertex of B shares, -1 for none; -1 where a vertex of either is near two of the
    // other's, whatever order the pairs are met in. B's vertices, usually four, in the inner loop, whose end is then
    // foreseen.
    shared.assign(nb, -1);
    bool any = false;
    for (size_t k = 0; k < count_a; ++k)
        for (int j = 0; j < nb; ++j) {
            if (!NearPoints(pa[k], pb[j])) continue;
            if (shared[j] >= 0 || std::find(shared.begin(), shared.end(), nodes_a[k]) != shared.end()) return -1;
            shared[j] = nodes_a[k];
            any = true;
        }
    if (!any) return -1;
    for (size_t k = 0; k < count_a; ++k)
        for (size_t m = k + 1; m < count_a; ++m)
            if (NearPoints(pa[k], pa[m])) return -1;
    sa.clear();
    for (int i : near) {
        Segment& s = sa.emplace_back();
        FillSegment(s, At(va[i]), nullptr, At(va[RoundIndex(i + 1, na)]), 0);
        if (s.degenerate) return -1;
    }
    auto in_near = [&](int i) { return std::find(near.begin(), near.end(), i) - near.begin(); };
    // Whether a direction lies inside the wedge turning counter-clockwise from one direction through the span
    // (WrapAngle of the other less the first), away from both; unsure (2) within the angle tolerance of either.
    auto inside = [](double d, double from, double span) {
        const double at = WrapAngle(d - from);
        if ((at < kAngleTolerance) | (kTwoPi - at < kAngleTolerance) | (std::fabs(at - span) < kAngleTolerance))
            return 2;
        return at < span ? 1 : 0;
    };
    int start = -1;
    for (int e = 0; e < nb; ++e) {  // B's edges in order, each with the node it arrives at
        const int j = RoundIndex(e + 1, nb), k = shared[j];
        if (k < 0) continue;
        const long in_a = in_near(k > 0 ? k - 1 : na - 1), out_a = in_near(k);
        if (in_a == static_cast<long>(near.size()) || out_a == static_cast<long>(near.size())) return -1;
        const double back_a = Opposite(sa[in_a].heading), leave_a = sa[out_a].heading;
        const double back_b = Opposite(sb[e].heading), leave_b = sb[j].heading;
        // B lies outside the hole: their wedges at the node do not overlap.
        const double span_a = WrapAngle(leave_a - back_a), span_b = WrapAngle(back_b - leave_b);
        for (int w : {inside(leave_b, back_a, span_a), inside(back_b, back_a, span_a), inside(back_a, leave_b, span_b),
                      inside(leave_a, leave_b, span_b)})
            if (w != 0) return -1;
        const two_edge_node node = TwoEdgeNode(leave_a, leave_b);
        auto after = [&](double back) { return EdgeAfter(node.records, node.count, back, 0); };
        if (after(back_a) != 0) return -1;  // the face of the hole turns onto B
        if (start < 0 && after(back_b) == 0) start = k;
    }
    // No segment is cut, so that the edges are the segments as they stand (asked last, as the nodes are cheaper to
    // tell). The engine's cutting is run only where the pairs that meet do not tell.
    bool unknown = false;
    for (size_t i = 0; i < sa.size(); ++i)
        for (size_t j = 0; j < sb.size(); ++j) {
            const Segment &x = sa[i], &y = sb[j];
            if (!SegmentBoxesMeet(x, y)) continue;
            const pair_meeting meeting = PairMeeting(x, y);
            if (meeting == pair_meeting::cuts) return -1;
            unknown |= meeting == pair_meeting::unknown;
        }
    if (unknown && AnyCut(sa, sb)) return -1;
    return start < 0 ? 0 : start;
}

namespace {

// ContourCleanClockwise for a contour whose segments are all straight and long enough to have a box of their ends,
// the usual case, in one walk: the area terms as SegmentAreaTerm takes them, summed in the same order, and the box
// from the vertices' extremes (the tolerance taken off the least of them or off each comes to the same). 1 or 0 as
// ContourCleanClockwise answers, -1 for any other contour.
int StraightCleanClockwise(const contour& c, contour_box* box) {
    const int n = c.count;
    const contour_vertex* v = ContourVertices(c);
    const double t = system_tolerance;
    double sum = 0, minx = v[0].x, miny = v[0].y, maxx = v[0].x, maxy = v[0].y;
    auto segment = [&](const contour_vertex& p0, const contour_vertex& p1) {  // false: not straight and long enough
        const double dx = p1.x - p0.x, dy = p1.y - p0.y;
        if (p0.type != kContourVertex || !(std::fabs(dx) >= t || std::fabs(dy) >= t)) return false;
        sum += (p1.y + p0.y) * dx / 2;
        minx = std::min(minx, p0.x);
        miny = std::min(miny, p0.y);
        maxx = std::max(maxx, p0.x);
        maxy = std::max(maxy, p0.y);
        return true;
    };
    for (int i = 0; i + 1 < n; ++i)
        if (!segment(v[i], v[i + 1])) return -1;
    if (!segment(v[n - 1], v[0])) return -1;
    // A sum that is a number has no coordinate that is none, so the extremes are those of the segments' boxes.
    if (!ClockwiseSum(sum)) return 0;
    *box = {std::min(1e300, minx - t), std::min(1e300, miny - t), std::max(-1e300, maxx + t),
            std::max(-1e300, maxy + t)};
    return 1;
}

}  // namespace

bool ContourCleanClockwise(const contour& c, contour_box* box) {
    const int n = c.count;
    const contour_vertex* v = ContourVertices(c);
    if (n < 3 || v[0].type != kContourVertex) return false;
    if (const int straight = StraightCleanClockwise(c, box); straight >= 0) return straight == 1;
    for (int i = 1; i < n; ++i)
        if (v[i].type != kContourVertex && (v[i].type != kContourArcMiddle || v[i - 1].type == kContourArcMiddle))
            return false;
    double sum = 0;
    contour_box b{1e300, 1e300, -1e300, -1e300};
    for (int i = 0; i < n;) {
        const int j = RoundIndex(i + 1, n);
        const bool arc = v[j].type == kContourArcMiddle;
        const contour_vertex* middle = arc ? &v[j] : nullptr;
        const contour_vertex& end = v[RoundIndex(i + (arc ? 2 : 1), n)];
        double term = 0;
        if (SegmentAreaTerm(v[i], middle, end, &term) != segment_shape::fine) return false;
        sum += term;
        const contour_box s = SegmentBox(v[i], middle, end);  // as ContourBox takes them
        i += arc ? 2 : 1;
        if (s.minx > s.maxx) continue;
        b = {std::min(b.minx, s.minx), std::min(b.miny, s.miny), std::max(b.maxx, s.maxx), std::max(b.maxy, s.maxy)};
    }
    if (!ClockwiseSum(sum)) return false;
    *box = b;
    return true;
}
