// Window objects over the window records: state access, messages and the default handlers.
#include <algorithm>
#include <map>
#include <utility>

#include "core/text.h"
#include "dialogs.h"
#include "window_records.h"

using qxwin::record_of;

namespace {

WindowRecord* box_of(const CWnd* w) { return record_of(w->m_hWnd); }

// The object handed out for a handle of no window of this layer (the host's main window), one per handle.
CWnd* foreign_window(HWND window) {
    static std::map<HWND, std::unique_ptr<CWnd>> wrappers;
    auto& w = wrappers[window];
    if (!w) {
        w = std::make_unique<CWnd>();
        w->m_hWnd = window;
    }
    return w.get();
}

POINT client_origin(const WindowRecord* w) {
    const WindowRecord* dialog = w->parent ? w->parent : w;
    POINT origin{dialog->rect.left, dialog->rect.top};
    if (w->parent) origin.x += w->rect.left, origin.y += w->rect.top;
    return origin;
}

}  // namespace

CWnd::~CWnd() {
    if (WindowRecord* w = record_of(m_hWnd); w && w->object == this) w->object = nullptr;
}

CWnd* CWnd::FromHandle(HWND window) {
    if (!window) return nullptr;
    if (WindowRecord* w = record_of(window)) return qxwin::object_of(w);
    return foreign_window(window);
}

CWnd* CWnd::GetParent() const {
    WindowRecord* w = box_of(this);
    return w && w->parent ? qxwin::object_of(w->parent) : nullptr;
}

CWnd* CWnd::GetDlgItem(int id) const { return qxwin::object_of(qxwin::control_of(box_of(this), id)); }

int CWnd::GetDlgCtrlID() const {
    WindowRecord* w = box_of(this);
    return w ? w->id : 0;
}

void CWnd::SetWindowText(const std::wstring& text) {
    if (WindowRecord* w = box_of(this)) qxwin::set_text(w, text);
}

void CWnd::GetWindowText(std::wstring& text) const {
    WindowRecord* w = box_of(this);
    text = w ? w->text : L"";
}

int CWnd::GetWindowTextLength() const {
    WindowRecord* w = box_of(this);
    return w ? static_cast<int>(w->text.size()) : 0;
}

BOOL CWnd::EnableWindow(BOOL enable) {
    WindowRecord* w = box_of(this);
    if (!w) return FALSE;
    const bool was_disabled = !w->enabled;
    w->enabled = enable != FALSE;
    if (!w->enabled && w->parent && w->parent->focus == w) qxwin::move_focus(w->parent, nullptr);
    return was_disabled;
}

BOOL CWnd::IsWindowEnabled() const {
    WindowRecord* w = box_of(this);
    return w && w->enabled;
}

BOOL CWnd::ShowWindow(int show) {
    WindowRecord* w = box_of(this);
    if (!w) return FALSE;
    const bool was_visible = w->visible;
    w->visible = show != SW_HIDE;
    if (!w->visible && w->parent && w->parent->focus == w) qxwin::move_focus(w->parent, nullptr);
    if (was_visible != w->visible) qxwin::dialog_of(w)->needs_paint = true;
    return was_visible;
}

BOOL CWnd::IsWindowVisible() const {
    WindowRecord* w = box_of(this);
    return w && w->visible;
}

CWnd* CWnd::SetFocus() {
    WindowRecord* w = box_of(this);
    if (!w) return nullptr;
    WindowRecord* dialog = qxwin::dialog_of(w);
    WindowRecord* old = dialog->focus;
    qxwin::move_focus(dialog, w->parent ? w : nullptr);
    return qxwin::object_of(old);
}

CWnd* CWnd::GetFocus() {
    const auto& running = qxwin::running_dialogs();
    return running.empty() ? nullptr : qxwin::object_of(running.back()->focus);
}

void CWnd::GetWindowRect(LPRECT rect) const {
    WindowRecord* w = box_of(this);
    if (!w || !rect) return;
    const POINT origin = client_origin(w);
    *rect = {origin.x, origin.y, origin.x + (w->rect.right - w->rect.left), origin.y + (w->rect.bottom - w->rect.top)};
}

