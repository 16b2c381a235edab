// Bands along a border (qx0578, qx0579) and the sweep variant of SANDWICH: the pieces along a closed polyline, their
// side lines, the widths asked and refused, and Escape at every prompt leaving the drawing as it was.
#include <gmock/gmock.h>

#include "sandwich_session.h"

namespace {

using sandwichcommands::SandwichSession;
using ::testing::HasSubstr;

// A closed polyline 5 x 3 on layer 0.
const wchar_t* const kBorder = L"PLINE\n0,0\n5,0\n5,3\n0,3\nC\n";

struct BandsAndSweep : SandwichSession {
    std::vector<std::wstring> before;
    void SetUp() override {
        SandwichSession::SetUp();
        ASSERT_TRUE(Run(kBorder));
        before = Summary();
        qx::clear_transcript();
    }
    static std::vector<std::wstring> LinesOnLayer0() {
        std::vector<std::wstring> lines;
        for (const auto& line : Summary())
            if (line.starts_with(L"LINE 0 ")) lines.push_back(line);
        return lines;
    }
};

// The library's three layers swept inside the closed border: a width is asked because of the free layer, one below
// the fixed layers is refused; four walls whose strata meet at the corners.
TEST_F(BandsAndSweep, SweepLaysTheCompositionAlongAClosedBorder) {
    ASSERT_TRUE(
        Run(L"qx057x\nclick library_button\nclick image3\nclick accept\nclick to_sweep_button\nclick accept\n"
            L"2.5,0\n\n0.15\n0.35\n2.5,1\n"))
        << Transcript();
    EXPECT_THAT(Transcript(), HasSubstr(L"The width must be at least 0.2003."));
    EXPECT_THAT(Transcript(), HasSubstr(L"The width is below the minimum."));
    EXPECT_EQ(Count(L"INSERT 0 ACAD:HATCH"), 4);
    EXPECT_EQ(Count(L"INSERT 0 QX_WS1:ZIGZAG"), 4);
    // The boundaries 0.1 and 0.2 inside the border, meeting at the corners.
    EXPECT_EQ(LinesOnLayer0().size(), 8u);
    EXPECT_EQ(Count(L"(0.100,0.100,0.000) (4.900,0.100,0.000)"), 1);
    EXPECT_EQ(Count(L"(0.200,2.800,0.000) (0.200,0.200,0.000)"), 1);
}

TEST_F(BandsAndSweep, InsulationBandWithItsBorderLines) {
    ASSERT_TRUE(Run(L"(qx0578)\n2.5,0\n\nclick border_isol_toggle\nclick accept\n0.1\n2.5,1\n")) << Transcript();
    EXPECT_THAT(Transcript(), HasSubstr(L"Erase the border? [Yes/No] <N>"));
    EXPECT_THAT(Transcript(), HasSubstr(L"Width of the band <0.1000>"));
    EXPECT_EQ(Count(L"INSERT 0 QX_WS1:ZIGZAG"), 4);
    // Each piece's far side line in a group of its own, colour 3.
    const auto lines = LinesOnLayer0();
    ASSERT_EQ(lines.size(), 4u);
    std::set<std::wstring> groups;
    for (const auto& line : lines) {
        EXPECT_THAT(line, HasSubstr(L":00 c3"));
        groups.insert(line.substr(0, line.find(L":00")));
    }
    EXPECT_EQ(groups.size(), 4u);
    EXPECT_EQ(Count(L"(4.900,0.100,0.000) (0.100,0.100,0.000)"), 1);
    EXPECT_EQ(SysVar(L"CMDECHO"), 1);
    // The packing band erases the border when told so (picked between two corners of the zigzag that touch it).
    ASSERT_TRUE(Run(L"(qx0579)\n2.525,0\nYes\nclick accept\n0.05\n2.5,1\n")) << Transcript();
    EXPECT_EQ(Count(L"POLYLINE"), 0);
}

// An arc piece narrower than the band fails, and the whole band is undone.
TEST_F(BandsAndSweep, BandWiderThanAnArcIsUndone) {
    ASSERT_TRUE(Run(L"ARC\n0,0\n0.2,0.2\n0.4,0\n"));
    const auto with_arc = Summary();
    ASSERT_TRUE(Run(L"(qx0578)\n0.2,0.2\n\nclick accept\n0.5\n0.2,0.1\n")) << Transcript();
    EXPECT_THAT(Transcript(), HasSubstr(L"The bands cannot be built."));
    EXPECT_EQ(Summary(), with_arc);
}

TEST_F(BandsAndSweep, EscapeAtEveryPromptLeavesTheDrawing) {
    const wchar_t* const scripts[] = {
        L"(qx0578)\n<esc>\n",
        L"(qx0578)\n2.5,0\n<esc>\n",
        L"(qx0578)\n2.5,0\n\ncancel\n",
        L"(qx0578)\n2.5,0\n\nclick accept\n<esc>\n",
        L"(qx0579)\n2.5,0\n\nclick accept\n0.1\n<esc>\n",
        L"qx057x\nclick to_sweep_button\nclick accept\n<esc>\n",
        L"qx057x\nclick to_sweep_button\nclick accept\n2.5,0\n\n<esc>\n",
        L"qx057x\nclick to_sweep_button\nclick accept\n2.5,0\n\n0.3\n<esc>\n",
    };
    for (const wchar_t* script : scripts) {
        EXPECT_TRUE(RunClean(script)) << script << Transcript();
        EXPECT_EQ(Difference(before, Summary()), L"") << script;
        EXPECT_EQ(SysVar(L"CMDECHO"), 1) << script;
    }
}

// A border drawn point by point for the sweep: its layer taken from a picked entity after the question ("No" asks
// for another pick), the drawn polyline erased afterwards.
TEST_F(BandsAndSweep, SweepAlongADrawnBorder) {
    ASSERT_TRUE(
        RunClean(L"qx057x\nclick library_button\nclick image3\nclick accept\nclick to_sweep_button\n"
                 L"click accept\n\n1,5\n6,5\n6,8\n\n2.5,0\nclick ne\n2.5,0\nclick ano\n0.35\n3,6\n"))
        << Transcript();
    EXPECT_THAT(Transcript(), HasSubstr(L"Start point of the contour"));
    EXPECT_EQ(Count(L"POLYLINE"), 1);  // only the border drawn before
    EXPECT_EQ(Count(L"INSERT 0 QX_WS1:ZIGZAG"), 2);
    EXPECT_EQ(Count(L"(1.000,5.100,0.000) (5.900,5.100,0.000)"), 1);
}

// A list file given to the band function: the pattern is named with its file, in the preview and in the strata.
TEST_F(BandsAndSweep, BandOfAPatternFromAGivenFile) {
    const std::wstring file = (data / "quavex.isl").wstring();
    ASSERT_TRUE(RunClean(L"(qx0578 \"" + file + L"\")\n2.5,0\n\nselect isolation_select 1\nclick accept\n0.1\n2.5,1\n"))
        << Transcript();
    EXPECT_EQ(Count(L"QX_WS1:~" + file + L",WAVE"), 4);
}

}  // namespace
