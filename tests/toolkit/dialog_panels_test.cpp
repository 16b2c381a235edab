// The history edit box, the distance picks and the paged image chooser in small dialogs driven by session scripts.
#include "toolkit/dialog_panels.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "dcl/dialog_runtime.h"
#include "toolkit/dialog_runner.h"
#include "toolkit/image_chooser.h"
#include "toolkit/panel_session.h"

namespace {

using ::testing::HasSubstr;
using toolkittest::PanelSession;

// ---- History edit box with a pick button -------------------------------------------------------------------------

struct HistDialog {
    hist_edit_data record{};
    ads_hdlg handle = nullptr;
    pick_request request{};
    double picked = 0;
    std::vector<std::wstring> values;  // what the value callback got: "text enter" or "button"
};
HistDialog hist;

void HistAfterPick(pick_request* request) {
    std::swprintf(hist.record.value, kHistValueSize, L"%.3f", *request->distance);
}

// Typed or chosen values are taken as they are; the button asks for the value in the drawing.
int HistValue(ads_hdlg handle, hist_edit_data* record, const wchar_t* text, int enter, void*) {
    if (!handle) {
        hist.values.push_back(L"button");
        hist.request = pick_request{kPickPositive, L"Thickness", &hist.picked, HistAfterPick};
        hist.picked = std::wcstod(record->value, nullptr);
        return DlgHideForPick(0, PickDistanceCallback, &hist.request);
    }
    hist.values.push_back(std::wstring(text) + L" " + std::to_wstring(enter));
    ads_set_tile(handle, record->edit_key, text);
    std::wcsncpy(record->value, text, kHistValueSize - 1);
    return 0;
}

int HistInit(ads_hdlg handle, void*) { return HistEditInstall(handle, &hist.record, 1); }

void AddHistory(const wchar_t* entry) {
    wchar_t e[kHistEntrySize] = {};
    std::wcsncpy(e, entry, kHistEntrySize - 1);
    ArrayAdd(&hist.record.history, sizeof e, e);
}

int RunHistDialog(PanelSession& s, const wchar_t* value) {
    hist = HistDialog{};
    std::wcscpy(hist.record.edit_key, L"thickness");
    std::wcscpy(hist.record.popup_key, L"thickness_hist");
    std::wcscpy(hist.record.button_key, L"thickness_pick");
    std::wcscpy(hist.record.value, value);
    hist.record.history.grow = 5;
    for (const wchar_t* entry : {L"Thickness", L"0.300", L"0.450"}) AddHistory(entry);
    hist.record.callback = HistValue;
    const int status = DlgRun(s.dcl, &hist.handle, L"hist_test", NULLCB, HistInit, nullptr, nullptr, nullptr);
    ArrayFree(&hist.record.history);
    return status;
}

// The popup offers the earlier values (its title line changes nothing); a picked distance lands in the field after
// the dialog reopens; a negative distance is refused by the host and asked again.
TEST(HistoryEditBox, EarlierValuesAndAPickedDistance) {
    PanelSession s(
        L"select thickness_hist 2\nselect thickness_hist 0\nclick thickness_pick\n-1\n0.8\nset thickness 0.9\n"
        L"click accept\n");
    EXPECT_EQ(RunHistDialog(s, L"0.250"), DLGOK);
    EXPECT_EQ(hist.values, (std::vector<std::wstring>{L"0.450 0", L"button", L"0.9 0"}));  // typed, not Enter
    EXPECT_STREQ(hist.record.value, L"0.9");
    EXPECT_THAT(s.shown(0), HasSubstr(L"edit_box [thickness] \"Thickness\" = \"0.250\" (focus)"));
    EXPECT_THAT(s.shown(0), HasSubstr(L"list: 0=\"Thickness\" 1=\"0.300\" 2=\"0.450\""));
    EXPECT_THAT(s.shown(1), HasSubstr(L"edit_box [thickness] \"Thickness\" = \"0.450\""));
    EXPECT_THAT(s.shown(2), HasSubstr(L"popup_list [thickness_hist] = \"0\""));
    EXPECT_THAT(s.shown(3), HasSubstr(L"edit_box [thickness] \"Thickness\" = \"0.800\""));  // reopened
    EXPECT_THAT(s.transcript(), HasSubstr(L"\nThickness <0.450>: -1\nValue must be positive.\nThickness <0.450>: 0.8"));
    EXPECT_TRUE(s.all_input_used());
}

// Enter or Escape at the picked distance keep the value, and the dialog comes back.
TEST(HistoryEditBox, EnterOrEscapeKeepTheValue) {
    for (const wchar_t* answer : {L"", L"<esc>"}) {
        PanelSession s(std::wstring(L"click thickness_pick\n") + answer + L"\nclick accept\n");
        EXPECT_EQ(RunHistDialog(s, L"0.250"), DLGOK);
        EXPECT_STREQ(hist.record.value, L"0.250");
        EXPECT_TRUE(s.all_input_used());
    }
}

// Enter in an empty box without a value ends the dialog with status 2; OK is not offered without a value.
TEST(HistoryEditBox, EnterInAnEmptyBoxEndsWithStatus2) {
    PanelSession s(L"enter thickness\n");
    EXPECT_EQ(RunHistDialog(s, L""), 2);
    EXPECT_THAT(s.shown(0), HasSubstr(L"button [accept] \"OK\" (disabled)"));
}

// ---- Paged image chooser ------------------------------------------------------------------------------------------

struct ChooserRun {
    std::vector<std::wstring> items;
    std::vector<std::wstring> log;  // one line per selection callback: the selection, the page and its buttons
    int deletes = 0;
    int extras = 0;
};
ChooserRun chooser;

const image_chooser_desc kDesc = {0,      L"chooser_test", L"Choose an item", 8,         L"img",
                                  L"txt", L"next",         L"prev",           L"delete", L"extra"};

void DrawItem(ads_hdlg handle, const wchar_t* image_key, const wchar_t* text_key, int index, void* items) {
    short cx = 0, cy = 0;
    ads_dimensions_tile(handle, image_key, &cx, &cy);
    ads_start_image(handle, image_key);
    ads_fill_image(0, 0, cx + 1, cy + 1, static_cast<short>(index + 1));
    ads_end_image();
    ads_set_tile(handle, text_key, (*static_cast<std::vector<std::wstring>*>(items))[index].c_str());
}

int DeleteItem(int index, void* items) {
    auto& list = *static_cast<std::vector<std::wstring>*>(items);
    list.erase(list.begin() + index);
    ++chooser.deletes;
    return 1;
}

// The page as the user sees it: the texts of the eight tiles, the framed tile and the page buttons.
void LogPage(ads_hdlg handle, int selection, void*) {
    std::wstring line = std::to_wstring(selection) + L":";
    for (int tile = 1; tile <= 8; ++tile) {
        const auto text = qx::dcl::inspect_tile(handle, L"txt" + std::to_wstring(tile));
        const auto image = qx::dcl::inspect_tile(handle, L"img" + std::to_wstring(tile));
        const bool framed = !image->image.empty() && image->image.back().kind == qx::dcl::ImageOp::Kind::Vector &&
                            image->image.back().color == 2;
        line += L" " + (text->value.empty() ? L"-" : text->value) + (framed ? L"*" : L"");
    }
    line += qx::dcl::inspect_tile(handle, L"prev")->enabled ? L" <" : L"";
    line += qx::dcl::inspect_tile(handle, L"next")->enabled ? L" >" : L"";
    chooser.log.push_back(line);
}

void Extra(void*) { ++chooser.extras; }

int Choose(PanelSession& s, int count, bool with_delete = false) {
    chooser = ChooserRun{};
    for (int i = 0; i < count; ++i) chooser.items.push_back(L"i" + std::to_wstring(i));
    image_chooser_desc desc = kDesc;
    desc.dcl_id = s.dcl;
    return ChooseImagePaged(&desc, &chooser.items, count, DrawItem, with_delete ? DeleteItem : nullptr, LogPage,
                            nullptr, Extra, nullptr);
}

// Ten items on pages of eight: the second page shows two items and six blank tiles, its next button disabled.
TEST(ImageChooser, PagesForwardAndBack) {
    PanelSession s(L"click next\nclick prev\nclick img3\nclick extra\ndclick img4\n");
    EXPECT_EQ(Choose(s, 10), 3);
    // The first callback comes before the page is drawn.
    EXPECT_EQ(chooser.log, (std::vector<std::wstring>{
                               L"0: - - - - - - - - < >",
                               L"8: i8* i9 - - - - - - <",
                               L"0: i0* i1 i2 i3 i4 i5 i6 i7 >",
                               L"2: i0 i1 i2* i3 i4 i5 i6 i7 >",
                               L"3: i0 i1 i2 i3* i4 i5 i6 i7 >",
                           }));
    EXPECT_EQ(chooser.extras, 1);
    EXPECT_THAT(s.shown(0), HasSubstr(L"text [chooser_test] \"Choose an item\""));
    EXPECT_THAT(s.shown(0), HasSubstr(L"button [delete] \"Delete\" (disabled)"));
}

// OK answers the chosen item; paging keeps the selection on the page; an empty tile chooses nothing; Cancel and an
// empty list answer -2.
TEST(ImageChooser, OkEmptyTileAndCancel) {
    PanelSession ok(L"click img4\nclick next\nclick accept\n");
    EXPECT_EQ(Choose(ok, 10), 9);  // 3 + 8 is past the last item
    EXPECT_EQ(chooser.log.back(), L"9: i8 i9* - - - - - - <");

    PanelSession empty_tile(L"click next\nclick img5\nclick img2\nclick accept\n");
    EXPECT_EQ(Choose(empty_tile, 10), 9);
    EXPECT_EQ(chooser.log[2], L"8: i8* i9 - - - - - - <");

    PanelSession cancel(L"click img2\ncancel\n");
    EXPECT_EQ(Choose(cancel, 10), -2);

    PanelSession none(L"click accept\n");
    EXPECT_EQ(Choose(none, 0), -2);
}

// Deleting the only item of the last page goes back to the page before; "no" deletes nothing.
TEST(ImageChooser, DeleteTheOnlyItemOfTheLastPage) {
    PanelSession s(L"click next\nclick delete\nclick ne\nclick delete\nexpect qc_no_yes20\nclick ano\nclick accept\n");
    supporttest::SetSym(L"qx_dotaz_yn", acutBuildList(RTT, 0));  // the question is asked in its dialog
    EXPECT_EQ(Choose(s, 9, true), 7);
    EXPECT_EQ(chooser.deletes, 1);
    EXPECT_EQ(chooser.items.size(), 8u);
    EXPECT_EQ(chooser.log.back(), L"7: i0 i1 i2 i3 i4 i5 i6 i7*");
    EXPECT_TRUE(s.all_input_used());
}

}  // namespace
