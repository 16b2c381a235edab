// The hole dialog "wall_edit_hole": a working copy of the run's hole checked against its wall at every value typed
// or picked, the dimension text, a preview as temporary vectors, copying the hole onto another wall and deleting it.
#pragma once

#include <cstdint>

#include "dcl.h"

struct seg_data;

// The values of a fresh load (part of ResetWallsModule).
void ResetHoleDialog();

// RTNORM when accepted (the working copy written into the run's hole), -1 when the hole is to be deleted, RTCAN
// when cancelled, RTERROR when the dialog cannot be opened.
int RunHoleDialog();

// Fills the dialog's tiles from the working copy and the run's edit state.
void InitHoleDialog(ads_hdlg dialog);

// The dimension text in the unit of the text flags (mm, cm or m): the label of the text (up to and including its
// first space), then height, depth and width or width, depth and height, and the lower edge in brackets where it
// differs from the wall's bottom at its start. A static buffer, valid until the next call.
const wchar_t* BuildHoleDimText(double width, double depth, double lower, double upper, double offset,
                                const wchar_t* text, std::int16_t text_flags, const seg_data* wall);

// The working copy's hole as temporary vectors in the colour: three plan lines for a plan-only wall mode, else the
// box's twelve edges.
void PreviewHole(std::int16_t colour);
