// Walls of a basement floor, standing from -3 to -0.5, edited in qxcad: the gap, the polygon cuts, the crossing, the
// corner, the top face and the hole they get stay within the walls' own heights, and a hole reaching above the top
// is refused.
#include "saved_walls.h"

namespace {

using savedwalls::InQxcad;
using savedwalls::Measure;
using savedwalls::Typed;
using savedwalls::Wall;

// A wall run whose walls stand on the base -3, 2.5 high.
std::string BasementWall(const std::string& from, const std::string& to) {
    return Wall(from, to, "set base_height_edt_key -3\n");
}

// Eight walls along x, 0.3 thick about their lines, drawn without automatic crossing: W1 at y 0, W2 at y 3, W3 at
// y 6 crossed by W4 (x 5, from y 4 to 8), W5 at y 10 ending short of W6 (x 10, from y 15 down to 11), W7 at y 20,
// W8 at y 23 from 0 to 6.
std::string Basement() {
    return "(setq QX_050_5 0)\n" + BasementWall("0,0", "10,0") + BasementWall("0,3", "10,3") +
           BasementWall("0,6", "10,6") + BasementWall("5,4", "5,8") + BasementWall("0,10", "9,10") +
           BasementWall("10,15", "10,11") + BasementWall("0,20", "10,20") + BasementWall("0,23", "6,23");
}

TEST(BasementWalls, EditsKeepEveryFaceWithinTheWallHeights) {
    const auto edited = InQxcad("basement-edited",
                                Basement() +
                                    // W1: the default gap from the pick at 2.5 to the middle.
                                    "qx702x\n2.5,0.15\nclick accept\n"
                                    // W2: a gap from 4 to 6, then its end from 8 on.
                                    "qx718x\n5,3.15\n\n4,2\n6,2\n6,4\n4,4\n\n"
                                    "qx718x\n7,3.15\n\n8,2\n12,2\n12,4\n8,4\n\n"
                                    // W3 and W4 made a crossing; W5 and W6 a corner; W7 a top face.
                                    "qx704x\nclick accept\n2,6.15\n5.15,5\n"
                                    "qx712x\n10.15,13\n\n4,10.15\n"
                                    "qx719x\n5,20.15\n\nclick get_up_face\nclick accept\n"
                                    // W8: a hole with the default edges, at a quarter and three quarters of the height.
                                    "qx254x\n1.5,23.15\nclick accept\n2,25\n0\n");
    EXPECT_EQ(Measure("zrange", edited.file), "z -3.0000 -0.5000\n");
    // The left sides, each 2.5 high: W1 without 2.5 to 5; W2 from 0 to 4 and 6 to 8; W3 without W4's 0.3; W5 on to
    // the mitre at 9.85; W8 without the hole's 1.5 by 1.25.
    const struct {
        const char* plane;
        const char* measured;
    } kSides[] = {
        {"0 0.15 1 0.15", "area 18.750 overlap 0.000 faces 2\n"},
        {"0 3.15 1 3.15", "area 15.000 overlap 0.000 faces 2\n"},
        {"0 6.15 1 6.15", "area 24.250 overlap 0.000 faces 2\n"},
        {"0 10.15 1 10.15", "area 24.625 overlap 0.000 faces 1\n"},
        {"0 23.15 1 23.15", "area 13.125 overlap 0.000 faces 4\n"},
    };
    for (const auto& side : kSides) EXPECT_EQ(Measure("plane", edited.file, side.plane), side.measured) << side.plane;
    EXPECT_NE(Measure("faces", edited.file).find("HP1 x 0.0000 10.0000 y 19.8500 20.1500 z -0.5000 -0.5000 area 3.000"),
              std::string::npos);
}

// Raising a hole from -1.5 to -0.2 passes the wall's top at -0.5: the dialog shows why and keeps OK disabled.
TEST(BasementWalls, HoleAboveTheTopIsRefused) {
    const auto drawn = InQxcad("basement-wall", BasementWall("0,0", "6,0"));
    const std::string seen = Typed(drawn.file,
                                   "qx254x\n1.5,0.15\nset upper_edge_edit 0.5\nset lower_edge_edit -1.5\n"
                                   "set upper_edge_edit 1.3\nclick cancel\n");
    const std::size_t last = seen.rfind("[upper_edge_edit]");
    ASSERT_NE(last, std::string::npos) << seen;
    const std::string shown = seen.substr(last);
    EXPECT_NE(shown.find("[error] \"The hole does not fit in the wall.\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("[accept] \"OK\" (disabled)"), std::string::npos) << shown;
}

}  // namespace
