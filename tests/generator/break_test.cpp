// The user's break key in any long pass ends the run cleanly: nothing drawn, no temporary file left.
#include "scenes.h"

namespace gentest {
namespace {

using BreakTest = GeneratorTest;

const wchar_t* break_in = L"";
std::vector<std::wstring> passes_seen;

// Presses the break key as the chosen pass begins.
void PressBreakIn(const wchar_t* pass) {
    passes_seen.push_back(pass);
    if (std::wstring(pass) == break_in) qx::queue_script_text(L"<break>\n");
}

// A cut box with lines crossing the cut and a point: every pass has records to work on.
ParamFile BusyScene() {
    Box({0, 0, 0}, {1, 1, 1});
    Make(acutBuildList(RTDXF0, L"LINE", 8, L"ABCDEFGH", 10, Point{0.2, 0, 2}.data(), 11, Point{0.2, 1, 2}.data(), 0));
    Make(acutBuildList(RTDXF0, L"LINE", 8, L"ABCDEFGH", 10, Point{0.4, 0, 2}.data(), 11, Point{0.4, 1, 2}.data(), 0));
    Make(acutBuildList(RTDXF0, L"POINT", 8, L"ABCDEFGH", 10, Point{0.5, 0.8, 0.5}.data(), 0));
    return ParamFile();
}

TEST_F(BreakTest, BreakInEachPassEndsTheRunCleanly) {
    const wchar_t* const kPasses[] = {
        L"walk",          L"cut",         L"lines in boxes", L"overlap lines", L"overlap lines and edges",
        L"overlap edges", L"hide points", L"hide edges",     L"hide lines",    L"output"};
    for (const wchar_t* pass : kPasses) {
        SCOPED_TRACE(fs::path(pass).string());
        NewDrawing();
        BusyScene().Write();
        break_in = pass;
        passes_seen.clear();
        gen.hooks.pass_started = PressBreakIn;
        EXPECT_EQ(Run(), std::vector<std::string>{});
        EXPECT_EQ(passes_seen.back(), pass);  // the run ended in the pass the break was pressed in
        EXPECT_EQ(Transcript().find(L"The section is finished."), std::wstring::npos);
        EXPECT_EQ(FilesLeft(), std::vector<std::string>{});
    }
    // Without a break the same run draws.
    NewDrawing();
    BusyScene().Write();
    EXPECT_FALSE(Run().empty());
}

}  // namespace
}  // namespace gentest
