// qx719: top and bottom faces added to and removed from walls drawn by WALL; plan-only walls and foundations left out;
// Escape and Cancel.
#include <gtest/gtest.h>

#include <regex>

#include "wall_session.h"

namespace {

using wallcommands::Sorted;
using wallcommands::WallSession;
using V = std::vector<std::wstring>;

// Wall W from (0,0) to (10,0), 3D without top and bottom faces.
struct WallFaces : WallSession {
    void SetUp() override {
        WallSession::SetUp();
        ASSERT_TRUE(Run(L"qx050-00x\nclick accept\n0,0\n10,0\nFinish\n"));
        qx::clear_transcript();
    }
};

// Two entities of one wall selected: one top face at the wall's top corners, edges invisible along the sides, in its
// part; a second run makes no second face; removing it deletes it.
TEST_F(WallFaces, TopFaceAddedOnceAndRemoved) {
    ASSERT_TRUE(Run(L"qx719x\n2,0.15\n5,-0.15\n\nclick get_up_face\nclick accept\n"));
    EXPECT_TRUE(Printed(L"Select the walls:"));
    EXPECT_TRUE(std::regex_search(Transcript(), std::wregex(L"\nWorking \b[-\\\\|/]"))) << "a spinner while thinning";
    EXPECT_EQ(Lines(L"QX_WW:HP1"), V{L"3DFACE S1TK0013 G1:00 QX_WW:HP1 (0.000,0.150,2.800) (10.000,0.150,2.800) "
                                     L"(10.000,-0.150,2.800) (0.000,-0.150,2.800)"});
    ASSERT_TRUE(Run(L"qx719x\n2,0.15\n\nclick get_up_face\nclick accept\n"));
    EXPECT_EQ(Count(L"QX_WW:HP1"), 1);
    ASSERT_TRUE(Run(L"qx719x\n2,0.15\n\nclick take_up_face\nclick get_down_face\nclick accept\n"));
    EXPECT_EQ(Count(L"QX_WW:HP1"), 0);
    EXPECT_EQ(Lines(L"QX_WW:SP1"), V{L"3DFACE S1TK0013 G1:00 QX_WW:SP1 (0.000,0.150,0.000) (10.000,0.150,0.000) "
                                     L"(10.000,-0.150,0.000) (0.000,-0.150,0.000)"});
}

// A plan-only wall is skipped; accepting without a choice changes nothing.
TEST_F(WallFaces, PlanOnlyWallsAndNoChoice) {
    ASSERT_TRUE(Run(L"(setq QXZO \"2\")\nqx050-00x\nclick accept\n0,5\n10,5\nFinish\n"));
    const auto before = Summary();
    ASSERT_TRUE(Run(L"qx719x\n2,5.15\n\nclick get_up_face\nclick accept\nqx719x\n2,0.15\n\nclick accept\n"));
    EXPECT_EQ(Summary(), before);
}

// An arc wall gets one top face per facet.
TEST_F(WallFaces, ArcWallOneFacePerFacet) {
    ASSERT_TRUE(Run(L"qx050-00x\nclick accept\n0,5\nArc\nclick last_point_point\n5,10\n10,5\nFinish\n"));
    const long facets = Count(L"QX_WW:LP1") - 1;
    ASSERT_GT(facets, 1);
    ASSERT_TRUE(Run(L"qx719x\n5,10.15\n\nclick get_up_face\nclick accept\n"));
    EXPECT_EQ(Count(L"QX_WW:HP1"), facets);
    ASSERT_TRUE(Run(L"qx719x\n5,10.15\n\nclick take_up_face\nclick accept\n"));
    EXPECT_EQ(Count(L"QX_WW:HP1"), 0);
}

// A drawing after every wall-editing command of this group reads back clean in an independent reader.
TEST_F(WallFaces, EditedDrawingAuditsClean) {
    ASSERT_TRUE(
        Run(L"qx050-00x\nclick accept\n0,5\nArc\nclick last_point_point\n5,10\n10,5\nFinish\n"
            L"qx719x\n2,0.15\n5,10.15\n\nclick get_up_face\nclick get_down_face\nclick accept\n"
            L"qx717x\n5,10.15\nclick seg_num_rad_key\nset seg_num_edt_key 6\nclick accept\n"
            L"qx702x\n2.5,0.15\nset qxf7 1\nclick accept\n"
            L"qx718x\n7,0.15\n\n6,-1\n8,-1\n8,1\n6,1\n\n"));
    EXPECT_EQ(Count(L"QX_WW:HP1"), 3 + 6);
    EXPECT_EQ(wallcommands::AuditSaved("wall_edit_commands.dxf"), "0 " + std::to_string(Summary().size()) + "\n");
}

// Escape at the selection and Cancel in the dialog leave the drawing as it was.
TEST_F(WallFaces, EscapeAndCancel) {
    const auto before = Summary();
    for (const wchar_t* script : {L"qx719x\n<esc>\n", L"qx719x\n2,0.15\n\nclick get_up_face\ncancel\n"}) {
        ASSERT_TRUE(Run(script));
        EXPECT_EQ(Summary(), before) << script;
    }
}

}  // namespace
