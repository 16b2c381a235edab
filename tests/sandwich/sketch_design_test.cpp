// The design from a sketch, stage by stage on sketches drawn into a fresh drawing: reading the axes, splitting them
// at their crossings, the clockwise node table, and whole designs checked against the axes buffered by shapely.
#include "sandwich/sketch_design.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <numbers>
#include <random>
#include <sstream>

#include "common/qxcad_run.h"
#include "common/shell.h"
#include "editor/transcript.h"
#include "floor_fixture.h"
#include "sandwich/sketch_command.h"
#include "sandwich/sketch_corners.h"
#include "sandwich/sketch_cover.h"
#include "sandwich/sketch_layers.h"
#include "sandwich/sketch_model.h"
#include "sandwich/sketch_nodes.h"
#include "sandwich/sketch_output.h"
#include "sandwich/sketch_pieces.h"
#include "sandwich/sketch_preview.h"
#include "sandwich/sketch_settings.h"
#include "sandwich/strata_xdata.h"
#include "sandwich/wall_model.h"

namespace {

using V = std::vector<std::wstring>;
constexpr double kPi = std::numbers::pi;

// One axis of a fixture: a LINE (x0 y0 x1 y1), an ARC (cx cy r a0 a1 in degrees) or a 2D POLYLINE through points
// (bulges 0; closed when flagged).
struct Axis {
    char kind;  // 'L', 'A', 'P'
    std::vector<double> v;
    bool closed = false;
};

ads_name last_made = {0, 0};

void Make(resbuf* rb) {
    EXPECT_EQ(acdbEntMake(rb), RTNORM);
    acutRelRb(rb);
}

// Draws the axis and reads it into the sketch.
int DrawAndRead(const Axis& a, double z = 0.0) {
    if (a.kind == 'L') {
        const ads_point p = {a.v[0], a.v[1], z}, q = {a.v[2], a.v[3], z};
        Make(acutBuildList(RTDXF0, L"LINE", 8, L"SKETCH", 10, p, 11, q, 0));
    } else if (a.kind == 'A') {
        const ads_point c = {a.v[0], a.v[1], z};
        Make(acutBuildList(RTDXF0, L"ARC", 8, L"SKETCH", 10, c, 40, a.v[2], 50, a.v[3] * kPi / 180, 51,
                           a.v[4] * kPi / 180, 0));
    } else {
        const ads_point origin = {0, 0, z};
        Make(acutBuildList(RTDXF0, L"POLYLINE", 8, L"SKETCH", 66, 1, 10, origin, 70, a.closed ? 1 : 0, 0));
        for (std::size_t i = 0; i + 1 < a.v.size(); i += 2) {
            const ads_point p = {a.v[i], a.v[i + 1], z};
            Make(acutBuildList(RTDXF0, L"VERTEX", 8, L"SKETCH", 10, p, 42, 0.0, 70, 0, 0));
        }
        Make(acutBuildList(RTDXF0, L"SEQEND", 8, L"SKETCH", 0));
    }
    acdbEntLast(last_made);
    resbuf* data = acdbEntGet(last_made);
    const int r = ReadSketchEntity(data);
    acutRelRb(data);
    return r;
}

struct SketchTest : sandwichtest::FloorTest {
    void SetUp() override {
        FloorTest::SetUp();
        DesignArraysInit();
        RegisterWallApps();
    }
    void TearDown() override {
        DesignArraysFree();
        FloorTest::TearDown();
    }
    // The point of a pool index, as "x,y" rounded to 4 decimals.
    static std::wstring P(std::int32_t i) {
        const double* p = PoolPoint(i);
        wchar_t b[64];
        std::swprintf(b, 64, L"%.4f,%.4f", std::round(p[0] * 1e4) / 1e4 + 0.0, std::round(p[1] * 1e4) / 1e4 + 0.0);
        return b;
    }
    static V Edges() {
        V out;
        for (const sketch_edge& e : SketchEdges())
            out.push_back(std::to_wstring(e.entity) + L" " + P(e.start) + L" " + P(e.end) +
                          (e.middle >= 0 ? L" m" + P(e.middle) : L""));
        return out;
    }
};

TEST_F(SketchTest, ReadsLinesArcsAndPolylines) {
    ASSERT_EQ(DrawAndRead({'L', {0, 0, 4, 0}}, 5.0), 0);
    EXPECT_EQ(SketchEntities()[0].elevation, 5.0);
    EXPECT_EQ(SketchEntities()[0].segment, -1);
    ASSERT_EQ(DrawAndRead({'L', {1, 1, 1.00005, 1}}), 0);  // shorter than the tolerance: nothing
    ASSERT_EQ(DrawAndRead({'A', {10, 0, 2, 350, 10}}), 0);
    const sketch_entity& arc = SketchEntities()[1];
    EXPECT_NEAR(arc.sweep, 20 * kPi / 180, 1e-9);
    EXPECT_EQ(arc.thickness, -1.0);
    ASSERT_EQ(DrawAndRead({'P', {0, 10, 4, 10, 4, 14, 0, 14}, true}), 0);
    ASSERT_EQ(SketchEntities().size(), 6u);
    EXPECT_EQ(SketchEntities()[5].segment, 3);
    EXPECT_EQ(Edges(), (V{L"0 0.0000,0.0000 4.0000,0.0000", L"1 11.9696,-0.3473 11.9696,0.3473 m12.0000,0.0000",
                          L"2 0.0000,10.0000 4.0000,10.0000", L"3 4.0000,10.0000 4.0000,14.0000",
                          L"4 4.0000,14.0000 0.0000,14.0000", L"5 0.0000,14.0000 0.0000,10.0000"}));

    // Selected again, the polyline replaces its reading and the indices stay consistent.
    const ads_name polyline = {last_made[0], last_made[1]};
    ForgetSketchEntity(polyline);
    EXPECT_EQ(SketchEntities().size(), 2u);
    EXPECT_EQ(Edges().size(), 2u);
    // A 3D polyline is no axis but counts as read; a CIRCLE is refused.
    const ads_point c = {0, 0, 0};
    resbuf* circle = acutBuildList(RTDXF0, L"CIRCLE", -1, last_made, 10, c, 40, 1.0, 0);
    EXPECT_EQ(ReadSketchEntity(circle), -1);
    acutRelRb(circle);
}

// Rows: two axes, the edges after the crossings are split (entity index, start, end).
struct CrossCase {
    const char* name;
    Axis a, b;
    V edges;
};

const CrossCase kCrossCases[] = {
    {"X: the first shares its entity, the second gets a copy",
     {'L', {0, 0, 4, 0}},
     {'L', {2, -2, 2, 2}},
     {L"0 0.0000,0.0000 2.0000,0.0000", L"1 2.0000,-2.0000 2.0000,0.0000", L"0 2.0000,0.0000 4.0000,0.0000",
      L"2 2.0000,0.0000 2.0000,2.0000"}},
    {"T: only the crossed axis is split, in either order",
     {'L', {2, 0, 2, 3}},
     {'L', {0, 0, 4, 0}},
     {L"0 2.0000,0.0000 2.0000,3.0000", L"1 0.0000,0.0000 2.0000,0.0000", L"1 2.0000,0.0000 4.0000,0.0000"}},
    {"ends that touch are not split",
     {'L', {0, 0, 4, 0}},
     {'L', {4, 0, 4, 3}},
     {L"0 0.0000,0.0000 4.0000,0.0000", L"1 4.0000,0.0000 4.0000,3.0000"}},
    {"overlapping collinear axes are not split",
     {'L', {0, 0, 4, 0}},
     {'L', {2, 0, 6, 0}},
     {L"0 0.0000,0.0000 4.0000,0.0000", L"1 2.0000,0.0000 6.0000,0.0000"}},
    {"two arcs crossing twice: three pieces each, in order along each",
     {'A', {0, 0, 2, 0, 180}},
     {'A', {0, 2, 2, 180, 360}},
     {L"0 2.0000,0.0000 1.7321,1.0000 m1.9319,0.5176", L"1 -2.0000,2.0000 -1.7321,1.0000 m-1.9319,1.4824",
      L"0 1.7321,1.0000 -1.7321,1.0000 m0.0000,2.0000", L"0 -1.7321,1.0000 -2.0000,0.0000 m-1.9319,0.5176",
      L"2 -1.7321,1.0000 1.7321,1.0000 m0.0000,0.0000", L"3 1.7321,1.0000 2.0000,2.0000 m1.9319,1.4824"}},
    // The circles cross 0.019 apart at an angle of 0.011, the second crossing just past the second arc's end. Split
    // halfway between the crossings, where the circles come within the tolerance of one another, the pieces met again
    // and again a few millimetres on, and ran along one another. The second arc's end lies within the tolerance of the
    // first's circle, and so does the second arc all the way from its end to the first crossing: that end is where
    // they meet, and neither is split (a sliver of wall 18 mm long along the other would be left).
    {"two arcs crossing at a small angle next to an end: no split",
     {'A', {3.18376, 1.26422, 3.63523, 307.294, 475.362}},
     {'A', {4.69642, 5.76763, 1.11549, 97.5208, 251.897}},
     {L"0 5.3864,-1.6277 1.6267,4.5491 m6.2890,3.1543", L"1 4.5504,6.8735 4.3498,4.7074 m3.5857,5.8705"}},
};

class SketchCrossings : public SketchTest, public ::testing::WithParamInterface<CrossCase> {};

TEST_P(SketchCrossings, SplitAtCrossings) {
    ASSERT_EQ(DrawAndRead(GetParam().a), 0);
    ASSERT_EQ(DrawAndRead(GetParam().b), 0);
    IntersectSketchEdges();
    EXPECT_EQ(Edges(), GetParam().edges);
}

INSTANTIATE_TEST_SUITE_P(Rows, SketchCrossings, ::testing::ValuesIn(kCrossCases),
                         [](const auto& info) { return "row" + std::to_string(info.index); });

// A node's ends in clockwise order, named by the axes' labels, starting from the first label of the row; the axes
// are read in several orders.
struct NodeCase {
    std::vector<std::pair<std::wstring, Axis>> ends;  // every axis has one end at the origin
    V ring;
};

std::vector<NodeCase> NodeCases() {
    auto ray = [](double degrees) {
        const double a = degrees * kPi / 180;
        return Axis{'L', {0, 0, 3 * std::cos(a), 3 * std::sin(a)}};
    };
    // Arcs leaving the origin eastward: turning left (counter-clockwise, radius r) or right (the origin is the end
    // of a counter-clockwise arc below it).
    auto left = [](double r) { return Axis{'A', {0, r, r, -90, 0}}; };
    auto right = [](double r) { return Axis{'A', {0, -r, r, 30, 90}}; };
    return {
        {{{L"N", ray(90)}, {L"E", ray(0)}}, {L"N", L"E"}},
        {{{L"W", ray(180)}, {L"E", ray(0)}, {L"N", ray(90)}}, {L"W", L"N", L"E"}},
        {{{L"N", ray(90)}, {L"S", ray(270)}, {L"E", ray(0)}, {L"W", ray(180)}}, {L"N", L"E", L"S", L"W"}},
        {{{L"a", ray(90)}, {L"c", ray(-54)}, {L"e", ray(162)}, {L"b", ray(18)}, {L"d", ray(234)}},
         {L"a", L"b", L"c", L"d", L"e"}},
        {{{L"N", ray(90)}, {L"E", ray(0)}, {L"R1", right(1)}, {L"L1", left(1)}, {L"W", ray(180)}, {L"L2", left(2)}},
         {L"N", L"L1", L"L2", L"E", L"R1", L"W"}},
    };
}

TEST_F(SketchTest, NodeRingsAreClockwiseIncludingArcsOfOneTangent) {
    int row = 0;
    for (const NodeCase& c : NodeCases()) {
        std::vector<int> order(c.ends.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
        std::mt19937 random(7);
        for (int attempt = 0; attempt < 4; ++attempt) {
            SCOPED_TRACE("row " + std::to_string(row) + " order " + std::to_string(attempt));
            DesignArraysInit();
            std::map<int, std::wstring> label_of_entity;
            for (int i : order) {
                label_of_entity[static_cast<int>(SketchEntities().size())] = c.ends[i].first;
                ASSERT_EQ(DrawAndRead(c.ends[i].second), 0);
            }
            IntersectSketchEdges();
            BuildNodeTable();
            const double origin[3] = {0, 0, 0};
            const std::int32_t node = AddPoolPoint(origin);
            int first = -1;
            for (int r = 0; r < static_cast<int>(NodeTable().size()); ++r) {
                const int entity = SketchEdges()[NodeTable()[r].end_id / 2].entity;
                if (NodeTable()[r].point == node && label_of_entity[entity] == c.ring[0]) first = r;
            }
            ASSERT_GE(first, 0);
            V ring;
            int r = first;
            do {
                ring.push_back(label_of_entity[SketchEdges()[NodeTable()[r].end_id / 2].entity]);
                r = NextEndAtNode(r);
            } while (r != first && ring.size() < 10);
            EXPECT_EQ(ring, c.ring);
            V back;
            r = first;
            do {
                back.push_back(label_of_entity[SketchEdges()[NodeTable()[r].end_id / 2].entity]);
                r = PrevEndAtNode(r);
            } while (r != first && back.size() < 10);
            std::reverse(back.begin() + 1, back.end());
            EXPECT_EQ(back, c.ring);
            std::shuffle(order.begin(), order.end(), random);
        }
        ++row;
    }
}

TEST_F(SketchTest, RunsContinueThroughCrossingsOnlyAlongOneEntity) {
    // A polyline of two segments crossed by a LINE: the crossed segment runs on through the crossing, the two
    // segments of the polyline are different walls that meet at their vertex.
    ASSERT_EQ(DrawAndRead({'P', {0, 0, 4, 0, 4, 4}}), 0);
    ASSERT_EQ(DrawAndRead({'L', {2, -2, 2, 2}}), 0);
    IntersectSketchEdges();
    BuildNodeTable();
    int runs = 0;
    for (const sketch_edge& e : SketchEdges()) runs += e.run_flags & RUN_BEGINS;
    EXPECT_EQ(runs, 4);  // segment 0 (two pieces), segment 1, and the two pieces of the crossing line
    EXPECT_EQ(SketchEdges()[0].run_flags, RUN_BEGINS);
    const int end = RunEnd(SketchEdges()[0].start_record);
    EXPECT_EQ(P(NodeTable()[end].point), L"4.0000,0.0000");
}

TEST_F(SketchTest, LCornerGivesOneMitrePointPerRecord) {
    ASSERT_EQ(DrawAndRead({'L', {0, 0, 4, 0}}), 0);
    ASSERT_EQ(DrawAndRead({'L', {4, 0, 4, 3}}), 0);
    SetPassThickness(0.3);
    IntersectSketchEdges();
    BuildNodeTable();
    ComputeCorners();
    V corners;
    for (const node_end& r : NodeTable()) {
        if (P(r.point) != L"4.0000,0.0000") continue;
        EXPECT_EQ(r.right_corner, r.next_left_corner);
        corners.push_back(P(r.right_corner));
    }
    std::sort(corners.begin(), corners.end());
    EXPECT_EQ(corners, (V{L"3.8500,0.1500", L"4.1500,-0.1500"}));
}

// ---- Whole designs ----------------------------------------------------------------------------------------

struct Pass {
    std::vector<Axis> axes;
    std::vector<std::string> chains;  // the chain of each axis for the expected buffers
    double thickness;
    int side;
};

struct DesignCase {
    const char* name;
    std::vector<Pass> passes;
    std::int16_t joint_colour;
    V summary;  // entity kind and part code with their counts
};

// The axis as points for the checker: arcs finely divided.
std::vector<double> AxisPoints(const Axis& a) {
    if (a.kind != 'A')
        return a.closed ? [&] {
        std::vector<double> v = a.v;
        v.push_back(a.v[0]);
        v.push_back(a.v[1]);
        return v;
    }()
                                       : a.v;
    std::vector<double> v;
    double a0 = a.v[3], a1 = a.v[4];
    if (a1 <= a0) a1 += 360;
    const int n = 720;
    for (int k = 0; k <= n; ++k) {
        const double t = (a0 + (a1 - a0) * k / n) * kPi / 180;
        v.push_back(a.v[0] + a.v[2] * std::cos(t));
        v.push_back(a.v[1] + a.v[2] * std::sin(t));
    }
    return v;
}

const DesignCase kDesignCases[] = {
    {"rectangle",
     {{{{'L', {0, 0, 6, 0}}, {'L', {6, 0, 6, 4}}, {'L', {6, 4, 0, 4}}, {'L', {0, 4, 0, 0}}},
       {"r", "r", "r", "r"},
       0.3,
       0}},
     -1,
     {L"3DFACE HP1 4", L"3DFACE LP1 4", L"3DFACE PP1 4", L"LINE LL1 4", L"LINE PL1 4", L"POLYLINE M1 4"}},
    {"T",
     {{{{'L', {0, 0, 6, 0}}, {'L', {3, 0, 3, 4}}}, {"a", "b"}, 0.3, 0}},
     -1,
     {L"3DFACE CPK1 2", L"3DFACE CPZ1 1", L"3DFACE HP1 4", L"3DFACE LP1 2", L"3DFACE PP1 3", L"LINE CLK1 2",
      L"LINE CLZ1 1", L"LINE LL1 2", L"LINE PL1 3", L"POLYLINE M1 1"}},
    {"X",
     {{{{'L', {0, 0, 6, 0}}, {'L', {3, -3, 3, 3}}}, {"a", "b"}, 0.3, 0}},
     256,
     {L"3DFACE CPK1 2", L"3DFACE CPZ1 2", L"3DFACE HP1 5", L"3DFACE LP1 5", L"3DFACE PP1 5", L"LINE CLK1 2",
      L"LINE CLZ1 2", L"LINE LL1 5", L"LINE PL1 5", L"POLYLINE M1 2"}},
    {"star",
     {{{{'L', {0, 0, 0, 4}},
        {'L', {0, 0, 3.8042, 1.2361}},
        {'L', {0, 0, 2.3511, -3.2361}},
        {'L', {0, 0, -2.3511, -3.2361}},
        {'L', {0, 0, -3.8042, 1.2361}}},
       {"a", "b", "c", "d", "e"},
       0.3,
       0}},
     -1,
     {L"3DFACE CPK1 5", L"3DFACE HP1 7", L"3DFACE LP1 5", L"3DFACE PP1 5", L"LINE CLK1 5", L"LINE LL1 5", L"LINE PL1 5",
      L"POLYLINE M1 5"}},
    {"rectangle with a cross wall",
     {{{{'P', {0, 0, 6, 0, 6, 4, 0, 4}, true}, {'L', {3, 0, 3, 4}}}, {"r", "c"}, 0.3, 0}},
     256,
     {L"3DFACE HP1 9", L"3DFACE LP1 5", L"3DFACE PP1 9", L"LINE LL1 5", L"LINE PL1 9", L"POLYLINE M1 3"}},
    {"arc meeting a line",
     {{{{'L', {0, 0, 4, 0}}, {'A', {4, 3, 3, -90, 0}}}, {"a", "a"}, 0.3, 0}},
     -1,
     {L"3DFACE CPK1 1", L"3DFACE CPZ1 1", L"3DFACE HP1 11", L"3DFACE LP1 7", L"3DFACE PP1 7", L"ARC LL1 1",
      L"ARC PL1 1", L"LINE CLK1 1", L"LINE CLZ1 1", L"LINE LL1 1", L"LINE PL1 1", L"POLYLINE M1 2"}},
    {"a line ending on the middle of an arc",
     {{{{'A', {0, 0, 5, 0, 180}}, {'L', {0, 5, 0, 9}}}, {"a", "b"}, 0.3, 0}},
     -1,
     {L"3DFACE CPK1 2", L"3DFACE CPZ1 1", L"3DFACE HP1 8", L"3DFACE LP1 7", L"3DFACE PP1 7", L"ARC LL1 2", L"ARC PL1 1",
      L"LINE CLK1 2", L"LINE CLZ1 1", L"LINE LL1 1", L"LINE PL1 1", L"POLYLINE M1 2"}},
    {"two passes",
     {{{{'L', {0, 0, 8, 0}}}, {"a"}, 0.4, 1}, {{{'L', {4, 0, 4, 5}}}, {"b"}, 0.2, -1}},
     -1,
     {L"3DFACE CPK1 2", L"3DFACE CPZ1 1", L"3DFACE HP1 4", L"3DFACE LP1 2", L"3DFACE PP1 3", L"LINE CLK1 2",
      L"LINE CLZ1 1", L"LINE LL1 2", L"LINE PL1 3", L"POLYLINE M1 1"}},
    {"overlapping collinear axes",
     {{{{'L', {0, 0, 4, 0}}, {'L', {2, 0, 6, 0}}}, {"a", "b"}, 0.3, 0}},
     -1,
     {L"3DFACE CPK1 1", L"3DFACE CPZ1 1", L"3DFACE HP1 2", L"3DFACE LP1 2", L"3DFACE PP1 2", L"LINE CLK1 1",
      L"LINE CLZ1 1", L"LINE LL1 2", L"LINE PL1 2", L"POLYLINE M1 2"}},
    {"polyline corner with a wall at its vertex",
     {{{{'P', {0, 0, 6, 0, 6, 4}}, {'L', {6, 0, 9, -3}}}, {"p", "d"}, 0.3, 0}},
     256,
     {L"3DFACE CPK1 2", L"3DFACE CPZ1 1", L"3DFACE HP1 4", L"3DFACE LP1 5", L"3DFACE PP1 3", L"LINE CLK1 2",
      L"LINE CLZ1 1", L"LINE LL1 5", L"LINE PL1 3", L"POLYLINE M1 1"}},
    {"a thin wall whose one face lies in a thick wall",
     {{{{'L', {0, 0, 6, 0}}}, {"a"}, 0.6, 0}, {{{'L', {1, 0.25, 5, 0.25}}}, {"b"}, 0.2, 0}},
     -1,
     {L"3DFACE ?P1 1", L"3DFACE CPK1 2", L"3DFACE CPZ1 2", L"3DFACE HP1 4", L"3DFACE LP1 1", L"3DFACE PP1 2",
      L"LINE ?L1 1", L"LINE CLK1 2", L"LINE CLZ1 2", L"LINE LL1 1", L"LINE PL1 2"}},
    {"a wall crossing a side of the triangle it closes, unmerged: the joint parts walls that meet at a corner",
     {{{{'L', {0, 0, 10, 0}}, {'L', {5, -2, 5, 5}}, {'L', {5, 5, 0, 0}}}, {"g", "g", "g"}, 0.3, 0}},
     256,
     {L"3DFACE CPK1 1", L"3DFACE CPZ1 1", L"3DFACE HP1 7", L"3DFACE LP1 6", L"3DFACE PP1 6", L"LINE CLK1 1",
      L"LINE CLZ1 1", L"LINE LL1 6", L"LINE PL1 6", L"POLYLINE M1 3"}},
    {"zero-length axis",
     {{{{'L', {1, 1, 1, 1}}, {'L', {0, 0, 4, 0}}}, {"z", "a"}, 0.3, 0}},
     -1,
     {L"3DFACE CPK1 1", L"3DFACE CPZ1 1", L"3DFACE HP1 1", L"3DFACE LP1 1", L"3DFACE PP1 1", L"LINE CLK1 1",
      L"LINE CLZ1 1", L"LINE LL1 1", L"LINE PL1 1", L"POLYLINE M1 1"}},
};

class SketchDesigns : public SketchTest, public ::testing::WithParamInterface<DesignCase> {};

// Kind and part code of every entity of the drawing; with the plan outline written for the checker.
V Summarise(const std::filesystem::path& file, const DesignCase& c) {
    std::ofstream out(file);
    int chain_axis = 0;
    for (const Pass& p : c.passes) {
        for (std::size_t i = 0; i < p.axes.size(); ++i, ++chain_axis) {
            out << "axis " << p.chains[i] << " " << p.thickness << " " << p.side;
            for (double v : AxisPoints(p.axes[i])) out << " " << std::setprecision(12) << v;
            out << "\n";
        }
    }
    std::map<std::wstring, int> counts;
    ads_name ent;
    resbuf* apps = acutBuildList(RTSTR, L"*", 0);
    for (bool more = acdbEntNext(nullptr, ent) == RTNORM; more; more = acdbEntNext(ent, ent) == RTNORM) {
        resbuf* data = acdbEntGetX(ent, apps);
        std::wstring type, code, group;
        double p10[3] = {0, 0, 0}, p11[3] = {0, 0, 0}, p12[3] = {0, 0, 0}, p13[3] = {0, 0, 0};
        double r = 0, a0 = 0, a1 = 0;
        std::wstring app;
        for (const resbuf* rb = data; rb; rb = rb->rbnext) {
            if (rb->restype == 0) type = rb->resval.rstring;
            if (rb->restype == 10) std::memcpy(p10, rb->resval.rpoint, sizeof p10);
            if (rb->restype == 11) std::memcpy(p11, rb->resval.rpoint, sizeof p11);
            if (rb->restype == 12) std::memcpy(p12, rb->resval.rpoint, sizeof p12);
            if (rb->restype == 13) std::memcpy(p13, rb->resval.rpoint, sizeof p13);
            if (rb->restype == 40) r = rb->resval.rreal;
            if (rb->restype == 50) a0 = rb->resval.rreal;
            if (rb->restype == 51) a1 = rb->resval.rreal;
            if (rb->restype == 1001) app = rb->resval.rstring;
            if (rb->restype == 1000 && app == L"QX_WW") code = rb->resval.rstring;
            if (rb->restype == 1001 && app[0] == L'$') group = app;
        }
        acutRelRb(data);
        if (type == L"VERTEX" || type == L"SEQEND" || code.empty()) continue;
        counts[type + L" " + code]++;
        std::string g(group.begin(), group.end());
        out << std::setprecision(12);
        if (type == L"LINE")
            out << "line " << g << " " << p10[0] << " " << p10[1] << " " << p11[0] << " " << p11[1] << "\n";
        if (type == L"ARC")
            out << "arc " << g << " " << p10[0] << " " << p10[1] << " " << r << " " << a0 << " " << a1 << "\n";
        if (type == L"3DFACE" && (code == L"HP1" || code == L"SP1"))
            out << "face " << std::string(code.begin(), code.end()) << " " << p10[0] << " " << p10[1] << " " << p11[0]
                << " " << p11[1] << " " << p12[0] << " " << p12[1] << " " << p13[0] << " " << p13[1] << "\n";
        else if (type == L"3DFACE") {
            out << "side " << g;
            for (const double* p : {p10, p11, p12, p13}) out << " " << p[0] << " " << p[1] << " " << p[2];
            out << "\n";
        }
    }
    acutRelRb(apps);
    V summary;
    for (const auto& [k, n] : counts) summary.push_back(k + L" " + std::to_wstring(n));
    return summary;
}

// Designs the case's passes and checks the outline with shapely; the drawing's summary in out.
void DesignAndCheck(const DesignCase& c, const std::string& file_name, V* out) {
    for (const Pass& p : c.passes) {
        MarkSketchEntities(SKETCH_EARLIER_PASS);
        for (const Axis& a : p.axes) ASSERT_EQ(DrawAndRead(a), 0);
        SetPassThickness(p.thickness);
        for (std::size_t e = 0; e < SketchEntities().size(); ++e)
            if (!(SketchEntities()[e].flags & SKETCH_EARLIER_PASS)) SketchEntities()[e].side = p.side;
        SetPassElevations(0.2, 2.7);
        SetPassFlags(1, 1, 0);
        SetPassNames(L"TKWAL012S", L"TKWAL013", L"TKWAL01M", L"00", L"obvodova", L"oblouk");
    }
    SetDesignLevel(0.0, DESIGN_3D_AXIS);
    for (sketch_entity& e : SketchEntities())
        if (e.centre >= 0) e.sweep = e.sweep / 6;
    ASSERT_EQ(DesignStages(c.joint_colour), 0);

    const std::filesystem::path file = qxrun::TempPath(file_name);
    *out = Summarise(file, c);
    const qxtest::ShellResult r =
        qxtest::Shell("/usr/bin/python3 " QX_SOURCE_DIR "/tests/sandwich/check_sketch_design.py " + file.string());
    ASSERT_EQ(r.status, 0) << r.out;
    std::istringstream in(r.out);
    std::map<std::string, double> v;
    std::string key;
    while (in >> key) in >> v[key];
    EXPECT_EQ(v["dangles"], 0) << r.out;
    EXPECT_LT(v["difference"], 0.002) << r.out;
    EXPECT_LT(v["overlap"], 1e-6) << r.out;
    // Merged or not, no stretch of outline or of side face is drawn by two walls.
    EXPECT_LT(v["doubled_plan"], 1e-6) << r.out;
    EXPECT_LT(v["doubled_sides"], 1e-6) << r.out;
    // Walls merged at crossings draw their outline once and only where wall meets no wall; unmerged, a wall's joints
    // run inside the walls it crosses, and part no faces where those walls meet again elsewhere.
    if (c.joint_colour < 0) {
        EXPECT_LT(v["repeated"], 1e-6) << r.out;
        EXPECT_EQ(v["inner"], 0) << r.out;
        EXPECT_EQ(v["cuts"], 0) << r.out;
    } else {
        // Unmerged, a face of one of two crossing walls runs on through their crossing.
        EXPECT_EQ(v["open"], 0) << r.out;
    }
    EXPECT_GT(v["faces"], 0) << r.out;
    // The top faces cover the outline, each part once, and meet edge to edge.
    ASSERT_TRUE(v.count("cover_HP1")) << r.out;
    EXPECT_LT(v["cover_HP1"], 1e-4) << r.out;
    EXPECT_LT(v["outside_HP1"], 1e-6) << r.out;
    EXPECT_LT(v["overlap_HP1"], 1e-6) << r.out;
    EXPECT_EQ(v["unshared_HP1"], 0) << r.out;
    EXPECT_EQ(v["short_HP1"], 0) << r.out;
}

// The checker counts a crossing open where neither wall's faces run through it, but not where both walls end inside a
// third wall and cross there, inside it: two walls crossing at right angles, a joint line of the third across both.
TEST(SketchChecker, CrossingsInsideAThirdWallAreNotOpen) {
    const std::string crossing = "axis a 0.3 0 -2 -2 0.4 0.4\naxis b 0.3 0 2 -2 -0.4 0.4\nline c -3 -0.3 3 -0.3\n";
    for (const auto& [third, open] : {std::pair{"axis c 1.0 0 -3 0.2 3 0.2\n", 0}, {"", 1}}) {
        const std::filesystem::path file = qxrun::TempPath("sketch_checker_open.txt");
        std::ofstream(file) << crossing << third;
        const qxtest::ShellResult r =
            qxtest::Shell("/usr/bin/python3 " QX_SOURCE_DIR "/tests/sandwich/check_sketch_design.py " + file.string());
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("open " + std::to_string(open) + "\n"), std::string::npos) << r.out;
    }
}

// The checker rounds the outline's points to 0.000001 and still closes the faces where two pieces meet: an arc's end,
// found from its angles, and a line's end drawn to the same point halfway between two steps, which differ by a hair;
// a face's end lying part way along a slanting line that it meets at a shallow angle, which rounded alone passed to
// the line's far side.
TEST(SketchChecker, PiecesMeetingAtAPointMeetWhenRounded) {
    const std::filesystem::path file = qxrun::TempPath("sketch_checker_ends.txt");
    for (const char* outline : {"axis g 0.3 0 0 7.6 0.6 8.3\n"
                                "arc w 4.27973978933 4.39097640966 5.44063869743 2.3 2.52213732606\n"
                                "line w -0.15 7.5497665 0.654772684785 8.4480890439\n",
                                "axis g 0.3 0 0 8 0 0\n"
                                "arc w 5.00018625669 6.18944767713 4.85155472721 2.79225855414 3.11744967191\n"
                                "line w 0.150063779173 7.85 0.15 2.49208853096\n"
                                "line w 0.44166135776 7.85 0.150063779173 7.85\n"
                                "line w 0.15 2.49208853096 0.44166135776 7.85\n"}) {
        std::ofstream(file) << outline;
        const qxtest::ShellResult r =
            qxtest::Shell("/usr/bin/python3 " QX_SOURCE_DIR "/tests/sandwich/check_sketch_design.py " + file.string());
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("dangles 0\ncuts 0\n"), std::string::npos) << outline << r.out;
    }
}

