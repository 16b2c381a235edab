// The sketch example: qxcad designs the small house's walls from the sketch in two passes; the saved drawing is
// audited clean by an independent reader.
#include <gtest/gtest.h>

#include "common/qxcad_run.h"

namespace {

using namespace qxrun;

TEST(SketchExample, WallsAreDesignedAndTheDrawingAuditsClean) {
    const std::string out = TempPath("sketch-house.dxf").string();
    const std::string source = QX_SOURCE_DIR;
    const Result r =
        Qxcad({source + "/examples/sketch_house.dxf", "-s", source + "/examples/sketch_house.scr", "-o", out});
    ASSERT_EQ(r.status, 0) << r.out;
    const Result audit = Shell(
        "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); a=d.audit(); "
        "m=d.modelspace(); "
        "w=set(k for x in m if x.xdata for k in x.xdata.data if k.startswith('$')); "
        "print(len(a.errors), len(w), len(m.query('ARC[layer==\\\"S1TK0012S\\\"]')), "
        "len(m.query('LINE[layer==\\\"0\\\"]')))\" " +
        Quote(out));
    // No audit error; seven walls: the four segments of the outer polyline, the bay and the two inner walls (an axis
    // split where others meet it stays one wall); the bay's two faces as plan ARCs; the sketch's two lines kept.
    EXPECT_EQ(audit.out, "0 7 2 2\n") << audit.out;
}

}  // namespace
