#include "editor/picking.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "ads.h"
#include "ads/ads_hooks.h"
#include "ads/ads_names.h"
#include "core/document.h"
#include "core/text.h"
#include "editor/entity_geometry.h"
#include "editor/input_functions.h"
#include "editor/ucs.h"

namespace qx {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kChordStep = kPi / 90;  // an arc that a map makes elliptic comes as chords 2 degrees apart

// Plan geometry of an entity, in the current UCS: segments and arcs (counter-clockwise from start to end).
struct Primitive {
    bool arc = false;
    Vec3 a{}, b{};  // segment ends
    Vec3 centre{};  // arc
    double radius = 0, start = 0, end = 0;
    db::Handle sub = 0;
    bool snap = true;  // false for what only serves picking: insertion points, hatch boundaries, blocks' entities
};

double var_number(const wchar_t* name, double fallback) {
    resbuf rb{};
    if (acedGetVar(name, &rb) != RTNORM) return fallback;
    if (rb.restype == RTSHORT) return rb.resval.rint;
    if (rb.restype == RTREAL) return rb.resval.rreal;
    if (rb.restype == RTPOINT || rb.restype == RT3DPOINT) return rb.resval.rpoint[1];  // a screen's height
    if (rb.restype == RTSTR) std::free(rb.resval.rstring);
    return fallback;
}

double pixel_size() {
    const double height = var_number(L"SCREENSIZE", 600);
    return var_number(L"VIEWSIZE", 10) / (height > 0 ? height : 600);
}

Vec3 vec(const db::Point& p) { return {p.x, p.y, p.z}; }

db::Point point_of(const db::Object& o, int code) {
    const db::Group* g = o.get(code);
    return g && g->is_point() ? g->as_point() : db::Point{};
}

Primitive segment(const Vec3& a, const Vec3& b, db::Handle sub, bool snap) {
    Primitive p;
    p.a = a;
    p.b = b;
    p.sub = sub;
    p.snap = snap;
    return p;
}

Primitive arc(const Vec3& centre, double radius, double start, double end, db::Handle sub, bool snap) {
    Primitive p;
    p.arc = true;
    p.centre = centre;
    p.radius = radius;
    p.start = normalize_angle(start);
    p.end = normalize_angle(end);
    p.sub = sub;
    p.snap = snap;
    return p;
}

bool angle_within(double a, double start, double end) {
    a = normalize_angle(a);
    if (start <= end) return a >= start - 1e-12 && a <= end + 1e-12;
    return a >= start - 1e-12 || a <= end + 1e-12;
}

// The sweep of an arc from start to end; a full turn when they meet (a circle) or are no numbers.
double sweep_of(double start, double end) {
    const double sweep = normalize_angle(end - start);
    return sweep >= 1e-12 && sweep <= 2 * kPi ? sweep : 2 * kPi;
}

// The nearest point of a primitive to a point, in plan; the answer's z follows the primitive.
Vec3 nearest_point(const Primitive& p, const Vec3& q) {
    if (!p.arc) {
        const double dx = p.b[0] - p.a[0], dy = p.b[1] - p.a[1];
        const double len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((q[0] - p.a[0]) * dx + (q[1] - p.a[1]) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        return {p.a[0] + t * dx, p.a[1] + t * dy, p.a[2] + t * (p.b[2] - p.a[2])};
    }
    const double full = std::abs(normalize_angle(p.end - p.start)) < 1e-12 ? 1 : 0;
    const double a = std::atan2(q[1] - p.centre[1], q[0] - p.centre[0]);
    auto at = [&](double angle) {
        return Vec3{p.centre[0] + p.radius * std::cos(angle), p.centre[1] + p.radius * std::sin(angle), p.centre[2]};
    };
    if (full || angle_within(a, p.start, p.end)) return at(a);
    const Vec3 s = at(p.start), e = at(p.end);
    const double ds = std::hypot(s[0] - q[0], s[1] - q[1]), de = std::hypot(e[0] - q[0], e[1] - q[1]);
    return ds <= de ? s : e;
}

// Points along a primitive close enough to stand for it in window tests.
std::vector<Vec3> outline(const Primitive& p) {
    if (!p.arc) return {p.a, p.b};
    const double sweep = sweep_of(p.start, p.end);
    const int steps = std::max(8, static_cast<int>(std::ceil(sweep / kChordStep)));
    std::vector<Vec3> points;
    for (int i = 0; i <= steps; ++i) {
        const double a = p.start + sweep * i / steps;
        points.push_back({p.centre[0] + p.radius * std::cos(a), p.centre[1] + p.radius * std::sin(a), p.centre[2]});
    }
    return points;
}

// A box in space or in plan (z unused); empty until a point is added.
struct Box {
    Vec3 lo{HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};

    bool empty() const { return !(lo[0] <= hi[0]); }
    void add(const Vec3& p) {
        for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
    }
    void add(const Box& b) {
        if (!b.empty()) add(b.lo), add(b.hi);
    }
    bool contains(const Vec3& p) const { return p[0] >= lo[0] && p[0] <= hi[0] && p[1] >= lo[1] && p[1] <= hi[1]; }
    bool contains(const Box& b) const { return contains(b.lo) && contains(b.hi); }
    bool meets(const Box& b) const {
        return !empty() && !b.empty() && lo[0] <= b.hi[0] && b.lo[0] <= hi[0] && lo[1] <= b.hi[1] && b.lo[1] <= hi[1];
    }
};

// The points that bound a primitive in plan: a segment's ends; an arc's ends and the quadrant points it passes.
std::vector<Vec3> bounding_points(const Primitive& p) {
    if (!p.arc) return {p.a, p.b};
    auto at = [&](double angle) {
        return Vec3{p.centre[0] + p.radius * std::cos(angle), p.centre[1] + p.radius * std::sin(angle), p.centre[2]};
    };
    std::vector<Vec3> points;
    const double sweep = normalize_angle(p.end - p.start);
    const bool full = !(sweep >= 1e-12 && sweep <= 2 * kPi);
    if (!full) {
        points.push_back(at(p.start));
        points.push_back(at(p.end));
    }
    for (int quadrant = 0; quadrant < 4; ++quadrant)
        if (full || angle_within(quadrant * kPi / 2, p.start, p.end)) points.push_back(at(quadrant * kPi / 2));
    return points;
}

void add_bounds(Box& box, const Primitive& p) {
    for (const Vec3& q : bounding_points(p)) box.add(q);
}

// A block's outline in its own coordinates: the convex hull in plan of what it draws, standing between the lowest and
// the highest z of it. Any affine map takes the hull's corners to points whose hull holds the mapped geometry, so that
// a block is measured once however its references turn it; its box, turned at every level of nesting, would grow.
struct Outline {
    std::vector<Vec3> corners;  // each corner of the hull at the lowest z and at the highest

    // Made of points that stand for a block's geometry (those that are no numbers left out).
    explicit Outline(std::vector<Vec3> points = {}) {
        std::erase_if(
            points, [](const Vec3& p) { return !std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]); });
        if (points.empty()) return;
        double z_lo = points[0][2], z_hi = z_lo;
        for (const Vec3& p : points) z_lo = std::min(z_lo, p[2]), z_hi = std::max(z_hi, p[2]);
        // Andrew's monotone chain: the lower hull from left to right, then the upper one back.
        std::sort(points.begin(), points.end(),
                  [](const Vec3& a, const Vec3& b) { return a[0] < b[0] || (a[0] == b[0] && a[1] < b[1]); });
        auto turns_left = [](const Vec3& o, const Vec3& a, const Vec3& b) {
            return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]) > 0;
        };
        std::vector<Vec3> hull;
        for (int pass = 0; pass < 2; ++pass) {
            const std::size_t start = hull.size();
            for (const Vec3& p : points) {
                while (hull.size() >= start + 2 && !turns_left(hull[hull.size() - 2], hull.back(), p)) hull.pop_back();
                hull.push_back(p);
            }
            hull.pop_back();  // the last point starts the other chain
            std::reverse(points.begin(), points.end());
        }
        if (hull.empty()) hull.push_back(points[0]);  // one point
        for (const Vec3& p : hull) {
            corners.push_back({p[0], p[1], z_lo});
            if (z_hi > z_lo) corners.push_back({p[0], p[1], z_hi});
        }
    }

    // The box of the corners mapped.
    Box mapped(const Placement& map) const {
        Box out;
        for (const Vec3& c : corners) out.add(map(c));
        return out;
    }
};

