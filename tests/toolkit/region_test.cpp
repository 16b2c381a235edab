// Regions with holes: union of two regions and the merge of a list, with its progress and user break.
#include "toolkit/region.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "contour_fixtures.h"
#include "toolkit/toolkit_module.h"

using namespace fixtures;

namespace {

// Vertex 0 stays first and the rest are reversed, so corners 0, 1, 2, 3 become 0, 3, 2, 1. Each
// vertex carries its type and flags along. The list must not be empty, as begin() + 1 has to
// exist.
std::vector<V> Clockwise(std::vector<V> v) {
    std::reverse(v.begin() + 1, v.end());
    return v;
}

// Contour 0 of the result is the outer one and the holes follow in the order given, which is how
// the tests index them. Holes are passed in the same orientation as the outer contour and turned
// here. The caller owns the result: it either calls RegionFree or hands the region to a Regions.
region MakeRegion(const std::vector<V>& outer, const std::vector<std::vector<V>>& holes = {}) {
    region r;
    ContourListInit(&r);
    // Runs once. The outer contour keeps the orientation it is given, unlike the holes below.
    for (const auto* vs : {&outer}) {
        Contour c(*vs);
        contour copy;
        // The region gets a copy of its own, because the wrapper c goes out of scope at the end of
        // each round.
        ContourCopy(&c.c, &copy);
        ContourListAdd(&r, &copy);
    }
    for (const auto& h : holes) {
        Contour c(Clockwise(h));
        contour copy;
        ContourCopy(&c.c, &copy);
        ContourListAdd(&r, &copy);
    }
    return r;
}

// Holds a region_list for the length of a test and frees it on scope exit, also when an ASSERT
// leaves the test early.
struct Regions {
    region_list l{};
    Regions() { RegionListInit(&l); }
    ~Regions() { RegionListFree(&l); }
    // The list takes over the region's contours, so the caller must not free r afterwards.
    void Add(region r) { array_add(&l.count, &l.capacity, l.grow, &l.data, sizeof(region), &r); }
    // There is no range check, so the tests assert the size before they index.
    const region& operator[](int i) const { return RegionListItems(l)[i]; }
    int size() const { return l.count; }
};

// The area is signed: an outer contour counts as positive and a clockwise hole as negative, hence
// expected values such as -6 and -18.
double AreaOf(const region& r, int i) { return Area(ContourListItems(r)[i]); }

// The squares share a unit square, so the area is 4 + 4 - 1 = 7. Each square keeps three corners
// and the outlines cross at (2, 1) and (1, 2), which makes 3 + 3 + 2 = 8 vertices.
TEST(RegionUnion, OverlappingSquaresWithoutHoles) {
    region a = MakeRegion(Rect(0, 0, 2, 2)), b = MakeRegion(Rect(1, 1, 3, 3));
    Regions out;
    EXPECT_EQ(RegionUnion(&a, &b, &out.l), 0);
    ASSERT_EQ(out.size(), 1);
    ASSERT_EQ(out[0].count, 1);
    EXPECT_EQ(ContourListItems(out[0])[0].count, 8);
    EXPECT_NEAR(AreaOf(out[0], 0), 7, 1e-9);
    // The union leaves both inputs with the test, unlike RegionListMerge, which empties its input
    // list.
    RegionFree(&a);
    RegionFree(&b);
}

// One row of the table below. The length of areas is also the number of contours expected in the
// first region, so a hole that should vanish is checked by leaving it out.
struct UnionCase {
    const char* name;
    region a, b;
    int regions;                // in the answer
    std::vector<double> areas;  // of the first region's contours: outer, then holes
};

// Two of the areas worked out: holes spanning x 3 to 6 and x 4 to 7, both 3 high, share 2 x 3 = 6
// under an outer of 11 x 10 = 110. The hole from 2 to 8 loses what lies beyond x = 5, leaving 3 x
// 6 = 18 in an outer of 15 x 10 = 150.
TEST(RegionUnion, HolesAndNesting) {
    UnionCase cases[] = {
        {"inner region lies inside the outer one",
         MakeRegion(Rect(0, 0, 10, 10)),
         MakeRegion(Rect(2, 2, 8, 8), {Rect(4, 4, 5, 5)}),
         1,
         {100}},
        {"small square inside a hole stays apart",
         MakeRegion(Rect(4, 4, 5, 5)),
         MakeRegion(Rect(0, 0, 10, 10), {Rect(2, 2, 8, 8)}),
         2,
         {1}},
        {"overlapping holes leave their intersection",
         MakeRegion(Rect(0, 0, 10, 10), {Rect(3, 3, 6, 6)}),
         MakeRegion(Rect(1, 0, 11, 10), {Rect(4, 3, 7, 6)}),
         1,
         {110, -6}},
        {"a hole crossed by the other outer keeps its outside part",
         MakeRegion(Rect(0, 0, 10, 10), {Rect(2, 2, 8, 8)}),
         MakeRegion(Rect(5, 0, 15, 10)),
         1,
         {150, -18}},
        {"an inner region touching the outer boundary",
         MakeRegion(Rect(0, 0, 10, 10)),
         MakeRegion(Rect(0, 2, 3, 5)),
         1,
         {100}},
        {"disjoint regions stay two", MakeRegion(Rect(0, 0, 1, 1)), MakeRegion(Rect(5, 5, 6, 6)), 2, {1}},
    };
    for (UnionCase& row : cases) {
        Regions out;
        RegionUnion(&row.a, &row.b, &out.l);
        ASSERT_EQ(out.size(), row.regions) << row.name;
        // Must hold before the loop below, which reads one contour for each expected area.
        ASSERT_EQ(out[0].count, static_cast<int>(row.areas.size())) << row.name;
        for (size_t i = 0; i < row.areas.size(); ++i)
            EXPECT_NEAR(AreaOf(out[0], static_cast<int>(i)), row.areas[i], 1e-9) << row.name << " contour " << i;
        RegionFree(&row.a);
        RegionFree(&row.b);
    }
}

std::vector<std::wstring> g_printed;
// How many more tests of the break pass before one reports a break; -1 means none will.
int g_breaks_after = -1;

// The percent sign is in the text for 3616 but not in the one for 3617, which is why the tests
// expect "Merging: 0%" and then a bare "50". A request for another number would show up as "?" in
// the printed list.
const wchar_t* Message(int number) {
    switch (number) {
        case 3616:
            return L"Merging: %d%%";
        case 3617:
            return L"%d";
        case 3618:
            return L"Done 100%";
        default:
            return L"?";
    }
}
void Print(const wchar_t* text) { g_printed.push_back(text); }
// Counts down as it is asked. Starting from 4, four calls return 0 and the fifth returns 1; the
// counter is then -1, so later calls return 0 again and one setting gives a single break.
int UserBreak() { return g_breaks_after >= 0 && g_breaks_after-- == 0; }

// The hooks and the two globals outlive a single test, so they are set afresh before each one and
// the module is reset after it.
class RegionMerge : public ::testing::Test {
protected:
    void SetUp() override {
        g_printed.clear();
        g_breaks_after = -1;
        UseRegionHooks(Message, Print, UserBreak);
    }
    void TearDown() override { ResetToolkitModule(); }
};

// Each rectangle is 1.5 wide and starts 1 after the last, so neighbours overlap by 0.5 and the
// union spans x from 0 to 4.5. The numbers expected after the opening text are 2, 3 and 4 regions
// out of 4, as percentages.
TEST_F(RegionMerge, FourRegionsMergeWithProgress) {
    Regions in, out;
    for (int i = 0; i < 4; ++i) in.Add(MakeRegion(Rect(i, 0, i + 1.5, 1)));
    EXPECT_EQ(RegionListMerge(&in.l, &out.l), 0);
    EXPECT_EQ(in.size(), 0);
    ASSERT_EQ(out.size(), 1);
    EXPECT_NEAR(AreaOf(out[0], 0), 4.5, 1e-9);
    const std::vector<std::wstring> expected = {L"Merging: 0%", L"50", L"75", L"100", L"Done 100%"};
    EXPECT_EQ(g_printed, expected);
}

// A ends at x = 2 and C starts at x = 3, so the two can end up in one region only through B. The
// joined group covers x from 0 to 5 and is expected first in the output, ahead of the region that
// stands apart.
TEST_F(RegionMerge, ChainAndSeparateGroups) {
    Regions in, out;
    in.Add(MakeRegion(Rect(0, 0, 2, 1)));    // A
    in.Add(MakeRegion(Rect(10, 0, 11, 1)));  // apart
    in.Add(MakeRegion(Rect(3, 0, 5, 1)));    // C
    in.Add(MakeRegion(Rect(1, 0, 4, 1)));    // B joins A and C
    EXPECT_EQ(RegionListMerge(&in.l, &out.l), 0);
    ASSERT_EQ(out.size(), 2);
    EXPECT_NEAR(AreaOf(out[0], 0), 5, 1e-9);
    EXPECT_NEAR(AreaOf(out[1], 0), 1, 1e-9);
}

// After a break no region may be lost or doubled: the one finished region in the output and the
// three in the input add up to the four given.
TEST_F(RegionMerge, UserBreakKeepsEveryRegion) {
    Regions in, out;
    for (int i = 0; i < 4; ++i) in.Add(MakeRegion(Rect(3 * i, 0, 3 * i + 1, 1)));  // none meet
    g_breaks_after = 4;  // the fifth test of the break: the second region is in progress
    EXPECT_EQ(RegionListMerge(&in.l, &out.l), -1);
    EXPECT_EQ(out.size(), 1);
    EXPECT_EQ(in.size(), 3);  // the region in progress is back in the input
}

// Holes far from the regions joining the growing one come out exactly as they went in, tags and order kept, also
// after a region inside one of its holes was refused between two joins.
TEST_F(RegionMerge, HolesAwayFromJoinsKeepTheirVerticesAndTags) {
    std::vector<std::vector<V>> holes = {Rect(2, 2, 4, 4), Rect(10, 10, 14, 14), Rect(20, 20, 24, 24)};
    // The holes get tags 11 to 14, 21 to 24 and 31 to 34. As no tag repeats, a swapped hole or a
    // shifted start vertex cannot pass unnoticed.
    for (size_t h = 0; h < holes.size(); ++h)
        for (int i = 0; i < 4; ++i) holes[h][i].flags = static_cast<int>(10 * h + i + 11);
    Regions in, out;
    // The order of adding matters: the small square stands between the two rectangles that join,
    // so that its refusal falls between the joins.
    in.Add(MakeRegion(Rect(29, 10, 35, 15)));
    in.Add(MakeRegion(Rect(21, 21, 22, 22)));  // inside the third hole
    in.Add(MakeRegion(Rect(29, 0, 35, 5)));
    in.Add(MakeRegion(Rect(0, 0, 30, 30), holes));
    // A second region built the same way serves as the reference, because the merge takes the
    // first one out of the input list. Its holes have been through the same reversal, so vertices
    // can be compared index by index.
    Regions given;
    given.Add(MakeRegion(Rect(0, 0, 30, 30), holes));
    ASSERT_EQ(RegionListMerge(&in.l, &out.l), 0);
    ASSERT_EQ(out.size(), 2);
    // Each joining rectangle is 6 x 5 = 30 and overlaps the big square in a strip 1 x 5, so it
    // adds 25.
    EXPECT_NEAR(AreaOf(out[0], 0), 900 + 2 * 25, 1e-9);
    EXPECT_NEAR(AreaOf(out[1], 0), 1, 1e-9);
    ASSERT_EQ(out[0].count, 4);
    // Contour 0 is the outer one, which the joins do change; the comparison starts at the first
    // hole.
    for (int h = 1; h < 4; ++h) {
        const contour& got = ContourListItems(out[0])[h];
        const contour& want = ContourListItems(given[0])[h];
        ASSERT_EQ(got.count, want.count);
        for (int i = 0; i < got.count; ++i) {
            const contour_vertex &g = ContourVertices(got)[i], &w = ContourVertices(want)[i];
            // Coordinates are compared exactly, without a tolerance: these holes have to be passed
            // through, not computed again.
            EXPECT_TRUE(g.x == w.x && g.y == w.y && g.type == w.type && g.flags == w.flags) << "hole " << h << " " << i;
        }
    }
}

// With nothing to merge, the opening and closing texts are still printed and no step in between.
// The second run checks that a message is not used blindly as a format: "%s at %d" comes out as it
// stands with the number 0 after it, and "%s %n done" is printed unchanged.
TEST_F(RegionMerge, EmptyListAndUnsafeMessageTexts) {
    Regions in, out;
    EXPECT_EQ(RegionListMerge(&in.l, &out.l), 0);
    EXPECT_EQ(out.size(), 0);
    // Replaces the hook installed by SetUp for the rest of this test; TearDown resets the module.
    g_contour_hooks.message = [](int number) -> const wchar_t* { return number == 3618 ? L"%s %n done" : L"%s at %d"; };
    EXPECT_EQ(RegionListMerge(&in.l, &out.l), 0);
    const std::vector<std::wstring> expected = {L"Merging: 0%", L"Done 100%", L"%s at %d 0", L"%s %n done"};
    EXPECT_EQ(g_printed, expected);
}

}  // namespace

