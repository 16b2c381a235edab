// Escape at every prompt and Cancel in every dialog of the wall drawing loop, at the first segment and after three
// segments, and the limit of a run's segments.
#include <gtest/gtest.h>

#include "wall_session.h"

namespace {

using wallcommands::WallSession;
using V = std::vector<std::wstring>;

struct WallEscape : WallSession {
    // Three segments drawn, the fourth's prompt waiting.
    static constexpr const wchar_t* kThree = L"qx050-00x\nclick accept\n0,0\n4,0\n4,4\n0,4\n";
    long Walls() const { return static_cast<long>(Groups().size()); }
};

// At the first segment: a cancelled dialog and Escape at the start point leave nothing; Escape at the end point
// finishes the run that has no segment yet.
struct FirstCase {
    const char* name;
    const wchar_t* script;
};
const FirstCase kFirstCases[] = {
    {"CancelTheDialog", L"qx050-00x\ncancel\n"},
    {"EscapeAtTheStartPoint", L"qx050-00x\nclick accept\n<esc>\n"},
    {"EscapeAtTheEndPoint", L"qx050-00x\nclick accept\n0,0\n<esc>\n"},
    {"CancelTheArcDialog", L"qx050-00x\nclick accept\n0,0\nArc\ncancel\n<esc>\n"},
    {"EscapeAtTheAttachPick", L"qx050-00x\nclick accept\nJoin\n<esc>\n"},
};
struct AtTheFirstSegment : WallEscape, testing::WithParamInterface<FirstCase> {};

TEST_P(AtTheFirstSegment, NothingIsDrawn) {
    ASSERT_TRUE(Run(GetParam().script));
    EXPECT_EQ(Summary(), V{});
    EXPECT_TRUE(Printed(L"\nCommand: ")) << "the command has ended";
}
INSTANTIATE_TEST_SUITE_P(Walls, AtTheFirstSegment, testing::ValuesIn(kFirstCases),
                         [](const testing::TestParamInfo<FirstCase>& info) { return std::string(info.param.name); });

// After three segments: Escape at the point prompt and a cancelled dialog finish the run (caps by QXE5 1); Escape in
// the arc dialog or at an arc prompt, at the undo count, at the close question or at the cap question changes nothing
// and the run goes on to be finished.
struct AfterCase {
    const char* name;
    const wchar_t* then;
    long caps;  // cap lines made
};
const AfterCase kAfterCases[] = {
    {"EscapeAtThePoint", L"<esc>\n", 2},
    {"CancelTheDialog", L"\ncancel\n", 2},
    {"CancelTheArcDialog", L"Arc\ncancel\nFinish\n", 2},
    {"EscapeAtTheArcsEndPoint", L"Arc\nclick last_point_point\n<esc>\nFinish\n", 2},
    {"EscapeAtTheArcsSecondPoint", L"Arc\nclick last_point_point\n-2,2\n<esc>\nFinish\n", 2},
    {"EscapeAtTheUndoCount", L"Undo\n<esc>\nFinish\n", 2},
    {"EscapeAtTheAttachPick", L"Join\n<esc>\n", 0},
    {"EscapeAtTheCapQuestions", L"(setq QXE5 2)\n", 0},
};
struct AfterThreeSegments : WallEscape, testing::WithParamInterface<AfterCase> {};

TEST_P(AfterThreeSegments, TheSegmentsStay) {
    const AfterCase& c = GetParam();
    std::wstring script = kThree;
    if (std::wstring(c.then) == L"(setq QXE5 2)\n") {
        script = std::wstring(L"(setq QXE5 2)\n") + kThree + L"Finish\n<esc>\n<esc>\n";
    } else {
        script += c.then;
    }
    ASSERT_TRUE(Run(script));
    EXPECT_EQ(Walls(), 3);
    EXPECT_EQ(Count(L"QX_WW:LL1"), 3);
    EXPECT_EQ(Count(L"QX_WW:CL"), c.caps);
    EXPECT_EQ(Count(L"ARC"), 0);
}
INSTANTIATE_TEST_SUITE_P(Walls, AfterThreeSegments, testing::ValuesIn(kAfterCases),
                         [](const testing::TestParamInfo<AfterCase>& info) { return std::string(info.param.name); });

// Escape at the step question makes no step segment, only the end faces of the step.
TEST_F(WallEscape, EscapeAtTheStepQuestion) {
    ASSERT_TRUE(
        Run(L"qx050-00x\nclick accept\n0,0\n4,0\n\nset wall_height_edt_key 3.5\nclick accept\n4,4\n<esc>\n"
            L"Finish\n"));
    EXPECT_EQ(Walls(), 2);
    EXPECT_EQ(Count(L"G2:00 QX_WW:CPZ1"), 1);  // the end face above the lower wall
}

// Escape at the close question closes nothing.
TEST_F(WallEscape, EscapeAtTheCloseQuestion) {
    ASSERT_TRUE(Run(L"qx050-00x\nclick accept\n0,0\n4,0\n4,4\n2,6\n0,4\nClose\n<esc>\nFinish\n"));
    EXPECT_TRUE(Printed(L"Close the run by extending the last and first segments?"));
    EXPECT_EQ(Walls(), 4);
}

// Undoing every segment takes the run back and a new run starts at its start point.
TEST_F(WallEscape, UndoingEverySegmentStartsANewRun) {
    ASSERT_TRUE(Run(std::wstring(kThree) + L"Undo\n3\n10,10\n14,10\nFinish\n"));
    EXPECT_EQ(Walls(), 1);
    EXPECT_EQ(Lines(L"QX_WW:LL1"), (V{L"LINE S1TK0012S QX_WW:LL1 G1:00 (10.000,10.150,0.000) (14.000,10.150,0.000)"}));
}

// Two hundred segments in one run (more than the host's selection sets), then a run that reaches the table's
// 1000 segments: message 89 and the run is finished; nothing written past the table.
TEST_F(WallEscape, LongRunsAndTheLimitOfTheTable) {
    auto staircase = [](int n) {
        std::wstring script = L"(setq QXE5 0 QXZO \"2\")\nqx050-00x\nclick accept\n0,0\n";
        int x = 0, y = 0;
        for (int i = 0; i < n; ++i) {
            (i % 2 ? y : x) += 2;
            script += std::to_wstring(x) + L"," + std::to_wstring(y) + L"\n";
        }
        return script;
    };
    ASSERT_TRUE(Run(staircase(200) + L"Finish\n"));
    EXPECT_EQ(Walls(), 200);
    EXPECT_FALSE(Printed(L"Unable init sel. set"));
    ASSERT_TRUE(Run(L"(command \"_.ERASE\" \"ALL\" \"\")\n"));
    qx::clear_transcript();
    Run(staircase(1001));
    EXPECT_TRUE(Printed(L"The run has reached 1000 segments and is finished."));
    EXPECT_EQ(Walls(), 1000);
}

}  // namespace