// Whether the segment from a to b meets the box in plan (Liang-Barsky clipping).
bool segment_meets(const Vec3& a, const Vec3& b, const Box& r) {
    double t0 = 0, t1 = 1;
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a[0] - r.lo[0], r.hi[0] - a[0], a[1] - r.lo[1], r.hi[1] - a[1]};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

// INSERTs and DIMENSIONs draw a block: the placements of its copies (a DIMENSION's block stands where it is drawn).
bool draws_block(const db::Object& o) { return o.type == L"INSERT" || o.type == L"DIMENSION"; }

std::vector<Placement> block_placements(const db::Object& o, const db::Point& base) {
    if (o.type == L"INSERT") return insert_placements(o, base);
    return {Placement{}};
}

// The outline of a block's geometry, kept for each document until the block or a block it draws changes: extents
// measure references by it, and picks and windows pass by the references they cannot meet without following them.
struct BlockOutline {
    Outline outline;
    db::Point base;                 // the block's base point
    std::uint64_t at = 0;           // the change clock when it was found
    std::vector<db::Handle> draws;  // the blocks it draws, at any depth
};
struct BlockOutlines {
    std::unordered_map<db::Handle, BlockOutline> blocks;
};

const BlockOutline& block_outline(const db::Database& d, db::Handle block, std::vector<db::Handle>& path);

