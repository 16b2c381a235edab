// The library manager over the manufacturer and product library of QXRWIN.ARX.
#include "rwin/rwin_lib.h"

#include <algorithm>
#include <cstdint>

#include "ads_types.h"
#include "rwin/rwin_module.h"
#include "rwin/size_texts.h"
#include "rwin/type_code.h"
#include "user_services.h"

namespace {

// Control ids of template 130 and the commands of its context menus.
enum : int {
    kSymbolFrame = 1017,
    kManufacturers = 1031,
    kProducts = 1032,
    kCodeLabel = 1075,
    kDeleteProduct = 32771,
    kRenameProduct = 32772,
    kNewProduct = 32773,
    kChoose = 32774,
    kDeleteManufacturer = 32775,
    kRenameManufacturer = 32776,
    kNewManufacturer = 32777,
};
constexpr int kProductColumns = 6;
constexpr int kProductWidths[kProductColumns] = {150, 60, 60, 60, 60, 60};
constexpr std::uint32_t kManufacturerWidth = 130;
constexpr int kBitmaps[] = {180, 181, 182, 193, 192, 191};
constexpr UINT kHelpTopic = 101701;
constexpr wchar_t kSettings[] = L"SETTINGS";
constexpr wchar_t kForbidden[] = L"#*,-.?@[]`~";
constexpr UINT kItemStates = LVIS_SELECTED | LVIS_FOCUSED;

std::wstring Trim(const std::wstring& text) {
    const size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos) return L"";
    return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

// The result-buffer chain a library entry delivered, given back through the library when done.
struct LibraryChain {
    resbuf* chain = nullptr;
    LibraryChain() = default;
    LibraryChain(const LibraryChain&) = delete;
    LibraryChain& operator=(const LibraryChain&) = delete;
    ~LibraryChain() {
        if (chain) g_rwin.siblings.RWLIB_relrb(chain);
    }
    std::vector<std::wstring> Strings() const {
        std::vector<std::wstring> strings;
        for (const resbuf* rb = chain; rb; rb = rb->rbnext)
            if (rb->restype == RTSTR && rb->resval.rstring) strings.emplace_back(rb->resval.rstring);
        return strings;
    }
};

}  // namespace

INT_PTR CRwinLib::DoModal() {
    const INT_PTR result = CDialog::DoModal();
    images_.DeleteImageList();
    return result;
}

void CRwinLib::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, kCodeLabel, label_); }

bool CRwinLib::ReadOnly(int position) const {
    return position >= 0 && position < static_cast<int>(read_only_.size()) && read_only_[position];
}

int CRwinLib::ManufacturerImage(int position, bool selected) const {
    return 3 * (ReadOnly(position) ? 1 : 0) + (selected ? 2 : 1);
}

BOOL CRwinLib::OnInitDialog() {
    makers_.SubclassDlgItem(kManufacturers, this);
    products_.SubclassDlgItem(kProducts, this);
    ModifyStyleEx(0, WS_EX_CONTEXTHELP);
    CDialog::OnInitDialog();
    images_.Create(15, 15, ILC_COLOR24 | ILC_MASK, 6, 3);
    for (const int id : kBitmaps) {
        CBitmap bitmap;
        bitmap.LoadBitmap(static_cast<UINT>(id));
        images_.Add(&bitmap, RGB(255, 255, 255));
    }
    makers_.SetImageList(&images_, LVSIL_SMALL);
    products_.SetImageList(&images_, LVSIL_SMALL);
    SetWindowText(RwinString(35));

    std::uint32_t width = kManufacturerWidth;  // four bytes, as the profile keeps whole numbers
    theApp.ReadProfileValue(kSettings, RwinString(1).c_str(), &width, sizeof width);
    makers_.InsertColumn(0, RwinString(1).c_str(), LVCFMT_LEFT, static_cast<int>(width));
    FillManufacturers(false);
    for (int column = 0; column < kProductColumns; ++column) {
        const std::wstring heading = RwinString(2 + column);
        const int saved = static_cast<int>(theApp.GetProfileInt(kSettings, heading.c_str(), kProductWidths[column]));
        products_.InsertColumn(column, heading.c_str(), LVCFMT_LEFT, saved);
    }
    FillProducts(false);
    UpdateData(FALSE);
    ShowLanguageVariant(this, 1069, 1068, 1067);
    for (CMenu& menu : menus_) menu.DestroyMenu();
    menus_[0].LoadMenu(179);
    menus_[1].LoadMenu(184);
    return TRUE;
}

