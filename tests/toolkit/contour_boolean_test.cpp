// The contour engine: union, differences and intersection of line and arc contours, cleaning, orientation,
// reversal, point-inside and the self-crossing test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "contour_fixtures.h"
#include "support/vector_math.h"
#include "toolkit/toolkit_module.h"

using namespace fixtures;

namespace {

struct SquareCase {
    int flags;
    int contours;
    int vertices;
    double area;  // signed: positive counter-clockwise
};

// A = (0,0)-(2,2), B = (1,1)-(3,3).
const SquareCase kSquareCases[] = {
    {0, 1, 8, 7},   // union, counter-clockwise
    {1, 1, 6, -3},  // A minus B, clockwise
    {2, 1, 6, -3},  // B minus A
    {3, 1, 4, -1},  // the square (1,1)-(2,2)
};

TEST(ContourBoolean, OverlappingSquaresForEachFlagValue) {
    for (const SquareCase& row : kSquareCases) {
        Contour a(Rect(0, 0, 2, 2)), b(Rect(1, 1, 3, 3));
        List out;
        EXPECT_EQ(ContourBoolean(&a, &b, row.flags, &out), 1) << row.flags;
        ASSERT_EQ(out.size(), row.contours) << row.flags;
        EXPECT_EQ(out[0].count, row.vertices) << row.flags;
        EXPECT_NEAR(Area(out[0]), row.area, 1e-9) << row.flags;
        EXPECT_EQ(ContourIsClockwise(&const_cast<contour&>(out[0])), row.flags == 0 ? 0u : 1u);
    }
}
}  // namespace

