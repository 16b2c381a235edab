// Readers of insulation patterns, hatch patterns, section names and value lists, on small files written per test:
// sections with and without descriptions, comments, blank lines, CRLF line ends, an 8-bit name, truncated and
// overlong lines, missing files and sections.
#include "toolkit/pattern_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ads.h"
#include "core/files.h"
#include "editor/transcript.h"
#include "lisp/evaluator.h"
#include "support/input_session.h"

namespace {

namespace fs = std::filesystem;

const std::string kPatterns =
    ";; a comment before the first pattern\r\n"
    "*SOLID, Solid fill\r\n"
    "45, 0,0, 0,.125\r\n"
    "*ANSI31, Cut material\r\n"
    "45, 0,0, 0,.125\r\n"
    "*DASH, dashed lines\r\n"
    "0, 0,0, .125,.125, .125,-.125\r\n"
    "\r\n"
    "*TWO\r\n"
    "0, 0,0, 0,.25\r\n"
    "90, 1,2, .5,.25, .25 , -.25,\r\n"
    "   0,-.25\r\n"
    ";\r\n"
    "*CUT, a family line that ends early\r\n"
    "45, 0,0\r\n"
    "*\x8Elu\x9D, an 8-bit name\r\n"  // Žluť in Windows-1250
    "0, 0,0, 0,1\r\n"
    "*" +
    std::string(300, 'L') + "\r\n" +
    "0, 0,0, 0,2\r\n"
    "*NONUMBER\r\n"
    "x, 0,0, 0,1\r\n"
    "*BOX, excluded by message 100\r\n"
    "0, 0,0, 0,1\r\n"
    "*LAST\r\n"
    "30, 1,2, 0,.5, .5,-.5";

const std::string kInsulation =
    "*ZIGZAG,zig zag\n"
    "L 0.5,1, L 1,0\n"
    "*TAPER\n"
    "R 0,0.5, T 0,0.2, L 1,0.5\n"
    "*WEDGE\n"
    "R 0,0.5, T 0.2,0, L 1,0.5;\n"
    "*ARC\n"
    "A 0.5,0.5, 1,0*\n"
    "*SPREAD\n"
    "l:0,1,\n"
    "\n"
    "   r 3,0,  L 2 , 1\n"
    "*NOSPACE\n"
    "L1,0\n"
    "*LETTER\n"
    "Q 1,1\n"
    "*STRAIGHTARC\n"
    "A 0.5,0,1,0\n"
    "*TNOCOMMA\n"
    "T 1,2 L 1,0\n"
    "*TAPERARC\n"
    "T 1,1, A 0,1,1,1\n"
    "*TWOTAPERS\n"
    "T 1,1, T 1,1, L 1,0\n"
    "*SHORT\n"
    "L 1\n"
    "*SPLIT\n"
    "L 1,\n"
    "0\n"
    "*ENDSTOP\n"
    "L 1,0,\n"
    "*ENDOFFILE\n"
    "L 1,0,";

const std::string kValues =
    "; standard values\r\n"
    "SANDWICH2: 9\r\n"
    "sandwich: 0.05, 0.1, 0.15\r\n"
    "WALLEXT:0.05\r\n"
    "EMPTY:\r\n"
    "WALLINT: 0.3,0.4, abc, 0,  2x\r\n"
    "BARE\r\n"
    "TRAIL: 1,\r\n"
    "FULL: 0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08, 0.09, 0.1, 0.11, 0.12, 0.13, 0.14, 0.15, 0.16\r\n"
    "LONG: 0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08, 0.09, 0.1, 0.11, 0.12, 0.13, 0.14, 0.15, 0.160\r\n";

struct PatternFiles : ::testing::Test {
    supporttest::InputSession session;
    // A folder per test: ctest runs the tests side by side.
    fs::path folder =
        fs::path(QX_TEST_TMP) / "pattern_files" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::vector<std::wstring> saved_path = qx::support_path();

    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
        Write("acad.pat", kPatterns);
        Write("detail.isl", kInsulation);
        Write("values.par", kValues);
        qx::set_support_path({folder.wstring()});
        supporttest::SetShortVar(L"MEASUREMENT", 0);  // a new drawing is metric
        supporttest::DictionaryTexts()[{4, 100}] = L"BOX,STARS";
        supporttest::DictionaryTexts()[{4, 3526}] = L"Cannot find ";
        supporttest::DictionaryTexts()[{4, 3527}] = L"Cannot open ";
    }
    void TearDown() override { qx::set_support_path(saved_path); }
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    static std::vector<std::wstring> Entries(const grow_array& a) {
        std::vector<std::wstring> out;
        for (int i = 0; i < a.count; ++i) out.push_back(static_cast<const list_entry*>(a.data)[i]);
        return out;
    }
    static std::vector<double> Dashes(const pat_line& f) {
        const double* d = static_cast<const double*>(f.dashes.data);
        return std::vector<double>(d, d + f.dashes.count);
    }
};

