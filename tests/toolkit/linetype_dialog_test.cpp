// The linetype dialog "qx106" from session scripts: the drawing's linetypes and a file's with their previews, and
// linetypes of files loaded only once the outermost dialog has closed, saved in a drawing that ezdxf audits clean.
#include "toolkit/linetype_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "editor/transcript.h"
#include "support/input_session.h"
#include "support/saved_drawing.h"
#include "toolkit/dialog_runner.h"
#include "toolkit/linetypes.h"

using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

class LinetypeSession : public supporttest::InputSession {
public:
    explicit LinetypeSession(const std::wstring& script) : supporttest::InputSession(script) {
        const std::wstring file = (fs::path(QX_SOURCE_DIR) / "data/QX058.DCL").wstring();
        EXPECT_EQ(ads_load_dialog(file.c_str(), &dcl), RTNORM);
        std::ofstream(folder() / "outer.dcl") << "outer : dialog { label = \"Outer\"; : button { key = \"lt\"; "
                                                 "label = \"Linetype\"; } ok_cancel; }\n";
        EXPECT_EQ(ads_load_dialog((folder() / "outer.dcl").wstring().c_str(), &outer_dcl), RTNORM);
        DlgStackReset();
        LinetypeQueueReset();
        supporttest::DictionaryTexts()[{1, 664}] = L"Scale";
        supporttest::DictionaryTexts()[{4, 3526}] = L"Cannot find ";
    }
    static fs::path folder() {
        const fs::path f =
            fs::path(QX_TEST_TMP) / "linetype_dialog" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(f);
        return f;
    }
    static std::wstring Lin(const std::string& name, const std::string& text) {
        std::ofstream(folder() / name, std::ios::binary) << text;
        return (folder() / name).wstring();
    }
    const std::wstring& shown(std::size_t n) const {
        static const std::wstring none;
        return n < dialogs().size() ? dialogs()[n] : none;
    }
    int dcl = -1, outer_dcl = -1;
};

const char* const kFirstFile =
    "*DASHED,Dashed __ __\nA,.5,-.25\n*DASHED2,Dash dot\nA,.5,-.25,0,-.25\n"
    "*FINE,Fine dots\nA,0,-.02\n*XREF|DOTTED,Dotted\nA,0,-.1\n*DOTTED,Dotted\nA,0,-.1";
const char* const kSecondFile = "*DASHED,Longer dashes\nA,1,-.5\n";

bool Loaded(const wchar_t* name) {
    resbuf* record = acdbTblSearch(L"LTYPE", name, 0);
    acutRelRb(record);
    return record != nullptr;
}

// The outer dialog's button opens the linetype dialog nested; the checks record what the drawing held meanwhile.
struct nested_run {
    int dcl;
    wchar_t name[kLinetypeEntryNameSize];
    bool loaded_when_chosen = true, loaded_when_outer_ended = true;
};
nested_run nested;

int Chosen(const wchar_t* name) {
    nested.loaded_when_chosen = Loaded(name);
    return 0;
}
void OpenLinetypes(ads_callback_packet*) { RunLinetypeDialog(nested.name, nested.dcl, 1046, 1, Chosen); }
int InitOuter(ads_hdlg h, void*) { return ads_action_tile(h, L"lt", OpenLinetypes) == RTNORM ? 0 : -1; }
int EndOuter(int, void*) {
    nested.loaded_when_outer_ended = Loaded(nested.name);
    return 0;
}

int RunOuter(LinetypeSession& s) {
    nested = nested_run{};
    nested.dcl = s.dcl;
    ads_hdlg h = nullptr;
    return DlgRun(s.outer_dcl, &h, L"outer", nullptr, InitOuter, nullptr, EndOuter, nullptr);
}

TEST(LinetypeDialog, AFileLinetypeIsLoadedAfterTheOutermostDialog) {
    const std::wstring first = LinetypeSession::Lin("first.lin", kFirstFile);
    const std::wstring second = LinetypeSession::Lin("second.lin", kSecondFile);
    LinetypeSession s(L"expect outer\nclick lt\nexpect qx106\nclick nacti\n" + first +
                      L"\nclick nact_car\nselect l_st1 1\nclick accept\n"
                      L"expect outer\nclick lt\nclick nacti\n" +
                      second + L"\nclick nact_car\ncancel\nclick accept\n");
    supporttest::SetShortVar(L"CMDECHO", 1);
    ASSERT_EQ(RunOuter(s), 1);
    EXPECT_EQ(std::wstring(nested.name), L"DASHED2");
    EXPECT_FALSE(nested.loaded_when_chosen);
    EXPECT_FALSE(nested.loaded_when_outer_ended) << "nothing is loaded while a dialog is open";
    EXPECT_TRUE(Loaded(L"DASHED2"));
    EXPECT_EQ(supporttest::ShortVar(L"CMDECHO"), 1);
    EXPECT_THAT(s.shown(4), HasSubstr(L"text [file_typ] \"first.lin\""));

    // DASHED was queued from both files: loaded once, from the one chosen last.
    grow_array dashes{};
    double length = 0;
    ASSERT_EQ(ReadLinetypeDashes(L"", L"DASHED", &dashes, &length), 0);
    EXPECT_EQ(length, 1.5);
    ArrayFree(&dashes);

    EXPECT_EQ(supporttest::ReadBackWithEzdxf("linetype_dialog",
                                             "len(a.errors), [round(t.value, 6) for t in "
                                             "d.linetypes.get('DASHED2').pattern_tags.tags "
                                             "if t.code == 49]"),
              "0 [0.5, -0.25, 0.0, -0.25]\n");
}

