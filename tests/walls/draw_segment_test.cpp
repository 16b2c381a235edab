// Drawing one wall segment: its entities, layers, xdata and part, for straight and arc segments in every wall mode.
#include "walls/draw_segment.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "apps/document.h"
#include "editor/ucs.h"
#include "segment_fixture.h"
#include "support/entity_data.h"
#include "support/parts.h"

namespace {

using wallstest::layers;
using wallstest::SegmentTest;
using V = std::vector<std::wstring>;

struct DrawSegmentTest : SegmentTest {
    static long PartSize(const seg_data* s) {
        ads_name ss{0, 0};
        if (GetPartSetForRead(s->group_app, ss) != 1) return -1;
        long n = 0;
        acedSSLength(ss, &n);
        acedSSFree(ss);
        return n;
    }
    static long SetSize(const ads_name ss) {
        long n = 0;
        return acedSSLength(ss, &n) == RTNORM ? n : -1;
    }
    // The group of a drawn segment is "$" and the handle of its left plan line, the first entity after the marker.
    static std::wstring FirstPlanHandle() {
        ads_name ent;
        acdbEntNext(nullptr, ent);
        while (std::wstring(JGetEntString(ent, L"QX_WW", 1000)) != L"LL1") acdbEntNext(ent, ent);
        return JGetEntString(ent, nullptr, 5);
    }
};

// A straight wall of 4 by 0.3 with the wire outline and both horizontal faces: plan lines with LL1's group pair
// last, side faces with their edge flags from the record, the wire outline's ten corners, one part of all seven.
TEST_F(DrawSegmentTest, StraightSegmentInFull) {
    seg_data* s = Straight(0, 0, 4, 0);
    s->flags |= SEG_TOP_FACE | SEG_BOTTOM_FACE;
    s->side_edges = 0x21;
    DrawSegment(s, 0);
    EXPECT_EQ(Summary(true, s),
              (V{L"3DFACE TKWAL013 $G:00 QX_WW:HP1 (0.000,0.150,2.500) (4.000,0.150,2.500) (4.000,-0.150,2.500) "
                 L"(0.000,-0.150,2.500) e10",
                 L"3DFACE TKWAL013 $G:00 QX_WW:LP1 (0.000,0.150,0.000) (4.000,0.150,0.000) (4.000,0.150,2.500) "
                 L"(0.000,0.150,2.500) e1",
                 L"3DFACE TKWAL013 $G:00 QX_WW:PP1 (0.000,-0.150,0.000) (4.000,-0.150,0.000) (4.000,-0.150,2.500) "
                 L"(0.000,-0.150,2.500) e2",
                 L"3DFACE TKWAL013 $G:00 QX_WW:SP1 (0.000,0.150,0.000) (4.000,0.150,0.000) (4.000,-0.150,0.000) "
                 L"(0.000,-0.150,0.000) e10",
                 L"LINE TKWAL012S $G:00 QX_WW:PL1 (0.000,-0.150,0.000) (4.000,-0.150,0.000)",
                 L"LINE TKWAL012S QX_WW:LL1 $G:00 (0.000,0.150,0.000) (4.000,0.150,0.000)",
                 L"POLYLINE TKWAL01M $G:00 QX_WW:M1 QX_BT:_/_/00/obvodova/M3/_/ (0.000,-0.150,0.000) "
                 L"(4.000,-0.150,0.000) (4.000,-0.150,2.500) (0.000,-0.150,2.500) (0.000,-0.150,0.000) "
                 L"(4.000,0.150,2.500) (0.000,0.150,2.500) (0.000,0.150,0.000) (4.000,0.150,0.000) "
                 L"(4.000,0.150,2.500)"}));
    EXPECT_EQ(std::wstring(s->group_app), L"$" + FirstPlanHandle());
    EXPECT_STREQ(s->layer, L"TKWAL01");
    EXPECT_EQ(PartSize(s), 7);
    EXPECT_EQ(SetSize(s->sel_set), 7);
}

// An arc wall of two facets drawn in a UCS moved to (10, 20, 5) and turned by 90 degrees: the ARCs run counter-
// clockwise through the world images of the corners, the faces are made per facet; element "01" gives "02N".
TEST_F(DrawSegmentTest, ArcSegmentInATurnedUcs) {
    ASSERT_TRUE(qx::set_current_ucs(qx::Ucs{{10, 20, 5}, {0, 1, 0}, {-1, 0, 0}}));
    std::wcscpy(wall_params.type_code, L"01");
    wall_params.wall_mode = -2;
    seg_data* s = Arc(5, 0, std::numbers::pi / 2, 2);
    s->flags |= SEG_TOP_FACE;
    s->facet_edges = 3;
    DrawSegment(s, 0);
    EXPECT_EQ(Summary(true, s), (V{L"3DFACE TKWAL013 $G:02N QX_WW:HP1 (10.000,24.850,7.500) (6.571,23.429,7.500) "
                                   L"(6.358,23.642,7.500) (10.000,25.150,7.500) e10",
                                   L"3DFACE TKWAL013 $G:02N QX_WW:HP1 (6.571,23.429,7.500) (5.150,20.000,7.500) "
                                   L"(4.850,20.000,7.500) (6.358,23.642,7.500) e10",
                                   L"3DFACE TKWAL013 $G:02N QX_WW:LP1 (10.000,24.850,5.000) (6.571,23.429,5.000) "
                                   L"(6.571,23.429,7.500) (10.000,24.850,7.500) e3",
                                   L"3DFACE TKWAL013 $G:02N QX_WW:LP1 (6.571,23.429,5.000) (5.150,20.000,5.000) "
                                   L"(5.150,20.000,7.500) (6.571,23.429,7.500) e3",
                                   L"3DFACE TKWAL013 $G:02N QX_WW:PP1 (10.000,25.150,5.000) (6.358,23.642,5.000) "
                                   L"(6.358,23.642,7.500) (10.000,25.150,7.500) e3",
                                   L"3DFACE TKWAL013 $G:02N QX_WW:PP1 (6.358,23.642,5.000) (4.850,20.000,5.000) "
                                   L"(4.850,20.000,7.500) (6.358,23.642,7.500) e3",
                                   L"ARC TKWAL012S $G:02N QX_WW:PL1 (10.000,20.000,5.000) 5.150 1.571 3.142",
                                   L"ARC TKWAL012S QX_WW:LL1 $G:02N (10.000,20.000,5.000) 4.850 1.571 3.142"}));
    EXPECT_EQ(PartSize(s), 8);
    // The record is back in the UCS.
    EXPECT_NEAR(s->corner[0][0], 4.85, 1e-9);
    EXPECT_NEAR(s->facets[1][3][1], 5.15, 1e-9);
}

// A clockwise arc gives the same ARC as the counter-clockwise one it mirrors: from the end corner to the start.
TEST_F(DrawSegmentTest, ClockwiseArcRunsFromItsEndToItsStart) {
    wall_params.wall_mode = -3;
    seg_data* s = Arc(5, 0, std::numbers::pi / 2, 1);
    std::int16_t toggle = 0;
    SwapSegmentSides(s, &toggle);
    std::swap(s->left_radius, s->right_radius);
    for (int k = 0; k < 2; ++k) {
        for (int c = 0; c < 3; ++c) std::swap(s->corner[k][c], s->corner[k + 2][c]);
    }
    DrawSegment(s, 0);
    EXPECT_EQ(Summary(true, s), (V{L"ARC TKWAL012S $G:02 QX_WW:PL1 (0.000,0.000,0.000) 4.850 0.000 1.571",
                                   L"ARC TKWAL012S QX_WW:LL1 $G:02 (0.000,0.000,0.000) 5.150 0.000 1.571"}));
}

// Every wall mode and plan layer case for both shapes: which entities are made, on which layers, with which codes;
// each layer is asked of the layer manager once, and the part holds every entity.
struct ModeCase {
    bool arc;
    std::int16_t mode;
    double base, height;
    const wchar_t* suffix;
};
std::vector<ModeCase> ModeCases() {
    const struct {
        double base, height;
        const wchar_t* suffix;
    } heights[] = {{1.5, 3, L"2O"}, {0, 1, L"2U"}, {0, 3, L"2S"}, {1.0, 0.1, L"2U"}};
    std::vector<ModeCase> cases;
    for (const bool arc : {false, true}) {
        for (const std::int16_t mode : {-1, -2, -3}) {
            for (const auto& h : heights) cases.push_back({arc, mode, h.base, h.height, h.suffix});
        }
    }
    return cases;
}
struct DrawSegmentModes : DrawSegmentTest, testing::WithParamInterface<ModeCase> {};

TEST_P(DrawSegmentModes, ModesAndLayerSuffixes) {
    const ModeCase& c = GetParam();
    SCOPED_TRACE(testing::Message() << (c.arc ? "arc" : "straight") << " mode " << c.mode << " base " << c.base);
    wall_params.wall_mode = c.mode;
    wall_params.base_elevation = c.base;
    wall_params.height = c.height;
    wall_params.top_faces = 1;
    seg_data* s = c.arc ? Arc(5, 0, 1, 3) : Straight(0, 0, 4, 3);
    DrawSegment(s, 0);
    const std::wstring plan = std::wstring(L"TKWAL01") + c.suffix;
    const std::wstring type = c.arc ? L"02" : L"00";
    const wchar_t* kind = c.arc ? L"ARC " : L"LINE ";
    V expected{kind + plan + L" QX_WW:LL1 $G:" + type, kind + plan + L" $G:" + type + L" QX_WW:PL1"};
    V made{plan};
    if (c.mode != -3) {
        for (int i = 0; i < (c.arc ? 3 : 1); ++i) {
            for (const wchar_t* part : {L"HP1", L"LP1", L"PP1"})
                expected.push_back(L"3DFACE TKWAL013 $G:" + type + L" QX_WW:" + part);
        }
        made.push_back(L"TKWAL013");
    }
    if (c.mode == -1) {
        std::wstring wire = L"POLYLINE TKWAL01M $G:" + type + L" QX_WW:M1 QX_BT:_/_/" + type +
                            (c.arc ? L"/oblouk" : L"/obvodova") + L"/M3/_/";
        for (int v = 0; v < (c.arc ? 18 : 10); ++v) wire += L" v";
        expected.push_back(wire);
        made.push_back(L"TKWAL01M");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Summary(false, s), expected);
    std::sort(made.begin(), made.end());
    std::sort(layers.made.begin(), layers.made.end());
    EXPECT_EQ(layers.made, made);
    EXPECT_EQ(PartSize(s), static_cast<long>(expected.size()));
}
INSTANTIATE_TEST_SUITE_P(EveryModeAndHeight, DrawSegmentModes, testing::ValuesIn(ModeCases()),
                         [](const testing::TestParamInfo<ModeCase>& info) {
                             return std::string(info.param.arc ? "Arc" : "Straight") + "Mode" +
                                    std::to_string(-info.param.mode) + "_" + std::to_string(info.index);
                         });

// Two segments in one command make each layer once; a new command (mask cleared) asks again.
TEST_F(DrawSegmentTest, LayersAreMadeOncePerCommand) {
    DrawSegment(Straight(0, 0, 4, 0), 0);
    DrawSegment(Straight(4, 0, 4, 3), 1);
    EXPECT_EQ(layers.made, (V{L"TKWAL012S", L"TKWAL01M", L"TKWAL013"}));
    wchar_t none[kWallLayerSize] = L"";
    MakeWallLayer(nullptr, 0, none);
    DrawSegment(Straight(4, 3, 0, 3), 2);
    EXPECT_EQ(layers.made.size(), 6u);
}

// A left face of no length: LL1 is made 0.001 units (times the units factor) long along the wall and listed as a
// zero line, no LP1 face; the run's end deletes it.
struct ZeroLengthLeftFace : DrawSegmentTest, testing::WithParamInterface<bool> {};

TEST_P(ZeroLengthLeftFace, IsMadeShortAndDeletedAtTheRunsEnd) {
    const bool millimetres = GetParam();
    if (millimetres) Lisp(L"(setq QX_UNITS_M-MM T)");
    wall_params.wall_mode = -2;
    seg_data* s = Straight(0, 0, 4, 0);
    for (int k = 0; k < 3; ++k) s->corner[1][k] = s->corner[0][k];
    SetSegmentTopPoints(s, -1);
    DrawSegment(s, 0);
    const V summary = Summary(true, s);
    EXPECT_EQ(summary[2], millimetres ? L"LINE TKWAL012S QX_WW:LL1 $G:00 (0.000,0.150,0.000) (1.000,0.150,0.000)"
                                      : L"LINE TKWAL012S QX_WW:LL1 $G:00 (0.000,0.150,0.000) (0.001,0.150,0.000)");
    EXPECT_EQ(summary.size(), 3u);  // PP1, PL1, LL1
    EXPECT_EQ(summary[0].find(L"QX_WW:PP1") != std::wstring::npos, true);
    EXPECT_EQ(ZeroLineList(nullptr, 1), 1);
    ZeroLineList(nullptr, 2);
    EXPECT_EQ(Summary(false, s).size(), 2u);
}
INSTANTIATE_TEST_SUITE_P(InMetresAndMillimetres, ZeroLengthLeftFace, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Millimetres" : "Metres");
                         });

