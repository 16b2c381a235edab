// The section settings dialogs: every course value taken gives a drawn section that is simple and steps up to its
// top; a value that would leave a course, a step or the upper strip below nothing is refused with a message naming
// it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "basement_session.h"

namespace {

using basementcommands::BasementSession;

constexpr double kEps = 1e-6;

struct Vertex {
    double across, height;
};

// The section of the strip drawn along the x axis, read from its plan lines: each QX_BASE vertex at the line's
// distance from the path and its height, in vertex order.
std::vector<Vertex> DrawnProfile() {
    std::map<int, Vertex> vertices;
    wallcommands::WallSession::ForEach([&](const ads_name, resbuf* data) {
        double across = 0;
        std::wstring app;
        for (resbuf* rb = data; rb; rb = rb->rbnext) {
            if (rb->restype == 10) across = rb->resval.rpoint[1];
            if (rb->restype == 1001) app = rb->resval.rstring;
            if (rb->restype == 1070 && app == L"QX_BASE" && rb->rbnext && rb->rbnext->restype == 1040)
                vertices[rb->resval.rint] = {across, rb->rbnext->resval.rreal};
        }
    });
    std::vector<Vertex> out;
    for (const auto& [index, v] : vertices) out.push_back(v);
    return out;
}

// Simple and stepped: from each base corner a chain of vertices that never goes down nor outward reaches the top
// edge, which lies level and has a width of its own. The chains then keep apart, so the outline cannot cross
// itself. Answers the top edge's width, or -1 when the profile is not so.
double SteppedTopWidth(const std::vector<Vertex>& p) {
    const std::size_t n = p.size();
    if (n < 4) return -1;
    const double inward = p[1].across > p[0].across ? -1 : 1;  // from vertex 1 toward vertex 0
    double top = 0;
    for (const Vertex& v : p) top = std::max(top, v.height);
    auto climbs = [&](const Vertex& from, const Vertex& to, double toward) {
        return to.height >= from.height - kEps && (to.across - from.across) * toward >= -kEps;
    };
    std::size_t k = 1;  // the right chain runs from vertex 1 up to k
    for (; k + 1 < n && p[k].height < top - kEps; ++k) {
        if (!climbs(p[k], p[k + 1], inward)) return -1;
    }
    for (std::size_t i = 0; i + 1 < n - k; ++i) {  // the left chain from vertex 0 backwards to k + 1
        if (!climbs(p[(n - i) % n], p[n - i - 1], -inward)) return -1;
    }
    if (std::fabs(p[k].height - top) > kEps || std::fabs(p[k + 1].height - top) > kEps) return -1;
    const double width = (p[k].across - p[k + 1].across) * -inward;
    return width > kEps ? width : -1;
}

// The defaults on a base 0.6 wide from 0.3 to 0.8 (wall 0.3): type 1 courses 0.25 high stepped in by 0.075, types
// 2 and 3 courses of 1/6 stepped in by 0.05; the upper strip 0.45, 0.4 and 0.5.
struct SettingsCase {
    const char* name;
    const wchar_t* events;   // from the foundation dialog into the settings dialog and on to the last value
    const wchar_t* refused;  // the message naming the value, or null when the last value is taken
    double top;              // the upper strip of the drawn section when taken
};
const SettingsCase kCases[] = {
    // The calculated side's middle course takes a change of its lower course the other way.
    {"LowerCourseRaisedOverTheCalculatedMiddle",
     L"select basement_type_popup 2\nclick symmetrical_base_toggle\nclick depend_calc_left_radio\n"
     L"set left_height_lower_tile_edit 0.5\n",
     L"The height exceeds the left middle course.", 0},
    {"LowerCourseLoweredUnderTheCalculatedMiddle",
     L"select basement_type_popup 2\nclick symmetrical_base_toggle\nclick depend_calc_left_radio\n"
     L"set left_height_lower_tile_edit 0.3\nset left_height_lower_tile_edit 0.1\n",
     nullptr, 0.4},
    {"SlopedLowerCourseRaisedOverTheCalculatedMiddle",
     L"select basement_type_popup 3\nclick symmetrical_base_toggle\nclick depend_calc_left_radio\n"
     L"set left_height_lower_tile_edit 0.4\n",
     L"The height exceeds the left middle course.", 0},
    {"ConstantEdgeRightLowerCourseOverTheMiddle",
     L"select basement_type_popup 2\nclick symmetrical_base_toggle\nclick const_height_upper_edge_toggle\n"
     L"set right_height_lower_tile_edit 0.4\n",
     L"The height exceeds the right middle course.", 0},
    // Symmetrical: a step takes its width off the upper strip on both sides.
    {"SymmetricalStepTakenTwice", L"select basement_type_popup 2\nset left_dist_lower_tile_edit 0.2\n", nullptr, 0.1},
    {"SymmetricalStepWiderThanHalfTheStrip",
     L"select basement_type_popup 2\nset left_dist_lower_tile_edit 0.2\nset left_dist_lower_tile_edit 0.3\n",
     L"The upper strip would have no width left.", 0},
    {"SymmetricalOneStepWiderThanHalfTheStrip", L"select basement_type_popup 1\nset left_dist_lower_tile_edit 0.35\n",
     L"The upper strip would have no width left.", 0},
    {"SymmetricalStripWidenedToTheBase", L"select basement_type_popup 2\nset width_upper_strip_edit 0.5\n", nullptr,
     0.5},
    {"SymmetricalStripWiderThanTheBase", L"select basement_type_popup 2\nset width_upper_strip_edit 0.6\n",
     L"The left middle step would become negative.", 0},
    // Unticked, the side that was mirrored takes values again.
    {"MirroredSideEditableAfterSymmetryOff",
     L"select basement_type_popup 2\nclick symmetrical_base_toggle\nset right_dist_lower_tile_edit 0.08\n", nullptr,
     0.37},
    // A constant strip: the calculated middle step comes to nothing (0.15 - 0.1 - 0.05 in floating point).
    {"ConstantStripStepToNothing",
     L"select basement_type_popup 2\nclick symmetrical_base_toggle\nset right_dist_middle_tile_edit 0.15\n"
     L"click const_width_upper_strip_toggle\nset right_dist_lower_tile_edit 0.15\nset right_dist_lower_tile_edit 0.2\n",
     nullptr, 0.3},
    // Without a constant strip the strip takes a step's change, whatever the other side calculates.
    {"StripTakesAStepBesideACalculatedLowerStep",
     L"select basement_type_popup 2\nclick symmetrical_base_toggle\nclick right_calc_dist_lower_tile_radio\n"
     L"set left_dist_lower_tile_edit 0.12\n",
     nullptr, 0.33},
};
struct CourseValue : BasementSession, testing::WithParamInterface<SettingsCase> {};

// A refused value fails the script at its line, naming the reason, and nothing is drawn.
TEST_P(CourseValue, IsRefusedByNameOrGivesASteppedSection) {
    const SettingsCase& c = GetParam();
    const bool ran = Run(L"qx059x\n" + std::wstring(c.events) + L"click accept\nclick accept\n0,0\n10,0\nFinish\n");
    if (c.refused) {
        EXPECT_NE(qx::first_script_error().find(c.refused), std::wstring::npos)
            << testing::PrintToString(qx::first_script_error());
        EXPECT_TRUE(Groups().empty());
        return;
    }
    ASSERT_TRUE(ran) << Transcript();
    const std::vector<Vertex> profile = DrawnProfile();
    std::wstring outline;
    for (const Vertex& v : profile) outline += L" (" + Num(v.across) + L"," + Num(v.height) + L")";
    EXPECT_NEAR(SteppedTopWidth(profile), c.top, 1e-4) << testing::PrintToString(outline);
}
INSTANTIATE_TEST_SUITE_P(Settings, CourseValue, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

}  // namespace