// Collects the primitives of entities in the current UCS. Entities of a block come through the placements of the
// insert that draws it; with `within`, the copies whose box misses that plan box are left out.
class Collector {
public:
    Collector(const db::Database& d, const Box* within) : d_(d), within_(within) {}

    // `to_ucs` maps the coordinates of the entity's space into the UCS; `sub` is what its primitives report (the
    // entity, else the insert that draws it), `snap` whether they serve object snaps.
    void entity(const db::Object& o, const Placement& to_ucs, db::Handle sub, bool snap);

    std::vector<Primitive> out;

private:
    void arc_in(const Placement& map, double cx, double cy, double z, double r, double start, double end,
                db::Handle sub, bool snap);
    void bulge_in(const Placement& map, double ax, double ay, double bx, double by, double z, double bulge,
                  db::Handle sub, bool snap);
    void block(const db::Object& o, const Placement& to_ucs, db::Handle sub);
    void points_in(const Placement& map, const std::vector<Vec3>& points, bool closed, db::Handle sub);

    const db::Database& d_;
    const Box* within_;
    std::vector<db::Handle> path_;  // the blocks being followed, so that a block drawing itself ends
};

// An arc of a plane (counter-clockwise, radians) mapped into the UCS: an arc where the map keeps circles round in
// plan (turned, scaled, mirrored), else chords along it.
void Collector::arc_in(const Placement& map, double cx, double cy, double z, double r, double start, double end,
                       db::Handle sub, bool snap) {
    const double ux = map.m[0], uy = map.m[3], vx = map.m[1], vy = map.m[4];  // the plane's axes in plan
    const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    if (lu > 0 && std::abs(lu - lv) <= 1e-9 * lu && std::abs(ux * vx + uy * vy) <= 1e-9 * lu * lv) {
        const Vec3 c = map({cx, cy, z});
        const double turn = std::atan2(uy, ux);
        if (ux * vy - uy * vx > 0)
            out.push_back(arc(c, r * lu, start + turn, end + turn, sub, snap));
        else
            out.push_back(arc(c, r * lu, turn - end, turn - start, sub, snap));
        return;
    }
    const double sweep = sweep_of(normalize_angle(start), normalize_angle(end));
    const int steps = std::max(8, static_cast<int>(std::ceil(sweep / kChordStep)));
    Vec3 last = map({cx + r * std::cos(start), cy + r * std::sin(start), z});
    for (int i = 1; i <= steps; ++i) {
        const double a = start + sweep * i / steps;
        const Vec3 next = map({cx + r * std::cos(a), cy + r * std::sin(a), z});
        out.push_back(segment(last, next, sub, snap));
        last = next;
    }
}

