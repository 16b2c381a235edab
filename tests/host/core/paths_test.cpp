// File names are bytes: every name the system gives comes back to it unchanged through the wide text the host holds,
// and no conversion throws, whatever the locale.
#include "core/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

TEST(Paths, EveryByteSequenceGoesBackUnchanged) {
    const std::string cases[] = {
        "plain.dxf",
        "caf\xC3\xA9.dxf",            // UTF-8: shown as its text
        "caf\xE9.dxf",                // Latin-1: a byte that starts no sequence
        "\xC0\x80",                   // an overlong form of NUL
        "\xED\xB2\x80",               // a surrogate written as UTF-8 (it must not meet an escaped byte)
        "\xF4\x90\x80\x80",           // past U+10FFFF
        "\xE2\x82",                   // a sequence cut short
        "\xF0\x9F\x8F\xA0 \xFF\xFE",  // a character beyond the BMP, then bytes that are never UTF-8
    };
    for (const std::string& bytes : cases) {
        EXPECT_EQ(qx::name_to_bytes(qx::name_from_bytes(bytes)), bytes);
        EXPECT_EQ(qx::to_path(qx::from_path(fs::path(bytes))).native(), bytes);
    }
    EXPECT_EQ(qx::name_from_bytes("caf\xC3\xA9"), L"café");
    EXPECT_EQ(qx::name_from_bytes("caf\xE9"), std::wstring(L"caf") + wchar_t(0xDCE9));

    std::mt19937 random(15);
    std::uniform_int_distribution<int> byte(1, 255);
    for (int n = 0; n < 2000; ++n) {
        std::string bytes(n % 12, ' ');
        for (char& c : bytes) c = char(byte(random));
        ASSERT_EQ(qx::name_to_bytes(qx::name_from_bytes(bytes)), bytes);
    }
}

// Wide text that holds no escaped byte is written as UTF-8; a character no name can hold never throws.
TEST(Paths, WideNamesBecomeUtf8) {
    EXPECT_EQ(qx::name_to_bytes(L"Ściana.dxf"),
              "\xC5\x9A"
              "ciana.dxf");
    EXPECT_EQ(qx::name_to_bytes(std::wstring(1, wchar_t(0xD800))), "\xEF\xBF\xBD");
    EXPECT_EQ(qx::to_path(L"dir/Ściana.dxf").filename().native(),
              "\xC5\x9A"
              "ciana.dxf");
}

// A file whose name is not UTF-8 is found by the name read from its folder.
TEST(Paths, FolderEntriesFindTheirFiles) {
    const fs::path folder = fs::path(QX_TEST_TMP) / "paths-\xE9\xFF";
    fs::create_directories(folder);
    std::ofstream(folder / "\xE9t\xE9.txt") << "x";
    std::wstring name;
    for (const auto& entry : fs::directory_iterator(folder)) name = qx::from_path(entry.path());
    EXPECT_TRUE(fs::exists(qx::to_path(name)));
    EXPECT_TRUE(std::ifstream(qx::to_path(name)).good());
    EXPECT_EQ(qx::absolute_name(L"x"), qx::from_path(fs::current_path() / "x"));
}

}  // namespace
