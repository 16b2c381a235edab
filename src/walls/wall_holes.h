// Holes in straight walls (qx254): a recess of a width, a height range and a depth, through the wall when the depth
// is the wall's thickness. A hole is a short wall segment of type code "03", a part of its own whose line or face
// carries the link {1001 "QX_PAR", 1000 wall group} to the part of its wall. Before a hole is drawn the sibling module
// qx730 divides the wall's plan line and face around the opening; removing the hole closes the wall again.
#pragma once

#include <cstdint>

#include "ads_types.h"
#include "support/tile_sets.h"
#include "support/wall_pieces.h"
#include "walls/close_wall_end.h"
#include "walls/segment_record.h"

constexpr int kHoleTextSize = 103;

// text_flags bits.
enum : std::int16_t {
    HOLE_TEXT = 1,           // draw the description text
    HOLE_TEXT_BY_SCALE = 2,  // text height given by the scale rate
    HOLE_UNIT_MM = 4,
    HOLE_UNIT_CM = 8,
    HOLE_UNIT_M = 16,
};

struct wall_hole {
    std::int16_t colour;  // of the hole members that carry one (256 by layer)
    double across;        // from the opening side of the wall into it, toward the depth side (UCS)
    double along;         // along the wall, from the hole's start to its end
    double offset;        // of the hole start from the wall's reference end
    double width;
    double depth;
    double lower;  // absolute z of the lower edge
    double upper;  // absolute z of the upper edge
    double text_height;
    ads_point base;  // start of the hole on the opening side line (UCS)
    std::int16_t text_flags;
    wchar_t text[kHoleTextSize];  // label, a space, then the dimension text
};

// The wall a hole goes into: its record, the members nearest the pick, its tile sets and layer names.
struct hole_wall {
    seg_data* segment;
    tile_sets sets;
    bool sets_held;
    ads_name face_member;
    ads_name line_member;
    wall_piece piece;  // the face member of a 3D wall, else the plan-line member
    wchar_t group[kGroupAppSize];
    std::int16_t kind;  // -2 with faces, -3 plan only
    wchar_t plan_layer[kMemberLayerSize];
    wchar_t face_layer[kMemberLayerSize];
    wchar_t axis_layer[kMemberLayerSize];
};

// Edit states of a run.
enum : std::int16_t { HOLE_NEW = 0, HOLE_EDIT = 1, HOLE_COPY = 2 };

// The state of one run of qx254.
struct hole_run_state {
    wall_hole* hole;
    seg_data* hole_segment;
    hole_wall wall;      // the wall the hole is drawn into
    hole_wall own_wall;  // an edited hole's own wall, kept while the dialog copies the hole onto another
    ads_name hole_part;  // the picked hole's whole part
    wall_piece hole_piece;
    std::int16_t scale;
    wchar_t floor[3];
    wchar_t start_floor[3];
    std::int16_t state;
};
extern hole_run_state hole_run;

// The values of a fresh load (part of ResetWallsModule).
void ResetWallHoles();

// The worker of qx254. RTNORM, RTERROR after a FATAL report, RTCAN when a text prompt or the pick of a hole's wall
// is cancelled.
int EditHole();
// Deletes the picked hole and closes its wall again. RTNORM, or RTERROR when qx730 cannot merge the faces.
int RemoveHole();
// Joins the wall's plan-line pieces across the removed hole into one line.
void MergeWallLines(const wchar_t* line_code);
// Thickness of the wall at a point on one of its side lines; -1 off both sides or when the other side is missed.
double WallThicknessAt(const seg_data* s, const ads_point p);
// 0 valid, -1 invalid.
std::int16_t ValidateHole(const seg_data* s, const wall_hole* h);
// 1 when both edges lie at or below the wall top over the hole's width, else 0 with the top written to the out
// values (either may be null) of the edges that exceed it.
std::int16_t HoleFitsHeight(const wall_hole* h, const seg_data* s, double* upper_out, double* lower_out);

// Finds the members nearest the point (a 3D wall's face first, then its plan line) and the base: the foot on the
// plan line. 0, or -1 when the wall has no such member.
int FindHoleMembers(hole_wall* w, const ads_point pick, ads_point base);
// Starts the wall record of a picked wall entity: tile sets, layers, members and base. RTNORM, or RTERROR after a
// FATAL report.
int OpenWall(hole_wall* w, const ads_name ent, const ads_point pick, std::int16_t kind, ads_point base);
// Frees the wall's sets and record.
void FreeWall(hole_wall* w);
// Reference end, direction along and offset of a new hole at the base, against the wall's plan-line member.
void PlaceNewHole(const hole_wall* w, wall_hole* h);
// The direction from the base across the wall to its other side line.
double AcrossDirection(const seg_data* s, const ads_point base);
