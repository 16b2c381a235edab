// Foundation strips in qxcad sessions, judged on the saved drawings: the section settings and the drawn profile agree.
#include "walls/commands/saved_walls.h"

namespace {

using savedwalls::InQxcad;
using savedwalls::Measure;

// Two steps from the base at 0.3 to the upper edge at 0.9 (three courses of 0.2 a side), not symmetrical, the left
// side calculated with its middle course: raising the left lower course to 0.3 takes the left middle one to 0.1, so
// the left side still tops at 0.9, and the upper edge stays there.
TEST(BasementSaved, ACourseOfTheCalculatedSideKeepsTheUpperEdgeOnTheProfile) {
    const auto drawn = InQxcad("basement-courses",
                               "qx059x\nset basement_upper_edge_edit 0.9\nselect basement_type_popup 2\n"
                               "click symmetrical_base_toggle\nclick depend_calc_left_radio\n"
                               "set left_height_lower_tile_edit 0.3\nclick accept\nclick accept\n0,0\n10,0\nFinish\n"
                               "(princ K059_1)\n");
    // The left vertices at 0.6 and 0.7, the right ones at 0.5 and 0.7, both sides up to 0.9.
    EXPECT_EQ(Measure("profile", drawn.file), "heights 0.3000 0.5000 0.6000 0.7000 0.9000\n");
    EXPECT_NE(drawn.transcript.find("(princ K059_1)0.9\n"), std::string::npos) << drawn.transcript;
}

// A foundation is attached to foundation strips only: its Join asks for a strip and says why a picked wall is refused
// (which fails the script).
TEST(BasementSaved, JoinOnAWallSaysWhyItIsRefused) {
    const auto joined = InQxcad("basement-join-wall",
                                savedwalls::Wall("0,0", "10,0") + "qx059x\nclick accept\nJoin\n5,0.15\n<esc>\n", "", 1);
    const std::string& seen = joined.transcript;
    const std::size_t asked = seen.find("Pick the foundation strip to attach to");
    ASSERT_NE(asked, std::string::npos) << seen;
    EXPECT_NE(seen.find("A foundation attaches only to a foundation strip, not to a wall.", asked), std::string::npos)
        << seen;
}

// Enter places a segment's end by distance at the Join's pick; a run's start is placed by distance anyway, so the Join
// there asks for the strip alone.
TEST(BasementSaved, JoinOffersTheDistanceOnlyForASegmentsEnd) {
    const std::string pick = "Pick the foundation strip to attach to",
                      enter = "Press Enter to place the end by distance.";
    const auto start = InQxcad("basement-join-start", "qx059x\nclick accept\nJoin\n<esc>\n");
    ASSERT_NE(start.transcript.find(pick), std::string::npos) << start.transcript;
    EXPECT_EQ(start.transcript.find(enter), std::string::npos) << start.transcript;
    const auto end = InQxcad("basement-join-end", "qx059x\nclick accept\n0,0\nJoin\n<esc>\n");
    EXPECT_NE(end.transcript.find(pick + "\n" + enter), std::string::npos) << end.transcript;
}

// A strip run turned straight back onto its start would draw its strips on one another: the point is refused with the
// reason and asked again, and the run then finished is the first strip alone, caps and corners alike.
TEST(BasementSaved, RunTurnedStraightBackIsRefused) {
    const std::string run = "qx059x\nclick accept\n0,0\n5,0\n";
    const auto alone = InQxcad("basement-alone", run + "Finish\n");
    const auto refused = InQxcad("basement-back", run + "0,0\nFinish\n", "", 1);
    EXPECT_NE(refused.transcript.find("0,0\nToo short for its corners: the last segment would fold its faces.\n"
                                      "Next point or [Arc/Join/Undo/Finish] <Settings>: Finish"),
              std::string::npos)
        << refused.transcript;
    EXPECT_EQ(Measure("entities", refused.file), Measure("entities", alone.file));
}

// A free section drawn point by point: the view shows the guides of its base and top, 0.6 wide and 2.0 apart (the
// window from 4.4,5 to 6.2,7 made a little wider), and the input goes on without a word in between.
TEST(BasementSaved, AFreeSectionDrawnByPointsIsZoomedToItsGuides) {
    const auto drawn =
        InQxcad("basement-free-zoom",
                "qx059x\nset basement_width_edit 0.6\nset basement_height_edit 0.3\n"
                "set basement_upper_edge_edit 2.3\nselect basement_type_popup 4\n5,5\n6,5\n5.5,7\n5.1,7\n\n"
                "click accept\n0,0\n10,0\nFinish\n(princ (getvar \"VIEWCTR\"))\n(princ (getvar \"VIEWSIZE\"))\n");
    const std::string& seen = drawn.transcript;
    EXPECT_NE(seen.find("Direction of the section: 6,5\nFirst point of the section: 5.5,7\n"), std::string::npos)
        << seen;
    EXPECT_NE(seen.find("(princ (getvar \"VIEWCTR\"))(5.3 6.0 0.0)\n"), std::string::npos) << seen;
    EXPECT_NE(seen.find("(princ (getvar \"VIEWSIZE\"))2.5\n"), std::string::npos) << seen;
}

// Two steps, not symmetrical, the right lower step widened to 0.2, then Mirror: the wide step lies on the left of the
// path (its base edge 0.375 to the left, 0.225 to the right), and the settings dialog opened and accepted after the
// Mirror keeps it there.
const std::string kMirroredTwoSteps =
    "qx059x\nselect basement_type_popup 2\nclick symmetrical_base_toggle\nset right_dist_lower_tile_edit 0.2\n"
    "click accept\nclick basement_mirror_type\n";

TEST(BasementSaved, MirrorIsKeptByTheSettingsDialog) {
    const std::string& stepped = kMirroredTwoSteps;
    const std::string run = "click accept\n0,0\n10,0\nFinish\n";
    const auto mirrored = InQxcad("basement-mirrored", stepped + run);
    const auto reopened =
        InQxcad("basement-mirror-settings", stepped + "click basement_type_pars\nclick accept\n" + run);
    const std::string lines = Measure("base", mirrored.file);
    EXPECT_NE(lines.find("(0.0000,-0.2250) (10.0000,-0.2250) heights 0.3000 0.4667\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("(0.0000,0.3750) (10.0000,0.3750) heights 0.3000 0.4667\n"), std::string::npos) << lines;
    EXPECT_EQ(Measure("base", reopened.file), lines);
}

// The mirrored section of the first segment, its settings reopened by Enter at the next point and accepted unchanged:
// the run turns its corner as a run of one section does, with no corner question and no joint line across the strip.
TEST(BasementSaved, ASectionAcceptedUnchangedAfterMirrorIsTheSameSection) {
    const std::string start = kMirroredTwoSteps + "click accept\n0,0\n10,0\n", end = "10,5\nFinish\n";
    const auto straight = InQxcad("basement-mirror-corner", start + end);
    const auto reopened =
        InQxcad("basement-mirror-reopened", start + "\nclick basement_type_pars\nclick accept\nclick accept\n" + end);
    EXPECT_EQ(reopened.transcript.find("Corner of two different foundations"), std::string::npos)
        << reopened.transcript;
    EXPECT_EQ(Measure("entities", reopened.file), Measure("entities", straight.file));
}

// A two-step strip read back into a dialog set to other courses: the settings dialog opened on what was read and
// accepted unchanged draws the next strip as the dialog's OK alone does, the steps read from the drawn strip.
TEST(BasementSaved, TheSettingsDialogKeepsASectionReadFromTheDrawing) {
    const std::string drawn =
        "qx059x\nselect basement_type_popup 2\nclick symmetrical_base_toggle\nset right_dist_lower_tile_edit 0.2\n"
        "click accept\nclick accept\n0,0\n10,0\nFinish\n"
        "qx059x\nset basement_upper_edge_edit 1.5\nselect basement_type_popup 1\nclick accept\n"
        "click pars_by_drawing_key\n5,0.225\n";
    const std::string run = "click accept\n0,5\n10,5\nFinish\n";
    const auto read = InQxcad("basement-read", drawn + run);
    const auto reopened = InQxcad("basement-read-settings", drawn + "click basement_type_pars\nclick accept\n" + run);
    const std::string lines = Measure("base", read.file);
    EXPECT_NE(lines.find("(0.0000,4.6250) (10.0000,4.6250) heights 0.3000 0.4667\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("(0.0000,5.2250) (10.0000,5.2250) heights 0.3000 0.4667\n"), std::string::npos) << lines;
    EXPECT_EQ(Measure("base", reopened.file), lines);
}

// A two-step strip with its wide step on one side, taken over by "From the drawing" into a dialog set to other
// courses: the next strip, run the way the picked one was, has its plan lines at the same offsets from its path with
// the same heights, whichever way the picked strip ran and whether it was drawn mirrored.
TEST(BasementSaved, ASectionTakenFromTheDrawingIsTheSectionAsDrawn) {
    const std::string stepped =
        "qx059x\nselect basement_type_popup 2\nclick symmetrical_base_toggle\nset right_dist_lower_tile_edit 0.2\n"
        "click accept\n";
    const std::string take = "qx059x\nset basement_upper_edge_edit 1.5\nselect basement_type_popup 1\nclick accept\n"
                             "click pars_by_drawing_key\n";
    struct Case {
        const char* name;
        std::string mirror, picked, pick, next, wide;
    } cases[] = {
        // The wide step on the right of the path, the base edge 0.375 off it.
        {"along", "", "0,0\n10,0\n", "5,0.225", "20,0\n30,0\n", "offset -0.3750"},
        {"back", "", "10,0\n0,0\n", "5,0.375", "30,0\n20,0\n", "offset -0.3750"},
        // Drawn mirrored: the wide step on the left.
        {"mirrored", "click basement_mirror_type\n", "0,0\n10,0\n", "5,0.375", "20,0\n30,0\n", "offset 0.3750"},
    };
    for (const Case& c : cases) {
        const auto drawn = InQxcad(std::string("basement-take-") + c.name,
                                   stepped + c.mirror + "click accept\n" + c.picked + "Finish\n" + take + c.pick +
                                       "\nclick accept\n" + c.next + "Finish\n");
        const bool back = c.picked.front() == '1';
        const std::string picked = Measure("along", drawn.file, back ? "10 0 0 0" : "0 0 10 0");
        EXPECT_NE(picked.find(c.wide + " heights 0.3000 0.4667\n"), std::string::npos) << c.name << "\n" << picked;
        EXPECT_EQ(Measure("along", drawn.file, back ? "30 0 20 0" : "20 0 30 0"), picked) << c.name;
    }
}

}  // namespace