namespace {

// A wall on a coarse grid: a rectangle 0.5 thick along x or y, sometimes with a round end.
std::vector<V> RandomWall(std::mt19937& rng) {
    // Whole-number positions on a small grid make shared edges, shared corners and repeated walls
    // likely, which are the hard inputs for a union.
    std::uniform_int_distribution<int> coord(0, 5), len(1, 4), kind(0, 3);
    const double x = coord(rng), y = coord(rng), l = len(rng), t = 0.5;
    // Two separate draws from kind: half of the walls run along x, and a quarter have a round end.
    const bool along_x = kind(rng) < 2;
    const bool round = kind(rng) == 0;
    if (along_x) {
        // The arc's middle lies half a thickness beyond the end, which makes a half circle of
        // radius 0.25. With x = 1, l = 2 and y = 0 the arc goes from (3, 0) through (3.25, 0.25)
        // to (3, 0.5).
        if (round) return {{x, y}, {x + l, y}, M(x + l + t / 2, y + t / 2), {x + l, y + t}, {x, y + t}};
        return Rect(x, y, x + l, y + t);
    }
    if (round) return {{x, y}, {x + t, y}, {x + t, y + l}, M(x + t / 2, y + l + t / 2), {x, y + l}};
    return Rect(x, y, x + t, y + l);
}

// Writes the rings as a JSON array of point lists, which the script below reads as polygons. The
// first point is not repeated at the end, since shapely closes a ring itself.
void WriteRings(std::ostream& os, const std::vector<const contour*>& rings) {
    os << "[";
    for (size_t i = 0; i < rings.size(); ++i) {
        os << (i ? "," : "") << "[";
        // Shapely knows straight segments only, so arcs are turned into points first. Walls and
        // merged regions both go through here and are treated alike.
        const auto pts = Flatten(*rings[i], 1e-5);
        for (size_t k = 0; k < pts.size(); ++k)
            os << (k ? "," : "") << "[" << pts[k].first << "," << pts[k].second << "]";
        os << "]";
    }
    os << "]";
}

// Prints two numbers for each case. The first is the area covered by only one of the merged
// regions and the walls, so both missing and surplus area count. The second is the sum of the
// region areas minus the area of their union: two regions overlapping by 0.5 would give 0.5.
const char* kCompareMerge = R"PY(
import json, sys
from shapely.geometry import LinearRing, Polygon
from shapely.ops import unary_union
from shapely.validation import make_valid
for case in json.load(open(sys.argv[1])):
    want = unary_union([Polygon(r) for r in case["walls"]])
    got = []
    for region in case["regions"]:
        outer = make_valid(Polygon(region[0]))
        holes = unary_union([make_valid(Polygon(h)) for h in region[1:]]) if len(region) > 1 else None
        got.append(outer.difference(holes) if holes is not None else outer)
    area_sum = sum(g.area for g in got)
    merged = unary_union(got)
    # the regions must not overlap one another, and together they must be the union of the walls
    print("%.9f %.9f" % (merged.symmetric_difference(want).area, area_sum - merged.area))
)PY";

