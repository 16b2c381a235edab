// The sheet-format dialog and its size boxes.
#include "format/format_dlg.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <optional>
#include <tuple>
#include <vector>

#include "file_search.h"
#include "format/sheet_frame.h"
#include "format/size_lists.h"
#include "profile.h"
#include "text_conversion.h"
#include "user_services.h"

namespace {

// Control ids of template 102.
enum : int {
    kHelp = 9,
    kStandard = 1001,
    kCustom = 1002,
    kSheetList = 1007,
    kWidthBox = 1011,
    kHeightBox = 1012,
    kCaption = 1023,
    kA4WidthLabel = 1025,
    kA4HeightLabel = 1026,
    kMmWidthLabel = 1028,
    kMmHeightLabel = 1029,
    kSizesInA4 = 1046,
    kSheetLabel = 1050,
    kInnerBox = 1052,
};

struct sheet_size {
    double width, height;  // paper millimetres
    const wchar_t* file;
};

// The standard sheets in the order of the sheet list.
constexpr sheet_size kSheets[] = {
    {297, 210, L"FORM_A4_2.DWG"},  {210, 297, L"FORM_A4.DWG"},   {420, 297, L"FORM_A3.DWG"},
    {297, 420, L"FORM_A3_2.DWG"},  {594, 420, L"FORM_A2.DWG"},   {420, 594, L"FORM_A2_2.DWG"},
    {841, 594, L"FORM_A1.DWG"},    {594, 841, L"FORM_A1_2.DWG"}, {1189, 841, L"FORM_A0.DWG"},
    {841, 1189, L"FORM_A0_2.DWG"},
};
constexpr int kStandardSheets = 10;
constexpr double kSizeTolerance = 0.0001;
constexpr double kA4Width = 210, kA4Height = 297;  // millimetres of an A4 sheet
constexpr DWORD kHelpTopic = 101731;

constexpr double LongestStandardSide() {
    double longest = 0;
    for (const sheet_size& s : kSheets) longest = std::max({longest, s.width, s.height});
    return longest;
}
// The longest side a custom sheet may have, in millimetres: a hundred times the longest side of the standard sheets,
// far beyond any paper a plotter takes. Its fold marks are then a few thousand lines at most.
constexpr double kLongestSide = 100 * LongestStandardSide();

const int kStandardOnly[] = {kSheetList, kSheetLabel};
const int kCustomOnly[] = {kWidthBox,     kHeightBox,     kSizesInA4, kCaption, kA4WidthLabel, kA4HeightLabel,
                           kMmWidthLabel, kMmHeightLabel, 1047,       1048,     1049};

// A text of the resource library with "%s" filled with `value` ("%%" gives "%"); other conversions stay as they are.
std::wstring FillText(const std::wstring& format, const std::wstring& value) {
    std::wstring out;
    bool filled = false;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == L'%' && i + 1 < format.size() && format[i + 1] == L'%') {
            out += L'%';
            ++i;
        } else if (format[i] == L'%' && i + 1 < format.size() && format[i + 1] == L's' && !filled) {
            out += value;
            filled = true;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// A size converted between millimetres and A4 multiples; "" for a text that is no number.
std::wstring ConvertSize(const std::wstring& text, double a4_side, bool to_a4) {
    const auto value = ParseSize(text);
    if (!value) return L"";
    return to_a4 ? FormatSize(*value / a4_side, 2) : FormatSize(*value * a4_side, 0);
}

// The message refusing a size box's text, "" when the dialog takes the size: a number above zero whose side is no
// longer than kLongestSide. `unit` is the box's unit in millimetres (1, or an A4 side); `width` names the box.
std::wstring SizeRefusal(const std::wstring& text, double unit, bool width) {
    const auto value = ParseSize(text);
    if (!value || *value <= 0) return FormatString(width ? 4 : 5);
    if (*value * unit > kLongestSide) return FillText(FormatString(width ? 12 : 13), FormatSize(kLongestSide, 0));
    return L"";
}

std::vector<std::wstring> Items(const CComboBox& box) {
    std::vector<std::wstring> items(box.GetCount());
    for (int i = 0; i < static_cast<int>(items.size()); ++i) box.GetLBText(i, items[i]);
    return items;
}

}  // namespace

BOOL CComboBoxDouble::PreTranslateMessage(MSG* msg) {
    if (msg->message != WM_KEYDOWN) return FALSE;
    if (msg->wParam == VK_RETURN) {
        GetParent()->SendMessage(kSelectBoxText, GetDlgCtrlID());
        return TRUE;
    }
    if (msg->wParam == VK_DELETE && dropped && (flags & 1)) {
        GetParent()->SendMessage(kRemoveBoxEntry, GetCurSel(), GetDlgCtrlID());
        return TRUE;
    }
    return FALSE;
}

// Every character is taken as typed (a comma as the decimal point), so that the dialog checks the value the user
// typed rather than what is left of it.
void CComboBoxDouble::OnChar(UINT ch, UINT repeat, UINT char_flags) {
    CComboBox::OnChar(ch == L',' ? L'.' : ch, repeat, char_flags);
}

BOOL CComboBoxDouble::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_DROPDOWN) dropped = true;
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_CLOSEUP) dropped = false;
    return CComboBox::OnChildNotify(message, wParam, lParam, result);
}

