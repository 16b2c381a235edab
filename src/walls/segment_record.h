// One straight or arc segment of a wall run (also of a foundation strip) and the table of the run being drawn.
// A record is plain data allocated with the C allocator and copied whole between slots; its points are held in the
// current UCS. Corners: 0 left start, 1 left end, 2 right start, 3 right end at the bottom, 4 to 7 the same at the
// top ("left" of the direction of travel from start to end).
#pragma once

#include <cstdint>

#include "ads_types.h"

constexpr int kSegLayerSize = 100;
constexpr int kGroupAppSize = 18;  // "$", a handle of 16 digits and the zero
constexpr int kMaxFacets = 50;
constexpr int kFacetPoints = 10;  // the eight corners of a facet and two points carried along
constexpr int kSegTableSize = 1000;

enum : std::int16_t {
    SEG_LINEAR_HEIGHT = 0x1,  // the top at the start takes the previous segment's height
    SEG_LINEAR_WIDTH = 0x2,   // the thickness at the start takes the previous segment's
    SEG_TOP_FACE = 0x4,
    SEG_BOTTOM_FACE = 0x8,
    SEG_ATTACHED_START = 0x10,
    SEG_ATTACHED_END = 0x20,
    SEG_ARC = 0x40,
    SEG_STEP = 0x80,
};

struct seg_data {
    wchar_t layer[kSegLayerSize];  // the 7-character base, empty until the first plan line is made
    std::int16_t index;
    std::int16_t mode;  // -1 3D with the wire outline, -2 3D without it, -3 plan only
    double thickness;
    double height;
    double base;
    double direction;  // for an arc the tangent direction at the end
    double left_radius;
    double right_radius;
    ads_point corner[8];
    ads_point start;
    ads_point end;
    ads_point centre;
    wchar_t group_app[kGroupAppSize];
    ads_name sel_set;
    double axis_offset;
    std::int16_t facet_count;
    std::int16_t arc_dir;  // +1 clockwise, -1 counter-clockwise
    std::int16_t flags;
    std::int16_t cap_flags;         // 2 the start has an end cap, 8 the end has one
    ads_point* facets[kMaxFacets];  // each kFacetPoints points, malloc'd
    std::int16_t facet_edges;
    std::int16_t side_edges;  // bits 0-3 the left side face, bits 4-7 the right one
    void* section_nodes;
};

struct seg_table_t {
    seg_data* slots[kSegTableSize] = {};
    std::int16_t current = -1;        // -1 before the run's start point is given
    std::int16_t sel_oldest = 0;      // oldest segment whose selection set is still held
    double run_first[3] = {0, 0, 0};  // thickness, height and base of the run's first segment
};

extern seg_table_t seg_table;
extern seg_data attach_start;
extern seg_data attach_end;

// The values of a fresh load: the table's records freed, no run (part of ResetWallsModule).
void ResetSegmentTable();

// Prepares slot n (allocated) from the global wall parameters; a negative n starts a run at slot 0 and fills
// run_first (thickness, height, base).
void InitSegment(std::int16_t n, double* run_first);
// The same for a free-standing record; layer, points, edge flags and pointers stay as they are.
void InitSegmentRecord(seg_data* s, std::int16_t index);
// Frees the record's selection set, every facet block it holds and the record, and nulls the pointer.
void FreeSegment(seg_data** s);
// Corners, start, end and centre (and the facets of an arc below the foundation bits): flag 0 UCS to WCS, 1 back.
void TransSegmentPoints(seg_data* s, std::int16_t flag);
// Exchanges the start and end of both sides (an arc also turns its direction) and toggles the caller's flag.
void SwapSegmentSides(seg_data* s, std::int16_t* toggle);
// Gives back the z of corner 0 and puts the bottom corners at z 0; SetSegmentBaseZ puts them at z.
void FlattenSegmentBase(seg_data* s, double* z);
void SetSegmentBaseZ(seg_data* s, double z);
// Exchanges the records of two slots; each keeps its own index.
void SwapSegmentSlots(std::int16_t i, std::int16_t j);
// Top corners from bottom corners of the record (n = -1) or of facet block n.
void SetSegmentTopPoints(seg_data* s, std::int16_t n);

// An empty selection set; when the host refuses and recover is 1, the set of the oldest drawn segment is freed
// and the make tried once more. RTNORM or RTERROR.
int InitSegmentSelSet(ads_name ss, std::int16_t recover);
// The drag marker: a POINT at the point, alone in a new set.
void MakeEntForDragg(ads_name ss, const ads_point p);

// A drag marker before the entities made from now on, erased when it goes; what was made after it joins a part.
struct new_entities_marker {
    ads_name set{0, 0};
    ads_name ent{0, 0};
    explicit new_entities_marker(const ads_point at);
    ~new_entities_marker();
    new_entities_marker(const new_entities_marker&) = delete;
    new_entities_marker& operator=(const new_entities_marker&) = delete;
    // 0, or -1 when the marker could not be made or the part not be written.
    int AddToPart(const wchar_t* part) const;
    int MakePart(const wchar_t* part) const;
};
