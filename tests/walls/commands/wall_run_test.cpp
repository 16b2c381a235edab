// Wall runs drawn with qx050-00x: straight segments closed into a rectangle, steps where heights differ, polar and
// dragged input, undo, and the caps of a finished run.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/transcript.h"
#include "wall_session.h"

namespace {

using wallcommands::FacePoints;
using wallcommands::Sorted;
using wallcommands::WallSession;
using V = std::vector<std::wstring>;

struct WallRun : WallSession {};

// Three points and the close keyword: four walls mitred at every corner, each one part of two plan lines and two
// side faces on the layers of the current floor, no caps; the command ends.
TEST_F(WallRun, RectangleClosed) {
    ASSERT_TRUE(Run(L"qx050-00x\nclick accept\n0,0\n5,0\n5,4\n0,4\nClose\n"));
    EXPECT_EQ(
        Summary(),
        Sorted(V{L"3DFACE S1TK0013 G1:00 QX_WW:PP1 (-0.150,-0.150,0.000) (5.150,-0.150,0.000) (5.150,-0.150,2.800) "
                 L"(-0.150,-0.150,2.800)",
                 L"3DFACE S1TK0013 G1:00 QX_WW:LP1 (0.150,0.150,0.000) (4.850,0.150,0.000) (4.850,0.150,2.800) "
                 L"(0.150,0.150,2.800)",
                 L"3DFACE S1TK0013 G2:00 QX_WW:LP1 (4.850,0.150,0.000) (4.850,3.850,0.000) (4.850,3.850,2.800) "
                 L"(4.850,0.150,2.800)",
                 L"3DFACE S1TK0013 G2:00 QX_WW:PP1 (5.150,-0.150,0.000) (5.150,4.150,0.000) (5.150,4.150,2.800) "
                 L"(5.150,-0.150,2.800)",
                 L"3DFACE S1TK0013 G3:00 QX_WW:LP1 (4.850,3.850,0.000) (0.150,3.850,0.000) (0.150,3.850,2.800) "
                 L"(4.850,3.850,2.800)",
                 L"3DFACE S1TK0013 G3:00 QX_WW:PP1 (5.150,4.150,0.000) (-0.150,4.150,0.000) (-0.150,4.150,2.800) "
                 L"(5.150,4.150,2.800)",
                 L"3DFACE S1TK0013 G4:00 QX_WW:LP1 (0.150,3.850,0.000) (0.150,0.150,0.000) (0.150,0.150,2.800) "
                 L"(0.150,3.850,2.800)",
                 L"3DFACE S1TK0013 G4:00 QX_WW:PP1 (-0.150,4.150,0.000) (-0.150,-0.150,0.000) (-0.150,-0.150,2.800) "
                 L"(-0.150,4.150,2.800)",
                 L"LINE S1TK0012S G1:00 QX_WW:PL1 (-0.150,-0.150,0.000) (5.150,-0.150,0.000)",
                 L"LINE S1TK0012S G2:00 QX_WW:PL1 (5.150,-0.150,0.000) (5.150,4.150,0.000)",
                 L"LINE S1TK0012S G3:00 QX_WW:PL1 (5.150,4.150,0.000) (-0.150,4.150,0.000)",
                 L"LINE S1TK0012S G4:00 QX_WW:PL1 (-0.150,4.150,0.000) (-0.150,-0.150,0.000)",
                 L"LINE S1TK0012S QX_WW:LL1 G1:00 (0.150,0.150,0.000) (4.850,0.150,0.000)",
                 L"LINE S1TK0012S QX_WW:LL1 G2:00 (4.850,0.150,0.000) (4.850,3.850,0.000)",
                 L"LINE S1TK0012S QX_WW:LL1 G3:00 (4.850,3.850,0.000) (0.150,3.850,0.000)",
                 L"LINE S1TK0012S QX_WW:LL1 G4:00 (0.150,3.850,0.000) (0.150,0.150,0.000)"}));
    EXPECT_TRUE(Printed(L"Next point or [Arc/Close/Join/Undo/Finish] <Settings>: "));
    // The faces of two joined segments share their corner edge exactly.
    const auto groups = Groups();
    ASSERT_EQ(groups.size(), 4u);
    for (std::size_t g = 0; g < 4; ++g) {
        for (const wchar_t* code : {L"LP1", L"PP1"}) {
            const auto a = FacePoints(groups[g], code), b = FacePoints(groups[(g + 1) % 4], code);
            ASSERT_EQ(a.size(), 1u);
            ASSERT_EQ(b.size(), 1u);
            // The end edge of one (points 11, 12) is the start edge of the next (points 10, 13).
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(a[0][3 + k], b[0][k]) << g << " " << testing::PrintToString(code);
                EXPECT_EQ(a[0][6 + k], b[0][9 + k]);
            }
        }
    }
}

}  // namespace

