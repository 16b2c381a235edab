// qx0591: level marks of a strip, simple and double, inside and outside the strip, the settings dialog on a pick in
// empty space, and Escape at every prompt.
#include <gtest/gtest.h>

#include "basement_session.h"

namespace {

using basementcommands::BasementSession;
using V = std::vector<std::wstring>;
using wallcommands::Sorted;

// A straight strip along x, 0.6 wide, its base at 0.3 (or as the symbols say), at a drawing scale of 1:100.
const wchar_t* const kStrip = L"(setq QXMER 100)\nqx059x\nclick accept\n0,0\n10,0\n<esc>\n";

struct LevelMarks : BasementSession {
    // The texts of the marks.
    static V Texts() {
        V out;
        ForEach([&](const ads_name, resbuf* data) {
            bool text = false;
            for (resbuf* rb = data; rb; rb = rb->rbnext) {
                if (rb->restype == 0) text = std::wstring(rb->resval.rstring) == L"TEXT";
                if (text && rb->restype == 1) out.push_back(rb->resval.rstring);
            }
        });
        return out;
    }
};

// Dropped beside the strip: text, frame, a leader to the strip's middle and a dot, all in the strip's part.
TEST_F(LevelMarks, OutsideTheStripWithLeaderAndDot) {
    ASSERT_TRUE(Run(kStrip));
    ASSERT_TRUE(Run(L"qx0591x\n5,0.3\n5,3\nFinish\n")) << Transcript();
    EXPECT_EQ(Texts(), V{L"0.300"});
    EXPECT_EQ(Count(L"G1:170_D"), 6) << "text, four frame lines and the leader; the dot has no group data";
    EXPECT_EQ(Count(L"POLYLINE"), 1);
    EXPECT_EQ(Lines(L"2W").size(), 7u);
}

// Dropped on the strip: no leader, no dot.
TEST_F(LevelMarks, InsideTheStripWithoutLeader) {
    ASSERT_TRUE(Run(kStrip));
    ASSERT_TRUE(Run(L"qx0591x\n5,0.3\n5,-0.2\nFinish\n")) << Transcript();
    EXPECT_EQ(Count(L"G1:170_D"), 5);
    EXPECT_EQ(Count(L"POLYLINE"), 0);
}

TEST_F(LevelMarks, BaseAtLevelZeroReadsPlusMinusZero) {
    ASSERT_TRUE(Run(L"(setq K059_5 0.0)\n"));
    ASSERT_TRUE(Run(kStrip));
    ASSERT_TRUE(Run(L"qx0591x\n5,0.3\n5,-0.2\nFinish\n"));
    EXPECT_EQ(Texts(), V{L"%%p0.000"});
}

// A double mark between two plan lines: the base level and the level of the matching step above it.
TEST_F(LevelMarks, DoubleMarkShowsTheStepLevelAbove) {
    ASSERT_TRUE(Run(L"(setq qx_text_flag 482)\n"));  // 450 and the double mark
    ASSERT_TRUE(Run(kStrip));
    ASSERT_TRUE(Run(L"qx0591x\n5,0.3\n5,-0.3\n5,-0.1\nFinish\n")) << Transcript();
    EXPECT_EQ(Sorted(Texts()), Sorted({L"0.300", L"0.800"}));
    EXPECT_EQ(Count(L"G1:170_D"), 10) << "two texts, seven frame lines, the leader (the frame overlaps the edge)";
}

// A pick in empty space opens the settings; their end button ends the command and keeps the settings.
TEST_F(LevelMarks, EmptyPickOpensTheSettings) {
    ASSERT_TRUE(Run(kStrip));
    ASSERT_TRUE(Run(L"qx0591x\n50,50\nclick type_dim_double\nclick base_dim_end\n")) << Transcript();
    EXPECT_EQ(Count(L"_D"), 0);
    EXPECT_EQ(Eval(L"qx_text_flag"), L"482");
}

struct EscapeCase {
    const char* name;
    const wchar_t* script;
};
const EscapeCase kEscapes[] = {
    {"AtThePick", L"qx0591x\n<esc>\n"},
    {"AtThePlacement", L"qx0591x\n5,0.3\n<esc>\n"},
    {"InTheSettings", L"qx0591x\n50,50\ncancel\n<esc>\n"},
};
struct LevelEscape : LevelMarks, testing::WithParamInterface<EscapeCase> {};

// Nothing is drawn, and the user's layer comes back.
TEST_P(LevelEscape, NothingIsDrawn) {
    ASSERT_TRUE(Run(kStrip));
    ASSERT_TRUE(Run(L"(setvar \"CLAYER\" \"0\")\n"));
    const V before = Summary();
    ASSERT_TRUE(Run(GetParam().script)) << Transcript();
    EXPECT_EQ(Summary(), before);
    EXPECT_EQ(Eval(L"(getvar \"CLAYER\")"), L"\"0\"");
}
INSTANTIATE_TEST_SUITE_P(Levels, LevelEscape, testing::ValuesIn(kEscapes),
                         [](const testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

}  // namespace
