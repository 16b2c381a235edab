// The wall cut engine: a drawn wall read back into a segment record, cut at one or two lines across it, and its
// members made again so that the wall ends up as two walls (a split or a gap) or as a shorter or longer wall.
// Members are told by the first characters of their QX_WW code: "LL", "PL" plan lines, "LP", "PP" side faces, "SP",
// "HP" bottom and top faces, and by three for the caps "CLZ", "CLK", "CPZ", "CPK" (Z at the wall's start, K at its
// end). The records hold points in the current UCS.
#pragma once

#include <cstdint>

#include "ads_types.h"
#include "walls/segment_record.h"

// A cut of a wall by two parallel lines.
struct erase_data {
    std::int16_t angle_mode;  // 0 the cut angle shown absolute, 1 relative to the wall
    double cut_angle;         // direction of both cut lines
    double gap_direction;     // the wall's direction, or that minus pi when the gap is measured from the wall's end
    double distance;          // of the base point from the corner it is measured from
    double width;             // of the gap along the gap direction; 0 splits the wall without a gap
    ads_point base;           // where the first cut line passes; z the wall's base elevation
};

// A split wall: the start piece keeps the wall's part, the end piece becomes a new part. Both begin as whole copies
// of the wall's record, with its selection set.
struct cutt_data {
    seg_data start;
    seg_data end;
};

// Cut flags handed down through the engine.
enum : std::int16_t {
    CUT_START_CAP = 2,  // the wall has a start cap
    CUT_END_CAP = 8,    // it has an end cap
    CUT_GAP = 0x10,     // a gap is cut: caps at both sides of it
    CUT_SPLIT = 0x20,   // a split without a gap: the edges at the cut are made invisible
    CUT_JOINED = 0x40,  // the moved end is joined to another wall: no cap is made there
};

// Fills the record from the members of a drawn wall (plan, face and wire sets of its part): mode, flags, cap flags,
// corners, base, height, thickness, direction; start and end on the side whose start corner is nearer the pick
// point. The code buffer (kPartCodeSize characters) receives the first plan member's QX_WW code.
constexpr int kPartCodeSize = 8;
void ReadWallSegment(const ads_name plan, const ads_name faces, const ads_name wire, seg_data* s, const ads_point pick,
                     wchar_t* code);
// Corners, elevations and arc extent from the members of one set.
void ReadWallGeometry(const ads_name members, seg_data* s);
// The crossings of the two cut lines with the side lines: p1, p2 of the first line with the left and the right side,
// p3, p4 of the second.
void CutLinePoints(const seg_data* s, const erase_data* cut, ads_point p1, ads_point p2, ads_point p3, ads_point p4);
// The top elevation of a side (0 left, 2 right) at the position of the point; -1 when it cannot be found.
double TopElevationAt(const seg_data* s, const ads_point p, std::int16_t side);
// Sets the pieces' ends at the cut lines. RTNORM; RTERROR when the wall's end lies in a gap measured from its start,
// RTCAN when its start lies in a gap measured from its end (the start piece is changed already).
std::int16_t SplitWall(cutt_data* pair, const erase_data* cut, const ads_point p1, const ads_point p2,
                       const ads_point p3, const ads_point p4);
// Replaces the drawn wall by its two pieces: the end piece gets a part of its own. RTNORM or RTERROR.
std::int16_t RebuildSplitWall(cutt_data* pair, std::int16_t flags);
// The record's end moved to the line through the two points (left, right): the bottom corners there at its base
// elevation, the top corners at the sides' top elevations at that place.
void MoveSegmentEnd(seg_data* s, const ads_point left, const ads_point right);
// Sets the wall's end at the line through the two points (left, right), shortening or lengthening it; mode 1 moves a
// wall that was reversed, so its start caps are the ones made again; with CUT_JOINED in the flags they are not made
// again. RTNORM or RTERROR.
std::int16_t MoveWallEnd(const seg_data* s, const ads_point left, const ads_point right, std::int16_t flags,
                         std::int16_t mode);
// The whole gap: split and rebuilt, or the wall shortened when the gap reaches past an end; a piece left without
// length is erased with its part. The answer of the split or the end move.
std::int16_t CutWallGap(const seg_data* s, const erase_data* cut, std::int16_t flags);

// Puts the four points into the record's corners by the code, and sets or clears the edge bits of the ends that
// lie on the record's corners (the marker 16 in the edge flags asks for them, and is removed).
void PlaceMemberInSegment(seg_data* s, const ads_point points[4], const wchar_t* code, std::int16_t* edges);
// Makes one member again from the points into the record's part: a face for side, top, bottom and end faces, else a
// line; a record without a group gets a new one (its first line names it). The code is re-coded in place when a cap
// lies at the other end of the record. False when the group or the part could not be written.
bool RemakeMember(seg_data* s, const ads_point points[4], wchar_t* code, const wchar_t* type_code, const wchar_t* layer,
                  std::int16_t edges, std::int16_t colour);
