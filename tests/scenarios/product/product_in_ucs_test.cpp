// The product's commands in a turned and moved UCS, run through qxcad as a user runs them: typed points are read in
// the UCS, so each drawing equals the same input drawn in the world, turned and moved as the UCS is (compared in
// world coordinates by ezdxf).
#include <gtest/gtest.h>

#include <string>

#include "product_session.h"

namespace {

using producttest::CompareDrawings;
using producttest::SavedDrawing;

// The UCS: its origin at (2,1) of the world, turned by 30 degrees about its Z axis.
const std::string kUcs = "UCS\n2,1,0\n\nUCS\nZ\n30\n";

// Runs the input once in the world and once in the UCS, and compares the drawings.
std::string DrawnAlike(const std::string& name, const std::string& input, const std::string& ucs = kUcs) {
    const std::string world = SavedDrawing(name + "-world", input);
    const std::string turned = SavedDrawing(name + "-ucs", ucs + input);
    if (world.empty() || turned.empty()) return "qxcad failed";
    return CompareDrawings(world, turned, 30, 2, 1);
}

// A run of walls with a corner, each segment one part with its plan lines, faces and axis.
TEST(ProductInUcs, WallRun) {
    const std::string out = DrawnAlike("walls", "(setq QXE5 0)\nqx050-00x\nclick accept\n0,0\n4,0\n4,3\n1,5\nFinish\n");
    EXPECT_EQ(out.rfind("same ", 0), 0u) << out;
}

// A hole through a wall, its faces, caps and the text of its dimensions on a leader.
TEST(ProductInUcs, HoleInAWall) {
    const std::string out = DrawnAlike("hole",
                                       "(setq QXE5 0)\nqx050-00x\nclick accept\n0,0\n5,0\nFinish\n"
                                       "qx254x\n1.25,0.15\nset depth_hole_edit 0.3\nclick accept\n2,2\n0\n");
    EXPECT_EQ(out.rfind("same ", 0), 0u) << out;
}

// A standard sheet over a drawn rectangle, inserted at the point given after the dialog. The sheet command works in
// the UCS of the current floor, named by its code ("01" in a new drawing): the turned UCS is saved under that name.
TEST(ProductInUcs, SheetFrame) {
    const std::string out = DrawnAlike("sheet",
                                       "(setq QX_UNITS_M-MM T)\n(setq qxmer 50)\n"
                                       "QXFORMATx\n0,0\n14850,10500\nexpect FormatDlg\nselect 1007 0\n"
                                       "click 1\n1000,-500\n",
                                       kUcs + "UCS\nS\n01\n");
    EXPECT_EQ(out.rfind("same ", 0), 0u) << out;
}

}  // namespace
