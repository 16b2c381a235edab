// The cut engine on drawn walls: a wall read back into its record and made again gives the same drawing, and walls
// split at one line, at two lines, with a gap or shortened keep their outline.
#include "walls/cut_engine.h"

#include <cstring>

#include "support/part_recording.h"
#include "toolkit/shared_services.h"
#include "wall_drawing.h"
#include "walls/arc_facets.h"

namespace {

using wallstest::GroupedSummary;
using wallstest::OutlineArea;
using wallstest::ReadWall;
using wallstest::SegmentTest;
using wallstest::WallGroups;
using V = std::vector<std::wstring>;

struct CutEngine : SegmentTest {
    // The wall's caps at both ends, made into its part as the finish of a run makes them.
    void Caps(seg_data* s) {
        ads_name marker_set{0, 0}, marker;
        MakeEntForDragg(marker_set, s->start);
        acedSSName(marker_set, 0, marker);
        ads_name line;
        for (const bool start : {true, false}) {
            if (s->mode != -3) MakeWallFace(s, L"00", start ? L"CPZ1" : L"CPK1", nullptr, 256, 0, 0, 1);
            MakeWallLine(s, L"00", start ? L"CLZ1" : L"CLK1", nullptr, 256, line, 5);
        }
        AddNewEntsToPart(s->group_app, marker);
        EraseSelSet(marker_set);
    }
    static void ExpectCorners(const seg_data& s, double x0, double x1, double y = 0.15) {
        EXPECT_NEAR(s.corner[0][0], x0, 1e-4);
        EXPECT_NEAR(s.corner[1][0], x1, 1e-4);
        EXPECT_NEAR(s.corner[0][1], y, 1e-4);
        EXPECT_NEAR(s.corner[2][1], -y, 1e-4);
        EXPECT_NEAR(s.corner[2][0], x0, 1e-4);
        EXPECT_NEAR(s.corner[3][0], x1, 1e-4);
    }
    // The cut of every piece's part read back: its start and end along x and its area.
    struct Piece {
        double from, to, area;
        std::int16_t caps;
    };
    static std::vector<Piece> Pieces() {
        std::vector<Piece> pieces;
        for (const auto& g : WallGroups()) {
            ReadWall w(g);
            if (!w.ok) continue;
            pieces.push_back({w.record.corner[0][0], w.record.corner[1][0], OutlineArea(w.record), w.record.cap_flags});
        }
        return pieces;
    }
    static erase_data Cut(double x, double width, double direction = 0) {
        erase_data cut{};
        cut.cut_angle = std::numbers::pi / 2;
        cut.gap_direction = direction;
        cut.width = width;
        SetPoint(cut.base, x, 0.15, 0);
        return cut;
    }
    static void SetPoint(ads_point p, double x, double y, double z) { p[0] = x, p[1] = y, p[2] = z; }
    static void EraseAll() {
        ads_name ent;
        while (acdbEntNext(nullptr, ent) == RTNORM) acdbEntDel(ent);
    }
};

// Drawn walls of every kind read back into the record they were drawn from; erased and drawn again from the record
// read, the drawing is the same.
struct ReadCase {
    const char* name;
    std::int16_t mode;
    double base, height, thickness;
    bool top, bottom;
};
const ReadCase kReadCases[] = {
    {"WithWireAndBothFaces", -1, 0, 2.5, 0.3, true, true},
    {"FacesOnly", -2, 0, 3, 0.2, false, false},
    {"PlanOnly", -3, 0, 2.5, 0.3, false, false},
    {"AboveTheFloor", -2, 1.5, 1.0, 0.1, true, false},
};
struct ReadBack : CutEngine, testing::WithParamInterface<ReadCase> {};

TEST_P(ReadBack, ReadAndMadeAgainGivesTheSameWall) {
    const ReadCase& c = GetParam();
    wall_params.wall_mode = c.mode;
    wall_params.base_elevation = c.base;
    wall_params.height = c.height;
    wall_params.thickness = c.thickness;
    wall_params.top_faces = c.top;
    wall_params.bottom_faces = c.bottom;
    seg_data* s = Straight(1, 2, 5, 5);
    DrawSegment(s, 0);
    const V drawn = GroupedSummary(*this, true);

    ReadWall w(s->group_app, s->corner[0]);
    ASSERT_TRUE(w.ok);
    const seg_data& r = w.record;
    EXPECT_EQ(r.mode, c.mode);
    EXPECT_EQ(r.flags, (c.top ? SEG_TOP_FACE : 0) | (c.bottom ? SEG_BOTTOM_FACE : 0));
    EXPECT_EQ(r.cap_flags, 0);
    EXPECT_STREQ(r.group_app, s->group_app);
    for (int k = 0; k < 8; ++k) {
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.corner[k][i], s->corner[k][i], 1e-4) << "corner " << k;
    }
    EXPECT_NEAR(r.base, c.base, 1e-4);
    EXPECT_NEAR(r.height, c.height, 1e-4);
    EXPECT_NEAR(r.thickness, c.thickness, 1e-4);
    EXPECT_NEAR(r.direction, s->direction, 1e-4);
    EXPECT_NEAR(r.start[0], s->corner[0][0], 1e-4);  // the left side is the one picked