// A polyline segment of a plane from a to b with a bulge: a straight segment or the arc the bulge describes.
void Collector::bulge_in(const Placement& map, double ax, double ay, double bx, double by, double z, double bulge,
                         db::Handle sub, bool snap) {
    const double dx = bx - ax, dy = by - ay;
    const double chord = std::hypot(dx, dy);
    if (std::abs(bulge) < 1e-12 || chord < 1e-12) {
        out.push_back(segment(map({ax, ay, z}), map({bx, by, z}), sub, snap));
        return;
    }
    // The centre lies on the chord's perpendicular bisector, to the left of a to b for a positive bulge.
    const double offset = chord / 2 * (1 - bulge * bulge) / (2 * bulge);
    const double cx = (ax + bx) / 2 - dy / chord * offset, cy = (ay + by) / 2 + dx / chord * offset;
    const double radius = chord / 2 * (1 + bulge * bulge) / (2 * std::abs(bulge));
    const double sa = std::atan2(ay - cy, ax - cx), sb = std::atan2(by - cy, bx - cx);
    if (bulge > 0)
        arc_in(map, cx, cy, z, radius, sa, sb, sub, snap);
    else
        arc_in(map, cx, cy, z, radius, sb, sa, sub, snap);
}

void Collector::entity(const db::Object& o, const Placement& to_ucs, db::Handle sub, bool snap) {
    const std::wstring& t = o.type;
    if (t == L"LINE") {
        out.push_back(segment(to_ucs(vec(point_of(o, 10))), to_ucs(vec(point_of(o, 11))), sub, snap));
    } else if (t == L"ARC" || t == L"CIRCLE") {
        const db::Point c = point_of(o, 10);
        const double start = t == L"ARC" ? o.real(50) * kPi / 180 : 0;
        const double end = t == L"ARC" ? o.real(51) * kPi / 180 : 2 * kPi;
        arc_in(to_ucs.after(ocs_placement(o)), c.x, c.y, c.z, o.real(40), start, end, sub, snap);
    } else if (t == L"3DFACE" || t == L"SOLID" || t == L"TRACE") {
        // A SOLID's corners run 1, 2, 4, 3 round its outline, in its object coordinates.
        const bool face = t == L"3DFACE";
        const Placement map = face ? to_ucs : to_ucs.after(ocs_placement(o));
        const Vec3 c[4] = {map(vec(point_of(o, 10))), map(vec(point_of(o, 11))), map(vec(point_of(o, 12))),
                           map(vec(point_of(o, 13)))};
        const int order[4] = {0, 1, face ? 2 : 3, face ? 3 : 2};
        for (int i = 0; i < 4; ++i) {
            const Vec3& a = c[order[i]];
            const Vec3& b = c[order[(i + 1) % 4]];
            if (a != b) out.push_back(segment(a, b, sub, snap));
        }
    } else if (t == L"POINT") {
        const Vec3 p = to_ucs(vec(point_of(o, 10)));
        out.push_back(segment(p, p, sub, snap));
    } else if (t == L"LWPOLYLINE") {
        const Placement map = to_ucs.after(ocs_placement(o));
        const double z = o.real(38);
        std::vector<BoundaryVertex> vertices;
        for (const db::Group& g : o.data) {
            if (g.code == 10 && g.is_point()) {
                vertices.push_back({g.as_point().x, g.as_point().y, 0});
            } else if (g.code == 42 && g.is_real() && !vertices.empty()) {
                vertices.back().bulge = g.as_real();
            }
        }
        const bool closed = o.integer(70) & 1;
        for (size_t i = 0; i + 1 < vertices.size() + (closed ? 1 : 0); ++i) {
            const BoundaryVertex& a = vertices[i];
            const BoundaryVertex& b = vertices[(i + 1) % vertices.size()];
            bulge_in(map, a.x, a.y, b.x, b.y, z, a.bulge, sub, snap);
        }
        if (vertices.size() == 1) {
            const Vec3 p = map({vertices[0].x, vertices[0].y, z});
            out.push_back(segment(p, p, sub, snap));
        }
    } else if (t == L"POLYLINE") {
        const bool closed = o.integer(70) & 1;
        const bool three_d = o.integer(70) & 8;
        const Placement map = three_d ? to_ucs : to_ucs.after(ocs_placement(o));
        const double z = point_of(o, 10).z;
        std::vector<std::tuple<db::Point, double, db::Handle>> vertices;
        for (db::Handle vh : o.children) {
            const db::Object* v = d_.find(vh);
            if (!v || v->erased || v->type != L"VERTEX") continue;
            vertices.push_back({point_of(*v, 10), v->real(42), vh});
        }
        for (size_t i = 0; i + 1 < vertices.size() + (closed ? 1 : 0); ++i) {
            const auto& [a, bulge, vh] = vertices[i];
            const db::Point& b = std::get<0>(vertices[(i + 1) % vertices.size()]);
            const db::Handle reported = sub == o.handle ? vh : sub;  // a VERTEX of a polyline of model space
            if (three_d)
                out.push_back(segment(map(vec(a)), map(vec(b)), reported, snap));
            else
                bulge_in(map, a.x, a.y, b.x, b.y, z, bulge, reported, snap);
        }
    } else if (t == L"HATCH") {
        const Placement map = to_ucs.after(ocs_placement(o));
        const HatchBoundary boundary = hatch_boundary(o);
        for (const auto& loop : boundary.loops) {
            for (size_t i = 0; i < loop.size(); ++i) {
                const BoundaryVertex& a = loop[i];
                const BoundaryVertex& b = loop[(i + 1) % loop.size()];
                bulge_in(map, a.x, a.y, b.x, b.y, boundary.elevation, a.bulge, sub, false);
            }
        }
    } else if (t == L"ELLIPSE" || t == L"SPLINE") {
        points_in(to_ucs, curve_points(o), false, sub);
    } else if (t == L"TEXT" || t == L"MTEXT") {
        points_in(to_ucs, text_box(d_, o), true, sub);
    } else if (draws_block(o)) {
        block(o, to_ucs, sub);
    } else if (o.get(10)) {  // ATTDEF, SHAPE and the like: their insertion point
        const Vec3 p = to_ucs(vec(point_of(o, 10)));
        out.push_back(segment(p, p, sub, false));
    }
}

