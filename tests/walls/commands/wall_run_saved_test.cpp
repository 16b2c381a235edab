// WALL runs in qxcad sessions, judged on the saved drawings entity for entity: ways of ending a run that must draw
// what another way draws.
#include "saved_walls.h"

namespace {

using savedwalls::InQxcad;
using savedwalls::Measure;

// Three points of a run; what follows ends it.
const std::string kRun = "qx050-00x\nclick accept\n0,0\n5,0\n5,5\n";

// Cancel in the wall dialog that Enter at the point prompt opens ends the run as Escape at that prompt does: the
// end segment's cap (QXE5 1) is drawn all the same.
TEST(WallRunSaved, CancelInTheDialogEndsTheRunAsEscape) {
    const auto escaped = InQxcad("run-escape", kRun + "<esc>\n");
    const auto cancelled = InQxcad("run-cancel", kRun + "\ncancel\n");
    EXPECT_EQ(Measure("entities", cancelled.file), Measure("entities", escaped.file));
    EXPECT_NE(Measure("lines", cancelled.file, "CLK1"), "\n");
}

// A run turned straight back onto its start would draw its walls on one another: the point is refused with the reason
// and asked again, and the run then finished is the first wall alone.
TEST(WallRunSaved, RunTurnedStraightBackIsRefused) {
    const std::string run = "qx050-00x\nclick accept\n0,0\n5,0\n";
    const auto alone = InQxcad("run-alone", run + "Finish\n");
    const auto refused = InQxcad("run-back", run + "0,0\nFinish\n", "", 1);
    EXPECT_NE(refused.transcript.find("0,0\nToo short for its corners: the last segment would fold its faces.\n"
                                      "Next point or [Arc/Join/Undo/Finish] <Settings>: Finish"),
              std::string::npos)
        << refused.transcript;
    EXPECT_EQ(Measure("entities", refused.file), Measure("entities", alone.file));
}

}  // namespace
