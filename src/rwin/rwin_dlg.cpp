// The roof-window dialog: opening, the caller's block, the buttons and check boxes, heights, layout and help.
#include "rwin/rwin_dlg.h"

#include <cmath>
#include <cwchar>
#include <tuple>
#include <utility>

#include "resources.h"
#include "rwin/rwin_module.h"
#include "rwin/rwin_open.h"
#include "rwin/size_texts.h"
#include "rwin/type_code.h"
#include "user_services.h"

namespace {

// Control ids of template 129 (the size lists and labels are in kSizeSlots).
enum : int {
    kOk = 1,
    kEndWith253 = 1000,
    kTypeEditor = 1001,
    kHeights = 1002,
    kLibrary = 1004,
    kEndWith254 = 1008,
    kInfo1 = 1014,
    kInfo2 = 1015,
    kPickText = 1016,
    kFrontView = 1017,
    kSideView = 1018,
    kEndWith251 = 1019,
    kEndWith255 = 1033,
    kFirstPosition = 1039,
    kFirstTypeClass = 1043,
    kBox1051 = 1051,
    kManufacturer = 1053,
    kProduct = 1054,
    kSizeText = 1055,
    kThicknessText = 1057,
    kSlopeText = 1058,
    kBox1059 = 1059,
    kDetail = 1060,
    kBox1070 = 1070,
    kBox1071 = 1071,
    kEndWith252 = 1072,
    kBesideOk = 1074,
    kNameText = 1086,
};
constexpr int kCancelVariants[] = {1066, 1065, 1064};  // for the letters "A", "J" and any other
constexpr int kHelpVariants[] = {1069, 1068, 1067};
constexpr int kIcons[] = {183, 227, 228, 229, 230, 231, 232, 233, 234, 235};  // radios 1039 to 1048
constexpr UINT kHelpTopic = 101700;
constexpr double kRadiansPerDegree = 0.017453292522222223;

int SmallNumber(const std::wstring& text, int highest) {
    const double value = ReadDecimal(text);
    return value >= 0 && value <= highest ? static_cast<int>(value) : 0;
}

// The text before and after the first `separator`; all of it before when there is none.
std::pair<std::wstring, std::wstring> SplitAt(const std::wstring& text, wchar_t separator) {
    const size_t at = text.find(separator);
    if (at == std::wstring::npos) return {text, L""};
    return {text.substr(0, at), text.substr(at + 1)};
}

}  // namespace

CRwinDlg::CRwinDlg() : CDialog(129) { hand_ = LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(204)); }

void CRwinDlg::Attach(rwin_data* block) {
    block_ = block;
    name_text_ = BlockText(block->name);
}

void CRwinDlg::FinishBlock(int result) {
    if (!block_ || result == 0 || result == IDCANCEL) return;
    if (product_choice_changed_) {
        SetBlockText(block_->manufacturer, block_manufacturer_);
        SetBlockText(block_->product, block_product_);
    }
    if (result >= 256 && result <= 263) {
        SetBlockText(block_->name, name_text_);
    } else if (name_taken_) {
        block_->name[0] = u'\0';
    }
}

void CRwinDlg::DoDataExchange(CDataExchange* dx) {
    for (int slot = 1; slot <= kSlots; ++slot) {
        DDX_Text(dx, kSizeSlots[slot - 1].label, slot_[slot]);
        DDX_CBString(dx, kSizeSlots[slot - 1].list, list_text_[slot]);
    }
    DDX_Radio(dx, kFirstPosition, position_);
    int type_radio = type_class_ <= 5 ? type_class_ : -1;
    DDX_Radio(dx, kFirstTypeClass, type_radio);
    if (dx->m_bSaveAndValidate) type_class_ = type_radio < 0 ? 6 : type_radio;
    DDX_Check(dx, kHeights, box1002_);
    DDX_Check(dx, kBox1051, box1051_);
    DDX_Check(dx, kBox1059, box1059_);
    DDX_Check(dx, kDetail, box1060_);
    DDX_Check(dx, kBox1070, box1070_);
    DDX_Check(dx, kBox1071, box1071_);
    DDX_Text(dx, kInfo1, text1014_);
    DDX_Text(dx, kInfo2, text1015_);
    DDX_Text(dx, kPickText, text1016_);
    DDX_Text(dx, kManufacturer, text1053_);
    DDX_Text(dx, kProduct, text1054_);
    DDX_Text(dx, kSizeText, text1055_);
    DDX_Text(dx, kThicknessText, text1057_);
    DDX_Text(dx, kSlopeText, text1058_);
    DDX_Text(dx, kNameText, text1086_);
}