// Segments through points (a curve, a text's box), which serve picking only.
void Collector::points_in(const Placement& map, const std::vector<Vec3>& points, bool closed, db::Handle sub) {
    for (std::size_t i = 0; i + 1 < points.size() + (closed && points.size() > 2 ? 1 : 0); ++i)
        out.push_back(segment(map(points[i]), map(points[(i + 1) % points.size()]), sub, false));
    if (points.size() == 1) out.push_back(segment(map(points[0]), map(points[0]), sub, false));
}

// The entities of a block, once for each copy the insert draws that can meet `within_`.
void Collector::block(const db::Object& o, const Placement& to_ucs, db::Handle sub) {
    const db::Handle block = d_.find_block(o.string(2));
    if (!block || static_cast<int>(path_.size()) >= kMaxBlockDepth ||
        std::find(path_.begin(), path_.end(), block) != path_.end())
        return;
    const BlockOutline& kept = block_outline(d_, block, path_);
    path_.push_back(block);
    for (const Placement& cell : block_placements(o, kept.base)) {
        const Placement inner = to_ucs.after(cell);
        if (within_ && !kept.outline.mapped(inner).meets(*within_)) continue;
        for (db::Handle h : d_.entities(block)) {
            const db::Object* e = d_.find(h);
            if (e && !e->erased) entity(*e, inner, sub, false);
        }
    }
    path_.pop_back();
}

