// Arc walls drawn through a radius in qxcad: the answer to the arc size question decides which of the two arcs over
// the chord is drawn, judged by the plan arcs of the saved drawing.
#include "saved_walls.h"

namespace {

using savedwalls::InQxcad;
using savedwalls::Measure;

// An arc wall from (0,0) to (10,0) with the radius 6 on its line, bulging toward (5,5). The half chord 5 gives the
// small arc 2 asin(5/6) = 112.9 degrees, centred at (5,-3.317), and the large one 247.1 degrees, centred at (5,3.317);
// the left plan arc lies 0.15 outside the line.
TEST(ArcWallsSaved, TheArcSizeAnswerChoosesTheArc) {
    const struct {
        const char* answer;
        const char* left_arc;
    } kCases[] = {
        {"Small", "sweep 112.9 middle (5.000,2.833)\n"},
        {"", "sweep 112.9 middle (5.000,2.833)\n"},  // Enter takes the default, the small arc
        {"Large", "sweep 247.1 middle (5.000,9.467)\n"},
    };
    for (const auto& c : kCases) {
        const auto drawn = InQxcad(std::string("arc-size-") + c.answer,
                                   "qx050-00x\nclick accept\n0,0\nArc\nclick last_point_radius\n10,0\n6\n5,5\n" +
                                       std::string(c.answer) + "\nFinish\n");
        EXPECT_NE(drawn.transcript.find("Arc size [Small/Large] <Small>: "), std::string::npos) << drawn.transcript;
        EXPECT_EQ(Measure("arcs", drawn.file, "LL1"), c.left_arc) << c.answer;
    }
}

}  // namespace