BOOL CRwinDlg::OnInitDialog() {
    for (int slot = 1; slot <= kSlots; ++slot) lists_[slot].SubclassDlgItem(kSizeSlots[slot - 1].list, this);
    ModifyStyleEx(0, WS_EX_CONTEXTHELP);
    CDialog::OnInitDialog();
    info1_ = BlockText(block_->info1);
    info2_ = BlockText(block_->info2);
    pick_text_ = BlockText(block_->pick_text);
    thickness_ = block_->thickness;
    slope_ = block_->slope;
    mode_ = block_->mode;
    text1014_ = info1_;
    text1015_ = info2_;
    GetDlgItem(kEndWith255)->EnableWindow(FALSE);
    for (int i = 0; i < 10; ++i) {
        auto* button = static_cast<CButton*>(GetDlgItem(kFirstPosition + i));
        button->SetIcon(LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kIcons[i])));
    }
    for (int slot = 1; slot <= 6; ++slot) lists_[slot].ShowWindow(SW_HIDE);
    for (int slot = 1; slot <= kSlots; ++slot) hit_[slot] = ControlRect(this, kSizeSlots[slot - 1].label);
    hit_[14] = ControlRect(this, kFrontView);
    FillSizeLists();
    if (!BlockText(block_->size1).empty()) ReadBlock();
    ComputeHeight(+1);

    GetDlgItem(1028)->ShowWindow(box1002_ ? SW_SHOW : SW_HIDE);
    GetDlgItem(1030)->ShowWindow(box1002_ ? SW_SHOW : SW_HIDE);
    box1071_ = BlockFlag(block_->box1071);
    GetDlgItem(kEndWith251)->EnableWindow(mode_ == 0);
    if (thickness_ == 0 && height_ref_ == 0) height_ref_ = 1;

    const std::wstring manufacturer = BlockText(block_->manufacturer), product = BlockText(block_->product);
    if (!manufacturer.empty() && !product.empty()) {
        text1053_ = manufacturer;
        text1054_ = product;
        ComposeName(true);
        const auto& s = g_rwin.siblings;
        library_.manufacturer_pos = s.RWLIB_poradiVyrobce(manufacturer.c_str());
        library_.product_pos = s.RWLIB_poradiNazvu(manufacturer.c_str(), product.c_str());
        if (library_.manufacturer_pos < 0) library_.manufacturer_pos = library_.product_pos = 0;
        if (library_.product_pos < 0) library_.product_pos = 0;
    } else {
        library_.manufacturer_pos = library_.product_pos = 0;
        ResetProductChoice();
    }
    ShowPickText();
    if (!box1060_) {
        box1071_ = 1;
        for (int id : {kBox1071, kEndWith254, kBox1059}) GetDlgItem(id)->EnableWindow(FALSE);
        text1014_.clear();
        ComposeName(false);
    } else {
        for (int id : {kEndWith254, kBox1059}) GetDlgItem(id)->EnableWindow(TRUE);
        text1014_ = info1_;
        ComposeName(true);
    }
    ShowSizeText();

    if (mode_ == 2) {
        SetWindowText(RwinString(41));
    } else {
        GetDlgItem(kEndWith252)->ShowWindow(SW_HIDE);
        const CRect ok = ControlRect(this, kOk), place = ControlRect(this, kEndWith252);
        GetDlgItem(kOk)->MoveWindow(place.left, ok.top, ok.Width(), ok.Height());
        SetWindowText(RwinString(33));
    }
    const bool millimetres = IsLispSymbolSet(L"QX_UNITS_M-MM");
    text1057_ = RwinString(30) + L" " + FormatSizeValue(thickness_) + (millimetres ? L"mm" : L"m");
    text1058_ = RwinString(31) + FormatNumber(L" %.1f\u00b0", slope_);
    if (mode_ == 0) {
        GetDlgItem(kBox1071)->ShowWindow(SW_HIDE);
        GetDlgItem(kBox1051)->ShowWindow(SW_HIDE);
        box1060_ = 1;
        GetDlgItem(kDetail)->EnableWindow(FALSE);
        ModeZeroLayout(-(ControlHeight(kBox1051) + 6));
    }
    if (thickness_ == 0) {
        for (int i = 0; i < 4; ++i) GetDlgItem(kFirstPosition + i)->ShowWindow(SW_HIDE);
        ThicknessLayout();
    } else if (slope_ > 45) {
        GetDlgItem(kFirstPosition + 2)->EnableWindow(FALSE);
        if (position_ == 2) position_ = 0;
    }
    if (!box1060_) {
        for (int id : {1023, 1027, 1026, static_cast<int>(kTypeEditor)}) GetDlgItem(id)->ShowWindow(SW_HIDE);
        for (int i = 0; i < 6; ++i) GetDlgItem(kFirstTypeClass + i)->ShowWindow(SW_HIDE);
        DetailLayout(+1);
    }
    if (!name_text_.empty()) {
        text1086_ = name_text_;
        name_text_.clear();
        name_taken_ = true;
        box1071_ = 0;
    }
    edit_entry_ = RwinString(42);
    ShowLanguageVariant(this, kHelpVariants[0], kHelpVariants[1], kHelpVariants[2]);
    ShowLanguageVariant(this, kCancelVariants[0], kCancelVariants[1], kCancelVariants[2]);
    if (!LibraryFileExists()) GetDlgItem(kLibrary)->EnableWindow(FALSE);
    GotoDlgCtrl(GetDlgItem(kOk));
    UpdateData(FALSE);
    text1086_.clear();
    return FALSE;
}

