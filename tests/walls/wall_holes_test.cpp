// The rules of holes that hold without a drawing: the dimension text, the wall thickness at a point, and whether a
// hole fits its wall.
#include "walls/wall_holes.h"

#include <gtest/gtest.h>

#include <string>

#include "walls/hole_dialog.h"
#include "walls/segment_record.h"
#include "walls_fixture.h"

namespace {

using wallstest::WallsTest;

// A straight wall from (0,0) to (5,0), 0.3 thick to the right, from z0 to z0 + height; start and end on the left side.
seg_data Wall(double z0 = 0, double height = 2.5) {
    seg_data s{};
    const double corners[4][2] = {{0, 0}, {5, 0}, {0, -0.3}, {5, -0.3}};
    for (int k = 0; k < 4; ++k) {
        s.corner[k][0] = s.corner[k + 4][0] = corners[k][0];
        s.corner[k][1] = s.corner[k + 4][1] = corners[k][1];
        s.corner[k][2] = z0;
        s.corner[k + 4][2] = z0 + height;
    }
    s.start[2] = s.end[2] = z0;
    s.end[0] = 5;
    s.thickness = 0.3;
    s.base = z0;
    s.height = height;
    s.mode = -2;
    return s;
}

struct DimTextCase {
    double width, depth, lower, upper, offset;
    const wchar_t* text;
    std::int16_t flags;
    const wchar_t* expected;
};

const DimTextCase kDimTextCases[] = {
    // A door of the whole height at the wall start: width, depth, height.
    {0.9, 0.3, 0, 2.0, 0, L"", HOLE_UNIT_MM, L"900x300x2000"},
    // A window: height first, the width because it does not start the wall, the lower edge in brackets.
    {1.2, 0.2, 0.9, 1.5, 1, L"", HOLE_UNIT_MM, L"600x200x1200(900)"},
    {1.2, 0.2, 0.9, 1.5, 1, L"W1 old", HOLE_UNIT_MM, L"W1 600x200x1200(900)"},  // the label up to its space
    {1.2, 0.2, 0.9, 1.5, 1, L"W1", HOLE_UNIT_MM, L"600x200x1200(900)"},         // no space: no label
    {1.2, 0.2, 0.9, 1.5, 1, L"", HOLE_UNIT_CM, L"60.0x20.0x120.0(90.0)"},
    {1.2, 0.2, 0.9, 1.5, 1, L"", HOLE_UNIT_M | HOLE_UNIT_CM, L"0.600x0.200x1.200(0.900)"},  // metres win
    // A square opening counts as not higher than wide; at the start of a wall longer than it, the width follows.
    {1.0, 0.3, 0.5, 1.5, 0, L"", HOLE_UNIT_MM, L"1000x300x1000(500)"},
    // A whole-length low recess: no width after the depth.
    {5.0, 0.1, 0, 1.0, 0, L"", HOLE_UNIT_MM, L"1000x100"},
    // A door above the bottom: its height and its lower edge.
    {0.9, 0.3, 0.1, 2.1, 0.5, L"", HOLE_UNIT_MM, L"900x300x2000(100)"},
};

struct HoleText : WallsTest {};

TEST_F(HoleText, DimensionTextTable) {
    const seg_data wall = Wall();
    for (const auto& c : kDimTextCases) {
        EXPECT_EQ(std::wstring(BuildHoleDimText(c.width, c.depth, c.lower, c.upper, c.offset, c.text, c.flags, &wall)),
                  c.expected)
            << c.width << " " << c.lower << " " << c.upper << " " << c.flags;
    }
}

// Millimetre drawings scale the numbers: a drawing unit is then a millimetre.
TEST_F(HoleText, MillimetreDrawingWritesUnitsAsTheyAre) {
    Lisp(L"(setq QX_UNITS_M-MM T)");
    seg_data wall = Wall();
    EXPECT_EQ(std::wstring(BuildHoleDimText(900, 300, 0, 2000, 0, L"", HOLE_UNIT_MM, &wall)), L"900x300x2000");
    EXPECT_EQ(std::wstring(BuildHoleDimText(900, 300, 0, 2000, 0, L"", HOLE_UNIT_M, &wall)), L"0.900x0.300x2.000");
}

wall_hole Hole(double offset, double width, double depth, double lower, double upper) {
    wall_hole h{};
    h.base[0] = offset;
    h.along = 0;
    h.offset = offset;
    h.width = width;
    h.depth = depth;
    h.lower = lower;
    h.upper = upper;
    return h;
}

struct HoleRules : WallsTest {};

TEST_F(HoleRules, ValidateAndFitTable) {
    struct Case {
        wall_hole hole;
        std::int16_t valid, fits;
    };
    const Case cases[] = {
        {Hole(1, 1, 0.3, 0.5, 2.0), 0, 1},     // through the wall
        {Hole(1, 1, 0.3001, 0.5, 2.0), 0, 1},  // within the tolerance
        {Hole(1, 1, 0.31, 0.5, 2.0), -1, 1},   // deeper than the wall
        {Hole(1, 1, 0, 0.5, 2.0), -1, 1},      // no depth
        {Hole(1, 0, 0.1, 0.5, 2.0), -1, 1},    // no width
        {Hole(1, 1, 0.1, 1.0, 1.0), -1, 1},    // no height
        {Hole(1, 1, 0.1, 0.5, 2.6), 0, 0},     // above the top
        {Hole(1, 1, 0.1, 2.6, 2.7), 0, 0},
    };
    const seg_data wall = Wall();
    for (const auto& c : cases) {
        EXPECT_EQ(ValidateHole(&wall, &c.hole), c.valid) << c.hole.depth << " " << c.hole.width;
        EXPECT_EQ(HoleFitsHeight(&c.hole, &wall, nullptr, nullptr), c.fits) << c.hole.upper;
    }
}

// A wall below the zero level takes a hole: the opening's height counts, not the edge's z.
TEST_F(HoleRules, WallBelowZeroTakesAHole) {
    const seg_data wall = Wall(-3, 2.5);
    const wall_hole h = Hole(1, 1, 0.2, -2.5, -1.0);
    EXPECT_EQ(ValidateHole(&wall, &h), 0);
    EXPECT_EQ(HoleFitsHeight(&h, &wall, nullptr, nullptr), 1);
}

TEST_F(HoleRules, EdgesAboveTheTopGetTheTop) {
    const seg_data wall = Wall();
    const wall_hole h = Hole(1, 1, 0.2, 2.6, 3.0);
    double upper = -1, lower = -1;
    EXPECT_EQ(HoleFitsHeight(&h, &wall, &upper, &lower), 0);
    EXPECT_DOUBLE_EQ(upper, 2.5);
    EXPECT_DOUBLE_EQ(lower, 2.5);
}

// A wall that narrows from 0.3 to 0.1: the thickness in between, and -1 off its sides.
TEST_F(HoleRules, ThicknessOfANarrowingWall) {
    seg_data wall = Wall();
    wall.corner[3][1] = wall.corner[7][1] = -0.1;
    wall.flags = SEG_LINEAR_WIDTH;
    const ads_point middle{2.5, 0, 0}, end{5, 0, 0}, off{2.5, 1, 0};
    EXPECT_NEAR(WallThicknessAt(&wall, middle), 0.2, 1e-3);
    EXPECT_NEAR(WallThicknessAt(&wall, end), 0.1, 1e-3);
    EXPECT_EQ(WallThicknessAt(&wall, off), -1);
}

}  // namespace
