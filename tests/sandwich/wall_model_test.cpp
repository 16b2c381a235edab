// The layered-wall model read from drawn walls: the point pool, edges and walls, their order, the links of their
// ends and the thickness filter.
#include "sandwich/wall_model.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "floor_fixture.h"

namespace {

using sandwichtest::FloorTest;
using sandwichtest::Pt;
using V = std::vector<std::wstring>;

struct WallModel : FloorTest {
    // One line per edge in order: wall, side, start and end point, and the ends its ends are linked to.
    V Edges() const {
        V lines;
        for (int e = 0; e < model.edges.count; ++e) {
            const model_edge& edge = ::Edges(model)[e];
            lines.push_back(std::to_wstring(edge.wall) + L" " + std::to_wstring(edge.side) + L" " + At(edge.start) +
                            (edge.third != -1 ? L" " + At(edge.second) : L"") + L" " + At(EdgeEnd(edge)) + L" " +
                            std::to_wstring(edge.link_start) + L" " + std::to_wstring(edge.link_end));
        }
        return lines;
    }
    // Every link is answered by the end it names.
    void ExpectSymmetricLinks() const {
        for (int e = 0; e < model.edges.count; ++e) {
            for (int end = 0; end < 2; ++end) {
                const int link = EdgeLink(::Edges(model)[e], end);
                if (link == -1) continue;
                EXPECT_EQ(EdgeLink(::Edges(model)[link / 2], link % 2), e * 2 + end) << e << " " << end;
            }
        }
    }
};

TEST_F(WallModel, PoolPointsWithinTheToleranceShareAnIndex) {
    const double a[3] = {1, 2, 0}, near[3] = {1.00005, 2, 0}, apart[3] = {1.0002, 2, 0}, high[3] = {1, 2, 0.00009};
    const std::int32_t i = AddPoolPoint(a);
    EXPECT_EQ(AddPoolPoint(near), i);
    EXPECT_EQ(AddPoolPoint(high), i);
    EXPECT_NE(AddPoolPoint(apart), i);
    // The first of several equal points answers, whichever grid cell holds it.
    const double b[3] = {-0.00004, 0, 0}, c[3] = {0.00004, 0, 0}, d[3] = {0.000001, 0, 0};
    const std::int32_t first = AddPoolPoint(b);
    EXPECT_EQ(AddPoolPoint(c), first);
    EXPECT_EQ(AddPoolPoint(d), first);
    EXPECT_EQ(PoolCount(), 3);
}

// Any finite coordinate a drawing may carry has a cell: equal points far out still share an index, others do not.
TEST_F(WallModel, PoolPointsFarOutKeepTheirIndices) {
    const double far[3] = {1e308, -1e308, 0}, far_again[3] = {1e308, -1e308, 0}, other[3] = {-1e308, 1e304, 5e11};
    const double site[3] = {7e8, 3e9, 0}, site_near[3] = {7e8 + 0.00005, 3e9, 0};
    const std::int32_t i = AddPoolPoint(far);
    EXPECT_EQ(AddPoolPoint(far_again), i);
    EXPECT_NE(AddPoolPoint(other), i);
    EXPECT_EQ(AddPoolPoint(site_near), AddPoolPoint(site));
    EXPECT_EQ(PoolCount(), 3);
}

// Plan lines whose ends differ by 0.00005 are linked, ends 0.0002 apart are not.
TEST_F(WallModel, LinesOfNearlyEqualEndsAreLinked) {
    const auto line = [](double x1, double x2, const wchar_t* group, const wchar_t* code) {
        acdbRegApp(group);
        acdbRegApp(L"QX_WW");
        const ads_point a{x1, 0, 0}, b{x2, 0, 0};
        resbuf* list = acutBuildList(RTDXF0, L"LINE", 8, L"TKWAL012S", 10, a, 11, b, -3, 1001, group, 1000, L"00", 1001,
                                     L"QX_WW", 1000, code, 0);
        ASSERT_EQ(acdbEntMake(list), RTNORM);
        acutRelRb(list);
    };
    line(0, 1, L"$A", L"LL1");
    line(1.00005, 2, L"$B", L"LL1");
    line(2.0002, 3, L"$C", L"LL1");
    ModelOfAll();
    LinkEdgeEnds(&model);
    EXPECT_EQ(Edges(), (V{L"0 1 (0.000,0.000) (1.000,0.000) -1 2", L"1 1 (1.000,0.000) (2.000,0.000) 1 -1",
                          L"2 1 (2.000,0.000) (3.000,0.000) -1 -1"}));
}

// A straight wall: face L, face P, then the caps; every edge runs along the wall; caps link the faces' ends.
TEST_F(WallModel, StraightWallOrderedAndLinked) {
    Run({{0, 0}, {4, 0}});
    ASSERT_EQ(BuildModel(three), 0);
    ASSERT_EQ(model.walls.count, 1);
    const model_wall& wall = Walls(model)[0];
    EXPECT_EQ(wall.first_edge, 0);
    EXPECT_EQ(wall.straight, 1);
    EXPECT_EQ(wall.flags, WALL_QX_WW | WALL_SETTLED);
    EXPECT_STREQ(wall.layer, L"TKWAL012H");
    EXPECT_EQ(Edges(), (V{L"0 1 (0.000,0.150) (4.000,0.150) 4 6", L"0 2 (0.000,-0.150) (4.000,-0.150) 5 7",
                          L"0 0 (0.000,0.150) (0.000,-0.150) 0 2", L"0 0 (4.000,0.150) (4.000,-0.150) 1 3"}));
    ExpectSymmetricLinks();
}

// An arc wall is ordered around its centre from the reference angle picked once; an arc of a wall that also has
// a line is ordered the same way.
TEST_F(WallModel, ArcWallAsksForItsReferenceAngleOnce) {
    ArcWall(3, 0, std::numbers::pi / 2);
    Input(L"0,0\n2,2\n");  // the centre itself is refused and asked again
    ASSERT_EQ(BuildModel(three), 0);
    const std::wstring& text = qx::transcript().text;
    std::size_t asked = 0;
    for (std::size_t at = text.find(L"Pick a point inside the arc wall"); at != std::wstring::npos;
         at = text.find(L"Pick a point inside the arc wall", at + 1))
        ++asked;
    EXPECT_EQ(asked, 2u);
    const model_wall& wall = Walls(model)[0];
    EXPECT_EQ(wall.straight, 0);
    EXPECT_NEAR(wall.ref_angle, std::numbers::pi / 4, 1e-9);
    EXPECT_TRUE(wall.flags & WALL_REF_ANGLE);
    // The caps keep the order they were drawn in.
    EXPECT_EQ(Edges(), (V{L"0 1 (2.850,0.000) (2.015,2.015) (0.000,2.850) 4 6",
                          L"0 2 (3.150,0.000) (2.227,2.227) (0.000,3.150) 5 7", L"0 0 (2.850,0.000) (3.150,0.000) 0 2",
                          L"0 0 (0.000,2.850) (0.000,3.150) 1 3"}));
    ExpectSymmetricLinks();
    // Sorting again asks nothing more.
    qx::clear_transcript();
    EXPECT_EQ(SortWallEdges(&model), 0);
    EXPECT_EQ(qx::transcript().text.find(L"Pick a point"), std::wstring::npos);
}

TEST_F(WallModel, ArcAcrossAngleZeroHasItsMiddleOnTheArc) {
    acdbRegApp(L"$A");
    acdbRegApp(L"QX_WW");
    const ads_point centre{0, 0, 0.5};
    resbuf* arc = acutBuildList(RTDXF0, L"ARC", 10, centre, 40, 2.0, 50, 1.5 * std::numbers::pi, 51,
                                0.5 * std::numbers::pi, -3, 1001, L"$A", 1000, L"02", 1001, L"QX_WW", 1000, L"LL1", 0);
    ASSERT_EQ(acdbEntMake(arc), RTNORM);
    acutRelRb(arc);
    ads_name ent;
    acdbEntLast(ent);
    resbuf all{nullptr, RTSTR, {}};
    all.resval.rstring = const_cast<wchar_t*>(L"*");
    resbuf* data = acdbEntGetX(ent, &all);
    model_wall wall;
    model_edge edge;
    ASSERT_EQ(ReadWallEntity(data, &wall, &edge), 0);
    acutRelRb(data);
    EXPECT_EQ(At(edge.second), L"(2.000,0.000)");
    EXPECT_EQ(At(edge.centre), L"(0.000,0.000)");
    EXPECT_DOUBLE_EQ(PoolPoint(edge.second)[2], 0.5);
    EXPECT_EQ(edge.side, SIDE_L);
    EXPECT_EQ(wall.straight, 0);
    EXPECT_DOUBLE_EQ(wall.elevation, 0.5);
}

// Entities without a group or without QX_WW stay out; with the reject flag the opening outlines too.
TEST_F(WallModel, OnlyWallOutlinesJoinTheModel) {
    Run({{0, 0}, {4, 0}});
    MakeLine();  // no xdata
    Reveal({{{1, 0.15}, {1, -0.15}}}, L"TKWAL012S");
    InitWallModel(&model);
    model_made = true;
    ads_name all{0, 0};
    AllEntities(all);
    ASSERT_EQ(AddEntitiesToModel(all, &model, 1), 0);
    EXPECT_EQ(model.walls.count, 1);
    EXPECT_EQ(model.edges.count, 4);
    ASSERT_EQ(AddEntitiesToModel(all, &model, 0), 0);
    acedSSFree(all);
    ASSERT_EQ(model.walls.count, 2);
    EXPECT_EQ(Walls(model)[1].flags, WALL_QX_WW | WALL_OPENING);
    // Sorted by wall, every wall's first edge the lowest of its own.
    for (int e = 1; e < model.edges.count; ++e) EXPECT_LE(::Edges(model)[e - 1].wall, ::Edges(model)[e].wall);
    EXPECT_EQ(Walls(model)[1].first_edge, 8);
}

struct ThicknessCase {
    const char* name;
    double thickness;
    bool flexible;  // the core has a flexible layer beside its fixed 0.30
    bool stays;
    const wchar_t* told;  // why the wall was left out
    friend void PrintTo(const ThicknessCase& c, std::ostream* os) { *os << c.name; }
};
const ThicknessCase kThicknessCases[] = {
    {"ExactFits", 0.30, false, true, nullptr},
    {"ThinnerThanFixed", 0.25, false, false, L"1 walls were left out: thickness 0.250, the composition needs 0.300."},
    {"ThickerThanFixed", 0.45, false, false, L"1 walls were left out: thickness 0.450, the composition needs 0.300."},
    {"NoRoomForFlexible", 0.30, true, false, L"1 walls were left out: thickness 0.300, the composition needs > 0.300."},
    {"RoomForFlexible", 0.45, true, true, nullptr},
    {"BarelyRoomForFlexible", 0.3002, true, true, nullptr},
};

struct ThicknessFilter : WallModel, ::testing::WithParamInterface<ThicknessCase> {};

TEST_P(ThicknessFilter, KeepsWallsTheCompositionFits) {
    wall_params.thickness = GetParam().thickness;
    Run({{0, 0}, {4, 0}});
    wall_composition c = ThreeLayers();
    FreeCompositionLayers(&c);
    c.layers = {0, 0, 3, nullptr};
    composition_layer fixed;
    DefaultLayer(&fixed);
    fixed.width = 0.3;
    ArrayAdd(&c.layers, sizeof fixed, &fixed);
    c.core_count = 1;
    if (GetParam().flexible) {
        fixed.width_fixed = 0;
        ArrayAdd(&c.layers, sizeof fixed, &fixed);
        c.core_count = 2;
    }
    ASSERT_EQ(BuildModel(c), 0);
    FreeCompositionLayers(&c);
    EXPECT_EQ(model.walls.count, GetParam().stays ? 1 : 0);
    EXPECT_EQ(model.edges.count, GetParam().stays ? 4 : 0);
    const bool told = qx::transcript().text.find(L"walls were left out") != std::wstring::npos;
    EXPECT_EQ(told, !GetParam().stays);
    if (GetParam().told) {
        EXPECT_NE(qx::transcript().text.find(GetParam().told), std::wstring::npos);
    }
}
INSTANTIATE_TEST_SUITE_P(Walls, ThicknessFilter, ::testing::ValuesIn(kThicknessCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A wall without a face L (its first edge is of face P) is kept whatever its thickness; the redraw keeps all.
TEST_F(WallModel, FilterKeepsWallsItCannotMeasure) {
    Run({{0, 0}, {4, 0}});
    ModelOfAll();
    SortWallEdges(&model);
    FilterWallsByThickness(&model, 1.0, 1, 1);
    EXPECT_EQ(model.walls.count, 1);
    for (int e = 0; e < model.edges.count; ++e) {
        if (::Edges(model)[e].side == SIDE_L) ::Edges(model)[e].side = SIDE_NONE;
    }
    SortWallEdges(&model);
    FilterWallsByThickness(&model, 1.0, 1, 0);
    EXPECT_EQ(model.walls.count, 1);
}

// Removing a wall keeps the others consistent: their edges move down, their first edges follow.
TEST_F(WallModel, FilterRemovesAWallBetweenOthers) {
    Run({{0, 0}, {4, 0}});
    wall_params.thickness = 0.2;
    Run({{0, 2}, {4, 2}});
    wall_params.thickness = 0.3;
    Run({{0, 4}, {4, 4}});
    wall_composition c = ThreeLayers();
    ASSERT_EQ(BuildModel(c), 0);
    FreeCompositionLayers(&c);
    ASSERT_EQ(model.walls.count, 2);
    EXPECT_EQ(Walls(model)[0].first_edge, 0);
    EXPECT_EQ(Walls(model)[1].first_edge, 4);
    for (int e = 0; e < model.edges.count; ++e) EXPECT_EQ(::Edges(model)[e].wall, e / 4);
    EXPECT_NE(qx::transcript().text.find(L"1 walls were left out: thickness 0.200, the composition needs > 0.200."),
              std::wstring::npos);
}

// An L corner: the faces of both walls continue into each other and are linked face by face.
TEST_F(WallModel, CornerLinksFaceToFace) {
    Run({{0, 0}, {4, 0}, {4, 3}});
    ASSERT_EQ(BuildModel(three), 0);
    ASSERT_EQ(model.walls.count, 2);
    const int a = WallStartingAt(0, 0.15), b = WallStartingAt(3.85, 0.15);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    const model_edge& l = ::Edges(model)[Walls(model)[a].first_edge];
    const model_edge& next = ::Edges(model)[l.link_end / 2];
    EXPECT_EQ(next.wall, b);
    EXPECT_EQ(next.side, SIDE_L);
    EXPECT_EQ(l.link_end % 2, 0);
    ExpectSymmetricLinks();
}

// Many entities of one group make one item of the group filter.
TEST_F(WallModel, GroupFilterNamesEachGroupOnce) {
    Run({{0, 0}, {4, 0}});
    Run({{0, 2}, {4, 2}});
    ads_name all{0, 0};
    AllEntities(all);
    resbuf* tail = nullptr;
    int count = 0;
    resbuf* filter = GroupAppFilter(all, &tail, &count);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(filter->rbnext->restype, 1001);
    const std::wstring names = filter->rbnext->resval.rstring;
    EXPECT_EQ(std::count(names.begin(), names.end(), L','), 1);
    EXPECT_EQ(names.find(floor.segments[0]->group_app), 0u);
    acutRelRb(filter);
    acedSSFree(all);
}

// Picking one entity of two of three wall groups selects every entity of those two, in the drawing's order, and
// nothing of the third.
TEST_F(WallModel, GroupSelectionTakesTheWholeGroupsPicked) {
    const std::wstring first = Run({{0, 0}, {4, 0}})[0]->group_app, other = Run({{0, 3}, {4, 3}})[0]->group_app,
                       last = Run({{0, 6}, {4, 6}, {4, 9}})[0]->group_app;
    ASSERT_NE(first, other);
    ads_name all{0, 0}, picked{0, 0}, groups{0, 0};
    AllEntities(all);
    using Name = std::pair<long, long>;
    std::vector<Name> expected;
    bool took_first = false, took_last = false;
    ads_name ent;
    for (long i = 0; acedSSName(all, i, ent) == RTNORM; ++i) {
        const bool in_first = CarriesXdata(ent, first.c_str()), in_last = CarriesXdata(ent, last.c_str());
        if (!in_first && !in_last) continue;
        bool& took = in_first ? took_first : took_last;
        if (!took) acedSSAdd(ent, took_first || took_last ? picked : nullptr, picked);
        took = true;
        expected.emplace_back(ent[0], ent[1]);
    }
    ASSERT_EQ(SelectGroupsOfSelection(picked, groups), 0);
    std::vector<Name> selected;
    for (long i = 0; acedSSName(groups, i, ent) == RTNORM; ++i) selected.emplace_back(ent[0], ent[1]);
    EXPECT_EQ(selected, expected);
    EXPECT_GT(expected.size(), 4u);
    acedSSFree(all);
    acedSSFree(picked);
    acedSSFree(groups);
}

}  // namespace
