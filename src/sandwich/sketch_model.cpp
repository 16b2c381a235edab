// Reading the sketch of wall axes and splitting its edges at their crossings.
#include "sandwich/sketch_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <set>
#include <string>
#include <utility>

#include "ads.h"
#include "sandwich/wall_model.h"
#include "support/err.h"
#include "support/plan_geometry.h"
#include "toolkit/plane_math.h"

namespace {

constexpr double kTol = 0.0001;
constexpr double kPi = 3.14159265358979323846;

std::vector<sketch_entity> entities;
std::vector<sketch_edge> edges;
// The names read, so that reading an entity for the first time skips the scan for an earlier reading.
std::set<std::pair<long long, long long>> names_read;

const resbuf* EntityGroup(const resbuf* list, short code) {
    for (const resbuf* rb = list; rb; rb = rb->rbnext)
        if (rb->restype == code) return rb;
    return nullptr;
}

std::pair<long long, long long> NameKey(const ads_name name) {
    return {static_cast<long long>(name[0]), static_cast<long long>(name[1])};
}

std::int32_t PoolPlan(const double* p) {
    const double q[3] = {p[0], p[1], 0.0};
    return AddPoolPoint(q);
}

void Unit(const double* from, const double* to, double* out) {
    const double d[3] = {to[0] - from[0], to[1] - from[1], 0.0};
    PlaneNormalize(d, out);
    out[2] = 0.0;
}

sketch_entity NewEntity(const ads_name name, int segment, double elevation) {
    sketch_entity e{};
    e.name[0] = name[0];
    e.name[1] = name[1];
    e.segment = segment;
    e.centre = -1;
    e.direction = 1;
    e.elevation = elevation;
    return e;
}

void AppendEntityAndEdge(const sketch_entity& e, std::int32_t start, std::int32_t end, std::int32_t middle) {
    entities.push_back(e);
    names_read.insert(NameKey(e.name));
    edges.push_back(
        {static_cast<std::int32_t>(entities.size() - 1), start, end, middle, -1, -1, RUN_BEGINS | RUN_ENDS});
}

int ReadSketchLine(const resbuf* list, const ads_name name) {
    const resbuf* a = EntityGroup(list, 10);
    const resbuf* b = EntityGroup(list, 11);
    if (!a || !b) return 0;
    const std::int32_t start = PoolPlan(a->resval.rpoint);
    const std::int32_t end = PoolPlan(b->resval.rpoint);
    if (start == end) return 0;
    sketch_entity e = NewEntity(name, -1, a->resval.rpoint[2]);
    Unit(PoolPoint(start), PoolPoint(end), e.direction_vector);
    AppendEntityAndEdge(e, start, end, -1);
    return 0;
}

int ReadSketchArc(const resbuf* list, const ads_name name) {
    const resbuf* c = EntityGroup(list, 10);
    const resbuf* r = EntityGroup(list, 40);
    const resbuf* a0 = EntityGroup(list, 50);
    const resbuf* a1 = EntityGroup(list, 51);
    if (!c || !r || !a0 || !a1) return 0;
    const double* centre = c->resval.rpoint;
    const double radius = r->resval.rreal;
    const double start_angle = a0->resval.rreal;
    // Angles beyond a turn are read as the angle they point at.
    double sweep = std::fmod(a1->resval.rreal - start_angle, 2 * kPi);
    if (sweep < 0) sweep += 2 * kPi;
    const double middle_angle = start_angle + sweep / 2;
    auto at = [&](double angle) {
        const double p[3] = {centre[0] + radius * std::cos(angle), centre[1] + radius * std::sin(angle), 0.0};
        return PoolPlan(p);
    };
    sketch_entity e = NewEntity(name, -1, centre[2]);
    e.centre = PoolPlan(centre);
    e.thickness = -1.0;
    e.start_angle = start_angle;
    e.sweep = sweep;
    e.radius = radius;
    const std::int32_t start = at(start_angle);
    const std::int32_t middle = at(middle_angle);
    const std::int32_t end = at(a1->resval.rreal);
    // An arc whose ends meet has no axis to follow.
    if (start == end) return 0;
    Unit(PoolPoint(middle), PoolPoint(e.centre), e.direction_vector);
    AppendEntityAndEdge(e, start, end, middle);
    return 0;
}

int ReadSketchPolyline(const resbuf* list, const ads_name name) {
    // 3D polylines, meshes and fitted polylines are no axes; the linetype generation bit (128) does not matter.
    const resbuf* f = EntityGroup(list, 70);
    const int flags = f ? f->resval.rint : 0;
    if (flags & ~(1 | 128)) return 0;
    // A 2D polyline keeps its elevation in the header.
    const resbuf* origin = EntityGroup(list, 10);
    const double elevation = origin ? origin->resval.rpoint[2] : 0.0;
    ads_name vertex;
    ads_name current = {name[0], name[1]};
    ads_point first{}, previous{};
    double previous_bulge = 0.0;
    int count = 0;
    while (acdbEntNext(current, vertex) == RTNORM) {
        resbuf* data = acdbEntGet(vertex);
        const resbuf* type = data ? EntityGroup(data, 0) : nullptr;
        if (!type || std::wcscmp(type->resval.rstring, L"VERTEX") != 0) {
            acutRelRb(data);
            break;
        }
        const resbuf* p = EntityGroup(data, 10);
        const resbuf* b = EntityGroup(data, 42);
        ads_point point{};
        if (p) std::memcpy(point, p->resval.rpoint, sizeof point);
        point[2] = elevation;
        const double bulge = b ? b->resval.rreal : 0.0;
        acutRelRb(data);
        if (count == 0) {
            std::memcpy(first, point, sizeof first);
        } else {
            AddPolylineSegment(previous, point, previous_bulge, name, count - 1);
        }
        std::memcpy(previous, point, sizeof previous);
        previous_bulge = bulge;
        ++count;
        current[0] = vertex[0];
        current[1] = vertex[1];
    }
    if (count == 0) {
        ERR_AT(ERR_FATAL, L"Bad polyline!");
        return 0;
    }
    if ((flags & 1) && count > 1) AddPolylineSegment(previous, first, previous_bulge, name, count - 1);
    return 0;
}

}  // namespace