TEST_F(PatternFiles, HatchPatternsAsATable) {
    const struct {
        std::wstring name;
        int result;
        int families;
    } cases[] = {
        {L"ANSI31", 0, 1},
        {L"ansi31", 0, 1},  // names without regard to case
        {L"ANSI31, another description", 0, 1},
        {L"DASH", 0, 1},  // a blank line after it
        {L"TWO", 0, 2},   // dashes continued on the next line, ended by a ";" line
        {L"CUT", -1, 0},  // three numbers of five
        {L"\u017Dlu\u0165", 0, 1},
        {std::wstring(98, L'L'), 0, 1},  // the overlong header as far as a line holds it
        {std::wstring(300, L'L'), -1, 0},
        {L"NONUMBER", -1, 0},
        {L"LAST", 0, 1},  // the file's last line, without a line end
        {L"ANSI", -1, 0},
        {L"MISSING", -1, 0},
    };
    for (const auto& c : cases) {
        grow_array pattern{};
        EXPECT_EQ(ReadHatchPattern(c.name.c_str(), &pattern), c.result) << c.name.size();
        EXPECT_EQ(pattern.count, c.families) << c.name.size();
        FreeHatchPattern(&pattern);
    }
    EXPECT_TRUE(qx::transcript().alerts.empty());
}

TEST_F(PatternFiles, FamiliesCarryAngleOffsetsAndDashes) {
    grow_array pattern{};
    ASSERT_EQ(ReadHatchPattern(L"ANSI31", &pattern), 0);
    const pat_line& iron = static_cast<const pat_line*>(pattern.data)[0];
    EXPECT_DOUBLE_EQ(iron.angle, 0.7853981633974483);
    EXPECT_EQ(iron.offset[0], 0);
    EXPECT_EQ(iron.offset[1], 0.125);
    EXPECT_EQ(iron.dashes.count, 0);
    EXPECT_EQ(iron.length, 0);
    FreeHatchPattern(&pattern);

    ASSERT_EQ(ReadHatchPattern(L"DASH", &pattern), 0);
    EXPECT_EQ(Dashes(static_cast<const pat_line*>(pattern.data)[0]), (std::vector<double>{0.125, -0.125}));
    EXPECT_EQ(static_cast<const pat_line*>(pattern.data)[0].length, 0.25);
    ASSERT_EQ(ReadHatchPattern(L"TWO", &pattern), 0);  // appended after DASH
    ASSERT_EQ(pattern.count, 3);
    const pat_line& second = static_cast<const pat_line*>(pattern.data)[2];
    EXPECT_DOUBLE_EQ(second.angle, M_PI / 2);
    EXPECT_EQ(second.origin[0], 1);
    EXPECT_EQ(second.origin[1], 2);
    EXPECT_EQ(second.offset[0], 0.5);
    EXPECT_EQ(Dashes(second), (std::vector<double>{0.25, -0.25, 0, -0.25}));
    EXPECT_EQ(second.length, 0.75);
    FreeHatchPattern(&pattern);
}

TEST_F(PatternFiles, MeasurementChoosesTheFileAndAMissingFileIsAnnounced) {
    Write("acadiso.pat", "*ANSI31,iso\n45, 0,0, 0,3.175\n");
    supporttest::SetShortVar(L"MEASUREMENT", 1);
    grow_array pattern{};
    ASSERT_EQ(ReadHatchPattern(L"ANSI31", &pattern), 0);
    EXPECT_EQ(static_cast<const pat_line*>(pattern.data)[0].offset[1], 3.175);
    FreeHatchPattern(&pattern);

    fs::remove(folder / "acadiso.pat");
    EXPECT_EQ(ReadHatchPattern(L"ANSI31", &pattern), -1);
    EXPECT_EQ(pattern.count, 0);
    EXPECT_EQ(qx::transcript().alerts, (std::vector<std::wstring>{L"Cannot find acadiso.pat"}));
}

