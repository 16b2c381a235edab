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

// Runs qxcad on the session script with the test's own QXDAT, holding the library (the installed one by default);
// at the terminal, the script is what the user types.
Result Qxcad(const std::string& name, const std::string& script, const std::string& library = InstalledLibrary(),
             bool terminal = false) {
    const fs::path folder = fs::path(QX_TEST_TMP) / ("rwin-scenario-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "QXRWIN.DAT", std::ios::binary) << library;
    std::ofstream(folder / "session.scr") << script;
    const std::string command = "QXDAT=" + folder.string() + " QX_REGISTRY_FILE=" + (folder / "registry.reg").string() +
                                " " + QX_OUT_DIR + "/qxcad " + (terminal ? "-i <" : "-s ") +
                                (folder / "session.scr").string() + (terminal ? "" : " </dev/null") + " 2>&1";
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

// A typed size the dialog refuses (it tells why and puts the old size back when the list loses the focus) fails the
// session there, and the command ends with Cancel; a size it only shows with four decimals is taken.
TEST(RoofWindowCommand, RefusedTypedSizeFailsTheSession) {
    const Result refused = Qxcad("refused-size", "qxrwin\nlclick 1025\nset 1006 -1\nclick 1\n");
    EXPECT_NE(refused.status, 0) << refused.out;
    EXPECT_TRUE(Has(refused.out, "Message box \"Střešní okno\": Zadejte číslo větší než nula.")) << refused.out;
    EXPECT_TRUE(Has(refused.out,
                    "session.scr line 4: Dialog input: the dialog refused the value of control 1006: it "
                    "shows \"\" (\"set 1006 -1\")"))
        << refused.out;
    EXPECT_TRUE(Has(refused.out, "Roof window: Cancel\n  sizes , , , , , , , \n")) << refused.out;

    const Result taken = Qxcad("taken-size", "qxrwin\nlclick 1025\nset 1006 2\nclick 1\n");
    EXPECT_EQ(taken.status, 0) << taken.out;
    EXPECT_TRUE(Has(taken.out, "Roof window: OK\n  sizes 2.0000, ")) << taken.out;
}

// A size that is no number, not above zero or too long for the block is refused with the reason, and the slot keeps
// its last good size; from a script the session fails there and the block stays as it was.
TEST(RoofWindowCommand, TypedSizesByTheRuleOfSizes) {
    const std::string not_number = "Zadejte číslo.", not_above_zero = "Zadejte číslo větší než nula.",
                      too_large = "Rozměr je příliš velký: jeho text má nejvýše 10 znaků.";
    const struct {
        const char* value;
        const std::string& reason;  // "" taken
    } values[] = {
        {"0", not_above_zero},    {"-1", not_above_zero},
        {"1e-9", not_above_zero}, {"1e6", too_large},
        {"2e6", too_large},       {"1e308", too_large},
        {"1e309", too_large},     {"-1e308", not_above_zero},
        {"nan", not_number},      {"inf", not_number},
        {"abc", not_number},      {"", not_number},
        {"1,5", not_number},      {" 2 ", ""},
    };
    const struct {
        const char* label;
        const char* list;
        const char* sizes;  // written back after the last value, taken
    } slots[] = {{"1025", "1006", "sizes 2.0000, "},
                 {"1024", "1007", "sizes , 2.0000, "},
                 {"1029", "1020", "sizes , , , , , , 2.0000, "}};
    for (const auto& [label, list, sizes] : slots) {
        std::string typed = std::string("qxrwin\nlclick ") + label + "\nselect " + list + " 1\n";
        for (const auto& v : values)
            typed += std::string("lclick ") + label + "\nset " + list + " " + v.value + "\nkey " + list + " enter\n" +
                     (v.reason.empty() ? "" : "click 1\n");
        const Result r = Qxcad("typed-sizes", typed + "click 1\n", InstalledLibrary(), true);
        EXPECT_EQ(r.status, 0) << r.out;
        for (const auto& v : values) {
            const std::string line = std::string("set ") + list + " " + v.value;
            const size_t refused = r.out.find("(\"" + line + "\")");
            if (v.reason.empty()) {
                EXPECT_EQ(refused, std::string::npos) << list << " takes \"" << v.value << "\"";
                continue;
            }
            ASSERT_NE(refused, std::string::npos) << list << " refuses \"" << v.value << "\"\n" << r.out;
            const size_t box = r.out.rfind("Message box \"Střešní okno\": ", refused);
            ASSERT_NE(box, std::string::npos) << r.out;
            EXPECT_EQ(r.out.substr(box, r.out.find('\n', box) - box), "Message box \"Střešní okno\": " + v.reason)
                << list << " \"" << v.value << "\"";
        }
        EXPECT_TRUE(Has(r.out, std::string("Roof window: OK\n  ") + sizes)) << r.out;
    }

    const Result script = Qxcad("typed-abc", "qxrwin\nlclick 1025\nset 1006 abc\nkey 1006 enter\nclick 1\n");
    EXPECT_NE(script.status, 0) << script.out;
    EXPECT_TRUE(Has(script.out, "Message box \"Střešní okno\": " + not_number)) << script.out;
    EXPECT_TRUE(Has(script.out, "Roof window: Cancel\n  sizes , , , , , , , \n")) << script.out;
}