namespace {

const std::vector<V> kLowerU = {{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
const std::vector<V> kUpperU = {{0, 1.5}, {1, 1.5}, {1, 2.5}, {2, 2.5}, {2, 1.5}, {3, 1.5}, {3, 3.5}, {0, 3.5}};

TEST(ContourBoolean, TwoUShapesEncloseAHole) {
    {
        Contour a(kLowerU), b(kUpperU);
        List out;
        EXPECT_EQ(ContourBoolean(&a, &b, 0, &out), 1);
        ASSERT_EQ(out.size(), 2);
        int outer = Area(out[0]) > 0 ? 0 : 1;
        EXPECT_NEAR(Area(out[outer]), 3 * 3.5, 1e-9);
        EXPECT_NEAR(Area(out[1 - outer]), -1 * 1.5, 1e-9);  // the hole (1,1)-(2,2.5), clockwise
    }
    {
        Contour a(kLowerU), b(kUpperU);
        List out;
        ContourBoolean(&a, &b, 3, &out);
        ASSERT_EQ(out.size(), 2);  // the overlaps of the two arms
        EXPECT_NEAR(Area(out[0]), -0.5, 1e-9);
        EXPECT_NEAR(Area(out[1]), -0.5, 1e-9);
    }
}

TEST(ContourBoolean, DisjointNestedAndTouchingContours) {
    {
        Contour a(Rect(0, 0, 1, 1)), b(Rect(2, 0, 3, 1));
        List out;
        EXPECT_EQ(ContourBoolean(&a, &b, 0, &out), 0);
        EXPECT_EQ(out.size(), 0);
        EXPECT_EQ(ContourCombine(&a, &b, &out), 0);
        ASSERT_EQ(out.size(), 1);  // A lies outside B: a copy of A
        EXPECT_NEAR(Area(out[0]), -1, 1e-9);
    }
    {
        Contour a(Rect(1, 1, 2, 2)), b(Rect(0, 0, 3, 3));
        List out;
        ContourCombine(&a, &b, &out);  // A inside B: nothing is left
        EXPECT_EQ(out.size(), 0);
    }
    {
        // B inside A: A with a hole, as two pieces cut apart along a line through B; A's marked edge goes with them.
        Contour a({{0, 0, kContourVertex, kMarkFirst}, {3, 0}, {3, 3}, {0, 3}}), b(Rect(1, 1, 2, 2));
        List out;
        ContourCombine(&a, &b, &out);
        ASSERT_EQ(out.size(), 2);
        EXPECT_NEAR(Area(out[0]), -4, 1e-9);
        EXPECT_NEAR(Area(out[1]), -4, 1e-9);
        int marked = 0;
        for (int i = 0; i < 2; ++i)
            for (int k = 0; k < out[i].count; ++k) marked += ContourVertices(out[i])[k].flags == kMarkFirst;
        EXPECT_EQ(marked, 2);  // the bottom edge, in two pieces
    }
    {
        Contour a(Rect(0, 0, 1, 1)), b(Rect(1, 1, 2, 2));  // one common corner
        List out;
        EXPECT_EQ(ContourBoolean(&a, &b, 1, &out), 1);
    }
}

// Each call appends; earlier contours in the list stay as they were.
TEST(ContourBoolean, CombineAppendsForEachContourOutsideB) {
    Contour b(Rect(0, 0, 1, 1));
    List out;
    Contour first(Rect(5, 5, 6, 6)), second(Rect(0.5, 0.5, 0.7, 0.7)), third(Rect(-3, 0, -2, 1));
    ContourCombine(&first, &b, &out);
    ContourCombine(&second, &b, &out);
    ContourCombine(&third, &b, &out);
    ASSERT_EQ(out.size(), 2);
    EXPECT_DOUBLE_EQ(ContourVertices(out[0])[0].x, 5);
    EXPECT_DOUBLE_EQ(ContourVertices(out[1])[0].x, -3);
}

// One contour inside the other, touching it: the face has no step from B onto A, yet it belongs to the result.
TEST(ContourBoolean, ContourInsideTouchingTheOther) {
    const std::vector<V> square = Rect(0, 0, 2, 2);
    const std::vector<V> half_disc = {{0, 1}, {2, 1}, M(1, 2)};  // touches the square's sides and top
    struct Row {
        const std::vector<V>& a;
        const std::vector<V>& b;
        int flags;
        double area;
    };
    const double half = M_PI / 2;
    const Row rows[] = {
        {half_disc, square, 0, 4},     {half_disc, square, 3, -half},       {square, half_disc, 0, 4},
        {square, half_disc, 3, -half}, {square, half_disc, 1, -(4 - half)}, {half_disc, square, 2, -(4 - half)},
    };
    for (const Row& row : rows) {
        Contour a(row.a), b(row.b);
        List out;
        EXPECT_EQ(ContourBoolean(&a, &b, row.flags, &out), 1);
        EXPECT_NEAR(TotalArea(out), row.area, 1e-6) << row.flags << " " << row.a.size();
    }
}

TEST(ContourBoolean, CoincidentContours) {
    const std::vector<V> wall = {{0, 0}, {2, 0}, M(3, 1), {2, 2}, {0, 2}};
    const double area = 4 + M_PI / 2;
    const double expected[] = {area, 0, 0, -area};  // union, both differences, intersection
    for (int flags = 0; flags < 4; ++flags) {
        Contour a(wall), b(wall);
        List out;
        EXPECT_EQ(ContourBoolean(&a, &b, flags, &out), 1);
        EXPECT_NEAR(TotalArea(out), expected[flags], 1e-6) << flags;
    }
}

TEST(ContourBoolean, DegenerateInputGivesNothing) {
    const std::vector<std::vector<V>> inputs = {{}, {{1, 1}}, {{1, 1}, {1, 1}, {1, 1.00001}}, {{0, 0}, {1, 0}}};
    for (const auto& input : inputs) {
        for (int flags = 0; flags < 4; ++flags) {
            Contour a(input), b(Rect(0, 0, 2, 2));
            List out;
            EXPECT_EQ(ContourBoolean(&a, &b, flags, &out), 0);
            Contour a2(Rect(0, 0, 2, 2)), b2(input);
            EXPECT_EQ(ContourBoolean(&a2, &b2, flags, &out), 0);
            EXPECT_EQ(out.size(), 0);
        }
        Contour a(input), b(Rect(0, 0, 2, 2));
        List out;
        ContourCombine(&a, &b, &out);  // nothing minus B
        EXPECT_EQ(out.size(), 0);
        Contour a2(Rect(0, 0, 2, 2)), b2(input);
        ContourCombine(&a2, &b2, &out);  // A minus nothing
        EXPECT_EQ(out.size(), 1);
        const double p[3] = {1, 1, 0};
        EXPECT_EQ(ContourPointInside(p, &b2), 0);
    }
}

struct CleanCase {
    std::vector<V> in;
    int count;  // vertices left
    unsigned clockwise;
};

const CleanCase kCleanCases[] = {
    {{{0, 0}, {0, 1}, {0, 1}, {1, 1}, {1, 0}}, 4, 1},                     // a repeated vertex goes
    {{{0, 0}, {1, 0}, M(1.5, 0), {2, 0}, {2, 1}, {0, 1}}, 5, 0},          // a straight arc becomes a segment
    {{{0, 0}, {1, 0}, M(1.00002, 0.00001), {1.00004, 0}, {1, 1}}, 3, 0},  // a tiny arc goes with its start
    {{M(1, -0.5), {2, 0}, {2, 1}, {0, 1}, {0, 0}}, 5, 0},                 // a middle at vertex 0 is moved off the start
    {{{0, 0}, {0.00005, 0.00005}}, 1, 0},
    {{{0, 0}, {0, 0.005}, {0.005, 0.005}, {0.005, 0}}, 4, 1},  // clockwise, though its area is below the tolerance
    {{{0, 0}, {0.1, 0}, M(0.05, -0.0003)}, 3, 1},              // a thin clockwise lens of a chord and an arc
};

TEST(ContourIsClockwise, RemovesDegenerateSegments) {
    for (const CleanCase& row : kCleanCases) {
        Contour c(row.in);
        EXPECT_EQ(ContourIsClockwise(&c), row.clockwise) << row.in.size();
        EXPECT_EQ(c.size(), row.count) << row.in.size();
    }
}

TEST(ContourReverse, KeepsMarksWithTheirSegment) {
    Contour c({{0, 0, kContourVertex, kMarkFirst}, {1, 0}, M(1.5, 0.5), {1, 1, kContourVertex, kMarkLast}, {0, 1}});
    ContourReverse(&c);
    // Now (0,0), (0,1), (1,1), middle, (1,0): the segment (1,1)-(0,1) keeps the last mark at its new start (0,1),
    // and the first segment, now the last one, keeps the first mark at (1,0).
    EXPECT_DOUBLE_EQ(c[1].y, 1);
    EXPECT_EQ(c[1].flags, kMarkLast);
    EXPECT_EQ(c[3].type, kContourArcMiddle);
    EXPECT_EQ(c[4].flags, kMarkFirst);  // segment (1,0)-(0,0), formerly (0,0)-(1,0)
    EXPECT_EQ(c[0].flags, 0);
    EXPECT_EQ(c[2].flags, 0);
}

// An arc crossed twice by a straight edge is split into three pieces, each with its middle at half its sweep.
TEST(ContourBoolean, ArcCutTwiceByALine) {
    const std::vector<V> disc = {{2, 0}, M(0, 2), {-2, 0}, M(0, -2)};
    const std::vector<V> band = Rect(-3, -1, 3, 1);
    int arcs = 0;
    for (int flags : {0, 3}) {
        Contour a(disc), b(band);
        List out;
        ContourBoolean(&a, &b, flags, &out);
        for (int i = 0; i < out.size(); ++i) {
            const contour& c = out[i];
            for (int k = 0; k < c.count; ++k) {
                const contour_vertex& m = ContourVertices(c)[k];
                if (m.type != kContourArcMiddle) continue;
                ++arcs;
                const contour_vertex& s = ContourVertices(c)[k - 1];
                const contour_vertex& e = ContourVertices(c)[(k + 1) % c.count];
                EXPECT_NEAR(std::hypot(m.x, m.y), 2, 1e-9);
                EXPECT_NEAR(std::hypot(m.x - s.x, m.y - s.y), std::hypot(m.x - e.x, m.y - e.y), 1e-9);
            }
        }
    }
    EXPECT_EQ(arcs, 6);  // two pieces outside the band, four inside
}

// A contour inside a half disc touches its arc at two points 3.5 mm apart, one on the circle and one 0.00005 off it,
// within the tolerance. The piece of arc between them ends at that node: with its middle at the distance of its start
// from the centre, the circle through its three points was far from the arc's own and bent the other way.
TEST(ContourBoolean, ShortArcPieceEndingAHairOffItsCircleKeepsTheCircle) {
    const double left = std::acos(-1.0) / 2 + 0.001, right = left - 0.00175;
    Contour a(
        {{2.00005 * std::cos(right), 2.00005 * std::sin(right)}, {2 * std::cos(left), 2 * std::sin(left)}, {0, 1}});
    Contour b({{2, 0}, M(0, 2), {-2, 0}});
    List out;
    ContourBoolean(&a, &b, 0, &out);
    ASSERT_EQ(out.size(), 1);
    const contour& c = out[0];
    int arcs = 0;
    for (int k = 1; k < c.count; ++k) {
        const contour_vertex* v = ContourVertices(c);
        if (v[k].type != kContourArcMiddle) continue;
        ++arcs;
        double cx = 0, cy = 0, r = 0;
        ASSERT_TRUE(Circle(v[k - 1], v[k], v[(k + 1) % c.count], &cx, &cy, &r));
        EXPECT_LT(std::hypot(cx, cy), 0.05) << k;
        EXPECT_NEAR(r, 2, 0.001) << k;
    }
    EXPECT_EQ(arcs, 3);
}

// A runs along B's outer arc for a few millimetres in short pieces on circles a hair off it (a wall ending on an arc
// wall, from a design), then leaves it: the circles cross somewhere between A's ends there, which lie within the
// tolerance of B's arc and cut it too. Cut at the crossing only, B's arc ran on past where A leaves it, and the union
// was B alone.
TEST(ContourBoolean, UnionLeavesAnArcWhereTheOtherRunsAlongItAndLeaves) {
    Contour a({{1.65304, 2.18479},  {3.72033, 4.96220}, M(3.97928, 4.72495), {4.29349, 4.56805},  M(4.29538, 4.56741),
               {4.29727, 4.56677},  {4.34742, 4.70815}, {4.30049, 4.56569},  M(4.30185, 4.56524), {4.30321, 4.56479},
               {4.34981, 4.70736},  {4.39642, 4.84994}, M(4.39539, 4.85029), {4.39435, 4.85062},  {4.39417, 4.85069},
               M(4.38975, 4.85219), {4.38532, 4.85369}, M(4.11744, 4.99501), {3.90656, 5.21240},  {2, 5.5}});
    Contour b({{5.38636, -1.62775},
               {5.47724, -1.74708},
               M(6.85137, 2.20049),
               {3.75320, 5.00637},
               {3.47777, 4.88754},
               {3.54778, 4.73039},
               M(6.53980, 2.20435),
               {5.29547, -1.50842}});
    List out;
    EXPECT_EQ(ContourBoolean(&a, &b, 0, &out), 1);
    ASSERT_EQ(out.size(), 1);
    EXPECT_NEAR(Area(out[0]), 5.8375, 1e-3);  // A 3.4102 and B 2.6011, overlapping by 0.1738
}

// A has a notch 0.44 mm wide at its foot rising 0.15 m to a point; B's top edge crosses both its sides 9 mm below
// that point, 0.026 mm apart: one node. The pieces of the sides up to the point and back, each heading as its own
// side does, crossed at that node and the tracing turned off the notch along B's top edge inside A, then round the
// outline and into an edge of its own: the union lost everything.
TEST(ContourBoolean, UnionOverANotchNarrowerThanTheToleranceWhereCrossed) {
    Contour a({{0, 0}, {0.99978, 0}, {1, 0.15}, {1.00022, 0}, {2, 0}, {2, 1}, {0, 1}});
    Contour b({{1.5, 0.141}, {0.5, 0.141}, {0.5, -0.5}, {1.5, -0.5}});
    List out;
    EXPECT_EQ(ContourBoolean(&a, &b, 0, &out), 1);
    ASSERT_EQ(out.size(), 1);
    EXPECT_NEAR(Area(out[0]), 2.5, 1e-4);
}

TEST(ContourIsSimple, SquareAndBowTie) {
    Contour square(Rect(0, 0, 1, 1)), bow{{0, 0}, {1, 1}, {1, 0}, {0, 1}};
    EXPECT_EQ(ContourIsSimple(&square), 1);
    EXPECT_EQ(ContourIsSimple(&bow), 0);
    Contour arc_over_edge{{0, 0}, {2, 0}, M(1, -1), {0.5, 0}};  // the arc comes back across the first segment
    EXPECT_EQ(ContourIsSimple(&arc_over_edge), 0);
}

std::vector<std::wstring> g_reports;

// A degenerate segment (not cleaned away, as the self-crossing test does not clean) is reported, and its pieces are
// missing, so the contour does not count as simple.
TEST(ContourIsSimple, DegenerateSegmentIsReported) {
    g_reports.clear();
    g_contour_hooks.error = [](int level, const wchar_t* source, const wchar_t* text) {
        g_reports.push_back(std::to_wstring(level) + L" " + source + L" " + text);
    };
    Contour repeated{{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_EQ(ContourIsSimple(&repeated), 0);
    ResetToolkitModule();
    ASSERT_FALSE(g_reports.empty());
    EXPECT_EQ(g_reports[0], L"1 HPPCUT1 Internal error");
}

struct InsideCase {
    double x, y;
    int answer;
};

TEST(ContourPointInside, LineAndArcContour) {
    Contour wall{{0, 0}, {2, 0}, M(3, 1), {2, 2}, {0, 2}};
    const InsideCase cases[] = {
        {1, 1, 1}, {2.9, 1, 1}, {3.1, 1, 0}, {-1, 1, 0}, {0, 0, -1}, {1, 3, 0}, {2.8, 0.2, 0}, {2.5, 0.2, 1},
    };
    for (const InsideCase& row : cases) {
        const double p[3] = {row.x, row.y, 0};
        EXPECT_EQ(ContourPointInside(p, &wall), row.answer) << row.x << "," << row.y;
    }
    EXPECT_EQ(wall.size(), 5);  // the caller's contour is not cleaned or reversed
    EXPECT_DOUBLE_EQ(wall[1].x, 2);
}

// Points on the line of an arc's chord, between its ends: the arc alone decides, whichever way the chord's angle
// rounds. A half ring whose inner arc's chord runs through the hole below it and through the bottom edges.
TEST(ContourPointInside, PointsOnTheChordOfAnArc) {
    Contour half_ring{{4, 6}, {4.15, 6}, M(1, 9.15), {-2.15, 6}, {-2, 6}, {-1.85, 6}, M(1, 8.85), {3.85, 6}};
    const InsideCase cases[] = {
        {2, 6, 0}, {0, 6, 0}, {1, 6, 0}, {1, 9, 1}, {4, 6.1, 1}, {1, 8, 0}, {-2, 6.1, 1},
    };
    for (const InsideCase& row : cases) {
        const double p[3] = {row.x, row.y, 0};
        EXPECT_EQ(ContourPointInside(p, &half_ring), row.answer) << row.x << "," << row.y;
    }
    // The same on the chord of a bulge outwards: the point between chord and arc is inside.
    Contour wall{{0, 0}, {2, 0}, M(3, 1), {2, 2}, {0, 2}};
    const double on_chord[3] = {2, 1, 0};
    EXPECT_EQ(ContourPointInside(on_chord, &wall), 1);
}

}  // namespace

namespace {

// Pattern clipping lowers the module's tolerance for a while; the engine follows it.
TEST(ContourIsClockwise, FollowsALoweredTolerance) {
    const std::vector<V> short_edge = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0.00005, 0}};
    Contour normal(short_edge);
    ContourIsClockwise(&normal);
    EXPECT_EQ(normal.size(), 4);
    const double saved = system_tolerance;
    system_tolerance = saved / 1000;
    Contour fine(short_edge);
    ContourIsClockwise(&fine);
    system_tolerance = saved;
    EXPECT_EQ(fine.size(), 5);
}

}  // namespace
