// Floors of walls drawn by DrawSegment, for the sandwich tests and the benchmark: runs of straight walls with
// mitred corners and caps at free ends, arc walls, faces opened where another wall meets them or an opening is,
// reveals carrying QX_OP and door outlines of QX_DOOR2 lines. Stand-ins of the layer manager answer the layer
// base and make the layers asked for.
#pragma once

#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "ads.h"
#include "lisp/functions.h"
#include "support/entity_data.h"
#include "support/part_recording.h"
#include "toolkit/shared_services.h"
#include "walls/draw_segment.h"
#include "walls/segment_record.h"
#include "walls/wall_params.h"

namespace sandwichtest {

struct Pt {
    double x, y;
};

// The layer manager's layer base of the walls.
inline int FloorLayerBase() {
    acedRetStr(L"TKWAL01");
    return qx::kFunctionResult;
}

// The layer manager's QC008E as the family's module answers it: a missing layer is made.
inline int FloorMakeLayer() {
    const resbuf* args = acedGetArgs();
    if (args && args->restype == RTSTR) {
        resbuf* found = acdbTblSearch(L"LAYER", args->resval.rstring, 0);
        if (!found) {
            resbuf* layer = acutBuildList(RTDXF0, L"LAYER", 2, args->resval.rstring, 70, 0, 62, 7, 6, L"CONTINUOUS", 0);
            acdbEntMake(layer);
            acutRelRb(layer);
        }
        acutRelRb(found);
    }
    acedRetT();
    return qx::kFunctionResult;
}

// Walls 0.3 thick and 2.5 high with faces and the wire outline, on layers of the base "TKWAL01".
inline void PrepareFloorDrawing() {
    qx::define_host_function(L"QC_GETVAR_CLAYER", FloorLayerBase);
    qx::define_host_function(L"QC008E", FloorMakeLayer);
    std::wcscpy(wall_params.type_code, L"00");
    std::wcscpy(wall_params.element_name, L"obvodova");
    std::wcscpy(wall_params.axis_element_name, L"oblouk");
    wall_params.wall_mode = -1;
    wall_params.thickness = 0.3;
    wall_params.height = 2.5;
    wall_params.cut_height = 1.2;
}

// Runs the function with the entities it makes recorded in the group's part.
template <typename Make>
void IntoPart(const wchar_t* group, Make make) {
    ads_name marker_set{0, 0}, marker;
    const ads_point origin{0, 0, 0};
    MakeEntForDragg(marker_set, origin);
    acdbEntLast(marker);
    make();
    AddNewEntsToPart(group, marker);
    EraseSelSet(marker_set);
}

inline std::wstring PartCode(const ads_name ent) { return JGetEntString(ent, L"QX_WW", 1000); }

class FloorDrawing {
public:
    FloorDrawing() = default;
    FloorDrawing(const FloorDrawing&) = delete;
    FloorDrawing& operator=(const FloorDrawing&) = delete;
    ~FloorDrawing() {
        for (seg_data*& s : segments) FreeSegment(&s);
    }

    std::vector<seg_data*> segments;

    seg_data* NewSegment() {
        auto* s = static_cast<seg_data*>(std::calloc(1, sizeof(seg_data)));
        segments.push_back(s);
        InitSegmentRecord(s, 0);
        return s;
    }
    static void Set(ads_point p, double x, double y, double z = 0) { p[0] = x, p[1] = y, p[2] = z; }

    static void Cap(seg_data* s, bool at_end) {
        IntoPart(s->group_app, [&] {
            ads_name line;
            MakeWallLine(s, wall_params.type_code, at_end ? L"CLK1" : L"CLZ1", nullptr, 256, line, 5);
        });
    }

