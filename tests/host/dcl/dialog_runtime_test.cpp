#include "dcl/dialog_runtime.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dcl.h"

namespace fs = std::filesystem;
using namespace qx::dcl;

namespace {

const std::wstring kSample = (fs::path(QX_SOURCE_DIR) / "tests/fixtures/dcl/sample.dcl").wstring();

// One dialog session: the input lines of a script, the messages the runtime reports, the failures it tells the host
// of, the sample file loaded.
struct Session {
    std::deque<std::wstring> lines;
    std::vector<std::wstring> messages;
    std::vector<std::wstring> failures;
    int dcl = -1;

    explicit Session(std::vector<std::wstring> script) : lines(script.begin(), script.end()) {
        reset_dialogs();
        set_dialog_line_source([this]() -> std::optional<std::wstring> {
            if (lines.empty()) return std::nullopt;
            std::wstring line = lines.front();
            lines.pop_front();
            return line;
        });
        set_dialog_message_sink([this](const std::wstring& m) { messages.push_back(m); });
        set_dialog_failure_sink([this](const std::wstring& m) { failures.push_back(m); });
        EXPECT_EQ(ads_load_dialog(kSample.c_str(), &dcl), RTNORM);
    }
    ~Session() {
        reset_dialogs();
        set_dialog_line_source(nullptr);
        set_dialog_message_sink(nullptr);
        set_dialog_failure_sink(nullptr);
        set_dialog_line_from_terminal(nullptr);
    }
};

Session* g_session = nullptr;

std::wstring Tile(ads_hdlg h, const wchar_t* key) {
    ACHAR buf[TILE_STR_LIMIT + 1];
    if (ads_get_tile(h, key, buf, TILE_STR_LIMIT + 1) != RTNORM) return L"<refused>";
    return buf;
}

// What the callbacks of a test saw and did.
struct Record {
    std::wstring name = L"none";
    std::wstring width;
    int inner_status = -99;
    int outer_status = -99;
    std::vector<std::wstring> calls;  // "key reason value" per callback
};
Record g_rec;

void Log(ads_callback_packet* p, const std::wstring& key) {
    g_rec.calls.push_back(key + L" " + std::to_wstring(p->reason) + L" " + p->value);
}

std::wstring KeyOf(ads_callback_packet* p) {
    ACHAR key[64];
    return ads_get_attr_string(p->tile, L"key", key, 64) == RTNORM ? key : L"<refused>";
}

void LogAction(ads_callback_packet* p) { Log(p, KeyOf(p)); }

// The inner dialog: OK copies its name out; "stop" ends every dialog.
void InnerAccept(ads_callback_packet* p) {
    g_rec.name = Tile(p->dialog, L"name");
    ads_done_dialog(p->dialog, DLGOK);
}
void InnerStop(ads_callback_packet* p) {
    EXPECT_EQ(ads_term_dialog(), RTNORM);
    // The handle lives until its start returns; the tiles still answer.
    EXPECT_EQ(ads_set_tile(p->dialog, L"name", L"x"), RTNORM);
}

// The outer dialog opens the inner one from a button and shows what it left.
void OpenInner(ads_callback_packet* p) {
    ads_hdlg inner = nullptr;
    ASSERT_EQ(ads_new_dialog(L"inner", g_session->dcl, NULLCB, &inner), RTNORM);
    ads_set_tile(inner, L"name", g_rec.name.c_str());
    ads_action_tile(inner, L"accept", InnerAccept);
    ads_action_tile(inner, L"stop", InnerStop);
    ASSERT_EQ(ads_start_dialog(inner, &g_rec.inner_status), RTNORM);
    // The inner handle is stale now; the outer one still answers.
    EXPECT_EQ(ads_set_tile(inner, L"name", L"late"), RTERROR);
    EXPECT_EQ(ads_action_tile(inner, L"accept", InnerAccept), RTERROR);
    EXPECT_EQ(ads_set_tile(p->dialog, L"result", g_rec.name.c_str()), RTNORM);
}
void OuterAccept(ads_callback_packet* p) {
    g_rec.width = Tile(p->dialog, L"width");
    g_rec.name = Tile(p->dialog, L"result");
    ads_done_dialog(p->dialog, 7);
}

int RunOuter() {
    ads_hdlg outer = nullptr;
    EXPECT_EQ(ads_new_dialog(L"outer", g_session->dcl, NULLCB, &outer), RTNORM);
    ads_action_tile(outer, L"open_inner", OpenInner);
    ads_action_tile(outer, L"accept", OuterAccept);
    EXPECT_EQ(ads_start_dialog(outer, &g_rec.outer_status), RTNORM);
    EXPECT_EQ(ads_set_tile(outer, L"width", L"1"), RTERROR);  // stale once ended
    EXPECT_EQ(ads_start_dialog(outer, &g_rec.outer_status), RTERROR);
    return g_rec.outer_status;
}

struct NestedCase {
    std::vector<std::wstring> script;
    int inner, outer;
    std::wstring name;   // what the outer dialog read back
    std::wstring width;  // what the outer dialog's OK read
};

}  // namespace

