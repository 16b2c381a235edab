// qx712 in qxcad sessions, judged on the saved drawings: where the walls are joined, no end of either is left
// capped, whether or not the joint opens the walls, so no face lies on another and no plan line runs across the joint;
// an end keeps its cap only where it stands above or below the other wall.
#include "saved_walls.h"

namespace {

using savedwalls::InQxcad;
using savedwalls::Measure;
using savedwalls::Wall;

struct JointCase {
    const char* name;
    std::string script;  // the walls, then qx712 with its settings
    const char* joint;   // a vertical plane through the joint: the faces standing in it
    const char* faces;   // what stands there
    const char* outline;
};

TEST(ConnectWallsSaved, JointLeavesNoCapBetweenTheWalls) {
    const std::string basement = "set base_height_edt_key -3\n";
    const JointCase kCases[] = {
        // A basement corner joined "without a line": one outline around the L of 0.75 + 0.6, nothing on the mitre.
        {"mitre",
         Wall("0,2", "2,2", basement) + Wall("2.5,0", "2.5,1.5", basement) +
             "(setq QX_050_5 0)\nqx712x\n2.65,1\n\n1,2.15\n",
         "2.35 1.85 2.65 2.15", "area 0.000 overlap 0.000 faces 0\n", "regions 1 areas 1.350 doubled 0.000\n"},
        // Heights that differ: the wall 3 high keeps its cap where it stands above (2.5 to 3) and below (0 to 0.5)
        // the other, from 0.5 to 2.5; nothing between them.
        {"mitre-stepped",
         Wall("0,2", "2,2", "set wall_height_edt_key 3\n") +
             Wall("2.5,0", "2.5,1.5", "set base_height_edt_key 0.5\nset wall_height_edt_key 2\n") +
             "(setq QX_050_5 0)\nqx712x\n2.65,1\n\n1,2.15\n",
         "2.35 1.85 2.65 2.15", "area 0.424 overlap 0.000 faces 2\n", "regions 1 areas 1.350 doubled 0.000\n"},
        // The same corner of plan-only walls.
        {"mitre-plan",
         "(setq QXZO \"2\")\n" + Wall("0,2", "2,2") + Wall("2.5,0", "2.5,1.5") +
             "(setq QX_050_5 0)\nqx712x\n2.65,1\n\n1,2.15\n",
         "2.35 1.85 2.65 2.15", "area 0.000 overlap 0.000 faces 0\n", "regions 1 areas 1.350 doubled 0.000\n"},
        // A stem ending at a wall that is not opened: the wall's face alone closes the stem, its line alone parts them.
        {"stem", Wall("0,5", "10,5") + Wall("5,0", "5,4") + "(setq QX_050_5 0)\nqx712x\n2,5.15\n\n5.15,2\n",
         "0 4.85 1 4.85", "area 25.000 overlap 0.000 faces 1\n", "regions 2 areas 1.455 3.000 doubled 0.000\n"},
        // A stem 3 high: its cap stands above the wall's top only.
        {"stem-stepped",
         Wall("0,5", "10,5") + Wall("5,0", "5,4", "set wall_height_edt_key 3\n") +
             "(setq QX_050_5 0)\nqx712x\n2,5.15\n\n5.15,2\n",
         "0 4.85 1 4.85", "area 25.150 overlap 0.000 faces 2\n", "regions 2 areas 1.455 3.000 doubled 0.000\n"},
    };
    for (const auto& c : kCases) {
        const auto joined = InQxcad(std::string("joint-") + c.name, "(setq QX_050_5 0)\n" + c.script);
        EXPECT_NE(joined.transcript.find("Settings : joint without a line"), std::string::npos) << c.name;
        EXPECT_EQ(Measure("plane", joined.file, c.joint), c.faces) << c.name;
        EXPECT_EQ(Measure("outline", joined.file), c.outline) << c.name;
    }
}

}  // namespace
