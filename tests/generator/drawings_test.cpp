// Sections and views of drawings as users make them (written by ezdxf, as other programs write them), run through
// qxcad with the section script; what the run drew is read back from the saved drawing by ezdxf and compared with
// the lines computed by hand, layer, colour, linetype and all three co-ordinates.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/shell.h"
#include "generator_runs.h"

namespace {

namespace fs = std::filesystem;

using Lines = std::vector<std::string>;
using gentest::ParamFile;

constexpr double kPi = 3.14159265358979323846;

// Prints what the run added to model space (the entities after those of the drawing it opened), one line each, and
// the layers they lie on with their linetypes.
const char kDumpScript[] = R"(import sys, ezdxf
from ezdxf.math import OCS, Vec3
before = len(ezdxf.readfile(sys.argv[1]).modelspace())
doc = ezdxf.readfile(sys.argv[2])
def n(v): return '%.4f' % (0.0 if abs(v) < 5e-5 else v)
def p(v): return '(' + ','.join(n(c) for c in v) + ')'
layers = set()
for e in list(doc.modelspace())[before:]:
    head = e.dxftype() + ' ' + e.dxf.layer
    layers.add(e.dxf.layer)
    if e.dxf.get('color') is not None: head += ' c=%d' % e.dxf.color
    if e.dxf.get('linetype') is not None: head += ' lt=' + e.dxf.linetype
    if e.dxftype() == 'LINE':
        ends = sorted([p(e.dxf.start), p(e.dxf.end)])
    elif e.dxftype() == 'POINT':
        ends = [p(e.dxf.location)]
    else:
        head += ' w=' + n(e.dxf.default_start_width)
        ocs = OCS(e.dxf.extrusion)
        ends = sorted(p(ocs.to_wcs(Vec3(v.dxf.location.x, v.dxf.location.y, e.dxf.elevation.z))) for v in e.vertices)
    print(head + ': ' + ' '.join(ends))
for name in sorted(layers):
    print('LAYER ' + name + ' lt=' + doc.layers.get(name).dxf.linetype)
)";

// A test's folder: the drawing ezdxf writes, the parameter file, the run through qxcad and what it drew.
struct DrawingsTest : ::testing::Test {
    fs::path folder;
    std::string transcript;