void CRwinLib::FillManufacturers(bool by_name) {
    makers_.DeleteAllItems();
    LibraryChain list;
    if (!g_rwin.siblings.RWLIB_seznam(manufacturer_sort, &list.chain) || !list.chain) return;
    const std::vector<std::wstring> strings = list.Strings();
    read_only_.assign(strings.size(), false);
    for (int i = 0; i < static_cast<int>(strings.size()); ++i) {
        const std::wstring text = Trim(strings[i]);
        read_only_[i] = !text.empty() && text.back() == L'-';
        const std::wstring name = text.empty() ? text : text.substr(0, text.size() - 1);
        bool selected = false;
        if (by_name ? name == manufacturer : i == manufacturer_pos) {
            manufacturer = name;
            manufacturer_pos = i;
            selected = true;
        }
        makers_.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_STATE, i, name.c_str(), selected ? kItemStates : 0,
                           kItemStates, ManufacturerImage(i, selected), 0);
    }
}

void CRwinLib::FillProducts(bool by_name) {
    products_.DeleteAllItems();
    LibraryChain list;
    if (g_rwin.siblings.RWLIB_nazev(product_sort, manufacturer.c_str(), &list.chain) && list.chain) {
        const std::vector<std::wstring> strings = list.Strings();
        for (size_t first = 0, row = 0; first < strings.size(); first += kProductColumns, ++row) {
            const int item = static_cast<int>(row);
            const std::wstring& name = strings[first];
            bool selected = false;
            if (by_name ? name == product : item == product_pos) {
                product = name;
                product_pos = item;
                selected = true;
            }
            products_.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_STATE, item, name.c_str(), selected ? kItemStates : 0,
                                 kItemStates, selected ? 0 : 3, 0);
            for (size_t k = 1; k < kProductColumns && first + k < strings.size(); ++k) {
                const std::wstring value = k < 5 ? ScaleSizeText(strings[first + k]) : strings[first + k];
                products_.SetItemText(item, static_cast<int>(k), value.c_str());
            }
        }
    }
    ProductChanged();
    GetDlgItem(IDOK)->EnableWindow(products_.GetItemCount() > 0);
}

// The code, its label and its symbol follow the selected product.
void CRwinLib::ProductChanged() {
    const int selected = products_.GetNextItem(-1, LVNI_SELECTED);
    code = selected >= 0 ? products_.GetItemText(selected, 5) : L"";
    label_ = RwinString(43) + L" " + code;
    UpdateData(FALSE);
    RedrawSymbol();
}

void CRwinLib::RedrawSymbol() { InvalidateRect(ControlRect(this, kSymbolFrame), TRUE); }

void CRwinLib::Reselect(CListCtrl& list, int item) {
    if (item >= 0 && item < list.GetItemCount()) list.SetItemState(item, kItemStates, kItemStates);
}

void CRwinLib::SelectManufacturer(int item) {
    if (item < 0 || item == manufacturer_pos || item >= makers_.GetItemCount()) {
        Reselect(makers_, manufacturer_pos);
        return;
    }
    makers_.SetItem(manufacturer_pos, 0, LVIF_IMAGE, nullptr, ManufacturerImage(manufacturer_pos, false), 0, 0, 0);
    manufacturer_pos = item;
    manufacturer = makers_.GetItemText(item, 0);
    makers_.SetItem(item, 0, LVIF_IMAGE, nullptr, ManufacturerImage(item, true), 0, 0, 0);
    Reselect(makers_, item);
    product_pos = 0;
    FillProducts(false);
    makers_.SetFocus();
    UpdateData(FALSE);
}

void CRwinLib::SelectProduct(int item) {
    if (item < 0 || item == product_pos || item >= products_.GetItemCount()) {
        Reselect(products_, product_pos);
        return;
    }
    products_.SetItem(product_pos, 0, LVIF_IMAGE, nullptr, 3, 0, 0, 0);
    product_pos = item;
    product = products_.GetItemText(item, 0);
    products_.SetItem(item, 0, LVIF_IMAGE, nullptr, 0, 0, 0, 0);
    Reselect(products_, item);
    ProductChanged();
}

// string_id followed by the lowest number that the list's own search does not find.
std::wstring CRwinLib::FreeName(CListCtrl& list, int string_id) {
    const std::wstring base = RwinString(string_id);
    for (int n = 1;; ++n) {
        const std::wstring name = base + std::to_wstring(n);
        LVFINDINFOW find{LVFI_STRING, name.c_str(), 0, {0, 0}, 0};
        if (list.FindItem(&find, -1) < 0) return name;
    }
}

