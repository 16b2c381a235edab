// The generator's geometry library on the cases its callers rely on.
#include "generator/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(GeneratorGeometry, NormalizeAngle) {
    EXPECT_DOUBLE_EQ(GeoNormalizeAngle(-0.5), 2 * kPi - 0.5);
    EXPECT_DOUBLE_EQ(GeoNormalizeAngle(7), 7 - 2 * kPi);
    EXPECT_DOUBLE_EQ(GeoNormalizeAngle(2 * kPi), 2 * kPi);
    EXPECT_DOUBLE_EQ(GeoNormalizeAngle(0), 0);
    // Angles no loop of 2pi steps could bring home end anyway.
    const double huge = GeoNormalizeAngle(1e300);
    EXPECT_TRUE(huge >= 0 && huge <= 2 * kPi);
    EXPECT_EQ(GeoNormalizeAngle(INFINITY), 0);
}

TEST(GeneratorGeometry, ParallelRatio) {
    struct Case {
        double a[3], b[3], ratio;
    };
    const Case cases[] = {
        {{1, 0, 0}, {-3, 0, 0}, -3},        {{1, 0, 0}, {1, 0.001, 0}, 0},
        {{1, 0, 0}, {100, 0.0001, 0}, 100},  // the small component is within 1e-5 of the mean length
        {{0, 0, 0}, {1, 0, 0}, 0},          {{1, 1, 0}, {2, 2, 0}, 2},
        {{1, 0, 0}, {0, 1, 0}, 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(GeoParallelRatio(c.a, c.b), c.ratio);
}

TEST(GeneratorGeometry, LineLineIntersect) {
    const double p0[3] = {0, 0, 0}, p1[3] = {1, 0, 0};
    struct Case {
        double q0[3], q1[3];
        int code;
    };
    const Case cases[] = {
        {{0.5, -1, 0}, {0.5, 1, 0}, 1}, {{0, 1, 0}, {1, 1, 0}, 3},     {{2, 0, 0}, {3, 0, 0}, 2},
        {{0.5, -1, 1}, {0.5, 1, 1}, 4}, {{0.5, 0, 0}, {0.5, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        double t = -9, s = -9, point[3];
        EXPECT_EQ(GeoLineLineIntersect(p0, p1, c.q0, c.q1, &t, &s, point), c.code);
        if (c.code != 1) continue;
        EXPECT_DOUBLE_EQ(t, 0.5);
        EXPECT_DOUBLE_EQ(s, 0.5);
        EXPECT_DOUBLE_EQ(point[0], 0.5);
        EXPECT_DOUBLE_EQ(point[1], 0);
    }
}

TEST(GeneratorGeometry, SegmentFaceIntersect) {
    const double c0[3] = {0, 0, 0}, c1[3] = {1, 0, 0}, c2[3] = {1, 1, 0}, c3[3] = {0, 1, 0};
    struct Case {
        double a[3], b[3];
        int answer, code;
    };
    const Case cases[] = {
        {{0.5, 0.5, -1}, {0.5, 0.5, 1}, 1, 'Y'},
        {{2, 2, -1}, {2, 2, 1}, 1, 'N'},
        {{0, 0, 1}, {1, 0, 1}, 3, 'u'},
        {{0.2, 0.2, 0}, {0.8, 0.8, 0}, 2, 'Y'},
    };
    for (const Case& c : cases) {
        double t = -9, point[3];
        int code = kNotTested;
        EXPECT_EQ(GeoSegmentFaceIntersect(c.a, c.b, c0, c1, c2, c3, 0, 0, &t, &code, point), c.answer);
        EXPECT_EQ(code, c.code);
        if (c.answer == 1 && c.code == 'Y') {
            EXPECT_DOUBLE_EQ(t, 0.5);
        }
    }
    // A face whose third and fourth corners lie on the line of the first two.
    const double a[3] = {0.5, 0.5, -1}, b[3] = {0.5, 0.5, 1}, d2[3] = {2, 0, 0}, d3[3] = {3, 0, 0};
    double t, point[3];
    int code = kNotTested;
    EXPECT_EQ(GeoSegmentFaceIntersect(a, b, c0, c1, d2, d3, 0, 0, &t, &code, point), 0);
}

TEST(GeneratorGeometry, PointInQuad) {
    const double c0[3] = {0, 0, 0}, c1[3] = {1, 0, 0}, c2[3] = {1, 1, 0}, c3[3] = {0, 1, 0};
    const double near_corner[3] = {1 + 5e-6, 1, 0}, on_side[3] = {0.5, 1, 0}, outside[3] = {1.5, 0.5, 0},
                 inside[3] = {0.3, 0.6, 0};
    EXPECT_EQ(GeoPointInQuad(c0, c1, c2, c3, near_corner), kInside);
    EXPECT_EQ(GeoPointInQuad(c0, c1, c2, c3, on_side), kInside);
    EXPECT_EQ(GeoPointInQuad(c0, c1, c2, c3, outside), kOutside);
    EXPECT_EQ(GeoPointInQuad(c0, c1, c2, c3, inside), kInside);
    // A triangle whose last two corners coincide.
    EXPECT_EQ(GeoPointInQuad(c0, c1, c2, c2, inside), kOutside);
    const double low[3] = {0.8, 0.3, 0};
    EXPECT_EQ(GeoPointInQuad(c0, c1, c2, c2, low), kInside);
}

TEST(GeneratorGeometry, PointParamOnSegment) {
    const double a[3] = {0, 0, 0}, b[3] = {2, 0, 0};
    const double before[3] = {-1, 0, 0}, middle[3] = {1, 0, 0}, off[3] = {1, 1, 0};
    double t = 9;
    EXPECT_EQ(GeoPointParamOnSegment(before, a, b, &t), 1);
    EXPECT_DOUBLE_EQ(t, -0.5);
    EXPECT_EQ(GeoPointParamOnSegment(middle, a, b, &t), 1);
    EXPECT_DOUBLE_EQ(t, 0.5);
    EXPECT_EQ(GeoPointParamOnSegment(off, a, b, &t), 0);
}

TEST(GeneratorGeometry, OcsAxesAndMatrices) {
    double m[9];
    GeoOcsAxes(0, 0, 1, m);
    EXPECT_EQ(std::vector<double>(m, m + 9), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    GeoOcsAxes(0, 0, -1, m);
    EXPECT_EQ(std::vector<double>(m, m + 9), (std::vector<double>{-1, 0, 0, 0, 1, 0, 0, 0, -1}));
    GeoOcsAxes(0, 0, 0, m);
    EXPECT_EQ(std::vector<double>(m, m + 9), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    double big[100] = {}, out[100];
    EXPECT_EQ(GeoMatMul(6, 9, 9, big, big, out), 0);
    EXPECT_EQ(GeoMatMul(5, 10, 10, big, big, out), 1);
    double lo, hi;
    GeoMinMax(&lo, &hi, {3});
    EXPECT_EQ(lo, 3);
    EXPECT_EQ(hi, 3);
}

// The plane through a line rising to its right, as the face tests take it in their second mode.
TEST(GeneratorGeometry, SegmentAgainstInclinedPlane) {
    const double c0[3] = {0, 0, 0}, c1[3] = {1, 0, 5}, unused[3] = {9, 9, 9};  // c1 counts at c0's height
    struct Case {
        double inclination, a[3], b[3];
        int answer;
        double t;
    };
    const Case cases[] = {
        {0, {0.5, -0.5, -1}, {0.5, -0.5, 1}, 1, 0.5},    // the level plane z = 0
        {kPi / 4, {0.5, -1, -5}, {0.5, -1, 5}, 1, 0.6},  // z = -y: rising to the right of +x
        {kPi / 4, {0, -1, 1}, {3, -2, 2}, 2, 0},         // within the plane
        {0, {0, 0, 1}, {1, 1, 1}, 3, 0},                 // parallel to it
    };
    for (const Case& c : cases) {
        double t = -9, point[3];
        int code = kInside;
        EXPECT_EQ(GeoSegmentFaceIntersect(c.a, c.b, c0, c1, unused, unused, c.inclination, 1, &t, &code, point),
                  c.answer);
        EXPECT_EQ(code, kNotTested);
        if (c.answer == 1) {
            EXPECT_NEAR(t, c.t, 1e-12);
        }
    }
    // A line without length in plan has no inclined plane.
    const double above[3] = {0, 0, 3}, a[3] = {0, -1, -1}, b[3] = {0, -1, 1};
    double t, point[3];
    int code;
    EXPECT_EQ(GeoSegmentFaceIntersect(a, b, c0, above, unused, unused, 0, 1, &t, &code, point), 0);
}

TEST(GeneratorGeometry, SmallServices) {
    wchar_t line[] = L"abc\ndef\n";
    EXPECT_EQ(GeoCutAtNewline(line), 1);
    EXPECT_STREQ(line, L"abc");
    EXPECT_EQ(GeoCutAtNewline(line), 1);
    EXPECT_STREQ(line, L"abc");

    double a[4] = {1, 2, 3, 4};
    const double b[4] = {10, 20, 30, 40};
    GeoMatAdd(2, 2, a, b, a);
    EXPECT_EQ(std::vector<double>(a, a + 4), (std::vector<double>{11, 22, 33, 44}));

    EXPECT_EQ(GeoMinOf({3, -1, 2}), -1);
    EXPECT_EQ(GeoMaxOf({3, -1, 2}), 3);
    const double values[] = {3, 1, 1, 2};
    int index = -9;
    EXPECT_EQ(GeoMinIndex(4, &index, values), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(GeoMinIndex(0, &index, values), 0);
    EXPECT_EQ(index, -1);

    const double A[3] = {0, 0, 0}, B[3] = {2, 0, 0}, C[3] = {0, 3, 0};
    EXPECT_DOUBLE_EQ(GeoTriangleArea(A, B, C), 3);
    double p[3] = {1, 2, 3};
    const double q[3] = {10, 20, 30};
    EXPECT_EQ(GeoAddXY(p, q), p);
    EXPECT_EQ(std::vector<double>(p, p + 3), (std::vector<double>{11, 22, 0}));
    double moved[3];
    EXPECT_EQ(GeoTranslate(q, moved, A, A), 0);
    EXPECT_EQ(GeoTranslate(p, moved, B, C), 1);
    EXPECT_EQ(std::vector<double>(moved, moved + 3), (std::vector<double>{9, 25, 0}));

    double s[3];
    GeoSphericalPoint(p, 2, 0, kPi / 2, s);
    EXPECT_NEAR(s[0], 13, 1e-12);
    EXPECT_NEAR(s[2], 0, 1e-12);
    GeoSphericalPoint(p, 2, 1, 0, s);
    EXPECT_EQ(std::vector<double>(s, s + 3), (std::vector<double>{11, 22, 2}));
    double x = 3, y = 1, z = 5;
    GeoToSectionCoords(&x, &y, &z, 1, 1, kPi / 2);  // along the line +y from (1, 1): 0 along, 5 high, 2 across
    EXPECT_NEAR(x, 0, 1e-12);
    EXPECT_EQ(y, 5);
    EXPECT_NEAR(z, 2, 1e-12);
}

TEST(GeneratorGeometry, WrapIndexAndRepeatedPoints) {
    struct Case {
        int n, index, step, wrapped;
    };
    const Case cases[] = {{5, 4, 1, 0}, {5, 0, -1, 4}, {5, 2, 12, 4}, {5, 0, -11, 4}, {5, 2, 0, 2}, {0, 3, 4, 7}};
    for (const Case& c : cases) EXPECT_EQ(GeoWrapIndex(c.n, c.index, c.step), c.wrapped) << c.n << " " << c.index;

    const double closed[] = {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};  // A A B A
    EXPECT_EQ(GeoCountRepeatedPoints(4, closed), 2);
    EXPECT_EQ(GeoCountRepeatedPoints(2, closed), 1);      // two equal points: the pair, not a closing
    EXPECT_EQ(GeoCountRepeatedPoints(2, closed + 3), 0);  // A B
    const double near[] = {0, 0, 0, 1e-12, 0, 0};
    EXPECT_EQ(GeoCountRepeatedPoints(2, near), 0);  // only exact repeats count
}

TEST(GeneratorGeometry, LineAngleAndNearEdges) {
    const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, tiny[3] = {1e-6, 1e-6, 5};
    double angle = -1;
    EXPECT_EQ(GeoLineAngle2D(o, x, o, y, &angle, kGeoTol), 1);
    EXPECT_DOUBLE_EQ(angle, kPi / 2);
    EXPECT_EQ(GeoLineAngle2D(o, x, y, o, &angle, kGeoTol), 1);
    EXPECT_DOUBLE_EQ(angle, 3 * kPi / 2);
    EXPECT_EQ(GeoLineAngle2D(o, tiny, o, y, &angle, kGeoTol), 0);  // a line standing upright has no plan direction

    const double c0[3] = {0, 0, 0}, c1[3] = {1, 0, 0}, c2[3] = {1, 1, 0}, c3[3] = {0, 1, 0};
    const double close[3] = {0.5, 1e-6, 0}, middle[3] = {0.5, 0.5, 0}, beyond[3] = {2, 0, 0};
    EXPECT_EQ(GeoPointNearQuadEdges(c0, c1, c2, c3, close, kGeoTol), 1);
    EXPECT_EQ(GeoPointNearQuadEdges(c0, c1, c2, c3, middle, kGeoTol), 0);
    EXPECT_EQ(GeoPointNearQuadEdges(c0, c1, c2, c3, beyond, kGeoTol), 1);  // the line of a side, not the side
}

TEST(GeneratorGeometry, DeterminantAndSolve) {
    const double A[9] = {2, 1, 0, 1, 3, 1, 0, 1, 4};
    EXPECT_DOUBLE_EQ(GeoDet3(A), 18);
    const double x_true[3] = {1, -2, 3};
    const double b[3] = {2 * 1 + 1 * -2, 1 * 1 + 3 * -2 + 1 * 3, 1 * -2 + 4 * 3};
    double x[3] = {9, 9, 9};
    EXPECT_EQ(GeoSolve3(A, b, x, 3), 1);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(x[i], x_true[i], 1e-12);
    double two[3] = {9, 9, 9};
    EXPECT_EQ(GeoSolve3(A, b, two, 2), 1);
    EXPECT_EQ(two[2], 9);  // only the unknowns asked for
    const double singular[9] = {1, 2, 3, 2, 4, 6, 1, 0, 1};
    EXPECT_EQ(GeoSolve3(singular, b, x, 3), 0);
    const double small[9] = {1e-6, 0, 0, 0, 1e-6, 0, 0, 0, 1e-6};  // determinant 1e-18
    EXPECT_EQ(GeoSolve3(small, b, x, 3), 0);
    // Large elements with a determinant that is small against them: singular for the size of the numbers.
    const double e = 1e-4, k = 1e4;
    const double nearly[9] = {k, k, k, k, k + e, k, k, k, k + e};
    EXPECT_EQ(GeoSolve3(nearly, b, x, 3), 0);
    const double firm[9] = {k, k, k, k, k + 1, k, k, k, k + 1};
    EXPECT_EQ(GeoSolve3(firm, b, x, 3), 1);
}

TEST(GeneratorGeometry, MatrixRowsAndPointsInPlace) {
    const double m[6] = {1, 2, 3, 4, 5, 6};  // rows (1 2) (3 4) (5 6)
    double out[6];
    EXPECT_EQ(GeoMatRotateRows(3, 2, 1, m, out), 1);
    EXPECT_EQ(std::vector<double>(out, out + 6), (std::vector<double>{5, 6, 1, 2, 3, 4}));
    double same[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(GeoMatRotateRows(3, 2, 2, same, same), 1);
    EXPECT_EQ(std::vector<double>(same, same + 6), (std::vector<double>{3, 4, 5, 6, 1, 2}));
    double big[60] = {};
    EXPECT_EQ(GeoMatRotateRows(3, 2, 3, m, out), -1);
    EXPECT_EQ(GeoMatRotateRows(3, 2, -1, m, out), -1);
    EXPECT_EQ(GeoMatRotateRows(10, 6, 1, big, big), -1);

    const double turn[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    double points[6] = {1, 0, 5, 0, 2, 0};
    EXPECT_EQ(GeoTransformPointsInPlace(2, points, turn), 1);
    EXPECT_EQ(std::vector<double>(points, points + 6), (std::vector<double>{0, 1, 5, -2, 0, 0}));
}

TEST(GeneratorGeometry, GrowBuffer) {
    int count = 0, capacity = 0;
    void* data = nullptr;
    EXPECT_EQ(GeoGrowBuffer(&count, 2, &capacity, 4, 3, sizeof(double), &data), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(capacity, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(static_cast<double*>(data)[3], 0);  // zero-filled
    struct Step {
        int number, count, capacity;
    };
    const Step steps[] = {{1, 3, 4}, {1, 4, 7}, {10, 14, 14}, {0, 14, 17}};
    for (const Step& s : steps) {
        EXPECT_EQ(GeoGrowBuffer(&count, s.number, &capacity, 4, 3, sizeof(double), &data), 1);
        EXPECT_EQ(count, s.count);
        EXPECT_EQ(capacity, s.capacity);
        static_cast<double*>(data)[count - 1] = 1;  // every counted element has room
    }
    std::free(data);
    // A first block never holds fewer elements than it counts.
    count = capacity = 0;
    data = nullptr;
    EXPECT_EQ(GeoGrowBuffer(&count, 10, &capacity, 4, 3, sizeof(double), &data), 1);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(capacity, 10);
    static_cast<double*>(data)[9] = 1;
    std::free(data);
}

TEST(GeneratorGeometry, InclinedPlanes) {
    const double o[3] = {0, 0, 0}, x10[3] = {10, 0, 0}, up[3] = {0, 0, 1};
    double slope[3], plane[4];
    EXPECT_EQ(GeoInclinedPlane(o, x10, 0, slope, plane), 1);
    EXPECT_NEAR(slope[0], 0, 1e-12);
    EXPECT_NEAR(slope[1], -1, 1e-12);  // to the right of +x
    EXPECT_NEAR(slope[2], 0, 1e-12);
    EXPECT_EQ(GeoInclinedPlane(o, o, 0, slope, plane), 0);
    EXPECT_EQ(GeoInclinedPlane(o, up, 0, slope, plane), 0);

    struct Distance {
        double inclination, p[3], distance;
    };
    const Distance distances[] = {{0, {5, 5, 2}, 2}, {kPi / 4, {0, -1, 1}, 0}, {kPi / 4, {0, 0, 1}, std::sqrt(0.5)}};
    for (const Distance& d : distances) {
        double found = -1;
        EXPECT_EQ(GeoInclinedPlaneDistance(o, x10, d.inclination, d.p, &found), 1);
        EXPECT_NEAR(found, d.distance, 1e-12);
    }

    // Two roof planes of 45 degrees over lines meeting at the origin: the hip rises along (1, -1, 1).
    const double y_from[3] = {0, -10, 0};
    double out[3];
    EXPECT_EQ(GeoInclinedPlanesMeet(o, x10, kPi / 4, y_from, o, kPi / 4, 2, out), 1);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], (std::vector<double>{2, -2, 2})[i], 1e-12);
    // The same plane twice: the slope of the second from the first line's start.
    EXPECT_EQ(GeoInclinedPlanesMeet(o, x10, kPi / 4, o, x10, kPi / 4, 1, out), 3);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], (std::vector<double>{0, -1, 1})[i], 1e-12);
    const double z1a[3] = {0, 0, 1}, z1b[3] = {10, 0, 1}, z1c[3] = {5, 0, 1}, z1d[3] = {20, 0, 1};
    const double z2a[3] = {0, 0, 2}, z2b[3] = {10, 0, 2}, z5a[3] = {0, 0, 5}, z5b[3] = {10, 0, 5};
    EXPECT_EQ(GeoInclinedPlanesMeet(z1a, z1b, 0, z1c, z1d, 0, 1, out), 3);  // one level plane, lines of other lengths
    EXPECT_EQ(GeoInclinedPlanesMeet(z1a, z1b, 0, z2a, z2b, 0, 1, out), 2);  // level planes apart
    EXPECT_EQ(GeoInclinedPlanesMeet(o, x10, 0, z5a, z5b, 0, 1, out), 2);    // apart, the first through the origin
    const double skew_a[3] = {0, -10, 1}, skew_b[3] = {0, 0, 1};
    EXPECT_EQ(GeoInclinedPlanesMeet(o, x10, 0.5, skew_a, skew_b, 0.5, 1, out), 0);  // the lines pass each other
}

TEST(GeneratorGeometry, LineCircleIntersect) {
    const double centre[3] = {0, 0, 7};  // taken at the line's height
    struct Case {
        double p0[3], p1[3];
        int answer;
        double points[2][3], params[2];
    };
    const double h = std::sqrt(0.75);
    const Case cases[] = {
        {{-2, 0, 0}, {2, 0, 0}, 2, {{1, 0, 0}, {-1, 0, 0}}, {0.75, 0.25}},
        {{-2, 0.5, 0}, {2, 0.5, 0}, 2, {{h, 0.5, 0}, {-h, 0.5, 0}}, {(2 + h) / 4, (2 - h) / 4}},
        {{-2, 1, 0}, {2, 1, 0}, 1, {{0, 1, 0}}, {0.5}},  // touching: the foot of the perpendicular
        {{-2, 2, 0}, {2, 2, 0}, 0, {}, {}},
        {{1, 1, 0}, {1, 1, 0}, 0, {}, {}},
    };
    for (const Case& c : cases) {
        double points[2][3], params[2];
        ASSERT_EQ(GeoLineCircleIntersect(centre, 1, c.p0, c.p1, points, params), c.answer);
        for (int i = 0; i < c.answer; ++i) {
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(points[i][k], c.points[i][k], 1e-9);
            EXPECT_NEAR(params[i], c.params[i], 1e-9);
        }
    }
}

TEST(GeneratorGeometry, CircleCircleIntersect) {
    struct Case {
        double r1, c2[3], r2;
        int answer;
        double points[2][2];
    };
    const double s = std::sqrt(0.75);
    const Case cases[] = {
        {1, {1, 0, 9}, 1, 2, {{0.5, s}, {0.5, -s}}},  // the second centre is taken at the first's height
        {1, {2, 0, 0}, 1, 1, {{1, 0}}},               // touching outside
        {2, {1, 0, 0}, 1, 1, {{2, 0}}},               // the second inside, touching
        {1, {-1, 0, 0}, 2, 1, {{1, 0}}},              // the first inside the second, touching
        {1, {3, 0, 0}, 1, 0, {}},                     // apart
        {3, {0.5, 0, 0}, 1, 0, {}},                   // one well inside the other
        {1, {0, 0, 0}, 2, 0, {}},                     // concentric
        {1e-6, {0.5, 0, 0}, 1, 0, {}},                // no radius
    };
    const double c1[3] = {0, 0, 0};
    for (const Case& c : cases) {
        double points[2][3], angles[2];
        ASSERT_EQ(GeoCircleCircleIntersect(c1, c.r1, c.c2, c.r2, points, angles), c.answer) << c.c2[0];
        for (int i = 0; i < c.answer; ++i) {
            EXPECT_NEAR(points[i][0], c.points[i][0], 1e-9);
            EXPECT_NEAR(points[i][1], c.points[i][1], 1e-9);
            EXPECT_EQ(points[i][2], 0);
            EXPECT_NEAR(std::cos(angles[i]) * c.r1, c.points[i][0], 1e-9);
        }
    }
}

}  // namespace
