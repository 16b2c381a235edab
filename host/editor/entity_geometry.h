// Where the drawn parts of entities lie: the placement an INSERT gives its block's entities (one for each cell of a
// MINSERT array), the object coordinates of planar entities, the boundary loops of a HATCH, the curves of ELLIPSEs
// and SPLINEs and the boxes of texts. Picking, extents and the screen share them, so that each sees an entity where
// the others do.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "editor/ucs.h"

namespace qx {

// Blocks inside blocks deeper than this are not followed (a block that inserts itself).
inline constexpr int kMaxBlockDepth = 16;

// An affine map of space: p' = m p + t.
struct Placement {
    std::array<double, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};  // row after row
    Vec3 t{0, 0, 0};

    Vec3 operator()(const Vec3& p) const {
        return {m[0] * p[0] + m[1] * p[1] + m[2] * p[2] + t[0], m[3] * p[0] + m[4] * p[1] + m[5] * p[2] + t[1],
                m[6] * p[0] + m[7] * p[1] + m[8] * p[2] + t[2]};
    }
    // This map applied after `inner`.
    Placement after(const Placement& inner) const;
};

// From a coordinate system's coordinates to the world (an entity's object coordinates: ocs_of its extrusion).
Placement placement_of(const Ucs& axes);
// From the world to a coordinate system's coordinates (the current UCS).
Placement inverse_placement_of(const Ucs& axes);

// From an entity's object coordinates (its extrusion, group 210) to those of the space it is in.
Placement ocs_placement(const db::Object& entity);

// The most cells of one MINSERT array that are followed; an array of more (a damaged file) shows its first rows.
inline constexpr int kMaxArrayCells = 10000;

// A block's base point: its BLOCK entity's group 10.
db::Point block_base(const db::Database& d, db::Handle block_record);

// The placements of an INSERT's block whose base point is `base`, from the block's coordinates to those of the insert's
// space: one for each cell of a MINSERT array (70 columns by 71 rows, 44 and 45 apart), row after row.
std::vector<Placement> insert_placements(const db::Object& insert, const db::Point& base);

// A hatch's boundary in its object coordinates: closed loops of vertices, each with the bulge of its segment to the
// next one (so that circular arcs stay arcs); elliptic arcs and splines come as points along them.
struct BoundaryVertex {
    double x = 0, y = 0, bulge = 0;
};
struct HatchBoundary {
    double elevation = 0;
    std::vector<std::vector<BoundaryVertex>> loops;
};
HatchBoundary hatch_boundary(const db::Object& hatch);

// Points along an elliptic arc: centre + major cos t + minor sin t for t from `start` over `sweep` (radians), a degree
// apart.
std::vector<Vec3> ellipse_points(const Vec3& centre, const Vec3& major, const Vec3& minor, double start, double sweep);

// A B-spline as files keep it: its degree, knots, control points with their weights (none: all 1) and fit points.
struct Spline {
    std::int64_t degree = 3;
    std::vector<double> knots;
    std::vector<Vec3> controls;
    std::vector<double> weights;
    std::vector<Vec3> fit;
};
// Points along the curve the control points and knots define (rational when weighted); where they do not define one,
// the polygon through the fit points, else the control polygon.
std::vector<Vec3> spline_points(const Spline& spline);

// Points along an ELLIPSE (full or partial, in the plane its extrusion gives it) or a SPLINE, in the coordinates of its
// space; none for other entities.
std::vector<Vec3> curve_points(const db::Object& curve);

// The text of an MTEXT without its format codes: paragraphs as line breaks, special characters as themselves.
std::wstring mtext_plain(std::wstring_view text);

// A TEXT's or ATTRIB's width factor: its own (41), else its style's, else 1.
double text_width_factor(const db::Database& d, const db::Object& text);

// The corners of the box a TEXT, ATTRIB or MTEXT writes, in the coordinates of its space: its height, its length at
// the host's estimate for text (acedTextBox), turned and placed by its alignment; none for an empty text.
std::vector<Vec3> text_box(const db::Database& d, const db::Object& text);

}  // namespace qx
