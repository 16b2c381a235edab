// Floors of walls drawn by DrawSegment into a fresh drawing (runs with mitred corners, caps at free ends, faces
// opened where walls meet or where an opening is, reveals with QX_OP, doors of QX_DOOR2 lines), compositions to lay
// on them, and the sandwich flow driven from code up to the closed model.
#pragma once

#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "editor/input_queue.h"
#include "sandwich/composition.h"
#include "sandwich/face_sides.h"
#include "sandwich/layer_boundaries.h"
#include "sandwich/openings.h"
#include "sandwich/outline_closing.h"
#include "sandwich/strata_xdata.h"
#include "sandwich/wall_model.h"
#include "sandwich/wall_selection.h"
#include "support/entity_data.h"
#include "support/part_recording.h"
#include "support/wall_pieces.h"
#include "toolkit/shared_services.h"
#include "walls/segment_fixture.h"

namespace sandwichtest {

struct Pt {
    double x, y;
};

// Texts of dictionary 2 as the message catalogue has them where a test reads them, the number otherwise.
inline int Dictionary2() {
    const resbuf* args = acedGetArgs();
    const int n = args && args->restype == RTSHORT ? args->resval.rint : 0;
    static const std::map<int, std::wstring> texts{{3514, L"Pick the wall edge"},
                                                   {3518, L"Pick a point inside the arc wall"},
                                                   {3519, L"%d edges are still highlighted. Pick the next one."},
                                                   {3602, L"%d walls were removed."}};
    const auto it = texts.find(n);
    acedRetStr(it != texts.end() ? it->second.c_str() : (L"#" + std::to_wstring(n)).c_str());
    return qx::kFunctionResult;
}

// The layer manager's QC008E as the family's module answers it: the layer is made when it is missing.
inline int MakeLayerQC008E() {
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
    return wallstest::QC008E();
}

struct FloorTest : wallstest::SegmentTest {
    wall_model model{};
    bool model_made = false;

    void SetUp() override {
        SegmentTest::SetUp();
        qx::define_host_function(L"qxads02", Dictionary2);
        qx::define_host_function(L"QC008E", MakeLayerQC008E);
        qx::clear_input();
        ResetPointPool();
        InitOpenings();
    }
    void TearDown() override {
        if (model_made) FreeWallModel(&model);
        FreeOpenings();
        FreePointPool();
        qx::clear_input();
        SegmentTest::TearDown();
    }
    static void Input(const std::wstring& script) {
        qx::clear_input();
        qx::queue_script_text(script);
    }

    // Runs the function with the entities it makes recorded in the segment's part.
    template <typename Make>
    static void IntoPart(const wchar_t* group, Make make) {
        ads_name marker_set{0, 0}, marker;
        const ads_point origin{0, 0, 0};
        MakeEntForDragg(marker_set, origin);
        acdbEntLast(marker);
        make();
        AddNewEntsToPart(group, marker);
        EraseSelSet(marker_set);
    }

