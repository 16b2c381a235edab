// A contour from a picked LINE, ARC or polyline, in plan, with its elevation, closed flag and layer: the path along
// which the insulation and packing bands run when the user picks one instead of drawing it.
#pragma once

#include "ads_types.h"
#include "toolkit/contour.h"

// Appends the entity's vertices (z 0) to the contour. A lightweight polyline is turned into an old-style one in
// place first. The layer is copied into the buffer when one is given, cut to its length with the zero. 0, or -1 for
// an entity of another kind, one that does not lie in a plane parallel to XY, or one whose data cannot be read.
int ContourFromEntity(const ads_name entity, contour* out, double* elevation, int* closed, wchar_t* layer,
                      int layer_length);
