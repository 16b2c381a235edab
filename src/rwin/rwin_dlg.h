// The roof-window dialog: eight size slots chosen from in-place lists over two preview pictures, the opening type,
// the window's position and height reference, options, and a product of the manufacturer library.
#pragma once

#include <string>

#include "common_controls.h"
#include "dialogs.h"
#include "rwin/preview.h"
#include "rwin/rwin_data.h"
#include "rwin/rwin_lib.h"
#include "rwin/size_lists.h"

class CRwinDlg : public CDialog {
public:
    CRwinDlg();
    // The block the dialog opens with and writes back; `name` is taken into the name text.
    void Attach(rwin_data* block);
    // After the run: what reaches the block whatever the end code (the product choice, `name`), except after Cancel
    // and a failure (0), which leave the block as it was.
    void FinishBlock(int result);
    // The hit area (1 to 14) under a point of the client area, 0 for none.
    int HitTest(POINT point) const { return HitArea(hit_, point); }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnHelpInfo(HELPINFO* info) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnPaint() override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnOK() override;
    void OnCancel() override;

private:
    // Opening and the block.
    void ReadBlock();
    void WriteBack();
    void EndWithWriteBack(int result);
    // The composed name: slot 1 "x" slot 2, and " " slot 3 "x" slot 4 with the second pair.
    void ComposeName(bool both_pairs);
    void ShowSizeText();
    void ResetProductChoice();
    void ComputeHeight(int direction);
    void ShowPickText();
    void SetDetail(bool on);
    // Layout.
    int ControlHeight(int id) const;
    void MoveControl(int id, int dy);
    void ResizeDialog(int dh);
    void ModeZeroLayout(int dy);
    void ThicknessLayout();
    void DetailLayout(int direction);
    // Other dialogs.
    void RunTypeEditor();
    void RunLibrary();
    void SetType(const std::wstring& code);
    // In-place lists.
    void FillSizeLists();
    void OpenList(int slot);
    void TakeTypedValues();
    void CloseLists();
    void ChooseEntry(int slot);
    void CommitTyped(int slot);
    void SlotChanged(int slot);
    int SlotOfList(int id) const;
    // Previews.
    preview_state Preview() const;
    void RedrawFront();
    void RedrawSide();
    void MakeTooltips();
    void Help(UINT command, std::uintptr_t topic);

    rwin_data* block_ = nullptr;
    std::wstring slot_[kSlots + 1];       // values of slots 1 to 8 (the labels' texts)
    std::wstring list_text_[kSlots + 1];  // edit texts of the in-place lists
    int position_ = 0, type_class_ = 0, side_ = 0, height_ref_ = 0;
    std::wstring code_;
    int box1002_ = 0, box1051_ = 0, box1059_ = 0, box1060_ = 0, box1070_ = 0, box1071_ = 0;
    std::wstring info1_, info2_, pick_text_;
    std::wstring text1014_, text1015_, text1016_, text1053_, text1054_, text1055_, text1057_, text1058_, text1086_;
    double thickness_ = 0, slope_ = 0;
    int mode_ = 0;
    std::wstring composed_name_;
    std::wstring edit_entry_;
    std::wstring name_text_;
    int open_list_ = 0;
    bool telling_refusal_ = false;  // while a refused size is told, the list losing the focus commits nothing
    RECT hit_[15] = {};
    COLORREF colours_[4] = {kMarkerGrey, kMarkerGrey, kMarkerGrey, kMarkerGrey};  // markers 9/10, 11, 12, 13
    HCURSOR hand_ = nullptr;
    CToolTipCtrl tooltips_[9];
    bool tooltips_made_ = false;
    Roletka lists_[kSlots + 1];
    CRwinLib library_;
    bool thickness_layout_ = false;
    // What reaches the block when the dialog ends other than with Cancel.
    std::wstring block_manufacturer_, block_product_;
    bool product_choice_changed_ = false;
    bool name_taken_ = false;
};
