// Application objects started and ended with their module, their registry profile, and files opened by a wide path.
#include "application.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "wide_files.h"
#include "module_loading.h"
#include "registry.h"

namespace {

namespace fs = std::filesystem;

const fs::path kModules = fs::path(QX_OUT_DIR).parent_path() / "test_modules";

// A whole number of the test module's profile section, -1 when it is missing.
long Profile(const wchar_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Quavex Tests\\qx_test_app\\Life", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return -1;
    std::uint32_t value = 0;
    DWORD type = 0, size = sizeof value;
    const LSTATUS status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_DWORD ? static_cast<long>(value) : -1;
}

class Application : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(QX_TEST_TMP) /
                  ("application-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        setenv("QX_REGISTRY_FILE", (folder_ / "registry.reg").c_str(), 1);
    }
    void TearDown() override { unsetenv("QX_REGISTRY_FILE"); }
    fs::path folder_;
};

}  // namespace

// The application starts when its module is loaded, named after the module's file, and ends with the module's
// last reference; its profile lies under its registry key and name.
TEST_F(Application, StartsAndEndsWithItsModule) {
    const std::wstring path = (kModules / "qx_test_app.so").wstring();
    HMODULE module = LoadLibraryW(path.c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(Profile(L"Started"), 1);
    EXPECT_EQ(Profile(L"Ended"), -1);
    const auto name =
        reinterpret_cast<const wchar_t* (*)()>(reinterpret_cast<void (*)()>(GetProcAddress(module, "test_app_name")));
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name(), L"qx_test_app");
    EXPECT_EQ(LoadLibraryW(path.c_str()), module);  // a second reference starts nothing
    EXPECT_EQ(FreeLibrary(module), 1);
    EXPECT_EQ(Profile(L"Ended"), -1);
    EXPECT_EQ(FreeLibrary(module), 1);
    EXPECT_EQ(Profile(L"Ended"), 1);
    ASSERT_NE(LoadLibraryW(path.c_str()), nullptr);  // loaded again: the profile counts on
    EXPECT_EQ(Profile(L"Started"), 2);
    FreeLibrary(GetModuleHandleW(path.c_str()));
}

TEST_F(Application, RefusedStartFailsTheLoad) {
    EXPECT_EQ(LoadLibraryW((kModules / "qx_test_app_refusing.so").wstring().c_str()), nullptr);
    EXPECT_EQ(GetModuleHandleW(L"qx_test_app_refusing.so"), nullptr);
}

TEST_F(Application, ProfileWithoutRegistryKeyGivesTheFallback) {
    CWinApp app(L"Bare");
    EXPECT_EQ(app.GetProfileInt(L"S", L"V", 7), 7u);
    EXPECT_FALSE(app.WriteProfileInt(L"S", L"V", 1));
    app.SetRegistryKey(L"Quavex Tests");
    EXPECT_TRUE(app.WriteProfileInt(L"S", L"V", -2));
    EXPECT_EQ(static_cast<int>(app.GetProfileInt(L"S", L"V", 7)), -2);
}

// Backslashes separate folders and names match in any case; a new file keeps its name as given.
TEST_F(Application, WideOpenFindsFilesInAnyCase) {
    fs::create_directories(folder_ / "Data");
    std::ofstream(folder_ / "Data" / "Sizes.DEF") << "line\n";
    const std::wstring base = folder_.wstring();
    FILE* read = _wfopen((base + L"\\data\\SIZES.def").c_str(), L"rt");
    ASSERT_NE(read, nullptr);
    char text[8] = {};
    EXPECT_NE(std::fgets(text, sizeof text, read), nullptr);
    EXPECT_STREQ(text, "line\n");
    std::fclose(read);

    FILE* made = _wfopen((base + L"\\DATA\\New.txt").c_str(), L"w");
    ASSERT_NE(made, nullptr);
    std::fclose(made);
    EXPECT_TRUE(fs::exists(folder_ / "Data" / "New.txt"));

    EXPECT_EQ(_wfopen((base + L"\\missing\\x.txt").c_str(), L"w"), nullptr);
    EXPECT_EQ(_wfopen((base + L"\\Data\\none.txt").c_str(), L"r"), nullptr);
    EXPECT_EQ(_wfopen((base + L"\\Data").c_str(), L"r"), nullptr);  // a folder
    EXPECT_EQ(_wfopen(L"", L"r"), nullptr);
}
