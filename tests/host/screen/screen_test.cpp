// The host's screen: what must hold of the pixels of a drawing, not a stored picture. Lines show their colour between
// their ends and nothing beyond; fills cover their inside; layers, blocks and transient vectors show as the host shows
// them.
#include "screen/screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "host/editor/editor_session.h"

namespace {

namespace fs = std::filesystem;
using edtest::Make;
using edtest::Rb;
using edtest::Session;
using qx::screen::Picture;
using qx::screen::View;

constexpr std::uint32_t kBlack = 0x000000, kRed = 0xFF0000, kYellow = 0xFFFF00, kGreen = 0x00FF00, kWhite = 0xFFFFFF;

// 20 drawing units across 200 pixels, the origin in the middle: ten pixels a unit.
const View kView{0, 0, 20, 200, 200};

std::uint32_t At(const Picture& p, double x, double y) {
    const auto px = kView.pixel(x, y);
    return p.at(static_cast<int>(std::floor(px[0])), static_cast<int>(std::floor(px[1])));
}

void Layer(const wchar_t* name, int colour, int flags = 0) {
    qx::db::current_database().add_record(L"LAYER", {{2, name}, {70, flags}, {62, colour}, {6, L"CONTINUOUS"}});
}

qx::db::Handle Line(double x1, double y1, double x2, double y2, const wchar_t* layer = L"0", int colour = 256) {
    const ads_point a = {x1, y1, 0}, b = {x2, y2, 0};
    return Make(acutBuildList(RTDXF0, L"LINE", 8, layer, 62, colour, 10, a, 11, b, 0));
}

Picture Draw() { return qx::screen::draw(qx::db::current_database(), kView); }

TEST(Screen, LinesShowTheirColourBetweenTheirEnds) {
    Session s;
    Layer(L"RED", 1);
    Line(-5, 0.05, 5, 0.05, L"RED");
    Line(-5, 3.05, 5, 3.05, L"RED", 2);  // its own colour over its layer's
    const Picture p = Draw();
    for (double x = -4.9; x < 4.9; x += 0.1) {
        ASSERT_EQ(At(p, x, 0.05), kRed) << x;
        ASSERT_EQ(At(p, x, 3.05), kYellow) << x;
    }
    EXPECT_EQ(At(p, -5.6, 0.05), kBlack);
    EXPECT_EQ(At(p, 5.6, 0.05), kBlack);
    EXPECT_EQ(At(p, 0, 0.6), kBlack);
    EXPECT_EQ(At(p, 0, -0.6), kBlack);
}

TEST(Screen, LayersOffOrFrozenShowNothing) {
    Session s;
    Layer(L"OFF", -1);
    Layer(L"FROZEN", 1, 1);
    Line(-5, 0.05, 5, 0.05, L"OFF");
    Line(-5, 0.05, 5, 0.05, L"FROZEN");
    const Picture p = Draw();
    EXPECT_TRUE(std::all_of(p.pixels.begin(), p.pixels.end(), [](std::uint32_t c) { return c == kBlack; }));
}

TEST(Screen, ArcsCirclesAndWidePolylines) {
    Session s;
    const ads_point centre = {0, 0, 0};
    Make(acutBuildList(RTDXF0, L"ARC", 10, centre, 40, 5.0, 50, 0.0, 51, std::numbers::pi / 2, 0));
    Make(acutBuildList(RTDXF0, L"CIRCLE", 62, 3, 10, centre, 40, 8.05, 0));  // through pixel centres
    const double r = 5 / std::sqrt(2.0);
    const Picture p = Draw();
    EXPECT_EQ(At(p, r, r), kWhite) << "the arc at 45 degrees";
    EXPECT_EQ(At(p, -r, -r), kBlack) << "no arc at 225 degrees";
    EXPECT_EQ(At(p, 0, -8.05), kGreen);
    EXPECT_EQ(At(p, -8.05, 0), kGreen);

    // A polyline one unit wide with a half circle (bulge 1) below its second segment, and a band narrowing to a point.
    Session wide;
    const ads_point a = {-8, 5, 0}, b = {0, 5, 0}, c = {8, 5, 0};
    Make(acutBuildList(RTDXF0, L"LWPOLYLINE", 62, 1, 90, 3, 70, 0, 43, 1.0, 10, a, 10, b, 42, 1.0, 10, c, 0));
    const ads_point d = {-8, -6, 0}, e = {8, -6, 0};
    Make(acutBuildList(RTDXF0, L"LWPOLYLINE", 62, 2, 90, 2, 70, 0, 10, d, 40, 2.0, 41, 0.0, 10, e, 0));
    const Picture q = Draw();
    EXPECT_EQ(At(q, -4, 5.4), kRed);
    EXPECT_EQ(At(q, -4, 5.7), kBlack);
    EXPECT_EQ(At(q, 4, 5 - 4.3), kRed) << "the half circle turns below: counter-clockwise from its start";
    EXPECT_EQ(At(q, 4, 5 + 3.9), kBlack);
    EXPECT_EQ(At(q, -7, -6.8), kYellow) << "near the wide end";
    EXPECT_EQ(At(q, 6, -6.8), kBlack) << "near the narrow end";
}

TEST(Screen, FacesFillsAndHatches) {
    Session s;
    // A 3DFACE whose first edge is invisible.
    const ads_point f1 = {-8.95, 1.05, 0}, f2 = {-1.05, 1.05, 0}, f3 = {-1.05, 8.95, 0}, f4 = {-8.95, 8.95, 0};
    Make(acutBuildList(RTDXF0, L"3DFACE", 10, f1, 11, f2, 12, f3, 13, f4, 70, 1, 0));
    // A SOLID: its corners run 1, 2, 4, 3.
    const ads_point s1 = {1, 1, 0}, s2 = {9, 1, 0}, s3 = {1, 9, 0}, s4 = {9, 9, 0};
    Make(acutBuildList(RTDXF0, L"SOLID", 62, 1, 10, s1, 11, s2, 12, s3, 13, s4, 0));
    const Picture p = Draw();
    EXPECT_EQ(At(p, -5, 1.05), kBlack) << "the invisible edge";
    EXPECT_EQ(At(p, -1.05, 5), kWhite);
    EXPECT_EQ(At(p, -5, 8.95), kWhite);
    EXPECT_EQ(At(p, -5, 5), kBlack) << "a face is not filled";
    EXPECT_EQ(At(p, 5, 5), kRed);
    EXPECT_EQ(At(p, 9.5, 5), kBlack);
}

// A square hatch with a square hole: solid, or with a pattern of lines (defined in the hatch as 45-degree lines
// 0.707 apart, or not defined at all).
void Hatch(bool solid, int colour, bool defined = false) {
    qx::db::Groups data = {{100, L"AcDbEntity"},
                           {8, L"0"},
                           {62, colour},
                           {100, L"AcDbHatch"},
                           {10, qx::db::Point{0, 0, 0}},
                           {210, qx::db::Point{0, 0, 1}},
                           {2, solid ? L"SOLID" : L"ANSI31"},
                           {70, solid ? 1 : 0},
                           {71, 0},
                           {91, 2}};
    for (double half : {8.0, 3.0}) {
        data.insert(data.end(), {{92, 2}, {72, 0}, {73, 1}, {93, 4}});
        for (auto [x, y] : {std::pair{-half, -half}, {half, -half}, {half, half}, {-half, half}})
            data.emplace_back(10, qx::db::Point{x, y, 0, false});
        data.emplace_back(97, 0);
    }
    data.insert(data.end(), {{75, 0}, {76, 1}});
    if (defined) data.insert(data.end(), {{78, 1}, {53, 45.0}, {43, 0.0}, {44, 0.0}, {45, -0.5}, {46, 0.5}, {79, 0}});
    qx::db::Database& d = qx::db::current_database();
    d.add_entity(d.model_space(), L"HATCH", data);
}

TEST(Screen, HatchesFillTheirInsideOnly) {
    Session s;
    Hatch(true, 3);
    Picture p = Draw();
    EXPECT_EQ(At(p, -6, -6), kGreen);
    EXPECT_EQ(At(p, 6, 6), kGreen);
    EXPECT_EQ(At(p, 0, 0), kBlack) << "the hole";
    EXPECT_EQ(At(p, 9, 9), kBlack);

    // Pattern lines cross the inside and nothing else: lines, not a fill of the 22000 pixels inside.
    for (const bool defined : {false, true}) {
        Session pattern;
        Hatch(false, 2, defined);
        p = Draw();
        int inside = 0, hole = 0, outside = 0;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                if (p.at(x, y) != kYellow) continue;
                const double wx = (x + 0.5 - 100) / 10, wy = (100 - y - 0.5) / 10;
                const double m = std::max(std::abs(wx), std::abs(wy));
                (m < 2.9 ? hole : m > 8.1 ? outside : inside)++;
            }
        }
        EXPECT_GT(inside, defined ? 2000 : 1000) << defined;
        EXPECT_LT(inside, 22000 / 2) << defined;
        EXPECT_EQ(hole, 0);
        EXPECT_EQ(outside, 0);
    }
}

