// Strata drawn on the fixture floors with a composition of a hatch, an insulation and an empty layer: the
// boundary lines between layers, the fills as INSERTs of anonymous blocks with their records, the closing lines,
// the rebates, the door cuts and the SOLID redraw.
#include "sandwich/strata_drawing.h"

#include <filesystem>
#include <fstream>
#include <map>

#include "apps/document.h"
#include "editor/ucs.h"
#include "floor_fixture.h"
#include "sandwich/entity_queue.h"
#include "sandwich/sandwich_command.h"
#include "sandwich/solid_fills.h"
#include "sandwich/strata_fills.h"
#include "sandwich/strata_joint.h"
#include "sandwich/wall_selection.h"
#include "support/parts.h"
#include "support/result_buffers.h"
#include "toolkit/pattern_files.h"

namespace {

using sandwichtest::FloorTest;
using sandwichtest::Pt;
using V = std::vector<std::wstring>;

struct StrataDrawing : FloorTest {
    wall_composition composition{};
    void SetUp() override {
        FloorTest::SetUp();
        composition = ThreeLayers();
        RegisterWallApps();
    }
    void TearDown() override {
        FreeCompositionLayers(&composition);
        FloorTest::TearDown();
    }
    int Draw(bool redraw = false) {
        if (CloseModel(composition, true, redraw) != 0) return -2;
        return DrawStrata(&model, &composition, nullptr, redraw);
    }
    // The strata: kind, layer, QX_WS1 values and the geometry of boundary lines, rounded.
    static V Strata() {
        V lines;
        ads_name ent;
        for (bool more = acdbEntNext(nullptr, ent) == RTNORM; more; more = acdbEntNext(ent, ent) == RTNORM) {
            resbuf* data = nullptr;
            const int kind = StratumKind(ent, &data);
            if (kind < 0) {
                acutRelRb(data);
                continue;
            }
            std::wstring line = std::wstring(JGetEntString(ent, nullptr, RTDXF0)) + L" " + JGetEntLayer(ent, 0);
            bool in_ws1 = false;
            for (const resbuf* rb = data; rb; rb = rb->rbnext) {
                if (rb->restype == 1001)
                    in_ws1 = std::wcscmp(rb->resval.rstring, L"QX_WS1") == 0;
                else if (in_ws1 && rb->restype == 1070)
                    line += L" " + std::to_wstring(rb->resval.rint);
                else if (kind == 1 && (rb->restype == 10 || rb->restype == 11))
                    line += L" " + Point(rb);
            }
            acutRelRb(data);
            lines.push_back(line);
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }
};

// The floors: each draws its walls.
struct Floor {
    const char* name;
    void (*draw)(FloorTest& t);
    // The model: per wall its L, P and other edges and flags; then the closures' and rebates' record counts.
    V model;
    V strata;
    std::vector<std::pair<int, int>> regions;  // layer number, separate regions of its strips
    double uncovered;  // the area of the empty layer, which no strip covers; -1 where openings leave more
    friend void PrintTo(const Floor& f, std::ostream* os) { *os << f.name; }
};

void Tee(FloorTest& t, bool cross) {
    const std::vector<seg_data*> through = t.Run({{0, 0}, {6, 0}});
    t.OpenFace(through[0], L"PL1", 2.85, 3.15);
    if (cross) {
        t.OpenFace(through[0], L"LL1", 2.85, 3.15);
        t.Run({{3, 3}, {3, 0.15}}, false, true, false);
    }
    t.Run({{3, -0.15}, {3, -3}}, false, false, true);
}

const Floor kFloors[] = {
    {"Straight",
     [](FloorTest& t) {
         t.Run({{0, 0}, {4, 0}});
     },
     {L"L1 P1 O2 5", L"closures 8 rebates 0"},
     {L"INSERT TKWAL012H 0 1 1 0", L"INSERT TKWAL012H 1 1 2 0",
      L"LINE TKWAL012H (0.000,-0.050,0.000) (4.000,-0.050,0.000) 2 1 1 0 0",
      L"LINE TKWAL012H (0.000,0.050,0.000) (4.000,0.050,0.000) 1 1 1 1 0"},
     {{0, 1}, {1, 1}},
     0.4},
    {"Corner",
     [](FloorTest& t) {
         t.Run({{0, 0}, {4, 0}, {4, 3}});
     },
     {L"L1 P1 O1 5", L"L1 P1 O1 5", L"closures 12 rebates 0"},
     {L"INSERT TKWAL012H 0 1 1 0", L"INSERT TKWAL012H 0 1 1 0", L"INSERT TKWAL012H 1 1 2 0",
      L"INSERT TKWAL012H 1 1 2 0", L"LINE TKWAL012H (0.000,-0.050,0.000) (4.050,-0.050,0.000) 2 1 1 0 0",
      L"LINE TKWAL012H (0.000,0.050,0.000) (3.950,0.050,0.000) 1 1 1 1 0",
      L"LINE TKWAL012H (3.950,0.050,0.000) (3.950,3.000,0.000) 1 1 1 1 0",
      L"LINE TKWAL012H (4.050,-0.050,0.000) (4.050,3.000,0.000) 2 1 1 0 0"},
     {{0, 1}, {1, 1}},
     0.72},
    {"Tee",
     [](FloorTest& t) { Tee(t, false); },
     {L"L1 P1 O1 5", L"L1 P2 O2 5", L"closures 16 rebates 0"},
     {L"INSERT TKWAL012H 0 1 1 0", L"INSERT TKWAL012H 0 1 1 0", L"INSERT TKWAL012H 1 1 2 0",
      L"INSERT TKWAL012H 1 1 2 0", L"LINE TKWAL012H (0.000,-0.050,0.000) (6.000,-0.050,0.000) 2 1 1 0 0",
      L"LINE TKWAL012H (0.000,0.050,0.000) (6.000,0.050,0.000) 1 1 1 1 0",
      L"LINE TKWAL012H (2.950,-0.150,0.000) (2.950,-3.000,0.000) 2 1 1 0 0",
      L"LINE TKWAL012H (3.050,-0.150,0.000) (3.050,-3.000,0.000) 1 1 1 1 0"},
     {{0, 2}, {1, 2}},
     0.885},
    {"Cross",
     [](FloorTest& t) { Tee(t, true); },
     {L"L1 P1 O1 5", L"L1 P1 O1 5", L"L2 P2 O2 5", L"closures 24 rebates 0"},
     {L"INSERT TKWAL012H 0 1 1 0", L"INSERT TKWAL012H 0 1 1 0", L"INSERT TKWAL012H 0 1 1 0",
      L"INSERT TKWAL012H 1 1 2 0", L"INSERT TKWAL012H 1 1 2 0", L"INSERT TKWAL012H 1 1 2 0",
      L"LINE TKWAL012H (0.000,-0.050,0.000) (6.000,-0.050,0.000) 2 1 1 0 0",
      L"LINE TKWAL012H (0.000,0.050,0.000) (6.000,0.050,0.000) 1 1 1 1 0",
      L"LINE TKWAL012H (2.950,-0.150,0.000) (2.950,-3.000,0.000) 2 1 1 0 0",
      L"LINE TKWAL012H (2.950,3.000,0.000) (2.950,0.150,0.000) 2 1 1 0 0",
      L"LINE TKWAL012H (3.050,-0.150,0.000) (3.050,-3.000,0.000) 1 1 1 1 0",
      L"LINE TKWAL012H (3.050,3.000,0.000) (3.050,0.150,0.000) 1 1 1 1 0"},
     {{0, 2}, {1, 3}},
     1.17},
    {"Window",
     [](FloorTest& t) {
         const std::vector<seg_data*> wall = t.Run({{0, 0}, {4, 0}});
         t.OpenFace(wall[0], L"LL1", 1.5, 2.5);
         t.OpenFace(wall[0], L"PL1", 1.6, 2.5);
         t.Reveal({{{1.5, 0.15}, {1.5, 0.05}, {1.6, 0.05}, {1.6, -0.15}}, {{2.5, 0.15}, {2.5, -0.15}}}, L"TKWAL012S");
     },
     {L"L0 P0 O4 7", L"L2 P2 O2 5", L"closures 18 rebates 0"},
     {L"INSERT TKWAL012H 0 1 1 0", L"INSERT TKWAL012H 0 1 1 0", L"INSERT TKWAL012H 1 1 2 0",
      L"INSERT TKWAL012H 1 1 2 0", L"LINE TKWAL012H (0.000,-0.050,0.000) (1.600,-0.050,0.000) 2 1 1 0 0",
      L"LINE TKWAL012H (0.000,0.050,0.000) (1.500,0.050,0.000) 1 1 1 1 0",
      L"LINE TKWAL012H (2.500,-0.050,0.000) (4.000,-0.050,0.000) 2 1 1 0 0",
      L"LINE TKWAL012H (2.500,0.050,0.000) (4.000,0.050,0.000) 1 1 1 1 0"},
     {{0, 2}, {1, 2}},
     -1},
    {"Door",
     [](FloorTest& t) {
         t.Run({{0, 0}, {4, 0}});
         t.Door({1.5, -0.2}, {2.5, 0.2}, L"TKWAL01D");
     },
     {L"L1 P1 O2 5", L"closures 8 rebates 0"},
     {L"INSERT TKWAL012H 0 1 1 0", L"INSERT TKWAL012H 0 1 1 0", L"INSERT TKWAL012H 1 1 2 0",
      L"INSERT TKWAL012H 1 1 2 0", L"LINE TKWAL012H (0.000,-0.050,0.000) (1.500,-0.050,0.000) 2 1 1 0 0",
      L"LINE TKWAL012H (0.000,0.050,0.000) (1.500,0.050,0.000) 1 1 1 1 0",
      L"LINE TKWAL012H (2.500,-0.050,0.000) (4.000,-0.050,0.000) 2 1 1 0 0",
      L"LINE TKWAL012H (2.500,0.050,0.000) (4.000,0.050,0.000) 1 1 1 1 0"},
     {{0, 2}, {1, 2}},
     -1},
    {"Arc",
     [](FloorTest& t) {
         t.ArcWall(3, 0, std::numbers::pi / 2);
         FloorTest::Input(L"2,2\n");
     },
     {L"L1 P1 O2 13", L"closures 8 rebates 0"},
     {L"ARC TKWAL012H (0.000,0.000,0.000) 1 1 1 1 0", L"ARC TKWAL012H (0.000,0.000,0.000) 2 1 1 0 0",
      L"INSERT TKWAL012H 0 1 1 0", L"INSERT TKWAL012H 1 1 2 0"},
     {{0, 1}, {1, 1}},
     0.486947},
    {"Ring",
     [](FloorTest& t) {
         t.Run({{0, 0}, {4, 0}, {4, 3}, {0, 3}}, true);
     },
     {L"L1 P1 O0 5", L"L1 P1 O0 5", L"L1 P1 O0 5", L"L1 P1 O0 5", L"closures 16 rebates 0"},
     {L"INSERT TKWAL012H 0 1 1 0", L"INSERT TKWAL012H 0 1 1 0", L"INSERT TKWAL012H 0 1 1 0",
      L"INSERT TKWAL012H 0 1 1 0", L"INSERT TKWAL012H 1 1 2 0", L"INSERT TKWAL012H 1 1 2 0",
      L"INSERT TKWAL012H 1 1 2 0", L"INSERT TKWAL012H 1 1 2 0",
      L"LINE TKWAL012H (-0.050,-0.050,0.000) (4.050,-0.050,0.000) 2 1 1 0 0",
      L"LINE TKWAL012H (-0.050,3.050,0.000) (-0.050,-0.050,0.000) 2 1 1 0 0",
      L"LINE TKWAL012H (0.050,0.050,0.000) (3.950,0.050,0.000) 1 1 1 1 0",
      L"LINE TKWAL012H (0.050,2.950,0.000) (0.050,0.050,0.000) 1 1 1 1 0",
      L"LINE TKWAL012H (3.950,0.050,0.000) (3.950,2.950,0.000) 1 1 1 1 0",
      L"LINE TKWAL012H (3.950,2.950,0.000) (0.050,2.950,0.000) 1 1 1 1 0",
      L"LINE TKWAL012H (4.050,-0.050,0.000) (4.050,3.050,0.000) 2 1 1 0 0",
      L"LINE TKWAL012H (4.050,3.050,0.000) (-0.050,3.050,0.000) 2 1 1 0 0"},
     {{0, 1}, {1, 1}},
     1.48},
};

struct Floors : StrataDrawing, ::testing::WithParamInterface<Floor> {
    V ModelSummary() const {
        V lines;
        for (int w = 0; w < model.walls.count; ++w) {
            int l = 0, p = 0, other = 0;
            for (int e = 0; e < model.edges.count; ++e) {
                const model_edge& edge = Edges(model)[e];
                if (edge.wall != w) continue;
                (edge.side == SIDE_L ? l : edge.side == SIDE_P ? p : other)++;
            }
            lines.push_back(L"L" + std::to_wstring(l) + L" P" + std::to_wstring(p) + L" O" + std::to_wstring(other) +
                            L" " + std::to_wstring(Walls(model)[w].flags));
        }
        std::sort(lines.begin(), lines.end());
        lines.push_back(L"closures " + std::to_wstring(model.closures.count) + L" rebates " +
                        std::to_wstring(model.rebates.count));
        return lines;
    }
    // The values check_strata.py prints, by their first word (and the layer for "regions").
    static std::map<std::string, double> Checked(const std::filesystem::path& file) {
        const std::string out = file.string() + ".out";
        const std::string command =
            "/usr/bin/python3 " QX_SOURCE_DIR "/tests/sandwich/check_strata.py " + file.string() + " > " + out;
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::map<std::string, double> values;
        std::ifstream in(out);
        std::string key;
        while (in >> key) {
            if (key == "regions") {
                int layer = 0, count = 0;
                in >> layer >> count;
                values["regions " + std::to_string(layer)] = count;
            } else {
                in >> values[key];
            }
        }
        return values;
    }
};

// Each floor: its model, closures and strata; saved, audited by ezdxf, and measured with shapely: the strips of a
// layer meet their neighbours' without gap or overlap, the fills lie inside their strips, the strips inside the
// walls and, on floors without openings, over the walls but for the empty layer.
TEST_P(Floors, ModelClosuresAndStrata) {
    const Floor& floor = GetParam();
    floor.draw(*this);
    ASSERT_EQ(Draw(), 0);
    EXPECT_EQ(ModelSummary(), floor.model);
    EXPECT_EQ(Strata(), floor.strata);
    EXPECT_EQ(qx::transcript().text.find(L"#359"), std::wstring::npos);  // no strip, line or rebate failed

    std::filesystem::create_directories(QX_TEST_TMP);
    const std::filesystem::path file =
        std::filesystem::path(QX_TEST_TMP) / (std::string("floor_") + floor.name + ".dxf");
    std::wstring error;
    ASSERT_TRUE(qx::save_document(qx::current_document(), file.wstring(), error)) << error;
    const std::map<std::string, double> checked = Checked(file);
    EXPECT_EQ(checked.at("audit"), 0);
    for (const auto& [layer, count] : floor.regions)
        EXPECT_EQ(checked.at("regions " + std::to_string(layer)), count) << "layer " << layer;
    EXPECT_LT(checked.at("overlap"), 1e-4);
    EXPECT_LT(checked.at("beyond"), 1e-4);
    // The insulation's repeats are straight, set on chords of an arc strip: they stand off it by at most the chord's
    // sagitta (a repeat of 0.1 on the radius 3.0 of the insulation's middle line).
    const double sagitta = std::string(floor.name) == "Arc" ? 3.0 - std::sqrt(9.0 - 0.05 * 0.05) : 0;
    EXPECT_LT(checked.at("outside"), sagitta + 1e-4);
    // Without openings, the strips cover the walls but for the empty layer, a third of each wall's thickness.
    if (floor.uncovered >= 0) {
        EXPECT_NEAR(checked.at("uncovered"), floor.uncovered, 1e-4);
    }
}
INSTANTIATE_TEST_SUITE_P(Sandwich, Floors, ::testing::ValuesIn(kFloors),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

using sandwichtest::ExpectSameComposition;
using sandwichtest::FloorTest;
using V = std::vector<std::wstring>;

struct Fills : StrataDrawing {};

// The composition read back from the strata drawn with it is the same.
TEST_F(Fills, CompositionReadBackFromDrawnStrata) {
    Run({{0, 0}, {4, 0}});
    ASSERT_EQ(Draw(), 0);
    ads_name strata{0, 0};
    ASSERT_EQ(SelectGroupStrataByApp(floor.segments[0]->group_app, strata, 0), 0);
    wall_composition back{};
    SetDefaultComposition(&back);  // what the strata do not tell stays as the default has it
    int flipped = -1;
    wchar_t layer[kStrataLayerSize];
    ASSERT_EQ(CompositionFromStrata(strata, &back, &flipped, layer), 0);
    acedSSFree(strata);
    EXPECT_EQ(flipped, 0);
    EXPECT_STREQ(layer, L"TKWAL012H");
    ExpectSameComposition(composition, back);
    FreeCompositionLayers(&back);
}

struct Piece {
    int kind;
    std::vector<std::array<double, 2>> points;
    double angle;
};
std::vector<Piece> pieces;
void Record(const double (*p)[3], double angle, int kind) {
    Piece piece{kind, {}, angle};
    const int n = kind >= 2 && kind <= 4 ? kind : kind == PATTERN_REPEAT ? 1 : 0;
    for (int i = 0; i < n; ++i) piece.points.push_back({p[i][0], p[i][1]});
    pieces.push_back(piece);
}

grow_array Zigzag(double width) {
    grow_array items{0, 0, 5, nullptr};
    const isl_item a{2, {{0, -width / 2, 0}, {width / 2, width / 2, 0}}},
        b{2, {{width / 2, width / 2, 0}, {width, -width / 2, 0}}};
    ArrayAdd(&items, sizeof a, &a);
    ArrayAdd(&items, sizeof b, &b);
    return items;
}

std::vector<int> Kinds() {
    std::vector<int> kinds;
    for (const Piece& p : pieces) kinds.push_back(p.kind);
    return kinds;
}

// A straight strip four repeats long with ends at right angles: the unit, the first repeat in pieces (it touches
// the start line), then whole repeats at one, two and three repeat lengths.
TEST_F(Fills, StraightStripOfFourRepeats) {
    strip_band band{2, {{0, 0, 0}, {4, 0, 0}}, {{0, 0.5, 0}, {0, -0.5, 0}, {4, 0.5, 0}, {4, -0.5, 0}}, 1};
    grow_array items = Zigzag(1);
    pieces.clear();
    ASSERT_EQ(PatternAlongPath(&band, &items, 1, 1, Record), 0);
    EXPECT_EQ(Kinds(), (std::vector<int>{5, 2, 2, 6, 2, 2, 7, 7, 7}));
    for (int i = 6; i < 9; ++i) {
        EXPECT_NEAR(pieces[i].points[0][0], i - 5, 1e-12);
        EXPECT_NEAR(pieces[i].angle, 0, 1e-12);
    }
    // Oblique end lines cut the first and the last repeat.
    band = strip_band{2, {{0, 0, 0}, {4, 0, 0}}, {{0.3, 0.5, 0}, {-0.3, -0.5, 0}, {3.7, 0.5, 0}, {4.3, -0.5, 0}}, 1};
    pieces.clear();
    ASSERT_EQ(PatternAlongPath(&band, &items, 1, 1, Record), 0);
    const std::vector<int> kinds = Kinds();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), PATTERN_REPEAT), 3);  // from 0.3 to 3.3: the last one is cut
    double lowest = 1e9;
    for (std::size_t i = 4; i < pieces.size(); ++i)
        for (const auto& p : pieces[i].points) lowest = std::min(lowest, p[0] + 0.6 * p[1]);
    EXPECT_GT(lowest, -0.3 - 1e-9);  // nothing behind the start line x = -0.6 y
    ArrayFree(&items);
}

