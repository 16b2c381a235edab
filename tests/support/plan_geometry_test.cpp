// Plan crossings of lines, circles and arcs, the circle through three points, arc fractions and point positions.
#include "support/plan_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "support/value_helpers.h"
#include "support/vector_math.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNear = 1e-9;
constexpr double kSentinel = 12345.0;
const double kR2 = std::sqrt(0.5);

struct Pt {
    double x, y, z;
};

void ExpectPoint(const ads_point p, Pt e, double tolerance = kNear) {
    EXPECT_NEAR(p[0], e.x, tolerance);
    EXPECT_NEAR(p[1], e.y, tolerance);
    EXPECT_NEAR(p[2], e.z, tolerance);
}

void Fill(ads_point p) { p[0] = p[1] = p[2] = kSentinel; }

bool Untouched(const ads_point p) { return p[0] == kSentinel && p[1] == kSentinel && p[2] == kSentinel; }

double PlanDist(const ads_point a, const ads_point b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

// Plan distance of p from the unbounded line a-b.
double DistToLine(const ads_point a, const ads_point b, const ads_point p) {
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    return std::fabs(dx * (p[1] - a[1]) - dy * (p[0] - a[0])) / std::hypot(dx, dy);
}

bool Finite(const ads_point p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// ---- LineInters2D ----

struct LineCase {
    Pt p1, p2, p3, p4;
    int code;
    Pt point{};
    double t = 0, u = 0;
};
const LineCase kLineCases[] = {
    {{0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}, 3, {1, 0, 0}, 0.5, 0.5},
    {{0, 0, 7}, {2, 2, 7}, {3, 0, 5}, {3, 1, 5}, 3, {3, 3, 0}, 1.5, 3},  // outside both, Z 0
    {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, 2},
    {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, 1},
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {2, 3, 0}, 2},                         // zero-length first line
    {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {2, 3, 0}, 1},                         // zero-length line on the other
    {{0, 0, 0}, {0.005, 0, 0}, {0.002, -0.0025, 0}, {0.002, 0.0025, 0}, 1},  // short lines: the tests are absolute
};

TEST(LineInters2D, TableOfCases) {
    for (const LineCase& c : kLineCases) {
        const ads_point p1 = {c.p1.x, c.p1.y, c.p1.z}, p2 = {c.p2.x, c.p2.y, c.p2.z};
        const ads_point p3 = {c.p3.x, c.p3.y, c.p3.z}, p4 = {c.p4.x, c.p4.y, c.p4.z};
        ads_point out;
        Fill(out);
        double t = kSentinel, u = kSentinel;
        ASSERT_EQ(LineInters2D(p1, p2, p3, p4, out, t, u), c.code) << "row at " << c.p3.x << "," << c.p3.y;
        if (c.code == 3) {
            ExpectPoint(out, c.point);
            EXPECT_NEAR(t, c.t, kNear);
            EXPECT_NEAR(u, c.u, kNear);
        } else {
            EXPECT_TRUE(Untouched(out));
            EXPECT_EQ(t, kSentinel);
            EXPECT_EQ(u, kSentinel);
        }
    }
}

// ---- CircleFrom3Points ----

TEST(CircleFrom3Points, CircleOfThreePointsAndItsTurning) {
    const ads_point p1 = {1, 0, 3}, p2 = {0, 1, 3}, p3 = {-1, 0, 3};
    ads_point c;
    double r, a1, a2, a3;
    int turning = -1;
    ASSERT_EQ(CircleFrom3Points(p1, p2, p3, c, r, a1, a2, a3, turning), 0);
    ExpectPoint(c, {0, 0, 0});
    EXPECT_NEAR(r, 1, kNear);
    EXPECT_NEAR(a1, 0, kNear);
    EXPECT_NEAR(a2, kPi / 2, kNear);
    EXPECT_NEAR(a3, kPi, kNear);
    EXPECT_EQ(turning, 1);

    // The other way round, about (5, 5) with radius 2.
    const ads_point q1 = {3, 5, 0}, q2 = {5, 7, 0}, q3 = {7, 5, 0};
    ASSERT_EQ(CircleFrom3Points(q1, q2, q3, c, r, a1, a2, a3, turning), 0);
    ExpectPoint(c, {5, 5, 0});
    EXPECT_NEAR(r, 2, kNear);
    EXPECT_EQ(turning, 0);
}

TEST(CircleFrom3Points, DegeneratePointsAnswerMinusOne) {
    struct Case {
        Pt p1, p2, p3;
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}},        // collinear
        {{0, 0, 0}, {1, 0.00001, 0}, {2, 0, 0}},  // the middle point on the chord within the tolerance
        {{0, 0, 0}, {1, 1, 0}, {0.00005, 0, 0}},  // the ends coincide
        {{0, 0, 0}, {0, 0, 0}, {2, 0, 0}},        // the middle point at an end
        {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}},        // one point
    };
    for (const Case& k : cases) {
        const ads_point p1 = {k.p1.x, k.p1.y, 0}, p2 = {k.p2.x, k.p2.y, 0}, p3 = {k.p3.x, k.p3.y, 0};
        ads_point c;
        Fill(c);
        double r = kSentinel, a1, a2, a3;
        int turning = 7;
        EXPECT_EQ(CircleFrom3Points(p1, p2, p3, c, r, a1, a2, a3, turning), -1);
        EXPECT_TRUE(Untouched(c));
        EXPECT_EQ(r, kSentinel);
        EXPECT_EQ(turning, 7);
    }
}

