// Cross-section profiles of the foundation types, the default course table, polygons turned into profiles, and the
// dependent course values of the section settings.
#include "foundations/basement_profiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "ads.h"
#include "editor/transcript.h"
#include "foundations/basement_dialog.h"
#include "foundations/basement_settings.h"
#include "foundations/foundations_module.h"
#include "support/fresh_document.h"

namespace {

using Points = std::vector<std::pair<double, double>>;

Points Profile(const basement_params& b) {
    Points out;
    for (const profile_node* n = b.profile; n; n = n->next) out.emplace_back(n->x, n->y);
    return out;
}

// The shoelace area of a closed polygon.
double Area(const Points& p) {
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const auto& [x1, y1] = p[i];
        const auto& [x2, y2] = p[(i + 1) % p.size()];
        a += x1 * y2 - x2 * y1;
    }
    return a / 2;
}

void ExpectPoints(const Points& got, const Points& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].first, want[i].first, 1e-4) << "vertex " << i;
        EXPECT_NEAR(got[i].second, want[i].second, 1e-4) << "vertex " << i;
    }
}

// The stepped types: vertices as the type's table lists them, and the area as the sum of the courses' rectangles
// (for the sloped type, the slope's trapezoid).
struct SteppedCase {
    int type;
    double w, h0;
    double lh0, lh1, lh2, ld0, ld1;
    Points vertices;
    double area;
};

struct ProfileTest : ::testing::Test {
    supporttest::FreshDocument doc;
    basement_params b{};
    void SetUp() override {
        ResetFoundationsModule();
        qx::clear_transcript();
    }
    void TearDown() override {
        FreeBasementParams(&b.profile);
        ResetFoundationsModule();
    }
    // Symmetrical courses: lower, middle, upper heights and lower, middle steps.
    void Courses(double h0, double h1, double h2, double d0, double d1) {
        double* c = b.courses;
        c[COURSE_LH0] = c[COURSE_RH0] = h0;
        c[COURSE_LH1] = c[COURSE_RH1] = h1;
        c[COURSE_LH2] = c[COURSE_RH2] = h2;
        c[COURSE_LD0] = c[COURSE_RD0] = d0;
        c[COURSE_LD1] = c[COURSE_RD1] = d1;
    }
    // The section of a stepped case: its type, base and symmetrical courses.
    void Stepped(const SteppedCase& c) {
        b.type_index = static_cast<std::int16_t>(c.type);
        b.base_width = c.w;
        b.base_height = c.h0;
        Courses(c.lh0, c.lh1, c.lh2, c.ld0, c.ld1);
    }
};

const SteppedCase kStepped[] = {
    {1,
     1.0,
     -1.0,
     0.3,
     0.4,
     0,
     0.2,
     0,
     {{0, -1}, {1, -1}, {1, -0.7}, {0.8, -0.7}, {0.8, -0.3}, {0.2, -0.3}, {0.2, -0.7}, {0, -0.7}},
     1.0 * 0.3 + 0.6 * 0.4},
    {2,
     1.2,
     0.0,
     0.2,
     0.3,
     0.4,
     0.1,
     0.15,
     {{0, 0},
      {1.2, 0},
      {1.2, 0.2},
      {1.1, 0.2},
      {1.1, 0.5},
      {0.95, 0.5},
      {0.95, 0.9},
      {0.25, 0.9},
      {0.25, 0.5},
      {0.1, 0.5},
      {0.1, 0.2},
      {0, 0.2}},
     1.2 * 0.2 + 1.0 * 0.3 + 0.7 * 0.4},
    {3,
     1.0,
     -0.5,
     0.2,
     0.3,
     0.25,
     0.3,
     0,
     {{0, -0.5}, {1, -0.5}, {1, -0.3}, {0.7, 0.0}, {0.7, 0.25}, {0.3, 0.25}, {0.3, 0.0}, {0, -0.3}},
     1.0 * 0.2 + (1.0 + 0.4) / 2 * 0.3 + 0.4 * 0.25},
};

TEST_F(ProfileTest, SteppedTypesFollowTheirCourses) {
    for (const SteppedCase& c : kStepped) {
        SCOPED_TRACE(c.type);
        Stepped(c);
        BuildSteppedProfile(&b);
        ExpectPoints(Profile(b), c.vertices);
        EXPECT_NEAR(Area(Profile(b)), c.area, 1e-6);
    }
}

