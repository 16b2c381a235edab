// The sandwich toolbox: LISP functions that edit the strata of drawn sandwich walls without drawing the walls again.
// Each runs inside one undo group (undone when its work failed) with CMDECHO off, and with document switching
// disabled.
#pragma once

#include <cstdint>

#include "ads_types.h"

std::int32_t qx0571();      // removes the strata of the selected walls
std::int32_t qx0572();      // extends the selected strata to a line
std::int32_t qx0573();      // cuts the strata of selected walls by a border
std::int32_t qx0574();      // cuts the selected strata by a border
std::int32_t qx0575();      // as qx0573, the border filled with a hatch
std::int32_t qx0576();      // joins pairs of strata of two walls
std::int32_t qx0577();      // rebuilds a picked wall group and its solid fill
std::int32_t qx_upd_lay();  // the same for the entity given
std::int32_t qx_upd_sol();  // draws the solid fill of the entity's walls again
std::int32_t qx0578();      // an insulation band along a border
std::int32_t qx0579();      // a packing band along a border

// The rebuild of a group and then its solid-fill pass: the pass reached (2: the group had SOLID fills, now erased
// with their colour kept, which the caller draws again).
int RebuildGroupLoop(ads_name ent, wchar_t* group_app);
