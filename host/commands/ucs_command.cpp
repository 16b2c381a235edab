// UCS: a new origin with optional points on the X axis and the XY plane (three points), turns about the X, Y and Z
// axes, a UCS laid on a picked object, the previous UCS, the world, and named UCSs (restore, save, delete).
#include <cmath>
#include <optional>
#include <string>

#include "ads/ads_hooks.h"
#include "commands/command_helpers.h"
#include "commands/host_commands.h"
#include "core/text.h"

namespace qx {

namespace {

Vec3 minus(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 plus(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 times(const Vec3& a, double f) { return {a[0] * f, a[1] * f, a[2] * f}; }

int ucs_named(const std::wstring& action) {
    std::wstring name;
    int s = RTNORM;
    if (action == L"Restore") {
        if ((s = ask_text(L"\nEnter name of UCS to restore or [?]: ", L"", name)) != RTNORM) return s;
        if (upper(name) == L"*WORLD*" || upper(name) == L"WORLD") {
            set_world_ucs();
            return RTNORM;
        }
        if (!restore_named_ucs(name)) {
            acutPrintf(L"\nCannot find UCS %ls.", name.c_str());
            return RTERROR;
        }
        return RTNORM;
    }
    if (action == L"Save") {
        if ((s = ask_text(L"\nEnter name to save current UCS or [?]: ", L"", name)) != RTNORM) return s;
        if (!save_named_ucs(name)) {
            acutPrintf(L"\nInvalid UCS name.");
            return RTERROR;
        }
        return RTNORM;
    }
    if ((s = ask_text(L"\nEnter UCS name(s) to delete <none>: ", L"", name)) != RTNORM) return s;
    db::Database& d = db::current_database();
    for (const auto& entry : d.objects()) {
        const db::Object& o = *entry.second;
        if (o.type == L"UCS" && !o.erased && acutWcMatch(o.name().c_str(), name.c_str()) == RTNORM)
            d.set_erased(o.handle, true);
    }
    return RTNORM;
}

// A point answer in world coordinates; the status of the prompt otherwise (RTNONE for Enter).
int ask_point(const Vec3* base_world, const wchar_t* prompt, Vec3& out) {
    ads_point base, p;
    if (base_world) {
        const Vec3 b = world_to_ucs(current_ucs(), *base_world, false);
        base[0] = b[0], base[1] = b[1], base[2] = b[2];
    }
    const int s = acedGetPoint(base_world ? base : nullptr, prompt, p);
    if (s == RTNORM) out = to_world(p);
    return s;
}

// The UCS of an origin and, when the user gives them, a point on the positive X axis and one on the positive Y side
// of the XY plane. With the X point alone the UCS turns about its Z axis as far as the point allows.
int three_point_ucs(const Vec3& origin) {
    Ucs ucs = current_ucs();
    ucs.origin = origin;
    Vec3 on_x;
    int s = ask_point(&origin, L"\nSpecify point on X-axis or <Accept>: ", on_x);
    if (s == RTNORM) {
        const Vec3 z = cross(ucs.x_axis, ucs.y_axis);
        ucs.x_axis = minus(on_x, origin);
        ucs.y_axis = cross(z, ucs.x_axis);
        Vec3 on_plane;
        s = ask_point(&origin, L"\nSpecify point on the XY plane or <Accept>: ", on_plane);
        if (s == RTNORM) ucs.y_axis = minus(on_plane, origin);
    }
    if (s != RTNORM && s != RTNONE) return s;
    if (!set_current_ucs(ucs)) {
        acutPrintf(L"\nThe points do not define a plane.");
        return RTERROR;
    }
    return RTNORM;
}

// Turns the UCS about one of its axes by an angle the user gives (90 degrees on Enter), by the right-hand rule.
int turn_ucs(wchar_t axis) {
    const std::wstring prompt = std::wstring(L"\nSpecify rotation angle about ") + axis + L" axis <90>: ";
    ads_real angle = 0;
    const int s = acedGetAngle(nullptr, prompt.c_str(), &angle);
    if (s == RTNONE) angle = std::acos(0.0);
    if (s != RTNORM && s != RTNONE) return s;
    Ucs ucs = current_ucs();
    Vec3 x = ucs.x_axis, y = ucs.y_axis, z = cross(x, y);
    const double c = std::cos(angle), n = std::sin(angle);
    // The two axes square to the turning axis, taken in right-hand order (y z, z x, x y).
    Vec3& a = axis == L'X' ? y : axis == L'Y' ? z : x;
    Vec3& b = axis == L'X' ? z : axis == L'Y' ? x : y;
    const Vec3 a2 = plus(times(a, c), times(b, n));
    const Vec3 b2 = minus(times(b, c), times(a, n));
    a = a2;
    b = b2;
    ucs.x_axis = x;
    ucs.y_axis = y;
    set_current_ucs(ucs);
    return RTNORM;
}

std::optional<Vec3> group_point(const resbuf* list, int code) {
    for (const resbuf* rb = list; rb; rb = rb->rbnext)
        if (rb->restype == code) return Vec3{rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2]};
    return std::nullopt;
}

double group_real(const resbuf* list, int code) {
    for (const resbuf* rb = list; rb; rb = rb->rbnext)
        if (rb->restype == code) return rb->resval.rreal;
    return 0;
}

double distance(const Vec3& a, const Vec3& b) { return std::sqrt(dot(minus(a, b), minus(a, b))); }

// The UCS of a picked object: its plane (extrusion) and a point and direction of it, as the host lays a UCS on an
// object: a line from its nearer end along it, an arc or circle from its centre towards the nearer end or the pick,
// a polyline, solid or face from its first point towards its second, a text, block or point at its insertion
// point turned as the object is. Points of planar objects are in their object coordinate system.
std::optional<Ucs> object_ucs(const ads_name ent, const Vec3& picked) {
    RbPtr list(acdbEntGet(ent));
    if (!list) return std::nullopt;
    std::wstring type;
    for (const resbuf* rb = list.get(); rb; rb = rb->rbnext)
        if (rb->restype == 0 && rb->resval.rstring) type = rb->resval.rstring;
    const Vec3 normal = group_point(list.get(), 210).value_or(Vec3{0, 0, 1});
    const Ucs ocs = ocs_of(normal);
    auto world = [&](const Vec3& p) { return ucs_to_world(ocs, p, false); };
    const auto p10 = group_point(list.get(), 10);
    if (!p10) return std::nullopt;
    Ucs u;
    Vec3 direction;
    const Vec3 z = cross(ocs.x_axis, ocs.y_axis);
    if (type == L"LINE") {
        const Vec3 a = *p10, b = group_point(list.get(), 11).value_or(a);
        const bool from_a = distance(a, picked) <= distance(b, picked);
        u.origin = from_a ? a : b;
        direction = from_a ? minus(b, a) : minus(a, b);
        // The line lies in the new XZ plane when it leaves its plane: its direction's part across the normal.
        direction = minus(direction, times(z, dot(direction, z)));
    } else if (type == L"ARC" || type == L"CIRCLE") {
        u.origin = world(*p10);
        Vec3 towards = picked;
        if (type == L"ARC") {
            const double r = group_real(list.get(), 40), a0 = group_real(list.get(), 50),
                         a1 = group_real(list.get(), 51);
            const Vec3 s = world({(*p10)[0] + r * std::cos(a0), (*p10)[1] + r * std::sin(a0), (*p10)[2]});
            const Vec3 e = world({(*p10)[0] + r * std::cos(a1), (*p10)[1] + r * std::sin(a1), (*p10)[2]});
            towards = distance(s, picked) <= distance(e, picked) ? s : e;
        }
        direction = minus(towards, u.origin);
        direction = minus(direction, times(z, dot(direction, z)));
    } else if (type == L"LWPOLYLINE" || type == L"SOLID" || type == L"TRACE" || type == L"3DFACE") {
        std::vector<Vec3> points;
        for (const resbuf* rb = list.get(); rb; rb = rb->rbnext) {
            const bool corner = type == L"LWPOLYLINE" ? rb->restype == 10 : rb->restype >= 10 && rb->restype <= 13;
            if (corner) points.push_back({rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2]});
        }
        if (type == L"LWPOLYLINE")
            for (Vec3& p : points) p[2] = group_real(list.get(), 38);
        if (type != L"3DFACE")
            for (Vec3& p : points) p = world(p);
        if (points.size() < 2) return std::nullopt;
        u.origin = points[0];
        direction = minus(points[1], points[0]);
        if (type == L"3DFACE") {
            // A face's own plane: X from the first corner to the second, Y towards the fourth.
            u.x_axis = direction;
            u.y_axis = minus(points.size() > 3 ? points[3] : points.back(), points[0]);
            return u;
        }
    } else if (type == L"POLYLINE") {
        ads_name v;
        if (acdbEntNext(ent, v) != RTNORM) return std::nullopt;
        RbPtr first(acdbEntGet(v));
        ads_name w;
        if (acdbEntNext(v, w) != RTNORM) return std::nullopt;
        RbPtr second(acdbEntGet(w));
        const auto a = group_point(first.get(), 10), b = group_point(second.get(), 10);
        if (!a || !b) return std::nullopt;
        u.origin = world(*a);
        direction = minus(world(*b), u.origin);
    } else if (type == L"TEXT" || type == L"INSERT" || type == L"ATTRIB" || type == L"POINT") {
        u.origin = type == L"POINT" ? *p10 : world(*p10);
        const double rotation = type == L"POINT" ? 0 : group_real(list.get(), 50);
        direction = plus(times(ocs.x_axis, std::cos(rotation)), times(ocs.y_axis, std::sin(rotation)));
    } else {
        return std::nullopt;
    }
    u.x_axis = direction;
    u.y_axis = cross(z, direction);
    return u;
}

int object_command() {
    ads_name ent;
    ads_point p;
    for (;;) {
        const int s = acedEntSel(L"\nSelect object to align UCS: ", ent, p);
        if (s == RTCAN) return RTCAN;
        if (s == RTNORM) break;
        acutPrintf(L"\nNothing selected.");
        if (last_input_from_script()) return RTERROR;  // a script's miss is its error, not a reason to ask for ever
    }
    const auto ucs = object_ucs(ent, to_world(p));
    if (!ucs || !set_current_ucs(*ucs)) {
        acutPrintf(L"\nThe object selected cannot define a UCS.");
        return RTERROR;
    }
    return RTNORM;
}

}  // namespace

int ucs_command() {
    const std::wstring name = current_ucs_name();
    if (!prompts_quiet()) acutPrintf(L"\nCurrent ucs name:  %ls", name.empty() ? L"*NO NAME*" : name.c_str());
    // Restore, Save, Del and 3point are the answers of earlier releases, kept for scripts and programs.
    acedInitGet(0, L"NAmed OBject Previous World X Y Z 3point Restore Save Del");
    ads_point origin;
    const int s =
        acedGetPoint(nullptr, L"\nSpecify origin of UCS or [NAmed/OBject/Previous/World/X/Y/Z] <World>: ", origin);
    if (s == RTCAN) return RTCAN;
    if (s == RTNONE) {
        set_world_ucs();
        return RTNORM;
    }
    if (s == RTNORM) return three_point_ucs(to_world(origin));
    if (s != RTKWORD) return s;
    const std::wstring kw = last_input_text();
    if (kw == L"World") {
        set_world_ucs();
        return RTNORM;
    }
    if (kw == L"Previous") {
        if (!restore_previous_ucs()) acutPrintf(L"\nNo previous UCS.");
        return RTNORM;
    }
    if (kw == L"X" || kw == L"Y" || kw == L"Z") return turn_ucs(kw[0]);
    if (kw == L"OBject") return object_command();
    if (kw == L"3point") {
        Vec3 o;
        const Vec3 current = current_ucs().origin;
        const int r = ask_point(nullptr, L"\nSpecify new origin point <0,0,0>: ", o);
        if (r == RTNONE) o = current;
        if (r != RTNORM && r != RTNONE) return r;
        return three_point_ucs(o);
    }
    if (kw == L"NAmed") {
        std::wstring action;
        const int a = ask_keyword(L"\nEnter an option [Restore/Save/Delete]: ", L"Restore Save Delete", L"", action);
        if (a != RTNORM) return a == RTNONE ? RTNORM : a;
        return ucs_named(action == L"Delete" ? L"Del" : action);
    }
    return ucs_named(kw);
}

}  // namespace qx
