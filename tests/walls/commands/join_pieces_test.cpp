// qx701: pieces of one side of a wall drawn by WALL joined again; the refusals, and Escape at both picks.
#include <gtest/gtest.h>

#include "wall_session.h"

namespace {

using wallcommands::Sorted;
using wallcommands::WallSession;
using V = std::vector<std::wstring>;

// Wall A along x from 0 to 10, its left side opened by two walls attached at x 3 and 7.
struct JoinPieces : WallSession {
    // The entity kinds and points of the lines, without their layers and xdata.
    static V Outline(const V& lines) {
        V out;
        for (const auto& l : lines) out.push_back(l.substr(0, l.find(L' ')) + l.substr(l.find(L" (")));
        return Sorted(out);
    }
    void SetUp() override {
        WallSession::SetUp();
        ASSERT_TRUE(
            Run(L"qx050-00x\nclick accept\n0,0\n10,0\nFinish\n"
                L"qx050-00x\nclick accept\nJoin\n3,0.15\n3\n3,3\nFinish\n"
                L"qx050-00x\nclick accept\nJoin\n7,0.15\n3\n7,3\nFinish\n"));
        qx::clear_transcript();
    }
};

// The outer pieces picked in either order: one left line and one left face over the whole wall; the right side and
// the attached walls stay.
TEST_F(JoinPieces, ThreePiecesBecomeOne) {
    const auto right = Lines(L"QX_WW:P");
    for (const wchar_t* script : {L"qx701x\n1,0.15\n9,0.15\n", L"qx701x\n9,0.15\n1,0.15\n"}) {
        SCOPED_TRACE(script);
        const auto before = Summary();
        ASSERT_TRUE(Run(script));
        EXPECT_EQ(Lines(L"G1:00 QX_WW:LL1"),
                  V{L"LINE S1TK0012S G1:00 QX_WW:LL1 (0.000,0.150,0.000) (10.000,0.150,0.000)"});
        EXPECT_EQ(Lines(L"G1:00 QX_WW:LP1"), V{L"3DFACE S1TK0013 G1:00 QX_WW:LP1 (0.000,0.150,0.000) "
                                               L"(10.000,0.150,0.000) (10.000,0.150,2.800) (0.000,0.150,2.800)"});
        EXPECT_EQ(Lines(L"QX_WW:P"), right);
        Run(L"U\n");
        EXPECT_EQ(Summary(), before);
    }
}

// A wall opened by a crossing and joined again has its outline as before.
TEST_F(JoinPieces, CutAndJoinedAgainKeepsTheOutline) {
    ASSERT_TRUE(Run(L"qx050-00x\nclick accept\n0,8\n10,8\nFinish\n"));
    const auto before = Outline(Lines(L"(0.000,8.150"));
    ASSERT_TRUE(
        Run(L"(setq QX_050_5 0)\nqx050-00x\nclick accept\n5,6\n5,10\nFinish\n"
            L"qx704x\nclick accept\n2,8.15\n5.15,7\n"));
    ASSERT_NE(Outline(Lines(L"(0.000,8.150")), before) << "the left side is opened";
    ASSERT_TRUE(Run(L"qx701x\n2,8.15\n8,8.15\n"));
    EXPECT_EQ(Outline(Lines(L"(0.000,8.150")), before);
}

// Pieces of different sides or of different walls: message 2744; the same piece twice: 2745; nothing changes.
TEST_F(JoinPieces, Refusals) {
    const auto before = Summary();
    ASSERT_TRUE(Run(L"qx701x\n1,0.15\n1,-0.15\nqx701x\n1,0.15\n3.5,2\nqx701x\n1,0.15\n1.5,0.15\n"));
    EXPECT_TRUE(Printed(L"The pieces do not belong to one side of one wall."));
    EXPECT_TRUE(Printed(L"The same piece was picked twice."));
    EXPECT_EQ(Summary(), before);
}

// A plan-only wall joins its plan lines only.
TEST_F(JoinPieces, PlanOnlyWall) {
    ASSERT_TRUE(
        Run(L"(setq QXZO \"2\")\nqx050-00x\nclick accept\n0,8\n10,8\nFinish\n"
            L"qx050-00x\nclick accept\nJoin\n5,8.15\n5\n5,11\nFinish\n"));
    ASSERT_EQ(Count(L"LL1 G4:00 (0.000,8.150,0.000) (4.850,8.150,0.000)"), 1);
    ASSERT_TRUE(Run(L"qx701x\n2,8.15\n8,8.15\n"));
    EXPECT_EQ(Lines(L"QX_WW:LL1 (0.000,8.150"),
              V{L"LINE S1TK0012S G4:00 QX_WW:LL1 (0.000,8.150,0.000) (10.000,8.150,0.000)"});
    EXPECT_EQ(Count(L"G4:00 QX_WW:LP"), 0);
}

// Escape at either pick leaves the drawing as it was; a pick off the walls is asked again.
TEST_F(JoinPieces, EscapeAtEitherPick) {
    const auto before = Summary();
    for (const wchar_t* script : {L"qx701x\n<esc>\n", L"qx701x\n1,0.15\n<esc>\n", L"qx701x\n20,20\n1,0.15\n<esc>\n"}) {
        ASSERT_TRUE(Run(script));
        EXPECT_EQ(Summary(), before) << script;
    }
}

}  // namespace
