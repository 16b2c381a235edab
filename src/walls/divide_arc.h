// Dividing the faces of a drawn arc wall into a new number of facets (the worker of qx717): the dialog
// wall_edit_divide offers the arc segmentation panel and a switch for invisible edges between facets. The plan arcs
// and the end faces stay; side, top and bottom faces and the wire outline are made again.
#pragma once

#include <cstdint>

#include "ads_types.h"

struct seg_data;

// RTNORM after a division (or when nothing was to change), the pick's answer otherwise, RTERROR when the wall's part
// cannot be read.
int EditDivideArc();
// Rebuilds the wall's record from its plan arcs and faces, runs the dialog and makes the faces again.
void DivideArcWall(const ads_name plan, const ads_name faces, const ads_name wire);
// The dialog's answer, or 0 when the chosen division is the one the wall has.
int DivideDialog();
// Draws the facet faces and the wire outline of an arc segment into its existing part.
void DrawArcFacets(seg_data* s, const wchar_t* face_layer, const wchar_t* wire_layer, const wchar_t* type_code);
