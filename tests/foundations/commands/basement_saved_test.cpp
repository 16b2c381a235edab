// Foundation strips in qxcad sessions, judged on the saved drawings: the section settings and the drawn profile agree.
#include "walls/commands/saved_walls.h"

namespace {

using savedwalls::InQxcad;
using savedwalls::Measure;

// Two steps from the base at 0.3 to the upper edge at 0.9 (three courses of 0.2 a side), not symmetrical, the left
// side calculated with its middle course: raising the left lower course to 0.3 takes the left middle one to 0.1, so
// the left side still tops at 0.9, and the upper edge stays there.
TEST(BasementSaved, ACourseOfTheCalculatedSideKeepsTheUpperEdgeOnTheProfile) {
    const auto drawn = InQxcad("basement-courses",
                               "qx059x\nset basement_upper_edge_edit 0.9\nselect basement_type_popup 2\n"
                               "click symmetrical_base_toggle\nclick depend_calc_left_radio\n"
                               "set left_height_lower_tile_edit 0.3\nclick accept\nclick accept\n0,0\n10,0\nFinish\n"
                               "(princ K059_1)\n");
    // The left vertices at 0.6 and 0.7, the right ones at 0.5 and 0.7, both sides up to 0.9.
    EXPECT_EQ(Measure("profile", drawn.file), "heights 0.3000 0.5000 0.6000 0.7000 0.9000\n");
    EXPECT_NE(drawn.transcript.find("(princ K059_1)0.9\n"), std::string::npos) << drawn.transcript;
}

// A foundation is attached to foundation strips only: its Join asks for a strip and says why a picked wall is refused.
TEST(BasementSaved, JoinOnAWallSaysWhyItIsRefused) {
    const auto joined =
        InQxcad("basement-join-wall", savedwalls::Wall("0,0", "10,0") + "qx059x\nclick accept\nJoin\n5,0.15\n<esc>\n");
    const std::string& seen = joined.transcript;
    const std::size_t asked = seen.find("Pick the foundation strip to attach to");
    ASSERT_NE(asked, std::string::npos) << seen;
    EXPECT_NE(seen.find("A foundation attaches only to a foundation strip, not to a wall.", asked), std::string::npos)
        << seen;
}

}  // namespace
