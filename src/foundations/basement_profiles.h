// The foundation types and their cross-section profiles: the rectangle, the footings with one and two steps, the
// sloped footing, and a free section picked as a polyline; the default course table of the stepped types.
#pragma once

#include "ads_types.h"
#include "foundations/basement_params.h"

// Course table positions (see basement_params::courses).
enum : int {
    COURSE_LD0 = 0,
    COURSE_LD1 = 1,
    COURSE_LH0 = 3,
    COURSE_LH1 = 4,
    COURSE_LH2 = 5,
    COURSE_RD0 = 6,
    COURSE_RD1 = 7,
    COURSE_RH0 = 9,
    COURSE_RH1 = 10,
    COURSE_RH2 = 11,
};

// The profile of a stepped type (1 to 3) from the base, the base height and the course table; type 4 keeps its list.
void BuildSteppedProfile(basement_params* block);
// The course table of a stepped type (1 to 3) read off a profile numbered as BuildSteppedProfile numbers the type's
// section (its vertex count, its base running to +x); any other profile leaves the table as it was.
void CoursesFromProfile(basement_params* block);
// The section turned over: every x negated and the list walked the other way from vertex 1 (1, 0, n-1, ..., 2), so
// that the mirrored section still has its base as its first edge and goes round the way the builders number a
// section; an unchanged section then carries the same vertex numbers however it was made.
void MirrorProfile(basement_params* block);
// The default course table of types 1 to 3: equal course heights, steps sloped at 60 degrees (less when the wall
// would not fit on top), and the upper strip width that results.
void DefaultCourses(basement_params* block);
// Type 0: the rectangle of the base width and the upper edge height; type 4: the section is drawn point by point
// from a start point or picked as a polyline (Enter switches). RTNORM, or the status that ended the input (the block
// then unchanged).
int BuildProfileByType(basement_params* block);
// Any point polygon to the block's profile: the base edge (vertex 0 to 1, or 1 to 0 for a polygon turning the other
// way) laid on the x axis from the origin and the whole raised by the base height.
void MakeProfileFromPoints(basement_params* block, const ads_point* points, int count);
// The height of a drawn section above its base edge, with the index of the first vertex of its top edge; -1 after
// message 34 when the highest vertex is not on a level top edge.
double FindProfileTop(const ads_point* points, int count, int* top);
// The plan distance from the point to its foot on the line through a and b, or -1 when there is none.
double PerpDistanceToLine(const ads_point p, const ads_point a, const ads_point b);
// The vertices of an old-style polyline, the base edge (the one nearest the pick) first. The count, or -1.
int ReadPolylineProfile(const ads_name polyline, const ads_point pick, ads_point* points, int size);

// The vertices of a section drawn from the start point: the base edge the base width long to the side of a direction
// point, guides of the base and the top, then vertices until Enter (the undo keyword takes some back). RTNORM.
int DrawProfileInteractively(basement_params* block, const ads_point start, int* count, ads_point* points, int size);
// The number of profile points and a deep copy of a list.
int ProfileCount(const profile_node* head);
profile_node* CopyProfile(const profile_node* head);