FormatDlg::FormatDlg(int units, double scale, CQuavexFunc& quavex, CFormatApp& app, const std::wstring& layer,
                     CWnd* parent)
    : CDialog(102, parent), units_(units), scale_(scale), quavex_(quavex), app_(app), layer_(layer) {}

std::wstring FormatDlg::SettingsFile() const {
    wchar_t path[kPathSize];
    return GetDataPath(path, app_.standalone ? L"FORMAT.DAT" : L"DAT\\FORMAT.DAT", kPathSize) ? path : L"";
}

BOOL FormatDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetIcon(app_.icon, TRUE);
    SetIcon(app_.icon, FALSE);
    width_box_.SubclassDlgItem(kWidthBox, this);
    height_box_.SubclassDlgItem(kHeightBox, this);
    for (CComboBoxDouble* box : {&width_box_, &height_box_}) box->flags = 1;
    for (int id : {kSheetList, kWidthBox, kHeightBox}) static_cast<CComboBox*>(GetDlgItem(id))->SetExtendedUI();
    GetDlgItemText(kSizesInA4, a4_label_);

    if (!ReadFrameAndView(quavex_, this, frame, units_, scale_, app_.standalone)) {
        EndDialog(IDCANCEL);
        return TRUE;
    }

    mode = 0;
    const std::wstring settings = SettingsFile();
    a4 = GetPrivateProfileIntW(L"AKTUAL_SETTINGS", L"CHECK_A4", 0, settings.c_str()) ? 1 : 0;
    inner_box = ParseSize(ReadSetting(settings, L"AKTUAL_SETTINGS", L"CHECK_INNER_BOX", L"1")).value_or(0) != 0 ? 1 : 0;
    CheckDlgButton(kSizesInA4, a4);
    CheckDlgButton(kInnerBox, inner_box);
    LoadSizeLists();

    caption_width_ = a4 ? FormatSize(frame.width / kA4Width, 2) : FormatSize(frame.width, 0);
    caption_height_ = a4 ? FormatSize(frame.height / kA4Height, 2) : FormatSize(frame.height, 0);
    width_box_.SetWindowText(caption_width_);
    height_box_.SetWindowText(caption_height_);
    ShowCaption();
    ShowUnits();

    // The smallest standard sheet that holds the rectangle.
    for (int i = 0; i < kStandardSheets && sheet < 0; ++i) {
        if (kSheets[i].width + kSizeTolerance >= frame.width && kSheets[i].height + kSizeTolerance >= frame.height)
            sheet = i;
    }
    CheckRadioButton(kStandard, kCustom, sheet >= 0 ? kStandard : kCustom);
    if (sheet >= 0) {
        static_cast<CComboBox*>(GetDlgItem(kSheetList))->SetCurSel(sheet);
        SetMode(0);
    } else {
        SetMode(1);
        GetDlgItem(kStandard)->EnableWindow(FALSE);
    }
    AddUserSheets();
    return TRUE;
}

