// Corners where wall faces meet at the nodes of the sketch, the outline polygon of every wall run and their union.
#include "sandwich/sketch_corners.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "sandwich/sketch_model.h"
#include "sandwich/sketch_nodes.h"
#include "sandwich/wall_model.h"
#include "support/err.h"
#include "support/plan_geometry.h"
#include "toolkit/plane_math.h"

namespace {

constexpr double kTol = 0.0001;
constexpr double kPi = 3.14159265358979323846;

region_list regions{0, 0, 10, nullptr};

std::int32_t PoolPlan(const double* p) {
    const double q[3] = {p[0], p[1], 0.0};
    return AddPoolPoint(q);
}

void Point3(std::int32_t index, ads_point out) { std::memcpy(out, PoolPoint(index), sizeof(ads_point)); }

double Angle(const double* about, const double* p) { return std::atan2(p[1] - about[1], p[0] - about[0]); }

double AngleDifference(double a, double b) {
    double d = std::fmod(a - b, 2 * kPi);
    if (d > kPi) d -= 2 * kPi;
    if (d < -kPi) d += 2 * kPi;
    return std::fabs(d);
}

// Of two candidates, the one nearer in angle about the centre to the node; on a tie the one whose measure lies
// nearer 0.5 (the second only when strictly nearer).
int Choose(int count, const ads_point c1, const ads_point c2, double m1, double m2, const double* centre,
           const double* node) {
    if (count < 2) return 0;
    const double target = Angle(centre, node);
    const double d1 = AngleDifference(Angle(centre, c1), target);
    const double d2 = AngleDifference(Angle(centre, c2), target);
    if (std::fabs(d1 - d2) < kTol) return std::fabs(m2 - 0.5) < std::fabs(m1 - 0.5) ? 1 : 0;
    return d2 < d1 ? 1 : 0;
}

int EdgeOf(int record) { return NodeTable()[record].end_id / 2; }

// 1 when the record's face on the given side (1 right, 0 left, looking from the node along the edge) is its edge's
// right face: the edge leaves the node, or arrives at it and the face is on the left.
bool IsRightFace(int record, int which) { return (which == 1) == (NodeTable()[record].end_id % 2 == 0); }

// Angle from a to b about the centre, turning counter-clockwise when ccw, else clockwise: 0..2*pi.
double TurnAngle(const double* centre, const double* a, const double* b, bool ccw) {
    double d = Angle(centre, b) - Angle(centre, a);
    if (!ccw) d = -d;
    d = std::fmod(d, 2 * kPi);
    return d < 0 ? d + 2 * kPi : d;
}

// Angle of p from a along a stretch of arc of the given sweep, taken within half a turn of the stretch's middle, so
// that points before the start come out negative.
double AngleAlong(const double* centre, const double* a, double sweep, const double* p, bool ccw) {
    const double at = TurnAngle(centre, a, p, ccw);
    return at > sweep / 2 + kPi ? at - 2 * kPi : at;
}

// The record at the far end of the record's edge.
int FarRecord(int record) {
    const sketch_edge& e = SketchEdges()[EdgeOf(record)];
    return NodeTable()[record].end_id % 2 ? e.start_record : e.end_record;
}

// 1 when the point lies past the far end of the record's edge.
bool BeyondFarEnd(int record, const double* p) {
    const int edge = EdgeOf(record);
    const sketch_edge& e = SketchEdges()[edge];
    const int end = NodeTable()[record].end_id % 2;
    const int far = FarRecord(record);
    const double* here = PoolPoint(NodeTable()[record].point);
    const double* there = PoolPoint(NodeTable()[far].point);
    if (e.middle < 0) {
        double back[3];
        EndDirection(edge, 1 - end, back);
        return (p[0] - there[0]) * back[0] + (p[1] - there[1]) * back[1] < -kTol;
    }
    const sketch_entity& entity = SketchEntities()[e.entity];
    const double* centre = PoolPoint(entity.centre);
    const bool ccw = (entity.direction == 1) == (end == 0);
    const double sweep = TurnAngle(centre, here, there, ccw);
    return AngleAlong(centre, here, sweep, p, ccw) > sweep + kTol;
}

void SetCorners(int record, std::int32_t right, std::int32_t next_left) {
    NodeTable()[record].right_corner = right;
    NodeTable()[record].next_left_corner = next_left;
}

// Where the line through a and b meets an arc face (start, end and middle points of the pool): how many crossings,
// the points with their fractions along the line, and the arc's centre.
struct line_arc_meeting {
    int count = 0;
    ads_point x1{}, x2{}, centre{};
    double t1 = 0, t2 = 0;
};

line_arc_meeting MeetLineArc(const ads_point a, const ads_point b, std::int32_t start, std::int32_t end,
                             std::int32_t middle) {
    line_arc_meeting m;
    ads_point s, e, mid;
    Point3(start, s);
    Point3(end, e);
    Point3(middle, mid);
    int turning = 0;
    double f1 = 0, f2 = 0;
    m.count = LineArcInters(a, b, s, e, mid, m.centre, turning, m.x1, m.x2, m.t1, m.t2, f1, f2);
    return m;
}

// The meeting of two faces, one a line and the other an arc, in either order.
line_arc_meeting MeetLineArcFaces(const int a[3], const int b[3]) {
    const int* line = a[2] < 0 ? a : b;
    const int* arc = a[2] < 0 ? b : a;
    ads_point p, q;
    Point3(line[0], p);
    Point3(line[1], q);
    return MeetLineArc(p, q, arc[0], arc[1], arc[2]);
}

// Where the circles of two arc faces (start, end and middle points of the pool) cross: how many crossings (3 when they
// are one circle), the points with their fractions along the first arc, and the first arc's centre.
struct arc_arc_meeting {
    int count = 0;
    ads_point x1{}, x2{}, centre{};
    double f1 = 0, f2 = 0;
};

arc_arc_meeting MeetArcs(const int a[3], const int b[3]) {
    arc_arc_meeting m;
    ads_point s1, e1, m1, s2, e2, m2, c2;
    Point3(a[0], s1);
    Point3(a[1], e1);
    Point3(a[2], m1);
    Point3(b[0], s2);
    Point3(b[1], e2);
    Point3(b[2], m2);
    int u1 = 0, u2 = 0;
    double g1 = 0, g2 = 0;
    m.count = ArcArcInters(s1, e1, m1, s2, e2, m2, m.centre, u1, c2, u2, m.x1, m.x2, m.f1, m.f2, g1, g2);
    return m;
}

}  // namespace