TEST_F(Fills, ArcStripRepeatLongerThanItsDiameterFails) {
    strip_band band{3, {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}, {{0.9, 0, 0}, {1.1, 0, 0}, {-0.9, 0, 0}, {-1.1, 0, 0}}, 0.2};
    grow_array items = Zigzag(0.2);
    pieces.clear();
    EXPECT_EQ(PatternAlongPath(&band, &items, 2.5, 0.2, Record), -1);
    EXPECT_TRUE(pieces.empty());
    EXPECT_EQ(PatternAlongPath(&band, &items, 0.00001, 0.2, Record), -1);
    ArrayFree(&items);
}

struct AngleCase {
    double ucs_angle;
    double angbase;
    short angdir;
    double layer;
    double expected;
};
// The hatch angle counts from the UCS's X axis, adds ANGBASE, and turns the layer's angle clockwise with ANGDIR 1.
TEST_F(Fills, HatchAngleFollowsUcsAngbaseAndAngdir) {
    const double q = std::numbers::pi / 2;
    const AngleCase cases[] = {
        {0, 0, 0, 0, 0}, {0, 0, 0, 0.5, 0.5}, {0, 0.25, 0, 0.5, 0.75}, {0, 0, 1, 0.5, -0.5}, {q, 0, 0, 0.5, q + 0.5}};
    for (const AngleCase& c : cases) {
        ASSERT_TRUE(qx::set_current_ucs(qx::Ucs{{0, 0, 0},
                                                {std::cos(c.ucs_angle), std::sin(c.ucs_angle), 0},
                                                {-std::sin(c.ucs_angle), std::cos(c.ucs_angle), 0}}));
        resbuf rb{nullptr, RTREAL, {}};
        rb.resval.rreal = c.angbase;
        acedSetVar(L"ANGBASE", &rb);
        SetShortVar(L"ANGDIR", c.angdir);
        EXPECT_NEAR(HatchAngle(c.layer), c.expected, 1e-12) << c.ucs_angle << " " << c.angbase << " " << c.angdir;
    }
}

