// Interactive boundary input: the user draws a boundary of straight and arc segments on the command line (lines,
// lines continued by a length, arcs tangent, by included angle with an end, a centre or a radius, by centre with an
// end or an angle, by a start direction and through a second point; undo and close), each segment shown at once as
// a temporary LINE or ARC, and gets it as one old-style 2D POLYLINE in the current UCS.
#pragma once

#include "ads_types.h"

// 0 when the input ended with Enter or close and the POLYLINE was made (its name in `polyline`); -2 when the user
// cancelled, -1 on any other failure or with fewer than two vertices. Nothing is left in the drawing but the
// POLYLINE, and only when the answer is 0.
int DrawContour(ads_name polyline);
