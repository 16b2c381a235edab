// The example session lays the library's three layers on the house's outer walls and fills the south wall with the
// solid colour; the saved drawing holds the strata and audits clean.
#include <gtest/gtest.h>

#include "common/qxcad_run.h"

namespace {

using namespace qxrun;

TEST(ExampleSandwich, OuterWallsOfTheHouseBecomeSandwichWalls) {
    const std::string out = TempPath("example-sandwich.dxf").string();
    const std::string source = QX_SOURCE_DIR;
    const Result r = Qxcad({source + "/examples/house.dxf", "-s", source + "/examples/house.scr", "-o", out});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("7 walls were left out: thickness 0.150, the composition needs > 0.200."), std::string::npos)
        << r.out;
    const Result audit = Shell(
        "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); a=d.audit(); m=d.modelspace(); "
        "print(len(a.errors), len(m.query('INSERT[layer==\\\"S1TK0012H\\\"]')), "
        "len(m.query('LINE[layer==\\\"S1TK0012H\\\"]')), len(m.query('HATCH[layer==\\\"S1TK0012C\\\"]')))\" " +
        Quote(out));
    // Five outer walls (the south one in two at the entrance), each with a hatch and an insulation fill and two
    // boundaries; one solid fill.
    EXPECT_EQ(audit.out, "0 10 10 1\n") << audit.out;
}

}  // namespace
