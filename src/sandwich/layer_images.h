// Pictures of compositions in DCL image tiles: one vertical strip per layer, as wide as its share of the total
// thickness (at least 5 pixels), the boundary lines in their linetypes and colours, the wall faces doubled, the fills
// as hatch or insulation pattern, a mark over layers of free width. The layer edit dialog records where each strip
// begins, turns a click into a layer index and marks the selected layer with a triangle above it.
#pragma once

#include "dcl.h"
#include "sandwich/composition.h"

int LayerImagesBegin();
// -1 when not begun.
int LayerImagesEnd();
// Draws the composition into the tile (tall: the strips start lower, under room for a marker); with no_hit 0 the
// strip positions are recorded. 0, or -1 when the image cannot be started or the tile is too narrow.
int DrawLayerImage(ads_hdlg handle, const wchar_t* key, int tall, const wall_composition* c, int no_hit);
// The index of the strip under x: -1 left of the first strip, the layer count right of the last; -1 when not begun.
int LayerImageHit(int x);
// Draws (on) or erases the selection triangle over the strip of the layer.
void MarkLayerImage(ads_hdlg handle, const wchar_t* key, int layer, int on);
// The DCL image colour of a colour number: BYLAYER becomes -15.
inline int ImageColour(int colour) { return colour == 256 ? -15 : colour; }
