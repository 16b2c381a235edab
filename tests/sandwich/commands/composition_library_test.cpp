// The composition library from the composition dialog: adding (to a missing file, under a name taken: renamed or
// overwritten), choosing, deleting; the file read again after each step; a damaged library left as it was.
#include <gmock/gmock.h>

#include "sandwich_session.h"

namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;
using sandwichcommands::SandwichSession;

using CompositionLibrary = SandwichSession;

// The record of the default composition (one free layer 0.2) under a name.
std::string DefaultRecord(const std::string& name) {
    return "*" + name +
           "\n1, 0, 0\n 0.200000, 0\n \"CONTINUOUS\", 256\n 0, \"\", 256\n 0, 1.000000, 1, 0.000000, 1.000000, 0, "
           "\"\"\n";
}

TEST_F(CompositionLibrary, AddRenameOverwriteChooseAndDelete) {
    fs::remove(data / "QXWALL.TXT");
    // Added to a missing library: the file is made with the one record; the dialog says so.
    ASSERT_TRUE(Run(L"qx057x\nclick library_add_button\nenter rename_edit MYWALL\ncancel\n"));
    EXPECT_EQ(Library(), DefaultRecord("MYWALL"));
    EXPECT_THAT(Tile(2, L"error"), HasSubstr(L"The composition MYWALL was added to the library."));

    // A name typed into the box (not Enter) stays there: OK adds it and the composition dialog stays open.
    fs::remove(data / "QXWALL.TXT");
    ASSERT_TRUE(RunClean(
        L"qx057x\nclick library_add_button\nset rename_edit MYWALL\nexpect rename_popup_edit\nclick accept\ncancel\n"));
    EXPECT_EQ(Library(), DefaultRecord("MYWALL"));

    // A name typed and Enter. The name is taken: without the question dialog the preset answer renames.
    ASSERT_TRUE(
        Run(L"qx057x\nclick library_add_button\nenter rename_edit MYWALL\n"
            L"enter rename_edit WALL2\ncancel\n"));
    EXPECT_EQ(Library(), DefaultRecord("MYWALL") + DefaultRecord("WALL2"));

    // Answered "yes": the record is overwritten and moves to the end.
    Run(L"(setq qx_dotaz_yn T)\n");
    ASSERT_TRUE(Run(L"qx057x\nclick library_add_button\nenter rename_edit MYWALL\nclick ano\ncancel\n"));
    EXPECT_EQ(Library(), DefaultRecord("WALL2") + DefaultRecord("MYWALL"));

    // Deleting and then cancelling the chooser leaves the file as it was; deleting and choosing rewrites it.
    const std::string two = Library();
    ASSERT_TRUE(Run(L"qx057x\nclick library_button\nclick image1\nclick del_button\nclick ano\ncancel\ncancel\n"));
    EXPECT_EQ(Library(), two);
    ASSERT_TRUE(
        Run(L"qx057x\nclick library_button\nclick image1\nclick del_button\nclick ano\nclick accept\n"
            L"cancel\n"));
    EXPECT_EQ(Library(), DefaultRecord("MYWALL"));
}

// Delete asks its question even while questions are switched off (their preset "no" would make it do nothing): "ne"
// keeps the record, "ano" deletes it.
TEST_F(CompositionLibrary, DeleteAsksWhileQuestionsAreOff) {
    WriteLibrary(DefaultRecord("FIRST") + DefaultRecord("LAST"));
    Run(L"(setq qx_dotaz_yn nil)\n");
    ASSERT_TRUE(RunClean(
        L"qx057x\nclick library_button\nclick image1\nclick del_button\nclick ne\nclick del_button\nclick ano\n"
        L"click accept\ncancel\n"));
    EXPECT_EQ(Library(), DefaultRecord("LAST"));
}