// A mirrored stepped section, its right lower step made wider, is numbered vertex for vertex as the builder numbers
// the section of the turned-over courses (the mirror lies one base width further left, on the other side of x 0).
TEST_F(ProfileTest, AMirroredSectionIsNumberedAsItsTurnedOverCoursesBuildIt) {
    for (const SteppedCase& c : kStepped) {
        SCOPED_TRACE(c.type);
        Stepped(c);
        b.courses[COURSE_RD0] += 0.05;
        BuildSteppedProfile(&b);
        MirrorProfile(&b);
        Points mirrored = Profile(b);
        for (auto& [x, y] : mirrored) x += c.w;
        std::swap_ranges(b.courses, b.courses + kCourseCount / 2, b.courses + kCourseCount / 2);
        BuildSteppedProfile(&b);
        ExpectPoints(mirrored, Profile(b));
    }
}

// The course table read off a stepped section, its two sides made different, builds that section again; a profile
// without the type's vertices (type 2 read over a one-step section) leaves the table as it was.
TEST_F(ProfileTest, CoursesReadOffASectionBuildItAgain) {
    for (const SteppedCase& c : kStepped) {
        SCOPED_TRACE(c.type);
        Stepped(c);
        b.courses[COURSE_RD0] += 0.05;
        b.courses[COURSE_LH0] += 0.1;
        BuildSteppedProfile(&b);
        const Points built = Profile(b);
        Courses(0.5, 0.5, 0.5, 0.01, 0.01);
        CoursesFromProfile(&b);
        BuildSteppedProfile(&b);
        ExpectPoints(Profile(b), built);
    }
    b.type_index = 1;
    BuildSteppedProfile(&b);
    b.type_index = 2;
    Courses(0.5, 0.5, 0.5, 0.01, 0.01);
    CoursesFromProfile(&b);
    EXPECT_EQ(b.courses[COURSE_RH0], 0.5);
    EXPECT_EQ(b.courses[COURSE_LD0], 0.01);
}

TEST_F(ProfileTest, RectangleTakesTheBaseWidthAndTheHeights) {
    b.type_index = 0;
    b.base_width = 0.6;
    b.base_height = -0.8;
    b.upper_height = 0.0;
    ASSERT_EQ(BuildProfileByType(&b), RTNORM);
    ExpectPoints(Profile(b), {{0, -0.8}, {0.6, -0.8}, {0.6, 0}, {0, 0}});
    EXPECT_DOUBLE_EQ(b.upper_width, 0.6);
    EXPECT_NEAR(Area(Profile(b)), 0.48, 1e-9);
}

TEST_F(ProfileTest, DefaultCoursesSlopeAtSixtyDegreesUnlessTheWallIsWide) {
    const double step = 0.3 / std::tan(std::numbers::pi / 3);
    b.type_index = 2;
    b.base_width = 2.0;
    b.base_height = 0;
    b.upper_height = 0.9;
    b.wall_width = 0.3;
    DefaultCourses(&b);
    for (int i : {COURSE_LH0, COURSE_LH1, COURSE_LH2, COURSE_RH0, COURSE_RH1, COURSE_RH2})
        EXPECT_NEAR(b.courses[i], 0.3, 1e-9);
    for (int i : {COURSE_LD0, COURSE_LD1, COURSE_RD0, COURSE_RD1}) EXPECT_NEAR(b.courses[i], step, 1e-9);
    EXPECT_NEAR(b.upper_width, 2.0 - 4 * step, 1e-9);

    // The sloped type takes the width off for its lower step only.
    b.type_index = 3;
    DefaultCourses(&b);
    EXPECT_NEAR(b.upper_width, 2.0 - 2 * step, 1e-9);

    // A wall wider than the slope leaves: the slope reaches the wall at the full height.
    b.type_index = 1;
    b.base_width = 1.0;
    b.wall_width = 0.8;
    DefaultCourses(&b);
    const double angle = std::atan2(0.9, 0.1);
    EXPECT_NEAR(b.courses[COURSE_LH0], 0.45, 1e-9);
    EXPECT_NEAR(b.courses[COURSE_LD0], 0.45 / std::tan(angle), 1e-9);
}

// Any polygon: the base edge laid from the origin along +x, the section above it, raised by the base height.
TEST_F(ProfileTest, PointsBecomeAProfileOnTheirBaseEdge) {
    b.base_height = -1.0;
    const ads_point turned[4] = {{5, 5, 0}, {5, 6, 0}, {4, 6, 0}, {4, 5, 0}};  // base upward, section to the left
    MakeProfileFromPoints(&b, turned, 4);
    ExpectPoints(Profile(b), {{0, -1}, {1, -1}, {1, 0}, {0, 0}});
    const ads_point mirrored[4] = {{0, 0, 0}, {2, 0, 0}, {2, -0.5, 0}, {0, -0.5, 0}};  // drawn below its base
    MakeProfileFromPoints(&b, mirrored, 4);
    ExpectPoints(Profile(b), {{2, -1}, {0, -1}, {0, -0.5}, {2, -0.5}});
}

