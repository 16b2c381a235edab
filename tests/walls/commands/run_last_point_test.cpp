// The point a relative point is typed from in wall and foundation runs (qxcad sessions): after a Join the joined
// point, after an Undo the run's present end. And the Join's distance as typed: refused with its reason below zero,
// past the wall, out of range or not a number.
#include "saved_walls.h"

namespace {

using savedwalls::InQxcad;
using savedwalls::Measure;

// A partition joined to a wall 3 from its end and going on @0,3 runs square up from the joined point on the wall's
// face; a run undone back to 30,0 goes on @0,-3 from there.
TEST(RunLastPoint, WallsAfterJoinAndUndo) {
    const auto drawn =
        InQxcad("last-point-walls", savedwalls::Wall("0,0", "10,0") +
                                        "qx050-01x\nclick accept\nJoin\n5,0.15\n3\n@0,3\nFinish\n"
                                        "qx050-00x\nclick accept\n20,0\n30,0\n30,5\nUndo\n\n@0,-3\nFinish\n");
    const std::string left = Measure("lines", drawn.file, "LL1"), right = Measure("lines", drawn.file, "PL1");
    EXPECT_NE(left.find("(2.9250,0.1500) (2.9250,3.1500)\n"), std::string::npos) << left;
    EXPECT_NE(right.find("(3.0750,3.1500) (3.0750,0.1500)\n"), std::string::npos) << right;
    EXPECT_NE(left.find("(30.1500,-3.0000) (30.1500,0.1500)\n"), std::string::npos) << left;
    EXPECT_NE(right.find("(29.8500,-3.0000) (29.8500,-0.1500)\n"), std::string::npos) << right;
}

// The same for strips 0.6 wide, joined to the strip's line at 0.3; the distances refused first each say why
// (and fail the script).
TEST(RunLastPoint, StripsAfterJoinAndUndo) {
    const auto drawn = InQxcad("last-point-strips",
                               "qx059x\nclick accept\n0,0\n10,0\nFinish\n"
                               "qx059x\nclick accept\nJoin\n5,0.3\n-1\nnan\n1e308\nabc\n10.001\n3\n@0,3\nFinish\n"
                               "qx059x\nclick accept\n20,0\n30,0\n30,5\nUndo\n\n@0,-3\nFinish\n",
                               "", 1);
    const std::string lines = Measure("base", drawn.file);
    for (const char* line : {"(2.7000,0.3000) (2.7000,3.3000)", "(3.3000,0.3000) (3.3000,3.3000)",
                             "(29.7000,-3.0000) (29.7000,-0.3000)", "(30.3000,-3.0000) (30.3000,0.3000)"})
        EXPECT_NE(lines.find(line), std::string::npos) << line << "\n" << lines;
    const std::string asked = "Distance from the end of the wall  <0.000>: ";
    EXPECT_NE(
        drawn.transcript.find(asked + "-1\nThe distance cannot be below zero.\n" + asked + "nan\nType a number.\n" +
                              asked + "1e308\nType a number from -1e6 to 1e6.\n" + asked + "abc\nType a number.\n" +
                              asked + "10.001\nThe distance is longer than the wall.\n" + asked + "3\n"),
        std::string::npos)
        << drawn.transcript;
}

}  // namespace
