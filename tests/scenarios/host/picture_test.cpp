// The picture qxcad draws with --png, judged by what must hold of its pixels: the drawing is visible, MTEXT and the
// text of dimensions are drawn, dashed lines have gaps, ellipses and splines are drawn along their curves.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "common/qxcad_run.h"
#include "scenarios/host/written_drawing.h"

namespace {

using namespace qxrun;

// What picture.py prints of a picture for the commands, line by line.
std::vector<std::string> Looked(const std::string& png, const std::string& commands = "") {
    const Result r =
        Shell("/usr/bin/python3 " QX_SOURCE_DIR "/tests/scenarios/host/picture.py " + Quote(png) + " " + commands);
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<int> Numbers(const std::string& line) {
    std::istringstream in(line.substr(line.find(' ') + 1));
    std::vector<int> out;
    for (int n; in >> n;) out.push_back(n);
    return out;
}

// A drawing that qxcad saves after running a script on a new one.
std::string Saved(const std::string& name, const std::string& script) {
    const std::string out = TempPath(name + ".dxf").string();
    const Result r = Qxcad({"--no-modules", "-o", out}, script);
    EXPECT_EQ(r.status, 0) << r.out;
    return out;
}

// What picture.py prints, with the commands, of the picture qxcad draws of a drawing after running a script on it.
std::vector<std::string> Pictured(const std::string& drawing, const std::string& script,
                                  const std::string& commands = "") {
    const std::string png = TempPath("picture.png").string();
    const Result r = Qxcad({"--no-modules", drawing, "--png", png, "-s", Write("picture.scr", script)});
    EXPECT_EQ(r.status, 0) << r.out;
    return Looked(png, commands);
}

// A drawing far from the origin whose saved view is at the origin is drawn whole, clear of the picture's border.
TEST(Picture, DrawingOutsideItsSavedViewIsShownWhole) {
    const auto lines = Pictured(Saved("far", "LINE\n100000,100000\n100100,100050\n\nZOOM\nC\n0,0\n10\n"), "");
    ASSERT_GE(lines.size(), 2u);
    const std::vector<int> lit = Numbers(lines[1]);  // count, then the box
    ASSERT_EQ(lit.size(), 5u) << lines[1];
    EXPECT_GT(lit[1], 2);
    EXPECT_GT(lit[2], 2);
    EXPECT_LT(lit[3], 997);
    EXPECT_LT(lit[4], 597);
    EXPECT_GT(lit[3] - lit[1], 900) << "the line fills the picture's width but its margin";
}

// A view saved inside a circle far larger than it, which crosses none of its lines, shows the drawing's extents: the
// circle whole, clear of the picture's border.
TEST(Picture, ViewInsideAHugeCircleShowsTheExtents) {
    const auto lines = Pictured(Saved("inside", "CIRCLE\n0,0\n100000\nLINE\n10,10\n20,20\n\nZOOM\nC\n0,0\n10\n"), "");
    ASSERT_GE(lines.size(), 2u);
    const std::vector<int> lit = Numbers(lines[1]);
    ASSERT_EQ(lit.size(), 5u) << lines[1];
    // The circle is 95% of the picture's 600 pixels high, about its middle.
    EXPECT_NEAR(lit[2], 15, 2);
    EXPECT_NEAR(lit[4], 585, 2);
    EXPECT_NEAR(lit[1], 215, 2);
    EXPECT_NEAR(lit[3], 785, 2);
}

// At ten pixels a unit (the view from (0,0) to (100,60)), the pixel (x, y) is the point (x/10, 60 - y/10). An ellipse
// about (30,30) 20 high and 10 wide passes (20,30) and (30,50) but not its centre; the cubic spline from (50,30)
// through control points (60,70) and (70,-10) to (80,30) reaches up to (56.34,41.55), well below its first control
// leg.
TEST(Picture, EllipsesAndSplinesAlongTheirCurves) {
    const std::string drawing = Written("picture-curves",
                                        "msp.add_ellipse((30, 30), major_axis=(0, 10), ratio=0.5)\n"
                                        "msp.add_open_spline([(50, 30), (60, 70), (70, -10), (80, 30)], degree=3)\n");
    const auto lines = Pictured(drawing, "ZOOM\nW\n0,0\n100,60\n",
                                "count 248 298 252 302 count 298 198 302 202 count 290 290 310 310 "
                                "count 560 181 566 187 count 545 95 555 105");
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_GT(Numbers(lines[2])[0], 0) << "the ellipse's left end";
    EXPECT_GT(Numbers(lines[3])[0], 0) << "the ellipse's top";
    EXPECT_EQ(Numbers(lines[4])[0], 0) << "its centre";
    EXPECT_GT(Numbers(lines[5])[0], 0) << "the spline's top";
    EXPECT_EQ(Numbers(lines[6])[0], 0) << "its first control leg";
}

// At ten pixels a unit (the view from (0,0) to (100,60)), the pixel (x, y) is the point (x/10, 60 - y/10). MTEXT
// "AB CD EF" 3 high at (10,50), wrapped at a width of 8, lies in (100..180, 100..200) and nowhere right of it; a line
// along y = 19.95 in the reader's DASHED (dashes 1.27, gaps 0.254) has dashes of 12 or 13 pixels and gaps of 2 or 3;
// the text of a dimension from (30,5) to (70,5) stands above its line at y = 10.
TEST(Picture, TextsAndLinetypes) {
    const std::string drawing = Written("picture-texts",
                                        "msp.add_mtext('AB CD EF', dxfattribs={'insert': (10, 50), 'char_height': 3, "
                                        "'width': 8, 'attachment_point': 1})\n"
                                        "msp.add_line((10, 19.95), (90, 19.95), dxfattribs={'linetype': 'DASHED'})\n"
                                        "msp.add_linear_dim(base=(50, 10), p1=(30, 5), p2=(70, 5), "
                                        "override={'dimtxt': 3}).render()\n");
    const auto lines = Pictured(drawing, "ZOOM\nW\n0,0\n100,60\n",
                                "count 100 100 180 200 count 190 90 400 200 runs 400 150 850 count 400 440 600 498");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_GT(Numbers(lines[2])[0], 200) << "the MTEXT is drawn";
    EXPECT_EQ(Numbers(lines[3])[0], 0) << "wrapped at its width";
    const std::vector<int> runs = Numbers(lines[4]);
    ASSERT_GT(runs.size(), 10u) << lines[4];
    for (std::size_t i = 1; i + 1 < runs.size(); ++i) {
        if (runs[i] > 0)
            EXPECT_NEAR(runs[i], 12.7, 1) << lines[4];
        else
            EXPECT_NEAR(-runs[i], 2.54, 1) << lines[4];
    }
    EXPECT_GT(Numbers(lines[5])[0], 100) << "the dimension's text is drawn";
}

// A TEXT of no width (41 0) draws nothing and leaves the rest of the picture: the line after it is drawn.
TEST(Picture, TextOfNoWidthLeavesTheRest) {
    const std::string drawing = Write("no-width.dxf",
                                      "0\nSECTION\n2\nENTITIES\n"
                                      "0\nTEXT\n8\n0\n10\n1\n20\n1\n30\n0\n40\n2\n41\n0\n1\nZERO\n"
                                      "0\nLINE\n8\n0\n10\n10\n20\n19.95\n30\n0\n11\n90\n21\n19.95\n31\n0\n"
                                      "0\nENDSEC\n0\nEOF\n");
    const auto lines = Pictured(drawing, "ZOOM\nW\n0,0\n100,60\n", "count 100 400 900 400");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_GT(Numbers(lines[2])[0], 790);
}

// A text of any height, width factor or place is drawn without harm to the rest, and the drawing is saved before the
// picture is drawn. At ten pixels a unit (the view from (0,0) to (100,60)), the "I" of a text 10000 high has its stem
// about 1340..2700 units right of its start and 0..10000 above it: started at (-1500,-5000) the stem covers the
// whole view, started at (-50,-5000) it lies right of the view. Narrowed a million billion times, the stem of an "I"
// 1e15 high started at (50,30) is a column of one or two pixels up from y = 30. A height beyond any picture, and a
// mirrored text far off, light nothing in the view; the line along y = 5.05 is drawn in every case.
TEST(Picture, TextsOfAnySize) {
    struct Case {
        std::string at, height, width;
        int lit_least, lit_most;  // of the 801 x 401 pixels of the view's middle
    };
    const Case cases[] = {
        {"-1500 -5000", "10000.0", "1.0", 801 * 401, 801 * 401},
        {"-50 -5000", "10000.0", "1.0", 0, 0},
        {"50 30", "1e15", "1e-15", 201, 402},
        {"-1500 -5000", "1e300", "1.0", 0, 0},
        {"-1e12 30", "2.0", "-1.0", 0, 0},
    };
    const std::string out = TempPath("big-text.dxf").string(), png = TempPath("big-text.png").string();
    for (const Case& c : cases) {
        fs::remove(out);
        fs::remove(png);
        const std::string script = "(entmake '((0 . \"TEXT\") (10 " + c.at + " 0.0) (40 . " + c.height + ") (41 . " +
                                   c.width + ") (1 . \"I\")))\nLINE\n10,5.05\n90,5.05\n\nZOOM\nW\n0,0\n100,60\n";
        const Result r = Qxcad({"--no-modules", "-s", Write("big-text.scr", script), "-o", out, "--png", png});
        EXPECT_EQ(r.status, 0) << script << r.out;
        EXPECT_EQ(Geometry(out), "TEXT\nLINE 10,5.05 90,5.05\n") << script;
        const auto lines = Looked(png, "count 100 100 900 500 count 100 549 900 549");
        ASSERT_EQ(lines.size(), 4u) << script;
        EXPECT_GE(Numbers(lines[2])[0], c.lit_least) << script;
        EXPECT_LE(Numbers(lines[2])[0], c.lit_most) << script;
        EXPECT_GT(Numbers(lines[3])[0], 790) << script;
    }
}

// Lines and fills that reach thousands of pictures away are drawn where they cross the view and nowhere else. At ten
// pixels a unit, a line along y = 30.05 from x = -1e9 to 1e9 is row 299 across the picture, while a line and a SOLID
// beyond y = 1e6 light nothing. A SOLID from (-1e9,-1e9) and (1e9,-1e9) to (1e9+50,1e9) crosses the view along its
// left side, x = 25 + y: it covers the view right of x = 87 and leaves it dark left of x = 24 (a line inside it, along
// the view's foot, keeps the view from showing the extents).
TEST(Picture, LinesAndFillsFarBeyondThePicture) {
    const std::string zoom = "ZOOM\nW\n0,0\n100,60\n";
    auto lines = Pictured(Saved("far-lines",
                                "LINE\n-1e9,30.05\n1e9,30.05\n\nLINE\n-1e9,1e6\n1e9,1000001\n\n"
                                "(entmake '((0 . \"SOLID\") (10 -1e9 1e6 0.0) (11 1e9 1e6 0.0) "
                                "(12 0.0 1e9 0.0) (13 0.0 1e9 0.0)))\n"),
                          zoom);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "lit 1000 0 299 999 299");
    lines = Pictured(Saved("far-solid",
                           "(entmake '((0 . \"SOLID\") (10 -1e9 -1e9 0.0) (11 1e9 -1e9 0.0) "
                           "(12 1000000050.0 1e9 0.0) (13 1000000050.0 1e9 0.0)))\nLINE\n60,0.05\n100,0.05\n\n"),
                     zoom, "count 870 0 999 599 count 0 0 239 599");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "count 78000");
    EXPECT_EQ(lines[3], "count 0");
}