    void SetUp() override {
        folder = fs::path(QX_TEST_TMP) / ("generator-drawings-" + std::to_string(getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string Python(const std::string& name, const std::string& script, const std::string& args = "") const {
        std::ofstream(folder / name) << script;
        const qxtest::ShellResult r =
            qxtest::Shell("cd " + folder.string() + " && /usr/bin/python3 " + name + (args.empty() ? "" : " " + args));
        EXPECT_EQ(r.status, 0) << r.out;
        return r.out;
    }

    // Writes the drawing (the body of a script with `doc` and `msp` at hand, saved afterwards), runs the section of
    // all its entities with the parameter file and answers what the run drew, sorted.
    Lines Run(const std::string& drawing, const ParamFile& params) {
        Python("drawing.py",
               "import ezdxf\ndoc = ezdxf.new('R2010')\nmsp = doc.modelspace()\n"
               "doc.layers.add('ABCDEFGH', color=1)\n" +
                   drawing + "\ndoc.saveas('in.dxf')\n");
        params.Write((folder / "QX243.INP").string());
        std::ofstream(folder / "run.scr") << "(qxadssa (ssget \"X\"))\n";
        const qxtest::ShellResult r =
            qxtest::Shell("cd " + folder.string() + " && " + QX_OUT_DIR + "/qxcad in.dxf -s run.scr -o out.dxf");
        EXPECT_EQ(r.status, 0) << r.out;
        transcript = r.out;
        std::istringstream drawn(Python("dump.py", kDumpScript, "in.dxf out.dxf"));
        Lines lines;
        for (std::string line; std::getline(drawn, line);) lines.push_back(line);
        std::sort(lines.begin(), lines.end());
        return lines;
    }
};

std::string Num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.4f", std::fabs(v) < 5e-5 ? 0.0 : v);
    return b;
}

std::string Point(double x, double y, double z) { return "(" + Num(x) + "," + Num(y) + "," + Num(z) + ")"; }

// A LINE as the dump shows it: the head (type, layer, colour, linetype), then its ends in sorted order.
std::string Line(const std::string& head, double x0, double y0, double z0, double x1, double y1, double z1) {
    std::string a = Point(x0, y0, z0), b = Point(x1, y1, z1);
    if (b < a) std::swap(a, b);
    return "LINE " + head + ": " + a + " " + b;
}

Lines Sorted(Lines lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The python that draws a box of six 3DFACEs from lo to hi into a layout.
const char kBoxFunction[] = R"(
def box(layout, lo, hi, **attribs):
    x0, y0, z0 = lo
    x1, y1, z1 = hi
    p = [(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0), (x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)]
    for f in ((0, 1, 2, 3), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)):
        layout.add_3dface([p[i] for i in f], dxfattribs=attribs)
)";

// A box in a block, its faces on layer "0" by layer, inserted with a colour of its own behind a box drawn in the
// model: the hidden stretch of its outline lies on the hidden-line layer derived from the reference's layer (dashed
// by the layer) and the visible stretches on the visible one, both in the reference's colour.
TEST_F(DrawingsTest, BlockOnLayerZeroWithItsOwnColourKeepsHiddenLinesHidden) {
    const Lines drawn = Run(std::string(kBoxFunction) + R"(
box(msp, (0, 0, 0), (1, 1, 1), layer='ABCDEFGH')
box(doc.blocks.new('CUBE'), (0, 0, 0), (1, 1, 1), layer='0')
msp.add_blockref('CUBE', (0.5, 2, 0.5), dxfattribs={'layer': 'ABCDEFGH', 'color': 3})
)",
                            ParamFile::View("0 -10 0", "0 10 0"));
    const std::string front = "ABCDE122A c=1 lt=CONTINUOUS", back = "ABCDE122A c=3 lt=CONTINUOUS",
                      hidden = "ABCDE122P c=3";
    EXPECT_EQ(drawn, Sorted({Line(front, 10, 0, 0, 11, 0, 0), Line(front, 10, 1, 0, 11, 1, 0),
                             Line(front, 10, 0, 0, 10, 1, 0), Line(front, 11, 0, 0, 11, 1, 0),
                             Line(back, 10.5, 1, 0, 10.5, 1.5, 0), Line(back, 10.5, 1.5, 0, 11.5, 1.5, 0),
                             Line(back, 11.5, 0.5, 0, 11.5, 1.5, 0), Line(back, 11, 0.5, 0, 11.5, 0.5, 0),
                             Line(hidden, 10.5, 0.5, 0, 11, 0.5, 0), Line(hidden, 10.5, 0.5, 0, 10.5, 1, 0),
                             "LAYER ABCDE122A lt=CONTINUOUS", "LAYER ABCDE122P lt=DASHED"}));
}

// A model frame whose plan is the world's XZ plane (its Z axis is the world's -Y) places the result in that plane:
// world x from the result's x, world z from its y.
struct TiltedFrameCase {
    const char* name;
    std::string drawing;
    ParamFile params;
    Lines expected;
};

ParamFile Tilted(ParamFile p) {
    p.x_axis = "1 0 0";
    p.y_axis = "0 0 1";
    return p;
}

// An arc of radius 1 from 0 to pi in the frame's plan with thickness 1 along its Z axis, seen from the open side:
// nine faces (arc step 0.5), every edge visible once.
Lines ArcInTiltedFrame() {
    Lines lines;
    const std::string head = "ABCDE122A c=1 lt=CONTINUOUS";
    for (int k = 0; k <= 9; ++k) {
        const double x = std::cos(k * kPi / 9);
        lines.push_back(Line(head, x, 0, 0, x, 0, 1));
        if (k == 9) break;
        const double next = std::cos((k + 1) * kPi / 9);
        lines.push_back(Line(head, x, 0, 0, next, 0, 0));
        lines.push_back(Line(head, x, 0, 1, next, 0, 1));
    }
    lines.push_back("LAYER ABCDE122A lt=CONTINUOUS");
    return Sorted(lines);
}

// A unit box of the frame cut through its middle: the square of four section polylines, x 11 to 12 and z 0 to 1.
Lines BoxCutInTiltedFrame() {
    const std::string head = "POLYLINE ABCDE122S w=0.5000: ";
    return Sorted({head + Point(11, 0, 0) + " " + Point(11, 0, 1), head + Point(11, 0, 0) + " " + Point(12, 0, 0),
                   head + Point(11, 0, 1) + " " + Point(12, 0, 1), head + Point(12, 0, 0) + " " + Point(12, 0, 1),
                   "LAYER ABCDE122S lt=CONTINUOUS"});
}

