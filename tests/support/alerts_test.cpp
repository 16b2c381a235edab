// Alerts and questions: the dialog chosen by the text width, the tiles it shows, the answers.
#include "support/alerts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/input_queue.h"
#include "input_session.h"

namespace fs = std::filesystem;
using supporttest::InputSession;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

const std::wstring kThirty = L"Thirty characters of the text.";  // 30 characters

void SetT(const wchar_t* name) { supporttest::SetSym(name, acutBuildList(RTT, 0)); }

}  // namespace

TEST(ShowError, PrintsBothLinesWithoutAnEmptyOne) {
    InputSession s;
    EXPECT_EQ(ShowError(L"Wall too short", L"\nRetry"), RTNORM);
    EXPECT_EQ(s.transcript(), L"\nWall too short\nRetry");
    qx::clear_transcript();
    ShowError(L"\nAlone", nullptr);
    EXPECT_EQ(s.transcript(), L"\nAlone");
    EXPECT_THAT(s.dialogs(), IsEmpty());
}

TEST(ShowError, QxerrjnTShowsTheAlertDialogSizedByTheText) {
    InputSession s(L"expect qc_alert40\nclick accept\nexpect qc_alert40_2\nclick accept\n");
    SetT(L"QXERRJN");
    EXPECT_EQ(ShowError(kThirty.c_str(), nullptr), RTNORM);
    EXPECT_EQ(ShowError(kThirty.c_str(), L"\nSecond line"), RTNORM);
    ASSERT_EQ(s.dialogs().size(), 4u);  // two events each
    EXPECT_THAT(s.dialogs()[0], HasSubstr(L"text [header] \"Message\""));
    EXPECT_THAT(s.dialogs()[0], HasSubstr(L"text [prmpt] \"     " + kThirty + L"\""));
    EXPECT_THAT(s.dialogs()[2], HasSubstr(L"text [prmpt1] \"     " + kThirty + L"\""));
    EXPECT_THAT(s.dialogs()[2], HasSubstr(L"text [prmpt2] \"              Second line\""));
    EXPECT_EQ(qx::script_error_count(), 0);
    EXPECT_EQ(s.transcript(), L"\n\n");  // only the line breaks: the texts are in the dialogs
}

// When the dialog cannot be shown (here a quavex.dcl in the current folder without it) the host says so, the message
// still reaches the user, on the command line, and the question takes its preset answer.
TEST(AlertDialog, WithoutTheDialogTheTextIsPrinted) {
    InputSession s;
    const fs::path folder = fs::path(QX_TEST_TMP) / "alerts_without_dialogs";
    fs::create_directories(folder);
    std::ofstream(folder / "quavex.dcl") << "other : dialog { ok_only; }\n";
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    EXPECT_EQ(AlertDialog(L"Lost?", L"No"), RTNORM);
    SetT(L"qx_dotaz_yn");
    EXPECT_STREQ(AskYesNo(kAskYesNo, L"Save?", nullptr, L"Header"), L"YES");
    fs::current_path(previous);
    EXPECT_EQ(s.transcript(),
              L"\nThe dialog file quavex.dcl holds no dialog \"qc_alert20_2\".\nLost?\nNo"
              L"\nThe dialog file quavex.dcl holds no dialog \"qc_yes_no20\".\n");
    EXPECT_THAT(s.dialogs(), IsEmpty());
}

TEST(JGetDialogName, WidthFromTheLongerTextCutTo75) {
    struct Case {
        std::size_t first, second;
        const wchar_t* name;
        int width;
    };
    const Case cases[] = {{0, 0, L"qc_alert20", 20},    {20, 0, L"qc_alert20", 20},   {21, 0, L"qc_alert40", 40},
                          {40, 0, L"qc_alert40", 40},   {41, 0, L"qc_alert60", 60},   {60, 0, L"qc_alert60", 60},
                          {61, 0, L"qc_alert75", 75},   {300, 0, L"qc_alert75", 75},  {5, 45, L"qc_alert60_2", 60},
                          {45, 5, L"qc_alert60_2", 60}, {19, 21, L"qc_alert40_2", 40}};
    for (const Case& c : cases) {
        wchar_t name[kDialogNameSize] = L"qc_alert";
        const std::wstring first(c.first, L'a'), second(c.second, L'b');
        int width = 0;
        JGetDialogName(name, first.c_str(), c.second ? second.c_str() : nullptr, &width);
        EXPECT_STREQ(name, c.name) << c.first << " " << c.second;
        EXPECT_EQ(width, c.width);
    }
}

TEST(FitText, ModesOnShortEqualAndLongTexts) {
    struct Case {
        const wchar_t* text;
        int n, mode;
        const wchar_t* fitted;
    };
    const Case cases[] = {
        {L"abc", 9, 0, L"   abc   "},   {L"abcd", 9, 0, L"  abcd   "},     {L"abcdefgh", 9, 0, L" abcdefgh"},
        {L"abcdefghij", 4, 0, L"defg"},  // the middle of a long text
        {L"abc", 9, 1, L"   abc"},      {L"abcdefgh", 9, 1, L" abcdefgh"}, {L"abcdefghij", 4, 1, L"ghij"},
        {L"abc", 9, 2, L"abc      "},   {L"abcdefghij", 4, 2, L"abcd"},    {L"abcd", 4, 1, L"abcd"},
    };
    for (const Case& c : cases) {
        wchar_t buffer[32];
        std::wcscpy(buffer, c.text);
        EXPECT_STREQ(FitText(buffer, c.n, c.mode), c.fitted) << c.text << " " << c.n << " " << c.mode;
    }
    wchar_t buffer[8] = L"abc";
    EXPECT_EQ(FitText(buffer, 6, 3), nullptr);
    EXPECT_STREQ(buffer, L"abc");
}

