// SANDWICH and its toolbox in qxcad sessions as a user runs them: a script drawn and answered line by line, the
// saved drawing measured by ezdxf and the transcript read.
#include <gmock/gmock.h>

#include "common/qxcad_run.h"

namespace {

using namespace qxrun;
using ::testing::HasSubstr;
using ::testing::Not;

struct Session {
    Result run;
    std::string drawing;
};

// Runs the script in a new drawing and saves it.
Session RunScript(const std::string& name, const std::string& script) {
    const std::string out = TempPath(name + ".dxf").string();
    return {Qxcad({"-s", Write(name + ".scr", script), "-o", out}), out};
}

// What a Python expression over the saved drawing's model space m prints.
std::string Measure(const Session& s, const std::string& expression) {
    return Shell("/usr/bin/python3 -c \"import ezdxf,sys; m=ezdxf.readfile(sys.argv[1]).modelspace(); print(" +
                 expression + ")\" " + Quote(s.drawing))
        .out;
}

// The side lines of an insulation band along a quarter circle follow the quarter, not the rest of the circle.
TEST(SandwichSessions, BandSideLinesOfAnArcFollowTheArc) {
    const Session s = RunScript("band-arc",
                                "ARC\n5,0\n3.5355339,3.5355339\n0,5\n(qx0578)\n3.5355339,3.5355339\n\n"
                                "set border_line_toggle 1\nset border_isol_toggle 1\nclick accept\n0.2\n"
                                "1,1\n");
    ASSERT_EQ(s.run.status, 0) << s.run.out;
    EXPECT_EQ(Measure(s,
                      "sorted(round((a.dxf.end_angle - a.dxf.start_angle) % 360, 3) for a in m.query('ARC') "
                      "if a.has_xdata('QX_WS1'))"),
              "[90.0, 90.0]\n");
}

// The composition chosen in SANDWICH stays the drawing's: walls drawn next with WALL get its layers too, though the
// drawing was not saved in between.
TEST(SandwichSessions, CompositionChosenInSandwichServesTheNextWalls) {
    const Session s = RunScript("composition-kept",
                                "qx050-00x\nclick accept\n0,0\n6,0\n6,4\n0,4\nClose\n"
                                "qx057x\nclick library_button\nclick image3\nclick accept\nclick accept\nALL\n\n"
                                "3,-0.15\nqx050-00x\nclick accept\n10,0\n14,0\nFinish\n12,-0.15\n");
    ASSERT_EQ(s.run.status, 0) << s.run.out;
    // Two filled layers (a hatch and an insulation) in each of the four walls of the rectangle and in the new wall,
    // whose strips lie beyond x 9.
    EXPECT_EQ(Measure(s,
                      "len(m.query('INSERT[layer==\\\"S1TK0012H\\\"]')), sum(min(t.value[0] for t in "
                      "e.get_xdata('QX_WS2') if t.code == 1011) > 9 for e in m.query('INSERT') "
                      "if e.has_xdata('QX_WS1'))"),
              "10 2\n");
}

// Walls too thin for the composition are left out, and the message says why: their thickness against the one the
// composition needs (its fixed layers 0.2 and a layer that takes the rest).
TEST(SandwichSessions, WallsLeftOutForTheirThicknessAreToldWhy) {
    const Session s = RunScript("walls-left-out",
                                "qx050-01x\nclick accept\n0,0\n6,0\n6,4\n0,4\nClose\n"
                                "qx057x\nclick library_button\nclick image3\nclick accept\nclick accept\nALL\n\n");
    ASSERT_EQ(s.run.status, 0) << s.run.out;
    EXPECT_THAT(s.run.out, HasSubstr("4 walls were left out: thickness 0.150, the composition needs > 0.200."));
    EXPECT_EQ(Measure(s, "len([e for e in m if e.has_xdata('QX_WS1')])"), "0\n");
}

// The face of an arc wall picked at a corner of its facets, where the top and side faces meet the plan arc: the pick
// takes the plan arc, and the strata are laid from that face.
TEST(SandwichSessions, ArcFacePickedAtAFacetCorner) {
    const Session s = RunScript("arc-facet-pick",
                                "(qx058_init)\n(setq QXHP 1)\n"
                                "qx050-00x\nclick accept\n0,0\nArc\nclick last_point_point\n2.5,2.5\n0,5\nFinish\n"
                                "qx057x\nclick library_button\nclick image3\nclick accept\nclick accept\nALL\n\n"
                                "1,2.5\n2.35,2.5\n");
    ASSERT_EQ(s.run.status, 0) << s.run.out;
    EXPECT_THAT(s.run.out, Not(HasSubstr("edges are still highlighted")));
    EXPECT_EQ(Measure(s, "len(m.query('INSERT[layer==\\\"S1TK0012H\\\"]'))"), "2\n");
}

// The side of the cut asked once per arc wall by qx0572 shows the answers it takes.
TEST(SandwichSessions, SideOfTheCutShowsItsAnswers) {
    const Session s = RunScript("cut-side",
                                "qx050-00x\nclick accept\n0,0\nArc\nclick last_point_point\n2.5,2.5\n0,5\nFinish\n"
                                "qx057x\nclick library_button\nclick image3\nclick accept\nclick accept\nALL\n\n"
                                "1,2.5\n2.65,2.5\n(qx0572)\nALL\n\n-3,6\n3,6\nOutside\n1.5,4.5\n");
    ASSERT_EQ(s.run.status, 0) << s.run.out;
    EXPECT_THAT(s.run.out, HasSubstr("Side of the cut [Inside/Outside]: Outside"));
}

// What the design dialog took from a picked wall: its layers, its width and its heights, all named in the dialog's
// error line (32 characters).
TEST(SandwichSessions, DesignDialogSaysWhatItTookFromAWall) {
    const Result r =
        Qxcad({"-i", "-o", TempPath("taken.dxf").string()},
              "qx050-00x\nclick accept\n0,0\n6,0\n6,4\n0,4\nClose\n"
              "qx057x\nclick library_button\nclick image3\nclick accept\nclick accept\nALL\n\n3,-0.15\n"
              "LINE\n10,0\n14,0\n\nqx058x\nclick accept\nW\n9,-1\n15,1\n\nclick pars_by_drawing_key\n3,-0.15\n"
              "cancel\n");
    EXPECT_THAT(r.out, HasSubstr("text [error] \"Composition, width, height taken\""));
}

// qx0574 with the top wall's strata chosen by a window, or by a single pick of one stratum, and a border across the
// wall: lines and fills of every stratum alike end at the border, nothing of the wall's strata is left inside it.
TEST(SandwichSessions, CutByABorderLeavesNoStratumInside) {
    for (const char* selection : {"W\n-1,3\n7,5\n\n", "1,4.1\n\n"}) {
        const Session s = RunScript("cut-border",
                                    "qx050-00x\nclick accept\n0,0\n6,0\n6,4\n0,4\nClose\n"
                                    "qx057x\nclick library_button\nclick image3\nclick accept\nclick accept\nALL\n\n"
                                    "3,-0.15\nPLINE\n2.5,3\n3.5,3\n3.5,5\n2.5,5\nC\n(qx0574)\n" +
                                        std::string(selection) + "3,5\n\n");
        ASSERT_EQ(s.run.status, 0) << s.run.out;
        const Result check = Shell("/usr/bin/python3 " QX_SOURCE_DIR "/tests/sandwich/check_strata.py " +
                                   Quote(s.drawing) + " 2.5,3 3.5,3 3.5,5 2.5,5");
        EXPECT_THAT(check.out, HasSubstr("in_border 0.0000000 0.0000000")) << selection << check.out;
    }
}

// qx0576 with two fills picked, one of each of two walls at a corner: each fill is continued to the corner, and the
// layer's strips of both walls become one.
TEST(SandwichSessions, JointOfTwoPickedFills) {
    const Session s = RunScript("joint-fills",
                                "qx050-00x\nclick accept\n0,0\n5,0\nFinish\nqx050-00x\nclick accept\n6,1\n6,4\nFinish\n"
                                "qx057x\nclick library_button\nclick image3\nclick accept\nclick accept\nALL\n\n"
                                "2.5,-0.15\n6.15,2.5\n(qx0576)\n2.5,-0.1\n6.1,2.5\n\n");
    ASSERT_EQ(s.run.status, 0) << s.run.out;
    const Result check = Shell("/usr/bin/python3 " QX_SOURCE_DIR "/tests/sandwich/check_strata.py " + Quote(s.drawing));
    // The hatched layer's strips in one piece, the insulation's (not picked) still in two.
    EXPECT_THAT(check.out, HasSubstr("regions 0 1\nregions 1 2\n")) << check.out;
}

// qx0575 with the hatch picked from a wall's hatched layer: the border across the wall is filled with that hatch.
TEST(SandwichSessions, BorderFilledWithAPickedHatch) {
    const Session s = RunScript("border-hatch",
                                "qx050-00x\nclick accept\n0,0\n6,0\n6,4\n0,4\nClose\n"
                                "qx057x\nclick library_button\nclick image3\nclick accept\nclick accept\nALL\n\n"
                                "3,-0.15\nPLINE\n2.5,-1\n3.5,-1\n3.5,1\n2.5,1\nC\n(qx0575)\n1,-0.15\n\n3,-1\n\n"
                                "5,-0.1\n");
    ASSERT_EQ(s.run.status, 0) << s.run.out;
    EXPECT_EQ(Measure(s,
                      "[[t.value for t in e.get_xdata('ACAD')][3:7] for e in m.query('INSERT') "
                      "if e.has_xdata('QX_WS1') and e.get_xdata('QX_WS1')[0].value == -1]"),
              "[['_U', 0.05, 0.785398, 0]]\n");
}

// SANDWICH widens a window over part of one wall to that whole wall; left at the edge prompt, that wall is the
// previous selection, so ERASE with Previous takes it and leaves every other wall of both rectangles. Face lines
// left: rectangle A or B, horizontal or vertical, and their y or x.
TEST(SandwichSessions, PreviousSelectionIsTheWallsWidenedTo) {
    const Session s = RunScript("previous-walls",
                                "qx050-00x\nclick accept\n0,0\n6,0\n6,4\n0,4\nClose\n"
                                "qx050-00x\nclick accept\n10,0\n16,0\n16,4\n10,4\nClose\n"
                                "qx057x\nclick library_button\nclick image3\nclick accept\nclick accept\n"
                                "W\n0,0.1\n7,1\n\n<esc>\nERASE\nP\n\n");
    ASSERT_EQ(s.run.status, 0) << s.run.out;
    EXPECT_EQ(Measure(s,
                      "sorted({('AB'[l.dxf.start.x > 8], 'hv'[abs(l.dxf.start.x - l.dxf.end.x) < 1e-9], "
                      "round(l.dxf.start.x if abs(l.dxf.start.x - l.dxf.end.x) < 1e-9 else l.dxf.start.y, 2)) "
                      "for l in m.query('LINE')})"),
              "[('A', 'h', 3.85), ('A', 'h', 4.15), ('A', 'v', -0.15), ('A', 'v', 0.15), ('A', 'v', 5.85), "
              "('A', 'v', 6.15), ('B', 'h', -0.15), ('B', 'h', 0.15), ('B', 'h', 3.85), ('B', 'h', 4.15), "
              "('B', 'v', 9.85), ('B', 'v', 10.15), ('B', 'v', 15.85), ('B', 'v', 16.15)]\n");
}

}  // namespace