// A user-defined doubled hatch at angle 0 in the world UCS draws horizontal and vertical lines only.
TEST_F(Fills, DoubledUserHatchIsHorizontalAndVertical) {
    composition_layer& hatch = CompositionLayers(composition)[0];
    CompositionLayers(composition)[1].fill_kind = FILL_NONE;
    hatch.hatch.double_hatch = 1;
    hatch.hatch.angle = 0;
    Run({{0, 0}, {4, 0}});
    ASSERT_EQ(Draw(), 0);
    int horizontal = 0, vertical = 0, other = 0;
    for (resbuf* block = acdbTblNext(L"BLOCK", 1); block; block = acdbTblNext(L"BLOCK", 0)) {
        const resbuf* first = adsx_assoc(block, -2);
        for (ads_name ent{first ? first->resval.rlname[0] : 0, first ? first->resval.rlname[1] : 0}; first && ent[0];) {
            resbuf* data = acdbEntGet(ent);
            const resbuf* type = data ? adsx_assoc(data, 0) : nullptr;
            if (type && std::wcscmp(type->resval.rstring, L"LINE") == 0) {
                const double* a = adsx_assoc(data, 10)->resval.rpoint;
                const double* b = adsx_assoc(data, 11)->resval.rpoint;
                if (std::fabs(a[1] - b[1]) < 1e-9)
                    ++horizontal;
                else if (std::fabs(a[0] - b[0]) < 1e-9)
                    ++vertical;
                else
                    ++other;
            }
            acutRelRb(data);
            if (acdbEntNext(ent, ent) != RTNORM) break;
        }
        acutRelRb(block);
    }
    EXPECT_GT(horizontal, 0);
    EXPECT_GT(vertical, 0);
    EXPECT_EQ(other, 0);
}

