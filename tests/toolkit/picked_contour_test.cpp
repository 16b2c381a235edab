// Contours from picked lines, arcs and polylines: vertices, closed flag, elevation and layer, as a table.
#include "toolkit/picked_contour.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "editor/ucs.h"
#include "support/input_session.h"

namespace {

using ::testing::HasSubstr;

struct Pt {
    double x, y;
    int type;
};

bool Make(resbuf* data) {
    const int status = acdbEntMake(data);
    acutRelRb(data);
    return status == RTNORM;
}

// An old-style POLYLINE on layer WALL: flags, elevation, extrusion, vertices (x, y, z, bulge).
void MakePolyline(int flags, double elevation, const ads_point normal, const std::vector<std::vector<double>>& points) {
    const ads_point base{0, 0, elevation};
    ASSERT_TRUE(Make(acutBuildList(RTDXF0, L"POLYLINE", 8, L"WALL", 66, 1, 10, base, 70, flags, 210, normal, 0)));
    for (const auto& p : points) {
        const ads_point at{p[0], p[1], p[2]};
        ASSERT_TRUE(Make(acutBuildList(RTDXF0, L"VERTEX", 8, L"WALL", 10, at, 42, p[3], 70, (flags & 8) ? 32 : 0, 0)));
    }
    ASSERT_TRUE(Make(acutBuildList(RTDXF0, L"SEQEND", 0)));
}

const ads_point kUp{0, 0, 1}, kDown{0, 0, -1}, kSideways{0, -1, 0};
const double kDiag = std::sqrt(0.5);

struct EntityCase {
    const char* name;
    std::function<void()> make;
    int answer;
    std::vector<Pt> vertices;
    int closed;
    double elevation;
};

const EntityCase kEntityCases[] = {
    {"Line",
     [] {
         const ads_point a{0, 0, 5}, b{10, 0, 5};
         Make(acutBuildList(RTDXF0, L"LINE", 8, L"WALL", 10, a, 11, b, 0));
     },
     0,
     {{0, 0, 2}, {10, 0, 2}},
     0,
     5},
    {"QuarterArc",
     [] {
         const ads_point c{0, 0, 1.5};
         Make(acutBuildList(RTDXF0, L"ARC", 8, L"WALL", 10, c, 40, 1.0, 50, 0.0, 51, M_PI / 2, 0));
     },
     0,
     {{1, 0, 2}, {kDiag, kDiag, 3}, {0, 1, 2}},
     0,
     1.5},
    // Converted to an old-style polyline first: the bulge of the middle vertex makes a half circle to the right.
    {"LightweightWithBulges",
     [] {
         const ads_point a{0, 0, 0}, b{10, 0, 0}, c{10, 10, 0};
         Make(acutBuildList(RTDXF0, L"LWPOLYLINE", 8, L"WALL", 100, L"AcDbEntity", 100, L"AcDbPolyline", 90, 3, 70, 0,
                            38, 3.0, 10, a, 10, b, 42, 1.0, 10, c, 0));
     },
     0,
     {{0, 0, 2}, {10, 0, 2}, {15, 5, 3}, {10, 10, 2}},
     0,
     3},
    {"OpenPolyline",
     [] {
         MakePolyline(0, 2, kUp, {{0, 0, 0, 0}, {4, 0, 0, -1}, {4, 4, 0, 0}});
     },
     0,
     {{0, 0, 2}, {4, 0, 2}, {2, 2, 3}, {4, 4, 2}},
     0,
     2},
    // The bulge on the last vertex of a closed polyline: the half circle back to the first vertex.
    {"ClosedBulgeOnTheLastVertex",
     [] {
         MakePolyline(1, 0, kUp, {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}, {0, 10, 0, 1}});
     },
     0,
     {{0, 0, 2}, {10, 0, 2}, {10, 10, 2}, {0, 10, 2}, {-5, 5, 3}},
     1,
     0},
    {"FlatPolyline3D",
     [] {
         MakePolyline(8, 0, kUp, {{0, 0, 7, 0}, {1, 0, 7, 0}});
     },
     0,
     {{0, 0, 2}, {1, 0, 2}},
     0,
     7},
    {"SlopedPolyline3D",
     [] {
         MakePolyline(8, 0, kUp, {{0, 0, 0, 0}, {1, 0, 7, 0}});
     },
     -1,
     {},
     0,
     0},
    {"PolylineUpsideDown",
     [] {
         MakePolyline(0, 0, kDown, {{0, 0, 0, 0}, {1, 0, 0, 0}});
     },
     -1,
     {},
     0,
     0},
    {"PolylineStandingUp",
     [] {
         MakePolyline(0, 0, kSideways, {{0, 0, 0, 0}, {1, 0, 0, 0}});
     },
     -1,
     {},
     0,
     0},
    {"ArcStandingUp",
     [] {
         const ads_point c{0, 0, 0};
         Make(acutBuildList(RTDXF0, L"ARC", 8, L"WALL", 10, c, 40, 1.0, 50, 0.0, 51, 1.0, 210, kSideways, 0));
     },
     -1,
     {},
     0,
     0},
    {"Circle",
     [] {
         const ads_point c{0, 0, 0};
         Make(acutBuildList(RTDXF0, L"CIRCLE", 8, L"WALL", 10, c, 40, 1.0, 0));
     },
     -1,
     {},
     0,
     0},
};

