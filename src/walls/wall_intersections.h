// Where two walls meet: the crossings of their plan lines sorted into the four corner slots, and one plan member of a
// wall (with its side face or facets) cut at two points.
#pragma once

#include <cstdint>

#include "ads_types.h"

struct seg_data;

// One crossing of a plan member (LL1 or PL1) of wall 1 with one of wall 2. The geometry of a LINE is its start and
// end point, of an ARC its centre, then its radius, start angle and end angle.
struct wall_crossing {
    ads_point point;
    ads_name member1;
    ads_name member2;
    ads_point geometry1a;
    ads_point geometry2a;
    ads_point geometry1b;
    ads_point geometry2b;
};

// Flags of FindIntersect: a crossing of two lines must lie on wall 1's line, on wall 2's line.
enum : std::int16_t { CROSS_ON_FIRST = 1, CROSS_ON_SECOND = 2 };

// Crosses the plan members of two walls: slot 0 LL1 x LL1, 1 LL1 x PL1, 2 PL1 x LL1, 3 PL1 x PL1. Answers the mask of
// the filled slots, or -1 when a member of wall 2 belongs to wall 1 (message 2759).
std::int16_t FindIntersect(const ads_name plan1, const ads_name plan2, const ads_point pick, wall_crossing out[4],
                           std::int16_t flags);

// Where the perpendicular foot of p lies along the line a-b in plan: 0 at a, 1 at b (0 for a line of no length).
double FractionAlongLine(const ads_point a, const ads_point b, const ads_point p);
// A point whose foot lies past an end of the line a-b moved in plan to that end.
void MoveOntoLine(const ads_point a, const ads_point b, ads_point p);
// The stretches of a-b, lying along the line p-q, that reach past the ends of p-q: each from its point on a's side
// to the one on b's side (a or b, or the end of p-q). Their number, 0 to 2.
int StretchesPastEnds(const ads_point p, const ads_point q, const ads_point a, const ads_point b, ads_point from[2],
                      ads_point to[2]);

// Removes the stretch A-B, as far as it lies on the line, from a straight wall's plan line and side face: the pieces
// outside it are made again (the face pieces with their edges at the cut invisible for the edge mode 6) and, with
// make_middle 1, a line over the stretch in the colour, the wall's linetype and (when asked) the lineweight.
// Everything new joins the wall's part.
void SplitLineMember(const ads_name line, const ads_name face, const ads_point a, const ads_point b,
                     std::int16_t make_middle, std::int16_t colour, std::int16_t edge_mode, std::int16_t wall_mode,
                     std::int16_t use_lineweight, std::int16_t lineweight);
// The same for an arc wall's plan arc and the facets of its side; the record receives the wall's group and, for a
// 3D wall, the bottom (corners 0, 1) and top (4, 5) points of the divided faces at A and B. The edge mode's bit 8
// keeps the arc whole and only divides the facets at A and B. 0 done, 1 refused after message 2758 (no facets on
// both sides of the cut), -1 when a point is not on the arc or the wall's part cannot be read.
std::int16_t SplitArcMember(const ads_name arc, seg_data* s, const ads_point a, const ads_point b,
                            std::int16_t make_middle, std::int16_t colour, std::int16_t edge_mode,
                            std::int16_t wall_mode, std::int16_t use_lineweight, std::int16_t lineweight);

// The indices 0 to 3 ordered by the distance of their points from the reference, nearest first (stable).
void SortPointsByDistance(const ads_point points[4], const ads_point reference, std::int16_t order[4]);