// ---- ArcFraction and PointOnArc ----

struct FractionCase {
    double end_angle;  // arc from angle 0 on the unit circle about (2, 1)
    int turning;
    double point_angle;
    double fraction;
};
const FractionCase kFractionCases[] = {
    {kPi / 2, 1, kPi / 4, 0.5},
    {kPi / 2, 0, kPi / 4, 7.0 / 6},  // clockwise: the long way round
    {kPi / 2, 1, 0, 0},
    {kPi / 2, 1, kPi / 2, 1},
    {kPi / 2, 1, kPi, 2},  // beyond the end
    {kPi / 2, 0, -kPi / 2, 1.0 / 3},
    {-kPi / 2, 0, -kPi / 4, 0.5},  // clockwise quarter
    {3, 1, 2 * kPi - 0.2, (2 * kPi - 0.2) / 3},
    {kPi / 2, 1, -1e-9, -1e-9 / (kPi / 2)},  // a hair before the start is at the start, not beyond the end
    {kPi / 2, 0, 1e-9, -1e-9 / (kPi * 1.5)},
};

TEST(ArcFraction, TableOfCases) {
    const ads_point c = {2, 1, 0};
    for (const FractionCase& k : kFractionCases) {
        const ads_point start = {3, 1, 0}, end = {2 + std::cos(k.end_angle), 1 + std::sin(k.end_angle), 0};
        const ads_point p = {2 + 3 * std::cos(k.point_angle), 1 + 3 * std::sin(k.point_angle), 0};
        EXPECT_NEAR(ArcFraction(start, end, c, k.turning, p), k.fraction, 1e-12)
            << "end " << k.end_angle << " turning " << k.turning << " at " << k.point_angle;
    }
}

TEST(ArcFraction, HairBeforeTheStartAcrossTheHalfTurn) {
    const ads_point c = {0, 0, 0}, start = {-1, -1e-10, 0}, end = {0, -1, 0}, p = {-1, 1e-10, 0};
    EXPECT_NEAR(ArcFraction(start, end, c, 1, p), 0, 1e-9);
}

TEST(ArcFraction, DegenerateInputGivesZero) {
    const ads_point c = {0, 0, 0}, start = {1, 0, 0}, end = {0, 1, 0}, p = {-1, 0, 0};
    EXPECT_EQ(ArcFraction(c, end, c, 1, p), 0);
    EXPECT_EQ(ArcFraction(start, c, c, 1, p), 0);
    EXPECT_EQ(ArcFraction(start, end, c, 1, c), 0);
    EXPECT_EQ(ArcFraction(start, start, c, 1, p), 0);  // no sweep
}

TEST(PointOnArc, PointsAlongArcsOfBothTurnings) {
    const ads_point c = {1, 1, 4}, start = {2, 1, 0}, end = {1, 2, 0};
    ads_point out;
    PointOnArc(start, end, c, 0.5, 1, out);
    ExpectPoint(out, {1 + kR2, 1 + kR2, 4});
    PointOnArc(start, end, c, 0.5, 0, out);  // clockwise, three quarters of a turn
    ExpectPoint(out, {1 - kR2, 1 - kR2, 4});
    PointOnArc(start, end, c, 0, 0, out);
    ExpectPoint(out, {2, 1, 4});
    PointOnArc(start, end, c, 1, 1, out);
    ExpectPoint(out, {1, 2, 4});
    // An end at the centre gives the centre.
    PointOnArc(c, end, c, 0.5, 1, out);
    ExpectPoint(out, {1, 1, 4});
    // The output may be one of the inputs.
    ads_point moving = {2, 1, 0};
    PointOnArc(moving, end, c, 0.5, 1, moving);
    ExpectPoint(moving, {1 + kR2, 1 + kR2, 4});
}

TEST(PointOnArc, FractionRoundTrip) {
    std::mt19937 rng(1121);
    std::uniform_real_distribution<double> coord(-50, 50), angle(-kPi, kPi), radius(0.01, 30), unit(0, 1);
    for (int n = 0; n < 2000; ++n) {
        const ads_point c = {coord(rng), coord(rng), 0};
        const double r = radius(rng), a = angle(rng), b = angle(rng);
        if (std::fabs(a - b) < 0.01) continue;
        const ads_point start = {c[0] + r * std::cos(a), c[1] + r * std::sin(a), 0};
        const ads_point end = {c[0] + r * std::cos(b), c[1] + r * std::sin(b), 0};
        const int turning = n % 2;
        const double f = 0.001 + 0.998 * unit(rng);
        ads_point p;
        PointOnArc(start, end, c, f, turning, p);
        EXPECT_NEAR(PlanDist(p, c), r, 1e-9);
        EXPECT_NEAR(ArcFraction(start, end, c, turning, p), f, 1e-7) << "case " << n;
    }
}

// ---- LineArcInters ----

// Arc from (1, 0) over (0, 1) to (-1, 0): the upper half of the unit circle, counter-clockwise.
const ads_point kStart = {1, 0, 0}, kEnd = {-1, 0, 0}, kMiddle = {0, 1, 0};