// At ten pixels a unit, a reference to a block of references to a short line, a fifth of a pixel long, is drawn as
// the pixel it falls in, which its lines, stroked as they are, would not light: pixel (50,299) spans (5..5.1,
// 30..30.1), and the lines run from (5.01,30.04) to (5.03,30.04), clear of its middle. Beside it the same reference
// stretched to three pixels is drawn as its lines; below it a reference to a block of an attribute definition alone,
// which the screen does not draw, lights nothing.
TEST(Picture, ReferenceWithinAPixelIsThatPixel) {
    const std::string drawing = Written("picture-tiny",
                                        "inner = doc.blocks.new('DOT')\n"
                                        "inner.add_line((0, 0), (0.01, 0))\n"
                                        "outer = doc.blocks.new('DOTS')\n"
                                        "outer.add_blockref('DOT', (0, 0))\n"
                                        "outer.add_blockref('DOT', (0.01, 0))\n"
                                        "msp.add_blockref('DOTS', (5.01, 30.04), dxfattribs={'color': 3})\n"
                                        "msp.add_blockref('DOTS', (20.01, 30.04), dxfattribs={'xscale': 15})\n"
                                        "doc.blocks.new('TAG').add_attdef('NAME', (0, 0))\n"
                                        "msp.add_blockref('TAG', (5.05, 20.05))\n");
    const auto lines = Pictured(drawing, "ZOOM\nW\n0,0\n100,60\n",
                                "count 50 299 50 299 count 40 290 60 310 count 200 299 203 299 count 45 395 55 405");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(Numbers(lines[2])[0], 1) << "the reference is its pixel";
    EXPECT_EQ(Numbers(lines[3])[0], 1) << "and nothing round it";
    EXPECT_GE(Numbers(lines[4])[0], 2) << "the longer one is drawn as its lines";
    EXPECT_EQ(Numbers(lines[5])[0], 0) << "an attribute definition shows nothing";
}

}  // namespace
