// U and the current layer after the product's commands, through qxcad: U after a cancelled or failed command takes
// back that command and nothing of the one before; one U takes back a whole SANDWICH or wallsolid; Escape and
// Cancel leave the user on the layer they had.
#include <gtest/gtest.h>

#include <string>

#include "product_session.h"

namespace {

using producttest::CompareDrawings;
using producttest::Session;

// A rectangle of walls, the user's own layer made current, and a line drawn on it: the command before the next.
const std::string kWalls =
    "(setq QXE5 0)\nqx050-00x\nclick accept\n0,0\n6,0\n6,4\n0,4\nClose\n"
    "(entmake (quote ((0 . \"LAYER\") (100 . \"AcDbSymbolTableRecord\") (100 . \"AcDbLayerTableRecord\") "
    "(2 . \"MINE\") (70 . 0) (62 . 7) (6 . \"CONTINUOUS\"))))\n(setvar \"CLAYER\" \"MINE\")\n"
    "LINE\n20,20\n24,20\n\n";

struct Outcome {
    std::string drawing;  // the saved file
    std::string out;      // the transcript
};

Outcome RunScript(const std::string& name, const std::string& script) {
    const std::string file = qxrun::TempPath(name + ".dxf").string();
    const qxrun::Result r = Session(name, script, "-o " + qxrun::Quote(file));
    EXPECT_EQ(r.status, 0) << r.out;
    return {file, r.out};
}

const std::string& WallsDrawing() {
    static const std::string file = RunScript("undo-walls", kWalls).drawing;
    return file;
}

// What the last (getvar "CLAYER") printed.
std::string CurrentLayer(const std::string& out) {
    const std::size_t at = out.rfind("(getvar \"CLAYER\")\n");
    return at == std::string::npos ? "" : out.substr(at + 18, out.find('\n', at + 18) - at - 18);
}

struct CancelCase {
    const char* name;
    const char* input;  // the command up to its Escape or Cancel
};
const CancelCase kCancels[] = {
    {"WallDialog", "qx050-00x\ncancel\n"},
    {"WallStartPoint", "qx050-00x\nclick accept\n<esc>\n"},
    {"JoinFirstPick", "qx701x\n<esc>\n"},
    {"JoinSecondPick", "qx701x\n1,0.15\n<esc>\n"},
    {"GapPick", "qx702x\n<esc>\n"},
    {"GapPickInEmptySpace", "qx702x\n20,20\n<esc>\n"},
    {"GapDialog", "qx702x\n2.5,0.15\ncancel\n"},
    {"GapDistancePick", "qx702x\n2.5,0.15\nclick pt_qxf6\n<esc>\ncancel\n"},
    {"CrossingDialog", "qx704x\ncancel\n"},
    {"CrossingFirstWall", "qx704x\nclick accept\n<esc>\n"},
    {"CrossingPickInEmptySpace", "qx704x\nclick accept\n20,20\n<esc>\n"},
    {"ConnectSelection", "qx712x\n<esc>\n"},
    {"CloseEndPick", "qx714x\n<esc>\n"},
    {"DivideArcPick", "qx717x\n<esc>\n"},
    {"ErasePolygonPick", "qx718x\n<esc>\n"},
    {"ErasePolygonPoint", "qx718x\n3,0.15\n\n2,-1\n<esc>\n"},
    {"FacesPick", "qx719x\n<esc>\n"},
    {"HolePick", "qx254x\n<esc>\n"},
    {"HoleDialog", "qx254x\n2,0.15\n<esc>\n"},
    {"WallsolidSelection", "wallsolidx\n<esc>\n"},
    {"FoundationStartPoint", "qx059x\n<esc>\n<esc>\n"},
    {"SketchDialog", "qx058x\ncancel\n"},
    {"SandwichDialog", "qx057x\ncancel\n"},
};
struct AfterCancel : testing::TestWithParam<CancelCase> {};

// U takes back the cancelled command alone: the walls and the line stay; the user's layer is current after the cancel.
TEST_P(AfterCancel, UTakesBackNothingOfTheWallsAndTheLayerIsTheUsers) {
    const CancelCase& c = GetParam();
    const Outcome o = RunScript(std::string("undo-cancel-") + c.name, kWalls + c.input + "(getvar \"CLAYER\")\nU\n");
    EXPECT_EQ(CurrentLayer(o.out), "\"MINE\"") << o.out;
    const std::string same = CompareDrawings(WallsDrawing(), o.drawing);
    EXPECT_EQ(same.rfind("same ", 0), 0u) << same;
}
INSTANTIATE_TEST_SUITE_P(Product, AfterCancel, testing::ValuesIn(kCancels),
                         [](const testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

// One U after SANDWICH or wallsolid takes the strata or the fill away, and says which command it took back.
TEST(ProductUndo, OneUTakesBackAWholeSandwichOrWallsolid) {
    const std::string sandwich =
        "qx057x\nclick library_button\nclick image3\nclick accept\nclick accept\n3,-0.15\n\n3,-0.15\n";
    for (const auto& [name, command, said] :
         {std::tuple{"sandwich", sandwich, "QX057X"},
          std::tuple{"wallsolid", std::string("wallsolidx\n3,-0.15\n\n"), "WALLSOLIDX"}}) {
        const Outcome done = RunScript(std::string("undo-done-") + name, kWalls + command);
        EXPECT_NE(CompareDrawings(WallsDrawing(), done.drawing).rfind("same ", 0), 0u) << name << " drew nothing";
        const Outcome undone = RunScript(std::string("undo-undone-") + name, kWalls + command + "U\n");
        const std::string same = CompareDrawings(WallsDrawing(), undone.drawing);
        EXPECT_EQ(same.rfind("same ", 0), 0u) << name << ": " << same;
        EXPECT_NE(undone.out.find(std::string("Command: U\n") + said + "\n"), std::string::npos) << undone.out;
    }
}

}  // namespace
