// The host's drawing commands as a user runs them: runs of points with U, points, picks and numbers beyond the input
// bound, arcs through three points on one line, a drawing whose handles are used up.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/qxcad_run.h"

namespace {

using namespace qxrun;

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Lines and light polylines as ezdxf reads them, one a line: "LINE 0,0 5,0", "LWPOLYLINE 0,0 5,0 5,-3".
std::string Drawn(const std::string& dxf) {
    return Shell(
               "/usr/bin/python3 -c \"import ezdxf,sys\n"
               "f=lambda v: ','.join('%g' % round(c, 3) for c in (v[0], v[1]))\n"
               "for e in ezdxf.readfile(sys.argv[1]).modelspace():\n"
               "  t=e.dxftype()\n"
               "  if t=='LINE': print(t, f(e.dxf.start), f(e.dxf.end))\n"
               "  elif t=='LWPOLYLINE': print(t, ' '.join(f(p) for p in e.get_points('xy')))\n"
               "  else: print(t)\" " +
               Quote(dxf))
        .out;
}

// After U in a run the last point is the run's present end: a relative point goes on from there.
TEST(DrawingRuns, RelativePointAfterUndoGoesOnFromThePresentEnd) {
    struct Case {
        const char* script;
        const char* drawn;
    };
    const Case cases[] = {
        {"LINE\n0,0\n5,0\n5,5\nU\n@0,-3\n\n", "LINE 0,0 5,0\nLINE 5,0 5,-3\n"},
        {"LINE\n0,0\n5,0\n5,5\nU\n@0,-5\n\n", "LINE 0,0 5,0\nLINE 5,0 5,-5\n"},
        {"LINE\n0,0\n5,0\n5,5\nU\nU\n@2,0\n\n", "LINE 0,0 2,0\n"},
        {"PLINE\n0,0\n5,0\n5,5\nU\n@0,-3\n\n", "LWPOLYLINE 0,0 5,0 5,-3\n"},
        {"PLINE\n0,0\n5,0\nA\n10,5\nU\n@0,-3\n\n", "LWPOLYLINE 0,0 5,0 5,-3\n"},  // an arc undone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string out = TempPath("run-undo.dxf").string();
        const Result r = Qxcad({"--no-modules", "-s", Write("run-undo.scr", c.script), "-o", out});
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(Drawn(out), c.drawn) << r.out;
    }
}

// Three points of ARC or CIRCLE 3P on one line are a refused answer: the command ends, the script fails at that
// point's line and the session goes on.
TEST(DrawingRuns, CollinearPointsOfAnArcOrCircleFailTheScript) {
    const std::pair<std::string, int> cases[] = {
        {"ARC\n0,0\n1,1\n2,2\nLINE\n0,0\n1,0\n\n", 4},
        {"CIRCLE\n3P\n0,0\n1,1\n2,2\nLINE\n0,0\n1,0\n\n", 5},
    };
    for (const auto& [script, line] : cases) {
        const std::string out = TempPath("collinear.dxf").string();
        const Result r = Qxcad({"--no-modules", "-s", Write("collinear.scr", script), "-o", out});
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find("collinear.scr line " + std::to_string(line) + ": Points are collinear."),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(Count(r.out, "2,2\nPoints are collinear.\nCommand: "), 1) << r.out;
        EXPECT_EQ(Drawn(out), "LINE 0,0 1,0\n");
    }
}

// A pick beyond the input bound, of one object or at "Select objects: ", is refused with the reason and asked again:
// the script fails at its line and the pick after it is taken.
TEST(DrawingRuns, PicksBeyondTheBoundAreRefusedAndAskedAgain) {
    struct Case {
        std::string script;
        std::string drawn;
    };
    const std::string line = "LINE\n0,0\n0,10\n\n";
    const Case cases[] = {
        {line + "ERASE\n1e20,5\n0,5\n\n", ""},
        {line + "(entdel (car (entsel)))\n1e20,5\n0,5\n", ""},
        {line + "UCS\nOB\n1e20,5\n0,5\nLINE\n0,0\n2,0\n\n", "LINE 0,0 0,10\nLINE 0,0 0,2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string out = TempPath("far-pick.dxf").string();
        const Result r = Qxcad({"--no-modules", "-s", Write("far-pick.scr", c.script), "-o", out});
        EXPECT_EQ(r.status, 1) << r.out;
        const std::string reason = "Coordinates must be between -1e10 and 1e10.";
        const auto at = std::count(c.script.begin(), c.script.begin() + c.script.find("1e20"), '\n') + 1;
        EXPECT_NE(r.out.find("far-pick.scr line " + std::to_string(at) + ": " + reason), std::string::npos) << r.out;
        EXPECT_EQ(Count(r.out, "1e20,5\n" + reason + "\n"), 1) << r.out;
        EXPECT_EQ(Drawn(out), c.drawn) << r.out;
    }
}

// A drawing whose handles are nearly used up: each command that cannot make its entity says so and ends, and the
// script fails; what was made before stays whole.
TEST(DrawingRuns, CommandThatCannotMakeItsEntitySaysSoAndFailsTheScript) {
    const std::string drawing = Write("last-handles.dxf",
                                      "0\nSECTION\n2\nENTITIES\n0\nLINE\n5\nFFFFFFFFFFFFFFCE\n8\n0\n"
                                      "10\n0\n20\n-1\n30\n0\n11\n1\n21\n-1\n31\n0\n0\nENDSEC\n0\nEOF\n");
    // Each LINE ends with Escape, so that after a failed one the script's lines still answer the prompts they were
    // written for (Enter at "Command: " would repeat LINE).
    std::string script;
    const int lines = 40;
    for (int i = 1; i <= lines; ++i)
        script += "LINE\n" + std::to_string(i) + ",0\n" + std::to_string(i) + ",1\n<esc>\n";
    script += "PLINE\n0,5\n1,5\n\nCIRCLE\n0,9\n1\n";
    const std::string out = TempPath("last-handles-out.dxf").string();
    const Result r = Qxcad({"--no-modules", drawing, "-s", Write("last-handles.scr", script), "-o", out});
    EXPECT_EQ(r.status, 1) << r.out;
    const std::string refusal = "Cannot make the entity: the drawing has no handle left.";
    EXPECT_NE(r.out.find("last-handles.scr line "), std::string::npos) << r.out;
    // The lines made are the first ones, each whole; the first line not made ends its command at once.
    std::string expected = "LINE 0,-1 1,-1\n";
    int made = 0;
    const std::string drawn = Drawn(out);
    while (made < lines) {
        const std::string x = std::to_string(made + 1);
        const std::string line = "LINE " + x + ",0 " + x + ",1\n";
        if (drawn.find(line) == std::string::npos) break;
        expected += line;
        ++made;
    }
    EXPECT_EQ(drawn, expected);
    ASSERT_GT(made, 0);
    ASSERT_LT(made, lines);
    const std::string x = std::to_string(made + 1);
    EXPECT_NE(r.out.find(x + ",1\n" + refusal + "\nCommand: "), std::string::npos) << r.out;
    EXPECT_EQ(Count(r.out, "\n" + refusal), lines - made + 2) << "every LINE after it, the PLINE and the CIRCLE";
}

// The box in plan of what a drawing's model space draws, as ezdxf measures it: "xmin ymin xmax ymax".
std::string Extents(const std::string& dxf) {
    return Shell(
               "/usr/bin/python3 -c \"import ezdxf,sys\nfrom ezdxf import bbox\n"
               "b=bbox.extents(ezdxf.readfile(sys.argv[1]).modelspace())\n"
               "v=(b.extmin.x, b.extmin.y, b.extmax.x, b.extmax.y)\n"
               "print(' '.join('%.3f' % (round(c, 3) + 0.0) for c in v))\" " +
               Quote(dxf))
        .out;
}

// A wall's point no drawing can hold is refused at the prompt with the reason, and the script fails; a wall on site
// coordinates 1e9 away from the origin is drawn as near it.
TEST(DrawingRuns, WallPointsBeyondTheBoundAreRefusedAndSiteCoordinatesKept) {
    const std::string far = TempPath("wall-far.dxf").string();
    Result r = Qxcad(
        {"-s", Write("wall-far.scr", "qx050-00x\nclick accept\n0,0\n1e308,0\n@2e10,1\n10,0\nFinish\n"), "-o", far});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("1e308,0\nCoordinates must be between -1e10 and 1e10.\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("@2e10,1\nCoordinates must be between -1e10 and 1e10.\n"), std::string::npos) << r.out;
    EXPECT_EQ(Extents(far), "0.000 -0.150 10.000 0.150\n");

    const std::string site = TempPath("wall-site.dxf").string();
    r = Qxcad({"-s", Write("wall-site.scr", "qx050-00x\nclick accept\n1e9,2e9\n@10,0\nFinish\n"), "-o", site});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(Extents(site), "1000000000.000 1999999999.850 1000000010.000 2000000000.150\n");
}

// The wall's polar Direction and Distance read the text typed themselves (flag 128): blanks around a number are no
// part of it there either.
TEST(DrawingRuns, BlanksAroundANumberAtThePolarWallPromptsAreNoPartOfIt) {
    const std::string out = TempPath("wall-polar.dxf").string();
    const Result r = Qxcad(
        {"-s",
         Write("wall-polar.scr", "(setq QXE5 0)\nqx050-00x\nclick mode_polar\nclick accept\n0,0\n 90 \n 5 \nFinish\n"),
         "-o", out});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(Extents(out), "-0.150 0.000 0.150 5.000\n") << r.out;
}

// An answer the polar wall prompts cannot take is refused with its reason and asked again, and fails the script at
// the first such line; the wall is drawn with the answers then given.
TEST(DrawingRuns, AnswersThePolarWallPromptsRefuseAreToldWhy) {
    const std::string out = TempPath("wall-polar-refused.dxf").string();
    const Result r = Qxcad({"-s",
                            Write("wall-polar-refused.scr",
                                  "(setq QXE5 0)\nqx050-00x\nclick mode_polar\nclick accept\n0,0\nabc\n2e6\n90\n"
                                  "nan\n-1\n1e-9\n5\nFinish\n"),
                            "-o", out});
    for (const char* refusal : {"abc\nType a number.", "2e6\nType a number from -1e6 to 1e6.", "nan\nType a number.",
                                "-1\nType a number above zero.", "1e-9\nToo near the last point"})
        EXPECT_NE(r.out.find(refusal), std::string::npos) << refusal << "\n" << r.out;
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("wall-polar-refused.scr line 6: Type a number. (and 4 more errors in the scripts)"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(Extents(out), "-0.150 0.000 0.150 5.000\n") << r.out;
}

// A file whose handles leave too few to complete the drawing (tables, spaces, layouts) is refused with the reason.
TEST(DrawingRuns, FileLeavingTooFewHandlesToCompleteTheDrawingIsRefused) {
    const std::string drawing = Write("too-few-handles.dxf",
                                      "0\nSECTION\n2\nENTITIES\n0\nLINE\n5\nFFFFFFFFFFFFFFF0\n8\n0\n"
                                      "10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n0\nENDSEC\n0\nEOF\n");
    const Result r = Qxcad({"--no-modules", drawing, "-s", Write("too-few-handles.scr", "")});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("no handle is left to complete the drawing"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("runtime error"), std::string::npos) << r.out;
}

}  // namespace