// What the preview tile holds: a fill and the ruler of ten vectors, then per entry shown a fill of the lower part and
// its dashes (the vectors under a fill stay in the tile's record).
TEST(LinetypeDialog, PreviewsAtTheDrawingScale) {
    const std::wstring first = LinetypeSession::Lin("first.lin", kFirstFile);
    LinetypeSession s(L"click nacti\n" + first + L"\nselect l_st1 3\nselect l_st1 0\nclick accept\n");
    wchar_t name[kLinetypeEntryNameSize] = L"";
    ASSERT_EQ(RunLinetypeDialog(name, s.dcl, 1046, 0, nullptr), 0);
    // The drawing's linetypes first: Continuous is one line.
    EXPECT_THAT(s.shown(0), HasSubstr(L"list_box [l_st1] = \"0\" list: 0=\"Continuous\""));
    EXPECT_THAT(s.shown(0), HasSubstr(L"image [l_st2] 240x96: 11 vectors, 1 fills"));
    EXPECT_THAT(s.shown(0), HasSubstr(L"text [mer] \"Scale  1:50\""));
    EXPECT_THAT(s.shown(0), HasSubstr(L"[nact_car] \"Load\" (disabled)"));
    // DASHED at LTSCALE 1 and 1:50: dashes of 40 pixels and gaps of 20, four over the line.
    EXPECT_THAT(s.shown(1), HasSubstr(L"image [l_st2] 240x96: 15 vectors, 2 fills"));
    EXPECT_THAT(s.shown(1), HasSubstr(L"[nact_car] \"Load\" (disabled)")) << "loading was not asked for";
    // FINE: a pattern 1.6 pixels long is drawn as one line.
    EXPECT_THAT(s.shown(2), HasSubstr(L"[qx_ltype] \"FINE\""));
    EXPECT_THAT(s.shown(2), HasSubstr(L"image [l_st2] 240x96: 16 vectors, 3 fills"));
    EXPECT_EQ(std::wstring(name), L"DASHED");
    EXPECT_TRUE(Loaded(L"DASHED")) << "a linetype chosen from a file is loaded";
}

TEST(LinetypeDialog, AnExternalReferencesNameComesBackWithoutItsPrefix) {
    const std::wstring first = LinetypeSession::Lin("first.lin", kFirstFile);
    LinetypeSession s(L"click nacti\n" + first + L"\nselect l_st1 4\nclick accept\n");
    wchar_t name[kLinetypeEntryNameSize] = L"";
    ASSERT_EQ(RunLinetypeDialog(name, s.dcl, 1046, 1, nullptr), 0);
    EXPECT_THAT(s.shown(2), HasSubstr(L"[qx_ltype] \"XREF|DOTTED\""));
    EXPECT_EQ(std::wstring(name), L"DOTTED");
    EXPECT_TRUE(Loaded(L"DOTTED"));
}

TEST(LinetypeDialog, AMissingOrCancelledFileKeepsTheList) {
    LinetypeSession s(L"click nacti\nnosuch.lin\nclick nacti\n<esc>\ncancel\n");
    wchar_t name[kLinetypeEntryNameSize] = L"unchanged";
    ASSERT_EQ(RunLinetypeDialog(name, s.dcl, 1046, 1, nullptr), 0);
    EXPECT_EQ(qx::transcript().alerts, (std::vector<std::wstring>{L"Cannot find nosuch.lin"}));
    EXPECT_THAT(s.shown(1), HasSubstr(L"list: 0=\"Continuous\""));
    EXPECT_THAT(s.shown(1), HasSubstr(L"text [file_typ] \"\""));
    EXPECT_THAT(s.shown(2), HasSubstr(L"[dwg_ltyp] \"Drawing\" (disabled)"));
    EXPECT_EQ(std::wstring(name), L"unchanged");
}

}  // namespace
