// The windows of the dialog layer: one record per dialog and control, holding the state a user would see, and the
// behaviour controls have by themselves (typed text, selection, focus, notifications to the dialog).
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common_controls.h"
#include "dialogs.h"
#include "resource_file.h"

namespace qxwin {

struct ListColumn {
    std::wstring heading;
    int width = 0;
};
struct ListRow {
    std::vector<std::wstring> texts;  // one per column
    int image = -1;
    UINT state = 0;  // LVIS_SELECTED, LVIS_FOCUSED
};

}  // namespace qxwin

struct WindowRecord {
    WindowRecord* parent = nullptr;  // the dialog of a control; null for a dialog
    bool is_dialog = false;
    int id = 0;
    qxwin::ControlKind kind = qxwin::ControlKind::Label;
    std::wstring text;
    RECT rect{};  // a control: dialog client pixels; a dialog: screen pixels of its client area
    unsigned styles = 0;
    bool enabled = true;
    bool visible = true;
    int check = BST_UNCHECKED;
    std::vector<std::wstring> items;
    std::vector<bool> selected;  // list boxes with multiple selection
    int cur_sel = -1;
    bool dropped = false;
    bool extended_ui = false;
    int sel_start = 0, sel_end = 0;       // the selected part of an edit field's text
    CWnd* object = nullptr;               // receives the window's messages
    std::unique_ptr<CWnd> wrapper;        // the object of a control nobody subclassed
    HICON icons[2] = {nullptr, nullptr};  // a dialog's big and small icon; a button's image in the first
    std::vector<qxwin::DrawOp> painting;  // what the last paint drew

    // List views.
    std::vector<qxwin::ListColumn> columns;
    std::vector<qxwin::ListRow> rows;
    const CImageList* small_images = nullptr;
    int label_item = -1;  // the item whose label is edited, -1 while no edit runs
    std::wstring label_text;

    // Dialogs only.
    std::wstring name;
    std::vector<std::unique_ptr<WindowRecord>> controls;
    std::deque<MSG> posted;
    WindowRecord* focus = nullptr;
    bool focus_changing = false;           // the old focus is being told it loses the focus
    WindowRecord* focus_target = nullptr;  // where the focus goes then
    bool needs_paint = false;
    bool ended = false;
    int result = IDCANCEL;
    DWORD ex_style = 0;
    std::vector<CToolTipCtrl*> tooltips;
    // The text field a script's `set` typed into, what the field held after the typing and the event line, until
    // the field is committed (it loses the focus); refused: the last commit found the value refused.
    struct Typed {
        WindowRecord* field = nullptr;
        std::wstring text, event;
    };
    std::optional<Typed> typed;
    bool refused = false;
};

namespace qxwin {

// The record of a live window; null for a handle of no window (a stale one, the host's main window).
WindowRecord* record_of(HWND window);
inline HWND handle_of(WindowRecord* record) { return record; }

// A dialog's records from its template, placed at the screen point (x, y).
std::unique_ptr<WindowRecord> make_dialog(const DialogTemplate& tmpl, int x, int y);
// Forgets the dialog's records; the objects attached to them let go of their handles.
void destroy_dialog(std::unique_ptr<WindowRecord> dialog);

WindowRecord* control_of(const WindowRecord* dialog, int id);
WindowRecord* dialog_of(WindowRecord* window);
// The object that receives the window's messages (made for a control on first use).
CWnd* object_of(WindowRecord* window);
LRESULT send_message(WindowRecord* window, UINT message, WPARAM wParam, LPARAM lParam);
// WM_COMMAND with the control's id and `code` to its dialog, offered to the control's own object first.
void notify_dialog(WindowRecord* control, WORD code);

// Moves the dialog's focus to `control` (null: none), with WM_KILLFOCUS to the old one and WM_SETFOCUS to the new. A
// label edit of the list view that has the focus ends (accepted) first, also when the focus goes to that list view.
// A handler of the kill-focus message that moves the focus again decides where it goes.
void move_focus(WindowRecord* dialog, WindowRecord* control);
// A control that takes the focus and the user's acts: visible and enabled.
bool is_usable(const WindowRecord* control);
bool takes_text(const WindowRecord* control);  // an edit field or a combo box with one

// The default processing of a message by the window itself.
LRESULT default_window_proc(WindowRecord* window, UINT message, WPARAM wParam, LPARAM lParam);

// Combo and list box items: the index of the new item, the selection after a change, an item chosen by the user.
int insert_item(WindowRecord* box, int index, const std::wstring& text);
int set_selection(WindowRecord* box, int index);
void set_text(WindowRecord* window, const std::wstring& text);

// Opens a combo box's list (CBN_DROPDOWN first).
void open_drop_down(WindowRecord* combo);
// Closes an open drop-down list: CBN_SELENDOK (accepted) or CBN_SELENDCANCEL, then CBN_CLOSEUP.
void close_drop_down(WindowRecord* combo, bool accepted);

// List views: a click of the user on an item (-1: off the items) with NM_CLICK, NM_RCLICK or NM_DBLCLK, a click on a
// column's header, the end of a label edit, the keys a list view takes by itself.
void click_list_item(WindowRecord* list, int item, UINT code);
void click_list_header(WindowRecord* list, int column);
void end_label_edit(WindowRecord* list, bool accepted);
void list_view_key(WindowRecord* list, UINT key);
// LVM_FINDITEMW: the first item after `start` found as `find` says; -1 when none.
int find_list_item(const WindowRecord* list, int start, const LVFINDINFOW* find);
// WM_NOTIFY with the control's id and handle to its dialog; answers the dialog's answer.
LRESULT notify_parent(WindowRecord* control, NMHDR* header);

// A user's act (an event line) the dialog cannot take: reported; from a script it ends every running dialog as
// cancelled and the session counts as failed.
void refuse_event(const std::wstring& message);
// The value a script typed into a text field is committed (the field loses the focus, or the next event line
// comes): when the dialog has put another value into the field, the event that typed it is refused and the
// dialog's `refused` is set; the field stays watched until it loses the focus.
void commit_typed(WindowRecord* dialog, bool focus_lost);

// The dialogs whose modal loop runs, innermost last.
std::vector<WindowRecord*>& running_dialogs();

}  // namespace qxwin