TEST(LineArcInters, TwoPointsOrderedAlongTheLine) {
    const ads_point a = {-2, 0, 0}, b = {2, 0, 8};
    ads_point c, p1, p2;
    int turning = -1;
    double t1, t2, f1, f2;
    ASSERT_EQ(LineArcInters(a, b, kStart, kEnd, kMiddle, c, turning, p1, p2, t1, t2, f1, f2), 2);
    ExpectPoint(c, {0, 0, 0});
    EXPECT_EQ(turning, 1);
    ExpectPoint(p1, {-1, 0, 2});  // Z between a's and b's
    ExpectPoint(p2, {1, 0, 6});
    EXPECT_NEAR(t1, 0.25, kNear);
    EXPECT_NEAR(t2, 0.75, kNear);
    EXPECT_NEAR(f1, 1, kNear);
    EXPECT_NEAR(f2, 0, kNear);

    // Crossings below the arc lie beyond its end.
    const ads_point d = {-2, -kR2, 0}, e = {2, -kR2, 0};
    ASSERT_EQ(LineArcInters(d, e, kStart, kEnd, kMiddle, c, turning, p1, p2, t1, t2, f1, f2), 2);
    EXPECT_NEAR(f1, 1.25, kNear);
    EXPECT_NEAR(f2, 1.75, kNear);
}

TEST(LineArcInters, TangentAndMissingLines) {
    ads_point c, p1, p2;
    int turning;
    double t1, t2 = kSentinel, f1, f2 = kSentinel;
    Fill(p2);
    const ads_point a = {-3, 1.00005, 0}, b = {1, 1.00005, 0};  // touches within the tolerance
    ASSERT_EQ(LineArcInters(a, b, kStart, kEnd, kMiddle, c, turning, p1, p2, t1, t2, f1, f2), 1);
    ExpectPoint(p1, {0, 1.00005, 0});
    EXPECT_NEAR(t1, 0.75, kNear);
    EXPECT_NEAR(f1, 0.5, kNear);
    EXPECT_TRUE(Untouched(p2));
    EXPECT_EQ(t2, kSentinel);

    const ads_point d = {-3, 1.001, 0}, e = {1, 1.001, 0};
    EXPECT_EQ(LineArcInters(d, e, kStart, kEnd, kMiddle, c, turning, p1, p2, t1, t2, f1, f2), 0);
}

// A short line that passes well inside the circle used to pass as touching it, at a point 0.1 off the circle.
TEST(LineArcInters, ShortLineThroughTheCircleCrossesTwice) {
    const ads_point a = {0.9, -0.005, 0}, b = {0.9, 0.005, 0};
    ads_point c, p1, p2;
    int turning;
    double t1, t2, f1, f2;
    ASSERT_EQ(LineArcInters(a, b, kStart, kEnd, kMiddle, c, turning, p1, p2, t1, t2, f1, f2), 2);
    const double y = std::sqrt(1 - 0.81);
    ExpectPoint(p1, {0.9, -y, 0});
    ExpectPoint(p2, {0.9, y, 0});
}

TEST(LineArcInters, DegenerateInputAnswersZero) {
    ads_point c, p1, p2;
    int turning;
    double t1, t2, f1, f2;
    const ads_point a = {-2, 0, 0}, same = {-2, 0.00005, 5};
    EXPECT_EQ(LineArcInters(a, same, kStart, kEnd, kMiddle, c, turning, p1, p2, t1, t2, f1, f2), 0);
    const ads_point b = {2, 0, 0}, on_chord = {0, 0, 0};
    EXPECT_EQ(LineArcInters(a, b, kStart, kEnd, on_chord, c, turning, p1, p2, t1, t2, f1, f2), 0);
}

// ---- ArcArcInters ----

struct ArcArcOut {
    ads_point c1, c2, p1, p2;
    int turning1 = -1, turning2 = -1;
    double p1_f1 = kSentinel, p2_f1 = kSentinel, p1_f2 = kSentinel, p2_f2 = kSentinel;
};

int Cross(const ads_point s1, const ads_point e1, const ads_point m1, const ads_point s2, const ads_point e2,
          const ads_point m2, ArcArcOut& o) {
    Fill(o.p1);
    Fill(o.p2);
    return ArcArcInters(s1, e1, m1, s2, e2, m2, o.c1, o.turning1, o.c2, o.turning2, o.p1, o.p2, o.p1_f1, o.p2_f1,
                        o.p1_f2, o.p2_f2);
}

TEST(ArcArcInters, TwoCrossingsWithFractionsOnBothArcs) {
    // Arc 2: the clockwise upper half of the unit circle about (1, 0), from (0, 0) over (1, 1) to (2, 0).
    const ads_point s2 = {0, 0, 0}, m2 = {1, 1, 0}, e2 = {2, 0, 0};
    ArcArcOut o;
    ASSERT_EQ(Cross(kStart, kEnd, kMiddle, s2, e2, m2, o), 2);
    ExpectPoint(o.c1, {0, 0, 0});
    ExpectPoint(o.c2, {1, 0, 0});
    EXPECT_EQ(o.turning1, 1);
    EXPECT_EQ(o.turning2, 0);
    const double h = std::sqrt(0.75);
    ExpectPoint(o.p1, {0.5, h, 0});
    ExpectPoint(o.p2, {0.5, -h, 0});
    EXPECT_NEAR(o.p1_f1, 1.0 / 3, kNear);
    EXPECT_NEAR(o.p1_f2, 1.0 / 3, kNear);
    EXPECT_NEAR(o.p2_f1, 5.0 / 3, kNear);  // beyond the ends of both arcs
    EXPECT_NEAR(o.p2_f2, 5.0 / 3, kNear);
}

