// Common controls and the framework pieces around dialogs: list views with their notifications and label edits,
// context menus, tooltips, cursors, context help, button images, data exchange and memory device contexts.
#include "common_controls.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "apps/session.h"
#include "dcl/dialog_runtime.h"
#include "editor/input_queue.h"
#include "editor/transcript.h"
#include "menus.h"
#include "module_loading.h"
#include "resources.h"
#include "user_services.h"
#include "windows/recorded.h"

namespace {

const std::wstring kControls = L"" QX_SOURCE_DIR "/tests/fixtures/windows/controls.qxr";

std::wstring State(UINT state) { return std::to_wstring(state & (LVIS_SELECTED | LVIS_FOCUSED)); }

// A dialog with two list views (the first with label edits) that notes every notification. Button 1040 runs the
// test's hook; OK takes a snapshot of the first list's items.
class ListsDialog : public CDialog {
public:
    ListsDialog() : CDialog(300) {}
    std::vector<std::wstring> notes;
    LRESULT begin_answer = FALSE, end_answer = FALSE;
    std::function<void(ListsDialog&)> hook;
    std::vector<std::wstring> items_at_ok;
    CListCtrl first, second;
    CToolTipCtrl tooltip;

protected:
    BOOL OnInitDialog() override {
        first.SubclassDlgItem(1031, this);
        second.SubclassDlgItem(1032, this);
        CDialog::OnInitDialog();
        first.InsertColumn(0, L"Name", LVCFMT_LEFT, 100);
        first.InsertColumn(1, L"Size", LVCFMT_LEFT, 50);
        for (const wchar_t* name : {L"Alpha", L"beta", L"Gamma"}) first.InsertItem(first.GetItemCount(), name, 1);
        first.SetItemText(0, 1, L"10");
        second.InsertColumn(0, L"Other");
        second.InsertItem(0, L"x");
        GotoDlgCtrl(GetDlgItem(IDOK));
        return FALSE;
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(lParam);
        const std::wstring id = std::to_wstring(wParam) + L" ";
        switch (header->code) {
            case NM_SETFOCUS:
                notes.push_back(id + L"setfocus");
                break;
            case NM_KILLFOCUS:
                notes.push_back(id + L"killfocus");
                break;
            case NM_CLICK:
                notes.push_back(id + L"click " + std::to_wstring(activate->iItem));
                break;
            case NM_DBLCLK:
                notes.push_back(id + L"dblclick " + std::to_wstring(activate->iItem));
                break;
            case NM_RCLICK:
                notes.push_back(id + L"rclick " + std::to_wstring(activate->iItem));
                break;
            case LVN_COLUMNCLICK:
                notes.push_back(id + L"column " + std::to_wstring(change->iSubItem));
                break;
            case LVN_ITEMCHANGED:
                notes.push_back(
                    id + (change->uChanged & LVIF_TEXT ? L"text " : L"state ") + std::to_wstring(change->iItem) +
                    (change->uChanged & LVIF_STATE ? L" " + State(change->uNewState) + L"<" + State(change->uOldState)
                                                   : L""));
                break;
            case LVN_BEGINLABELEDITW:
                notes.push_back(id + L"begin " + std::to_wstring(info->item.iItem));
                *result = begin_answer;
                return TRUE;
            case LVN_ENDLABELEDITW:
                notes.push_back(id + L"end " + std::to_wstring(info->item.iItem) + L" " +
                                (info->item.pszText ? info->item.pszText : L"(cancelled)"));
                *result = end_answer;
                return TRUE;
            default:
                return FALSE;
        }
        *result = 0;
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (LOWORD(wParam) == 1040 && HIWORD(wParam) == BN_CLICKED) {
            if (hook) hook(*this);
            return TRUE;
        }
        if (LOWORD(wParam) >= 32771) {
            notes.push_back(L"command " + std::to_wstring(LOWORD(wParam)));
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }
    void OnOK() override {
        for (int i = 0; i < first.GetItemCount(); ++i) items_at_ok.push_back(first.GetItemText(i, 0));
        CDialog::OnOK();
    }
};

class CommonControls : public ::testing::Test {
protected:
    void SetUp() override {
        qx::start_session();
        qx::clear_input();
        qx::dcl::reset_dialogs();
        qx::clear_transcript();
        qxwin::reset_windows_layer();
        resources_ = LoadLibraryW(kControls.c_str());
        ASSERT_NE(resources_, nullptr);
        AfxSetResourceHandle(resources_);
    }
    void TearDown() override {
        qx::clear_input();
        qx::dcl::reset_dialogs();
        qxwin::reset_windows_layer();
        FreeLibrary(resources_);
    }
    // Runs the dialog on the events; answers its result.
    static INT_PTR Run(ListsDialog& dialog, const std::wstring& events) {
        qx::clear_input();
        qx::queue_script_text(events);
        return dialog.DoModal();
    }
    HMODULE resources_ = nullptr;
};

}  // namespace

struct ClickCase {
    const wchar_t* events;
    std::vector<std::wstring> notes;
};

// The order of a list view's notifications: focus, the old item's state, the new one's, then the click itself.
TEST_F(CommonControls, ListViewClicksNotifyInTheOrderOfTheUser) {
    const ClickCase cases[] = {
        {L"select 1031 1", {L"1031 setfocus", L"1031 state 1 3<0", L"1031 click 1"}},
        {L"select 1031 1\nselect 1031 2",
         {L"1031 setfocus", L"1031 state 1 3<0", L"1031 click 1", L"1031 state 1 0<3", L"1031 state 2 3<0",
          L"1031 click 2"}},
        // off the items the selection goes, the focus mark stays
        {L"select 1031 1\nselect 1031 -1",
         {L"1031 setfocus", L"1031 state 1 3<0", L"1031 click 1", L"1031 state 1 1<3", L"1031 click -1"}},
        {L"dclick 1031 0", {L"1031 setfocus", L"1031 state 0 3<0", L"1031 click 0", L"1031 dblclick 0"}},
        {L"rselect 1031 2", {L"1031 setfocus", L"1031 state 2 3<0", L"1031 rclick 2"}},
        {L"header 1031 1", {L"1031 column 1"}},
        {L"select 1031 0\nkey 1031 down",
         {L"1031 setfocus", L"1031 state 0 3<0", L"1031 click 0", L"1031 state 0 0<3", L"1031 state 1 3<0"}},
        {L"select 1031 0\nselect 1032 0",
         {L"1031 setfocus", L"1031 state 0 3<0", L"1031 click 0", L"1031 killfocus", L"1032 setfocus",
          L"1032 state 0 3<0", L"1032 click 0"}},
    };
    for (const ClickCase& c : cases) {
        ListsDialog dialog;
        EXPECT_EQ(Run(dialog, std::wstring(c.events) + L"\ncancel\n"), IDCANCEL);
        std::erase(dialog.notes, L"1031 killfocus");  // when Cancel takes the focus
        std::erase(dialog.notes, L"1032 killfocus");
        std::vector<std::wstring> expected = c.notes;
        std::erase(expected, L"1031 killfocus");
        EXPECT_EQ(dialog.notes, expected) << c.events;
        EXPECT_EQ(qx::script_error_count(), 0) << c.events;
    }
}

struct LabelCase {
    const wchar_t* events;  // after button 1040 started the edit of item 1
    LRESULT end_answer;
    std::wstring end_note;
    bool text_reported;  // the list took the text
    std::wstring item_at_ok;
};

// A label edit ends with Enter (accepted), Escape (cancelled) or the focus going elsewhere (accepted); the list
// takes the text only when its dialog answers TRUE, and reports the change of the text.
TEST_F(CommonControls, LabelEditEndsAsTheUserLeavesIt) {
    const LabelCase cases[] = {
        {L"set 1031 Delta\nkey 1031 enter", TRUE, L"1031 end 1 Delta", true, L"Delta"},
        {L"set 1031 Delta\nkey 1031 enter", FALSE, L"1031 end 1 Delta", false, L"beta"},
        {L"set 1031 Delta\nkey 1031 escape", TRUE, L"1031 end 1 (cancelled)", false, L"beta"},
        {L"set 1031 Delta\nclick 1050", TRUE, L"1031 end 1 Delta", true, L"Delta"},
        {L"key 1031 enter", TRUE, L"1031 end 1 beta", true, L"beta"},
    };
    for (const LabelCase& c : cases) {
        ListsDialog dialog;
        dialog.end_answer = c.end_answer;
        BOOL started = FALSE;
        dialog.hook = [&](ListsDialog& d) { started = d.first.EditLabel(1); };
        // Enter during the edit ends it without pressing OK: the dialog stays for the last event.
        EXPECT_EQ(Run(dialog, L"click 1040\n" + std::wstring(c.events) + L"\nclick 1\n"), IDOK) << c.events;
        EXPECT_TRUE(started);
        const auto begin = std::find(dialog.notes.begin(), dialog.notes.end(), L"1031 begin 1");
        ASSERT_NE(begin, dialog.notes.end()) << c.events;
        const auto end = std::find(begin, dialog.notes.end(), c.end_note);
        EXPECT_NE(end, dialog.notes.end()) << c.events;
        EXPECT_EQ(end + 1 != dialog.notes.end() && end[1] == L"1031 text 1", c.text_reported) << c.events;
        ASSERT_EQ(dialog.items_at_ok.size(), 3u);
        EXPECT_EQ(dialog.items_at_ok[1], c.item_at_ok) << c.events;
        EXPECT_EQ(qx::script_error_count(), 0) << c.events;
    }
}

TEST_F(CommonControls, LabelEditRefusedOrNotOffered) {
    ListsDialog dialog;
    dialog.begin_answer = TRUE;
    std::vector<BOOL> started;
    dialog.hook = [&](ListsDialog& d) {
        started.push_back(d.first.EditLabel(1));
        started.push_back(d.second.EditLabel(0));  // no style "editlabels"
        started.push_back(d.first.EditLabel(7));
    };
    EXPECT_EQ(Run(dialog, L"click 1040\nset 1031 x\n"), IDCANCEL);
    EXPECT_EQ(started, (std::vector<BOOL>{FALSE, FALSE, FALSE}));
    EXPECT_GT(qx::script_error_count(), 0);  // no edit runs to take the text
}

// Searching, setting texts and states, deleting: what a list view does when its dialog asks.
TEST_F(CommonControls, ListViewServices) {
    ListsDialog dialog;
    std::vector<int> found;
    dialog.hook = [&](ListsDialog& d) {
        CListCtrl& list = d.first;
        for (const auto& [text, start] : {std::pair{L"GAMMA", -1}, std::pair{L"gamma", 2}, std::pair{L"Gam", -1}}) {
            LVFINDINFOW find{LVFI_STRING, text, 0, {0, 0}, 0};
            found.push_back(list.FindItem(&find, start));
        }
        d.notes.clear();
        list.SetItemText(0, 1, L"20");  // a column's text is not reported
        list.SetItemText(2, 0, L"Omega");
        list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        found.push_back(list.GetNextItem(-1, LVNI_SELECTED));
        list.DeleteItem(0);
        found.push_back(list.GetNextItem(-1, LVNI_SELECTED | LVNI_FOCUSED));
        found.push_back(list.InsertItem(LVIF_TEXT | LVIF_STATE, 9, L"Last", LVIS_SELECTED, LVIS_SELECTED, 0, 0));
        found.push_back(list.GetNextItem(-1, LVNI_SELECTED));
        found.push_back(list.GetColumnWidth(1));
    };
    Run(dialog, L"click 1040\nclick 1\n");
    EXPECT_EQ(found, (std::vector<int>{2, -1, -1, 2, 1, 2, 2, 50}));
    EXPECT_EQ(dialog.notes, (std::vector<std::wstring>{L"1031 text 2", L"1031 state 0 2<0", L"1031 state 0 0<2",
                                                       L"1031 state 2 3<0"}));
    EXPECT_EQ(dialog.items_at_ok, (std::vector<std::wstring>{L"beta", L"Omega", L"Last"}));
}

// A tracked menu posts the chosen command to its owner, which handles it after the current event.
TEST_F(CommonControls, ContextMenuChoices) {
    struct Case {
        const wchar_t* answer;
        bool failed;
        std::vector<std::wstring> notes;
    };
    const Case cases[] = {
        {L"click 32771", false, {L"hook done", L"command 32771"}},
        {L"cancel", false, {L"hook done"}},
        {L"click 32772", true, {L"hook done"}},  // greyed
        {L"click 32773", true, {L"hook done"}},  // in a popup of the menu, not on it
    };
    for (const Case& c : cases) {
        qx::clear_transcript();
        qx::dcl::reset_dialogs();
        ListsDialog dialog;
        dialog.hook = [](ListsDialog& d) {
            CMenu menu;
            ASSERT_TRUE(menu.LoadMenu(400));
            CMenu* popup = menu.GetSubMenu(0);
            ASSERT_NE(popup, nullptr);
            EXPECT_EQ(popup->GetSubMenu(1), nullptr);  // a separator
            EXPECT_EQ(popup->GetMenuState(32772, MF_BYCOMMAND), MF_GRAYED);
            EXPECT_EQ(popup->EnableMenuItem(32773, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
            popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, 0, 0, &d);
            d.notes.push_back(L"hook done");
        };
        Run(dialog, L"click 1040\n" + std::wstring(c.answer) + L"\ncancel\n");
        EXPECT_EQ(dialog.notes, c.notes) << c.answer;
        EXPECT_EQ(qx::script_error_count() > 0, c.failed) << c.answer;
    }
    ASSERT_FALSE(qxwin::tracked_menus().empty());
    EXPECT_EQ(qxwin::tracked_menus().front().items,
              (std::vector<std::wstring>{L"32771 \"Open\"", L"-", L"32772 \"Remove\" (disabled)", L"> \"More\""}));
    EXPECT_EQ(qxwin::tracked_menus().front().chosen, 32771u);

    // With TPM_RETURNCMD the command is answered and nothing is posted.
    ListsDialog returning;
    UINT answered = 0;
    returning.hook = [&](ListsDialog& d) {
        CMenu menu;
        menu.LoadMenu(400);
        answered = static_cast<UINT>(menu.GetSubMenu(0)->TrackPopupMenu(TPM_RETURNCMD, 0, 0, &d));
    };
    Run(returning, L"click 1040\nexpect Menu\nclick 32771\ncancel\n");
    EXPECT_EQ(answered, 32771u);
    EXPECT_TRUE(returning.notes.empty());
}

// Tooltips show their text while the relayed mouse rests over a tool; the cursor a move sets lasts until the next
// move; context help tells the control and the screen point; a button shows the icon it is given.
class PointerDialog : public ListsDialog {
public:
    std::vector<std::wstring> help;
    HCURSOR hand = LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(500));

protected:
    BOOL OnInitDialog() override {
        ListsDialog::OnInitDialog();
        tooltip.Create(this);
        tooltip.AddTool(GetDlgItem(1040), 10);
        const CRect drawn(200, 140, 300, 220);
        tooltip.AddTool(this, 11, drawn);
        tooltip.Activate(TRUE);
        static_cast<CButton*>(GetDlgItem(1040))->SetIcon(LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(600)));
        return TRUE;
    }
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message >= WM_MOUSEMOVE && msg->message <= WM_MBUTTONUP) tooltip.RelayEvent(msg);
        return ListsDialog::PreTranslateMessage(msg);
    }
    void OnMouseMove(UINT, CPoint p) override {
        if (p.x > 200 && p.x < 300 && p.y > 140 && p.y < 220) SetCursor(hand);
    }
    BOOL OnHelpInfo(HELPINFO* info) override {
        help.push_back(std::to_wstring(info->iCtrlId) + L" at " + std::to_wstring(info->MousePos.x) + L"," +
                       std::to_wstring(info->MousePos.y));
        return TRUE;
    }
};