void CRwinLib::NewManufacturer() {
    const std::wstring name = FreeName(makers_, 10);
    const int item = makers_.InsertItem(makers_.GetItemCount(), name.c_str(), ManufacturerImage(-1, false));
    read_only_.resize(static_cast<size_t>(makers_.GetItemCount()), false);
    read_only_[static_cast<size_t>(item)] = false;
    manufacturer_pos = -1;  // the new item is selected as a click selects another
    SelectManufacturer(item);
    StartRename(true);
    g_rwin.siblings.RWLIB_pridej_vyrobce(name.c_str());
    products_.DeleteAllItems();
    GetDlgItem(IDOK)->EnableWindow(FALSE);
    code.clear();
    RedrawSymbol();
}

void CRwinLib::NewProduct() {
    if (CurrentReadOnly()) return;
    const std::wstring name = FreeName(products_, 11);
    const int item = products_.InsertItem(products_.GetItemCount(), name.c_str(), 3);
    for (int k = 0; k < 4; ++k) products_.SetItemText(item, 1 + k, ScaleSizeText(new_sizes[k]).c_str());
    products_.SetItemText(item, 5, new_code.c_str());
    product_pos = -1;
    SelectProduct(item);
    StartRename(false);
    std::wstring record = name;
    for (const std::wstring& size : new_sizes) record += L" ; " + size;
    record += L" ; " + new_code;
    g_rwin.siblings.RWLIB_pridej_nazev(manufacturer.c_str(), record.c_str());
    GetDlgItem(IDOK)->EnableWindow(TRUE);
}

void CRwinLib::StartRename(bool manufacturers) {
    CListCtrl& list = manufacturers ? makers_ : products_;
    const int item = manufacturers ? manufacturer_pos : product_pos;
    if (item < 0 || item >= list.GetItemCount()) return;
    old_name_ = list.GetItemText(item, 0);
    acted_item_ = item;
    editing_ = true;
    if (!list.EditLabel(item)) editing_ = false;
}