TEST(ArcArcInters, TouchingApartNestedAndSameCircle) {
    ArcArcOut o;
    // Touching outside at (1, 0): the circle about (2, 0).
    const ads_point s2 = {3, 0, 0}, m2 = {2, 1, 0}, e2 = {1, 0, 0};
    ASSERT_EQ(Cross(kStart, kEnd, kMiddle, s2, e2, m2, o), 1);
    ExpectPoint(o.p1, {1, 0, 0});
    EXPECT_NEAR(o.p1_f1, 0, kNear);
    EXPECT_NEAR(o.p1_f2, 1, kNear);
    EXPECT_TRUE(Untouched(o.p2));
    EXPECT_EQ(o.p2_f1, kSentinel);

    // Apart: the circle about (3, 0).
    const ads_point s3 = {4, 0, 0}, m3 = {3, 1, 0}, e3 = {2, 0, 0};
    EXPECT_EQ(Cross(kStart, kEnd, kMiddle, s3, e3, m3, o), 0);
    // Nested: a small circle inside.
    const ads_point s4 = {0.2, 0, 0}, m4 = {0, 0.2, 0}, e4 = {-0.2, 0, 0};
    EXPECT_EQ(Cross(kStart, kEnd, kMiddle, s4, e4, m4, o), 0);
    // Concentric of another radius.
    const ads_point s5 = {0, -2, 0}, m5 = {2, 0, 0}, e5 = {0, 2, 0};
    EXPECT_EQ(Cross(kStart, kEnd, kMiddle, s5, e5, m5, o), 0);
    // The same circle, the lower half.
    const ads_point s6 = {-1, 0, 0}, m6 = {0, -1, 0}, e6 = {1, 0, 0};
    EXPECT_EQ(Cross(kStart, kEnd, kMiddle, s6, e6, m6, o), 3);
    EXPECT_TRUE(Untouched(o.p1));
    // Either arc degenerate.
    const ads_point line = {0, 0, 0};
    EXPECT_EQ(Cross(kStart, kEnd, line, s2, e2, m2, o), 0);
    EXPECT_EQ(Cross(kStart, kEnd, kMiddle, s2, e2, s2, o), 0);
}

// A small circle poking 0.005 out of a large one crosses it twice; it used to be taken for touching, at a point 0.005
// off the small circle.
TEST(ArcArcInters, SmallCircleThroughLargeOneCrossesTwice) {
    const ads_point s1 = {9.905 + 0.1, 0, 0}, m1 = {9.905, 0.1, 0}, e1 = {9.905 - 0.1, 0, 0};
    const ads_point s2 = {10, 0, 0}, m2 = {0, 10, 0}, e2 = {-10, 0, 0};
    ArcArcOut o;
    ASSERT_EQ(Cross(s1, e1, m1, s2, e2, m2, o), 2);
    for (const double* p : {o.p1, o.p2}) {
        EXPECT_NEAR(PlanDist(p, o.c1), 0.1, 1e-9);
        EXPECT_NEAR(PlanDist(p, o.c2), 10, 1e-9);
    }
}

// Two unit circles overlapping by 0.00005 cross at a small angle, 0.014 apart; everywhere between the crossings they
// lie within the tolerance of one another, and were taken for touching halfway between.
TEST(ArcArcInters, CirclesCrossingAtASmallAngleCrossTwice) {
    const double cx = 2 - 0.00005;
    const ads_point s2 = {cx + 1, 0, 0}, m2 = {cx, 1, 0}, e2 = {cx - 1, 0, 0};
    ArcArcOut o;
    ASSERT_EQ(Cross(kStart, kEnd, kMiddle, s2, e2, m2, o), 2);
    for (const double* p : {o.p1, o.p2}) {
        EXPECT_NEAR(PlanDist(p, o.c1), 1, 1e-9);
        EXPECT_NEAR(PlanDist(p, o.c2), 1, 1e-9);
    }
    EXPECT_NEAR(PlanDist(o.p1, o.p2), 2 * std::sqrt(1 - cx * cx / 4), 1e-9);
}

// Circles that touch inside within the tolerance used to give a square root of a negative number.
TEST(ArcArcInters, InsideTouchWithinToleranceGivesOneFinitePoint) {
    // Circle 2 of radius 0.9 about (0.09991, 0) inside circle 1 of radius 1 about the origin.
    const double cx = 0.09991;
    const ads_point s2 = {cx + 0.9, 0, 0}, m2 = {cx, 0.9, 0}, e2 = {cx - 0.9, 0, 0};
    ArcArcOut o;
    ASSERT_EQ(Cross(kStart, kEnd, kMiddle, s2, e2, m2, o), 1);
    ASSERT_TRUE(Finite(o.p1));
    EXPECT_NEAR(PlanDist(o.p1, o.c1), 1, system_tolerance);
    EXPECT_NEAR(PlanDist(o.p1, o.c2), 0.9, system_tolerance);
}

// ---- CircleLineInters ----