    void Cap(seg_data* s, bool at_end) {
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
        struct Offset {
            double px, py, dx, dy;
        };
        const auto offset = [&](int i, double side) {
            const Pt& a = axis[static_cast<std::size_t>(i)];
            const Pt& b = axis[static_cast<std::size_t>((i + 1) % axis.size())];
            const double len = std::hypot(b.x - a.x, b.y - a.y), dx = (b.x - a.x) / len, dy = (b.y - a.y) / len;
            return Offset{a.x - dy * h * side, a.y + dx * h * side, dx, dy};
        };
        // The corner where the offset lines of segments i - 1 and i meet on one side (+1 left, -1 right).
        const auto joint = [&](int i, double side, bool at_start) {
            const Offset o = offset(i, side);
            const bool free_end = !closed && (at_start ? i == 0 : i == n - 1);
            const int other = at_start ? i - 1 : i + 1;
            if (free_end) {
                if (at_start) return Pt{o.px, o.py};
                const Pt& b = axis[static_cast<std::size_t>((i + 1) % axis.size())];
                return Pt{b.x - o.dy * h * side, b.y + o.dx * h * side};
            }
            const Offset p = offset((other + n) % n, side);
            const double det = o.dx * -p.dy + p.dx * o.dy;
            const double t = ((p.px - o.px) * -p.dy + p.dx * (p.py - o.py)) / det;
            return Pt{o.px + o.dx * t, o.py + o.dy * t};
        };
        std::vector<seg_data*> run;
        for (int i = 0; i < n; ++i) {
            seg_data* s = NewSegment();
            const Pt& a = axis[static_cast<std::size_t>(i)];
            const Pt& b = axis[static_cast<std::size_t>((i + 1) % axis.size())];
            Set(s->start, a.x, a.y, s->base);
            Set(s->end, b.x, b.y, s->base);
            s->direction = std::atan2(b.y - a.y, b.x - a.x);
            const Pt c0 = joint(i, 1, true), c1 = joint(i, 1, false), c2 = joint(i, -1, true), c3 = joint(i, -1, false);
            Set(s->corner[0], c0.x, c0.y, s->base);
            Set(s->corner[1], c1.x, c1.y, s->base);
            Set(s->corner[2], c2.x, c2.y, s->base);
            Set(s->corner[3], c3.x, c3.y, s->base);
            SetSegmentTopPoints(s, -1);
            DrawSegment(s, 0);
            if (!closed && i == 0 && cap_start) Cap(s, false);
            if (!closed && i == n - 1 && cap_end) Cap(s, true);
            run.push_back(s);
        }
        return run;
    }

    // A counter-clockwise arc wall about the origin, capped at both ends.
    seg_data* ArcWall(double radius, double a, double b) {
        seg_data* s = Arc(radius, a, b, 4);
        DrawSegment(s, 0);
        Cap(s, false);
        Cap(s, true);
        return s;
    }

    static std::wstring Code(const ads_name ent) { return JGetEntString(ent, L"QX_WW", 1000); }

    // The plan line of the segment with the code, opened between the distances from and to along it.
    static void OpenFace(seg_data* s, const wchar_t* code, double from, double to) {
        ads_name ent;
        for (long i = 0; acedSSName(s->sel_set, i, ent) == RTNORM; ++i) {
            if (Code(ent) != code || std::wstring(JGetEntString(ent, nullptr, RTDXF0)) != L"LINE") continue;
            resbuf all{nullptr, RTSTR, {}};
            all.resval.rstring = const_cast<wchar_t*>(L"*");
            resbuf* data = acdbEntGetX(ent, &all);
            double* p10 = nullptr;
            double* p11 = nullptr;
            for (resbuf* rb = data; rb; rb = rb->rbnext) {
                if (rb->restype == 10) p10 = rb->resval.rpoint;
                if (rb->restype == 11) p11 = rb->resval.rpoint;
            }
            const double len = std::hypot(p11[0] - p10[0], p11[1] - p10[1]);
            const double ux = (p11[0] - p10[0]) / len, uy = (p11[1] - p10[1]) / len;
            const double end[3] = {p11[0], p11[1], p11[2]};
            p11[0] = p10[0] + ux * from;
            p11[1] = p10[1] + uy * from;
            ASSERT_EQ(acdbEntMod(data), RTNORM);
            // The piece after the opening, with the same layer and xdata.
            const ads_point b{p10[0] + ux * to, p10[1] + uy * to, p10[2]};
            resbuf* copy = acutBuildList(RTDXF0, L"LINE", 8, JGetEntLayer(ent, 0), 10, b, 11, end, -3, 1001,
                                         s->group_app, 1000, wall_params.type_code, 1001, L"QX_WW", 1000, code, 0);
            IntoPart(s->group_app, [&] { ASSERT_EQ(acdbEntMake(copy), RTNORM); });
            acutRelRb(copy);
            acutRelRb(data);
            return;
        }
        FAIL() << "no plan line";
    }

