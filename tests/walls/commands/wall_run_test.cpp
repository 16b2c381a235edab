// Wall runs drawn with qx050-00x: straight segments closed into a rectangle, steps where heights differ, polar and
// dragged input, undo, and the caps of a finished run.
#include <gtest/gtest.h>

#include "wall_session.h"

namespace {

using wallcommands::FacePoints;
using wallcommands::Sorted;
using wallcommands::WallSession;
using V = std::vector<std::wstring>;

struct WallRun : WallSession {};

// Three points and the close keyword: four walls mitred at every corner, each one part of two plan lines and two
// side faces on the layers of the current floor, no caps; the command ends.
TEST_F(WallRun, RectangleClosed) {
    ASSERT_TRUE(Run(L"qx050-00x\nclick accept\n0,0\n5,0\n5,4\n0,4\nClose\n"));
    EXPECT_EQ(Summary(),
              Sorted(V{L"3DFACE S1TK0013 G1:00 QX_WW:PP1 (-0.150,-0.150,0.000) (5.150,-0.150,0.000) (5.150,-0.150,2.800) "
                 L"(-0.150,-0.150,2.800)",
                 L"3DFACE S1TK0013 G1:00 QX_WW:LP1 (0.150,0.150,0.000) (4.850,0.150,0.000) (4.850,0.150,2.800) "
                 L"(0.150,0.150,2.800)",
                 L"3DFACE S1TK0013 G2:00 QX_WW:LP1 (4.850,0.150,0.000) (4.850,3.850,0.000) (4.850,3.850,2.800) "
                 L"(4.850,0.150,2.800)",
                 L"3DFACE S1TK0013 G2:00 QX_WW:PP1 (5.150,-0.150,0.000) (5.150,4.150,0.000) (5.150,4.150,2.800) "
                 L"(5.150,-0.150,2.800)",
                 L"3DFACE S1TK0013 G3:00 QX_WW:LP1 (4.850,3.850,0.000) (0.150,3.850,0.000) (0.150,3.850,2.800) "
                 L"(4.850,3.850,2.800)",
                 L"3DFACE S1TK0013 G3:00 QX_WW:PP1 (5.150,4.150,0.000) (-0.150,4.150,0.000) (-0.150,4.150,2.800) "
                 L"(5.150,4.150,2.800)",
                 L"3DFACE S1TK0013 G4:00 QX_WW:LP1 (0.150,3.850,0.000) (0.150,0.150,0.000) (0.150,0.150,2.800) "
                 L"(0.150,3.850,2.800)",
                 L"3DFACE S1TK0013 G4:00 QX_WW:PP1 (-0.150,4.150,0.000) (-0.150,-0.150,0.000) (-0.150,-0.150,2.800) "
                 L"(-0.150,4.150,2.800)",
                 L"LINE S1TK0012S G1:00 QX_WW:PL1 (-0.150,-0.150,0.000) (5.150,-0.150,0.000)",
                 L"LINE S1TK0012S G2:00 QX_WW:PL1 (5.150,-0.150,0.000) (5.150,4.150,0.000)",
                 L"LINE S1TK0012S G3:00 QX_WW:PL1 (5.150,4.150,0.000) (-0.150,4.150,0.000)",
                 L"LINE S1TK0012S G4:00 QX_WW:PL1 (-0.150,4.150,0.000) (-0.150,-0.150,0.000)",
                 L"LINE S1TK0012S QX_WW:LL1 G1:00 (0.150,0.150,0.000) (4.850,0.150,0.000)",
                 L"LINE S1TK0012S QX_WW:LL1 G2:00 (4.850,0.150,0.000) (4.850,3.850,0.000)",
                 L"LINE S1TK0012S QX_WW:LL1 G3:00 (4.850,3.850,0.000) (0.150,3.850,0.000)",
                 L"LINE S1TK0012S QX_WW:LL1 G4:00 (0.150,3.850,0.000) (0.150,0.150,0.000)"}));
    EXPECT_TRUE(Printed(L"Next point or [Arc/Close/Join/Undo/Finish] <Settings>: "));
    // The faces of two joined segments share their corner edge exactly.
    const auto groups = Groups();
    ASSERT_EQ(groups.size(), 4u);
    for (std::size_t g = 0; g < 4; ++g) {
        for (const wchar_t* code : {L"LP1", L"PP1"}) {
            const auto a = FacePoints(groups[g], code), b = FacePoints(groups[(g + 1) % 4], code);
            ASSERT_EQ(a.size(), 1u);
            ASSERT_EQ(b.size(), 1u);
            // The end edge of one (points 11, 12) is the start edge of the next (points 10, 13).
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(a[0][3 + k], b[0][k]) << g << " " << testing::PrintToString(code);
                EXPECT_EQ(a[0][6 + k], b[0][9 + k]);
            }
        }
    }
}

}  // namespace