// The checker's union of the walls keeps a yard a yard: a ring's corner crossed by two lines and an arc leaves a yard
// of 0.56 m2 between them, the faces of two walls bounding it drawn. GEOS gave one line's wall, less the union, as that
// yard, not as nothing; the wall, joined again, filled the yard, and both faces were counted inside the walls.
TEST(SketchChecker, YardsBetweenWallsStayYards) {
    const std::filesystem::path file = qxrun::TempPath("sketch_checker_yard.txt");
    {
        std::ofstream out(file);
        for (const Axis& a : {Axis{'P', {0, 0, 10, 0, 10, 8, 0, 8}, true},
                              Axis{'L', {3.17074805583, 8.00297391129, 0.000621523399387, 1.03221422482}},
                              Axis{'A', {8.16911322759, 6.30148073118, 8.19806820178, 175.157126928, -129.785578892}},
                              Axis{'L', {0.00172369948707, 1.63473851471, 3.65640434031, -0.00125216901665}}}) {
            out << "axis g 0.3 0";
            for (double v : AxisPoints(a)) out << " " << std::setprecision(12) << v;
            out << "\n";
        }
        out << "line y 0.427482133842 1.60849395702 1.68234116578 1.0467656181\n"
               "line y 0.78807900306 2.40140682447 0.427482133842 1.60849395702\n";
    }
    const qxtest::ShellResult r =
        qxtest::Shell("/usr/bin/python3 " QX_SOURCE_DIR "/tests/sandwich/check_sketch_design.py " + file.string());
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("inner 0\n"), std::string::npos) << r.out;
}