void CRwinLib::EndRename(bool manufacturers, const NMLVDISPINFOW* info) {
    const bool was_editing = editing_;
    editing_ = false;
    const int owner = manufacturers ? acted_item_ : manufacturer_pos;
    if (!was_editing || ReadOnly(owner)) return;
    CListCtrl& list = manufacturers ? makers_ : products_;
    std::wstring name = info->item.pszText ? info->item.pszText : L"";
    name = Trim(name.empty() ? old_name_ : name);
    LVFINDINFOW find{LVFI_STRING, name.c_str(), 0, {0, 0}, 0};
    const int found = list.FindItem(&find, -1);
    if (found >= 0 && found != acted_item_) {
        const std::wstring text = RwinString(manufacturers ? 12 : 13), caption = RwinString(14);
        MessageBox(text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
        list.SetItemText(acted_item_, 0, old_name_.c_str());
        return;
    }
    new_name_ = name;
    renaming_ = true;
    list.SetItemText(acted_item_, 0, new_name_.c_str());  // its text change checks the name
    renaming_ = false;
    if (manufacturers) {
        g_rwin.siblings.RWLIB_prejmenuj_vyrobce(old_name_.c_str(), new_name_.c_str());
        manufacturer = new_name_;
    } else {
        g_rwin.siblings.RWLIB_prejmenuj_nazev(manufacturer.c_str(), old_name_.c_str(), new_name_.c_str());
        product = new_name_;
    }
}

// The renamed item's text change: a name with a character the library cannot keep goes back to the old name.
void CRwinLib::CheckRenamedText(bool manufacturers) {
    if (!renaming_) return;
    renaming_ = false;
    if (new_name_.find_first_of(kForbidden) == std::wstring::npos) return;
    new_name_ = old_name_;
    (manufacturers ? makers_ : products_).SetItemText(acted_item_, 0, old_name_.c_str());
}

bool CRwinLib::ConfirmDelete(int question) {
    if (!IsLispSymbolSet(L"QX_DOTAZ_YN")) return true;
    const std::wstring text = RwinString(question), caption = RwinString(8);
    return MessageBox(text.c_str(), caption.c_str(), MB_YESNO) == IDYES;
}

void CRwinLib::DeleteProduct() {
    const int item = product_pos;
    if (CurrentReadOnly() || item < 0 || item >= products_.GetItemCount() || !ConfirmDelete(9)) return;
    const std::wstring name = products_.GetItemText(item, 0);
    products_.DeleteItem(item);
    const int count = products_.GetItemCount();
    if (count > 0) {
        product_pos = std::min(item, count - 1);
        product = products_.GetItemText(product_pos, 0);
        products_.SetItem(product_pos, 0, LVIF_IMAGE, nullptr, 0, 0, 0, 0);
        Reselect(products_, product_pos);
    }
    g_rwin.siblings.RWLIB_vymaz_nazev(manufacturer.c_str(), name.c_str());
    ProductChanged();
    GetDlgItem(IDOK)->EnableWindow(count > 0);
}

void CRwinLib::DeleteManufacturer() {
    const int item = manufacturer_pos;
    if (ReadOnly(item) || item < 0 || item >= makers_.GetItemCount() || !ConfirmDelete(36)) return;
    g_rwin.siblings.RWLIB_vymaz_vyrobce(makers_.GetItemText(item, 0).c_str());
    makers_.DeleteItem(item);
    if (item < static_cast<int>(read_only_.size())) read_only_.erase(read_only_.begin() + item);
    const int count = makers_.GetItemCount();
    product_pos = 0;
    if (count > 0) {
        manufacturer_pos = std::min(item, count - 1);
        manufacturer = makers_.GetItemText(manufacturer_pos, 0);
        makers_.SetItem(manufacturer_pos, 0, LVIF_IMAGE, nullptr, ManufacturerImage(manufacturer_pos, true), 0, 0, 0);
        Reselect(makers_, manufacturer_pos);
        FillProducts(false);
    } else {
        // Nothing left to choose from: no manufacturer, no products.
        manufacturer.clear();
        products_.DeleteAllItems();
        ProductChanged();
        GetDlgItem(IDOK)->EnableWindow(FALSE);
    }
    UpdateData(FALSE);
}

void CRwinLib::ContextMenu(bool manufacturers, int item) {
    CMenu* menu = menus_[manufacturers ? 0 : 1].GetSubMenu(0);
    if (!menu) return;
    if (manufacturers) {
        if (item >= 0) SelectManufacturer(item);
        const UINT change = item >= 0 && !ReadOnly(item) ? MF_ENABLED : MF_GRAYED;
        menu->EnableMenuItem(kDeleteManufacturer, MF_BYCOMMAND | change);
        menu->EnableMenuItem(kRenameManufacturer, MF_BYCOMMAND | change);
        menu->EnableMenuItem(kNewManufacturer, MF_BYCOMMAND | MF_ENABLED);
    } else {
        if (item >= 0) SelectProduct(item);
        const bool read_only = CurrentReadOnly();
        const UINT change = item >= 0 && !read_only ? MF_ENABLED : MF_GRAYED;
        menu->EnableMenuItem(kChoose, MF_BYCOMMAND | MF_ENABLED);
        menu->EnableMenuItem(kDeleteProduct, MF_BYCOMMAND | change);
        menu->EnableMenuItem(kRenameProduct, MF_BYCOMMAND | change);
        menu->EnableMenuItem(kNewProduct, MF_BYCOMMAND | (!read_only && detail ? MF_ENABLED : MF_GRAYED));
    }
    menu->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, 0, 0, this);
    UpdateData(FALSE);
}

BOOL CRwinLib::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    const int id = static_cast<int>(wParam);
    if (id != kManufacturers && id != kProducts) return CDialog::OnNotify(wParam, lParam, result);
    const bool manufacturers = id == kManufacturers;
    const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
    *result = 0;
    switch (header->code) {
        case NM_SETFOCUS:
            last_list_ = manufacturers ? 1 : 0;
            break;
        case NM_CLICK:
            if (manufacturers) {
                SelectManufacturer(activate->iItem);
            } else {
                SelectProduct(activate->iItem);
            }
            break;
        case NM_DBLCLK:
            if (!manufacturers && activate->iItem >= 0) OnOK();
            break;
        case NM_RCLICK:
            ContextMenu(manufacturers, activate->iItem);
            break;
        case LVN_COLUMNCLICK:
            if (manufacturers) {
                manufacturer_sort = (manufacturer_sort + 1) % 3;
                FillManufacturers(true);
            } else if (change->iSubItem == 0) {
                product_sort = (product_sort + 1) % 3;
                FillProducts(true);
            }
            break;
        case LVN_ITEMCHANGED:
            if (change->uChanged & LVIF_TEXT) {
                CheckRenamedText(manufacturers);
            } else if ((change->uNewState & kItemStates) == kItemStates &&
                       (change->uOldState & kItemStates) != kItemStates) {
                if (manufacturers && change->iItem != manufacturer_pos) SelectManufacturer(change->iItem);
                if (!manufacturers && change->iItem != product_pos) SelectProduct(change->iItem);
            }
            break;
        case LVN_ENDLABELEDITW:
            EndRename(manufacturers, reinterpret_cast<const NMLVDISPINFOW*>(lParam));
            *result = FALSE;  // the list never takes the edited text itself
            break;
        default:
            break;
    }
    return TRUE;
}

