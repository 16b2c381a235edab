// Erasing the parts of selected walls that lie inside a polygon drawn over them (the worker of qx718): a middle part
// becomes a gap, an end part is cut off, a wall wholly inside is erased.
#pragma once

#include <cstdint>
#include <vector>

#include "ads_types.h"

// One crossing of a polygon edge with a wall: the point on its left side line and the one on its right side line.
struct inters {
    ads_point left;
    ads_point right;
};

// RTNORM when the polygon was applied or nothing was to be done, RTCAN when the polygon was cancelled, the selection's
// status when it ended, RTERROR when a wall's part cannot be read.
int EditErasePoly();
// Orders the crossings of one wall along its side line, from the wall's end towards its start.
void SortCrossings(std::vector<inters>& list, const ads_point wall_end);
