// Foundation strips drawn with qx059: a closed run of each type, an L with an arc, undo, the saved drawing read by
// ezdxf, and the parameters of a drawn foundation taken over in the dialog.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "basement_session.h"

namespace {

using basementcommands::BasementSession;
using basementcommands::Rectangle;
using wallcommands::Sorted;
using V = std::vector<std::wstring>;

// The LINEs of a group and the union of their QX_BASE vertex indices.
struct GroupLines {
    long lines = 0;
    long capped = 0;  // lines without QX_BASE data (caps and joints)
    std::set<int> vertices;
};
std::map<std::wstring, GroupLines> ByGroup(const V& plan) {
    std::map<std::wstring, GroupLines> out;
    for (const std::wstring& line : plan) {
        std::wistringstream in(line);
        std::wstring kind, layer, group, code;
        in >> kind >> layer >> group >> code;
        if (kind != L"LINE" && kind != L"ARC") continue;
        GroupLines& g = out[group];
        int v = 0;
        bool any = false;
        while (in >> v) {
            g.vertices.insert(v);
            any = true;
        }
        any ? ++g.lines : ++g.capped;
    }
    return out;
}

struct TypeCase {
    const char* name;
    const wchar_t* before;  // drawn first
    const wchar_t* dialog;
    const wchar_t* code;
    long lines;    // plan lines per segment
    int vertices;  // profile vertices
};
const TypeCase kTypes[] = {
    {"Rectangle", L"", L"", L"170", 2, 4},
    {"OneStep", L"", L"select basement_type_popup 1\nclick accept\n", L"171", 4, 8},
    {"TwoSteps", L"", L"select basement_type_popup 2\nclick accept\n", L"172", 6, 12},
    {"Sloped", L"", L"select basement_type_popup 3\nclick accept\n", L"173", 4, 8},
    // A free section picked as a polyline near its base edge: a trapezoid, narrower at the top.
    {"FreeSection", L"_.PLINE\n30,0\n30.8,0\n30.6,0.5\n30.2,0.5\nClose\n", L"select basement_type_popup 4\n30.4,0\n",
     L"174", 4, 4},
};
struct ClosedRun : BasementSession, testing::WithParamInterface<TypeCase> {};

// Four segments, each with its plan lines carrying every profile vertex, joined at the corners; no caps.
TEST_P(ClosedRun, EachSegmentCarriesTheWholeProfile) {
    const TypeCase& c = GetParam();
    ASSERT_TRUE(Run(std::wstring(c.before) + Rectangle(c.dialog)));
    const auto groups = ByGroup(Plan());
    ASSERT_EQ(groups.size(), 4u) << Transcript();
    for (const auto& [name, g] : groups) {
        SCOPED_TRACE(name);
        EXPECT_EQ(g.lines, c.lines);
        EXPECT_EQ(g.capped, 0);
        EXPECT_EQ(static_cast<int>(g.vertices.size()), c.vertices);
    }
    for (const std::wstring& line : Plan()) {
        if (line.starts_with(L"LINE")) {
            EXPECT_NE(line.find(std::wstring(L" ") + c.code), std::wstring::npos) << line;
        }
    }
    EXPECT_EQ(Eval(L"K059_0"), std::wstring(1, c.code[2]));
}
INSTANTIATE_TEST_SUITE_P(Types, ClosedRun, testing::ValuesIn(kTypes),
                         [](const testing::TestParamInfo<TypeCase>& info) { return std::string(info.param.name); });

// The rectangle of the default parameters (base 0.6 wide, centred): the outer lines mitred at the corners, every
// line on the "2S" layer with the base vertices 1, 2 on one side and 0, 3 on the other; the file reads clean.
TEST_F(BasementSession, ClosedRectangleIsMitredAndReadsClean) {
    ASSERT_TRUE(Run(Rectangle(L"")));
    EXPECT_EQ(Plan(),
              Sorted({L"LINE 2S G1 170 0 3", L"LINE 2S G1 170 1 2", L"LINE 2S G2 170 0 3", L"LINE 2S G2 170 1 2",
                      L"LINE 2S G3 170 0 3", L"LINE 2S G3 170 1 2", L"LINE 2S G4 170 0 3", L"LINE 2S G4 170 1 2"}));
    EXPECT_EQ(Lines(L"(-0.300,-0.300,0.000) (10.300,-0.300,0.000)").size(), 1u);
    EXPECT_EQ(Lines(L"(0.300,7.700,0.000) (0.300,0.300,0.000)").size(), 1u);
    EXPECT_EQ(wallcommands::AuditSaved("foundations/rectangle.dxf"), "0 8\n");
}

// An L: a straight segment, an arc, a straight segment taken back by Undo; Finish caps the start and the arc's end.
TEST_F(BasementSession, LWithAnArcAndTheLastSegmentUndone) {
    ASSERT_TRUE(Run(L"qx059x\nclick accept\n0,0\n10,0\nArc\nclick last_direction_point\n14,4\n10,8\nUndo\n\nFinish\n"));
    EXPECT_EQ(Plan(), Sorted({L"ARC 2S G2 170_A 0 3", L"ARC 2S G2 170_A 1 2", L"LINE 2S G1 170", L"LINE 2S G1 170 0 3",
                              L"LINE 2S G1 170 1 2", L"LINE 2S G2 170"}));
    // The arc's lines end square at its end again.
    EXPECT_EQ(Lines(L"(14.300,4.000,0.000) (13.700,4.000,0.000)").size(), 1u);
    EXPECT_EQ(Count(L"ARC S1FN0012S G2:170_A (10.000,4.000,0.000) 4.300"), 1);
}

// Undo beyond the drawn segments changes nothing.
TEST_F(BasementSession, UndoOfMoreThanIsDrawnChangesNothing) {
    ASSERT_TRUE(Run(L"qx059x\nclick accept\n0,0\n5,0\n5,5\nUndo\n3\n<esc>\n"));
    EXPECT_TRUE(Printed(L"2")) << Transcript();
    EXPECT_EQ(ByGroup(Plan()).size(), 2u);
}

// The parameters of a drawn foundation come back into the dialog: base 0.9 wide, one step, read after the dialog
// was set to other values.
TEST_F(BasementSession, ParametersAreTakenFromADrawnFoundation) {
    ASSERT_TRUE(
        Run(L"qx059x\nset basement_width_edit 0.9\nselect basement_type_popup 1\nclick accept\nclick "
            L"accept\n0,0\n10,0\n<esc>\n"));
    ASSERT_TRUE(
        Run(L"qx059x\nselect basement_type_popup 0\nset basement_width_edit 1.5\nclick pars_by_drawing_key\n"
            L"5,-0.45\nclick accept\n<esc>\n"));
    EXPECT_EQ(Eval(L"K059_0"), L"1");
    EXPECT_EQ(Eval(L"K059_4"), L"0.9");
    EXPECT_EQ(Eval(L"K059_5"), L"0.3");
    EXPECT_EQ(Eval(L"K059_1"), L"0.8");
    EXPECT_EQ(Eval(L"K059_3"), L"0.1");
}

}  // namespace

