// UCS state per document and acedTrans.
#include "editor/ucs.h"

#include <cmath>
#include <vector>

#include "ads.h"
#include "ads/ads_resbuf.h"
#include "ads/ads_services.h"
#include "core/document.h"
#include "db/database.h"

namespace qx {

namespace {

constexpr std::size_t kHistoryDepth = 10;

struct UcsState {
    Ucs current;
    std::wstring name = L"*WORLD*";
    std::vector<std::pair<Ucs, std::wstring>> history;
};

UcsState& state() { return current_document().state<UcsState>(); }

double length(const Vec3& a) { return std::sqrt(dot(a, a)); }
Vec3 scaled(const Vec3& a, double f) { return {a[0] * f, a[1] * f, a[2] * f}; }

bool normalise(Vec3& a) {
    const double l = length(a);
    if (l < 1e-12) return false;
    a = scaled(a, 1.0 / l);
    return true;
}

bool is_world(const Ucs& u) {
    const Ucs w;
    for (int k = 0; k < 3; ++k)
        if (std::fabs(u.origin[k] - w.origin[k]) > 1e-12 || std::fabs(u.x_axis[k] - w.x_axis[k]) > 1e-12 ||
            std::fabs(u.y_axis[k] - w.y_axis[k]) > 1e-12)
            return false;
    return true;
}

void make_current(const Ucs& ucs, const std::wstring& name) {
    UcsState& s = state();
    s.history.emplace_back(s.current, s.name);
    if (s.history.size() > kHistoryDepth) s.history.erase(s.history.begin());
    s.current = ucs;
    s.name = name.empty() && is_world(ucs) ? L"*WORLD*" : name;
}

bool tidy(Ucs& u) {
    if (!normalise(u.x_axis)) return false;
    Vec3 z = cross(u.x_axis, u.y_axis);
    if (!normalise(z)) return false;
    u.y_axis = cross(z, u.x_axis);
    return true;
}

}  // namespace

Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

const Ucs& current_ucs() { return state().current; }
std::wstring current_ucs_name() { return state().name; }

bool set_current_ucs(const Ucs& ucs, const std::wstring& name) {
    Ucs u = ucs;
    if (!tidy(u)) return false;
    make_current(u, name);
    return true;
}

void set_world_ucs() { make_current(Ucs{}, L"*WORLD*"); }

bool restore_previous_ucs() {
    UcsState& s = state();
    if (s.history.empty()) return false;
    s.current = s.history.back().first;
    s.name = s.history.back().second;
    s.history.pop_back();
    return true;
}

namespace {
db::Point as_point(const Vec3& v) { return db::Point{v[0], v[1], v[2]}; }
Vec3 as_vec(const db::Group* g, const Vec3& fallback) {
    if (!g || !g->is_point()) return fallback;
    return {g->as_point().x, g->as_point().y, g->as_point().z};
}
}  // namespace

bool save_named_ucs(const std::wstring& name) {
    if (name.empty() || name.size() > 255 || name[0] == L'*' ||
        name.find_first_of(L"<>/\\\":;?*|,=`") != std::wstring::npos)
        return false;
    db::Database& d = db::current_database();
    const Ucs& u = current_ucs();
    db::Groups data = {db::Group(2, name.c_str()),        db::Group(70, 0),
                       db::Group(10, as_point(u.origin)), db::Group(11, as_point(u.x_axis)),
                       db::Group(12, as_point(u.y_axis)), db::Group(79, 0),
                       db::Group(146, db::Value(0.0))};
    if (const db::Handle h = d.find_record(L"UCS", name)) {
        db::Object* rec = d.modify(h);
        for (const db::Group& g : data)
            if (g.code != 2) db::put_group(rec->data, g);
    } else if (!d.add_record(L"UCS", data)) {
        return false;
    }
    state().name = name;
    return true;
}

bool restore_named_ucs(const std::wstring& name) {
    db::Database& d = db::current_database();
    const db::Object* rec = d.find(d.find_record(L"UCS", name));
    if (!rec) return false;
    Ucs u;
    u.origin = as_vec(rec->get(10), {0, 0, 0});
    u.x_axis = as_vec(rec->get(11), {1, 0, 0});
    u.y_axis = as_vec(rec->get(12), {0, 1, 0});
    return set_current_ucs(u, rec->name());
}

Vec3 ucs_to_world(const Ucs& u, const Vec3& p, bool displacement) {
    const Vec3 z = cross(u.x_axis, u.y_axis);
    Vec3 w{};
    for (int k = 0; k < 3; ++k)
        w[k] = (displacement ? 0.0 : u.origin[k]) + u.x_axis[k] * p[0] + u.y_axis[k] * p[1] + z[k] * p[2];
    return w;
}

Vec3 world_to_ucs(const Ucs& u, const Vec3& p, bool displacement) {
    const Vec3 z = cross(u.x_axis, u.y_axis);
    Vec3 d = p;
    if (!displacement)
        for (int k = 0; k < 3; ++k) d[k] -= u.origin[k];
    return {dot(d, u.x_axis), dot(d, u.y_axis), dot(d, z)};
}

Ucs ocs_of(const Vec3& normal) {
    Vec3 n = normal;
    if (!normalise(n)) n = {0, 0, 1};
    Vec3 ax = (std::fabs(n[0]) < 1.0 / 64 && std::fabs(n[1]) < 1.0 / 64) ? cross({0, 1, 0}, n) : cross({0, 0, 1}, n);
    normalise(ax);
    Ucs o;
    o.x_axis = ax;
    o.y_axis = cross(n, ax);
    normalise(o.y_axis);
    return o;
}

}  // namespace qx

