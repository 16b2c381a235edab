// The example as a user runs it: qxcad on the example building with its parameter file, the result saved and read
// back by ezdxf; the same run broken off by the user, and runs whose parameter file is missing or wrong.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/shell.h"

namespace {

namespace fs = std::filesystem;

using qxtest::Shell;
using Result = qxtest::ShellResult;

struct ExampleTest : ::testing::Test {
    fs::path folder;
    void SetUp() override {
        folder = fs::path(QX_TEST_TMP) / ("generator-example-" + std::to_string(getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy_file(fs::path(QX_SOURCE_DIR) / "examples/QX243.INP", folder / "QX243.INP");
    }
    void TearDown() override { fs::remove_all(folder); }
    Result Qxcad(const std::string& script_text) const {
        std::ofstream(folder / "run.scr") << script_text;
        return Shell("cd " + folder.string() + " && " + QX_OUT_DIR + "/qxcad " + QX_SOURCE_DIR +
                     "/examples/building.dxf -s run.scr -o section.dxf");
    }
    // ezdxf's audit of the saved drawing and the count of the generated entities per layer ending.
    std::string Audit() const {
        return Shell(
                   "/usr/bin/python3 -c \"import ezdxf,sys,collections; d=ezdxf.readfile(sys.argv[1]); "
                   "a=d.audit(); c=collections.Counter(e.dxf.layer[-2:] for e in d.modelspace() "
                   "if e.dxf.layer[-2:] in ('2A','2P','2S')); print(len(a.errors), sorted(c.items()))\" " +
                   (folder / "section.dxf").string())
            .out;
    }
    // The example's parameter file with line n (from 1) in place.
    void ChangeParamLine(int n, const std::string& text) const {
        std::ifstream in(fs::path(QX_SOURCE_DIR) / "examples/QX243.INP");
        std::string out, line;
        for (int i = 1; std::getline(in, line); ++i) out += (i == n ? text : line) + "\n";
        std::ofstream(folder / "QX243.INP") << out;
    }
    std::vector<std::string> FilesLeft() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ExampleTest, SectionOfTheExampleBuilding) {
    std::ifstream script(fs::path(QX_SOURCE_DIR) / "examples/section.scr");
    const Result r = Qxcad(std::string(std::istreambuf_iterator<char>(script), {}));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("The section is finished."), std::string::npos) << r.out;
    // Both windows are cut, also the one on a layer the file uses without defining it.
    EXPECT_EQ(Audit(), "0 [('2A', 238), ('2P', 384), ('2S', 64)]\n");
    EXPECT_EQ(FilesLeft(), (std::vector<std::string>{"run.scr", "section.dxf"}));
}

TEST_F(ExampleTest, BreakLeavesTheDrawingAsItWas) {
    const Result r = Qxcad("(qxadssa (ssget \"X\"))\n<break>\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("The section is finished."), std::string::npos) << r.out;
    EXPECT_EQ(Audit(), "0 []\n");
    EXPECT_EQ(FilesLeft(), (std::vector<std::string>{"run.scr", "section.dxf"}));
}

// A run that cannot read its parameter file, or finds a value out of its range there, draws nothing, says why on a
// line of its own naming the file's line, keeps the file, and fails the script at the line of the call.
TEST_F(ExampleTest, ParamFileThatCannotBeUsedFailsTheScript) {
    struct Case {
        int line;  // of QX243.INP; 0: no file
        const char* value;
        const char* said;
    };
    const Case cases[] = {
        {0, "", "\nCannot open the file QX243.INP.\n"},
        {11, "1e-9", "\nBad data: QX243.INP, line 11.\n"},       // the arc step: circles in billions of segments
        {14, "1e308 0 0", "\nBad data: QX243.INP, line 14.\n"},  // the output offset
        {10, "1e308", "\nBad data: QX243.INP, line 10.\n"},      // the section width
        {10, "-1", "\nBad data: QX243.INP, line 10.\n"},
        {15, "3", "\nBad data: QX243.INP, line 15.\n"},  // two kinds of run at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.line) + " " + c.value);
        fs::remove(folder / "QX243.INP");
        if (c.line) ChangeParamLine(c.line, c.value);
        const Result r = Qxcad("; the section\n(qxadssa (ssget \"X\"))\n");
        EXPECT_NE(r.status, 0) << r.out;
        EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("run.scr line 2: "), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("The section is finished."), std::string::npos) << r.out;
        EXPECT_EQ(Audit(), "0 []\n");
        std::vector<std::string> left = {"run.scr", "section.dxf"};
        if (c.line) left.insert(left.begin(), "QX243.INP");
        EXPECT_EQ(FilesLeft(), left);
        fs::remove(folder / "section.dxf");
    }
}

}  // namespace
