// The top and bottom faces of the designed walls: the plan outline, its arcs faceted as the side faces are, cut into
// triangles that meet edge to edge and cover it once (where the chord of a facet runs over a wall near the arc's
// inner side, the union of the walls is cut). A triangle goes to the wall whose outline it borders longest (or to a
// neighbour's wall when it borders none), and two triangles of one wall that make a convex quadrilateral become one
// face.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// A face of the cover: four pool indices of plan points, the fourth repeating the third for a triangle, and the
// 3DFACE edge flags that hide its edges inside the cover.
struct cover_face {
    std::array<std::int32_t, 4> corners;
    std::int16_t hidden_edges;
};

// Halves the facet angle of every arc wall whose facets' chords pass another wall's face within twice the distance
// they leave their arcs (two faces running closer together than the chords follow them), or, merged, cross the
// outline, a few times at most, so that the side and top faces keep apart as the walls do. Unmerged, faces of
// crossing walls cross each other anyway.
void DivideCrossingFacets(bool merged);

// The cover of every sketch entity (by its index), from the design pieces in their canonical order before joint and
// extension pieces are added. Where a part of the outline cannot be cut into faces, the user is told so.
std::vector<std::vector<cover_face>> WallCovers();
