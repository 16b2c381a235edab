// The close option's extensions with arcs: when the last segment's end tangent and the first segment's start
// tangent cross behind the first segment's start and ahead of the last one's end, the user may extend the run to the
// crossing instead of adding a straight closing segment. Plan only, centred walls 0.3 thick.
#include <gtest/gtest.h>

#include "wall_session.h"

namespace {

using wallcommands::Sorted;
using wallcommands::WallSession;
using V = std::vector<std::wstring>;

struct WallClose : WallSession {};

// The last segment an arc (a quarter circle about (2,1) ending at (-1,1) heading south), the first straight: the
// closing wall continues the arc straight down to the first wall's line, which is mitred with it there.
TEST_F(WallClose, ArcLastExtendsAlongItsTangent) {
    ASSERT_TRUE(
        Run(L"(setq QXE5 0 QXZO \"2\")\nqx050-00x\nclick accept\n0,0\n6,0\n6,4\n2,4\nArc\n"
            L"click last_direction_point\n-1,1\nClose\nYes\n"));
    EXPECT_TRUE(Printed(L"Close the run by extending the last and first segments?"));
    EXPECT_EQ(Groups().size(), 5u);
    EXPECT_EQ(Lines(L"G5:00"), Sorted(V{L"LINE S1TK0012S G5:00 QX_WW:PL1 (-1.150,1.000,0.000) (-1.150,-0.150,0.000)",
                                        L"LINE S1TK0012S QX_WW:LL1 G5:00 (-0.850,1.000,0.000) (-0.850,0.150,0.000)"}));
    EXPECT_EQ(Lines(L"G1:00"), Sorted(V{L"LINE S1TK0012S G1:00 QX_WW:PL1 (-1.150,-0.150,0.000) (6.150,-0.150,0.000)",
                                        L"LINE S1TK0012S QX_WW:LL1 G1:00 (-0.850,0.150,0.000) (5.850,0.150,0.000)"}));
}

// The first segment an arc (clockwise over (2,2)), the last straight: the closing wall runs from the crossing on
// the last wall's line up into the arc's start along its tangent; the last wall is mitred at the crossing.
TEST_F(WallClose, ArcFirstIsReachedAlongItsStartTangent) {
    ASSERT_TRUE(
        Run(L"(setq QXE5 0 QXZO \"2\")\nqx050-00x\nclick accept\n0,0\nArc\nclick last_point_point\n2,2\n4,0\n"
            L"4,-3\n1,-3\nClose\nYes\n"));
    EXPECT_EQ(Groups().size(), 4u);
    EXPECT_EQ(Lines(L"G4:00"), Sorted(V{L"LINE S1TK0012S G4:00 QX_WW:PL1 (0.150,-2.850,0.000) (0.150,0.000,0.000)",
                                        L"LINE S1TK0012S QX_WW:LL1 G4:00 (-0.150,-3.150,0.000) (-0.150,0.000,0.000)"}));
    EXPECT_EQ(Lines(L"G2:00"), Sorted(V{L"LINE S1TK0012S G2:00 QX_WW:PL1 (3.850,-2.850,0.000) (0.150,-2.850,0.000)",
                                        L"LINE S1TK0012S QX_WW:LL1 G2:00 (4.150,-3.150,0.000) (-0.150,-3.150,0.000)"}));
    // The arc redrawn with the closing wall at its start: its faces begin where the closing wall's end.
    EXPECT_EQ(Lines(L"ARC"), Sorted(V{L"ARC S1TK0012S G3:02 QX_WW:PL1 (2.000,0.000,0.000) 1.850 0.000 3.142",
                                      L"ARC S1TK0012S QX_WW:LL1 G3:02 (2.000,0.000,0.000) 2.150 0.000 3.142"}));
}

// Both arcs: two straight closing walls, one along each tangent, mitred with each other at the crossing (0,-4).
TEST_F(WallClose, BothArcsGetTwoClosingWalls) {
    ASSERT_TRUE(
        Run(L"(setq QXE5 0 QXZO \"2\")\nqx050-00x\nclick accept\n0,0\nArc\nclick last_point_point\n2,2\n4,0\n"
            L"4,-3\nArc\nclick last_direction_point\n3,-4\nClose\nYes\n"));
    EXPECT_EQ(Groups().size(), 5u);
    EXPECT_EQ(Lines(L"G3:00"), Sorted(V{L"LINE S1TK0012S G3:00 QX_WW:PL1 (3.000,-3.850,0.000) (0.150,-3.850,0.000)",
                                        L"LINE S1TK0012S QX_WW:LL1 G3:00 (3.000,-4.150,0.000) (-0.150,-4.150,0.000)"}));
    EXPECT_EQ(Lines(L"G5:00"), Sorted(V{L"LINE S1TK0012S G5:00 QX_WW:PL1 (0.150,-3.850,0.000) (0.150,0.000,0.000)",
                                        L"LINE S1TK0012S QX_WW:LL1 G5:00 (-0.150,-4.150,0.000) (-0.150,0.000,0.000)"}));
    EXPECT_EQ(Count(L"ARC S1TK0012S QX_WW:LL1 G2:02 (3.000,-3.000,0.000) 1.150 4.712 0.000"), 1);
}

// Answering no closes with a straight wall from the arc's end to the first wall's start, as without the question.
TEST_F(WallClose, NoClosesStraight) {
    ASSERT_TRUE(
        Run(L"(setq QXE5 0 QXZO \"2\")\nqx050-00x\nclick accept\n0,0\n6,0\n6,4\n2,4\nArc\n"
            L"click last_direction_point\n-1,1\nClose\nNo\n"));
    EXPECT_EQ(Groups().size(), 5u);
    EXPECT_EQ(Count(L"(-0.850,1.000,0.000) (-0.850,0.150,0.000)"), 0);
    // Mitred with the first wall at half the 45-degree turn: 0.15 x tan(22.5 degrees) = 0.062.
    EXPECT_EQ(Lines(L"G5:00"), Sorted(V{L"LINE S1TK0012S G5:00 QX_WW:PL1 (-1.149,0.937,0.000) (-0.062,-0.150,0.000)",
                                        L"LINE S1TK0012S QX_WW:LL1 G5:00 (-0.849,1.061,0.000) (0.062,0.150,0.000)"}));
}

}  // namespace
namespace {

// A rectangle whose last wall (0,4 back from 5,4) is 3.5 high against 2.8: the step at its start is chosen "Next";
// at the closing corner a step is made too, and its end faces close the height difference there, each once and
// on the records of that corner.
struct ClosingStepCase {
    const wchar_t* close;  // the script from the closing wall's settings on
    const wchar_t* face;   // the end face of the closing corner
};
const ClosingStepCase kClosingStepCases[] = {
    // The closing wall 3.5 high, the step at the first wall's start takes the closing wall's height.
    {L"Close\nPrevious\n",
     L"3DFACE S1TK0013 G5:00 QX_WW:CPK1 (0.150,0.150,2.800) (0.150,-0.150,2.800) (0.150,-0.150,3.500) "
     L"(0.150,0.150,3.500)"},
    // The step at the closing wall's end takes the first wall's height; the closing wall's end face rises above it.
    {L"Close\nNext\n",
     L"3DFACE S1TK0013 G6:00 QX_WW:CPK1 (0.150,0.150,2.800) (-0.150,0.150,2.800) (-0.150,0.150,3.500) "
     L"(0.150,0.150,3.500)"},
    // The closing wall 2.8 high like the first: the step is at its joint with the last wall.
    {L"\nset wall_height_edt_key 2.8\nclick accept\nClose\nPrevious\n",
     L"3DFACE S1TK0013 G5:00 QX_WW:CPK1 (0.150,3.850,2.800) (-0.150,3.850,2.800) (-0.150,3.850,3.500) "
     L"(0.150,3.850,3.500)"},
};

struct WallClosingStep : WallSession, testing::WithParamInterface<ClosingStepCase> {};

TEST_P(WallClosingStep, EndFacesOnTheCornersRecords) {
    const ClosingStepCase& row = GetParam();
    ASSERT_TRUE(Run(std::wstring(L"(setq QXE5 0)\nqx050-00x\nclick accept\n0,0\n5,0\n5,4\n\nset wall_height_edt_key "
                                 L"3.5\nclick accept\n0,4\nNext\n") +
                    row.close));
    EXPECT_EQ(Lines(L"QX_WW:CP"), Sorted(V{L"3DFACE S1TK0013 G3:00 QX_WW:CPZ1 (4.850,3.850,2.800) (5.150,3.850,2.800) "
                                           L"(5.150,3.850,3.500) (4.850,3.850,3.500)",
                                           row.face}));
    EXPECT_EQ(Groups().size(), 6u);
}

INSTANTIATE_TEST_SUITE_P(Close, WallClosingStep, testing::ValuesIn(kClosingStepCases));

// Extended straight ends with different heights: the first and last walls are mitred directly, the step made at
// that corner (at the first wall's start) gets the end face there, above the first wall's start edge.
TEST_F(WallClose, DirectMitreWithAStep) {
    ASSERT_TRUE(
        Run(L"(setq QXE5 0)\nqx050-00x\nclick accept\n0,0\n5,0\n5,4\n\nset wall_height_edt_key 3.5\nclick "
            L"accept\n1,3\nNext\nClose\nYes\nPrevious\n"));
    EXPECT_EQ(Groups().size(), 5u);
    EXPECT_EQ(Lines(L"QX_WW:CPK1"), (V{L"3DFACE S1TK0013 G5:00 QX_WW:CPK1 (-9.782,0.150,2.800) (-10.982,-0.150,2.800) "
                                       L"(-10.982,-0.150,3.500) (-9.782,0.150,3.500)"}));
    EXPECT_EQ(Count(L"QX_WW:LL1 G4:00 (4.850,3.808,0.000) (-9.782,0.150,0.000)"), 1);
}

}  // namespace