void CRwinDlg::ReadBlock() {
    const rwin_data& b = *block_;
    const std::wstring sizes[] = {BlockText(b.size1), BlockText(b.size2), BlockText(b.size3), BlockText(b.size4),
                                  BlockText(b.size5), BlockText(b.size6), BlockText(b.size7)};
    for (int slot = 1; slot <= 7; ++slot) slot_[slot] = sizes[slot - 1];
    box1002_ = BlockFlag(b.box1002);
    position_ = SmallNumber(BlockText(b.position), 3);
    side_ = BlockFlag(b.side);
    box1051_ = BlockFlag(b.box1051);
    code_ = BlockText(b.type_code);
    type_class_ = TypeClass(code_);
    height_ref_ = SmallNumber(BlockText(b.height_ref), 2);
    box1070_ = BlockFlag(b.box1070);
    box1059_ = BlockFlag(b.box1059);
    box1060_ = BlockFlag(b.box1060);
}

void CRwinDlg::WriteBack() {
    rwin_data& b = *block_;
    SetBlockText(b.size1, slot_[1]);
    SetBlockText(b.size2, slot_[2]);
    SetBlockText(b.size3, slot_[3]);
    SetBlockText(b.size4, slot_[4]);
    SetBlockText(b.size5, slot_[5]);
    SetBlockText(b.size6, slot_[6]);
    SetBlockText(b.size7, slot_[7]);
    SetBlockText(b.size8, slot_[8]);
    SetBlockFlag(b.box1002, box1002_);
    SetBlockText(b.position, std::to_wstring(position_));
    SetBlockFlag(b.side, side_);
    SetBlockFlag(b.box1051, box1051_);
    SetBlockText(b.type_code, code_);
    SetBlockText(b.height_ref, std::to_wstring(height_ref_));
    SetBlockFlag(b.box1070, box1070_);
    SetBlockFlag(b.box1059, box1059_);
    SetBlockFlag(b.box1060, box1060_);
    SetBlockFlag(b.box1071, box1071_);
    if (!text1016_.empty()) SetBlockText(b.pick_text, text1016_);
}

void CRwinDlg::EndWithWriteBack(int result) {
    WriteBack();
    EndDialog(result);
}

void CRwinDlg::OnOK() {
    WriteBack();
    block_->mode = box1071_ ? 1 : 0;
    EndDialog(IDOK);
}

void CRwinDlg::OnCancel() { EndDialog(IDCANCEL); }

