// The input functions against a scripted queue: flags that make them ask again, keywords, Enter, Escape, points,
// distances, angles, the end of input.
#include "editor/input_functions.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "host/editor/editor_session.h"

using edtest::Session;

namespace {

constexpr double kPi = std::numbers::pi;

int Count(const std::wstring& text, const std::wstring& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

struct FlagCase {
    int flags;
    const wchar_t* script;
    int status;
    int value;
    int prompts;  // how often the prompt was printed
};

// acedGetInt with each refusing flag: the refused answer is asked again.
const FlagCase kIntFlagCases[] = {
    {0, L"5\n", RTNORM, 5, 1},
    {0, L"\n", RTNONE, -99, 1},
    {qx::kInitNoNull, L"\n5\n", RTNORM, 5, 2},
    {qx::kInitNoZero, L"0\n7\n", RTNORM, 7, 2},
    {qx::kInitNoNegative, L"-1\n3\n", RTNORM, 3, 2},
    {qx::kInitNoNegative, L"0\n", RTNORM, 0, 1},
    {qx::kInitNoZero | qx::kInitNoNegative, L"0\n-2\n\n", RTNONE, -99, 3},
    {0, L"1.5\nabc\n40000\n4\n", RTNORM, 4, 4},  // not an integer, not a number, out of range
    {0, L"<esc>\n", RTCAN, -99, 1},
    {0, L"", RTCAN, -99, 1},  // the end of input
};

TEST(InputFunctions, InitGetFlagsAskAgain) {
    for (const auto& c : kIntFlagCases) {
        SCOPED_TRACE(c.script);
        Session s(c.script);
        acedInitGet(c.flags, nullptr);
        int value = -99;
        EXPECT_EQ(acedGetInt(L"\nNumber: ", &value), c.status);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(Count(s.transcript(), L"\nNumber: "), c.prompts);
    }
}

// The flags serve one call only, and a second acedInitGet replaces the first.
TEST(InputFunctions, InitGetServesOneCall) {
    Session s(L"\n2\n\n");
    ads_real r = 0;
    acedInitGet(qx::kInitNoNull, nullptr);
    acedInitGet(0, nullptr);
    EXPECT_EQ(acedGetReal(L"R: ", &r), RTNONE);
    acedInitGet(qx::kInitNoNull, nullptr);
    EXPECT_EQ(acedGetReal(L"R: ", &r), RTNORM);
    EXPECT_EQ(acedGetReal(L"R: ", &r), RTNONE);
}

TEST(InputFunctions, RealsRefuseTextAndFlags) {
    Session s(L"abc\n-2\n0\n2.5\n");
    acedInitGet(qx::kInitNoZero | qx::kInitNoNegative, nullptr);
    ads_real r = 0;
    EXPECT_EQ(acedGetReal(L"\nReal: ", &r), RTNORM);
    EXPECT_EQ(r, 2.5);
    EXPECT_EQ(Count(s.transcript(), L"\nReal: "), 4);
    EXPECT_NE(s.transcript().find(L"Requires numeric value."), std::wstring::npos);
}

TEST(InputFunctions, KeywordsAnswerTheFullKeyword) {
    Session s(L"o\nx\nCL\n\n");
    ACHAR kw[kInputTextMax] = L"sentinel";
    acedInitGet(0, L"Close Open");
    EXPECT_EQ(acedGetKword(L"\nOption: ", kw), RTNORM);
    EXPECT_STREQ(kw, L"Open");
    acedInitGet(0, L"Close Open");
    EXPECT_EQ(acedGetKword(L"\nOption: ", kw), RTNORM);  // "x" refused, "CL" taken
    EXPECT_STREQ(kw, L"Close");
    EXPECT_NE(s.transcript().find(L"Invalid option keyword."), std::wstring::npos);
    acedInitGet(0, L"Close Open");
    EXPECT_EQ(acedGetKword(L"\nOption: ", kw), RTNONE);
}

TEST(InputFunctions, PointAnswersKeywordsAndArbitraryText) {
    Session s(L"u\nhello\nhello\n3,4\n");
    ads_point p = {0, 0, 0};
    ACHAR text[kInputTextMax];
    acedInitGet(0, L"Close Undo");
    EXPECT_EQ(acedGetPoint(nullptr, L"\nPoint: ", p), RTKWORD);
    acedGetInput(text);
    EXPECT_STREQ(text, L"Undo");
    acedInitGet(qx::kInitOther, L"Close Undo");
    EXPECT_EQ(acedGetPoint(nullptr, L"\nPoint: ", p), RTKWORD);
    acedGetInput(text);
    EXPECT_STREQ(text, L"hello");
    // Without flag 128 text that is no keyword is refused: "hello" then the point.
    acedInitGet(0, L"Close Undo");
    EXPECT_EQ(acedGetPoint(nullptr, L"\nPoint: ", p), RTNORM);
    EXPECT_EQ(p[0], 3);
    EXPECT_NE(s.transcript().find(L"Point or option keyword required."), std::wstring::npos);
}

// With flag 128 the text a caller parses itself comes without the blanks around it, as numbers and keywords are read.
TEST(InputFunctions, ArbitraryTextComesWithoutTheBlanksAround) {
    Session s(L" 2 \n\t2.5 x \n");
    ads_point p = {0, 0, 0};
    ads_real r = 0;
    ACHAR text[kInputTextMax];
    acedInitGet(qx::kInitOther, nullptr);
    EXPECT_EQ(acedGetPoint(nullptr, L"\nDirection: ", p), RTKWORD);
    acedGetInput(text);
    EXPECT_STREQ(text, L"2");
    acedInitGet(qx::kInitOther, nullptr);
    EXPECT_EQ(acedGetDist(nullptr, L"\nDistance: ", &r), RTKWORD);
    acedGetInput(text);
    EXPECT_STREQ(text, L"2.5 x");
}

TEST(InputFunctions, RelativeAndPolarPointsFollowTheLastPoint) {
    Session s(L"1,1,2\n@2,0\n@1<90\n");
    ads_point p;
    ASSERT_EQ(acedGetPoint(nullptr, L"", p), RTNORM);
    ASSERT_EQ(acedGetPoint(p, L"", p), RTNORM);
    EXPECT_EQ(p[0], 3);
    EXPECT_EQ(p[1], 1);
    EXPECT_EQ(p[2], 2);
    ASSERT_EQ(acedGetPoint(p, L"", p), RTNORM);
    EXPECT_NEAR(p[0], 3, 1e-12);
    EXPECT_NEAR(p[1], 2, 1e-12);
}

TEST(InputFunctions, EscapeLeavesResultsUntouched) {
    Session s(L"<esc>\n<esc>\n<esc>\n");
    ads_real d = 12345.0;
    ads_point p = {7, 7, 7};
    EXPECT_EQ(acedGetDist(nullptr, L"Distance: ", &d), RTCAN);
    EXPECT_EQ(d, 12345.0);
    EXPECT_EQ(acedGetPoint(nullptr, L"Point: ", p), RTCAN);
    EXPECT_EQ(p[0], 7);
    EXPECT_EQ(acedGetAngle(nullptr, L"Angle: ", &d), RTCAN);
    EXPECT_EQ(acedGetAngle(nullptr, L"Angle: ", &d), RTCAN);  // the end of input
    EXPECT_EQ(d, 12345.0);
}

TEST(InputFunctions, DistanceFromTypedValueOrTwoPoints) {
    Session s(L"7\n0,0\n3,4\n3,4\n0,0,0\n0,0,5\n");
    ads_real d = 0;
    EXPECT_EQ(acedGetDist(nullptr, L"", &d), RTNORM);
    EXPECT_EQ(d, 7);
    EXPECT_EQ(acedGetDist(nullptr, L"", &d), RTNORM);  // two points
    EXPECT_NEAR(d, 5, 1e-12);
    const ads_point base = {0, 0, 0};
    EXPECT_EQ(acedGetDist(base, L"", &d), RTNORM);  // one point from the base
    EXPECT_NEAR(d, 5, 1e-12);
    acedInitGet(qx::kInitFlat, nullptr);  // in plan: the height does not count
    EXPECT_EQ(acedGetDist(nullptr, L"", &d), RTNORM);
    EXPECT_NEAR(d, 0, 1e-12);
    EXPECT_NE(s.transcript().find(L"Specify second point: "), std::wstring::npos);
}

TEST(InputFunctions, AnglesTypedInDegrees) {
    Session s(L"90\n0,1\n90\n90\n");
    ads_real a = 0;
    EXPECT_EQ(acedGetAngle(nullptr, L"", &a), RTNORM);
    EXPECT_NEAR(a, kPi / 2, 1e-12);
    const ads_point base = {0, 0, 0};
    EXPECT_EQ(acedGetAngle(base, L"", &a), RTNORM);
    EXPECT_NEAR(a, kPi / 2, 1e-12);
    // With ANGBASE at north, 90 typed is west: getangle answers it from the base, getorient from east.
    resbuf rb{};
    rb.restype = RTREAL;
    rb.resval.rreal = kPi / 2;
    ASSERT_EQ(acedSetVar(L"ANGBASE", &rb), RTNORM);
    EXPECT_EQ(acedGetAngle(nullptr, L"", &a), RTNORM);
    EXPECT_NEAR(a, kPi / 2, 1e-12);
    EXPECT_EQ(acedGetOrient(nullptr, L"", &a), RTNORM);
    EXPECT_NEAR(a, kPi, 1e-12);
}

// Every number a prompt takes and every coordinate of a point lie within 1e10 of zero: beyond it the answer is refused
// with the reason on its own line, which fails a script, and asked again. Site coordinates of 1e9 are taken.
enum class Asks { Point, Corner, Drag, Dist, Real, Angle, Int };
struct RangeCase {
    Asks asks;
    const wchar_t* script;
    double value;            // the point's x, or the number (an angle in degrees)
    double y;                // the point's y
    const wchar_t* refusal;  // nullptr when the first answer is taken
};
const wchar_t* const kCoordinates = L"Coordinates must be between -1e10 and 1e10.";
const wchar_t* const kValue = L"Value must be between -1e10 and 1e10.";
const RangeCase kRangeCases[] = {
    {Asks::Point, L"1e308,0\n1,2\n", 1, 2, kCoordinates},
    {Asks::Point, L"0,-1e11\n1,2\n", 1, 2, kCoordinates},
    {Asks::Point, L"1e9,-1e9\n", 1e9, -1e9, nullptr},
    {Asks::Point, L"@1e10,0\n", 1e10, 0, nullptr},  // from the last point 0,0: on the bound
    {Asks::Point, L"@2e10,0\n1,2\n", 1, 2, kCoordinates},
    {Asks::Point, L"1e308<45\n1,2\n", 1, 2, kCoordinates},
    {Asks::Point, L"nan,0\ninf,0\n1e309,0\n1,2\n", 1, 2, L"Invalid point."},
    {Asks::Corner, L"5,1e300\n1,2\n", 1, 2, kCoordinates},
    {Asks::Drag, L"-1e12,0\n1,2\n", 1, 2, kCoordinates},
    {Asks::Dist, L"1e308\n2\n", 2, 0, kValue},
    {Asks::Dist, L"-1e11\n2\n", 2, 0, kValue},
    {Asks::Dist, L"0,0\n2e10,0\n1,0\n", 1, 0, kCoordinates},  // the second point beyond the bound
    {Asks::Dist, L"1e-9\n", 1e-9, 0, nullptr},
    {Asks::Dist, L" 2 \n", 2, 0, nullptr},  // blanks around a number are no part of it
    {Asks::Dist, L"inf\nnan\nabc\n1e309\n3\n", 3, 0, L"Requires numeric distance or two points."},
    {Asks::Real, L"1e11\n-5\n", -5, 0, kValue},
    {Asks::Real, L"1e10\n", 1e10, 0, nullptr},
    {Asks::Angle, L"1e308\n90\n", 90, 0, kValue},
    {Asks::Angle, L"0,0\n1e300,1\n0,1\n", 90, 0, kCoordinates},
    {Asks::Int, L"1e308\n4\n", 4, 0, L"Requires an integer value."},
};

TEST(InputFunctions, NumbersAndPointsBeyondTheBoundAreRefusedWithTheReason) {
    for (const RangeCase& c : kRangeCases) {
        SCOPED_TRACE(c.script);
        Session s(c.script);
        ads_point p = {0, 0, 0};
        ads_real r = 0;
        int n = 0;
        int status = RTERROR;
        switch (c.asks) {
            case Asks::Point:
                status = acedGetPoint(nullptr, L"\nPoint: ", p);
                break;
            case Asks::Corner:
                status = acedGetCorner(p, L"\nPoint: ", p);
                break;
            case Asks::Drag:
                status = acedDragGen(nullptr, L"\nPoint: ", 0, nullptr, p);
                break;
            case Asks::Dist:
                status = acedGetDist(nullptr, L"\nPoint: ", &r);
                break;
            case Asks::Real:
                status = acedGetReal(L"\nPoint: ", &r);
                break;
            case Asks::Angle:
                status = acedGetAngle(nullptr, L"\nPoint: ", &r);
                break;
            case Asks::Int:
                status = acedGetInt(L"\nPoint: ", &n);
                r = n;
                break;
        }
        ASSERT_EQ(status, RTNORM) << s.transcript();
        if (c.asks == Asks::Angle) r = r * 180 / kPi;
        const bool point = c.asks == Asks::Point || c.asks == Asks::Corner || c.asks == Asks::Drag;
        EXPECT_NEAR(point ? p[0] : r, c.value, 1e-9);
        if (point) {
            EXPECT_EQ(p[1], c.y);
        }
        if (c.refusal) {
            EXPECT_NE(s.transcript().find(std::wstring(L"\n") + c.refusal + L"\n"), std::wstring::npos)
                << s.transcript();
            EXPECT_GE(qx::script_error_count(), 1);
        } else {
            EXPECT_EQ(qx::script_error_count(), 0) << qx::first_script_error();
        }
    }
}

TEST(InputFunctions, StringsAndTheirLimits) {
    Session s(L"two words\ntwo words\n" + std::wstring(200, L'x') + L"\n\n");
    ACHAR text[kInputTextMax];
    EXPECT_EQ(acedGetString(0, L"", text), RTNORM);
    EXPECT_STREQ(text, L"two");  // without spaces a blank ends the text
    EXPECT_EQ(acedGetString(1, L"", text), RTNORM);
    EXPECT_STREQ(text, L"two words");
    ACHAR small[8];
    EXPECT_EQ(acedGetString(1, L"", small, 8), RTINPUTTRUNCATED);
    EXPECT_STREQ(small, L"xxxxxxx");
    EXPECT_EQ(acedGetString(1, L"", text), RTNORM);  // Enter: an empty text
    EXPECT_STREQ(text, L"");
}

TEST(InputFunctions, UserBreakAnswersOnce) {
    Session s(L"; a comment\n<break>\n5\n");
    EXPECT_EQ(acedUsrBrk(), 1);
    EXPECT_EQ(acedUsrBrk(), 0);
    int v = 0;
    EXPECT_EQ(acedGetInt(L"", &v), RTNORM);
    EXPECT_EQ(v, 5);
}

int g_samples = 0;
int Sampler(ads_point, ads_matrix) {
    ++g_samples;
    return RTNORM;
}

// A point line is the click that ends a drag: the sampler sees the cursor there, and the next point line answers the
// next prompt, as it does when the lines come one by one from standard input.
TEST(InputFunctions, DragEndsAtEachPoint) {
    Session s(L"1,1\n2,2\nnext\n");
    g_samples = 0;
    ads_point p;
    EXPECT_EQ(acedDragGen(nullptr, L"\nDrag: ", 0, Sampler, p), RTNORM);
    EXPECT_EQ(g_samples, 1);
    EXPECT_EQ(p[0], 1);
    EXPECT_EQ(acedDragGen(nullptr, L"\nDrag: ", 0, Sampler, p), RTNORM);
    EXPECT_EQ(p[0], 2);
    ACHAR text[kInputTextMax];
    EXPECT_EQ(acedGetString(0, L"", text), RTNORM);
    EXPECT_STREQ(text, L"next");
}

// acedGrRead never waits for input: it reports the pointer at the last point and leaves the queue alone.
TEST(InputFunctions, GrReadAnswersAtOnce) {
    Session s(L"4,5\nnext\n");
    ads_point p;
    ASSERT_EQ(acedGetPoint(nullptr, L"", p), RTNORM);
    int type = 0;
    resbuf rb{};
    EXPECT_EQ(acedGrRead(3, &type, &rb), RTNORM);
    EXPECT_EQ(type, 5);
    EXPECT_EQ(rb.resval.rpoint[0], 4);
    ACHAR text[kInputTextMax];
    EXPECT_EQ(acedGetString(0, L"", text), RTNORM);
    EXPECT_STREQ(text, L"next");
}

TEST(InputFunctions, FileNameFromAScriptLine) {
    Session s(L"house\n\n<esc>\n");
    resbuf rb{};
    ASSERT_EQ(acedGetFileD(L"Drawing", L"plan.dwg", L"dwg", 0, &rb), RTNORM);
    EXPECT_STREQ(rb.resval.rstring, L"house.dwg");
    std::free(rb.resval.rstring);
    ASSERT_EQ(acedGetFileD(L"Drawing", L"plan.dwg", L"dwg", 0, &rb), RTNORM);  // Enter: the default
    EXPECT_STREQ(rb.resval.rstring, L"plan.dwg");
    std::free(rb.resval.rstring);
    EXPECT_EQ(acedGetFileD(L"Drawing", L"", L"dwg", 0, &rb), RTCAN);
}

}  // namespace
