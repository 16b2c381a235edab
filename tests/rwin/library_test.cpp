// The library manager opened from the roof-window dialog over the library of QXRWIN.ARX: choosing a product, adding,
// renaming and deleting manufacturers and products, refused names, sorting, read-only manufacturers, column widths.
#include <cstdint>

#include "editor/input_queue.h"
#include "registry.h"
#include "rwin/rwin_fixture.h"
#include "text_conversion.h"

using namespace rwin_test;

namespace {

// The library file's text (it is kept in the ANSI code page).
std::wstring Wide(const std::string& bytes) {
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
    return text;
}

}  // namespace

class Library : public RoofWindow {
protected:
    void SetUp() override {
        RoofWindow::SetUp();
        UseSampleLibrary();
    }
    std::wstring File() const { return Wide(LibraryText()); }
};

// The chosen product's sizes and opening type arrive in the dialog, which writes them back on OK.
TEST_F(Library, ChosenProductArrivesInTheDialog) {
    rwin_data block = FilledBlock();
    EXPECT_EQ(Run(block,
                  L"click 1004\nexpect CRwinLib\nselect 1031 1\nselect 1032 1\nclick 1\nexpect CRwinDlg\n"
                  L"click 1\n"),
              1);
    EXPECT_EQ(BlockText(block.size1), L"0.9400");
    EXPECT_EQ(BlockText(block.size2), L"1.4000");
    EXPECT_EQ(BlockText(block.size3), L"0.0900");
    EXPECT_EQ(BlockText(block.size4), L"0.0500");
    EXPECT_EQ(BlockText(block.size8), L"1.4402");
    EXPECT_EQ(BlockText(block.type_code), L"EOL");
    EXPECT_EQ(BlockText(block.manufacturer), L"Střešní okna Novák");
    EXPECT_EQ(BlockText(block.product), L"SN 94/140");

    // A double click chooses too; in a millimetre drawing the sizes come in millimetres.
    SetSymbol(L"QX_UNITS_M-MM");
    block = FilledBlock();
    EXPECT_EQ(Run(block, L"click 1004\ndclick 1032 2\nclick 1\n"), 1);
    EXPECT_EQ(BlockText(block.size1), L"780.0");
    EXPECT_EQ(BlockText(block.type_code), L"B");
    EXPECT_EQ(BlockText(block.product), L"LV 78/140");
}

// A new manufacturer and a new product, each named while its label edit runs; the product takes the dialog's sizes
// (in metres) and opening type. Cancel in the manager keeps what the library was told.
TEST_F(Library, AddAndRenameAManufacturerAndAProduct) {
    rwin_data block = FilledBlock();
    EXPECT_EQ(Run(block,
                  L"click 1004\nrselect 1031 -1\nexpect Menu\nclick 32777\nset 1031 Okna Plus\n"
                  L"key 1031 enter\nrselect 1032 -1\nclick 32773\nset 1032 OP 1\nkey 1032 enter\n"
                  L"cancel\ncancel\n"),
              2);
    EXPECT_NE(File().find(L"[Okna Plus]\r\nOP 1 ; 0.7800 ; 1.1800 ; 0.1000 ; 0.0500 ; E\r\n"), std::wstring::npos)
        << LibraryText();
    EXPECT_EQ(qx::script_error_count(), 0);
    const auto& menus = qxwin::tracked_menus();
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0].items,
              (std::vector<std::wstring>{L"32777 \"Nový výrobce\"", L"32776 \"Přejmenovat výrobce\" (disabled)",
                                         L"32775 \"Smazat výrobce\" (disabled)"}));

    // New names take the lowest free number.
    std::ofstream(folder_ / "dat" / "QXRWIN.DAT")
        << "[X]\nV\xfdrobek1 ; 1 ; 1 ; 1 ; 1 ; B\nV\xfdrobek3 ; 1 ; 1 ; 1 ; 1 ; B\n";
    block = FilledBlock();
    Run(block, L"click 1004\nrselect 1032 -1\nclick 32773\nkey 1032 escape\nclick 1\nclick 1\n");
    EXPECT_NE(File().find(L"Výrobek2 ; 0.7800"), std::wstring::npos) << LibraryText();
}

// A library saved as UTF-8 with LF line ends stays so when a manufacturer is added: no name of it becomes "?".
TEST_F(Library, WrittenBackInItsEncoding) {
    std::ofstream(folder_ / "dat" / "QXRWIN.DAT") << "[\xCE\xA9 Okna]\nOK 1 ; 1 ; 1 ; 1 ; 1 ; B\n";  // "Ω Okna"
    rwin_data block = FilledBlock();
    Run(block, L"click 1004\nrselect 1031 -1\nclick 32777\nset 1031 Nov\u00E1\nkey 1031 enter\ncancel\ncancel\n");
    EXPECT_NE(LibraryText().find("[\xCE\xA9 Okna]\nOK 1 ;"), std::string::npos) << LibraryText();
    EXPECT_NE(LibraryText().find("[Nov\xC3\xA1]"), std::string::npos) << LibraryText();
}