// A button of one dialog runs a second dialog on top; the script ends each with the status it chooses, and the
// first reads what the second left.
TEST(DialogRuntime, NestedDialogFromTileAction) {
    const NestedCase cases[] = {
        {{L"expect outer", L"set width 3.75", L"click open_inner", L"expect inner", L"set name Wall A", L"click accept",
          L"expect outer", L"click accept"},
         DLGOK,
         7,
         L"Wall A",
         L"3.75"},
        {{L"click open_inner", L"set name ignored", L"cancel", L"cancel"}, DLGCANCEL, DLGCANCEL, L"none", L""},
        {{L"click open_inner", L"click cancel", L"click open_inner", L"set name second", L"click accept",
          L"click accept"},
         DLGOK,
         7,
         L"second",
         L"2.5"},
        {{L"click open_inner"}, DLGCANCEL, DLGCANCEL, L"none", L""},  // the end of input is Escape for both
    };
    for (const NestedCase& c : cases) {
        Session s(c.script);
        g_session = &s;
        g_rec = Record{};
        EXPECT_EQ(RunOuter(), c.outer);
        EXPECT_EQ(g_rec.inner_status, c.inner);
        EXPECT_EQ(g_rec.name, c.name);
        EXPECT_EQ(g_rec.width, c.width);
        EXPECT_TRUE(s.lines.empty());
        EXPECT_TRUE(s.failures.empty());
        EXPECT_FALSE(dialog_is_running());
    }
}

// term_dialog from a nested action ends both dialogs with DLGALLDONE; unknown keys and stale handles are refused.
TEST(DialogRuntime, TermFromNestedActionEndsAll) {
    Session s({L"click open_inner", L"click stop", L"click accept"});
    g_session = &s;
    g_rec = Record{};
    EXPECT_EQ(RunOuter(), DLGALLDONE);
    EXPECT_EQ(g_rec.inner_status, DLGALLDONE);
    EXPECT_EQ(s.lines.size(), 1u);  // nothing read after the term
}

TEST(DialogRuntime, UnknownKeysAndStaleHandlesAreRefused) {
    Session s({});
    ads_hdlg h = nullptr;
    ASSERT_EQ(ads_new_dialog(L"outer", s.dcl, NULLCB, &h), RTNORM);
    ACHAR buf[8];
    short cx = 0, cy = 0;
    for (const wchar_t* key : {L"name" /* a key of the other dialog */, L"", L"WIDTH"}) {
        EXPECT_EQ(ads_set_tile(h, key, L"1"), RTERROR) << key;
        EXPECT_EQ(ads_get_tile(h, key, buf, 8), RTERROR) << key;
        EXPECT_EQ(ads_mode_tile(h, key, MODE_DISABLE), RTERROR) << key;
        EXPECT_EQ(ads_action_tile(h, key, LogAction), RTERROR) << key;
        EXPECT_EQ(ads_client_data_tile(h, key, nullptr), RTERROR) << key;
        EXPECT_EQ(ads_start_list(h, key, LIST_NEW, 0), RTERROR) << key;
        EXPECT_EQ(ads_start_image(h, key), RTERROR) << key;
        EXPECT_EQ(ads_dimensions_tile(h, key, &cx, &cy), RTERROR) << key;
        EXPECT_EQ(ads_get_attr(h, key, L"label", buf, 8), RTERROR) << key;
    }
    EXPECT_EQ(ads_mode_tile(h, L"width", 9), RTERROR);        // no such mode
    EXPECT_EQ(ads_set_tile(h, L"side", L"side_x"), RTERROR);  // not a button of the cluster

    // A dialog ended before it started is gone at once.
    EXPECT_EQ(ads_done_dialog(h, DLGOK), RTNORM);
    int status = 99;
    EXPECT_EQ(ads_start_dialog(h, &status), RTERROR);
    EXPECT_EQ(status, 99);
    EXPECT_EQ(ads_set_tile(h, L"width", L"1"), RTERROR);
    EXPECT_EQ(ads_done_dialog(h, DLGOK), RTERROR);

    ads_hdlg none = reinterpret_cast<ads_hdlg>(0x5);
    EXPECT_EQ(ads_new_dialog(L"no_such_dialog", s.dcl, NULLCB, &none), RTERROR);
    EXPECT_EQ(none, nullptr);
    ASSERT_FALSE(s.messages.empty());
    EXPECT_EQ(s.messages.back(), L"The dialog file " + kSample + L" holds no dialog \"no_such_dialog\".");
    EXPECT_EQ(ads_new_dialog(L"short_edit", s.dcl, NULLCB, &none), RTERROR);  // a prototype, not a dialog
    EXPECT_EQ(ads_new_dialog(L"outer", s.dcl + 100, NULLCB, &none), RTERROR);
    EXPECT_EQ(ads_unload_dialog(s.dcl), RTNORM);
    EXPECT_EQ(ads_new_dialog(L"outer", s.dcl, NULLCB, &none), RTERROR);
    EXPECT_EQ(ads_unload_dialog(s.dcl), RTERROR);
}