TEST_F(PatternFiles, InsulationPatternsAsATable) {
    const struct {
        const wchar_t* section;
        int result;
        int items;
        double repeat;
    } cases[] = {
        {L"ZIGZAG", 0, 2, 1},     {L"TAPER", 0, 1, 1},     {L"ARC", 0, 1, 1},
        {L"SPREAD", 0, 2, 3},  // lower-case letters, ":" after the letter, line ends before a command
        {L"NOSPACE", -1, 0, 0},   {L"LETTER", -1, 0, 0},   {L"STRAIGHTARC", -1, 0, 0},
        {L"TNOCOMMA", -1, 0, 0},  {L"TAPERARC", -1, 0, 0}, {L"TWOTAPERS", -1, 0, 0},
        {L"SHORT", -1, 0, 0},     {L"SPLIT", -1, 0, 0},  // numbers are not separated by line ends
        {L"ENDSTOP", 0, 1, 1},                           // a line end before the next header ends it
        {L"ENDOFFILE", -1, 1, 1}, {L"NOSUCH", -1, 0, 0},
    };
    for (const auto& c : cases) {
        isl_info info{-1, -1, -1};
        grow_array items{};
        const std::wstring name = L"~" + (folder / "detail.isl").wstring() + L"," + c.section;
        EXPECT_EQ(ReadIsolationPattern(name.c_str(), &info, &items), c.result) << c.section;
        EXPECT_EQ(items.count, c.items) << c.section;
        EXPECT_EQ(info.repeat_length, c.repeat) << c.section;
        EXPECT_EQ(info.band_width, 1.0);
        EXPECT_EQ(info.band_offset, 0);
        ArrayFree(&items);
    }
}

TEST_F(PatternFiles, InsulationItemsHoldTheirPoints) {
    isl_info info;
    grow_array items{};
    ASSERT_EQ(ReadIsolationPattern(L"~detail,ZIGZAG", &info, &items), 0);  // found on the search path
    ASSERT_EQ(ReadIsolationPattern(L"~detail,TAPER", &info, &items), 0);
    ASSERT_EQ(ReadIsolationPattern(L"~detail.isl,WEDGE", &info, &items), 0);
    ASSERT_EQ(items.count, 4);
    const isl_item* item = static_cast<const isl_item*>(items.data);
    EXPECT_EQ(item[0].count, kIslLine);
    EXPECT_EQ(item[0].points[1][0], 0.5);
    EXPECT_EQ(item[0].points[1][1], 1);
    EXPECT_EQ(item[1].points[0][0], 0.5);
    EXPECT_EQ(item[1].points[1][0], 1);
    EXPECT_EQ(item[1].points[1][1], 0);
    // The wedge from a point: apex (0,0.5), base 0.2 wide at x = 1.
    const double apex[4][2] = {{0, 0.5}, {1, 0.4}, {1, 0.6}, {1, 0.6}};
    const double end[4][2] = {{0, 0.4}, {1, 0.5}, {0, 0.6}, {0, 0.6}};
    ASSERT_EQ(item[2].count, kIslQuad);
    ASSERT_EQ(item[3].count, kIslQuad);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(item[2].points[i][0], apex[i][0], 1e-12) << i;
        EXPECT_NEAR(item[2].points[i][1], apex[i][1], 1e-12) << i;
        EXPECT_NEAR(item[3].points[i][0], end[i][0], 1e-12) << i;
        EXPECT_NEAR(item[3].points[i][1], end[i][1], 1e-12) << i;
    }
    ArrayFree(&items);
}