    // A run of straight walls through the axis points (closed: back to the first), the thickness centred, corners
    // mitred; caps at the free start and end when asked.
    std::vector<seg_data*> Run(const std::vector<Pt>& axis, bool closed = false, bool cap_start = true,
                               bool cap_end = true) {
        const int n = static_cast<int>(axis.size()) - (closed ? 0 : 1);
        const double h = wall_params.thickness / 2;
        const auto point = [&](int i) { return axis[static_cast<std::size_t>(i % axis.size())]; };
        // The corner on one side (+1 left, -1 right) at the start or the end of segment i.
        const auto corner = [&](int i, double side, bool at_start) {
            const Pt a = point(i), b = point(i + 1);
            const double len = std::hypot(b.x - a.x, b.y - a.y), dx = (b.x - a.x) / len, dy = (b.y - a.y) / len;
            const Pt at = at_start ? a : b;
            const Pt o{at.x - dy * h * side, at.y + dx * h * side};
            if (!closed && (at_start ? i == 0 : i == n - 1)) return o;
            const int j = at_start ? (i + n - 1) % n : (i + 1) % n;
            const Pt c = point(j), d = point(j + 1);
            const double lj = std::hypot(d.x - c.x, d.y - c.y), ex = (d.x - c.x) / lj, ey = (d.y - c.y) / lj;
            const Pt q{c.x - ey * h * side, c.y + ex * h * side};
            const double det = dx * -ey + ex * dy;
            if (std::fabs(det) < 1e-12) return o;
            const double t = ((q.x - o.x) * -ey + ex * (q.y - o.y)) / det;
            return Pt{o.x + dx * t, o.y + dy * t};
        };
        std::vector<seg_data*> run;
        for (int i = 0; i < n; ++i) {
            seg_data* s = NewSegment();
            const Pt a = point(i), b = point(i + 1);
            Set(s->start, a.x, a.y, s->base);
            Set(s->end, b.x, b.y, s->base);
            s->direction = std::atan2(b.y - a.y, b.x - a.x);
            for (int k = 0; k < 4; ++k) {
                const Pt c = corner(i, k < 2 ? 1 : -1, k % 2 == 0);
                Set(s->corner[k], c.x, c.y, s->base);
            }
            SetSegmentTopPoints(s, -1);
            DrawSegment(s, 0);
            if (!closed && i == 0 && cap_start) Cap(s, false);
            if (!closed && i == n - 1 && cap_end) Cap(s, true);
            run.push_back(s);
        }
        return run;
    }

    // A counter-clockwise arc wall about the origin from angle a to b, in four facets, capped at both ends.
    seg_data* ArcWall(double radius, double a, double b) {
        seg_data* s = NewSegment();
        s->flags |= SEG_ARC;
        s->arc_dir = -1;
        const double h = s->thickness / 2;
        s->left_radius = radius - h;
        s->right_radius = radius + h;
        Set(s->centre, 0, 0, s->base);
        const auto on = [&](ads_point p, double r, double t) { Set(p, r * std::cos(t), r * std::sin(t), s->base); };
        on(s->start, radius, a);
        on(s->end, radius, b);
        s->direction = b + std::acos(-1.0) / 2;
        on(s->corner[0], s->left_radius, a);
        on(s->corner[1], s->left_radius, b);
        on(s->corner[2], s->right_radius, a);
        on(s->corner[3], s->right_radius, b);
        SetSegmentTopPoints(s, -1);
        s->facet_count = 4;
        for (int i = 0; i < 4; ++i) {
            s->facets[i] = static_cast<ads_point*>(std::calloc(kFacetPoints, sizeof(ads_point)));
            const double t0 = a + (b - a) * i / 4, t1 = a + (b - a) * (i + 1) / 4;
            on(s->facets[i][0], s->left_radius, t0);
            on(s->facets[i][1], s->left_radius, t1);
            on(s->facets[i][2], s->right_radius, t0);
            on(s->facets[i][3], s->right_radius, t1);
            SetSegmentTopPoints(s, static_cast<std::int16_t>(i));
        }
        DrawSegment(s, 0);
        Cap(s, false);
        Cap(s, true);
        return s;
    }