TEST_P(SketchDesigns, OutlinesEqualTheBufferedAxesWithoutOverlaps) {
    const DesignCase& c = GetParam();
    const auto row = std::find_if(std::begin(kDesignCases), std::end(kDesignCases),
                                  [&](const DesignCase& d) { return d.name == c.name; });
    V summary;
    DesignAndCheck(c, "sketch_" + std::to_string(row - std::begin(kDesignCases)) + ".txt", &summary);
    EXPECT_EQ(summary, c.summary);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SketchDesigns, ::testing::ValuesIn(kDesignCases),
                         [](const auto& info) { return "sketch" + std::to_string(info.index); });

}  // namespace

namespace {

// The preview draws both faces of every axis as temporary vectors and changes nothing in the drawing.
TEST_F(SketchTest, PreviewDrawsTemporaryVectorsOnly) {
    ASSERT_EQ(DrawAndRead({'L', {0, 0, 4, 0}}), 0);
    SketchEntities()[0].thickness = 0.3;
    SketchEntities()[0].side = 1;
    ASSERT_EQ(DrawAndRead({'A', {0, 10, 5, 0, 90}}), 0);
    SketchEntities()[1].thickness = 0.3;
    long before = 0;
    ads_name ent;
    for (bool more = acdbEntNext(nullptr, ent) == RTNORM; more; more = acdbEntNext(ent, ent) == RTNORM) ++before;
    qx::clear_transcript();
    ASSERT_EQ(PreviewDesign(0.0), 0);
    long after = 0;
    for (bool more = acdbEntNext(nullptr, ent) == RTNORM; more; more = acdbEntNext(ent, ent) == RTNORM) ++after;
    EXPECT_EQ(after, before);
    const auto& vectors = qx::transcript().vectors;
    // The line's right face 0.3 to its right, its left face on the axis; the arc's faces as chords: 27 outside at
    // radius 5.15 and 26 inside at 4.85 with the pixel of VIEWSIZE 10 over 600 rows.
    ASSERT_EQ(vectors.size(), 2u + 27 + 26);
    EXPECT_EQ(vectors[0].from, (std::array<double, 3>{0, -0.3, 0}));
    EXPECT_EQ(vectors[0].to, (std::array<double, 3>{4, -0.3, 0}));
    EXPECT_EQ(vectors[1].from, (std::array<double, 3>{0, 0, 0}));
    for (const auto& v : vectors) EXPECT_EQ(v.colour, 1);
    EXPECT_NEAR(std::hypot(vectors[2].from[0], vectors[2].from[1] - 10), 5.15, 1e-9);
}

// Facet angles of an arc of radius 5 and 90 degrees, 0.3 thick and centred: 5 segments give 18 degrees; 1 segment
// is held to the largest angle the thickness allows (39.3 degrees), so 3 facets of 30 degrees.
TEST_F(SketchTest, ArcFacetAnglesKeepToTheThickness) {
    for (const auto& [count, degrees] : {std::pair{5, 18.0}, std::pair{1, 30.0}}) {
        DesignArraysInit();
        ASSERT_EQ(DrawAndRead({'A', {0, 0, 5, 0, 90}}), 0);
        SketchEntities()[0].thickness = 0.3;
        EXPECT_NEAR(MaxFacetAngle(0) * 180 / kPi, 39.3, 0.05);
        SetArcFacetAngles(0, count, 0.1, 1.0);
        EXPECT_NEAR(SketchEntities()[0].sweep * 180 / kPi, degrees, 1e-9);
    }
    // With the whole thickness outside (right of a counter-clockwise arc) the outer radius is 5.3.
    SketchEntities()[0].side = 1;
    EXPECT_NEAR(MaxFacetAngle(0), 2 * std::acos(1 - 0.3 / 5.3), 1e-12);
    SketchEntities()[0].side = -1;
    EXPECT_NEAR(MaxFacetAngle(0), 2 * std::acos(1 - 0.3 / 5.0), 1e-12);
    // Degenerate values still give facets.
    SetArcFacetAngles(1, 5, 0.0, 0.0);
    SetArcFacetAngles(2, 5, 0.1, 0.0);
    EXPECT_GT(SketchEntities()[0].sweep, 0.0);
}

}  // namespace

