// Picking: the entity under a point within the pick box (nearest in plan, the newest first among equals), and the
// nearest point on an entity for the "_NEA" object snap. Points are in the current UCS.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "ads_types.h"
#include "db/database.h"
#include "editor/entity_geometry.h"
#include "editor/typed_input.h"

namespace qx {

struct Pick {
    db::Handle entity = 0;      // the main entity (a POLYLINE, not its VERTEX)
    db::Handle sub_entity = 0;  // the VERTEX that starts the picked segment of a POLYLINE, else the entity
    Point3 nearest;             // the nearest point on it, in the current UCS
    double distance = 0;        // in plan
};

// Half the pick box and the osnap aperture in drawing units (PICKBOX / APERTURE pixels of the current view).
double pick_box_size();
double aperture_size();

// Entities are taken by what they draw: an INSERT by its block's entities in place (blocks inside blocks, every cell
// of a MINSERT array), a HATCH by its boundary, an ELLIPSE or a SPLINE by its curve, a TEXT or an MTEXT by its box.

// The entity of model space nearest to the point in plan within `size`; nullopt when none is that close.
std::optional<Pick> pick_entity(const Point3& ucs_point, double size);

// Main entities of model space in creation order that lie wholly inside the rectangle of two UCS corners (in plan),
// or, crossing, that lie inside or cross its edges.
std::vector<db::Handle> entities_in_window(const Point3& a, const Point3& b, bool crossing);

// Whether model space draws anything inside the rectangle of two world corners (in plan).
bool draws_within(const Point3& a, const Point3& b);

// The extents of everything model space draws, in the world (lower left, upper right in plan; the lowest and highest
// z); nullopt when it draws nothing.
std::optional<std::pair<Point3, Point3>> drawing_extents();

// The corners of a block's outline in its own coordinates: the convex hull in plan of its geometry, at its lowest and
// highest z, found once and kept until the block or a block it draws changes; none when the block draws nothing. The
// box of the corners mapped holds what the block draws mapped, and stays close however often references turn it.
std::vector<Point3> block_outline_corners(const db::Database& d, db::Handle block);

}  // namespace qx