namespace {

using wallcommands::Sorted;

// An L whose second segment is higher: the user chooses the step after the first segment (message 2418), which
// gets the new height; the end face above the lower wall closes the step, and both ends get their caps.
TEST_F(WallRun, LWithDifferentHeightsGetsAStep) {
    ASSERT_TRUE(
        Run(L"qx050-00x\nclick accept\n0,0\n5,0\n\nset wall_height_edt_key 3.5\nclick accept\n5,4\nNext\n"
            L"Finish\n"));
    EXPECT_TRUE(Printed(L"Step at the corner or [Previous height 2.800/Next height 3.500] <Settings>: Next"));
    const auto groups = Groups();
    ASSERT_EQ(groups.size(), 3u);  // the first wall, the step and the second wall
    EXPECT_EQ(Lines(L"G1:00 QX_WW:LP1"),
              (V{L"3DFACE S1TK0013 G1:00 QX_WW:LP1 (0.000,0.150,0.000) (4.850,0.150,0.000) (4.850,0.150,2.800) "
                 L"(0.000,0.150,2.800)"}));
    EXPECT_EQ(Lines(L"G2:00 QX_WW:PP1"),
              (V{L"3DFACE S1TK0013 G2:00 QX_WW:PP1 (4.850,-0.150,0.000) (5.150,-0.150,0.000) (5.150,-0.150,3.500) "
                 L"(4.850,-0.150,3.500)"}));
    EXPECT_EQ(Lines(L"G3:00 QX_WW:LP1"),
              (V{L"3DFACE S1TK0013 G3:00 QX_WW:LP1 (4.850,0.150,0.000) (4.850,4.000,0.000) (4.850,4.000,3.500) "
                 L"(4.850,0.150,3.500)"}));
    // The step's start face above the first wall's top.
    EXPECT_EQ(Lines(L"QX_WW:CPZ1 (4.850"),
              (V{L"3DFACE S1TK0013 G2:00 QX_WW:CPZ1 (4.850,0.150,2.800) (4.850,-0.150,2.800) (4.850,-0.150,3.500) "
                 L"(4.850,0.150,3.500)"}));
    EXPECT_EQ(Count(L"G1:00 QX_WW:CLZ1"), 1);
    EXPECT_EQ(Count(L"G3:00 QX_WW:CLK1"), 1);
}

// Polar input: a typed direction and distance, Enter for the last distance, the previous direction's keyword, and
// a point at the distance prompt giving its distance from the start.
TEST_F(WallRun, PolarInput) {
    ASSERT_TRUE(Run(L"(setq QXE5 0)\nqx050-00x\nclick mode_polar\nclick accept\n0,0\n0\n5\n90\n\n90\n3,8\nFinish\n"));
    EXPECT_TRUE(Printed(L"Direction or [Arc/Join/Undo/Finish/0] <Settings>: 90"));
    EXPECT_TRUE(Printed(L"Direction or [Arc/Close/Join/Undo/Finish/90] <Settings>: 90"));
    const V plan = Lines(L"QX_WW:LL1");
    EXPECT_EQ(plan, Sorted(V{L"LINE S1TK0012S QX_WW:LL1 G1:00 (0.000,0.150,0.000) (4.850,0.150,0.000)",
                             L"LINE S1TK0012S QX_WW:LL1 G2:00 (4.850,0.150,0.000) (4.850,5.000,0.000)",
                             L"LINE S1TK0012S QX_WW:LL1 G3:00 (4.850,5.000,0.000) (4.850,8.606,0.000)"}));
}

// Dragged input with ORTHOMODE: the cursor's position draws the rubber band, the end snaps to the axis of the
// larger difference, and nothing of the band stays on the screen.
TEST_F(WallRun, DraggedWithOrtho) {
    ASSERT_TRUE(
        Run(L"(setq QXE5 0)\n(setvar \"ORTHOMODE\" 1)\nqx050-00x\nclick mode_dragg\nclick accept\n0,0\n4,1\nFinish\n"));
    EXPECT_EQ(Lines(L"QX_WW:LL1"), (V{L"LINE S1TK0012S QX_WW:LL1 G1:00 (0.000,0.150,0.000) (4.000,0.150,0.000)"}));
    EXPECT_TRUE(qx::visible_vectors().empty());
}

// Five segments, then undo 2 and undo 1: the last three are gone and the run goes on from the end of the second;
// undo more than there are: the messages and nothing changes.
TEST_F(WallRun, UndoTheLastSegmentsTwice) {
    ASSERT_TRUE(
        Run(L"(setq QXE5 0)\nqx050-00x\nclick accept\n0,0\n4,0\n4,4\n8,4\n8,8\n12,8\nUndo\n2\nUndo\n\n"
            L"Undo\n6\n0,4\nFinish\n"));
    EXPECT_TRUE(Printed(L"Only 2 segments are drawn."));
    const V plan = Lines(L"QX_WW:LL1");
    EXPECT_EQ(plan, Sorted(V{L"LINE S1TK0012S QX_WW:LL1 G1:00 (0.000,0.150,0.000) (3.850,0.150,0.000)",
                             L"LINE S1TK0012S QX_WW:LL1 G2:00 (3.850,0.150,0.000) (3.850,3.850,0.000)",
                             L"LINE S1TK0012S QX_WW:LL1 G3:00 (3.850,3.850,0.000) (0.000,3.850,0.000)"}));
}

// Finishing with QXE5 2 asks at each end: yes at the start, no at the end.
TEST_F(WallRun, FinishAsksForTheCaps) {
    ASSERT_TRUE(Run(L"(setq QXE5 2)\nqx050-00x\nclick accept\n0,0\n4,0\n4,4\nFinish\nYes\nNo\n"));
    EXPECT_TRUE(Printed(L"Close this end of the wall with a cap? [Yes/No] <Yes>: Yes"));
    EXPECT_EQ(Count(L"QX_WW:CPZ1"), 1);
    EXPECT_EQ(Count(L"QX_WW:CLZ1"), 1);
    EXPECT_EQ(Count(L"QX_WW:CPK1"), 0);
}

// Every way of the arc dialog in one run, each arc a part of two plan ARCs and its facets, tangent arcs meeting
// their neighbours on the same radius line.
TEST_F(WallRun, ArcsOfEveryWay) {
    ASSERT_TRUE(
        Run(L"(setq QXE5 0 QXZO \"2\")\nqx050-00x\nclick accept\n0,0\n4,0\n"
            L"Arc\nclick last_direction_point\n8,4\n"
            L"Arc\nclick last_direction_direction\n0,8\n-10,8\n"
            L"Arc\nclick last_direction_distance\n4\n1\n0,20\n"
            L"Arc\nclick last_direction_radius\n\n6\n-20,20\nLarge\n"
            L"Arc\nclick last_point_point\n-24,0\n-22,-2\n"
            L"Arc\nclick last_point_direction\n-18,-2\n1\n-20,-10\n"
            L"Arc\nclick last_point_radius\n-14,-2\n2\n-16,-10\n"
            L"Arc\nclick two_touch_lines\n-10,-2\n0,-20\n0,20\nFinish\n"));
    const auto arcs = Lines(L"ARC");
    EXPECT_EQ(arcs.size(), 16u) << testing::PrintToString(arcs);
    // The first arc continues the line tangentially about (4, 4); the second continues it on the same circle, its
    // inner face mitred with the next arc, which leaves at an angle.
    EXPECT_EQ(Lines(L"G2:02 QX_WW:PL1"), (V{L"ARC S1TK0012S G2:02 QX_WW:PL1 (4.000,4.000,0.000) 4.150 4.712 0.000"}));
    EXPECT_EQ(Lines(L"QX_WW:LL1 G3:02"), (V{L"ARC S1TK0012S QX_WW:LL1 G3:02 (4.000,4.000,0.000) 3.850 0.000 1.591"}));
}

}  // namespace