namespace {

// The layers of the pass's composition are drawn along the designed walls, on the plan layer with "H" as its 9th
// character.
TEST_F(SketchTest, SandwichLayersAlongTheDesignedWalls) {
    for (const Axis& a :
         {Axis{'L', {0, 0, 6, 0}}, Axis{'L', {6, 0, 6, 4}}, Axis{'L', {6, 4, 0, 4}}, Axis{'L', {0, 4, 0, 0}}})
        ASSERT_EQ(DrawAndRead(a), 0);
    SetPassThickness(0.3);
    SetPassElevations(0.0, 2.5);
    SetPassFlags(1, 0, 0);
    SetPassNames(L"TKWAL012S", L"TKWAL013", L"TKWAL01M", L"00", L"obvodova", L"oblouk");
    SetPassComposition(CompositionListAdd(&three));
    SetDesignLevel(0.0, DESIGN_3D);
    ASSERT_EQ(DesignStages(-1), 0);
    auto strata = [] {
        std::map<std::wstring, int> found;
        ads_name ent;
        for (bool more = acdbEntNext(nullptr, ent) == RTNORM; more; more = acdbEntNext(ent, ent) == RTNORM) {
            resbuf* data = nullptr;
            if (StratumKind(ent, &data) >= 0) found[JGetEntLayer(ent, 0)]++;
            acutRelRb(data);
        }
        return found;
    };
    // Escape at the pick of the face draws no layers; the walls stay.
    Input(L"<esc>\n");
    ASSERT_EQ(DrawDesignSandwiches(0), 0);
    EXPECT_TRUE(strata().empty());
    // The user picks the outer face of the bottom wall as the face the layers are laid from.
    Input(L"3,-0.15\n");
    ASSERT_EQ(DrawDesignSandwiches(0), 0);
    EXPECT_EQ(strata().size(), 1u);
    EXPECT_GT(strata()[L"TKWAL012H"], 0);
}

}  // namespace

