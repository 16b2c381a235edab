// Edits of drawn strata for the sandwich toolbox: cutting strata by a closed border (the border optionally filled
// with a hatch of its own) and extending the ends of strata to a line.
#pragma once

#include "ads_types.h"
#include "toolkit/hatch_dialog.h"

// The selection loop of the strata of picked walls (prompts 3573 and 3603), then the cut. 0, or -1 when cancelled.
int SelectWallStrata(int with_hatch);
// Cuts the strata of the set by a picked or drawn border (with hatch: the border filled too). 0, or -1 when the
// border or the hatch was not given (nothing is cut then).
int CutStrataByBorder(const ads_name strata, int with_hatch);
// The hatch of a picked entity, or on Enter the hatch dialog's. 0, or -1.
int PickHatchSource(hatch_data* settings, int* colour);
// Two points of a line, then each stratum of the set extended to it. 0, or -1 when a point was not given.
int ExtendStrataToLine(const ads_name strata);
// The strip rotated so that its closing boundary edge b is last and its first boundary edge is a: the ends moved to
// the line P1 P2 beyond either end. 0, or -1 when the line meets the strip between its ends.
int ExtendContourToLine(struct grow_array* outline, int a, int b, const double* p1, const double* p2);
// The end of the segment S E nearer the line moved to it when the line lies beyond. 0, or -1.
int ExtendSegmentToLine(double* start, double* end, const double* p1, const double* p2);