namespace {

// Attachment: a run that starts 4 from the end of an existing strip's line and one that ends on it; each is cut by
// the line it meets and has no cap there.
TEST_F(BasementSession, RunsStartAndEndOnAnExistingFoundation) {
    ASSERT_TRUE(Run(L"qx059x\nclick accept\n0,0\n10,0\n<esc>\n"));
    ASSERT_TRUE(Run(L"qx059x\nclick accept\nJoin\n5,0.3\n4\n4,5\nFinish\n")) << Transcript();
    EXPECT_EQ(Lines(L"(4.300,0.300,0.000) (4.300,5.000,0.000)").size(), 1u);
    EXPECT_EQ(Lines(L"(3.700,0.300,0.000) (3.700,5.000,0.000)").size(), 1u);
    EXPECT_EQ(Count(L"G2:170"), 3) << "two plan lines and the end cap";
    ASSERT_TRUE(Run(L"qx059x\nclick accept\n8,5\nJoin\n8,0.3\n8,0\n")) << Transcript();
    EXPECT_EQ(Lines(L"(8.300,5.000,0.000) (8.300,0.300,0.000)").size(), 1u);
    EXPECT_EQ(Count(L"G3:170"), 3) << "two plan lines and the start cap";
}

// The run's own start foundation is refused as the end of its first segment: the pick is asked again.
TEST_F(BasementSession, TheStartFoundationIsNoEndForTheFirstSegment) {
    ASSERT_TRUE(Run(L"qx059x\nclick accept\n0,0\n10,0\n<esc>\n"));
    ASSERT_TRUE(Run(L"qx059x\nclick accept\nJoin\n5,0.3\n4\nJoin\n6,0.3\n<esc>\n")) << Transcript();
    EXPECT_EQ(Groups().size(), 1u) << "Escape at the repeated pick undoes the command";
}

}  // namespace