namespace {

// Where a third wall meets the vertex of two polyline segments, their outer faces stop at its faces; each is
// extended up to the crossing of the two, and at a vertex with a third segment of the polyline nothing is.
TEST_F(SketchTest, PolylineFacesExtendedToTheirCrossing) {
    ASSERT_EQ(DrawAndRead({'P', {0, 0, 6, 0, 6, 4}}), 0);
    ASSERT_EQ(DrawAndRead({'L', {6, 0, 9, -3}}), 0);
    SetPassThickness(0.3);
    IntersectSketchEdges();
    BuildNodeTable();
    ComputeCorners();
    BuildFacePolygons();
    ASSERT_EQ(MergeFacePolygons(AddPieceFromContour), 0);
    OrientPieces();
    SortPieces();
    JoinTouchingPieces();
    AnalyseFaces();
    const std::size_t before = DesignPieces().size();
    ExtendPolylineJoints(256);
    ASSERT_EQ(DesignPieces().size(), before + 2);
    V ends;
    for (const design_piece& p : DesignPieces())
        if (std::hypot(p.p2[0] - 6.15, p.p2[1] + 0.15) < 1e-6 || std::hypot(p.p1[0] - 6.15, p.p1[1] + 0.15) < 1e-6)
            ends.push_back(std::to_wstring(PieceSide(p)));
    EXPECT_EQ(ends, (V{L"0", L"0"}));  // the right faces of both segments, which run round the outside
    // A negative joint colour extends nothing.
    const std::size_t now = DesignPieces().size();
    ExtendPolylineJoints(-1);
    EXPECT_EQ(DesignPieces().size(), now);
}

}  // namespace

namespace {

// Open ends: a free-standing wall whose ends are not closed hides both caps; closed, they are drawn.
TEST_F(SketchTest, OpenEndsHideTheCaps) {
    for (const int close : {0, 1}) {
        DesignArraysInit();
        ASSERT_EQ(DrawAndRead({'L', {0, 0, 4, 0}}), 0);
        SetPassThickness(0.3);
        SetPassFlags(close, 0, 0);
        SetPassNames(L"TKWAL012S", L"TKWAL013", L"TKWAL01M", L"00", L"obvodova", L"oblouk");
        ASSERT_EQ(DesignStages(-1), 0);
        int hidden = 0;
        for (const design_piece& p : DesignPieces()) hidden += (p.flags & PIECE_HIDDEN) ? 1 : 0;
        EXPECT_EQ(hidden, close ? 0 : 2);
    }
}

}  // namespace

namespace {

// A run shorter than the set-backs of its corners: its face corners would pass each other, so their crossing takes
// their place and the outline stays simple.
TEST_F(SketchTest, ShortRunBetweenThickWallsStaysSimple) {
    ASSERT_EQ(DrawAndRead({'L', {0, 0, 0, 4}}), 0);
    ASSERT_EQ(DrawAndRead({'L', {0.3, 0, 0.3, 4}}), 0);
    SetPassThickness(0.6);
    MarkSketchEntities(SKETCH_EARLIER_PASS);
    ASSERT_EQ(DrawAndRead({'L', {0, 0, 0.3, 0}}), 0);
    SetPassThickness(0.3);
    IntersectSketchEdges();
    BuildNodeTable();
    ComputeCorners();
    BuildFacePolygons();
    ASSERT_EQ(FaceRegions().count, 3);
    for (int r = 0; r < FaceRegions().count; ++r)
        EXPECT_EQ(ContourIsSimple(&ContourListItems(RegionListItems(FaceRegions())[r])[0]), 1) << r;
}

}  // namespace

namespace {

// Angles beyond a turn are read as the angles they point at; an arc whose ends meet gives nothing.
TEST_F(SketchTest, ArcAnglesBeyondATurnAndArcsWithoutLength) {
    const ads_point c = {0, 0, 0};
    const ads_name name = {1, 0};
    resbuf* wide = acutBuildList(-1, name, RTDXF0, L"ARC", 10, c, 40, 2.0, 50, 2 * kPi + 0.5, 51, 0.25, 0);
    ASSERT_EQ(ReadSketchEntity(wide), 0);
    acutRelRb(wide);
    ASSERT_EQ(SketchEntities().size(), 1u);
    EXPECT_NEAR(SketchEntities()[0].sweep, 2 * kPi - 0.25, 1e-12);
    EXPECT_EQ(P(SketchEdges()[0].middle),
              P(AddPoolPoint(
                  std::array<double, 3>{2 * std::cos(0.5 + kPi - 0.125), 2 * std::sin(0.5 + kPi - 0.125), 0}.data())));
    const ads_name other = {2, 0};
    resbuf* closed = acutBuildList(-1, other, RTDXF0, L"ARC", 10, c, 40, 2.0, 50, 1.0, 51, 1.0, 0);
    ASSERT_EQ(ReadSketchEntity(closed), 0);
    acutRelRb(closed);
    EXPECT_EQ(SketchEntities().size(), 1u);
}

}  // namespace

