// Number texts, precisions, trimming, comparisons, result-type checks and the spinner.
#include "support/value_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "ads.h"
#include "editor/transcript.h"
#include "fresh_document.h"
#include "support/support_module.h"

namespace {

struct RealTextCase {
    double x;
    short d;
    const wchar_t* text;
};

const RealTextCase kRealTexts[] = {
    {2.5, 3, L"2.500"},
    {-0.25, 3, L"-0.250"},
    {0.001234, 6, L"0.001234"},
    {0.0, 0, L"0"},
    {0.0, 3, L"0.000"},
    {0.4, 0, L"0"},  // no lone point when nothing follows it
    {12.0, 0, L"12"},
    {1234.5678, 2, L"1234.57"},
    {0.00001, 5, L"0.00001"},  // more than three zeros after the point
    {0.0000123456, 8, L"0.00001235"},
    {-0.0001, 3, L"0.000"},  // no minus sign on a value shown as zero
    {-0.0, 2, L"0.00"},
    {9.9996, 3, L"10.000"},  // the carry reaches a new digit
    {-999.9999, 2, L"-1000.00"},
    {2.5, 0, L"3"},  // halves round away from zero
    {-2.5, 0, L"-3"},
    {0.125, 2, L"0.13"},
    {1.005, 2, L"1.00"},  // the double below 1.005 is not a half
    {1.0, -2, L"1"},      // negative decimals read as none
};

TEST(RealToStr, Table) {
    for (const RealTextCase& c : kRealTexts) EXPECT_STREQ(JRealToStr(c.x, c.d), c.text) << c.x << " / " << c.d;
}

// A number too long for the fields it is shown in is never cut there: a text of more than 32 characters becomes the
// shortest one that reads back as the number.
TEST(RealToStr, LongTextsReadBackAsTheNumber) {
    const RealTextCase cases[] = {
        {1e28, 3, L"9999999999999999583119736832.000"},  // 32 characters: kept
        {-1e29, 3, L"-1e+29"},
        {1e40, 3, L"1e+40"},
        {1e300, 3, L"1e+300"},
        {-1.7976931348623157e308, 0, L"-1.7976931348623157e+308"},
        {1.0, 32000, L"1"},
        {0.1, 40, L"0.1"},
    };
    for (const RealTextCase& c : cases) {
        EXPECT_STREQ(JRealToStr(c.x, c.d), c.text) << c.x << " / " << c.d;
        EXPECT_LE(std::wcslen(JRealToStr(c.x, c.d)), kNumberTextLongest);
    }
}

TEST(IntToStr, ExtremesOfShort) {
    EXPECT_STREQ(JIntToStr(-32768), L"-32768");
    EXPECT_STREQ(JIntToStr(0), L"0");
    EXPECT_STREQ(JIntToStr(32767), L"32767");
}

TEST(Precisions, LengthsFollowTheUnitsSymbolAndAnglesAuprec) {
    supporttest::FreshDocument doc;
    EXPECT_EQ(GetLinPrec(), 3);
    resbuf* t = acutBuildList(RTT, 0);
    ASSERT_EQ(acedPutSym(L"QX_UNITS_M-MM", t), RTNORM);
    acutRelRb(t);
    EXPECT_EQ(GetLinPrec(), 0);
    resbuf* text = acutBuildList(RTSTR, L"T", 0);  // only T itself means millimetres
    ASSERT_EQ(acedPutSym(L"QX_UNITS_M-MM", text), RTNORM);
    acutRelRb(text);
    EXPECT_EQ(GetLinPrec(), 3);

    resbuf prec{};
    prec.restype = RTSHORT;
    prec.resval.rint = 5;
    ASSERT_EQ(acedSetVar(L"AUPREC", &prec), RTNORM);
    EXPECT_EQ(GetAngPrec(), 5);
}

// Angles are shown in degrees with AUPREC decimals.
TEST(AngleTexts, DegreesWithAuprecDecimals) {
    supporttest::FreshDocument doc;
    const struct {
        double radians;
        short auprec;
        const wchar_t* text;
    } cases[] = {
        {3.141592653589793 / 4, 0, L"45"},
        {3.141592653589793 / 4, 2, L"45.00"},
        {2.0, 3, L"114.592"},
        {6.283185307179586 - 1e-9, 1, L"360.0"},
        {1e-9, 4, L"0.0000"},
    };
    for (const auto& c : cases) {
        resbuf prec{};
        prec.restype = RTSHORT;
        prec.resval.rint = c.auprec;
        ASSERT_EQ(acedSetVar(L"AUPREC", &prec), RTNORM);
        EXPECT_STREQ(JRealToStr(JRadToDeg(c.radians), GetAngPrec()), c.text) << c.radians;
    }
}

TEST(DegreesRadians, DegreesAndRadians) {
    EXPECT_DOUBLE_EQ(JRadToDeg(3.141592653589793), 180.0);
    EXPECT_DOUBLE_EQ(JDegToRad(90.0), 3.141592653589793 / 2);
}

TEST(TrimSpaces, Table) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"  xy  ", L"xy"}, {L"   ", L""}, {L"xy", L"xy"}, {L"", L""}, {L" a b ", L"a b"}, {L"\tx ", L"\tx"},
    };
    for (const auto& [in, out] : cases) {
        wchar_t buffer[16];
        std::wcscpy(buffer, in);
        EXPECT_STREQ(JTrimSpaces(buffer), out) << '"' << in << '"';
        EXPECT_STREQ(buffer, out);
    }
}

