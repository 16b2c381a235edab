// The model of a run's new walls, made from the segment records: two face edges and one wall per record.
#include "qx058/new_wall_strata.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "editor/ucs.h"
#include "sandwich/wall_model.h"
#include "walls/draw_segment.h"
#include "walls/segment_fixture.h"

namespace {

using wallstest::SegmentTest;

struct NewWallModelTest : SegmentTest {
    wall_model model{};
    void SetUp() override {
        SegmentTest::SetUp();
        ResetPointPool();
        InitWallModel(&model);
    }
    void TearDown() override {
        FreeWallModel(&model);
        FreePointPool();
        seg_table.current = -1;
        SegmentTest::TearDown();
    }
    // The run in the table, each record drawn.
    void Table(std::initializer_list<seg_data*> run) {
        int i = 0;
        for (seg_data* s : run) {
            seg_table.slots[i] = s;
            DrawSegment(s, static_cast<std::int16_t>(i));
            ++i;
        }
        seg_table.current = static_cast<std::int16_t>(i);
    }
    const double* At(std::int32_t index) const { return PoolPoint(index); }
};

// Two straight walls and an arc wall: six edges (L then P of each) and three walls on the strata layer of their
// plan base; the arc's edges run counter-clockwise through their middle, about the arc's centre.
TEST_F(NewWallModelTest, TwoStraightWallsAndAnArc) {
    seg_data* a = Straight(3, -4, 3, 0);
    seg_data* b = Straight(3, 0, 0, 3);
    seg_data* c = Arc(3, std::numbers::pi / 2, std::numbers::pi, 3);
    Table({a, b, c});
    AddNewSegmentsToModel(&model, 0);
    ASSERT_EQ(model.edges.count, 6);
    ASSERT_EQ(model.walls.count, 3);
    for (int w = 0; w < 3; ++w) {
        const model_wall& wall = Walls(model)[w];
        EXPECT_EQ(std::wstring(wall.layer), L"TKWAL012H");
        EXPECT_EQ(wall.flags, WALL_QX_WW | WALL_REF_ANGLE);
        EXPECT_EQ(wall.first_edge, 2 * w);
        EXPECT_EQ(wall.straight, w < 2 ? 1 : 0);
        EXPECT_EQ(Edges(model)[2 * w].side, SIDE_L);
        EXPECT_EQ(Edges(model)[2 * w + 1].side, SIDE_P);
        EXPECT_EQ(Edges(model)[2 * w].wall, w);
    }
    EXPECT_EQ(std::wstring(Walls(model)[1].group_app), std::wstring(b->group_app));
    const model_edge& left = Edges(model)[4];
    ASSERT_NE(left.third, -1);
    EXPECT_NEAR(At(left.start)[0], 0, 1e-9);  // radius 2.85 at 90 degrees
    EXPECT_NEAR(At(left.start)[1], 2.85, 1e-9);
    EXPECT_NEAR(At(left.second)[0], -2.85 * std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(At(left.second)[1], 2.85 * std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(At(left.third)[0], -2.85, 1e-9);
    EXPECT_NEAR(At(left.centre)[0], 0, 1e-9);
    // The strata layer is made once.
    EXPECT_EQ(std::count(wallstest::layers.made.begin(), wallstest::layers.made.end(), L"TKWAL012H"), 1);
    // The solid fill's layer.
    FreeWallModel(&model);
    InitWallModel(&model);
    AddNewSegmentsToModel(&model, 1);
    EXPECT_EQ(std::wstring(Walls(model)[2].layer), L"TKWAL012C");
}

// A clockwise arc keeps the counter-clockwise order of the host's ARC: its edge starts at the record's end.
TEST_F(NewWallModelTest, ClockwiseArcStartsAtItsEnd) {
    seg_data* c = Arc(3, std::numbers::pi / 2, std::numbers::pi, 3);
    std::int16_t toggle = 0;
    SwapSegmentSides(c, &toggle);
    ASSERT_EQ(c->arc_dir, 1);
    Table({c});
    AddNewSegmentsToModel(&model, 0);
    ASSERT_EQ(model.edges.count, 2);
    const model_edge& left = Edges(model)[0];
    EXPECT_NEAR(At(left.start)[0], 0, 1e-9);
    EXPECT_NEAR(At(left.start)[1], 2.85, 1e-9);
    EXPECT_NEAR(At(left.second)[1], 2.85 * std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(At(left.third)[0], -2.85, 1e-9);
}

// In a UCS moved up to a floor and turned, the plan points lie at the UCS's z 0, in world coordinates; the record is
// unchanged.
TEST_F(NewWallModelTest, PointsInWorldCoordinatesAtTheFloor) {
    seg_data* a = Straight(0, 0, 4, 0);
    for (auto& corner : a->corner) corner[2] += 0.5;
    a->base = 0.5;
    ASSERT_TRUE(qx::set_current_ucs(qx::Ucs{{10, 20, 5}, {0, 1, 0}, {-1, 0, 0}}));
    Table({a});
    const seg_data before = *a;
    AddNewSegmentsToModel(&model, 0);
    ASSERT_EQ(model.edges.count, 2);
    EXPECT_NEAR(At(Edges(model)[0].start)[0], 9.85, 1e-9);
    EXPECT_NEAR(At(Edges(model)[0].start)[1], 20, 1e-9);
    EXPECT_NEAR(At(Edges(model)[0].start)[2], 5, 1e-9);
    EXPECT_NEAR(At(Edges(model)[1].second)[1], 24, 1e-9);
    for (int k = 0; k < 8; ++k) {
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(a->corner[k][j], before.corner[k][j], 1e-12);
    }
}

}  // namespace