namespace {

// Seeded sketches of a dozen walls on a grid of whole metres, all 0.3 thick: L, T and X junctions, walls ending on
// walls and collinear overlaps in any mix.
class RandomSketches : public SketchTest, public ::testing::WithParamInterface<int> {};

// A ring of walls round a 10 by 8 rectangle and five lines and arcs across it from side to side, each end moved along
// its axis 0.05 to 5 mm short of the ring's axis or past it.
std::vector<Axis> NearMissRing(std::mt19937& random) {
    std::vector<Axis> axes{{'P', {0, 0, 10, 0, 10, 8, 0, 8}, true}};
    std::uniform_int_distribution<int> side(0, 3), way(0, 1);
    std::uniform_real_distribution<double> along(0.5, 7.5), offset(-1, 1), miss(0.00005, 0.005);
    auto on_side = [&](int s) {
        const double t = along(random);
        const double x[4] = {t + 1, 10, t + 1, 0}, y[4] = {0, t, 8, t};
        return std::array<double, 2>{x[s], y[s]};
    };
    auto moved = [&] { return (way(random) ? 1 : -1) * miss(random); };
    for (int k = 0; k < 5; ++k) {
        const int from = side(random);
        auto p = on_side(from), q = on_side((from + 1 + side(random) % 3) % 4);
        const double dx = q[0] - p[0], dy = q[1] - p[1], chord = std::hypot(dx, dy);
        if (k % 2 == 0) {
            const double m0 = moved(), m1 = moved();
            axes.push_back(Axis{
                'L', {p[0] - dx / chord * m0, p[1] - dy / chord * m0, q[0] + dx / chord * m1, q[1] + dy / chord * m1}});
            continue;
        }
        // The centre on the chord's bisector, the arc the short way round from one end to the other.
        const double o = offset(random) * chord;
        const double cx = (p[0] + q[0]) / 2 - dy / chord * o, cy = (p[1] + q[1]) / 2 + dx / chord * o;
        const double r = std::hypot(p[0] - cx, p[1] - cy);
        double a0 = std::atan2(p[1] - cy, p[0] - cx), a1 = std::atan2(q[1] - cy, q[0] - cx);
        if (std::remainder(a1 - a0, 2 * kPi) < 0) std::swap(a0, a1);
        a0 -= moved() / r;
        a1 += moved() / r;
        axes.push_back(Axis{'A', {cx, cy, r, a0 * 180 / kPi, a1 * 180 / kPi}});
    }
    return axes;
}

TEST_P(RandomSketches, OutlinesEqualTheBufferedAxes) {
    std::mt19937 random(static_cast<unsigned>(GetParam()));
    std::uniform_int_distribution<int> at(0, 6), length(1, 4), way(0, 1), kind(0, 3), quarter(0, 7);
    // Seeds from 200 to 399 mix diagonal walls and arcs of a quarter or half turn into the grid.
    const bool skew = GetParam() >= 200;
    Pass pass{{}, {}, 0.3, 0};
    // Seeds from 1000 on draw a ring crossed by axes whose ends miss it by a few millimetres.
    if (GetParam() >= 1000) pass.axes = NearMissRing(random);
    pass.chains.resize(pass.axes.size(), "g");
    // Seeds from 400 to 999 draw skew arcs anywhere, crossing lines at any angle and each other, some ending on an
    // earlier arc.
    std::uniform_real_distribution<double> place(0, 6), radius(1, 4), angle(0, 360), sweep(60, 200);
    for (int k = 0; GetParam() >= 400 && GetParam() < 1000 && k < 8; ++k) {
        if (k % 3 == 2) {
            pass.axes.push_back(Axis{'L', {place(random), place(random), place(random), place(random)}});
        } else if (k % 3 == 1 && pass.axes[k - 1].kind == 'A') {
            // An arc ending on the arc before it, its centre off that arc in any direction.
            const std::vector<double>& a = pass.axes[k - 1].v;
            const double at =
                (a[3] + (a[4] - a[3]) * std::uniform_real_distribution<double>(0.1, 0.9)(random)) * kPi / 180;
            const double r = radius(random), turn = angle(random), from = sweep(random);
            const double x = a[0] + a[2] * std::cos(at), y = a[1] + a[2] * std::sin(at);
            const double cx = x + r * std::cos(turn * kPi / 180), cy = y + r * std::sin(turn * kPi / 180);
            const double end = turn + 180;
            pass.axes.push_back(Axis{'A', {cx, cy, r, end - from, end}});
        } else {
            const double a0 = angle(random);
            pass.axes.push_back(Axis{'A', {place(random), place(random), radius(random), a0, a0 + sweep(random)}});
        }
        pass.chains.push_back("g");
    }
    for (int k = 0; GetParam() < 400 && k < 12; ++k) {
        const double x = at(random), y = at(random), d = length(random);
        const int shape = skew ? kind(random) : way(random);
        if (shape == 0) pass.axes.push_back(Axis{'L', {x, y, x + d, y}});
        if (shape == 1) pass.axes.push_back(Axis{'L', {x, y, x, y + d}});
        if (shape == 2) pass.axes.push_back(Axis{'L', {x, y, x + d, y + (way(random) ? d : -d)}});
        if (shape == 3) {
            const double a0 = 45.0 * quarter(random);
            pass.axes.push_back(Axis{'A', {x, y, d, a0, a0 + (way(random) ? 90.0 : 180.0)}});
        }
        pass.chains.push_back("g");
    }
    // Seeds from 100 to 199, 300 to 399, 500 to 599 and so on leave crossed walls unmerged, their faces running on as
    // joints.
    const DesignCase c{"random", {pass}, static_cast<std::int16_t>(GetParam() % 200 >= 100 ? 256 : -1), {}};
    V summary;
    DesignAndCheck(c, "sketch_random_" + std::to_string(GetParam()) + ".txt", &summary);
}

INSTANTIATE_TEST_SUITE_P(Merged, RandomSketches, ::testing::Range(1, 9));
INSTANTIATE_TEST_SUITE_P(Joints, RandomSketches, ::testing::Range(101, 109));
// 210 and 251 have an arc leaving a point the same way as a wall beside it.
INSTANTIATE_TEST_SUITE_P(SkewMerged, RandomSketches,
                         ::testing::Values(201, 202, 203, 204, 205, 206, 207, 208, 210, 251));
INSTANTIATE_TEST_SUITE_P(SkewJoints, RandomSketches, ::testing::Range(301, 309));
// The cover's bridge to a hole pooled a point while it held another of the pool, which moved (the sanitizer stops).
INSTANTIATE_TEST_SUITE_P(PoolMoves, RandomSketches, ::testing::Values(356));
// The merge takes a stretch of arc face too short to tell from its chord for that chord (joints).
INSTANTIATE_TEST_SUITE_P(ShortArcFaces, RandomSketches, ::testing::Values(314));
// A wall ends freely just past an arc wall it crosses: the arc's face runs on to the wall's end cap.
INSTANTIATE_TEST_SUITE_P(ShortEndsOnArcs, RandomSketches, ::testing::Values(231, 241, 321, 332));
// The same where the wall ends at a corner with another (217) or together with a wall overlapping it (268).
INSTANTIATE_TEST_SUITE_P(ShortEndsAtCornersOnArcs, RandomSketches, ::testing::Values(217, 268));
// An arc met part way along by another wall: its two pieces of wall meet along a radial line, no sliver between.
INSTANTIATE_TEST_SUITE_P(ArcsMetPartWay, RandomSketches, ::testing::Values(282, 362));
// Unmerged: in 324, 346 and 393 a wall running on through a crossing or past a wall's end shares its faces on one
// side with a collinear wall; in 351, 376 and 397 a joint parts two walls that meet again at a node.
INSTANTIATE_TEST_SUITE_P(SkewJointsMet, RandomSketches, ::testing::Values(324, 346, 351, 376, 393, 397));
// The chord of an arc's facet runs over a wall close to the arc's inner side: the top faces overlapped there.
INSTANTIATE_TEST_SUITE_P(ChordsOverWalls, RandomSketches, ::testing::Values(239, 337, 345, 358));
// A hole's rightmost corner lies on a face running on as the outline past a corner: the cut to the hole ran past it.
INSTANTIATE_TEST_SUITE_P(BridgeAlongAFace, RandomSketches, ::testing::Values(370));
// A short wall and an arc wall leave a point the same way, the short one ending on a wall the arc crosses close by.
INSTANTIATE_TEST_SUITE_P(WallsLeavingTheSameWay, RandomSketches, ::testing::Values(233));
// Three wall faces cross within the point tolerance: the outline's corner is one pooled point, a hair inside a wall.
INSTANTIATE_TEST_SUITE_P(FacesCrossingWithinTheTolerance, RandomSketches, ::testing::Values(283));
// Unmerged: the wall kept whole through a crossing has no face beyond it (ending inside the other wall, or its faces
// beyond within other walls), and the faces of one of the two run on across it; 332, 356 and 370 above show it too.
INSTANTIATE_TEST_SUITE_P(UnpartedCrossings, RandomSketches, ::testing::Values(363, 365, 399));
// Skew arcs crossing lines and arcs, and arcs ending on arcs, merged and unmerged.
INSTANTIATE_TEST_SUITE_P(SkewArcs, RandomSketches, ::testing::Values(401, 402, 403, 404, 406, 408, 409, 410));
INSTANTIATE_TEST_SUITE_P(SkewArcJoints, RandomSketches, ::testing::Values(501, 502, 503, 504, 505, 506, 508, 509));
// Unmerged, an arc ending on an arc: the checker took the end, a hair across the other arc's fine division, for a
// crossing that no face runs through.
INSTANTIATE_TEST_SUITE_P(ArcsEndingOnArcs, RandomSketches, ::testing::Values(507, 512, 516));
// Unmerged, a wall ends past a crossing within the other wall, with no face of its own beyond it (in 518 both walls do,
// in 568 and 592 an arc crossing another almost along it, in 598 a short wall at a shallow angle): its outline closes
// round its end.
INSTANTIATE_TEST_SUITE_P(EndsPastCrossings, RandomSketches, ::testing::Values(518, 568, 592, 598));
// Unmerged, nodes closer together than the walls are thick: the way round one node's corners turned back on itself.
INSTANTIATE_TEST_SUITE_P(NodeCornersTurningBack, RandomSketches, ::testing::Values(535));
// A corner of the top faces was drawn to a point of the design within the point tolerance of the outline's corner, off
// the outline (549 and 569 unmerged).
INSTANTIATE_TEST_SUITE_P(CoverCornersWhereTheOutlineHasThem, RandomSketches, ::testing::Values(487, 549, 569));
// Faces of two arc walls run closer together than their facets' chords leave the arcs: the chords crossed, and the
// top faces left the side faces' outline (444) or a pocket between the chords open (405).
INSTANTIATE_TEST_SUITE_P(FacetsOfFacesRunningClose, RandomSketches, ::testing::Values(405, 444));
// The same unmerged: the top faces left wall uncovered between the faces (547, 558, 571) or reached out of it (543).
INSTANTIATE_TEST_SUITE_P(FacetsOfFacesRunningCloseUnmerged, RandomSketches, ::testing::Values(543, 547, 558, 571));
// Unmerged (700 as the seeds from 500 to 599): an arc's face crosses a straight face twice within one of its facets;
// the arc's stretch of face between the crossings, drawn as its chord, was the straight face's stretch between them.
INSTANTIATE_TEST_SUITE_P(ArcFacesWithinOneFacet, RandomSketches, ::testing::Values(700));
// Unmerged (as the seeds from 500 to 599): a face of one arc wall runs within another wall with no face corner between
// its ends; measured as its chord, which left the walls, it cut off a piece of them that the top faces seemed to miss.
INSTANTIATE_TEST_SUITE_P(ArcFacesWithinWalls, RandomSketches, ::testing::Values(728, 749));
// Unmerged, the same where the face beside such an arc bounds the walls: the piece between the arc and that face's
// chords, wall by the chords but mostly yard by the arcs, was taken for yard and its top faces for faces outside.
INSTANTIATE_TEST_SUITE_P(ArcFacesWithinWallsBesideChords, RandomSketches, ::testing::Values(519, 529));
// An arc ends on an arc whose circle its own all but touches there: the short piece of arc left past the crossing had
// both its faces offset to one side.
INSTANTIATE_TEST_SUITE_P(ArcsAllButTouching, RandomSketches, ::testing::Values(440));
// More of the family, merged and unmerged: short unshared face edges and crossings with no face through them were
// looked for here.
INSTANTIATE_TEST_SUITE_P(SkewArcsMore, RandomSketches, ::testing::Values(417, 536, 564, 565, 579));
// Unmerged, the merge of the wall polygons left a hole smaller in area than the tolerance, or lost a wall leaving
// another's face tangentially: the walls merged after it stayed apart, and the top faces missed parts of the outline.
INSTANTIATE_TEST_SUITE_P(MergeOfTinyHolesAndTangentEnds, RandomSketches, ::testing::Values(523));
// Unmerged, collinear walls overlapping: a wall's faces ran on as joints over the faces drawn as the other's.
INSTANTIATE_TEST_SUITE_P(OverlapsDrawnOnce, RandomSketches, ::testing::Values(147, 150, 169, 315, 352, 361));
// Nodes closer together than the walls are thick, with corners on arc faces: the polygon of a node's corners ran
// straight between two corners on one arc face, a chord bowing out of the walls (595 unmerged).
INSTANTIATE_TEST_SUITE_P(NodeCornersAlongArcFaces, RandomSketches, ::testing::Values(407, 595));
// Unmerged, the same with the corners on the face of an arc wall cut short by the crossing: the side along the face was
// kept as a wall's end cap, and the face or its joint was drawn over it a second time.
INSTANTIATE_TEST_SUITE_P(NodeCornersAlongArcFacesUnmerged, RandomSketches, ::testing::Values(730, 746));
// Unmerged, two arcs crossing within a third and ending on it: their node's corner lay outside every wall.
INSTANTIATE_TEST_SUITE_P(NodeCornersWithinTheWalls, RandomSketches, ::testing::Values(724));
// A wall crossing an arc and ending short of its crossing's corner: the other wall's face ran on to the corner.
INSTANTIATE_TEST_SUITE_P(FacesStopAtCapsPastArcs, RandomSketches, ::testing::Values(628));
// A ring crossed by lines and arcs whose ends miss its axis by 0.05 to 5 mm either way, merged (1001 to 1019) and
// unmerged (1100 to 1119). An arc's end a little short of the ring was split at the crossing just off it, the arc drawn
// round its whole circle (1007, 1011, 1013, 1103, 1106, 1115); unmerged, an arc starting just past the ring was drawn
// in two runs, its top faces twice (1118).
INSTANTIATE_TEST_SUITE_P(NearMissRing, RandomSketches,
                         ::testing::Values(1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013,
                                           1014, 1015, 1016, 1017, 1018, 1019));
INSTANTIATE_TEST_SUITE_P(NearMissRingUnmerged, RandomSketches,
                         ::testing::Values(1100, 1103, 1104, 1106, 1107, 1110, 1112, 1113, 1114, 1115, 1116, 1117, 1118,
                                           1119));
// An arc meeting the ring's axis at 1.45 degrees, its end within the point tolerance of it, ended freely within the
// ring's wall: its cap's corners lay a hair inside the ring's face, and the merge, cutting that face there, lost walls
// (1109, unmerged).
INSTANTIATE_TEST_SUITE_P(ShallowEndsWithinThePointTolerance, RandomSketches, ::testing::Values(1109));
// Unmerged, an arc leaving the ring and coming back in past its corner, among nodes closer together than the walls are
// thick: a side of a node's corners along the arc's face was named by one piece of the arc over another's stretch of
// face, which both pieces' walls drew (1102).
INSTANTIATE_TEST_SUITE_P(NodeCornersAlongSeveralPiecesOfAnArc, RandomSketches, ::testing::Values(1102));
// Ends within the point tolerance of the ring's axis: the crossing was pooled to the end, and the ring split there,
// bent off its axis; a corner at a group of close crossings crossed itself (1000, merged), or outline pieces were left
// open (1101, 1105, 1108, unmerged).
INSTANTIATE_TEST_SUITE_P(EndsWithinThePointTolerance, RandomSketches, ::testing::Values(1000, 1101, 1105, 1108));
// Unmerged, arcs ending within the point tolerance of the ring's axis at under 2.2 degrees: one bending back across
// the axis within the ring's wall had a face that never reached the ring's face it left towards, and kept its cap's
// corners a hair off the ring's faces (1141, 1164, 1177, 1187); one crossing the axis a few millimetres before its end
// was split there, leaving a sliver of wall along the ring's (1123, 1184). The ring's faces were left open.
INSTANTIATE_TEST_SUITE_P(ArcsEndingAlongTheRing, RandomSketches, ::testing::Values(1123, 1141, 1164, 1177, 1184, 1187));
// Unmerged, the ring's face cut at a point within the point tolerance of its line and off it (an arc's end cap corner
// in 1186): the face ended there, its joint on through the crossing started on the line, and the outline was left open
// (1151, 1186).
INSTANTIATE_TEST_SUITE_P(JointsFromFaceEndsOffTheirLines, RandomSketches, ::testing::Values(1151, 1186));
// Unmerged, 5 mm of an arc's face between the ring's face and a wall's, too nearly straight to give a circle, was
// refused when drawn as an arc, and the top faces left edges unshared there (1160).
INSTANTIATE_TEST_SUITE_P(ArcFacesTooShortForACircle, RandomSketches, ::testing::Values(1160));
// Unmerged, two walls each ending a millimetre or two past the ring's axis cross each other inside the ring's wall,
// where no face runs: the checker counted that crossing open (1158).
INSTANTIATE_TEST_SUITE_P(CrossingsInsideTheRing, RandomSketches, ::testing::Values(1158));
// The checker's union of the walls dropped a wall's piece between small yards: taken all at once (1111, unmerged), or
// one wall at a time (1680, merged).
INSTANTIATE_TEST_SUITE_P(WallPieceBetweenTwoSmallYards, RandomSketches, ::testing::Values(1111, 1680));
// Unmerged, faces of pieces a few millimetres long looked parallel to every face: an arc's face ran round its circle.
INSTANTIATE_TEST_SUITE_P(FacesOfPiecesAFewMillimetresLong, RandomSketches, ::testing::Values(1578));
// The checker rounded the ends of an arc and a line at one point apart, to either side of a step of 0.000001 (1400).
INSTANTIATE_TEST_SUITE_P(EndsHalfwayBetweenRoundingSteps, RandomSketches, ::testing::Values(1400));
// The checker rounded an arc's end lying part way along the ring's face, which slants by 0.06 mm there, to the face's
// far side, and the arc's last hair dangled (2358, unmerged).
INSTANTIATE_TEST_SUITE_P(EndsPartWayAlongSlantingFaces, RandomSketches, ::testing::Values(2358));
// An arc's inner face meeting the ring's face and a line's face 0.11 mm apart: the top faces took the two outline
// points, within the point tolerance of each other, as one, and reached 0.1 mm out over a yard (3872, merged).
INSTANTIATE_TEST_SUITE_P(OutlinePointsCloserThanThePointTolerance, RandomSketches, ::testing::Values(3872));
// Unmerged, an arc's outer face coming back into the ring's wall 1.4 mm before its end cap: the joint on to the
// cap's corner gave no circle and was refused when drawn as an arc, leaving the outline open (1527).
INSTANTIATE_TEST_SUITE_P(ArcJointsTooShortForACircle, RandomSketches, ::testing::Values(1527));
// An arc ending within the point tolerance of the ring's axis had a face's corner where that face met a ring's face
// again round its circle past the arc's end: its wall bulged out of the ring's (1444, merged), or its face ran on along
// the ring's, side faces on one another (1552, unmerged).
INSTANTIATE_TEST_SUITE_P(CornersPastAnEndAlongTheRing, RandomSketches, ::testing::Values(1444, 1552));
// Three walls' faces crossing within half a millimetre left a yard of 0.05 mm2: the checker took a top face's edge
// along it for a short edge inside the walls (2208).
INSTANTIATE_TEST_SUITE_P(TinyYardBetweenThreeWalls, RandomSketches, ::testing::Values(2208));
// Unmerged, a line and an arc crossing just inside the ring among two more walls, every face of both hidden in walls
// around the crossing: neither face ran on across it, and the two walls were one there (1973).
INSTANTIATE_TEST_SUITE_P(CrossingsAmongHiddenFaces, RandomSketches, ::testing::Values(1973));
// Unmerged: an arc wall nearly tangent to the ring draws a stretch of the ring's outer face: the ring's face ran on
// across it as well (0.016 m2 of side faces lay on the arc's).
INSTANTIATE_TEST_SUITE_P(ArcFacesAlongTheRingFace, RandomSketches, ::testing::Values(2523));
// An arc passing 5.5 mm outside the ring's corner: the corner's faces, a few millimetres long, looked parallel and
// the arc's outer face cut off the ring's outer corner (2646).
INSTANTIATE_TEST_SUITE_P(CornersOfFacesAFewMillimetresLong, RandomSketches, ::testing::Values(2646));
// Unmerged, the ring's face across a crossing, already drawn all along by a wall's stub past the ring's axis, was
// drawn again as a joint (2713).
INSTANTIATE_TEST_SUITE_P(RingFacesDrawnByAStub, RandomSketches, ::testing::Values(2713));
// Unmerged, two lines crossing at 2.3 degrees between two arcs' crossings, each face within the other wall past them:
// no face ran on across the crossing, and the two walls were one there (3156).
INSTANTIATE_TEST_SUITE_P(ShallowCrossingsPastOtherCrossings, RandomSketches, ::testing::Values(3156));
// An arc starting free 29 mm past a crossing at 12.4 degrees, its cap poking out through the other's face (876).
INSTANTIATE_TEST_SUITE_P(ArcsStartingFreeJustPastShallowCrossings, RandomSketches, ::testing::Values(876));
// The checker's union of the walls filled a yard of 0.56 m2 between two lines and an arc near the ring's corner (4230).
INSTANTIATE_TEST_SUITE_P(YardsBetweenWallsStayYards, RandomSketches, ::testing::Values(4230));
// A wall's end cap passing 0.06 mm from a corner of an arc's stub past the ring's axis: the union cut the cap twice
// within the tolerance of that corner, and the piece between the cuts turned the tracing round, losing walls (4564).
INSTANTIATE_TEST_SUITE_P(CapsPassingAHairFromACorner, RandomSketches, ::testing::Values(4564));
// An arc rising 0.12 mm over the ring's axis: a line crossing the caps of two of its pieces 0.025 mm apart, within the
// tolerance of one point, the union lost the yard of 0.78 m2 beside it (4207).
INSTANTIATE_TEST_SUITE_P(YardsBesideArcsAllButTangentToTheRing, RandomSketches, ::testing::Values(4207));
// A line's face between it and an arc crossing it at 20 degrees, cut back past both walls' ends, ran on past its own
// wall's end 0.73 m up the arc: the polygon of the node's corners ran out along the arc's face and back (4282).
INSTANTIATE_TEST_SUITE_P(FacesCutPastBothEnds, RandomSketches, ::testing::Values(4282));

}  // namespace

