// Escape at every prompt and Cancel in every dialog of qx059: before the first segment nothing is drawn; after two
// segments they stay and the run is finished as with Finish (Escape at the point prompt) or goes on.
#include <gtest/gtest.h>

#include "basement_session.h"

namespace {

using basementcommands::BasementSession;
using V = std::vector<std::wstring>;

struct EscapeCase {
    const char* name;
    const wchar_t* script;
};
const EscapeCase kBefore[] = {
    {"CancelTheDialog", L"qx059x\ncancel\n<esc>\n"},
    {"EscapeAtTheStartPoint", L"qx059x\nclick accept\n<esc>\n"},
    {"EscapeAtTheEndPoint", L"qx059x\nclick accept\n0,0\n<esc>\n"},
    {"CancelTheArcDialog", L"qx059x\nclick accept\n0,0\nArc\ncancel\n<esc>\n"},
    {"EscapeAtTheArcsEndPoint", L"qx059x\nclick accept\n0,0\nArc\nclick last_point_point\n2,2\n<esc>\n<esc>\n"},
    {"CancelTheSettingsDialog", L"qx059x\nselect basement_type_popup 2\ncancel\ncancel\n<esc>\n"},
    {"EscapeAtTheFreeSectionPick", L"qx059x\nselect basement_type_popup 4\n<esc>\ncancel\n<esc>\n"},
    {"EscapeAtAValuePick", L"qx059x\nclick basement_width_button\n<esc>\ncancel\n<esc>\n"},
    {"EscapeAtTheDrawnFoundationPick", L"qx059x\nclick pars_by_drawing_key\n<esc>\ncancel\n<esc>\n"},
    {"EscapeAtTheWallCopyFloor", L"qx059x\nclick copy_to_basement_button\n<esc>\ncancel\n<esc>\n"},
};
struct BeforeTheFirstSegment : BasementSession, testing::WithParamInterface<EscapeCase> {};

TEST_P(BeforeTheFirstSegment, NothingIsDrawn) {
    ASSERT_TRUE(Run(GetParam().script)) << Transcript();
    EXPECT_EQ(Summary(), V{});
    EXPECT_TRUE(Printed(L"\nCommand: ")) << "the command has ended";
}
INSTANTIATE_TEST_SUITE_P(Foundations, BeforeTheFirstSegment, testing::ValuesIn(kBefore),
                         [](const testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

struct AfterCase {
    const char* name;
    const wchar_t* then;
};
const AfterCase kAfter[] = {
    {"EscapeAtThePoint", L"<esc>\n"},
    {"CancelTheDialog", L"\ncancel\n<esc>\n"},
    {"CancelTheArcDialog", L"Arc\ncancel\n<esc>\n"},
    {"EscapeAtTheUndoCount", L"Undo\n<esc>\n<esc>\n"},
    {"EscapeAtTheArcsEndPoint", L"Arc\nclick last_direction_point\n<esc>\n<esc>\n"},
};
struct AfterTwoSegments : BasementSession, testing::WithParamInterface<AfterCase> {};

// The two segments stay with their caps (the run is finished).
TEST_P(AfterTwoSegments, TheSegmentsStay) {
    ASSERT_TRUE(Run(std::wstring(L"qx059x\nclick accept\n0,0\n5,0\n5,5\n") + GetParam().then)) << Transcript();
    EXPECT_EQ(Groups().size(), 2u);
    EXPECT_EQ(Count(L"LINE"), 6);
    EXPECT_EQ(Count(L"ARC"), 0);
}
INSTANTIATE_TEST_SUITE_P(Foundations, AfterTwoSegments, testing::ValuesIn(kAfter),
                         [](const testing::TestParamInfo<AfterCase>& info) { return std::string(info.param.name); });

// Escape at the close question leaves the run open: the next Escape finishes it with its caps.
TEST_F(BasementSession, EscapeAtTheCloseQuestionGoesOn) {
    ASSERT_TRUE(Run(L"qx059x\nclick accept\n0,0\n10,0\n10,5\n3,2\nClose\n<esc>\n<esc>\n")) << Transcript();
    EXPECT_EQ(Groups().size(), 3u);
    EXPECT_EQ(Count(L"LINE"), 8) << "six plan lines and two caps";
}

// Escape at the corner question of two different profiles solves the corner as Enter does (a mitre with a joint).
TEST_F(BasementSession, EscapeAtTheCornerQuestionMitres) {
    ASSERT_TRUE(
        Run(L"qx059x\nclick accept\n0,0\n5,0\n\nselect basement_type_popup 1\nclick accept\nclick "
            L"accept\n5,5\n<esc>\n<esc>\n"))
        << Transcript();
    EXPECT_TRUE(Printed(L"Corner of two different foundations"));
    EXPECT_EQ(Groups().size(), 2u);
    EXPECT_EQ(Count(L"G1:170"), 3);  // two plan lines and the start cap
    EXPECT_EQ(Lines(L"G2:171 (4.700,0.300,0.000) (5.300,-0.300,0.000)").size(), 1u) << "the joint at the mitre";
}

}  // namespace

namespace {

// The foundation dialog's checks, typed at the terminal: a refused value shows its message and disables OK until a
// valid one is typed; a new base width keeps the steps and moves the upper strip with it.
TEST_F(BasementSession, DialogValuesAreCheckedAndTheStripFollowsTheBase) {
    ASSERT_TRUE(
        RunTyped(L"qx059x\nset basement_upper_edge_edit 0.2\nset basement_width_weight_edit 0.9\n"
                 L"set basement_width_weight_edit 0.2\nset basement_upper_edge_edit 0.8\nset basement_width_edit 1.0\n"
                 L"click accept\n<esc>\n"))
        << Transcript();
    ASSERT_GE(shown.size(), 6u);
    EXPECT_NE(Tile(1, L"error").find(L"upper edge"), std::wstring::npos) << Tile(1, L"error");
    EXPECT_TRUE(Disabled(Tile(1, L"accept")));
    EXPECT_NE(Tile(2, L"error").find(L"wider"), std::wstring::npos) << Tile(2, L"error");
    EXPECT_NE(Tile(5, L"basement_type_head_width").find(L"1.000"), std::wstring::npos)
        << Tile(5, L"basement_type_head_width");
    EXPECT_FALSE(Disabled(Tile(5, L"accept")));
    EXPECT_EQ(Eval(L"K059_4"), L"1.0");
}

}  // namespace

namespace {

// A settings dialog's check, typed at the terminal: with a constant upper strip, a right lower step wider than the
// middle one leaves room for is refused with its message, and Cancel keeps the courses.
TEST_F(BasementSession, SettingsRefuseAStepTheStripCannotGive) {
    ASSERT_TRUE(
        RunTyped(L"(setq K059_6 0)\nqx059x\nselect basement_type_popup 2\nclick const_width_upper_strip_toggle\n"
                 L"set right_dist_lower_tile_edit 0.5\ncancel\ncancel\n<esc>\n"))
        << Transcript();
    ASSERT_GE(shown.size(), 4u);
    EXPECT_NE(Tile(3, L"error").find(L"right middle step"), std::wstring::npos) << Tile(3, L"error");
    EXPECT_TRUE(Disabled(Tile(3, L"accept")));
    EXPECT_EQ(Eval(L"K059_0"), L"0");
}

}  // namespace
