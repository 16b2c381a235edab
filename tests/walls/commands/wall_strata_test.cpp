// The strata of new walls: a run drawn with a composition that asks for layers gets them along its walls after the
// user has picked the face the layers are laid from; with QX_SOLID one SOLID fill per wall instead. The composition
// is written into the drawing and loaded from there, as opening the drawing does.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>

#include "sandwich/composition.h"
#include "wall_session.h"

namespace {

using wallcommands::WallSession;
using V = std::vector<std::wstring>;

// Two core layers: a user hatch 0.1 thick and a flexible layer without fill taking the rest.
void WriteTwoLayerComposition() {
    wall_composition c{};
    SetDefaultComposition(&c);
    FreeCompositionLayers(&c);
    c.layers = {0, 0, 3, nullptr};
    c.core_count = 2;
    composition_layer hatch, rest;
    DefaultLayer(&hatch);
    hatch.width = 0.1;
    hatch.fill_kind = FILL_HATCH;
    hatch.hatch.is_pattern = 0;
    hatch.hatch.spacing = 0.05;
    hatch.hatch.angle = std::numbers::pi / 4;
    DefaultLayer(&rest);
    rest.width_fixed = 0;
    ArrayAdd(&c.layers, sizeof hatch, &hatch);
    ArrayAdd(&c.layers, sizeof rest, &rest);
    ASSERT_EQ(WriteCompositionBlock(&c), 0);
    FreeCompositionLayers(&c);
    qx::send_to_modules(AcRx::kLoadDwgMsg, &qx::current_document());
}

// Saves the drawing and runs the python statements on it (the document as d) with /usr/bin/python3; its output.
std::string ReadBack(const std::string& name, const std::string& statements) {
    const std::filesystem::path file = std::filesystem::path(QX_TEST_TMP) / name;
    std::filesystem::create_directories(file.parent_path());
    std::wstring error;
    if (!qx::save_document(qx::current_document(), file.wstring(), error)) return "not saved";
    const std::string out = file.string() + ".out";
    const std::string command = "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); " + statements +
                                "\" " + file.string() + " > " + out;
    if (std::system(command.c_str()) != 0) return "python failed";
    std::FILE* f = std::fopen(out.c_str(), "r");
    if (!f) return "no answer";
    char text[256] = {};
    std::fgets(text, sizeof text, f);
    std::fclose(f);
    return text;
}

struct WallStrata : WallSession {};

// An L of two walls with caps: one pick settles both walls (they meet face to face), each wall gets its hatch fill
// and the boundary between the two layers on the "2H" layer of its plan base, as strata of its group.
TEST_F(WallStrata, ARunGetsTheStrataOfTheComposition) {
    WriteTwoLayerComposition();
    ASSERT_TRUE(Run(L"qx050-00x\nclick accept\n0,0\n5,0\n5,4\nFinish\n2.5,0.15\n"));
    EXPECT_TRUE(Printed(L"Pick the wall edge"));
    const auto groups = Groups();
    ASSERT_EQ(groups.size(), 2u);
    // The hatch of the first layer: a block of hatch lines inserted on the strata layer.
    EXPECT_EQ(Lines(L"INSERT S1TK0012H"), (V{L"INSERT S1TK0012H ACAD:HATCH ACAD:_U G1:00 (0.000,0.000,0.000) 0.000",
                                             L"INSERT S1TK0012H ACAD:HATCH ACAD:_U G2:00 (0.000,0.000,0.000) 0.000"}));
    // The boundary 0.1 from the picked face, mitred at the corner.
    EXPECT_EQ(Lines(L"LINE S1TK0012H"), (V{L"LINE S1TK0012H G1:00 (0.000,0.050,0.000) (4.950,0.050,0.000)",
                                           L"LINE S1TK0012H G2:00 (4.950,0.050,0.000) (4.950,4.000,0.000)"}));
    EXPECT_EQ(
        ReadBack("wall_strata.dxf",
                 "m=d.modelspace(); h=m.query('INSERT[layer==\\\"S1TK0012H\\\"]'); "
                 "print(len(d.audit().errors), len(h), min(len(d.blocks[e.dxf.name].query('LINE')) for e in h) > 10, "
                 "len(m.query('LINE[layer==\\\"S1TK0012H\\\"]')))"),
        "0 2 True 2\n");
}

// QX_SOLID: one SOLID fill over the whole thickness of each wall on the "2C" layer; the composition keeps its two
// layers, so a later run without QX_SOLID gets both again.
TEST_F(WallStrata, SolidFillWithQxSolid) {
    WriteTwoLayerComposition();
    ASSERT_TRUE(Run(L"(setq QX_SOLID 1)\nqx050-00x\nclick accept\n0,0\n5,0\n5,4\nFinish\n2.5,0.15\n"));
    EXPECT_EQ(Count(L"HATCH S1TK0012C"), 2);
    EXPECT_EQ(Count(L"S1TK0012H"), 0);
    EXPECT_EQ(Count(L"LINE S1TK0012C"), 0);
    EXPECT_EQ(ReadBack("wall_strata_solid.dxf",
                       "h=d.modelspace().query('HATCH'); print(len(d.audit().errors), "
                       "sorted((e.dxf.layer, e.dxf.pattern_name, e.dxf.solid_fill) for e in h))"),
              "0 [('S1TK0012C', 'SOLID', 1), ('S1TK0012C', 'SOLID', 1)]\n");
    ASSERT_TRUE(Run(L"(setq QX_SOLID 0)\nqx050-00x\nclick accept\n0,10\n5,10\nFinish\n2.5,10.15\n"));
    EXPECT_EQ(Count(L"INSERT S1TK0012H"), 1);
    EXPECT_EQ(Count(L"LINE S1TK0012H"), 1);
}

// The default composition (one layer without fill) draws no strata and asks for no face.
TEST_F(WallStrata, OneUnfilledLayerDrawsNothing) {
    ASSERT_TRUE(Run(L"qx050-00x\nclick accept\n0,0\n5,0\nFinish\n"));
    EXPECT_FALSE(Printed(L"Pick the wall edge"));
    EXPECT_EQ(Count(L"2H "), 0);
}

// Escape at the face pick: the walls of the run stay as drawn, without strata.
TEST_F(WallStrata, EscapeAtTheFacePickKeepsTheWalls) {
    WriteTwoLayerComposition();
    ASSERT_TRUE(Run(L"qx050-00x\nclick accept\n0,0\n5,0\n5,4\nFinish\n<esc>\n"));
    EXPECT_TRUE(Printed(L"Pick the wall edge"));
    EXPECT_EQ(Groups().size(), 2u);
    EXPECT_EQ(Count(L"S1TK0012H"), 0);
    EXPECT_EQ(Count(L"QX_WW:LL1"), 2);
}

// A closed run with an arc: a straight wall, a half circle tangent to it, a straight wall back and the closing wall,
// all linked face to face; one pick gives each wall its fill, the arc wall an arc boundary.
TEST_F(WallStrata, ClosedRunWithAnArc) {
    WriteTwoLayerComposition();
    ASSERT_TRUE(
        Run(L"(setq QXE5 0)\nqx050-00x\nclick accept\n0,0\n6,0\nArc\nclick last_direction_point\n6,4\n"
            L"0,4\nClose\n3,0.15\n"));
    EXPECT_EQ(Groups().size(), 4u);
    EXPECT_EQ(Count(L"INSERT S1TK0012H"), 4);
    EXPECT_EQ(Count(L"LINE S1TK0012H"), 3);
    EXPECT_EQ(Count(L"ARC S1TK0012H"), 1);
}

// A run attached at both ends between two walls: its strata end on the faces of the walls it opens.
TEST_F(WallStrata, AnAttachedRunEndsAtTheWallsItJoins) {
    ASSERT_TRUE(
        Run(L"(setq QXE5 0)\nqx050-00x\nclick accept\n0,0\n10,0\nFinish\nqx050-00x\nclick accept\n0,6\n10,6\n"
            L"Finish\n"));
    WriteTwoLayerComposition();
    ASSERT_TRUE(Run(L"qx050-00x\nclick accept\nJoin\n5,0.15\n4\nJoin\n5,5.85\n4,9\n3.85,3\n"));
    EXPECT_EQ(Lines(L"INSERT S1TK0012H"), (V{L"INSERT S1TK0012H ACAD:HATCH ACAD:_U G3:00 (0.000,0.000,0.000) 0.000"}));
    EXPECT_EQ(Lines(L"LINE S1TK0012H"), (V{L"LINE S1TK0012H G3:00 (3.950,0.150,0.000) (3.950,5.850,0.000)"}));
}

}  // namespace
