// The roof-window dialog's in-place lists: filled once, opened over a slot's label, closed by a choice, Enter or a
// click elsewhere; a typed value is taken when the list loses the focus or on Enter.
#include "rwin/rwin_dlg.h"
#include "rwin/rwin_module.h"
#include "rwin/size_texts.h"

namespace {

constexpr int kFirstSecondPairSlot = 3, kLastSecondPairSlot = 5;

bool DetailSlot(int slot) { return slot >= kFirstSecondPairSlot && slot <= kLastSecondPairSlot; }
bool HeightSlot(int slot) { return slot == 6 || slot == 8; }

}  // namespace

int CRwinDlg::SlotOfList(int id) const {
    for (int slot = 1; slot <= kSlots; ++slot)
        if (kSizeSlots[slot - 1].list == id) return slot;
    return 0;
}

void CRwinDlg::FillSizeLists() {
    const size_lists lists = LoadSizeLists();
    for (int slot = 1; slot <= kSlots; ++slot)
        for (const std::wstring& value : lists[slot - 1]) lists_[slot].AddString(value.c_str());
}

void CRwinDlg::OpenList(int slot) {
    if (open_list_ != 0 && open_list_ != slot) {
        TakeTypedValues();
        UpdateData(FALSE);
        CloseLists();
    }
    list_text_[slot] = slot_[slot];
    UpdateData(FALSE);
    GetDlgItem(kSizeSlots[slot - 1].label)->ShowWindow(SW_HIDE);
    lists_[slot].ShowWindow(SW_SHOW);
    lists_[slot].SetFocus();
    lists_[slot].SetEditSel(0, -1);
    open_list_ = slot;
}

void CRwinDlg::TakeTypedValues() {
    for (int slot = 1; slot <= kSlots; ++slot)
        if (!list_text_[slot].empty()) slot_[slot] = list_text_[slot];
}

void CRwinDlg::CloseLists() {
    UpdateData(TRUE);
    if (open_list_ != 0) {
        slot_[open_list_] = list_text_[open_list_];
        UpdateData(FALSE);
    }
    for (int slot = 1; slot <= kSlots; ++slot) {
        lists_[slot].ShowWindow(SW_HIDE);
        if (DetailSlot(slot)) lists_[slot].EnableWindow(box1060_ != 0);
        const bool shown = DetailSlot(slot) ? box1060_ != 0 : HeightSlot(slot) ? box1002_ != 0 : true;
        GetDlgItem(kSizeSlots[slot - 1].label)->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    }
    open_list_ = 0;
    GotoDlgCtrl(GetDlgItem(IDOK));
}

// What follows a new value of a slot: the other height, and a product choice that no longer fits the size.
void CRwinDlg::SlotChanged(int slot) {
    if (slot == 1 || slot == 2) {
        if (slot == 2) ComputeHeight(+1);
        ResetProductChoice();
    } else if (slot == 6 || slot == 7) {
        ComputeHeight(+1);
    } else if (slot == 8) {
        ComputeHeight(-1);
    }
}

void CRwinDlg::ChooseEntry(int slot) {
    std::wstring item;
    lists_[slot].GetLBText(lists_[slot].GetCurSel(), item);
    if (item == edit_entry_) {
        WriteBack();
        name_text_ = RwinString(14 + slot) + (g_rwin.unit_factor == 1000 ? L" [mm]" : L" [m]");
        EndDialog(255 + slot);
    }
    slot_[slot] = list_text_[slot] = item;
    SlotChanged(slot);
    UpdateData(FALSE);
    open_list_ = 0;
    CloseLists();
}

void CRwinDlg::CommitTyped(int slot) {
    lists_[slot].ShowDropDown(FALSE);
    const double before = ReadDecimal(list_text_[slot]);
    UpdateData(TRUE);
    const double typed = ReadDecimal(list_text_[slot]);
    if (typed == before) {
        if (slot == 5) list_text_[slot] = slot_[slot];
        UpdateData(FALSE);
        CloseLists();
    } else {
        // A value whose text the caller's block cannot take whole is refused like one out of range.
        const bool accepted = (slot == 5 ? typed >= 0 : typed > 0) && FitsSizeField(FormatSizeValue(typed));
        list_text_[slot] = FormatSizeValue(accepted ? typed : before);
        slot_[slot] = list_text_[slot];
        SlotChanged(slot);
        UpdateData(FALSE);
    }
    GetDlgItem(kSizeSlots[slot - 1].label)->ShowWindow(SW_SHOW);
}
