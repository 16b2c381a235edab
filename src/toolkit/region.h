// Regions: an outer contour with any number of hole contours. Two regions are united, and a whole list is merged
// into as few regions as their overlaps allow.
#pragma once

#include "toolkit/contour.h"

// A contour list: the first contour is the outer boundary, the others are holes. It owns its contours.
typedef contour_list region;
// A grow_array of region headers; it owns the regions.
typedef grow_array region_list;

inline region* RegionListItems(const region_list& l) { return static_cast<region*>(l.data); }
void RegionListInit(region_list* list);  // empty, grow step 5

// Runs ContourBoolean(a, b, flags, out) and answers 0 when they overlap or touch, 1 when disjoint, 2 when A lies
// inside B, 3 when B lies inside A.
int RegionRelation(contour* a, contour* b, int flags, contour_list* out);
// Appends the union of A and B to out: one region, or both unchanged when they cannot be joined. Answers 0.
int RegionUnion(region* a, region* b, region_list* out);
// Empties in, appending merged regions to out, with progress on the command line; -1 on a user break (in then
// holds every region not yet finished, the one in progress included), else 0.
int RegionListMerge(region_list* in, region_list* out);
void RegionFree(region* r);
void RegionListFree(region_list* list);
