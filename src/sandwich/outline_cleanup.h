// Strip contours reduced to their real corners: repeated points, vertices on a straight run and arcs split in two
// are removed, the two marked boundary edges kept, and the contour turned to begin where the strip begins. Also the
// vertex directions by which a border polyline is offset to one side.
#pragma once

#include "support/grow_array.h"
#include "toolkit/contour.h"

// The marks are vertex indices (or -1) of the first boundary edge and the closing boundary edge; on return they are
// the new indices of the marked vertices, which carry the contour marks (ContourMarkEdges). Contours of fewer than
// four vertices keep their vertices.
void ContourCleanUp(contour* c, int* first, int* last);
// One unit direction (3 doubles each, into out) per vertex of the polyline that is not an arc middle, turned to the
// side of the reference point. 0, -1 when a direction cannot be formed, -2 when the reference point lies on the
// line of the first segment.
int VertexDirections(const contour* polyline, int closed, const double* reference, grow_array* out);
