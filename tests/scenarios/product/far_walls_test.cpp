// Walls of a drawing that lie far from the origin, as a drawing file may carry them: the sandwich command reads them
// without overflowing.
#include <gtest/gtest.h>

#include <string>

#include "common/qxcad_run.h"

namespace {

using namespace qxrun;

TEST(FarWalls, SandwichReadsAWallAt1e300) {
    const std::string near = TempPath("near-wall.dxf").string(), far = TempPath("far-wall.dxf").string();
    const std::string wall =
        "(setq QXA1 0.0 QXD1 0.3 QXD1N 0.15 QXH1 2.8 QXB1 0.0 QXE1 0 QXE3 1 QXZT 0 QXZV 0 QXHP 0 QXSP 0 QXE5 1 "
        "QX_050_5 1 QX_050_6 1 QX_050_7 0 QX_SOLID_COLOR 8 QX_SOLID 0 QXZO \"3\")\n"
        "qx050-00x\nclick accept\n0,0\n5,0\nFinish\n";
    ASSERT_EQ(Qxcad({"-s", Write("near-wall.scr", wall), "-o", near}).status, 0);
    ASSERT_EQ(Shell("/usr/bin/python3 -c \"import ezdxf,sys\n"
                    "d=ezdxf.readfile(sys.argv[1])\n"
                    "for e in d.modelspace(): e.translate(1e300, 0, 0)\n"
                    "d.saveas(sys.argv[2])\" " +
                    Quote(near) + " " + Quote(far))
                  .status,
              0);
    const Result r = Qxcad({far, "-s", Write("far-sandwich.scr", "qx057x\nclick accept\nall\n\n")});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("runtime error"), std::string::npos) << r.out;
}

}  // namespace
