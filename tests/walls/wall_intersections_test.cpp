// Crossings of two walls' plan lines in their corner slots, plan members cut at two points, and the outline
// extremes of a wall whose members are divided.
#include "walls/wall_intersections.h"

#include "support/plan_geometry.h"
#include "wall_drawing.h"
#include "walls/wall_piece_collector.h"
#include "walls/wall_points.h"

namespace {

using wallstest::GroupedSummary;
using wallstest::ReadWall;
using wallstest::SegmentTest;
using V = std::vector<std::wstring>;

struct Intersections : SegmentTest {
    static bool Has(const V& summary, const std::wstring& text) {
        return std::any_of(summary.begin(), summary.end(),
                           [&](const std::wstring& l) { return l.find(text) != std::wstring::npos; });
    }
    struct Name {
        ads_name name{0, 0};
        operator const std::int64_t*() const { return name; }
    };
    static Name Member(tile_sets& sets, const wchar_t* code) {
        Name found;
        long n = 0;
        acedSSLength(sets.set[TILE_ALL], &n);
        for (long i = 0; i < n; ++i) {
            acedSSName(sets.set[TILE_ALL], i, found.name);
            if (std::wstring(JGetEntString(found.name, L"QX_WW", 1000)) == code) return found;
        }
        found.name[0] = found.name[1] = 0;
        return found;
    }
};

// Wall 1 along y through x = 2, wall 2 along x from 0 to 4: an X fills all four slots; a wall 1 that stops short
// fills only the slots of the line of wall 2 it reaches when the crossing must lie on wall 1's lines.
struct SlotCase {
    const char* name;
    double y0, y1;  // wall 2's ends
    std::int16_t flags;
    std::int16_t mask;
};
const SlotCase kSlotCases[] = {
    {"Cross", -2, 2, 0, 15},
    {"UnboundedLines", 0.5, 2, 0, 15},
    {"ReachesTheLeftLineOnly", 0.1, 2, CROSS_ON_FIRST, 5},
    {"ReachesTheRightLineOnly", -2, -0.1, CROSS_ON_FIRST, 10},
    {"Apart", 1, 2, CROSS_ON_FIRST, 0},
};
struct Slots : Intersections, testing::WithParamInterface<SlotCase> {};

TEST_P(Slots, CrossingsFillTheirCornerSlots) {
    const SlotCase& c = GetParam();
    wall_params.wall_mode = -3;
    seg_data* a = Straight(2, c.y0, 2, c.y1);
    seg_data* b = Straight(0, 0, 4, 0);
    DrawSegment(a, 0);
    DrawSegment(b, 0);
    ReadWall one(a->group_app), two(b->group_app);
    wall_crossing slots[4]{};
    const ads_point pick{2, 0, 0};
    EXPECT_EQ(FindIntersect(one.sets.set[TILE_PLAN], two.sets.set[TILE_PLAN], pick, slots, c.flags), c.mask);
    if (c.mask == 15) {
        // Slot 0 is LL1 x LL1: wall 1's left line x = 1.85 with wall 2's left line y = 0.15.
        EXPECT_NEAR(slots[0].point[0], 1.85, 1e-9);
        EXPECT_NEAR(slots[0].point[1], 0.15, 1e-9);
        EXPECT_NEAR(slots[3].point[0], 2.15, 1e-9);
        EXPECT_NEAR(slots[3].point[1], -0.15, 1e-9);
    }
}
INSTANTIATE_TEST_SUITE_P(Walls, Slots, testing::ValuesIn(kSlotCases),
                         [](const testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.name); });

// Members of one wall in both sets: message 2759 and no slot.
TEST_F(Intersections, OneWallInBothSetsIsRefused) {
    wall_params.wall_mode = -3;
    seg_data* a = Straight(0, 0, 4, 0);
    DrawSegment(a, 0);
    ReadWall one(a->group_app), same(a->group_app);
    wall_crossing slots[4]{};
    EXPECT_EQ(FindIntersect(one.sets.set[TILE_PLAN], same.sets.set[TILE_PLAN], a->start, slots, 0), -1);
    EXPECT_NE(qx::transcript().text.find(L"qxads02#2759"), std::wstring::npos);
}