// A pattern missing from the pattern file is told and draws nothing; a missing insulation fails its strip, which
// is told, and the rest of the run is drawn.
TEST_F(Fills, MissingPatternsAreTold) {
    composition_layer* layers = CompositionLayers(composition);
    layers[0].hatch.is_pattern = 1;
    std::wcscpy(layers[0].hatch.name, L"NOSUCHPATTERN");
    std::wcscpy(layers[1].insulation, L"NOSUCHINSULATION");
    Run({{0, 0}, {4, 0}});
    ASSERT_EQ(Draw(), 0);
    const std::wstring& text = qx::transcript().text;
    EXPECT_NE(text.find(L"#3595"), std::wstring::npos);
    EXPECT_NE(text.find(L"#3594"), std::wstring::npos);
    EXPECT_NE(text.find(L"#3596"), std::wstring::npos);
    const V strata = Strata();
    EXPECT_EQ(std::count_if(strata.begin(), strata.end(), [](const std::wstring& s) { return s[0] == L'I'; }), 0);
    EXPECT_EQ(strata.size(), 2u);  // the boundary lines
}

// A run closed inside out: its first strip is twisted and its boundary lines cross; both are told.
TEST_F(Fills, TwistedRunIsTold) {
    Run({{0, 0}, {4, 0}});
    ASSERT_EQ(CloseModel(composition), 0);
    const int end = Edges(model)[Walls(model)[0].first_edge].closure_end;
    // The end closure's first two points cross the start closure's.
    const double p0[3] = {-0.5, 0.05, 0}, p1[3] = {0.5, 0.15, 0};
    Closures(model)[end].point = AddPoolPoint(p0);
    Closures(model)[end + 1].point = AddPoolPoint(p1);
    ASSERT_EQ(DrawStrata(&model, &composition, nullptr, 0), 0);
    EXPECT_NE(qx::transcript().text.find(L"#3596"), std::wstring::npos);
    EXPECT_NE(qx::transcript().text.find(L"#3597"), std::wstring::npos);
}

