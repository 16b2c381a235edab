// Insulation and packing bands: strips of constant width laid along a border that the user picks or draws (a line,
// an arc or a polyline), filled with an insulation pattern, optionally with side lines. The border picking, the
// side choice and the pieces serve the sweep of a whole composition and the border cut of the toolbox too.
#pragma once

#include "ads_types.h"
#include "sandwich/composition.h"
#include "support/grow_array.h"
#include "toolkit/contour.h"

// What the user gave as the border.
struct picked_border {
    contour path;  // line vertices and arc middles; a closed border ends on its first vertex again
    double elevation;
    int closed;
    ads_name entity;
    int erase;  // 1: the caller erases the entity (always for a drawn border)
};

// Picks a border (message 3564) or, on Enter, lets the user draw one; simple: it must not cross itself. A layer
// buffer given asks a drawn border's layer from a picked entity. 0, or -1 when cancelled (the path is then free).
int PickBorder(int simple, int min_vertices, picked_border* border, wchar_t* layer, int layer_length);
// The layer of a drawn border: that of an entity the user picks (message 3609), confirmed in a question dialog
// ("ne" asks for another). 0, or -1 when cancelled.
int AskBorderLayer(wchar_t* layer, int length);
// Erase the picked border? 1 erase, 0 keep, -1 cancelled; Enter keeps the previous answer.
int AskEraseBorder();
// The band width (message 3567, default shown and taken on Enter, negative refused); 0, or -1.
int AskBandWidth(double* width, double* default_width);
// The side the band lies on, picked from the middle of the first segment: one direction per border vertex
// (3 doubles each) into directions. 0, or -1.
int BandSideDirections(double elevation, int closed, const contour* border, grow_array* directions);
// The strip over the border segment from vertex i with the offsets 0 and width: [A0, B0, Bw, Aw], or for an arc
// [A0, MA, B0, Bw, MB, Aw], its boundary edges marked. 0, or -1 (a zero segment, a twisted strip, an arc too tight).
int BandPiece(const contour* border, int i, const double* d0, const double* d1, double width, contour* piece);
// The pieces along the whole border filled with the layer on the current layer, each with its side lines (bits 2
// and 1 of the flags) in a group of its own. 0, or -1 at the first piece that fails.
int DrawBands(composition_layer* layer, const contour* border, const grow_array* directions, int border_flags);

// The values of a fresh load: the erase answer back to keep (part of ResetSandwichModule).
void ResetBands();

// qx0578 (insulation) and qx0579 (packing): the band's work inside the toolbox's undo bracket. 0, or -1.
int InsulationBand(int packing, const wchar_t* list_file);
