// The headless dialog layer: windows, dialogs built from the templates of resource libraries, and their controls,
// shaped after the framework the product's dialogs were written for. Nothing is shown on a screen: a modal dialog
// takes its user's acts as event lines from the host's input (windows/README.md lists the event words), and
// `qxcad -i` shows it in the terminal.
//
// Messages reach a window's object through WindowProc, which hands the usual ones to the On... handlers; what a
// handler leaves to the default processing (DefWindowProc) does what the control does by itself (a typed character
// enters an edit field, a focus change notifies the dialog). A control tells its dialog of a change with
// WM_COMMAND (control id, notification code), offered first to the control's own object (OnChildNotify).
#pragma once

#include <string>

#include "gdi.h"
#include "windows_types.h"

typedef std::intptr_t INT_PTR;

constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_USER = 0x0400;

constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_F4 = 0x73;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Notification codes of WM_COMMAND.
constexpr WORD BN_CLICKED = 0;
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_SETFOCUS = 3;
constexpr WORD CBN_KILLFOCUS = 4;
constexpr WORD CBN_EDITCHANGE = 5;
constexpr WORD CBN_DROPDOWN = 7;
constexpr WORD CBN_CLOSEUP = 8;
constexpr WORD CBN_SELENDOK = 9;
constexpr WORD CBN_SELENDCANCEL = 10;
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_SETFOCUS = 4;
constexpr WORD LBN_KILLFOCUS = 5;

constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;
constexpr int CB_ERR = -1;
constexpr int LB_ERR = -1;
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A window: a dialog or one of its controls. The object is attached to a window record (m_hWnd) while the window
// exists; a control's object is the one that subclassed it, or one the layer keeps for GetDlgItem.
class CWnd {
public:
    CWnd() = default;
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    // The object of a window handle; null for a handle of no window of this layer.
    static CWnd* FromHandle(HWND window);

    CWnd* GetParent() const;
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    void SetWindowText(const std::wstring& text);
    void GetWindowText(std::wstring& text) const;
    int GetWindowTextLength() const;
    // Both answer the former state: EnableWindow TRUE when the window was disabled, ShowWindow TRUE when visible.
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int show);
    BOOL IsWindowVisible() const;
    // Moves the keyboard focus here; the window that had it gets WM_KILLFOCUS first. Answers that window.
    CWnd* SetFocus();
    static CWnd* GetFocus();
    void GetWindowRect(LPRECT rect) const;  // screen pixels
    void GetClientRect(LPRECT rect) const;
    void ScreenToClient(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    void ClientToScreen(LPPOINT point) const;
    // In the parent's client pixels (a dialog: the screen).
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    // The dialog is painted again before its next event; a control's part of it repaints the dialog.
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
    void UpdateWindow();
    HICON SetIcon(HICON icon, BOOL big);
    HICON GetIcon(BOOL big) const;

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Queued for the modal loop of the window's dialog, handled after the current event.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    int MessageBox(LPCWSTR text, LPCWSTR caption = nullptr, UINT type = 0);

    // Makes this object receive the messages of the parent's control `id`.
    BOOL SubclassDlgItem(UINT id, CWnd* parent);

    void SetDlgItemText(int id, const std::wstring& text);
    int GetDlgItemText(int id, std::wstring& text) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    // Checks `check` and clears the other radio buttons with ids first to last.
    void CheckRadioButton(int first, int last, int check);
    int GetCheckedRadioButton(int first, int last) const;

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Called for the keyboard messages of the focused control, on the control's object and then its dialog's; TRUE
    // takes the message (it goes no further).
    virtual BOOL PreTranslateMessage(MSG* msg);

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void OnChar(UINT ch, UINT repeat, UINT flags);
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnPaint();
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnSetFocus(CWnd* old);
    virtual void OnKillFocus(CWnd* next);
};

// A modal dialog from template `id` of the current resource library (AfxGetResourceHandle).
class CDialog : public CWnd {
public:
    explicit CDialog(UINT template_id, CWnd* parent = nullptr);
    // Runs the dialog until EndDialog; answers its result, -1 when the template cannot be found.
    virtual INT_PTR DoModal();
    void EndDialog(int result);
    void GotoDlgCtrl(CWnd* control);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The dialog's keys: Enter presses the default button (closes an open drop-down list), Escape cancels.
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    // TRUE puts the focus on the first control that takes it.
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    UINT template_id_;
};

class CButton : public CWnd {
public:
    int GetCheck() const;
    void SetCheck(int check);
};

class CStatic : public CWnd {};

class CEdit : public CWnd {
public:
    void SetSel(int start, int end, BOOL no_scroll = FALSE);
    void GetSel(int& start, int& end) const;
    void ReplaceSel(LPCWSTR text);
};

// What combo and list boxes share: their items and the selected one.
class CItemBox : public CWnd {
public:
    int AddString(LPCWSTR text);  // answers the item's index (sorted boxes keep their order)
    int InsertString(int index, LPCWSTR text);
    int DeleteString(UINT index);  // answers the number of items left, CB_ERR for a bad index
    void ResetContent();           // the items, and a combo box's edit field's text
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);                            // -1 clears; a combo box's edit field shows the item
    int FindStringExact(int start, LPCWSTR text) const;  // ignoring case, after `start` (-1: from the first)

protected:
    void ItemText(int index, std::wstring& text) const;
};

class CComboBox : public CItemBox {
public:
    void GetLBText(int index, std::wstring& text) const { ItemText(index, text); }
    int GetLBTextLen(int index) const;
    BOOL SetEditSel(int start, int end);  // -1 as end: to the end of the text
    DWORD GetEditSel() const;             // start in the low word, end in the high word
    void ShowDropDown(BOOL show = TRUE);
    BOOL GetDroppedState() const;
    int SetExtendedUI(BOOL extended = TRUE);
    BOOL GetExtendedUI() const;
};

class CListBox : public CItemBox {
public:
    void GetText(int index, std::wstring& text) const { ItemText(index, text); }
    int GetSel(int index) const;                // multiple selection: > 0 when the item is selected
    int SetSel(int index, BOOL select = TRUE);  // multiple selection; -1 for every item
};

// The resource library dialogs are built from.
void AfxSetResourceHandle(HINSTANCE resources);
HINSTANCE AfxGetResourceHandle();
