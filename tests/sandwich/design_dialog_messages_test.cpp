// The design dialog's error tile: every message the dialog puts there shows whole, within the tile's width.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "dcl/dialog_runtime.h"
#include "sandwich/sketch_dialogs.h"

namespace {

// The texts of dictionary 2 as shipped, by number.
std::map<int, std::wstring> Dictionary2Texts() {
    std::wifstream in(std::filesystem::path(QX_SOURCE_DIR) / "data/messages/qxads02.txt");
    std::map<int, std::wstring> texts;
    for (std::wstring line; std::getline(in, line);) {
        const std::size_t tab = line.find(L'\t');
        if (tab == std::wstring::npos || tab == 0 || !std::iswdigit(line[0])) continue;
        texts[std::stoi(line.substr(0, tab))] = line.substr(tab + 1, line.find(L'\t', tab + 1) - tab - 1);
    }
    return texts;
}

TEST(DesignDialogMessages, EachShowsWholeInTheErrorTile) {
    int dcl = -1;
    ads_hdlg h = nullptr;
    const std::wstring file = (std::filesystem::path(QX_SOURCE_DIR) / "data/QX058.DCL").wstring();
    ASSERT_EQ(ads_load_dialog(file.c_str(), &dcl), RTNORM);
    ASSERT_EQ(ads_new_dialog(L"design_wall", dcl, nullptr, &h), RTNORM);
    wchar_t width_text[16] = {};
    ASSERT_EQ(ads_get_attr(h, L"error", L"width", width_text, 16), RTNORM);
    const std::size_t width = std::wcstoul(width_text, nullptr, 10);
    ASSERT_GT(width, 0u);
    const auto texts = Dictionary2Texts();
    // Typed numbers and heights, the composition tiles, the arc panel's lengths, and what a picked wall gave.
    for (int n :
         {2748, 3627, 3648, 3649, 3532, 3642, 3620, 3622, 3630, 3631, 3632, 3633, 3634, 3635, 3636, 3637, 3646}) {
        ASSERT_TRUE(texts.count(n)) << n;
        const std::wstring& text = texts.at(n);
        EXPECT_LE(text.size(), width) << n;
        SetDesignError(h, text.c_str());
        EXPECT_EQ(qx::dcl::inspect_tile(h, L"error")->value, text) << n;
    }
    SetDesignError(nullptr, L"");
    ads_term_dialog();
    ads_unload_dialog(dcl);
}

}  // namespace