void CRwinDlg::ComposeName(bool both_pairs) {
    composed_name_ = slot_[1] + L"x" + slot_[2];
    if (both_pairs) composed_name_ += L" " + slot_[3] + L"x" + slot_[4];
}

void CRwinDlg::ShowSizeText() { text1055_ = slot_[1] + L" x " + slot_[2]; }

void CRwinDlg::ResetProductChoice() {
    text1053_ = RwinString(10);
    text1054_ = RwinString(11);
    block_manufacturer_ = text1053_;
    block_product_ = text1054_;
    product_choice_changed_ = true;
    ComposeName(true);
    ShowSizeText();
}

// Slot 8 from slot 6 (direction +1) or slot 6 from slot 8 (-1), through the slope, the roof's thickness, the
// window's position and the height reference.
void CRwinDlg::ComputeHeight(int direction) {
    const double a = slope_ * kRadiansPerDegree, s = std::sin(a), c = std::cos(a);
    const double d = direction;
    double h = direction > 0 ? ReadDecimal(slot_[6]) + ReadDecimal(slot_[2]) * s
                             : ReadDecimal(slot_[8]) - ReadDecimal(slot_[2]) * s;
    if (height_ref_ == 2) h += ReadDecimal(slot_[7]) * d * s;
    if (thickness_ > 0) {
        const double across = std::sin(1.570796327 - a);
        if (std::fabs(across) < 1e-9) return;  // a vertical roof has no height through its thickness: keep the slot
        const double q = std::fabs(thickness_ / across), f = std::fabs(c * thickness_);
        if (position_ == 0 || position_ == 3) h -= d * f;
        if ((position_ == 1 || position_ == 3) && height_ref_ == 0) h += d * q;
        if (position_ == 2 && height_ref_ == 0) h += d * f;
    }
    const std::wstring text = FormatNumber(IsLispSymbolSet(L"QX_UNITS_M-MM") ? L"%.1f" : L"%#.4f", h);
    if (!FitsSizeField(text)) return;  // a height the caller's block cannot take whole: keep the slot
    const int slot = direction > 0 ? 8 : 6;
    slot_[slot] = list_text_[slot] = text;
}

void CRwinDlg::ShowPickText() {
    const bool on = box1059_ && box1060_;
    GetDlgItem(kEndWith255)->EnableWindow(on);
    text1016_ = on ? pick_text_ : L"";
}

void CRwinDlg::SetDetail(bool on) {
    for (int i = 0; i < 6; ++i) GetDlgItem(kFirstTypeClass + i)->ShowWindow(on ? SW_SHOW : SW_HIDE);
    GetDlgItem(kTypeEditor)->ShowWindow(on ? SW_SHOW : SW_HIDE);
    GetDlgItem(kEndWith254)->EnableWindow(on);
    GetDlgItem(kBox1059)->EnableWindow(on);
    text1014_ = on ? info1_ : L"";
    ComposeName(on);
    DetailLayout(on ? -1 : +1);
}