// Mode 3 sets the last layer but one back at a window: its rebate is filled with the rebate layer's record (the
// layer number minus the mode, the closing value as width); closing lines run along the set-back layer.
TEST_F(Fills, RebateIsFilledAndClosed) {
    wall_params.thickness = 0.5;
    const std::vector<seg_data*> wall = Run({{0, 0}, {4, 0}});
    OpenFace(wall[0], L"LL1", 1.5, 2.5);
    OpenFace(wall[0], L"PL1", 1.5, 2.5);
    Reveal({{{1.5, 0.25}, {1.5, -0.25}}, {{2.5, 0.25}, {2.5, -0.25}}}, L"TKWAL012S");
    FreeCompositionLayers(&composition);
    composition.layers = {0, 0, 3, nullptr};
    composition.core_count = 5;
    for (int i = 0; i < 5; ++i) {
        composition_layer l;
        DefaultLayer(&l);
        l.width = 0.1;
        l.fill_kind = i == 4 ? FILL_HATCH : FILL_NONE;
        l.hatch.is_pattern = 0;
        l.hatch.spacing = 0.02;
        ArrayAdd(&composition.layers, sizeof l, &l);
    }
    composition.closing_mode = 3;
    composition.closing_value = 0.1;
    ASSERT_EQ(Draw(), 0);
    const V strata = Strata();
    EXPECT_EQ(std::count(strata.begin(), strata.end(), L"INSERT TKWAL012H -3 1 1 0"), 2);
    // Closing lines along boundary 3 and along the rebate line at each jamb: -1 -1 1 1 0.
    EXPECT_EQ(std::count_if(strata.begin(), strata.end(),
                            [](const std::wstring& s) { return s.find(L"-1 -1 1 1 0") != std::wstring::npos; }),
              4);
}

