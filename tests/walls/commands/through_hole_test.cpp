// Holes through a wall in qxcad sessions, judged by the faces of the saved drawings: a through hole opens both sides
// of the wall and has no face at its depth; deleted, with or without a recess beside it, it leaves the wall's faces as
// they were before the first hole.
#include "saved_walls.h"

namespace {

using savedwalls::InQxcad;
using savedwalls::Measure;
using savedwalls::Wall;

// A wall from (0,0) to (6,0), 0.3 thick about its line and 2.8 high: its left side at y 0.15, its right at -0.15.
std::string SixMetreWall() { return Wall("0,0", "6,0", "set wall_height_edt_key 2.8\n"); }

// A hole 1.0 wide from z 0.9 to 2.1 starting at the picked point, of the depth; its text at (3,2), at angle 0.
std::string Hole(const std::string& pick, const std::string& depth) {
    return "qx254x\n" + pick +
           "\nset width_hole_edit 1.0\nset lower_edge_edit 0.9\nset upper_edge_edit 1.2\nset depth_hole_edit " + depth +
           "\nclick accept\n3,2\n0\n";
}

std::string Sides(const std::string& file) {
    return Measure("plane", file, "0 0.15 1 0.15") + Measure("plane", file, "0 -0.15 1 -0.15");
}

// A 1.0 by 1.2 hole through the wall: 16.8 less 1.2 on both sides, no face left in the opening; deleted, one whole
// face on each side again.
TEST(ThroughHole, OpensBothSidesAndDeletedClosesThem) {
    const auto placed = InQxcad("through-placed", SixMetreWall() + Hole("2,0.15", "0.3"));
    EXPECT_EQ(Sides(placed.file), "area 15.600 overlap 0.000 faces 4\narea 15.600 overlap 0.000 faces 4\n");
    const auto deleted = InQxcad("through-deleted", "qx254x\n2.5,0\nclick delete_hole_button\n", placed.file);
    EXPECT_EQ(Sides(deleted.file), "area 16.800 overlap 0.000 faces 1\narea 16.800 overlap 0.000 faces 1\n");
}

// A through hole from x 1 to 2 and a recess 0.1 deep on the other side, from x 4 back to 3 (the wall's end is nearer
// its pick), both deleted: the wall's faces are those of the wall before the first hole.
TEST(ThroughHole, WithARecessBesideItBothDeleted) {
    const auto wall = InQxcad("recess-wall", SixMetreWall());
    const auto placed = InQxcad("recess-placed", Hole("1,0.15", "0.3") + Hole("4,-0.15", "0.1"), wall.file);
    EXPECT_EQ(Sides(placed.file), "area 15.600 overlap 0.000 faces 4\narea 14.400 overlap 0.000 faces 7\n");
    const auto deleted =
        InQxcad("recess-deleted",
                "qx254x\n1.5,0\nclick delete_hole_button\nqx254x\n3.5,-0.05\nclick delete_hole_button\n", placed.file);
    EXPECT_EQ(Measure("faces", deleted.file), Measure("faces", wall.file));
}

}  // namespace