BOOL CRwinDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (const int slot = SlotOfList(id)) {
        if (code == CBN_SELENDOK) ChooseEntry(slot);
        if (code == CBN_KILLFOCUS) CommitTyped(slot);
        return TRUE;
    }
    if (code != BN_CLICKED) return CDialog::OnCommand(wParam, lParam);
    if (id >= kFirstPosition && id < kFirstPosition + 4) {
        if (position_ != id - kFirstPosition) {
            position_ = id - kFirstPosition;
            CloseLists();
            ComputeHeight(+1);
            UpdateData(FALSE);
            RedrawSide();
        }
        return TRUE;
    }
    if (id >= kFirstTypeClass && id < kFirstTypeClass + 6) {
        static const wchar_t* const kCodes[] = {L"", L"B", L"C", L"D", L"E", L"ER"};
        const int chosen = id - kFirstTypeClass;
        if (type_class_ != chosen) {
            // E and ER are mirror images: switching between them keeps the product.
            const bool mirror = (chosen == 4 && type_class_ == 5) || (chosen == 5 && type_class_ == 4);
            if (!mirror) ResetProductChoice();
            type_class_ = chosen;
            code_ = kCodes[chosen];
            RedrawFront();
            UpdateData(FALSE);
        }
        return TRUE;
    }
    switch (id) {
        case kEndWith251:
            EndWithWriteBack(251);
            return TRUE;
        case kEndWith253:
            EndWithWriteBack(253);
            return TRUE;
        case kEndWith254:
            EndWithWriteBack(254);
            return TRUE;
        case kEndWith255:
            EndWithWriteBack(255);
            return TRUE;
        case kEndWith252:
            EndDialog(252);
            return TRUE;
        case 1064:
        case 1065:
        case 1066:
            OnCancel();
            return TRUE;
        case 1067:
        case 1068:
        case 1069:
            Help(HELP_CONTEXT, kHelpTopic);
            return TRUE;
        case kHeights:
            UpdateData(TRUE);
            RedrawSide();
            lists_[6].ShowWindow(SW_HIDE);
            GetDlgItem(1028)->ShowWindow(box1002_ ? SW_SHOW : SW_HIDE);
            GetDlgItem(1030)->ShowWindow(box1002_ ? SW_SHOW : SW_HIDE);
            return TRUE;
        case kBox1051:
        case kBox1070:
            UpdateData(TRUE);
            return TRUE;
        case kBox1059:
            UpdateData(TRUE);
            ShowPickText();
            UpdateData(FALSE);
            return TRUE;
        case kDetail:
            UpdateData(TRUE);
            CloseLists();
            RedrawFront();
            RedrawSide();
            ShowPickText();
            SetDetail(box1060_ != 0);
            GetDlgItem(kBox1071)->EnableWindow(box1060_ != 0);
            ShowSizeText();
            UpdateData(FALSE);
            return TRUE;
        case kBox1071:
            UpdateData(TRUE);
            GetDlgItem(kBox1051)->ShowWindow(box1071_ ? SW_SHOW : SW_HIDE);
            GetDlgItem(kDetail)->EnableWindow(box1071_ != 0);
            GetDlgItem(kEndWith251)->EnableWindow(box1071_ == 0);
            return TRUE;
        case kTypeEditor:
            UpdateData(FALSE);
            RunTypeEditor();
            return TRUE;
        case kLibrary:
            RunLibrary();
            return TRUE;
        default:
            return CDialog::OnCommand(wParam, lParam);
    }
}