struct CircleLineCase {
    Pt centre;
    double radius;
    Pt a, b;
    int code;
    Pt out1{}, out2{};
};
const CircleLineCase kCircleLineCases[] = {
    {{0, 0, 0}, 1, {0, 0, 0}, {1, 0, 0}, 2, {1, 0, 0}, {-1, 0, 0}},  // through the centre: along a to b first
    {{0, 0, 0}, 1, {1, 0, 0}, {0, 0, 0}, 2, {-1, 0, 0}, {1, 0, 0}},
    {{0, 0, 5}, 1, {-3, 0.6, 2}, {3, 0.6, 9}, 2, {0.8, 0.6, 0}, {-0.8, 0.6, 0}},  // results at Z 0
    {{1, 1, 0}, 2, {-5, 3, 0}, {5, 3, 0}, 1, {1, 3, 0}, {1, 3, 0}},               // tangent
    {{1, 1, 0}, 2, {-5, 3.00005, 0}, {5, 3.00005, 0}, 1, {1, 3, 0}, {1, 3, 0}},
    {{1, 1, 0}, 2, {-5, 3.001, 0}, {5, 3.001, 0}, -1},
    {{0, 0, 0}, 1, {2, 2, 0}, {2, 2.00001, 0}, -1},                  // no line
    {{0, 0, 0}, 0, {-1, 0, 0}, {1, 0, 0}, 2, {0, 0, 0}, {0, 0, 0}},  // zero radius on the line
    {{0, 0, 0}, 0, {-1, 1, 0}, {1, 1, 0}, -1},
};

TEST(CircleLineInters, TableOfCases) {
    for (const CircleLineCase& k : kCircleLineCases) {
        const ads_point c = {k.centre.x, k.centre.y, k.centre.z};
        const ads_point a = {k.a.x, k.a.y, k.a.z}, b = {k.b.x, k.b.y, k.b.z};
        ads_point out1, out2;
        Fill(out1);
        Fill(out2);
        ASSERT_EQ(CircleLineInters(c, k.radius, a, b, out1, out2), k.code) << "line at " << k.a.y;
        if (k.code > 0) {
            ExpectPoint(out1, k.out1);
            ExpectPoint(out2, k.out2);
        } else {
            EXPECT_TRUE(Untouched(out1));
            EXPECT_TRUE(Untouched(out2));
        }
    }
}

// ---- CircleCircleInters ----

struct CircleCircleCase {
    Pt c1;
    double r1;
    Pt c2;
    double r2;
    int code;
    Pt out1{}, out2{};
};
const CircleCircleCase kCircleCircleCases[] = {
    {{0, 0, 0}, 1, {1, 0, 0}, 5, -1},  // circle 1 inside circle 2
    {{0, 0, 0}, 5, {1, 0, 0}, 1, -1},
    {{0, 0, 0}, 1, {2, 0, 0}, 1, 1, {1, 0, 0}, {1, 0, 0}},
    {{0, 0, 0}, 1, {3, 0, 0}, 1, 0},
    {{0, 0, 0}, 1, {2.00005, 0, 0}, 1, 1, {1, 0, 0}, {1, 0, 0}},
    {{0, 0, 0}, 1, {0, 0, 0}, 1, -1},                       // coincident
    {{0, 0, 0}, 1, {0, 0, 0}, 2, -1},                       // concentric
    {{0, 0, 0}, 2, {1, 0, 0}, 1, 1, {2, 0, 0}, {2, 0, 0}},  // touching inside, circle 2 smaller
    {{1, 0, 0}, 1, {0, 0, 0}, 2, 1, {2, 0, 0}, {2, 0, 0}},  // touching inside, circle 1 smaller
    {{0, 0, 9}, 1, {1, 0, -4}, 1, 2, {0.5, std::sqrt(0.75), 0}, {0.5, -std::sqrt(0.75), 0}},  // left of c1 to c2 first
    {{0, 0, 0}, 5, {4, 0, 0}, 3, 2, {4, 3, 0}, {4, -3, 0}},  // circle 2's centre inside circle 1
    {{4, 0, 0}, 3, {0, 0, 0}, 5, 2, {4, -3, 0}, {4, 3, 0}},
    {{0, 0, 0}, 0, {0, 0, 0}, 0, -1},  // zero radii
    {{0, 0, 0}, 0, {1, 0, 0}, 0, 0},
    {{0, 0, 0}, 0, {1, 0, 0}, 1, 1, {0, 0, 0}, {0, 0, 0}},  // a point circle on the other
};

TEST(CircleCircleInters, TableOfCases) {
    for (const CircleCircleCase& k : kCircleCircleCases) {
        const ads_point c1 = {k.c1.x, k.c1.y, k.c1.z}, c2 = {k.c2.x, k.c2.y, k.c2.z};
        ads_point out1, out2;
        Fill(out1);
        Fill(out2);
        ASSERT_EQ(CircleCircleInters(c1, k.r1, c2, k.r2, out1, out2), k.code)
            << "radii " << k.r1 << ", " << k.r2 << " at " << k.c2.x;
        if (k.code > 0) {
            ExpectPoint(out1, k.out1);
            ExpectPoint(out2, k.out2);
        } else {
            EXPECT_TRUE(Untouched(out1));
            EXPECT_TRUE(Untouched(out2));
        }
    }
}

// ---- Positions against segments ----

