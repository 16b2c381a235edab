// Dash lists from .lin files and from the drawing, segments drawn dashed, the drawing scale and typed variables.
#include "toolkit/linetypes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ads.h"
#include "editor/transcript.h"
#include "hatch_fixtures.h"
#include "lisp/evaluator.h"
#include "support/input_session.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Collect;
using fixtures::Piece;
using fixtures::Pieces;

int StopAtSecond(const ads_point a, const ads_point b) {
    Collect(a, b);
    return Pieces().size() == 2 ? -1 : 0;
}

std::vector<Piece> Walk(std::vector<double> dashes, ads_point from, ads_point to, double scale, int expected = 0,
                        dash_piece_fn piece = Collect) {
    Pieces().clear();
    EXPECT_EQ(DrawDashedSegment(static_cast<int>(dashes.size()), dashes.data(), from, to, scale, piece), expected);
    return Pieces();
}

TEST(DrawDashedSegment, WalksTheDashesAlongTheDominantAxis) {
    ads_point o = {0, 0, 0}, x2 = {2, 0, 0}, up = {0.5, 2, 0}, tiny = {0.00005, 0, 0};
    auto pieces = Walk({0.5, -0.25}, o, x2, 1);
    ASSERT_EQ(pieces.size(), 3u);
    const double expected[3][2] = {{0, 0.5}, {0.75, 1.25}, {1.5, 2}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(pieces[i].x1, expected[i][0], 1e-12);
        EXPECT_NEAR(pieces[i].x2, expected[i][1], 1e-12);
    }
    // Along y: the last dash is cut at the end, measured on y.
    pieces = Walk({1, -0.5}, o, up, 1);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_NEAR(pieces[1].y2, 2, 1e-12);
    EXPECT_NEAR(pieces[1].x2, 0.5, 1e-12);

    EXPECT_EQ(Walk({0.5, -0.25}, o, tiny, 1).size(), 1u) << "shorter than the tolerance: whole";
    EXPECT_EQ(Walk({}, o, x2, 1).size(), 1u);
    EXPECT_EQ(Walk({0.00001, -0.00001}, o, x2, 1).size(), 1u) << "dashes that never move on: whole, no endless walk";
    pieces = Walk({0, -0.5}, o, x2, 1);
    ASSERT_EQ(pieces.size(), 5u) << "dots at 0, 0.5, 1, 1.5 and 2, the end";
    EXPECT_EQ(pieces[3].x1, pieces[3].x2);
    EXPECT_EQ(Walk({0.5, -0.25}, o, x2, 1, -1, StopAtSecond).size(), 2u);
}

struct LinetypeFiles : ::testing::Test {
    supporttest::InputSession session;
    fs::path folder =
        fs::path(QX_TEST_TMP) / "linetypes" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::wstring lin;
    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
        lin = (folder / "test.lin").wstring();
        std::ofstream(folder / "test.lin", std::ios::binary)
            << ";; linetypes\r\n*DASHED,Dashed __ __\r\nA,.5,-.25\r\n*SPACED , wrong header\r\nA,1\r\n"
               "*SHAPE,with a shape\nA,.5,[BOX,ltypeshp.shx],-.25\n*GAPPY,continued\nA, .5 ,\n  -.25, 0\n"
               "*LAST,the last\nA,.25,-.125,0,-.125";
        supporttest::DictionaryTexts()[{4, 3526}] = L"Cannot find ";
    }
    static std::vector<double> Values(const grow_array& a) {
        const double* d = static_cast<const double*>(a.data);
        return std::vector<double>(d, d + a.count);
    }
};

TEST_F(LinetypeFiles, DashesFromAFileAsATable) {
    const struct {
        const wchar_t* name;
        int result;
        std::vector<double> dashes;
        double length;
    } cases[] = {
        {L"DASHED", 0, {0.5, -0.25}, 0.75},   {L"dashed", 0, {0.5, -0.25}, 0.75},           {L"SPACED", -1, {}, 0},
        {L"SHAPE", -1, {0.5}, 0.5},  // complex linetypes are not read
        {L"GAPPY", 0, {0.5, -0.25, 0}, 0.75}, {L"LAST", 0, {0.25, -0.125, 0, -0.125}, 0.5},
    };
    for (const auto& c : cases) {
        grow_array dashes{};
        double length = -1;
        EXPECT_EQ(ReadLinetypeDashes(lin.c_str(), c.name, &dashes, &length), c.result) << c.name;
        EXPECT_EQ(Values(dashes), c.dashes) << c.name;
        EXPECT_EQ(length, c.length) << c.name;
        ArrayFree(&dashes);
    }
    grow_array dashes{};
    double length;
    EXPECT_EQ(ReadLinetypeDashes(L"nosuch.lin", L"DASHED", &dashes, &length), -1);
    EXPECT_EQ(qx::transcript().alerts, (std::vector<std::wstring>{L"Cannot find nosuch.lin"}));
}

