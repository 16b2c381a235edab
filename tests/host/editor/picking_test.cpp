// Picking, the "_NEA" object snap and interactive selection. The default view gives a pick box of 0.05 and an
// aperture of 0.1667 drawing units (VIEWSIZE 10 over 600 pixels, PICKBOX 3, APERTURE 10).
#include "editor/picking.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <numbers>

#include "editor/selection_sets.h"
#include "host/editor/editor_session.h"

using edtest::Line;
using edtest::Make;
using edtest::Rb;
using edtest::Session;

namespace {

int Count(const std::wstring& text, const std::wstring& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

qx::db::Handle Picked(const std::wstring& script, int expected = RTNORM) {
    qx::clear_input();
    qx::queue_script_text(script);
    ads_name ent = {0, 0};
    ads_point at;
    EXPECT_EQ(acedEntSel(nullptr, ent, at), expected);
    return expected == RTNORM ? qx::handle_of(ent) : 0;
}

TEST(Picking, NearestEntityNewestAmongEquals) {
    Session s;
    const auto low = Line(0, 0, 10, 0);
    const auto high = Line(0, 0.04, 10, 0.04);
    const auto twin = Line(0, 0.04, 10, 0.04);  // the same place as `high`, made later
    EXPECT_EQ(Picked(L"5,0.01\n"), low);
    EXPECT_EQ(Picked(L"5,0.03\n"), twin);
    EXPECT_EQ(Picked(L"5,0.2\n", RTERROR), 0u);  // outside the pick box
    EXPECT_EQ(Picked(L"\n", RTERROR), 0u);
    EXPECT_EQ(Picked(L"<esc>\n", RTCAN), 0u);
    EXPECT_NE(s.transcript().find(L"Select object: "), std::wstring::npos);
    (void)high;
}

TEST(Picking, ArcsCirclesAndPolylineSegments) {
    Session s;
    const ads_point c = {0, 0, 0};
    const auto arc = Make(acutBuildList(RTDXF0, L"ARC", 10, c, 40, 5.0, 50, 0.0, 51, 90.0, 0));
    EXPECT_EQ(Picked(L"3.5355,3.5355\n"), arc);
    EXPECT_EQ(Picked(L"-3.5355,-3.5355\n", RTERROR), 0u);  // on the circle, outside the arc
    const ads_point v0 = {20, 0, 0}, v1 = {30, 0, 0};
    const auto pl = Make(acutBuildList(RTDXF0, L"LWPOLYLINE", 90, 2, 70, 0, 10, v0, 42, 1.0, 10, v1, 0));
    EXPECT_EQ(Picked(L"25,-5\n"), pl);  // the bulge of 1 swings the segment round below the chord
    EXPECT_EQ(Picked(L"25,0\n", RTERROR), 0u);
}

TEST(Osnap, NearestOnLineArcAndFaceEdge) {
    Session s;
    Line(0, 0, 10, 0);
    const ads_point c = {20, 0, 0};
    Make(acutBuildList(RTDXF0, L"ARC", 10, c, 40, 2.0, 50, 0.0, 51, 180.0, 0));
    const ads_point f0 = {0, 10, 1}, f1 = {4, 10, 1}, f2 = {4, 14, 3}, f3 = {0, 14, 3};
    Make(acutBuildList(RTDXF0, L"3DFACE", 10, f0, 11, f1, 12, f2, 13, f3, 0));
    struct Case {
        ads_point at;
        int status;
        double x, y, z;
    };
    const Case cases[] = {
        {{5, 0.1, 0}, RTNORM, 5, 0, 0},   {{20, 2.1, 0}, RTNORM, 20, 2, 0},
        {{4.1, 12, 0}, RTNORM, 4, 12, 2},  // on the face's edge from (4,10,1) to (4,14,3)
        {{2, 12, 0}, RTERROR, 0, 0, 0},    // inside the face, away from its edges
        {{5, 1, 0}, RTERROR, 0, 0, 0},     // outside the aperture
    };
    for (const Case& k : cases) {
        ads_point out = {-1, -1, -1};
        EXPECT_EQ(acedOsnap(k.at, L"_NEA", out), k.status);
        if (k.status != RTNORM) continue;
        EXPECT_NEAR(out[0], k.x, 1e-9);
        EXPECT_NEAR(out[1], k.y, 1e-9);
        EXPECT_NEAR(out[2], k.z, 1e-9);
    }
    ads_point out;
    const ads_point on = {5, 0, 0};
    EXPECT_EQ(acedOsnap(on, L"_END", out), RTERROR);
}

std::vector<qx::db::Handle> Selected(const std::wstring& script, int expected = RTNORM) {
    qx::clear_input();
    qx::queue_script_text(script);
    ads_name ss;
    std::vector<qx::db::Handle> out;
    EXPECT_EQ(acedSSGet(nullptr, nullptr, nullptr, nullptr, ss), expected);
    if (expected != RTNORM) return out;
    for (const auto& e : qx::selection_set_members(ss)) {
        const ads_name n = {e[0], e[1]};
        out.push_back(qx::handle_of(n));
    }
    acedSSFree(ss);
    return out;
}

TEST(InteractiveSelection, PicksWindowsLastPreviousAll) {
    Session s;
    const auto a = Line(0, 0, 2, 0);
    const auto b = Line(0, 5, 2, 5);
    const auto c = Line(1, 4, 9, 4);  // crosses x = 5
    using V = std::vector<qx::db::Handle>;
    EXPECT_EQ(Selected(L"1,0.01\n1,5\n1,0\n\n"), (V{a, b}));  // a picked twice counts once
    EXPECT_EQ(Selected(L"W\n-1,-1\n5,6\n\n"), (V{a, b}));     // wholly inside only
    EXPECT_EQ(Selected(L"C\n-1,3\n5,6\n\n"), (V{b, c}));      // crossing the edge too
    EXPECT_EQ(Selected(L"_L\n\n"), (V{c}));
    EXPECT_EQ(Selected(L"P\n1,0\n\n"), (V{c, a}));
    EXPECT_EQ(Selected(L"ALL\n\n"), (V{a, b, c}));
    EXPECT_EQ(Selected(L"\n", RTERROR), V{});  // nothing selected
    EXPECT_EQ(Selected(L"1,0\n<esc>\n", RTCAN), V{});
    EXPECT_EQ(Selected(L"1,0\n", RTCAN), V{});  // the end of input
    EXPECT_NE(s.transcript().find(L"Select objects: "), std::wstring::npos);
    EXPECT_NE(s.transcript().find(L"2 found"), std::wstring::npos);
}

TEST(InteractiveSelection, WindowModesWithCorners) {
    Session s;
    const auto a = Line(0, 0, 2, 0);
    Line(0, 5, 20, 5);
    const ads_point p1 = {-1, -1, 0}, p2 = {3, 6, 0};
    ads_name ss;
    ASSERT_EQ(acedSSGet(L"_W", p1, p2, nullptr, ss), RTNORM);
    long n = 0;
    acedSSLength(ss, &n);
    EXPECT_EQ(n, 1);
    ads_name first;
    acedSSName(ss, 0, first);
    EXPECT_EQ(qx::handle_of(first), a);
    acedSSFree(ss);
    ASSERT_EQ(acedSSGet(L"C", p1, p2, nullptr, ss), RTNORM);
    acedSSLength(ss, &n);
    EXPECT_EQ(n, 2);
    acedSSFree(ss);
}

// An arc whose angles are no number (data changed in place) is treated as its full circle by windows, and is never
// converted to a count of steps (undefined behaviour, which clang's sanitizer reports).
TEST(InteractiveSelection, ArcWithUndefinedAnglesIsAFullCircle) {
    Session s;
    const ads_point centre = {5, 5, 0};
    const auto arc = Make(acutBuildList(RTDXF0, L"ARC", 10, centre, 40, 1.0, 50, 0.0, 51, 1.0, 0));
    ASSERT_NE(arc, 0u);
    for (qx::db::Group& g : s.db().modify(arc)->data)
        if (g.code == 50 || g.code == 51) g.value = std::numeric_limits<double>::quiet_NaN();
    using V = std::vector<qx::db::Handle>;
    EXPECT_EQ(Selected(L"C\n5.5,3\n4.5,4.5\n\n"), (V{arc}));  // crosses the lower half of the circle
}

}  // namespace

namespace {

// A heavy polyline is picked as a whole by acedEntSel and by its segment's starting VERTEX by acedNEntSelP.
TEST(Picking, NestedPickGivesTheVertex) {
    Session s;
    const ads_point origin = {0, 0, 0}, v0 = {0, 0, 0}, v1 = {10, 0, 0}, v2 = {10, 10, 0};
    ASSERT_EQ(acdbEntMake(edtest::Rb(acutBuildList(RTDXF0, L"POLYLINE", 66, 1, 10, origin, 70, 0, 0)).get()), RTNORM);
    for (const double* v : {v0, v1, v2})
        ASSERT_EQ(acdbEntMake(edtest::Rb(acutBuildList(RTDXF0, L"VERTEX", 10, v, 0)).get()), RTNORM);
    ASSERT_EQ(acdbEntMake(edtest::Rb(acutBuildList(RTDXF0, L"SEQEND", 0)).get()), RTNORM);
    ads_name last;
    acdbEntLast(last);
    const auto pline = qx::handle_of(last);
    EXPECT_EQ(Picked(L"10,5\n"), pline);

    const auto& kids = s.db().find(pline)->children;
    ads_name ent;
    ads_point at = {10.01, 5, 0};
    ads_matrix m;
    resbuf* refs = reinterpret_cast<resbuf*>(1);
    ASSERT_EQ(acedNEntSelP(nullptr, ent, at, 1, m, &refs), RTNORM);
    EXPECT_EQ(qx::handle_of(ent), kids[1]);  // the segment from the second vertex
    EXPECT_EQ(refs, nullptr);
    EXPECT_EQ(m[0][0], 1);
    qx::queue_script_text(L"5,0\n");
    ASSERT_EQ(acedNEntSelP(L"\nPick: ", ent, at, 0, m, &refs), RTNORM);
    EXPECT_EQ(qx::handle_of(ent), kids[0]);
}

}  // namespace

namespace {

// ":S" ends after the first answer that selects something; a filter then keeps what passes it.
TEST(InteractiveSelection, SingleSelectionAndFilter) {
    Session s(L"50,50\n1,0\n9,9\n");
    const auto a = Line(0, 0, 2, 0);
    Line(0, 5, 2, 5);
    ads_name ss;
    ASSERT_EQ(acedSSGet(L":S", nullptr, nullptr, nullptr, ss), RTNORM);  // a miss, then a pick
    EXPECT_EQ(qx::selection_set_members(ss).size(), 1u);
    ads_name first;
    acedSSName(ss, 0, first);
    EXPECT_EQ(qx::handle_of(first), a);
    acedSSFree(ss);
    EXPECT_EQ(Count(s.transcript(), L"Select objects: "), 2);

    qx::clear_input();
    qx::queue_script_text(L"ALL\n\n");
    edtest::Rb filter(acutBuildList(RTDXF0, L"CIRCLE", 0));
    EXPECT_EQ(acedSSGet(nullptr, nullptr, nullptr, filter.get(), ss), RTERROR);  // nothing passes
}

}  // namespace

// Entities taken by what they draw: an INSERT by its block's entities where the insert puts them, a HATCH by its
// boundary. The fixture's blocks keep their geometry away from their base point, as fills placed at 0,0 do.
namespace {

using V = std::vector<qx::db::Handle>;

void Block(const wchar_t* name, const ads_point base, std::initializer_list<resbuf*> entities) {
    ASSERT_EQ(acdbEntMake(Rb(acutBuildList(RTDXF0, L"BLOCK", 2, name, 70, 0, 10, base, 0)).get()), RTNORM);
    for (resbuf* e : entities) ASSERT_EQ(acdbEntMake(Rb(e).get()), RTNORM);
    ASSERT_EQ(acdbEntMake(Rb(acutBuildList(RTDXF0, L"ENDBLK", 0)).get()), RTKWORD);
}

resbuf* Square(double x0, double y0, double side) {
    const ads_point a = {x0, y0, 0}, b = {x0 + side, y0, 0}, c = {x0 + side, y0 + side, 0}, d = {x0, y0 + side, 0};
    return acutBuildList(RTDXF0, L"LWPOLYLINE", 90, 4, 70, 1, 10, a, 10, b, 10, c, 10, d, 0);
}

resbuf* Circle(double x, double y, double r) {
    const ads_point c = {x, y, 0};
    return acutBuildList(RTDXF0, L"CIRCLE", 10, c, 40, r, 0);
}

// An INSERT; angles in radians as ADS lists give them.
qx::db::Handle Insert(const wchar_t* block, double x, double y, double scale = 1, double angle = 0) {
    const ads_point at = {x, y, 0};
    return Make(acutBuildList(RTDXF0, L"INSERT", 2, block, 10, at, 41, scale, 42, scale, 50, angle, 0));
}

qx::db::Handle MInsert(const wchar_t* block, double x, double y, int columns, int rows, double dx, double dy) {
    const ads_point at = {x, y, 0};
    return Make(acutBuildList(RTDXF0, L"INSERT", 2, block, 10, at, 70, columns, 71, rows, 44, dx, 45, dy, 0));
}

// A hatch whose group 10 is the origin (its elevation) and whose boundary is a 10-unit square at (x0, y0).
qx::db::Handle Hatch(double x0, double y0) {
    qx::db::Groups data = {{100, L"AcDbEntity"},
                           {8, L"0"},
                           {100, L"AcDbHatch"},
                           {10, qx::db::Point{0, 0, 0}},
                           {210, qx::db::Point{0, 0, 1}},
                           {2, L"SOLID"},
                           {70, 1},
                           {71, 0},
                           {91, 1},
                           {92, 2},
                           {72, 0},
                           {73, 1},
                           {93, 4}};
    for (auto [x, y] : {std::pair{x0, y0}, {x0 + 10, y0}, {x0 + 10, y0 + 10}, {x0, y0 + 10}})
        data.emplace_back(10, qx::db::Point{x, y, 0, false});
    data.insert(data.end(), {{97, 0}, {75, 0}, {76, 1}, {98, 0}});
    qx::db::Database& d = qx::db::current_database();
    return d.add_entity(d.model_space(), L"HATCH", data);
}

struct SelectionCase {
    const wchar_t* answers;  // at "Select objects: ", up to Enter
    int expected;            // the index of the entity of the test, -1 for nothing
};

TEST(SelectionByGeometry, InsertsByTheirBlocksInPlace) {
    Session s;
    const ads_point origin = {0, 0, 0}, arm_base = {1, 0, 0}, arm_end = {3, 0, 0};
    Block(L"FILL", origin, {Square(500, 500, 10)});
    Block(L"ARM", arm_base, {acutBuildList(RTDXF0, L"LINE", 10, arm_base, 11, arm_end, 0)});
    // Twice as large, turned a quarter: the arm runs up from (-5,-5) to (-5,-1).
    const V made = {Insert(L"FILL", 0, 0), Insert(L"ARM", -5, -5, 2, std::numbers::pi / 2)};
    const SelectionCase cases[] = {
        {L"510,505\n", 0},               // on the square's edge, far from the insertion point
        {L"0,0\n", -1},                  // the insertion point draws nothing
        {L"W\n495,495\n515,515\n", 0},   // the square wholly inside
        {L"W\n-1,-1\n505,505\n", -1},    // the insertion point inside, the square not
        {L"C\n505,509\n506,520\n", 0},   // crossing its upper edge
        {L"C\n502,502\n508,508\n", -1},  // inside the outline, touching nothing drawn
        {L"-5.01,-3\n", 1},              // on the turned arm
        {L"-3,-5\n", -1},                // where the arm would be unturned
        {L"C\n-6,-1.5\n-4,-1.2\n", 1},
    };
    for (const SelectionCase& c : cases) {
        const V expected = c.expected < 0 ? V{} : V{made[static_cast<size_t>(c.expected)]};
        EXPECT_EQ(Selected(std::wstring(c.answers) + L"\n", expected.empty() ? RTERROR : RTNORM), expected)
            << c.answers;
    }
}

TEST(SelectionByGeometry, NestedBlocksAndArrays) {
    Session s;
    const ads_point origin = {0, 0, 0}, at = {10, 0, 0};
    Block(L"RING", origin, {Circle(0, 0, 1)});
    // A ring twice as large at (10,0) of the outer block; the outer insert turned a quarter at (100,100) puts its
    // centre at (100,110), radius 2.
    Block(L"OUTER", origin, {acutBuildList(RTDXF0, L"INSERT", 2, L"RING", 10, at, 41, 2.0, 42, 2.0, 0)});
    const auto outer = Insert(L"OUTER", 100, 100, 1, std::numbers::pi / 2);
    // Three columns 10 apart, two rows 20 apart: rings at (0..20, -50..-30).
    const auto array = MInsert(L"RING", 0, -50, 3, 2, 10, 20);
    EXPECT_EQ(Picked(L"102,110\n"), outer);
    EXPECT_EQ(Picked(L"100,110\n", RTERROR), 0u);
    EXPECT_EQ(Picked(L"21,-30\n"), array);  // the last cell
    EXPECT_EQ(Selected(L"W\n97,107\n103,113\n\n"), V{outer});
    EXPECT_EQ(Selected(L"W\n-2,-52\n2,-48\n\n", RTERROR), V{});  // one cell is not the whole array
    EXPECT_EQ(Selected(L"C\n19,-29\n25,-25\n\n"), V{array});
    EXPECT_EQ(Selected(L"W\n-2,-52\n22,-28\n\n"), V{array});
}

TEST(SelectionByGeometry, HatchByItsBoundary) {
    Session s;
    const auto hatch = Hatch(40, 40);
    EXPECT_EQ(Picked(L"50,45\n"), hatch);
    EXPECT_EQ(Picked(L"0,0\n", RTERROR), 0u);
    EXPECT_EQ(Selected(L"W\n39,39\n51,51\n\n"), V{hatch});
    EXPECT_EQ(Selected(L"W\n-1,-1\n45,45\n\n", RTERROR), V{});
}

// The extents hold what inserts draw; a mirrored insert turns its arcs the other way.
TEST(SelectionByGeometry, ExtentsOfWhatIsDrawn) {
    Session s;
    EXPECT_FALSE(qx::drawing_extents());
    const ads_point origin = {0, 0, 0};
    Block(L"FILL", origin, {Square(500, 500, 10)});
    Block(L"QUARTER", origin,
          {acutBuildList(RTDXF0, L"ARC", 10, origin, 40, 10.0, 50, 0.0, 51, std::numbers::pi / 2, 0)});
    Line(0, 0, 10, 10);
    Insert(L"FILL", 0, 0);
    const ads_point at = {-100, 0, 0};
    const auto mirrored = Make(acutBuildList(RTDXF0, L"INSERT", 2, L"QUARTER", 10, at, 41, -1.0, 42, 1.0, 0));
    const auto box = qx::drawing_extents();
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->first.x, -110, 1e-9);
    EXPECT_NEAR(box->first.y, 0, 1e-9);
    EXPECT_NEAR(box->second.x, 510, 1e-9);
    EXPECT_NEAR(box->second.y, 510, 1e-9);
    EXPECT_EQ(Picked(L"-107.0711,7.0711\n"), mirrored);    // the arc now runs from 90 to 180 degrees
    EXPECT_EQ(Picked(L"-92.9289,7.0711\n", RTERROR), 0u);  // and no more from 0 to 90
}

// A ring of radius 1 at (5,0), nested three deep, each reference turned by 45 degrees: the ring stands at 135 degrees,
// and the extents hold it within its outline's chords (a box turned at each level would grow by 40% a level).
TEST(SelectionByGeometry, TurnedNestedBlocksKeepTheirExtents) {
    Session s;
    const ads_point origin = {0, 0, 0};
    const double turn = std::numbers::pi / 4;
    Block(L"RING", origin, {Circle(5, 0, 1)});
    Block(L"ONE", origin, {acutBuildList(RTDXF0, L"INSERT", 2, L"RING", 10, origin, 50, turn, 0)});
    Block(L"TWO", origin, {acutBuildList(RTDXF0, L"INSERT", 2, L"ONE", 10, origin, 50, turn, 0)});
    Insert(L"TWO", 0, 0, 1, turn);
    const double c = 5 * std::cos(3 * turn);
    const auto box = qx::drawing_extents();
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->first.x, c - 1, 1e-3);
    EXPECT_NEAR(box->first.y, -c - 1, 1e-3);
    EXPECT_NEAR(box->second.x, c + 1, 1e-3);
    EXPECT_NEAR(box->second.y, -c + 1, 1e-3);
}

// What is kept of a block's geometry follows its changes, those of a block it draws and their take-back.
TEST(SelectionByGeometry, BlockChangesReachPicks) {
    Session s;
    const ads_point origin = {0, 0, 0}, at = {10, 0, 0};
    Block(L"RING", origin, {Circle(0, 0, 1)});
    Block(L"OUTER", origin, {acutBuildList(RTDXF0, L"INSERT", 2, L"RING", 10, at, 0)});
    const auto outer = Insert(L"OUTER", 0, 0);
    EXPECT_EQ(Picked(L"11,0\n"), outer);
    qx::db::Database& d = s.db();
    const qx::db::Handle circle = d.entities(d.find_block(L"RING")).front();
    d.begin_group();
    qx::db::put_group(d.modify(circle)->data, qx::db::Group(40, qx::db::Value(3.0)));
    d.end_group();
    EXPECT_EQ(Picked(L"11,0\n", RTERROR), 0u);
    EXPECT_EQ(Picked(L"13,0\n"), outer);
    ASSERT_TRUE(d.take_back());
    EXPECT_EQ(Picked(L"11,0\n"), outer);
    d.set_erased(circle, true);
    EXPECT_EQ(Picked(L"11,0\n", RTERROR), 0u);
}

}  // namespace