std::vector<sketch_entity>& SketchEntities() { return entities; }
std::vector<sketch_edge>& SketchEdges() { return edges; }

int SketchArraysInit() {
    entities.clear();
    edges.clear();
    names_read.clear();
    return 0;
}

int SketchArraysFree() {
    std::vector<sketch_entity>().swap(entities);
    std::vector<sketch_edge>().swap(edges);
    names_read.clear();
    return 0;
}

int ReadSketchEntity(const resbuf* entity) {
    const resbuf* type = EntityGroup(entity, 0);
    const resbuf* n = EntityGroup(entity, -1);
    if (!type || !n || !type->resval.rstring) return -1;
    const std::wstring kind = type->resval.rstring;
    if (kind == L"LINE") return ReadSketchLine(entity, n->resval.rlname);
    if (kind == L"ARC") return ReadSketchArc(entity, n->resval.rlname);
    if (kind == L"POLYLINE") return ReadSketchPolyline(entity, n->resval.rlname);
    return -1;
}

int ReadSketchSelection(const ads_name ss) {
    long length = 0;
    if (acedSSLength(ss, &length) != RTNORM) return -1;
    int read = 0;
    for (long i = 0; i < length; ++i) {
        ads_name name;
        if (acedSSName(ss, i, name) != RTNORM) continue;
        ForgetSketchEntity(name);
        resbuf* data = acdbEntGet(name);
        if (!data) continue;
        if (ReadSketchEntity(data) == 0) read = 1;
        acutRelRb(data);
    }
    return read ? 0 : -1;
}

int AddPolylineSegment(const ads_point first, const ads_point second, double bulge, const ads_name polyline,
                       int segment) {
    sketch_entity e = NewEntity(polyline, segment, first[2]);
    std::int32_t middle = -1;
    if (std::fabs(bulge) >= kTol) {
        const double chord[3] = {second[0] - first[0], second[1] - first[1], 0.0};
        double perp[3];
        PlanePerp(chord, 1, perp);
        const ads_point a = {first[0], first[1], 0.0};
        const ads_point b = {second[0], second[1], 0.0};
        const ads_point m = {(first[0] + second[0]) / 2 + perp[0] * bulge / 2,
                             (first[1] + second[1]) / 2 + perp[1] * bulge / 2, 0.0};
        ads_point centre;
        double radius = 0, a1 = 0, a2 = 0, a3 = 0;
        int turning = 0;
        if (CircleFrom3Points(a, m, b, centre, radius, a1, a2, a3, turning) != 0) return 0;
        e.direction = turning;
        e.start_angle = turning ? a1 : a3;
        e.sweep = turning ? a3 - a1 : a1 - a3;
        if (e.sweep < 0) e.sweep += 2 * kPi;
        e.radius = radius;
        e.centre = PoolPlan(centre);
        middle = PoolPlan(m);
        Unit(PoolPoint(middle), PoolPoint(e.centre), e.direction_vector);
    }
    const std::int32_t start = PoolPlan(first);
    const std::int32_t end = PoolPlan(second);
    if (start == end) return 0;
    if (middle < 0) Unit(PoolPoint(start), PoolPoint(end), e.direction_vector);
    AppendEntityAndEdge(e, start, end, middle);
    return 0;
}

