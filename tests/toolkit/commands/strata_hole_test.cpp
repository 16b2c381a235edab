// Strata cut by a border that lies wholly inside a fill, run through qxcad: the fill leaves the border's area open,
// as a hole, and still covers the rest of its strip (judged with shapely on the saved drawing's hatch lines).
#include <gtest/gtest.h>

#include <string>

#include "common/qxcad_run.h"

namespace {

using namespace qxrun;

// A rectangle 6 x 4 of walls 0.3 thick around their axis; the library's third composition (a hatch 0.1 on the
// outside, an insulation 0.1, a free core) on all of them, the outer face of the bottom wall picked; a border in the
// middle of the bottom wall's hatch strip (y -0.15 to -0.05), away from its edges; the strata cut by it.
const char* const kScript =
    "(qx058_init)\n"
    "(setq QXA1 0.0 QXD1 0.3 QXD1N 0.15 QXH1 2.8 QXB1 0.0 QXE1 0 QXE3 1 QXZT 0 QXZV 0 QXHP 0 QXSP 0 QXE5 1 "
    "QX_050_5 1 QX_050_6 1 QX_050_7 0 QX_SOLID_COLOR 8 QX_SOLID 0 QXZO \"3\")\n"
    "qx050-00x\nclick accept\n0,0\n6,0\n6,4\n0,4\nClose\n"
    "qx057x\nclick library_button\nclick image3\nclick accept\nclick accept\nALL\n\n3,-0.15\n"
    "PLINE\n2,-0.13\n3,-0.13\n3,-0.07\n2,-0.07\nC\n"
    "(qx0574)\nALL\n\n2.5,-0.13\nNo\n";

// The hatch lines of the fill strata on the strata layer: how long they run inside the border, and whether they
// are as dense round the border as further along the strip (well inside the wall's length and its faces).
const char* const kCheck = R"PY(
import sys, ezdxf
from shapely.geometry import LineString, box
from shapely.ops import unary_union
doc = ezdxf.readfile(sys.argv[1])
lines = []
for insert in doc.modelspace().query("INSERT[layer=='S1TK0012H']"):
    lines += [LineString([e.dxf.start.vec2, e.dxf.end.vec2]) for e in insert.virtual_entities() if e.dxftype() == "LINE"]
hatch = unary_union(lines)
border = box(2, -0.13, 3, -0.07)
around = box(1.5, -0.145, 3.5, -0.055).difference(border)
further = box(3.8, -0.145, 5.5, -0.055)
density = lambda area: hatch.intersection(area).length / area.area
inside = hatch.intersection(border.buffer(-0.0001)).length
print("%.6f %s" % (inside, "dense" if abs(density(around) / density(further) - 1) < 0.03 else "thin"))
)PY";

TEST(StrataHole, BorderInsideAFillLeavesAHole) {
    const std::string script = Write("strata-hole.scr", kScript);
    const std::string out = TempPath("strata-hole.dxf").string();
    const Result r = Qxcad({"-s", script, "-o", out});
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string check = Write("strata-hole.py", kCheck);
    const Result judged = Shell("/usr/bin/python3 " + Quote(check) + " " + Quote(out));
    ASSERT_EQ(judged.status, 0) << judged.out;
    EXPECT_EQ(judged.out, "0.000000 dense\n") << "open inside the border, hatched round it";
}

}  // namespace