TEST_F(CommonControls, TooltipsCursorsHelpAndButtonImages) {
    qxwin::record_dialog_views(true);
    PointerDialog dialog;
    Run(dialog, L"mouse 1040\nmouse 250,180\nlclick 250,180\nmouse 5,5\nhelp 1050\nhelp 1070 20,185\ncancel\n");
    const auto& views = qxwin::dialog_views();
    ASSERT_EQ(views.size(), 7u);
    const auto has = [&](size_t view, const std::wstring& text) {
        return views[view].find(text) != std::wstring::npos;
    };
    EXPECT_TRUE(has(0, L"1040 button \"\" icon 600"));
    EXPECT_TRUE(has(1, L"tooltip \"The first list\""));
    EXPECT_TRUE(has(2, L"tooltip \"Drawn area\"") && has(2, L", cursor 500"));
    EXPECT_FALSE(has(3, L"tooltip"));  // a click hides it
    EXPECT_FALSE(has(4, L"cursor") || has(4, L"tooltip"));
    // The dialog's client area stands at (120, 90) on the screen.
    EXPECT_EQ(dialog.help, (std::vector<std::wstring>{L"1050 at 170,237", L"1070 at 140,275"}));
}

// UpdateData moves the members into the controls and back: texts, check boxes, radio groups by index, combo texts.
class ExchangeDialog : public ListsDialog {
public:
    std::wstring edit = L"start", combo = L"two";
    int check = BST_CHECKED, radio = 1;

protected:
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, 1070, edit);
        DDX_Check(dx, 1050, check);
        DDX_Radio(dx, 1060, radio);
        DDX_CBString(dx, 1080, combo);
    }
    void OnOK() override {
        UpdateData(TRUE);
        ListsDialog::OnOK();
    }
};

