// Picking drawn walls: accepted by type code and floor, refused with the messages, plan-only walls, locked layers,
// the crossing window around a pick that found another entity, and misses.
#include "walls/wall_picking.h"

#include "apps/session.h"
#include "editor/input_queue.h"
#include "editor/transcript.h"
#include "segment_fixture.h"
#include "support/layer_states.h"

namespace {

using wallstest::layers;
using wallstest::SegmentTest;

struct PickWalls : SegmentTest {
    void SetUp() override {
        SegmentTest::SetUp();
        qx::start_session();
        qx::clear_input();
    }
    void TearDown() override {
        qx::clear_input();
        SegmentTest::TearDown();
    }
    // A wall of the type code along y = y0 on the current base's layers.
    seg_data* Wall(const wchar_t* type, double y0, std::int16_t mode = -2) {
        std::wcscpy(wall_params.type_code, type);
        wall_params.wall_mode = mode;
        seg_data* s = Straight(0, y0, 4, y0);
        s->mode = mode;
        wchar_t none[kWallLayerSize] = L"";
        MakeWallLayer(nullptr, 0, none);
        DrawSegment(s, 0);
        return s;
    }
    struct Result {
        int status;
        std::int16_t kind;
        std::wstring types;
        ads_point point;
    };
    Result Pick(const wchar_t* types, const wchar_t* floor, const std::wstring& input) {
        qx::queue_script_text(input);
        Result r{0, 0, types, {0, 0, 0}};
        wchar_t buffer[kTypeListSize];
        std::wcscpy(buffer, types);
        ads_name ent{0, 0};
        r.status = PickWall(buffer, nullptr, floor, L"Pick", L"wrong kind", ent, r.point, &r.kind, nullptr, nullptr);
        r.types = buffer;
        return r;
    }
    static bool Printed(const std::wstring& text) { return qx::transcript().text.find(text) != std::wstring::npos; }
};

// A pick on a hole piece is refused without a word for walls, with the error text for arcs; a pick on a wall is
// taken with its type code and kind; Escape answers RTCAN.
TEST_F(PickWalls, ByTypeCode) {
    Wall(L"03", 0);
    Wall(L"01", 5);
    const Result wall = Pick(L"000102", nullptr, L"2,0.15\n2,5.15\n");
    EXPECT_EQ(wall.status, RTNORM);
    EXPECT_EQ(wall.types, L"01");
    EXPECT_EQ(wall.kind, -2);
    EXPECT_NEAR(wall.point[1], 5.15, 1e-9);
    EXPECT_FALSE(Printed(L"wrong kind"));
    EXPECT_EQ(Pick(L"02", nullptr, L"2,0.15\n<esc>\n").status, RTCAN);
    EXPECT_TRUE(Printed(L"wrong kind"));
}

// A wall of another floor is refused with message 2737; a plan-only wall is kind -3; a locked wall layer with
// QX_050_5 set ends the pick with message 3505.
TEST_F(PickWalls, FloorsPlanOnlyAndLockedLayers) {
    layers.current_base = L"TKWAL02";
    Wall(L"00", 0);
    layers.current_base = L"TKWAL01";
    Wall(L"00", 5, -3);
    const Result plan = Pick(L"000102", L"01", L"2,0.15\n2,5.15\n");
    EXPECT_TRUE(Printed(L"qxads02#2737"));
    EXPECT_EQ(plan.status, RTNORM);
    EXPECT_EQ(plan.kind, -3);
    JSetLayerState(L"TKWAL012S", LAYER_LOCKED, 1);
    wall_params.auto_crossing = 1;
    EXPECT_EQ(Pick(L"000102", nullptr, L"2,5.15\n").status, RTERROR);
    EXPECT_TRUE(Printed(L"qxads02#3505"));
}

// A pick that finds another entity (a line drawn over the wall) takes the wall from the tiny crossing window around
// the point; a pick far from everything misses and the prompt comes again.
TEST_F(PickWalls, CrossingWindowAndMisses) {
    Wall(L"00", 0);
    const ads_point a{0, 0.155, 0}, b{4, 0.155, 0};
    resbuf* line = acutBuildList(RTDXF0, L"LINE", 10, a, 11, b, 0);
    ASSERT_EQ(acdbEntMake(line), RTNORM);
    acutRelRb(line);
    const Result r = Pick(L"00", nullptr, L"50,50\n2,0.155\n");
    EXPECT_EQ(r.status, RTNORM);
    EXPECT_EQ(r.types, L"00");
    EXPECT_NEAR(r.point[1], 0.155, 1e-6);  // snapped to the nearest object, the line
    EXPECT_EQ(std::count(qx::transcript().text.begin(), qx::transcript().text.end(), L'P'), 2);
}

}  // namespace