TEST_F(PatternFiles, DefaultInsulationFileIsInTheFolderOfQxdat) {
    Write("QUAVEX.ISL", "*ZIGZAG\nL 0.5,1, L 1,0\n");
    wchar_t saved[kPathTextMax] = L"";
    acedGetEnv(L"QXDAT", saved);
    acedSetEnv(L"QXDAT", folder.wstring().c_str());
    isl_info info;
    grow_array items{};
    EXPECT_EQ(ReadIsolationPattern(L"zigzag", &info, &items), 0);
    EXPECT_EQ(items.count, 2);
    fs::remove(folder / "QUAVEX.ISL");
    EXPECT_EQ(ReadIsolationPattern(L"ZIGZAG", &info, &items), -1);  // silent when the file is missing
    EXPECT_TRUE(qx::transcript().alerts.empty());
    ArrayFree(&items);
    acedSetEnv(L"QXDAT", saved);
}

TEST_F(PatternFiles, SectionNamesWithDescriptionsAndExclusions) {
    const std::wstring file = (folder / "acad.pat").wstring();
    grow_array names{};
    ASSERT_EQ(ReadSectionNames(file.c_str(), &names, 0, 0), 0);
    EXPECT_EQ(Entries(names), (std::vector<std::wstring>{L"ANSI31", L"DASH", L"TWO", L"CUT", L"\u017Dlu\u0165",
                                                         std::wstring(32, L'L'), L"NONUMBER", L"BOX", L"LAST"}));
    ArrayFree(&names);
    ASSERT_EQ(ReadSectionNames(file.c_str(), &names, 1, 1), 0);
    const auto kept = Entries(names);
    ASSERT_EQ(kept.size(), 8u);
    EXPECT_EQ(kept[0], L"ANSI31, Cut material");
    EXPECT_EQ(kept[3], L"CUT, a family line that ends ear");  // 32 characters
    EXPECT_EQ(kept[7], L"LAST");
    ArrayFree(&names);

    EXPECT_EQ(ReadSectionNames(L"nosuch.pat", &names, 0, 0), -1);
    EXPECT_EQ(names.count, 0);
    EXPECT_TRUE(qx::transcript().alerts.empty());
}

TEST_F(PatternFiles, SectionNamesOfTheDrawingsLinetypes) {
    Write("test.lin", "*DASHED,Dashed __ __\nA,.5,-.25\n");
    const std::wstring lin = (folder / "test.lin").wstring();
    ASSERT_EQ(acedCommand(RTSTR, L"._LINETYPE", RTSTR, L"_LOAD", RTSTR, L"DASHED", RTSTR, lin.c_str(), RTSTR, L"", 0),
              RTNORM);
    grow_array names{};
    ASSERT_EQ(ReadSectionNames(L"", &names, 0, 1), 0);
    EXPECT_EQ(Entries(names), (std::vector<std::wstring>{L"Continuous", L"DASHED"}));
    ArrayFree(&names);
}

TEST_F(PatternFiles, ValueListsAsATable) {
    const struct {
        const wchar_t* section;
        bool millimetres;
        int result;
        std::vector<std::wstring> values;
    } cases[] = {
        {L"SANDWICH", false, 0, {L"0.050", L"0.100", L"0.150"}},
        {L"SANDWICH", true, 0, {L"50", L"100", L"150"}},
        {L"WALLEXT", false, 0, {L""}},  // no blank before the value
        {L"EMPTY", false, 0, {}},
        {L"WALLINT", false, 0, {L"0.300", L"0.300", L"abc", L"0", L"2x"}},
        {L"BARE", false, 0, {}},
        {L"TRAIL", false, 0, {L"1.000", L"1.000"}},
        {L"WALL", false, -1, {}},
        {L"FULL",
         true,
         0,
         {L"10", L"20", L"30", L"40", L"50", L"60", L"70", L"80", L"90", L"100", L"110", L"120", L"130", L"140", L"150",
          L"160"}},                // 99 characters: the most a line holds
        {L"LONG", false, -1, {}},  // one more: refused whole, not cut in the middle of a value
    };
    const std::wstring file = (folder / "values.par").wstring();
    for (const auto& c : cases) {
        qx::lisp::evaluate_text(c.millimetres ? L"(setq QX_UNITS_M-MM T)" : L"(setq QX_UNITS_M-MM nil)");
        grow_array values{};
        EXPECT_EQ(ReadValueList(file.c_str(), c.section, &values), c.result) << c.section;
        EXPECT_EQ(Entries(values), c.values) << c.section;
        ArrayFree(&values);
    }
    grow_array values{};
    EXPECT_EQ(ReadValueList(L"nosuch.par", L"SANDWICH", &values), -1);
    EXPECT_EQ(qx::transcript().alerts,
              (std::vector<std::wstring>{file + L", line 10: the line is longer than 99 characters.",
                                         L"Cannot find nosuch.par"}));
}