    // The plan line of the segment with the code opened between the distances from and to along it: the line ends
    // at from, a line with its layer and xdata goes on from to. False when the segment has no such line.
    static bool OpenFace(seg_data* s, const wchar_t* code, double from, double to) {
        ads_name ent;
        for (long i = 0; acedSSName(s->sel_set, i, ent) == RTNORM; ++i) {
            if (PartCode(ent) != code || std::wstring(JGetEntString(ent, nullptr, RTDXF0)) != L"LINE") continue;
            resbuf* data = acdbEntGet(ent);
            double* p10 = nullptr;
            double* p11 = nullptr;
            for (resbuf* rb = data; rb; rb = rb->rbnext) {
                if (rb->restype == 10) p10 = rb->resval.rpoint;
                if (rb->restype == 11) p11 = rb->resval.rpoint;
            }
            const double len = std::hypot(p11[0] - p10[0], p11[1] - p10[1]);
            const double ux = (p11[0] - p10[0]) / len, uy = (p11[1] - p10[1]) / len;
            const ads_point end{p11[0], p11[1], p11[2]}, b{p10[0] + ux * to, p10[1] + uy * to, p10[2]};
            p11[0] = p10[0] + ux * from;
            p11[1] = p10[1] + uy * from;
            const bool cut = acdbEntMod(data) == RTNORM;
            acutRelRb(data);
            resbuf* rest = acutBuildList(RTDXF0, L"LINE", 8, JGetEntLayer(ent, 0), 10, b, 11, end, -3, 1001,
                                         s->group_app, 1000, wall_params.type_code, 1001, L"QX_WW", 1000, code, 0);
            bool made = false;
            IntoPart(s->group_app, [&] { made = acdbEntMake(rest) == RTNORM; });
            acutRelRb(rest);
            return cut && made;
        }
        return false;
    }

    // Reveal lines through the points of each jamb, carrying QX_OP and QX_WW, grouped under the first line.
    static bool Reveal(const std::vector<std::vector<Pt>>& jambs, const wchar_t* layer) {
        acdbRegApp(L"QX_OP");
        std::wstring group;
        ads_name marker_set{0, 0}, marker;
        const ads_point origin{0, 0, 0};
        MakeEntForDragg(marker_set, origin);
        acdbEntLast(marker);
        bool made = true;
        for (const auto& jamb : jambs) {
            for (std::size_t i = 0; made && i + 1 < jamb.size(); ++i) {
                const ads_point a{jamb[i].x, jamb[i].y, 0}, b{jamb[i + 1].x, jamb[i + 1].y, 0};
                resbuf* line = group.empty() ? acutBuildList(RTDXF0, L"LINE", 8, layer, 10, a, 11, b, -3, 1001,
                                                             L"QX_OP", 1000, L"O1", 1001, L"QX_WW", 1000, L"OS1", 0)
                                             : acutBuildList(RTDXF0, L"LINE", 8, layer, 10, a, 11, b, -3, 1001,
                                                             group.c_str(), 1000, L"00", 1001, L"QX_OP", 1000, L"O1",
                                                             1001, L"QX_WW", 1000, L"OS1", 0);
                made = acdbEntMake(line) == RTNORM;
                acutRelRb(line);
                if (!made || !group.empty()) continue;
                ads_name first;
                acdbEntLast(first);
                group = L"$" + std::wstring(JGetEntString(first, nullptr, 5));
                acdbRegApp(group.c_str());
                resbuf* mod = acutBuildList(-1, first, -3, 1001, group.c_str(), 1000, L"00", 0);
                made = acdbEntMod(mod) == RTNORM;
                acutRelRb(mod);
            }
        }
        MakePartFromNewEnts(group.c_str(), marker);
        EraseSelSet(marker_set);
        return made;
    }

    // A door outline: four QX_DOOR2 lines round the rectangle a-b on the layer.
    static bool Door(Pt a, Pt b, const wchar_t* layer) {
        acdbRegApp(L"QX_DOOR2");
        const Pt corners[4] = {a, {b.x, a.y}, b, {a.x, b.y}};
        bool made = true;
        for (int i = 0; i < 4 && made; ++i) {
            const ads_point p{corners[i].x, corners[i].y, 0}, q{corners[(i + 1) % 4].x, corners[(i + 1) % 4].y, 0};
            resbuf* line = acutBuildList(RTDXF0, L"LINE", 8, layer, 10, p, 11, q, -3, 1001, L"QX_DOOR2", 1000, L"D", 0);
            made = acdbEntMake(line) == RTNORM;
            acutRelRb(line);
        }
        return made;
    }

    // A room unit at (x, y): a run of three walls round two corners, and a wall meeting the middle one in a T. Its
    // segment records are freed at once (the host holds few selection sets).
    void RoomUnit(double x, double y) {
        const std::vector<seg_data*> room = Run({{x, y}, {x + 4, y}, {x + 4, y + 3}, {x, y + 3}});
        OpenFace(room[1], L"PL1", 1.5, 1.8);
        Run({{x + 4.15, y + 1.5}, {x + 6, y + 1.5}}, false, false, true);
        for (seg_data*& s : segments) FreeSegment(&s);
        segments.clear();
    }
};

}  // namespace sandwichtest