TEST_F(CommonControls, DataExchangeBothWays) {
    qxwin::record_dialog_views(true);
    ExchangeDialog dialog;
    Run(dialog, L"click 1062\nclick 1050\nset 1070 typed\nset 1080 three\nclick 1\n");
    const std::wstring& first = qxwin::dialog_views().front();
    EXPECT_NE(first.find(L"1061 radio \"B\" [x]"), std::wstring::npos);
    EXPECT_NE(first.find(L"1070 edit \"start\""), std::wstring::npos);
    EXPECT_NE(first.find(L"1080 combo \"two\""), std::wstring::npos);
    EXPECT_EQ(dialog.radio, 2);
    EXPECT_EQ(dialog.check, BST_UNCHECKED);
    EXPECT_EQ(dialog.edit, L"typed");
    EXPECT_EQ(dialog.combo, L"three");
}

// A handler of the kill-focus message that moves the focus again decides where it goes, once.
class RefocusDialog : public ListsDialog {
public:
    int kill_focus = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (LOWORD(wParam) == 1070 && HIWORD(wParam) == EN_KILLFOCUS) {
            ++kill_focus;
            GotoDlgCtrl(GetDlgItem(1080));
            return TRUE;
        }
        return ListsDialog::OnCommand(wParam, lParam);
    }
};

TEST_F(CommonControls, KillFocusHandlerMovesTheFocus) {
    qxwin::record_dialog_views(true);
    RefocusDialog dialog;
    Run(dialog, L"set 1070 a\nclick 1050\ncancel\n");
    EXPECT_EQ(dialog.kill_focus, 1);
    EXPECT_NE(qxwin::dialog_views().back().find(L"*1080 combo"), std::wstring::npos);
}

TEST(MemoryDC, RecordsIntoItself) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CPen red(PS_DASH, 2, RGB(255, 0, 0));
    dc.SelectObject(&red);
    dc.MoveTo(1, 2);
    dc.LineTo(3, 4);
    ASSERT_EQ(dc.recorded().size(), 1u);
    EXPECT_EQ(dc.recorded()[0].points[1].y, 4);
    EXPECT_EQ(dc.recorded()[0].pen_style, PS_DASH);
    CDC window_less;  // no window and no memory: nothing kept
    window_less.LineTo(5, 5);
    EXPECT_TRUE(window_less.recorded().empty());
}