// A zero line erased meanwhile (undone before the run's end) stays erased: the list must not bring it back.
TEST_F(DrawSegmentTest, ZeroLineErasedMeanwhileStaysErased) {
    seg_data* s = Straight(0, 0, 4, 0);
    for (int k = 0; k < 3; ++k) s->corner[3][k] = s->corner[2][k];
    wall_params.wall_mode = -3;
    s->mode = -3;
    DrawSegment(s, 0);
    ads_name ent;
    acdbEntNext(nullptr, ent);
    while (std::wstring(JGetEntString(ent, L"QX_WW", 1000)) != L"PL1") acdbEntNext(ent, ent);
    ASSERT_EQ(acdbEntDel(ent), RTNORM);
    ZeroLineList(nullptr, 2);
    EXPECT_EQ(Summary(false, s), (V{L"LINE TKWAL012S QX_WW:LL1 $G:00"}));
}

// The host refuses the first plan line (the current base names no valid layer): the segment is reported and left
// without entities, part or a group borrowed from another segment.
TEST_F(DrawSegmentTest, RefusedFirstLineDrawsNothing) {
    DrawSegment(Straight(0, 0, 4, 0), 0);
    const V before = Summary(false, nullptr);
    layers.current_base = L"TK*AL01";
    wchar_t none[kWallLayerSize] = L"";
    MakeWallLayer(nullptr, 0, none);
    seg_data* s = Straight(0, 5, 4, 5);
    DrawSegment(s, 1);
    EXPECT_NE(qx::transcript().text.find(L"Unable make wall line in DrawSegment!"), std::wstring::npos);
    EXPECT_EQ(Summary(false, nullptr), before);
    EXPECT_STREQ(s->group_app, L"");
}