region_list& FaceRegions() { return regions; }

int FaceRegionsInit() {
    RegionListFree(&regions);
    regions = {0, 0, 10, nullptr};
    return 0;
}

int FaceRegionsFree() {
    RegionListFree(&regions);
    return 0;
}

void OffsetLineFace(int face[2], double distance) {
    const double* a = PoolPoint(face[0]);
    const double* b = PoolPoint(face[1]);
    const double d[3] = {b[0] - a[0], b[1] - a[1], 0.0};
    double n[3];
    PlanePerp(d, 1, n);
    if (PlaneLength(n) < kTol) ERR_AT(ERR_FATAL, L"Null vector to normalize!");
    PlaneNormalize(n, n);
    const double p[3] = {a[0] + n[0] * distance, a[1] + n[1] * distance, 0.0};
    const double q[3] = {b[0] + n[0] * distance, b[1] + n[1] * distance, 0.0};
    face[0] = PoolPlan(p);
    face[1] = PoolPlan(q);
}

void OffsetArcFace(int face[3], double distance, std::int32_t centre, int direction) {
    // The right face of an arc running counter-clockwise lies outside its circle. The turn is the entity's: the middle
    // point of an arc too short to bow past the pool's tolerance may lie on its chord, or across it.
    if (!direction) distance = -distance;
    // Copies: pooling a point may move the pool.
    const double c[2] = {PoolPoint(centre)[0], PoolPoint(centre)[1]};
    for (int k = 0; k < 3; ++k) {
        const double p[2] = {PoolPoint(face[k])[0], PoolPoint(face[k])[1]};
        double r[3] = {p[0] - c[0], p[1] - c[1], 0.0};
        if (PlaneLength(r) < kTol) ERR_AT(ERR_FATAL, L"Null vector to normalize!");
        PlaneNormalize(r, r);
        const double q[3] = {p[0] + r[0] * distance, p[1] + r[1] * distance, 0.0};
        face[k] = PoolPlan(q);
    }
}

void EndFace(int record, int which, int out[3]) {
    const int edge = EdgeOf(record);
    int triple[3];
    EdgePointTriple(edge, triple);
    const bool forward = IsRightFace(record, which);
    out[0] = forward ? triple[0] : triple[1];
    out[1] = forward ? triple[1] : triple[0];
    out[2] = triple[2];
    const double distance = EdgeFaceOffset(edge, forward ? 1 : 0);
    const sketch_entity& entity = SketchEntities()[SketchEdges()[edge].entity];
    if (out[2] < 0)
        OffsetLineFace(out, distance);
    else
        OffsetArcFace(out, distance, entity.centre, forward ? entity.direction : 1 - entity.direction);
}

int SegmentClearOfArc(std::int32_t start, std::int32_t end, std::int32_t middle, std::int32_t node,
                      const double candidate[3]) {
    ads_point a, b;
    Point3(node, a);
    std::memcpy(b, candidate, sizeof b);
    const line_arc_meeting m = MeetLineArc(a, b, start, end, middle);
    auto outside = [](double t) { return t < -kTol || t > 1 - kTol; };
    if (m.count == 0) return 1;
    if (m.count == 1) return outside(m.t1) ? 1 : 0;
    return outside(m.t1) && outside(m.t2) ? 1 : 0;
}

