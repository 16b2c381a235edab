// The sketch of wall axes: one sketch_entity per LINE, ARC and polyline segment read, with the wall settings its
// selection pass gave it, and the sketch_edges, the pieces of each axis between the points where it meets other
// axes. Every point lies in the plan and is kept in the point pool of the layered-wall model by index.
#pragma once

#include <cstdint>
#include <vector>

#include "ads_types.h"

constexpr int kSketchAppSize = 22;      // group application: 21 characters and the zero
constexpr int kSketchLayerSize = 34;    // layer names: 33 characters and the zero
constexpr int kSketchTypeSize = 3;      // type code: 2 characters and the zero
constexpr int kSketchElementSize = 21;  // element names: 20 characters and the zero

// Flags of a sketch_entity.
enum : std::int32_t { SKETCH_EARLIER_PASS = 1 };

struct sketch_entity {
    ads_name name;  // the entity read; the POLYLINE header for a polyline segment
    wchar_t group_app[kSketchAppSize];
    std::int32_t segment;    // index of the segment within its polyline; -1 for LINE and ARC
    std::int32_t side;       // 0 centred, +1 all of the thickness right of the axis, -1 all of it on the left
    double thickness;        // 0 for lines and segments, -1 for an ARC until a design dialog sets it
    std::int32_t centre;     // pool index of an arc's centre; -1 when straight
    std::int32_t direction;  // 1 counter-clockwise from start to end (and for straight entities), 0 clockwise
    std::int32_t flags;
    double start_angle;  // start of the counter-clockwise arc
    double sweep;        // counter-clockwise sweep; the facet angle once the arc's facets are decided
    double radius;
    double direction_vector[3];  // straight: unit start->end; arc: unit middle->centre
    double base_elevation;
    double top_elevation;
    double elevation;  // z of the entity in the drawing
    wchar_t plan_layer[kSketchLayerSize];
    wchar_t face_layer[kSketchLayerSize];
    wchar_t axis_layer[kSketchLayerSize];
    wchar_t type_code[kSketchTypeSize];
    wchar_t element_name[kSketchElementSize];
    wchar_t arc_element_name[kSketchElementSize];
    std::int32_t close_ends;
    std::int32_t top_faces;
    std::int32_t bottom_faces;
    std::int32_t composition;  // index in the design's composition list
};

// Run flags of a sketch_edge.
enum : std::int32_t { RUN_BEGINS = 1, RUN_ENDS = 2 };

struct sketch_edge {
    std::int32_t entity;
    std::int32_t start;  // pool indices of the points
    std::int32_t end;
    std::int32_t middle;        // half way along an arc; -1 when straight
    std::int32_t start_record;  // node_end records of the two ends; -1 until the node table is built
    std::int32_t end_record;
    std::int32_t run_flags;
};

// The module's sketch, emptied at the start of each design command.
std::vector<sketch_entity>& SketchEntities();
std::vector<sketch_edge>& SketchEdges();

int SketchArraysInit();
int SketchArraysFree();

// Reads every entity of the set; one selected again replaces its earlier reading. 0 when one was read, else -1.
int ReadSketchSelection(const ads_name ss);
// LINE, ARC or POLYLINE (the polyline's header: its vertices follow it in the drawing); -1 for another type.
int ReadSketchEntity(const resbuf* entity);
int AddPolylineSegment(const ads_point first, const ads_point second, double bulge, const ads_name polyline,
                       int segment);
int ForgetSketchEntity(const ads_name name);
int MarkSketchEntities(std::int32_t bits);
int EraseSketchEntities();

void EdgePointTriple(int edge, int out[3]);
// Distance of a face from the axis: side 1 the face on the right, 0 the one on the left.
double EdgeFaceOffset(int edge, int side);
// How far the point lies left of the edge's axis (right of it when negative).
double LeftOfAxis(int edge, const double* p);
// Whether the point lies between the right and left faces of the edge's wall.
bool WithinWallFaces(int edge, const double* p);
std::int32_t ArcMidPointIndex(std::int32_t start, std::int32_t end, std::int32_t centre, int direction);
// Splits the edge at one or two points given in order along it; the new pieces share the edge's entity unless the
// copy flag is set, which each split sets.
int SplitSketchEdge(int edge, std::int32_t first, std::int32_t second, int* copy);
// Splits the edges at all their crossings. Only edges whose boxes share a cell of a grid are compared.
int IntersectSketchEdges();