// Entries from 10 on: the user's sheet drawings FORMAT_<name>.DWG of the drawing folder.
void FormatDlg::AddUserSheets() {
    wchar_t pattern[kPathSize];
    if (!GetDrawingPath(pattern, app_.standalone ? L"FORMAT_*.DWG" : L"DWG\\FORMAT_*.DWG", kPathSize)) return;
    auto* list = static_cast<CComboBox*>(GetDlgItem(kSheetList));
    WIN32_FIND_DATAW found;
    HANDLE_FIND search = FindFirstFileW(pattern, &found);
    if (search == INVALID_FIND_HANDLE) return;
    do {
        std::wstring title = found.cFileName;
        const size_t dot = title.find_last_of(L'.');
        if (dot != std::wstring::npos) title.resize(dot);
        if (title.size() > 7) list->AddString(title.substr(7).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

BOOL FormatDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
            case kStandard:
                SetMode(0);
                return TRUE;
            case kCustom:
                SetMode(1);
                return TRUE;
            case kSizesInA4:
                SwitchUnits();
                return TRUE;
            case kHelp:
                Help();
                return TRUE;
            default:
                break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT FormatDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kFormatQuery:
            return 1;
        case kSelectBoxText:
            static_cast<CComboBox*>(GetDlgItem(static_cast<int>(wParam)))->SetEditSel(0, -1);
            return 0;
        case kRemoveBoxEntry:
            RemoveEntry(static_cast<int>(wParam), static_cast<int>(lParam));
            return 0;
        default:
            return CDialog::WindowProc(message, wParam, lParam);
    }
}

void FormatDlg::SetMode(int new_mode) {
    mode = new_mode;
    for (int id : kStandardOnly) GetDlgItem(id)->EnableWindow(mode == 0);
    for (int id : kCustomOnly) GetDlgItem(id)->EnableWindow(mode == 1);
    GetDlgItem(kInnerBox)->EnableWindow(TRUE);
}

void FormatDlg::ShowUnits() {
    GetDlgItem(kA4WidthLabel)->ShowWindow(a4 ? SW_SHOW : SW_HIDE);
    GetDlgItem(kA4HeightLabel)->ShowWindow(a4 ? SW_SHOW : SW_HIDE);
    GetDlgItem(kMmWidthLabel)->ShowWindow(a4 ? SW_HIDE : SW_SHOW);
    GetDlgItem(kMmHeightLabel)->ShowWindow(a4 ? SW_HIDE : SW_SHOW);
    std::wstring help;
    GetDlgItemText(kHelp, help);
    const bool german = lstrcmpiW(help.c_str(), L"hilfe") == 0;
    SetDlgItemText(kSizesInA4, a4_label_ + (a4 ? (german ? L"nach A4" : L"po A4") : (german ? L"in mm" : L"v mm")));
    width_box_.decimals = height_box_.decimals = a4 ? 2 : 0;
}

void FormatDlg::ShowCaption() {
    SetDlgItemText(kCaption, caption_width_ + L" x " + caption_height_ + (a4 ? L"  A4" : L"  mm"));
}

void FormatDlg::LoadSizeLists() {
    const std::wstring settings = SettingsFile();
    const int decimals = a4 ? 2 : 0;
    const wchar_t* sections[2] = {a4 ? L"COMBO_WIDTHA4" : L"COMBO_WIDTHMM", a4 ? L"COMBO_HEIGHTA4" : L"COMBO_HEIGHTMM"};
    CComboBoxDouble* boxes[2] = {&width_box_, &height_box_};
    for (int i = 0; i < 2; ++i) {
        boxes[i]->ResetContent();
        if (settings.empty()) continue;
        for (const std::wstring& entry : LoadSizeList(settings, sections[i], decimals))
            boxes[i]->AddString(entry.c_str());
    }
}

void FormatDlg::SaveSizeLists() {
    const std::wstring settings = SettingsFile();
    if (settings.empty()) return;
    // A file that cannot be written is told once.
    if (SaveSizeList(settings, a4 ? L"COMBO_WIDTHA4" : L"COMBO_WIDTHMM", Items(width_box_)))
        SaveSizeList(settings, a4 ? L"COMBO_HEIGHTA4" : L"COMBO_HEIGHTMM", Items(height_box_));
}

void FormatDlg::SwitchUnits() {
    a4 = IsDlgButtonChecked(kSizesInA4) == BST_CHECKED ? 1 : 0;
    caption_width_ = ConvertSize(caption_width_, kA4Width, a4);
    caption_height_ = ConvertSize(caption_height_, kA4Height, a4);
    ShowCaption();
    std::wstring width, height;
    width_box_.GetWindowText(width);
    height_box_.GetWindowText(height);
    LoadSizeLists();
    ShowUnits();
    // A size the dialog cannot take stays as typed, to be mended.
    CComboBoxDouble* refused = nullptr;
    std::wstring refusal;
    for (auto [box, text, a4_side] :
         {std::tuple{&width_box_, &width, kA4Width}, std::tuple{&height_box_, &height, kA4Height}}) {
        // The text is still in the unit switched from.
        const std::wstring why = SizeRefusal(*text, a4 ? 1 : a4_side, box == &width_box_);
        box->SetWindowText(why.empty() ? ConvertSize(*text, a4_side, a4) : *text);
        if (!why.empty() && !refused) {
            refused = box;
            refusal = why;
        }
    }
    if (refused) RefuseSize(*refused, refusal);
}

void FormatDlg::RefuseSize(CComboBoxDouble& box, const std::wstring& message) {
    MessageBox(message.c_str(), FormatString(3).c_str(), MB_OK | MB_ICONWARNING);
    GotoDlgCtrl(&box);
    box.SetEditSel(0, -1);
}

void FormatDlg::RemoveEntry(int index, int box_id) {
    auto* box = static_cast<CComboBox*>(GetDlgItem(box_id));
    if (!box || index < 0 || index >= box->GetCount()) return;
    std::wstring entry;
    box->GetLBText(index, entry);
    const std::wstring question = FillText(FormatString(7), entry);
    if (MessageBox(question.c_str(), FormatString(3).c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    box->DeleteString(index);
    SaveSizeLists();
}

void FormatDlg::Help() {
    wchar_t path[kPathSize];
    GetHelpPath(path, app_.standalone ? L"QUAVEX.HLP" : L"QUAVEXLT.HLP", kPathSize);
    WinHelpW(m_hWnd, path, HELP_CONTEXT, kHelpTopic);
}

void FormatDlg::OnOK() {
    a4 = IsDlgButtonChecked(kSizesInA4) == BST_CHECKED ? 1 : 0;
    inner_box = IsDlgButtonChecked(kInnerBox) == BST_CHECKED ? 1 : 0;
    sheet = static_cast<CComboBox*>(GetDlgItem(kSheetList))->GetCurSel();
    std::wstring width_text, height_text;
    width_box_.GetWindowText(width_text);
    height_box_.GetWindowText(height_text);
    for (auto [box, text, a4_side] :
         {std::tuple{&width_box_, &width_text, kA4Width}, std::tuple{&height_box_, &height_text, kA4Height}}) {
        const std::wstring why = SizeRefusal(*text, a4 ? a4_side : 1, box == &width_box_);
        if (!why.empty()) {
            RefuseSize(*box, why);
            return;
        }
    }
    const double width = *ParseSize(width_text), height = *ParseSize(height_text);

    const std::wstring settings = SettingsFile();
    // A file that cannot be written is told once: the size lists are not tried after it.
    const bool written =
        settings.empty() ||
        (WritePrivateProfileStringW(L"AKTUAL_SETTINGS", L"CHECK_A4", std::to_wstring(a4).c_str(), settings.c_str()) &&
         WritePrivateProfileStringW(L"AKTUAL_SETTINGS", L"CHECK_INNER_BOX", std::to_wstring(inner_box).c_str(),
                                    settings.c_str()));
    const int decimals = a4 ? 2 : 0;
    for (auto [box, text] : {std::pair{&width_box_, &width_text}, std::pair{&height_box_, &height_text}}) {
        std::vector<std::wstring> items = Items(*box);
        MoveToTop(items, *text, decimals);
        box->ResetContent();
        for (const std::wstring& item : items) box->AddString(item.c_str());
        box->SetWindowText(*text);
    }
    if (written) SaveSizeLists();

    if (mode == 1) {
        const bool paper = frame.paper_space != 0;
        custom_width = PaperToDrawing(a4 ? width * kA4Width : width, units_, scale_, paper);
        custom_height = PaperToDrawing(a4 ? height * kA4Height : height, units_, scale_, paper);
    } else {
        if (sheet < 0) {
            ShowFormatMessage(this, 6);
            return;
        }
        std::wstring file = app_.standalone ? L"" : L"DWG\\";
        if (sheet < kStandardSheets) {
            file += kSheets[sheet].file;
        } else {
            std::wstring entry;
            static_cast<CComboBox*>(GetDlgItem(kSheetList))->GetLBText(sheet, entry);
            file += L"FORMAT_" + entry + L".DWG";
        }
        wchar_t path[kPathSize];
        // Without a drawing folder the host looks for the name on its search path.
        if (!GetDrawingPath(path, file.c_str(), kPathSize)) std::wcsncpy(path, file.c_str(), kPathSize - 1);
        path[kPathSize - 1] = L'\0';
        InsertStandardSheet(quavex_, path, frame, units_, scale_, layer_, app_.standalone);
    }
    CDialog::OnOK();
}
