// qx718: the parts of walls drawn by WALL inside a polygon erased: a middle part, an end, a whole wall, three gaps in
// one wall, plan-only walls; the undo keyword, Escape and the selection's refusals.
#include <gtest/gtest.h>

#include "wall_session.h"

namespace {

using wallcommands::Sorted;
using wallcommands::WallSession;
using V = std::vector<std::wstring>;

// Wall W along x from 0 to 10, capped.
struct ErasePoly : WallSession {
    void SetUp() override {
        WallSession::SetUp();
        ASSERT_TRUE(Run(L"qx050-00x\nclick accept\n0,0\n10,0\nFinish\n"));
        qx::clear_transcript();
    }
    // The left lines as "x0-x1" in order.
    static std::wstring Spans() {
        std::wstring spans;
        for (const auto& l : Lines(L"QX_WW:LL1")) spans += l.substr(l.find(L" (")) + L";";
        return spans;
    }
};

// A middle part: two walls, left open at the gap (the wall's own caps only).
TEST_F(ErasePoly, MiddlePartLeavesTwoWalls) {
    ASSERT_TRUE(Run(L"qx718x\n5,0.15\n\n4,-1\n6,-1\n6,1\n4,1\n\n"));
    EXPECT_TRUE(Printed(L"Select the walls to cut:"));
    EXPECT_TRUE(Printed(L"First point of the polygon:"));
    EXPECT_EQ(Groups().size(), 2u);
    EXPECT_EQ(Spans(), L" (0.000,0.150,0.000) (4.000,0.150,0.000); (6.000,0.150,0.000) (10.000,0.150,0.000);");
    EXPECT_EQ(Lines(L"QX_WW:CL"),
              Sorted(V{L"LINE S1TK0012S G1:00 QX_WW:CLZ1 (0.000,0.150,0.000) (0.000,-0.150,0.000)",
                       L"LINE S1TK0012S G2:00 QX_WW:CLK1 (10.000,0.150,0.000) (10.000,-0.150,0.000)"}));
}

// An end part: the wall ends at the polygon, its end cap removed (automatic crossing on) or moved (off).
TEST_F(ErasePoly, EndPartShortensTheWall) {
    ASSERT_TRUE(Run(L"qx718x\n5,0.15\n\n8,-1\n12,-1\n12,1\n8,1\n\n"));
    EXPECT_EQ(Spans(), L" (0.000,0.150,0.000) (8.000,0.150,0.000);");
    EXPECT_EQ(Count(L"QX_WW:CLK1"), 0);
    ASSERT_TRUE(Run(L"(setq QX_050_5 0)\nqx718x\n5,0.15\n\n-1,-1\n2,-1\n2,1\n-1,1\n\n"));
    EXPECT_EQ(Spans(), L" (2.000,0.150,0.000) (8.000,0.150,0.000);");
    EXPECT_EQ(Lines(L"QX_WW:CLZ1"), V{L"LINE S1TK0012S G1:00 QX_WW:CLZ1 (2.000,0.150,0.000) (2.000,-0.150,0.000)"});
}

TEST_F(ErasePoly, PolygonOverTheWholeWallErasesIt) {
    ASSERT_TRUE(
        Run(L"qx050-00x\nclick accept\n0,5\n10,5\nFinish\n"
            L"qx718x\n5,0.15\n\n-1,-1\n11,-1\n11,1\n-1,1\n\n"));
    EXPECT_EQ(Count(L"(0.000,0.150"), 0);
    EXPECT_EQ(Count(L"QX_WW:LL1"), 1);
}

// A comb-shaped polygon crosses the wall six times: three gaps, four walls left.
TEST_F(ErasePoly, ThreeGapsInOneWall) {
    ASSERT_TRUE(Run(L"qx718x\n5,0.15\n\n1,-1\n2,-1\n2,1\n3,1\n3,-1\n4,-1\n4,1\n5,1\n5,-1\n6,-1\n6,2\n1,2\n\n"));
    EXPECT_EQ(Groups().size(), 4u);
    EXPECT_EQ(Spans(),
              L" (6.000,0.150,0.000) (10.000,0.150,0.000); (4.000,0.150,0.000) (5.000,0.150,0.000); "
              L"(0.000,0.150,0.000) (1.000,0.150,0.000); (2.000,0.150,0.000) (3.000,0.150,0.000);");
}

// In a UCS of the user's the walls are selected in that UCS and the polygon is drawn in the UCS of their floor; the
// user's UCS is current again afterwards, the floor's the one before it.
TEST_F(ErasePoly, WorksInTheFloorUcsAndRestoresTheUsersUcs) {
    struct {
        const wchar_t* set_up;
        const wchar_t* selection;
        const wchar_t* name;
    } const kCases[] = {
        {L"UCS\nW\n", L"5,0.15", L"*WORLD*"},
        {L"UCS\n100,0\n\nUCS\nS\nMINE\nUCS\nR\nMINE\n", L"-95,0.15", L"MINE"},
    };
    for (const auto& c : kCases) {
        ASSERT_TRUE(Run(L"ERASE\nALL\n\nUCS\nW\nqx050-00x\nclick accept\n0,0\n10,0\nFinish\n"));
        ASSERT_TRUE(Run(c.set_up));
        ASSERT_EQ(UcsName(), c.name);
        ASSERT_TRUE(Run(L"qx718x\n" + std::wstring(c.selection) + L"\n\n4,-1\n6,-1\n6,1\n4,1\n\n"));
        EXPECT_EQ(Spans(), L" (0.000,0.150,0.000) (4.000,0.150,0.000); (6.000,0.150,0.000) (10.000,0.150,0.000);")
            << c.name;
        EXPECT_EQ(UcsName(), c.name);
        ASSERT_TRUE(Run(L"UCS\nP\n"));
        EXPECT_EQ(UcsName(), L"01") << "the floor's UCS was current before the user's came back";
    }
}

// Plan-only walls are cut alike; the undo keyword removes the last points but never the first.
TEST_F(ErasePoly, PlanOnlyWallAndUndo) {
    ASSERT_TRUE(
        Run(L"(setq QXZO \"2\")\nqx050-00x\nclick accept\n0,5\n10,5\nFinish\n"
            L"qx718x\n5,5.15\n\n4,4\n7,7\nUndo\n5\n6,4\n6,6\n4,6\n\n"));
    EXPECT_NE(Spans().find(L"(0.000,5.150,0.000) (4.000,5.150,0.000); (6.000,5.150,0.000) (10.000,5.150,0.000);"),
              std::wstring::npos)
        << Spans();
}

// The plan extent in x of every entity left, and the length of the left face along x.
struct Left {
    std::vector<std::pair<double, double>> extents;
    double face = 0;
};
Left WhatIsLeft() {
    Left left;
    WallSession::ForEach([&](const ads_name, resbuf* data) {
        double lo = 1e300, hi = -1e300;
        bool left_face = false;
        for (resbuf* rb = data; rb; rb = rb->rbnext) {
            if (rb->restype >= 10 && rb->restype <= 13) {
                lo = std::min(lo, rb->resval.rpoint[0]);
                hi = std::max(hi, rb->resval.rpoint[0]);
            }
            if (rb->restype == 1000 && std::wstring(rb->resval.rstring).starts_with(L"LP")) left_face = true;
        }
        if (lo > hi) return;
        left.extents.emplace_back(lo, hi);
        if (left_face) left.face += hi - lo;
    });
    return left;
}

// Polygons whose edge lies a hair short of, on or past an end of the wall, at either end: an edge on or past the end
// (within 0.1 mm) erases to the end and leaves nothing there, one short of it leaves the wall's last hair standing
// as drawn; an edge stopping short of a face erases nothing and says so.
TEST_F(ErasePoly, EdgesNearTheEndsAndFaces) {
    const auto before = Summary();
    for (const double mm : {-2.0, -1.0, -0.2, -0.05, 0.0, 0.05, 0.2, 1.0, 2.0}) {
        const double past = mm / 1000, stub = past < -0.0001 ? -past : 0.0;
        for (const bool at_end : {true, false}) {
            const std::wstring x0 = at_end ? L"8" : std::to_wstring(-past),
                               x1 = at_end ? std::to_wstring(10 + past) : L"2";
            ASSERT_TRUE(Run(L"qx718x\n5,0.15\n\n" + x0 + L",-1\n" + x1 + L",-1\n" + x1 + L",1\n" + x0 + L",1\n\n"));
            const Left left = WhatIsLeft();
            EXPECT_NEAR(left.face, 8 + stub, 1e-6) << mm << " mm past the " << (at_end ? "end" : "start");
            // What is left lies on the wall outside the polygon: no lone end face where it was.
            const double from = at_end ? 0 : 2, to = at_end ? 8 : 10;
            for (const auto& [lo, hi] : left.extents) {
                const bool kept = lo > from - 1e-9 && hi < to + 1e-9;
                const bool hair = stub > 0 && (at_end ? lo > 10 - stub - 1e-9 : hi < stub + 1e-9);
                EXPECT_TRUE(kept || hair)
                    << mm << " mm past the " << (at_end ? "end" : "start") << ": " << lo << " " << hi;
            }
            EXPECT_FALSE(Printed(L"nothing erased")) << mm;
            ASSERT_TRUE(Run(L"ERASE\nALL\n\nqx050-00x\nclick accept\n0,0\n10,0\nFinish\n"));
            ASSERT_EQ(Summary(), before);
            qx::clear_transcript();
        }
    }
    for (const wchar_t* y : {L"0.148", L"0.1498"}) {
        ASSERT_TRUE(Run(L"qx718x\n5,0.15\n\n8,-1\n12,-1\n12," + std::wstring(y) + L"\n8," + y + L"\n\n"));
        EXPECT_EQ(Summary(), before) << y;
        EXPECT_TRUE(Printed(L"The polygon crosses none of the walls from face to face: nothing erased.")) << y;
    }
}

// Escape at the selection and in the polygon change nothing and leave the user's UCS current; a top face does not
// select a wall.
TEST_F(ErasePoly, EscapeLeavesTheWalls) {
    const auto before = Summary();
    for (const wchar_t* script :
         {L"qx718x\n<esc>\n", L"qx718x\n5,0.15\n\n<esc>\n", L"qx718x\n5,0.15\n\n4,-1\n6,-1\n<esc>\n",
          L"qx718x\n5,0.15\n\n4,-1\nUndo\n<esc>\n<esc>\n"}) {
        ASSERT_TRUE(Run(script));
        EXPECT_EQ(Summary(), before) << script;
        EXPECT_EQ(UcsName(), L"*WORLD*") << script;
    }
}

}  // namespace
