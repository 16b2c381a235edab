// The arc segmentation cluster of the product's dialog file in a small dialog driven by session scripts.
#include "toolkit/arc_segmentation_panel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "common/typed_input.h"
#include "dcl/dialog_runtime.h"
#include "toolkit/dialog_runner.h"
#include "toolkit/panel_session.h"

namespace {

using ::testing::HasSubstr;
using toolkittest::PanelSession;

struct ArcValues {
    std::int32_t mode = kArcByCount;
    std::int32_t count = 10;
    double max_dev = 0.1;
    double seg_len = 0.5;
};

struct ArcDialog {
    ArcValues values;
    arc_seg_data record{};
    ads_hdlg handle = nullptr;
    std::vector<std::wstring> errors_without_dialog;
};
ArcDialog arc;

// As the product's dialogs show the panel's errors: a null text changes nothing, an empty one clears.
void ShowPanelError(ads_hdlg handle, const wchar_t* text) {
    if (!text) return;
    if (handle)
        ads_set_tile(handle, L"error", text);
    else
        arc.errors_without_dialog.push_back(text);
}

int ArcInit(ads_hdlg handle, void*) { return ArcPanelInstall(handle, &arc.record); }

int RunArcDialog(PanelSession& s, ArcValues values) {
    arc = ArcDialog{};
    arc.values = values;
    const wchar_t* keys[kArcPanelTiles] = {L"seg_num_rad_key", L"seg_num_sli_key", L"seg_num_edt_key",
                                           L"max_dev_rad_key", L"max_dev_but_key", L"max_dev_edt_key",
                                           L"max_len_rad_key", L"max_len_but_key", L"max_len_edt_key"};
    for (int i = 0; i < kArcPanelTiles; ++i) std::wcscpy(arc.record.keys[i], keys[i]);
    arc.record.mode = &arc.values.mode;
    arc.record.count = &arc.values.count;
    arc.record.max_dev = &arc.values.max_dev;
    arc.record.seg_len = &arc.values.seg_len;
    ArcPanelSetErrorFn(ShowPanelError);
    return DlgRun(s.dcl, &arc.handle, L"arc_test", NULLCB, ArcInit, nullptr, nullptr, nullptr);
}

struct TypedCase {
    std::int32_t mode;
    const wchar_t* event;
    const wchar_t* shown;  // the edit box afterwards
    const wchar_t* error;  // the error tile afterwards
    ArcValues after;
};

// Values typed at the terminal: a refused one shows its message and leaves the last good value, which the box shows
// again.
const TypedCase kTypedCases[] = {
    {kArcByCount, L"set seg_num_edt_key 101", L"edit_box [seg_num_edt_key] = \"10\"", L"qxads02#3619", {0, 10}},
    {kArcByCount, L"set seg_num_edt_key 1", L"edit_box [seg_num_edt_key] = \"10\"", L"qxads02#3619", {0, 10}},
    {kArcByCount, L"set seg_num_edt_key 2.5", L"edit_box [seg_num_edt_key] = \"10\"", L"qxads02#3619", {0, 10}},
    {kArcByCount, L"set seg_num_edt_key many", L"edit_box [seg_num_edt_key] = \"10\"", L"qxads02#2748", {0, 10}},
    {kArcByCount, L"set seg_num_edt_key 2", L"edit_box [seg_num_edt_key] = \"2\"", L"", {0, 2}},
    {kArcByCount, L"set seg_num_edt_key 100", L"slider [seg_num_sli_key] = \"100\"", L"", {0, 100}},
    {kArcByCount, L"set seg_num_sli_key 40", L"edit_box [seg_num_edt_key] = \"40\"", L"", {0, 40}},
    {kArcByDeviation,
     L"set max_dev_edt_key 0.01",
     L"edit_box [max_dev_edt_key] = \"0.100\"",
     L"qxads02#3620",
     {1, 10, 0.1}},
    {kArcByDeviation, L"set max_dev_edt_key 0.011", L"edit_box [max_dev_edt_key] = \"0.011\"", L"", {1, 10, 0.011}},
    {kArcByDeviation,
     L"set max_dev_edt_key x",
     L"edit_box [max_dev_edt_key] = \"0.100\"",
     L"qxads02#2748",
     {1, 10, 0.1}},
    {kArcByDeviation,
     L"set max_dev_edt_key 2e6",
     L"edit_box [max_dev_edt_key] = \"0.100\"",
     L"qxads02#3648",
     {1, 10, 0.1}},
    {kArcByLength,
     L"set max_len_edt_key 0.005",
     L"edit_box [max_len_edt_key] = \"0.500\"",
     L"qxads02#3622",
     {2, 10, 0.1, 0.5}},
    {kArcByLength, L"set max_len_edt_key 2.5", L"edit_box [max_len_edt_key] = \"2.500\"", L"", {2, 10, 0.1, 2.5}},
};

TEST(ArcSegmentationPanel, TypedValues) {
    for (const TypedCase& c : kTypedCases) {
        PanelSession s(L"");
        const qxtest::TypedInput typed(std::wstring(c.event) + L"\nclick accept\n");
        ArcValues start;
        start.mode = c.mode;
        EXPECT_EQ(RunArcDialog(s, start), DLGOK) << c.event;
        EXPECT_THAT(s.shown(1), HasSubstr(c.shown)) << c.event;
        EXPECT_THAT(s.shown(1), HasSubstr(L"text [error] \"" + std::wstring(c.error) + L"\"")) << c.event;
        EXPECT_EQ(arc.values.mode, c.after.mode) << c.event;
        EXPECT_EQ(arc.values.count, c.after.count) << c.event;
        EXPECT_DOUBLE_EQ(arc.values.max_dev, c.after.max_dev) << c.event;
        EXPECT_DOUBLE_EQ(arc.values.seg_len, c.after.seg_len) << c.event;
    }
}

// Only the row of the mode is enabled; a radio button changes the mode and the rows, and clears an error.
TEST(ArcSegmentationPanel, RowsFollowTheMode) {
    PanelSession s(L"");
    const qxtest::TypedInput typed(L"set max_len_edt_key 0\nclick max_dev_rad_key\nclick accept\n");
    ArcValues start;
    start.mode = kArcByLength;
    EXPECT_EQ(RunArcDialog(s, start), DLGOK);
    EXPECT_EQ(arc.values.mode, kArcByDeviation);
    for (const wchar_t* line :
         {L"radio_button [seg_num_rad_key] \"Number of pieces\" = \"0\"",
          L"slider [seg_num_sli_key] = \"10\" (disabled)", L"edit_box [seg_num_edt_key] = \"10\" (disabled)",
          L"button [max_dev_but_key] \"Pick <\" (disabled)", L"edit_box [max_dev_edt_key] = \"0.100\" (disabled)",
          L"radio_button [max_len_rad_key] \"Length of a piece\" = \"1\"", L"button [max_len_but_key] \"Pick <\"\n",
          L"edit_box [max_len_edt_key] = \"0.500\"\n"})
        EXPECT_THAT(s.shown(0), HasSubstr(line)) << line;
    EXPECT_THAT(s.shown(1), HasSubstr(L"text [error] \"qxads02#3622\""));
    EXPECT_THAT(s.shown(2), HasSubstr(L"text [error] \"\""));
    EXPECT_THAT(s.shown(2), HasSubstr(L"edit_box [max_dev_edt_key] = \"0.100\"\n"));
    EXPECT_THAT(s.shown(2), HasSubstr(L"edit_box [max_len_edt_key] = \"0.500\" (disabled)"));
}

// A picked deviation of 0.005 is refused after the pick, with no dialog open; a picked 0.25 is shown on reopening.
TEST(ArcSegmentationPanel, PickedDeviation) {
    PanelSession s(L"click max_dev_but_key\n0.005\nclick max_dev_but_key\n0.25\nclick accept\n");
    ArcValues start;
    start.mode = kArcByDeviation;
    EXPECT_EQ(RunArcDialog(s, start), DLGOK);
    EXPECT_EQ(arc.errors_without_dialog, (std::vector<std::wstring>{L"qxads02#3620"}));
    EXPECT_DOUBLE_EQ(arc.values.max_dev, 0.25);
    EXPECT_THAT(s.shown(1), HasSubstr(L"edit_box [max_dev_edt_key] = \"0.100\""));
    EXPECT_THAT(s.shown(2), HasSubstr(L"edit_box [max_dev_edt_key] = \"0.250\""));
    EXPECT_THAT(s.transcript(), HasSubstr(L"\nqxads02#3621 <0.100>: 0.005"));
    EXPECT_TRUE(s.all_input_used());
}

}  // namespace
