// Sheet-frame geometry and the size lists' numbers: pure functions of the plug-in.
#include "format/frame_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "format/size_lists.h"

namespace {

constexpr double kTolerance = 1e-9;

}  // namespace

TEST(FrameGeometry, PaperAndDrawingUnits) {
    struct Case {
        int units;
        double scale;
        bool paper;
        double paper_mm, drawing;
    };
    const Case cases[] = {
        {1000, 50, false, 21, 1050},                             // millimetres at 1:50
        {1000, 10, false, 594, 5940}, {1, 100, false, 210, 21},  // metres: 1000 millimetres a unit
        {1000, 50, true, 21, 21},                                // paper space: unchanged
        {0, 1, false, 5, 5},  // a unit the product does not use counts as millimetres
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(PaperToDrawing(c.paper_mm, c.units, c.scale, c.paper), c.drawing, kTolerance) << c.units;
        EXPECT_NEAR(DrawingToPaper(c.drawing, c.units, c.scale, c.paper), c.paper_mm, kTolerance) << c.units;
    }
    // The sheet drawings are in paper centimetres: the insertion factor 210 / DrawingToPaper(21).
    EXPECT_NEAR(210 / DrawingToPaper(21, 1000, 50, false), 500, kTolerance);
    EXPECT_NEAR(210 / DrawingToPaper(21, 1000, 50, true), 10, kTolerance);
}

// Along the axes the distance is added exactly; the angle is brought into 0-360 first; z is dropped.
TEST(FrameGeometry, PolarPoint) {
    struct Case {
        double angle, distance, x, y;
    };
    const point3 base{10, 20, 7};
    const Case cases[] = {
        {0, 5, 15, 20},   {90, 5, 10, 25},  {180, 5, 5, 20},
        {270, 5, 10, 15}, {360, 5, 15, 20}, {-90, 5, 10, 15},
        {450, 5, 10, 25}, {630, 5, 10, 15}, {45, std::sqrt(2.0), 11, 21},
        {-180, 5, 5, 20},
    };
    for (const Case& c : cases) {
        const point3 p = PolarPoint(base, c.angle, c.distance);
        EXPECT_NEAR(p.x, c.x, kTolerance) << c.angle;
        EXPECT_NEAR(p.y, c.y, kTolerance) << c.angle;
        EXPECT_EQ(p.z, 0);
    }
    EXPECT_EQ(PolarPoint({0.1, 0.2, 0}, 90, 0.3).x, 0.1);  // no cosine noise on the axis
}

TEST(FrameGeometry, DirectionAndFrameAngle) {
    const point3 o{1, 1, 0};
    EXPECT_NEAR(DirectionAngle(o, {2, 1, 0}), 0, kTolerance);
    EXPECT_NEAR(DirectionAngle(o, {1, 2, 0}), 90, kTolerance);
    EXPECT_NEAR(DirectionAngle(o, {0, 1, 0}), 180, kTolerance);
    EXPECT_NEAR(DirectionAngle(o, {1, 0, 0}), 270, kTolerance);
    EXPECT_NEAR(DirectionAngle(o, {0, 0, 0}), 225, kTolerance);
    EXPECT_NEAR(DirectionAngle(o, o), 0, kTolerance);

    const point3 wide[4] = {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}};
    EXPECT_NEAR(FrameAngle(wide), 0, kTolerance);
    // Corner 0 to corner 3 the longer side: its direction less 90 degrees.
    const point3 tall[4] = {{0, 0, 0}, {0, -5, 0}, {10, -5, 0}, {10, 0, 0}};
    EXPECT_NEAR(FrameAngle(tall), -90, kTolerance);
    const point3 turned[4] = {{0, 0, 0}, {0, 10, 0}, {-5, 10, 0}, {-5, 0, 0}};
    EXPECT_NEAR(FrameAngle(turned), 90, kTolerance);
}

TEST(FrameGeometry, WorldToUcs) {
    double m[4][4];
    // A UCS turned 90 degrees about z with its origin at (100, 50, 3).
    WorldToUcsMatrix({100, 50, 3}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, m);
    const point3 p = ToUcsPoint(m, {100, 60, 3});
    EXPECT_NEAR(p.x, 10, kTolerance);
    EXPECT_NEAR(p.y, 0, kTolerance);
    EXPECT_NEAR(p.z, 0, kTolerance);
    const point3 q = ToUcsPoint(m, {90, 50, 5});
    EXPECT_NEAR(q.x, 0, kTolerance);
    EXPECT_NEAR(q.y, 10, kTolerance);
    EXPECT_NEAR(q.z, 2, kTolerance);
}

TEST(SizeLists, NumbersParseWhollyAndPrintWithTheUnitsDecimals) {
    EXPECT_EQ(ParseSize(L"297"), 297);
    EXPECT_EQ(ParseSize(L"1.5"), 1.5);
    EXPECT_EQ(ParseSize(L"-2"), -2);
    for (const wchar_t* bad : {L"", L"12x", L"1,5", L"abc", L"1e999", L"2 "}) EXPECT_FALSE(ParseSize(bad)) << bad;
    EXPECT_EQ(FormatSize(296.6, 0), L"297");
    EXPECT_EQ(FormatSize(297.0 / 210, 2), L"1.41");
    EXPECT_EQ(FormatSize(2, 2), L"2.00");

    std::vector<std::wstring> list = {L"100", L"200", L"300"};
    MoveToTop(list, L"200", 0);
    EXPECT_EQ(list, (std::vector<std::wstring>{L"200", L"100", L"300"}));
    MoveToTop(list, L"250.4", 0);
    EXPECT_EQ(list, (std::vector<std::wstring>{L"250", L"200", L"100", L"300"}));
}

// Keys "0" to "9" up to the first empty value; values that are no number are passed over, repeats kept once.
TEST(SizeLists, LoadAndSave) {
    const auto file = std::filesystem::path(QX_TEST_TMP) / "size_lists.dat";
    std::ofstream(file) << "[COMBO_WIDTHMM]\n0=100\n1=abc\n2=100.2\n3=200\n4=\n5=500\n";
    EXPECT_EQ(LoadSizeList(file.wstring(), L"COMBO_WIDTHMM", 0), (std::vector<std::wstring>{L"100", L"200"}));
    EXPECT_EQ(LoadSizeList(file.wstring(), L"COMBO_WIDTHA4", 2), (std::vector<std::wstring>{}));
    SaveSizeList(file.wstring(), L"COMBO_WIDTHMM", {L"1", L"2"});
    EXPECT_EQ(LoadSizeList(file.wstring(), L"COMBO_WIDTHMM", 0), (std::vector<std::wstring>{L"1", L"2"}));
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("1=2\n2=\n3=\n4=\n5=\n6=\n7=\n8=\n9=\n"), std::string::npos) << text;
}