// A file that cannot be found or read answers RTERROR and reports the file and line.
TEST(DialogRuntime, LoadErrorsAreReported) {
    Session s({});
    const fs::path dir = fs::path(QX_TEST_TMP) / "dcl_load";
    fs::create_directories(dir);
    std::ofstream(dir / "Broken.DCL") << "a : dialog {\n  : nothing_like_this { }\n}\n";
    int id = 5;
    EXPECT_EQ(ads_load_dialog((dir / "broken").wstring().c_str(), &id), RTERROR);  // ".dcl" added, any case
    EXPECT_EQ(id, -1);
    ASSERT_EQ(s.messages.size(), 1u);
    EXPECT_NE(s.messages[0].find(L"Broken.DCL(2): unknown tile 'nothing_like_this'"), std::wstring::npos)
        << s.messages[0];
    EXPECT_EQ(ads_load_dialog(L"/no/such/file.dcl", &id), RTERROR);
    EXPECT_EQ(s.messages.size(), 2u);
}

namespace {

// A small copy of the nested dialog runner the product builds: a stack of dialogs that all close for a pick in
// the drawing and reopen, one over the other, where they stood.
struct Entry {
    std::wstring name;
    void (*init)(ads_hdlg);
    ads_hdlg handle = nullptr;
    bool positioned = false;
    int x = 0, y = 0;
};
struct Runner {
    std::vector<Entry> stack;
    bool pick_pending = false;
    std::vector<std::wstring> ends;           // "name status" as dialogs end
    std::vector<std::pair<int, int>> opened;  // positions dialogs were opened at after a pick
    std::wstring picked;
    bool running_during_pick = true;
};
Runner g_run;

void Open(Entry& e) {
    if (e.positioned) {
        ASSERT_EQ(ads_new_positioned_dialog(e.name.c_str(), g_session->dcl, NULLCB, e.x, e.y, &e.handle), RTNORM);
        g_run.opened.push_back(*dialog_position(e.handle));
    } else {
        ASSERT_EQ(ads_new_dialog(e.name.c_str(), g_session->dcl, NULLCB, &e.handle), RTNORM);
    }
    e.init(e.handle);
}

void ClosePositioned(Entry& e) {
    ASSERT_EQ(ads_done_positioned_dialog(e.handle, 0, &e.x, &e.y), RTNORM);
    e.positioned = true;
}

void HideForPick(int status) {
    g_run.pick_pending = true;
    Entry& top = g_run.stack.back();
    ASSERT_EQ(ads_done_positioned_dialog(top.handle, status, &top.x, &top.y), RTNORM);
    top.positioned = true;
}

void Pick() {
    g_run.running_during_pick = dialog_is_running();
    // The point input of the drawing reads the next line.
    g_run.picked = g_session->lines.front();
    g_session->lines.pop_front();
}

int RunDialog(Entry entry) {
    g_run.stack.push_back(entry);
    if (g_run.stack.size() > 1) {
        Entry& top = g_run.stack.back();
        Open(top);
        int status = 0;
        ads_start_dialog(top.handle, &status);
        if (g_run.pick_pending) {
            ClosePositioned(g_run.stack[g_run.stack.size() - 2]);
            return 0;
        }
        g_run.ends.push_back(top.name + L" " + std::to_wstring(status));
        g_run.stack.pop_back();
        return 0;
    }
    for (;;) {
        for (Entry& e : g_run.stack) Open(e);
        g_run.pick_pending = false;
        int last = 0;
        for (int i = int(g_run.stack.size()) - 1; i >= 0; --i) {
            Entry& e = g_run.stack[i];
            if (g_run.pick_pending) {
                ClosePositioned(e);
                continue;
            }
            int status = 0;
            ads_start_dialog(e.handle, &status);
            if (g_run.pick_pending) continue;
            g_run.ends.push_back(e.name + L" " + std::to_wstring(status));
            g_run.stack.pop_back();
            last = status;
        }
        if (!g_run.pick_pending) return last;
        Pick();
    }
}

void InnerPick(ads_callback_packet*) { HideForPick(3); }
void InitInner(ads_hdlg h) {
    ads_set_tile(h, L"name", g_run.picked.c_str());
    ads_action_tile(h, L"pick", InnerPick);
}
void RunInnerFromOuter(ads_callback_packet*) { EXPECT_EQ(RunDialog(Entry{L"inner", InitInner}), 0); }
void InitOuter(ads_hdlg h) {
    ads_set_tile(h, L"result", g_run.picked.c_str());
    ads_action_tile(h, L"open_inner", RunInnerFromOuter);
}

}  // namespace

