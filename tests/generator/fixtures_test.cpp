// Small drawings whose section or view is known by hand, run through qxadssa as its caller runs it.
#include <cmath>

#include "scenes.h"

namespace gentest {
namespace {

using Lines = std::vector<std::string>;
using FixtureTest = GeneratorTest;

std::string Num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.4f", std::fabs(v) < 5e-5 ? 0.0 : v);
    return b;
}

// A summary line of a LINE in the plane z = 0.
std::string Line(const char* layer, double x0, double y0, double x1, double y1) {
    std::string a = "(" + Num(x0) + "," + Num(y0) + ",0.0000)", b = "(" + Num(x1) + "," + Num(y1) + ",0.0000)";
    if (b < a) std::swap(a, b);
    const std::string extra = std::string(layer).back() == 'A' ? " lt=CONTINUOUS c=1" : " c=1";
    return std::string("LINE ") + layer + extra + ": " + a + " " + b;
}

Lines Sorted(Lines lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

const char kVisible[] = "ABCDE122A";
const char kHidden[] = "ABCDE122P";

// Seen from the front, a box is its front face: the back edges lie behind it on the same lines and are not drawn.
TEST_F(FixtureTest, BoxSeenFromTheFront) {
    BoxFrontScene().Write();
    EXPECT_EQ(Run(), Sorted({Line(kVisible, 9.5, -0.5, 10.5, -0.5), Line(kVisible, 9.5, 0.5, 10.5, 0.5),
                             Line(kVisible, 9.5, -0.5, 9.5, 0.5), Line(kVisible, 10.5, -0.5, 10.5, 0.5)}));
    EXPECT_NE(Transcript().find(L"The section is finished."), std::wstring::npos) << Transcript();
    EXPECT_EQ(FilesLeft(), std::vector<std::string>{});
}

// Seen at an angle, the box's outline and its front vertical edge are visible and its back vertical edge is hidden.
TEST_F(FixtureTest, BoxSeenAtAnAngleHidesItsBackEdge) {
    BoxAtAnAngleScene().Write();
    // Along the view a corner lies at (2x - y) / sqrt(5); the result is placed at (10, 0).
    const double r = std::sqrt(5.0), left = 10 - 1 / r, front = 10, back = 10 + 1 / r, right = 10 + 2 / r;
    EXPECT_EQ(Run(), Sorted({Line(kVisible, left, -0.5, front, -0.5), Line(kVisible, front, -0.5, right, -0.5),
                             Line(kVisible, left, 0.5, front, 0.5), Line(kVisible, front, 0.5, right, 0.5),
                             Line(kVisible, left, -0.5, left, 0.5), Line(kVisible, front, -0.5, front, 0.5),
                             Line(kVisible, right, -0.5, right, 0.5), Line(kHidden, back, -0.5, back, 0.5)}));
}

// A unit box cut through the middle: the cut face is the square of four section polylines in the section width;
// the kept half's edges lie on them or run along the view, so nothing else is drawn.
TEST_F(FixtureTest, BoxCutThroughTheMiddle) {
    BoxCutScene().Write();
    EXPECT_EQ(Run(), (Lines{
                         "POLYLINE ABCDE122S w=0.5000: (11.0000,0.0000,0.0000) (11.0000,1.0000,0.0000)",
                         "POLYLINE ABCDE122S w=0.5000: (11.0000,0.0000,0.0000) (12.0000,0.0000,0.0000)",
                         "POLYLINE ABCDE122S w=0.5000: (11.0000,1.0000,0.0000) (12.0000,1.0000,0.0000)",
                         "POLYLINE ABCDE122S w=0.5000: (12.0000,0.0000,0.0000) (12.0000,1.0000,0.0000)",
                     }));
    EXPECT_EQ(FilesLeft(), std::vector<std::string>{});
}

// Two boxes one behind the other: the back one's outline is hidden where the front one covers it.
TEST_F(FixtureTest, TwoBoxesOneBehindTheOther) {
    TwoBoxesScene().Write();
    EXPECT_EQ(Run(), Sorted({Line(kVisible, 10, 0, 11, 0), Line(kVisible, 10, 1, 11, 1), Line(kVisible, 10, 0, 10, 1),
                             Line(kVisible, 11, 0, 11, 1), Line(kVisible, 10.5, 1, 10.5, 1.5),
                             Line(kVisible, 10.5, 1.5, 11.5, 1.5), Line(kVisible, 11.5, 0.5, 11.5, 1.5),
                             Line(kVisible, 11, 0.5, 11.5, 0.5), Line(kHidden, 10.5, 0.5, 11, 0.5),
                             Line(kHidden, 10.5, 0.5, 10.5, 1)}));
}

// A box in a block, repeated by a multiple insert inside another block that an insert scales and places: the frames
// apply innermost first; the box's BYBLOCK faces on layer "0" take the outer insert's layer and its colour.
TEST_F(FixtureTest, BoxInNestedAndMultipleInserts) {
    NestedInsertsScene().Write();
    Lines expected;
    for (double x : {10.0, 12.0})
        for (const std::string& l : {Line(kVisible, x, 0, x + 1, 0), Line(kVisible, x, 2, x + 1, 2),
                                     Line(kVisible, x, 0, x, 2), Line(kVisible, x + 1, 0, x + 1, 2)})
            expected.push_back(l);
    EXPECT_EQ(Run(), Sorted(expected));
}

// An arc of radius 1 from 0 to pi with thickness 1, seen from the open side: nine faces (arc step 0.5), every edge
// visible once.
TEST_F(FixtureTest, ArcWithThickness) {
    ArcScene().Write();
    Lines expected;
    for (int k = 0; k <= 9; ++k) {
        const double x = std::cos(k * kPi / 9);
        expected.push_back(Line(kVisible, x, 0, x, 1));
        if (k == 9) break;
        const double next = std::cos((k + 1) * kPi / 9);
        expected.push_back(Line(kVisible, x, 0, next, 0));
        expected.push_back(Line(kVisible, x, 1, next, 1));
    }
    EXPECT_EQ(Run(), Sorted(expected));
}

// A circle with thickness (arc step 1: nine faces): the front half's edges are drawn; the back half's lie on them.
TEST_F(FixtureTest, CircleWithThickness) {
    CircleScene().Write();
    // The points at 0, 200, 240, 280 and 320 degrees face the viewer (or lie on the outline).
    std::vector<double> xs;
    for (int k : {5, 6, 7, 8, 0}) xs.push_back(std::cos(2 * kPi * k / 9));
    std::sort(xs.begin(), xs.end());
    Lines expected;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        expected.push_back(Line(kVisible, xs[i], 0, xs[i], 1));
        if (i + 1 == xs.size()) break;
        expected.push_back(Line(kVisible, xs[i], 0, xs[i + 1], 0));
        expected.push_back(Line(kVisible, xs[i], 1, xs[i + 1], 1));
    }
    EXPECT_EQ(Run(), Sorted(expected));
}

// A closed old-style polyline with bulges, laid back into the plan (mode 16) without overlap and hidden-line passes:
// the bulged segments are tessellated on their arcs (nine segments at arc step 0.5) and the closing segment, which
// carries the last vertex's bulge, is bulged too.
TEST_F(FixtureTest, OldStylePolylineWithBulges) {
    BulgedPolylineScene().Write();
    const Lines drawn = Run();
    Lines expected;
    // (0,0) to (2,0) with bulge 1: the half circle about (1,0) below the chord, drawn counter-clockwise.
    for (int i = 0; i < 9; ++i) {
        const double a0 = kPi + i * kPi / 9, a1 = kPi + (i + 1) * kPi / 9;
        expected.push_back(Line(kVisible, 1 + std::cos(a0), std::sin(a0), 1 + std::cos(a1), std::sin(a1)));
    }
    // (2,2) back to (0,0) with bulge -1: the half circle about (1,1) below the chord, drawn clockwise.
    for (int i = 0; i < 9; ++i) {
        const double a0 = kPi / 4 - i * kPi / 9, a1 = kPi / 4 - (i + 1) * kPi / 9;
        const double rr = std::sqrt(2.0);
        expected.push_back(
            Line(kVisible, 1 + rr * std::cos(a0), 1 + rr * std::sin(a0), 1 + rr * std::cos(a1), 1 + rr * std::sin(a1)));
    }
    // (2,0) to (2,2) runs along the view: seen end-on it is a point.
    expected.push_back("POINT ABCDE122A c=1: (2.0000,0.0000,0.0000)");
    EXPECT_EQ(drawn, Sorted(expected));
}

// A 3DFACE whose first and third edges are invisible (flags 1 and 4) shows only its two other edges.
TEST_F(FixtureTest, FaceWithInvisibleEdges) {
    InvisibleEdgesScene().Write();
    EXPECT_EQ(Run(), Sorted({Line(kVisible, 0, 0, 0, 1), Line(kVisible, 1, 0, 1, 1)}));
}

}  // namespace
}  // namespace gentest
