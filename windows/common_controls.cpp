// List views, image lists and tooltips over the window records.
#include "common_controls.h"

#include <algorithm>
#include <utility>

#include "core/text.h"
#include "resources.h"
#include "window_records.h"

using qxwin::ListRow;
using qxwin::record_of;

namespace {

constexpr UINT kItemStates = LVIS_SELECTED | LVIS_FOCUSED;

WindowRecord* list_of(const CWnd* w) {
    WindowRecord* r = record_of(w->m_hWnd);
    return r && r->kind == qxwin::ControlKind::ListView ? r : nullptr;
}

bool valid_item(const WindowRecord* list, int index) {
    return record_of(const_cast<WindowRecord*>(list)) && index >= 0 && index < static_cast<int>(list->rows.size());
}

void notify_change(WindowRecord* list, int index, UINT changed, UINT new_state, UINT old_state, int sub_item = 0) {
    NMLISTVIEW nm{};
    nm.hdr.code = LVN_ITEMCHANGED;
    nm.iItem = index;
    nm.iSubItem = sub_item;
    nm.uNewState = new_state;
    nm.uOldState = old_state;
    nm.uChanged = changed;
    qxwin::notify_parent(list, &nm.hdr);
}

// Changes the item's state bits under `mask`; an item that becomes selected (focused) takes the selection (the focus)
// from the others first. Each item whose state changes is reported.
void change_state(WindowRecord* list, int index, UINT state, UINT mask) {
    if (!valid_item(list, index)) return;
    mask &= kItemStates;
    const UINT exclusive = state & mask;
    for (int i = 0; exclusive && i < static_cast<int>(list->rows.size()); ++i) {
        const UINT old = list->rows[i].state;
        if (i == index || !(old & exclusive)) continue;
        list->rows[i].state = old & ~exclusive;
        notify_change(list, i, LVIF_STATE, list->rows[i].state, old);
        if (!valid_item(list, index)) return;
    }
    const UINT old = list->rows[index].state;
    const UINT now = (old & ~mask) | (state & mask);
    if (now == old) return;
    list->rows[index].state = now;
    notify_change(list, index, LVIF_STATE, now, old);
}

void change_text(WindowRecord* list, int index, int sub_item, const std::wstring& text) {
    if (!valid_item(list, index) || sub_item < 0) return;
    auto& texts = list->rows[index].texts;
    if (sub_item >= static_cast<int>(texts.size())) texts.resize(sub_item + 1);
    texts[sub_item] = text;
    if (sub_item == 0) notify_change(list, index, LVIF_TEXT, 0, 0);
}

void notify_activate(WindowRecord* list, int item, UINT code) {
    NMITEMACTIVATE nm{};
    nm.hdr.code = code;
    nm.iItem = item;
    qxwin::notify_parent(list, &nm.hdr);
}

}  // namespace

namespace qxwin {

LRESULT notify_parent(WindowRecord* control, NMHDR* header) {
    header->hwndFrom = handle_of(control);
    header->idFrom = static_cast<std::uintptr_t>(control->id);
    WindowRecord* dialog = record_of(control->parent);
    return dialog ? send_message(dialog, WM_NOTIFY, static_cast<WPARAM>(control->id), reinterpret_cast<LPARAM>(header))
                  : 0;
}

void click_list_item(WindowRecord* list, int item, UINT code) {
    move_focus(list->parent, list);  // also ends a running label edit
    if (!record_of(list) || list->parent->ended) return;
    if (code != NM_DBLCLK) {
        if (item >= 0) {
            change_state(list, item, kItemStates, kItemStates);
        } else {
            for (int i = 0; record_of(list) && i < static_cast<int>(list->rows.size()); ++i)
                change_state(list, i, 0, LVIS_SELECTED);
        }
    }
    if (record_of(list) && !list->parent->ended) notify_activate(list, item, code);
}

void click_list_header(WindowRecord* list, int column) {
    NMLISTVIEW nm{};
    nm.hdr.code = LVN_COLUMNCLICK;
    nm.iItem = -1;
    nm.iSubItem = column;
    notify_parent(list, &nm.hdr);
}

void end_label_edit(WindowRecord* list, bool accepted) {
    if (list->label_item < 0) return;
    const int item = list->label_item;
    std::wstring text = list->label_text;
    list->label_item = -1;
    list->label_text.clear();
    NMLVDISPINFOW info{};
    info.hdr.code = LVN_ENDLABELEDITW;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = item;
    info.item.pszText = accepted ? text.data() : nullptr;
    info.item.cchTextMax = static_cast<int>(text.size()) + 1;
    if (notify_parent(list, &info.hdr) && accepted) change_text(list, item, 0, text);
}

void list_view_key(WindowRecord* list, UINT key) {
    if (list->label_item >= 0) {
        if (key == VK_RETURN || key == VK_ESCAPE) end_label_edit(list, key == VK_RETURN);
        return;
    }
    if ((key != VK_UP && key != VK_DOWN) || list->rows.empty()) return;
    int focused = -1;
    for (int i = 0; i < static_cast<int>(list->rows.size()); ++i)
        if (list->rows[i].state & LVIS_FOCUSED) focused = i;
    const int next =
        std::clamp(focused < 0 ? 0 : focused + (key == VK_UP ? -1 : 1), 0, static_cast<int>(list->rows.size()) - 1);
    change_state(list, next, kItemStates, kItemStates);
}

int find_list_item(const WindowRecord* list, int start, const LVFINDINFOW* find) {
    if (!find || !(find->flags & LVFI_STRING) || !find->psz) return -1;
    for (int i = std::max(start + 1, 0); i < static_cast<int>(list->rows.size()); ++i)
        if (!list->rows[i].texts.empty() && qx::same_name(list->rows[i].texts[0], find->psz)) return i;
    return -1;
}

}  // namespace qxwin

