// The SANDWICH command and the rebuild of wall groups: drawn walls become a layered-wall model by the current
// composition (after its dialog), the user picks the face the layers are laid from, and the strata are drawn; the
// wallsolid redraw fills each wall with one solid colour; PUPDATE_make re-reads one wall group whose strata are drawn
// and draws them again along its present walls.
#pragma once

#include <cstdint>

#include "ads_types.h"
#include "sandwich/composition.h"
#include "sandwich/wall_model.h"

// The worker of SANDWICH (redraw 0) and of the wallsolid redraw (redraw 1, on the entity's group or a selection).
// Answers 0.
int DrawSandwichWalls(const ads_name ent, int redraw);
// The model of the walls the user selects (or of the entity's group), after the composition dialog when not
// redrawing. 0; -1 failure; -2 the dialog was cancelled. out receives nothing (the selection is freed here).
int BuildSandwichModel(wall_composition* c, wall_model* model, int redraw, const ads_name ent);
// Each wall's strata layer: characters 8 and 9 of its layer become "2H" (or "2C" redrawing).
void SetStrataLayerNames(wall_model* model, int redraw);
// The walls filled with the solid colour as one layer; 1, or 3 when the worker failed.
int RedrawWallsOneLayer(const ads_name ent);
// Re-reads and redraws the wall group of the entity (picked when both words are 0), its group application in
// group_app (21 characters; empty: from the entity). Pass 0 rebuilds; pass 1 takes the group's SOLID fills away
// (their colour kept) and sets the pass to 2. 0, or -1.
extern "C" __attribute__((visibility("default"))) int PUPDATE_make(ads_name ent, wchar_t* group_app,
                                                                   std::int32_t* pass);

// LISP handlers of SANDWICH and wallsolid: 1, or 3 when the worker fails.
std::int32_t c_qx057();
std::int32_t c_wallsolid();
