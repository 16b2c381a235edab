// The headless dialog layer: controls driven by event lines, their notifications, keys through the pre-translation
// chain, posted messages, nested dialogs, painting, mouse events and message boxes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "apps/session.h"
#include "dcl/dialog_runtime.h"
#include "dialogs.h"
#include "editor/input_queue.h"
#include "editor/transcript.h"
#include "module_loading.h"
#include "user_services.h"
#include "windows/recorded.h"

namespace {

const std::wstring kDialogs = L"" QX_SOURCE_DIR "/tests/fixtures/windows/dialogs.qxr";

struct Note {
    int id;
    int code;
    bool operator==(const Note&) const = default;
};

struct ControlState {
    std::wstring text;  // a list box: its selected item
    int check = 0;
    int selection = -1;
    bool dropped = false;
    bool operator==(const ControlState&) const = default;
};

// A dialog that notes every notification and takes a snapshot of its controls when OK ends it.
class ControlsDialog : public CDialog {
public:
    ControlsDialog() : CDialog(200) {}
    std::vector<Note> notes;
    std::map<int, ControlState> at_ok;
    std::vector<qxwin::DrawOp> painted_at_ok;
    std::vector<std::wstring> mouse;
    std::vector<int> nested_results;
    int paints = 0;

    ControlState state(int id) {
        ControlState s;
        CWnd* c = GetDlgItem(id);
        c->GetWindowText(s.text);
        s.check = static_cast<int>(IsDlgButtonChecked(id));
        if (id == 1007 || id == 1011) {
            s.selection = static_cast<CComboBox*>(c)->GetCurSel();
            s.dropped = static_cast<CComboBox*>(c)->GetDroppedState();
        } else if (id >= 1020 && id <= 1022) {
            s.selection = static_cast<CListBox*>(c)->GetCurSel();
            static_cast<CListBox*>(c)->GetText(s.selection, s.text);
        }
        return s;
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        notes.push_back({LOWORD(wParam), HIWORD(wParam)});
        if (LOWORD(wParam) == 3000 && HIWORD(wParam) == BN_CLICKED) {
            CDialog second(201, this);
            nested_results.push_back(static_cast<int>(second.DoModal()));
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }
    void OnOK() override {
        for (int id : {1001, 1002, 2001, 2002, 1046, 1030, 1031, 1007, 1011, 1020, 1021, 1022}) at_ok[id] = state(id);
        painted_at_ok = qxwin::painting_of(m_hWnd);
        CDialog::OnOK();
    }
    void OnPaint() override {
        CPaintDC dc(this);
        ++paints;
        CPen red(PS_DASH, 1, RGB(255, 0, 0));
        CPen* old = dc.SelectObject(&red);
        dc.MoveTo(10, 150);
        dc.LineTo(210, 250);
        dc.SelectObject(old);
        dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(10, 150, 210, 250);
        const POINT triangle[] = {{20, 160}, {60, 160}, {40, 200}};
        dc.Polygon(triangle, 3);
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(12, 152, L"x" + std::to_wstring(paints));
    }
    void OnMouseMove(UINT, CPoint p) override { mouse.push_back(L"move " + xy(p)); }
    void OnLButtonDown(UINT flags, CPoint p) override {
        mouse.push_back(L"down " + xy(p) + (flags & MK_LBUTTON ? L" L" : L""));
        InvalidateRect(nullptr);
    }
    void OnLButtonUp(UINT, CPoint p) override { mouse.push_back(L"up " + xy(p)); }
    void OnRButtonDown(UINT, CPoint p) override { mouse.push_back(L"right " + xy(p)); }

private:
    static std::wstring xy(CPoint p) { return std::to_wstring(p.x) + L"," + std::to_wstring(p.y); }
};

// The notification each control of ControlsDialog sends when it loses the focus (to OK, at the end of each case).
int kill_focus_code(int id) {
    if (id == 1030 || id == 1031) return EN_KILLFOCUS;
    if (id == 1007 || id == 1011) return CBN_KILLFOCUS;
    if (id >= 1020 && id <= 1022) return LBN_KILLFOCUS;
    return -1;
}

class DialogLayer : public ::testing::Test {
protected:
    // Each case of a table starts afresh: no input, no failure, empty logs.
    void reset() {
        qx::clear_input();
        qx::dcl::reset_dialogs();
        qx::clear_transcript();
        qxwin::reset_windows_layer();
        AfxSetResourceHandle(resources_);
    }
    void SetUp() override {
        qx::start_session();
        resources_ = LoadLibraryW(kDialogs.c_str());
        reset();
        ASSERT_NE(resources_, nullptr);
    }
    void TearDown() override {
        FreeLibrary(resources_);
        qx::clear_input();
        qx::dcl::reset_dialogs();
    }
    static void script(const std::wstring& text) { qx::queue_script_text(text); }
    HMODULE resources_ = nullptr;
};

}  // namespace

// A row's expected state, with its text as a literal (a table of strings trips gcc's -Wmaybe-uninitialized at -O3).
struct StateRow {
    const wchar_t* text;
    int check = 0;
    int selection = -1;
    bool dropped = false;
    ControlState state() const { return {text, check, selection, dropped}; }
};

struct ControlCase {
    const wchar_t* events;  // run before "click 1"
    int id;
    StateRow state;           // of control `id` when OK ends the dialog
    std::vector<Note> notes;  // every notification before OK's own
};

// One row per control behaviour: what the user's act leaves in the control and what the dialog is told.
TEST_F(DialogLayer, ControlBehaviours) {
    const ControlCase cases[] = {
        {L"click 1046", 1046, {L"Check", 1}, {{1046, BN_CLICKED}}},
        {L"click 1046\nclick 1046", 1046, {L"Check", 0}, {{1046, BN_CLICKED}, {1046, BN_CLICKED}}},
        // a radio button clears the others of its group only
        {L"click 2002\nclick 1002", 1001, {L"One", 0}, {{2002, BN_CLICKED}, {1002, BN_CLICKED}}},
        {L"click 2002\nclick 1002", 2002, {L"Right", 1}, {{2002, BN_CLICKED}, {1002, BN_CLICKED}}},
        {L"set 1030 ab", 1030, {L"ab"}, {{1030, EN_SETFOCUS}, {1030, EN_CHANGE}, {1030, EN_CHANGE}}},
        // setting replaces the whole text; an empty value clears it
        {L"set 1030 ab\nset 1030 c",
         1030,
         {L"c"},
         {{1030, EN_SETFOCUS}, {1030, EN_CHANGE}, {1030, EN_CHANGE}, {1030, EN_CHANGE}}},
        {L"set 1030 ab\nset 1030 ",
         1030,
         {L""},
         {{1030, EN_SETFOCUS}, {1030, EN_CHANGE}, {1030, EN_CHANGE}, {1030, EN_CHANGE}}},
        {L"set 1030 abc\nkey 1030 back",
         1030,
         {L"ab"},
         {{1030, EN_SETFOCUS}, {1030, EN_CHANGE}, {1030, EN_CHANGE}, {1030, EN_CHANGE}, {1030, EN_CHANGE}}},
        // leaving a control for another: its kill-focus comes before the other's set-focus
        {L"set 1030 a\nset 1011 7",
         1011,
         {L"7", 0, -1},
         {{1030, EN_SETFOCUS}, {1030, EN_CHANGE}, {1011, CBN_SETFOCUS}, {1011, CBN_EDITCHANGE}}},
        // a closed list is opened, the item chosen and the list closed
        {L"select 1007 2",
         1007,
         {L"Two", 0, 2},
         {{1007, CBN_SETFOCUS},
          {1007, CBN_DROPDOWN},
          {1007, CBN_SELCHANGE},
          {1007, CBN_SELENDOK},
          {1007, CBN_CLOSEUP}}},
        // in an open list the item is only marked; Enter closes the list and leaves the dialog open
        {L"dropdown 1011\nselect 1011 1\nkey 1011 enter",
         1011,
         {L"200", 0, 1},
         {{1011, CBN_SETFOCUS},
          {1011, CBN_DROPDOWN},
          {1011, CBN_SELCHANGE},
          {1011, CBN_SELENDOK},
          {1011, CBN_CLOSEUP}}},
        {L"dropdown 1011\nkey 1011 escape",
         1011,
         {L"", 0, -1},
         {{1011, CBN_SETFOCUS}, {1011, CBN_DROPDOWN}, {1011, CBN_SELENDCANCEL}, {1011, CBN_CLOSEUP}}},
        // F4 opens the list; pressing OK closes it again, cancelled
        {L"key 1011 f4",
         1011,
         {L"", 0, -1},
         {{1011, CBN_SETFOCUS}, {1011, CBN_DROPDOWN}, {1011, CBN_SELENDCANCEL}, {1011, CBN_CLOSEUP}}},
        {L"key 1007 down\nkey 1007 down",
         1007,
         {L"One", 0, 1},
         {{1007, CBN_SETFOCUS}, {1007, CBN_SELCHANGE}, {1007, CBN_SELCHANGE}}},
        {L"select 1020 2", 1020, {L"c", 0, 2}, {{1020, LBN_SETFOCUS}, {1020, LBN_SELCHANGE}}},
        // a sorted list keeps its items in order without regard to case
        {L"select 1022 0", 1022, {L"Apple", 0, 0}, {{1022, LBN_SETFOCUS}, {1022, LBN_SELCHANGE}}},
    };
    for (const ControlCase& c : cases) {
        reset();
        script(std::wstring(c.events) + L"\nclick 1\n");
        ControlsDialog dialog;
        EXPECT_EQ(dialog.DoModal(), IDOK) << c.events;
        EXPECT_EQ(dialog.at_ok[c.id], c.state.state()) << c.events;
        std::vector<Note> notes(dialog.notes.begin(), dialog.notes.end() - 1);
        std::erase_if(notes, [](const Note& n) { return n.code == kill_focus_code(n.id); });
        EXPECT_EQ(notes, c.notes) << c.events;
        EXPECT_EQ(dialog.notes.back(), (Note{1, BN_CLICKED}));
        EXPECT_EQ(qx::script_error_count(), 0) << c.events;
    }
}

// The kill-focus of the control left comes before the set-focus of the next.
TEST_F(DialogLayer, FocusMovesWithOneKillFocus) {
    script(L"set 1030 a\nset 1011 7\nset 1011 8\nclick 1\n");
    ControlsDialog dialog;
    dialog.DoModal();
    const std::vector<Note> expected = {{1030, EN_SETFOCUS},   {1030, EN_CHANGE},      {1030, EN_KILLFOCUS},
                                        {1011, CBN_SETFOCUS},  {1011, CBN_EDITCHANGE}, {1011, CBN_EDITCHANGE},
                                        {1011, CBN_KILLFOCUS}, {1, BN_CLICKED}};
    EXPECT_EQ(dialog.notes, expected);
    EXPECT_EQ(dialog.at_ok[1030].text, L"a");
    EXPECT_EQ(dialog.at_ok[1011].text, L"8");
    EXPECT_EQ(dialog.at_ok[1021].selection, -1);
}

// Events a dialog cannot take end every running dialog as cancelled and fail the session.
TEST_F(DialogLayer, RefusedEvents) {
    const wchar_t* refused[] = {
        L"click 1047",    L"click 1048",    L"click 9999",    L"set 1007 x",    L"set 1031 x",
        L"select 1007 3", L"select 1030 0", L"frobnicate",    L"mouse 400,0",   L"lclick 5",
        L"click 1050",    L"key 1030 home", L"expect Second", L"dropdown 1030",
    };
    for (const wchar_t* event : refused) {
        reset();
        script(std::wstring(event) + L"\nclick 1\n");
        ControlsDialog dialog;
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << event;
        EXPECT_GT(qx::script_error_count(), 0) << event;
        EXPECT_NE(qx::transcript().text.find(L"Dialog input: "), std::wstring::npos) << event;
    }
}

TEST_F(DialogLayer, EnterPressesTheDefaultButtonAndEscapeCancels) {
    script(L"expect Controls\nkey 1030 enter\n");
    ControlsDialog ok;
    EXPECT_EQ(ok.DoModal(), IDOK);
    script(L"cancel\n");
    ControlsDialog cancelled;
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    ControlsDialog at_end_of_input;  // the end of input is Escape
    EXPECT_EQ(at_end_of_input.DoModal(), IDCANCEL);
    EXPECT_EQ(qx::script_error_count(), 0);
}

// A dialog opened inside a handler takes the events that follow until it ends; then the first goes on.
TEST_F(DialogLayer, NestedDialog) {
    script(L"click 3000\nexpect Second\nclick 1\nexpect Controls\nclick 3000\ncancel\nclick 1\n");
    ControlsDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.nested_results, (std::vector<int>{IDOK, IDCANCEL}));
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST_F(DialogLayer, MissingTemplate) {
    CDialog dialog(999);
    EXPECT_EQ(dialog.DoModal(), -1);
    AfxSetResourceHandle(nullptr);
    CDialog without_library(200);
    EXPECT_EQ(without_library.DoModal(), -1);
}

// The paint handler's drawing is recorded with its pen and brush; a click handler's invalidation paints again.
TEST_F(DialogLayer, RecordedPaintingAndMouse) {
    script(L"mouse 15,160\nlclick 30,170\nrclick 5,6\nclick 1\n");
    ControlsDialog dialog;
    dialog.DoModal();
    EXPECT_EQ(dialog.paints, 2);
    EXPECT_EQ(dialog.mouse, (std::vector<std::wstring>{L"move 15,160", L"move 30,170", L"down 30,170 L", L"up 30,170",
                                                       L"move 5,6", L"right 5,6"}));
    const auto& ops = dialog.painted_at_ok;
    ASSERT_EQ(ops.size(), 4u);
    using Kind = qxwin::DrawOp::Kind;
    EXPECT_EQ(ops[0].kind, Kind::Line);
    EXPECT_EQ(ops[0].pen_style, PS_DASH);
    EXPECT_EQ(ops[0].pen_color, RGB(255, 0, 0));
    EXPECT_EQ(ops[0].points[1].x, 210);
    EXPECT_EQ(ops[1].kind, Kind::Rectangle);
    EXPECT_EQ(ops[1].pen_color, RGB(0, 0, 0));  // the pen put back
    EXPECT_TRUE(ops[1].brush_hollow);
    EXPECT_EQ(ops[2].kind, Kind::Polygon);
    EXPECT_EQ(ops[2].points.size(), 3u);
    EXPECT_EQ(ops[3].text, L"x2");  // only the last paint is kept
    EXPECT_EQ(ops[3].background_mode, TRANSPARENT);
}

// A subclassed control: characters filtered in its own handler, keys taken before the dialog sees them, a message
// posted to the dialog handled after the event.
namespace {

class Numbers : public CComboBox {
public:
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
            GetParent()->PostMessage(WM_USER + 1, GetDlgCtrlID());
            return TRUE;
        }
        return FALSE;
    }

protected:
    void OnChar(UINT ch, UINT repeat, UINT flags) override {
        if (ch == L',') ch = L'.';
        if ((ch < L'0' || ch > L'9') && ch != L'.' && ch != VK_BACK) {
            MessageBeep(0);
            return;
        }
        CComboBox::OnChar(ch, repeat, flags);
    }
};