// The shipped value lists: every value of each line reaches the dialogs, the free-width text first among the widths.
TEST_F(PatternFiles, ShippedValueLists) {
    qx::set_support_path({fs::path(QX_SOURCE_DIR "/data").wstring()});
    qx::lisp::evaluate_text(L"(setq QX_UNITS_M-MM nil)");
    const struct {
        const wchar_t* section;
        std::vector<std::wstring> values;
    } cases[] = {
        {L"SANDWICH",
         {L"free", L"0.010", L"0.020", L"0.030", L"0.040", L"0.050", L"0.060", L"0.080", L"0.100", L"0.120", L"0.140",
          L"0.150", L"0.160", L"0.180", L"0.200", L"0.250", L"0.300"}},
        {L"WALLEXT", {L"0.300", L"0.365", L"0.375", L"0.400", L"0.440", L"0.450", L"0.500"}},
        {L"WALLINT", {L"0.080", L"0.100", L"0.115", L"0.125", L"0.150", L"0.175", L"0.200", L"0.250", L"0.300"}},
    };
    for (const auto& c : cases) {
        grow_array values{};
        EXPECT_EQ(ReadValueList(L"QX058.PAR", c.section, &values), 0) << c.section;
        EXPECT_EQ(Entries(values), c.values) << c.section;
        ArrayFree(&values);
    }
    EXPECT_TRUE(qx::transcript().alerts.empty());
}

// Lines longer than the buffers, without line ends, with stray bytes: cut, never overrun (the sanitizers watch).
TEST(TextFile, LongAndBrokenLinesAreCut) {
    const std::string bytes = "*" + std::string(400, '\xE9') + "\n\n*A\r\r\nx";  // not UTF-8: Windows-1250
    text_file file;
    TextFileFromBytes(bytes.data(), bytes.size(), &file);
    wchar_t line[kTextLineSize];
    ASSERT_EQ(TextFileGetLine(&file, line, kTextLineSize), 2);  // cut
    EXPECT_EQ(std::wstring(line), L"*" + std::wstring(98, L'\u00E9'));
    ASSERT_EQ(TextFileGetLine(&file, line, kTextLineSize), 1);
    EXPECT_EQ(std::wstring(line), L"");
    EXPECT_EQ(TextFileLineNumber(&file), 2);
    ASSERT_EQ(TextFileGetLine(&file, line, kTextLineSize), 1);
    EXPECT_EQ(std::wstring(line), L"*A\r");
    ASSERT_EQ(TextFileGetLine(&file, line, kTextLineSize), 1);
    EXPECT_EQ(std::wstring(line), L"x");
    EXPECT_EQ(TextFileLineNumber(&file), 4);
    EXPECT_EQ(TextFileGetLine(&file, line, kTextLineSize), 0);
    EXPECT_EQ(TextFileGetc(&file), -1);
}

TEST(TextFile, NumbersAsScanfReadsThem) {
    const struct {
        const char* text;
        int result;
        double value;
        int next;  // the character after the number
    } cases[] = {
        {".125,", 1, 0.125, ','}, {"-.125 ", 1, -0.125, ' '}, {"+3", 1, 3, -1},    {"1e3x", 1, 1000, 'x'},
        {"1e", 1, 1, 'e'},        {"5.", 1, 5, -1},           {"-", 0, 0, '-'},    {".", 0, 0, '.'},
        {" 1", 0, 0, ' '},        {"1e999", 0, 0, '1'},       {"0x10", 1, 0, 'x'},
    };
    for (const auto& c : cases) {
        text_file file;
        TextFileFromBytes(c.text, std::strlen(c.text), &file);
        double v = 0;
        EXPECT_EQ(TextFileNumber(&file, &v), c.result) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_EQ(TextFileGetc(&file), c.next) << c.text;
    }
}

}  // namespace