namespace {

// The coordinate system a resbuf of acedTrans names: 0 world, 1 UCS, 2 display, 3 paper display, an extrusion
// vector or an entity (its object coordinate system).
bool system_of(const resbuf* rb, qx::Ucs& out) {
    if (!rb) return false;
    if (rb->restype == RTSHORT) {
        switch (rb->resval.rint) {
            case 0:
                out = qx::Ucs{};
                return true;
            case 1:
                out = qx::current_ucs();
                return true;
            case 2:
            case 3: {
                resbuf dir{};
                qx::Vec3 v{0, 0, 1};
                if (acedGetVar(L"VIEWDIR", &dir) == RTNORM) {
                    // VIEWDIR is given in the UCS: the display looks along it, towards the UCS origin.
                    v = qx::ucs_to_world(qx::current_ucs(),
                                         {dir.resval.rpoint[0], dir.resval.rpoint[1], dir.resval.rpoint[2]}, true);
                }
                out = qx::ocs_of(v);
                return true;
            }
            default:
                return false;
        }
    }
    if (rb->restype == RT3DPOINT) {
        out = qx::ocs_of({rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2]});
        return true;
    }
    if (rb->restype == RTENAME) {
        qx::RbPtr list(acdbEntGet(rb->resval.rlname));
        if (!list) return false;
        qx::Vec3 n{0, 0, 1};
        for (const resbuf* it = list.get(); it; it = it->rbnext)
            if (it->restype == 210) n = {it->resval.rpoint[0], it->resval.rpoint[1], it->resval.rpoint[2]};
        out = qx::ocs_of(n);
        return true;
    }
    return false;
}

}  // namespace

int acedTrans(const ads_point point, const resbuf* from, const resbuf* to, int displacement, ads_point result) {
    qx::Ucs a, b;
    if (!point || !result || !system_of(from, a) || !system_of(to, b)) return RTERROR;
    const qx::Vec3 w = qx::ucs_to_world(a, {point[0], point[1], point[2]}, displacement != 0);
    const qx::Vec3 r = qx::world_to_ucs(b, w, displacement != 0);
    result[0] = r[0];
    result[1] = r[1];
    result[2] = r[2];
    return RTNORM;
}