TEST(IsNotNumber, Table) {
    EXPECT_EQ(JIsNotNumber(L"-12.5"), 0);
    EXPECT_EQ(JIsNotNumber(L"+3"), 0);
    EXPECT_EQ(JIsNotNumber(L""), 0);
    EXPECT_EQ(JIsNotNumber(L"1e5"), 1);
    EXPECT_EQ(JIsNotNumber(L" 1"), 1);
    EXPECT_EQ(JIsNotNumber(L"1,5"), 1);
}

// A number typed into a dialog: the reason a text is refused (0 when it is taken), and the value it gives.
TEST(ReadTypedNumber, Table) {
    const struct {
        const wchar_t* text;
        short number;  // JReadTypedNumber's answer
        short size;    // JReadTypedSize's answer
        double value;  // when taken
    } cases[] = {
        {L"0.3", 0, 0, 0.3},
        {L" -12.5\t", 0, kTypedNotAboveZero, -12.5},
        {L"+1.5e-3", 0, 0, 0.0015},
        {L"1e6", 0, 0, 1e6},
        {L"-1e6", 0, kTypedNotAboveZero, -1e6},
        {L"0", 0, kTypedNotAboveZero, 0},
        {L"1000001", kTypedOutOfRange, kTypedOutOfRange, 0},
        {L"1e308", kTypedOutOfRange, kTypedOutOfRange, 0},
        {L"-1e309", kTypedOutOfRange, kTypedOutOfRange, 0},
        {L"abc", kTypedNotNumber, kTypedNotNumber, 0},
        {L"", kTypedNotNumber, kTypedNotNumber, 0},
        {L"1e", kTypedNotNumber, kTypedNotNumber, 0},
        {L"1,5", kTypedNotNumber, kTypedNotNumber, 0},
        {L"1 5", kTypedNotNumber, kTypedNotNumber, 0},
        {L"inf", kTypedNotNumber, kTypedNotNumber, 0},
        {L"nan", kTypedNotNumber, kTypedNotNumber, 0},
        {L"0x10", kTypedNotNumber, kTypedNotNumber, 0},
        {nullptr, kTypedNotNumber, kTypedNotNumber, 0},
    };
    for (const auto& c : cases) {
        const std::wstring shown = c.text ? c.text : L"(null)";
        double number = 7, size = 7;
        EXPECT_EQ(JReadTypedNumber(c.text, &number), c.number) << shown;
        EXPECT_EQ(JReadTypedSize(c.text, &size), c.size) << shown;
        EXPECT_EQ(number, c.number ? 7 : c.value) << shown;
        EXPECT_EQ(size, c.size ? 7 : c.value) << shown;
    }
    // The same range for a number given otherwise, a picked distance.
    for (const double taken : {-1e6, 0.0, 1e6}) EXPECT_EQ(JCheckTypedNumber(taken), 0) << taken;
    for (const double refused : {1e6 + 0.001, -1e308, HUGE_VAL, double(NAN)})
        EXPECT_EQ(JCheckTypedNumber(refused), kTypedOutOfRange);
}

TEST(ComparePointsNames, PointsByTheToleranceAndNamesByBothWords) {
    const ads_point a = {0, 0, 0}, b = {0.00005, 0, 5}, c = {0.0001, 0, 0};
    EXPECT_EQ(JComparePoints(a, b, 0), 0);
    EXPECT_EQ(JComparePoints(a, b, 1), 1);
    EXPECT_EQ(JComparePoints(a, c, 0), 1);
    const ads_name n1 = {7, 9}, n2 = {7, 9}, n3 = {7, 8};
    EXPECT_EQ(JCompareNames(n1, n2), 0);
    EXPECT_EQ(JCompareNames(n1, n3), 1);
}

TEST(SwapMem, SwapsTheFirstBytesOnly) {
    char a[] = "abcdef", b[] = "uvwxyz";
    JSwapMem(a, b, 3);
    EXPECT_STREQ(a, "uvwdef");
    EXPECT_STREQ(b, "abcxyz");
}

TEST(CheckRbTypes, CountsAndChecksLeadingItems) {
    resbuf* chain = acutBuildList(RTSHORT, 1, RTSHORT, 2, RTREAL, 3.0, 0);
    EXPECT_EQ(JCheckRbTypes(chain, 2, RTSHORT), RTNORM);
    EXPECT_EQ(JCheckRbTypes(chain, 3, RTSHORT), RTERROR);
    EXPECT_EQ(JCheckRbTypes(chain, 4, RTSHORT), RTERROR);
    EXPECT_EQ(JCheckRbTypes(chain, 0, RTSTR), RTNORM);
    EXPECT_EQ(JCheckRbTypes(chain, -1, RTSHORT), 2);
    EXPECT_EQ(JCheckRbTypes(chain, -1, RTREAL), 0);
    EXPECT_EQ(JCheckRbTypes(nullptr, 1, RTSHORT), RTERROR);
    acutRelRb(chain);
}

TEST(FreeNull, FreesOnceAndNullsThePointer) {
    void* block = std::malloc(8);
    EXPECT_EQ(JFreeNull(&block), 0);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(JFreeNull(&block), -1);
}

TEST(Spinner, TurnsBothWaysAndWraps) {
    ResetSupportModule();
    qx::clear_transcript();
    // The first step from the start shows '\'; three more forward wrap to '-'; two back wrap to '|'.
    for (int i = 0; i < 4; ++i) JShowSpinner(1);
    JShowSpinner(-1);
    JShowSpinner(-1);
    JShowSpinner(-1);
    EXPECT_EQ(qx::transcript().text, L"\b\\\b|\b/\b-\b/\b|\b\\");
}

}  // namespace
