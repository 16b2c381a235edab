// The foundation dialog basement_dlg: the foundation parameters and the command's share of the wall parameters, a
// picture of the section with the wall on it, values picked in the drawing, the section settings of the stepped
// types, the parameters of a drawn foundation, the copy of walls to the foundation plan and the keywords of the loop.
#pragma once

#include <cstdint>

#include "dcl.h"
#include "foundations/basement_params.h"

// A value with an edit tile and a pick button.
struct value_button_data {
    double* value;
    short prompt;  // message of dictionary 2
    const wchar_t* edit;
    const wchar_t* button;
    std::int16_t flags;                           // bit 0: a dependent course value of the settings dialogs
    int (*validator)(ads_hdlg dialog, double x);  // non-zero when refused (its message shown)
    void (*changed)(ads_hdlg dialog);             // after a change by more than 0.0001
};

// The block the dialogs edit (its profile is the live list while a dialog runs).
extern basement_params BasementDialogBlock;

// The values of a fresh load.
void ResetBasementDialog();

// The dialog result: RTKWORD with the keyword in the buffer (kInputTextMax characters), RTNORM otherwise.
int RunBasementDialog(wchar_t* answer);
// Mode 5 saves the dialog block into the buffer (or the module copy), mode 4 restores it from the buffer (or the
// module copy), other modes drop the module copy.
void SaveRestoreBasementParams(int mode, basement_params* buffer);
// The profile of the block's type again (rectangle or steps) and the picture.
void RebuildBasementProfile(ads_hdlg dialog);
// The first 50 characters into the "error" tile, or without a dialog onto the command line as a refused answer
// (a distance picked for a field, asked again).
void ShowFieldError(ads_hdlg dialog, const wchar_t* text);
// The section picture into the image tile.
void DrawProfileImage(ads_hdlg dialog, const wchar_t* image);
// Edits and pick buttons of value records.
void OnFieldEdit(ads_hdlg dialog, const value_button_data* record, const wchar_t* text);
void OnFieldButton(ads_hdlg dialog, const value_button_data* record);
// Sets the tiles of the open foundation dialog again (when a settings dialog over it ends).
void RefreshBasementDialog();
