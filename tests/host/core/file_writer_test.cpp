// The one way files are written: beside the old file, flushed, then renamed over it; a full disk or a folder that
// refuses the file leaves the old file and its backup as they were.
#include "core/file_writer.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/file_size_limit.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

struct FileWriter : ::testing::Test {
    fs::path folder = fs::path(QX_TEST_TMP) / ("file-writer-" + std::to_string(getpid()));
    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    // Nothing but the files named is left in the folder (no half-written new file).
    std::size_t Files() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {})); }
};

TEST_F(FileWriter, ReplacesTheFileAndKeepsTheOldOneAsBackup) {
    const fs::path file = folder / "drawing.dxf", backup = folder / "drawing.bak";
    Write(file, "old");
    Write(backup, "older");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::wstring error;
    ASSERT_TRUE(qx::write_file_safely(file, "new", error, backup)) << error.c_str();
    EXPECT_EQ(Read(file), "new");
    EXPECT_EQ(Read(backup), "old");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Files(), 2u);

    // Through a symbolic link the file it points to is replaced; the link stays.
    fs::create_symlink("drawing.dxf", folder / "link.dxf");
    ASSERT_TRUE(qx::write_file_safely(folder / "link.dxf", "newer", error)) << error.c_str();
    EXPECT_TRUE(fs::is_symlink(folder / "link.dxf"));
    EXPECT_EQ(Read(file), "newer");
}

TEST_F(FileWriter, FullDiskLeavesTheOldFileAndItsBackup) {
    const fs::path file = folder / "drawing.dxf", backup = folder / "drawing.bak";
    Write(file, "old drawing");
    Write(backup, "older drawing");
    std::wstring error;
    {
        qxtest::FileSizeLimit disk(4096);
        // Written a piece at a time, as the drawing writer does.
        const auto lines = [](std::ostream& out) {
            for (int i = 0; i < 1000; ++i) out << "0\nLINE\n8\n0\n10\n1.5\n";
        };
        EXPECT_FALSE(qx::write_file_safely(file, lines, error, backup));
    }
    EXPECT_THAT(error, HasSubstr(L"cannot write " + file.wstring() + L": File too large"));
    EXPECT_THAT(error, HasSubstr(L"the file there is left as it was"));
    EXPECT_EQ(Read(file), "old drawing");
    EXPECT_EQ(Read(backup), "older drawing");
    EXPECT_EQ(Files(), 2u);
}

TEST_F(FileWriter, AFolderThatRefusesTheFileIsReported) {
    std::wstring error;
    EXPECT_FALSE(qx::write_file_safely(folder / "missing" / "drawing.dxf", "x", error));
    EXPECT_THAT(error, HasSubstr(L"missing/drawing.dxf: No such file or directory"));
    // A folder in the file's place is not replaced.
    fs::create_directories(folder / "taken.dxf");
    EXPECT_FALSE(qx::write_file_safely(folder / "taken.dxf", "x", error));
    EXPECT_THAT(error, HasSubstr(L"Is a directory"));
    EXPECT_TRUE(fs::is_directory(folder / "taken.dxf"));
}

}  // namespace
