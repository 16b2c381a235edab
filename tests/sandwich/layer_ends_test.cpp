// Layer boundaries of straight, wedge and arc walls, and the closing of the layered outline at free ends, corners,
// junctions and openings.
#include "floor_fixture.h"
#include "sandwich/layer_boundaries.h"
#include "sandwich/outline_closing.h"

namespace {

using sandwichtest::FloorTest;
using sandwichtest::Pt;
using V = std::vector<std::wstring>;

struct Layer {
    double width;  // 0 flexible
    int group;     // 0 front, 1 core, 2 back
};

struct LayerEnds : FloorTest {
    std::vector<wall_composition> made;
    void TearDown() override {
        for (wall_composition& c : made) FreeCompositionLayers(&c);
        FloorTest::TearDown();
    }
    const wall_composition& Composition(const std::vector<Layer>& layers, int mode = 0, double value = 0.1) {
        wall_composition c{};
        SetDefaultComposition(&c);
        FreeCompositionLayers(&c);
        c.layers = {0, 0, 3, nullptr};
        c.core_count = 0;
        for (const Layer& l : layers) {
            composition_layer layer;
            DefaultLayer(&layer);
            layer.width = l.width;
            layer.width_fixed = l.width > 0;
            ArrayAdd(&c.layers, sizeof layer, &layer);
            (l.group == 0 ? c.front_count : l.group == 1 ? c.core_count : c.back_count)++;
        }
        c.closing_mode = mode;
        c.closing_value = value;
        made.push_back(c);
        return made.back();
    }
    // The boundaries of a wall: "y" of straight ones parallel to X, radii of arcs about the origin.
    V Offsets(int w) const {
        V out;
        const model_wall& wall = Walls(model)[w];
        for (int k = 0; k < wall.boundaries.count; ++k) {
            const layer_boundary& b = Boundaries(wall)[k];
            out.push_back(b.straight ? Num(b.first[1]) : Num(std::hypot(b.first[0], b.first[1])));
            if (b.outer) out.back() += L"o";
        }
        return out;
    }
    int ClosureAt(int wall, int side, int end) const {
        int ends[4];
        if (WallFaceEnds(&model, wall, ends) != 0) return -2;
        const int e = ends[(side == SIDE_L ? 0 : 2) + end];
        return EdgeClosure(Edges(model)[e / 2], e % 2);
    }
};

struct WidthCase {
    const char* name;
    std::vector<Layer> layers;
    V offsets;
    friend void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.name; }
};
const WidthCase kWidthCases[] = {
    {"FixedAndOneFlexible", {{0.1, 1}, {0, 1}}, {L"0.150o", L"0.050", L"-0.150"}},
    {"TwoFlexibleShareTheRest", {{0, 1}, {0.1, 1}, {0, 1}}, {L"0.150o", L"0.050", L"-0.050", L"-0.150"}},
    {"FrontAndBackOutsideTheFaces", {{0.05, 0}, {0, 1}, {0.1, 2}}, {L"0.200o", L"0.150o", L"-0.150", L"-0.250"}},
    {"CoreWiderThanTheWall", {{0.35, 1}}, {}},
    {"FixedCoreLeavesNothingToFlexible", {{0.3, 1}, {0, 1}}, {}},
};

struct LayerWidths : LayerEnds, ::testing::WithParamInterface<WidthCase> {};