// Adds to `points` points that bound a block's entities mapped by `map` in plan: its own entities' by the ends and
// extremes of their primitives (with points along arcs for a hull, whose turned copies the extremes no longer bound),
// the blocks they draw by the corners of their kept outlines, so that no block is followed twice. The blocks drawn go
// to `draws` when it is given.
void add_block_points(std::vector<Vec3>& points, const db::Database& d, db::Handle block, const Placement& map,
                      bool for_hull, std::vector<db::Handle>& path, std::vector<db::Handle>* draws) {
    Collector plain(d, nullptr);
    for (db::Handle h : d.entities(block)) {
        const db::Object* e = d.find(h);
        if (!e || e->erased) continue;
        if (!draws_block(*e)) {
            plain.entity(*e, map, h, false);
            continue;
        }
        const db::Handle inner = d.find_block(e->string(2));
        if (!inner || static_cast<int>(path.size()) >= kMaxBlockDepth ||
            std::find(path.begin(), path.end(), inner) != path.end())
            continue;
        const BlockOutline& drawn = block_outline(d, inner, path);
        for (const Placement& cell : block_placements(*e, drawn.base)) {
            const Placement placed = map.after(cell);
            for (const Vec3& c : drawn.outline.corners) points.push_back(placed(c));
        }
        if (draws) {
            draws->push_back(inner);
            draws->insert(draws->end(), drawn.draws.begin(), drawn.draws.end());
        }
    }
    for (const Primitive& p : plain.out) {
        for (const Vec3& q : bounding_points(p)) points.push_back(q);
        if (p.arc && for_hull)
            for (const Vec3& q : outline(p)) points.push_back(q);
    }
}

const BlockOutline& block_outline(const db::Database& d, db::Handle block, std::vector<db::Handle>& path) {
    auto& cache = current_document().state<BlockOutlines>().blocks;
    if (auto it = cache.find(block); it != cache.end()) {
        const BlockOutline& kept = it->second;
        bool fresh = d.block_changed_at(block) <= kept.at;
        for (db::Handle drawn : kept.draws) fresh = fresh && d.block_changed_at(drawn) <= kept.at;
        if (fresh) return kept;
    }
    BlockOutline found;
    found.base = block_base(d, block);
    found.at = db::Database::change_clock();
    std::vector<Vec3> points;
    path.push_back(block);
    add_block_points(points, d, block, Placement{}, true, path, &found.draws);
    path.pop_back();
    found.outline = Outline(std::move(points));
    std::sort(found.draws.begin(), found.draws.end());
    found.draws.erase(std::unique(found.draws.begin(), found.draws.end()), found.draws.end());
    return cache[block] = std::move(found);
}

// The primitives of an entity of model space in the current UCS (`to_ucs`), those of a block's copies that can meet
// `within` when it is given.
std::vector<Primitive> primitives(const db::Database& d, const Placement& to_ucs, const db::Object& o, db::Handle h,
                                  const Box* within = nullptr) {
    Collector c(d, within);
    c.entity(o, to_ucs, h, true);
    return std::move(c.out);
}

// The plan box of what an INSERT or DIMENSION draws: its block's own entities in place, the blocks they draw by their
// kept outlines.
Box reference_box(const db::Database& d, const db::Object& o, const Placement& to_ucs) {
    Box box;
    const db::Handle block = d.find_block(o.string(2));
    if (!block) return box;
    std::vector<db::Handle> path = {block};
    std::vector<Vec3> points;
    for (const Placement& cell : block_placements(o, block_base(d, block)))
        add_block_points(points, d, block, to_ucs.after(cell), false, path, nullptr);
    for (const Vec3& p : points) box.add(p);
    return box;
}

