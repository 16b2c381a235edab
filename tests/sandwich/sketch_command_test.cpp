// The SKICA command as a user runs it: a sketch drawn with LINE and PLINE, the start dialog, selection passes with
// their design dialogs, and the walls drawn; Escape at every prompt and Cancel in every dialog leave the drawing as
// it was.
#include <gtest/gtest.h>

#include "common/qxcad_run.h"
#include "walls/commands/wall_session.h"

namespace {

using wallcommands::WallSession;
using V = std::vector<std::wstring>;

// A rectangle of four LINEs with a cross wall, as a user draws it.
constexpr const wchar_t* kSketch = L"LINE\n0,0\n6,0\n6,4\n0,4\n0,0\n\nLINE\n3,0\n3,4\n\n";

struct SketchCommand : WallSession {
    void SetUp() override {
        WallSession::SetUp();
        ASSERT_TRUE(Run(kSketch));
        before = Summary();
        qx::clear_transcript();
    }
    V before;
};

TEST_F(SketchCommand, DesignsTheWallsOfARectangleWithACrossWall) {
    ASSERT_TRUE(Run(L"(setq QXZO \"4\")\nqx058x\nclick accept\nALL\n\nclick accept\n\n"));
    EXPECT_EQ(Groups().size(), 5u);  // four walls, the cross wall
    EXPECT_EQ(Count(L"LINE S1TK0012S QX_WW:LL1"), 5);
    EXPECT_EQ(Count(L"3DFACE S1TK0013"), 5 + 7);  // right faces, the left faces of the crossed walls in two
    EXPECT_EQ(Count(L"POLYLINE S1TK001M"), 3);    // no axis for the walls whose inner face is interrupted
    EXPECT_EQ(Count(L"LINE 0"), 5) << "the sketch stays";
    EXPECT_TRUE(Printed(L"\nCommand: "));
    // The saved drawing is read by ezdxf without errors.
    EXPECT_EQ(wallcommands::AuditSaved(qxrun::TempPath("sketch_design.dxf").filename().string()).substr(0, 2), "0 ");
}

TEST_F(SketchCommand, ErasesTheSketchWhenAskedAndTwoPassesKeepTheirThickness) {
    ASSERT_TRUE(
        Run(L"qx058x\nset remove_design_key 1\nclick accept\nW\n-1,-1\n7,1\n\nset wall_width_edt_key 0.5\n"
            L"click accept\nW\n2.5,-1\n3.5,5\n\nset wall_width_edt_key 0.2\nclick accept\n\n"));
    EXPECT_EQ(Count(L"LINE 0"), 3) << "the two axes designed are erased, the others stay";
    // The bottom wall was read in the first pass; the cross wall, picked by the window of the second, is 0.2 thick
    // and starts on the face of the bottom wall.
    EXPECT_EQ(Lines(L"CLK1").size(), 2u);
    bool found = false;
    for (const auto& l : Lines(L"LINE S1TK0012S"))
        found |= l.find(L"(2.900,0.250,0.000) (2.900,4.000,0.000)") != std::wstring::npos ||
                 l.find(L"(2.900,4.000,0.000) (2.900,0.250,0.000)") != std::wstring::npos;
    EXPECT_TRUE(found);
}

// With the solid flag each wall gets one fill over its whole thickness, on the plan layer with "C" as 9th character.
TEST_F(SketchCommand, SolidFillAlongTheWalls) {
    ASSERT_TRUE(Run(L"qx058x\nclick accept\nALL\n\nset solid_toggle 1\nclick accept\n\n"));
    EXPECT_EQ(Count(L"HATCH S1TK0012C"), 5);
    EXPECT_EQ(Count(L"QX_WW:LL1"), 5);
}

// Heights typed, by the floor and back, picked; the inside type takes its own thickness.
TEST_F(SketchCommand, HeightsAndTypeOfThePass) {
    ASSERT_TRUE(
        Run(L"ERASE\nALL\n\nLINE\n0,0\n4,0\n\nqx058x\nclick accept\nALL\n\nset base_height_edt_key 0.5\n"
            L"set wall_height_edt_key 2\nset pars_by_floor_key 1\nset pars_by_floor_key 0\n"
            L"click inside_rad_key\nclick accept\n\n"));
    // The inside type draws on the layers of its element group, 0.15 thick (QXD1N), the typed heights back.
    EXPECT_EQ(Count(L"3DFACE S1NK0013 QX_WW:LP1 G1:01 (0.000,-0.075,0.500) (4.000,-0.075,0.500) (4.000,-0.075,2.500)"),
              1);
    ASSERT_TRUE(
        Run(L"ERASE\nALL\n\nLINE\n0,0\n4,0\n\nqx058x\nclick accept\nALL\n\nclick base_height_but_key\n0.4\n"
            L"click accept\n\n"));
    EXPECT_EQ(Count(L"(0.000,-0.150,0.400) (4.000,-0.150,0.400)"), 1);
    // A wall above 1 m over the floor has its plan lines on the "2O" layer.
    ASSERT_TRUE(
        Run(L"ERASE\nALL\n\nLINE\n0,0\n4,0\n\nqx058x\nclick accept\nALL\n\nset base_height_edt_key 1.5\n"
            L"click accept\n\n"));
    EXPECT_EQ(Count(L"LINE S1TK0012O QX_WW"), 4);
}

// Plan only: the 2D design dialog, and plan lines without faces or axes. An axis selected again in the second pass
// is read again with that pass's settings.
TEST_F(SketchCommand, PlanOnlyAndAnAxisSelectedAgain) {
    ASSERT_TRUE(
        Run(L"ERASE\nALL\n\nLINE\n0,0\n4,0\n\nLINE\n0,3\n4,3\n\n(setq QXZO \"2\")\nqx058x\nclick accept\nALL\n\n"
            L"set wall_width_edt_key 0.4\nclick accept\n0,3\n\nset wall_width_edt_key 0.2\nclick accept\n\n"));
    EXPECT_EQ(Count(L"3DFACE"), 0);
    EXPECT_EQ(Count(L"POLYLINE"), 0);
    EXPECT_EQ(Count(L"QX_WW:LL1 G1:00 (0.000,-0.200,0.000) (4.000,-0.200,0.000)"), 1);
    EXPECT_EQ(Count(L"(0.000,2.900,0.000) (4.000,2.900,0.000)"), 1) << "the second axis is 0.2 thick";
}

// Crossings: merged walls draw no joint; never merged, the crossed wall's faces run on through the crossing as
// joints with faces; merged with the joint colour, the joints are plan lines in that colour.
TEST_F(SketchCommand, CrossingModesOfTheStartDialog) {
    const std::wstring sketch = L"ERASE\nALL\n\nLINE\n0,0\n6,0\n\nLINE\n3,-3\n3,3\n\n";
    const std::wstring pass = L"ALL\n\nclick accept\n\n";
    ASSERT_TRUE(Run(sketch + L"qx058x\nclick auto_crash_allway\nclick accept\n" + pass));
    EXPECT_EQ(Count(L"QX_WW:LL1"), 4);
    ASSERT_TRUE(Run(sketch + L"qx058x\nclick auto_crash_never\nclick accept\n" + pass));
    EXPECT_EQ(Count(L"LINE S1TK0012S QX_WW:LL1"), 5);
    EXPECT_EQ(Count(L"3DFACE S1TK0013 QX_WW:LP1"), 5);
    ASSERT_TRUE(Run(sketch + L"qx058x\nclick auto_crash_allway\nset auto_crash_color 1\nclick accept\n" + pass));
    EXPECT_EQ(Count(L"QX_WW:LL1"), 5);
    EXPECT_EQ(Count(L"c1"), 2) << "the two joint lines, without faces";
    EXPECT_EQ(Count(L"3DFACE S1TK0013 QX_WW:LP1"), 4);
}

// Every prompt and dialog of the command: Escape or Cancel leaves the drawing as it was.
struct EscapeCase {
    const char* name;
    const wchar_t* script;
};
const EscapeCase kEscapeCases[] = {
    {"CancelTheStartDialog", L"qx058x\ncancel\n"},
    {"EscapeAtTheFirstSelection", L"qx058x\nclick accept\n<esc>\n"},
    {"EnterAtTheFirstSelection", L"qx058x\nclick accept\n\n"},
    {"CancelTheDesignDialog", L"qx058x\nclick accept\nALL\n\ncancel\n"},
    {"EscapeAtTheSecondSelection", L"qx058x\nclick accept\nALL\n\nclick accept\n<esc>\n"},
    {"EscapeAtTheSidePick", L"qx058x\nclick accept\nALL\n\nset draw_to_middle_key 0\n<esc>\ncancel\n"},
    {"EscapeAtThePreview", L"qx058x\nclick accept\nALL\n\nclick preview_key\n<esc>\ncancel\n"},
    {"EscapeAtTheHeightPick", L"qx058x\nclick accept\nALL\n\nclick wall_height_but_key\n<esc>\ncancel\n"},
    {"EscapeAtTheBasePick", L"qx058x\nclick accept\nALL\n\nclick base_height_but_key\n<esc>\ncancel\n"},
    {"EscapeAtTheWallPick", L"qx058x\nclick accept\nALL\n\nclick pars_by_drawing_key\n<esc>\ncancel\n"},
    {"CancelAfterTheTypeChanged", L"qx058x\nclick accept\nALL\n\nclick inside_rad_key\ncancel\n"},
};
struct SketchEscape : SketchCommand, testing::WithParamInterface<EscapeCase> {};

TEST_P(SketchEscape, LeavesTheDrawingAsItWas) {
    ASSERT_TRUE(Run(GetParam().script));
    EXPECT_EQ(Summary(), before);
    EXPECT_TRUE(Printed(L"\nCommand: "));
}
INSTANTIATE_TEST_SUITE_P(Sketch, SketchEscape, testing::ValuesIn(kEscapeCases),
                         [](const testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

// A side picked for the pass puts the whole thickness on that side of each axis.
TEST_F(SketchCommand, SidePickPutsTheWallBesideItsAxis) {
    ASSERT_TRUE(
        Run(L"ERASE\nALL\n\nLINE\n0,0\n4,0\n\nqx058x\nclick accept\nALL\n\nset draw_to_middle_key 0\n2,1\n"
            L"click accept\n\n"));
    EXPECT_EQ(Count(L"QX_WW:LL1 G1:00 (0.000,0.000,0.000) (4.000,0.000,0.000)"), 1);
    EXPECT_EQ(Count(L"QX_WW:PL1 G1:00 (0.000,0.300,0.000) (4.000,0.300,0.000)"), 1);
}

}  // namespace