// Seeded random walls merged into regions agree with shapely's union, holes included, and do not overlap.
TEST(RegionMergeRandom, AgreesWithShapelyUnion) {
    // A fixed seed repeats the same cases in each run, so the case number in a failure message is
    // enough to find the input again.
    std::mt19937 rng(2027);
    std::ostringstream json;
    // The default of six significant digits would round the points of the flattened arcs and blur
    // the comparison of areas.
    json.precision(12);
    json << "[";
    const int kCases = 40;
    for (int c = 0; c < kCases; ++c) {
        region_list in, out;
        RegionListInit(&in);
        RegionListInit(&out);
        std::vector<std::vector<V>> walls;
        for (int i = 0; i < 20; ++i) walls.push_back(RandomWall(rng));
        for (const auto& w : walls) {
            region r = MakeRegion(w);
            array_add(&in.count, &in.capacity, in.grow, &in.data, sizeof(region), &r);
        }
        ASSERT_EQ(RegionListMerge(&in, &out), 0);
        json << (c ? "," : "") << "{\"walls\":";
        // A deque keeps its elements in place when it grows at the end, so the pointers collected
        // in wall_rings stay valid; a vector could move them.
        std::deque<Contour> owned;
        std::vector<const contour*> wall_rings;
        for (const auto& w : walls) {
            // The walls are built again from their vertices because the merge has consumed the
            // regions made from them.
            owned.emplace_back(w);
            wall_rings.push_back(&owned.back().c);
        }
        WriteRings(json, wall_rings);
        json << ",\"regions\":[";
        for (int r = 0; r < out.count; ++r) {
            const region& reg = RegionListItems(out)[r];
            ASSERT_GT(reg.count, 0);
            EXPECT_GT(Area(ContourListItems(reg)[0]), 0) << "case " << c;  // outer counter-clockwise
            std::vector<const contour*> rings;
            for (int k = 0; k < reg.count; ++k) rings.push_back(&ContourListItems(reg)[k]);
            json << (r ? "," : "");
            WriteRings(json, rings);
        }
        json << "]}";
        RegionListFree(&in);
        RegionListFree(&out);
    }
    json << "]";
    const std::string base = std::string(QX_TEST_TMP) + "/region_merge";
    // The unnamed streams are destroyed at the end of their statements, which flushes and closes
    // both files before Python opens them.
    std::ofstream(base + ".json") << json.str();
    std::ofstream(base + ".py") << kCompareMerge;
    FILE* pipe = popen(("/usr/bin/python3 " + base + ".py " + base + ".json").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256];
    int row = 0;
    while (fgets(line, sizeof line, pipe)) {
        // Starting at 1, a line that cannot be parsed fails both limits instead of passing with
        // leftover values.
        double diff = 1, overlap = 1;
        std::sscanf(line, "%lf %lf", &diff, &overlap);
        EXPECT_LT(diff, 1e-4) << "case " << row;
        EXPECT_LT(overlap, 1e-4) << "case " << row;
        ++row;
    }
    // A non-zero exit status shows that the script failed, for instance because shapely cannot be
    // imported. The row count below also catches output that ends early.
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(row, kCases);
}

}  // namespace

