// Common controls: list views (report view, one selected item), image lists and tooltips, shaped after the framework
// the product's dialogs were written for. A list view tells its dialog of what the user does with WM_NOTIFY
// (windows/README.md lists the notifications and their order); its label edit is a part of the list view here.
#pragma once

#include <string>
#include <vector>

#include "dialogs.h"

// Notification codes (NMHDR::code).
constexpr UINT NM_CLICK = 0u - 2u;
constexpr UINT NM_DBLCLK = 0u - 3u;
constexpr UINT NM_RCLICK = 0u - 5u;
constexpr UINT NM_SETFOCUS = 0u - 7u;
constexpr UINT NM_KILLFOCUS = 0u - 8u;
constexpr UINT LVN_FIRST = 0u - 100u;
constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;
constexpr UINT LVN_COLUMNCLICK = LVN_FIRST - 8;
constexpr UINT LVN_BEGINLABELEDITW = LVN_FIRST - 75;
constexpr UINT LVN_ENDLABELEDITW = LVN_FIRST - 76;

constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_IMAGE = 0x0002;
constexpr UINT LVIF_STATE = 0x0008;
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr int LVNI_ALL = 0x0000;
constexpr int LVNI_FOCUSED = 0x0001;
constexpr int LVNI_SELECTED = 0x0002;
constexpr UINT LVFI_STRING = 0x0002;
constexpr int LVSIL_SMALL = 1;
constexpr int LVCFMT_LEFT = 0;
constexpr UINT LVM_FINDITEMW = 0x1000 + 83;
constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR24 = 0x0018;

struct LVITEMW {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};

// LVN_ITEMCHANGED (uChanged LVIF_STATE or LVIF_TEXT) and LVN_COLUMNCLICK (iSubItem the column).
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};

// NM_CLICK, NM_RCLICK, NM_DBLCLK: iItem the item under the mouse, -1 off the items.
struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
    UINT uKeyFlags;
};

// LVN_BEGINLABELEDITW (answer TRUE refuses the edit) and LVN_ENDLABELEDITW (pszText null when the edit was
// cancelled; answer TRUE lets the list view take the text).
struct NMLVDISPINFOW {
    NMHDR hdr;
    LVITEMW item;
};

struct LVFINDINFOW {
    UINT flags;
    LPCWSTR psz;
    LPARAM lParam;
    POINT pt;
    UINT vkDirection;
};

// A bitmap of the current resource library.
class CBitmap : public CGdiObject {
public:
    BOOL LoadBitmap(UINT id);
    HBITMAP m_hObject = nullptr;
};

// Images of one size for list view items; an image is a bitmap of a resource library.
class CImageList {
public:
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // Answers the new image's index, -1 for a bitmap that is not loaded. The mask colour is kept, not applied.
    int Add(CBitmap* bitmap, COLORREF mask);
    int GetImageCount() const { return static_cast<int>(images_.size()); }
    HBITMAP Image(int index) const;
    BOOL DeleteImageList();
    bool created() const { return created_; }

private:
    bool created_ = false;
    int cx_ = 0, cy_ = 0;
    std::vector<HBITMAP> images_;
};

// A list view in report view: columns, items with texts per column, an image and a state (selected, focused), at
// most one item selected.
class CListCtrl : public CWnd {
public:
    int InsertColumn(int column, LPCWSTR heading, int format = LVCFMT_LEFT, int width = -1, int sub_item = -1);
    int GetColumnWidth(int column) const;
    BOOL SetColumnWidth(int column, int width);
    // Answers the new item's index, -1 when it cannot be inserted.
    int InsertItem(int index, LPCWSTR text, int image = -1);
    int InsertItem(UINT mask, int index, LPCWSTR text, UINT state, UINT state_mask, int image, LPARAM param);
    BOOL SetItem(int index, int sub_item, UINT mask, LPCWSTR text, int image, UINT state, UINT state_mask,
                 LPARAM param);
    // Column 0's text change is reported with LVN_ITEMCHANGED (LVIF_TEXT).
    BOOL SetItemText(int index, int sub_item, LPCWSTR text);
    std::wstring GetItemText(int index, int sub_item) const;
    int GetItemImage(int index) const;
    // State changes are reported with LVN_ITEMCHANGED (LVIF_STATE); selecting an item clears the other's selection,
    // focusing one clears the other's focus.
    BOOL SetItemState(int index, UINT state, UINT mask);
    UINT GetItemState(int index, UINT mask) const;
    int GetItemCount() const;
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    // The next item after `start` (-1: from the first) with the LVNI_ flags' states; -1 when none.
    int GetNextItem(int start, int flags) const;
    // LVFI_STRING: the first item after `start` whose text equals the text without regard to case; -1 when none.
    int FindItem(LVFINDINFOW* find, int start = -1) const;
    // Starts a label edit of the item (the list view takes the focus first, which ends a running edit); FALSE when
    // the list view has no style "editlabels", the item does not exist or the dialog refuses the edit. The edit
    // ends with Enter (accepted), Escape (cancelled) or a change of the focus (accepted).
    BOOL EditLabel(int index);
    CImageList* SetImageList(CImageList* images, int kind);
    BOOL EnsureVisible(int index, BOOL partial_ok) const;
};

// A tooltip: texts for rectangles of windows, shown while the mouse rests over one (the relayed mouse moves tell
// where it is). The dialog view shows the tooltip that is up.
class CToolTipCtrl : public CWnd {
public:
    CToolTipCtrl() = default;
    ~CToolTipCtrl() override;
    BOOL Create(CWnd* parent, DWORD style = 0);
    // The text by string id of the current resource library, or as given; `rect` in the window's client pixels
    // (null: the whole window).
    BOOL AddTool(CWnd* window, UINT text_id, LPCRECT rect = nullptr, UINT tool_id = 0);
    BOOL AddTool(CWnd* window, LPCWSTR text, LPCRECT rect = nullptr, UINT tool_id = 0);
    void Activate(BOOL activate);
    // A mouse message of the dialog: a move over a tool shows its text, a button hides it.
    void RelayEvent(MSG* msg);

    struct Tool {
        HWND window;
        RECT rect;  // screen pixels
        std::wstring text;
        UINT id;
    };
    const std::vector<Tool>& tools() const { return tools_; }
    bool active() const { return active_; }
    // The text shown now; "" when none.
    const std::wstring& shown() const { return shown_; }

private:
    HWND parent_ = nullptr;
    std::vector<Tool> tools_;
    bool active_ = false;
    std::wstring shown_;
};