void CWnd::GetClientRect(LPRECT rect) const {
    WindowRecord* w = box_of(this);
    if (!w || !rect) return;
    *rect = {0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
}

void CWnd::ScreenToClient(LPPOINT point) const {
    WindowRecord* w = box_of(this);
    if (!w || !point) return;
    const POINT origin = client_origin(w);
    point->x -= origin.x, point->y -= origin.y;
}

void CWnd::ScreenToClient(LPRECT rect) const {
    ScreenToClient(reinterpret_cast<LPPOINT>(&rect->left));
    ScreenToClient(reinterpret_cast<LPPOINT>(&rect->right));
}

void CWnd::ClientToScreen(LPPOINT point) const {
    WindowRecord* w = box_of(this);
    if (!w || !point) return;
    const POINT origin = client_origin(w);
    point->x += origin.x, point->y += origin.y;
}

void CWnd::ClientToScreen(LPRECT rect) const {
    ClientToScreen(reinterpret_cast<LPPOINT>(&rect->left));
    ClientToScreen(reinterpret_cast<LPPOINT>(&rect->right));
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    WindowRecord* w = box_of(this);
    if (!w) return;
    w->rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
    if (repaint) qxwin::dialog_of(w)->needs_paint = true;
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
    MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

void CWnd::Invalidate(BOOL) {
    if (WindowRecord* w = box_of(this)) qxwin::dialog_of(w)->needs_paint = true;
}

void CWnd::InvalidateRect(LPCRECT, BOOL erase) { Invalidate(erase); }

void CWnd::UpdateWindow() {
    WindowRecord* dialog = qxwin::dialog_of(box_of(this));
    if (!dialog || !dialog->needs_paint) return;
    dialog->needs_paint = false;
    qxwin::send_message(dialog, WM_PAINT, 0, 0);
}

HICON CWnd::SetIcon(HICON icon, BOOL big) {
    WindowRecord* w = box_of(this);
    if (!w) return nullptr;
    return std::exchange(w->icons[big ? 0 : 1], icon);
}

HICON CWnd::GetIcon(BOOL big) const {
    WindowRecord* w = box_of(this);
    return w ? w->icons[big ? 0 : 1] : nullptr;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* w = box_of(this);
    return w ? qxwin::send_message(w, message, wParam, lParam) : 0;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* w = box_of(this);
    if (!w) return FALSE;
    qxwin::dialog_of(w)->posted.push_back({m_hWnd, message, wParam, lParam});
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    WindowRecord* control = qxwin::control_of(parent ? box_of(parent) : nullptr, static_cast<int>(id));
    if (!control || m_hWnd) return FALSE;
    if (control->wrapper) control->wrapper->m_hWnd = nullptr;
    control->wrapper.reset();
    control->object = this;
    m_hWnd = control;
    return TRUE;
}

void CWnd::SetDlgItemText(int id, const std::wstring& text) {
    if (CWnd* item = GetDlgItem(id)) item->SetWindowText(text);
}

int CWnd::GetDlgItemText(int id, std::wstring& text) const {
    text.clear();
    if (CWnd* item = GetDlgItem(id)) item->GetWindowText(text);
    return static_cast<int>(text.size());
}

void CWnd::CheckDlgButton(int id, UINT check) {
    if (WindowRecord* b = qxwin::control_of(box_of(this), id)) b->check = static_cast<int>(check);
}

UINT CWnd::IsDlgButtonChecked(int id) const {
    WindowRecord* b = qxwin::control_of(box_of(this), id);
    return b ? static_cast<UINT>(b->check) : 0;
}

void CWnd::CheckRadioButton(int first, int last, int check) {
    WindowRecord* dialog = box_of(this);
    if (!dialog) return;
    for (const auto& c : dialog->controls)
        if (c->id >= first && c->id <= last) c->check = c->id == check ? BST_CHECKED : BST_UNCHECKED;
}

int CWnd::GetCheckedRadioButton(int first, int last) const {
    WindowRecord* dialog = box_of(this);
    if (!dialog) return 0;
    for (const auto& c : dialog->controls)
        if (c->id >= first && c->id <= last && c->check == BST_CHECKED) return c->id;
    return 0;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    switch (message) {
        case WM_COMMAND:
            return OnCommand(wParam, lParam) ? 0 : DefWindowProc(message, wParam, lParam);
        case 0xBC00 + WM_COMMAND: {
            LRESULT result = 0;
            return OnChildNotify(WM_COMMAND, wParam, lParam, &result) ? 1 : 0;
        }
        case WM_CHAR:
            OnChar(static_cast<UINT>(wParam), 1, 0);
            return 0;
        case WM_KEYDOWN:
            OnKeyDown(static_cast<UINT>(wParam), 1, 0);
            return 0;
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_MOUSEMOVE:
            OnMouseMove(static_cast<UINT>(wParam), point);
            return 0;
        case WM_LBUTTONDOWN:
            OnLButtonDown(static_cast<UINT>(wParam), point);
            return 0;
        case WM_LBUTTONUP:
            OnLButtonUp(static_cast<UINT>(wParam), point);
            return 0;
        case WM_RBUTTONDOWN:
            OnRButtonDown(static_cast<UINT>(wParam), point);
            return 0;
        case WM_SETFOCUS:
            OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
            return 0;
        case WM_KILLFOCUS:
            OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
            return 0;
        default:
            return DefWindowProc(message, wParam, lParam);
    }
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* w = box_of(this);
    return w ? qxwin::default_window_proc(w, message, wParam, lParam) : 0;
}

BOOL CWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }
BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }
void CWnd::OnChar(UINT ch, UINT, UINT) { DefWindowProc(WM_CHAR, ch, 0); }
void CWnd::OnKeyDown(UINT key, UINT, UINT) { DefWindowProc(WM_KEYDOWN, key, 0); }
void CWnd::OnPaint() { DefWindowProc(WM_PAINT, 0, 0); }
void CWnd::OnMouseMove(UINT, CPoint) {}
void CWnd::OnLButtonDown(UINT, CPoint) {}
void CWnd::OnLButtonUp(UINT, CPoint) {}
void CWnd::OnRButtonDown(UINT, CPoint) {}
void CWnd::OnSetFocus(CWnd* old) {
    DefWindowProc(WM_SETFOCUS, reinterpret_cast<WPARAM>(old ? old->m_hWnd : nullptr), 0);
}
void CWnd::OnKillFocus(CWnd* next) {
    DefWindowProc(WM_KILLFOCUS, reinterpret_cast<WPARAM>(next ? next->m_hWnd : nullptr), 0);
}