namespace {

// The ends of the ARCs of a code in the order made: each ARC's start and end point in plan.
std::vector<std::vector<double>> ArcEnds(const std::wstring& code) {
    std::vector<std::vector<double>> ends;
    WallSession::ForEach([&](const ads_name, resbuf* data) {
        double centre[3] = {0, 0, 0}, radius = 0, start = 0, end = 0;
        bool arc = false, coded = false;
        std::wstring app;
        for (resbuf* rb = data; rb; rb = rb->rbnext) {
            if (rb->restype == 0) arc = std::wstring(rb->resval.rstring) == L"ARC";
            if (rb->restype == 10) std::copy(rb->resval.rpoint, rb->resval.rpoint + 3, centre);
            if (rb->restype == 40) radius = rb->resval.rreal;
            if (rb->restype == 50) start = rb->resval.rreal;
            if (rb->restype == 51) end = rb->resval.rreal;
            if (rb->restype == 1001) app = rb->resval.rstring;
            if (rb->restype == 1000 && app == L"QX_WW") coded = code == rb->resval.rstring;
        }
        if (arc && coded)
            ends.push_back({centre[0] + radius * std::cos(start), centre[1] + radius * std::sin(start),
                            centre[0] + radius * std::cos(end), centre[1] + radius * std::sin(end)});
    });
    return ends;
}

// Two arcs meeting at a right angle: both faces of the first end where the same faces of the second begin (the
// outer face's mitre point lies beyond the second arc's start).
TEST_F(WallRun, ArcsMeetAtACorner) {
    ASSERT_TRUE(
        Run(L"(setq QXE5 0 QXZO \"2\")\nqx050-00x\nclick accept\n0,0\nArc\nclick last_point_point\n2,2\n4,0\n"
            L"Arc\nclick last_point_point\n5,1\n4,2\nFinish\n"));
    for (const wchar_t* code : {L"LL1", L"PL1"}) {
        const auto ends = ArcEnds(code);
        ASSERT_EQ(ends.size(), 2u);
        // The first arc runs clockwise: its ARC starts at its end; the second runs counter-clockwise.
        EXPECT_NEAR(ends[0][0], ends[1][0], 1e-9) << testing::PrintToString(code);
        EXPECT_NEAR(ends[0][1], ends[1][1], 1e-9);
    }
    EXPECT_NEAR(ArcEnds(L"PL1")[1][0], 3.845, 1e-3);
}

}  // namespace