// An arc wall crossed by a straight one: the crossing on the arc's span is taken.
TEST_F(Intersections, LineAcrossAnArc) {
    wall_params.wall_mode = -3;
    seg_data* a = Arc(5, 0, std::numbers::pi / 2, 1);
    seg_data* b = Straight(0, 0, 6, 6);
    DrawSegment(a, 0);
    DrawSegment(b, 0);
    ReadWall one(a->group_app), two(b->group_app);
    wall_crossing slots[4]{};
    const ads_point pick{3.5, 3.5, 0};
    EXPECT_EQ(FindIntersect(one.sets.set[TILE_PLAN], two.sets.set[TILE_PLAN], pick, slots, 0), 15);
    EXPECT_GT(slots[0].point[0], 0);
    EXPECT_NEAR(std::hypot(slots[0].point[0], slots[0].point[1]), 4.85, 1e-6);
}

// A straight wall opened between A and B: the plan line and face pieces outside the stretch stay in its part, the
// face edges at the cut hidden for the edge mode 6, and the joint line across in its colour.
TEST_F(Intersections, SplitLineMemberOpensTheWall) {
    wall_params.wall_mode = -2;
    std::wcscpy(wall_params.linetype, L"CONTINUOUS");
    seg_data* s = Straight(0, 0, 4, 0);
    DrawSegment(s, 0);
    ReadWall w(s->group_app);
    const ads_point a{2.5, 0.15, 0}, b{1.5, 0.15, 0};
    SplitLineMember(Member(w.sets, L"LL1"), Member(w.sets, L"LP1"), a, b, 1, 1, 6, -2, 1, -3);
    const V summary = GroupedSummary(*this, true);
    EXPECT_TRUE(Has(summary, L"LINE TKWAL012S QX_WW:LL1 G1:00 (0.000,0.150,0.000) (1.500,0.150,0.000)"));
    EXPECT_TRUE(Has(summary, L"LINE TKWAL012S QX_WW:LL1 G1:00 (2.500,0.150,0.000) (4.000,0.150,0.000)"));
    EXPECT_TRUE(Has(summary,
                    L"QX_WW:LP1 (0.000,0.150,0.000) (1.500,0.150,0.000) (1.500,0.150,2.500) "
                    L"(0.000,0.150,2.500) e2"));
    EXPECT_TRUE(Has(summary,
                    L"QX_WW:LP1 (2.500,0.150,0.000) (4.000,0.150,0.000) (4.000,0.150,2.500) "
                    L"(2.500,0.150,2.500) e8"));
    EXPECT_EQ(std::count_if(summary.begin(), summary.end(),
                            [](const std::wstring& l) { return l.find(L"QX_WW:LL1") != std::wstring::npos; }),
              3);
    ads_name joint;
    acdbEntLast(joint);
    short colour = 0, weight = 0;
    EXPECT_EQ(JGetEntShort(joint, nullptr, 62, &colour), RTNORM);
    EXPECT_EQ(colour, 1);
    EXPECT_EQ(JGetEntShort(joint, nullptr, 370, &weight), RTNORM);
    EXPECT_EQ(weight, -3);
}

