// Every wall-editing command gives back the host's selection sets it took, whether it edited or was cancelled.
#include <gtest/gtest.h>

#include "wall_session.h"

namespace {

using wallcommands::WallSession;

struct SetsCase {
    const char* name;
    const wchar_t* script;
};
const SetsCase kCases[] = {
    {"Gap", L"qx702x\n2.5,0.15\nclick accept\n"},
    {"GapCancelled", L"qx702x\n2.5,0.15\ncancel\n"},
    {"Crossing", L"qx704x\nclick accept\n2,5.15\n5.15,4\n"},
    {"Connection", L"qx704x\nclick img_butt_cross_conn\n2,5.15\n5.15,4\n8,8\n"},
    {"Angle", L"qx704x\nclick img_butt_cross_angle\n2,5.15\n5.15,4\n5.15,8\n"},
    {"Connect", L"qx712x\n5.15,8\n\n2,5.15\n"},
    {"ConnectEscaped", L"qx712x\n5.15,8\n\n<esc>\n"},
    {"Join", L"qx704x\nclick accept\n2,5.15\n5.15,4\nqx701x\n2,5.15\n8,5.15\n"},
    {"Polygon", L"qx718x\n2,0.15\n\n4,-1\n6,-1\n6,1\n4,1\n\n"},
    {"Faces", L"qx719x\n2,0.15\n\nclick get_up_face\nclick accept\n"},
    {"Divide", L"qx717x\n5,20.15\nclick seg_num_rad_key\nset seg_num_edt_key 6\nclick accept\n"},
};
struct EditSets : WallSession, testing::WithParamInterface<SetsCase> {};

// A straight wall, two crossing walls and an arc wall.
TEST_P(EditSets, AreGivenBack) {
    ASSERT_TRUE(
        Run(L"qx050-00x\nclick accept\n0,0\n10,0\nFinish\n(setq QX_050_5 0)\n"
            L"qx050-00x\nclick accept\n0,5\n10,5\nFinish\nqx050-00x\nclick accept\n5,3\n5,9\nFinish\n"
            L"(setq QX_050_5 1)\nqx050-00x\nclick accept\n0,15\nArc\nclick last_point_point\n5,20\n10,15\n"
            L"Finish\n"));
    const int before = qx::open_selection_set_count();
    ASSERT_TRUE(Run(GetParam().script));
    EXPECT_EQ(qx::open_selection_set_count(), before) << Transcript();
}
INSTANTIATE_TEST_SUITE_P(Walls, EditSets, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SetsCase>& info) { return std::string(info.param.name); });

}  // namespace