int ForgetSketchEntity(const ads_name name) {
    if (!names_read.count(NameKey(name))) return 0;
    names_read.erase(NameKey(name));
    auto same = [&](const sketch_entity& e) { return e.name[0] == name[0] && e.name[1] == name[1]; };
    std::erase_if(edges, [&](const sketch_edge& e) { return same(entities[e.entity]); });
    // The new index of every entity kept, so the edges keep naming theirs.
    std::vector<std::int32_t> renumber(entities.size(), -1);
    std::int32_t kept = 0;
    for (std::size_t i = 0; i < entities.size(); ++i)
        if (!same(entities[i])) renumber[i] = kept++;
    std::erase_if(entities, same);
    for (sketch_edge& e : edges) e.entity = renumber[e.entity];
    return 0;
}

int MarkSketchEntities(std::int32_t bits) {
    for (sketch_entity& e : entities) e.flags |= bits;
    return 0;
}

int EraseSketchEntities() {
    for (const sketch_entity& e : entities)
        if (e.segment < 1) acdbEntDel(e.name);
    return 0;
}

void EdgePointTriple(int edge, int out[3]) {
    out[0] = edges[edge].start;
    out[1] = edges[edge].end;
    out[2] = edges[edge].middle;
}

double EdgeFaceOffset(int edge, int side) {
    const sketch_entity& e = entities[edges[edge].entity];
    if (e.side == 0) return e.thickness / 2;
    if (e.side > 0) return side == 1 ? e.thickness : 0.0;
    return side == 0 ? e.thickness : 0.0;
}

double LeftOfAxis(int edge, const double* p) {
    const sketch_edge& e = edges[edge];
    const sketch_entity& wall = entities[e.entity];
    const double* o = PoolPoint(e.start);
    if (wall.centre < 0) return wall.direction_vector[0] * (p[1] - o[1]) - wall.direction_vector[1] * (p[0] - o[0]);
    // An arc turning left (counter-clockwise) has its centre on its left.
    const double* c = PoolPoint(wall.centre);
    const double outward = std::hypot(p[0] - c[0], p[1] - c[1]) - std::hypot(o[0] - c[0], o[1] - c[1]);
    return wall.direction ? -outward : outward;
}

bool WithinWallFaces(int edge, const double* p) {
    const double left = LeftOfAxis(edge, p);
    return left > -EdgeFaceOffset(edge, 1) - kTol && left < EdgeFaceOffset(edge, 0) + kTol;
}

std::int32_t ArcMidPointIndex(std::int32_t start, std::int32_t end, std::int32_t centre, int direction) {
    ads_point s, t, c, out;
    std::memcpy(s, PoolPoint(start), sizeof s);
    std::memcpy(t, PoolPoint(end), sizeof t);
    std::memcpy(c, PoolPoint(centre), sizeof c);
    PointOnArc(s, t, c, 0.5, direction, out);
    return PoolPlan(out);
}

