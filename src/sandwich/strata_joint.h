// The joint of two sandwich walls (qx0576): two boundary lines or two fills that end short of each other are joined
// by new strata, continued to the crossing of their lines or bridged where they run in line.
#pragma once

#include "ads_types.h"

// Asks for pairs of strata (messages 3583 and 3584) and joins each, until a pick is not given. 0.
int JoinStrataLoop();
// Joins two strata of one kind. 0, or -1 (the message for the failure, if any, is kept for the loop).
int JoinStrata(const ads_name first, const ads_name second);
