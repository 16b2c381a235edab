// Wall edits in qxcad sessions, judged on the saved drawings: refusals that leave the drawing as it was entity for
// entity, and the pieces a polygon leaves with their caps where they belong.
#include <fstream>
#include <iterator>
#include <sstream>

#include "saved_walls.h"

namespace {

using savedwalls::InQxcad;
using savedwalls::Measure;
using savedwalls::Wall;

// Wall A along x from 0 to 10 with walls attached at x 3 and 7, which open its left side into three pieces, and
// wall C on the same line from 12 to 20.
std::string ThreePiecesAndAWallBeyond() {
    return Wall("0,0", "10,0") + "qx050-00x\nclick accept\nJoin\n3,0.15\n3\n3,3\nFinish\n" +
           "qx050-00x\nclick accept\nJoin\n7,0.15\n3\n7,3\nFinish\n" + Wall("12,0", "20,0");
}

// Pieces of two walls cannot be joined: the refusal keeps the face pieces of A that lie between the picks.
TEST(WallEditsSaved, JoinRefusedBetweenTwoWallsChangesNothing) {
    const auto drawn = InQxcad("join-drawn", ThreePiecesAndAWallBeyond());
    const auto refused = InQxcad("join-refused", "qx701x\n1,0.15\n15,0.15\n", drawn.file);
    EXPECT_NE(refused.transcript.find("The pieces do not belong to one side of one wall."), std::string::npos)
        << refused.transcript;
    EXPECT_EQ(Measure("entities", refused.file), Measure("entities", drawn.file));
    // The left side plane: A's pieces 2.85 + 3.7 + 2.85 long and C's 8, all 2.5 high.
    EXPECT_EQ(Measure("plane", refused.file, "0 0.15 10 0.15"), "area 43.500 overlap 0.000 faces 4\n");
}

// A plan-only wall that the user has erased down to its left line: a gap typed past its end still shortens it.
TEST(WallEditsSaved, GapPastTheEndOfAWallLeftWithOneLine) {
    const auto cut = InQxcad(
        "one-line-cut", "(setq QXZO \"2\")\n" + Wall("0,0", "10,0") +
                            "ERASE\n5,-0.15\n0,0\n10,0\n\nqx702x\n2.5,0.15\nset qxf6 2\nset qxf7 20\nclick accept\n");
    EXPECT_EQ(cut.transcript.find("Empty sel. set"), std::string::npos) << cut.transcript;
    EXPECT_EQ(Measure("lines", cut.file, "LL1"), "(0.0000,0.1500) (2.0000,0.1500)\n");
}

// A drawing whose handles are all but used up, as another program may leave it: the host refuses the members of the
// cut wall, and qx702 reports the failure and takes the whole cut back instead of leaving the wall half rebuilt.
TEST(WallEditsSaved, GapThatCannotBeMadeIsTakenBack) {
    const auto drawn = InQxcad("few-handles-drawn", Wall("0,0", "10,0"));
    std::string text;
    {
        std::ifstream in(drawn.file, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string seed = "$HANDSEED\n  5\n";
    const std::size_t at = text.find(seed);
    ASSERT_NE(at, std::string::npos);
    const std::size_t value = at + seed.size(), end = text.find('\n', value);
    text.replace(value, end - value, "FFFFFFFFFFFFFFF8");  // seven handles left
    const std::string few = qxrun::Write("few-handles.dxf", text);
    const auto cut = InQxcad("few-handles-cut", "qx702x\n2.5,0.15\nclick accept\n", few);
    EXPECT_NE(cut.transcript.find("Unable remake members of the wall!"), std::string::npos) << cut.transcript;
    EXPECT_EQ(Measure("entities", cut.file), Measure("entities", few));
}

// One polygon cuts a gap (3 to 5) and the end (from 7.5 on) out of a wall from 0 to 10, automatic crossing off: the
// end cap moves to 7.5 and stays the end cap of the piece from 5, which takes the gap's tie of distances (2.5 to
// either of its ends) as it lies now, not as it lay before its end moved.
TEST(WallEditsSaved, PolygonOverAGapAndTheEndKeepsTheEndCap) {
    const auto cut = InQxcad("gap-and-end", Wall("0,0", "10,0") +
                                                "(setq QX_050_5 0)\nqx718x\n5,0.15\n\n"
                                                "3,-1\n12,-1\n12,1\n7.5,1\n7.5,-0.5\n5,-0.5\n5,1\n3,1\n\n");
    EXPECT_EQ(Measure("plane", cut.file, "0 0.15 1 0.15"), "area 13.750 overlap 0.000 faces 2\n");
    std::string caps;
    std::istringstream faces(Measure("faces", cut.file));
    for (std::string line; std::getline(faces, line);)
        if (line.starts_with("CP")) caps += line + "\n";
    EXPECT_EQ(caps,
              "CPK1 x 7.5000 7.5000 y -0.1500 0.1500 z 0.0000 2.5000 area 0.750\n"
              "CPZ1 x 0.0000 0.0000 y -0.1500 0.1500 z 0.0000 2.5000 area 0.750\n");
}

// Two walls that only touch (a T) cannot be made a crossing: qx704 says they do not cross and changes nothing.
TEST(WallEditsSaved, CrossingOfWallsThatOnlyTouchIsRefused) {
    const auto drawn = InQxcad("touching-drawn", "(setq QX_050_5 0)\n" + Wall("0,0", "10,0") + Wall("5,0.15", "5,5"));
    const auto refused = InQxcad("touching-refused", "qx704x\nclick accept\n2,0.15\n5.15,3\n", drawn.file);
    EXPECT_NE(refused.transcript.find("The walls do not cross there, or the point lies off the wall."),
              std::string::npos)
        << refused.transcript;
    EXPECT_EQ(Measure("entities", refused.file), Measure("entities", drawn.file));
}

}  // namespace
