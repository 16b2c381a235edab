#include "editor/typed_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using qx::AngleUnits;
using qx::Point3;

namespace {

constexpr double kPi = std::numbers::pi;

struct PointCase {
    const wchar_t* typed;
    bool ok;
    double x, y, z;
};

// Last point (10, 20, 5); angles in degrees counter-clockwise from east.
const PointCase kPointCases[] = {
    {L"1,2", true, 1, 2, 0},       {L" 1.5 , -2 ", true, 1.5, -2, 0},
    {L"1,2,3", true, 1, 2, 3},     {L"@1,2", true, 11, 22, 5},  // relative keeps the last point's z
    {L"@1,2,-5", true, 11, 22, 0}, {L"@10<90", true, 10, 30, 5},
    {L"@", true, 10, 20, 5},       {L"2<0", true, 2, 0, 0},  // absolute polar
    {L"1,2,3,4", false, 0, 0, 0},  {L"1", false, 0, 0, 0},
    {L"a,b", false, 0, 0, 0},      {L"1,", false, 0, 0, 0},
    {L"@5<x", false, 0, 0, 0},     {L"nan,1", false, 0, 0, 0},
};

TEST(TypedInput, Points) {
    for (const auto& c : kPointCases) {
        SCOPED_TRACE(c.typed);
        const auto p = qx::parse_point(c.typed, {10, 20, 5}, {});
        ASSERT_EQ(p.has_value(), c.ok);
        if (!c.ok) continue;
        EXPECT_NEAR(p->point.x, c.x, 1e-9);
        EXPECT_NEAR(p->point.y, c.y, 1e-9);
        EXPECT_NEAR(p->point.z, c.z, 1e-9);
    }
}

// ANGBASE and ANGDIR turn typed degrees; the answer is absolute, counter-clockwise from east.
TEST(TypedInput, AnglesFollowBaseAndDirection) {
    EXPECT_NEAR(*qx::parse_angle(L"90", {}), kPi / 2, 1e-12);
    EXPECT_NEAR(*qx::parse_angle(L"90", {kPi / 2, false}), kPi, 1e-12);
    EXPECT_NEAR(*qx::parse_angle(L"90", {0, true}), -kPi / 2, 1e-12);
    const auto p = qx::parse_point(L"@1<90", {}, {0, true});  // clockwise: 90 points south
    EXPECT_NEAR(p->point.y, -1, 1e-12);
    EXPECT_FALSE(qx::parse_angle(L"north", {}));
    EXPECT_FALSE(qx::parse_angle(L"1e308", {}));  // no finite angle in radians
    EXPECT_TRUE(qx::parse_angle(L"1e300", {}));
}

TEST(TypedInput, Numbers) {
    EXPECT_EQ(qx::parse_number(L" -1.5e1 "), -15);
    EXPECT_EQ(qx::parse_number(L".5"), 0.5);
    EXPECT_FALSE(qx::parse_number(L"inf"));
    EXPECT_FALSE(qx::parse_number(L"0x10"));
    EXPECT_FALSE(qx::parse_number(L"1,5"));
    EXPECT_EQ(qx::parse_integer(L"32767"), 32767);
    EXPECT_FALSE(qx::parse_integer(L"32768"));  // the host's integers are 16-bit
    EXPECT_FALSE(qx::parse_integer(L"1.0"));
    EXPECT_FALSE(qx::parse_integer(L"-"));
}

struct KwordCase {
    const wchar_t* keywords;
    const wchar_t* typed;
    const wchar_t* answer;  // nullptr: no match
};

const KwordCase kKwordCases[] = {
    {L"Close Open", L"c", L"Close"},   // capital letter suffices
    {L"Close Open", L"OPE", L"Open"},  // any longer prefix, any case
    {L"Close Open", L"opens", nullptr},
    {L"LType LAyer", L"l", nullptr},  // shorter than the capitals
    {L"LType LAyer", L"lt", L"LType"},
    {L"LType LAyer", L"laye", L"LAyer"},
    {L"eXit", L"x", L"eXit"},  // the capitals alone
    {L"eXit", L"ex", L"eXit"},
    {L"close", L"clo", nullptr},  // no capitals: typed in full
    {L"close", L"CLOSE", L"close"},
    {L"Ja Nein _Yes No", L"j", L"Yes"},  // a local keyword answers its global name
    {L"Ja Nein _Yes No", L"_n", L"No"},
    {L"BEgin End Back", L"_B", L"Back"},
    {L"BEgin End Back", L"be", L"BEgin"},
    {L"Close Open", L"", nullptr},
};

TEST(TypedInput, Keywords) {
    for (const auto& c : kKwordCases) {
        SCOPED_TRACE(std::wstring(c.keywords) + L" / " + c.typed);
        const auto kw = qx::match_keyword(qx::parse_keyword_list(c.keywords), c.typed);
        if (!c.answer) {
            EXPECT_FALSE(kw);
        } else {
            ASSERT_TRUE(kw);
            EXPECT_EQ(*kw, c.answer);
        }
    }
}

}  // namespace
