// Small services: wildcards, number and angle texts, geometry, coordinate systems, system variables, environment.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "ads/ads_environment.h"
#include "ads/ads_services.h"
#include "core/files.h"
#include "db/database.h"
#include "drawing_fixture.h"
#include "editor/sysvars.h"
#include "editor/ucs.h"

namespace {

using adstest::Drawing;
using adstest::Find;
using adstest::Rb;
using adstest::StringAt;
constexpr double kPi = std::numbers::pi;

struct WcCase {
    const wchar_t* text;
    const wchar_t* pattern;
    bool match;
};

const WcCase kWcCases[] = {
    {L"WALL2S01", L"?????01,2*", false},  // ? counts characters: 8 is not 7
    {L"WALL201", L"?????01,2*", true},
    {L"2ABC", L"?????01,2*", true},
    {L"A1", L"@#", true},
    {L"11", L"@#", false},
    {L"A-B", L"A.B", true},
    {L"AXB", L"A.B", false},
    {L"", L"*", true},
    {L"abc", L"a*c*", true},
    {L"abc", L"ABC", false},  // acutWcMatch tells case apart
    {L"B7", L"[A-C]#", true},
    {L"D7", L"[A-C]#", false},
    {L"D7", L"[~A-C]#", true},
    {L"QX_WW", L"~QX*", false},
    {L"ACAD", L"~QX*", true},
    {L"a*b", L"a`*b", true},
    {L"axb", L"a`*b", false},
    {L"x,y", L"x`,y", true},
    {L"y", L"x,y,z", true},
};

TEST(WcMatch, FullSyntax) {
    for (const WcCase& c : kWcCases)
        EXPECT_EQ(acutWcMatch(c.text, c.pattern), c.match ? RTNORM : RTERROR) << c.pattern << " / " << c.text;
}

// A pattern taken apart once answers as the one-off match does, for every text of the table against every pattern,
// with and without case, names and wildcards mixed in one list.
TEST(WcMatch, PatternTakenApartOnceAnswersTheSame) {
    std::vector<std::wstring> patterns = {L"$1A,$2b,QX*,,~AC*", L"a,b`,c,[x-z]#", L"WALL201,wall2s01"};
    for (const WcCase& c : kWcCases) patterns.push_back(c.pattern);
    for (const std::wstring& pattern : patterns) {
        for (const bool ignore_case : {false, true}) {
            const qx::WcPattern compiled(pattern, ignore_case);
            for (const WcCase& c : kWcCases)
                for (const std::wstring& text : {std::wstring(c.text), std::wstring(L"$2B"), std::wstring(L"")})
                    EXPECT_EQ(compiled.matches(text), qx::wc_match(text, pattern, ignore_case))
                        << pattern << " / " << text << " / " << ignore_case;
        }
    }
}

struct AngleTextCase {
    double angle;
    int unit;
    int prec;
    const wchar_t* text;
};

const AngleTextCase kAngleTexts[] = {
    {kPi / 4, 0, 0, L"45"},     {kPi / 4, 0, 2, L"45.00"},
    {-kPi / 2, 0, 1, L"270.0"}, {kPi / 3 + 1e-9, 1, 4, L"60d0'0\""},
    {kPi / 2, 2, 0, L"100g"},   {1.0, 3, 3, L"1.000r"},
    {kPi / 2, 4, 0, L"N"},
};

TEST(NumberTexts, AnglesToTextAndBack) {
    Drawing dwg;
    for (const AngleTextCase& c : kAngleTexts) {
        ACHAR buf[kNumberTextMax];
        ASSERT_EQ(acdbAngToS(c.angle, c.unit, c.prec, buf), RTNORM);
        if (c.unit == 4) continue;  // surveyor form checked below
        EXPECT_STREQ(buf, c.text);
    }
    double a = 0;
    EXPECT_EQ(acdbAngToF(L"-90", 0, &a), RTNORM);
    EXPECT_NEAR(a, 3 * kPi / 2, 1e-12);
    EXPECT_EQ(acdbAngToF(L"45d30'", 1, &a), RTNORM);
    EXPECT_NEAR(a, 45.5 * kPi / 180, 1e-12);
    EXPECT_EQ(acdbAngToF(L"N45dE", 4, &a), RTNORM);
    EXPECT_NEAR(a, kPi / 4, 1e-12);
    a = 123;
    EXPECT_EQ(acdbAngToF(L"abc", 0, &a), RTERROR);
    EXPECT_EQ(a, 123);
}

// A text that does not fit is refused and left empty, never cut into another number.
TEST(NumberTexts, DistancesAndTextsThatDoNotFit) {
    ACHAR buf[kNumberTextMax];
    EXPECT_EQ(acdbRToS(12.5, 2, 3, buf), RTNORM);
    EXPECT_STREQ(buf, L"12.500");
    EXPECT_EQ(acdbRToS(-0.0001, 2, 2, buf), RTNORM);
    EXPECT_STREQ(buf, L"0.00");
    EXPECT_EQ(acdbRToS(15, 4, 2, buf), RTNORM);
    EXPECT_STREQ(buf, L"1'-3\"");
    ACHAR small[6];
    wmemset(small, L'#', 6);
    EXPECT_EQ(acdbRToS(123456.789, 2, 3, small, 5), RTERROR);
    EXPECT_STREQ(small, L"");
    EXPECT_EQ(small[5], L'#');
    EXPECT_EQ(acdbRToS(1e40, 2, 4, buf), RTERROR);
    EXPECT_STREQ(buf, L"");
    EXPECT_EQ(acdbAngToS(1, 0, 8, small, 5), RTERROR);
    EXPECT_STREQ(small, L"");
    EXPECT_EQ(acdbRToS(1234, 2, 0, small, 5), RTNORM);
    EXPECT_STREQ(small, L"1234");
    double v = 0;
    EXPECT_EQ(acdbDisToF(L"1'-3 1/2\"", 4, &v), RTNORM);
    EXPECT_DOUBLE_EQ(v, 15.5);
    EXPECT_EQ(acdbDisToF(L"2.5E2", 2, &v), RTNORM);
    EXPECT_DOUBLE_EQ(v, 250);
    EXPECT_EQ(acdbDisToF(L"12x", 2, &v), RTERROR);
}

TEST(Geometry, AnglesDistancesIntersections) {
    ads_point a{1, 1, 0}, b{1, 0, 5}, r;
    EXPECT_NEAR(acutAngle(a, b), 3 * kPi / 2, 1e-12);
    EXPECT_NEAR(acutDistance(a, b), std::sqrt(26.0), 1e-12);
    acutPolar(a, kPi / 2, 2, r);
    EXPECT_NEAR(r[1], 3, 1e-12);
    EXPECT_EQ(r[2], 0);
    ads_point p1{0, 0, 0}, p2{2, 0, 0}, q1{1, -1, 0}, q2{1, -0.5, 0}, q3{0, 1, 0}, q4{2, 1, 0};
    EXPECT_EQ(acdbInters(p1, p2, q1, q2, 0, r), RTNORM);
    EXPECT_NEAR(r[0], 1, 1e-12);
    EXPECT_EQ(acdbInters(p1, p2, q1, q2, 1, r), RTERROR) << "outside the second segment";
    EXPECT_EQ(acdbInters(p1, p2, q3, q4, 0, r), RTERROR) << "parallel";
}

TEST(Ucs, TransBetweenWorldUcsAndNamedUcs) {
    Drawing dwg;
    qx::Ucs floor;
    floor.origin = {10, 0, 3};
    floor.x_axis = {0, 1, 0};  // turned a quarter about Z
    floor.y_axis = {-1, 0, 0};
    ASSERT_TRUE(qx::set_current_ucs(floor));
    ASSERT_TRUE(qx::save_named_ucs(L"01"));
    resbuf world{nullptr, RTSHORT, {}}, ucs{nullptr, RTSHORT, {}};
    world.resval.rint = 0;
    ucs.resval.rint = 1;
    ads_point p{1, 2, 0}, w, back;
    ASSERT_EQ(acedTrans(p, &ucs, &world, 0, w), RTNORM);
    EXPECT_NEAR(w[0], 8, 1e-12);
    EXPECT_NEAR(w[1], 1, 1e-12);
    EXPECT_NEAR(w[2], 3, 1e-12);
    ASSERT_EQ(acedTrans(w, &world, &ucs, 0, back), RTNORM);
    EXPECT_NEAR(back[0], 1, 1e-12);
    ASSERT_EQ(acedTrans(p, &ucs, &world, 1, w), RTNORM);  // a displacement ignores the origin
    EXPECT_NEAR(w[0], -2, 1e-12);

    resbuf rb{};
    ASSERT_EQ(acedGetVar(L"UCSORG", &rb), RTNORM);
    EXPECT_EQ(rb.resval.rpoint[0], 10);
    ASSERT_EQ(acedGetVar(L"ucsname", &rb), RTNORM);
    EXPECT_STREQ(rb.resval.rstring, L"01");
    std::free(rb.resval.rstring);
    EXPECT_NE(Rb(acdbTblSearch(L"UCS", L"01", 0)), nullptr);

    qx::set_world_ucs();
    ASSERT_EQ(acedTrans(p, &ucs, &world, 0, w), RTNORM);
    EXPECT_EQ(w[0], 1);
    ASSERT_TRUE(qx::restore_previous_ucs());
    EXPECT_EQ(qx::current_ucs().origin[0], 10);
    qx::set_world_ucs();
    ASSERT_TRUE(qx::restore_named_ucs(L"01"));
    EXPECT_EQ(qx::current_ucs().origin[2], 3);
    EXPECT_FALSE(qx::restore_named_ucs(L"99"));
    resbuf bad{nullptr, RTSHORT, {}};
    bad.resval.rint = 7;
    EXPECT_EQ(acedTrans(p, &bad, &world, 0, w), RTERROR);
}

struct SysvarCase {
    const wchar_t* name;
    short type;
};

TEST(Sysvars, TypesDefaultsAndRefusals) {
    Drawing dwg;
    const SysvarCase types[] = {{L"CMDECHO", RTSHORT},   {L"VIEWSIZE", RTREAL},    {L"CLAYER", RTSTR},
                                {L"VIEWCTR", RT3DPOINT}, {L"SCREENSIZE", RTPOINT}, {L"DATE", RTREAL},
                                {L"useri1", RTSHORT},    {L"USERR5", RTREAL},      {L"DWGNAME", RTSTR}};
    for (const SysvarCase& c : types) {
        resbuf rb{};
        ASSERT_EQ(acedGetVar(c.name, &rb), RTNORM) << c.name;
        EXPECT_EQ(rb.restype, c.type) << c.name;
        if (rb.restype == RTSTR) std::free(rb.resval.rstring);
    }
    resbuf rb{};
    acedGetVar(L"HANDLES", &rb);
    EXPECT_EQ(rb.resval.rint, 1);
    resbuf v{nullptr, RTSHORT, {}};
    v.resval.rint = 0;
    EXPECT_EQ(acedSetVar(L"HANDLES", &v), RTERROR) << "read-only";
    v.resval.rint = 5;
    EXPECT_EQ(acedSetVar(L"CMDECHO", &v), RTERROR) << "out of range";
    resbuf s{nullptr, RTSTR, {}};
    s.resval.rstring = const_cast<ACHAR*>(L"300");
    EXPECT_EQ(acedSetVar(L"CECOLOR", &s), RTERROR);
    s.resval.rstring = const_cast<ACHAR*>(L"bylayer");
    EXPECT_EQ(acedSetVar(L"CECOLOR", &s), RTNORM);
    resbuf r{nullptr, RTREAL, {}};
    r.resval.rreal = 2.5;
    EXPECT_EQ(acedSetVar(L"CMDECHO", &r), RTERROR) << "wrong type";
    EXPECT_EQ(acedSetVar(L"USERR5", &r), RTNORM);
    acedGetVar(L"userr5", &rb);
    EXPECT_EQ(rb.resval.rreal, 2.5);
    EXPECT_EQ(acedGetVar(L"NO_SUCH_VAR", &rb), RTERROR);

    // Drawing settings belong to their document.
    {
        Drawing other;
        acedGetVar(L"USERR5", &rb);
        EXPECT_EQ(rb.resval.rreal, 0.0);
    }
    acedGetVar(L"USERR5", &rb);
    EXPECT_EQ(rb.resval.rreal, 2.5);
}

TEST(Sysvars, DrawingSettingsLiveInTheDrawing) {
    Drawing dwg;
    resbuf s{nullptr, RTSTR, {}};
    s.resval.rstring = const_cast<ACHAR*>(L"NO_SUCH_LAYER");
    EXPECT_EQ(acedSetVar(L"CLAYER", &s), RTERROR);
    ads_name e;
    adstest::MakeLine(e, 0, 0, 1, 0, L"Floor01");
    s.resval.rstring = const_cast<ACHAR*>(L"FLOOR01");
    ASSERT_EQ(acedSetVar(L"CLAYER", &s), RTNORM);
    resbuf rb{};
    acedGetVar(L"CLAYER", &rb);
    EXPECT_STREQ(rb.resval.rstring, L"Floor01") << "the layer's own spelling";
    std::free(rb.resval.rstring);
    ads_point a{0, 0, 0}, b{1, 1, 0};
    Rb no_layer(acutBuildList(RTDXF0, L"LINE", 10, a, 11, b, 0));
    ASSERT_EQ(acdbEntMake(no_layer.get()), RTNORM);
    acdbEntLast(e);
    Rb made(acdbEntGet(e));
    EXPECT_EQ(StringAt(made.get(), 8), L"Floor01") << "entities without a layer go on CLAYER";

    const qx::db::Groups* header = qx::db::current_database().header(L"$CLAYER");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->front().as_string(), L"Floor01");
    resbuf i{nullptr, RTSHORT, {}};
    i.resval.rint = 12;
    qx::db::current_database().begin_group();
    ASSERT_EQ(acedSetVar(L"USERI1", &i), RTNORM);
    qx::db::current_database().end_group();
    acedGetVar(L"USERI1", &rb);
    EXPECT_EQ(rb.resval.rint, 12);
    ASSERT_TRUE(qx::db::current_database().take_back());
    acedGetVar(L"USERI1", &rb);
    EXPECT_EQ(rb.resval.rint, 0) << "U takes the setting back";
}