int SplitSketchEdge(int edge, std::int32_t first, std::int32_t second, int* copy) {
    // A point at an end, or nearer to it than twice the tolerance (where nearly tangent axes cross), splits nothing:
    // a piece that short would only be split again and again.
    auto near_end = [&](std::int32_t p, std::int32_t end) {
        return p == end || PlaneDistance(PoolPoint(p), PoolPoint(end)) < 2 * kTol;
    };
    auto absent = [&](std::int32_t p) {
        return p < 0 || near_end(p, edges[edge].start) || near_end(p, edges[edge].end) ? -1 : p;
    };
    first = absent(first);
    second = absent(second);
    if (first < 0) std::swap(first, second);
    if (first < 0) return 0;
    if (second == first) second = -1;
    const sketch_edge old = edges[edge];
    const sketch_entity& entity = entities[old.entity];
    const std::int32_t centre = entity.centre;
    const int direction = entity.direction;
    auto middle = [&](std::int32_t a, std::int32_t b) {
        return old.middle < 0 ? -1 : ArcMidPointIndex(a, b, centre, direction);
    };
    edges[edge].end = first;
    edges[edge].middle = middle(old.start, first);
    std::vector<std::pair<std::int32_t, std::int32_t>> pieces;
    if (second < 0) {
        pieces.push_back({first, old.end});
    } else {
        pieces.push_back({first, second});
        pieces.push_back({second, old.end});
    }
    const std::size_t first_piece = edges.size();
    for (const auto& [a, b] : pieces) {
        sketch_edge piece = old;
        piece.start = a;
        piece.end = b;
        piece.middle = middle(a, b);
        if (*copy) {
            const sketch_entity duplicate = entities[old.entity];
            entities.push_back(duplicate);
            piece.entity = static_cast<std::int32_t>(entities.size() - 1);
        }
        edges.push_back(piece);
    }
    if (*copy) {
        // The axis is parted here. Its pieces split off earlier that run on from the edge's old end go with the last
        // new piece; left with the edge, they would be one wall with it, over the new pieces between them.
        std::vector<sketch_edge*> beyond;
        for (std::size_t n = 0; n < first_piece; ++n)
            if (edges[n].entity == old.entity && n != static_cast<std::size_t>(edge)) beyond.push_back(&edges[n]);
        const std::int32_t last = edges.back().entity;
        for (std::int32_t at = old.end;;) {
            const auto next = std::find_if(beyond.begin(), beyond.end(), [&](const sketch_edge* e) {
                return e->entity == old.entity && e->start == at;
            });
            if (next == beyond.end()) break;
            (*next)->entity = last;
            at = (*next)->end;
        }
    }
    *copy = 1;
    return 0;
}

namespace {

struct Crossing {
    std::int32_t point;
    double on_first, on_second;
};

// Whether a crossing at the fraction t of the edge (0 at its start, 1 at its end) with the point x lies on it: within
// its ends, or off them by no more than a split counts as at an end. A tolerance on the fraction would reach further
// off a longer edge: the crossing of an axis ending a millimetre short of another was taken off its end, and the edge
// was split there, an arc from its end round the rest of its circle.
bool OnEdge(int edge, double t, const double* x) {
    const auto near = [&](std::int32_t end) { return PlaneDistance(x, PoolPoint(end)) < 2 * kTol; };
    return (t >= 0 && t <= 1) || near(edges[edge].start) || near(edges[edge].end);
}

void Point3(std::int32_t index, ads_point out) { std::memcpy(out, PoolPoint(index), sizeof(ads_point)); }

// Whether the point is an end of the other edge lying off the edge's axis: an end within the point tolerance of the
// axis, which the crossing was pooled to. A split there would bend the edge towards it; the other edge ends freely
// within the wall instead, as it does a little further off.
bool EndOffAxis(int edge, int other, std::int32_t point) {
    const bool end = point == edges[other].start || point == edges[other].end;
    return end && std::fabs(LeftOfAxis(edge, PoolPoint(point))) > 1e-9;
}

// Whether the edge runs within the point tolerance of the other edge's axis from one of its ends to the point: nearly
// tangent there, the axes cross a little way past an end that lies on the other axis within the tolerance. The end
// is where they meet; a split at the crossing would leave a sliver of wall along the other.
bool AlongAxisFromEnd(int edge, int other, std::int32_t point) {
    for (const std::int32_t end : {edges[edge].start, edges[edge].end}) {
        if (end == point || std::fabs(LeftOfAxis(other, PoolPoint(end))) >= kTol) continue;
        ads_point from, to, mid;
        Point3(end, from);
        Point3(point, to);
        if (edges[edge].middle < 0) {
            for (int k = 0; k < 3; ++k) mid[k] = (from[k] + to[k]) / 2;
        } else {
            const sketch_entity& entity = entities[edges[edge].entity];
            ads_point centre;
            Point3(entity.centre, centre);
            // The arc's sense from this end towards the point: its own from its start, the reverse from its end.
            const int direction = end == edges[edge].start ? entity.direction : 1 - entity.direction;
            PointOnArc(from, to, centre, 0.5, direction, mid);
        }
        if (std::fabs(LeftOfAxis(other, mid)) < kTol) return true;
    }
    return false;
}

// Splits both edges at the crossings, each edge at its points in their order along it.
void SplitAtCrossings(int i, int j, std::vector<Crossing> crossings) {
    int copy = 0;
    std::erase_if(crossings, [&](const Crossing& c) {
        return AlongAxisFromEnd(i, j, c.point) || AlongAxisFromEnd(j, i, c.point);
    });
    auto split = [&](int edge, int other, auto key) {
        std::vector<Crossing> on = crossings;
        std::erase_if(on, [&](const Crossing& c) { return EndOffAxis(edge, other, c.point); });
        std::sort(on.begin(), on.end(), [&](const Crossing& a, const Crossing& b) { return key(a) < key(b); });
        SplitSketchEdge(edge, on.size() > 0 ? on[0].point : -1, on.size() > 1 ? on[1].point : -1, &copy);
    };
    if (crossings.empty()) return;
    split(i, j, [](const Crossing& c) { return c.on_first; });
    split(j, i, [](const Crossing& c) { return c.on_second; });
}

void IntersectLineLine(int i, int j) {
    const sketch_edge a = edges[i], b = edges[j];
    double t = 0, u = 0;
    if (PlaneLineIntersect(PoolPoint(a.start), PoolPoint(a.end), PoolPoint(b.start), PoolPoint(b.end), &t, &u) != 0)
        return;
    const double* p = PoolPoint(a.start);
    const double* q = PoolPoint(a.end);
    const double x[3] = {p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1]), 0.0};
    if (!OnEdge(i, t, x) || !OnEdge(j, u, x)) return;
    SplitAtCrossings(i, j, {{PoolPlan(x), t, u}});
}

