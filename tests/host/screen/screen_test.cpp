// The host's screen: what must hold of the pixels of a drawing, not a stored picture. Lines show their colour between
// their ends and nothing beyond; fills cover their inside; layers, blocks and transient vectors show as the host shows
// them.
#include "screen/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// A 3D polyline whose points all lie beyond the left side, its sharp corner two pixels out: the mitred tip of the
// corner reaches into the picture and shows.
TEST(Screen, CornerReachingIntoThePictureFromBeyondItShows) {
    Session s;
    const double spread = 4.8 * std::tan(10 * std::numbers::pi / 180);  // arms 20 degrees apart
    ASSERT_EQ(acdbEntMake(Rb(acutBuildList(RTDXF0, L"POLYLINE", 66, 1, 70, 8, 0)).get()), RTNORM);
    const ads_point points[] = {{-15, 0.05 + spread, 0}, {-10.2, 0.05, 0}, {-15, 0.05 - spread, 0}};
    for (const ads_point& p : points)
        ASSERT_EQ(acdbEntMake(Rb(acutBuildList(RTDXF0, L"VERTEX", 10, p, 70, 32, 0)).get()), RTNORM);
    ASSERT_EQ(acdbEntMake(Rb(acutBuildList(RTDXF0, L"SEQEND", 0)).get()), RTNORM);
    const Picture p = Draw();
    EXPECT_EQ(p.at(0, 99), kWhite);
    EXPECT_EQ(p.at(2, 99), kBlack);
}

// A point lights the one pixel it falls in, in its colour; points on the picture's far edges and beyond light none.
TEST(Screen, PointsLightTheirPixel) {
    Session s;
    const double points[][2] = {{2.05, 3.05}, {-10, 10}, {10, 0}, {0, -10}, {1e300, 0}};
    for (const auto& xy : points) {
        const ads_point at = {xy[0], xy[1], 0};
        Make(acutBuildList(RTDXF0, L"POINT", 62, xy[0] == -10 ? 7 : 1, 10, at, 0));
    }
    const Picture p = Draw();
    EXPECT_EQ(At(p, 2.05, 3.05), kRed);
    EXPECT_EQ(p.at(0, 0), kWhite) << "the top left corner";
    EXPECT_EQ(std::count_if(p.pixels.begin(), p.pixels.end(), [](std::uint32_t c) { return c != kBlack; }), 2);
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
    // An array of three columns four apart.
    const ads_point at3 = {-8, 8.05, 0};
    Make(acutBuildList(RTDXF0, L"INSERT", 2, L"PIECE", 10, at3, 70, 3, 71, 1, 44, 4.0, 0));
    const Picture p = Draw();
    for (double x : {-7.0, -3.0, 1.0}) EXPECT_EQ(At(p, x, 8.05), kWhite) << x;
    EXPECT_EQ(At(p, -5, 8.05), kBlack);
    EXPECT_EQ(At(p, -5.05, -3), kGreen) << "BYBLOCK takes the insert's colour";
    EXPECT_EQ(At(p, -5.05, -0.6), kBlack);
    EXPECT_EQ(At(p, 6, -4.95), kRed) << "BYBLOCK of a BYLAYER insert: the insert's layer";
}

