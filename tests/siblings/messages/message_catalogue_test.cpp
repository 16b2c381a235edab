// Reading catalogue files: escapes, comments, uses annotations, refused lines, case-insensitive look-up.
#include "messages/message_catalogue.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using qx::messages::find_message;
using qx::messages::load_message_catalogue;
using qx::messages::parse_dictionary;

namespace {

std::map<int, qx::messages::MessageEntry> Parse(std::string_view text, std::vector<std::string>& errors) {
    return parse_dictionary(text, "d.txt", errors);
}

// A fresh folder under the test temp folder, removed again at the end of the test.
struct TempFolder {
    fs::path path;
    explicit TempFolder(const std::string& name) : path(fs::path(QX_TEST_TMP) / name) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
    void write(const std::string& file, const std::string& contents) const {
        std::ofstream(path / file, std::ios::binary) << contents;
    }
};

}  // namespace

TEST(ParseDictionary, ReadsTextsEscapesAndUses) {
    std::vector<std::string> errors;
    const auto entries = Parse(
        "# a comment\n"
        "\n"
        "1\tPlain text\n"
        "2\t\\nLine one\\nLine two\\ttab \\\\ end\\r\n"
        "3\t%d regions\tformat %d\n"
        "4\t\n"
        "5\tWindows line end\r\n"
        "6\tKöln ž\n",
        errors);
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries.at(1).text, L"Plain text");
    EXPECT_EQ(entries.at(1).uses, L"");
    EXPECT_EQ(entries.at(2).text, L"\nLine one\nLine two\ttab \\ end\r");
    EXPECT_EQ(entries.at(3).text, L"%d regions");
    EXPECT_EQ(entries.at(3).uses, L"format %d");
    EXPECT_EQ(entries.at(4).text, L"");  // an empty text is a text
    EXPECT_EQ(entries.at(5).text, L"Windows line end");
    EXPECT_EQ(entries.at(6).text, L"K\u00f6ln \u017e");
}

// Each bad line is refused with its line number; the good lines around it still load.
TEST(ParseDictionary, RefusesBadLinesAndKeepsTheRest) {
    struct Case {
        const char* line;
        const char* why;
    };
    const Case cases[] = {
        {"12 no tab", "no tab"},
        {"x1\ttext", "bad message number"},
        {"-1\ttext", "bad message number"},
        {"32768\ttext", "bad message number"},  // past a 16-bit short
        {"\ttext", "bad message number"},
        {"7\tbad \\q escape", "bad escape"},
        {"7\ttrailing \\", "bad escape"},
        {"1\tagain", "given twice"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> errors;
        const auto entries = Parse(std::string("1\tfirst\n") + c.line + "\n3\tthird\n", errors);
        ASSERT_EQ(errors.size(), 1u) << c.line;
        EXPECT_NE(errors[0].find("d.txt:2: "), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.why), std::string::npos) << errors[0];
        EXPECT_EQ(entries.at(1).text, L"first") << c.line;  // the first of a duplicate stands
        EXPECT_EQ(entries.count(3), 1u) << c.line;
    }
}

// A file that is not valid UTF-8 is read in the host's ANSI code page, as every 8-bit file.
TEST(ParseDictionary, FilesThatAreNoUtf8AreReadInTheAnsiCodePage) {
    std::vector<std::string> errors;
    EXPECT_EQ(Parse("7\t\x8C"
                    "ciana\n",
                    errors)
                  .at(7)
                  .text,
              L"\u015Aciana");
    EXPECT_EQ(Parse("\xEF\xBB\xBF"
                    "7\t\xC5\x9A"
                    "ciana\n",
                    errors)
                  .at(7)
                  .text,
              L"\u015Aciana");
    EXPECT_TRUE(errors.empty());
}

TEST(ParseDictionary, HighestShortNumberAndLastLineWithoutBreak) {
    std::vector<std::string> errors;
    const auto entries = Parse("32767\tlast\n0\tzero", errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(entries.at(32767).text, L"last");
    EXPECT_EQ(entries.at(0).text, L"zero");
}

TEST(LoadCatalogue, OneDictionaryPerFileLookedUpWithoutCase) {
    TempFolder dir("messages_load");
    dir.write("qxads02.txt", "3516\tSelect strata\n");
    dir.write("QCADS01.txt", "6\tYes\n");
    dir.write("notes.md", "1\tnot a dictionary\n");
    const auto load = load_message_catalogue(dir.path);
    EXPECT_TRUE(load.errors.empty());
    EXPECT_EQ(load.catalogue.dictionaries.size(), 2u);
    EXPECT_EQ(find_message(load.catalogue, L"QXADS02", 3516)->text, L"Select strata");
    EXPECT_EQ(find_message(load.catalogue, L"qcads01", 6)->text, L"Yes");
    EXPECT_FALSE(find_message(load.catalogue, L"qxads02", 3517));  // missing number
    EXPECT_FALSE(find_message(load.catalogue, L"qxads03", 6));     // missing dictionary
    EXPECT_FALSE(find_message(load.catalogue, L"notes", 1));
}

TEST(LoadCatalogue, SameFunctionInTwoFilesKeepsTheFirstAndReports) {
    TempFolder dir("messages_twice");
    dir.write("QXADS01.txt", "1\tfrom upper\n");
    dir.write("qxads01.txt", "1\tfrom lower\n2\tonly lower\n");
    const auto load = load_message_catalogue(dir.path);
    ASSERT_EQ(load.errors.size(), 1u);
    EXPECT_NE(load.errors[0].find("message 1 already given"), std::string::npos) << load.errors[0];
    EXPECT_EQ(find_message(load.catalogue, L"qxads01", 1)->text, L"from upper");
    EXPECT_EQ(find_message(load.catalogue, L"qxads01", 2)->text, L"only lower");
}

TEST(LoadCatalogue, MissingFolderIsReported) {
    const auto load = load_message_catalogue(fs::path(QX_TEST_TMP) / "no_such_messages_folder");
    ASSERT_EQ(load.errors.size(), 1u);
    EXPECT_NE(load.errors[0].find("cannot read the folder"), std::string::npos);
    EXPECT_TRUE(load.catalogue.dictionaries.empty());
}
