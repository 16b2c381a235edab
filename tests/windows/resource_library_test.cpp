// Resource libraries: loaded by name like modules, strings, templates and pictures by id, errors by file and line.
#include <gtest/gtest.h>

#include <string>

#include "module_loading.h"
#include "resources.h"
#include "windows/loaded_modules.h"
#include "windows/resource_file.h"

namespace {

const std::wstring kFixtures = L"" QX_SOURCE_DIR "/tests/fixtures/windows/";

// A loaded resource library, freed at the end of the test.
struct Library {
    HMODULE module;
    explicit Library(const std::wstring& name) : module(LoadLibraryW(name.c_str())) {}
    ~Library() {
        if (module) FreeLibrary(module);
    }
};

std::wstring parse_error(const std::string& text) {
    std::wstring error;
    EXPECT_FALSE(qxwin::parse_resource_file(text, L"t.qxr", error));
    return error;
}

}  // namespace

// The file name is matched without regard to case, with "\" taken as a folder separator.
TEST(ResourceLibrary, LoadsByNameInAnyCaseAndGivesStrings) {
    Library lib(kFixtures + L"sample.qxr");
    ASSERT_NE(lib.module, nullptr);
    EXPECT_EQ(LoadLibraryW((kFixtures + L"SAMPLE.qxr").c_str()), lib.module);  // the same module, counted again
    EXPECT_EQ(FreeLibrary(lib.module), 1);
    std::wstring backslashes = kFixtures + L"sample.QXR";
    std::replace(backslashes.begin(), backslashes.end(), L'/', L'\\');
    backslashes[0] = L'/';
    EXPECT_EQ(GetModuleHandleW(backslashes.c_str()), lib.module);
    EXPECT_EQ(GetProcAddress(lib.module, "GetString1"), nullptr);

    wchar_t buffer[64];
    EXPECT_EQ(LoadStringW(lib.module, 1, buffer, 64), 34);
    EXPECT_STREQ(buffer, L"Nemohu načíst soubor \"format.qxr\".");
    EXPECT_EQ(LoadStringW(lib.module, 2, buffer, 64), 20);
    EXPECT_STREQ(buffer, L"Two\tparts\nand a line");
}

// Missing ids give "" and 0; a short buffer gets the text cut with its terminator; nothing is written past it.
TEST(ResourceLibrary, LoadStringCutsAndMisses) {
    Library lib(kFixtures + L"sample.qxr");
    wchar_t buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    EXPECT_EQ(LoadStringW(lib.module, 7, buffer, 5), 4);
    EXPECT_STREQ(buffer, L"Remo");
    EXPECT_EQ(buffer[5], L'#');
    EXPECT_EQ(LoadStringW(lib.module, 3, buffer, 8), 0);
    EXPECT_STREQ(buffer, L"");
    buffer[0] = L'#';
    EXPECT_EQ(LoadStringW(lib.module, 7, buffer, 0), 0);
    EXPECT_EQ(buffer[0], L'#');
    EXPECT_EQ(LoadStringW(nullptr, 7, buffer, 8), 0);
}

TEST(ResourceLibrary, DialogTemplatesKeepTheirControls) {
    Library lib(kFixtures + L"sample.qxr");
    const qxwin::ResourceFile* file = qxwin::resources_of(lib.module);
    ASSERT_NE(file, nullptr);
    const qxwin::DialogTemplate& d = file->dialogs.at(102);
    EXPECT_EQ(d.name, L"FormatDlg");
    EXPECT_EQ(d.caption, L"Formát výkresu");
    EXPECT_EQ(d.width, 300);
    ASSERT_EQ(d.controls.size(), 9u);
    const qxwin::ControlTemplate& combo = d.controls[2];
    EXPECT_EQ(combo.id, 1007);
    EXPECT_EQ(combo.kind, qxwin::ControlKind::Combo);
    EXPECT_EQ(combo.styles, qxwin::kStyleDropDownList);
    EXPECT_EQ(combo.items, (std::vector<std::wstring>{L"A4 297 x 210", L"A4 210 x 297"}));
    EXPECT_EQ(combo.rect.left, 100);
    EXPECT_EQ(combo.rect.bottom, 110);
    EXPECT_EQ(d.controls[0].styles, qxwin::kStyleGroup);
    EXPECT_EQ(d.controls[4].styles, qxwin::kStyleDisabled);
    EXPECT_EQ(d.controls[5].id, -1);
    EXPECT_EQ(d.controls[7].styles, qxwin::kStyleDefault);
    EXPECT_EQ(file->dialogs.at(103).name, L"103");  // no name given: the id
}