TEST_F(DrawSegmentTest, IndexMinusOneDrawsNothing) {
    DrawSegment(Straight(0, 0, 4, 0), -1);
    EXPECT_EQ(EntityCount(), 0);
}

// The drawing of a straight and an arc wall with everything saves as DXF that an independent reader audits clean.
TEST_F(DrawSegmentTest, SavedDrawingPassesAudit) {
    wall_params.top_faces = wall_params.bottom_faces = 1;
    DrawSegment(Straight(0, 0, 4, 0), 0);
    DrawSegment(Arc(5, 0, 1, 4), 1);
    const std::filesystem::path file = std::filesystem::path(QX_TEST_TMP) / "wall_segments.dxf";
    std::filesystem::create_directories(file.parent_path());
    std::wstring error;
    ASSERT_TRUE(qx::save_document(qx::current_document(), file.wstring(), error)) << error;
    const std::string command =
        "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); "
        "a=d.audit(); print(len(a.errors), len(d.modelspace()))\" " +
        file.string() + " > " + file.string() + ".out";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::FILE* out = std::fopen((file.string() + ".out").c_str(), "r");
    ASSERT_NE(out, nullptr);
    char text[64] = {};
    std::fgets(text, sizeof text, out);
    std::fclose(out);
    // 7 straight entities, 2 arcs, 4 x 4 faces and the wire outline.
    EXPECT_STREQ(text, "0 26\n");
}