// An arc wall divided at A and B only (edge mode 14): the plan arc stays whole, the facets are cut at A and B and
// the record takes the face points there; with no facet on both sides nothing changes (message 2758).
TEST_F(Intersections, SplitArcMemberDividesTheFacets) {
    wall_params.wall_mode = -2;
    seg_data* s = Arc(5, 0, std::numbers::pi / 2, 4);
    DrawSegment(s, 0);
    const std::size_t before = GroupedSummary(*this, false).size();
    ReadWall w(s->group_app);
    ads_point a, b;
    PolarPoint(s->centre, 0.5, 4.85, a);
    PolarPoint(s->centre, 0.7, 4.85, b);
    seg_data record{};
    EXPECT_EQ(SplitArcMember(Member(w.sets, L"LL1"), &record, a, b, 0, 0, 14, -2, 1, -3), 0);
    EXPECT_STREQ(record.group_app, s->group_app);
    EXPECT_NEAR(record.corner[4][2], 2.5, 1e-9);
    // Two facets were cut: each into two pieces (one into three when both cuts are in it).
    EXPECT_GT(GroupedSummary(*this, false).size(), before);

    // From the arc's very start (moved just inside it) there is no facet before the cut: refused, nothing changes.
    ReadWall again(s->group_app);
    const V divided = GroupedSummary(*this, true);
    ads_point near_start, inside, off;
    PolarPoint(s->centre, 0.00005, 4.85, near_start);
    PolarPoint(s->centre, 0.2, 4.85, inside);
    PolarPoint(s->centre, 3, 4.85, off);
    EXPECT_EQ(SplitArcMember(Member(again.sets, L"LL1"), &record, near_start, inside, 0, 0, 6, -2, 1, -3), 1);
    EXPECT_NE(qx::transcript().text.find(L"qxads02#2758"), std::wstring::npos);
    EXPECT_EQ(SplitArcMember(Member(again.sets, L"LL1"), &record, near_start, off, 0, 0, 6, -2, 1, -3), -1);
    EXPECT_EQ(GroupedSummary(*this, true), divided);
}

TEST(SortPointsByDistance, NearestFirstAndStable) {
    const ads_point points[4] = {{3, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}};
    const ads_point origin{0, 0, 0};
    std::int16_t order[4];
    SortPointsByDistance(points, origin, order);
    EXPECT_EQ((std::vector<int>(order, order + 4)), (std::vector<int>{1, 2, 3, 0}));
}

// The collector over a wall whose left line is divided in two: the extremes along its main axis; plan lines alone
// give the face points; one side of faces without the other is inconsistent.
TEST_F(Intersections, OutlineExtremes) {
    wall_params.wall_mode = -2;
    seg_data* s = Straight(0, 0, 4, 0);
    DrawSegment(s, 0);
    {
        ReadWall w(s->group_app);
        const ads_point a{1, 0.15, 0}, b{2, 0.15, 0};
        SplitLineMember(Member(w.sets, L"LL1"), Member(w.sets, L"LP1"), a, b, 0, 0, 6, -2, 0, 0);
    }
    ReadWall w(s->group_app);
    ResetWallPieces();
    ASSERT_EQ(CollectWallPieces(w.sets.set[TILE_ALL]), 0);
    wall_extremes e{};
    int faces = 0;
    ASSERT_EQ(FindWallPieceExtremes(&e, &faces), 0);
    EXPECT_EQ(faces, 1);
    EXPECT_NEAR(e.p[0][0], 0, 1e-9);
    EXPECT_NEAR(e.p[1][0], 4, 1e-9);
    EXPECT_NEAR(e.p[3][1], -0.15, 1e-9);
    EXPECT_NEAR(e.p[4][2], 0, 1e-9);    // left faces at x = 0: lowest
    EXPECT_NEAR(e.p[5][2], 2.5, 1e-9);  // and highest
    EXPECT_NEAR(e.p[7][0], 4, 1e-9);

    ResetWallPieces();
    CollectWallPieces(w.sets.set[TILE_PLAN]);
    ASSERT_EQ(FindWallPieceExtremes(&e, &faces), 0);
    EXPECT_EQ(faces, 0);
    EXPECT_NEAR(e.p[6][0], 4, 1e-9);
    EXPECT_NEAR(e.p[10][1], -0.15, 1e-9);

    ResetWallPieces();
    CollectWallPieces(w.sets.set[TILE_PLAN]);
    const Name left_face = Member(w.sets, L"LP1");
    resbuf* data = acdbEntGetX(left_face, nullptr);
    resbuf app{nullptr, RTSTR, {}};
    app.resval.rstring = const_cast<wchar_t*>(L"QX_WW");
    acutRelRb(data);
    data = acdbEntGetX(left_face, &app);
    CollectFacePiece(data);
    acutRelRb(data);
    EXPECT_EQ(FindWallPieceExtremes(&e, &faces), -1);
}

}  // namespace
