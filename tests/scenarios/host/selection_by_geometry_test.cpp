// Selection and extents as a user meets them in qxcad: inserts are taken where their blocks draw (blocks inside
// blocks, arrays), hatches by their boundary, ellipses and splines by their curves, texts by their boxes. Each drawing
// is judged by where an independent reader finds its geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/qxcad_run.h"
#include "scenarios/host/written_drawing.h"

namespace {

using namespace qxrun;

// What drawing_box.py prints of a saved drawing, by its first word ("drawn", "extents", "view", "audit").
std::map<std::string, std::string> Box(const std::string& dxf) {
    const Result r = Shell("/usr/bin/python3 " QX_SOURCE_DIR "/tests/scenarios/host/drawing_box.py " + Quote(dxf));
    std::map<std::string, std::string> out;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        const auto space = line.find(' ');
        if (space != std::string::npos) out[line.substr(0, space)] = line.substr(space + 1);
    }
    return out;
}

// Runs a script on a drawing (a new one when `from` is empty) and saves the result under `name`.
std::string Drawing(const std::string& name, const std::string& script, const std::string& from = "") {
    const std::string out = TempPath(name + ".dxf").string();
    std::vector<std::string> args = {"--no-modules", "-s", Write(name + ".scr", script), "-o", out};
    if (!from.empty()) args.insert(args.begin() + 1, from);
    const Result r = Qxcad(args);
    EXPECT_EQ(r.status, 0) << r.out;
    return out;
}

// A fill placed at 0,0 draws a square from (500,500) to (510,510); a line runs from (0,0) to (10,10).
TEST(SelectionByGeometry, InsertAwayFromItsInsertionPoint) {
    const std::string fill = Drawing("fill", "RECTANG\n500,500\n510,510\n");
    const std::string drawing =
        Drawing("with-fill", "-INSERT\n" + fill + "\n0,0\n1\n1\n0\nLINE\n0,0\n10,10\n\nZOOM\nE\n");
    auto shown = Box(drawing);
    EXPECT_EQ(shown["drawn"], "0.0000 0.0000 510.0000 510.0000");
    EXPECT_EQ(shown["extents"], shown["drawn"]) << "the saved extents hold the fill";
    EXPECT_EQ(shown["view"].substr(0, 18), "255.0000 255.0000 ") << "ZOOM E shows the fill";
    EXPECT_EQ(shown["audit"], "0");

    const std::string windowed = Drawing("fill-window", "ERASE\nW\n495,495\n515,515\n\n", drawing);
    EXPECT_EQ(Box(windowed)["drawn"], "0.0000 0.0000 10.0000 10.0000") << "the window took the fill";
    const std::string picked = Drawing("fill-pick", "MOVE\n510,505\n\n0,0\n100,0\n", drawing);
    EXPECT_EQ(Box(picked)["drawn"], "0.0000 0.0000 610.0000 510.0000") << "the pick took the fill";
}

// A drawing of the fill moved by (100,0) is inserted turned a quarter: the fill lies at (-510..-500, 600..610).
TEST(SelectionByGeometry, NestedInsert) {
    const std::string fill = Drawing("inner-fill", "RECTANG\n500,500\n510,510\n");
    const std::string outer = Drawing("outer", "-INSERT\n" + fill + "\n100,0\n1\n1\n0\n");
    const std::string drawing = Drawing("nested", "-INSERT\n" + outer + "\n0,0\n1\n1\n90\nLINE\n0,0\n10,10\n\n");
    EXPECT_EQ(Box(drawing)["extents"], "-510.0000 0.0000 10.0000 610.0000");
    const std::string picked = Drawing("nested-pick", "ERASE\n-500,605\n\n", drawing);
    EXPECT_EQ(Box(picked)["drawn"], "0.0000 0.0000 10.0000 10.0000");
    const std::string crossed = Drawing("nested-crossing", "ERASE\nC\n-505,609\n-504,620\n\n", drawing);
    EXPECT_EQ(Box(crossed)["drawn"], "0.0000 0.0000 10.0000 10.0000");
}

