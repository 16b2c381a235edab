// Settings kept in files: profile files by section and key, the registry file, and environment variables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/file_size_limit.h"
#include "core/files.h"
#include "editor/transcript.h"
#include "environment.h"
#include "profile.h"
#include "registry.h"

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// A folder of the running test's own: the tests run in parallel processes.
fs::path fresh_folder(const char* name) {
    const fs::path folder = fs::path(QX_TEST_TMP) /
                            (std::string(name) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::wstring get(const std::wstring& section, const std::wstring& key, const std::wstring& file,
                 const wchar_t* fallback = L"-") {
    wchar_t buffer[64];
    GetPrivateProfileStringW(section.c_str(), key.c_str(), fallback, buffer, 64, file.c_str());
    return buffer;
}

}  // namespace

TEST(Profile, MissingFileSectionOrKeyGivesTheFallback) {
    const std::wstring file = (fresh_folder("profile_missing") / "FORMAT.DAT").wstring();
    EXPECT_EQ(get(L"AKTUAL_SETTINGS", L"CHECK_INNER_BOX", file, L"1"), L"1");
    EXPECT_EQ(GetPrivateProfileIntW(L"AKTUAL_SETTINGS", L"CHECK_A4", 0, file.c_str()), 0u);
    wchar_t buffer[8] = L"#######";
    EXPECT_EQ(GetPrivateProfileStringW(L"S", L"K", nullptr, buffer, 8, file.c_str()), 0u);
    EXPECT_STREQ(buffer, L"");
    EXPECT_FALSE(fs::exists(file));
}

// Reading ignores case, blanks around keys and values and one pair of quotes; a short buffer gets the value cut.
TEST(Profile, ReadsWithWindowsRules) {
    const fs::path folder = fresh_folder("profile_read");
    write(folder / "format.dat",
          "; settings\r\n[Combo_WidthMM]\r\n 0 = 297 \r\n1=\"210\"\r\n2=\r\nnot a key\r\n[other]\r\n0=9\r\n");
    const std::wstring file = (folder / "FORMAT.DAT").wstring();  // found in another case
    EXPECT_EQ(get(L"COMBO_WIDTHMM", L"0", file), L"297");
    EXPECT_EQ(get(L"combo_widthmm", L"1", file), L"210");
    EXPECT_EQ(get(L"COMBO_WIDTHMM", L"2", file), L"");
    EXPECT_EQ(get(L"COMBO_WIDTHMM", L"3", file), L"-");
    EXPECT_EQ(get(L"OTHER", L"0", file), L"9");
    wchar_t small[3];
    EXPECT_EQ(GetPrivateProfileStringW(L"COMBO_WIDTHMM", L"0", L"", small, 3, file.c_str()), 2u);
    EXPECT_STREQ(small, L"29");
    EXPECT_EQ(GetPrivateProfileIntW(L"COMBO_WIDTHMM", L"0", 5, file.c_str()), 297u);
    EXPECT_EQ(GetPrivateProfileIntW(L"COMBO_WIDTHMM", L"2", 5, file.c_str()), 0u);  // present but no number
}

// Writing changes only its line, adds keys at the end of their section and sections at the end of the file.
TEST(Profile, WritingKeepsTheRestOfTheFile) {
    const fs::path folder = fresh_folder("profile_write");
    write(folder / "FORMAT.DAT", "; kept\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    std::wstring file = (folder / "FORMAT.DAT").wstring();
    std::replace(file.begin(), file.end(), L'/', L'\\');
    file[0] = L'/';
    EXPECT_TRUE(WritePrivateProfileStringW(L"a", L"X", L"10", file.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringW(L"A", L"z", L"", file.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringW(L"C", L"0", L"297", file.c_str()));
    EXPECT_EQ(read(folder / "FORMAT.DAT"), "; kept\r\n[A]\r\nX=10\r\nz=\r\n\r\n[B]\r\ny=2\r\n[C]\r\n0=297\r\n");
    EXPECT_TRUE(WritePrivateProfileStringW(L"A", L"x", nullptr, file.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringW(L"B", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(read(folder / "FORMAT.DAT"), "; kept\r\n[A]\r\nz=\r\n\r\n[C]\r\n0=297\r\n");
    EXPECT_FALSE(WritePrivateProfileStringW(L"A", L"x", L"1", (folder / "no" / "F.DAT").wstring().c_str()));
}

// A file written back keeps the encoding it was read in; a write cut short by a full disk leaves it whole and says so.
TEST(Profile, WritingKeepsTheEncodingAndAFullDiskLosesNothing) {
    const fs::path folder = fresh_folder("profile_encoding");
    const std::wstring file = (folder / "FORMAT.DAT").wstring();
    struct Case {
        std::string bytes, written;
    };
    const Case cases[] = {
        {"[A]\r\nn=\x8A"
         "ablona\r\n",
         "[A]\r\nn=\x8A"
         "ablona\r\nv=\xF2\r\n"},                                                    // CP1250
        {"[A]\r\nn=\xC5\xA0\r\n", "[A]\r\nn=\xC5\xA0\r\nv=\xC5\x88\r\n"},            // UTF-8
        {"\xEF\xBB\xBF[A]\r\nn=1\r\n", "\xEF\xBB\xBF[A]\r\nn=1\r\nv=\xC5\x88\r\n"},  // with its mark
    };
    for (const Case& c : cases) {
        write(folder / "FORMAT.DAT", c.bytes);
        EXPECT_TRUE(WritePrivateProfileStringW(L"A", L"v", L"\u0148", file.c_str()));
        EXPECT_EQ(read(folder / "FORMAT.DAT"), c.written);
    }
    qx::clear_transcript();
    {
        qxtest::FileSizeLimit disk(8);
        EXPECT_FALSE(WritePrivateProfileStringW(L"A", L"w", L"a longer value than the disk holds", file.c_str()));
    }
    EXPECT_EQ(read(folder / "FORMAT.DAT"), cases[2].written);
    EXPECT_NE(
        qx::transcript().text.find(L"cannot write " + file + L": File too large; the file there is left as it was"),
        std::wstring::npos)
        << qx::transcript().text;
}

// Files of the installed data folder, which may be read-only, are read there until the user has his own copy in his
// data folder, where every write goes; the installed file never changes.
TEST(Profile, InstalledFilesAreWrittenToTheUsersDataFolder) {
    const fs::path installed = fresh_folder("installed_data"), user = fresh_folder("user_data");
    const std::wstring data = qx::data_folder();
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::string old_xdg = xdg ? xdg : "";
    qx::set_data_folder(installed.wstring());
    setenv("XDG_DATA_HOME", user.c_str(), 1);
    fs::create_directories(installed / "DAT");
    write(installed / "DAT" / "FORMAT.DAT", "[A]\r\nx=1\r\n");
    const std::wstring file = (installed / "dat" / "format.dat").wstring();  // as the product may spell it
    EXPECT_EQ(get(L"A", L"x", file), L"1");
    EXPECT_TRUE(WritePrivateProfileStringW(L"A", L"y", L"2", file.c_str()));
    EXPECT_EQ(read(installed / "DAT" / "FORMAT.DAT"), "[A]\r\nx=1\r\n");
    EXPECT_EQ(read(user / "qxcad" / "DAT" / "FORMAT.DAT"), "[A]\r\nx=1\r\ny=2\r\n");
    EXPECT_EQ(get(L"A", L"y", file), L"2");
    // A user's data folder that cannot be made: the write fails with the reason, the installed file stays.
    write(user / "file", "");
    setenv("XDG_DATA_HOME", (user / "file").c_str(), 1);
    qx::clear_transcript();
    EXPECT_FALSE(WritePrivateProfileStringW(L"A", L"z", L"3", file.c_str()));
    EXPECT_NE(qx::transcript().text.find(L"FORMAT.DAT: Not a directory"), std::wstring::npos) << qx::transcript().text;
    EXPECT_EQ(read(installed / "DAT" / "FORMAT.DAT"), "[A]\r\nx=1\r\n");
    qx::set_data_folder(data);
    if (xdg)
        setenv("XDG_DATA_HOME", old_xdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST(Environment, ValuesFromTheProcessAndTheInstalledDefaults) {
    setenv("QX_SETTINGS_TEST", "abc", 1);
    wchar_t buffer[8] = L"#######";
    EXPECT_EQ(GetEnvironmentVariableW(L"QX_SETTINGS_TEST", buffer, 8), 3u);
    EXPECT_STREQ(buffer, L"abc");
    wchar_t small[3] = L"##";
    EXPECT_EQ(GetEnvironmentVariableW(L"QX_SETTINGS_TEST", small, 3), 4u);  // the size it needs
    EXPECT_STREQ(small, L"##");
    EXPECT_EQ(GetEnvironmentVariableW(L"QX_SETTINGS_NOT_SET", buffer, 8), 0u);
    unsetenv("QX_SETTINGS_TEST");
    unsetenv("QXDAT");
    wchar_t folder[4096];
    ASSERT_GT(GetEnvironmentVariableW(L"QXDAT", folder, 4096), 0u);  // the installed data folder
    EXPECT_TRUE(fs::is_directory(fs::path(folder)));
}

class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fresh_folder("registry");
        use(folder_ / "registry.reg");
    }
    void TearDown() override { unsetenv("QX_REGISTRY_FILE"); }
    static void use(const fs::path& file) { setenv("QX_REGISTRY_FILE", file.c_str(), 1); }
    fs::path folder_;
};

// Values written by one run are read by the next (another file in between makes the registry read anew).
TEST_F(Registry, ValuesSurviveInTheFile) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Zumaro\\Quavex 2000\\QXRWIN\\SETTINGS", 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    const DWORD width = 150;
    EXPECT_EQ(RegSetValueExW(key, L"Výrobce", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&width), 4), ERROR_SUCCESS);
    const std::wstring name = L"a \"b\" \\c";
    EXPECT_EQ(RegSetValueExW(key, L"Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                             static_cast<DWORD>((name.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    const BYTE hardware = 1;
    EXPECT_EQ(RegSetValueExW(key, nullptr, 0, REG_BINARY, &hardware, 1), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(read(folder_ / "registry.reg"),
              "; The current user's registry, kept by qxcad.\r\n"
              "\r\n[HKEY_CURRENT_USER\\Software]\r\n"
              "\r\n[HKEY_CURRENT_USER\\Software\\Zumaro]\r\n"
              "\r\n[HKEY_CURRENT_USER\\Software\\Zumaro\\Quavex 2000]\r\n"
              "\r\n[HKEY_CURRENT_USER\\Software\\Zumaro\\Quavex 2000\\QXRWIN]\r\n"
              "\r\n[HKEY_CURRENT_USER\\Software\\Zumaro\\Quavex 2000\\QXRWIN\\SETTINGS]\r\n"
              "\"Výrobce\"=dword:00000096\r\n\"Name\"=\"a \\\"b\\\" \\\\c\"\r\n@=hex:01\r\n");

    use(folder_ / "other.reg");
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Zumaro", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    use(folder_ / "registry.reg");
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"software\\zumaro\\QUAVEX 2000\\qxrwin\\settings", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD type = 0, value = 0, size = 4;
    EXPECT_EQ(RegQueryValueExW(key, L"VÝROBCE", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(value, 150u);
    size = 0;
    EXPECT_EQ(RegQueryValueExW(key, L"Name", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, (name.size() + 1) * sizeof(wchar_t));
    wchar_t text[32];
    DWORD small = 8;
    EXPECT_EQ(RegQueryValueExW(key, L"Name", nullptr, &type, reinterpret_cast<LPBYTE>(text), &small), ERROR_MORE_DATA);
    EXPECT_EQ(small, size);
    EXPECT_EQ(RegQueryValueExW(key, L"Name", nullptr, &type, reinterpret_cast<LPBYTE>(text), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(text), name);
    BYTE byte = 0;
    size = 1;
    EXPECT_EQ(RegQueryValueExW(key, L"", nullptr, &type, &byte, &size), ERROR_SUCCESS);
    EXPECT_EQ(byte, 1);
    EXPECT_EQ(RegDeleteValueW(key, L"Name"), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExW(key, L"Name", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExW(key, L"Name", nullptr, &type, nullptr, &size), ERROR_INVALID_HANDLE);
}

// A registry file in the ANSI code page stays in it when a value is written.
TEST_F(Registry, WrittenBackInItsEncoding) {
    write(folder_ / "registry.reg", "[HKEY_CURRENT_USER\\Software]\r\n\"\x8A\"=dword:00000001\r\n");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    const DWORD two = 2;
    EXPECT_EQ(RegSetValueExW(key, L"\u0148", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), 4), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_NE(read(folder_ / "registry.reg").find("\"\x8A\"=dword:00000001\r\n\"\xF2\"=dword:00000002\r\n"),
              std::string::npos)
        << read(folder_ / "registry.reg");
}

// Lines that cannot be read are reported with the file and line and skipped; the rest is read.
TEST_F(Registry, DamagedLinesAreSkipped) {
    write(folder_ / "registry.reg",
          "\"orphan\"=dword:00000001\n[HKEY_LOCAL_MACHINE\\X]\n\"lost\"=hex:01\n[HKEY_CURRENT_USER\\Software\\Zumaro\\"
          "OpenGL]\n\"UseHardware\"=hex:1\n\"Good\"=dword:0000000a\nnonsense\n");
    qx::clear_transcript();
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Zumaro\\OpenGL", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0, value = 0, size = 4;
    EXPECT_EQ(RegQueryValueExW(key, L"UseHardware", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExW(key, L"Good", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(value, 10u);
    RegCloseKey(key);
    const std::wstring& t = qx::transcript().text;
    const std::wstring file = (folder_ / "registry.reg").wstring();
    for (const std::wstring& message :
         {file + L"(1): a value outside a key", file + L"(2): a key path starts with HKEY_CURRENT_USER",
          file + L"(3): a value outside a key",
          file + L"(5): bytes are pairs of hexadecimal digits separated by commas",
          file + L"(7): a value line starts with \"NAME\" or @"})
        EXPECT_NE(t.find(L"Registry " + message), std::wstring::npos) << message;
}
