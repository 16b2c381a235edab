// The arc dialog: which of the eight ways an arc segment is entered in, with the arc's facets and the construction
// and floor. It works on a copy of the global wall parameters, written back on a positive answer.
#pragma once

// The values of a fresh load: empty panels (part of ResetWallsModule).
void ResetArcDialog();
// 1000 to 1007 for a way of input, 1 for accept, 0 or less for cancel or a dialog that could not be shown.
int RunArcDialog();
