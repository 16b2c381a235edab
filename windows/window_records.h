// The windows of the dialog layer: one record per dialog and control, holding the state a user would see, and the
// behaviour controls have by themselves (typed text, selection, focus, notifications to the dialog).
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "dialogs.h"
#include "resource_file.h"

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
    int sel_start = 0, sel_end = 0;  // the selected part of an edit field's text
    CWnd* object = nullptr;          // receives the window's messages
    std::unique_ptr<CWnd> wrapper;   // the object of a control nobody subclassed
    HICON icons[2] = {nullptr, nullptr};
    std::vector<qxwin::DrawOp> painting;  // what the last paint drew

    // Dialogs only.
    std::wstring name;
    std::vector<std::unique_ptr<WindowRecord>> controls;
    std::deque<MSG> posted;
    WindowRecord* focus = nullptr;
    bool needs_paint = false;
    bool ended = false;
    int result = IDCANCEL;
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

// Moves the dialog's focus to `control` (null: none), with WM_KILLFOCUS to the old one and WM_SETFOCUS to the new.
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

// A user's act (an event line) the dialog cannot take: reported; from a script it ends every running dialog as
// cancelled and the session counts as failed.
void refuse_event(const std::wstring& message);

// The dialogs whose modal loop runs, innermost last.
std::vector<WindowRecord*>& running_dialogs();

}  // namespace qxwin