namespace {

// The points where two faces (lines or arcs) cross, taken as whole lines and circles.
std::vector<std::array<double, 2>> FaceCrossings(const int a[3], const int b[3]) {
    std::vector<std::array<double, 2>> out;
    if (a[2] < 0 && b[2] < 0) {
        // Along the lines' unit directions: the faces' own vectors, a few millimetres long between nodes close
        // together, made faces crossing at any angle look parallel.
        const double p[3] = {PoolPoint(a[0])[0], PoolPoint(a[0])[1], 0.0};
        const double r[3] = {PoolPoint(b[0])[0], PoolPoint(b[0])[1], 0.0};
        double u[3] = {0, 0, 0}, v[3] = {0, 0, 0};
        PlaneSub(PoolPoint(a[1]), p, u);
        PlaneSub(PoolPoint(b[1]), r, v);
        PlaneNormalize(u, u);
        PlaneNormalize(v, v);
        const double q[3] = {p[0] + u[0], p[1] + u[1], 0.0};
        const double s[3] = {r[0] + v[0], r[1] + v[1], 0.0};
        double t = 0, w = 0;
        if (PlaneLineIntersect(p, q, r, s, &t, &w) == 0) out.push_back({p[0] + t * u[0], p[1] + t * u[1]});
    } else if (a[2] >= 0 && b[2] >= 0) {
        const arc_arc_meeting m = MeetArcs(a, b);
        if (m.count == 1 || m.count == 2) out.push_back({m.x1[0], m.x1[1]});
        if (m.count == 2) out.push_back({m.x2[0], m.x2[1]});
    } else {
        const line_arc_meeting m = MeetLineArcFaces(a, b);
        if (m.count >= 1) out.push_back({m.x1[0], m.x1[1]});
        if (m.count == 2) out.push_back({m.x2[0], m.x2[1]});
    }
    return out;
}

// Of the points, the one nearest the given one that passes the test, pooled; -1 when none does.
template <typename Test>
std::int32_t NearestPassing(const std::vector<std::array<double, 2>>& points, const double* from, Test test) {
    auto distance = [&](const std::array<double, 2>& x) { return std::hypot(x[0] - from[0], x[1] - from[1]); };
    const std::array<double, 2>* best = nullptr;
    for (const std::array<double, 2>& x : points)
        if (test(x) && (!best || distance(x) < distance(*best))) best = &x;
    if (!best) return -1;
    const double p[3] = {(*best)[0], (*best)[1], 0.0};
    return PoolPlan(p);
}

// 1 when the records' edges both run straight between the same two points: collinear walls overlapping there.
bool SameLine(int a, int b) {
    const sketch_edge& ea = SketchEdges()[EdgeOf(a)];
    const sketch_edge& eb = SketchEdges()[EdgeOf(b)];
    return ea.middle < 0 && eb.middle < 0 &&
           ((ea.start == eb.start && ea.end == eb.end) || (ea.start == eb.end && ea.end == eb.start));
}

// Where a face crosses the cap at the far end of the record's edge, the crossing nearest the node; the face's own
// end at the node when it misses the cap.
std::int32_t CapCrossing(int record, const int face[3], std::int32_t at_node) {
    int right[3], left[3];
    EndFace(record, 1, right);
    EndFace(record, 0, left);
    const int cap[3] = {right[1], left[0], -1};
    const double* a = PoolPoint(cap[0]);
    const double* b = PoolPoint(cap[1]);
    const double along[2] = {b[0] - a[0], b[1] - a[1]};
    const double length2 = along[0] * along[0] + along[1] * along[1];
    auto on_cap = [&](const std::array<double, 2>& x) {
        const double t = ((x[0] - a[0]) * along[0] + (x[1] - a[1]) * along[1]) / length2;
        return t > -kTol && t < 1 + kTol;
    };
    const std::int32_t found = NearestPassing(FaceCrossings(cap, face), PoolPoint(NodeTable()[record].point), on_cap);
    return found < 0 ? at_node : found;
}

// The end next round the far node of the record's edge, going clockwise when which is 0, else counter-clockwise, past
// walls overlapping the edge there; the far end itself when no other wall ends at that node.
int EndBeyondFarEnd(int record, int which) {
    const int far = FarRecord(record);
    int beyond = far;
    do beyond = which ? PrevEndAtNode(beyond) : NextEndAtNode(beyond);
    while (beyond != far && SameLine(beyond, far));
    return beyond;
}

// 1 when other walls meet the record's edge at its far end.
bool WallsAtFarEnd(int record) { return EndBeyondFarEnd(record, 0) != FarRecord(record); }

// 1 when the point lies within the wall of some edge: between its faces and past the far end from neither of its ends.
bool WithinSomeWall(const double* p) {
    const std::vector<sketch_edge>& edges = SketchEdges();
    for (std::size_t i = 0; i < edges.size(); ++i)
        if (WithinWallFaces(static_cast<int>(i), p) && !BeyondFarEnd(edges[i].start_record, p) &&
            !BeyondFarEnd(edges[i].end_record, p))
            return true;
    return false;
}

// A face whose corner with the record's edge lies past that edge's far end (on the edge's left face when which is 0,
// its right face when 1) leaves the outline before it, where it meets what bounds the walls beyond that end: the
// edge's end cap where no wall but ones overlapping the edge ends there (the face's own end at the node when it misses
// the cap), else the face of the wall next round the far node on that side, first going from the face's end at the
// node towards the corner. Where it meets none there, and the edge's wall runs on through the far node but ends short
// of the corner there too, the face stops at what bounds the walls past that further end, else the cut from the node
// to the corner would open a gap past it. Otherwise the corner stands if it lies within some wall; one outside every
// wall bounds none: the face started within the wall beyond, and stops where it leaves it, at that wall's other face
// (the corner when it meets neither).
std::int32_t FarEndCrossing(int record, int which, const int face[3], std::int32_t at_node, std::int32_t corner) {
    const int beyond = EndBeyondFarEnd(record, which);
    if (beyond == FarRecord(record)) return CapCrossing(record, face, at_node);
    // Copies: pooling a point may move the pool.
    const double e[3] = {PoolPoint(at_node)[0], PoolPoint(at_node)[1], 0.0};
    const double c[3] = {PoolPoint(corner)[0], PoolPoint(corner)[1], 0.0};
    auto meeting = [&](int side) {
        int other[3];
        EndFace(beyond, side, other);
        return NearestPassing(FaceCrossings(other, face), e, [&](const std::array<double, 2>& x) {
            const double p[3] = {x[0], x[1], 0.0};
            const bool towards = (p[0] - e[0]) * (c[0] - e[0]) + (p[1] - e[1]) * (c[1] - e[1]) > 0;
            return towards && PlaneDistance(e, p) < PlaneDistance(e, c) - kTol;
        });
    };
    std::int32_t found = meeting(which);
    if (found >= 0) return found;
    const int on = ContinuationAtNode(FarRecord(record));
    if (on >= 0 && BeyondFarEnd(on, c)) return FarEndCrossing(on, which, face, at_node, corner);
    if (!WithinSomeWall(c)) found = meeting(1 - which);
    return found < 0 ? corner : found;
}

// The edge on whose axis, between its ends, the point lies within the tolerance, other than the given edge; -1 when
// there is none.
int EdgeUnderPoint(const double* p, int except) {
    const std::vector<sketch_edge>& edges = SketchEdges();
    for (std::size_t i = 0; i < edges.size(); ++i)
        if (static_cast<int>(i) != except && std::fabs(LeftOfAxis(static_cast<int>(i), p)) < kTol &&
            !BeyondFarEnd(edges[i].start_record, p) && !BeyondFarEnd(edges[i].end_record, p))
            return static_cast<int>(i);
    return -1;
}

// The unit direction of the edge's axis at a point on it, from its start towards its end.
void AxisDirectionAt(int edge, const double* p, double out[3]) {
    const sketch_entity& entity = SketchEntities()[SketchEdges()[edge].entity];
    out[2] = 0.0;
    if (entity.centre < 0) {
        out[0] = entity.direction_vector[0];
        out[1] = entity.direction_vector[1];
        return;
    }
    const double* c = PoolPoint(entity.centre);
    const double sign = entity.direction == 1 ? 1.0 : -1.0;
    const double r = std::hypot(p[0] - c[0], p[1] - c[1]);
    out[0] = -sign * (p[1] - c[1]) / r;
    out[1] = sign * (p[0] - c[0]) / r;
}

// An end that no other edge shares but that lies on another edge's axis within the point tolerance, where the axes
// were not split (the other axis would bend to the end), meets that wall as a wall ending on it does: its faces run
// to the other wall's face on their side. Kept to its own end cap, at a shallow angle the cap's corners lie within the
// tolerance of that face and off it, while the faces themselves cross it further on.
void CornersOnTheWallUnderAnEnd(int record, const int right[3], const int left[3]) {
    const double node[3] = {PoolPoint(NodeTable()[record].point)[0], PoolPoint(NodeTable()[record].point)[1], 0.0};
    const int under = EdgeUnderPoint(node, EdgeOf(record));
    if (under < 0) return;
    double leaving[3], along[3];
    EndDirection(EdgeOf(record), NodeTable()[record].end_id % 2, leaving);
    PlaneNormalize(leaving, leaving);
    AxisDirectionAt(under, node, along);
    // The wall leaves to the left of the other's axis when turn > 0: it meets that wall's left face, its right face
    // further along the other axis and its left face further back.
    const double turn = PlaneCross(along, leaving);
    if (std::fabs(turn) < kTol) return;
    int face[3], other[3];
    EndFace(SketchEdges()[under].start_record, turn > 0 ? 0 : 1, face);
    EndFace(SketchEdges()[under].start_record, turn > 0 ? 1 : 0, other);
    const sketch_edge& e = SketchEdges()[under];
    // Within both walls' drawn lengths: an arc's face may cross or touch the other wall's face again round its circle
    // past its own end, off its wall.
    auto within = [&](const double* p) {
        return !BeyondFarEnd(record, p) && !BeyondFarEnd(FarRecord(record), p) && !BeyondFarEnd(e.start_record, p) &&
               !BeyondFarEnd(e.end_record, p);
    };
    auto corner = [&](const int own[3], double forward) {
        return NearestPassing(FaceCrossings(own, face), node, [&](const std::array<double, 2>& x) {
            const double p[3] = {x[0], x[1], 0.0};
            return forward * ((p[0] - node[0]) * along[0] + (p[1] - node[1]) * along[1]) > 0 && within(p);
        });
    };
    // Almost along the other axis, an arc may bend back across it: a face that never reaches the face on the side
    // the wall leaves to runs within the other wall from its cap, and leaves it where it first crosses either face.
    auto leaving_wall = [&](const int own[3], std::int32_t own_end) {
        std::vector<std::array<double, 2>> crossings = FaceCrossings(own, face);
        for (const std::array<double, 2>& x : FaceCrossings(own, other)) crossings.push_back(x);
        return NearestPassing(crossings, PoolPoint(own_end), [&](const std::array<double, 2>& x) {
            const double p[3] = {x[0], x[1], 0.0};
            return within(p);
        });
    };
    std::int32_t r = corner(right, turn > 0 ? 1.0 : -1.0);
    std::int32_t l = corner(left, turn > 0 ? -1.0 : 1.0);
    if (r < 0) r = leaving_wall(right, right[0]);
    if (l < 0) l = leaving_wall(left, left[1]);
    if (r >= 0 && l >= 0) SetCorners(record, r, l);
}

}  // namespace

