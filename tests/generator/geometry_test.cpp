// The generator's geometry library on the cases its callers rely on.
#include "generator/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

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
        EXPECT_EQ(GeoSegmentFaceIntersect(c.a, c.b, c0, c1, c2, c3, &t, &code, point), c.answer);
        EXPECT_EQ(code, c.code);
        if (c.answer == 1 && c.code == 'Y') {
            EXPECT_DOUBLE_EQ(t, 0.5);
        }
    }
    // A face whose third and fourth corners lie on the line of the first two.
    const double a[3] = {0.5, 0.5, -1}, b[3] = {0.5, 0.5, 1}, d2[3] = {2, 0, 0}, d3[3] = {3, 0, 0};
    double t, point[3];
    int code = kNotTested;
    EXPECT_EQ(GeoSegmentFaceIntersect(a, b, c0, c1, d2, d3, &t, &code, point), 0);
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

}  // namespace
