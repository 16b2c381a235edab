// The example as a user runs it: qxcad on the example building with its parameter file, the result saved and read
// back by ezdxf; and the same run broken off by the user.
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

}  // namespace
