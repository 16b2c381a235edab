// The wall runs as the module draws them: the composition tiles of the wall dialog on the drawing's composition,
// and the strata of the new walls after each run.
#pragma once

#include "walls/wall_run_extras.h"

extern const wall_run_extras kWallRunExtras;

// The values of a fresh load: no tiles open, no composition kept (part of ResetWallsModule).
void ResetWallCompositionTiles();