// Buttons.

int CButton::GetCheck() const {
    WindowRecord* w = box_of(this);
    return w ? w->check : BST_UNCHECKED;
}

void CButton::SetCheck(int check) {
    if (WindowRecord* w = box_of(this)) w->check = check;
}

// Edit fields.

void CEdit::SetSel(int start, int end, BOOL) {
    WindowRecord* w = box_of(this);
    if (!w) return;
    const int length = static_cast<int>(w->text.size());
    if (start < 0) {
        w->sel_start = w->sel_end = length;  // no selection, caret at the end
        return;
    }
    w->sel_start = std::min(start, length);
    w->sel_end = end < 0 ? length : std::min(end, length);
}

void CEdit::GetSel(int& start, int& end) const {
    WindowRecord* w = box_of(this);
    start = w ? std::min(w->sel_start, w->sel_end) : 0;
    end = w ? std::max(w->sel_start, w->sel_end) : 0;
}

void CEdit::ReplaceSel(LPCWSTR text) {
    WindowRecord* w = box_of(this);
    if (!w || !text) return;
    const int length = static_cast<int>(w->text.size());
    const int start = std::clamp(std::min(w->sel_start, w->sel_end), 0, length);
    const int end = std::clamp(std::max(w->sel_start, w->sel_end), 0, length);
    w->text.replace(start, end - start, text);
    w->sel_start = w->sel_end = start + static_cast<int>(wcslen(text));
}

// Combo and list boxes.

int CItemBox::AddString(LPCWSTR text) {
    WindowRecord* w = box_of(this);
    return w && text ? qxwin::insert_item(w, -1, text) : CB_ERR;
}

int CItemBox::InsertString(int index, LPCWSTR text) {
    WindowRecord* w = box_of(this);
    return w && text ? qxwin::insert_item(w, index, text) : CB_ERR;
}