struct LocateCase {
    Pt a, b, p;
    int code;
};
const LocateCase kLocateCases[] = {
    {{0, 0, 0}, {10, 0, 0}, {5, 0, 0}, 0},
    {{0, 0, 0}, {10, 0, 0}, {-1, 0, 0}, 1},
    {{0, 0, 0}, {10, 0, 0}, {11, 0, 0}, 2},
    {{0, 0, 0}, {10, 0, 0}, {5, 1, 0}, -1},
    {{0, 0, 0}, {10, 0, 0}, {0, 0, 0}, 0},
    {{0, 0, 0}, {10, 0, 0}, {10.00005, 0, 0}, 0},
    {{0, 0, 0}, {10, 0, 0}, {5, -1e-9, 0}, 0},  // a direction just below 2 pi counts as 0
    {{0, 0, 0}, {10, 0, 0}, {5, 0.001, 0}, 0},  // within the 0.001 rad grid seen from both ends
    {{0, 0, 0}, {10, 0, 0}, {5, 0.01, 0}, -1},
    {{3, 4, 0}, {-3, -4, 0}, {0, 0, 0}, 0},
    {{3, 4, 0}, {-3, -4, 0}, {-6, -8, 0}, 2},
    {{3, 4, 0}, {-3, -4, 0}, {6, 8, 0}, 1},
    {{1, 1, 0}, {1, 1.00005, 0}, {1, 1, 0}, 0},  // a and b coincide
    {{1, 1, 0}, {1, 1.00005, 0}, {2, 1, 0}, -1},
    // Vertical segments.
    {{0, 0, 0}, {0, 0, 10}, {0, 0, 5}, 0},
    {{0, 0, 0}, {0, 0, 10}, {0, 0, -1}, 1},
    {{0, 0, 0}, {0, 0, 10}, {0, 0, 12}, 2},
    {{0, 0, 10}, {0, 0, 0}, {0, 0, 5}, 0},   // running down: between the ends all the same
    {{0, 0, 0}, {0, 0, 10}, {3, 0, 5}, -1},  // beside it, not on it
};

TEST(LocatePointOnSegment, TableOfCases) {
    for (const LocateCase& k : kLocateCases) {
        const ads_point a = {k.a.x, k.a.y, k.a.z}, b = {k.b.x, k.b.y, k.b.z}, p = {k.p.x, k.p.y, k.p.z};
        EXPECT_EQ(LocatePointOnSegment(a, b, p), k.code)
            << "a " << k.a.x << "," << k.a.y << "," << k.a.z << " p " << k.p.x << "," << k.p.y << "," << k.p.z;
    }
}

TEST(CompareReals, ExactAndGrid) {
    EXPECT_EQ(CompareReals(1, 2, 0), -1);
    EXPECT_EQ(CompareReals(2, 1, 0), 1);
    EXPECT_EQ(CompareReals(1, 1, 0), 0);
    EXPECT_EQ(CompareReals(1, 1 + 1e-15, 0), -1);
    EXPECT_EQ(CompareReals(0.0011, 0.0019, 0.0001), 0);  // one cell of 0.001
    EXPECT_EQ(CompareReals(0.0009, 0.0011, 0.0001), -1);
    EXPECT_EQ(CompareReals(-0.0001, 0.0001, 0.0001), -1);
    EXPECT_EQ(CompareReals(5.0, 5.2, 0.1), 0);
}

TEST(PointsNear, StrictlyCloserIn3D) {
    const ads_point p = {0, 0, 0}, q = {0, 0, 0.5}, r = {0.3, 0.4, 0};
    EXPECT_EQ(PointsNear(p, q, 0.6), 1);
    EXPECT_EQ(PointsNear(p, q, 0.5), 0);
    EXPECT_EQ(PointsNear(p, r, 0.5), 0);
}

TEST(JComparePoints, PlanOrThreeDimensional) {
    const ads_point a = {0, 0, 0}, b = {0.00005, 0, 5}, c = {0, 0.0001, 0};
    EXPECT_EQ(JComparePoints(a, b, 0), 0);
    EXPECT_EQ(JComparePoints(a, b, 1), 1);
    EXPECT_EQ(JComparePoints(a, c, 0), 1);
}

struct SegFlagsCase {
    Pt a, b, p;
    short flag3d;
    short flags;
};
const SegFlagsCase kSegFlagsCases[] = {
    {{0, 0, 0}, {10, 0, 0}, {2, 0, 0}, 0, 1},          {{0, 0, 0}, {10, 0, 0}, {7, 0, 0}, 0, 1 | 8},
    {{0, 0, 0}, {10, 0, 0}, {0, 0, 0}, 0, 1 | 2},      {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, 0, 1 | 4 | 8},
    {{0, 0, 0}, {10, 0, 0}, {12, 0, 0}, 0, 8},         {{0, 0, 0}, {10, 0, 0}, {-2, 0, 0}, 0, 0},
    {{0, 0, 0}, {10, 0, 0}, {7, 3, 0}, 0, 8},           // off the line, nearer b
    {{0, 0, 0}, {10, 0, 0}, {10, 0, 5}, 0, 1 | 4 | 8},  // Z dropped in plan
    {{0, 0, 0}, {10, 0, 0}, {10, 0, 5}, 1, 8},          // in 3D the point is off the segment ...
    {{0, 0, 0}, {10, 0, 10}, {5, 0, 5}, 1, 1},          // ... of a sloping segment it lies on
};

TEST(JPointSegFlags, TableOfCases) {
    for (const SegFlagsCase& k : kSegFlagsCases) {
        const ads_point a = {k.a.x, k.a.y, k.a.z}, b = {k.b.x, k.b.y, k.b.z}, p = {k.p.x, k.p.y, k.p.z};
        EXPECT_EQ(JPointSegFlags(a, b, p, k.flag3d), k.flags) << "p " << k.p.x << "," << k.p.y << "," << k.p.z;
    }
}

