// Reading a drawn foundation back: the type, widths, heights, lower layer and profile from the QX_BASE data of the
// plan lines of a picked foundation element.
#pragma once

#include "ads_types.h"
#include "foundations/basement_params.h"

// RTNORM with the block filled; RTKWORD when a section line was picked (its part into the set, its QX_ANGLE into
// the angle); RTERROR. With a floor buffer (the cross-section command) arcs and section lines may be picked and the
// picked element's floor becomes current; without one only plain foundation elements are taken.
int ReadBasementFromDrawing(basement_params* block, ads_point pick, double* angle, ads_name parts, wchar_t* floor);