BOOL CRwinLib::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
        case kDeleteProduct:
            DeleteProduct();
            return TRUE;
        case kRenameProduct:
            StartRename(false);
            return TRUE;
        case kNewProduct:
            NewProduct();
            return TRUE;
        case kChoose:
            OnOK();
            return TRUE;
        case kDeleteManufacturer:
            DeleteManufacturer();
            return TRUE;
        case kRenameManufacturer:
            StartRename(true);
            return TRUE;
        case kNewManufacturer:
            NewManufacturer();
            return TRUE;
        case 1067:
        case 1068:
        case 1069:
            if (HIWORD(wParam) == BN_CLICKED) {
                const std::wstring file = HelpFilePath();
                if (!file.empty()) WinHelpW(m_hWnd, file.c_str(), HELP_CONTEXT, kHelpTopic);
            }
            return TRUE;
        default:
            return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CRwinLib::PreTranslateMessage(MSG* msg) {
    if (msg->message != WM_KEYDOWN) return CDialog::PreTranslateMessage(msg);
    const bool in_makers = last_list_ == 1;
    switch (msg->wParam) {
        case VK_RETURN:
            (in_makers ? makers_ : products_).SetFocus();
            return TRUE;
        case VK_INSERT:
            OnOK();
            return TRUE;
        case VK_DELETE:
            if (editing_) return CDialog::PreTranslateMessage(msg);
            if (in_makers) {
                DeleteManufacturer();
            } else {
                DeleteProduct();
            }
            return TRUE;
        case VK_F2:
            if (CurrentReadOnly()) return CDialog::PreTranslateMessage(msg);
            StartRename(in_makers);
            return TRUE;
        default:
            return CDialog::PreTranslateMessage(msg);
    }
}

void CRwinLib::OnPaint() {
    CPaintDC dc(this);
    DrawTypeSymbol(dc, ControlRect(this, kSymbolFrame), code, 85);
}

void CRwinLib::SaveColumnWidths() {
    theApp.EnsureProfileSection(kSettings);
    theApp.WriteProfileInt(kSettings, RwinString(1).c_str(), makers_.GetColumnWidth(0));
    for (int column = 0; column < kProductColumns; ++column)
        theApp.WriteProfileInt(kSettings, RwinString(2 + column).c_str(), products_.GetColumnWidth(column));
}

void CRwinLib::OnOK() {
    SaveColumnWidths();
    const int maker = makers_.GetNextItem(-1, LVNI_SELECTED), row = products_.GetNextItem(-1, LVNI_SELECTED);
    manufacturer = makers_.GetItemText(maker, 0);
    product = products_.GetItemText(row, 0);
    first_pair = products_.GetItemText(row, 1) + L"x" + products_.GetItemText(row, 2);
    second_pair = products_.GetItemText(row, 3) + L"x" + products_.GetItemText(row, 4);
    code = products_.GetItemText(row, 5);
    EndDialog(IDOK);
}

void CRwinLib::OnCancel() {
    SaveColumnWidths();
    EndDialog(IDCANCEL);
}

BOOL CRwinLib::OnHelpInfo(HELPINFO* info) {
    struct Topic {
        int control;
        UINT topic;
    };
    static const Topic kTopics[] = {
        {IDOK, 101720}, {IDCANCEL, 101721}, {kSymbolFrame, 101719}, {kManufacturers, 101702}, {kProducts, 101703}};
    const std::wstring file = HelpFilePath();
    for (const Topic& t : kTopics)
        if (t.control == info->iCtrlId && !file.empty()) WinHelpW(m_hWnd, file.c_str(), HELP_CONTEXTPOPUP, t.topic);
    return TRUE;
}