TEST(JIntersSegments, FlagsRequireThePointOnTheirSegments) {
    const ads_point a1 = {0, 0, 3}, a2 = {1, 0, 3};   // the crossing (2, 0) lies beyond a2
    const ads_point b1 = {2, -1, 0}, b2 = {2, 1, 0};  // and on segment b
    ads_point out;
    const short on = 1, off = 0;
    EXPECT_EQ(JIntersSegments(a1, a2, b1, b2, nullptr, nullptr, out), RTNORM);
    ExpectPoint(out, {2, 0, 0});
    EXPECT_EQ(JIntersSegments(a1, a2, b1, b2, &off, &on, out), RTNORM);
    EXPECT_EQ(JIntersSegments(a1, a2, b1, b2, &on, nullptr, out), RTERROR);
    EXPECT_EQ(JIntersSegments(b1, b2, a1, a2, &on, &on, out), RTERROR);

    const ads_point c1 = {0, 1, 0}, c2 = {1, 1, 0};
    Fill(out);
    EXPECT_EQ(JIntersSegments(a1, a2, c1, c2, nullptr, nullptr, out), RTERROR);  // parallel
    EXPECT_TRUE(Untouched(out));
    EXPECT_EQ(JIntersSegments(a1, a1, b1, b2, nullptr, nullptr, out), RTERROR);  // zero-length segment
}

// ---- Seeded random properties: every reported point lies on both curves ----

class CrossingProperties : public ::testing::Test {
protected:
    std::mt19937 rng{1112};
    std::uniform_real_distribution<double> coord{-100, 100};
    std::uniform_real_distribution<double> unit{0, 1};
    std::uniform_real_distribution<double> angle{-kPi, kPi};

    double Radius() { return std::pow(10.0, -2 + 4 * unit(rng)); }  // 0.01 to 100

    // An arc on the circle about c: start, end and middle.
    void RandomArc(const ads_point c, double r, ads_point start, ads_point end, ads_point middle) {
        const double a = angle(rng), sweep = (0.2 + 5.8 * unit(rng)) * (unit(rng) < 0.5 ? 1 : -1);
        auto at = [&](double t, ads_point p) {
            p[0] = c[0] + r * std::cos(a + t * sweep);
            p[1] = c[1] + r * std::sin(a + t * sweep);
            p[2] = 0;
        };
        at(0, start);
        at(1, end);
        at(0.5, middle);
    }

    // A point at distance d from c in a random direction.
    void PointAt(const ads_point c, double d, ads_point p) {
        const double a = angle(rng);
        p[0] = c[0] + d * std::cos(a);
        p[1] = c[1] + d * std::sin(a);
        p[2] = 0;
    }
};

TEST_F(CrossingProperties, CircleCircle) {
    int counts[4] = {};
    for (int n = 0; n < 5000; ++n) {
        const ads_point c1 = {coord(rng), coord(rng), 0};
        const double r1 = Radius(), r2 = Radius();
        // Distances around touching outside and inside, and anywhere.
        const double near = (unit(rng) - 0.5) * 0.0004;
        const double d = n % 3 == 0   ? r1 + r2 + near
                         : n % 3 == 1 ? std::fabs(r1 - r2) + near
                                      : unit(rng) * 2 * (r1 + r2);
        ads_point c2;
        PointAt(c1, std::fabs(d), c2);
        ads_point out1, out2;
        const int code = CircleCircleInters(c1, r1, c2, r2, out1, out2);
        ASSERT_TRUE(code == -1 || code == 0 || code == 1 || code == 2);
        if (code > 0) ++counts[code];
        if (code <= 0) continue;
        for (const double* p : {out1, out2}) {
            ASSERT_TRUE(Finite(p)) << "case " << n;
            EXPECT_NEAR(PlanDist(p, c1), r1, system_tolerance) << "case " << n;
            EXPECT_NEAR(PlanDist(p, c2), r2, system_tolerance) << "case " << n;
        }
    }
    EXPECT_GT(counts[1], 100);
    EXPECT_GT(counts[2], 1000);
}

TEST_F(CrossingProperties, CircleLine) {
    int counts[3] = {};
    for (int n = 0; n < 5000; ++n) {
        const ads_point c = {coord(rng), coord(rng), 0};
        const double r = Radius();
        // A line at a distance around r, or anywhere up to 2 r, of a random length.
        const double dist = n % 2 ? r + (unit(rng) - 0.5) * 0.0004 : unit(rng) * 2 * r;
        const double dir = angle(rng), len = std::pow(10.0, -2 + 4 * unit(rng)), along = (unit(rng) - 0.5) * 4 * r;
        const double fx = c[0] - dist * std::sin(dir), fy = c[1] + dist * std::cos(dir);
        const ads_point a = {fx + along * std::cos(dir), fy + along * std::sin(dir), 0};
        const ads_point b = {a[0] + len * std::cos(dir), a[1] + len * std::sin(dir), 0};
        ads_point out1, out2;
        const int code = CircleLineInters(c, r, a, b, out1, out2);
        ASSERT_TRUE(code == -1 || code == 1 || code == 2);
        if (code <= 0) continue;
        ++counts[code];
        for (const double* p : {out1, out2}) {
            ASSERT_TRUE(Finite(p)) << "case " << n;
            EXPECT_NEAR(PlanDist(p, c), r, system_tolerance) << "case " << n;
            EXPECT_LT(DistToLine(a, b, p), system_tolerance) << "case " << n;
        }
        if (code == 2) {  // out1 comes first along a to b
            const double t1 = (out1[0] - a[0]) * (b[0] - a[0]) + (out1[1] - a[1]) * (b[1] - a[1]);
            const double t2 = (out2[0] - a[0]) * (b[0] - a[0]) + (out2[1] - a[1]) * (b[1] - a[1]);
            EXPECT_GT(t1, t2);
        }
    }
    EXPECT_GT(counts[1], 50);
    EXPECT_GT(counts[2], 1000);
}

