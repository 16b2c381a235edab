// The layered-wall model: every plan outline line or arc of a drawn wall becomes an edge whose points are shared
// through one point pool, the edges are grouped into walls (one per wall group "$" + handle), ordered along each
// wall and linked end to end. Later steps give each wall the boundary lines of its layers and the closures that
// join them at its ends. Points are compared through their pool indices only.
#pragma once

#include <cstdint>

#include "ads_types.h"
#include "support/grow_array.h"

constexpr int kWallGroupAppSize = 21;  // "$" and a handle: 20 characters and the zero
constexpr int kWallLayerNameSize = 35;

// Sides of an edge: the drawn faces "L" and "P"; 0 for caps and other outline lines.
enum : std::int32_t { SIDE_NONE = 0, SIDE_L = 1, SIDE_P = 2 };

// Flags of a model_wall.
enum : std::int32_t {
    WALL_QX_WW = 0x1,      // its entities carry QX_WW
    WALL_OPENING = 0x2,    // the outline of an opening (QX_OP)
    WALL_SETTLED = 0x4,    // its side is settled or cannot be chosen
    WALL_REF_ANGLE = 0x8,  // the reference angle of an arc wall was picked
    WALL_FLIPPED = 0x10,   // its sides were flipped against the drawn "L"/"P" marks
};

// Flags of a closure_point.
enum : std::int32_t {
    CLOSURE_LAST = 0x1,         // the last point of its closure
    CLOSURE_ARC_MIDDLE = 0x2,   // the middle of an arc from the previous to the next point
    CLOSURE_ON_BOUNDARY = 0x4,  // lies on a layer boundary
    CLOSURE_OUTLINE = 0x8,      // comes from an opening's outline
    CLOSURE_LINE = 0x10,        // a closing line is drawn from this point to the next
};

struct model_edge {
    std::int32_t start;       // pool index of the start point
    std::int32_t second;      // end of a LINE, middle of an ARC
    std::int32_t third;       // end of an ARC; -1 for a LINE
    std::int32_t link_start;  // edge index * 2 + end (0 start, 1 end) joined to this start; -1 when free
    std::int32_t link_end;
    std::int32_t wall;
    std::int32_t side;
    ads_name entity;
    std::int32_t closure_start;  // first record of the closure in the closures array; -1 none
    std::int32_t closure_end;
    std::int32_t rebate_start;  // first record of the rebate region in the rebates array; -1 none
    std::int32_t rebate_end;
    std::int32_t centre;  // pool index of an arc's centre; -1 for a LINE
};

struct layer_boundary {
    double first[3];   // start of the line, or of the arc
    double second[3];  // end of the line, or the arc's middle
    double third[3];   // end of the arc
    std::int32_t straight;
    std::int32_t outer;  // 1 for boundary 0 and for each boundary after a front layer
};

struct closure_point {
    std::int32_t point;     // pool index
    std::int32_t boundary;  // the boundary it lies on, or the one before it
    std::int32_t flags;
    std::int32_t wall;  // the wall whose closing lines start here; -1 between walls and once drawn
};

struct model_wall {
    wchar_t group_app[kWallGroupAppSize];
    wchar_t layer[kWallLayerNameSize];
    double elevation;
    double ref_angle;
    std::int32_t flags;
    std::int32_t straight;
    std::int32_t first_edge;
    grow_array boundaries;  // layer_boundary, growth 5
};

struct wall_model {
    grow_array edges;     // model_edge, sorted by wall
    grow_array walls;     // model_wall
    grow_array closures;  // closure_point runs, each ended by CLOSURE_LAST
    grow_array rebates;   // closure_point runs of the rebate regions at openings
};

inline model_edge* Edges(const wall_model& m) { return static_cast<model_edge*>(m.edges.data); }
inline model_wall* Walls(const wall_model& m) { return static_cast<model_wall*>(m.walls.data); }
inline closure_point* Closures(const wall_model& m) { return static_cast<closure_point*>(m.closures.data); }
inline closure_point* Rebates(const wall_model& m) { return static_cast<closure_point*>(m.rebates.data); }
inline layer_boundary* Boundaries(const model_wall& w) { return static_cast<layer_boundary*>(w.boundaries.data); }

// The end point of an edge: its third point for an arc, else its second.
inline std::int32_t EdgeEnd(const model_edge& e) { return e.third != -1 ? e.third : e.second; }
// The point at an edge end: the start for end 0, the end point for end 1.
inline std::int32_t EdgeEndPoint(const model_edge& e, int end) { return end ? EdgeEnd(e) : e.start; }
inline std::int32_t& EdgeLink(model_edge& e, int end) { return end ? e.link_end : e.link_start; }
inline std::int32_t& EdgeClosure(model_edge& e, int end) { return end ? e.closure_end : e.closure_start; }
inline std::int32_t& EdgeRebate(model_edge& e, int end) { return end ? e.rebate_end : e.rebate_start; }

// The point pool: every point of the model, equal points (within the tolerance in each coordinate) sharing the
// index of the first of them (of those from index first on). Emptied at the start of a command that builds a model,
// freed at its end.
void ResetPointPool();
std::int32_t AddPoolPoint(const double point[3], std::int32_t first = 0);
const double* PoolPoint(std::int32_t index);
std::int32_t PoolCount();
void FreePointPool();

// The four arrays created empty with growth 10, and freed: every wall's boundaries, then rebates, closures, walls
// and edges.
void InitWallModel(wall_model* model);
void FreeWallModel(wall_model* model);

// Adds the wall outline lines and arcs of the set (those with a group and QX_WW, without QX_OP when reject_openings
// is set), sorts the edges by wall and sets each wall's first edge. 0, or -1 when the set cannot be read.
int AddEntitiesToModel(const ads_name ss, wall_model* model, int reject_openings);
// Reads one entity (its data with all xdata) into a candidate wall and edge; -1 without a group or QX_WW.
int ReadWallEntity(const resbuf* entity, model_wall* wall, model_edge* edge);
// The wall with the candidate's group, appended when missing; its straight flag takes the candidate's in.
int AddModelWall(const model_wall* candidate, grow_array* walls);

// Orders each wall's edges: face L, then P, then the others, along the wall. Arc walls ask for their reference
// angle once (message 3518). -1 when that pick was cancelled.
int SortWallEdges(wall_model* model);
// Links every pair of edge ends whose points share an index (at most one place per pair).
int LinkEdgeEnds(wall_model* model);
// Drops walls whose thickness does not fit the fixed core width: exactly (exact) or with room for flexible layers.
int FilterWallsByThickness(wall_model* model, double fixed_core, int exact, int keep_all);

// The values of a fresh load: the pool freed (part of ResetSandwichModule).
void ResetWallModel();