class NumbersDialog : public CDialog {
public:
    NumbersDialog() : CDialog(200) {}
    Numbers numbers;
    std::vector<std::wstring> log;
    std::wstring text_at_ok;

protected:
    BOOL OnInitDialog() override {
        numbers.SubclassDlgItem(1011, this);
        numbers.SetExtendedUI();
        return CDialog::OnInitDialog();
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_USER + 1) {
            log.push_back(L"posted " + std::to_wstring(wParam));
            numbers.SetEditSel(0, -1);
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (HIWORD(wParam) == CBN_EDITCHANGE) log.push_back(L"edit");
        return CDialog::OnCommand(wParam, lParam);
    }
    void OnOK() override {
        numbers.GetWindowText(text_at_ok);
        CDialog::OnOK();
    }
};

}  // namespace

TEST_F(DialogLayer, SubclassedControlFiltersKeys) {
    script(L"set 1011 1,5x\nkey 1011 enter\nclick 1\n");
    NumbersDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);  // Enter was taken by the control: only "click 1" ended the dialog
    EXPECT_EQ(dialog.text_at_ok, L"1.5");
    EXPECT_EQ(qxwin::beeps().size(), 1u);
    EXPECT_EQ(dialog.log, (std::vector<std::wstring>{L"edit", L"edit", L"edit", L"posted 1011"}));
    EXPECT_EQ(dialog.numbers.m_hWnd, nullptr);  // let go when the dialog ended
}