TEST_F(ProfileTest, TopOfADrawnSectionMustBeALevelEdge) {
    const ads_point flat[5] = {{0, 0, 0}, {1, 0, 0}, {1, 0.5, 0}, {0.5, 0.8, 0}, {0, 0.8, 0}};
    int top = -1;
    EXPECT_NEAR(FindProfileTop(flat, 5, &top), 0.8, 1e-9);
    EXPECT_EQ(top, 3);
    const ads_point peak[5] = {{0, 0, 0}, {1, 0, 0}, {1, 0.5, 0}, {0.5, 0.9, 0}, {0, 0.5, 0}};
    EXPECT_EQ(FindProfileTop(peak, 5, &top), -1);
}

// The dependent values of the settings dialogs: which value takes a change.
struct DependentTest : ProfileTest {
    basement_params& d = BasementDialogBlock;
    void SetUp() override {
        ProfileTest::SetUp();
        d.type_index = 2;
        d.base_width = 2.0;
        d.base_height = 0;
        d.upper_height = 0.9;
        d.upper_width = 1.0;
        double* c = d.courses;
        c[COURSE_LH0] = c[COURSE_RH0] = c[COURSE_LH1] = c[COURSE_RH1] = c[COURSE_LH2] = c[COURSE_RH2] = 0.3;
        c[COURSE_LD0] = c[COURSE_RD0] = c[COURSE_LD1] = c[COURSE_RD1] = 0.25;
    }
    void Change(double* value, const wchar_t* tile, double x) {
        const value_button_data r{value, 0, tile, L"", 1, nullptr, nullptr};
        ChangeDependentValue(nullptr, &r, x, &d);
    }
};

TEST_F(DependentTest, RaisingACourseRaisesTheUpperEdgeAndTheOtherSidesCalculatedHeight) {
    d.flags = BASE_CALC_LEFT | BASE_LEFT_MIDDLE_HEIGHT | BASE_RIGHT_MIDDLE_HEIGHT;
    Change(&d.courses[COURSE_RH1], L"right_height_middle_tile_edit", 0.4);
    EXPECT_NEAR(d.upper_height, 1.0, 1e-9);
    EXPECT_NEAR(d.courses[COURSE_LH1], 0.4, 1e-9);
    EXPECT_NEAR(Profile(d)[6].second, 1.0, 1e-9);  // the profile is rebuilt: its top at the new upper edge
}

TEST_F(DependentTest, WithAConstantUpperEdgeTheSideKeepsItsHeight) {
    d.flags = BASE_CALC_LEFT | BASE_CONST_UPPER_HEIGHT | BASE_LEFT_MIDDLE_HEIGHT | BASE_RIGHT_UPPER_HEIGHT;
    Change(&d.courses[COURSE_RH1], L"right_height_middle_tile_edit", 0.4);
    EXPECT_NEAR(d.upper_height, 0.9, 1e-9);
    EXPECT_NEAR(d.courses[COURSE_RH2], 0.2, 1e-9);
    EXPECT_NEAR(d.courses[COURSE_LH1], 0.3, 1e-9);
}

TEST_F(DependentTest, AStepTakesTheUpperStripUnlessItIsConstant) {
    d.flags = BASE_CALC_LEFT | BASE_LEFT_MIDDLE_DIST;
    Change(&d.courses[COURSE_RD0], L"right_dist_lower_tile_edit", 0.35);
    EXPECT_NEAR(d.upper_width, 0.9, 1e-9);
    d.flags = BASE_CALC_LEFT | BASE_CONST_UPPER_WIDTH | BASE_LEFT_MIDDLE_DIST;
    Change(&d.courses[COURSE_RD0], L"right_dist_lower_tile_edit", 0.45);
    EXPECT_NEAR(d.upper_width, 0.9, 1e-9);
    EXPECT_NEAR(d.courses[COURSE_LD1], 0.15, 1e-9);
}

TEST_F(DependentTest, SymmetryWithAConstantStripTakesTheMeanOfEachPair) {
    d.flags = BASE_SYMMETRICAL | BASE_CONST_UPPER_WIDTH;
    d.courses[COURSE_LD0] = 0.2;
    d.courses[COURSE_RD0] = 0.4;
    SymmetriseCourses(&d, nullptr);
    EXPECT_NEAR(d.courses[COURSE_LD0], 0.3, 1e-9);
    EXPECT_NEAR(d.courses[COURSE_RD0], 0.3, 1e-9);
}

}  // namespace
