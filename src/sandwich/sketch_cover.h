// The top and bottom faces of the designed walls: the plan outline covered wall by wall, each part of it once. A wall
// covers the strip between its two faces, across the places where another wall meets one face; where walls meet both
// its faces (a crossing) or no wall runs on through a node, the junction left between the walls' strips is covered by
// the first wall around it. Faces share their corners wherever they meet, so that no edge of one ends on another.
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

// The cover of every sketch entity (by its index), from the design pieces in their canonical order before joint and
// extension pieces are added.
std::vector<std::vector<cover_face>> WallCovers();
