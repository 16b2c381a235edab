#include "editor/picking.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <tuple>
#include <vector>

#include "ads.h"
#include "ads/ads_hooks.h"
#include "ads/ads_names.h"
#include "core/text.h"
#include "editor/input_functions.h"
#include "editor/ucs.h"

namespace qx {

namespace {

constexpr double kPi = std::numbers::pi;

// Plan geometry of an entity, in the current UCS: segments and arcs (counter-clockwise from start to end).
struct Primitive {
    bool arc = false;
    Vec3 a{}, b{};  // segment ends
    Vec3 centre{};  // arc
    double radius = 0, start = 0, end = 0;
    db::Handle sub = 0;
    bool snap = true;  // false for an insertion point that only serves picking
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

Vec3 to_ucs(const Ucs& ucs, const db::Point& p) { return world_to_ucs(ucs, {p.x, p.y, p.z}, false); }

// The rotation of the UCS X axis in the world plan: angles of arcs measured in the world turn by it.
double ucs_rotation(const Ucs& ucs) {
    const Vec3& x = ucs.x_axis;
    return std::atan2(x[1], x[0]);
}

db::Point point_of(const db::Object& o, int code) {
    const db::Group* g = o.get(code);
    return g && g->is_point() ? g->as_point() : db::Point{};
}

Primitive segment(const Vec3& a, const Vec3& b, db::Handle sub) {
    Primitive p;
    p.a = a;
    p.b = b;
    p.sub = sub;
    return p;
}

Primitive arc(const Vec3& centre, double radius, double start, double end, db::Handle sub) {
    Primitive p;
    p.arc = true;
    p.centre = centre;
    p.radius = radius;
    p.start = normalize_angle(start);
    p.end = normalize_angle(end);
    p.sub = sub;
    return p;
}

// A polyline segment from a to b (UCS) with a bulge: a straight segment or the arc the bulge describes.
Primitive bulge_segment(const Vec3& a, const Vec3& b, double bulge, db::Handle sub) {
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const double chord = std::hypot(dx, dy);
    if (std::abs(bulge) < 1e-12 || chord < 1e-12) return segment(a, b, sub);
    // The centre lies on the chord's perpendicular bisector, to the left of a to b for a positive bulge.
    const double offset = chord / 2 * (1 - bulge * bulge) / (2 * bulge);
    const Vec3 c{(a[0] + b[0]) / 2 - dy / chord * offset, (a[1] + b[1]) / 2 + dx / chord * offset, a[2]};
    const double radius = chord / 2 * (1 + bulge * bulge) / (2 * std::abs(bulge));
    const double sa = std::atan2(a[1] - c[1], a[0] - c[0]);
    const double sb = std::atan2(b[1] - c[1], b[0] - c[0]);
    return bulge > 0 ? arc(c, radius, sa, sb, sub) : arc(c, radius, sb, sa, sub);
}

void add_arc(std::vector<Primitive>& out, const Ucs& ucs, const db::Object& o, double start, double end,
             db::Handle sub) {
    const Vec3 c = to_ucs(ucs, point_of(o, 10));
    const double turn = ucs_rotation(ucs);
    out.push_back(arc(c, o.real(40), start - turn, end - turn, sub));
}

// The primitives of an entity in `ucs` (the current UCS, looked up once by the caller for all entities).
std::vector<Primitive> primitives(const db::Database& d, const Ucs& ucs, const db::Object& o, db::Handle h) {
    std::vector<Primitive> out;
    const std::wstring& t = o.type;
    if (t == L"LINE") {
        out.push_back(segment(to_ucs(ucs, point_of(o, 10)), to_ucs(ucs, point_of(o, 11)), h));
    } else if (t == L"ARC") {
        add_arc(out, ucs, o, o.real(50) * kPi / 180, o.real(51) * kPi / 180, h);
    } else if (t == L"CIRCLE") {
        add_arc(out, ucs, o, 0, 2 * kPi, h);
    } else if (t == L"3DFACE" || t == L"SOLID") {
        const Vec3 c[4] = {to_ucs(ucs, point_of(o, 10)), to_ucs(ucs, point_of(o, 11)), to_ucs(ucs, point_of(o, 12)),
                           to_ucs(ucs, point_of(o, 13))};
        // A SOLID's corners run 1, 2, 4, 3 round its outline.
        const int order[4] = {0, 1, t == L"SOLID" ? 3 : 2, t == L"SOLID" ? 2 : 3};
        for (int i = 0; i < 4; ++i) {
            const Vec3& a = c[order[i]];
            const Vec3& b = c[order[(i + 1) % 4]];
            if (a != b) out.push_back(segment(a, b, h));
        }
    } else if (t == L"POINT") {
        const Vec3 p = to_ucs(ucs, point_of(o, 10));
        out.push_back(segment(p, p, h));
    } else if (t == L"LWPOLYLINE") {
        const double elevation = o.real(38);
        std::vector<std::pair<Vec3, double>> vertices;
        for (const db::Group& g : o.data) {
            if (g.code == 10 && g.is_point()) {
                vertices.push_back({to_ucs(ucs, {g.as_point().x, g.as_point().y, elevation}), 0.0});
            } else if (g.code == 42 && g.is_real() && !vertices.empty()) {
                vertices.back().second = g.as_real();
            }
        }
        const bool closed = o.integer(70) & 1;
        for (size_t i = 0; i + 1 < vertices.size() + (closed ? 1 : 0); ++i) {
            const auto& v = vertices[i];
            out.push_back(bulge_segment(v.first, vertices[(i + 1) % vertices.size()].first, v.second, h));
        }
        if (vertices.size() == 1) out.push_back(segment(vertices[0].first, vertices[0].first, h));
    } else if (t == L"POLYLINE") {
        const bool closed = o.integer(70) & 1;
        const double elevation = point_of(o, 10).z;
        const bool three_d = o.integer(70) & 8;
        std::vector<std::tuple<Vec3, double, db::Handle>> vertices;
        for (db::Handle vh : o.children) {
            const db::Object* v = d.find(vh);
            if (!v || v->erased || v->type != L"VERTEX") continue;
            db::Point p = point_of(*v, 10);
            if (!three_d) p.z = elevation;
            vertices.push_back({to_ucs(ucs, p), v->real(42), vh});
        }
        for (size_t i = 0; i + 1 < vertices.size() + (closed ? 1 : 0); ++i) {
            const auto& [a, bulge, vh] = vertices[i];
            out.push_back(bulge_segment(a, std::get<0>(vertices[(i + 1) % vertices.size()]), bulge, vh));
        }
    } else if (o.get(10)) {  // TEXT, INSERT and the like: their insertion point
        const Vec3 p = to_ucs(ucs, point_of(o, 10));
        Primitive prim = segment(p, p, h);
        prim.snap = false;
        out.push_back(prim);
    }
    return out;
}

bool angle_within(double a, double start, double end) {
    a = normalize_angle(a);
    if (start <= end) return a >= start - 1e-12 && a <= end + 1e-12;
    return a >= start - 1e-12 || a <= end + 1e-12;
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
    double sweep = normalize_angle(p.end - p.start);
    if (!(sweep >= 1e-12 && sweep <= 2 * kPi)) sweep = 2 * kPi;  // a full circle, also for angles that are no number
    const int steps = std::max(8, static_cast<int>(std::ceil(sweep / (kPi / 90))));
    std::vector<Vec3> points;
    for (int i = 0; i <= steps; ++i) {
        const double a = p.start + sweep * i / steps;
        points.push_back({p.centre[0] + p.radius * std::cos(a), p.centre[1] + p.radius * std::sin(a), p.centre[2]});
    }
    return points;
}

// The points that bound a primitive in plan: a segment's ends; an arc's ends and the quadrant points it passes.
std::vector<Vec3> bounding_points(const Primitive& p) {
    if (!p.arc) return {p.a, p.b};
    auto at = [&](double angle) {
        return Vec3{p.centre[0] + p.radius * std::cos(angle), p.centre[1] + p.radius * std::sin(angle), p.centre[2]};
    };
    const double sweep = normalize_angle(p.end - p.start);
    const bool full = !(sweep >= 1e-12 && sweep <= 2 * kPi);
    std::vector<Vec3> points;
    if (!full) points = {at(p.start), at(p.end)};
    for (int quadrant = 0; quadrant < 4; ++quadrant)
        if (full || angle_within(quadrant * kPi / 2, p.start, p.end)) points.push_back(at(quadrant * kPi / 2));
    return points;
}

struct Rect {
    double x0, y0, x1, y1;
    bool contains(const Vec3& p) const { return p[0] >= x0 && p[0] <= x1 && p[1] >= y0 && p[1] <= y1; }
};

// Whether the segment from a to b meets the rectangle (Liang-Barsky clipping).
bool segment_meets(const Vec3& a, const Vec3& b, const Rect& r) {
    double t0 = 0, t1 = 1;
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a[0] - r.x0, r.x1 - a[0], a[1] - r.y0, r.y1 - a[1]};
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

}  // namespace

std::vector<db::Handle> entities_in_window(const Point3& a, const Point3& b, bool crossing) {
    const Rect r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    const db::Database& d = db::current_database();
    const Ucs& ucs = current_ucs();
    std::vector<db::Handle> found;
    for (db::Handle h : d.entities(d.model_space())) {
        const db::Object* o = d.find(h);
        if (!o || o->erased) continue;
        const auto prims = primitives(d, ucs, *o, h);
        if (prims.empty()) continue;
        bool inside = true, meets = false;
        for (const Primitive& p : prims) {
            const auto pts = outline(p);
            for (size_t i = 0; i < pts.size(); ++i) {
                if (!r.contains(pts[i])) inside = false;
                if (segment_meets(pts[i], pts[i + 1 < pts.size() ? i + 1 : i], r)) meets = true;
            }
        }
        if (crossing ? meets : inside) found.push_back(h);
    }
    return found;
}

std::optional<std::pair<Point3, Point3>> drawing_extents() {
    const db::Database& d = db::current_database();
    const Ucs& ucs = current_ucs();
    std::optional<std::pair<Point3, Point3>> box;
    for (db::Handle h : d.entities(d.model_space())) {
        const db::Object* o = d.find(h);
        if (!o || o->erased) continue;
        for (const Primitive& p : primitives(d, ucs, *o, h)) {
            for (const Vec3& v : bounding_points(p)) {
                if (!box) box = {{v[0], v[1], v[2]}, {v[0], v[1], v[2]}};
                box->first = {std::min(box->first.x, v[0]), std::min(box->first.y, v[1]), std::min(box->first.z, v[2])};
                box->second = {std::max(box->second.x, v[0]), std::max(box->second.y, v[1]),
                               std::max(box->second.z, v[2])};
            }
        }
    }
    return box;
}

double pick_box_size() { return var_number(L"PICKBOX", 3) * pixel_size(); }
double aperture_size() { return var_number(L"APERTURE", 10) * pixel_size(); }

std::optional<Pick> nearest_on_entity(db::Handle entity, const Point3& q, bool snap_only) {
    const db::Database& d = db::current_database();
    const db::Object* o = d.find(entity);
    if (!o || o->erased) return std::nullopt;
    std::optional<Pick> best;
    const Vec3 at{q.x, q.y, q.z};
    for (const Primitive& p : primitives(d, current_ucs(), *o, entity)) {
        if (snap_only && !p.snap) continue;
        const Vec3 n = nearest_point(p, at);
        const double dist = std::hypot(n[0] - q.x, n[1] - q.y);
        if (!best || dist < best->distance) best = Pick{entity, p.sub, {n[0], n[1], n[2]}, dist};
    }
    return best;
}

std::optional<Pick> pick_entity(const Point3& q, double size) {
    const db::Database& d = db::current_database();
    std::optional<Pick> best;
    for (db::Handle h : d.entities(d.model_space())) {
        auto pick = nearest_on_entity(h, q, false);
        if (!pick || pick->distance > size) continue;
        // Later entities are newer: among equals the last one found wins.
        if (!best || pick->distance <= best->distance + 1e-9) best = pick;
    }
    return best;
}

}  // namespace qx

using namespace qx;

namespace {

void copy_point(const Point3& p, ads_point out) {
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}

// Reads a pick: a point finds the entity under it; an entity passed by acedCommand is taken as it stands.
int read_pick(const ACHAR* prompt, ads_name ent, ads_point point, bool nested) {
    if (!ent || !point) return RTERROR;
    const InitGet ig = take_init_get();
    Answer a = read_answer(prompt ? prompt : L"\nSelect object: ");
    if (a.kind == Answer::Kind::Cancel) return RTCAN;
    if (a.kind == Answer::Kind::Enter) return RTERROR;
    if (a.item.kind == InputItem::Kind::Entity) {
        ent[0] = a.item.entity[0];
        ent[1] = a.item.entity[1];
        copy_point(last_point(), point);
        return RTNORM;
    }
    if (auto p = answer_point(a)) {
        copy_point(*p, point);
        auto pick = pick_entity(*p, pick_box_size());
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
    const Point3 q{point[0], point[1], point[2]};
    const double size = aperture_size();
    const db::Database& d = db::current_database();
    std::optional<Pick> best;
    for (db::Handle h : d.entities(d.model_space())) {
        auto pick = nearest_on_entity(h, q, true);
        if (!pick || pick->distance > size) continue;
        if (!best || pick->distance <= best->distance + 1e-9) best = pick;
    }
    if (!best) return RTERROR;
    copy_point(best->nearest, result);
    return RTNORM;
}
