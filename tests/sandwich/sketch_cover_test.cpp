// The top and bottom faces of walls designed from a sketch, through qxcad: a rectangle with an inner wall meeting it
// in a T and a wall crossing that one in an X; the faces cover the plan outline once, edge to edge.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "common/qxcad_run.h"

namespace {

using namespace qxrun;

TEST(SketchCover, TopAndBottomFacesCoverTheOutlineAtTAndXJunctions) {
    const std::string script = Write("sketch-cover.scr",
                                     "PLINE\n0,0\n10,0\n10,8\n0,8\nC\nLINE\n4,0\n4,5.5\n\nLINE\n2,3\n7,3\n\n"
                                     "qx058x\nclick accept\nALL\n\nset wall_width_edt_key 0.3\n"
                                     "set draw_up_face_key 1\nset draw_down_face_key 1\nclick accept\n\n");
    const std::string axes = Write(
        "sketch-cover-axes.txt", "axis r 0.3 0 0 0 10 0 10 8 0 8 0 0\naxis a 0.3 0 4 0 4 5.5\naxis b 0.3 0 2 3 7 3\n");
    const std::string out = TempPath("sketch-cover.dxf").string();
    const Result r = Qxcad({"-s", script, "-o", out});
    ASSERT_EQ(r.status, 0) << r.out;
    const Result check = Shell("/usr/bin/python3 " QX_SOURCE_DIR "/tests/sandwich/check_sketch_design.py " +
                               Quote(axes) + " " + Quote(out));
    ASSERT_EQ(check.status, 0) << check.out;
    std::map<std::string, double> v;
    std::istringstream in(check.out);
    for (std::string key; in >> key;) in >> v[key];
    EXPECT_LT(v["difference"], 0.002) << check.out;
    for (const std::string code : {"HP1", "SP1"}) {
        ASSERT_TRUE(v.count("cover_" + code)) << check.out;
        EXPECT_LT(v["cover_" + code], 1e-4) << check.out;
        EXPECT_LT(v["overlap_" + code], 1e-6) << check.out;
        EXPECT_EQ(v["unshared_" + code], 0) << check.out;
    }
}

}  // namespace
