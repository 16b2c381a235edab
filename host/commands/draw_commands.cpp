// The host's drawing commands: LINE, ARC, CIRCLE, PLINE, 3DFACE, RECTANG and DONUT. Points are asked in the
// current UCS and the entities are made in the world through acdbEntMake, so they get the current layer.
#include <cmath>
#include <numbers>
#include <vector>

#include "ads/ads_hooks.h"
#include "ads/ads_names.h"
#include "commands/command_helpers.h"
#include "commands/host_commands.h"
#include "editor/input_functions.h"
#include "editor/typed_input.h"

namespace qx {

namespace {

constexpr double kPi = std::numbers::pi;

struct P {
    double x = 0, y = 0, z = 0;
};

P from(const ads_point p) { return {p[0], p[1], p[2]}; }

double ucs_rotation() {
    const Vec3& x = current_ucs().x_axis;
    return std::atan2(x[1], x[0]);
}

db::Handle make_line(const P& a, const P& b) {
    const ads_point pa = {a.x, a.y, a.z}, pb = {b.x, b.y, b.z};
    const Vec3 wa = to_world(pa), wb = to_world(pb);
    RbBuilder list;
    list.add(rb_string(0, L"LINE")).add(rb_point(10, wa.data())).add(rb_point(11, wb.data()));
    return make_entity(list.release());
}

// An arc from UCS centre and angles (counter-clockwise from start to end, radians in the UCS).
db::Handle make_arc(const P& c, double radius, double start, double end, bool full) {
    const ads_point pc = {c.x, c.y, c.z};
    const Vec3 wc = to_world(pc);
    const double turn = ucs_rotation();
    RbBuilder list;
    list.add(rb_string(0, full ? L"CIRCLE" : L"ARC")).add(rb_point(10, wc.data())).add(rb_real(40, radius));
    if (!full) {
        list.add(rb_real(50, normalize_angle(start + turn)));  // ADS lists carry angles in radians
        list.add(rb_real(51, normalize_angle(end + turn)));
    }
    return make_entity(list.release());
}

// The centre of the circle through three points in plan; false when they lie on one line.
bool circle_through(const P& a, const P& b, const P& c, P& centre) {
    const double d = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    if (std::abs(d) < 1e-12) return false;
    const double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
    centre.x = (a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d;
    centre.y = (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d;
    centre.z = a.z;
    return true;
}

double angle_of(const P& from, const P& to) { return std::atan2(to.y - from.y, to.x - from.x); }
double dist(const P& a, const P& b) { return std::hypot(b.x - a.x, b.y - a.y); }

int get_point(const ads_point base, const wchar_t* prompt, const wchar_t* keywords, P& out) {
    acedInitGet(0, keywords);
    ads_point p;
    const int s = acedGetPoint(base, prompt, p);
    if (s == RTNORM) out = from(p);
    return s;
}

bool is_keyword(const wchar_t* kw) { return last_input_text() == kw; }

// A command's status after making its entity: a refusal (said when it happened) fails the command.
int made_or_failed(db::Handle made) { return made ? RTNORM : RTERROR; }

}  // namespace

struct Vertex {
    P point;
    double bulge = 0;
};

// A polyline from UCS vertices: a heavy POLYLINE with VERTEX and SEQEND when PLINETYPE is 0 (or heavy is
// asked for), otherwise an LWPOLYLINE. Both keep the bulges, the width and the closed flag.
db::Handle make_polyline(const std::vector<Vertex>& vertices, bool closed, double width, bool heavy) {
    if (vertices.empty()) return 0;
    std::vector<Vec3> world;
    for (const Vertex& v : vertices) {
        const ads_point p = {v.point.x, v.point.y, v.point.z};
        world.push_back(to_world(p));
    }
    const double elevation = world[0][2];
    if (heavy) {
        RbBuilder head;
        head.add(rb_string(0, L"POLYLINE")).add(rb_short(66, 1)).add(rb_point(10, 0, 0, elevation));
        head.add(rb_short(70, closed ? 1 : 0)).add(rb_real(40, width)).add(rb_real(41, width));
        RbPtr h(head.release());
        if (acdbEntMake(h.get()) != RTNORM) {
            not_made(L"entity");
            return 0;
        }
        for (size_t i = 0; i < world.size(); ++i) {
            RbBuilder v;
            v.add(rb_string(0, L"VERTEX")).add(rb_point(10, world[i][0], world[i][1], elevation));
            v.add(rb_real(40, width)).add(rb_real(41, width)).add(rb_real(42, vertices[i].bulge));
            RbPtr vp(v.release());
            if (acdbEntMake(vp.get()) != RTNORM) {
                not_made(L"entity");
                return 0;
            }
        }
        RbBuilder end;
        end.add(rb_string(0, L"SEQEND"));
        return make_entity(end.release());
    }
    RbBuilder list;
    list.add(rb_string(0, L"LWPOLYLINE")).add(rb_long(90, static_cast<long>(world.size())));
    list.add(rb_short(70, closed ? 1 : 0)).add(rb_real(43, width)).add(rb_real(38, elevation));
    for (size_t i = 0; i < world.size(); ++i) {
        resbuf* p = rb_point(10, world[i][0], world[i][1], 0);
        list.add(p);
        list.add(rb_real(42, vertices[i].bulge));
    }
    return make_entity(list.release());
}

int line_command() {
    P first;
    int s = get_point(nullptr, L"\nSpecify first point: ", L"", first);
    if (s != RTNORM) return s == RTCAN ? RTCAN : RTNORM;
    std::vector<P> points{first};
    std::vector<db::Handle> made;
    for (;;) {
        const bool can_close = made.size() >= 2;
        const ads_point base = {points.back().x, points.back().y, points.back().z};
        P next;
        s = get_point(base, can_close ? L"\nSpecify next point or [Close/Undo]: " : L"\nSpecify next point or [Undo]: ",
                      can_close ? L"Close Undo" : L"Undo", next);
        if (s == RTNONE) return RTNORM;
        if (s != RTNORM && s != RTKWORD) return s;
        if (s == RTKWORD && is_keyword(L"Close")) return made_or_failed(make_line(points.back(), points.front()));
        if (s == RTKWORD) {  // Undo: the last segment goes, and the run goes on from its present end
            if (!made.empty()) {
                ads_name n;
                name_of(made.back(), n);
                acdbEntDel(n);
                made.pop_back();
                points.pop_back();
            }
            set_last_point({points.back().x, points.back().y, points.back().z});
            continue;
        }
        const db::Handle h = make_line(points.back(), next);
        if (!h) return RTERROR;
        made.push_back(h);
        points.push_back(next);
    }
}

int arc_command() {
    P start, second, end, centre;
    int s = get_point(nullptr, L"\nSpecify start point of arc or [Center]: ", L"Center", start);
    if (s == RTKWORD) {
        if ((s = get_point(nullptr, L"\nSpecify center point of arc: ", L"", centre)) != RTNORM) return s;
        const ads_point c = {centre.x, centre.y, centre.z};
        if ((s = get_point(c, L"\nSpecify start point of arc: ", L"", start)) != RTNORM) return s;
        if ((s = get_point(c, L"\nSpecify end point of arc: ", L"", end)) != RTNORM) return s;
        return made_or_failed(
            make_arc(centre, dist(centre, start), angle_of(centre, start), angle_of(centre, end), false));
    }
    if (s != RTNORM) return s == RTNONE ? RTNORM : s;
    const ads_point p1 = {start.x, start.y, start.z};
    s = get_point(p1, L"\nSpecify second point of arc or [Center/End]: ", L"Center End", second);
    if (s == RTKWORD && is_keyword(L"Center")) {
        if ((s = get_point(p1, L"\nSpecify center point of arc: ", L"", centre)) != RTNORM) return s;
        const ads_point c = {centre.x, centre.y, centre.z};
        if ((s = get_point(c, L"\nSpecify end point of arc: ", L"", end)) != RTNORM) return s;
        return made_or_failed(
            make_arc(centre, dist(centre, start), angle_of(centre, start), angle_of(centre, end), false));
    }
    if (s == RTKWORD) {  // End, then the centre
        if ((s = get_point(p1, L"\nSpecify end point of arc: ", L"", end)) != RTNORM) return s;
        if ((s = get_point(p1, L"\nSpecify center point of arc: ", L"", centre)) != RTNORM) return s;
        return made_or_failed(
            make_arc(centre, dist(centre, start), angle_of(centre, start), angle_of(centre, end), false));
    }
    if (s != RTNORM) return s;
    const ads_point p2 = {second.x, second.y, second.z};
    if ((s = get_point(p2, L"\nSpecify end point of arc: ", L"", end)) != RTNORM) return s;
    if (!circle_through(start, second, end, centre)) {
        refuse_answer(L"Points are collinear.");
        return RTERROR;
    }
    const double turn = (second.x - start.x) * (end.y - start.y) - (second.y - start.y) * (end.x - start.x);
    const double a1 = angle_of(centre, start), a3 = angle_of(centre, end);
    // Counter-clockwise from start to end when the second point lies to the left of the chord's way round.
    if (turn > 0) return made_or_failed(make_arc(centre, dist(centre, start), a1, a3, false));
    return made_or_failed(make_arc(centre, dist(centre, start), a3, a1, false));
}

int circle_command() {
    P centre;
    int s = get_point(nullptr, L"\nSpecify center point for circle or [3P/2P]: ", L"3P 2P", centre);
    if (s == RTKWORD) {
        const bool three = is_keyword(L"3P");
        P a, b, c;
        if ((s = get_point(nullptr, L"\nSpecify first point on circle: ", L"", a)) != RTNORM) return s;
        if (three) {
            if ((s = get_point(nullptr, L"\nSpecify second point on circle: ", L"", b)) != RTNORM) return s;
            if ((s = get_point(nullptr, L"\nSpecify third point on circle: ", L"", c)) != RTNORM) return s;
            if (!circle_through(a, b, c, centre)) {
                refuse_answer(L"Points are collinear.");
                return RTERROR;
            }
            return made_or_failed(make_arc(centre, dist(centre, a), 0, 0, true));
        }
        if ((s = get_point(nullptr, L"\nSpecify second end point of circle's diameter: ", L"", b)) != RTNORM) return s;
        centre = {(a.x + b.x) / 2, (a.y + b.y) / 2, a.z};
        return made_or_failed(make_arc(centre, dist(a, b) / 2, 0, 0, true));
    }
    if (s != RTNORM) return s == RTNONE ? RTNORM : s;
    const ads_point c = {centre.x, centre.y, centre.z};
    double r = 0;
    acedInitGet(kNoZeroNoNegative, L"Diameter");
    s = acedGetDist(c, L"\nSpecify radius of circle or [Diameter]: ", &r);
    if (s == RTKWORD) {
        acedInitGet(kNoZeroNoNegative, L"");
        s = acedGetDist(c, L"\nSpecify diameter of circle: ", &r);
        r /= 2;
    }
    if (s != RTNORM) return s == RTNONE ? RTNORM : s;
    return made_or_failed(make_arc(centre, r, 0, 0, true));
}

int pline_command() {
    P first;
    int s = get_point(nullptr, L"\nSpecify start point: ", L"", first);
    if (s != RTNORM) return s == RTCAN ? RTCAN : RTNORM;
    double width = 0;
    acutPrintf(L"\nCurrent line-width is %.4f", width);
    std::vector<Vertex> vertices{{first, 0}};
    bool arc_mode = false;
    bool closed = false;
    for (;;) {
        const bool can_close = vertices.size() >= 2;
        const ads_point base = {vertices.back().point.x, vertices.back().point.y, vertices.back().point.z};
        P next;
        if (arc_mode) {
            s = get_point(base, L"\nSpecify endpoint of arc or [CLose/Line/Undo/Width]: ", L"CLose Line Undo Width",
                          next);
        } else {
            s = get_point(base,
                          can_close ? L"\nSpecify next point or [Arc/Close/Undo/Width]: "
                                    : L"\nSpecify next point or [Arc/Undo/Width]: ",
                          can_close ? L"Arc Close Undo Width" : L"Arc Undo Width", next);
        }
        if (s == RTNONE) break;
        if (s != RTNORM && s != RTKWORD) return s;
        if (s == RTKWORD) {
            const std::wstring kw = last_input_text();
            if (kw == L"Arc") {
                arc_mode = true;
            } else if (kw == L"Line") {
                arc_mode = false;
            } else if (kw == L"Undo") {  // the last vertex goes, and the run goes on from its present end
                if (vertices.size() > 1) {
                    vertices.pop_back();
                    vertices.back().bulge = 0;
                }
                const P& end = vertices.back().point;
                set_last_point({end.x, end.y, end.z});
            } else if (kw == L"Width") {
                acedInitGet(kInitNoNegative, L"");
                double w = width;
                const int ws = acedGetDist(base, L"\nSpecify width: ", &w);
                if (ws == RTCAN) return RTCAN;
                if (ws == RTNORM) width = w;
            } else if ((kw == L"Close" || kw == L"CLose") && can_close) {
                closed = true;
                break;
            }
            continue;
        }
        if (arc_mode) {
            // A tangent arc: it leaves the last vertex along the way the polyline came in.
            double tangent = 0;
            if (vertices.size() >= 2) {
                const Vertex& prev = vertices[vertices.size() - 2];
                const double chord = angle_of(prev.point, vertices.back().point);
                tangent = chord + 2 * std::atan(prev.bulge);
            }
            const double theta = 2 * (angle_of(vertices.back().point, next) - tangent);
            vertices.back().bulge = std::tan(std::remainder(theta, 4 * kPi) / 4);
        }
        vertices.push_back({next, 0});
    }
    if (vertices.size() < 2) return RTNORM;
    return made_or_failed(make_polyline(vertices, closed, width, var_int(L"PLINETYPE", 2) == 0));
}

int face_command() {
    P pts[4];
    int s = get_point(nullptr, L"\nSpecify first point: ", L"", pts[0]);
    if (s != RTNORM) return s == RTCAN ? RTCAN : RTNORM;
    if ((s = get_point(nullptr, L"\nSpecify second point: ", L"", pts[1])) != RTNORM) return s == RTNONE ? RTNORM : s;
    for (;;) {
        s = get_point(nullptr, L"\nSpecify third point <exit>: ", L"", pts[2]);
        if (s != RTNORM) return s == RTNONE ? RTNORM : s;
        s = get_point(nullptr, L"\nSpecify fourth point <create three-sided face>: ", L"", pts[3]);
        if (s == RTNONE)
            pts[3] = pts[2];
        else if (s != RTNORM)
            return s;
        RbBuilder list;
        list.add(rb_string(0, L"3DFACE"));
        for (int i = 0; i < 4; ++i) {
            const ads_point p = {pts[i].x, pts[i].y, pts[i].z};
            list.add(rb_point(10 + i, to_world(p).data()));
        }
        if (!make_entity(list.release())) return RTERROR;
        // The next face goes on from this one's last edge.
        pts[0] = pts[3];
        pts[1] = pts[2];
    }
}

int rectang_command() {
    P a, b;
    int s = get_point(nullptr, L"\nSpecify first corner point: ", L"", a);
    if (s != RTNORM) return s == RTNONE ? RTNORM : s;
    const ads_point pa = {a.x, a.y, a.z};
    acedInitGet(0, L"");
    ads_point pb;
    s = acedGetCorner(pa, L"\nSpecify other corner point: ", pb);
    if (s != RTNORM) return s == RTNONE ? RTNORM : s;
    b = from(pb);
    const std::vector<Vertex> corners = {{a, 0}, {{b.x, a.y, a.z}, 0}, {{b.x, b.y, a.z}, 0}, {{a.x, b.y, a.z}, 0}};
    return made_or_failed(make_polyline(corners, true, 0, false));
}

int donut_command() {
    static double inside = 0.5, outside = 1.0;
    double d = inside;
    acedInitGet(kInitNoNegative, L"");
    std::wstring prompt = L"\nSpecify inside diameter of donut <" + std::to_wstring(inside).substr(0, 6) + L">: ";
    int s = acedGetDist(nullptr, prompt.c_str(), &d);
    if (s == RTCAN) return RTCAN;
    if (s == RTNORM) inside = d;
    d = outside;
    acedInitGet(kNoZeroNoNegative, L"");
    prompt = L"\nSpecify outside diameter of donut <" + std::to_wstring(outside).substr(0, 6) + L">: ";
    s = acedGetDist(nullptr, prompt.c_str(), &d);
    if (s == RTCAN) return RTCAN;
    if (s == RTNORM) outside = d;
    const double width = (outside - inside) / 2;
    const double mean_radius = (outside + inside) / 4;
    for (;;) {
        P c;
        s = get_point(nullptr, L"\nSpecify center of donut or <exit>: ", L"", c);
        if (s != RTNORM) return s == RTNONE ? RTNORM : s;
        const std::vector<Vertex> ring = {{{c.x - mean_radius, c.y, c.z}, 1}, {{c.x + mean_radius, c.y, c.z}, 1}};
        if (!make_polyline(ring, true, width, var_int(L"PLINETYPE", 2) == 0)) return RTERROR;
    }
}

}  // namespace qx