class PickedContour : public ::testing::TestWithParam<EntityCase> {};

TEST_P(PickedContour, Entity) {
    const EntityCase& c = GetParam();
    supporttest::InputSession s;
    // Drawn in a UCS turned about Z: the contour is in drawing coordinates all the same.
    qx::Ucs turned;
    turned.x_axis = {0, 1, 0};
    turned.y_axis = {-1, 0, 0};
    ASSERT_TRUE(qx::set_current_ucs(turned));
    c.make();
    ads_name entity;
    ASSERT_EQ(acdbEntLast(entity), RTNORM);
    contour out;
    ContourInit(&out);
    double elevation = -99;
    int closed = -99;
    wchar_t layer[32] = L"?";
    EXPECT_EQ(ContourFromEntity(entity, &out, &elevation, &closed, layer, 32), c.answer);
    EXPECT_STREQ(layer, L"WALL");
    if (c.answer == 0) {
        ASSERT_EQ(out.count, int(c.vertices.size()));
        for (int i = 0; i < out.count; ++i) {
            const contour_vertex& v = ContourVertices(out)[i];
            EXPECT_NEAR(v.x, c.vertices[i].x, 1e-9) << i;
            EXPECT_NEAR(v.y, c.vertices[i].y, 1e-9) << i;
            EXPECT_EQ(v.z, 0) << i;
            EXPECT_EQ(v.type, c.vertices[i].type) << i;
        }
        EXPECT_EQ(closed, c.closed);
        EXPECT_DOUBLE_EQ(elevation, c.elevation);
    }
    ContourFree(&out);
    qx::set_world_ucs();
}

INSTANTIATE_TEST_SUITE_P(Cases, PickedContour, ::testing::ValuesIn(kEntityCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The drawing holds the converted polyline afterwards, under the same handle.
TEST(PickedContourEffects, LightweightPolylineStaysConverted) {
    supporttest::InputSession s;
    const ads_point a{0, 0, 0}, b{10, 0, 0};
    ASSERT_TRUE(Make(
        acutBuildList(RTDXF0, L"LWPOLYLINE", 100, L"AcDbEntity", 100, L"AcDbPolyline", 90, 2, 70, 1, 10, a, 10, b, 0)));
    ads_name entity;
    ASSERT_EQ(acdbEntLast(entity), RTNORM);
    const auto before = edtest::Handle(entity);
    contour out;
    ContourInit(&out);
    double elevation = 0;
    int closed = 0;
    EXPECT_EQ(ContourFromEntity(entity, &out, &elevation, &closed, nullptr, 0), 0);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(edtest::Types(s.db()), std::vector<std::wstring>{L"POLYLINE"});
    ASSERT_EQ(acdbEntLast(entity), RTNORM);
    EXPECT_EQ(edtest::Handle(entity), before);
    ContourFree(&out);
}

// An entity whose data cannot be read is reported; a short layer buffer takes what fits.
TEST(PickedContourEffects, ErasedEntityAndShortLayerBuffer) {
    supporttest::InputSession s;
    const ads_point a{0, 0, 0}, b{10, 0, 0};
    ASSERT_TRUE(Make(acutBuildList(RTDXF0, L"LINE", 8, L"WALLS", 10, a, 11, b, 0)));
    ads_name entity;
    ASSERT_EQ(acdbEntLast(entity), RTNORM);
    contour out;
    ContourInit(&out);
    double elevation = 0;
    int closed = 0;
    wchar_t layer[4] = L"???";
    EXPECT_EQ(ContourFromEntity(entity, &out, &elevation, &closed, layer, 4), 0);
    EXPECT_STREQ(layer, L"WAL");
    ASSERT_EQ(acdbEntDel(entity), RTNORM);
    EXPECT_EQ(ContourFromEntity(entity, &out, &elevation, &closed, layer, 4), -1);
    EXPECT_THAT(s.transcript(), HasSubstr(L"FATAL ERROR"));
    EXPECT_THAT(s.transcript(), HasSubstr(L"HMSG_NO_ENTITY"));
    ContourFree(&out);
}

}  // namespace