int CItemBox::DeleteString(UINT index) {
    WindowRecord* box = box_of(this);
    if (!box || index >= box->items.size()) return CB_ERR;
    box->items.erase(box->items.begin() + index);
    box->selected.erase(box->selected.begin() + index);
    if (box->cur_sel == static_cast<int>(index)) {
        box->cur_sel = -1;
    } else if (box->cur_sel > static_cast<int>(index)) {
        --box->cur_sel;
    }
    return static_cast<int>(box->items.size());
}

void CItemBox::ResetContent() {
    if (WindowRecord* w = box_of(this)) {
        w->items.clear();
        w->selected.clear();
        w->cur_sel = -1;
        qxwin::set_text(w, L"");  // a combo box's edit field is emptied with the list
    }
}

int CItemBox::GetCount() const {
    WindowRecord* w = box_of(this);
    return w ? static_cast<int>(w->items.size()) : CB_ERR;
}

int CItemBox::GetCurSel() const {
    WindowRecord* w = box_of(this);
    return w ? w->cur_sel : CB_ERR;
}

int CItemBox::SetCurSel(int index) {
    WindowRecord* w = box_of(this);
    return w ? qxwin::set_selection(w, index) : CB_ERR;
}

int CItemBox::FindStringExact(int start, LPCWSTR text) const {
    const WindowRecord* box = box_of(this);
    if (!box || !text) return CB_ERR;
    const int count = static_cast<int>(box->items.size());
    if (start < -1 || start >= count) start = -1;  // from the first item
    for (int k = 1; k <= count; ++k) {
        const int i = (start + k) % count;  // after `start`, wrapping round
        if (qx::same_name(box->items[i], text)) return i;
    }
    return CB_ERR;
}

void CItemBox::ItemText(int index, std::wstring& text) const {
    WindowRecord* w = box_of(this);
    text = w && index >= 0 && index < static_cast<int>(w->items.size()) ? w->items[index] : L"";
}

int CComboBox::GetLBTextLen(int index) const {
    WindowRecord* w = box_of(this);
    return w && index >= 0 && index < static_cast<int>(w->items.size()) ? static_cast<int>(w->items[index].size())
                                                                        : CB_ERR;
}

BOOL CComboBox::SetEditSel(int start, int end) {
    WindowRecord* w = box_of(this);
    if (!w || !qxwin::takes_text(w)) return FALSE;
    const int length = static_cast<int>(w->text.size());
    w->sel_start = start < 0 ? length : std::min(start, length);
    w->sel_end = start < 0 ? length : end < 0 ? length : std::min(end, length);
    return TRUE;
}

DWORD CComboBox::GetEditSel() const {
    WindowRecord* w = box_of(this);
    if (!w) return 0;
    return static_cast<DWORD>(std::min(w->sel_start, w->sel_end)) |
           (static_cast<DWORD>(std::max(w->sel_start, w->sel_end)) << 16);
}

void CComboBox::ShowDropDown(BOOL show) {
    WindowRecord* w = box_of(this);
    if (!w) return;
    if (show) {
        qxwin::open_drop_down(w);
    } else {
        qxwin::close_drop_down(w, false);
    }
}

BOOL CComboBox::GetDroppedState() const {
    WindowRecord* w = box_of(this);
    return w && w->dropped;
}

int CComboBox::SetExtendedUI(BOOL extended) {
    WindowRecord* w = box_of(this);
    if (!w) return CB_ERR;
    w->extended_ui = extended != FALSE;
    return 0;
}

BOOL CComboBox::GetExtendedUI() const {
    WindowRecord* w = box_of(this);
    return w && w->extended_ui;
}

int CListBox::GetSel(int index) const {
    WindowRecord* w = box_of(this);
    if (!w || index < 0 || index >= static_cast<int>(w->items.size())) return LB_ERR;
    return (w->styles & qxwin::kStyleMultiple) ? (w->selected[index] ? 1 : 0) : (w->cur_sel == index ? 1 : 0);
}

int CListBox::SetSel(int index, BOOL select) {
    WindowRecord* w = box_of(this);
    if (!w || !(w->styles & qxwin::kStyleMultiple) || index < -1 || index >= static_cast<int>(w->items.size()))
        return LB_ERR;
    if (index < 0) {
        std::fill(w->selected.begin(), w->selected.end(), select != FALSE);
    } else {
        w->selected[index] = select != FALSE;
    }
    return 0;
}
