// The sheet-format dialog: a standard sheet drawing for the drawn rectangle, or a custom size in millimetres or in
// multiples of an A4 sheet, with the recently typed sizes kept in FORMAT.DAT.
#pragma once

#include <string>

#include "dialogs.h"
#include "format/format_app.h"
#include "format/frame_geometry.h"
#include "format/quavex_interface.h"

// Private messages of the size boxes to their dialog.
constexpr UINT kSelectBoxText = 0x803C;   // Enter in a box (wParam: the box's id): select its whole text
constexpr UINT kRemoveBoxEntry = 0x803D;  // Delete in an open list (wParam: the entry, lParam: the box's id)
constexpr UINT kFormatQuery = 0x7101;     // answered with 1

// A combo box for a number: takes a comma as the decimal point, turns Enter and Delete into messages to its dialog,
// and knows whether its list is open.
class CComboBoxDouble : public CComboBox {
public:
    int flags = 0;     // bit 0: Delete may remove list entries
    int decimals = 0;  // of the numbers it is given
    bool dropped = false;

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class FormatDlg : public CDialog {
public:
    FormatDlg(int units, double scale, CQuavexFunc& quavex, CFormatApp& app, const std::wstring& layer, CWnd* parent);

    int mode = -1;   // 0 standard sheet, 1 custom size
    int sheet = -1;  // the chosen entry of the sheet list
    int a4 = 0;      // sizes in A4 multiples
    int inner_box = 1;
    frame_record frame;
    double custom_width = 0, custom_height = 0;  // drawing units, after OK in custom mode

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

private:
    void SetMode(int new_mode);
    void ShowUnits();
    void ShowCaption();
    void SwitchUnits();
    // Refuses the value of a size box: the message, then the focus on the box with its whole text selected, for the
    // user to mend it.
    void RefuseSize(CComboBoxDouble& box, const std::wstring& message);
    void LoadSizeLists();
    void SaveSizeLists();
    void RemoveEntry(int index, int box_id);
    void AddUserSheets();
    void Help();
    std::wstring SettingsFile() const;

    int units_;
    double scale_;
    CQuavexFunc& quavex_;
    CFormatApp& app_;
    std::wstring layer_;
    CComboBoxDouble width_box_, height_box_;
    std::wstring caption_width_, caption_height_, a4_label_;
};