// Where the thickness changes between two segments of a run, end faces and cap lines close the step on each side
// whose corners differ, carrying the group of the record they were cut from and recorded with the previous
// segment's part when they lie on its end edge.
struct StepCase {
    const char* name;
    double first, second;
    bool left_aligned;
    std::int16_t mode;
    V steps;  // the step entities, with the first segment's group as $P and the second's as $S
    long first_part, second_part;
};
const StepCase kStepCases[] = {
    {"thinner",
     0.3,
     0.2,
     false,
     -2,
     {L"3DFACE TKWAL013 $P:00 QX_WW:CPK1 (4.000,-0.100,0.000) (4.000,-0.150,0.000) (4.000,-0.150,2.500) "
      L"(4.000,-0.100,2.500) e0",
      L"3DFACE TKWAL013 $P:00 QX_WW:CPK1 (4.000,0.150,0.000) (4.000,0.100,0.000) (4.000,0.100,2.500) "
      L"(4.000,0.150,2.500) e0",
      L"LINE TKWAL012S $P:00 QX_WW:CLK1 (4.000,-0.100,0.000) (4.000,-0.150,0.000)",
      L"LINE TKWAL012S $P:00 QX_WW:CLK1 (4.000,0.150,0.000) (4.000,0.100,0.000)"},
     8,
     4},
    {"thicker",
     0.2,
     0.3,
     false,
     -3,
     {L"LINE TKWAL012S $S:00 QX_WW:CLZ1 (4.000,-0.100,0.000) (4.000,-0.150,0.000)",
      L"LINE TKWAL012S $S:00 QX_WW:CLZ1 (4.000,0.150,0.000) (4.000,0.100,0.000)"},
     2,
     4},
    {"left aligned",
     0.3,
     0.2,
     true,
     -3,
     {L"LINE TKWAL012S $P:00 QX_WW:CLK1 (4.000,-0.050,0.000) (4.000,-0.150,0.000)"},
     3,
     2},
    {"equal within tolerance", 0.3, 0.30005, false, -2, {}, 4, 4},
};
struct StepJoint : DrawSegmentTest, testing::WithParamInterface<StepCase> {};