// SOLID redraw: one solid fill per strip in the solid colour, tagged and recorded in the group's part, no line;
// redrawing again replaces the old fills; the saved drawing is audited clean and the loops are closed.
TEST_F(Fills, SolidRedrawReplacesOldFills) {
    Lisp(L"(setq QX_SOLID_COLOR 5)");
    Run({{0, 0}, {4, 0}, {4, 3}});
    // The redraw fills the whole wall: one flexible layer.
    FreeCompositionLayers(&composition);
    SetDefaultComposition(&composition);
    for (int pass = 0; pass < 2; ++pass) {
        if (model_made) FreeWallModel(&model);
        ResetPointPool();
        ASSERT_EQ(Draw(true), 0);
    }
    int hatches = 0;
    ads_name ent;
    for (bool more = acdbEntNext(nullptr, ent) == RTNORM; more; more = acdbEntNext(ent, ent) == RTNORM) {
        const std::wstring type = JGetEntString(ent, nullptr, RTDXF0);
        if (type != L"HATCH") continue;
        ++hatches;
        EXPECT_STREQ(JGetEntString(ent, nullptr, 2), L"SOLID");
        EXPECT_STREQ(JGetEntString(ent, L"$*", 1000), L"QXSOLID");
        EXPECT_STREQ(JGetEntLayer(ent, 0), L"TKWAL012C");
        short colour = 0;
        JGetEntShort(ent, nullptr, 62, &colour);
        EXPECT_EQ(colour, 5);
    }
    EXPECT_EQ(hatches, 2);
    EXPECT_TRUE(Strata().empty());  // no boundary line, no fill INSERT
    for (seg_data* s : floor.segments) {
        ads_name part{0, 0};
        GetPartSetForRead(s->group_app, part);
        long n = 0, solid = 0;
        acedSSLength(part, &n);
        for (long i = 0; i < n; ++i) {
            acedSSName(part, i, ent);
            solid += std::wstring(JGetEntString(ent, nullptr, RTDXF0)) == L"HATCH";
        }
        EXPECT_EQ(solid, 1);
        acedSSFree(part);
    }
    const std::filesystem::path file = std::filesystem::path(QX_TEST_TMP) / "solid_redraw.dxf";
    std::wstring error;
    ASSERT_TRUE(qx::save_document(qx::current_document(), file.wstring(), error)) << error;
    const std::string command =
        "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); "
        "h=d.modelspace().query('HATCH'); "
        "print(len(d.audit().errors), len(h), all(p.is_closed for x in h for p in x.paths))\" " +
        file.string() + " > " + file.string() + ".out";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(file.string() + ".out");
    std::string audit, count, closed;
    in >> audit >> count >> closed;
    EXPECT_EQ(audit, "0");
    EXPECT_EQ(count, "2");
    EXPECT_EQ(closed, "True");
}

}  // namespace