ParamFile ArcView() {
    ParamFile p = Tilted(ParamFile::View("0 -100 0", "0 100 0"));
    p.step = "0.5";
    p.offset = "0 0 0";
    return p;
}

TEST_F(DrawingsTest, ResultLiesInThePlanOfATiltedModelFrame) {
    const TiltedFrameCase cases[] = {
        {"arc",
         "msp.add_arc((0, 0, 0), 1, 0, 180, dxfattribs={'layer': 'ABCDEFGH', 'thickness': 1, 'extrusion': (0, -1, 0)})",
         ArcView(), ArcInTiltedFrame()},
        // The frame's unit box [0,1] x [0,1] x [0,1] is the world's x 0..1, y -1..0, z 0..1.
        {"box cut", std::string(kBoxFunction) + "box(msp, (0, -1, 0), (1, 0, 1), layer='ABCDEFGH')",
         Tilted(ParamFile()), BoxCutInTiltedFrame()},
    };
    for (const TiltedFrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(c.drawing, c.params), c.expected);
    }
}

// A closed lightweight polyline (as PLINE and RECTANG make) with an elevation, a thickness, a width and a bulge,
// seen from the front, beside an ellipse and a spline: the polyline is the old-style 2D polyline it replaced, four
// walls 0.5 to 1.5 high whose back wall is a half circle behind the front one; its inner verticals are hidden. The
// ellipse and the spline are not drawn, and the run says so.
TEST_F(DrawingsTest, LightweightPolylineIsTakenAndOtherKindsAreCounted) {
    ParamFile params = ParamFile::View("0 -100 0", "0 100 0");
    params.step = "0.5";
    params.offset = "0 0 0";
    const Lines drawn = Run(R"(
msp.add_lwpolyline([(0, 0, 0), (1, 0, 0), (1, 1, 1), (0, 1, 0)], format='xyb', close=True,
                   dxfattribs={'layer': 'ABCDEFGH', 'elevation': 0.5, 'thickness': 1, 'const_width': 0.1})
msp.add_ellipse((5, 5, 0), (2, 0, 0), 0.5, dxfattribs={'layer': 'ABCDEFGH'})
msp.add_spline([(0, 5, 0), (1, 6, 0), (2, 5, 0), (3, 6, 0)], dxfattribs={'layer': 'ABCDEFGH'})
)",
                            params);
    const std::string visible = "ABCDE122A c=1 lt=CONTINUOUS", hidden = "ABCDE122P c=1";
    Lines expected = {Line(visible, 0, 0.5, 0, 1, 0.5, 0), Line(visible, 0, 1.5, 0, 1, 1.5, 0),
                      Line(visible, 0, 0.5, 0, 0, 1.5, 0), Line(visible, 1, 0.5, 0, 1, 1.5, 0),
                      "LAYER ABCDE122A lt=CONTINUOUS",     "LAYER ABCDE122P lt=DASHED"};
    // The half circle about (0.5, 1) in nine steps (arc step 0.5).
    for (int k = 1; k < 9; ++k) {
        const double x = 0.5 + 0.5 * std::cos(k * kPi / 9);
        expected.push_back(Line(hidden, x, 0.5, 0, x, 1.5, 0));
    }
    EXPECT_EQ(drawn, Sorted(expected));
    EXPECT_NE(transcript.find("\nNot drawn, of a kind the section does not take: 1 ELLIPSE, 1 SPLINE."),
              std::string::npos)
        << transcript;
}

// An old-style 3D polyline as ezdxf writes it, its vertices and sequence end owned by the block record of the model
// space, seen from the front: each of its three segments is one line.
TEST_F(DrawingsTest, OldStyle3DPolylineOfAnotherProgram) {
    ParamFile params = ParamFile::View("0 -100 0", "0 100 0");
    params.offset = "0 0 0";
    const std::string head = "ABCDE122A c=1 lt=Continuous";
    EXPECT_EQ(Run("msp.add_polyline3d([(0, 0, 0), (1, 0, 1), (2, 0, 0), (3, 0, 1)], dxfattribs={'layer': 'ABCDEFGH'})",
                  params),
              Sorted({Line(head, 0, 0, 0, 1, 1, 0), Line(head, 1, 1, 0, 2, 0, 0), Line(head, 2, 0, 0, 3, 1, 0),
                      "LAYER ABCDE122A lt=CONTINUOUS"}));
}

}  // namespace
