// The boundary lines of a wall's layers: for every wall with both faces, boundary 0 in front of face "L" and one
// more after each layer of the composition, straight for straight walls (flexible layers share the rest of the
// thickness, or the angle between non-parallel faces), concentric for arc walls.
#pragma once

#include "sandwich/composition.h"
#include "sandwich/wall_model.h"

// The four face ends of a wall (edge * 2 + end): start and end of its face "L" run, start and end of its face "P"
// run. 0, or -1 when the wall's edges are not a run of L edges followed by a run of P edges.
int WallFaceEnds(const wall_model* model, int wall, int ends[4]);
// The fixed core width, the front width and the number of flexible core layers; in redraw mode the whole wall is
// one flexible layer.
void LayerWidthSums(const wall_composition* c, double* fixed_core, double* front, int* flexible, int redraw);
// Gives every wall its layer boundaries, or none where the composition does not fit. 0.
int ComputeLayerEnds(wall_model* model, const wall_composition* c, int redraw);
