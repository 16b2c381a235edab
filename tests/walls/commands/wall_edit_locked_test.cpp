// The wall-edit commands refuse a wall on a locked layer with message 3505 and leave the drawing as it was.
#include <gtest/gtest.h>

#include "wall_session.h"

namespace {

using wallcommands::WallSession;

// Locks the layer on its LAYER record (group 70 bit 4), as entmod does.
bool LockLayer(const wchar_t* name) {
    ads_name record;
    if (acdbTblObjName(L"LAYER", name, record) != RTNORM) return false;
    resbuf* data = acdbEntGet(record);
    bool set = false;
    for (resbuf* rb = data; rb; rb = rb->rbnext) {
        if (rb->restype != 70) continue;
        rb->resval.rint = static_cast<short>(rb->resval.rint | 4);
        set = true;
    }
    const bool done = set && acdbEntMod(data) == RTNORM;
    acutRelRb(data);
    return done;
}

struct LockedCase {
    const char* name;
    const wchar_t* layer;  // S1TK0012S the plan lines, S1TK0013 the faces
    const wchar_t* script;
};
const LockedCase kLocked[] = {
    {"GapFacesLocked", L"S1TK0013", L"qx702x\n2,0.15\n"},
    {"GapPlanLocked", L"S1TK0012S", L"qx702x\n2,0.15\n"},
    {"ConnectFacesLocked", L"S1TK0013", L"qx712x\n10.15,3\n\n"},
    {"PolygonAllWallsLocked", L"S1TK0012S", L"qx718x\n2,0.15\n10.15,3\n\n"},
    {"JoinFacesLocked", L"S1TK0013", L"qx701x\n2,0.15\n"},
    {"CrossingFacesLocked", L"S1TK0013", L"qx704x\nclick accept\n2,0.15\n"},
    {"DivideFacesLocked", L"S1TK0013", L"qx717x\n5,20.15\n"},
};
struct LockedWalls : WallSession, testing::WithParamInterface<LockedCase> {};

TEST_P(LockedWalls, AreRefused) {
    ASSERT_TRUE(
        Run(L"(setq QX_050_5 0)\nqx050-00x\nclick accept\n0,0\n9,0\nFinish\nqx050-00x\nclick accept\n10,5\n10,1\n"
            L"Finish\nqx050-00x\nclick accept\n0,15\nArc\nclick last_point_point\n5,20\n10,15\nFinish\n"
            L"(setq QX_050_5 1)\n"));
    ASSERT_TRUE(LockLayer(GetParam().layer));
    const auto before = Summary();
    qx::clear_transcript();
    ASSERT_TRUE(Run(GetParam().script));
    EXPECT_TRUE(Printed(L"The layer of the wall is locked.")) << Transcript();
    EXPECT_EQ(Summary(), before);
}
INSTANTIATE_TEST_SUITE_P(Walls, LockedWalls, testing::ValuesIn(kLocked),
                         [](const testing::TestParamInfo<LockedCase>& info) { return std::string(info.param.name); });

// qx718 leaves out a wall on a locked layer and cuts the others: a 3D wall whose faces are locked stays whole, a
// plan-only wall under the same polygon gets its gap.
TEST_F(WallSession, PolygonLeavesOutTheLockedWall) {
    ASSERT_TRUE(
        Run(L"qx050-00x\nclick accept\n0,0\n10,0\nFinish\n"
            L"(setq QXZO \"2\")\nqx050-00x\nclick accept\n0,5\n10,5\nFinish\n"));
    ASSERT_TRUE(LockLayer(L"S1TK0013"));
    const auto wall_3d = Lines(L"G1:");
    ASSERT_TRUE(Run(L"qx718x\n2,0.15\n2,5.15\n\n4,-1\n6,-1\n6,6\n4,6\n\n"));
    EXPECT_EQ(Lines(L"G1:"), wall_3d);
    EXPECT_EQ(Lines(L"QX_WW:LL1 (0.000,5.150"),
              std::vector<std::wstring>{L"LINE S1TK0012S G2:00 QX_WW:LL1 (0.000,5.150,0.000) (4.000,5.150,0.000)"});
    EXPECT_EQ(Lines(L"QX_WW:LL1 (6.000,5.150"),
              std::vector<std::wstring>{L"LINE S1TK0012S G3:00 QX_WW:LL1 (6.000,5.150,0.000) (10.000,5.150,0.000)"});
    EXPECT_FALSE(Printed(L"The layer of the wall is locked."));
}

}  // namespace
