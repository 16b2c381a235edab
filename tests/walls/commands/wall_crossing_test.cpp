// qx704: two walls drawn by WALL crossing in an X made into a crossing, a cut, a connection or an angle.
#include <gtest/gtest.h>

#include "wall_session.h"

namespace {

using wallcommands::Sorted;
using wallcommands::WallSession;
using V = std::vector<std::wstring>;

// Wall A along x at y 5 and wall B along y at x 5, both 10 long and capped: A's left line at y 5.15, B's at x 4.85.
// B is drawn with automatic crossing off, so that it lies over A.
struct WallCrossing : WallSession {
    void SetUp() override {
        WallSession::SetUp();
        ASSERT_TRUE(
            Run(L"(setq QX_050_5 0)\nqx050-00x\nclick accept\n0,5\n10,5\nFinish\n"
                L"qx050-00x\nclick accept\n5,0\n5,10\nFinish\n(setq QX_050_5 1)\n"));
        qx::clear_transcript();
    }
    static short Type() {
        resbuf* rb = nullptr;
        short v = -1;
        if (acedGetSym(L"acad_var_cross_type", &rb) == RTNORM && rb && rb->restype == RTSHORT) v = rb->resval.rint;
        acutRelRb(rb);
        return v;
    }
};

// Crossing: A opened on both faces between B's faces, B split into two walls ending at A's faces, without caps
// at the split; the type is stored.
TEST_F(WallCrossing, CrossOpensTheFirstAndSplitsTheSecond) {
    ASSERT_TRUE(Run(L"qx704x\nclick accept\n2,5.15\n5.15,2\n"));
    EXPECT_EQ(Type(), 0);
    EXPECT_EQ(Groups().size(), 3u);
    EXPECT_EQ(Lines(L"QX_WW:LL1 G1:00"),
              Sorted(V{L"LINE S1TK0012S QX_WW:LL1 G1:00 (0.000,5.150,0.000) (4.850,5.150,0.000)",
                       L"LINE S1TK0012S QX_WW:LL1 G1:00 (5.150,5.150,0.000) (10.000,5.150,0.000)"}));
    EXPECT_EQ(Count(L"G1:00 QX_WW:PL1"), 2);
    EXPECT_EQ(Count(L"G1:00 QX_WW:LP1"), 2);
    EXPECT_EQ(Lines(L"G2:00 QX_WW:LL1"),
              (V{L"LINE S1TK0012S G2:00 QX_WW:LL1 (4.850,0.000,0.000) (4.850,4.850,0.000)"}));
    EXPECT_EQ(Lines(L"G3:00 QX_WW:LL1"),
              (V{L"LINE S1TK0012S G3:00 QX_WW:LL1 (4.850,5.150,0.000) (4.850,10.000,0.000)"}));
    EXPECT_EQ(Count(L"G2:00 QX_WW:CL"), 1);
    EXPECT_EQ(Count(L"G3:00 QX_WW:CL"), 1);
}

// The dialog draws the outline of two crossing walls in each image, the kind's own lines, and a frame around the
// chosen one: the stored type on the next run.
TEST_F(WallCrossing, TheDialogFramesTheChosenKind) {
    shown.clear();
    ASSERT_TRUE(Run(L"qx704x\nclick img_butt_cross_angle\n<esc>\nqx704x\ncancel\n"));
    EXPECT_NE(Tile(0, L"img_butt_cross_cross").find(L"20 vectors"), std::wstring::npos)
        << Tile(0, L"img_butt_cross_cross");
    EXPECT_NE(Tile(0, L"img_butt_cross_cut").find(L"14 vectors"), std::wstring::npos);
    EXPECT_NE(Tile(0, L"img_butt_cross_conn").find(L"14 vectors"), std::wstring::npos);
    EXPECT_NE(Tile(0, L"img_butt_cross_angle").find(L"13 vectors"), std::wstring::npos);
    EXPECT_NE(Tile(1, L"img_butt_cross_angle").find(L"21 vectors"), std::wstring::npos)
        << Tile(1, L"img_butt_cross_angle");
    EXPECT_EQ(Type(), 3);
}

// Cut: the wall picked (B) is halved at A's faces, A stays as it was.
TEST_F(WallCrossing, CutHalvesThePickedWall) {
    const auto a = Lines(L"G1:00");
    ASSERT_TRUE(Run(L"qx704x\nclick img_butt_cross_cut\n2,5.15\n5.15,2\n5.15,8\n"));
    EXPECT_EQ(Type(), 1) << Transcript();
    EXPECT_EQ(Lines(L"G1:00"), a);
    EXPECT_EQ(Lines(L"QX_WW:PL1 G"), V{});
    EXPECT_EQ(Lines(L"QX_WW:PL1"),
              Sorted(V{L"LINE S1TK0012S G1:00 QX_WW:PL1 (0.000,4.850,0.000) (10.000,4.850,0.000)",
                       L"LINE S1TK0012S G2:00 QX_WW:PL1 (5.150,0.000,0.000) (5.150,4.850,0.000)",
                       L"LINE S1TK0012S G3:00 QX_WW:PL1 (5.150,5.150,0.000) (5.150,10.000,0.000)"}));
}

// Angle: B halved, A opened on its face away from the pick.
TEST_F(WallCrossing, AngleOpensTheFarFace) {
    ASSERT_TRUE(Run(L"qx704x\nclick img_butt_cross_angle\n2,5.15\n5.15,2\n5.15,8\n"));
    EXPECT_EQ(Type(), 3);
    EXPECT_EQ(Count(L"QX_WW:LL1 G1:00"), 1);
    EXPECT_EQ(Lines(L"G1:00 QX_WW:PL1"),
              Sorted(V{L"LINE S1TK0012S G1:00 QX_WW:PL1 (0.000,4.850,0.000) (4.850,4.850,0.000)",
                       L"LINE S1TK0012S G1:00 QX_WW:PL1 (5.150,4.850,0.000) (10.000,4.850,0.000)"}));
    EXPECT_EQ(Groups().size(), 3u);
}

// Connection: both walls halved; on the side away from the point the faces run on through the junction.
TEST_F(WallCrossing, ConnectionHalvesBoth) {
    ASSERT_TRUE(Run(L"qx704x\nclick img_butt_cross_conn\n2,5.15\n5.15,2\n8,8\n"));
    EXPECT_EQ(Type(), 2);
    EXPECT_EQ(Groups().size(), 4u);
    EXPECT_EQ(Count(L"QX_WW:CL"), 4);  // only the walls' own ends
}

// Plan-only walls cross alike: plan lines only.
TEST_F(WallCrossing, PlanOnlyWalls) {
    ASSERT_TRUE(
        Run(L"(setq QXZO \"2\" QX_050_5 0)\nqx050-00x\nclick accept\n20,5\n30,5\nFinish\n"
            L"qx050-00x\nclick accept\n25,0\n25,10\nFinish\n(setq QX_050_5 1)\n"
            L"qx704x\nclick accept\n22,5.15\n25.15,2\n"));
    EXPECT_EQ(Count(L"(24.850,5.150,0.000)"), 2) << "the first wall's left line opened at the second";
    EXPECT_EQ(Lines(L"QX_WW:LL1 (24.850"),
              Sorted(V{L"LINE S1TK0012S G4:00 QX_WW:LL1 (24.850,0.000,0.000) (24.850,4.850,0.000)",
                       L"LINE S1TK0012S G5:00 QX_WW:LL1 (24.850,5.150,0.000) (24.850,10.000,0.000)"}));
    EXPECT_EQ(Count(L"QX_WW:PL1 (25.150,0.000,0.000) (25.150,4.850,0.000)"), 1);
    EXPECT_EQ(Count(L"3DFACE"), 8) << "the faces of the two 3D walls only";
}

// Walls that only touch (a T) give message 2758 and no change.
TEST_F(WallCrossing, ATIsRefused) {
    ASSERT_TRUE(Run(L"qx050-00x\nclick accept\n12,0\n12,5\nFinish\n"));
    ASSERT_TRUE(Run(L"qx050-00x\nclick accept\n12,5\n16,5\nFinish\n"));
    const auto before = Summary();
    ASSERT_TRUE(Run(L"qx704x\nclick accept\n11.85,2\n14,5.15\n"));
    EXPECT_TRUE(Printed(L"The walls do not cross there, or the point lies off the wall."));
    EXPECT_EQ(Summary(), before);
}

// The top faces in plan.
wallcommands::Coverage Tops() {
    return wallcommands::FaceCoverage(0, 1,
                                      [](const std::wstring& code, const auto&) { return code.starts_with(L"HP"); });
}

// A partition 0.15 thick from 1,6 to 5,6 (faces at y 5.925 and 6.075) and a second one up x 3 from 4.8 ending a hair
// short of, on or past the first one's far face, made a crossing or cut by the first. Short of it (0.2 mm and more)
// the walls do not cross and nothing changes; on it the second ends at the first's near face (which a crossing
// opens) and the far face stays whole; past it the second is halved, its piece beyond standing as drawn. Each top is
// drawn once.
TEST_F(WallCrossing, SecondWallEndingNearTheFarFace) {
    for (const double mm : {-2.0, -1.0, -0.2, -0.05, 0.0, 0.05, 0.2, 1.0, 2.0})
        for (const bool cut : {false, true}) {
            const double end = 6.075 + mm / 1000;
            SCOPED_TRACE(std::to_string(mm) + (cut ? " mm, cut" : " mm, crossing"));
            ASSERT_TRUE(
                Run(L"ERASE\nALL\n\n(setq QXHP 1 QX_050_5 0)\nqx050-01x\nset wall_width_edt_key 0.15\n"
                    L"click accept\n1,6\n5,6\nFinish\nqx050-01x\nclick accept\n3,4.8\n3," +
                    std::to_wstring(end) + L"\nFinish\n(setq QXHP 0 QX_050_5 1)\n"));
            ASSERT_NEAR(Tops().area, 0.6 + 0.15 * (end - 4.8), 1e-7);
            const auto before = Summary();
            qx::clear_transcript();
            // A cut asks for the wall to cut once the walls are found crossing.
            const bool crossing = mm > -0.1;
            ASSERT_TRUE(Run(std::wstring(L"qx704x\n") +
                            (cut ? L"click img_butt_cross_cut\n" : L"click img_butt_cross_cross\n") +
                            L"2,6.075\n3.075,5.2\n" + (cut && crossing ? L"3.075,5.2\n" : L"")));
            if (!crossing) {
                EXPECT_TRUE(Printed(L"The walls do not cross there, or the point lies off the wall.")) << mm;
                EXPECT_EQ(Summary(), before) << mm;
                continue;
            }
            const bool on = mm < 0.1;
            const auto tops = Tops();
            EXPECT_NEAR(tops.overlap, 0, 1e-9) << mm << " mm past";
            // The first wall's top, and the second's up to the first's near face and beyond its far face.
            EXPECT_NEAR(tops.area, 0.6 + 0.15 * (1.125 + (on ? 0 : mm / 1000)), 1e-7) << mm << " mm past";
            const auto far_face = Lines(L"(1.000,6.075,0.000) (5.000,6.075,0.000)");
            EXPECT_EQ(far_face.size(), on || cut ? 2u : 0u) << mm << " mm past: the first wall's far face whole";
            EXPECT_EQ(Count(L"QX_WW:CLK1"), on ? 1 : 2)
                << mm << " mm past: the first wall's end cap, the second's past";
        }
}

// Escape at every pick and Cancel in the dialog leave the drawing as it was; a pick off the walls asks again.
struct EscapeCase {
    const char* name;
    const wchar_t* script;
};
const EscapeCase kEscapes[] = {
    {"CancelTheDialog", L"qx704x\ncancel\n"},
    {"EscapeAtTheFirstWall", L"qx704x\nclick accept\n<esc>\n"},
    {"EscapeAtTheSecondWall", L"qx704x\nclick accept\n2,5.15\n<esc>\n"},
    {"EscapeAtTheWallToCut", L"qx704x\nclick img_butt_cross_cut\n2,5.15\n5.15,2\n<esc>\n"},
    {"EscapeAtTheConnectionPoint", L"qx704x\nclick img_butt_cross_conn\n2,5.15\n5.15,2\n<esc>\n"},
    {"APickOffTheWallsThenEscape", L"qx704x\nclick accept\n20,20\n<esc>\n"},
};
struct CrossingEscape : WallCrossing, testing::WithParamInterface<EscapeCase> {};

TEST_P(CrossingEscape, LeavesTheWalls) {
    const auto before = Summary();
    ASSERT_TRUE(Run(GetParam().script));
    EXPECT_EQ(Summary(), before);
    EXPECT_TRUE(Printed(L"\nCommand: "));
}
INSTANTIATE_TEST_SUITE_P(Walls, CrossingEscape, testing::ValuesIn(kEscapes),
                         [](const testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

}  // namespace