namespace {

// The design from a sketch merges wall polygons whose every segment carries a tag; each outline segment of the
// merged regions keeps the tag of the polygon segment it lies on.
TEST(RegionMergeTags, EverySegmentKeepsItsTag) {
    // A rectangle whose four edges carry consecutive tags; for 200 they are 200, 201, 202 and 203.
    struct Tagged {
        double x0, y0, x1, y1;
        int first_tag;
    };
    // A bottom wall, a right wall and a top wall overlapping at the corners. The left side stays
    // open, so they form one region and enclose no hole.
    const Tagged walls[] = {{0, 0, 4, 1, 100}, {3, 0, 4, 5, 200}, {0, 4, 4, 5, 300}};
    Regions in, out;
    for (const Tagged& w : walls) {
        std::vector<V> v = Rect(w.x0, w.y0, w.x1, w.y1);
        for (int i = 0; i < 4; ++i) v[i].flags = w.first_tag + i;  // bottom, right, top, left
        in.Add(MakeRegion(v));
    }
    ASSERT_EQ(RegionListMerge(&in.l, &out.l), 0);
    ASSERT_EQ(out.size(), 1);
    const contour& outer = ContourListItems(out[0])[0];
    const contour_vertex* v = ContourVertices(outer);
    for (int i = 0; i < outer.count; ++i) {
        const contour_vertex& s = v[i];
        // The modulo closes the outline: the last vertex is paired with vertex 0.
        const contour_vertex& e = v[(i + 1) % outer.count];
        // The middle is tested rather than an end, because a corner lies on two edges at once and
        // would fit either tag.
        const double mx = (s.x + e.x) / 2, my = (s.y + e.y) / 2;
        // The source edge that holds the segment's middle and has its tag.
        bool found = false;
        for (const Tagged& w : walls) {
            // The edges are listed in the order in which the tags were given, so index k is also
            // the offset from first_tag.
            const double xs[4][4] = {
                {w.x0, w.y0, w.x1, w.y0}, {w.x1, w.y0, w.x1, w.y1}, {w.x1, w.y1, w.x0, w.y1}, {w.x0, w.y1, w.x0, w.y0}};
            for (int k = 0; k < 4; ++k) {
                const double* q = xs[k];
                // The cross product is zero when the point is on the edge's line: for the edge (0,
                // 0) to (4, 0), the point (2, 0) gives 0 and (2, 1) gives 4. The bounds then limit
                // the line to the edge itself.
                const bool on = std::fabs((q[2] - q[0]) * (my - q[1]) - (q[3] - q[1]) * (mx - q[0])) < 1e-9 &&
                                mx >= std::min(q[0], q[2]) - 1e-9 && mx <= std::max(q[0], q[2]) + 1e-9 &&
                                my >= std::min(q[1], q[3]) - 1e-9 && my <= std::max(q[1], q[3]) + 1e-9;
                // Edges of two walls can lie on each other, as at (3.5, 0) with tags 100 and 200.
                // Either tag is accepted there.
                if (on && s.flags == w.first_tag + k) found = true;
            }
        }
        EXPECT_TRUE(found) << "segment from " << s.x << "," << s.y << " tag " << s.flags;
    }
}

}  // namespace

