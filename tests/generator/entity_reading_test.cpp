// Reading 3DFACEs and polylines of the drawing, and the arcs of bulges.
#include "generator/entity_reading.h"

#include <cmath>

#include "generator_fixture.h"

namespace gentest {
namespace {

using EntityReadingTest = GeneratorTest;

// A polyline header with its flags and extrusion, then one VERTEX a point with its bulge, then the SEQEND.
void Polyline(const std::vector<std::array<double, 4>>& vertices, int flags = 0, const Point& extrusion = {0, 0, 1}) {
    const Point at = {0, 0, 0};
    Make(acutBuildList(RTDXF0, L"POLYLINE", 8, L"L1", 66, 1, 10, at.data(), 70, flags, 210, extrusion.data(), 0));
    for (const auto& v : vertices) Make(acutBuildList(RTDXF0, L"VERTEX", 8, L"L1", 10, v.data(), 42, v[3], 0));
    Make(acutBuildList(RTDXF0, L"SEQEND", 8, L"L1", 0));
}

TEST_F(EntityReadingTest, FacesAndTheirNormals) {
    Face({0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, L"L1", 0, 3);
    ads_name face;
    acdbEntLast(face);
    std::wstring layer;
    int colour = 0;
    double c[4][3], normal[3];
    ASSERT_EQ(Read3DFace(face, layer, &colour, c), 1);
    EXPECT_EQ(layer, L"L1");
    EXPECT_EQ(colour, 3);
    EXPECT_EQ(c[1][0], 2);
    EXPECT_EQ(c[3][1], 1);
    ASSERT_EQ(FaceNormal(face, normal), 1);
    EXPECT_EQ(std::vector<double>(normal, normal + 3), (std::vector<double>{0, 0, 2}));

    // Two first corners alike: the next pair of sides gives the normal. A face of one line has none.
    Face({0, 0, 0}, {0, 0, 0}, {0, 3, 0}, {0, 3, 1}, L"L1");
    acdbEntLast(face);
    Read3DFace(face, layer, &colour, c);
    EXPECT_EQ(colour, -1);  // by layer: no colour group
    ASSERT_EQ(FaceNormal(face, normal), 1);
    EXPECT_EQ(std::vector<double>(normal, normal + 3), (std::vector<double>{3, 0, 0}));
    Face({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, L"L1");
    acdbEntLast(face);
    EXPECT_EQ(FaceNormal(face, normal), 0);

    Make(acutBuildList(RTDXF0, L"LINE", 8, L"L1", 10, c[0], 11, c[1], 0));
    ads_name line;
    acdbEntLast(line);
    EXPECT_EQ(Read3DFace(line, layer, &colour, c), 0);
    EXPECT_EQ(FaceNormal(line, normal), 0);
}

TEST_F(EntityReadingTest, PolylineVertices) {
    Polyline({{0, 0, 4, 0}, {1, 0, 4, 0.5}, {1, 1, 4, 0}}, 0, {0, 0, -1});
    ads_name pline;
    ASSERT_EQ(acdbEntNext(nullptr, pline), RTNORM);  // the drawing's first entity: the header
    int steps = 0, total = 0;
    EXPECT_EQ(CountPolylineVertices(pline, &steps, &total), 3);
    EXPECT_EQ(steps, 5);  // SURFTAB1 6, less one
    EXPECT_EQ(total, 3 + 5);
    std::vector<double> points;
    int count = 0;
    ASSERT_EQ(ReadPolylinePoints(pline, points, &count), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(points, (std::vector<double>{0, 0, 4, 1, 0, 4, 1, 1, 4}));

    // The flat flag gives every point the elevation, unless the polyline turns out to stand in another plane.
    double read[9], bulges[3], extrusion[3] = {9, 9, 9};
    int flat = 1;
    EXPECT_EQ(ReadPolylineVertices(pline, read, bulges, 3, &flat, 7, nullptr), 3);
    EXPECT_EQ(read[2], 7);
    EXPECT_EQ(bulges[1], 0.5);
    EXPECT_EQ(ReadPolylineVertices(pline, read, nullptr, 3, &flat, 7, extrusion), 3);
    EXPECT_EQ(flat, 0);
    EXPECT_EQ(extrusion[2], -1);
    EXPECT_EQ(read[2], 4);
    // More vertices asked for than there are: those there are.
    double more[15];
    EXPECT_EQ(ReadPolylineVertices(pline, more, nullptr, 5, &flat, 0, nullptr), 3);
    EXPECT_EQ(Transcript(), L"");

    ads_name vertex;
    acdbEntNext(pline, vertex);
    EXPECT_EQ(CountPolylineVertices(vertex, &steps, &total), 0);
    EXPECT_EQ(ReadPolylinePoints(vertex, points, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Transcript(), L"\nAn entity or a selection cannot be read.\nAn entity or a selection cannot be read.");
}

TEST_F(EntityReadingTest, ArcsOfBulges) {
    const double p0[3] = {0, 0, 3}, p1[3] = {2, 0, 3};
    struct Case {
        double bulge, radius, centre[2];
    };
    const Case cases[] = {
        {1, 1, {1, 0}},         {-1, 1, {1, 0}},           // half circles
        {0.5, 1.25, {1, 0.75}}, {-0.5, 1.25, {1, -0.75}},  // less than half: the centre on the far side
        {2, 1.25, {1, -0.75}},  {-2, 1.25, {1, 0.75}},     // more than half: on the arc's own side
    };
    for (const Case& c : cases) {
        double radius, centre[3];
        ASSERT_EQ(ArcFromBulge(p0, p1, c.bulge, &radius, centre), 1) << c.bulge;
        EXPECT_NEAR(radius, c.radius, 1e-12);
        EXPECT_NEAR(centre[0], c.centre[0], 1e-12);
        EXPECT_NEAR(centre[1], c.centre[1], 1e-12);
        EXPECT_EQ(centre[2], 3);
        double bulge = c.bulge;  // its sign tells the direction
        EXPECT_EQ(BulgeFromArc(p0, p1, centre, &bulge), 1);
        EXPECT_NEAR(bulge, c.bulge, 1e-12);
    }
    double radius, centre[3], points[9];
    EXPECT_EQ(ArcFromBulge(p0, p1, 0, &radius, centre), 0);
    EXPECT_EQ(ArcFromBulge(p0, p0, 1, &radius, centre), 0);
    EXPECT_EQ(ArcInnerPoints(p0, p1, 0, 1, points), 0);

    // A clockwise half circle from left to right runs over the top.
    ASSERT_EQ(ArcInnerPoints(p0, p1, -1, 1, points), 1);
    EXPECT_NEAR(points[0], 1, 1e-12);
    EXPECT_NEAR(points[1], 1, 1e-12);
    EXPECT_EQ(points[2], 3);
    ASSERT_EQ(ArcInnerPoints(p0, p1, 1, 3, points), 1);
    const double s = std::sqrt(0.5);
    const double expected[9] = {1 - s, -s, 3, 1, -1, 3, 1 + s, -s, 3};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(points[i], expected[i], 1e-12) << i;
}

}  // namespace
}  // namespace gentest