void CornerFromFaces(int record, const int face[3], const int next_face[3]) {
    const std::int32_t node = NodeTable()[record].point;
    const int next = NextEndAtNode(record);
    // 1 when the cut from the node to the point crosses neither face where it is an arc.
    auto clear = [&](const double* x) {
        return (face[2] < 0 || SegmentClearOfArc(face[0], face[1], face[2], node, x)) &&
               (next_face[2] < 0 || SegmentClearOfArc(next_face[0], next_face[1], next_face[2], node, x));
    };
    std::int32_t found = -1;
    // A crossing refused because the cut from the node to it crosses an arc face.
    std::optional<std::array<double, 2>> refused;
    if (LeaveTheSameWay(record, next)) {
        // Walls leaving the node the same way overlap from it on, with no gap between them to close: the crossing of
        // their faces lies somewhere along both, maybe past the end of either, and cutting them there leaves holes.
    } else if (face[2] < 0 && next_face[2] < 0) {
        // Crossed along their unit directions, as faces of edges a few millimetres long cross at any angle.
        const std::vector<std::array<double, 2>> x = FaceCrossings(face, next_face);
        if (!x.empty()) {
            const double p[3] = {x[0][0], x[0][1], 0.0};
            found = PoolPlan(p);
        }
    } else if (face[2] >= 0 && next_face[2] >= 0) {
        const arc_arc_meeting m = MeetArcs(face, next_face);
        if (m.count == 1 || m.count == 2) {
            const double* x = Choose(m.count, m.x1, m.x2, m.f1, m.f2, m.centre, PoolPoint(node)) ? m.x2 : m.x1;
            if (clear(x))
                found = PoolPlan(x);
            else
                refused = {x[0], x[1]};
        }
    } else {
        const line_arc_meeting m = MeetLineArcFaces(face, next_face);
        if (m.count >= 1) {
            const double* x = Choose(m.count, m.x1, m.x2, m.t1, m.t2, m.centre, PoolPoint(node)) ? m.x2 : m.x1;
            if (clear(x))
                found = PoolPlan(x);
            else
                refused = {x[0], x[1]};
        }
    }
    // No crossing leaves a step at the node: each face keeps its own end there. Where the crossing was refused past
    // the free end of one wall, the other's face stops where it crosses that wall's end cap, along its own wall and
    // with the cut to it clear: a cap poking out through the face of a wall crossed at a shallow angle left a notch
    // between the face and the cap.
    if (found < 0) {
        auto to_cap = [&](int free, int along, const int f[3], std::int32_t own) {
            if (!refused || WallsAtFarEnd(free) || !BeyondFarEnd(free, refused->data())) return own;
            const std::int32_t at = CapCrossing(free, f, own);
            const double p[3] = {PoolPoint(at)[0], PoolPoint(at)[1], 0.0};
            return BeyondFarEnd(along, p) || !clear(p) ? own : at;
        };
        SetCorners(record, to_cap(next, record, face, face[0]), to_cap(record, next, next_face, next_face[1]));
        return;
    }
    // A wall that ends short of the corner leaves its neighbour's face uncut up to the outline past the short wall's
    // end, else the cut from the node to the corner would open a gap past that end. Where both walls end short of it,
    // a face so cut back may still run on past its own wall's end, where it bounds nothing: where other walls meet that
    // end, it stops by what bounds the walls beyond it too (a wall ending free runs on to its own cap, which closes
    // it). Kept, a corner far along the other wall's face made the polygon of the node's corners run out along that
    // face and back, and that polygon opened a hole in the walls.
    const double x[3] = {PoolPoint(found)[0], PoolPoint(found)[1], 0.0};
    const bool past_both = BeyondFarEnd(next, x) && BeyondFarEnd(record, x);
    auto cut = [&](int other, int own, int which, const int f[3]) {
        const std::int32_t at = FarEndCrossing(other, which, f, f[which], found);
        const double p[3] = {PoolPoint(at)[0], PoolPoint(at)[1], 0.0};
        if (!past_both || !WallsAtFarEnd(own) || !BeyondFarEnd(own, p)) return at;
        return FarEndCrossing(own, 1 - which, f, f[which], at);
    };
    SetCorners(record, BeyondFarEnd(next, x) ? cut(next, record, 0, face) : found,
               BeyondFarEnd(record, x) ? cut(record, next, 1, next_face) : found);
}