TEST(AskYesNo, WithoutTheSwitchThePresetAnswerIsTakenSilently) {
    InputSession s;
    EXPECT_STREQ(AskYesNo(kAskNoYes, L"Erase?", nullptr, L"Header"), L"NO");
    EXPECT_STREQ(AskYesNo(kAskYesNo, L"Erase?", nullptr, L"Header"), L"YES");
    EXPECT_STREQ(AskYesNo(kAskOkBack, L"Erase?", nullptr, L"Header"), L"YES");
    EXPECT_STREQ(AskYesNo(kAskBackOk, L"Erase?", nullptr, L"Header"), L"NO");
    EXPECT_STREQ(AskYesNo(9, L"Erase?", nullptr, L"Header"), L"NO");
    EXPECT_THAT(s.dialogs(), IsEmpty());
    EXPECT_EQ(s.transcript(), L"");
}

TEST(AskYesNo, TheDialogOfEachKindAndTheButtonChosen) {
    InputSession s(
        L"expect qc_yes_no20\nclick ne\n"
        L"expect qc_no_yes20\nclick ano\n"
        L"expect qc_ok_back40_2\nclick ok\n"
        L"expect qc_back_ok20\nclick back\n"
        L"expect qc_yes_no20\ncancel\n");
    SetT(L"qx_dotaz_yn");
    const std::wstring long_second(25, L's');
    EXPECT_STREQ(AskYesNo(kAskYesNo, L"Erase?", nullptr, L"Erasing"), L"NO");
    EXPECT_STREQ(AskYesNo(kAskNoYes, L"Erase?", nullptr, L"Erasing"), L"YES");
    EXPECT_STREQ(AskYesNo(kAskOkBack, L"Erase?", long_second.c_str(), L"Erasing"), L"YES");
    EXPECT_STREQ(AskYesNo(kAskBackOk, L"Erase?", nullptr, L"Erasing"), L"NO");
    EXPECT_STREQ(AskYesNo(kAskYesNo, L"Erase?", nullptr, L"Erasing"), L"NO");  // Escape: the second button
    EXPECT_EQ(qx::script_error_count(), 0);
    ASSERT_EQ(s.dialogs().size(), 10u);  // two events each
    EXPECT_THAT(s.dialogs()[0], HasSubstr(L"text [header] \"Erasing\""));
    EXPECT_THAT(s.dialogs()[0], HasSubstr(L"text [prmpt] \"       Erase?\""));
}

// The answer buffer holds 19 characters: a longer button text is cut, never written past the end.
TEST(AskYesNo, LongButtonTextIsCut) {
    InputSession s;
    supporttest::DictionaryTexts()[{0, 6}] = std::wstring(40, L'y');
    EXPECT_EQ(std::wstring(AskYesNo(kAskYesNo, L"Q", nullptr, L"H")), std::wstring(19, L'Y'));
}

// Every dialog name the code can derive exists in quavex.dcl with the tiles the code sets and binds.
TEST(QuavexDcl, HoldsEveryDialogWithItsTiles) {
    InputSession s;
    int dcl = -1;
    ASSERT_EQ(ads_load_dialog(L"quavex.dcl", &dcl), RTNORM);
    const struct {
        const wchar_t* base;
        const wchar_t* first;
        const wchar_t* second;
    } kinds[] = {{L"qc_alert", L"accept", L"accept"},
                 {L"qc_yes_no", L"ano", L"ne"},
                 {L"qc_no_yes", L"ano", L"ne"},
                 {L"qc_ok_back", L"ok", L"back"},
                 {L"qc_back_ok", L"ok", L"back"}};
    for (const auto& kind : kinds) {
        for (const wchar_t* width : {L"20", L"40", L"60", L"75"}) {
            for (const bool two : {false, true}) {
                const std::wstring name = std::wstring(kind.base) + width + (two ? L"_2" : L"");
                ads_hdlg dialog = nullptr;
                ASSERT_EQ(ads_new_dialog(name.c_str(), dcl, NULLCB, &dialog), RTNORM) << name;
                std::vector<const wchar_t*> keys = {L"header", kind.first, kind.second};
                if (two) {
                    keys.push_back(L"prmpt1");
                    keys.push_back(L"prmpt2");
                } else {
                    keys.push_back(L"prmpt");
                }
                for (const wchar_t* key : keys) EXPECT_TRUE(qx::dcl::inspect_tile(dialog, key)) << name << " " << key;
                EXPECT_EQ(ads_done_dialog(dialog, 0), RTNORM);
            }
        }
    }
    ads_unload_dialog(dcl);
}
