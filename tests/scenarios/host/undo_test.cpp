// U and UNDO as a user meets them: every command is one step, even one that changed nothing, and U names the command
// it took back; a group the user began is one step whatever it holds.
#include <gtest/gtest.h>

#include "common/qxcad_run.h"

namespace {

using namespace qxrun;

// Runs the script without the modules and answers the session and the lines and circles of the drawing it saved.
std::pair<Result, std::string> RunScript(const std::string& name, const std::string& script) {
    const std::string out = TempPath(name + ".dxf").string();
    const Result r = Qxcad({"--no-modules", "-s", Write(name + ".scr", script), "-o", out});
    EXPECT_EQ(r.status, 0) << r.out;
    return {r, Geometry(out)};
}

TEST(Undo, EachCommandIsOneStepEvenWhenItChangedNothing) {
    const auto [r, drawing] = RunScript("undo-steps", "LINE\n0,0\n4,0\n\nCIRCLE\n0,0\n1\nERASE\n\nU\nU\n");
    EXPECT_EQ(drawing, "LINE 0,0 4,0\n") << "the first U took back the empty ERASE, the second the CIRCLE";
    EXPECT_NE(r.out.find("Command: U\nERASE\nCommand: U\nCIRCLE\n"), std::string::npos) << r.out;

    const auto [all, empty] = RunScript("undo-all", "LINE\n0,0\n4,0\n\nUNDO\n5\n");
    EXPECT_EQ(empty, "");
    EXPECT_NE(all.out.find("LINE\nEverything has been undone"), std::string::npos) << all.out;
}

TEST(Undo, AGroupTheUserBeganIsOneStep) {
    const auto [r, drawing] = RunScript(
        "undo-group", "LINE\n0,0\n4,0\n\nUNDO\nBEgin\nCIRCLE\n0,0\n1\nERASE\n\nCIRCLE\n5,5\n2\nUNDO\nEnd\nU\n");
    EXPECT_EQ(drawing, "LINE 0,0 4,0\n");
    EXPECT_NE(r.out.find("Command: U\nGROUP"), std::string::npos) << r.out;
}

}  // namespace
