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

// Close when the run went out and back to its start has nothing to close (a run round a corner closes there):
// refused with a message, the point asked again, and the run then finished is the run finished without the Close.
TEST(WallRunSaved, CloseAtTheStartIsRefused) {
    const std::string back = "qx050-00x\nclick accept\n0,0\n5,0\n0,0\n";
    const auto finished = InQxcad("run-finish", back + "Finish\n");
    const auto refused = InQxcad("run-close", back + "Close\nFinish\n");
    EXPECT_NE(
        refused.transcript.find("Close\nNothing to close: the run needs two segments ending away from its start.\n"
                                "Next point or [Arc/Close/Join/Undo/Finish] <Settings>: Finish"),
        std::string::npos)
        << refused.transcript;
    EXPECT_EQ(Measure("entities", refused.file), Measure("entities", finished.file));
}

}  // namespace