    // Reveal lines through the points of each jamb, carrying QX_OP and QX_WW, grouped under the first line's handle.
    static void Reveal(const std::vector<std::vector<Pt>>& jambs, const wchar_t* layer) {
        acdbRegApp(L"QX_OP");
        std::wstring group;
        ads_name marker_set{0, 0}, marker;
        const ads_point origin{0, 0, 0};
        MakeEntForDragg(marker_set, origin);
        acdbEntLast(marker);
        for (const auto& jamb : jambs) {
            for (std::size_t i = 0; i + 1 < jamb.size(); ++i) {
                const ads_point a{jamb[i].x, jamb[i].y, 0}, b{jamb[i + 1].x, jamb[i + 1].y, 0};
                resbuf* line = group.empty() ? acutBuildList(RTDXF0, L"LINE", 8, layer, 10, a, 11, b, -3, 1001,
                                                             L"QX_OP", 1000, L"O1", 1001, L"QX_WW", 1000, L"OS1", 0)
                                             : acutBuildList(RTDXF0, L"LINE", 8, layer, 10, a, 11, b, -3, 1001,
                                                             group.c_str(), 1000, L"00", 1001, L"QX_OP", 1000, L"O1",
                                                             1001, L"QX_WW", 1000, L"OS1", 0);
                ASSERT_EQ(acdbEntMake(line), RTNORM);
                acutRelRb(line);
                if (!group.empty()) continue;
                ads_name first;
                acdbEntLast(first);
                group = L"$" + std::wstring(JGetEntString(first, nullptr, 5));
                acdbRegApp(group.c_str());
                resbuf* mod = acutBuildList(-1, first, -3, 1001, group.c_str(), 1000, L"00", 0);
                ASSERT_EQ(acdbEntMod(mod), RTNORM);
                acutRelRb(mod);
            }
        }
        MakePartFromNewEnts(group.c_str(), marker);
        EraseSelSet(marker_set);
    }

    // A door outline: four QX_DOOR2 lines round the rectangle a-b on the layer.
    static void Door(Pt a, Pt b, const wchar_t* layer) {
        acdbRegApp(L"QX_DOOR2");
        const Pt corners[4] = {a, {b.x, a.y}, b, {a.x, b.y}};
        for (int i = 0; i < 4; ++i) {
            const ads_point p{corners[i].x, corners[i].y, 0}, q{corners[(i + 1) % 4].x, corners[(i + 1) % 4].y, 0};
            resbuf* line = acutBuildList(RTDXF0, L"LINE", 8, layer, 10, p, 11, q, -3, 1001, L"QX_DOOR2", 1000, L"D", 0);
            ASSERT_EQ(acdbEntMake(line), RTNORM);
            acutRelRb(line);
        }
    }

    // Appends the items of a record after the list's last one, without the record's own -3 marker.
    static resbuf* WithRecord(resbuf* list, resbuf* record) {
        resbuf* tail = list;
        while (tail->rbnext) tail = tail->rbnext;
        tail->rbnext = record->rbnext;
        record->rbnext = nullptr;
        acutRelRb(record);
        return list;
    }

    // Every main entity of the drawing.
    static void AllEntities(ads_name ss) { ASSERT_EQ(acedSSGet(L"_X", nullptr, nullptr, nullptr, ss), RTNORM); }

