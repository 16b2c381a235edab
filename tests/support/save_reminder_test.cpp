// The save reminder against the host's clock: due or not, across midnight, a titled and an untitled drawing, the
// file it replaces kept as .BAK, CMDECHO and FILEDIA back as they were on every path.
#include "support/save_reminder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/text.h"
#include "editor/input_queue.h"
#include "input_session.h"

namespace fs = std::filesystem;
using supporttest::InputSession;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

double Seconds(int hours, int minutes) { return hours * 3600.0 + minutes * 60.0; }

void SetReal(const wchar_t* name, double value) { supporttest::SetSym(name, acutBuildList(RTREAL, value, 0)); }

double GetReal(const wchar_t* name) {
    resbuf* rb = nullptr;
    acedGetSym(name, &rb);
    const double value = rb && rb->restype == RTREAL ? rb->resval.rreal : -1;
    acutRelRb(rb);
    return value;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A reminder with the clock at hh:mm, qxt4 = 10 minutes and the question dialog switched on; CMDECHO and FILEDIA 1.
struct Reminder : ::testing::Test {
    std::unique_ptr<InputSession> session;
    void Start(const std::wstring& script, int hours, int minutes, double last) {
        session.reset();  // one document at a time: the old session puts its predecessor back first
        session = std::make_unique<InputSession>(script);
        session->set_clock(hours, minutes);
        SetReal(L"qxt4", 10.0);
        SetReal(L"qxt5", last);
        supporttest::SetSym(L"qx_dotaz_yn", acutBuildList(RTT, 0));
        supporttest::SetShortVar(L"CMDECHO", 1);
        supporttest::SetShortVar(L"FILEDIA", 1);
    }
    void ExpectVariablesBack() {
        EXPECT_EQ(supporttest::ShortVar(L"CMDECHO"), 1);
        EXPECT_EQ(supporttest::ShortVar(L"FILEDIA"), 1);
    }
};

}  // namespace

TEST(GetDaySeconds, SecondsSinceMidnightFromDate) {
    InputSession s;
    s.set_clock(10, 0, 30);
    EXPECT_NEAR(GetDaySeconds(), 36030, 0.01);
}

TEST_F(Reminder, DueAsksAndTheSecondButtonRestartsTheInterval) {
    Start(L"expect qc_yes_no20\nclick ne\n", 10, 0, Seconds(9, 49));
    CheckAutoSave();
    EXPECT_EQ(session->dialogs().size(), 2u);
    EXPECT_THAT(session->dialogs().front(), HasSubstr(L"text [header] \"Quavex 1.0\""));
    EXPECT_THAT(session->dialogs().front(), HasSubstr(L"Save now?"));
    EXPECT_EQ(qx::script_error_count(), 0);
    EXPECT_NEAR(GetReal(L"qxt5"), Seconds(10, 0), 0.01);
    ExpectVariablesBack();
}

TEST_F(Reminder, NotDueAsksNothing) {
    Start(L"", 10, 0, Seconds(9, 51));
    CheckAutoSave();
    EXPECT_THAT(session->dialogs(), IsEmpty());
    EXPECT_EQ(GetReal(L"qxt5"), Seconds(9, 51));
}

// The seconds restart at midnight: 23:50 is 15 minutes before 00:05, not 23 hours ahead.
TEST_F(Reminder, AcrossMidnight) {
    Start(L"expect qc_yes_no20\nclick ne\n", 0, 5, Seconds(23, 50));
    CheckAutoSave();
    EXPECT_EQ(session->dialogs().size(), 2u);
    EXPECT_NEAR(GetReal(L"qxt5"), Seconds(0, 5), 0.01);

    Start(L"", 0, 5, Seconds(23, 58));
    CheckAutoSave();
    EXPECT_THAT(session->dialogs(), IsEmpty());
}

TEST_F(Reminder, UnsetSymbolsStartTheCountAndAnIntegerIntervalCounts) {
    Start(L"", 10, 0, 0);
    acedPutSym(L"qxt4", nullptr);
    CheckAutoSave();
    EXPECT_THAT(session->dialogs(), IsEmpty());
    EXPECT_NEAR(GetReal(L"qxt5"), Seconds(10, 0), 0.01);

    Start(L"expect qc_yes_no20\nclick ne\n", 10, 0, Seconds(9, 49));
    supporttest::SetSym(L"qxt4", acutBuildList(RTSHORT, 10, 0));  // (setq qxt4 10)
    CheckAutoSave();
    EXPECT_EQ(session->dialogs().size(), 2u);
}

