// Orienting a hole with its state: the contour, the state's box and whether it is settled must be what cleaning and
// orienting the contour gives, whichever way the state finds them.
#include "toolkit/region_growth.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "contour_fixtures.h"
#include "support/vector_math.h"
#include "toolkit/contour_internal.h"

using namespace fixtures;

namespace {

using Shape = std::vector<V>;

std::vector<contour_vertex> VerticesOf(const contour& c) { return {ContourVertices(c), ContourVertices(c) + c.count}; }

bool SameBits(const std::vector<contour_vertex>& a, const std::vector<contour_vertex>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
}

// Orients the shape as a hole with a fresh state and compares with orienting it plainly: settled where that leaves
// the contour as it is, the box then the contour's box, bit for bit.
std::string Check(const Shape& shape) {
    Contour reference(shape), oriented(shape);
    const std::vector<contour_vertex> before = VerticesOf(reference.c);
    ContourOrient(&reference, true);
    const std::vector<contour_vertex> after = VerticesOf(reference.c);
    const contour_box box = ContourBox(reference.c);
    hole_state state;
    OrientHole(&oriented, &state);
    std::string fault;
    if (!SameBits(VerticesOf(oriented.c), after)) fault += " contour differs;";
    if (state.settled != SameBits(before, after)) fault += " settled differs;";
    if (state.settled && std::memcmp(&state.box, &box, sizeof box) != 0) fault += " box differs;";
    return fault;
}

}  // namespace

TEST(OrientHole, StateAgreesWithOrienting) {
    const double t = system_tolerance;
    const std::vector<std::pair<const char*, Shape>> cases = {
        {"clockwise square", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}},
        {"counter-clockwise square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"a segment shorter than the tolerance", {{0, 0}, {0, 10}, {10, 10}, {10, t / 2}, {10, 0}}},
        {"a segment just the tolerance long", {{0, 0}, {0, 10}, {10, 10}, {10, t}, {10, 0}}},
        {"across the tolerance diagonally", {{0, 0}, {0, 10}, {10, 10}, {10 + t / 2, 10 - t / 2}, {10, 0}}},
        {"an arc", {{0, 0}, {0, 10}, M(5, 15), {10, 10}, {10, 0}}},
        {"too little area", {{0, 0}, {0, t}, {1, t}, {1, 0}}},
        {"three points on a line", {{0, 0}, {5, 0}, {10, 0}}},
        {"negative zeros", {{-0.0, -0.0}, {-0.0, 10}, {10, 10}, {10, -0.0}}},
        {"far from the origin", {{1e15, 1e15}, {1e15, 1e15 + 1e3}, {1e15 + 1e3, 1e15 + 1e3}, {1e15 + 1e3, 1e15}}},
        {"a spike back along itself", {{0, 0}, {0, 10}, {10, 10}, {5, 10}, {10, 10}, {10, 0}}},
    };
    for (const auto& [name, shape] : cases) EXPECT_EQ(Check(shape), "") << name;

    // Random polygons on a coarse grid, some vertices nudged by about the tolerance, either way round.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> grid(-4, 4), count(3, 9), nudge(-2, 2);
    for (int k = 0; k < 400; ++k) {
        Shape shape;
        for (int i = count(rng); i > 0; --i) {
            V v{static_cast<double>(grid(rng)), static_cast<double>(grid(rng))};
            if (k % 2) v.x += nudge(rng) * t * 0.75;
            if (k % 3 == 0) v.y += nudge(rng) * t * 0.75;
            shape.push_back(v);
        }
        EXPECT_EQ(Check(shape), "") << "random shape " << k;
    }
}
