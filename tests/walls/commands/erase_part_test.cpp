// qx702: a gap or a split cut out of a wall drawn by WALL, the dialog's values remembered, and Escape and Cancel.
#include <gtest/gtest.h>

#include "wall_session.h"

namespace {

using wallcommands::Sorted;
using wallcommands::WallSession;
using V = std::vector<std::wstring>;

// One wall 10 long along x, 0.3 thick, capped at both ends.
struct ErasePart : WallSession {
    void SetUp() override {
        WallSession::SetUp();
        ASSERT_TRUE(Run(L"qx050-00x\nclick accept\n0,0\n10,0\nFinish\n"));
        qx::clear_transcript();
        shown.clear();
    }
    static double Real(const wchar_t* symbol) {
        resbuf* rb = nullptr;
        double v = -1;
        if (acedGetSym(symbol, &rb) == RTNORM && rb && rb->restype == RTREAL) v = rb->resval.rreal;
        acutRelRb(rb);
        return v;
    }
};

// The default gap runs from the pick to the wall's middle: two walls, the end piece with a group of its own, each
// capped at the gap; the values are remembered.
TEST_F(ErasePart, DefaultGapFromThePickToTheMiddle) {
    ASSERT_TRUE(Run(L"qx702x\n2.5,0.15\nclick accept\n"));
    EXPECT_TRUE(Printed(L"Pick the wall where the gap starts"));
    EXPECT_NE(Tile(0, L"qxf6").find(L"\"2.5"), std::wstring::npos) << Tile(0, L"qxf6");
    EXPECT_NE(Tile(0, L"qxf7").find(L"\"2.5"), std::wstring::npos) << Tile(0, L"qxf7");
    EXPECT_NE(Tile(0, L"w3").find(L"\"90"), std::wstring::npos) << Tile(0, L"w3");
    EXPECT_EQ(Groups().size(), 2u);
    EXPECT_EQ(Lines(L"QX_WW:LL1"),
              Sorted(V{L"LINE S1TK0012S G1:00 QX_WW:LL1 (0.000,0.150,0.000) (2.500,0.150,0.000)",
                       L"LINE S1TK0012S G2:00 QX_WW:LL1 (5.000,0.150,0.000) (10.000,0.150,0.000)"}));
    EXPECT_EQ(Lines(L"QX_WW:CLK1"),
              Sorted(V{L"LINE S1TK0012S G1:00 QX_WW:CLK1 (2.500,0.150,0.000) (2.500,-0.150,0.000)",
                       L"LINE S1TK0012S G2:00 QX_WW:CLK1 (10.000,0.150,0.000) (10.000,-0.150,0.000)"}));
    EXPECT_EQ(Count(L"QX_WW:CLZ1"), 2);
    EXPECT_EQ(Count(L"QX_WW:CPZ1"), 2);
    EXPECT_EQ(Count(L"QX_WW:CPK1"), 2);
    EXPECT_NEAR(Real(L"ers1"), 2.5, 1e-9);
    EXPECT_NEAR(Real(L"ers2"), 2.5, 1e-9);
    EXPECT_NEAR(Real(L"ers3"), 1.5707963, 1e-6);
}

// A wall with a top face: the face is cut with the wall and its pieces stay at the top.
TEST_F(ErasePart, TopFaceIsCutAtTheTop) {
    ASSERT_TRUE(Run(L"(setq QXHP 1)\nqx050-00x\nclick accept\n0,5\n10,5\nFinish\nqx702x\n2.5,5.15\nclick accept\n"));
    EXPECT_EQ(Lines(L"QX_WW:HP1"),
              Sorted(V{L"3DFACE S1TK0013 G2:00 QX_WW:HP1 (0.000,5.150,2.800) (2.500,5.150,2.800) (2.500,4.850,2.800) "
                       L"(0.000,4.850,2.800)",
                       L"3DFACE S1TK0013 G3:00 QX_WW:HP1 (5.000,5.150,2.800) (10.000,5.150,2.800) (10.000,4.850,2.800) "
                       L"(5.000,4.850,2.800)"}));
}

// A width of 0 splits the wall into two walls without caps at the split.
TEST_F(ErasePart, WidthZeroSplitsIntoTwoWalls) {
    ASSERT_TRUE(Run(L"qx702x\n4,0.15\nset qxf7 0\nclick accept\n"));
    EXPECT_EQ(Groups().size(), 2u);
    EXPECT_EQ(Lines(L"QX_WW:PL1"),
              Sorted(V{L"LINE S1TK0012S G1:00 QX_WW:PL1 (0.000,-0.150,0.000) (4.000,-0.150,0.000)",
                       L"LINE S1TK0012S G2:00 QX_WW:PL1 (4.000,-0.150,0.000) (10.000,-0.150,0.000)"}));
    EXPECT_EQ(Count(L"QX_WW:CL"), 2);  // only the wall's own ends
}

// A typed distance measured from the nearer end moves the gap; a width past the wall's end shortens the wall, which
// then ends at the first cut line with its end cap there (automatic crossing off).
TEST_F(ErasePart, TypedDistanceAndAWidthPastTheEnd) {
    ASSERT_TRUE(
        Run(L"qx702x\n2.5,0.15\nset qxf6 1\nset qxf7 3\nclick accept\n"
            L"(setq QX_050_5 0)\nqx702x\n5,-0.15\nset qxf6 2\nset qxf7 5\nclick accept\n"));
    EXPECT_EQ(Lines(L"QX_WW:LL1"),
              Sorted(V{L"LINE S1TK0012S G1:00 QX_WW:LL1 (0.000,0.150,0.000) (1.000,0.150,0.000)",
                       L"LINE S1TK0012S G2:00 QX_WW:LL1 (4.000,0.150,0.000) (6.000,0.150,0.000)"}));
    EXPECT_EQ(Lines(L"G2:00 QX_WW:CLK1"),
              (V{L"LINE S1TK0012S G2:00 QX_WW:CLK1 (6.000,0.150,0.000) (6.000,-0.150,0.000)"}));
}

// A gap measured from the end that reaches past the start: the wall starts at the first cut line, and the start cap
// moved there keeps its start code.
TEST_F(ErasePart, AGapPastTheStartMovesTheStartCap) {
    ASSERT_TRUE(Run(L"(setq QX_050_5 0)\nqx702x\n8,0.15\nset qxf6 2\nset qxf7 9\nclick accept\n"));
    EXPECT_EQ(Lines(L"QX_WW:CL"),
              Sorted(V{L"LINE S1TK0012S G1:00 QX_WW:CLK1 (10.000,0.150,0.000) (10.000,-0.150,0.000)",
                       L"LINE S1TK0012S G1:00 QX_WW:CLZ1 (8.000,0.150,0.000) (8.000,-0.150,0.000)"}));
    EXPECT_EQ(Count(L"QX_WW:CPZ1 (8.000"), 1);
}

// The remembered distance and width come back at the next run, and the gap lies where the distance puts it.
TEST_F(ErasePart, RememberedValuesPlaceTheGap) {
    ASSERT_TRUE(Run(L"(setq ers1 1.0 ers2 3.0 ers3 (/ pi 2))\nqx702x\n8,0.15\nclick accept\n"));
    EXPECT_EQ(Lines(L"QX_WW:LL1"),
              Sorted(V{L"LINE S1TK0012S G1:00 QX_WW:LL1 (0.000,0.150,0.000) (6.000,0.150,0.000)",
                       L"LINE S1TK0012S G2:00 QX_WW:LL1 (7.000,0.150,0.000) (10.000,0.150,0.000)"}));
}

// A plan-only wall is cut the same way: plan lines and caps only. Picked in its middle, the gap is measured from its
// end.
TEST_F(ErasePart, PlanOnlyWall) {
    ASSERT_TRUE(
        Run(L"(setq QXZO \"2\")\nqx050-00x\nclick accept\n0,5\n10,5\nFinish\n"
            L"qx702x\n5,5.15\nset qxf6 2\nset qxf7 2\nclick accept\n"));
    EXPECT_EQ(Lines(L":00 QX_WW:LL1"),
              Sorted(V{L"LINE S1TK0012S G2:00 QX_WW:LL1 (0.000,5.150,0.000) (6.000,5.150,0.000)",
                       L"LINE S1TK0012S G3:00 QX_WW:LL1 (8.000,5.150,0.000) (10.000,5.150,0.000)"}));
    EXPECT_EQ(Count(L"G2:00 QX_WW:CLK1 (6.000"), 1);
    EXPECT_EQ(Count(L"G3:00 QX_WW:CP"), 0);
}

// A width picked past the wall's end is limited by the wall's end corner: the wall is shortened to the gap's start.
TEST_F(ErasePart, APickedWidthStopsAtTheWallsEnd) {
    ASSERT_TRUE(Run(L"qx702x\n2.5,0.15\nclick butt_width_of_divide\n20\nclick accept\n"));
    EXPECT_TRUE(Printed(L"Width of the gap"));
    EXPECT_NE(Tile(1, L"qxf7").find(L"\"7.5"), std::wstring::npos) << Tile(1, L"qxf7");
    EXPECT_EQ(Lines(L"QX_WW:LL1"), V{L"LINE S1TK0012S G1:00 QX_WW:LL1 (0.000,0.150,0.000) (2.500,0.150,0.000)"});
}

// A cut angle of 45 degrees to the wall: both cut lines slant across it.
TEST_F(ErasePart, SlantedCut) {
    ASSERT_TRUE(Run(L"qx702x\n2.5,0.15\nset w3 45\nclick accept\n"));
    EXPECT_EQ(Lines(L"QX_WW:PL1"),
              Sorted(V{L"LINE S1TK0012S G1:00 QX_WW:PL1 (0.000,-0.150,0.000) (2.200,-0.150,0.000)",
                       L"LINE S1TK0012S G2:00 QX_WW:PL1 (4.700,-0.150,0.000) (10.000,-0.150,0.000)"}));
    EXPECT_EQ(Count(L"QX_WW:CLK1 (2.500,0.150,0.000) (2.200,-0.150,0.000)"), 1);
}

// A typed text that is not a number shows message 2748 and keeps the value.
TEST_F(ErasePart, NotANumberIsRefused) {
    ASSERT_TRUE(RunTyped(L"qx702x\n2.5,0.15\nset qxf7 abc\ncancel\n"));
    EXPECT_NE(Tile(1, L"error").find(L"Type a number."), std::wstring::npos) << Tile(1, L"error");
}

// A distance below zero or past the wall's end is refused in the error tile with its reason: the script fails and
// the wall stays as it was. The wall's whole length is taken.
TEST_F(ErasePart, DistanceOffTheWallIsRefused) {
    const auto before = Summary();
    const struct {
        const wchar_t* distance;
        const wchar_t* reason;
    } kRefused[] = {
        {L"-1", L"The distance must not be negative."},
        {L"-0.001", L"The distance must not be negative."},
        {L"10.001", L"The distance is longer than the wall."},
        {L"1e6", L"The distance is longer than the wall."},
    };
    for (const auto& r : kRefused) {
        qx::clear_transcript();
        Run(L"qx702x\n2.5,0.15\nset qxf6 " + std::wstring(r.distance) + L"\nclick accept\n");
        EXPECT_TRUE(Printed(L"the dialog refused the value of \"qxf6\": " + std::wstring(r.reason))) << r.distance;
        EXPECT_EQ(Summary(), before) << r.distance;
    }
    qx::clear_transcript();
    ASSERT_TRUE(Run(L"qx702x\n2.5,0.15\nset qxf6 0\nset qxf7 1\nclick accept\n"));
    EXPECT_FALSE(Printed(L"refused")) << Transcript();
    EXPECT_EQ(Lines(L"QX_WW:LL1"), V{L"LINE S1TK0012S G1:00 QX_WW:LL1 (1.000,0.150,0.000) (10.000,0.150,0.000)"});
}

// Escape at the pick, Cancel in the dialog and Escape at every pick of the dialog leave the drawing as it was; the
// cancelled dialog still writes the values it started from.
struct EscapeCase {
    const char* name;
    const wchar_t* script;
};
const EscapeCase kEscapes[] = {
    {"EscapeAtThePick", L"qx702x\n<esc>\n"},
    {"CancelTheDialog", L"qx702x\n2.5,0.15\ncancel\n"},
    {"EscapeAtTheAnglePick", L"qx702x\n2.5,0.15\nclick pt_w3\n<esc>\ncancel\n"},
    {"EscapeAtTheTwoPoints", L"qx702x\n2.5,0.15\nclick pt_w3_2pts\n1,1\n<esc>\ncancel\n"},
    {"EscapeAtTheDistancePick", L"qx702x\n2.5,0.15\nclick pt_qxf6\n<esc>\ncancel\n"},
    {"EscapeAtTheWidthPick", L"qx702x\n2.5,0.15\nclick butt_width_of_divide\n<esc>\ncancel\n"},
    {"EscapeAtThePreview", L"qx702x\n2.5,0.15\nclick qx_draw\n<esc>\ncancel\n"},
};
struct EraseEscape : ErasePart, testing::WithParamInterface<EscapeCase> {};

TEST_P(EraseEscape, LeavesTheWall) {
    const auto before = Summary();
    ASSERT_TRUE(Run(GetParam().script));
    EXPECT_EQ(Summary(), before);
    EXPECT_TRUE(Printed(L"\nCommand: "));
}
INSTANTIATE_TEST_SUITE_P(Walls, EraseEscape, testing::ValuesIn(kEscapes),
                         [](const testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

TEST_F(ErasePart, CancelStillRemembersTheValues) {
    ASSERT_TRUE(Run(L"qx702x\n2.5,0.15\ncancel\n"));
    EXPECT_NEAR(Real(L"ers2"), 2.5, 1e-9);
}

// A pick on something that is not a wall is asked again.
TEST_F(ErasePart, APickOffTheWallAsksAgain) {
    ASSERT_TRUE(Run(L"LINE\n0,3\n10,3\n\nqx702x\n5,3\n2.5,0.15\ncancel\n"));
    EXPECT_EQ(Count(L"Pick the wall where the gap starts"), 0);
    const std::wstring& t = Transcript();
    EXPECT_NE(t.find(L"Pick the wall where the gap starts", t.find(L"5,3")), std::wstring::npos);
}

}  // namespace
