// Corners between consecutive segments of a run: a straight segment's corners from its input line, the faces of
// two segments mitred to their crossings, or a short step segment inserted where heights or bases differ, and the
// entities of a drawn segment moved to its new corners.
#pragma once

#include <cstdint>

#include "ads_types.h"

struct seg_data;

// Steps waiting for their table slot and step end faces still to be drawn (bits of step_pending).
enum : std::int16_t {
    STEP_AFTER_PREVIOUS = 1,
    STEP_BEFORE_CURRENT = 2,
    STEP_PREVIOUS_TOP_HIGHER = 4,
    STEP_CURRENT_TOP_HIGHER = 8,
    STEP_AT_CURRENT_PREVIOUS_TOP = 16,
    STEP_AT_CURRENT_CURRENT_TOP = 32,
    STEP_CURRENT_BASE_HIGHER = 64,
    STEP_PREVIOUS_BASE_HIGHER = 128,
    STEP_AT_CURRENT_CURRENT_BASE = 256,
    STEP_AT_CURRENT_PREVIOUS_BASE = 512,
};
extern std::int16_t step_pending;

// The values of a fresh load: no step pending, no remembered arc crossing (part of ResetWallsModule).
void ResetCorners();

// A straight segment's corners from its input line, justification, axis offset and thickness, and its corner with
// the previous segment p (an arc p is drawn again). The mode is not used.
void JoinWallSegment(seg_data* s, seg_data* p, std::int16_t mode);
// The corner of s with the previous segment (or attachment record) p: mitred, or a step segment inserted after p or
// before s (the user is asked where heights differ at a turn), step end faces queued in step_pending.
void SolveCorner(seg_data* s, seg_data* p);
// Moves the point x on the line x-p to its crossing with the circle of the radius about the arc segment's centre.
// RTNORM, or RTERROR when the line misses the circle (x stays).
int IntersectLineWithArcSegment(ads_point x, const ads_point p, double radius, const seg_data* arc);
// A crossing of the circles of the radii about the two arc segments' centres: with keep, the one nearer the crossing
// the last call chose; otherwise the one on the first arc, or of two (or none) the one nearer its start. RTNORM, or
// RTERROR when the circles do not cross.
int IntersectArcSegments(double radius1, const seg_data* arc1, double radius2, const seg_data* arc2, std::int16_t keep,
                         ads_point out);
// Moves the drawn side faces, top and bottom faces, plan lines and wire outline of a straight segment to its corners.
void UpdateSegmentEnts(seg_data* s);
void UpdateWallLine(const ads_name ent, const ads_point p1, const ads_point p2);
void UpdateWallFace(const ads_name ent, const ads_point p1, const ads_point p2, const ads_point p3, const ads_point p4,
                    std::int16_t edges);