int ComputeCorners() {
    const int n = static_cast<int>(NodeTable().size());
    for (int q = 0; q < n; ++q) {
        const int next = NextEndAtNode(q);
        int right[3], left[3];
        EndFace(q, 1, right);
        if (next == q) {
            EndFace(q, 0, left);
            SetCorners(q, right[0], left[1]);
            CornersOnTheWallUnderAnEnd(q, right, left);
            continue;
        }
        EndFace(next, 0, left);
        CornerFromFaces(q, right, left);
    }
    return 0;
}

int ShortRunCrossing(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t* out) {
    double t = 0, s = 0;
    const double* p = PoolPoint(a);
    const double* q = PoolPoint(b);
    if (PlaneLineIntersect(p, q, PoolPoint(c), PoolPoint(d), &t, &s) != 0) return 1;
    if (t < -kTol || t > 1 + kTol || s < -kTol || s > 1 + kTol) return 1;
    const double x[3] = {p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1]), 0.0};
    *out = PoolPlan(x);
    return 0;
}

std::int32_t ArcMidOfFace(std::int32_t start, std::int32_t end, std::int32_t centre, int direction) {
    if (start == end) return start;
    return ArcMidPointIndex(start, end, centre, direction);
}

namespace {

struct PolygonVertex {
    std::int32_t point;
    std::int32_t type;
    std::int32_t tag;
};

// The vertices become a contour: a repeated point gives its tag to the vertex before it and is left out.
void AddPolygon(const std::vector<PolygonVertex>& vertices) {
    std::vector<PolygonVertex> kept;
    for (const PolygonVertex& v : vertices) {
        if (!kept.empty() && kept.back().point == v.point) {
            kept.back().tag = v.tag;
            continue;
        }
        kept.push_back(v);
    }
    if (kept.size() > 1 && kept.back().point == kept.front().point) kept.pop_back();
    // An arc middle standing between two equal points is no arc any more.
    std::vector<PolygonVertex> clean;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const PolygonVertex& v = kept[i];
        if (v.type == kContourArcMiddle) {
            const PolygonVertex& before = kept[(i + kept.size() - 1) % kept.size()];
            const PolygonVertex& after = kept[(i + 1) % kept.size()];
            if (before.point == after.point) continue;
        }
        clean.push_back(v);
    }
    if (clean.size() < 3) return;
    contour c;
    ContourInit(&c);
    c.grow = 8;
    for (const PolygonVertex& v : clean) {
        const double* p = PoolPoint(v.point);
        ContourAddVertex(&c, p[0], p[1], 0.0, v.type, v.tag);
    }
    region r;
    ContourListInit(&r);
    r.grow = 1;
    ContourListAdd(&r, &c);
    ArrayAdd(&regions, sizeof(region), &r);
}