// Whether primitives lie wholly inside a plan box, and whether any part of them meets it.
std::pair<bool, bool> inside_and_meets(const std::vector<Primitive>& prims, const Box& r) {
    bool inside = !prims.empty(), meets = false;
    for (const Primitive& p : prims) {
        const auto pts = outline(p);
        for (size_t i = 0; i < pts.size(); ++i) {
            if (!r.contains(pts[i])) inside = false;
            if (segment_meets(pts[i], pts[i + 1 < pts.size() ? i + 1 : i], r)) meets = true;
        }
    }
    return {inside, meets};
}

}  // namespace

std::vector<db::Handle> entities_in_window(const Point3& a, const Point3& b, bool crossing) {
    Box r;
    r.add(Vec3{a.x, a.y, 0});
    r.add(Vec3{b.x, b.y, 0});
    const db::Database& d = db::current_database();
    const Placement to_ucs = inverse_placement_of(current_ucs());
    std::vector<db::Handle> found;
    for (db::Handle h : d.entities(d.model_space())) {
        const db::Object* o = d.find(h);
        if (!o || o->erased) continue;
        if (draws_block(*o)) {
            // Its block's box decides when it lies wholly inside or outside.
            const Box box = reference_box(d, *o, to_ucs);
            if (!box.meets(r)) continue;
            if (r.contains(box)) {
                found.push_back(h);
                continue;
            }
        }
        const auto [inside, meets] = inside_and_meets(primitives(d, to_ucs, *o, h, crossing ? &r : nullptr), r);
        if (crossing ? meets : inside) found.push_back(h);
    }
    return found;
}

std::optional<std::pair<Point3, Point3>> drawing_extents() {
    const db::Database& d = db::current_database();
    Box box;
    Collector c(d, nullptr);  // one for every entity, so that its list of primitives is made once
    for (db::Handle h : d.entities(d.model_space())) {
        const db::Object* o = d.find(h);
        if (!o || o->erased) continue;
        if (draws_block(*o)) {
            box.add(reference_box(d, *o, Placement{}));
            continue;
        }
        c.out.clear();
        c.entity(*o, Placement{}, h, true);
        for (const Primitive& p : c.out) add_bounds(box, p);
    }
    if (box.empty()) return std::nullopt;
    return std::pair{Point3{box.lo[0], box.lo[1], box.lo[2]}, Point3{box.hi[0], box.hi[1], box.hi[2]}};
}

std::vector<Point3> block_outline_corners(const db::Database& d, db::Handle block) {
    std::vector<db::Handle> path;
    std::vector<Point3> corners;
    for (const Vec3& c : block_outline(d, block, path).outline.corners) corners.push_back({c[0], c[1], c[2]});
    return corners;
}

bool draws_within(const Point3& a, const Point3& b) {
    Box r;
    r.add(Vec3{a.x, a.y, 0});
    r.add(Vec3{b.x, b.y, 0});
    const db::Database& d = db::current_database();
    Collector c(d, &r);
    for (db::Handle h : d.entities(d.model_space())) {
        const db::Object* o = d.find(h);
        if (!o || o->erased) continue;
        if (draws_block(*o)) {  // its block's box answers when it lies wholly inside or outside
            const Box box = reference_box(d, *o, Placement{});
            if (!box.meets(r)) continue;
            if (r.contains(box)) return true;
        }
        c.out.clear();
        c.entity(*o, Placement{}, h, true);
        if (inside_and_meets(c.out, r).second) return true;
    }
    return false;
}

double pick_box_size() { return var_number(L"PICKBOX", 3) * pixel_size(); }
double aperture_size() { return var_number(L"APERTURE", 10) * pixel_size(); }