// Bitmaps and image lists.

BOOL CBitmap::LoadBitmap(UINT id) {
    m_hObject = LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id));
    return m_hObject != nullptr;
}

BOOL CImageList::Create(int cx, int cy, UINT, int initial, int) {
    if (cx <= 0 || cy <= 0) return FALSE;
    created_ = true;
    cx_ = cx, cy_ = cy;
    images_.clear();
    images_.reserve(std::max(initial, 0));
    return TRUE;
}

int CImageList::Add(CBitmap* bitmap, COLORREF) {
    if (!created_ || !bitmap || !bitmap->m_hObject) return -1;
    images_.push_back(bitmap->m_hObject);
    return static_cast<int>(images_.size()) - 1;
}

HBITMAP CImageList::Image(int index) const {
    return index >= 0 && index < static_cast<int>(images_.size()) ? images_[index] : nullptr;
}

BOOL CImageList::DeleteImageList() {
    const bool was = created_;
    created_ = false;
    images_.clear();
    return was;
}

// List views.

int CListCtrl::InsertColumn(int column, LPCWSTR heading, int, int width, int) {
    WindowRecord* list = list_of(this);
    if (!list || column < 0) return -1;
    column = std::min(column, static_cast<int>(list->columns.size()));
    list->columns.insert(list->columns.begin() + column, {heading ? heading : L"", std::max(width, 0)});
    return column;
}

int CListCtrl::GetColumnWidth(int column) const {
    const WindowRecord* list = list_of(this);
    return list && column >= 0 && column < static_cast<int>(list->columns.size()) ? list->columns[column].width : 0;
}

BOOL CListCtrl::SetColumnWidth(int column, int width) {
    WindowRecord* list = list_of(this);
    if (!list || column < 0 || column >= static_cast<int>(list->columns.size())) return FALSE;
    list->columns[column].width = std::max(width, 0);
    return TRUE;
}

int CListCtrl::InsertItem(int index, LPCWSTR text, int image) {
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, index, text, 0, 0, image, 0);
}

int CListCtrl::InsertItem(UINT mask, int index, LPCWSTR text, UINT state, UINT state_mask, int image, LPARAM) {
    WindowRecord* list = list_of(this);
    if (!list || index < 0) return -1;
    index = std::min(index, static_cast<int>(list->rows.size()));
    ListRow row;
    row.texts.assign(std::max<size_t>(list->columns.size(), 1), L"");
    if ((mask & LVIF_TEXT) && text) row.texts[0] = text;
    if (mask & LVIF_IMAGE) row.image = image;
    if (mask & LVIF_STATE) row.state = state & state_mask & kItemStates;
    for (ListRow& other : list->rows) other.state &= ~row.state;  // one selected and one focused item
    list->rows.insert(list->rows.begin() + index, std::move(row));
    if (list->label_item >= index) ++list->label_item;
    return index;
}

BOOL CListCtrl::SetItem(int index, int sub_item, UINT mask, LPCWSTR text, int image, UINT state, UINT state_mask,
                        LPARAM) {
    WindowRecord* list = list_of(this);
    if (!list || !valid_item(list, index)) return FALSE;
    if (mask & LVIF_IMAGE) list->rows[index].image = image;
    if (mask & LVIF_STATE) change_state(list, index, state, state_mask);
    if ((mask & LVIF_TEXT) && text) change_text(list, index, sub_item, text);
    return TRUE;
}

BOOL CListCtrl::SetItemText(int index, int sub_item, LPCWSTR text) {
    return SetItem(index, sub_item, LVIF_TEXT, text ? text : L"", 0, 0, 0, 0);
}

std::wstring CListCtrl::GetItemText(int index, int sub_item) const {
    const WindowRecord* list = list_of(this);
    if (!list || !valid_item(list, index) || sub_item < 0) return L"";
    const auto& texts = list->rows[index].texts;
    return sub_item < static_cast<int>(texts.size()) ? texts[sub_item] : L"";
}

int CListCtrl::GetItemImage(int index) const {
    const WindowRecord* list = list_of(this);
    return list && valid_item(list, index) ? list->rows[index].image : -1;
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
    return SetItem(index, 0, LVIF_STATE, nullptr, 0, state, mask, 0);
}

