// Sandwich layers along the designed walls: per composition of the design's list a layered-wall model is built from
// the wall pieces of the walls that use it, and its layer ends, closings and strata are drawn as the SANDWICH command
// draws them.
#pragma once

#include <cstdint>

#include "sandwich/wall_model.h"

int DrawDesignSandwiches(std::int32_t solid);
int DrawCompositionLayers(int composition, std::int32_t solid);
int BuildModelFromDesign(int composition, wall_model* model, std::int32_t solid);
// Adds the wall whose pieces start at the given piece; answers the first piece of the next wall.
int AddDesignWallEdges(int composition, int first, wall_model* model, std::int32_t solid);
