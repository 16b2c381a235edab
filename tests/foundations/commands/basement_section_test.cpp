// qx0590: the cross-section of a strip drawn as a closed outline in a part of its own, a copy of a section placed
// and turned, and Escape at every prompt.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

#include "basement_session.h"

namespace {

using basementcommands::BasementSession;

// A strip of one step along x (base 0.6 wide, courses of 0.25 stepped in by 0.075 at each side).
const wchar_t* const kStrip = L"qx059x\nselect basement_type_popup 1\nclick accept\nclick accept\n0,0\n10,0\n<esc>\n";

struct SectionLine {
    double x1, y1, x2, y2, angle;
    std::wstring group;
};

// The lines carrying QX_ANGLE data.
std::vector<SectionLine> SectionLines() {
    std::vector<SectionLine> out;
    wallcommands::WallSession::ForEach([&](const ads_name, resbuf* data) {
        SectionLine l{};
        bool section = false;
        std::wstring app;
        for (resbuf* rb = data; rb; rb = rb->rbnext) {
            if (rb->restype == 10) l.x1 = rb->resval.rpoint[0], l.y1 = rb->resval.rpoint[1];
            if (rb->restype == 11) l.x2 = rb->resval.rpoint[0], l.y2 = rb->resval.rpoint[1];
            if (rb->restype == 1001) app = rb->resval.rstring;
            if (rb->restype == 1001 && app[0] == L'$') l.group = app;
            if (rb->restype == 1040 && app == L"QX_ANGLE") l.angle = rb->resval.rreal, section = true;
        }
        if (section) out.push_back(l);
    });
    return out;
}

// The area enclosed by the lines that form a closed chain (each end shared by two of them), walked end to end
// whichever way each line runs.
double ChainArea(std::vector<SectionLine> lines) {
    auto key = [](double x, double y) { return std::make_pair(std::lround(x * 1e4), std::lround(y * 1e4)); };
    std::map<std::pair<long, long>, int> ends;
    for (const auto& l : lines) ++ends[key(l.x1, l.y1)], ++ends[key(l.x2, l.y2)];
    std::erase_if(lines,
                  [&](const SectionLine& l) { return ends[key(l.x1, l.y1)] != 2 || ends[key(l.x2, l.y2)] != 2; });
    if (lines.empty()) return 0;
    std::vector<bool> used(lines.size(), false);
    double x = lines[0].x1, y = lines[0].y1, area = 0;
    for (std::size_t step = 0; step < lines.size(); ++step) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (used[i]) continue;
            const SectionLine& l = lines[i];
            double nx = 0, ny = 0;
            if (key(l.x1, l.y1) == key(x, y)) {
                nx = l.x2, ny = l.y2;
            } else if (key(l.x2, l.y2) == key(x, y)) {
                nx = l.x1, ny = l.y1;
            } else {
                continue;
            }
            used[i] = true;
            area += x * ny - nx * y;
            x = nx, y = ny;
            break;
        }
    }
    return std::fabs(area) / 2;
}

TEST_F(BasementSession, SectionOfASteppedStripIsItsClosedProfile) {
    ASSERT_TRUE(Run(kStrip));
    ASSERT_TRUE(Run(L"qx0590x\n5,-0.3\n20,5\n")) << Transcript();
    const auto lines = SectionLines();
    ASSERT_EQ(lines.size(), 9u) << "eight outline lines and the lower layer";
    for (const auto& l : lines) {
        EXPECT_EQ(l.group, lines[0].group);
        EXPECT_NEAR(std::remainder(l.angle - std::atan2(l.y2 - l.y1, l.x2 - l.x1), 2 * M_PI), 0, 1e-9);
    }
    EXPECT_NEAR(ChainArea(lines), 0.6 * 0.25 + 0.45 * 0.25, 1e-6);
    EXPECT_EQ(Count(L"171_C"), 9);
    EXPECT_TRUE(Printed(L"Object snap"));
}

// A copy of the section placed at 30,5 and turned by a typed 90 degrees: the same outline in a new part.
TEST_F(BasementSession, ACopiedSectionIsPlacedAndTurned) {
    ASSERT_TRUE(Run(kStrip));
    ASSERT_TRUE(Run(L"qx0590x\n5,-0.3\n20,5\n"));
    ASSERT_TRUE(Run(L"qx0590x\n20,5.3\n20,5\n30,5\n90\n")) << Transcript();
    const auto lines = SectionLines();
    ASSERT_EQ(lines.size(), 18u);
    std::vector<SectionLine> copy;
    for (const auto& l : lines) {
        if (l.group != lines[0].group) copy.push_back(l);
    }
    ASSERT_EQ(copy.size(), 9u);
    EXPECT_NEAR(ChainArea(copy), 0.2625, 1e-6);
    for (const auto& l : copy) {
        EXPECT_GE(std::fmin(l.x1, l.x2), 29.4 - 1e-6);  // turned: the section's width now lies along x
        EXPECT_LE(std::fmax(l.y1, l.y2), 5.0 + 1e-6);
    }
}

struct EscapeCase {
    const char* name;
    const wchar_t* script;
};
const EscapeCase kEscapes[] = {
    {"AtThePick", L"qx0590x\n<esc>\n"},
    {"AtThePlacement", L"qx0590x\n5,-0.3\n<esc>\n"},
    {"AtTheCopysBasePoint", L"qx0590x\n20,5.3\n<esc>\n"},
    {"AtTheCopysPlacement", L"qx0590x\n20,5.3\n20,5\n<esc>\n"},
    {"AtTheTurn", L"qx0590x\n20,5.3\n20,5\n30,5\n<esc>\n"},
};
struct SectionEscape : BasementSession, testing::WithParamInterface<EscapeCase> {};

// Escape also gives the user's layer back.
TEST_P(SectionEscape, LeavesTheDrawingAsItWas) {
    ASSERT_TRUE(Run(kStrip));
    ASSERT_TRUE(Run(L"qx0590x\n5,-0.3\n20,5\n(setvar \"CLAYER\" \"0\")\n"));
    const auto before = Summary();
    ASSERT_TRUE(Run(GetParam().script)) << Transcript();
    EXPECT_EQ(Summary(), before);
    EXPECT_EQ(Eval(L"(getvar \"CLAYER\")"), L"\"0\"");
}
INSTANTIATE_TEST_SUITE_P(Sections, SectionEscape, testing::ValuesIn(kEscapes),
                         [](const testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The placing snaps to Nearest: the note only when that snap was off, and OSMODE comes back as it was, also after
// Escape.
TEST_F(BasementSession, SectionPlacingSnapsAndGivesOsmodeBack) {
    ASSERT_TRUE(Run(kStrip));
    ASSERT_TRUE(Run(L"(setvar \"OSMODE\" 513)\nqx0590x\n5,-0.3\n20,5\n"));
    EXPECT_FALSE(Printed(L"Object snap")) << "Nearest was on already";
    EXPECT_EQ(Eval(L"(getvar \"OSMODE\")"), L"513");
    ASSERT_TRUE(Run(L"(setvar \"OSMODE\" 4)\nqx0590x\n5,-0.3\n<esc>\n"));
    EXPECT_TRUE(Printed(L"Object snap"));
    EXPECT_EQ(Eval(L"(getvar \"OSMODE\")"), L"4");
}

}  // namespace