TEST_P(StepJoint, EndFacesAndCapLinesCloseTheStep) {
    const StepCase& c = GetParam();
    SCOPED_TRACE(c.name);
    wall_params.wall_mode = c.mode;
    wall_params.thickness = c.first;
    seg_data* p = Straight(0, 0, 4, 0);
    wall_params.thickness = c.second;
    seg_data* s = Straight(4, 0, 8, 0);
    if (c.left_aligned) {
        for (const int k : {0, 1, 2, 3}) s->corner[k][1] += 0.05;
        SetSegmentTopPoints(s, -1);
    }
    seg_table.slots[0] = p;
    seg_table.slots[1] = s;
    seg_table.current = 0;
    DrawSegment(p, 0);
    seg_table.current = 1;
    DrawSegment(s, 1);
    V steps;
    for (std::wstring line : Summary(true, nullptr)) {
        if (line.find(L":CP") == std::wstring::npos && line.find(L":CL") == std::wstring::npos) continue;
        for (const auto& [group, token] :
             {std::pair{std::wstring(p->group_app), L"$P"}, std::pair{std::wstring(s->group_app), L"$S"}}) {
            const auto at = line.find(group + L":");
            if (at != std::wstring::npos) line.replace(at, group.size(), token);
        }
        steps.push_back(line);
    }
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(PartSize(p), c.first_part);
    EXPECT_EQ(PartSize(s), c.second_part);
    // The step entities join the second segment's selection set, whichever part records them.
    EXPECT_EQ(SetSize(s->sel_set), (c.mode == -3 ? 2 : 4) + static_cast<long>(c.steps.size()));
}
INSTANTIATE_TEST_SUITE_P(ThinnerThickerAlignedEqual, StepJoint, testing::ValuesIn(kStepCases),
                         [](const testing::TestParamInfo<StepCase>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// With every selection set of the host open, the sets of the oldest drawn segments are given up one at a time so
// that a new segment can still be drawn; with none left to give up the segment is reported and nothing is drawn.
TEST_F(DrawSegmentTest, SelectionSetsRecoveredFromOldestSegments) {
    wall_params.wall_mode = -3;
    seg_data* old0 = Straight(0, 0, 4, 0);
    seg_data* old1 = Straight(4, 0, 8, 0);
    seg_table.slots[0] = old0;
    seg_table.slots[1] = old1;
    DrawSegment(old0, 0);
    DrawSegment(old1, 1);
    std::vector<std::array<std::int64_t, 2>> filler;
    for (ads_name ss; acedSSAdd(nullptr, nullptr, ss) == RTNORM;) filler.push_back({ss[0], ss[1]});
    seg_data* s = Straight(8, 0, 12, 0);
    seg_table.slots[2] = s;
    DrawSegment(s, 2);
    EXPECT_EQ(seg_table.sel_oldest, 2);
    EXPECT_EQ(old0->sel_set[0], 0);
    EXPECT_EQ(old1->sel_set[0], 0);
    EXPECT_EQ(PartSize(s), 2);
    EXPECT_EQ(SetSize(s->sel_set), 2);

    // The marker's set was given back; taken again, and slot 3 holds no segment: nothing more to give up.
    for (ads_name ss; acedSSAdd(nullptr, nullptr, ss) == RTNORM;) filler.push_back({ss[0], ss[1]});
    seg_table.sel_oldest = 3;
    seg_data* t = Straight(12, 0, 16, 0);
    DrawSegment(t, 3);
    EXPECT_NE(qx::transcript().text.find(L"Unable init sel. set in DrawSegment!"), std::wstring::npos);
    EXPECT_EQ(Summary(false, nullptr).size(), 6u);
    for (const auto& f : filler) {
        const ads_name ss{f[0], f[1]};
        acedSSFree(ss);
    }
}

}  // namespace
