// A wall run that starts or ends on an existing wall: the picked wall's face line stands for the new wall's corner
// there (attach_start, attach_end), the point is given on it or by its distance from the nearer end, and the T-join
// opens the existing wall where the new one meets it. The nearest-member finders serve the wall-editing commands too.
#pragma once

#include <cstdint>

#include "ads_types.h"

struct seg_data;
struct wall_piece;

// The values of a fresh load: no attach distance, no start group (part of ResetWallsModule).
void ResetAttachWall();

// Picks the wall and places the point on it: RTNORM with the point set and the current segment marked attached at
// its start (the run's start; the table's index becomes 0) or its end; RTCAN; RTERROR; -1 to pick again.
int AttachPoint(seg_data* record, ads_point point, ads_name plan, ads_name face);
// The point placed on the picked element (a line from a to b, or an arc about the centre from the start angle to
// the end angle), highlighted meanwhile: the run's start (no segment yet) by its distance from the end nearer the
// pick, the current segment's end by a point (Enter switches to a distance and back). The record's corners become
// the element's ends, nearer end first. RTNORM with the point and the slot marked attached; -1 after the error
// message when it cannot be placed there; another status to end.
int PlaceAttachPoint(seg_data* record, const ads_name plan, ads_point a, ads_point b, bool arc, const ads_point centre,
                     double radius, double start, double end, ads_point pick, short error, ads_point point);
// Whether the point, moved by the axis offset along the picked line or arc, still lies on it (else message 2758).
int AttachToWallLine(const ads_name ent, const ads_point a, const ads_point b, ads_point point);
int AttachToWallArc(const ads_name ent, const ads_point centre, ads_point point, double start, double end);
// The member (LL, PL, LP, PP) of the set, or the entity, whose first edge has the nearest perpendicular foot of the
// point: 0 with the entity and the foot, -1 without one.
int NearestWallLine(const ads_name members, const ads_point pick, ads_name ent, ads_point point);
// The same for plan arcs and arc facet faces.
int NearestWallArc(const ads_name members, const ads_point pick, ads_name ent, ads_point point);
// Asks (by QX_050_5) whether and how the picked wall is opened between A and B, and opens it. The join's answer or 0.
int TJoin(seg_data* s, const ads_name plan, const ads_name face, const ads_point a, const ads_point b,
          std::int16_t mode);
// Opens the picked wall between A and B, with a joint line when asked, and makes the face pieces above and below the
// new wall where the heights differ. 0, or -1 on failure.
int TJoinWall(seg_data* s, const ads_name plan, const ads_name face, const ads_point a, const ads_point b,
              std::int16_t join, std::int16_t colour, std::int16_t option_bits, std::int16_t mode,
              std::int16_t lineweight_flag, std::int16_t lineweight);
// A plan ARC as a wall piece: its ends, and the z of the part's first plan member's top.
int ReadArcWallPiece(const ads_name arc, wall_piece* piece, wchar_t* code);
