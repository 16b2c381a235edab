// The manufacturer and product library manager: two list views over the library that QXRWIN.ARX keeps, where the
// user picks a product, and adds, renames and deletes manufacturers and products.
#pragma once

#include <string>
#include <vector>

#include "common_controls.h"
#include "dialogs.h"
#include "menus.h"

class CRwinLib : public CDialog {
public:
    CRwinLib() : CDialog(130) {}

    // Where a run starts, and where it ended.
    int manufacturer_pos = 0, product_pos = 0;
    int manufacturer_sort = 0, product_sort = 0;  // 0, 1, 2
    int detail = 0;                               // the detail switch of the roof-window dialog
    // The values a new product gets: four dimensions in metres and the opening-type code.
    std::wstring new_sizes[4], new_code;
    // After OK: the chosen manufacturer and product, the size pairs ("d1xd2", display units) and the code.
    std::wstring manufacturer, product, first_pair, second_pair, code;

    INT_PTR DoModal() override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnHelpInfo(HELPINFO* info) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnPaint() override;
    void OnOK() override;
    void OnCancel() override;

private:
    bool ReadOnly(int position) const;
    bool CurrentReadOnly() const { return ReadOnly(manufacturer_pos); }
    int ManufacturerImage(int position, bool selected) const;
    void FillManufacturers(bool by_name);
    void FillProducts(bool by_name);
    void ProductChanged();
    void SelectManufacturer(int item);
    void SelectProduct(int item);
    void Reselect(CListCtrl& list, int item);
    std::wstring FreeName(CListCtrl& list, int string_id);
    void NewManufacturer();
    void NewProduct();
    void StartRename(bool manufacturers);
    void EndRename(bool manufacturers, const NMLVDISPINFOW* info);
    void CheckRenamedText(bool manufacturers);
    void DeleteManufacturer();
    void DeleteProduct();
    bool ConfirmDelete(int question);
    void ContextMenu(bool manufacturers, int item);
    void SaveColumnWidths();
    void RedrawSymbol();

    CListCtrl makers_, products_;  // 1031, 1032
    CImageList images_;
    CMenu menus_[2];               // 179 (manufacturers), 184 (products)
    std::vector<bool> read_only_;  // by manufacturer position, as long as the library's list
    std::wstring label_;           // static 1075
    std::wstring old_name_, new_name_;
    int acted_item_ = -1;
    int last_list_ = 1;      // the list that had the focus last: 1 manufacturers, 0 products
    bool editing_ = false;   // a rename's label edit runs
    bool renaming_ = false;  // a rename sets the edited text: its text change is checked once
};
