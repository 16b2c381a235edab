// Joining two pieces of one side of a drawn wall (the worker of qx701): the two plan lines picked, every piece of that
// side between them and their side faces become one plan line and one side face over the whole span.
#pragma once

#include <cstdint>

#include "ads_types.h"

// RTNORM after the join or after a refusal message, the status of a pick that ended the command, RTERROR when the
// wall's part cannot be read.
int JoinWallPieces();
// The join of the pieces e1 and e2 picked at p1 and p2: RTNORM or RTERROR.
int JoinPieces(ads_name e1, ads_name e2, ads_point p1, ads_point p2);