TEST_F(DialogLayer, TerminalViewShowsControlsAndState) {
    class Viewed : public ControlsDialog {
    public:
        std::wstring view;

    protected:
        void OnOK() override {
            view = qxwin::render_dialog(m_hWnd);
            ControlsDialog::OnOK();
        }
    } dialog;
    script(L"click 1002\nselect 1007 1\nclick 1\n");
    dialog.DoModal();
    EXPECT_EQ(dialog.view.rfind(L"Dialog Controls \"Every control\", 4 drawing calls\n", 0), 0u) << dialog.view;
    for (const wchar_t* line : {L"   1002 radio \"Two\" [x]", L"   1047 checkbox \"Disabled\" [ ] (disabled)",
                                L"   1007 combo \"One\" selected 1", L"       2: \"Two\"", L"   - label \"A label\"",
                                L"  *1 button \"OK\" (default)"})
        EXPECT_NE(dialog.view.find(line), std::wstring::npos) << line << "\n" << dialog.view;
    EXPECT_EQ(dialog.view.find(L"Hidden"), std::wstring::npos);
}

struct BoxCase {
    UINT type;
    const wchar_t* events;
    int answer;
};

TEST_F(DialogLayer, MessageBoxesAnsweredFromInput) {
    const BoxCase cases[] = {
        {MB_OK | MB_ICONWARNING, L"click 1", IDOK},
        {MB_YESNO, L"expect MessageBox\nclick 6", IDYES},
        {MB_YESNO | MB_ICONQUESTION, L"click no", IDNO},
        {MB_YESNO, L"cancel", IDNO},
        {MB_YESNOCANCEL, L"cancel", IDCANCEL},
        {MB_OK, L"", IDOK},  // the end of input
        {MB_OKCANCEL, L"", IDCANCEL},
    };
    for (const BoxCase& c : cases) {
        reset();
        script(c.events);
        EXPECT_EQ(MessageBoxW(nullptr, L"Delete \"100\"?", L"Sheet", c.type), c.answer) << c.events;
        ASSERT_EQ(qxwin::message_boxes().size(), 1u);
        EXPECT_EQ(qxwin::message_boxes()[0].text, L"Delete \"100\"?");
        EXPECT_EQ(qxwin::message_boxes()[0].type, c.type);
        EXPECT_EQ(qxwin::message_boxes()[0].answer, c.answer);
        EXPECT_NE(qx::transcript().text.find(L"Message box \"Sheet\": Delete \"100\"?"), std::wstring::npos);
        EXPECT_EQ(qx::script_error_count(), 0);
    }
}

// A script line a message box cannot take fails the session and the box takes its Escape answer.
TEST_F(DialogLayer, MessageBoxRefusesOtherEvents) {
    script(L"click 6\n");
    EXPECT_EQ(MessageBoxW(nullptr, L"Done.", nullptr, MB_OK), IDOK);
    EXPECT_GT(qx::script_error_count(), 0);
    EXPECT_EQ(qxwin::message_boxes()[0].caption, L"Error");
}

TEST_F(DialogLayer, HelpCallsAreRecorded) {
    EXPECT_TRUE(WinHelpW(nullptr, L"/x/QUAVEX.HLP", HELP_CONTEXT, 101731));
    ASSERT_EQ(qxwin::help_calls().size(), 1u);
    EXPECT_EQ(qxwin::help_calls()[0].file, L"/x/QUAVEX.HLP");
    EXPECT_EQ(qxwin::help_calls()[0].data, 101731u);
}
