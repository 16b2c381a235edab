// The nested dialog runner through the host's dialog runtime: each case is a session script of dialog events and
// points, and the log of what the dialogs' callbacks saw.
#include "toolkit/dialog_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dcl/dialog_runtime.h"
#include "editor/input_queue.h"
#include "support/input_session.h"
#include "toolkit/toolkit_module.h"

namespace {

namespace fs = std::filesystem;

const std::wstring kRunnerDcl = (fs::path(QX_SOURCE_DIR) / "tests/fixtures/dcl/toolkit_runner.dcl").wstring();

// One dialog of the stack: its level and the handle the runner fills.
struct Level {
    int index = 0;
    ads_hdlg handle = nullptr;
};

struct RunLog {
    int dcl = -1;
    Level levels[kDlgStackSize + 1];
    std::vector<std::wstring> log;
    bool fail_next_init = false;
    bool fail_end = false;
};
RunLog run;

void Log(const std::wstring& text) { run.log.push_back(text); }

Level* LevelOf(ads_callback_packet* p) { return static_cast<Level*>(p->client_data); }

int EndLevel(int status, void* data) {
    const Level* level = static_cast<Level*>(data);
    Log(L"end " + std::to_wstring(level->index) + L" " + std::to_wstring(status));
    return run.fail_end ? -1 : 0;
}

int Hook(int depth, int status, void*) {
    Log(L"hook " + std::to_wstring(depth) + L" " + std::to_wstring(status));
    return 0;
}

int PickPoint(void* data) {
    const Level* level = static_cast<Level*>(data);
    ads_point p{};
    const int status = acedGetPoint(nullptr, L"\nPoint: ", p);
    Log(L"pick " + std::to_wstring(level->index) + (qx::dcl::dialog_is_running() ? L" while a dialog runs" : L"") +
        (status == RTNORM ? L" " + std::to_wstring(int(p[0])) + L"," + std::to_wstring(int(p[1])) : L" none"));
    return status == RTNORM ? 0 : -1;
}

int InitLevel(ads_hdlg h, void* data);

void RunNested(Level* parent, const wchar_t* name) {
    Level* child = &run.levels[parent->index + 1];
    child->index = parent->index + 1;
    const int answer = DlgRun(run.dcl, &child->handle, name, NULLCB, InitLevel, child, EndLevel, child);
    Log(L"run " + std::to_wstring(child->index) + L" -> " + std::to_wstring(answer));
}

void OnOpen(ads_callback_packet* p) { RunNested(LevelOf(p), L"level"); }
void OnOpenMissing(ads_callback_packet* p) { RunNested(LevelOf(p), L"no_such_dialog"); }
void OnPick(ads_callback_packet* p) { EXPECT_EQ(DlgHideForPick(0, PickPoint, LevelOf(p)), 0); }
void OnHook(ads_callback_packet*) { DlgAddEndHook(Hook, nullptr); }
void OnDone7(ads_callback_packet* p) { ads_done_dialog(p->dialog, 7); }
void OnFailNextInit(ads_callback_packet*) { run.fail_next_init = true; }
void OnFailEnd(ads_callback_packet*) { run.fail_end = true; }

int InitLevel(ads_hdlg h, void* data) {
    Level* level = static_cast<Level*>(data);
    const auto at = qx::dcl::dialog_position(h);
    Log(L"open " + std::to_wstring(level->index) + L" " + std::to_wstring(at->first) + L"," +
        std::to_wstring(at->second));
    if (run.fail_next_init) return -1;
    const struct {
        const wchar_t* key;
        CLIENTFUNC action;
    } actions[] = {{L"open", OnOpen},   {L"open_missing", OnOpenMissing},    {L"pick", OnPick},       {L"hook", OnHook},
                   {L"done7", OnDone7}, {L"fail_next_init", OnFailNextInit}, {L"fail_end", OnFailEnd}};
    for (const auto& a : actions) {
        if (ads_action_tile(h, a.key, a.action) != RTNORM) continue;  // the long-named dialog has only OK and Cancel
        ads_client_data_tile(h, a.key, level);
    }
    return 0;
}

struct RunnerCase {
    const char* name;
    const wchar_t* dialog;  // the outermost dialog's name as the caller gives it
    std::vector<std::wstring> script;
    int answer;
    std::vector<std::wstring> log;
    int error;
};

std::vector<std::wstring> Repeat(int n, const std::wstring& line) { return std::vector<std::wstring>(n, line); }

template <typename... Parts>
std::vector<std::wstring> Join(const Parts&... parts) {
    std::vector<std::wstring> out;
    (out.insert(out.end(), parts.begin(), parts.end()), ...);
    return out;
}

// Eight nested dialogs, a ninth refused while the eight go on running, then each closed from the top.
RunnerCase NineNested() {
    std::vector<std::wstring> log;
    for (int i = 0; i < 8; ++i)
        log.push_back(L"open " + std::to_wstring(i) + L" " + std::to_wstring(120 + 24 * i) + L"," +
                      std::to_wstring(90 + 24 * i));
    log.push_back(L"run 8 -> -1");
    for (int i = 7; i >= 1; --i) {
        log.push_back(L"end " + std::to_wstring(i) + L" 1");
        log.push_back(L"run " + std::to_wstring(i) + L" -> 0");
    }
    log.push_back(L"end 0 1");
    return {"NineNested", L"level", Join(Repeat(8, L"click open"), Repeat(8, L"click accept")), 1, log, 0};
}

const RunnerCase kRunnerCases[] = {
    NineNested(),
    // The nested dialog asks for a pick: both close, the point is read with no dialog running, both reopen where
    // the user had moved them, the nested one on top, and its end callback gets the final status.
    {"PickFromNested",
     L"level",
     {L"move 40,50", L"click open", L"move 300,200", L"click pick", L"5,6", L"expect level", L"click done7",
      L"click accept"},
     1,
     {L"open 0 120,90", L"open 1 144,114", L"run 1 -> 0", L"pick 1 5,6", L"open 0 40,50", L"open 1 300,200", L"end 1 7",
      L"end 0 1"},
     0},
    // Three dialogs deep: the innermost pick closes each dialog below it once.
    {"PickThreeDeep",
     L"level",
     {L"click open", L"click open", L"click pick", L"1,2", L"click accept", L"click accept", L"click cancel"},
     0,
     {L"open 0 120,90", L"open 1 144,114", L"open 2 168,138", L"run 2 -> 0", L"run 1 -> 0", L"pick 2 1,2",
      L"open 0 120,90", L"open 1 144,114", L"open 2 168,138", L"end 2 1", L"end 1 1", L"end 0 0"},
     0},
    {"PickFromOutermost",
     L"level",
     {L"click pick", L"3,4", L"click done7"},
     7,
     {L"open 0 120,90", L"pick 0 3,4", L"open 0 120,90", L"end 0 7"},
     0},
    // Escape at the point: the pick callback answers -1 and every dialog is ended with -2, innermost first.
    {"PickCallbackFails",
     L"level",
     {L"click open", L"click pick", L"<esc>"},
     -1,
     {L"open 0 120,90", L"open 1 144,114", L"run 1 -> 0", L"pick 1 none", L"end 1 -2", L"end 0 -2"},
     kDlgErrPick},
    // A hook added from the nested dialog runs when it ends and again when the dialog below it ends.
    {"EndHooks",
     L"level",
     {L"click open", L"click hook", L"click accept", L"click accept"},
     1,
     {L"open 0 120,90", L"open 1 144,114", L"end 1 1", L"hook 1 1", L"run 1 -> 0", L"end 0 1", L"hook 0 1"},
     0},
    {"FortyCharacterName",
     L"dialog_whose_name_is_30_chars_and_more_",
     {L"click accept"},
     1,
     {L"open 0 120,90", L"end 0 1"},
     0},
    {"Cancel", L"level", {L"cancel"}, 0, {L"open 0 120,90", L"end 0 0"}, 0},
    // A nested dialog the file does not hold: the nested run fails and ends every dialog; those that ran hear it.
    {"MissingNestedDialog",
     L"level",
     {L"click open_missing"},
     -1,
     {L"open 0 120,90", L"run 1 -> -1", L"end 0 -2"},
     kDlgErrHost},
    {"MissingDialog", L"no_such_dialog", {}, -1, {}, kDlgErrHost},
    {"InitFails",
     L"level",
     {L"click fail_next_init", L"click open"},
     -1,
     {L"open 0 120,90", L"open 1 144,114", L"run 1 -> -1", L"end 0 -2"},
     kDlgErrInit},
    {"EndCallbackFails",
     L"level",
     {L"click fail_end", L"click accept"},
     -1,
     {L"open 0 120,90", L"end 0 1"},
     kDlgErrEndCallback},
};

void PrintTo(const RunnerCase& c, std::ostream* os) { *os << c.name; }

class DialogRunner : public ::testing::TestWithParam<RunnerCase> {};

TEST_P(DialogRunner, Case) {
    const RunnerCase& c = GetParam();
    std::wstring script;
    for (const std::wstring& line : c.script) script += line + L"\n";
    supporttest::InputSession session(script);
    run = RunLog{};
    ASSERT_EQ(ads_load_dialog(kRunnerDcl.c_str(), &run.dcl), RTNORM);
    ResetToolkitModule();
    EXPECT_EQ(
        DlgRun(run.dcl, &run.levels[0].handle, c.dialog, NULLCB, InitLevel, &run.levels[0], EndLevel, &run.levels[0]),
        c.answer);
    EXPECT_EQ(run.log, c.log);
    EXPECT_EQ(DlgLastError(), c.error);
    // The runner says nothing; a dialog the file lacks is named by the host.
    const bool named = session.transcript().find(L"holds no dialog \"no_such_dialog\".") != std::wstring::npos;
    EXPECT_EQ(named, c.error == kDlgErrHost);
    EXPECT_FALSE(qx::dcl::dialog_is_running());
    EXPECT_EQ(qx::script_error_count(), 0) << qx::first_script_error();
    EXPECT_EQ(qx::next_input_line(), std::nullopt) << "the whole script is used";
    // Whatever happened, the next command's dialog starts at the bottom of the stack.
    run.log.clear();
    run.fail_next_init = run.fail_end = false;
    qx::queue_script_text(L"click accept\n");
    EXPECT_EQ(DlgRun(run.dcl, &run.levels[0].handle, L"level", NULLCB, InitLevel, &run.levels[0], nullptr, nullptr), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogRunner, ::testing::ValuesIn(kRunnerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Picking needs a dialog to close; a refused close leaves nothing pending.
TEST(DialogRunnerPick, WithoutADialogNothingIsPending) {
    supporttest::InputSession session;
    ResetToolkitModule();
    EXPECT_EQ(DlgHideForPick(0, PickPoint, nullptr), -1);
}

}  // namespace

// A script's event that fails ends every dialog: each end callback hears that the stack ends, so that it releases
// what its init took, also after a pick reopened the stack.
TEST(DialogRunnerFailedEvent, EveryDialogHearsTheEnd) {
    const struct {
        std::wstring script;
        std::vector<std::wstring> log;
    } cases[] = {
        {L"click nosuch\n", {L"open 0 120,90", L"end 0 -2"}},
        {L"click open\nclick nosuch\n",
         {L"open 0 120,90", L"open 1 144,114", L"end 1 -2", L"run 1 -> -1", L"end 0 -2"}},
        {L"click open\nclick pick\n1,2\nclick nosuch\n",
         {L"open 0 120,90", L"open 1 144,114", L"run 1 -> 0", L"pick 1 1,2", L"open 0 120,90", L"open 1 144,114",
          L"end 1 -2", L"end 0 -2"}},
    };
    for (const auto& c : cases) {
        supporttest::InputSession session(c.script);
        run = RunLog{};
        ASSERT_EQ(ads_load_dialog(kRunnerDcl.c_str(), &run.dcl), RTNORM);
        ResetToolkitModule();
        EXPECT_EQ(DlgRun(run.dcl, &run.levels[0].handle, L"level", NULLCB, InitLevel, &run.levels[0], EndLevel,
                         &run.levels[0]),
                  -1);
        EXPECT_EQ(run.log, c.log) << c.script;
        EXPECT_EQ(qx::script_error_count(), 1) << c.script;
        EXPECT_FALSE(qx::dcl::dialog_is_running());
    }
}
