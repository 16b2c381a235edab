// Points along splines: the curve of control points and knots, rational when weighted, and the polygons that stand
// for it when those do not define one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "editor/entity_geometry.h"

namespace {

using qx::Spline;
using qx::Vec3;

// A cubic from (0,0) to (30,0) whose control points swing to +-40: the curve reaches +-11.547 at x 6.34 and 23.66.
TEST(SplinePoints, CubicStaysInsideItsControlPolygon) {
    const Spline bezier{3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {10, 40, 0}, {20, -40, 0}, {30, 0, 0}}, {}, {}};
    const std::vector<Vec3> points = qx::spline_points(bezier);
    ASSERT_GT(points.size(), 8u);
    EXPECT_EQ(points.front(), (Vec3{0, 0, 0}));
    EXPECT_EQ(points.back(), (Vec3{30, 0, 0}));
    const auto top = std::max_element(points.begin(), points.end(), [](auto& a, auto& b) { return a[1] < b[1]; });
    EXPECT_NEAR((*top)[1], 11.547, 0.002);
    EXPECT_NEAR((*top)[0], 6.34, 0.1);
}

// A quarter circle of radius 20 as a rational quadratic: every point at 20 from the centre.
TEST(SplinePoints, WeightsMakeARationalCurve) {
    const Spline quarter{2, {0, 0, 0, 1, 1, 1}, {{20, 0, 0}, {20, 20, 0}, {0, 20, 0}}, {1, std::sqrt(0.5), 1}, {}};
    for (const Vec3& p : qx::spline_points(quarter)) EXPECT_NEAR(std::hypot(p[0], p[1]), 20, 0.002);
}

// A Bezier curve of a degree as a spline: degree + 1 control points swinging up and down, clamped knots.
Spline Bezier(std::int64_t degree) {
    Spline bezier{degree, {}, {}, {}, {}};
    for (std::int64_t i = 0; i <= degree; ++i) {
        bezier.controls.push_back({static_cast<double>(i), i % 2 ? 1.0 : -1.0, 0});
        bezier.knots.insert(bezier.knots.begin(), 0);
        bezier.knots.push_back(1);
    }
    return bezier;
}

// Data that defines no curve: the fit points when there are some, else the control points as they stand. The highest
// degree that is drawn as its curve is 25; a higher one (a damaged file) gives its polygon.
TEST(SplinePoints, IncompleteDataGivesItsPolygon) {
    const std::vector<Vec3> controls = {{0, 0, 0}, {1, 2, 0}, {3, 1, 0}, {4, 4, 0}};
    const std::vector<Vec3> fit = {{0, 0, 0}, {2, 1, 0}, {4, 4, 0}};
    const Spline highest = Bezier(25), above = Bezier(26);
    struct Case {
        Spline spline;
        const std::vector<Vec3>& polygon;
    };
    const Case cases[] = {
        {{3, {0, 0, 0, 1, 1, 1}, controls, {}, fit}, fit},                      // too few knots
        {{3, {0, 0, 0, 0, 1, 1, 1, 1}, {}, {}, fit}, fit},                      // no control points
        {{3, {0, 0, 0, 0, 1, 1, 1, 1}, controls, {1, 0, 1, 1}, {}}, controls},  // a weight of 0
        {{3, {0, 0, 0, 0, 1, 0.5, 1, 1}, controls, {}, {}}, controls},          // knots that go back
        {{3, {0, 0, 0, 0, 0, 0, 0, 0}, controls, {}, {}}, controls},            // a curve of no length
        {{0, {0, 0, 0, 0, 1, 1, 1, 1}, controls, {}, {}}, controls},            // no degree
        {{4, {0, 0, 0, 0, 1, 1, 1, 1}, controls, {}, {}}, controls},            // a degree the points cannot carry
        {{3, {0, 0, 0, 0, NAN, 1, 1, 1}, controls, {}, {}}, controls},
        {above, above.controls},  // a degree above the highest
    };
    for (const Case& c : cases) EXPECT_EQ(qx::spline_points(c.spline), c.polygon);
    // The highest degree is a curve: it keeps its ends, and its middle lies near the polygon's mean, far from the
    // control points' +-1.
    const std::vector<Vec3> curve = qx::spline_points(highest);
    ASSERT_NE(curve, highest.controls);
    EXPECT_EQ(curve.front(), highest.controls.front());
    EXPECT_NEAR(curve.back()[0], 25, 1e-9);
    for (std::size_t i = 1; i + 1 < curve.size(); ++i) EXPECT_LT(std::abs(curve[i][1]), 1) << i;
}

}  // namespace