// Rings of radius 1 in three columns 10 apart and two rows 20 apart from (0,-50), and a hatch whose boundary is the
// square (40,40)-(50,50): a crossing at the last ring and a pick on the hatch's edge take them.
TEST(SelectionByGeometry, ArrayAndHatch) {
    const std::string drawing = Written("array-hatch",
                                        "ring = doc.blocks.new('RING')\n"
                                        "ring.add_circle((0, 0), 1)\n"
                                        "msp.add_blockref('RING', (0, -50)).grid(size=(2, 3), spacing=(20, 10))\n"
                                        "hatch = msp.add_hatch(color=3)\n"
                                        "hatch.paths.add_polyline_path([(40, 40), (50, 40), (50, 50), (40, 50)])\n"
                                        "msp.add_line((0, 0), (10, 10))\n");
    const std::string saved = Drawing("array-hatch-saved", "ZOOM\nE\n", drawing);
    EXPECT_EQ(Box(saved)["extents"], "-1.0000 -51.0000 50.0000 50.0000");
    const std::string erased = Drawing("array-hatch-erased", "ERASE\nC\n19,-29\n25,-25\n50,45\n\n", drawing);
    EXPECT_EQ(Box(erased)["drawn"], "0.0000 0.0000 10.0000 10.0000");
    const std::string windowed = Drawing("array-hatch-window", "ERASE\nW\n-2,-52\n51,51\n0,0\n\n", drawing);
    EXPECT_EQ(Box(windowed)["drawn"], "") << "the window took the whole array and the hatch, the pick the line";
}

// Four curves, each reaching further than the others on one side: a cubic spline whose control points swing to +-40
// while the curve stays within +-11.547 (0..30); a quarter circle of radius 20 about (50,0) as a rational spline, the
// highest; the right half of an ellipse about (100,-20) whose extrusion points down (its minor axis, 5, mirrored),
// the lowest; a full ellipse about (130,0), 10 high and 5 wide, the rightmost.
TEST(SelectionByGeometry, EllipsesAndSplinesByTheirCurves) {
    const std::string drawing =
        Written("curves",
                "import math\n"
                "msp.add_open_spline([(0, 0), (10, 40), (20, -40), (30, 0)], degree=3)\n"
                "msp.add_rational_spline([(50, 20), (70, 20), (70, 0)], [1, math.sqrt(0.5), 1], degree=2)\n"
                "msp.add_ellipse((100, -20), major_axis=(0, 10), ratio=0.5, start_param=0, end_param=math.pi, "
                "dxfattribs={'extrusion': (0, 0, -1)})\n"
                "msp.add_ellipse((130, 0), major_axis=(0, 10), ratio=0.5)\n");
    const std::string saved = Drawing("curves-saved", "ZOOM\nE\n", drawing);
    EXPECT_EQ(Box(saved)["extents"], "0.0000 -30.0000 135.0000 20.0000");
    EXPECT_EQ(Box(saved)["extents"], Box(saved)["drawn"]);

    struct Case {
        const char* script;
        const char* drawn;  // what is left
    };
    const Case cases[] = {
        {"ERASE\nW\n-1,-12\n31,12\n\n", "50.0000 -30.0000 135.0000 20.0000"},  // the control points lie outside
        {"ERASE\n6.3397,11.547\n\n", "50.0000 -30.0000 135.0000 20.0000"},     // the spline's top
        {"ERASE\n64.1421,14.1421\n\n", "0.0000 -30.0000 135.0000 11.5470"},    // the quarter circle at 45 degrees
        {"ERASE\n105,-20\n\n", "0.0000 -11.5470 135.0000 20.0000"},            // the half ellipse's right end
        {"ERASE\nC\n94,-21\n96,-19\n\n", "0.0000 -30.0000 135.0000 20.0000"},  // where its other half would be
        {"ERASE\nC\n124,-1\n126,1\n\n", "0.0000 -30.0000 105.0000 20.0000"},   // the full ellipse's left end
    };
    for (const Case& c : cases) {
        const std::string erased = Drawing("curves-erased", std::string("ZOOM\nC\n0,0\n10\n") + c.script, drawing);
        EXPECT_EQ(Box(erased)["drawn"], c.drawn) << c.script;
    }
}

// A text turned upright, 10 characters 2 high at the origin, reaches (-2,20) at the host's estimate of one height a
// character; a right-aligned one 1 high and twice as wide ends at (50,10); two lines of MTEXT 3 high centred at
// (20,-5) reach down to -9. ZOOM E shows them all, and a crossing at the top of the upright text takes it.
TEST(SelectionByGeometry, TextsByTheirBoxes) {
    const std::string drawing = Written(
        "texts",
        "from ezdxf.enums import TextEntityAlignment\n"
        "msp.add_text('ABCDEFGHIJ', dxfattribs={'height': 2, 'rotation': 90, 'insert': (0, 0)})\n"
        "msp.add_text('RIGHT', dxfattribs={'height': 1, 'width': 2}).set_placement((50, 10), "
        "align=TextEntityAlignment.TOP_RIGHT)\n"
        "msp.add_mtext('ONE\\\\PTWO', dxfattribs={'insert': (20, -5), 'char_height': 3, 'attachment_point': 5})\n");
    const std::string saved = Drawing("texts-saved", "ZOOM\nE\n", drawing);
    EXPECT_EQ(Box(saved)["extents"], "-2.0000 -9.0000 50.0000 20.0000");
    EXPECT_EQ(Box(saved)["view"], "24.0000 5.5000 32.7600");
    const std::string crossed = Drawing("texts-crossed", "ERASE\nC\n-2.5,18\n-1.5,19\n\n", saved);
    EXPECT_EQ(Box(crossed)["extents"], "15.5000 -9.0000 50.0000 10.0000");
}