namespace {

// Top and bottom faces are never left out silently: with a cap taken out of a wall's outline no ring closes, and the
// user is told that part of the walls is left uncovered.
TEST_F(SketchTest, TopFacesThatCannotBeBuiltAreReported) {
    ASSERT_EQ(DrawAndRead({'L', {0, 0, 4, 0}}), 0);
    SetPassThickness(0.3);
    SetPassFlags(1, 1, 1);
    SetPassNames(L"TKWAL012S", L"TKWAL013", L"TKWAL01M", L"00", L"obvodova", L"oblouk");
    ASSERT_EQ(DesignStages(-1), 0);
    const std::wstring message = L"The top and bottom faces leave part of the walls uncovered";
    qx::clear_transcript();
    EXPECT_EQ(WallCovers()[0].size(), 1u);
    EXPECT_EQ(qx::transcript().text.find(message), std::wstring::npos);
    std::vector<design_piece>& pieces = DesignPieces();
    pieces.erase(std::find_if(pieces.begin(), pieces.end(),
                              [](const design_piece& p) { return PieceSide(p) == FACE_START_CAP; }));
    EXPECT_TRUE(WallCovers()[0].empty());
    EXPECT_NE(qx::transcript().text.find(message), std::wstring::npos) << qx::transcript().text;
}

// Two walls whose outlines overlap by a sliver: the corner of one lies 4e-7 inside the other's face, on a piece of that
// face 0.02 long, within the tolerance of it. The union cuts that face at the corner, and the winding beside the piece
// from the face's corner to the other wall's is counted on the face so cut: counted on the face uncut, which passes a
// hair beyond that piece, the piece had walls on both sides, was dropped, and no ring closed (no faces at all).
TEST_F(SketchTest, OverlapOfOutlinesCutAtACornerWithinTheToleranceIsCovered) {
    const double y = -0.15 + 4e-7;
    ASSERT_EQ(DrawAndRead({'L', {0, 0, 4, 0}}), 0);
    ASSERT_EQ(DrawAndRead({'L', {4.14, y, 4.14, -3}}), 0);
    std::vector<design_piece>& pieces = DesignPieces();
    auto piece = [&](int edge, int side, std::array<double, 4> at) {
        design_piece p{};
        p.edge = edge;
        p.flags = static_cast<std::uint64_t>(side);
        p.p1[0] = at[0];
        p.p1[1] = at[1];
        p.p2[0] = at[2];
        p.p2[1] = at[3];
        pieces.push_back(p);
    };
    piece(0, FACE_RIGHT, {0, -0.15, 3.98, -0.15});
    piece(0, FACE_RIGHT, {3.98, -0.15, 4, -0.15});
    piece(0, FACE_LEFT, {0, 0.15, 4, 0.15});
    piece(0, FACE_START_CAP, {0, -0.15, 0, 0.15});
    piece(0, FACE_END_CAP, {4, -0.15, 4, 0.15});
    piece(1, FACE_RIGHT, {3.99, y, 3.99, -3});
    piece(1, FACE_LEFT, {4.29, y, 4.29, -3});
    piece(1, FACE_START_CAP, {3.99, y, 4.29, y});
    piece(1, FACE_END_CAP, {3.99, -3, 4.29, -3});
    double area = 0;
    for (const std::vector<cover_face>& cover : WallCovers()) {
        for (const cover_face& f : cover) {
            for (int k = 0; k < 4; ++k) {
                const double* a = PoolPoint(f.corners[k]);
                const double* b = PoolPoint(f.corners[(k + 1) % 4]);
                area += (a[0] * b[1] - b[0] * a[1]) / 2;
            }
        }
    }
    // The walls' union: 4 by 0.3 and 0.3 by 2.85, within what the points' tolerance moves.
    EXPECT_NEAR(area, 1.2 + 0.3 * (3 + y), 1e-6);
}

}  // namespace