namespace {

// The pass protocol of the rebuild: pass 0 draws the group's strata again as they were; pass 1 without SOLID fills
// answers -1 and stays 1; with SOLID fills it erases every HATCH of the group, keeps their colour and becomes 2.
TEST_F(Fills, RebuildPasses) {
    Run({{0, 0}, {4, 0}});
    ASSERT_EQ(Draw(), 0);
    const V drawn = Strata();
    ads_name ent{0, 0};
    for (bool more = acdbEntNext(nullptr, ent) == RTNORM; more; more = acdbEntNext(ent, ent) == RTNORM)
        if (std::wstring(JGetEntString(ent, nullptr, RTDXF0)) == L"LINE" && !CarriesXdata(ent, L"QX_WS1")) break;
    wchar_t group[kWallGroupAppSize] = L"";
    std::int32_t pass = 0;
    EXPECT_EQ(PUPDATE_make(ent, group, &pass), 0);
    EXPECT_STREQ(group, floor.segments[0]->group_app);
    EXPECT_EQ(Strata(), drawn);
    pass = 1;
    EXPECT_EQ(PUPDATE_make(ent, group, &pass), -1);
    EXPECT_EQ(pass, 1);
    EXPECT_EQ(Strata(), drawn);

    Lisp(L"(setq QX_SOLID_COLOR 6)");
    if (model_made) FreeWallModel(&model);
    ResetPointPool();
    ASSERT_EQ(Draw(true), 0);
    Lisp(L"(setq QX_SOLID_COLOR 1)");
    EXPECT_EQ(PUPDATE_make(ent, group, &pass), -1);
    EXPECT_EQ(pass, 2);
    EXPECT_EQ(SolidColor(), 6);
    for (bool more = acdbEntNext(nullptr, ent) == RTNORM; more; more = acdbEntNext(ent, ent) == RTNORM)
        EXPECT_NE(std::wstring(JGetEntString(ent, nullptr, RTDXF0)), L"HATCH");
}

}  // namespace

