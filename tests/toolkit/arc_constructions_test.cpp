// The arc constructions of the boundary input, their previews, keyword input and angle input.
#include "toolkit/arc_constructions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "editor/transcript.h"
#include "support/input_session.h"
#include "toolkit/keyword_drag.h"
#include "toolkit/toolkit_module.h"

namespace {

using ::testing::HasSubstr;

using construction_fn = int (*)(const ads_point, arc_result*);

struct ConstructionCase {
    const char* name;
    construction_fn construct;
    ads_point p0, tangent, centre, second;
    double angle, radius;
    ads_point given;
    bool ok;
    ads_point centre_out;
    double radius_out;
    int sense;
    ads_point end;
};

const double kQuarter = M_PI / 2;

const ConstructionCase kCases[] = {
    {"AngleHalfCircle", ArcByAngle, {0, 0}, {1, 0}, {}, {}, M_PI, 0, {2, 0}, true, {1, 0}, 1, 1, {2, 0}},
    {"AngleClockwise", ArcByAngle, {0, 0}, {1, 0}, {}, {}, -kQuarter, 0, {2, 0}, true, {1, -1}, M_SQRT2, 0, {2, 0}},
    {"AngleEndAtStart", ArcByAngle, {0, 0}, {1, 0}, {}, {}, kQuarter, 0, {0, 0}, false, {}, 0, 0, {}},
    {"AngleFullTurn", ArcByAngle, {0, 0}, {1, 0}, {}, {}, 2 * M_PI, 0, {2, 0}, false, {}, 0, 0, {}},
    {"AngleCentre", ArcByAngleCentre, {1, 0}, {1, 0}, {}, {}, kQuarter, 0, {0, 0}, true, {0, 0}, 1, 1, {0, 1}},
    {"AngleCentreClockwise",
     ArcByAngleCentre,
     {1, 0},
     {1, 0},
     {},
     {},
     -kQuarter,
     0,
     {0, 0},
     true,
     {0, 0},
     1,
     0,
     {0, -1}},
    {"AngleCentreAtStart", ArcByAngleCentre, {1, 0}, {1, 0}, {}, {}, kQuarter, 0, {1, 0}, false, {}, 0, 0, {}},
    {"AngleRadius", ArcByAngleRadius, {0, 0}, {1, 0}, {}, {}, kQuarter, 1, {1, 1}, true, {0, 1}, 1, 1, {1, 1}},
    {"AngleRadiusClockwise",
     ArcByAngleRadius,
     {0, 0},
     {1, 0},
     {},
     {},
     -kQuarter,
     1,
     {1, 1},
     true,
     {1, 0},
     1,
     0,
     {1, 1}},
    {"Tangent", ArcTangent, {10, 0}, {1, 0}, {}, {}, 0, 0, {10, 10}, true, {10, 5}, 5, 1, {10, 10}},
    {"TangentClockwise", ArcTangent, {10, 0}, {1, 0}, {}, {}, 0, 0, {10, -10}, true, {10, -5}, 5, 0, {10, -10}},
    {"TangentStraightAhead", ArcTangent, {0, 0}, {1, 0}, {}, {}, 0, 0, {5, 0}, false, {}, 0, 0, {}},  // the centre
                                                                                                      // lines are
                                                                                                      // parallel
    {"ThreePoints", ArcThreePoints, {0, 0}, {1, 0}, {}, {1, 1}, 0, 0, {2, 0}, true, {1, 0}, 1, 0, {2, 0}},
    {"ThreePointsInLine", ArcThreePoints, {0, 0}, {1, 0}, {}, {1, 0}, 0, 0, {2, 0}, false, {}, 0, 0, {}},
    {"CentreEnd", ArcCentreEnd, {1, 0}, {0, 1}, {0, 0}, {}, 0, 0, {0, 5}, true, {0, 0}, 1, 1, {0, 1}},
    {"CentreEndClockwise", ArcCentreEnd, {1, 0}, {0, -1}, {0, 0}, {}, 0, 0, {0, 5}, true, {0, 0}, 1, 0, {0, 1}},
    {"CentreEndAtCentre", ArcCentreEnd, {1, 0}, {0, 1}, {0, 0}, {}, 0, 0, {0, 0}, false, {}, 0, 0, {}},
    {"CentreAngle", ArcCentreAngle, {1, 0}, {0, 1}, {0, 0}, {}, 0, 0, {0, 3}, true, {0, 0}, 1, 1, {0, 1}},
    {"CentreAngleOfZero", ArcCentreAngle, {1, 0}, {0, 1}, {0, 0}, {}, 0, 0, {3, 0}, false, {}, 0, 0, {}},
};

void SetDragState(const ConstructionCase& c) {
    ResetToolkitModule();
    for (int i = 0; i < 3; ++i) {
        drag_state.base[i] = c.p0[i];
        drag_state.tangent[i] = c.tangent[i];
        drag_state.centre[i] = c.centre[i];
        drag_state.second[i] = c.second[i];
    }
    drag_state.angle = c.angle;
    drag_state.radius = c.radius;
}

TEST(ArcConstructions, Cases) {
    for (const ConstructionCase& c : kCases) {
        SetDragState(c);
        arc_result arc{};
        arc.radius = -7;
        ASSERT_EQ(c.construct(c.given, &arc), c.ok ? 0 : -1) << c.name;
        if (!c.ok) {
            EXPECT_EQ(arc.radius, -7) << c.name;  // the result is not written
            continue;
        }
        EXPECT_NEAR(arc.centre[0], c.centre_out[0], 1e-9) << c.name;
        EXPECT_NEAR(arc.centre[1], c.centre_out[1], 1e-9) << c.name;
        EXPECT_NEAR(arc.radius, c.radius_out, 1e-9) << c.name;
        EXPECT_EQ(arc.sense, c.sense) << c.name;
        EXPECT_NEAR(arc.end[0], c.end[0], 1e-9) << c.name;
        EXPECT_NEAR(arc.end[1], c.end[1], 1e-9) << c.name;
        EXPECT_NEAR(std::cos(arc.start_angle), (c.p0[0] - c.centre_out[0]) / c.radius_out, 1e-9) << c.name;
        EXPECT_NEAR(std::sin(arc.start_angle), (c.p0[1] - c.centre_out[1]) / c.radius_out, 1e-9) << c.name;
        EXPECT_NEAR(std::cos(arc.end_angle), (c.end[0] - c.centre_out[0]) / c.radius_out, 1e-9) << c.name;
        EXPECT_NEAR(std::sin(arc.end_angle), (c.end[1] - c.centre_out[1]) / c.radius_out, 1e-9) << c.name;
    }
}

// The tangent arc's preview: the rubber line, then chords a pixel's sagitta apart, the last one ending at the end
// point; drawn again it vanishes (XOR ink).
TEST(ArcConstructions, PreviewChordsFollowThePixelSize) {
    supporttest::InputSession s;
    ResetToolkitModule();
    drag_state.base[0] = 10;
    drag_state.tangent[0] = 1;
    drag_state.pixel_size = 0.01;
    const ads_point cursor{10, 10, 0};
    TangentArcBand(cursor);
    const auto shown = qx::visible_vectors();
    // Radius 5: the step is sqrt(8 / 5 * 0.01) and a half circle takes 24 of them and a last, shorter chord.
    ASSERT_EQ(shown.size(), 1u + 24 + 1);
    EXPECT_EQ(shown.front().from, (std::array<double, 3>{10, 0, 0}));
    EXPECT_EQ(shown.front().to, (std::array<double, 3>{10, 10, 0}));
    EXPECT_NEAR(shown.back().to[0], 10, 1e-12);
    EXPECT_NEAR(shown.back().to[1], 10, 1e-12);
    for (std::size_t i = 1; i < shown.size(); ++i) {
        const double mid_x = (shown[i].from[0] + shown[i].to[0]) / 2, mid_y = (shown[i].from[1] + shown[i].to[1]) / 2;
        EXPECT_LE(5 - std::hypot(mid_x - 10, mid_y - 5), 0.01 + 1e-9);  // no chord strays more than a pixel
    }
    TangentArcBand(cursor);
    EXPECT_TRUE(qx::visible_vectors().empty());
}

// Keywords by their position; the host asks again for input that is neither a point nor a keyword.
TEST(KeywordInput, PositionOfTheKeyword) {
    supporttest::InputSession s(L"L\nnonsense\nc\n3,4\n");
    ads_point p{1, 1, 0};
    EXPECT_EQ(PointWithKeywords(L"Arc Close Length Undo", L"\nNext: ", p), 2);
    EXPECT_EQ(PointWithKeywords(L"Arc Close Length Undo", L"\nNext: ", p), 1);
    EXPECT_THAT(s.transcript(), HasSubstr(L"nonsense\nPoint or option keyword required."));
    EXPECT_EQ(PointWithKeywords(L"Arc Close Length Undo", L"\nNext: ", p), RTNORM);
    EXPECT_EQ(p[0], 3);
    EXPECT_EQ(p[1], 4);
}

// A drag leaves no preview and no stand-in entity behind; arbitrary text comes back in the buffer, or as no keyword.
TEST(KeywordInput, DragLeavesNothingBehind) {
    supporttest::InputSession s(L"10,3\nzzz\nCl\n<esc>\n");
    ResetToolkitModule();
    drag_state.tangent[0] = 1;
    drag_state.pixel_size = 0.05;
    ads_point p{0, 0, 0};
    EXPECT_EQ(DragWithKeywords(0, L"Arc Close", L"\nEnd: ", TangentArcBand, p, nullptr), RTNORM);
    EXPECT_EQ(p[0], 10);
    EXPECT_TRUE(qx::visible_vectors().empty());
    EXPECT_EQ(DragWithKeywords(128, L"Arc Close", L"\nEnd: ", TangentArcBand, p, nullptr), kNoKeyword);
    wchar_t text[kInputTextMax];
    EXPECT_EQ(DragWithKeywords(128, L"Arc Close", L"\nEnd: ", TangentArcBand, p, text), kTypedText);
    EXPECT_STREQ(text, L"Close");
    EXPECT_EQ(DragWithKeywords(0, L"Arc Close", L"\nEnd: ", TangentArcBand, p, nullptr), RTCAN);
    EXPECT_TRUE(edtest::Types(s.db()).empty());
}

TEST(AngleInput, TypedOrPicked) {
    supporttest::InputSession s(L"-90\n45\n0,5\nabc\n");
    const ads_point base{0, 0, 0};
    double angle = 7;
    EXPECT_EQ(AngleInput(base, L"\nAngle: ", &angle), RTNORM);
    EXPECT_NEAR(angle, -M_PI / 2, 1e-12);
    EXPECT_EQ(AngleInput(base, L"\nAngle: ", &angle), RTNORM);
    EXPECT_NEAR(angle, M_PI / 4, 1e-12);
    EXPECT_EQ(AngleInput(base, L"\nAngle: ", &angle), RTNORM);
    EXPECT_NEAR(angle, M_PI / 2, 1e-12);
    angle = 7;
    EXPECT_EQ(AngleInput(base, L"\nAngle: ", &angle), RTERROR);
    EXPECT_EQ(angle, 7);
}

}  // namespace
