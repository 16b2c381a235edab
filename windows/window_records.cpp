// Window records and the behaviour controls have by themselves.
#include "window_records.h"

#include <algorithm>
#include <set>
#include <utility>

#include "core/text.h"

namespace qxwin {

namespace {

std::set<WindowRecord*>& live() {
    static std::set<WindowRecord*> records;
    return records;
}

bool sorted(const WindowRecord* box) { return (box->styles & kStyleSort) != 0; }
bool is_box(const WindowRecord* w) { return w->kind == ControlKind::Combo || w->kind == ControlKind::List; }

std::unique_ptr<CWnd> wrapper_for(ControlKind kind) {
    switch (kind) {
        case ControlKind::ListView:
            return std::make_unique<CListCtrl>();
        case ControlKind::Button:
        case ControlKind::CheckBox:
        case ControlKind::Radio:
        case ControlKind::GroupBox:
            return std::make_unique<CButton>();
        case ControlKind::Edit:
            return std::make_unique<CEdit>();
        case ControlKind::Combo:
            return std::make_unique<CComboBox>();
        case ControlKind::List:
            return std::make_unique<CListBox>();
        case ControlKind::Label:
        case ControlKind::Picture:
            return std::make_unique<CStatic>();
    }
    return std::make_unique<CWnd>();
}

WORD focus_code(const WindowRecord* w, bool gained) {
    switch (w->kind) {
        case ControlKind::Edit:
            return gained ? EN_SETFOCUS : EN_KILLFOCUS;
        case ControlKind::Combo:
            return gained ? CBN_SETFOCUS : CBN_KILLFOCUS;
        case ControlKind::List:
            return gained ? LBN_SETFOCUS : LBN_KILLFOCUS;
        default:
            return 0;
    }
}

void changed_text(WindowRecord* w) { notify_dialog(w, w->kind == ControlKind::Edit ? EN_CHANGE : CBN_EDITCHANGE); }

void replace_selection(WindowRecord* w, const std::wstring& with) {
    const int length = static_cast<int>(w->text.size());
    const int start = std::clamp(std::min(w->sel_start, w->sel_end), 0, length);
    const int end = std::clamp(std::max(w->sel_start, w->sel_end), 0, length);
    w->text.replace(start, end - start, with);
    w->sel_start = w->sel_end = start + static_cast<int>(with.size());
}

// Backspace and Delete: the selection, else the character before (after) the caret.
void erase_at_caret(WindowRecord* w, bool before) {
    if (w->sel_start == w->sel_end) {
        const int caret = std::clamp(w->sel_start, 0, static_cast<int>(w->text.size()));
        if (before ? caret == 0 : caret >= static_cast<int>(w->text.size())) return;
        w->sel_start = before ? caret - 1 : caret;
        w->sel_end = before ? caret : caret + 1;
    }
    replace_selection(w, L"");
    changed_text(w);
}

// Up and Down move the selection of a list or combo box.
void step_selection(WindowRecord* box, int step) {
    const int count = static_cast<int>(box->items.size());
    if (count == 0) return;
    const int next = std::clamp(box->cur_sel < 0 ? 0 : box->cur_sel + step, 0, count - 1);
    if (next == box->cur_sel) return;
    set_selection(box, next);
    notify_dialog(box, box->kind == ControlKind::Combo ? CBN_SELCHANGE : LBN_SELCHANGE);
}

}  // namespace

WindowRecord* record_of(HWND window) { return live().count(window) ? window : nullptr; }

std::unique_ptr<WindowRecord> make_dialog(const DialogTemplate& tmpl, int x, int y) {
    auto dialog = std::make_unique<WindowRecord>();
    dialog->is_dialog = true;
    dialog->name = tmpl.name;
    dialog->text = tmpl.caption;
    dialog->rect = {x, y, x + tmpl.width, y + tmpl.height};
    for (const ControlTemplate& c : tmpl.controls) {
        auto control = std::make_unique<WindowRecord>();
        control->parent = dialog.get();
        control->id = c.id;
        control->kind = c.kind;
        control->text = c.text;
        control->rect = c.rect;
        control->styles = c.styles;
        control->enabled = !(c.styles & kStyleDisabled);
        control->visible = !(c.styles & kStyleHidden);
        for (const std::wstring& item : c.items) insert_item(control.get(), -1, item);
        if (control->kind == ControlKind::Combo) control->text.clear();
        live().insert(control.get());
        dialog->controls.push_back(std::move(control));
    }
    live().insert(dialog.get());
    return dialog;
}

void destroy_dialog(std::unique_ptr<WindowRecord> dialog) {
    auto release = [](WindowRecord* w) {
        if (w->object) w->object->m_hWnd = nullptr;
        live().erase(w);
    };
    for (auto& control : dialog->controls) release(control.get());
    release(dialog.get());
}

WindowRecord* control_of(const WindowRecord* dialog, int id) {
    if (!dialog || id < 0) return nullptr;
    for (const auto& c : dialog->controls)
        if (c->id == id) return c.get();
    return nullptr;
}

WindowRecord* dialog_of(WindowRecord* window) { return window && window->parent ? window->parent : window; }

CWnd* object_of(WindowRecord* window) {
    if (!window) return nullptr;
    if (!window->object && !window->is_dialog) {
        window->wrapper = wrapper_for(window->kind);
        window->wrapper->m_hWnd = window;
        window->object = window->wrapper.get();
    }
    return window->object;
}

LRESULT send_message(WindowRecord* window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (CWnd* object = object_of(window)) return object->WindowProc(message, wParam, lParam);
    return default_window_proc(window, message, wParam, lParam);
}

// The control's own object sees the notification first as a reflected message; when it takes it, the dialog
// does not see it.
constexpr UINT kReflectedCommand = 0xBC00 + WM_COMMAND;

void notify_dialog(WindowRecord* control, WORD code) {
    const WPARAM wParam = MAKEWPARAM(control->id, code);
    const auto lParam = reinterpret_cast<LPARAM>(handle_of(control));
    if (send_message(control, kReflectedCommand, wParam, lParam)) return;
    if (WindowRecord* dialog = record_of(control->parent)) send_message(dialog, WM_COMMAND, wParam, lParam);
}

void move_focus(WindowRecord* dialog, WindowRecord* control) {
    if (dialog->focus && dialog->focus->label_item >= 0) end_label_edit(dialog->focus, true);
    if (dialog->focus_changing) {  // moved again by a handler of the kill-focus message: the last move wins
        dialog->focus_target = control;
        return;
    }
    WindowRecord* old = dialog->focus;
    if (old == control || !record_of(dialog)) return;
    dialog->focus_target = control;
    if (old) {
        dialog->focus_changing = true;
        send_message(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle_of(control)), 0);
        dialog->focus_changing = false;
        if (dialog->typed && dialog->typed->field == old) commit_typed(dialog, true);
    }
    control = record_of(dialog->focus_target) ? dialog->focus_target : nullptr;
    dialog->focus = control;
    if (control && control != old) send_message(control, WM_SETFOCUS, reinterpret_cast<WPARAM>(handle_of(old)), 0);
}