// An arc run shorter than its corners' set-backs: the corner at its end comes before the one at its start. The walls
// at both ends cover the whole face then, and the face shrinks to its point half way along the run; the face would
// otherwise run the long way round the circle.
void ShortArcFace(const sketch_edge& edge, std::int32_t start, std::int32_t end, std::int32_t* first,
                  std::int32_t* last) {
    const sketch_entity& entity = SketchEntities()[edge.entity];
    const bool ccw = entity.direction == 1;
    const double c[3] = {PoolPoint(entity.centre)[0], PoolPoint(entity.centre)[1], 0.0};
    const double* a = PoolPoint(start);
    const double sweep = TurnAngle(c, a, PoolPoint(end), ccw);
    if (AngleAlong(c, a, sweep, PoolPoint(*last), ccw) >= AngleAlong(c, a, sweep, PoolPoint(*first), ccw) - kTol)
        return;
    const double radius = PlaneDistance(c, PoolPoint(*first));
    const double angle = Angle(c, a) + (ccw ? sweep / 2 : -sweep / 2);
    const double middle[3] = {c[0] + radius * std::cos(angle), c[1] + radius * std::sin(angle), 0.0};
    *first = *last = PoolPlan(middle);
}

// 1 when a corner at the node lies past the far ends of both its walls, and other walls meet both there: the node lies
// closer to the nodes beyond than the walls are thick. A wall ending free has no cuts beyond to cross: its polygon runs
// on to its cap, and its corners have moved to where the faces leave the outline, so that they no longer bound the
// walls round the node.
bool CornerPastBothEnds(int first) {
    const std::vector<node_end>& table = NodeTable();
    int r = first;
    do {
        const int next = NextEndAtNode(r);
        if (next != r && WallsAtFarEnd(r) && WallsAtFarEnd(next) &&
            BeyondFarEnd(r, PoolPoint(table[r].next_left_corner)) &&
            BeyondFarEnd(next, PoolPoint(table[r].right_corner)))
            return true;
        r = next;
    } while (r != first);
    return false;
}

// The circle of an arc face: centre, radius, the face's tag and its stretch of the circle, counter-clockwise from the
// angle start over sweep, between the pool points of its ends.
struct face_circle {
    double centre[2];
    double radius;
    std::int32_t tag;
    double start, sweep;
    std::int32_t ends[2];
};

// The face of the record's wall on the given side as a face_circle, when it is an arc face.
bool ArcFaceCircle(int record, int which, face_circle* out) {
    int face[3];
    EndFace(record, which, face);
    if (face[2] < 0) return false;
    const double* c = PoolPoint(SketchEntities()[SketchEdges()[EdgeOf(record)].entity].centre);
    const double* a = PoolPoint(face[0]);
    const double* b = PoolPoint(face[1]);
    const double ccw = TurnAngle(c, a, b, true);
    const bool from_a = TurnAngle(c, a, PoolPoint(face[2]), true) < ccw;
    *out = {{c[0], c[1]},
            PlaneDistance(c, a),
            4 * EdgeOf(record) + (IsRightFace(record, which) ? FACE_RIGHT : FACE_LEFT),
            Angle(c, from_a ? a : b),
            from_a ? ccw : 2 * kPi - ccw,
            {face[0], face[1]}};
    return true;
}

bool SameCircle(const face_circle& a, const face_circle& b) {
    return std::hypot(a.centre[0] - b.centre[0], a.centre[1] - b.centre[1]) < kTol &&
           std::fabs(a.radius - b.radius) < kTol;
}

// The circles of the arc faces of the walls at the node and of those next round their far ends.
std::vector<face_circle> FaceCirclesNear(int first) {
    std::vector<face_circle> circles;
    auto add = [&](int record, int which) {
        face_circle f;
        if (ArcFaceCircle(record, which, &f)) circles.push_back(f);
    };
    int r = first;
    do {
        for (const int which : {0, 1}) {
            add(r, which);
            const int beyond = EndBeyondFarEnd(r, which);
            if (beyond == FarRecord(r)) continue;
            add(beyond, 0);
            add(beyond, 1);
        }
        r = NextEndAtNode(r);
    } while (r != first);
    return circles;
}

