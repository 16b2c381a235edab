// qx712: walls drawn by WALL connected to a picked wall: a mitred corner, a T, the refusals, Escape and Cancel.
#include <gtest/gtest.h>

#include "wall_session.h"

namespace {

using wallcommands::Sorted;
using wallcommands::WallSession;
using V = std::vector<std::wstring>;

// Walls drawn apart with automatic crossing off; connecting runs with QX_050_5 1 (opened, no joint line).
struct ConnectWalls : WallSession {
    void Draw(const std::wstring& runs) {
        ASSERT_TRUE(Run(L"(setq QX_050_5 0)\n" + runs + L"(setq QX_050_5 1)\n"));
        qx::clear_transcript();
    }
};

// A wall ending short of the picked wall's end: both are carried to one mitre line, without caps at the corner.
TEST_F(ConnectWalls, MitredCorner) {
    Draw(L"qx050-00x\nclick accept\n0,0\n9,0\nFinish\nqx050-00x\nclick accept\n10,5\n10,1\nFinish\n");
    ASSERT_TRUE(Run(L"qx712x\n10.15,3\n\n4,0.15\n"));
    EXPECT_TRUE(Printed(L"Select the walls to connect:"));
    EXPECT_TRUE(Printed(L"Settings : joint with a line"));
    EXPECT_EQ(Lines(L"QX_WW:LL1"),
              Sorted(V{L"LINE S1TK0012S G1:00 QX_WW:LL1 (0.000,0.150,0.000) (9.850,0.150,0.000)",
                       L"LINE S1TK0012S G2:00 QX_WW:LL1 (10.150,5.000,0.000) (10.150,-0.150,0.000)"}));
    EXPECT_EQ(Lines(L"QX_WW:PL1"),
              Sorted(V{L"LINE S1TK0012S G1:00 QX_WW:PL1 (0.000,-0.150,0.000) (10.150,-0.150,0.000)",
                       L"LINE S1TK0012S G2:00 QX_WW:PL1 (9.850,5.000,0.000) (9.850,0.150,0.000)"}));
    EXPECT_EQ(Lines(L"QX_WW:PP1"),
              Sorted(V{L"3DFACE S1TK0013 G1:00 QX_WW:PP1 (0.000,-0.150,0.000) (10.150,-0.150,0.000) "
                       L"(10.150,-0.150,2.800) (0.000,-0.150,2.800)",
                       L"3DFACE S1TK0013 G2:00 QX_WW:PP1 (9.850,5.000,0.000) (9.850,0.150,0.000) (9.850,0.150,2.800) "
                       L"(9.850,5.000,2.800)"}));
    EXPECT_EQ(Count(L"QX_WW:CLK1"), 0);
    EXPECT_EQ(Count(L"QX_WW:CLZ1"), 2);
}

// The run keeps a marker POINT at the origin in the drawing (seen here from the connect dialog an empty pick opens)
// and erases it at its end, whether the walls were connected or a wall was refused.
TEST_F(ConnectWalls, MarkerPointOnlyDuringTheRun) {
    Draw(L"qx050-00x\nclick accept\n0,0\n9,0\nFinish\nqx050-00x\nclick accept\n10,5\n10,1\nFinish\n");
    std::vector<V> seen;
    qx::dcl::set_dialog_line_source([&seen]() {
        seen.push_back(Lines(L"POINT "));
        return qx::next_input_line();
    });
    for (const wchar_t* script :
         {L"qx712x\n10.15,3\n\n\ncancel\n4,0.15\n", L"qx712x\n10.15,3\n\n\ncancel\n10.15,3\n"}) {
        seen.clear();
        ASSERT_TRUE(Run(script));
        ASSERT_EQ(seen.size(), 1u) << script;
        ASSERT_EQ(seen[0].size(), 1u) << script;
        EXPECT_NE(seen[0][0].find(L" (0.000,0.000,0.000)"), std::wstring::npos) << seen[0][0];
        EXPECT_EQ(Count(L"POINT "), 0) << script;
    }
    EXPECT_TRUE(Printed(L"The selected wall is the picked wall."));
}

// Whatever UCS is current, the walls are connected in the UCS of their floor (the selection is made in the user's
// UCS), and the user's UCS is current again afterwards, the floor's the one before it.
TEST_F(ConnectWalls, WorkInTheFloorUcsAndRestoreTheUsersUcs) {
    struct {
        const wchar_t* set_up;
        const wchar_t* selection;
        const wchar_t* name;
    } const kCases[] = {
        {L"UCS\nW\n", L"10.15,3", L"*WORLD*"},
        {L"UCS\n100,0\n\nUCS\nS\nMINE\nUCS\nR\nMINE\n", L"-89.85,3", L"MINE"},
    };
    for (const auto& c : kCases) {
        Draw(L"qx050-00x\nclick accept\n0,0\n9,0\nFinish\nqx050-00x\nclick accept\n10,5\n10,1\nFinish\n");
        ASSERT_TRUE(Run(c.set_up));
        ASSERT_EQ(UcsName(), c.name);
        ASSERT_TRUE(Run(L"qx712x\n" + std::wstring(c.selection) + L"\n\n4,0.15\n"));
        EXPECT_EQ(Count(L"G2:00 QX_WW:LL1 (10.150,5.000,0.000) (10.150,-0.150,0.000)"), 1) << c.name;
        EXPECT_EQ(UcsName(), c.name);
        ASSERT_TRUE(Run(L"UCS\nP\n"));
        EXPECT_EQ(UcsName(), L"01") << "the floor's UCS was current before the user's came back";
        ASSERT_TRUE(Run(L"UCS\nR\n" + std::wstring(c.name) + L"\nERASE\nALL\n\n"));
    }
}

// Plan-only walls make the same corner with their plan lines.
TEST_F(ConnectWalls, MitredCornerOfPlanOnlyWalls) {
    Draw(
        L"(setq QXZO \"2\")\nqx050-00x\nclick accept\n0,0\n9,0\nFinish\nqx050-00x\nclick accept\n10,5\n10,1\nFinish\n");
    ASSERT_TRUE(Run(L"qx712x\n10.15,3\n\n4,0.15\n"));
    EXPECT_EQ(Count(L"3DFACE"), 0);
    EXPECT_EQ(Count(L"QX_WW:LL1 (10.150,5.000,0.000) (10.150,-0.150,0.000)"), 1);
    EXPECT_EQ(Count(L"QX_WW:PL1 (0.000,-0.150,0.000) (10.150,-0.150,0.000)"), 1);
}

// A wall that the picked wall runs into: the picked wall ends at its face, which is opened there.
TEST_F(ConnectWalls, TheStemOfAT) {
    Draw(L"qx050-00x\nclick accept\n0,5\n10,5\nFinish\nqx050-00x\nclick accept\n5,0\n5,4\nFinish\n");
    ASSERT_TRUE(Run(L"qx712x\n2,5.15\n\n5.15,2\n"));
    EXPECT_EQ(Lines(L"QX_WW:PL1"),
              Sorted(V{L"LINE S1TK0012S G1:00 QX_WW:PL1 (0.000,4.850,0.000) (4.850,4.850,0.000)",
                       L"LINE S1TK0012S G1:00 QX_WW:PL1 (5.150,4.850,0.000) (10.000,4.850,0.000)",
                       L"LINE S1TK0012S G2:00 QX_WW:PL1 (5.150,0.000,0.000) (5.150,4.850,0.000)"}));
    EXPECT_EQ(Lines(L"G2:00 QX_WW:LL1"), V{L"LINE S1TK0012S G2:00 QX_WW:LL1 (4.850,0.000,0.000) (4.850,4.850,0.000)"});
    EXPECT_EQ(Count(L"G2:00 QX_WW:CLK1"), 0);
    EXPECT_EQ(Count(L"G1:00 QX_WW:PP1"), 2);
}

// Two walls reaching into the picked wall from both sides, joint lines on (QX_050_5 5, colour 2): each is cut back to
// the picked wall's face on the side it meets it, joint lines in colour 2 close the cuts, and the picked wall ends
// at their faces on the side where it was picked.
TEST_F(ConnectWalls, TwoWallsFromBothSides) {
    Draw(
        L"qx050-00x\nclick accept\n0,0\n10,0\nFinish\nqx050-00x\nclick accept\n5,5\n5,-0.1\nFinish\n"
        L"qx050-00x\nclick accept\n5,-5\n5,0.1\nFinish\n");
    ASSERT_TRUE(Run(L"(setq QX_050_5 5 QX_050_6 2)\nqx712x\n5.15,3\n4.85,-3\n\n2,0.15\n"));
    EXPECT_EQ(Lines(L"G1:00 QX_WW:LL1"), V{L"LINE S1TK0012S G1:00 QX_WW:LL1 (0.000,0.150,0.000) (4.850,0.150,0.000)"});
    EXPECT_EQ(Lines(L"G2:00 QX_WW:PL1 ("),
              V{L"LINE S1TK0012S G2:00 QX_WW:PL1 (4.850,5.000,0.000) (4.850,0.150,0.000)"});
    EXPECT_EQ(Lines(L"G3:00 QX_WW:LL1 ("),
              V{L"LINE S1TK0012S G3:00 QX_WW:LL1 (4.850,-5.000,0.000) (4.850,-0.150,0.000)"});
    EXPECT_EQ(Lines(L" c2 "), Sorted(V{L"LINE S1TK0012S G2:00 QX_WW:PL1 c2 (4.850,0.150,0.000) (4.850,-0.100,0.000)",
                                       L"LINE S1TK0012S G3:00 QX_WW:LL1 c2 (4.850,-0.150,0.000) (4.850,0.100,0.000)"}));
    EXPECT_EQ(Count(L"G1:00 QX_WW:CLK1"), 0);
}

// A wall ending short of an arc wall it points into: connected to it, it runs on to the arc wall's inner face.
TEST_F(ConnectWalls, TheStemOfAnArcWall) {
    Draw(
        L"qx050-00x\nclick accept\n0,5\nArc\nclick last_point_point\n5,10\n10,5\nFinish\n"
        L"qx050-00x\nclick accept\n5,0\n5,8\nFinish\n");
    const auto arcs = Lines(L"ARC ");
    ASSERT_TRUE(Run(L"qx712x\n5,10.15\n\n5.15,4\n"));
    EXPECT_EQ(Count(L"QX_WW:LL1 (4.850,0.000,0.000) (4.850,9.848,0.000)"), 1);
    EXPECT_EQ(Count(L"QX_WW:PL1 (5.150,0.000,0.000) (5.150,9.848,0.000)"), 1);
    EXPECT_EQ(Lines(L"ARC "), arcs);
}

// An arc wall whose end lies on the picked wall: the cut engine would lose its arcs and facets when moving its end,
// so it is refused with message 87 and both walls stay as they were.
TEST_F(ConnectWalls, ArcWallMeetingAtItsEndIsRefused) {
    Draw(
        L"qx050-00x\nclick accept\n0,5\nArc\nclick last_point_point\n5,10\n10,5\nFinish\n"
        L"qx050-00x\nclick accept\n20,5\n9,5\nFinish\n");
    const auto before = Summary();
    ASSERT_TRUE(Run(L"qx712x\n5,10.15\n\n15,5.15\n"));
    EXPECT_TRUE(Printed(L"An arc wall can be connected only where a wall runs through it."));
    EXPECT_EQ(Summary(), before);
}

// A parallel wall is dropped with message 2724, the picked wall itself with 2736; nothing changes.
TEST_F(ConnectWalls, ParallelAndSameWallAreRefused) {
    Draw(L"qx050-00x\nclick accept\n0,0\n10,0\nFinish\nqx050-00x\nclick accept\n0,5\n10,5\nFinish\n");
    const auto before = Summary();
    ASSERT_TRUE(Run(L"qx712x\n2,5.15\n\n2,0.15\nqx712x\n2,0.15\n\n4,0.15\n"));
    EXPECT_TRUE(Printed(L"The selected wall is parallel to the picked wall."));
    EXPECT_TRUE(Printed(L"The selected wall is the picked wall."));
    EXPECT_EQ(Summary(), before);
}

// Three walls selected: message 86 and the selection again.
TEST_F(ConnectWalls, AtMostTwoWalls) {
    Draw(
        L"qx050-00x\nclick accept\n0,0\n10,0\nFinish\nqx050-00x\nclick accept\n0,5\n10,5\nFinish\n"
        L"qx050-00x\nclick accept\n0,8\n10,8\nFinish\n");
    const auto before = Summary();
    ASSERT_TRUE(Run(L"qx712x\n2,0.15\n2,5.15\n2,8.15\n\n<esc>\n"));
    EXPECT_TRUE(Printed(L"Select at most two walls."));
    EXPECT_EQ(Summary(), before);
}

// Escape at the selection and at the pick, and Cancel in the connect dialog opened by an empty pick, leave the
// drawing and the user's UCS as they were; after the dialog the settings line is printed again.
struct EscapeCase {
    const char* name;
    const wchar_t* script;
};
const EscapeCase kEscapes[] = {
    {"EscapeAtTheSelection", L"qx712x\n<esc>\n"},
    {"EscapeAtThePick", L"qx712x\n10.15,3\n\n<esc>\n"},
    {"CancelTheDialog", L"qx712x\n10.15,3\n\n\ncancel\n<esc>\n"},
    {"CancelTheLinetypeDialog",
     L"qx712x\n10.15,3\n\n\nclick auto_crash_allway\nset auto_crash_color 1\nclick auto_crash_line\ncancel\ncancel\n<esc>\n"},
    {"APickOffTheWallsThenEscape", L"qx712x\n10.15,3\n\n20,20\nclick accept\n<esc>\n"},
};
struct ConnectEscape : ConnectWalls, testing::WithParamInterface<EscapeCase> {};

TEST_P(ConnectEscape, LeavesTheWalls) {
    Draw(L"qx050-00x\nclick accept\n0,0\n9,0\nFinish\nqx050-00x\nclick accept\n10,5\n10,1\nFinish\n");
    ASSERT_TRUE(Run(L"UCS\nW\n"));
    const auto before = Summary();
    ASSERT_TRUE(Run(GetParam().script));
    EXPECT_EQ(Summary(), before);
    EXPECT_EQ(UcsName(), L"*WORLD*");
    EXPECT_TRUE(Printed(L"\nCommand: "));
}
INSTANTIATE_TEST_SUITE_P(Walls, ConnectEscape, testing::ValuesIn(kEscapes),
                         [](const testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

}  // namespace