void IntersectLineArc(int line, int arc) {
    const sketch_edge a = edges[line], b = edges[arc];
    ads_point p0, p1, s, e, m, centre, x1, x2;
    Point3(a.start, p0);
    Point3(a.end, p1);
    Point3(b.start, s);
    Point3(b.end, e);
    Point3(b.middle, m);
    int turning = 0;
    double t1 = 0, t2 = 0, f1 = 0, f2 = 0;
    const int n = LineArcInters(p0, p1, s, e, m, centre, turning, x1, x2, t1, t2, f1, f2);
    std::vector<Crossing> found;
    if (n >= 1 && OnEdge(line, t1, x1) && OnEdge(arc, f1, x1)) found.push_back({PoolPlan(x1), t1, f1});
    if (n == 2 && OnEdge(line, t2, x2) && OnEdge(arc, f2, x2)) found.push_back({PoolPlan(x2), t2, f2});
    SplitAtCrossings(line, arc, found);
}

void IntersectArcArc(int i, int j) {
    const sketch_edge a = edges[i], b = edges[j];
    ads_point s1, e1, m1, s2, e2, m2, c1, c2, x1, x2;
    Point3(a.start, s1);
    Point3(a.end, e1);
    Point3(a.middle, m1);
    Point3(b.start, s2);
    Point3(b.end, e2);
    Point3(b.middle, m2);
    int turning1 = 0, turning2 = 0;
    double x1f1 = 0, x2f1 = 0, x1f2 = 0, x2f2 = 0;
    const int n = ArcArcInters(s1, e1, m1, s2, e2, m2, c1, turning1, c2, turning2, x1, x2, x1f1, x2f1, x1f2, x2f2);
    if (n == 0 || n == 3) return;
    std::vector<Crossing> found;
    if (OnEdge(i, x1f1, x1) && OnEdge(j, x1f2, x1)) found.push_back({PoolPlan(x1), x1f1, x1f2});
    if (n == 2 && OnEdge(i, x2f1, x2) && OnEdge(j, x2f2, x2)) found.push_back({PoolPlan(x2), x2f1, x2f2});
    SplitAtCrossings(i, j, found);
}

void IntersectPair(int i, int j) {
    const bool arc_i = edges[i].middle >= 0, arc_j = edges[j].middle >= 0;
    // Pieces of one circle only meet at their ends, however their computed centres differ.
    const sketch_entity& a = entities[edges[i].entity];
    const sketch_entity& b = entities[edges[j].entity];
    if (arc_i && arc_j && PlaneDistance(PoolPoint(a.centre), PoolPoint(b.centre)) < 2 * kTol &&
        std::fabs(a.radius - b.radius) < 2 * kTol)
        return;
    if (!arc_i && !arc_j)
        IntersectLineLine(i, j);
    else if (arc_i && arc_j)
        IntersectArcArc(i, j);
    else if (arc_i)
        IntersectLineArc(j, i);
    else
        IntersectLineArc(i, j);
}