bool is_usable(const WindowRecord* control) { return control->visible && control->enabled; }

bool takes_text(const WindowRecord* control) {
    return control->kind == ControlKind::Edit ||
           (control->kind == ControlKind::Combo && !(control->styles & kStyleDropDownList));
}

LRESULT default_window_proc(WindowRecord* w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!record_of(w)) return 0;
    switch (message) {
        case kReflectedCommand:
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            if (message == WM_SETFOCUS && takes_text(w))
                w->sel_start = 0, w->sel_end = static_cast<int>(w->text.size());
            if (message == WM_KILLFOCUS && w->dropped) close_drop_down(w, false);
            if (w->kind == ControlKind::ListView) {
                NMHDR header{nullptr, 0, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS};
                notify_parent(w, &header);
            } else if (const WORD code = focus_code(w, message == WM_SETFOCUS)) {
                notify_dialog(w, code);
            }
            return 0;
        case BM_SETIMAGE:
            if (wParam != IMAGE_ICON && wParam != IMAGE_BITMAP) return 0;
            return reinterpret_cast<LRESULT>(std::exchange(w->icons[0], reinterpret_cast<HICON>(lParam)));
        case LVM_FINDITEMW:
            return w->kind == ControlKind::ListView
                       ? find_list_item(w, static_cast<int>(wParam), reinterpret_cast<const LVFINDINFOW*>(lParam))
                       : -1;
        case WM_CHAR:
            if (!takes_text(w) || (w->styles & kStyleReadOnly)) return 0;
            if (wParam == VK_BACK) {
                erase_at_caret(w, true);
            } else if (wParam >= 0x20) {
                replace_selection(w, std::wstring(1, static_cast<wchar_t>(wParam)));
                changed_text(w);
            }
            return 0;
        case WM_KEYDOWN:
            if (w->kind == ControlKind::ListView) list_view_key(w, static_cast<UINT>(wParam));
            if (wParam == VK_DELETE && takes_text(w) && !(w->styles & kStyleReadOnly)) erase_at_caret(w, false);
            if ((wParam == VK_UP || wParam == VK_DOWN) && is_box(w)) step_selection(w, wParam == VK_UP ? -1 : 1);
            if (wParam == VK_F4 && w->kind == ControlKind::Combo) {
                if (w->dropped) {
                    close_drop_down(w, true);
                } else {
                    open_drop_down(w);
                }
            }
            return 0;
        case WM_PAINT:
            w->painting.clear();
            return 0;
        default:
            return 0;
    }
}

int insert_item(WindowRecord* box, int index, const std::wstring& text) {
    const int count = static_cast<int>(box->items.size());
    if (index < -1 || index > count) return CB_ERR;
    int at = index < 0 ? count : index;
    if (index < 0 && sorted(box)) {
        at = 0;
        while (at < count && qx::upper(box->items[at]) <= qx::upper(text)) ++at;
    }
    box->items.insert(box->items.begin() + at, text);
    box->selected.insert(box->selected.begin() + at, false);
    if (box->cur_sel >= at) ++box->cur_sel;
    return at;
}

int set_selection(WindowRecord* box, int index) {
    if (index < -1 || index >= static_cast<int>(box->items.size())) return CB_ERR;
    box->cur_sel = index;
    if (box->kind == ControlKind::Combo) {
        box->text = index < 0 ? L"" : box->items[index];
        box->sel_start = 0;
        box->sel_end = static_cast<int>(box->text.size());
    }
    return index < 0 ? CB_ERR : index;
}

void set_text(WindowRecord* window, const std::wstring& text) {
    window->text = text;
    window->sel_start = window->sel_end = 0;
}

void open_drop_down(WindowRecord* combo) {
    if (combo->dropped) return;
    notify_dialog(combo, CBN_DROPDOWN);
    combo->dropped = true;
}

void close_drop_down(WindowRecord* combo, bool accepted) {
    if (!combo->dropped) return;
    combo->dropped = false;
    notify_dialog(combo, accepted ? CBN_SELENDOK : CBN_SELENDCANCEL);
    notify_dialog(combo, CBN_CLOSEUP);
}

std::vector<WindowRecord*>& running_dialogs() {
    static std::vector<WindowRecord*> dialogs;
    return dialogs;
}

}  // namespace qxwin