// Adding a record writes the library back in the encoding and with the line ends it was read with; a name its code
// page cannot hold makes an ANSI library UTF-8 rather than a "?".
TEST_F(CompositionLibrary, AddingKeepsTheLibrarysEncodingAndLineEnds) {
    const std::string utf8 = DefaultRecord(
        "\xC5\xBD"
        "ula \xCE\xA9");  // "Žula Ω": Ω is not in CP1250
    const std::string ansi = DefaultRecord(
        "\x8E"
        "ula");  // "Žula" in CP1250
    struct Case {
        std::string library;
        std::wstring name;
        std::string written;
    };
    const auto crlf = [](const std::string& text) {
        std::string out;
        for (const char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
    };
    const Case cases[] = {
        {utf8, L"NEW", utf8 + DefaultRecord("NEW")},
        {crlf(ansi), L"NEW", crlf(ansi + DefaultRecord("NEW"))},
        {"\xEF\xBB\xBF" + utf8, L"NEW", "\xEF\xBB\xBF" + utf8 + DefaultRecord("NEW")},
        {ansi, L"\u0160ablona",
         ansi + DefaultRecord("\x8A"
                              "ablona")},
        {ansi, L"\u03A9",
         DefaultRecord("\xC5\xBD"
                       "ula") +
             DefaultRecord("\xCE\xA9")},
    };
    for (const Case& c : cases) {
        WriteLibrary(c.library);
        ASSERT_TRUE(RunClean(L"qx057x\nclick library_add_button\nenter rename_edit " + c.name + L"\ncancel\n"));
        EXPECT_EQ(Library(), c.written);
    }
}

// A library with CR LF line ends reads as one with LF: its names end before the carriage return, in the chooser and
// in the file written again after a deletion.
TEST_F(CompositionLibrary, CrLfLibraryNamesAndDeletion) {
    std::string crlf;
    for (const char c : DefaultRecord("FIRST") + DefaultRecord("LAST"))
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    WriteLibrary(crlf);
    ASSERT_TRUE(
        RunClean(L"qx057x\nclick library_button\nclick image1\nclick del_button\nclick ano\nclick accept\ncancel\n"));
    EXPECT_NE(Tile(2, L"text1").find(L"\"FIRST\""), std::wstring::npos) << Tile(2, L"text1");
    std::string last;
    for (const char c : DefaultRecord("LAST")) last += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(Library(), last);
}

// The chooser lists the layers of the selected record with their widths, and the sum.
TEST_F(CompositionLibrary, ChooserShowsTheLayersOfTheSelectedRecord) {
    ASSERT_TRUE(Run(L"qx057x\nclick library_button\nclick image3\ncancel\ncancel\n"));
    const std::wstring list = Tile(2, L"listbox");
    EXPECT_THAT(list, HasSubstr(L"0=\"Layer 1: 0.1000\""));
    EXPECT_THAT(list, HasSubstr(L"2=\"Layer 3: free width\""));
    EXPECT_THAT(Tile(2, L"sum_width_text"), HasSubstr(L">0.2000"));
}

// A library whose second record is damaged offers the first, but neither a deletion nor an addition rewrites it.
TEST_F(CompositionLibrary, DamagedLibraryIsNeverRewritten) {
    const std::string damaged = DefaultRecord("FIRST") + "*BROKEN\n1, 0, 0\n 0.2, x\n" + DefaultRecord("LAST");
    WriteLibrary(damaged);
    Run(L"(setq qx_dotaz_yn T)\n");
    qx::clear_transcript();
    ASSERT_TRUE(
        Run(L"qx057x\nclick library_button\nclick image1\nclick del_button\nclick ano\nclick accept\n"
            L"click library_add_button\nenter rename_edit NEW\ncancel\n"));
    EXPECT_EQ(Library(), damaged);
    EXPECT_THAT(Transcript(), HasSubstr(L"cannot be read to its end; it is left as it is."));
    EXPECT_THAT(Tile(7, L"error"), HasSubstr(L"Unable to write to file QXWALL.TXT"));
    // A file of something else altogether: nothing to choose.
    WriteLibrary("not a library\n");
    ASSERT_TRUE(Run(L"qx057x\nclick library_button\ncancel\n"));
    EXPECT_THAT(Tile(Tiles() - 1, L"error"), HasSubstr(L"The library cannot be read."));
    EXPECT_EQ(Library(), "not a library\n");
}

// Without the data folder, or with one whose path to the library would not fit a path, the library cannot be
// reached: the message on the command line, the dialog's error.
TEST_F(CompositionLibrary, NoDataFolderIsReported) {
    const struct {
        std::string folder;
        const wchar_t* message;
    } cases[] = {
        {"", L"\nCan't find 'QXDAT' variable!"},
        {"/" + std::string(254, 'd'), L"\nThe folder of 'QXDAT' is too long!"},
    };
    for (const auto& c : cases) {
        setenv("QXDAT", c.folder.c_str(), 1);
        ASSERT_TRUE(RunClean(L"qx057x\nclick library_button\nclick library_add_button\ncancel\n")) << Transcript();
        EXPECT_THAT(Transcript(), HasSubstr(c.message));
        EXPECT_THAT(Tile(1, L"error"), HasSubstr(L"The library cannot be read."));
    }
}

}  // namespace