// Both dialogs close for a pick, the point is read with no dialog running, and both reopen where they stood, the
// nested one on top, showing the picked value.
TEST(DialogRuntime, CloseForPickAndReopenPositioned) {
    Session s({L"expect outer", L"click open_inner", L"expect inner", L"click pick", L"12.5,7", L"expect inner",
               L"click pick", L"3,4", L"expect inner", L"click accept", L"expect outer", L"click accept"});
    g_session = &s;
    g_run = Runner{};
    g_run.stack.reserve(8);
    EXPECT_EQ(RunDialog(Entry{L"outer", InitOuter}), DLGOK);
    EXPECT_TRUE(s.failures.empty()) << s.failures.front();
    EXPECT_TRUE(s.lines.empty());
    EXPECT_FALSE(g_run.running_during_pick);
    EXPECT_EQ(g_run.picked, L"3,4");
    EXPECT_EQ(g_run.ends, (std::vector<std::wstring>{L"inner 1", L"outer 1"}));
    // Each reopening puts the outer dialog and then the inner one where they were first opened.
    ASSERT_EQ(g_run.opened.size(), 4u);
    EXPECT_EQ(g_run.opened[0], g_run.opened[2]);
    EXPECT_EQ(g_run.opened[1], g_run.opened[3]);
    EXPECT_NE(g_run.opened[0], g_run.opened[1]);
}

namespace {
void LogAndRead(ads_callback_packet* p) {
    Log(p, KeyOf(p));
    if (p->x || p->y) g_rec.calls.back() += L" @" + std::to_wstring(p->x) + L"," + std::to_wstring(p->y);
}
void DefaultCallback(ads_callback_packet* p) { Log(p, L"default:" + KeyOf(p)); }
}  // namespace

// Each event reaches the tile as a user's act would: values change first, then the action runs with its reason. A
// value set in an edit box is typed and left (reason 2); Enter in the box, after typing or not, is reason 1.
TEST(DialogRuntime, EventsSetValuesAndCallActions) {
    Session s({L"set width 4.5", L"enter width", L"enter width 7", L"click solid", L"select kinds 2", L"dclick names 1",
               L"image swatch 5,9", L"set side side_l", L"click side_c", L"set count 9", L"click plain",
               L"dclick swatch", L"set many 0 2", L"click accept"});
    g_rec = Record{};
    ads_hdlg h = nullptr;
    ASSERT_EQ(ads_new_dialog(L"outer", s.dcl, DefaultCallback, &h), RTNORM);
    for (const wchar_t* key : {L"width", L"solid", L"kinds", L"names", L"swatch", L"count", L"many"})
        ads_action_tile(h, key, LogAndRead);
    ads_action_tile(h, L"side", LogAction);  // the cluster's action serves its buttons
    ads_start_list(h, L"names", LIST_NEW, 0);
    ads_add_list(L"a");
    ads_add_list(L"b");
    ads_end_list();
    int status = -99;
    ASSERT_EQ(ads_start_dialog(h, &status), RTNORM);
    EXPECT_EQ(status, DLGOK);  // accept without an action, even with a default callback
    EXPECT_EQ(g_rec.calls,
              (std::vector<std::wstring>{L"width 2 4.5", L"width 1 4.5", L"width 1 7", L"solid 1 0", L"kinds 1 2",
                                         L"names 4 1", L"swatch 1  @5,9", L"side 1 side_l", L"side 1 side_c",
                                         L"count 1 9", L"default:plain 1 Plain", L"swatch 4 ", L"many 1 0 2"}));
}

