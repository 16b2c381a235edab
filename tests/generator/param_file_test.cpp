// The parameter file QX243.INP: what a bad one says and leaves, and how a good one is read.
#include "scenes.h"

namespace gentest {
namespace {

using ParamFileTest = GeneratorTest;

std::string ReplaceLine(const std::string& text, int n, const std::string& line) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
        lines.push_back(text.substr(from, at - from));
    std::string out;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) out += (i == n ? line : lines[i]) + "\n";
    return out;
}

std::string FirstLines(const std::string& text, int n) {
    std::size_t at = 0;
    for (int i = 0; i < n; ++i) at = text.find('\n', at) + 1;
    return text.substr(0, at);
}

struct BadFileCase {
    const char* what;
    int line;  // the line named, from 1
    std::string (*text)(const std::string& good);
};

const BadFileCase kBadFiles[] = {
    {"ends before the output angle", 13, [](const std::string& t) { return FirstLines(t, 12); }},
    {"ends inside the points", 20, [](const std::string& t) { return FirstLines(t, 19); }},
    {"origin not a number", 7, [](const std::string& t) { return ReplaceLine(t, 6, "0 x 0"); }},
    {"arc step not finite", 11, [](const std::string& t) { return ReplaceLine(t, 10, "inf"); }},
    {"a blank before the P", 13, [](const std::string& t) { return ReplaceLine(t, 12, " P"); }},
    {"mode with two kinds", 15, [](const std::string& t) { return ReplaceLine(t, 14, "3"); }},
    {"mode without a kind", 15, [](const std::string& t) { return ReplaceLine(t, 14, "16"); }},
    {"mode with an unknown bit", 15, [](const std::string& t) { return ReplaceLine(t, 14, "66"); }},
    {"negative filter count", 17, [](const std::string& t) { return ReplaceLine(t, 16, "-1"); }},
    {"a section with one point", 18, [](const std::string& t) { return ReplaceLine(ReplaceLine(t, 17, "1"), 19, ""); }},
    {"a view with two points", 18,
     [](const std::string& t) { return ReplaceLine(ReplaceLine(t, 14, "4"), 20, "0 0 0\n1 0 0"); }},
    {"overlap switch not a number", 22, [](const std::string& t) { return t + "yes\n"; }},
    // Values out of their kind's range: lengths, axis components, angles, the arc step.
    {"origin past the longest length", 7, [](const std::string& t) { return ReplaceLine(t, 6, "0 -1.1e10 0"); }},
    {"an axis scaled past the largest scale", 8, [](const std::string& t) { return ReplaceLine(t, 7, "2e6 0 0"); }},
    {"section width below 0", 10, [](const std::string& t) { return ReplaceLine(t, 9, "-1"); }},
    {"section width 1e308", 10, [](const std::string& t) { return ReplaceLine(t, 9, "1e308"); }},
    {"arc step finer than a thousandth", 11, [](const std::string& t) { return ReplaceLine(t, 10, "1e-9"); }},
    {"arc step past a turn", 11, [](const std::string& t) { return ReplaceLine(t, 10, "6.3"); }},
    {"arc step far below 0", 11, [](const std::string& t) { return ReplaceLine(t, 10, "-1e308"); }},
    {"output angle past a turn", 13, [](const std::string& t) { return ReplaceLine(t, 12, "-7"); }},
    {"output offset 1e308", 14, [](const std::string& t) { return ReplaceLine(t, 13, "1e308 0 0"); }},
    {"output offset's unused z 1e308", 14, [](const std::string& t) { return ReplaceLine(t, 13, "0 0 1e308"); }},
    {"a section point 1e308", 19, [](const std::string& t) { return ReplaceLine(t, 18, "-1 1e308 0"); }},
    {"a direction point 1e308", 21, [](const std::string& t) { return ReplaceLine(t, 20, "-1e308 2 0"); }},
};

// Each bad file prints "Bad data" with the line, draws nothing and stays for the caller to look at.
TEST_F(ParamFileTest, BadFilesAreRefusedAndKept) {
    Box({0, 0, 0}, {1, 1, 1});
    const std::string good = ParamFile().Text();
    for (const BadFileCase& c : kBadFiles) {
        SCOPED_TRACE(c.what);
        const std::string text = c.text(good);
        std::ofstream("QX243.INP", std::ios::binary) << text;
        qx::clear_transcript();
        EXPECT_EQ(Run(), std::vector<std::string>{});
        const std::wstring said = L"\nBad data: QX243.INP, line " + std::to_wstring(c.line) + L".";
        EXPECT_NE(Transcript().find(said), std::wstring::npos) << Transcript();
        EXPECT_EQ(Transcript().find(L"The section is finished."), std::wstring::npos);
        std::ifstream kept("QX243.INP", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), text);
        EXPECT_EQ(FilesLeft(), std::vector<std::string>{"QX243.INP"});
    }
}

