// Hatch lines drawn by the system itself: the line families of a hatch pattern laid over a closed contour of lines and
// arcs, every line cut at the contour and then by its family's dashes, each remaining piece handed to a callback.
//
// Callers prepare a pattern (pat_line families, pattern_files.h) in this order: read it, rotate it by the hatch angle,
// scale it by the hatch scale (or fit it to an image), then fill.
#pragma once

#include "ads_types.h"
#include "support/grow_array.h"
#include "toolkit/contour.h"

// Receives one piece: its start and end point (z 0). The answer is not used.
typedef int (*hatch_piece_callback)(const ads_point start, const ads_point end);

// The small-spacing flag: 0 makes the next fill with a family spacing below 0.01 show message 3611 of dictionary 2
// and draw nothing (the flag is then set); 1 draws such fills.
void HatchSetWarned(int flag);

// Draws the pattern inside the boundary through the callback. 0, or -1 when the boundary has fewer than 3 vertices
// or the user broke off (pieces already handed over stay with the caller). The pattern is not changed.
int HatchFill(const contour* boundary, const grow_array* pattern, hatch_piece_callback callback);
// Scales the pattern so that its largest family spacing becomes size (nothing when it is below the tolerance).
void HatchPatFitSpacing(grow_array* pattern, int size);
// Multiplies every family's origin, offset, pattern length and dashes by the factor.
void HatchPatScale(grow_array* pattern, double factor);
// Turns every family by the angle and its origin about (0,0); answers the number of families.
int HatchPatRotate(grow_array* pattern, double angle);
