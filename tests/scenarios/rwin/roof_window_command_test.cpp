// The roof-window module's command QXRWIN in qxcad: the dialog opened from a session, its result on the command
// line, Escape, the values kept for the next call, the library in the folder QXDAT, and the editor from LISP.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;

struct Result {
    int status = -1;
    std::string out;
    std::string library;  // QXRWIN.DAT after the session
};

std::string InstalledLibrary() {
    std::ifstream in(fs::path(QX_SOURCE_DIR) / "data" / "QXRWIN.DAT", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Runs qxcad on the session script with the test's own QXDAT, holding the library (the installed one by default).
Result Qxcad(const std::string& name, const std::string& script, const std::string& library = InstalledLibrary()) {
    const fs::path folder = fs::path(QX_TEST_TMP) / ("rwin-scenario-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "QXRWIN.DAT", std::ios::binary) << library;
    std::ofstream(folder / "session.scr") << script;
    const std::string command = "QXDAT=" + folder.string() + " QX_REGISTRY_FILE=" + (folder / "registry.reg").string() +
                                " " + QX_OUT_DIR + "/qxcad -s " + (folder / "session.scr").string() +
                                " </dev/null 2>&1";
    Result r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) r.out += buf;
    const int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(folder / "QXRWIN.DAT", std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    r.library = written.str();
    r.out += "\n--- QXRWIN.DAT\n" + r.library;
    return r;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// Sizes chosen in the preview, a product from the library, OK; the next call opens with what came back.
TEST(RoofWindowCommand, DialogFromTheCommandLine) {
    const Result r = Qxcad("ok",
                           "qxrwin\nexpect CRwinDlg\nclick 1060\nlclick 1025\nselect 1006 5\nclick 1\n"
                           "qxrwin\nclick 1004\nexpect CRwinLib\nselect 1031 1\nselect 1032 0\nclick 1\nclick 1\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r.out,
                    "Roof window: OK\n  sizes 0.7800, , , , , , , -0.2457\n  opening type \"\", position 0, "
                    "side 0, height reference 0\n  manufacturer \"Výrobce\", product \"Výrobek\""))
        << r.out;
    EXPECT_TRUE(Has(r.out, "  sizes 0.7400, 1.1800, 0.0900, 0.0500, , , , 0.4311\n  opening type \"D\"")) << r.out;
    EXPECT_TRUE(Has(r.out, "product \"SN 74/118\"")) << r.out;
}

// Escape in the dialog ends the command with Cancel and the block as it was; the session goes on.
TEST(RoofWindowCommand, EscapeInTheDialog) {
    const Result r = Qxcad("escape", "qxrwin\nlclick 1025\n<esc>\nqxrwin\n<esc>\n(princ \"after\")\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r.out, "Roof window: Cancel\n  sizes , , , , , , , \n")) << r.out;
    EXPECT_TRUE(Has(r.out, "after")) << r.out;
}

// The library manager changes QXRWIN.DAT in QXDAT; the editor runs from LISP after the dialog.
TEST(RoofWindowCommand, LibraryAndEditor) {
    const Result r = Qxcad("library",
                           "qxrwin\nclick 1060\nclick 1004\nrselect 1031 -1\nclick 32777\nset 1031 Okna Plus\n"
                           "key 1031 enter\nclick 2\ncancel\n"
                           "(qxrwin_type \"EL\")\nclick 1080\nclick 1\n(qxrwin_type \"EL\")\ncancel\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r.out, "[Okna Plus]")) << r.out;
    EXPECT_TRUE(Has(r.out, "\"ER\"")) << r.out;
    EXPECT_TRUE(Has(r.out, "\nnil")) << r.out;
}

// The library manager writes QXRWIN.DAT back with the file's own line ends, CR LF as installed or LF.
TEST(RoofWindowCommand, LibraryKeepsItsLineEnds) {
    const std::string crlf = InstalledLibrary();
    std::string lf;
    for (size_t i = 0; i < crlf.size(); ++i)
        if (crlf.compare(i, 2, "\r\n") != 0) lf += crlf[i];
    for (const auto& [library, end] : {std::pair{crlf, "\r\n"}, std::pair{lf, "\n"}}) {
        const Result r = Qxcad("line-ends",
                               "qxrwin\nclick 1060\nclick 1004\nrselect 1031 -1\nclick 32777\nset 1031 Okna Plus\n"
                               "key 1031 enter\nclick 2\ncancel\n",
                               library);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.library, library + "[Okna Plus]" + end);
    }
}

// A script event the dialog cannot take fails the session.
TEST(RoofWindowCommand, RefusedEventFailsTheSession) {
    const Result r = Qxcad("refused", "qxrwin\nclick 4242\n");
    EXPECT_NE(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r.out, "Dialog input: dialog \"CRwinDlg\" has no control \"4242\"")) << r.out;
    EXPECT_TRUE(Has(r.out, "Roof window: Cancel")) << r.out;
}

// A typed size the dialog refuses (it puts the old size back when the list loses the focus) fails the session there,
// and the command ends with Cancel; a size it only shows with four decimals is taken.
TEST(RoofWindowCommand, RefusedTypedSizeFailsTheSession) {
    const Result refused = Qxcad("refused-size", "qxrwin\nlclick 1025\nset 1006 -1\nclick 1\n");
    EXPECT_NE(refused.status, 0) << refused.out;
    EXPECT_TRUE(Has(refused.out,
                    "session.scr line 4: Dialog input: the dialog refused the value of control 1006: it "
                    "shows \"0.0000\" (\"set 1006 -1\")"))
        << refused.out;
    EXPECT_TRUE(Has(refused.out, "Roof window: Cancel\n  sizes , , , , , , , \n")) << refused.out;

    const Result taken = Qxcad("taken-size", "qxrwin\nlclick 1025\nset 1006 2\nclick 1\n");
    EXPECT_EQ(taken.status, 0) << taken.out;
    EXPECT_TRUE(Has(taken.out, "Roof window: OK\n  sizes 2.0000, ")) << taken.out;
}
