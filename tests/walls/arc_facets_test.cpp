// Arc segments: the facet count by the approximation values (with its limits), the facet points clamped to the
// corners, the arc constructors, and the corners of straight segments mitred or left in line.
#include "walls/arc_facets.h"

#include <numbers>

#include "editor/transcript.h"
#include "segment_fixture.h"
#include "walls/arc_input.h"
#include "walls/corners.h"
#include "walls/segment_input.h"
#include "walls/wall_points.h"

namespace {

using wallstest::SegmentTest;
constexpr double kPi = std::numbers::pi;

struct ArcFacets : SegmentTest {
    // An arc record about the origin from angle a to b of the radius, 0.3 thick, no facets yet.
    seg_data* ArcRecord(double radius, double a, double b) {
        seg_data* s = Arc(radius, a, b, 0);
        s->facet_count = 0;
        return s;
    }
};

// The count by a fixed number, by the largest deviation and by the length of a facet; counts beyond 50 are cut
// with message 2497; values outside the formulas give a usable count.
struct CountCase {
    const char* name;
    std::int32_t mode, count;
    double deviation, length, radius, sweep;
    int facets;
    bool message;
};
const CountCase kCountCases[] = {
    {"Fixed", 0, 7, 0, 0, 10, kPi / 2, 7, false},
    {"ByDeviation", 1, 0, 0.1, 0, 10, kPi / 2, 6, false},
    {"ByLengthCutTo50", 2, 0, 0, 0.5, 10, kPi, 50, true},
    {"FixedZeroGivesOne", 0, 0, 0, 0, 10, kPi / 2, 1, false},
    {"DeviationZeroGivesTheLimit", 1, 0, 0, 0, 10, kPi / 2, 50, true},
    {"DeviationBeyondTheDiameter", 1, 0, 30, 0, 10, kPi / 2, 1, false},
    {"LengthBeyondTheDiameter", 2, 0, 0, 40, 10, kPi / 2, 1, false},
};
struct FacetCount : ArcFacets, testing::WithParamInterface<CountCase> {};

TEST_P(FacetCount, ByTheApproximationValues) {
    const CountCase& c = GetParam();
    wall_params.aprox_mode = c.mode;
    wall_params.aprox_count = c.count;
    wall_params.aprox_max_dif = c.deviation;
    wall_params.aprox_len_seg = c.length;
    // The outer face on the given radius: the count is measured there.
    seg_data* s = ArcRecord(c.radius - 0.15, 0, c.sweep);
    SetArcFacetCount(s);
    EXPECT_EQ(s->facet_count, c.facets);
    EXPECT_EQ(qx::transcript().text.find(L"qxads02#2497") != std::wstring::npos, c.message);
}
INSTANTIATE_TEST_SUITE_P(Arcs, FacetCount, testing::ValuesIn(kCountCases),
                         [](const testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

// The facets meet the corners and each other; a first facet too coarse for the inner face makes the count grow; a
// wall of no thickness grows to the limit with messages 2497 and 2498.
TEST_F(ArcFacets, PointsMeetTheCornersAndGrowWhenCoarse) {
    wall_params.aprox_mode = 0;
    wall_params.aprox_count = 2;
    seg_data* s = ArcRecord(5, 0, kPi);
    SetArcFacetCount(s);
    MakeArcFacets(s);
    // Two facets over a half circle would cut through the inner face.
    EXPECT_GT(s->facet_count, 2);
    for (int i = 0; i + 1 < s->facet_count; ++i) {
        for (int k = 0; k < 3; ++k) EXPECT_EQ(s->facets[i][1][k], s->facets[i + 1][0][k]);
    }
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(s->facets[0][0][k], s->corner[0][k], 1e-12);
        EXPECT_NEAR(s->facets[s->facet_count - 1][3][k], s->corner[3][k], 1e-12);
    }
    EXPECT_NEAR(s->facets[0][4][2], 2.5, 1e-12);

    wall_params.thickness = 0;
    seg_data* thin = NewSegment();
    thin->flags |= SEG_ARC;
    thin->arc_dir = -1;
    thin->left_radius = thin->right_radius = 5;
    Set(thin->start, 5, 0);
    Set(thin->end, 0, 5);
    Set(thin->corner[0], 5, 0);
    Set(thin->corner[2], 5, 0);
    Set(thin->corner[1], 0, 5);
    Set(thin->corner[3], 0, 5);
    SetArcFacetCount(thin);
    MakeArcFacets(thin);
    EXPECT_EQ(thin->facet_count, 49);
    EXPECT_NE(qx::transcript().text.find(L"qxads02#2498"), std::wstring::npos);
}

// A face whose start corner lies beyond the arc's start (a mitred join) has its first facet points on that corner.
TEST_F(ArcFacets, MitredStartCollapsesOntoTheCorner) {
    wall_params.aprox_mode = 0;
    wall_params.aprox_count = 4;
    seg_data* s = ArcRecord(5, 0, kPi / 2);
    PolarPoint(s->centre, 0.5, s->left_radius, s->corner[0]);
    SetArcFacetCount(s);
    MakeArcFacets(s);
    EXPECT_NEAR(s->facets[0][0][0], s->corner[0][0], 1e-12);
    EXPECT_NEAR(s->facets[1][0][0], s->corner[0][0], 1e-12);  // angle 0.39 lies before 0.5
    EXPECT_GT(std::atan2(s->facets[2][0][1], s->facets[2][0][0]), 0.5);
}

// The constructors: three points on one line give no arc; a tangent end turns the right way; two parallel tangent
// lines give a half circle from S to the foot of the start normal; TurnSign by the sides.
TEST_F(ArcFacets, Constructors) {
    wall_params.aprox_mode = 0;
    wall_params.aprox_count = 4;
    seg_data* s = NewSegment();
    const ads_point a{0, 0, 0}, m{1, 0, 0}, e{2, 0, 0};
    EXPECT_EQ(SetArcThreePoints(s, a, m, e), -1);

    const ads_point back{-5, 0, 0}, start{0, 0, 0}, end{4, 4, 0};
    ASSERT_EQ(SetArcTangentEnd(s, back, start, end), 0);
    EXPECT_NEAR(s->centre[0], 0, 1e-9);
    EXPECT_NEAR(s->centre[1], 4, 1e-9);
    EXPECT_EQ(s->arc_dir, -1);  // to the left of the tangent: counter-clockwise

    const ads_point t{5, 0, 0}, l1{10, 6, 0}, l2{0, 6, 0};
    ASSERT_EQ(SetArcTwoTangents(s, start, t, l1, l2), 0);
    EXPECT_NEAR(s->end[0], 0, 1e-9);
    EXPECT_NEAR(s->end[1], 6, 1e-9);
    EXPECT_NEAR(s->centre[1], 3, 1e-9);

    const ads_point o{0, 0, 0}, x{1, 0, 0}, up{0, 1, 0}, down{0, -1, 0};
    EXPECT_EQ(TurnSign(o, x, o, up), 1);  // x lies clockwise of up
    EXPECT_EQ(TurnSign(o, x, o, down), -1);
}

// Segment input helpers: keywords matched by their beginning, ORTHOMODE snapping in drag input only, the arc
// preview in steps of 0.1 rad.
TEST_F(ArcFacets, InputHelpers) {
    EXPECT_EQ(IsInKeywordList(L"Arc Close Join 90", L"Cl"), 1);
    EXPECT_EQ(IsInKeywordList(L"Arc Close Join 90", L"90"), 1);
    EXPECT_EQ(IsInKeywordList(L"Arc Close Join 90", L"x"), 0);
    SetShortVar(L"ORTHOMODE", 1);
    const ads_point first{0, 0, 0};
    ads_point second{3, 1, 0};
    wall_params.input_mode = 0;
    SnapOrtho(first, second);
    EXPECT_EQ(second[1], 1);
    wall_params.input_mode = 2;
    SnapOrtho(first, second);
    EXPECT_EQ(second[1], 0);
    ads_point diagonal{1, 1, 0};
    SnapOrtho(first, diagonal);
    EXPECT_EQ(diagonal[0], 0);
    qx::clear_transcript();
    ArcPreview(first, 1, 0.25, 0, 1);
    EXPECT_EQ(qx::transcript().vectors.size(), 3u);
}

// Two straight segments at a right angle are mitred: the first's end corners are the second's start corners; in
// line they are not, and the flat step end faces are marked instead by the drawing loop.
TEST_F(ArcFacets, CornersOfStraightSegments) {
    seg_table.current = 1;
    seg_data* p = Straight(0, 0, 4, 0);
    seg_data* s = Straight(4, 0, 4, 4);
    p->index = 0;
    s->index = 1;
    seg_table.slots[0] = p;
    seg_table.slots[1] = s;
    SolveCorner(s, p);
    for (const int side : {0, 2}) {
        EXPECT_NEAR(s->corner[side][0], p->corner[side + 1][0], 1e-12);
        EXPECT_NEAR(s->corner[side][1], p->corner[side + 1][1], 1e-12);
    }
    EXPECT_NEAR(s->corner[0][0], 3.85, 1e-12);
    EXPECT_EQ(step_pending, 0);
    seg_data* q = Straight(4, 4, 4, 8);
    q->index = 2;
    const double before = q->corner[0][1];
    SolveCorner(q, s);
    EXPECT_EQ(q->corner[0][1], before);  // in line: no mitre
}

}  // namespace
