// qx704 in a qxcad session where one wall ends on, a hair short of or past the other one's far face, each kind of
// junction picked either way; check_walls.py judges each case against the band of the two walls.
#include <span>

#include "saved_walls.h"

namespace {

using savedwalls::At;
using savedwalls::InQxcad;
using savedwalls::Measure;
using savedwalls::Text;

// A partition 0.15 thick from 1,6 to 5,6 (faces at y 5.925 and 6.075), or to 3.075,6 for a corner, and a stem up
// x 3 (faces at x 2.925 and 3.075) from 4.8 ending d off the partition's far face; the picks of qx704 after its
// dialog, relative to the case's origin: the two walls, then the wall to cut or the point of the connection.
struct Junction {
    const char* name;
    const char* image;
    std::vector<std::pair<double, double>> picks;
    bool corner = false;
};
const Junction kJunctions[] = {
    {"cross-stem-first", "img_butt_cross_cross", {{3.075, 5.2}, {2, 6.075}}},
    {"cut-partition", "img_butt_cross_cut", {{2, 6.075}, {3.075, 5.2}, {2, 6.075}}},
    {"angle-stem", "img_butt_cross_angle", {{2, 6.075}, {3.075, 5.2}, {3.075, 5.2}}},
    {"angle-stem-first", "img_butt_cross_angle", {{3.075, 5.2}, {4, 6.075}, {2.925, 5.2}}},
    {"angle-partition", "img_butt_cross_angle", {{2, 6.075}, {3.075, 5.2}, {2, 5.925}}},
    {"connection-left", "img_butt_cross_conn", {{2, 6.075}, {3.075, 5.2}, {2, 5}}},
    {"connection-right", "img_butt_cross_conn", {{2, 6.075}, {3.075, 5.2}, {4, 5}}},
    {"connection-beyond", "img_butt_cross_conn", {{2, 6.075}, {3.075, 5.2}, {4, 7}}},
    {"connection-stem-first", "img_butt_cross_conn", {{3.075, 5.2}, {2, 6.075}, {2, 5}}},
    // The partition ending on the stem's far face as the stem ends on the partition's: a corner, its inside to the
    // lower left.
    {"corner-cross", "img_butt_cross_cross", {{2, 6.075}, {3.075, 5.2}}, true},
    {"corner-cut-partition", "img_butt_cross_cut", {{2, 6.075}, {3.075, 5.2}, {2, 6.075}}, true},
    {"corner-angle-stem", "img_butt_cross_angle", {{2, 6.075}, {3.075, 5.2}, {3.075, 5.2}}, true},
    {"corner-connection-inside", "img_butt_cross_conn", {{2, 6.075}, {3.075, 5.2}, {2, 5}}, true},
    {"corner-connection-right", "img_butt_cross_conn", {{2, 6.075}, {3.075, 5.2}, {4, 5}}, true},
    {"corner-connection-beyond", "img_butt_cross_conn", {{2, 6.075}, {3.075, 5.2}, {4, 7}}, true},
};
// The stem's end off the far face in mm, on it and past it. Short of it by 0.2 mm and more the walls do not cross
// and qx704 refuses whatever the kind of junction; the stem picked second and made a crossing or cut is
// WallCrossing.SecondWallEndingNearTheFarFace.
const double kOffsets[] = {-0.05, 0, 0.05, 0.2, 2};
const double kCornerOffsets[] = {0, 0.05};

// Each junction leaves no face or plan line twice or outside the walls, the top covering them once and the outline
// drawn all round.
TEST(WallCrossingSaved, StemEndingOnThePartitionsFarFace) {
    // The first command makes the default parameters; then tops on, no T-joins, the partitions' thickness.
    std::string script = "qx050-01x\nclick accept\n<esc>\n(setq QXHP 1 QX_050_5 0 QXD1N 0.15)\n", cases, expected;
    int n = 0;
    for (const Junction& j : kJunctions) {
        for (const double mm : j.corner ? std::span<const double>(kCornerOffsets) : std::span<const double>(kOffsets)) {
            const double x0 = 20.0 * n++, end = 6.075 + mm / 1000, partition_end = j.corner ? 3.075 : 5;
            script += "qx050-01x\nclick accept\n" + At(x0 + 1, 6) + At(x0 + partition_end, 6) + "Finish\n";
            script += "qx050-01x\nclick accept\n" + At(x0 + 3, 4.8) + At(x0 + 3, end) + "Finish\n";
            script += std::string("qx704x\nclick ") + j.image + "\n";
            for (const auto& [x, y] : j.picks) script += At(x0 + x, y);
            const std::string name = j.name + Text(mm);
            cases += name + " 0.075 open " + Text(x0 + 1) + " 6 " + Text(x0 + partition_end) + " 6 + " + Text(x0 + 3) +
                     " 4.8 " + Text(x0 + 3) + " " + Text(end) + "\n";
            expected += name + " clean\n";
        }
    }
    const auto edited = InQxcad("crossing-far-face", script);
    EXPECT_EQ(Measure("band", edited.file, qxrun::Write("crossing-far-face.cases", cases)), expected)
        << edited.transcript;
}

}  // namespace