namespace {
int g_moved_x = 0, g_moved_y = 0;
void ClosePositioned(ads_callback_packet* p) { ads_done_positioned_dialog(p->dialog, DLGOK, &g_moved_x, &g_moved_y); }
}  // namespace

// A dialog the user moved reports where it stands when it is closed.
TEST(DialogRuntime, MovedDialogReportsItsPosition) {
    Session s({L"move 310,-20", L"click accept"});
    ads_hdlg h = nullptr;
    ASSERT_EQ(ads_new_positioned_dialog(L"outer", s.dcl, NULLCB, 50, 60, &h), RTNORM);
    ads_action_tile(h, L"accept", ClosePositioned);
    int status = -99;
    ASSERT_EQ(ads_start_dialog(h, &status), RTNORM);
    EXPECT_EQ(status, DLGOK);
    EXPECT_EQ(std::make_pair(g_moved_x, g_moved_y), std::make_pair(310, -20));
}

// Escape runs the Cancel action; at the end of input a dialog the action leaves open still ends with DLGCANCEL.
TEST(DialogRuntime, EscapeRunsTheCancelAction) {
    Session s({L"cancel", L"<esc>"});
    g_rec = Record{};
    ads_hdlg h = nullptr;
    ASSERT_EQ(ads_new_dialog(L"outer", s.dcl, NULLCB, &h), RTNORM);
    ads_action_tile(h, L"cancel", LogAction);
    int status = -99;
    ASSERT_EQ(ads_start_dialog(h, &status), RTNORM);
    EXPECT_EQ(status, DLGCANCEL);
    EXPECT_EQ(g_rec.calls, std::vector<std::wstring>(3, L"cancel 1 Cancel"));
}

// A line the dialog cannot take is reported, ends every dialog with DLGALLDONE and marks the session failed.
TEST(DialogRuntime, BadEventsFailTheSession) {
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"expect inner", L"expected dialog \"inner\", but \"outer\" is on top"},
        {L"click nothing", L"has no tile \"nothing\""},
        {L"click side_r", L"tile \"side_r\" is disabled"},
        {L"set result text", L"cannot set the text \"result\""},
        {L"select kinds 3", L"cannot select the popup_list"},
        {L"image swatch 5", L"cannot image"},
        {L"image swatch 32,0", L"cannot image"},  // outside the 32 x 16 tile
        {L"set count 13", L"cannot set the slider"},
        {L"set names 0", L"cannot set the list_box"},  // the list is empty
        {L"set kinds 0 1", L"cannot set the popup_list"},
        {L"enter solid 1", L"cannot enter the toggle"},
        {L"press accept",
         L"unknown dialog event \"press accept\"; a dialog takes set KEY VALUE, enter KEY [TEXT], "
         L"click KEY, select KEY INDEX, dclick KEY INDEX, image KEY X,Y, move X,Y, cancel, expect NAME"},
        {L"move 40", L"cannot move the dialog"},
    };
    for (const auto& [line, message] : cases) {
        Session s({line, L"click accept"});
        ads_hdlg h = nullptr;
        ASSERT_EQ(ads_new_dialog(L"outer", s.dcl, NULLCB, &h), RTNORM);
        int status = 0;
        ASSERT_EQ(ads_start_dialog(h, &status), RTNORM);
        EXPECT_EQ(status, DLGALLDONE) << line;
        ASSERT_EQ(s.messages.size(), 1u) << line;
        EXPECT_EQ(s.failures, s.messages) << line;
        EXPECT_NE(s.messages[0].find(message), std::wstring::npos) << s.messages[0];
    }
}

// At the terminal a mistyped line is only reported: the dialog stays and takes the next line.
TEST(DialogRuntime, TerminalTyposLeaveTheDialogOpen) {
    Session s({L"click nothing", L"expect inner", L"click accept"});
    set_dialog_line_from_terminal([] { return true; });
    ads_hdlg h = nullptr;
    ASSERT_EQ(ads_new_dialog(L"outer", s.dcl, NULLCB, &h), RTNORM);
    int status = -99;
    ASSERT_EQ(ads_start_dialog(h, &status), RTNORM);
    EXPECT_EQ(status, DLGOK);
    EXPECT_TRUE(s.failures.empty());
    EXPECT_EQ(s.messages.size(), 2u);
}

