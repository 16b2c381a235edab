// The opening-type editor.
#include "rwin/rwin_open.h"

#include "resources.h"
#include "rwin/rwin_module.h"
#include "rwin/type_code.h"
#include "user_services.h"

namespace {

constexpr int kSymbolFrame = 1017;

struct TypeButton {
    int id;
    int icon;
    int tooltip;  // 0: none
};
const TypeButton kButtons[] = {
    {kTypeNone, 230, 0}, {kTypeB, 231, 45}, {kTypeC, 232, 47},  {kTypeBI, 240, 46}, {kTypeCI, 238, 48},
    {kTypeD, 233, 49},   {kTypeE, 234, 50}, {kTypeEI, 239, 51}, {kTypeER, 235, 52}, {kTypeEIR, 237, 53},
};

}  // namespace

bool IsTooltipMouseMessage(UINT message) {
    return message >= WM_MOUSEMOVE && message <= WM_MBUTTONUP && message != WM_LBUTTONDBLCLK &&
           message != WM_RBUTTONDBLCLK;
}

BOOL CRwinOpen::OnInitDialog() {
    CDialog::OnInitDialog();
    const HINSTANCE resources = AfxGetResourceHandle();
    for (const TypeButton& b : kButtons)
        static_cast<CButton*>(GetDlgItem(b.id))->SetIcon(LoadIconW(resources, MAKEINTRESOURCEW(b.icon)));
    SetWindowText(RwinString(34));
    tooltip_.Create(this);
    for (const TypeButton& b : kButtons)
        if (b.tooltip) tooltip_.AddTool(GetDlgItem(b.id), static_cast<UINT>(b.tooltip));
    tooltip_.Activate(TRUE);
    ShowLanguageVariant(this, 1066, 1065, 1064);
    UpdateData(FALSE);
    return TRUE;
}

BOOL CRwinOpen::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) != BN_CLICKED) return CDialog::OnCommand(wParam, lParam);
    if (id == 1064 || id == 1065 || id == 1066) {
        OnCancel();
        return TRUE;
    }
    for (const TypeButton& b : kButtons) {
        if (b.id != id) continue;
        const std::wstring edited = ApplyTypeButton(code, id);
        if (edited.size() >= static_cast<size_t>(kTypeCodeSize)) {
            MessageBeep(MB_ICONEXCLAMATION);  // the code would not fit the caller's field
        } else if (edited != code) {
            code = edited;
            InvalidateRect(ControlRect(this, kSymbolFrame), TRUE);
        }
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CRwinOpen::PreTranslateMessage(MSG* msg) {
    if (IsTooltipMouseMessage(msg->message)) tooltip_.RelayEvent(msg);
    return CDialog::PreTranslateMessage(msg);
}

void CRwinOpen::OnPaint() {
    CPaintDC dc(this);
    DrawTypeSymbol(dc, ControlRect(this, kSymbolFrame), code, 80);
}
