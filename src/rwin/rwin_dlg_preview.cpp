// The roof-window dialog's previews: painting, the tooltips made at the first paint, and the mouse over the hit
// areas (hover colours and the hand cursor, clicks on labels and markers).
#include "rwin/rwin_dlg.h"
#include "rwin/rwin_module.h"
#include "rwin/rwin_open.h"
#include "user_services.h"

namespace {

constexpr int kFrontView = 1017, kSideView = 1018;
constexpr int kColourFront = 0;  // the colour of markers 9 and 10; markers 11 to 13 have 1 to 3

}  // namespace

preview_state CRwinDlg::Preview() const {
    preview_state state;
    state.detail = box1060_ != 0;
    state.heights = box1002_ != 0;
    state.side = side_ != 0;
    state.position = position_;
    state.height_ref = height_ref_;
    state.thickness = thickness_;
    state.code = code_;
    for (int i = 0; i < 4; ++i) state.colours[i] = colours_[i];
    return state;
}

void CRwinDlg::OnPaint() {
    CPaintDC dc(this);
    dc.SetBkMode(TRANSPARENT);
    const preview_state state = Preview();
    DrawFrontView(dc, ControlRect(this, kFrontView), state, hit_[9], hit_[10]);
    DrawSideView(dc, ControlRect(this, kSideView), state, hit_[11], hit_[12], hit_[13]);
    if (!tooltips_made_) MakeTooltips();
}

void CRwinDlg::MakeTooltips() {
    tooltips_made_ = true;
    const int type_tips[] = {44, 45, 47, 49, 50, 52};
    tooltips_[0].Create(this);
    for (int i = 0; i < 6; ++i) tooltips_[0].AddTool(GetDlgItem(1043 + i), static_cast<UINT>(type_tips[i]));
    const int statics[] = {1053, 1054, 1055}, static_tips[] = {38, 39, 40};
    for (int i = 0; i < 3; ++i) {
        tooltips_[1 + i].Create(this);
        tooltips_[1 + i].AddTool(this, static_cast<UINT>(static_tips[i]), ControlRect(this, statics[i]));
    }
    const int marker_tips[] = {24, 25, 27, 26, 28};  // areas 9 to 13
    for (int i = 0; i < 5; ++i) {
        tooltips_[4 + i].Create(this);
        tooltips_[4 + i].AddTool(this, static_cast<UINT>(marker_tips[i]), &hit_[9 + i]);
    }
    for (CToolTipCtrl& tip : tooltips_) tip.Activate(TRUE);
}

BOOL CRwinDlg::PreTranslateMessage(MSG* msg) {
    if (tooltips_made_ && IsTooltipMouseMessage(msg->message))
        for (CToolTipCtrl& tip : tooltips_) tip.RelayEvent(msg);
    return CDialog::PreTranslateMessage(msg);
}

void CRwinDlg::RedrawFront() { InvalidateRect(ControlRect(this, kFrontView), TRUE); }
void CRwinDlg::RedrawSide() { InvalidateRect(ControlRect(this, kSideView), TRUE); }

void CRwinDlg::OnMouseMove(UINT flags, CPoint point) {
    const int area = HitTest(point);
    if (area < 1 || area > 13) {
        for (int i = 0; i < 4; ++i) {
            if (colours_[i] != kMarkerBlue) continue;
            colours_[i] = kMarkerGrey;
            if (i == kColourFront) {
                RedrawFront();
            } else {
                RedrawSide();
            }
        }
    }
    const bool hand = area == 1 || area == 2 || area == 7 || (area >= 3 && area <= 5 && box1060_) ||
                      ((area == 6 || area == 8) && box1002_);
    if (hand) SetCursor(hand_);
    if ((area == 9 && !side_) || (area == 10 && side_)) {
        colours_[kColourFront] = kMarkerBlue;
        RedrawFront();
    }
    if (area >= 11 && area <= 13 && height_ref_ != area - 11) {
        colours_[area - 10] = kMarkerBlue;
        RedrawSide();
    }
    CDialog::OnMouseMove(flags, point);
}

void CRwinDlg::OnLButtonDown(UINT flags, CPoint point) {
    CDialog::OnLButtonDown(flags, point);
    const int area = HitTest(point);
    if (area >= 1 && area <= 8) {
        const bool usable = area >= 3 && area <= 5 ? box1060_ != 0 : area == 6 || area == 8 ? box1002_ != 0 : true;
        if (usable) OpenList(area);
        return;
    }
    if (area == 9 || area == 10) {
        if (side_ == (area == 9 ? 1 : 0)) return;  // the chosen one
        side_ = area == 9 ? 1 : 0;
        colours_[kColourFront] = kMarkerGrey;
        RedrawFront();
    } else if (area >= 11 && area <= 13) {
        if (height_ref_ == area - 11) return;
        height_ref_ = area - 11;
        ComputeHeight(+1);
        for (int marker = 11; marker <= 13; ++marker)
            if (marker != area) colours_[marker - 10] = kMarkerGrey;
        RedrawSide();
    } else if (area != 0) {
        return;
    }
    TakeTypedValues();
    UpdateData(FALSE);
    CloseLists();
}

void CRwinDlg::OnRButtonDown(UINT flags, CPoint point) {
    CDialog::OnRButtonDown(flags, point);
    if (HitTest(point) == 14 && box1060_) RunTypeEditor();
}