// The width's action as dialogs check a typed value: a width not above 0 is refused with a message in the error tile
// and either the cursor put back into the box, or the old width put back into it; a good one is taken.
double g_width = 0;
bool g_put_back = false;
void CheckWidth(ads_callback_packet* p) {
    Log(p, L"width");
    const double w = std::wcstod(p->value, nullptr);
    if (w <= 0) {
        ads_set_tile(p->dialog, L"error", L"The width must be positive.");
        if (g_put_back) {
            ads_set_tile(p->dialog, L"width", std::to_wstring(g_width).c_str());
        } else {
            ads_mode_tile(p->dialog, L"width", MODE_SETFOCUS);
        }
        return;
    }
    ads_set_tile(p->dialog, L"error", L"");
    g_width = w;
}

// A value the dialog refuses fails a script at the event that typed it, whether the dialog keeps it in the box or
// puts the old one back, and the OK after it is not read. At the terminal the dialog stays open with the message; a
// value still refused there is not replaced by the old one at OK: the OK checks it again (reason 2, the box is left),
// and while the dialog still refuses it the OK does not happen. Other tiles may be used meanwhile; Cancel ends the
// dialog whatever the box holds. An error the action does not show again does not refuse a later value.
TEST(DialogRuntime, RefusedValueFailsTheScriptOrHoldsTheOk) {
    struct Case {
        std::vector<std::wstring> script;
        bool terminal;
        bool put_back;
        int status;
        double width;
        size_t messages;
    };
    const Case cases[] = {
        {{L"set width -1", L"click accept"}, false, false, DLGALLDONE, 2.5, 1},
        {{L"set width -1", L"set width 3", L"click accept"}, false, false, DLGALLDONE, 2.5, 1},
        {{L"enter width 0", L"click accept"}, false, true, DLGALLDONE, 2.5, 1},
        {{L"set width -1", L"click accept"}, false, true, DLGALLDONE, 2.5, 1},
        {{L"set width 3", L"click accept"}, false, true, DLGOK, 3, 0},
        {{L"set width -1", L"click accept", L"set width 4", L"click accept"}, true, false, DLGOK, 4, 2},
        {{L"set width -1", L"click accept"}, true, true, DLGOK, 2.5, 1},
        {{L"set width -1", L"select kinds 1", L"click cancel"}, true, false, DLGCANCEL, 2.5, 1},
    };
    for (const Case& c : cases) {
        Session s(c.script);
        if (c.terminal) set_dialog_line_from_terminal([] { return true; });
        g_width = 2.5;
        g_put_back = c.put_back;
        g_rec = Record{};
        ads_hdlg h = nullptr;
        ASSERT_EQ(ads_new_dialog(L"outer", s.dcl, NULLCB, &h), RTNORM);
        ads_action_tile(h, L"width", CheckWidth);
        int status = -99;
        ASSERT_EQ(ads_start_dialog(h, &status), RTNORM);
        const std::wstring what = c.script[0] + (c.terminal ? L" at the terminal" : L"");
        EXPECT_EQ(status, c.status) << what;
        EXPECT_EQ(g_width, c.width) << what;
        EXPECT_EQ(s.failures.size(), c.terminal ? 0u : c.messages) << what;
        ASSERT_EQ(s.messages.size(), c.messages) << what;
        if (c.messages) {
            EXPECT_NE(s.messages[0].find(L"refused the value of \"width\": The width must be positive. (\"" +
                                         c.script[0] + L"\")"),
                      std::wstring::npos)
                << s.messages[0];
        }
    }
    EXPECT_EQ(g_rec.calls.back(), L"width 2 -1") << "Cancel leaves the box unchecked";
}

// Radio clusters: the cluster's value is the key of the chosen button, kept in step both ways.
TEST(DialogRuntime, RadioClusterValue) {
    Session s({});
    ads_hdlg h = nullptr;
    ASSERT_EQ(ads_new_dialog(L"outer", s.dcl, NULLCB, &h), RTNORM);
    EXPECT_EQ(Tile(h, L"side"), L"side_c");
    EXPECT_EQ(Tile(h, L"side_c"), L"1");
    EXPECT_EQ(ads_set_tile(h, L"side_l", L"1"), RTNORM);
    EXPECT_EQ(Tile(h, L"side"), L"side_l");
    EXPECT_EQ(Tile(h, L"side_c"), L"0");
    EXPECT_EQ(ads_set_tile(h, L"side", L"side_r"), RTNORM);
    EXPECT_EQ(Tile(h, L"side_l") + Tile(h, L"side_r"), L"01");
    EXPECT_EQ(ads_set_tile(h, L"side_r", L"0"), RTNORM);
    EXPECT_EQ(Tile(h, L"side"), L"");
}

