// Openings in sandwich walls. Window and door reveals (LINE and ARC with QX_OP and QX_WW on the walls' layers) join
// the model as opening outlines; door outlines (four LINEs with QX_DOOR2 closing a quadrilateral) are collected
// once per command and cut out of every stratum drawn on a layer of the same 7-character base.
#pragma once

#include "ads_types.h"
#include "sandwich/wall_model.h"
#include "toolkit/contour.h"

// Empties the door tables (at the start of a command) and frees them (at its end).
void InitOpenings();
void FreeOpenings();

// The reveal lines and arcs on the layers of the model's walls. 0, or -1 when no wall has a layer or nothing is
// found; the caller frees the set.
int SelectOpeningOutlines(const wall_model* model, ads_name out);
// Collects the door quadrilaterals of the drawing. 0.
int CollectDoors();
// The parts of a line (2 vertices) or an arc (3: start, middle, end) outside the doors on the layer's base. 0.
int SubtractDoorsFromPiece(const contour* piece, const wchar_t* layer, contour_list* out);
// The parts of a closed strip outside the doors on the layer's base. 0.
int SubtractDoorsFromContour(const contour* strip, const wchar_t* layer, contour_list* out);

// The number of door quadrilaterals collected.
int DoorCount();