TEST(ResourceLibrary, IconsAndBitmapsByIdAsLongAsTheLibraryIsLoaded) {
    Library lib(kFixtures + L"sample.qxr");
    const HICON icon = LoadIconW(lib.module, MAKEINTRESOURCEW(107));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width, 4);
    EXPECT_EQ(icon->pixels, (std::vector<int>{0, 15, -1, 10, -1, -1, 1, 2}));
    const HBITMAP bitmap = LoadBitmapW(lib.module, MAKEINTRESOURCEW(180));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->pixels, (std::vector<int>{9, 12}));
    EXPECT_EQ(LoadIconW(lib.module, MAKEINTRESOURCEW(180)), nullptr);  // a bitmap is no icon
    EXPECT_EQ(LoadBitmapW(lib.module, L"NAMED"), nullptr);
}

// A file that cannot be read is not loaded, and the reason names the file and the line.
TEST(ResourceLibrary, BrokenFileIsNotLoaded) {
    EXPECT_EQ(LoadLibraryW((kFixtures + L"broken.qxr").c_str()), nullptr);
    EXPECT_EQ(qxwin::last_resource_error(), kFixtures + L"broken.qxr(3): unknown control kind \"slider\"");
    EXPECT_EQ(GetModuleHandleW(L"broken.qxr"), nullptr);
    EXPECT_EQ(LoadLibraryW((kFixtures + L"missing.qxr").c_str()), nullptr);
}

TEST(ResourceFile, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        const wchar_t* error;
    };
    const Case cases[] = {
        {"string 1 \"a\"\nstring 1 \"b\"", L"t.qxr(2): string 1 defined twice"},
        {"string 70000 \"a\"", L"t.qxr(1): a string id 70000 is out of range 0..65535"},
        {"string 1 \"open\n\"", L"t.qxr(1): unterminated text"},
        {"string 1 \"\\q\"", L"t.qxr(1): unknown escape \\q"},
        {"string 1 2", L"t.qxr(1): expected the string's text, found 2"},
        {"\n\nmenu 1 {}", L"t.qxr(3): expected string, dialog, icon or bitmap, found \"menu\""},
        {"string 1 \"a\" @", L"t.qxr(1): unexpected character '@'"},
        {"dialog 1 {\n  control 5 button \"\" 0 0 1 1\n  control 5 edit \"\" 0 0 1 1\n}",
         L"t.qxr(3): control 5 defined twice"},
        {"dialog 1 {\n control 5 button \"\" 0 0 1 1 wide\n}", L"t.qxr(2): unknown style \"wide\""},
        {"dialog 1 {\n control 5 button \"\" 0 0 -1 1\n}", L"t.qxr(2): width -1 is out of range 0..32767"},
        {"dialog 1 {\n control 5 edit \"\" 0 0 1 1\n items 5 \"a\"\n}",
         L"t.qxr(3): items for 5, which is no combo or list box above"},
        {"dialog 1 {\n caption \"x\"\n",
         L"t.qxr(3): expected caption, size, control or items in a dialog, found the "
         L"end of the file"},
        {"dialog 1 \"two words\" {}", L"t.qxr(1): a dialog name is one word"},
        {"icon 1 2 1 {\n \"0\"\n}", L"t.qxr(2): a row of 1 pixels, not 2"},
        {"icon 1 1 1 {\n \"0\"\n \"1\"\n}", L"t.qxr(3): more rows than the height 1"},
        {"icon 1 1 2 {\n \"0\"\n}", L"t.qxr(3): 1 rows, not 2"},
        {"bitmap 1 1 1 {\n \".\"\n}", L"t.qxr(2): pixel '.' is no colour 0-9 or a-f"},
        {"icon 1 300 1 {}", L"t.qxr(1): width 300 is out of range 1..256"},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_error(c.text), c.error) << c.text;
}

// Comments, a byte-order mark and an empty file are fine.
TEST(ResourceFile, CommentsAndByteOrderMark) {
    std::wstring error;
    auto file = qxwin::parse_resource_file("\xEF\xBB\xBF// only a comment\nstring 4 \"x\" // after\n", L"t", error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->strings.at(4), L"x");
    EXPECT_TRUE(qxwin::parse_resource_file("", L"t", error));
    // A file that is no UTF-8 is read in the host's ANSI code page.
    file = qxwin::parse_resource_file("string 5 \"\x8C\x63iana\"\n", L"t", error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->strings.at(5), L"\u015Aciana");
}

TEST(ModuleFileName, ProgramAndModulesFoundByAddress) {
    wchar_t path[4096];
    ASSERT_GT(GetModuleFileNameW(nullptr, path, 4096), 0u);
    EXPECT_NE(std::wstring(path).find(L"test_windows"), std::wstring::npos);

    HMODULE own = nullptr;
    ASSERT_TRUE(
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&LoadLibraryW), &own));
    ASSERT_GT(GetModuleFileNameW(own, path, 4096), 0u);
    EXPECT_NE(std::wstring(path).find(L"libqxwin"), std::wstring::npos);
    EXPECT_EQ(FreeLibrary(own), 0);  // not loaded through LoadLibraryW: nothing to give back

    wchar_t small[4] = {L'#', L'#', L'#', L'#'};
    EXPECT_EQ(GetModuleFileNameW(own, small, 3), 2u);
    EXPECT_EQ(small[2], L'\0');
    EXPECT_EQ(small[3], L'#');
}