// Values at the ends of their ranges are taken: no width, the default arc step, the finest step, a full turn, and a
// result placed at site co-ordinates, where every point of it lies.
TEST_F(ParamFileTest, ValuesAtTheEndsOfTheirRangesAreTaken) {
    struct Case {
        const char* what;
        void (*change)(ParamFile& p);
        double placed_x = 10;  // the output offset
    };
    const Case cases[] = {
        {"no width", [](ParamFile& p) { p.width = "0"; }},
        {"the default arc step", [](ParamFile& p) { p.step = "-6.28"; }},
        {"the finest arc step", [](ParamFile& p) { p.step = "0.001"; }},
        {"a full turn", [](ParamFile& p) { p.angle = "-6.283185307179586"; }},
        {"site co-ordinates", [](ParamFile& p) { p.offset = "1e10 -1e10 0"; }, 1e10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewDrawing();
        Box({0, 0, 0}, {1, 1, 1});
        ParamFile p;
        c.change(p);
        p.Write();
        const std::vector<std::string> drawn = Run();
        EXPECT_FALSE(drawn.empty()) << fs::path(Transcript()).string();
        EXPECT_NE(Transcript().find(L"The section is finished."), std::wstring::npos);
        // The box is 1 wide and 3 deep: its section lies within a few units of the offset.
        for (const std::string& line : drawn)
            for (std::size_t at = 0; (at = line.find('(', at)) != std::string::npos; ++at)
                EXPECT_NEAR(std::stod(line.substr(at + 1)), c.placed_x, 5) << line;
    }
}

TEST_F(ParamFileTest, MissingFileIsReported) {
    Box({0, 0, 0}, {1, 1, 1});
    EXPECT_EQ(Run(), std::vector<std::string>{});
    EXPECT_NE(Transcript().find(L"Cannot open the file QX243.INP."), std::wstring::npos) << Transcript();
    EXPECT_EQ(FilesLeft(), std::vector<std::string>{});
}

// A file read to its end is deleted, whatever the run does next: here the call has no selection set.
TEST_F(ParamFileTest, ArgumentsAreCheckedAfterTheFileIsRead) {
    BoxCutScene().Write();
    EXPECT_EQ(Run(L"(qxadssa)"), std::vector<std::string>{});
    EXPECT_NE(Transcript().find(L"Bad data: NULL AutoLISP list."), std::wstring::npos) << Transcript();
    EXPECT_EQ(FilesLeft(), std::vector<std::string>{});
    BoxCutScene().Write();
    qx::clear_transcript();
    EXPECT_EQ(Run(L"(qxadssa \"x\")"), std::vector<std::string>{});
    EXPECT_NE(Transcript().find(L"Bad data: bad AutoLISP list."), std::wstring::npos) << Transcript();
}

// A direction point on its section point and a section of zero length leave no direction.
TEST_F(ParamFileTest, NoDirection) {
    Box({0, 0, 0}, {1, 1, 1});
    ParamFile p;
    p.sections = {"1 1 0", "1 1 0"};
    p.directions = {"1 1 0"};
    p.Write();
    EXPECT_EQ(Run(), std::vector<std::string>{});
    EXPECT_NE(Transcript().find(L"No section direction can be found."), std::wstring::npos) << Transcript();
    EXPECT_EQ(FilesLeft(), std::vector<std::string>{});
}

// The caller's own spelling of the name, Windows line ends, a line far longer than 79 characters and more filter
// lines than the original four: the box is cut as usual, and the filtered layers give nothing.
TEST_F(ParamFileTest, TolerantReading) {
    Box({0, 0, 0}, {1, 1, 1});
    for (const wchar_t* layer : {L"F1", L"F2", L"F3", L"F4", L"F5X", L"F6"}) Box({0, 0, 0}, {1, 1, 0.5}, layer);
    ParamFile p;
    p.origin = "0.000000000000000000000000000000000000000 0.00000000000000000000000000000000000000 0.0000000000";
    p.filters = {"F1", "F2", "F3", "F4", "F?X", "F6"};
    std::string text = p.Text();
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) text.insert(at, "\r");
    std::ofstream("qx243.inp", std::ios::binary) << text;
    EXPECT_EQ(Run().size(), 4u);
    EXPECT_EQ(FilesLeft(), std::vector<std::string>{});
}

}  // namespace
}  // namespace gentest
