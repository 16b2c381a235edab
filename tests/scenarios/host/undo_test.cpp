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

// Taking back changes past a SAVE changes the drawing: QUIT asks (and Yes saves what is left), a script without -o
// reports the changes dropped. Taking back what came after the save returns to the saved drawing, which is no change.
TEST(Undo, TakingBackPastASaveIsAChange) {
    const std::string saved = TempPath("undo-saved.dxf").string();
    const std::string drawn = "LINE\n0,0\n10,10\n\nSAVE\n" + saved + "\nY\n";
    struct Case {
        std::string after_save;
        bool changed;
        std::string left;  // the drawing saved in the end
    };
    const Case cases[] = {
        {"U\nU\n", true, ""},
        {"UNDO\n2\n", true, ""},
        {"UNDO\nBack\n", true, ""},
        {"CIRCLE\n0,0\n1\nU\n", false, "LINE 0,0 10,10\n"},
        {"CIRCLE\n0,0\n1\nUNDO\n3\nLINE\n0,0\n10,10\n\n", true, "LINE 0,0 10,10\n"},
    };
    for (const Case& c : cases) {
        fs::remove(saved);
        const Result r = Qxcad({"--no-modules"}, drawn + c.after_save + "QUIT\nYes\n");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out.find("Save changes to") != std::string::npos, c.changed) << c.after_save << r.out;
        EXPECT_EQ(Geometry(saved), c.left) << c.after_save;

        const Result script = Qxcad({"--no-modules", "-s", Write("undo-save.scr", drawn + c.after_save)});
        EXPECT_EQ(script.out.find("were not saved") != std::string::npos, c.changed) << c.after_save << script.out;
    }
}

}  // namespace