TEST_P(LayerWidths, StraightWall) {
    Run({{0, 0}, {4, 0}});
    const wall_composition& c = Composition(GetParam().layers);
    ModelOfAll();
    LinkEdgeEnds(&model);
    SortWallEdges(&model);
    ComputeLayerEnds(&model, &c, 0);
    EXPECT_EQ(Offsets(0), GetParam().offsets);
}
INSTANTIATE_TEST_SUITE_P(Layers, LayerWidths, ::testing::ValuesIn(kWidthCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Between faces that are not parallel, two flexible layers divide the angle between the faces in two about the
// point where the faces' lines meet.
TEST_F(LayerEnds, WedgeDividesTheAngle) {
    seg_data* s = NewSegment();
    Set(s->start, 0, 0);
    Set(s->end, 4, 0);
    Set(s->corner[0], 0, 0.15);
    Set(s->corner[1], 4, 0.15);
    Set(s->corner[2], 0, -0.15);
    Set(s->corner[3], 4, -0.35);
    SetSegmentTopPoints(s, -1);
    DrawSegment(s, 0);
    ASSERT_EQ(BuildModel(Composition({{0, 1}, {0, 1}})), 0);
    ComputeLayerEnds(&model, &made.back(), 0);
    const model_wall& wall = Walls(model)[0];
    ASSERT_EQ(wall.boundaries.count, 3);
    const layer_boundary& middle = Boundaries(wall)[1];
    // The faces meet at (-6, 0.15) with the angle atan(0.05) between them.
    const double half = std::atan2(0.2, 4) / 2;
    const double dx = middle.second[0] - middle.first[0], dy = middle.second[1] - middle.first[1];
    EXPECT_NEAR(std::atan2(dy, dx), -half, 1e-9);
    EXPECT_NEAR((middle.first[1] - 0.15) * dx - (middle.first[0] + 6) * dy, 0, 1e-9);
    const layer_boundary& last = Boundaries(wall)[2];
    EXPECT_NEAR(std::atan2(last.second[1] - last.first[1], last.second[0] - last.first[0]), -2 * half, 1e-9);
}

TEST_F(LayerEnds, ArcWallBoundariesAreConcentric) {
    ArcWall(3, 0, std::numbers::pi / 2);
    Input(L"2,2\n");
    ASSERT_EQ(BuildModel(Composition({{0.05, 0}, {0.1, 1}, {0, 1}})), 0);
    ComputeLayerEnds(&model, &made.back(), 0);
    EXPECT_EQ(Offsets(0), (V{L"2.800o", L"2.850o", L"2.950", L"3.150"}));
    // A straight wall meeting the arc wall is closed by a line where they meet, not by a junction.
}

// Two walls meeting at a corner share one junction closure of the mitre points of their boundaries.
TEST_F(LayerEnds, CornerJunctionOfMitrePoints) {
    Run({{0, 0}, {4, 0}, {4, 3}});
    ASSERT_EQ(CloseModel(Composition({{0.1, 1}, {0.1, 1}, {0, 1}})), 0);
    const int a = WallStartingAt(0, 0.15), b = WallStartingAt(3.85, 0.15);
    const int junction = ClosureAt(a, SIDE_L, 1);
    ASSERT_GE(junction, 0);
    EXPECT_EQ(ClosureAt(a, SIDE_P, 1), junction);
    EXPECT_EQ(ClosureAt(b, SIDE_L, 0), junction);
    EXPECT_EQ(ClosureAt(b, SIDE_P, 0), junction);
    EXPECT_EQ(ClosurePoints(junction), L"(3.850,0.150)* (3.950,0.050)* (4.050,-0.050)* (4.150,-0.150)* ");
    EXPECT_EQ(Closures(model)[junction].wall, -1);
    // The free ends are closed across.
    EXPECT_EQ(ClosurePoints(ClosureAt(a, SIDE_L, 0)),
              L"(0.000,0.150)* (0.000,0.050)* (0.000,-0.050)* (0.000,-0.150)* ");
    EXPECT_EQ(Closures(model)[ClosureAt(a, SIDE_L, 0)].wall, a);
}

TEST_F(LayerEnds, StraightMeetingArcIsClosedByALine) {
    ArcWall(3, 0, std::numbers::pi / 2);
    // A straight wall continuing the arc's start downwards.
    Run({{3, 0}, {3, -2}}, false, false, true);
    Input(L"2,2\n");
    ASSERT_EQ(CloseModel(Composition({{0.1, 1}, {0, 1}})), 0);
    const int straight = WallStartingAt(3.15, 0);
    ASSERT_GE(straight, 0);
    const int c = ClosureAt(straight, SIDE_L, 0);
    ASSERT_GE(c, 0);
    EXPECT_EQ(Closures(model)[c].wall, straight);
    EXPECT_EQ(ClosurePoints(c), L"(3.150,0.000)* (3.050,0.000)* (2.850,0.000)* ");
}

// A wall meeting another one's face in a T ends on that face; the wall it meets runs through.
TEST_F(LayerEnds, TeeEndsOnTheFaceItMeets) {
    std::vector<seg_data*> through = Run({{0, 0}, {6, 0}});
    OpenFace(through[0], L"PL1", 2.85, 3.15);
    Run({{3, -0.15}, {3, -3}}, false, false, true);
    ASSERT_EQ(CloseModel(Composition({{0.1, 1}, {0.1, 1}, {0, 1}})), 0);
    const int stem = WallStartingAt(3.15, -0.15), wall = WallStartingAt(0, 0.15);
    ASSERT_GE(stem, 0);
    EXPECT_EQ(ClosurePoints(ClosureAt(stem, SIDE_L, 0)),
              L"(3.150,-0.150)* (3.050,-0.150)* (2.950,-0.150)* (2.850,-0.150)* ");
    EXPECT_EQ(ClosurePoints(ClosureAt(wall, SIDE_L, 1)),
              L"(6.000,0.150)* (6.000,0.050)* (6.000,-0.050)* (6.000,-0.150)* ");
}

// Mode 0 follows the reveal of a window; the L face's ends at the opening and the P face's share the closure.
TEST_F(LayerEnds, WindowRevealIsFollowed) {
    std::vector<seg_data*> wall = Run({{0, 0}, {4, 0}});
    OpenFace(wall[0], L"LL1", 1.5, 2.5);
    OpenFace(wall[0], L"PL1", 1.6, 2.5);
    Reveal({{{1.5, 0.15}, {1.5, 0.05}, {1.6, 0.05}, {1.6, -0.15}}, {{2.5, 0.15}, {2.5, -0.15}}}, L"TKWAL012S");
    ASSERT_EQ(CloseModel(Composition({{0.1, 1}, {0.1, 1}, {0, 1}})), 0);
    ASSERT_EQ(model.walls.count, 2);
    const model_edge& first_l = Edges(model)[Walls(model)[0].first_edge];
    const int at_opening = first_l.closure_end;
    ASSERT_GE(at_opening, 0);
    EXPECT_EQ(ClosurePoints(at_opening),
              L"(1.500,0.150)* (1.500,0.050)* (1.500,0.050) (1.600,0.050) (1.600,-0.050)* (1.600,-0.150)* ");
    EXPECT_EQ(Closures(model)[at_opening].flags, CLOSURE_OUTLINE | CLOSURE_ON_BOUNDARY);
    const model_edge& second_l = Edges(model)[Walls(model)[0].first_edge + 1];
    EXPECT_EQ(ClosurePoints(second_l.closure_start), L"(2.500,0.150)* (2.500,0.050)* (2.500,-0.050)* (2.500,-0.150)* ");
}

// Mode 3 sets the last layer but one back by the closing value behind the reveal; the rebate region lies between.
TEST_F(LayerEnds, RebateSetsOneLayerBack) {
    wall_params.thickness = 0.5;
    std::vector<seg_data*> wall = Run({{0, 0}, {4, 0}});
    OpenFace(wall[0], L"LL1", 1.5, 2.5);
    OpenFace(wall[0], L"PL1", 1.5, 2.5);
    Reveal({{{1.5, 0.25}, {1.5, -0.25}}, {{2.5, 0.25}, {2.5, -0.25}}}, L"TKWAL012S");
    ASSERT_EQ(CloseModel(Composition({{0.1, 1}, {0.1, 1}, {0.1, 1}, {0.1, 1}, {0.1, 1}}, 3, 0.1)), 0);
    const model_edge& first_l = Edges(model)[Walls(model)[0].first_edge];
    ASSERT_GE(first_l.closure_end, 0);
    EXPECT_EQ(ClosurePoints(first_l.closure_end),
              L"(1.500,0.250)* (1.500,0.150)* (1.500,0.050)* (1.500,-0.050) (1.400,-0.050)* (1.400,-0.150)* "
              L"(1.500,-0.150) (1.500,-0.250)* ");
    ASSERT_GE(first_l.rebate_end, 0);
    std::wstring region;
    for (int i = first_l.rebate_end; i < model.rebates.count; ++i) {
        region += At(Rebates(model)[i].point) + L" ";
        if (Rebates(model)[i].flags & CLOSURE_LAST) break;
    }
    EXPECT_EQ(region, L"(1.400,-0.050) (1.400,-0.150) (1.500,-0.150) (1.500,-0.050) ");
    // Closing lines: along boundary 3 from the reveal to the rebate line, and along the rebate line.
    const closure_point* r = &Closures(model)[first_l.closure_end];
    EXPECT_EQ(r[3].flags & CLOSURE_LINE, CLOSURE_LINE);
    EXPECT_EQ(r[3].boundary, 2);
    EXPECT_EQ(r[4].flags & CLOSURE_LINE, CLOSURE_LINE);
    EXPECT_EQ(r[5].flags & CLOSURE_LINE, 0);
}

// Every wall of a closed ring meets the next in a junction; no free end is closed across.
TEST_F(LayerEnds, RingIsClosedByJunctionsOnly) {
    Run({{0, 0}, {4, 0}, {4, 3}, {0, 3}}, true);
    ASSERT_EQ(CloseModel(Composition({{0.1, 1}, {0.1, 1}, {0, 1}})), 0);
    ASSERT_EQ(model.walls.count, 4);
    EXPECT_EQ(model.closures.count, 16);
    for (int i = 0; i < model.closures.count; ++i) EXPECT_EQ(Closures(model)[i].wall, -1);
}

}  // namespace