// The host's LTYPE records interleave a group 74 with every dash.
TEST_F(LinetypeFiles, DashesFromTheDrawing) {
    ASSERT_EQ(acedCommand(RTSTR, L"._LINETYPE", RTSTR, L"_LOAD", RTSTR, L"LAST", RTSTR, lin.c_str(), RTSTR, L"", 0),
              RTNORM);
    grow_array dashes{};
    double length = 0;
    ASSERT_EQ(ReadLinetypeDashes(L"", L"LAST", &dashes, &length), 0);
    EXPECT_EQ(Values(dashes), (std::vector<double>{0.25, -0.125, 0, -0.125}));
    EXPECT_EQ(length, 0.5);
    ArrayFree(&dashes);
    EXPECT_EQ(ReadLinetypeDashes(L"", L"Continuous", &dashes, &length), 0);
    EXPECT_EQ(dashes.count, 0);
    EXPECT_EQ(ReadLinetypeDashes(L"", L"NOSUCH", &dashes, &length), -1);
}

TEST(DrawingScale, QxmerThenUseri1Then50) {
    supporttest::InputSession session;
    const struct {
        const wchar_t* qxmer;
        short useri1;
        int scale;
    } cases[] = {
        {L"(setq qxmer 100)", 20, 100},
        {L"(setq qxmer nil)", 20, 20},
        {L"(setq qxmer nil)", 0, 50},
        {L"(setq qxmer \"25\")", 0, 50},
    };
    for (const auto& c : cases) {
        qx::lisp::evaluate_text(c.qxmer);
        supporttest::SetShortVar(L"USERI1", c.useri1);
        int scale = -1;
        EXPECT_EQ(GetDrawingScale(&scale), 0);
        EXPECT_EQ(scale, c.scale) << std::wstring(c.qxmer).size() << " " << c.useri1;
    }
}

TEST(SysVars, ByType) {
    supporttest::InputSession session;
    short kept_echo = 1;
    double kept_ltscale = 1;
    ASSERT_EQ(GetSysVar(L"CMDECHO", RTSHORT, &kept_echo), 0);
    ASSERT_EQ(GetSysVar(L"LTSCALE", RTREAL, &kept_ltscale), 0);
    double ltscale = 2.5;
    EXPECT_EQ(SetSysVar(L"LTSCALE", RTREAL, &ltscale), 0);
    ltscale = 0;
    EXPECT_EQ(GetSysVar(L"LTSCALE", RTREAL, &ltscale), 0);
    EXPECT_EQ(ltscale, 2.5);
    short echo = 0;
    EXPECT_EQ(SetSysVar(L"CMDECHO", RTSHORT, &echo), 0);
    echo = 7;
    EXPECT_EQ(GetSysVar(L"CMDECHO", RTSHORT, &echo), 0);
    EXPECT_EQ(echo, 0);
    wchar_t text[4] = L"xyz";
    EXPECT_EQ(GetSysVar(L"CELTYPE", RTSTR, text, 4), 0);
    EXPECT_EQ(std::wstring(text), L"BYL") << "cut to the buffer";
    EXPECT_EQ(GetSysVar(L"CELTYPE", RTSHORT, &echo), -1) << "another type";
    EXPECT_EQ(GetSysVar(L"CMDECHO", RTLONG, &echo), -1);
    EXPECT_EQ(GetSysVar(L"NOSUCHVAR", RTSHORT, &echo), -1);
    SetSysVar(L"CMDECHO", RTSHORT, &kept_echo);
    SetSysVar(L"LTSCALE", RTREAL, &kept_ltscale);
}

}  // namespace
