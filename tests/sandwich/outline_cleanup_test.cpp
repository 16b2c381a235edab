// Strip contours cleaned to their corners with the marks kept, and the vertex directions of border polylines.
#include "sandwich/outline_cleanup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

struct V {
    double x, y;
    int type;  // 2 a vertex, 3 an arc middle
};

struct CleanUpCase {
    const char* name;
    std::vector<V> in;
    int first, last;
    std::vector<V> out;
    int first_after, last_after;
    friend void PrintTo(const CleanUpCase& c, std::ostream* os) { *os << c.name; }
};

const double kH = std::sqrt(0.5) * 2;  // a point at 45 degrees on the circle of radius 2
const CleanUpCase kCleanUpCases[] = {
    // Marks on vertex 1 (first boundary edge) and 3 (closing edge): the contour starts after the closing edge.
    {"StartsAfterTheClosingEdge",
     {{0, 0, 2}, {4, 0, 2}, {4, 1, 2}, {0, 1, 2}},
     2,
     0,
     {{4, 0, 2}, {4, 1, 2}, {0, 1, 2}, {0, 0, 2}},
     1,
     3},
    {"DuplicateCornerKeepsItsMark",
     {{0, 0, 2}, {4, 0, 2}, {4.00005, 0, 2}, {4, 1, 2}, {0, 1, 2}},
     2,
     4,
     {{0, 0, 2}, {4, 0, 2}, {4, 1, 2}, {0, 1, 2}},
     1,
     3},
    {"StraightEdgeThroughAClosurePoint",
     {{0, 0, 2}, {2, 0, 2}, {4, 0, 2}, {4, 1, 2}, {0, 1, 2}},
     2,
     4,
     {{0, 0, 2}, {4, 0, 2}, {4, 1, 2}, {0, 1, 2}},
     1,
     3},
    {"TwoQuarterArcsBecomeAHalf",
     {{2, 0, 2}, {kH, kH, 3}, {0, 2, 2}, {-kH, kH, 3}, {-2, 0, 2}, {0, -1, 2}},
     -1,
     -1,
     {{2, 0, 2}, {0, 2, 3}, {-2, 0, 2}, {0, -1, 2}},
     -1,
     -1},
    {"ThreeVerticesStay", {{0, 0, 2}, {0, 0, 2}, {1, 1, 2}}, 0, 2, {{0, 0, 2}, {0, 0, 2}, {1, 1, 2}}, 0, 2},
    // Both marks on one vertex (a rebate region): the contour starts there.
    {"BothMarksOnOneVertex",
     {{0, 0, 2}, {4, 0, 2}, {4, 1, 2}, {0, 1, 2}},
     2,
     2,
     {{4, 1, 2}, {0, 1, 2}, {0, 0, 2}, {4, 0, 2}},
     0,
     0},
};

struct ContourCleanUpTest : ::testing::TestWithParam<CleanUpCase> {};

TEST_P(ContourCleanUpTest, Table) {
    const CleanUpCase& t = GetParam();
    contour c;
    ContourInit(&c);
    for (const V& v : t.in) ContourAddVertex(&c, v.x, v.y, 0, v.type);
    int first = t.first, last = t.last;
    ContourCleanUp(&c, &first, &last);
    ASSERT_EQ(c.count, static_cast<int>(t.out.size()));
    for (int i = 0; i < c.count; ++i) {
        const contour_vertex& v = ContourVertices(c)[i];
        EXPECT_NEAR(v.x, t.out[i].x, 1e-9) << i;
        EXPECT_NEAR(v.y, t.out[i].y, 1e-9) << i;
        EXPECT_EQ(v.type, t.out[i].type) << i;
    }
    EXPECT_EQ(first, t.first_after);
    EXPECT_EQ(last, t.last_after);
    ContourFree(&c);
}
INSTANTIATE_TEST_SUITE_P(Strips, ContourCleanUpTest, ::testing::ValuesIn(kCleanUpCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A right angle gives the unit bisector of the two normals at its corner; the ends keep their segment's normal,
// turned to the side of the reference point.
TEST(VertexDirections, RightAngleGivesUnitBisector) {
    contour c;
    ContourInit(&c);
    ContourAddVertex(&c, 0, 0, 0, 2);
    ContourAddVertex(&c, 4, 0, 0, 2);
    ContourAddVertex(&c, 4, 3, 0, 2);
    grow_array out{0, 0, 5, nullptr};
    const double inside[3] = {1, 1, 0};
    ASSERT_EQ(VertexDirections(&c, 0, inside, &out), 0);
    ASSERT_EQ(out.count, 3);
    const double* d = static_cast<double*>(out.data);
    const double h = std::sqrt(0.5);
    EXPECT_NEAR(d[0], 0, 1e-12);
    EXPECT_NEAR(d[1], 1, 1e-12);
    EXPECT_NEAR(d[3], -h, 1e-12);
    EXPECT_NEAR(d[4], h, 1e-12);
    EXPECT_NEAR(d[6], -1, 1e-12);
    EXPECT_NEAR(d[7], 0, 1e-12);
    ArrayFree(&out);
    // Closed, the first vertex gets the bisector of the last and the first segment.
    ASSERT_EQ(VertexDirections(&c, 1, inside, &out), 0);
    ASSERT_EQ(out.count, 3);
    d = static_cast<double*>(out.data);
    EXPECT_NEAR(std::hypot(d[0], d[1]), 1, 1e-12);
    EXPECT_GT(d[0], 0);
    ArrayFree(&out);
    const double on_line[3] = {2, 0, 0};
    EXPECT_EQ(VertexDirections(&c, 0, on_line, &out), -2);
    ArrayFree(&out);
    ContourFree(&c);
}

}  // namespace