LRESULT CRwinDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) {
        for (int slot = 1; slot <= kSlots; ++slot)
            if (lists_[slot].m_hWnd && lists_[slot].m_hWnd == reinterpret_cast<HWND>(lParam)) CommitTyped(slot);
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

// Layout.

int CRwinDlg::ControlHeight(int id) const { return ControlRect(this, id).Height(); }

void CRwinDlg::MoveControl(int id, int dy) {
    const CRect r = ControlRect(this, id);
    GetDlgItem(id)->MoveWindow(r.left, r.top + dy, r.Width(), r.Height());
}

void CRwinDlg::ResizeDialog(int dh) {
    CRect r;
    GetWindowRect(r);
    MoveWindow(r.left, r.top, r.Width(), r.Height() + dh);
}

// The row of OK: the name text, OK, button 1072, static 1074 and the Help and Cancel buttons shown.
void CRwinDlg::ModeZeroLayout(int dy) {
    for (int id : {kNameText, kOk, kEndWith252, kBesideOk}) MoveControl(id, dy);
    for (int id : {kHelpVariants[0], kHelpVariants[1], kHelpVariants[2], kCancelVariants[0], kCancelVariants[1],
                   kCancelVariants[2]})
        if (GetDlgItem(id)->IsWindowVisible()) MoveControl(id, dy);
    ResizeDialog(dy);
}

void CRwinDlg::ThicknessLayout() {
    const int dy = -(ControlHeight(kFirstPosition) + 6);
    for (int id : {kEndWith253, kDetail, kBox1071}) MoveControl(id, dy);
    thickness_layout_ = true;
}

void CRwinDlg::DetailLayout(int direction) {
    const int h = ControlHeight(kFirstTypeClass) + ControlHeight(kTypeEditor) + 12;
    MoveControl(kBox1070, -direction * h);
    MoveControl(kBox1051, -direction * h);
    if (thickness_layout_) ModeZeroLayout(direction * (-ControlHeight(kFirstTypeClass) - 6));
}

// The opening-type editor and the library.

void CRwinDlg::SetType(const std::wstring& code) {
    code_ = code;
    type_class_ = TypeClass(code);
    RedrawFront();
    UpdateData(FALSE);
}

void CRwinDlg::RunTypeEditor() {
    CRwinOpen editor;
    editor.code = code_;
    if (editor.DoModal() != IDOK) return;
    // An unchanged code, or its mirror image, keeps the product.
    if (editor.code != code_ && !IsMirrorPair(code_, editor.code)) ResetProductChoice();
    SetType(editor.code);
}

void CRwinDlg::RunLibrary() {
    UpdateData(FALSE);
    const int saved[4] = {library_.manufacturer_pos, library_.product_pos, library_.manufacturer_sort,
                          library_.product_sort};
    const size_t blank = composed_name_.find(L' ');
    const std::wstring first = blank == std::wstring::npos ? L"" : composed_name_.substr(0, blank);
    const std::wstring second = blank == std::wstring::npos ? composed_name_ : composed_name_.substr(blank + 1);
    const auto [d1, d2] = SplitAt(first, L'x');
    const auto [d3, d4] = SplitAt(second, L'x');
    const std::wstring values[4] = {d1, d2, d3, d4};
    for (int i = 0; i < 4; ++i) library_.new_sizes[i] = SizeTextToMetres(values[i]);
    library_.new_code = code_;
    library_.detail = box1060_;
    if (library_.DoModal() != IDOK) {
        library_.manufacturer_pos = saved[0];
        library_.product_pos = saved[1];
        library_.manufacturer_sort = saved[2];
        library_.product_sort = saved[3];
        return;
    }
    text1053_ = block_manufacturer_ = library_.manufacturer;
    text1054_ = block_product_ = library_.product;
    product_choice_changed_ = true;
    composed_name_ = library_.first_pair + L" " + library_.second_pair;
    code_ = library_.code;
    type_class_ = TypeClass(code_);
    std::tie(slot_[1], slot_[2]) = SplitAt(library_.first_pair, L'x');
    std::tie(slot_[3], slot_[4]) = SplitAt(library_.second_pair, L'x');
    for (int slot = 1; slot <= 4; ++slot) list_text_[slot] = slot_[slot];
    ShowSizeText();
    ComputeHeight(+1);
    RedrawFront();
    UpdateData(FALSE);
}

// Help.

void CRwinDlg::Help(UINT command, std::uintptr_t topic) {
    const std::wstring file = HelpFilePath();
    if (!file.empty()) WinHelpW(m_hWnd, file.c_str(), command, topic);
}

BOOL CRwinDlg::OnHelpInfo(HELPINFO* info) {
    POINT p = info->MousePos;
    ScreenToClient(&p);
    const int area = HitTest(p), id = info->iCtrlId;
    std::uintptr_t topic = info->dwContextId;
    if (id == kEndWith253) topic = 101714;
    if (id == kTypeEditor || (id >= kFirstTypeClass && id < kFirstTypeClass + 6)) topic = 101711;
    if (id == kLibrary) topic = 101701;
    if (id == kEndWith254 || id == kInfo1) topic = 101706;
    if (id == kInfo2 || id == kEndWith251) topic = 101707;
    if (id == kPickText || id == kEndWith255 || id == kBox1059) topic = 101708;
    if (id == kFrontView) topic = area == 9 || area == 10 ? 101710 : 101709;
    if (id == kSideView && (area == 11 || area == 12)) topic = 101712;
    if (id == kSideView && area == 13) topic = 101723;
    if (id == kHeights || id == 1028 || id == 1030) topic = 101712;
    if (id >= 1023 && id <= 1026) topic = 101709;
    if (id == 1027) topic = 101722;
    if (id == 1029) topic = 101723;
    if (id >= kFirstPosition && id < kFirstPosition + 4) topic = 101713;
    if (id == kBox1051) topic = 101716;
    if (id >= kManufacturer && id <= kSizeText) topic = 101705;
    if (id == kDetail) topic = 101717;
    if (id == kBox1070) topic = 101715;
    if (id == kBox1071) topic = 101718;
    Help(HELP_CONTEXTPOPUP, topic);
    return TRUE;
}
