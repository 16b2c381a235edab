// The example session: qxcad draws the house's walls with the wall commands over its sketch and puts a sheet
// around the plan; the saved drawing is audited clean by an independent reader.
#include <gtest/gtest.h>

#include "common/qxcad_run.h"

namespace {

using namespace qxrun;

TEST(ExampleHouse, WallsAreDrawnAndTheDrawingAuditsClean) {
    const std::string out = TempPath("example-house.dxf").string();
    const std::string source = QX_SOURCE_DIR;
    const Result r = Qxcad({source + "/examples/house.dxf", "-s", source + "/examples/house.scr", "-o", out});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("Unable"), std::string::npos) << r.out;
    const Result audit = Shell(
        "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); a=d.audit(); "
        "m=d.modelspace(); "
        "w=set(k for x in m if x.xdata for k in x.xdata.data if k.startswith('$')); "
        "print(len(a.errors), len(w), len(m.query('ARC[layer==\\\"S1TK0012S\\\"]')))\" " +
        Quote(out));
    // No audit error; the outline of four walls (the south one in two pieces at the entrance), two partition walls
    // (the north one in two pieces at its doorway), the terrace of three pieces, two crossing partition walls (one
    // split at the crossing), the cupboard's two walls, the window, the four foundation strips under the outline and
    // their cross-section, the garden shed's four walls designed from its sketch; the terrace's arc as two plan ARCs.
    EXPECT_EQ(audit.out, "0 26 2\n") << audit.out;
}

}  // namespace
