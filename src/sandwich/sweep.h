// The sweep variant of SANDWICH: the whole composition laid along a border the user picks or draws, as one pseudo-wall
// of the layered-wall model per border segment, its face 1 along the border and face 2 at the composition's width.
#pragma once

#include "sandwich/composition.h"
#include "sandwich/wall_model.h"
#include "toolkit/contour.h"

// Picks the border, its side and (for free layers) the width, and builds the model. 0, or -1.
int SweepComposition(const wall_composition* c, wall_model* model);
// The width of the composition: the fixed layers' sum, or with free layers a width asked for (at least that sum plus
// their share). 0, or -1.
int CompositionWidth(const wall_composition* c, double* width);
// One wall per border segment from the band pieces of the width. 0, or -1 at the first piece that cannot be built.
int BuildSweepModel(double width, const contour* border, const grow_array* directions, const wchar_t* layer,
                    double elevation, wall_model* model);
