// Corners of designed walls and their face polygons: the points where the faces of the walls meeting at a node
// cross, one closed outline per wall run, and the union of all outlines into regions whose vertices carry a face tag
// (edge * 4 + side code) naming the wall face each outline segment comes from.
#pragma once

#include <cstdint>

#include "toolkit/contour.h"
#include "toolkit/region.h"

// Side codes of a face tag.
enum : std::int32_t { FACE_RIGHT = 0, FACE_LEFT = 1, FACE_START_CAP = 2, FACE_END_CAP = 3 };

// The merged face regions of the design.
region_list& FaceRegions();
int FaceRegionsInit();
int FaceRegionsFree();

// The offset face of an end: which 1 gives the right face running away from the node, 0 the left face running
// toward it; out holds first, second and middle (-1 when straight) pool indices.
void EndFace(int record, int which, int out[3]);
void OffsetLineFace(int face[2], double distance);
// direction: 1 when the face runs counter-clockwise from its first point to its second.
void OffsetArcFace(int face[3], double distance, std::int32_t centre, int direction);
void CornerFromFaces(int record, const int face[3], const int next_face[3]);
int SegmentClearOfArc(std::int32_t start, std::int32_t end, std::int32_t middle, std::int32_t node,
                      const double candidate[3]);
int ComputeCorners();
int ShortRunCrossing(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t* out);
std::int32_t ArcMidOfFace(std::int32_t start, std::int32_t end, std::int32_t centre, int direction);
int BuildFacePolygons();
// Called for every vertex of the merged contours with its two successors; a negative answer stops the walk.
typedef int (*face_vertex_callback)(const contour_vertex* k, const contour_vertex* k1, const contour_vertex* k2);
int MergeFacePolygons(face_vertex_callback callback);
