// The message file QX243.MSG: its table with the defaults for a missing file, count or line, and the printer's
// streams.
#include "generator/message_file.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "generator_fixture.h"

namespace gentest {
namespace {

using MessageFileTest = GeneratorTest;

// What a stream the printer wrote to holds.
std::string Contents(std::FILE* stream) {
    std::rewind(stream);
    std::string text;
    for (int c; (c = std::fgetc(stream)) != EOF;) text += static_cast<char>(c);
    return text;
}

TEST_F(MessageFileTest, MissingFile) {
    EXPECT_EQ(LoadMessageFile(), 0);
    ASSERT_EQ(gen.file_messages.formats.size(), 15u);
    EXPECT_EQ(gen.file_messages.errors, stderr);
    PrintFileMessage(0, 3, L"text");
    PrintFileMessage(0, 6, L"later");   // numbers above 5 begin after two line breaks
    PrintFileMessage(0, 15, L"alone");  // outside the table: the text alone
    PrintFileMessage(0, -1, L"!");
    EXPECT_EQ(Transcript(), L"S/A Generator: text\n\n\nS/A Generator: later\nalone!");
}

TEST_F(MessageFileTest, FormatsByLine) {
    // A name in other case, CR LF line ends, a character of the ANSI code page, a format with other percent signs.
    std::ofstream("qx243.msg", std::ios::binary) << "3\r\nFirst%s[%s]\r\nSecond: %s%s %d%% \xE8\r\n";
    EXPECT_EQ(LoadMessageFile(), 1);
    ASSERT_EQ(gen.file_messages.formats.size(), 3u);
    EXPECT_EQ(gen.file_messages.formats[2], kMessageFileDefault);  // the line the file lacks
    PrintFileMessage(0, 0, L"a");
    PrintFileMessage(0, 1, L"%s");  // a text is never read as a format
    EXPECT_EQ(Transcript(), L"First[a]\nSecond: %s %d%% \u010D\n");
}

TEST_F(MessageFileTest, Counts) {
    struct Case {
        const char* first_line;
        std::size_t count;
    };
    const Case cases[] = {{"2", 2},   {"0", 0}, {"  7 messages", 7}, {"many", 15},
                          {"-4", 15}, {"", 15}, {"99999999", 1000}};
    for (const Case& c : cases) {
        std::ofstream("QX243.MSG", std::ios::binary) << c.first_line << "\nOne %s%s\n";
        EXPECT_EQ(LoadMessageFile(), 1);
        EXPECT_EQ(gen.file_messages.formats.size(), c.count) << c.first_line;
    }
    std::ofstream("QX243.MSG", std::ios::binary).close();  // an empty file
    LoadMessageFile();
    EXPECT_EQ(gen.file_messages.formats.size(), 15u);
}

// Mode 1 goes to the log file while one is open, mode 2 to the error stream and the command line, others to the
// command line alone.
TEST_F(MessageFileTest, Streams) {
    LoadMessageFile();
    std::FILE* errors = std::tmpfile();
    std::FILE* log = std::tmpfile();
    ASSERT_TRUE(errors && log);
    gen.file_messages.errors = errors;
    PrintFileMessage(1, 0, L"no log");
    EXPECT_EQ(Transcript(), L"");
    gen.file_messages.log = log;
    PrintFileMessage(1, 0, L"logged");
    PrintFileMessage(2, 0, L"both");
    PrintFileMessage(3, 0, L"line");
    EXPECT_EQ(Contents(log), "S/A Generator: logged\n");
    EXPECT_EQ(Contents(errors), "S/A Generator: both\n");
    EXPECT_EQ(Transcript(), L"S/A Generator: both\nS/A Generator: line\n");
    ResetGeneratorModule();
    std::fclose(errors);
    std::fclose(log);
}

}  // namespace
}  // namespace gentest
