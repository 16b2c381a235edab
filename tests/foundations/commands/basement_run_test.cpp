// Foundation strips drawn with qx059: a closed run of each type, an L with an arc, undo, the saved drawing read by
// ezdxf, and the parameters of a drawn foundation taken over in the dialog.
#include <gtest/gtest.h>

#include <cmath>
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
    // A free section picked as a polyline near its base edge (Enter at the start point of a drawn one): a trapezoid,
    // narrower at the top.
    {"FreeSection", L"_.PLINE\n30,0\n30.8,0\n30.6,0.5\n30.2,0.5\nClose\n", L"select basement_type_popup 4\n\n30.4,0\n",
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

namespace {

// Replaces the QX_BASE data of every plan line by a damaged record: a vertex index and its links without a height.
void DamageBaseData() {
    std::vector<std::pair<long long, long long>> names;
    wallcommands::WallSession::ForEach([&](const ads_name ent, resbuf*) { names.emplace_back(ent[0], ent[1]); });
    for (const auto& [a, b] : names) {
        const ads_name ent{a, b};
        resbuf app{nullptr, RTSTR, {}};
        app.resval.rstring = const_cast<wchar_t*>(L"QX_BASE");
        resbuf* data = acdbEntGetX(ent, &app);
        resbuf* last = data;
        bool has = false;
        for (resbuf* rb = data; rb; rb = rb->rbnext) {
            if (rb->restype == -3) {
                has = rb->rbnext != nullptr;
                acutRelRb(rb->rbnext);
                last = rb;
                last->rbnext = nullptr;
                break;
            }
        }
        if (has) {
            const ads_point links{3, 1, 0.1};
            last->rbnext = acutBuildList(1001, L"QX_BASE", 1070, 0, 1000, L"damaged", 1010, links, 0);
            acdbEntMod(data);
        }
        acutRelRb(data);
    }
}

// A foundation whose QX_BASE data is damaged reads back nothing: a clear message, the dialog's values kept.
TEST_F(BasementSession, DamagedBaseDataIsReportedAndNothingChanges) {
    ASSERT_TRUE(Run(L"qx059x\nclick accept\n0,0\n10,0\n<esc>\n"));
    DamageBaseData();
    ASSERT_TRUE(Run(L"qx059x\nset basement_width_edit 1.5\nclick pars_by_drawing_key\n5,0.3\nclick accept\n<esc>\n"))
        << Transcript();
    EXPECT_TRUE(Printed(L"Unable read parameters from basement!"));
    EXPECT_EQ(Eval(L"K059_4"), L"1.5");
}

}  // namespace

namespace {

// The last segment's line meets the first's behind its start: Yes closes by extending both to their crossing, No
// draws a closing segment to the run's start.
TEST_F(BasementSession, CloseByExtensionOrByAClosingSegment) {
    const std::wstring run = L"qx059x\nclick accept\n0,0\n10,0\n10,5\n3,2\nClose\n";
    ASSERT_TRUE(Run(run + L"Yes\n")) << Transcript();
    EXPECT_EQ(Groups().size(), 3u);
    EXPECT_EQ(Count(L"LINE"), 6) << "no caps, no closing segment";
    ASSERT_TRUE(Run(L"U\n"));
    ASSERT_TRUE(Run(run + L"No\n")) << Transcript();
    EXPECT_EQ(Groups().size(), 4u);
    EXPECT_EQ(Count(L"LINE"), 8);
}

// A last arc closes by a segment along its end tangent, mitred with the first segment extended back to it.
TEST_F(BasementSession, CloseByExtensionAfterAnArc) {
    ASSERT_TRUE(Run(L"qx059x\nclick accept\n0,0\n10,0\n10,5\nArc\nclick last_point_point\n5,8\n2,6\nClose\nYes\n"))
        << Transcript();
    EXPECT_EQ(Groups().size(), 4u);
    EXPECT_EQ(Count(L"ARC"), 2);
    EXPECT_EQ(Lines(L"(1.747,6.161,0.000) (-2.365,-0.300,0.000)").size(), 1u);
    EXPECT_EQ(Lines(L"(-2.365,-0.300,0.000) (10.300,-0.300,0.000)").size(), 1u);
}

// A first arc is continued backwards along its start tangent to the corner with the last segment; two arcs get a
// closing segment each, meeting between them.
TEST_F(BasementSession, CloseByExtensionBeforeAFirstArc) {
    const std::wstring run = L"qx059x\nclick accept\n0,0\nArc\nclick last_point_point\n4,-2\n8,0\n8,5\n";
    ASSERT_TRUE(Run(run + L"0,4\nClose\nYes\n")) << Transcript();
    EXPECT_EQ(Groups().size(), 4u);
    EXPECT_EQ(Lines(L"(-3.293,3.891,0.000) (-0.240,-0.180,0.000)").size(), 1u);
    ASSERT_TRUE(Run(L"U\n"));
    ASSERT_TRUE(Run(run + L"Arc\nclick last_point_point\n4,7\n0,5\nClose\nYes\n")) << Transcript();
    EXPECT_EQ(Groups().size(), 5u);
    EXPECT_EQ(Lines(L"(-0.240,5.180,0.000) (-2.250,2.500,0.000)").size(), 1u);
    EXPECT_EQ(Lines(L"(-2.250,2.500,0.000) (-0.240,-0.180,0.000)").size(), 1u);
}

}  // namespace

namespace {

// A free section drawn point by point: the base edge to the right of the start, two vertices, Enter; a peak is
// refused first (message 34) and the section drawn again. The guide lines and labels are gone afterwards.
TEST_F(BasementSession, AFreeSectionIsDrawnPointByPoint) {
    ASSERT_TRUE(
        Run(L"qx059x\nselect basement_type_popup 4\n50,0\n51,0\n50.6,0.4\n50.3,0.8\n50,0.4\n\n50,0\n51,0\n50.5,0.5\n"
            L"50.1,0.5\n\nclick accept\n0,0\n10,0\n<esc>\n"))
        << Transcript();
    EXPECT_TRUE(Printed(L"The highest point of the section must lie on a horizontal edge."));
    const auto groups = ByGroup(Plan());
    ASSERT_EQ(groups.size(), 1u) << testing::PrintToString(Summary());
    EXPECT_EQ(groups.begin()->second.lines, 4) << "plan lines at 0, 0.1, 0.5 and 0.6 across";
    EXPECT_EQ(Count(L"TEXT"), 0);
    EXPECT_EQ(Eval(L"K059_0"), L"4");
}

}  // namespace

namespace {

// A run longer than the host's 128 selection sets: the oldest segments give theirs up, and undo still takes the
// last ones back entirely.
TEST_F(BasementSession, ARunLongerThanTheSelectionSetLimit) {
    std::wstring script = L"qx059x\nclick accept\n";
    for (int i = 0; i <= 130; ++i) script += std::to_wstring(2 * i) + L"," + std::to_wstring(3 * (i % 2)) + L"\n";
    ASSERT_TRUE(Run(script + L"Undo\n5\nFinish\n")) << Transcript();
    EXPECT_EQ(Groups().size(), 125u);
    EXPECT_EQ(Count(L"LINE"), 2 * 125 + 2);
}

}  // namespace

namespace {

// The table's last slot: the thousandth segment ends the run after the alert, without caps.
TEST_F(BasementSession, TheThousandthSegmentEndsTheRun) {
    std::wstring script = L"qx059x\nclick accept\n";
    for (int i = 0; i <= 1000; ++i) script += std::to_wstring(2 * i) + L"," + std::to_wstring(3 * (i % 2)) + L"\n";
    ASSERT_TRUE(Run(script + L"click accept\n")) << Transcript().substr(Transcript().size() - 400);
    EXPECT_EQ(Groups().size(), 1000u);
    EXPECT_EQ(Count(L"LINE"), 2000) << "no caps";
    EXPECT_TRUE(Printed(L"\nCommand: "));
}

}  // namespace

namespace {

// Dragged input: the rubber band shows the plan lines at the cursor's position and is gone after the click.
TEST_F(BasementSession, TheRubberBandFollowsTheCursorAndIsTakenAway) {
    ASSERT_TRUE(Run(L"qx059x\nclick mode_dragg\nclick accept\n0,0\n5,0\nFinish\n")) << Transcript();
    EXPECT_EQ(Lines(L"(0.000,0.300,0.000) (5.000,0.300,0.000)").size(), 1u);
    bool offset_line = false;
    for (const auto& v : qx::transcript().vectors) {
        offset_line = offset_line || (std::fabs(v.from[1] - 0.3) < 1e-9 && std::fabs(v.to[1] - 0.3) < 1e-9);
    }
    EXPECT_TRUE(offset_line) << "a plan line 0.3 beside the path was shown";
    EXPECT_TRUE(qx::visible_vectors().empty());
}

}  // namespace

namespace {

// The left lower step of the course table kept in the drawing (TYPE_POINTS of QX_BASE_BLOCK).
double KeptLeftLowerStep() {
    resbuf* block = acdbTblSearch(L"BLOCK", L"QX_BASE_BLOCK", 0);
    double step = -1;
    for (const resbuf* rb = block; rb; rb = rb->rbnext) {
        if (rb->restype != -2) continue;
        const ads_name point{rb->resval.rlname[0], rb->resval.rlname[1]};
        resbuf app{nullptr, RTSTR, {}};
        app.resval.rstring = const_cast<wchar_t*>(L"TYPE_POINTS");
        resbuf* data = acdbEntGetX(point, &app);
        for (const resbuf* x = data; x; x = x->rbnext) {
            if (x->restype == 1010) {
                step = x->resval.rpoint[0];
                break;
            }
        }
        acutRelRb(data);
    }
    acutRelRb(block);
    return step;
}

// A value picked in a settings dialog: the dialogs come back after the pick; accepted, the value is kept, cancelled,
// the type and courses are those from before the settings dialog opened.
TEST_F(BasementSession, APickInTheSettingsDialogKeepsItsOpenings) {
    const std::wstring pick = L"qx059x\nselect basement_type_popup 2\nclick left_dist_lower_tile_button\n0.03\n";
    ASSERT_TRUE(Run(pick + L"click accept\nclick accept\n0,0\n10,0\n<esc>\n")) << Transcript();
    EXPECT_EQ(Eval(L"K059_0"), L"2");
    EXPECT_NEAR(KeptLeftLowerStep(), 0.03, 1e-9);
    ASSERT_TRUE(
        Run(L"qx059x\nselect basement_type_popup 2\nclick left_dist_lower_tile_button\n0.07\ncancel\n"
            L"click accept\n<esc>\n"))
        << Transcript();
    EXPECT_EQ(Eval(L"K059_0"), L"2") << "the type the popup came from";
    EXPECT_NEAR(KeptLeftLowerStep(), 0.03, 1e-9) << "the courses from before the settings dialog";
}

}  // namespace

namespace {

// An arc of another type after a straight strip: both are cut at the corner line through the tangent point, and a
// joint line closes the change of profile there.
TEST_F(BasementSession, ADifferentProfileAtAnArcCorner) {
    ASSERT_TRUE(
        Run(L"qx059x\nclick accept\n0,0\n10,0\n\nselect basement_type_popup 1\nclick accept\nclick accept\n"
            L"Arc\nclick last_direction_point\n14,4\n<esc>\n"))
        << Transcript();
    EXPECT_EQ(Count(L"ARC"), 4);
    EXPECT_EQ(Lines(L"G2:171 (10.000,-0.300,0.000) (10.000,0.300,0.000)").size(), 1u) << "the joint line";
    EXPECT_EQ(Lines(L"(0.000,0.300,0.000) (10.000,0.300,0.000)").size(), 1u);
}

}  // namespace

namespace {

// A free section keeps the measures of its drawing: its widths and heights cannot be typed over in the dialog (a
// base width typed as at the terminal is refused there), and a trapezoid 0.8 wide at its base and 0.4 at its top,
// centred on the path, has its plan lines at 0.4 and 0.2 to either side, with the drawn base width stored and the
// drawn head width shown.
TEST_F(BasementSession, AFreeSectionKeepsTheWidthsOfItsDrawing) {
    qx::dcl::set_dialog_line_from_terminal([] { return true; });  // given back by the session's start in TearDown
    ASSERT_TRUE(
        Run(L"_.PLINE\n30,0\n30.8,0\n30.6,0.5\n30.2,0.5\nClose\nqx059x\nselect basement_type_popup 4\n\n30.4,0\n"
            L"set basement_width_edit 1.5\nclick accept\n0,0\n10,0\nFinish\n"))
        << Transcript();
    ASSERT_EQ(shown.size(), 3u) << "the dialog, hidden for the pick, shown again, and once more after the refusal";
    for (const wchar_t* tile :
         {L"basement_width_edit", L"basement_width_button", L"basement_height_edit", L"basement_height_button",
          L"basement_upper_edge_edit", L"basement_upper_edge_button"}) {
        EXPECT_TRUE(Disabled(Tile(1, tile))) << Tile(1, tile);
    }
    EXPECT_TRUE(Printed(L"tile \"basement_width_edit\" is disabled")) << Transcript();
    EXPECT_NE(Tile(2, L"basement_type_head_width").find(L"\"0.400\""), std::wstring::npos);
    for (const double y : {-0.4, -0.2, 0.2, 0.4}) {
        const std::wstring at = Num(y) + L",0.000) (10.000," + Num(y);
        EXPECT_EQ(Lines(at).size(), 1u) << testing::PrintToString(at) << testing::PrintToString(Summary());
    }
    EXPECT_EQ(Eval(L"K059_4"), L"0.8");
    EXPECT_EQ(Eval(L"K059_1"), L"0.8");
}

}  // namespace