// Deleting asks first when QX_DOTAZ_YN is set; a read-only manufacturer is not deleted; deleting the last
// manufacturer selects the one before it.
TEST_F(Library, DeleteProductsAndManufacturers) {
    SetSymbol(L"QX_DOTAZ_YN");
    qxwin::record_dialog_views(true);
    rwin_data block = FilledBlock();
    Run(block,
        L"click 1004\nselect 1031 1\nselect 1032 0\nkey 1032 delete\nexpect MessageBox\nclick no\n"
        L"key 1032 delete\nclick yes\nkey 1031 delete\nclick yes\nkey 1031 delete\ncancel\ncancel\n");
    const std::wstring file = File();
    EXPECT_EQ(file.find(L"Novák"), std::wstring::npos) << LibraryText();
    EXPECT_NE(file.find(L"[Lumen] readonly\r\nLK 55/78"), std::wstring::npos) << LibraryText();
    const auto& boxes = qxwin::message_boxes();
    ASSERT_EQ(boxes.size(), 3u);  // none for the read-only manufacturer
    EXPECT_EQ(boxes[0].text, L"Smazat vybraný výrobek?");
    EXPECT_EQ(boxes[0].caption, L"Knihovna střešních oken");
    EXPECT_EQ(boxes[2].text, L"Smazat vybraného výrobce se všemi jeho výrobky?");
    const auto& views = qxwin::dialog_views();
    const std::wstring last = views[views.size() - 2];  // the manager before its Cancel
    EXPECT_TRUE(Shows(last, L"0: \"Lumen\" image 5 (selected) (focused)")) << last;
    EXPECT_TRUE(Shows(last, L"0: \"LK 55/78\" | \"0.5500\" | \"0.7800\" | \"0.1000\" | \"0.0500\" | \"E\" image 0"));
}

// A name another item has (in any letter case) is refused with a message; a name with a character the library
// cannot keep goes back to the old one, which the library is then told as both names.
TEST_F(Library, RefusedNames) {
    qxwin::record_dialog_views(true);
    rwin_data block = FilledBlock();
    Run(block,
        L"click 1004\nselect 1031 1\nselect 1032 0\nkey 1032 f2\nset 1032 sn 94/140\nkey 1032 enter\n"
        L"expect MessageBox\nclick 1\nkey 1032 f2\nset 1032 SN-1\nkey 1032 enter\ncancel\ncancel\n");
    ASSERT_EQ(qxwin::message_boxes().size(), 1u);
    EXPECT_EQ(qxwin::message_boxes()[0].text, L"Výrobek tohoto jména už výrobce má.");
    EXPECT_EQ(qxwin::message_boxes()[0].type, MB_OK | MB_ICONEXCLAMATION);
    const std::wstring file = File();
    EXPECT_NE(file.find(L"SN 74/118 ;"), std::wstring::npos);
    EXPECT_NE(file.find(L"SN 94/140 ;"), std::wstring::npos);
    const auto& views = qxwin::dialog_views();
    EXPECT_TRUE(Shows(views[views.size() - 2], L"0: \"SN 74/118\""));
    // F2 on a read-only manufacturer's product starts nothing.
    block = FilledBlock();
    qxwin::record_dialog_views(true);
    Run(block, L"click 1004\nselect 1032 0\nkey 1032 f2\ncancel\ncancel\n");
    EXPECT_FALSE(Shows(qxwin::dialog_views().back(), L"editing"));
}

// A click on the header advances the sort: by name, backwards, and back to the library's order.
TEST_F(Library, SortByTheHeader) {
    std::ofstream(folder_ / "dat" / "QXRWIN.DAT") << "[b]\n[C]\n[a]\n";
    qxwin::record_dialog_views(true);
    rwin_data block = FilledBlock();
    Run(block, L"click 1004\nheader 1031 0\nheader 1031 0\nheader 1031 0\ncancel\ncancel\n");
    const auto& views = qxwin::dialog_views();
    const auto order = [&](size_t view) {
        const std::wstring& v = views[view];
        return std::to_wstring(v.find(L"\"a\"") < v.find(L"\"b\"")) +
               std::to_wstring(v.find(L"\"b\"") < v.find(L"\"C\""));
    };
    ASSERT_GE(views.size(), 5u);
    EXPECT_EQ(order(1), L"01");  // b C a
    EXPECT_EQ(order(2), L"11");  // a b C
    EXPECT_EQ(order(3), L"00");  // C b a
    EXPECT_EQ(order(4), L"01");
}

// The column widths live in the library's registry profile: read when the manager opens, written when it ends.
TEST_F(Library, ColumnWidthsInTheProfile) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Zumaro\\Quavex 2000\\QXRWIN\\SETTINGS", 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    const std::uint32_t width = 210;
    RegSetValueExW(key, L"Výrobce", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&width), 4);
    RegCloseKey(key);
    qxwin::record_dialog_views(true);
    rwin_data block = FilledBlock();
    Run(block, L"click 1004\ncancel\ncancel\n");
    EXPECT_TRUE(Shows(qxwin::dialog_views().at(1), L"1031 listview \"\" columns \"Výrobce\" 210\n"));
    EXPECT_TRUE(Shows(qxwin::dialog_views().at(1), L"\"Výrobek\" 150 \"Šířka\" 60"));
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Zumaro\\Quavex 2000\\QXRWIN\\SETTINGS", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    std::uint32_t saved = 0;
    DWORD type = 0, size = sizeof saved;
    EXPECT_EQ(RegQueryValueExW(key, L"Typ otevírání", nullptr, &type, reinterpret_cast<LPBYTE>(&saved), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(saved, 60u);
    RegCloseKey(key);
}

// Without QXRWIN.DAT the library cannot be opened.
TEST_F(Library, NoLibraryFileNoButton) {
    std::filesystem::remove(folder_ / "dat" / "QXRWIN.DAT");
    qxwin::record_dialog_views(true);
    rwin_data block = FilledBlock();
    Run(block, L"cancel\n");
    EXPECT_TRUE(Shows(qxwin::dialog_views().front(), L"1004 button \"Knihovna...\" (disabled)"));
}