// Twelve references to the block of the level below on each of 8 levels, the top one turned a quarter: 12^8 lines
// and circles drawn out, measured from each block's own box. At 2 levels the saved extents are the drawn ones.
TEST(SelectionByGeometry, NestedReferencesAreMeasuredOnceABlock) {
    auto nested = [](int levels) {
        const std::string count = std::to_string(levels);
        return Written("nested-" + count, "levels = " + count +
                                              "\n"
                                              "block = doc.blocks.new('B0')\n"
                                              "block.add_line((0, 0), (1, 1))\n"
                                              "block.add_circle((0.5, 0.5), 0.5)\n"
                                              "for k in range(1, levels + 1):\n"
                                              "    block = doc.blocks.new(f'B{k}')\n"
                                              "    for i in range(12):\n"
                                              "        block.add_blockref(f'B{k - 1}', (i * 12 ** (k - 1), 0))\n"
                                              "msp.add_blockref(block.name, (0, 0), dxfattribs={'rotation': 90})\n");
    };
    auto small = Box(Drawing("nested-2-saved", "", nested(2)));
    EXPECT_EQ(small["extents"], "-1.0000 0.0000 0.0000 144.0000");
    EXPECT_EQ(small["extents"], small["drawn"]);
    const std::string deep = Drawing("nested-8-saved", "ZOOM\nE\n", nested(8));
    // The saved extents, read from the file: the reader would draw every line out.
    const std::string text = Read(deep);
    ASSERT_NE(text.find("$EXTMIN"), std::string::npos);
    std::istringstream header(text.substr(text.find("$EXTMIN")));
    std::string name, code;
    double x0, y0, z0, x1, y1;
    header >> name >> code >> x0 >> code >> y0 >> code >> z0 >> code >> name >> code >> x1 >> code >> y1;
    EXPECT_EQ(name, "$EXTMAX");
    EXPECT_DOUBLE_EQ(x0, -1);
    EXPECT_DOUBLE_EQ(y0, 0);
    EXPECT_NEAR(x1, 0, 1e-6);
    EXPECT_DOUBLE_EQ(y1, 429981696) << "12^8 high";
}

// Four levels of twelve references to the block below, each turned by 7.5 degrees times its place and scaled 0.9: the
// saved extents and the view ZOOM E makes hold what the reader draws out, within a hundredth of its size (a block's
// box turned at every level grows by a third here).
TEST(SelectionByGeometry, TurnedNestedReferencesKeepTheirExtents) {
    const std::string drawing = Written("turned-nested",
                                        "block = doc.blocks.new('B0')\n"
                                        "block.add_line((0, 0), (1, 0))\n"
                                        "for k in range(1, 5):\n"
                                        "    block = doc.blocks.new(f'B{k}')\n"
                                        "    for i in range(12):\n"
                                        "        block.add_blockref(f'B{k - 1}', (i, 0), "
                                        "dxfattribs={'rotation': 7.5 * i, 'xscale': 0.9, 'yscale': 0.9})\n"
                                        "msp.add_blockref('B4', (0, 0))\n");
    auto shown = Box(Drawing("turned-nested-saved", "ZOOM\nE\n", drawing));
    auto numbers = [](const std::string& line) {
        std::istringstream in(line);
        std::vector<double> out;
        for (double v; in >> v;) out.push_back(v);
        return out;
    };
    const std::vector<double> drawn = numbers(shown["drawn"]), saved = numbers(shown["extents"]);
    const std::vector<double> view = numbers(shown["view"]);
    ASSERT_EQ(drawn.size(), 4u);
    ASSERT_EQ(saved.size(), 4u);
    ASSERT_EQ(view.size(), 3u);
    const double width = drawn[2] - drawn[0], height = drawn[3] - drawn[1], size = std::max(width, height);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(saved[k], drawn[k], size / 100) << shown["extents"] << " drawn " << shown["drawn"];
    EXPECT_NEAR(view[0], (drawn[0] + drawn[2]) / 2, size / 100) << shown["view"];
    EXPECT_NEAR(view[1], (drawn[1] + drawn[3]) / 2, size / 100) << shown["view"];
    EXPECT_NEAR(view[2], std::max(height, width * 0.6) * 1.05, size / 100) << "ZOOM E fits the drawing";
}

}  // namespace