    // The model of every wall group of the drawing, sorted and linked as the sandwich flow builds it, with the
    // openings when the composition adds them; the sides chosen automatically unless a script answers the picks.
    int BuildModel(const wall_composition& c, bool automatic = true, bool redraw = false) {
        InitWallModel(&model);
        model_made = true;
        ads_name all{0, 0}, groups{0, 0};
        AllEntities(all);
        if (SelectGroupsOfSelection(all, groups) != 0) return -1;
        acedSSFree(all);
        RedrawSet(groups, 4);
        int status = AddEntitiesToModel(groups, &model, c.add_openings);
        acedSSFree(groups);
        if (status != 0) return status;
        if (c.add_openings) {
            ads_name outlines{0, 0};
            if (SelectOpeningOutlines(&model, outlines) == 0) {
                AddEntitiesToModel(outlines, &model, 0);
                acedSSFree(outlines);
            }
            CollectDoors();
        }
        LinkEdgeEnds(&model);
        if (SortWallEdges(&model) != 0) return -1;
        double fixed = 0, front = 0;
        int flexible = 0;
        LayerWidthSums(&c, &fixed, &front, &flexible, redraw);
        FilterWallsByThickness(&model, fixed, flexible == 0, redraw);
        LinkEdgeEnds(&model);
        if (ChooseWallSides(&model, automatic || redraw) != 0) return -1;
        if (SortWallEdges(&model) != 0) return -1;
        LinkEdgeEnds(&model);
        for (int w = 0; w < model.walls.count; ++w) {
            wchar_t* layer = Walls(model)[w].layer;
            if (std::wcslen(layer) >= 7) std::wcscpy(layer + 7, redraw ? L"2C" : L"2H");
        }
        return 0;
    }

    // The model built, its layer ends computed and its outlines closed.
    int CloseModel(const wall_composition& c, bool automatic = true, bool redraw = false) {
        if (BuildModel(c, automatic, redraw) != 0) return -1;
        ComputeLayerEnds(&model, &c, redraw);
        return CloseLayerOutlines(&model, c.closing_mode, c.closing_value, c.front_count + c.core_count + c.back_count);
    }

    // Three core layers: a user hatch 0.1 fixed, an insulation 0.1 fixed, and an empty flexible layer.
    static wall_composition ThreeLayers() {
        wall_composition c{};
        SetDefaultComposition(&c);
        FreeCompositionLayers(&c);
        c.layers = {0, 0, 3, nullptr};
        c.core_count = 3;
        composition_layer hatch, insulation, empty;
        DefaultLayer(&hatch);
        hatch.width = 0.1;
        hatch.fill_kind = FILL_HATCH;
        hatch.fill_colour = 3;
        hatch.hatch.is_pattern = 0;
        hatch.hatch.spacing = 0.05;
        hatch.hatch.angle = std::numbers::pi / 4;
        DefaultLayer(&insulation);
        insulation.width = 0.1;
        insulation.fill_kind = FILL_INSULATION;
        insulation.line_colour = 5;
        std::wcscpy(insulation.insulation, L"ZIGZAG");
        DefaultLayer(&empty);
        empty.width_fixed = 0;
        for (const composition_layer* l : {&hatch, &insulation, &empty}) ArrayAdd(&c.layers, sizeof *l, l);
        return c;
    }

    // Points of the pool, rounded for reading.
    static std::wstring At(std::int32_t index) {
        const double* p = PoolPoint(index);
        return L"(" + Num(p[0]) + L"," + Num(p[1]) + L")";
    }
    // The wall whose face of that side (SIDE_NONE: either) starts at the point; -1 when none.
    int WallStartingAt(double x, double y, int side = SIDE_L) const {
        for (int e = 0; e < model.edges.count; ++e) {
            const model_edge& edge = Edges(model)[e];
            const double* p = PoolPoint(edge.start);
            const bool face = side == SIDE_NONE ? edge.side != SIDE_NONE : edge.side == side;
            if (face && std::fabs(p[0] - x) < 1e-6 && std::fabs(p[1] - y) < 1e-6) return edge.wall;
        }
        return -1;
    }
    // The points of the closure that starts at the record, with "*" after points on a boundary.
    std::wstring ClosurePoints(int first) const {
        std::wstring text;
        for (int i = first; i >= 0 && i < model.closures.count; ++i) {
            const closure_point& r = Closures(model)[i];
            text += At(r.point) + (r.flags & CLOSURE_ON_BOUNDARY ? L"*" : L"") + L" ";
            if (r.flags & CLOSURE_LAST) break;
        }
        return text;
    }
};

}  // namespace sandwichtest
