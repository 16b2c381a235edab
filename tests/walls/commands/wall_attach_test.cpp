// Runs attached to existing walls with T-joins, and the end of a wall closed with qx714.
#include <gtest/gtest.h>

#include "wall_session.h"

namespace {

using wallcommands::Sorted;
using wallcommands::WallSession;
using V = std::vector<std::wstring>;

// Two walls 6 apart along x, drawn without caps.
struct WallAttach : WallSession {
    void SetUp() override {
        WallSession::SetUp();
        ASSERT_TRUE(
            Run(L"(setq QXE5 0)\nqx050-00x\nclick accept\n0,0\n10,0\nFinish\n"
                L"qx050-00x\nclick accept\n0,6\n10,6\nFinish\n"));
        qx::clear_transcript();
    }
};

// The run's start on the lower wall by the distance 4 from its nearer end, its end on the upper wall by a point:
// the new wall runs between the faces, both walls are opened where it meets them (QX_050_5 1: no joint line).
TEST_F(WallAttach, StartByDistanceEndByPoint) {
    ASSERT_TRUE(Run(L"qx050-00x\nclick accept\nJoin\n5,0.15\n4\nJoin\n5,5.85\n4,9\n"));
    EXPECT_TRUE(Printed(L"Pick the wall to attach to: 5,0.15"));
    EXPECT_TRUE(Printed(L"End point on the wall: 4,9"));
    EXPECT_EQ(Lines(L"G3:00"),
              Sorted(V{L"3DFACE S1TK0013 G3:00 QX_WW:LP1 (3.850,0.150,0.000) (3.850,5.850,0.000) (3.850,5.850,2.800) "
                       L"(3.850,0.150,2.800)",
                       L"3DFACE S1TK0013 G3:00 QX_WW:PP1 (4.150,0.150,0.000) (4.150,5.850,0.000) (4.150,5.850,2.800) "
                       L"(4.150,0.150,2.800)",
                       L"LINE S1TK0012S G3:00 QX_WW:PL1 (4.150,0.150,0.000) (4.150,5.850,0.000)",
                       L"LINE S1TK0012S QX_WW:LL1 G3:00 (3.850,0.150,0.000) (3.850,5.850,0.000)"}));
    EXPECT_EQ(Lines(L"QX_WW:LL1 G1:00"),
              Sorted(V{L"LINE S1TK0012S QX_WW:LL1 G1:00 (0.000,0.150,0.000) (3.850,0.150,0.000)",
                       L"LINE S1TK0012S QX_WW:LL1 G1:00 (4.150,0.150,0.000) (10.000,0.150,0.000)"}));
    EXPECT_EQ(Lines(L"G2:00 QX_WW:PL1"),
              Sorted(V{L"LINE S1TK0012S G2:00 QX_WW:PL1 (0.000,5.850,0.000) (3.850,5.850,0.000)",
                       L"LINE S1TK0012S G2:00 QX_WW:PL1 (4.150,5.850,0.000) (10.000,5.850,0.000)"}));
    EXPECT_EQ(Count(L"G1:00 QX_WW:LP1"), 2);
    EXPECT_EQ(Count(L"QX_WW:C"), 0);  // the attached ends get no caps
}

// The start by a point picked at the distance prompt, the end by the distance 3 (Enter switches to it); with
// QX_050_5 5 the upper wall gets a joint line in colour QX_050_6 across the opening.
TEST_F(WallAttach, StartByPointEndByDistanceWithJointLine) {
    ASSERT_TRUE(Run(L"(setq QX_050_5 5 QX_050_6 2)\nqx050-00x\nclick accept\nJoin\n5,0.15\n6,3\nJoin\n5,5.85\n\n3\n"));
    EXPECT_TRUE(Printed(L"Distance along the wall"));
    // The slanted wall from (6, 0.15) to (3, 5.85), its corners cut by the faces it meets.
    EXPECT_EQ(Lines(L"QX_WW:LL1 G3:00"),
              (V{L"LINE S1TK0012S QX_WW:LL1 G3:00 (5.830,0.150,0.000) (2.830,5.850,0.000)"}));
    EXPECT_EQ(Lines(L" c2"), Sorted(V{L"LINE S1TK0012S G2:00 QX_WW:PL1 c2 (2.830,5.850,0.000) (3.170,5.850,0.000)",
                                      L"LINE S1TK0012S QX_WW:LL1 G1:00 c2 (5.830,0.150,0.000) (6.170,0.150,0.000)"}));
}

// QX_050_5 0 leaves a straight wall alone; a higher new wall gets an end-face piece above the picked wall.
TEST_F(WallAttach, NeverOpenedAndAHigherWall) {
    ASSERT_TRUE(Run(L"(setq QX_050_5 0)\nqx050-00x\nclick accept\nJoin\n5,0.15\n4\n4,3\nFinish\n"));
    EXPECT_EQ(Count(L"QX_WW:LL1 G1:00"), 1);
    ASSERT_TRUE(Run(L"(setq QX_050_5 1 QXH1 3.5)\nqx050-00x\nclick accept\nJoin\n5,-0.15\n4\n4,-3\nFinish\n"));
    EXPECT_EQ(Count(L"G1:00 QX_WW:PL1"), 2);
    EXPECT_EQ(Lines(L"G4:00 QX_WW:CPZ1"),
              (V{L"3DFACE S1TK0013 G4:00 QX_WW:CPZ1 (4.150,-0.150,2.800) (3.850,-0.150,2.800) (3.850,-0.150,3.500) "
                 L"(4.150,-0.150,3.500)"}))
        << testing::PrintToString(Summary());
}

// Escape at the attach pick ends the run: what was drawn stays, the command ends.
TEST_F(WallAttach, EscapeAtThePickEndsTheRun) {
    ASSERT_TRUE(Run(L"qx050-00x\nclick accept\n0,3\n4,3\nJoin\n<esc>\n"));
    EXPECT_EQ(Count(L"QX_WW:LL1 G3:00"), 1);
    EXPECT_EQ(Groups().size(), 3u);
}

// qx714 closes the open end picked; a capped end is refused with message 2838 and the pick asked again; Escape
// then ends the command and the frame takes back its undo group, which holds nothing: the caps made before stay.
TEST_F(WallAttach, CloseAWallEnd) {
    ASSERT_TRUE(Run(L"qx714x\n9,0.15\n"));
    EXPECT_EQ(Lines(L"G1:00 QX_WW:CLK1"),
              (V{L"LINE S1TK0012S G1:00 QX_WW:CLK1 (10.000,0.150,0.000) (10.000,-0.150,0.000)"}));
    EXPECT_EQ(Count(L"G1:00 QX_WW:CPK1"), 1);
    const V before = Summary();
    ASSERT_TRUE(Run(L"qx714x\n9,0.15\n<esc>\n"));
    EXPECT_TRUE(Printed(L"This end of the wall is already closed."));
    EXPECT_EQ(Summary(), before);
}

}  // namespace

namespace {

using wallcommands::AuditSaved;

// A drawing with every kind of wall entity the commands make (plan lines and arcs, side faces and facets, steps,
// caps, openings of T-joins with joint lines, wire outlines) saves as DXF that an independent reader audits clean.
TEST_F(WallAttach, SavedDrawingIsAuditedClean) {
    ASSERT_TRUE(
        Run(L"(setq QXE5 1 QX_050_5 5 QXZO \"1\")\nqx050-00x\nclick accept\nJoin\n5,0.15\n4\n4,3\n"
            L"Arc\nclick last_direction_point\n6,5\n8,5\n\nset wall_height_edt_key 3.5\nclick accept\n8,3\n"
            L"Next\nFinish\n"));
    EXPECT_TRUE(Printed(L"Step at the corner"));
    EXPECT_EQ(Count(L"POLYLINE"), 5);  // the wire outlines of four segments and the step
    EXPECT_EQ(AuditSaved("wall_commands.dxf"), "0 " + std::to_string(Summary().size()) + "\n");
}

}  // namespace
