// The wall dialog shown before each segment of a run: the global wall parameters for the next segments and the
// commands of the drawing loop (join, arc, close, finish, undo). It works on a copy of the parameters that is written
// back when it is accepted or a command is chosen. Its error display and its joint tiles serve other dialogs too.
#pragma once

#include <cstdint>

#include "dcl.h"
#include "walls/wall_params.h"
#include "walls/wall_run_extras.h"

constexpr int kWallDialogAnswerSize = 512;

// The values of a fresh load: no working copy, no saved heights, empty panels (part of ResetWallsModule).
void ResetWallDialog();

// RTNORM when accepted (the answer buffer, of kInputTextMax characters, emptied), RTKWORD with the command's keyword,
// RTERROR when cancelled or not opened (the parameters unchanged). With the skip flag set no dialog is shown: the
// parameters are refreshed from the floor, the flag cleared and the answer RTKWORD with the buffer as it was. The
// composition tiles are the run's extras; without them the dialog has none.
int RunWallDialog(wchar_t* answer, std::int16_t* skip, const wall_run_extras* extras);
// The text into the dialog's "error" tile, or onto the command line without a dialog; null does nothing.
void ShowDialogError(ads_hdlg dialog, const wchar_t* text);
// The automatic-joining tiles from a parameter block.
void SetAutoCrashTiles(ads_hdlg dialog, const wall_params_t* block);