TEST_F(Reminder, PrintsItsTimingWhenAsked) {
    Start(L"", 10, 0, Seconds(9, 51));
    supporttest::SetSym(L"qx*err*", acutBuildList(RTT, 0));
    CheckAutoSave();
    EXPECT_EQ(session->transcript(), L"\n-540 600");
}

TEST_F(Reminder, TitledDrawingIsSavedInPlace) {
    const fs::path folder = fs::path(QX_TEST_TMP) / "reminder_titled";
    fs::remove_all(folder);
    fs::create_directories(folder);
    Start(L"expect qc_yes_no20\nclick ano\n", 10, 0, Seconds(9, 49));
    session->document().set_path((folder / "plan.dxf").wstring());
    CheckAutoSave();
    EXPECT_TRUE(fs::exists(folder / "plan.dxf"));
    EXPECT_NEAR(GetReal(L"qxt5"), Seconds(10, 0), 0.01);
    ExpectVariablesBack();
}

// The file the save replaces is kept as <name>.BAK beside it, even in a folder whose name has a dot; an old .BAK
// gives way.
TEST_F(Reminder, UntitledDrawingKeepsTheReplacedFileAsBak) {
    const fs::path folder = fs::path(QX_TEST_TMP) / "reminder_untitled" / "a.b";
    fs::remove_all(folder.parent_path());
    fs::create_directories(folder);
    std::ofstream(folder / "plan.dwg") << "old drawing";
    std::ofstream(folder / "plan.BAK") << "older backup";
    std::ofstream(folder.parent_path() / "a.BAK") << "someone else's";
    const std::string name = (folder / "plan.dwg").string();
    Start(L"expect qc_yes_no20\nclick ano\n" + std::wstring(name.begin(), name.end()) + L"\n", 10, 0, Seconds(9, 49));
    CheckAutoSave();
    EXPECT_EQ(ReadFile(folder / "plan.BAK"), "old drawing");
    EXPECT_EQ(ReadFile(folder.parent_path() / "a.BAK"), "someone else's");
    EXPECT_TRUE(fs::exists(folder / "plan.dxf"));
    EXPECT_EQ(supporttest::ShortVar(L"DWGTITLED"), 1);
    EXPECT_THAT(session->transcript(), HasSubstr(L"Save as <Drawing1.dwg>: "));
    ExpectVariablesBack();
}

// A name that is not ASCII is kept and backed up like any other.
TEST_F(Reminder, UntitledDrawingUnderANonAsciiName) {
    const fs::path folder = fs::path(QX_TEST_TMP) / "reminder_untitled_\xC5\x98\xC3\xAD\xC4\x8D";
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "pl\xC3\xA1n.dwg") << "old drawing";
    const std::string name = (folder / "pl\xC3\xA1n.dwg").string();
    Start(L"expect qc_yes_no20\nclick ano\n" + qx::from_utf8(name) + L"\n", 10, 0, Seconds(9, 49));
    CheckAutoSave();
    EXPECT_EQ(ReadFile(folder / "pl\xC3\xA1n.BAK"), "old drawing");
    EXPECT_TRUE(fs::exists(folder / "pl\xC3\xA1n.dxf"));
}

TEST_F(Reminder, EscapeAtTheFileNameSavesNothingAndRestores) {
    Start(L"expect qc_yes_no20\nclick ano\n<esc>\n", 10, 0, Seconds(9, 49));
    CheckAutoSave();
    EXPECT_EQ(supporttest::ShortVar(L"DWGTITLED"), 0);
    EXPECT_NEAR(GetReal(L"qxt5"), Seconds(10, 0), 0.01);
    ExpectVariablesBack();
}

TEST_F(Reminder, WithoutTheSwitchTheDrawingIsSavedWithoutAsking) {
    const fs::path folder = fs::path(QX_TEST_TMP) / "reminder_silent";
    fs::remove_all(folder);
    fs::create_directories(folder);
    Start(L"", 10, 0, Seconds(9, 49));
    acedPutSym(L"qx_dotaz_yn", nullptr);
    session->document().set_path((folder / "plan.dxf").wstring());
    CheckAutoSave();
    EXPECT_THAT(session->dialogs(), IsEmpty());
    EXPECT_TRUE(fs::exists(folder / "plan.dxf"));
    ExpectVariablesBack();
}