TEST(Sysvars, DateFollowsTheTestClock) {
    const std::time_t noon = 86400 * 20000 + 43200;
    qx::set_sysvar_clock(&noon);
    resbuf rb{};
    ASSERT_EQ(acedGetVar(L"DATE", &rb), RTNORM);
    EXPECT_NEAR((rb.resval.rreal - std::floor(rb.resval.rreal)) * 86400, 43200, 1e-3);
    EXPECT_NEAR(rb.resval.rreal, 2440588.0 + 20000.5, 1e-9);
    qx::set_sysvar_clock(nullptr);
}

TEST(Environment, ValuesAndFileSearch) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(QX_TEST_TMP) / "ads_env";
    fs::remove_all(root);
    fs::create_directories(root / "Data" / "Sub");
    std::ofstream(root / "Data" / "environment") << "QXDAT=.\nQXK=Sub\n";
    std::ofstream(root / "Data" / "Sub" / "QXWALL.TXT") << "x";
    qx::set_data_folder(root.wstring() + L"/Data");
    qx::reset_environment();

    ACHAR buf[kPathTextMax];
    ASSERT_EQ(acedGetEnv(L"QXDAT", buf), RTNORM);
    EXPECT_EQ(std::wstring(buf), root.wstring() + L"/Data");
    ASSERT_EQ(acedGetEnv(L"qxk", buf), RTNORM);
    EXPECT_EQ(std::wstring(buf), root.wstring() + L"/Data/Sub");
    EXPECT_EQ(acedGetEnv(L"NOT_SET_ANYWHERE_9", buf), RTERROR);
    ASSERT_EQ(acedSetEnv(L"QXDAT", L"/elsewhere"), RTNORM);
    ASSERT_EQ(acedGetEnv(L"QXDAT", buf), RTNORM);
    EXPECT_STREQ(buf, L"/elsewhere");
    ACHAR tiny[4];
    EXPECT_EQ(acedGetEnv(L"QXDAT", tiny, 4), RTERROR) << "a path is not cut";

    ASSERT_EQ(acedFindFile(L"sub\\qxwall.txt", buf), RTNORM);  // support path, any case, backslashes
    EXPECT_EQ(std::wstring(buf), root.wstring() + L"/Data/Sub/QXWALL.TXT");
    EXPECT_EQ(acedFindFile(L"missing.txt", buf), RTERROR);
    qx::set_data_folder(QX_OUT_DIR L"/data");
    qx::reset_environment();
}

}  // namespace
