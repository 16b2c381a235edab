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
#include "floor_drawing.h"
#include "flow_driver.h"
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

// Texts of dictionary 2 as the message catalogue has them where a test reads them, the number otherwise.
inline int Dictionary2() {
    const resbuf* args = acedGetArgs();
    const int n = args && args->restype == RTSHORT ? args->resval.rint : 0;
    static const std::map<int, std::wstring> texts{{3514, L"Pick the wall edge"},
                                                   {3518, L"Pick a point inside the arc wall"},
                                                   {3519, L"%d edges are still highlighted. Pick the next one."},
                                                   {3602, L"%d walls were left out: thickness %s, the composition needs %s."}};
    const auto it = texts.find(n);
    acedRetStr(it != texts.end() ? it->second.c_str() : (L"#" + std::to_wstring(n)).c_str());
    return qx::kFunctionResult;
}

// The layer manager's QC008E: the layer is made, and its name recorded as the walls' stand-in records it.
inline int MakeLayerQC008E() {
    FloorMakeLayer();
    return wallstest::QC008E();
}

// Field for field; the converted scale flag is set on every layer of b.
inline void ExpectSameComposition(const wall_composition& a, const wall_composition& b) {
    EXPECT_STREQ(a.name, b.name);
    EXPECT_EQ(a.core_count, b.core_count);
    EXPECT_EQ(a.front_count, b.front_count);
    EXPECT_EQ(a.back_count, b.back_count);
    EXPECT_EQ(a.closing_mode, b.closing_mode);
    EXPECT_DOUBLE_EQ(a.closing_value, b.closing_value);
    EXPECT_EQ(a.add_openings, b.add_openings);
    EXPECT_EQ(a.to_wall, b.to_wall);
    ASSERT_EQ(LayerCount(a), LayerCount(b));
    for (int i = 0; i < LayerCount(a); ++i) {
        const composition_layer& x = CompositionLayers(a)[i];
        const composition_layer& y = CompositionLayers(b)[i];
        EXPECT_DOUBLE_EQ(x.width, y.width) << i;
        EXPECT_EQ(x.fill_kind, y.fill_kind) << i;
        EXPECT_EQ(x.width_fixed, y.width_fixed) << i;
        EXPECT_EQ(x.fill_colour, y.fill_colour) << i;
        EXPECT_STREQ(x.linetype, y.linetype) << i;
        EXPECT_EQ(x.line_colour, y.line_colour) << i;
        EXPECT_STREQ(x.insulation, y.insulation) << i;
        EXPECT_EQ(x.hatch.is_pattern, y.hatch.is_pattern) << i;
        EXPECT_EQ(x.hatch.exploded, y.hatch.exploded) << i;
        EXPECT_DOUBLE_EQ(x.hatch.angle, y.hatch.angle) << i;
        EXPECT_EQ(x.hatch.double_hatch, y.hatch.double_hatch) << i;
        EXPECT_DOUBLE_EQ(x.hatch.spacing, y.hatch.spacing) << i;
        EXPECT_STREQ(x.hatch.name, y.hatch.name) << i;
        EXPECT_DOUBLE_EQ(x.hatch.scale, y.hatch.scale) << i;
        EXPECT_EQ(y.hatch.scale_scaled, 1) << i;
    }
}
struct FloorTest : wallstest::SegmentTest {
    wall_model model{};
    bool model_made = false;
    wall_composition three = ThreeLayerComposition();  // hatch, insulation, empty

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
        FreeCompositionLayers(&three);
        FreeOpenings();
        FreePointPool();
        qx::clear_input();
        SegmentTest::TearDown();
    }
    static void Input(const std::wstring& script) {
        qx::clear_input();
        qx::queue_script_text(script);
    }

    FloorDrawing floor;

    std::vector<seg_data*> Run(const std::vector<Pt>& axis, bool closed = false, bool cap_start = true,
                               bool cap_end = true) {
        return floor.Run(axis, closed, cap_start, cap_end);
    }
    seg_data* ArcWall(double radius, double a, double b) { return floor.ArcWall(radius, a, b); }
    static std::wstring Code(const ads_name ent) { return PartCode(ent); }
    static void OpenFace(seg_data* s, const wchar_t* code, double from, double to) {
        ASSERT_TRUE(FloorDrawing::OpenFace(s, code, from, to));
    }
    static void Reveal(const std::vector<std::vector<Pt>>& jambs, const wchar_t* layer) {
        ASSERT_TRUE(FloorDrawing::Reveal(jambs, layer));
    }
    static void Door(Pt a, Pt b, const wchar_t* layer) { ASSERT_TRUE(FloorDrawing::Door(a, b, layer)); }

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

    // The model of every wall group of the drawing, sorted and linked as the sandwich flow builds it.
    int BuildModel(const wall_composition& c, bool automatic = true, bool redraw = false) {
        InitWallModel(&model);
        model_made = true;
        return BuildModelOfDrawing(&model, c, automatic, redraw);
    }

    // The edges and walls of every entity of the drawing, before any ordering.
    void ModelOfAll(int reject_openings = 1) {
        InitWallModel(&model);
        model_made = true;
        ads_name all{0, 0};
        AllEntities(all);
        ASSERT_EQ(AddEntitiesToModel(all, &model, reject_openings), 0);
        acedSSFree(all);
    }

    // The model built, its layer ends computed and its outlines closed.
    int CloseModel(const wall_composition& c, bool automatic = true, bool redraw = false) {
        if (BuildModel(c, automatic, redraw) != 0) return -1;
        return CloseModelOfDrawing(&model, c, redraw);
    }

    static wall_composition ThreeLayers() { return ThreeLayerComposition(); }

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