// Adds the side of a node's polygon from a to b along the circle of the face k, the short way round, after the vertex
// at a: an arc middle tagged with the face that holds it. Where the side runs over the ends of several faces of that
// circle (pieces of one arc wall parted at nodes close by), it is divided at them and each part takes the face it lies
// on: one tag for all of it named another wall's stretch of face, and that stretch was drawn by both walls.
void AddSideAlongCircle(const face_circle& k, std::int32_t a, std::int32_t b, std::vector<PolygonVertex>& sides) {
    std::vector<face_circle> faces;
    for (const sketch_edge& e : SketchEdges()) {
        face_circle f;
        for (const int which : {0, 1})
            if (ArcFaceCircle(e.start_record, which, &f) && SameCircle(f, k)) faces.push_back(f);
    }
    const double c[3] = {k.centre[0], k.centre[1], 0.0};
    const double from[3] = {PoolPoint(a)[0], PoolPoint(a)[1], 0.0};
    const double to[3] = {PoolPoint(b)[0], PoolPoint(b)[1], 0.0};
    const bool ccw = TurnAngle(c, from, to, true) <= kPi;
    const double sweep = TurnAngle(c, from, to, ccw);
    // Points of the side, by their angle from a. A face end the polygon already passes through is left out: met again,
    // as where the way round runs out along a face and back, it would make the polygon touch itself.
    std::vector<std::pair<double, std::int32_t>> at{{0.0, a}, {sweep, b}};
    for (const face_circle& f : faces) {
        for (const std::int32_t end : f.ends) {
            const double t = TurnAngle(c, from, PoolPoint(end), ccw);
            const bool met =
                std::any_of(sides.begin(), sides.end(), [&](const PolygonVertex& v) { return v.point == end; });
            if (!met && t * k.radius > kTol && (sweep - t) * k.radius > kTol) at.push_back({t, end});
        }
    }
    std::sort(at.begin(), at.end());
    for (std::size_t n = 0; n + 1 < at.size(); ++n) {
        if ((at[n + 1].first - at[n].first) * k.radius < kTol) continue;
        const double angle = Angle(c, from) + (ccw ? 1 : -1) * (at[n].first + at[n + 1].first) / 2;
        std::int32_t tag = k.tag;
        for (const face_circle& f : faces) {
            double along = std::fmod(angle - f.start, 2 * kPi);
            if (along < 0) along += 2 * kPi;
            if (along < f.sweep) {
                tag = f.tag;
                break;
            }
        }
        if (n > 0) sides.push_back({at[n].second, kContourVertex, tag});
        sides.back().tag = tag;
        const double middle[3] = {c[0] + k.radius * std::cos(angle), c[1] + k.radius * std::sin(angle), 0.0};
        sides.push_back({PoolPlan(middle), kContourArcMiddle, tag});
    }
}

// Adds a loop of a node's corners (with the arc middles of its sides along faces) when it runs counter-clockwise. Where
// two of its straight sides cross, the way round turns back on itself between them, as it does at a corner met again:
// the loop is parted at the crossing, and each part is kept or left out by its own turn. Merged whole, a loop crossing
// itself lost walls beside it.
void AddCounterClockwiseLoop(const std::vector<PolygonVertex>& sides) {
    const std::size_t m = sides.size();
    auto straight = [&](std::size_t i) {
        return sides[i].type != kContourArcMiddle && sides[(i + 1) % m].type != kContourArcMiddle;
    };
    for (std::size_t i = 0; i < m; ++i) {
        for (std::size_t j = i + 2; j < m; ++j) {
            if ((i == 0 && j == m - 1) || !straight(i) || !straight(j)) continue;
            double t = 0, u = 0;
            const double p[3] = {PoolPoint(sides[i].point)[0], PoolPoint(sides[i].point)[1], 0.0};
            const double* q = PoolPoint(sides[i + 1].point);
            if (PlaneLineIntersect(p, q, PoolPoint(sides[j].point), PoolPoint(sides[(j + 1) % m].point), &t, &u) != 0 ||
                t <= 1e-9 || t >= 1 - 1e-9 || u <= 1e-9 || u >= 1 - 1e-9)
                continue;
            const double x[3] = {p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1]), 0.0};
            const std::int32_t at = PoolPlan(x);
            std::vector<PolygonVertex> first{{at, kContourVertex, sides[i].tag}};
            std::vector<PolygonVertex> second{{at, kContourVertex, sides[j].tag}};
            first.insert(first.end(), sides.begin() + i + 1, sides.begin() + j + 1);
            second.insert(second.end(), sides.begin() + j + 1, sides.end());
            second.insert(second.end(), sides.begin(), sides.begin() + i + 1);
            AddCounterClockwiseLoop(first);
            AddCounterClockwiseLoop(second);
            return;
        }
    }
    double area = 0;
    std::int32_t last = -1, first = -1;
    for (const PolygonVertex& v : sides) {
        if (v.type == kContourArcMiddle) continue;
        if (last >= 0) area += PlaneCross(PoolPoint(last), PoolPoint(v.point));
        if (first < 0) first = v.point;
        last = v.point;
    }
    if (last >= 0) area += PlaneCross(PoolPoint(last), PoolPoint(first));
    if (area > 0) AddPolygon(sides);
}

