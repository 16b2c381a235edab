// The roof-window dialog's in-place lists: filled once, opened over a slot's label, closed by a choice, Enter or a
// click elsewhere; a typed value is taken when the list loses the focus or on Enter.
#include "rwin/rwin_dlg.h"
#include "rwin/rwin_module.h"
#include "rwin/size_texts.h"
#include "user_services.h"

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
        // Only a size the rule takes: a typed text is told about where it is committed.
        double typed = 0;
        if (list_text_[open_list_] != slot_[open_list_] &&
            ReadTypedSize(list_text_[open_list_], open_list_ == 5, &typed) == 0)
            slot_[open_list_] = FormatSizeValue(typed);
        list_text_[open_list_] = slot_[open_list_];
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

// A typed size is taken by the rule of sizes; a refused one is told and the slot keeps its last good value.
void CRwinDlg::CommitTyped(int slot) {
    if (telling_refusal_) return;
    lists_[slot].ShowDropDown(FALSE);
    UpdateData(TRUE);
    double typed = 0;
    if (const int why = list_text_[slot] == slot_[slot] ? 0 : ReadTypedSize(list_text_[slot], slot == 5, &typed)) {
        list_text_[slot] = slot_[slot];
        UpdateData(FALSE);
        telling_refusal_ = true;
        MessageBox(RwinString(why).c_str(), RwinString(33).c_str(), MB_OK | MB_ICONEXCLAMATION);
        telling_refusal_ = false;
    } else if (list_text_[slot] == slot_[slot] || (!slot_[slot].empty() && typed == ReadDecimal(slot_[slot]))) {
        list_text_[slot] = slot_[slot];
        UpdateData(FALSE);
        CloseLists();
    } else {
        slot_[slot] = list_text_[slot] = FormatSizeValue(typed);
        SlotChanged(slot);
        UpdateData(FALSE);
    }
    GetDlgItem(kSizeSlots[slot - 1].label)->ShowWindow(SW_SHOW);
}
