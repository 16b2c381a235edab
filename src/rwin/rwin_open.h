// The opening-type editor: ten picture buttons build the code while a symbol drawing shows it.
#pragma once

#include <string>

#include "common_controls.h"
#include "dialogs.h"

class CRwinOpen : public CDialog {
public:
    CRwinOpen() : CDialog(197) {}
    std::wstring code;  // set before the run, the result after OK

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnPaint() override;

private:
    CToolTipCtrl tooltip_;
};

// Whether a mouse message is one the tooltips are told of (the moves and the button presses, not the double clicks).
bool IsTooltipMouseMessage(UINT message);
