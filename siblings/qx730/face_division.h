// The geometry of the wall-member division around a hole: a plan line loses the part between two points, a wall
// face (a quadrilateral with vertical sides) loses a rectangle, and faces of one plane that meet along whole edges
// are merged again into as few as possible.
#pragma once

#include <array>
#include <vector>

namespace qx::qx730 {

using Point = std::array<double, 3>;

// A wall face: p[0]-p[1] the bottom edge, p[2] above p[1], p[3] above p[0].
struct Quad {
    std::array<Point, 4> p;
};

// The corners of a 3DFACE (groups 10 to 13) as a wall face; false when its sides are not vertical.
bool to_wall_quad(const std::array<Point, 4>& corners, Quad& out);

// The pieces of the line p-q outside the part between a and b (their feet on the line). The line itself, alone,
// when a and b do not reach it.
std::vector<std::array<Point, 2>> divide_line(const Point& p, const Point& q, const Point& a, const Point& b);

// The pieces of the face around the rectangle whose lower corners are the feet of start_low and end_low and whose
// height runs from the lower to the higher of the edges' z: left and right of it over the whole height, below and
// above it. The face itself, alone, when the rectangle does not reach it.
std::vector<Quad> divide_face(const Quad& face, const Point& start_low, const Point& start_high, const Point& end_high,
                              const Point& end_low);

// A merged face and the input faces it stands for.
struct Merged {
    Quad face;
    std::vector<int> sources;
};
// Merges faces that lie in one plane, side by side along whole vertical edges or one above the other along whole
// horizontal edges, until no two can be merged.
std::vector<Merged> merge_faces(const std::vector<Quad>& faces);

// The area of a face (two triangles).
double area(const Quad& face);

}  // namespace qx::qx730