namespace {

// The nearest point on an entity to q, of its primitives that can come within `size` of it.
std::optional<Pick> nearest(const db::Database& d, const Placement& to_ucs, db::Handle entity, const Point3& q,
                            double size, bool snap_only) {
    const db::Object* o = d.find(entity);
    if (!o || o->erased) return std::nullopt;
    if (snap_only && (draws_block(*o) || o->type == L"HATCH")) return std::nullopt;  // nothing of theirs snaps
    Box near;
    near.add(Vec3{q.x - size, q.y - size, 0});
    near.add(Vec3{q.x + size, q.y + size, 0});
    std::optional<Pick> best;
    const Vec3 at{q.x, q.y, q.z};
    for (const Primitive& p : primitives(d, to_ucs, *o, entity, &near)) {
        if (snap_only && !p.snap) continue;
        const Vec3 n = nearest_point(p, at);
        const double dist = std::hypot(n[0] - q.x, n[1] - q.y);
        if (!best || dist < best->distance) best = Pick{entity, p.sub, {n[0], n[1], n[2]}, dist};
    }
    return best;
}

// The entity of model space nearest to q within `size`, the newest first among equals.
std::optional<Pick> nearest_entity(const Point3& q, double size, bool snap_only) {
    const db::Database& d = db::current_database();
    const Placement to_ucs = inverse_placement_of(current_ucs());
    std::optional<Pick> best;
    for (db::Handle h : d.entities(d.model_space())) {
        auto pick = nearest(d, to_ucs, h, q, size, snap_only);
        if (!pick || pick->distance > size) continue;
        // Later entities are newer: among equals the last one found wins.
        if (!best || pick->distance <= best->distance + 1e-9) best = pick;
    }
    return best;
}

}  // namespace

std::optional<Pick> pick_entity(const Point3& q, double size) { return nearest_entity(q, size, false); }

}  // namespace qx

using namespace qx;

namespace {

void copy_point(const Point3& p, ads_point out) {
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}

// Reads a pick: a point finds the entity under it; an entity passed by acedCommand is taken as it stands. A point
// beyond the input bound is refused and asked again.
int read_pick(const ACHAR* prompt, ads_name ent, ads_point point, bool nested) {
    if (!ent || !point) return RTERROR;
    const InitGet ig = take_init_get();
    RepeatedPrompt asking(prompt ? prompt : L"\nSelect object: ");
    for (;;) {
        const Answer a = asking.read();
        if (a.kind == Answer::Kind::Cancel) return RTCAN;
        if (a.kind == Answer::Kind::Enter) return RTERROR;
        if (a.item.kind == InputItem::Kind::Entity) {
            ent[0] = a.item.entity[0];
            ent[1] = a.item.entity[1];
            copy_point(last_point(), point);
            return RTNORM;
        }
        Point3 p;
        if (const std::optional<int> s = read_point(a, p)) {
            if (*s != RTNORM) continue;
            copy_point(p, point);
            auto pick = pick_entity(p, pick_box_size());
            if (!pick) return RTERROR;
            name_of(nested ? pick->sub_entity : pick->entity, ent);
            return RTNORM;
        }
        if (a.item.kind == InputItem::Kind::Line) {
            if (auto kw = match_keyword(ig.keywords, a.item.text)) {
                last_input_text() = *kw;
                return RTKWORD;
            }
        }
        return RTERROR;
    }
}

}  // namespace

int acedEntSel(const ACHAR* prompt, ads_name ent, ads_point point) { return read_pick(prompt, ent, point, false); }

int acedNEntSelP(const ACHAR* prompt, ads_name ent, ads_point point, int pickflag, ads_matrix xform,
                 resbuf** refstkres) {
    if (xform) {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) xform[i][j] = i == j ? 1 : 0;
    }
    if (refstkres) *refstkres = nullptr;
    if (!pickflag) return read_pick(prompt, ent, point, true);
    if (!ent || !point) return RTERROR;
    auto pick = pick_entity({point[0], point[1], point[2]}, pick_box_size());
    if (!pick) return RTERROR;
    name_of(pick->sub_entity, ent);
    return RTNORM;
}

int acedOsnap(const ads_point point, const ACHAR* mode, ads_point result) {
    if (!point || !mode || !result) return RTERROR;
    const std::wstring m = upper(trim(mode));
    if (m != L"_NEA" && m != L"NEA" && m != L"_NEAR" && m != L"NEAR") return RTERROR;
    auto best = nearest_entity({point[0], point[1], point[2]}, aperture_size(), true);
    if (!best) return RTERROR;
    copy_point(best->nearest, result);
    return RTNORM;
}
