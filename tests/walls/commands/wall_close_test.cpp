// The close option's extensions with arcs: when the last segment's end tangent and the first segment's start
// tangent cross behind the first segment's start and ahead of the last one's end, the user may extend the run to the
// crossing instead of adding a straight closing segment. Plan only, centred walls 0.3 thick.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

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

// The plan outline of the walls or strips (their side and end lines and arcs) as ends meeting: whether every end of a
// line or arc meets exactly one other end, and the number of closed loops they form (two for a closed run, inner and
// outer, one for an open run).
struct Outline {
    bool ends_meet = true;
    int loops = 0;
};
Outline PlanOutline() {
    std::vector<std::array<double, 4>> curves;  // the two plan ends of each line or arc
    WallSession::ForEach([&](const ads_name, resbuf* data) {
        std::wstring kind, app;
        bool plan = false;  // a wall's plan member or a strip's plan line
        double p[2][2] = {}, centre[2] = {}, radius = 0, from = 0, to = 0;
        for (resbuf* rb = data; rb; rb = rb->rbnext) {
            if (rb->restype == 0) kind = rb->resval.rstring;
            if (rb->restype == 10 || rb->restype == 11) {
                double* at = rb->restype == 10 ? p[0] : p[1];
                at[0] = rb->resval.rpoint[0], at[1] = rb->resval.rpoint[1];
            }
            if (rb->restype == 10) centre[0] = rb->resval.rpoint[0], centre[1] = rb->resval.rpoint[1];
            if (rb->restype == 40) radius = rb->resval.rreal;
            if (rb->restype == 50) from = rb->resval.rreal;
            if (rb->restype == 51) to = rb->resval.rreal;
            if (rb->restype == 1001) app = rb->resval.rstring;
            if ((rb->restype == 1000 && app == L"QX_WW") || app == L"QX_BASE") plan = true;
        }
        if (!plan || (kind != L"LINE" && kind != L"ARC")) return;
        if (kind == L"ARC") {
            curves.push_back({centre[0] + radius * std::cos(from), centre[1] + radius * std::sin(from),
                              centre[0] + radius * std::cos(to), centre[1] + radius * std::sin(to)});
        } else {
            curves.push_back({p[0][0], p[0][1], p[1][0], p[1][1]});
        }
    });
    // Ends k = 2 * curve + side; each joined to the one end it meets, and along its curve to its other end.
    const std::size_t n = 2 * curves.size();
    std::vector<std::size_t> met(n, n);
    Outline o;
    for (std::size_t a = 0; a < n; ++a) {
        int meets = 0;
        for (std::size_t b = 0; b < n; ++b) {
            const auto& ca = curves[a / 2];
            const auto& cb = curves[b / 2];
            if (a / 2 == b / 2) continue;
            if (std::hypot(ca[2 * (a % 2)] - cb[2 * (b % 2)], ca[2 * (a % 2) + 1] - cb[2 * (b % 2) + 1]) < 1e-6)
                ++meets, met[a] = b;
        }
        if (meets != 1) o.ends_meet = false;
    }
    std::vector<bool> seen(n, false);
    for (std::size_t start = 0; start < n && o.ends_meet; ++start) {
        if (seen[start]) continue;
        ++o.loops;
        for (std::size_t k = start; !seen[k]; k = met[k ^ 1]) seen[k] = seen[k ^ 1] = true;
    }
    return o;
}

// A run of walls or strips that ends on its start (or a millimetre off it) with an arc as its first or last segment
// (or both, or two half circles meeting along one tangent), closed by Close or Finish: the faces meet at the corner,
// and the outline closes into an inner and an outer loop.
struct RunCommand {
    const char* name;
    const wchar_t* start;  // the settings and the command up to its first point
};
const RunCommand kRunCommands[] = {
    {"Walls", L"(setq QXE5 0 QXZO \"2\")\nqx050-00x\nclick accept\n"},
    {"Strips",
     L"(setq K059_0 0 K059_1 0.8 K059_2 0.0 K059_3 0.1 K059_4 0.6 K059_5 0.3 K059_6 2)\nqx059x\nclick accept\n"},
};
struct ArcClosedOnStart {
    const char* name;
    const wchar_t* points;  // from the start back onto it
};
const ArcClosedOnStart kArcsClosedOnStart[] = {
    {"LastArc", L"0,0\n6,0\n6,4\n0,4\nArc\nclick last_point_point\n-1,2\n0,0\n"},
    {"FirstArc", L"0,0\nArc\nclick last_point_point\n3,-2\n6,0\n6,4\n0,4\n0,0\n"},
    {"BothArcs", L"0,0\nArc\nclick last_point_point\n3,-2\n6,0\n6,4\n0,4\nArc\nclick last_point_point\n-1,2\n0,0\n"},
    {"Circle", L"0,0\nArc\nclick last_point_point\n3,3\n6,0\nArc\nclick last_point_point\n3,-3\n0,0\n"},
    // A millimetre short of the start, and past it.
    {"LastArcShort", L"0,0\n6,0\n6,4\n0,4\nArc\nclick last_point_point\n-1,2\n0,0.001\n"},
    {"FirstArcPast", L"0,0\nArc\nclick last_point_point\n3,-2\n6,0\n6,4\n0,4\n0,-0.001\n"},
};

struct RunArcClosedOnStart : WallSession,
                             testing::WithParamInterface<std::tuple<RunCommand, ArcClosedOnStart, const wchar_t*>> {};

TEST_P(RunArcClosedOnStart, CornerJoined) {
    const auto& [command, row, end] = GetParam();
    ASSERT_TRUE(Run(std::wstring(command.start) + row.points + end));
    EXPECT_FALSE(Printed(L"Nothing to close"));
    const Outline o = PlanOutline();
    EXPECT_TRUE(o.ends_meet);
    EXPECT_EQ(o.loops, 2);
}

INSTANTIATE_TEST_SUITE_P(Close, RunArcClosedOnStart,
                         testing::Combine(testing::ValuesIn(kRunCommands), testing::ValuesIn(kArcsClosedOnStart),
                                          testing::Values(L"Close\n", L"Finish\n")),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name +
                                    (std::get<2>(info.param)[0] == L'C' ? "Close" : "Finish");
                         });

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