// Tile values, attributes and modes as the host keeps them; outputs are cut to the buffer and never overrun.
TEST(DialogRuntime, TileValuesAttributesAndModes) {
    Session s({});
    ads_hdlg h = nullptr;
    ASSERT_EQ(ads_new_dialog(L"outer", s.dcl, NULLCB, &h), RTNORM);
    EXPECT_EQ(Tile(h, L"width"), L"2.5");
    EXPECT_EQ(Tile(h, L"outer"), L"Outer \"one\"");  // the dialog's title under its key
    EXPECT_EQ(Tile(h, L"kinds"), L"0");              // a popup list shows its first item
    EXPECT_EQ(Tile(h, L"count"), L"1");              // a slider starts at its minimum
    EXPECT_EQ(Tile(h, L"solid"), L"1");

    ACHAR buf[6];
    std::fill(std::begin(buf), std::end(buf), L'#');
    ASSERT_EQ(ads_set_tile(h, L"width", L"123456789012"), RTNORM);  // edit_limit 8
    EXPECT_EQ(Tile(h, L"width"), L"12345678");
    EXPECT_EQ(ads_get_tile(h, L"width", buf, 4), RTNORM);
    EXPECT_EQ(std::wstring(buf), L"123");
    EXPECT_EQ(buf[4], L'#');
    EXPECT_EQ(ads_get_tile(h, L"width", buf, 0), RTERROR);

    EXPECT_EQ(ads_get_attr(h, L"count", L"max_value", buf, 6), RTNORM);
    EXPECT_EQ(std::wstring(buf), L"12");
    EXPECT_EQ(ads_get_attr(h, L"accept", L"label", buf, 6), RTNORM);
    EXPECT_EQ(std::wstring(buf), L"OK");
    EXPECT_EQ(ads_get_attr(h, L"count", L"no_such_attr", buf, 6), RTERROR);

    EXPECT_EQ(ads_mode_tile(h, L"width", MODE_DISABLE), RTNORM);
    EXPECT_FALSE(inspect_tile(h, L"width")->enabled);
    EXPECT_EQ(ads_mode_tile(h, L"width", MODE_FLIP), RTNORM);
    EXPECT_TRUE(inspect_tile(h, L"width")->enabled);
    EXPECT_EQ(ads_mode_tile(h, L"side_r", MODE_ENABLE), RTNORM);
    EXPECT_TRUE(inspect_tile(h, L"side_r")->enabled);
    EXPECT_EQ(ads_mode_tile(h, L"width", MODE_SETSEL), RTNORM);
    EXPECT_TRUE(inspect_tile(h, L"width")->focused);
    EXPECT_TRUE(inspect_tile(h, L"width")->selected);
}

// Lists: a new list, appended items and changed items; a change past the end and adding without a start are refused.
TEST(DialogRuntime, ListOperations) {
    Session s({});
    ads_hdlg h = nullptr;
    ASSERT_EQ(ads_new_dialog(L"outer", s.dcl, NULLCB, &h), RTNORM);
    EXPECT_EQ(ads_add_list(L"x"), RTERROR);
    EXPECT_EQ(ads_end_list(), RTERROR);
    EXPECT_EQ(ads_start_list(h, L"width", LIST_NEW, 0), RTERROR);  // not a list
    EXPECT_EQ(inspect_tile(h, L"kinds")->list, (std::vector<std::wstring>{L"one", L"two", L"three"}));

    ASSERT_EQ(ads_set_tile(h, L"kinds", L"2"), RTNORM);
    ASSERT_EQ(ads_start_list(h, L"kinds", LIST_NEW, 0), RTNORM);
    ads_add_list(L"a");
    ads_add_list(L"b");
    ASSERT_EQ(ads_end_list(), RTNORM);
    EXPECT_EQ(Tile(h, L"kinds"), L"0");
    ASSERT_EQ(ads_start_list(h, L"kinds", LIST_APPEND, 0), RTNORM);
    ads_add_list(L"c");
    ads_end_list();
    ASSERT_EQ(ads_start_list(h, L"kinds", LIST_CHANGE, 1), RTNORM);
    ads_add_list(L"B");
    ads_end_list();
    EXPECT_EQ(inspect_tile(h, L"kinds")->list, (std::vector<std::wstring>{L"a", L"B", L"c"}));
    EXPECT_EQ(ads_start_list(h, L"kinds", LIST_CHANGE, 3), RTERROR);
    EXPECT_EQ(ads_start_list(h, L"kinds", 7, 0), RTERROR);
}

