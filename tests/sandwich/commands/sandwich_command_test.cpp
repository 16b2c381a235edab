// The SANDWICH command on walls drawn by WALL: the composition dialog and its library, the strata drawn, and
// Escape or Cancel at every step leaving the drawing as it was.
#include <gmock/gmock.h>

#include "sandwich_session.h"

namespace {

using sandwichcommands::kRectangle;
using sandwichcommands::SandwichSession;
using ::testing::HasSubstr;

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
    };
    for (const wchar_t* script : cancelled) {
        Run(script);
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
        Run(script);
        EXPECT_EQ(Summary(), before) << script;
        EXPECT_EQ(SysVar(L"CMDECHO"), 1) << script;
    }
}

// The layer edit dialog: a click in the picture selects the layer under it; a double click beside all layers adds
// an outer layer; the free-width text is refused for it; OK carries the layers into the drawing.
TEST_F(SandwichCommand, LayerEditClicksSelectAndAddLayers) {
    ASSERT_TRUE(Run(kRectangle));
    ASSERT_TRUE(
        Run(L"qx057x\nclick library_button\nclick image3\nclick accept\n"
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

}  // namespace