UINT CListCtrl::GetItemState(int index, UINT mask) const {
    const WindowRecord* list = list_of(this);
    return list && valid_item(list, index) ? list->rows[index].state & mask : 0;
}

int CListCtrl::GetItemCount() const {
    const WindowRecord* list = list_of(this);
    return list ? static_cast<int>(list->rows.size()) : 0;
}

BOOL CListCtrl::DeleteItem(int index) {
    WindowRecord* list = list_of(this);
    if (!list || !valid_item(list, index)) return FALSE;
    list->rows.erase(list->rows.begin() + index);
    if (list->label_item == index) {
        list->label_item = -1;  // the edit goes with its item
        list->label_text.clear();
    } else if (list->label_item > index) {
        --list->label_item;
    }
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
    WindowRecord* list = list_of(this);
    if (!list) return FALSE;
    list->rows.clear();
    list->label_item = -1;
    list->label_text.clear();
    return TRUE;
}

int CListCtrl::GetNextItem(int start, int flags) const {
    const WindowRecord* list = list_of(this);
    if (!list) return -1;
    const UINT wanted = (flags & LVNI_SELECTED ? LVIS_SELECTED : 0) | (flags & LVNI_FOCUSED ? LVIS_FOCUSED : 0);
    for (int i = std::max(start + 1, 0); i < static_cast<int>(list->rows.size()); ++i)
        if ((list->rows[i].state & wanted) == wanted) return i;
    return -1;
}

int CListCtrl::FindItem(LVFINDINFOW* find, int start) const {
    return static_cast<int>(const_cast<CListCtrl*>(this)->SendMessage(LVM_FINDITEMW, static_cast<WPARAM>(start),
                                                                      reinterpret_cast<LPARAM>(find)));
}

BOOL CListCtrl::EditLabel(int index) {
    WindowRecord* list = list_of(this);
    if (!list || !(list->styles & qxwin::kStyleEditLabels) || !valid_item(list, index)) return FALSE;
    qxwin::move_focus(list->parent, list);
    if (!valid_item(list, index)) return FALSE;
    std::wstring text = list->rows[index].texts[0];
    NMLVDISPINFOW info{};
    info.hdr.code = LVN_BEGINLABELEDITW;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = index;
    info.item.pszText = text.data();
    if (qxwin::notify_parent(list, &info.hdr) || !valid_item(list, index)) return FALSE;
    list->label_item = index;
    list->label_text = list->rows[index].texts[0];
    return TRUE;
}

CImageList* CListCtrl::SetImageList(CImageList* images, int kind) {
    WindowRecord* list = list_of(this);
    if (!list || kind != LVSIL_SMALL) return nullptr;
    return const_cast<CImageList*>(std::exchange(list->small_images, images));
}

BOOL CListCtrl::EnsureVisible(int index, BOOL) const {
    const WindowRecord* list = list_of(this);
    return list && valid_item(list, index);
}

// Tooltips.

CToolTipCtrl::~CToolTipCtrl() {
    if (WindowRecord* dialog = record_of(parent_)) std::erase(dialog->tooltips, this);
}

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD) {
    WindowRecord* dialog = parent ? record_of(parent->m_hWnd) : nullptr;
    if (!dialog || parent_) return FALSE;
    parent_ = parent->m_hWnd;
    dialog->tooltips.push_back(this);
    return TRUE;
}

BOOL CToolTipCtrl::AddTool(CWnd* window, UINT text_id, LPCRECT rect, UINT tool_id) {
    wchar_t text[1024];
    LoadStringW(AfxGetResourceHandle(), text_id, text, 1024);
    return AddTool(window, text, rect, tool_id);
}

BOOL CToolTipCtrl::AddTool(CWnd* window, LPCWSTR text, LPCRECT rect, UINT tool_id) {
    if (!parent_ || !window || !record_of(window->m_hWnd)) return FALSE;
    RECT place{};
    if (rect) {
        place = *rect;
        window->ClientToScreen(&place);
    } else {
        window->GetWindowRect(&place);
    }
    tools_.push_back({window->m_hWnd, place, text ? text : L"", tool_id});
    return TRUE;
}

void CToolTipCtrl::Activate(BOOL activate) {
    active_ = activate != FALSE;
    if (!active_) shown_.clear();
}

void CToolTipCtrl::RelayEvent(MSG* msg) {
    if (!msg) return;
    shown_.clear();
    CWnd* window = CWnd::FromHandle(msg->hwnd);
    if (!active_ || msg->message != WM_MOUSEMOVE || !window) return;
    POINT p{static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))};
    window->ClientToScreen(&p);
    for (const Tool& tool : tools_) {
        if (p.x >= tool.rect.left && p.x < tool.rect.right && p.y >= tool.rect.top && p.y < tool.rect.bottom) {
            shown_ = tool.text;
            return;
        }
    }
}