// Image tiles have fixed pixel sizes from width, height and aspect ratio; what is drawn is recorded in order, and a
// fill over the whole tile replaces what was drawn before.
TEST(DialogRuntime, ImageTilesRecordWhatIsDrawn) {
    Session s({});
    ads_hdlg h = nullptr;
    ASSERT_EQ(ads_new_dialog(L"outer", s.dcl, NULLCB, &h), RTNORM);
    short cx = 0, cy = 0;
    ASSERT_EQ(ads_dimensions_tile(h, L"preview", &cx, &cy), RTNORM);
    EXPECT_EQ(std::make_pair(cx, cy), std::make_pair(short(159), short(79)));  // width 20, aspect ratio 2
    ASSERT_EQ(ads_dimensions_tile(h, L"swatch", &cx, &cy), RTNORM);
    EXPECT_EQ(std::make_pair(cx, cy), std::make_pair(short(31), short(15)));  // width 4, height 1
    EXPECT_EQ(inspect_tile(h, L"swatch")->width, 32);

    EXPECT_EQ(ads_vector_image(0, 0, 1, 1, 2), RTERROR);  // no image started
    EXPECT_EQ(ads_start_image(h, L"width"), RTERROR);     // not an image
    ASSERT_EQ(ads_start_image(h, L"preview"), RTNORM);
    EXPECT_EQ(ads_vector_image(5, 5, 50, 5, 3), RTNORM);
    ads_end_image();
    using K = ImageOp::Kind;
    ASSERT_EQ(ads_start_image(h, L"preview"), RTNORM);
    ads_dimensions_tile(h, L"preview", &cx, &cy);
    EXPECT_EQ(ads_fill_image(0, 0, cx, cy, -16), RTNORM);  // clears the earlier vector
    EXPECT_EQ(ads_fill_image(10, 40, 20, 10, 1), RTNORM);
    EXPECT_EQ(ads_vector_image(1, 1, 158, 1, 2), RTNORM);
    EXPECT_EQ(ads_slide_image(0, 0, cx, cy, L"lib(slide1)"), RTNORM);
    EXPECT_EQ(ads_end_image(), RTNORM);
    EXPECT_EQ(ads_end_image(), RTERROR);
    EXPECT_EQ(inspect_tile(h, L"preview")->image, (std::vector<ImageOp>{{K::Fill, 0, 0, 159, 79, -16, L""},
                                                                        {K::Fill, 10, 40, 20, 10, 1, L""},
                                                                        {K::Vector, 1, 1, 158, 1, 2, L""},
                                                                        {K::Slide, 0, 0, 159, 79, 0, L"lib(slide1)"}}));

    // Drawing into a dialog that has gone is refused.
    ASSERT_EQ(ads_start_image(h, L"swatch"), RTNORM);
    ads_done_dialog(h, DLGCANCEL);
    EXPECT_EQ(ads_fill_image(0, 0, 4, 4, 1), RTERROR);
}

namespace {
std::wstring g_render;
bool g_running_in_action = false;
void Render(ads_callback_packet*) {
    g_render = render_top_dialog();
    g_running_in_action = dialog_is_running();
}
}  // namespace

// The dialog on top as text: title, tiles with keys and values, lists, images and disabled tiles.
TEST(DialogRuntime, RendersTheDialogOnTop) {
    Session s({L"click plain", L"cancel"});
    ads_hdlg h = nullptr;
    ASSERT_EQ(ads_new_dialog(L"outer", s.dcl, NULLCB, &h), RTNORM);
    ads_action_tile(h, L"plain", Render);
    int status = -99;
    EXPECT_EQ(render_top_dialog(), L"");  // opened, not running
    ads_start_dialog(h, &status);
    EXPECT_EQ(status, DLGCANCEL);
    EXPECT_TRUE(g_running_in_action);
    EXPECT_FALSE(dialog_is_running());
    for (const wchar_t* part :
         {L"Dialog outer: Outer \"one\"\n", L"edit_box [width] \"Width:\" = \"2.5\"", L"button [plain] \"Plain\"",
          L"boxed_radio_row [side] = \"side_c\"", L"radio_button [side_r] \"Right\" = \"0\" (disabled)",
          L"popup_list [kinds] = \"0\" list: 0=\"one\" 1=\"two\" 2=\"three\"",
          L"image [preview] 160x80: 0 vectors, 0 fills", L"button [accept] \"OK\""})
        EXPECT_NE(g_render.find(part), std::wstring::npos) << part << "\n"
                                                           << std::string(g_render.begin(), g_render.end());
}
