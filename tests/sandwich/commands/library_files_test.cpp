// The composition library as qxcad keeps it: the installed library is read until the user has his own copy in his
// data folder, where every change goes; a folder or a disk that refuses the library leaves the old one whole, says
// why and fails the session.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "common/qxcad_run.h"

namespace {

using namespace qxrun;

std::string AddScript(const std::string& name) {
    return Write("add-" + name + ".scr", "qx057x\nclick library_add_button\nenter rename_edit " + name + "\ncancel\n");
}

// QXDAT and the user's data folder of the test's own, put back afterwards.
struct LibraryFiles : ::testing::Test {
    const fs::path installed = fs::path(QX_OUT_DIR) / "data" / "QXWALL.TXT";
    const fs::path user = TempPath("user-data");
    std::string old_xdg, old_qxdat;
    bool had_xdg = false, had_qxdat = false;

    void SetUp() override {
        if (const char* v = std::getenv("XDG_DATA_HOME")) had_xdg = true, old_xdg = v;
        if (const char* v = std::getenv("QXDAT")) had_qxdat = true, old_qxdat = v;
        unsetenv("QXDAT");
        fs::remove_all(user);
        fs::create_directories(user);
        setenv("XDG_DATA_HOME", user.c_str(), 1);
    }
    void TearDown() override {
        had_xdg ? setenv("XDG_DATA_HOME", old_xdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
        had_qxdat ? setenv("QXDAT", old_qxdat.c_str(), 1) : unsetenv("QXDAT");
    }
};

TEST_F(LibraryFiles, TheUsersCopyTakesTheChangesAndTheInstalledOneStays) {
    const std::string before = Read(installed);
    ASSERT_FALSE(before.empty());
    Result r = Qxcad({"-s", AddScript("MINE")});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(Read(installed), before);
    const std::string first = Read(user / "qxcad" / "QXWALL.TXT");
    EXPECT_EQ(first.substr(0, before.size()), before) << "the user's copy starts from the installed library";
    EXPECT_NE(first.find("\n*MINE\n"), std::string::npos) << first;
    // The next session reads the user's copy.
    r = Qxcad({"-s", AddScript("MINE2")});
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string second = Read(user / "qxcad" / "QXWALL.TXT");
    EXPECT_EQ(second.substr(0, first.size()), first);
    EXPECT_NE(second.find("\n*MINE2\n"), std::string::npos) << second;
    EXPECT_EQ(Read(installed), before);
}

TEST_F(LibraryFiles, AFolderOrADiskThatRefusesTheLibraryLosesNothing) {
    const std::string before = Read(installed);
    // The user's data folder cannot be made: a file stands where it should be.
    std::ofstream(user / "file") << "";
    setenv("XDG_DATA_HOME", (user / "file").c_str(), 1);
    Result r = Qxcad({"-s", AddScript("MINE")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("qxcad/QXWALL.TXT: Not a directory"), std::string::npos) << r.out;
    EXPECT_EQ(Read(installed), before);

    // A library of the user's own (QXDAT) on a disk that is full after 512 bytes: the library is longer.
    const fs::path own = user / "own";
    fs::create_directories(own);
    for (const char* file : {"QX058.PAR", "quavex.isl", "QXWALL.TXT"})
        fs::copy_file(installed.parent_path() / file, own / file);
    setenv("QXDAT", own.c_str(), 1);
    r = QxcadOnFullDisk(1, {"-s", AddScript("MINE")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("QXWALL.TXT: File too large; the file there is left as it was"), std::string::npos) << r.out;
    EXPECT_EQ(Read(own / "QXWALL.TXT"), before);
}

}  // namespace