// LEAF's line on layer "0" is drawn in each reference's layer, also through TWIG's reference on "0"; a block made again
// shows its new line in the next picture.
TEST(Screen, ABlockDrawnInManyPlacesTakesEachPlaceAndItsPresentContent) {
    Session s;
    Layer(L"RED", 1);
    Layer(L"GREEN", 3);
    auto leaf = [](double x, double y) {
        const ads_point base = {0, 0, 0}, end = {x, y, 0};
        ASSERT_EQ(acdbEntMake(Rb(acutBuildList(RTDXF0, L"BLOCK", 2, L"LEAF", 70, 0, 10, base, 0)).get()), RTNORM);
        ASSERT_EQ(acdbEntMake(Rb(acutBuildList(RTDXF0, L"LINE", 8, L"0", 10, base, 11, end, 0)).get()), RTNORM);
        ASSERT_EQ(acdbEntMake(Rb(acutBuildList(RTDXF0, L"ENDBLK", 0)).get()), RTKWORD);
    };
    leaf(2, 0);
    const ads_point origin = {0, 0, 0};
    ASSERT_EQ(acdbEntMake(Rb(acutBuildList(RTDXF0, L"BLOCK", 2, L"TWIG", 70, 0, 10, origin, 0)).get()), RTNORM);
    ASSERT_EQ(acdbEntMake(Rb(acutBuildList(RTDXF0, L"INSERT", 2, L"LEAF", 8, L"0", 10, origin, 0)).get()), RTNORM);
    ASSERT_EQ(acdbEntMake(Rb(acutBuildList(RTDXF0, L"ENDBLK", 0)).get()), RTKWORD);
    const ads_point red = {-7.95, 5.05, 0}, green = {-7.95, -4.95, 0};
    Make(acutBuildList(RTDXF0, L"INSERT", 2, L"TWIG", 8, L"RED", 10, red, 0));
    Make(acutBuildList(RTDXF0, L"INSERT", 2, L"LEAF", 8, L"GREEN", 10, green, 0));
    const Picture before = Draw();
    EXPECT_EQ(At(before, -7, 5.05), kRed);
    EXPECT_EQ(At(before, -7, -4.95), kGreen);
    leaf(0, 2);
    const Picture after = Draw();
    EXPECT_EQ(At(after, -7, 5.05), kBlack);
    EXPECT_EQ(At(after, -7.95, 6.5), kRed);
    EXPECT_EQ(At(after, -7.95, -3.5), kGreen);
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

// The lit pixels of a picture of kView: how many, the box of their centres in drawing units, and how many bands of
// rows with lit pixels there are (lines of text).
struct Lit {
    int count = 0, bands = 0;
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
};
Lit LitPixels(const Picture& p) {
    Lit lit;
    bool last_row_lit = false;
    for (int y = 0; y < p.height; ++y) {
        bool row_lit = false;
        for (int x = 0; x < p.width; ++x) {
            if (p.at(x, y) == kBlack) continue;
            const double wx = (x + 0.5 - 100) / 10, wy = (100 - y - 0.5) / 10;
            ++lit.count;
            row_lit = true;
            lit.x0 = std::min(lit.x0, wx), lit.x1 = std::max(lit.x1, wx);
            lit.y0 = std::min(lit.y0, wy), lit.y1 = std::max(lit.y1, wy);
        }
        if (row_lit && !last_row_lit) ++lit.bands;
        last_row_lit = row_lit;
    }
    return lit;
}

void MText(const wchar_t* text, double x, double y, double width, int attachment) {
    qx::db::Database& d = qx::db::current_database();
    d.add_entity(d.model_space(), L"MTEXT",
                 {{10, qx::db::Point{x, y, 0}},
                  {40, qx::db::Value(1.0)},
                  {41, qx::db::Value(width)},
                  {71, attachment},
                  {1, text}});
}

// MTEXT: paragraphs and lines wrapped at the width, placed by the attachment point, format codes not drawn.
TEST(Screen, MTextWrapsAndAttaches) {
    struct Case {
        const wchar_t* text;
        double x, y, width;
        int attachment;
        int lines;
        double left, bottom, right, top;  // the box the text must keep to
    };
    const Case cases[] = {
        {L"AB CD EF", -9, 9, 0, 1, 1, -9, 7.5, 0, 9.05},     // one line from the top left corner
        {L"AB CD EF", -9, 9, 2.5, 1, 3, -9, 3, -6.5, 9.05},  // wrapped word by word
        {L"AB CD EF", 9, -9, 0, 9, 1, 2, -9, 9.05, -7.5},    // by the bottom right corner
        {L"AB\\PCD", 0, 0, 0, 5, 2, -1.2, -1.5, 1.2, 1.5},   // two paragraphs about their middle
        {L"{\\fArial|b1;AB}\\P\\H2x;CD", 0, 0, 0, 5, 2, -1.2, -1.5, 1.2, 1.5},
    };
    for (const Case& c : cases) {
        Session s;
        MText(c.text, c.x, c.y, c.width, c.attachment);
        const Lit lit = LitPixels(Draw());
        EXPECT_GT(lit.count, 20 * c.lines) << c.text;
        EXPECT_EQ(lit.bands, c.lines) << c.text << " " << c.width;
        EXPECT_GE(lit.x0, c.left) << c.text;
        EXPECT_GE(lit.y0, c.bottom) << c.text;
        EXPECT_LE(lit.x1, c.right) << c.text;
        EXPECT_LE(lit.y1, c.top) << c.text;
    }
    // Format codes draw nothing of their own.
    Session plain;
    MText(L"AB\\PCD", 0, 0, 0, 5);
    const Picture expected = Draw();
    Session coded;
    MText(L"{\\fArial|b1;A}B\\PC\\LD", 0, 0, 0, 5);
    EXPECT_EQ(Draw().pixels, expected.pixels);
}

// A dimension whose block the host made empty shows its measurement at its text point.
TEST(Screen, DimensionTextWhereItsBlockDrawsNothing) {
    Session s;
    s.db().set_header(L"$DIMTXT", {qx::db::Group(40, qx::db::Value(1.0))});
    const ads_point a = {-5, -3, 0}, b = {5, -3, 0}, text_at = {0, 1, 0};
    Make(acutBuildList(RTDXF0, L"DIMENSION", 10, b, 11, text_at, 13, a, 14, b, 70, 0, 0));
    const Lit lit = LitPixels(Draw());
    EXPECT_GT(lit.count, 50);
    EXPECT_GT(lit.x1 - lit.x0, 4) << "\"10.0000\" is about 5.7 units long";
    EXPECT_LT(lit.x1 - lit.x0, 7);
    EXPECT_NEAR((lit.x0 + lit.x1) / 2, 0, 0.3);
    EXPECT_NEAR((lit.y0 + lit.y1) / 2, 1, 0.3);
}

// Along a line at y from x0 to x1: the lengths in pixels of its runs of ink (positive) and of gap (negative).
std::vector<int> Runs(const Picture& p, double y, double x0, double x1) {
    std::vector<int> runs;
    const auto from = kView.pixel(x0, y), to = kView.pixel(x1, y);
    for (int x = static_cast<int>(from[0]); x <= static_cast<int>(to[0]); ++x) {
        const int sign = p.at(x, static_cast<int>(from[1])) == kBlack ? -1 : 1;
        if (!runs.empty() && (runs.back() > 0) == (sign > 0))
            runs.back() += sign;
        else
            runs.push_back(sign);
    }
    return runs;
}

// Linetypes dash lines, by the entity's own or its layer's, scaled by LTSCALE and the entity's scale; a pattern too
// fine to show stays a continuous line.
TEST(Screen, LinetypesDashLines) {
    Session s;
    qx::db::Database& d = s.db();
    d.add_record(L"LTYPE", {{2, L"DASHED"},
                            {70, 0},
                            {3, L"__ __"},
                            {72, 65},
                            {73, 2},
                            {40, qx::db::Value(0.75)},
                            {49, qx::db::Value(0.5)},
                            {74, 0},
                            {49, qx::db::Value(-0.25)},
                            {74, 0}});
    d.add_record(L"LAYER", {{2, L"HIDDEN"}, {70, 0}, {62, 1}, {6, L"DASHED"}});
    const ads_point a = {-9, -6.05, 0}, b = {9, -6.05, 0};
    Make(acutBuildList(RTDXF0, L"LINE", 6, L"DASHED", 10, a, 11, b, 0));
    Line(-9, -3.05, 9, -3.05, L"HIDDEN");
    const ads_point c = {-9, -0.05, 0}, e = {9, -0.05, 0};
    Make(acutBuildList(RTDXF0, L"LINE", 8, L"HIDDEN", 6, L"CONTINUOUS", 10, c, 11, e, 0));
    const ads_point f = {-9, 2.95, 0}, g = {9, 2.95, 0};
    Make(acutBuildList(RTDXF0, L"LINE", 6, L"DASHED", 48, 2.0, 10, f, 11, g, 0));
    const ads_point h = {-9, 5.95, 0}, k = {9, 5.95, 0};
    Make(acutBuildList(RTDXF0, L"LINE", 6, L"DASHED", 48, 0.01, 10, h, 11, k, 0));
    struct Case {
        double y;
        int dash, gap;  // in pixels; 0 for a continuous line
    };
    auto check = [&](const Picture& p, const Case& c) {
        const std::vector<int> runs = Runs(p, c.y, -8.5, 8.5);
        if (c.dash == 0) {
            EXPECT_EQ(runs, std::vector<int>{static_cast<int>(runs.front())}) << c.y;
            EXPECT_GT(runs.front(), 0) << c.y;
            return;
        }
        ASSERT_GT(runs.size(), 4u) << c.y;
        for (std::size_t i = 1; i + 1 < runs.size(); ++i)
            EXPECT_NEAR(std::abs(runs[i]), runs[i] > 0 ? c.dash : c.gap, 1) << c.y << " run " << i;
    };
    const Case cases[] = {{-6.05, 5, 2}, {-3.05, 5, 2}, {-0.05, 0, 0}, {2.95, 10, 5}, {5.95, 0, 0}};
    const Picture p = Draw();
    for (const Case& c : cases) check(p, c);
    d.set_header(L"$LTSCALE", {qx::db::Group(40, qx::db::Value(2.0))});
    const Picture twice = Draw();
    check(twice, {-6.05, 10, 5});
    check(twice, {-3.05, 10, 5});
}

// A drawing far from its saved view is shown whole, with a margin round it as ZOOM Extents leaves.
TEST(Screen, ViewOfTheDrawing) {
    Session s(L"LINE\n100000,100000\n100100,100050\n\n");
    s.run();
    const View saved = qx::screen::current_view();
    const View shown = qx::screen::view_of_drawing();
    EXPECT_NEAR(shown.centre_x, 100050, 1e-6);
    EXPECT_NEAR(shown.centre_y, 100025, 1e-6);
    qx::queue_script_text(L"ZOOM\nE\n");
    s.run();
    const View zoomed = qx::screen::current_view();
    for (const View& v : {shown, zoomed}) {
        const Picture p = qx::screen::draw(s.db(), v);
        int left = p.width, right = -1;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                if (p.at(x, y) == kBlack) continue;
                left = std::min(left, x), right = std::max(right, x);
                ASSERT_TRUE(x > 2 && x < p.width - 3 && y > 2 && y < p.height - 3) << x << "," << y;
            }
        }
        EXPECT_GT(right - left, p.width * 9 / 10);
    }
    EXPECT_EQ(saved.centre_x, 5);
    // A view that shows a part of the drawing stays as it is.
    qx::queue_script_text(L"ZOOM\nC\n100000,100000\n10\n");
    s.run();
    EXPECT_NEAR(qx::screen::view_of_drawing().centre_x, 100000, 1e-6);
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
    EXPECT_NE(s.transcript().find(L"A picture of 1000 by 600 pixels written to " + file.wstring() + L"."),
              std::wstring::npos);
}

}  // namespace