    seg_data again = r;
    again.sel_set[0] = again.sel_set[1] = 0;
    EraseSelSet(w.record.sel_set);
    w.record.sel_set[0] = w.record.sel_set[1] = 0;
    DrawSegment(&again, 0);
    EXPECT_EQ(GroupedSummary(*this, true), drawn);
    acedSSFree(again.sel_set);
}
INSTANTIATE_TEST_SUITE_P(Walls, ReadBack, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// An arc wall in 3D and in plan read back: its centre, radii, corners and elevations; made again with as many
// facets it gives the same drawing.
TEST_F(CutEngine, ArcWallReadAndMadeAgain) {
    for (const std::int16_t mode : {-1, -3}) {
        SCOPED_TRACE(mode);
        wall_params.wall_mode = mode;
        wall_params.base_elevation = mode == -3 ? 0 : 0.5;  // plan lines keep no elevation
        wall_params.top_faces = 1;
        seg_data* s = Arc(5, 0.25, 1.25, 3);
        DrawSegment(s, 0);
        const V drawn = GroupedSummary(*this, true);
        ReadWall w(s->group_app, s->corner[0]);
        ASSERT_TRUE(w.ok);
        seg_data again = w.record;
        EXPECT_TRUE(again.flags & SEG_ARC);
        EXPECT_EQ(again.arc_dir, -1);
        EXPECT_NEAR(again.left_radius, 4.85, 1e-4);
        EXPECT_NEAR(again.right_radius, 5.15, 1e-4);
        for (int k = 0; k < 8; ++k) {
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(again.corner[k][i], s->corner[k][i], 1e-4) << "corner " << k;
        }
        EXPECT_NEAR(OutlineArea(again), (5.15 * 5.15 - 4.85 * 4.85) / 2, 1e-4);
        wall_params.aprox_mode = 0;
        wall_params.aprox_count = 3;
        again.sel_set[0] = again.sel_set[1] = 0;
        SetArcFacetCount(&again);
        MakeArcFacets(&again);
        EraseSelSet(w.record.sel_set);
        w.record.sel_set[0] = w.record.sel_set[1] = 0;
        DrawSegment(&again, 0);
        EXPECT_EQ(GroupedSummary(*this, true), drawn);
        FreeSegment(&segments.back());
        segments.pop_back();
        acedSSFree(again.sel_set);
        for (int i = 0; i < again.facet_count; ++i) std::free(again.facets[i]);
        EraseAll();
    }
}

// The caps tell the wall's start: a wall whose members were drawn from its end reads back from its start cap.
TEST_F(CutEngine, CapsOrientTheRecord) {
    wall_params.wall_mode = -2;
    seg_data* s = Straight(0, 0, 4, 0);
    DrawSegment(s, 0);
    Caps(s);
    ReadWall w(s->group_app);
    EXPECT_EQ(w.record.cap_flags, CUT_START_CAP | CUT_END_CAP);
    ExpectCorners(w.record, 0, 4);
    std::int16_t toggle = 0;
    seg_data reversed = *s;
    SwapSegmentSides(&reversed, &toggle);
    EXPECT_EQ(toggle, 1);
}

// A split at one line and a gap between two lines: the pieces' outlines cover the wall (and the gap); the start
// piece keeps the wall's part and its start cap, the end piece is a part of its own with the end cap; a gap gets caps
// on both sides, a split gets none and its faces' edges at the cut are hidden.
struct SplitCase {
    const char* name;
    double at, width;
    std::vector<double> ends;  // from, to of each piece
    std::int16_t first_caps, second_caps;
};
const SplitCase kSplitCases[] = {
    {"AtOneLine", 1.5, 0, {0, 1.5, 1.5, 4}, CUT_START_CAP, CUT_END_CAP},
    {"WithAGap", 1.5, 1, {0, 1.5, 2.5, 4}, CUT_START_CAP | CUT_END_CAP, CUT_START_CAP | CUT_END_CAP},
};
struct Split : CutEngine, testing::WithParamInterface<SplitCase> {};

TEST_P(Split, PiecesCoverTheWall) {
    const SplitCase& c = GetParam();
    wall_params.wall_mode = -1;
    wall_params.top_faces = 1;
    seg_data* s = Straight(0, 0, 4, 0);
    DrawSegment(s, 0);
    Caps(s);
    ReadWall w(s->group_app);
    const double whole = OutlineArea(w.record);
    const erase_data cut = Cut(c.at, c.width);
    const std::int16_t flags = static_cast<std::int16_t>(w.record.cap_flags | (c.width > 0 ? CUT_GAP : CUT_SPLIT));
    ASSERT_EQ(CutWallGap(&w.record, &cut, flags), RTNORM);

    const auto pieces = Pieces();
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(WallGroups()[0], std::wstring(s->group_app));
    double area = 0;
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(pieces[i].from, c.ends[2 * i], 1e-4);
        EXPECT_NEAR(pieces[i].to, c.ends[2 * i + 1], 1e-4);
        area += pieces[i].area;
    }
    EXPECT_EQ(pieces[0].caps, c.first_caps);
    EXPECT_EQ(pieces[1].caps, c.second_caps);
    EXPECT_NEAR(area + c.width * 0.3, whole, 1e-4);

    const V summary = GroupedSummary(*this, true);
    const auto count = [&](const std::wstring& text) {
        return std::count_if(summary.begin(), summary.end(),
                             [&](const std::wstring& l) { return l.find(text) != std::wstring::npos; });
    };
    EXPECT_EQ(count(L"QX_WW:M1"), 2);
    EXPECT_EQ(count(L"G1:00 QX_WW:M1"), 1);
    EXPECT_EQ(count(L"G2:00 QX_WW:M1"), 1);
    EXPECT_EQ(count(L"QX_WW:HP1"), 2);
    if (c.width == 0) {
        // The side faces' edges at the wall's corners are hidden.
        EXPECT_EQ(count(L"QX_WW:LP1 (0.000,0.150,0.000) (1.500,0.150,0.000) (1.500,0.150,2.500) (0.000,0.150,2.500) "
                        L"e10"),
                  1)
            << testing::PrintToString(summary);
    }
}
INSTANTIATE_TEST_SUITE_P(Walls, Split, testing::ValuesIn(kSplitCases),
                         [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// Split at two lines, one after the other: three walls whose outlines together are the wall's.
TEST_F(CutEngine, SplitAtTwoLines) {
    wall_params.wall_mode = -2;
    seg_data* s = Straight(0, 0, 4, 0);
    DrawSegment(s, 0);
    const erase_data first = Cut(1, 0);
    {
        ReadWall w(s->group_app);
        ASSERT_EQ(CutWallGap(&w.record, &first, CUT_SPLIT), RTNORM);
    }
    const erase_data second = Cut(3, 0);
    {
        ReadWall w(WallGroups()[1]);
        ASSERT_EQ(CutWallGap(&w.record, &second, CUT_SPLIT), RTNORM);
    }
    const auto pieces = Pieces();
    ASSERT_EQ(pieces.size(), 3u);
    const double ends[3][2] = {{0, 1}, {1, 3}, {3, 4}};
    double area = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(pieces[i].from, ends[i][0], 1e-4);
        EXPECT_NEAR(pieces[i].to, ends[i][1], 1e-4);
        area += pieces[i].area;
    }
    EXPECT_NEAR(area, 4 * 0.3, 1e-4);
}

// A gap reaching past the wall's end shortens the wall, which keeps its part and gets its end cap at the cut; one
// measured from the end that reaches past the start leaves the part from the first cut line to the end.
TEST_F(CutEngine, GapPastAnEndShortensTheWall) {
    wall_params.wall_mode = -2;
    seg_data* s = Straight(0, 0, 4, 0);
    DrawSegment(s, 0);
    Caps(s);
    {
        ReadWall w(s->group_app);
        const erase_data cut = Cut(3, 2);
        ASSERT_EQ(CutWallGap(&w.record, &cut, static_cast<std::int16_t>(w.record.cap_flags | CUT_GAP)), RTNORM);
    }
    auto pieces = Pieces();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_NEAR(pieces[0].from, 0, 1e-4);
    EXPECT_NEAR(pieces[0].to, 3, 1e-4);
    EXPECT_EQ(pieces[0].caps, CUT_START_CAP | CUT_END_CAP);

    {
        ReadWall w(s->group_app);
        const erase_data cut = Cut(2, 3, std::numbers::pi);
        ASSERT_EQ(CutWallGap(&w.record, &cut, static_cast<std::int16_t>(w.record.cap_flags | CUT_GAP)), RTNORM);
    }
    pieces = Pieces();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_NEAR(std::fmin(pieces[0].from, pieces[0].to), 2, 1e-4);
    EXPECT_NEAR(std::fmax(pieces[0].from, pieces[0].to), 3, 1e-4);
}

// The top elevation is linear along a side, also below the zero level; a side without length has none.
TEST_F(CutEngine, TopElevationAlongASide) {
    seg_data* s = Straight(0, 0, 4, 0);
    s->corner[4][2] = -1;
    s->corner[5][2] = -3;
    const ads_point at{1, 5, 0};
    EXPECT_NEAR(TopElevationAt(s, at, 0), -1.5, 1e-9);
    s->corner[1][0] = s->corner[0][0];
    EXPECT_EQ(TopElevationAt(s, at, 0), -1);
}

}  // namespace