// The polygon of the corners round a node, counter-clockwise. A wall's polygon reaches only the corners at the ends of
// its run, so where nodes lie closer together than the walls are thick, the cuts from one node to its corners cross
// those from the nodes beyond and leave holes between them; the corners bound walls all round their node and close
// them.
void AddNodeCorners(int first) {
    const std::vector<node_end>& table = NodeTable();
    if (!CornerPastBothEnds(first)) return;
    auto cap = [&](int record) {
        return 4 * EdgeOf(record) + (table[record].end_id % 2 ? FACE_END_CAP : FACE_START_CAP);
    };
    // A corner met again closes a loop of the way round: a loop running counter-clockwise bounds walls of its own and
    // joins the merge; one running clockwise is the way round turning back on itself and bounds nothing. Two corners
    // on one arc face are joined along the face, and that side is the face's: a chord between them bows out of the
    // walls past an inner face, and a side kept as a cap draws a stretch of the face as a cap, on the face's own line.
    const std::vector<face_circle> circles = FaceCirclesNear(first);
    auto add_loop = [&](const std::vector<PolygonVertex>& loop) {
        std::vector<PolygonVertex> sides;
        for (std::size_t i = 0; i < loop.size(); ++i) {
            const PolygonVertex& to = loop[(i + 1) % loop.size()];
            sides.push_back(loop[i]);
            if (to.point == loop[i].point) continue;
            for (const face_circle& k : circles) {
                const double c[3] = {k.centre[0], k.centre[1], 0.0};
                const double* a = PoolPoint(loop[i].point);
                const double* b = PoolPoint(to.point);
                if (std::fabs(PlaneDistance(c, a) - k.radius) > kTol ||
                    std::fabs(PlaneDistance(c, b) - k.radius) > kTol)
                    continue;
                const double u[2] = {(a[0] - c[0]) + (b[0] - c[0]), (a[1] - c[1]) + (b[1] - c[1])};
                if (std::hypot(u[0], u[1]) < kTol) break;
                AddSideAlongCircle(k, loop[i].point, to.point, sides);
                break;
            }
        }
        AddCounterClockwiseLoop(sides);
    };
    std::vector<PolygonVertex> way;
    int r = first;
    do {
        const int previous = PrevEndAtNode(r);
        for (const PolygonVertex& v :
             {PolygonVertex{table[r].right_corner, kContourVertex, cap(r)},
              PolygonVertex{table[previous].next_left_corner, kContourVertex, cap(previous)}}) {
            // Both corners lie on the record's faces. Where its wall ends free, a corner past that end, off the wall,
            // is left out: the neighbour's corner on its cap bounds the walls round the node there, and a side to the
            // corner past the end would cross the yard beside the cap.
            if (!WallsAtFarEnd(r) && BeyondFarEnd(r, PoolPoint(v.point))) continue;
            const auto met =
                std::find_if(way.begin(), way.end(), [&](const PolygonVertex& w) { return w.point == v.point; });
            if (met == way.end()) {
                way.push_back(v);
                continue;
            }
            add_loop(std::vector<PolygonVertex>(met, way.end()));
            way.erase(met + 1, way.end());
            met->tag = v.tag;
        }
        r = previous;
    } while (r != first);
    add_loop(way);
}

}  // namespace

int BuildFacePolygons() {
    const std::vector<sketch_edge>& edges = SketchEdges();
    const std::vector<node_end>& table = NodeTable();
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (!(edges[i].run_flags & RUN_BEGINS)) continue;
        const int s = edges[i].start_record;
        const int f = RunEnd(s);
        std::int32_t a = table[s].point;
        std::int32_t b = table[s].right_corner;
        std::int32_t c = table[PrevEndAtNode(f)].next_left_corner;
        std::int32_t d = table[f].point;
        std::int32_t e = table[f].right_corner;
        std::int32_t g = table[PrevEndAtNode(s)].next_left_corner;
        const bool arc = edges[i].middle >= 0;
        std::int32_t crossing = -1;
        if (ShortRunCrossing(a, b, d, c, &crossing) == 0) b = c = crossing;
        if (ShortRunCrossing(d, e, a, g, &crossing) == 0) e = g = crossing;
        if (arc) {
            ShortArcFace(edges[i], a, d, &b, &c);
            ShortArcFace(edges[i], a, d, &g, &e);
        }
        const std::int32_t tag = static_cast<std::int32_t>(4 * i);
        std::vector<PolygonVertex> v;
        v.push_back({a, kContourVertex, tag + FACE_START_CAP});
        v.push_back({b, kContourVertex, tag + FACE_RIGHT});
        if (arc) {
            const sketch_entity& entity = SketchEntities()[edges[i].entity];
            v.push_back({ArcMidOfFace(b, c, entity.centre, entity.direction), kContourArcMiddle, tag + FACE_RIGHT});
            v.push_back({c, kContourVertex, tag + FACE_END_CAP});
            v.push_back({d, kContourVertex, tag + FACE_END_CAP});
            v.push_back({e, kContourVertex, tag + FACE_LEFT});
            v.push_back({ArcMidOfFace(g, e, entity.centre, entity.direction), kContourArcMiddle, tag + FACE_LEFT});
            v.push_back({g, kContourVertex, tag + FACE_START_CAP});
        } else {
            v.push_back({c, kContourVertex, tag + FACE_END_CAP});
            v.push_back({d, kContourVertex, tag + FACE_END_CAP});
            v.push_back({e, kContourVertex, tag + FACE_LEFT});
            v.push_back({g, kContourVertex, tag + FACE_START_CAP});
        }
        AddPolygon(v);
    }
    for (int first = NextNodeGroup(-1); first >= 0; first = NextNodeGroup(first)) AddNodeCorners(first);
    return 0;
}

int MergeFacePolygons(face_vertex_callback callback) {
    region_list merged{0, 0, 10, nullptr};
    if (RegionListMerge(&regions, &merged) < 0) {
        RegionListFree(&merged);
        return -1;
    }
    RegionListFree(&regions);
    regions = merged;
    for (int r = 0; r < regions.count; ++r) {
        const region& rg = RegionListItems(regions)[r];
        for (int k = 0; k < rg.count; ++k) {
            const contour& c = ContourListItems(rg)[k];
            const contour_vertex* v = ContourVertices(c);
            const int n = c.count;
            for (int i = 0; i < n; ++i)
                if (callback(&v[i], &v[(i + 1) % n], &v[(i + 2) % n]) < 0) return -1;
        }
    }
    return 0;
}
