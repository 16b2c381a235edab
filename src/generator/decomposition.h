// Reduction of the walked entities to point, line and face records in view co-ordinates: arcs, circles and bulged
// polyline segments are tessellated, thickness extrudes points to lines, lines to faces and traces and solids to
// boxes; primitives outside every section segment's view box are dropped and lines seen end-on become points.
#pragma once

#include <cstdint>

// Decomposes the entity in the entity values; 0 after a message or a user break.
int DecomposeEntity(int kind);
// 0 StorePoint, 1 and 2 StoreLine, 3 StoreFace; other kinds store nothing.
int StoreByKind(int kind);
// Stores the entity's point, or a given point already in view co-ordinates.
int StorePoint(const double* given);
int StoreLine();
int StoreFace();
void SetSegmentBounds();
// For n points (view co-ordinates): 1 outside the view box of every segment, 2 a single point lying on a cut, else 0.
int OutsideAllSegments(int n, const double* points);