namespace {

using wallcommands::Sorted;
using V = std::vector<std::wstring>;

// In each input mode the corner point given again 1 mm off is refused with the least length, and the run goes on
// from the corner.
struct HairOffCase {
    const wchar_t* mode;
    const wchar_t* points;  // after the start 0,0
};
const HairOffCase kHairOffCases[] = {
    {L"mode_xy", L"4,0\n4,0.001\n4,4\n"},
    {L"mode_polar", L"0\n4\n90\n0.001\n4\n"},
    {L"mode_dragg", L"4,0\n4,0.001\n4,4\n"},
};

struct WallHairOff : wallcommands::WallSession, testing::WithParamInterface<HairOffCase> {};

TEST_P(WallHairOff, PointRefusedAndTheRunGoesOn) {
    ASSERT_TRUE(Run(std::wstring(L"(setq QXE5 0)\nqx050-00x\nclick ") + GetParam().mode + L"\nclick accept\n0,0\n" +
                    GetParam().points + L"Finish\n"));
    EXPECT_TRUE(Printed(L"Too near the last point: a segment needs a tenth of its thickness, 0.030\n"));
    EXPECT_EQ(Lines(L"QX_WW:LL1"),
              Sorted(V{L"LINE S1TK0012S QX_WW:LL1 G1:00 (0.000,0.150,0.000) (3.850,0.150,0.000)",
                       L"LINE S1TK0012S QX_WW:LL1 G2:00 (3.850,0.150,0.000) (3.850,4.000,0.000)"}));
}

INSTANTIATE_TEST_SUITE_P(Modes, WallHairOff, testing::ValuesIn(kHairOffCases));

}  // namespace