struct Box {
    double x0, y0, x1, y1;
    bool Meets(const Box& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
};

// The plan box of an edge with the tolerance around it; an arc is boxed by its whole circle.
Box EdgeBox(int edge) {
    const sketch_edge& e = edges[edge];
    const double* a = PoolPoint(e.start);
    const double* b = PoolPoint(e.end);
    Box box{std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[0], b[0]), std::max(a[1], b[1])};
    if (e.middle >= 0) {
        const sketch_entity& entity = entities[e.entity];
        const double* c = PoolPoint(entity.centre);
        const double r = std::hypot(a[0] - c[0], a[1] - c[1]);
        box = {c[0] - r, c[1] - r, c[0] + r, c[1] + r};
    }
    return {box.x0 - 2 * kTol, box.y0 - 2 * kTol, box.x1 + 2 * kTol, box.y1 + 2 * kTol};
}

// A uniform grid over the sketch: every edge is listed in the cells its box covers. Pieces of a split edge lie
// within its box, so the grid made at the start covers every edge made later.
class EdgeGrid {
public:
    explicit EdgeGrid(int count) {
        Box all{1e300, 1e300, -1e300, -1e300};
        double extent = 0;
        for (int i = 0; i < count; ++i) {
            const Box b = EdgeBox(i);
            all = {std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1), std::max(all.y1, b.y1)};
            extent += std::max(b.x1 - b.x0, b.y1 - b.y0);
        }
        origin_x_ = all.x0;
        origin_y_ = all.y0;
        // Cells about as large as a typical edge, and not many more cells than edges.
        cell_ = std::max(extent / std::max(count, 1), 0.01);
        const double area_cells = (all.x1 - all.x0) * (all.y1 - all.y0) / (cell_ * cell_);
        if (area_cells > 4.0 * count + 16) cell_ *= std::sqrt(area_cells / (4.0 * count + 16));
        nx_ = static_cast<int>((all.x1 - all.x0) / cell_) + 1;
        ny_ = static_cast<int>((all.y1 - all.y0) / cell_) + 1;
        cells_.resize(static_cast<std::size_t>(nx_) * ny_);
        for (int i = 0; i < count; ++i) Add(i);
    }
    void Add(int edge) {
        Cover(EdgeBox(edge), [&](std::vector<int>& cell) { cell.push_back(edge); });
    }
    // The edges above `above` listed in the cells of the box, ascending, each once.
    std::vector<int> Near(const Box& box, int above) {
        std::vector<int> out;
        Cover(box, [&](std::vector<int>& cell) {
            for (int e : cell)
                if (e > above) out.push_back(e);
        });
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }

private:
    template <typename F>
    void Cover(const Box& b, F f) {
        const int i0 = Column(b.x0), i1 = Column(b.x1), j0 = Row(b.y0), j1 = Row(b.y1);
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) f(cells_[static_cast<std::size_t>(j) * nx_ + i]);
    }
    int Column(double x) const { return std::clamp(static_cast<int>((x - origin_x_) / cell_), 0, nx_ - 1); }
    int Row(double y) const { return std::clamp(static_cast<int>((y - origin_y_) / cell_), 0, ny_ - 1); }
    double origin_x_ = 0, origin_y_ = 0, cell_ = 1;
    int nx_ = 1, ny_ = 1;
    std::vector<std::vector<int>> cells_;
};

}  // namespace

int IntersectSketchEdges() {
    if (edges.size() < 2) return 0;
    EdgeGrid grid(static_cast<int>(edges.size()));
    // Edge i against every later edge near it, in ascending order; pieces made meanwhile join the grid, and those
    // near edge i are compared with it too, as a pass over all pairs would.
    // Splitting ends: each crossing adds pieces, but numbers this large only come from axes that keep crossing at
    // points the tolerance cannot tell apart.
    const std::size_t limit = 64 * edges.size() + 1024;
    for (int i = 0; i + 1 < static_cast<int>(edges.size()); ++i) {
        if (edges.size() > limit) {
            ERR_AT(ERR_FATAL, L"Too many crossings!");
            break;
        }
        std::vector<int> near = grid.Near(EdgeBox(i), i);
        for (std::size_t k = 0; k < near.size() && edges.size() <= limit; ++k) {
            const std::size_t before = edges.size();
            IntersectPair(i, near[k]);
            if (edges.size() == before) continue;
            const Box box_i = EdgeBox(i);
            for (std::size_t n = before; n < edges.size(); ++n) {
                grid.Add(static_cast<int>(n));
                if (EdgeBox(static_cast<int>(n)).Meets(box_i)) near.push_back(static_cast<int>(n));
            }
        }
    }
    return 0;
}