TEST(Screen, InsertsPlaceTheirBlocksAndColourByBlock) {
    Session s;
    Layer(L"RED", 1);
    const ads_point base = {1, 0, 0}, a = {1, 0, 0}, b = {3, 0, 0};
    ASSERT_EQ(acdbEntMake(Rb(acutBuildList(RTDXF0, L"BLOCK", 2, L"PIECE", 70, 0, 10, base, 0)).get()), RTNORM);
    ASSERT_EQ(acdbEntMake(Rb(acutBuildList(RTDXF0, L"LINE", 8, L"0", 62, 0, 10, a, 11, b, 0)).get()), RTNORM);
    ASSERT_EQ(acdbEntMake(Rb(acutBuildList(RTDXF0, L"LINE", 8, L"0", 10, a, 11, base, 0)).get()), RTNORM);
    ASSERT_EQ(acdbEntMake(Rb(acutBuildList(RTDXF0, L"ENDBLK", 0)).get()), RTKWORD);
    // Twice as large, turned a quarter: the line runs up from the insertion point, four units long.
    const ads_point at = {-5, -5, 0};
    Make(acutBuildList(RTDXF0, L"INSERT", 2, L"PIECE", 8, L"RED", 62, 3, 10, at, 41, 2.0, 42, 2.0, 50,
                       std::numbers::pi / 2, 0));
    const ads_point at2 = {5, -5, 0};
    Make(acutBuildList(RTDXF0, L"INSERT", 2, L"PIECE", 8, L"RED", 10, at2, 0));
    const Picture p = Draw();
    EXPECT_EQ(At(p, -5.05, -3), kGreen) << "BYBLOCK takes the insert's colour";
    EXPECT_EQ(At(p, -5.05, -0.6), kBlack);
    EXPECT_EQ(At(p, 6, -4.95), kRed) << "BYBLOCK of a BYLAYER insert: the insert's layer";
}

