// UCS at the command line: turns about X, Y and Z, an origin with points on the X axis and the XY plane, a UCS laid
// on a picked object, previous, world, Escape; and points typed in the UCS land where it says.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "editor/ucs.h"
#include "host/editor/editor_session.h"

namespace {

using edtest::Session;
using qx::Vec3;

struct UcsCase {
    const char* name;
    const wchar_t* script;
    Vec3 origin, x, y;
};

const Vec3 kO{0, 0, 0}, kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};
const double kH = std::sqrt(0.5);

const UcsCase kCases[] = {
    {"TurnAboutZ", L"UCS\nZ\n90\n", kO, kY, {-1, 0, 0}},
    {"TurnAboutZByEnter", L"UCS\nZ\n\n", kO, kY, {-1, 0, 0}},
    {"TurnAboutX", L"UCS\nX\n90\n", kO, kX, kZ},
    {"TurnAboutY", L"UCS\nY\n90\n", kO, {0, 0, -1}, kY},
    {"TurnAboutZBy45", L"UCS\nZ\n45\n", kO, {kH, kH, 0}, {-kH, kH, 0}},
    // Turns take the current UCS's axes: Z then X stands the XY plane up along the world Y axis.
    {"TurnsCompose", L"UCS\nZ\n90\nUCS\nX\n90\n", kO, kY, kZ},
    {"OriginAlone", L"UCS\n1,2,3\n\n", {1, 2, 3}, kX, kY},
    {"OriginAndXPoint", L"UCS\n1,2,0\n4,6,0\n\n", {1, 2, 0}, {0.6, 0.8, 0}, {-0.8, 0.6, 0}},
    {"ThreePoints", L"UCS\n0,0,0\n1,0,0\n0,0,1\n", kO, kX, kZ},
    {"ThreePointOption", L"UCS\n3\n1,1,0\n2,1,0\n1,1,1\n", {1, 1, 0}, kX, kZ},
    {"OriginTypedInTheUcs", L"UCS\nZ\n90\nUCS\n1,0,0\n\n", kY, kY, {-1, 0, 0}},
    {"ObjectLineFromItsNearerEnd", L"UCS\nOB\n2,2.5\n", {2, 2, 0}, kY, {-1, 0, 0}},
    {"ObjectLineFromItsOtherEnd", L"UCS\nOB\n2,5.5\n", {2, 6, 0}, {0, -1, 0}, kX},
    {"ObjectCircleTowardsThePick", L"UCS\nOB\n10,2\n", {10, 0, 0}, kY, {-1, 0, 0}},
    {"Previous", L"UCS\nZ\n90\nUCS\nP\n", kO, kX, kY},
    {"World", L"UCS\nZ\n90\nUCS\nW\n", kO, kX, kY},
    {"EnterIsTheWorld", L"UCS\nZ\n90\nUCS\n\n", kO, kX, kY},
    {"EscapeAtTheXPointKeepsTheUcs", L"UCS\nZ\n90\nUCS\n5,5\n<esc>\n", kO, kY, {-1, 0, 0}},
    {"EscapeAtTheAngle", L"UCS\nX\n<esc>\n", kO, kX, kY},
    {"AMissChangesNothing", L"UCS\nOB\n30,30\n", kO, kX, kY},
};

class UcsCommand : public ::testing::TestWithParam<UcsCase> {};

TEST_P(UcsCommand, Axes) {
    const UcsCase& c = GetParam();
    Session s(c.script);
    edtest::Line(2, 2, 2, 6);
    const ads_point centre = {10, 0, 0};
    edtest::Make(acutBuildList(RTDXF0, L"CIRCLE", 10, centre, 40, 2.0, 0));
    s.run();
    const qx::Ucs& u = qx::current_ucs();
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(u.origin[k], c.origin[k], 1e-9) << k << s.transcript();
        EXPECT_NEAR(u.x_axis[k], c.x[k], 1e-9) << k << s.transcript();
        EXPECT_NEAR(u.y_axis[k], c.y[k], 1e-9) << k << s.transcript();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UcsCommand, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Points typed in a UCS turned about Z by 30 degrees and in one stood up about X land in the world as the UCS says.
TEST(UcsPoints, TypedPointsAreUcsPoints) {
    Session s(L"UCS\n1,1,0\n\nUCS\nZ\n30\nLINE\n0,0\n2,0\n\nUCS\nW\nUCS\nX\n90\nLINE\n0,0\n1,1\n\n");
    s.run();
    std::vector<std::array<double, 6>> lines;
    for (qx::db::Handle h : s.db().entities(s.db().model_space())) {
        const qx::db::Object* o = s.db().find(h);
        const auto a = o->get(10)->as_point(), b = o->get(11)->as_point();
        lines.push_back({a.x, a.y, a.z, b.x, b.y, b.z});
    }
    ASSERT_EQ(lines.size(), 2u) << s.transcript();
    const std::array<double, 6> turned = {1, 1, 0, 1 + 2 * std::cos(M_PI / 6), 1 + 2 * std::sin(M_PI / 6), 0};
    const std::array<double, 6> stood = {0, 0, 0, 1, 0, 1};
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(lines[0][k], turned[k], 1e-9) << k;
        EXPECT_NEAR(lines[1][k], stood[k], 1e-9) << k;
    }
    EXPECT_NE(s.transcript().find(L"Current ucs name:  *WORLD*\nSpecify origin of UCS or "
                                  L"[NAmed/OBject/Previous/World/X/Y/Z] <World>: "),
              std::wstring::npos);
}

}  // namespace