namespace {

// The first stratum of the group of that kind (1 boundary, 2 fill) whose layer number is n.
bool FindStratum(const wchar_t* group, int kind, int n, ads_name out) {
    ads_name ent;
    for (bool more = acdbEntNext(nullptr, ent) == RTNORM; more; more = acdbEntNext(ent, ent) == RTNORM) {
        resbuf* data = nullptr;
        const int k = StratumKind(ent, &data);
        bool found = false;
        if (k == kind && CarriesXdata(ent, group)) {
            const resbuf* rb = data;
            while (rb && !(rb->restype == 1001 && std::wcscmp(rb->resval.rstring, L"QX_WS1") == 0)) rb = rb->rbnext;
            found = rb && rb->rbnext && rb->rbnext->resval.rint == n;
        }
        acutRelRb(data);
        if (found) {
            out[0] = ent[0];
            out[1] = ent[1];
            return true;
        }
    }
    return false;
}

// Two walls apart at a right angle: their hatch fills continued to the crossings of their boundary edges, one new
// fill each; a fill and a boundary line are not joined.
TEST_F(Fills, JointOfTwoFillsAtACorner) {
    Run({{0, 0}, {4, 0}});
    Run({{5, 1}, {5, 4}});
    ASSERT_EQ(Draw(), 0);
    const std::size_t before = Strata().size();
    ads_name a, b, line;
    ASSERT_TRUE(FindStratum(floor.segments[0]->group_app, 2, 0, a));
    ASSERT_TRUE(FindStratum(floor.segments[1]->group_app, 2, 0, b));
    ASSERT_TRUE(FindStratum(floor.segments[1]->group_app, 1, 1, line));
    EXPECT_EQ(JoinStrata(a, line), -1);
    EXPECT_EQ(Strata().size(), before);
    ASSERT_EQ(JoinStrata(a, b), 0);
    EXPECT_EQ(Strata().size(), before + 2);
}

}  // namespace
