// The wall dialog before the segments of a run: which commands it offers, its checks of typed values, and that
// only an accepted dialog changes the wall parameters.
#include <gtest/gtest.h>

#include "wall_session.h"

namespace {

using wallcommands::WallSession;

struct WallDialog : WallSession {};

// Before the run's start only the floor can be changed; after the first point the arc, after the first segment the
// undo and from the second segment on the close command is offered.
TEST_F(WallDialog, CommandsByTheSegmentsDrawn) {
    ASSERT_TRUE(
        Run(L"(setq QXE5 0)\nqx050-00x\nclick accept\n0,0\n\nclick accept\n4,0\n\nclick accept\n4,4\n"
            L"\nclick accept\nFinish\n"));
    ASSERT_EQ(shown.size(), 4u);
    const struct {
        std::size_t n;
        bool floor, arc, undo, close;
    } expected[] = {{0, true, false, false, false},
                    {1, false, true, false, false},
                    {2, false, true, true, false},
                    {3, false, true, true, true}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.n);
        EXPECT_EQ(Disabled(Tile(e.n, L"floor_but_key")), !e.floor);
        EXPECT_EQ(Disabled(Tile(e.n, L"arc")), !e.arc);
        EXPECT_EQ(Disabled(Tile(e.n, L"undo")), !e.undo);
        EXPECT_EQ(Disabled(Tile(e.n, L"close")), !e.close);
    }
    EXPECT_NE(shown[0].find(L"Dialog wall_3D_dlg"), std::wstring::npos);
    EXPECT_EQ(Tile(0, L"header"), L"  text [header] \"Walls\"");
}

// Typed at the terminal, a text that is no number shows message 2748 and has to be mended before OK; a height below
// 0.0001 message 3627 with accept disabled until a valid height is typed; the accepted values draw the next segments.
TEST_F(WallDialog, TypedValuesAreChecked) {
    ASSERT_TRUE(RunTyped(
        L"(setq QXE5 0)\nqx050-00x\nset edit_dist 0,5\nset wall_height_edt_key 0\n"
        L"set wall_height_edt_key 3.2\nset wall_width_edt_key 0.4\nset edit_dist 0\nclick accept\n0,0\n4,0\nFinish\n"));
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(Tile(1, L"error"), L"  text [error] \"Type a number.\"");
    EXPECT_EQ(Tile(2, L"error"), L"  text [error] \"The height must be above zero.\"");
    EXPECT_TRUE(Disabled(Tile(2, L"accept")));
    EXPECT_FALSE(Disabled(Tile(3, L"accept")));
    EXPECT_EQ(Lines(L"QX_WW:LP1"),
              (std::vector<std::wstring>{L"3DFACE S1TK0013 G1:00 QX_WW:LP1 (0.000,0.200,0.000) (4.000,0.200,0.000) "
                                         L"(4.000,0.200,3.200) (0.000,0.200,3.200)"}));
}

// A cancelled dialog leaves the parameters as they were: the next command draws with the old height.
TEST_F(WallDialog, CancelKeepsTheParameters) {
    ASSERT_TRUE(
        Run(L"(setq QXE5 0)\nqx050-00x\nset wall_height_edt_key 3.2\ncancel\n"
            L"qx050-00x\nclick accept\n0,0\n4,0\nFinish\n"));
    EXPECT_EQ(Count(L"(4.000,0.150,2.800)"), 1);
}

// A keyword typed at the point prompt is taken without the wall dialog: the arc dialog is the next one shown.
TEST_F(WallDialog, KeywordAtThePointPromptSkipsTheDialog) {
    ASSERT_TRUE(Run(L"(setq QXE5 0)\nqx050-00x\nclick accept\n0,0\n4,0\nArc\ncancel\nFinish\n"));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[1].find(L"Dialog wall_arc_dlg"), std::wstring::npos);
    EXPECT_FALSE(Disabled(Tile(1, L"last_direction_point")));
}

}  // namespace
