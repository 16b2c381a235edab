// The qxcad program as a user runs it: scripts, the terminal, modules, exit status and messages.
#include <gtest/gtest.h>

#include "common/qxcad_run.h"

namespace {

using namespace qxrun;

// Typed lines are read from the terminal; an unknown command is reported and the session goes on.
TEST(Qxcad, TerminalSession) {
    const std::string out = TempPath("terminal.dxf").string();
    const Result r = Qxcad({"--no-modules", "-i", "-o", out}, "FROB\nLINE\n0,0\n3,4\n\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Command: "), std::string::npos);
    EXPECT_NE(r.out.find("Unknown command \"FROB\".\nCommand: "), std::string::npos);
    EXPECT_NE(r.out.find("Specify next point or [Undo]: "), std::string::npos);
    EXPECT_EQ(Entities(out), "LINE\n");
}

TEST(Qxcad, ScriptsThenSave) {
    const std::string a = Write("one.scr", "; first\nCIRCLE\n0,0\n1\n");
    const std::string b = Write("two.scr", "LINE\n0,0\n1,0\n\n");
    const std::string out = TempPath("scripts.dxf").string();
    const Result r = Qxcad({"--no-modules", "-s", a, "-s", b, "-o", out});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(Entities(out), "CIRCLE LINE\n");
    // The saved drawing opens again and more is drawn on it.
    const std::string more = TempPath("scripts2.dxf").string();
    EXPECT_EQ(Qxcad({"--no-modules", out, "-s", b, "-o", more}).status, 0);
    EXPECT_EQ(Entities(more), "CIRCLE LINE LINE\n");
}

TEST(Qxcad, FailuresAreReported) {
    const std::string unfinished = Write("unfinished.scr", "LINE\n0,0\n");
    Result r = Qxcad({"--no-modules", "-s", unfinished});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("the input ended inside the command LINE"), std::string::npos) << r.out;

    r = Qxcad({"--no-modules", "-s", "/no/such.scr"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("cannot open script /no/such.scr"), std::string::npos);

    r = Qxcad({"--no-modules", "/no/such.dxf", "-s", Write("empty.scr", "")});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("qxcad: cannot open /no/such.dxf"), std::string::npos);

    const std::string bad = Write("bad.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnot-a-number\n");
    r = Qxcad({"--no-modules", bad, "-s", Write("empty2.scr", "")});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("line "), std::string::npos) << r.out;

    r = Qxcad({"--no-modules", "--load", "no-such-module", "-s", Write("empty3.scr", "")});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("no-such-module not found"), std::string::npos);
}

// The test module loaded by the program: its messages in order, its command and functions from a script.
TEST(Qxcad, LoadsAModule) {
    if (!fs::exists(fs::path(QX_OUT_DIR) / "QxTestModule.arx")) GTEST_SKIP() << "the test module is not built";
    const std::string script = Write("module.scr", "QXTESTCMD\n(c:qxtestlisp)\nQXTESTLISP\n(qxtestfn 1)\n");
    const std::string out = TempPath("module.dxf").string();
    const Result r = Qxcad({"--no-modules", "--load", "qxtestmodule", "-s", script, "-o", out});
    EXPECT_EQ(r.status, 0) << r.out;
    std::string order;
    for (size_t at = r.out.find("[test module] "); at != std::string::npos; at = r.out.find("[test module] ", at + 1)) {
        const size_t end = r.out.find('\n', at);
        order += r.out.substr(at + 14, end - at - 14) + "|";
    }
    EXPECT_EQ(order,
              "init|load drawing|command ran|invoke|C:QXTESTLISP ran|invoke|C:QXTESTLISP ran|invoke|qxtestfn 1 |"
              "save|unload drawing|unload application|");
}

}  // namespace
