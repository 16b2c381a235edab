// The insulation dialog "isolation_select" (a pattern of an insulation list with its preview and, for bands, two
// border toggles) and the detail dialog "detail_select" (how layers end at openings, with the dimension of the end).
#pragma once

#include "sandwich/composition.h"

// Border flags: negative none offered; bit 2 border lines, bit 1 insulation border.
// 0 chosen (name takes the pattern, "~file,name" for a given list file); -1 cancelled or QXDAT missing; -2 the
// dialog could not be set up. The flags follow the toggles whatever the end.
int RunInsulationDialog(int dcl_id, const wchar_t* source_file, wchar_t* name, int* border_flags);
// Runs "detail_select"; on OK the composition takes the mode and dimension and the hook (none allowed) is called.
// 0, or -1 when the dialog cannot run.
int RunDetailDialog(wall_composition* c, int dcl_id, void (*after)(wall_composition* c));