namespace {

// Each contour becomes a region of its own without holes, and the area is that of the union with
// enclosed gaps left out.
struct MergeCase {
    const char* name;
    std::vector<std::vector<V>> contours;
    V inside;     // a point of the walls that the merged regions must cover
    double area;  // of the union of the contours, by shapely
};

// Wall bands and the corner polygons of nodes, merged into regions that cover what the polygons cover.
TEST(RegionMergeWalls, MergedRegionsCoverEveryWall) {
    const MergeCase cases[] = {
        // Two polygons leave a thin lens between a chord and an arc, a hole far smaller in area than the
        // tolerance; it must stay a hole, oriented as one, when a band is laid over it later.
        {"tiny hole under a later band",
         {{{1.9212714080, 3.8468025838}, {2.0118984268, 3.7272754176}, {4.5404150213, 5.6444288818},
           {4.4497880025, 5.7639560480}, {4.3591609837, 5.8834832142}, {1.8306443892, 3.9663297500}},
          {{-0.6016310718, 4.3280545554}, {-0.6413014140, 4.4727136856}, M(-2.7675544877, 2.8544510499),
           {-3.1785475300, 0.2142217397}, {-3.0324457379, 0.2481962350}, {-2.8863439457, 0.2821707302},
           M(-2.5244931844, 2.6760405586), {-0.6174861130, 4.1676412954}},
          {{2.0869701350, 3.9497568818}, {2.0993625274, 3.9610860434}, {2.0788534117, 3.9662832647},
           {2.0766797287, 3.9581371638}},
          {{3.9707730831, 5.4007608393}, {3.9469074269, 5.5709073204}, M(1.9621327967, 5.7620288440),
           {0.1496870166, 4.9308260627}, {0.2215663417, 4.7953685937}, {0.7602235953, 4.9991415286},
           M(2.1715092280, 5.4893636449), {3.6592583506, 5.3528081297}},
          {{2.0703375523, 3.9598264317}, {2.0593820108, 4.1397615260}, M(0.7419485172, 4.5731668884),
           {-0.6413014140, 4.4727136856}, {-0.6016310718, 4.3280545554}, {-0.2244173592, 4.2570699141},
           M(0.8616608793, 4.2522919901), {1.8864866654, 3.8926798703}},
          {{2.0788534117, 3.9662832647}, {2.1249504933, 4.1894763840}, M(1.5396160940, 4.7578557693),
           {0.7602235953, 4.9991415286}, {0.2215663417, 4.7953685937}, {0.2614033727, 4.6507552784},
           M(1.1808183610, 4.6008436870), {1.8848769703, 4.0074495832}},
          {{2.0787061573, 3.7779298891}, {2.3317563785, 3.9697957876}, {2.0593820108, 4.1397615260},
           {1.8864866654, 3.8926798703}, {1.7965464530, 3.9404762608}}},
         {3.1855, 4.8054},
         4.90009},
        // An arc wall ending on another that it all but touches: its end polygons run along the other's face
        // within the tolerance and leave it tangentially, away from where the circles touch.
        {"arc leaving another's face tangentially",
         {{{5.3863560232, -1.6277527203}, {5.4772413523, -1.7470835921}, M(6.4171257421, 3.2322985816),
           {1.5623984052, 4.6846249850}, {1.6266491804, 4.5490822320}, {1.6908999555, 4.4135394790},
           M(6.1608642271, 3.0763176983), {5.2954706941, -1.5084218485}},
          {{4.5504174164, 6.8735259030}, {4.5307844452, 7.0222355074}, M(3.4368069666, 5.8894312436),
           {4.2934879988, 4.5680463142}, {4.3412494308, 4.7102393013}, {4.3854607432, 4.8536399969},
           M(3.7355965476, 5.8624239405), {4.5700503876, 6.7248162986}},
          {{4.3412494308, 4.7102393013}, {4.2934879988, 4.5680463142}, M(4.2953795904, 4.5674126032),
           {4.2972679931, 4.5667692824}, {4.3474185338, 4.7081548698}, {4.3943490877, 4.8506242459},
           M(4.3899072116, 4.8521392689), {4.3854607432, 4.8536399969}},
          {{4.3474185338, 4.7081548698}, {4.3004879800, 4.5656854938}, M(4.3018474881, 4.5652385129),
           {4.3032056556, 4.5647874249}, {4.3498138593, 4.7073625817}, {4.3964220631, 4.8499377385},
           M(4.3952958529, 4.8503182930), {4.3941666664, 4.8506897367}}},
         {3.5809, 5.7676},
         3.95034},
    };
    for (const MergeCase& row : cases) {
        for (const bool local : {true, false}) {
            // The setting is global and this test has no fixture to reset it, so it is put back
            // right after the merge, before the ASSERT can leave the test.
            const bool saved = g_contour_hooks.local_merge;
            g_contour_hooks.local_merge = local;
            Regions in, out;
            for (const auto& c : row.contours) in.Add(MakeRegion(c));
            const int merged = RegionListMerge(&in.l, &out.l);
            g_contour_hooks.local_merge = saved;
            ASSERT_EQ(merged, 0);
            const double point[3] = {row.inside.x, row.inside.y, 0};
            int covering = 0;
            double area = 0;
            for (int r = 0; r < out.size(); ++r) {
                // A region covers the point when the point is inside its outer contour and inside
                // none of its holes; the loop below withdraws the claim if a hole contains it.
                bool inside = ContourPointInside(point, &ContourListItems(out[r])[0]) == 1;
                for (int k = 0; k < out[r].count; ++k) {
                    // Areas are signed, so holes are subtracted as the sum runs over the contours.
                    area += AreaOf(out[r], k);
                    if (k > 0 && ContourPointInside(point, &ContourListItems(out[r])[k]) == 1) inside = false;
                }
                covering += inside;
            }
            // A count of 0 would mean that a piece of wall was lost, and 2 that two regions
            // overlap at the point.
            EXPECT_EQ(covering, 1) << row.name << ", local " << local;
            EXPECT_NEAR(area, row.area, 2e-4) << row.name << ", local " << local;
        }
    }
}

}  // namespace
