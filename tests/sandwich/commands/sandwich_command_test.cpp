// The SANDWICH command on walls drawn by WALL: the composition dialog and its library, the strata drawn, and
// Escape or Cancel at every step leaving the drawing as it was.
#include <gmock/gmock.h>

#include "sandwich_session.h"

namespace {

using sandwichcommands::kRectangle;
namespace fs = std::filesystem;
using sandwichcommands::SandwichSession;
using ::testing::HasSubstr;
using ::testing::Not;

using SandwichCommand = SandwichSession;

TEST_F(SandwichCommand, StrataOfTheLibrarysThreeLayersOnARectangleOfWalls) {
    ASSERT_TRUE(Run(kRectangle));
    const auto walls = Summary();
    Run(L"(setvar \"ORTHOMODE\" 1)\n");
    qx::clear_transcript();
    ASSERT_TRUE(Run(sandwichcommands::kSandwichThreeLayers)) << Transcript();
    EXPECT_THAT(Transcript(), HasSubstr(L"\nSelect the entities"));
    EXPECT_THAT(Transcript(), HasSubstr(L"Pick the wall edge"));
    // Per wall: the fills of the hatched and the insulated layer, the boundaries between the three layers.
    EXPECT_EQ(Count(L"INSERT S1TK0012H"), 8);
    EXPECT_EQ(Count(L"LINE S1TK0012H"), 8);
    EXPECT_EQ(Summary().size(), walls.size() + 16);
    EXPECT_EQ(SysVar(L"ORTHOMODE"), 1);
    EXPECT_EQ(SysVar(L"CMDECHO"), 1);
    EXPECT_EQ(wallcommands::AuditSaved("sandwich/rectangle.dxf"), "0 32\n");
}

// Every way out before the strata are drawn leaves the drawing as it was.
TEST_F(SandwichCommand, EscapeAndCancelAtEveryStepLeaveTheDrawing) {
    ASSERT_TRUE(Run(kRectangle));
    const auto before = Summary();
    const wchar_t* const cancelled[] = {
        L"qx057x\ncancel\n",                                     // the composition dialog
        L"qx057x\nclick layers_image_button\ncancel\ncancel\n",  // the layer edit dialog, then the first
        L"qx057x\nclick library_button\ncancel\ncancel\n",       // the library chooser
        L"qx057x\nclick detail_button\ncancel\ncancel\n",        // the detail dialog
        L"qx057x\nclick library_add_button\ncancel\ncancel\n",   // the naming dialog
        // The dialogs of the layer edit dialog, each cancelled, then the layer edit and composition dialogs.
        L"qx057x\nclick no_layer_button\nclick layers_image_button\nclick filling_hatch\ncancel\ncancel\ncancel\n",
        L"qx057x\nclick no_layer_button\nclick layers_image_button\nclick filling_isolation\ncancel\ncancel\ncancel\n",
        L"qx057x\nclick library_button\nclick image3\nclick accept\nclick layers_image_button\nclick line_type_button\n"
        L"cancel\ncancel\ncancel\n",
        L"qx057x\nclick layers_image_button\nclick filling_color_button\ncancel\ncancel\ncancel\n",
        L"qx057x\nclick layers_image_button\nclick width_button\n<esc>\ncancel\ncancel\n",
        L"qx057x\nclick according_button\n<esc>\ncancel\n",
        L"qx057x\nclick layers_delete_button\n<esc>\ncancel\n",
    };
    for (const wchar_t* script : cancelled) {
        EXPECT_TRUE(RunClean(script)) << script << Transcript();
        EXPECT_EQ(Summary(), before) << script;
        EXPECT_EQ(SysVar(L"CMDECHO"), 1) << script;
    }
    // Nothing of the cancelled edits stayed in the composition: SANDWICH with the default draws no strata.
    ASSERT_TRUE(Run(L"qx057x\nclick accept\nALL\n\n3,-0.15\n"));
    EXPECT_EQ(Summary(), before);
    const wchar_t* const escaped[] = {
        L"qx057x\nclick library_button\nclick image3\nclick accept\nclick accept\n<esc>\n",         // the selection
        L"qx057x\nclick library_button\nclick image3\nclick accept\nclick accept\nALL\n\n<esc>\n",  // the face pick
    };
    for (const wchar_t* script : escaped) {
        EXPECT_TRUE(RunClean(script)) << script << Transcript();
        EXPECT_EQ(Summary(), before) << script;
        EXPECT_EQ(SysVar(L"CMDECHO"), 1) << script;
    }
}

// The layer edit dialog: a click in the picture selects the layer under it; a double click beside all layers adds
// an outer layer; the free-width text, typed at the terminal, is refused for it; OK carries the layers into the
// drawing.
TEST_F(SandwichCommand, LayerEditClicksSelectAndAddLayers) {
    ASSERT_TRUE(Run(kRectangle));
    ASSERT_TRUE(
        RunTyped(L"qx057x\nclick library_button\nclick image3\nclick accept\n"
                 L"click layers_image_button\n"
                 L"image layers_image_button 300,50\n"
                 L"image layers_image_button 60,50\n"
                 L"dclick layers_image_button 5,50\n"
                 L"set width_edit free\n"
                 L"set width_edit 0.05\n"
                 L"click accept\n"
                 L"click accept\nALL\n\n3,-0.15\n"))
        << Transcript();
    // The events of the dialogs, from 1 on (0 was the wall dialog's): the dialog as each event found it.
    EXPECT_THAT(Tile(5, L"width_edit"), HasSubstr(L"\"0.1000\""));  // the first layer selected at the start
    EXPECT_THAT(Tile(6, L"width_edit"), HasSubstr(L"\"free\""));    // the free core layer clicked
    EXPECT_THAT(Tile(7, L"width_edit"), HasSubstr(L"\"0.1000\""));  // the hatched layer clicked
    EXPECT_THAT(Tile(7, L"sum_width_text"), HasSubstr(L">0.2000"));
    EXPECT_THAT(Tile(8, L"sum_width_text"), HasSubstr(L">0.3000"));  // a front layer as wide as the selected one
    EXPECT_THAT(Tile(9, L"error"), HasSubstr(L"A free width is allowed for a core layer only."));
    EXPECT_THAT(Tile(10, L"sum_width_text"), HasSubstr(L">0.2500"));
    // The new front layer (no fill) adds one boundary per wall.
    EXPECT_EQ(Count(L"LINE S1TK0012H"), 12) << Transcript();
}

// The composition name stored in a saved drawing's block QXHK_DEF_SWS13, read by ezdxf.
std::string StoredComposition(const fs::path& file) {
    const std::string out = file.string() + ".name";
    const std::string command =
        "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); "
        "print([e.get_xdata('QX_WS3')[0].value for e in d.blocks.get('QXHK_DEF_SWS13')][0])\" " +
        file.string() + " > " + out;
    if (std::system(command.c_str()) != 0) return "ezdxf failed";
    std::ifstream in(out);
    std::string name;
    std::getline(in, name);
    return name;
}

// Two drawings open at once, each with its own composition: saving keeps each one's, closing one leaves the other's
// dialogs working, and reopening a drawing brings its composition back.
TEST_F(SandwichCommand, TwoDrawingsKeepTheirOwnCompositions) {
    const fs::path dir = fs::path(QX_TEST_TMP) / "sandwich";
    fs::create_directories(dir);
    qx::Document& first = qx::current_document();
    ASSERT_TRUE(Run(L"qx057x\nclick library_button\nclick image3\nclick accept\nclick accept\n<esc>\n"));
    qx::Document& second = qx::new_document();
    ASSERT_TRUE(Run(L"qx057x\nclick library_button\nclick image2\nclick accept\nclick accept\n<esc>\n"));
    std::wstring error;
    ASSERT_TRUE(qx::save_document(first, (dir / "first.dxf").wstring(), error)) << error;
    ASSERT_TRUE(qx::save_document(second, (dir / "second.dxf").wstring(), error)) << error;
    EXPECT_EQ(StoredComposition(dir / "first.dxf"),
              "THREE_LAYERS,A hatched layer, an insulation and a layer of free width");
    EXPECT_EQ(StoredComposition(dir / "second.dxf"), "TIMBER_FRAME,Timber frame with mineral wool between boards");
    qx::close_document(second);
    qx::set_current_document(first);
    shown.clear();
    ASSERT_TRUE(Run(L"qx057x\ncancel\n")) << Transcript();
    EXPECT_THAT(Tile(0, L"sum_width_text"), HasSubstr(L">0.2000"));
    qx::Document* reopened = qx::open_document((dir / "second.dxf").wstring(), error);
    ASSERT_NE(reopened, nullptr) << error;
    shown.clear();
    ASSERT_TRUE(Run(L"qx057x\ncancel\n"));
    EXPECT_THAT(Tile(0, L"sum_width_text"), HasSubstr(L">0.0400"));
    qx::close_document(*reopened);
    qx::set_current_document(first);
}

// The detail dialog: the slides of the five variants, the dimension disabled for variant 0 and checked when typed
// at the terminal; OK shows the chosen variant's slide in the composition dialog.
TEST_F(SandwichCommand, DetailDialogChoosesTheEndOfTheLayers) {
    shown.clear();
    ASSERT_TRUE(
        RunTyped(L"qx057x\nclick detail_button\nclick toggle3\nset edit_box 0.05\nset edit_box abc\nclick accept\n"
                 L"cancel\n"))
        << Transcript();
    EXPECT_THAT(Tile(0, L"detail_button"), HasSubstr(L"QXWALL(SANDW1) ("));
    EXPECT_THAT(Tile(0, L"detail_button"), Not(HasSubstr(L"not found")));
    EXPECT_TRUE(Disabled(Tile(1, L"edit_box")));
    EXPECT_THAT(Tile(1, L"image3"), HasSubstr(L"QXWALL(SANDW3) ("));
    EXPECT_FALSE(Disabled(Tile(2, L"edit_box")));
    EXPECT_THAT(Tile(3, L"edit_box"), HasSubstr(L"\"0.0500\""));
    EXPECT_THAT(Tile(4, L"error"), HasSubstr(L"Type a number."));
    EXPECT_THAT(Tile(4, L"edit_box"), HasSubstr(L"\"0.0500\""));
    EXPECT_THAT(Tile(5, L"detail_button"), HasSubstr(L"QXWALL(SANDW3) ("));
}

// The insulation dialog from the layer edit dialog: the chosen entry's name, without its description, fills the
// layer, and the walls get it.
TEST_F(SandwichCommand, InsulationChosenForALayer) {
    ASSERT_TRUE(Run(kRectangle));
    shown.clear();
    ASSERT_TRUE(
        Run(L"qx057x\nclick no_layer_button\nclick layers_image_button\nset width_edit 0.3\n"
            L"click filling_isolation\nselect isolation_select 2\nclick accept\nclick accept\nclick accept\n"
            L"ALL\n\n3,-0.15\n"))
        << Transcript();
    EXPECT_THAT(Tile(4, L"isolation_select"), HasSubstr(L"2=\"LOOPS,Mineral wool\""));
    EXPECT_THAT(Tile(4, L"_isolation_select"), HasSubstr(L"Insulation list: "));
    EXPECT_TRUE(Disabled(Tile(4, L"border_row")));
    EXPECT_THAT(Tile(5, L"image_key"), Not(HasSubstr(L": 0 vectors")));  // the preview of the chosen pattern
    EXPECT_THAT(Tile(6, L"filling_isolation"), HasSubstr(L"\"1\""));
    EXPECT_EQ(Count(L"QX_WS1:LOOPS"), 4);
}

// "From a wall": the composition read back from a picked sandwich wall's strata; a wall without strata is refused
// in the dialog's error line and the composition stays.
TEST_F(SandwichCommand, CompositionTakenFromAPickedWall) {
    ASSERT_TRUE(Run(kRectangle));
    ASSERT_TRUE(
        RunClean(L"qx057x\nclick library_button\nclick image3\nclick accept\nclick accept\n3,-0.15\n\n3,-0.15\n"));
    ASSERT_TRUE(RunClean(L"qx057x\nclick no_layer_button\nclick according_button\n3,-0.15\ncancel\n")) << Transcript();
    EXPECT_THAT(Tile(Tiles() - 1, L"sum_width_text"), HasSubstr(L">0.2000"));
    ASSERT_TRUE(RunClean(L"qx057x\nclick according_button\n6.15,2\ncancel\n")) << Transcript();
    // The error text is remembered through the pick cut to 32 characters.
    EXPECT_THAT(Tile(Tiles() - 1, L"error"), HasSubstr(L"\"The picked entity is not a sandw\""));
}

}  // namespace