TEST(Screen, TextShowsWithinItsBox) {
    Session s;
    const ads_point at = {-8, 0, 0};
    Make(acutBuildList(RTDXF0, L"TEXT", 62, 2, 10, at, 40, 2.0, 1, L"HOST", 0));
    const Picture p = Draw();
    int in_box = 0, outside = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (p.at(x, y) == kBlack) continue;
            const double wx = (x + 0.5 - 100) / 10, wy = (100 - y - 0.5) / 10;
            (wx > -8.3 && wx < 0 && wy > -0.3 && wy < 2.3 ? in_box : outside)++;
        }
    }
    EXPECT_GT(in_box, 50);
    EXPECT_EQ(outside, 0);
}

TEST(Screen, TransientVectorsUntilTheFullRedraw) {
    Session s;
    const ads_point a = {-5, 2.05, 0}, b = {5, 2.05, 0};
    acedGrDraw(a, b, 1, 0);
    Picture p = Draw();
    EXPECT_EQ(At(p, 0, 2.05), kRed);
    acedRedraw(nullptr, kRedrawFull);
    p = Draw();
    EXPECT_EQ(At(p, 0, 2.05), kBlack);
}

// Whatever the drawing holds, nothing shows outside its extents.
TEST(Screen, NothingOutsideTheExtents) {
    Session s(L"LINE\n-6,-2\n4,7\n\nCIRCLE\n2,1\n3\nPLINE\n-7,-7\n-2,-5\nA\n1,-6\n\nZOOM\nE\n");
    s.run();
    const View view = qx::screen::current_view();
    const Picture p = qx::screen::draw(qx::db::current_database(), view);
    const auto low = view.pixel(-7, 7), high = view.pixel(5, -7.5);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (p.at(x, y) == kBlack) continue;
            ASSERT_TRUE(x >= low[0] - 1 && x <= high[0] + 1 && y >= low[1] - 1 && y <= high[1] + 1) << x << "," << y;
        }
    }
}

// PNGOUT writes the picture; Escape at either prompt writes nothing.
TEST(Screen, PngoutWritesAPicture) {
    const fs::path file = fs::path(QX_TEST_TMP) / "pngout.png";
    fs::remove(file);
    {
        Session escapes(L"LINE\n0,0\n1,1\n\nPNGOUT\n<esc>\nPNGOUT\n" + file.wstring() + L"\n<esc>\n");
        escapes.run();
        EXPECT_FALSE(fs::exists(file));
    }
    Session s(L"LINE\n0,0\n1,1\n\nPNGOUT\n" + file.wstring() + L"\n\n");
    s.run();
    std::ifstream in(file, std::ios::binary);
    char header[24] = {};
    ASSERT_TRUE(in.read(header, sizeof header));
    EXPECT_EQ(std::string(header + 1, 3), "PNG");
    EXPECT_EQ(std::string(header + 12, 4), "IHDR");
    const auto big_endian = [&](int at) {
        return (static_cast<unsigned char>(header[at]) << 24) | (static_cast<unsigned char>(header[at + 1]) << 16) |
               (static_cast<unsigned char>(header[at + 2]) << 8) | static_cast<unsigned char>(header[at + 3]);
    };
    EXPECT_EQ(big_endian(16), qx::screen::current_view().width_px);
    EXPECT_EQ(big_endian(20), qx::screen::current_view().height_px);
    EXPECT_NE(s.transcript().find(L"Enter file name <Drawing1.png>: "), std::wstring::npos);
}

}  // namespace
