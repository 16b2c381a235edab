// The division of wall lines and faces around a hole and the merge that closes them: a face divided and merged
// again is one face of the same area, whatever the order of its pieces.
#include "qx730/face_division.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using qx::qx730::area;
using qx::qx730::divide_face;
using qx::qx730::divide_line;
using qx::qx730::merge_faces;
using qx::qx730::Point;
using qx::qx730::Quad;

// A wall face along x at y = 0, from x0 to x1 and z 0 to 2.5.
Quad Face(double x0, double x1, double z0 = 0, double z1 = 2.5) {
    return Quad{{{{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}}}};
}

double TotalArea(const std::vector<Quad>& faces) {
    double total = 0;
    for (const auto& f : faces) total += area(f);
    return total;
}

TEST(Qx730Line, TheMiddleGoes) {
    const Point p{0, 0, 0}, q{5, 0, 0};
    struct Case {
        double a, b;
        std::size_t pieces;
    };
    const Case cases[] = {
        {1, 2, 2},   // in the middle: two pieces
        {2, 1, 2},   // the points in either order
        {0, 2, 1},   // at the start: the end piece only
        {3, 5, 1},   // at the end
        {-1, 6, 0},  // over the whole line
        {6, 7, 1},   // beyond the line: the line itself
    };
    for (const auto& c : cases) {
        const auto pieces = divide_line(p, q, {c.a, 0.3, 0}, {c.b, 0.3, 0});
        EXPECT_EQ(pieces.size(), c.pieces) << c.a << " " << c.b;
    }
    const auto pieces = divide_line(p, q, {2, 0, 0}, {1, 0, 0});
    EXPECT_EQ(pieces[0][1], (Point{1, 0, 0}));
    EXPECT_EQ(pieces[1][0], (Point{2, 0, 0}));
}

TEST(Qx730Face, DividedAroundTheRectangle) {
    struct Case {
        double x0, x1, z0, z1;
        std::size_t pieces;
    };
    const Case cases[] = {
        {1, 2, 0.5, 2.0, 4},  // a window: left, right, below, above
        {1, 2, 0, 2.0, 3},    // a door: nothing below
        {1, 2, 0, 2.5, 2},    // the whole height: left and right
        {0, 2, 0.5, 2.0, 3},  // at the face's start
        {4, 6, 0.5, 2.0, 3},  // past the face's end: cut at it
    };
    const Quad face = Face(0, 5);
    for (const auto& c : cases) {
        const auto pieces = divide_face(face, {c.x0, 0, c.z0}, {c.x0, 0, c.z1}, {c.x1, 0, c.z1}, {c.x1, 0, c.z0});
        EXPECT_EQ(pieces.size(), c.pieces) << c.x0;
        const double x1 = std::min(c.x1, 5.0), x0 = std::max(c.x0, 0.0);
        EXPECT_NEAR(TotalArea(pieces), 5 * 2.5 - (x1 - x0) * (c.z1 - c.z0), 1e-9) << c.x0;
    }
}

TEST(Qx730Face, NotReachedStaysWhole) {
    const auto pieces = divide_face(Face(0, 5), {6, 0, 0.5}, {6, 0, 2}, {7, 0, 2}, {7, 0, 0.5});
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].p, Face(0, 5).p);
}

// The pieces around a hole and the face over it merge back into the one face, in any order and with pieces
// stored in the other direction.
TEST(Qx730Merge, PiecesAndCoversMergeIntoOneFace) {
    std::vector<Quad> faces = divide_face(Face(0, 5), {1, 0, 0.5}, {1, 0, 2}, {2, 0, 2}, {2, 0, 0.5});
    faces.push_back(Face(1, 2, 0.5, 2.0));
    std::reverse(faces.begin(), faces.end());
    const Quad& f = faces[1];
    faces[1] = Quad{{f.p[1], f.p[0], f.p[3], f.p[2]}};
    const auto merged = merge_faces(faces);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_NEAR(area(merged[0].face), 5 * 2.5, 1e-9);
    EXPECT_EQ(merged[0].sources.size(), faces.size());
}

// A face of another plane, and faces that only touch at a corner, stay apart.
TEST(Qx730Merge, OtherPlanesAndCornersStayApart) {
    const Quad other{{{{0, 1, 0}, {5, 1, 0}, {5, 1, 2.5}, {0, 1, 2.5}}}};
    const auto merged = merge_faces({Face(0, 1), other, Face(1, 2, 2.5, 3.0)});
    EXPECT_EQ(merged.size(), 3u);
}

}  // namespace