TEST_F(CrossingProperties, LineArc) {
    int counts[3] = {};
    for (int n = 0; n < 5000; ++n) {
        const ads_point c = {coord(rng), coord(rng), 0};
        const double r = Radius();
        ads_point start, end, middle;
        RandomArc(c, r, start, end, middle);
        const double dist = n % 2 ? r + (unit(rng) - 0.5) * 0.0004 : unit(rng) * 2 * r;
        const double dir = angle(rng), len = std::pow(10.0, -3 + 5 * unit(rng)), along = (unit(rng) - 0.5) * 4 * r;
        const double fx = c[0] - dist * std::sin(dir), fy = c[1] + dist * std::cos(dir);
        const ads_point a = {fx + along * std::cos(dir), fy + along * std::sin(dir), 0};
        const ads_point b = {a[0] + len * std::cos(dir), a[1] + len * std::sin(dir), 0};
        ads_point centre, p1, p2;
        int turning;
        double t1, t2, f1, f2;
        const int code = LineArcInters(a, b, start, end, middle, centre, turning, p1, p2, t1, t2, f1, f2);
        ASSERT_TRUE(code >= 0 && code <= 2);
        if (code == 0) continue;
        ++counts[code];
        struct Hit {
            const double* p;
            double t, f;
        };
        std::vector<Hit> hits = {{p1, t1, f1}};
        if (code == 2) hits.push_back({p2, t2, f2});
        for (const Hit& h : hits) {
            ASSERT_TRUE(Finite(h.p) && std::isfinite(h.t) && std::isfinite(h.f)) << "case " << n;
            EXPECT_NEAR(PlanDist(h.p, c), r, system_tolerance) << "case " << n;
            EXPECT_LT(DistToLine(a, b, h.p), system_tolerance) << "case " << n;
            EXPECT_NEAR(h.p[0], a[0] + h.t * (b[0] - a[0]), 1e-6 * (1 + std::fabs(h.t) * len)) << "case " << n;
            // The fraction names the same point on the arc.
            ads_point q;
            PointOnArc(start, end, centre, h.f, turning, q);
            EXPECT_NEAR(PlanDist(q, h.p), 0, system_tolerance) << "case " << n;
        }
    }
    EXPECT_GT(counts[1], 50);
    EXPECT_GT(counts[2], 1000);
}

TEST_F(CrossingProperties, ArcArc) {
    int counts[4] = {};
    for (int n = 0; n < 5000; ++n) {
        const ads_point c1 = {coord(rng), coord(rng), 0};
        const double r1 = Radius(), r2 = Radius();
        const double near = (unit(rng) - 0.5) * 0.0004;
        const double d = n % 3 == 0   ? r1 + r2 + near
                         : n % 3 == 1 ? std::fabs(r1 - r2) + near
                                      : unit(rng) * 2 * (r1 + r2);
        ads_point c2;
        PointAt(c1, std::fabs(d), c2);
        ads_point s1, e1, m1, s2, e2, m2;
        RandomArc(c1, r1, s1, e1, m1);
        RandomArc(c2, r2, s2, e2, m2);
        ArcArcOut o;
        const int code = Cross(s1, e1, m1, s2, e2, m2, o);
        ASSERT_TRUE(code >= 0 && code <= 3);
        ++counts[code];
        if (code == 0 || code == 3) continue;
        std::vector<std::pair<const double*, std::pair<double, double>>> hits = {{o.p1, {o.p1_f1, o.p1_f2}}};
        if (code == 2) hits.push_back({o.p2, {o.p2_f1, o.p2_f2}});
        for (const auto& [p, f] : hits) {
            ASSERT_TRUE(Finite(p)) << "case " << n;
            EXPECT_NEAR(PlanDist(p, c1), r1, system_tolerance) << "case " << n;
            EXPECT_NEAR(PlanDist(p, c2), r2, system_tolerance) << "case " << n;
            ads_point q;
            PointOnArc(s1, e1, o.c1, f.first, o.turning1, q);
            EXPECT_NEAR(PlanDist(q, p), 0, system_tolerance) << "case " << n;
            PointOnArc(s2, e2, o.c2, f.second, o.turning2, q);
            EXPECT_NEAR(PlanDist(q, p), 0, system_tolerance) << "case " << n;
        }
    }
    EXPECT_GT(counts[1], 100);
    EXPECT_GT(counts[2], 1000);
}

}  // namespace

namespace {

// Pattern clipping lowers the module tolerance a thousandfold for a while; every test follows it.
TEST(SystemTolerance, LoweredToleranceTightensTheTests) {
    const ads_point c1 = {0, 0, 0}, c2 = {2.00005, 0, 0}, a = {0, 0, 0}, b = {10, 0.00005, 0}, p = {5, 0.00001, 0};
    ads_point out1, out2;
    EXPECT_EQ(CircleCircleInters(c1, 1, c2, 1, out1, out2), 1);
    const double saved = system_tolerance;
    system_tolerance /= 1000;
    EXPECT_EQ(CircleCircleInters(c1, 1, c2, 1, out1, out2), 0);
    const ads_point q = {2.0000001, 0, 0};
    EXPECT_EQ(JComparePoints(c2, q, 0), 1);
    EXPECT_EQ(LocatePointOnSegment(a, b, p), 0);  // the angle grid stays as it is
    system_tolerance = saved;
    EXPECT_EQ(JComparePoints(c2, q, 0), 0);
}

}  // namespace
