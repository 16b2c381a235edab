// The rebuild of wall groups (qx_upd_lay, qx0577 through PUPDATE_make), the solid redraws (wallsolid, qx_upd_sol)
// and the removal of strata (qx0571) on walls drawn by WALL and laid by SANDWICH.
#include <gmock/gmock.h>

#include "sandwich_session.h"

namespace {

using sandwichcommands::kRectangle;
using sandwichcommands::SandwichSession;
using ::testing::HasSubstr;

// SANDWICH of the library's three layers on the bottom wall of the rectangle alone, laid from its outer face.
const wchar_t* const kSandwichBottomWall =
    L"qx057x\nclick library_button\nclick image3\nclick accept\nclick accept\n3,-0.15\n\n3,-0.15\n";

struct SandwichToolbox : SandwichSession {
    std::vector<std::wstring> walls, fresh;
    void SetUp() override {
        SandwichSession::SetUp();
        ASSERT_TRUE(Run(kRectangle));
        walls = Summary();
        ASSERT_TRUE(Run(kSandwichBottomWall)) << Transcript();
        fresh = Summary();
        ASSERT_GT(fresh.size(), walls.size());
        qx::clear_transcript();
    }
    // The LISP symbol E1 names the first entity of the summary's kind and code (a plan line of the bottom wall).
    static void NameEntity(const std::wstring& kind, const std::wstring& code) {
        bool found = false;
        ForEach([&](const ads_name ent, resbuf* data) {
            std::wstring k, text;
            for (resbuf* rb = data; rb; rb = rb->rbnext) {
                if (rb->restype == 0) k = rb->resval.rstring;
                if (rb->restype == 1000) text += rb->resval.rstring;
                if (rb->restype == 1001) text += rb->resval.rstring;
            }
            if (found || k != kind || text.find(code) == std::wstring::npos) return;
            resbuf value{nullptr, RTENAME, {}};
            value.resval.rlname[0] = ent[0];
            value.resval.rlname[1] = ent[1];
            acedPutSym(L"E1", &value);
            found = true;
        });
        ASSERT_TRUE(found) << code;
    }
    // Erases the first stratum of the kind, and of the colour when one is given, as a user would by hand.
    static void EraseOneStratum(const std::wstring& kind, int colour = 0) {
        bool done = false;
        ForEach([&](const ads_name ent, resbuf* data) {
            std::wstring k, layer;
            int c = 256;
            for (resbuf* rb = data; rb; rb = rb->rbnext) {
                if (rb->restype == 0) k = rb->resval.rstring;
                if (rb->restype == 8) layer = rb->resval.rstring;
                if (rb->restype == 62) c = rb->resval.rint;
            }
            if (done || k != kind || !layer.ends_with(L"2H") || (colour && c != colour)) return;
            acdbEntDel(ent);
            done = true;
        });
    }
};

// A group whose strata were partly erased, and one whose strata stand: the rebuild equals the fresh SANDWICH. The
// boundary between the hatched and the insulated layer is erased: the fills' records hold all it told.
TEST_F(SandwichToolbox, RebuildEqualsAFreshSandwich) {
    EraseOneStratum(L"LINE", 256);
    EXPECT_NE(Summary(), fresh);
    NameEntity(L"LINE", L"QX_WWPL1");
    ASSERT_TRUE(Run(L"(qx_upd_lay E1)\n")) << Transcript();
    EXPECT_EQ(Difference(fresh, Summary()), L"");
    ASSERT_TRUE(Run(L"(qx_upd_lay E1)\n"));
    EXPECT_EQ(Difference(fresh, Summary()), L"");
    // qx0577 asks for the wall.
    ASSERT_TRUE(Run(L"(qx0577)\n3,-0.15\n"));
    EXPECT_THAT(Transcript(), HasSubstr(L"Pick a sandwich wall"));
    EXPECT_EQ(Difference(fresh, Summary()), L"");
    EXPECT_EQ(SysVar(L"CMDECHO"), 1);
    // Escape at the pick changes nothing.
    ASSERT_TRUE(Run(L"(qx0577)\n<esc>\n"));
    EXPECT_EQ(Difference(fresh, Summary()), L"");
}

// A group whose hatched layer lost both its fill and its boundary reads back a layer of the default width, which the
// wall cannot hold any more: the group keeps the strata it has.
TEST_F(SandwichToolbox, GroupThatNoLongerFitsKeepsItsStrata) {
    EraseOneStratum(L"INSERT", 3);
    EraseOneStratum(L"LINE", 256);
    const auto erased = Summary();
    NameEntity(L"LINE", L"QX_WWPL1");
    ASSERT_TRUE(Run(L"(qx_upd_lay E1)\n"));
    EXPECT_EQ(Difference(erased, Summary()), L"");
}

TEST_F(SandwichToolbox, RebuildWithoutAnEntityIsRefused) {
    Run(L"(qx_upd_lay)\n");
    Run(L"(qx_upd_lay \"wall\")\n");
    Run(L"(qx_upd_sol)\n");
    const std::wstring& t = Transcript();
    std::size_t count = 0;
    for (std::size_t at = t.find(L"incorrect input"); at != std::wstring::npos; at = t.find(L"incorrect input", at + 1))
        ++count;
    EXPECT_EQ(count, 3u) << t;
    EXPECT_EQ(Difference(fresh, Summary()), L"");
}

// wallsolid: the solid colour named, the wall filled as one layer on the "2C" layer; the rebuild keeps the fill.
TEST_F(SandwichToolbox, WallsolidFillsAndTheRebuildKeepsTheFill) {
    // Escape at the selection, and at the colour dialog (the prompt comes again), changes nothing.
    for (const wchar_t* script : {L"wallsolidx\n<esc>\n", L"wallsolidx\n\n<esc>\n<esc>\n"}) {
        EXPECT_TRUE(RunClean(script)) << script << Transcript();
        EXPECT_EQ(Difference(fresh, Summary()), L"") << script;
    }
    // Enter at the selection chooses another colour and asks again, naming it.
    ASSERT_TRUE(Run(L"wallsolidx\n\ncolor 1\n<esc>\n"));
    EXPECT_THAT(Transcript(), HasSubstr(L"\nCurrent colour of solids: RED"));
    ASSERT_TRUE(Run(L"(setq QX_SOLID_COLOR 8)\n"));
    ASSERT_TRUE(Run(L"wallsolidx\n3,-0.15\n\n")) << Transcript();
    EXPECT_THAT(Transcript(), HasSubstr(L"\nCurrent colour of solids: 8"));
    EXPECT_THAT(Transcript(), HasSubstr(L"\nSelect solids, or press Enter to choose another colour"));
    const auto solid = Lines(L"HATCH S1TK0012C");
    ASSERT_EQ(solid.size(), 1u);
    EXPECT_THAT(solid[0], HasSubstr(L"QXSOLID"));
    EXPECT_THAT(solid[0], HasSubstr(L"c8"));
    const auto filled = Summary();
    NameEntity(L"LINE", L"QX_WWPL1");
    ASSERT_TRUE(Run(L"(qx_upd_lay E1)\n"));
    EXPECT_EQ(Difference(filled, Summary()), L"");
    ASSERT_TRUE(Run(L"(qx_upd_sol E1)\n"));
    EXPECT_EQ(Difference(filled, Summary()), L"");
}

// qx0571: Escape removes nothing; picking a wall removes its group's strata.
TEST_F(SandwichToolbox, RemoveStrataOfAPickedWall) {
    ASSERT_TRUE(Run(L"(qx0571)\n<esc>\n"));
    EXPECT_EQ(Difference(fresh, Summary()), L"");
    ASSERT_TRUE(Run(L"(qx0571)\n3,-0.15\n\n")) << Transcript();
    EXPECT_THAT(Transcript(), HasSubstr(L"Select the strata to remove"));
    EXPECT_EQ(Difference(walls, Summary()), L"");
}

// qx0573 cuts the strata of a picked wall by a border across it; qx0575 fills the border with a hatch as well.
TEST_F(SandwichToolbox, CutStrataByABorder) {
    ASSERT_TRUE(Run(L"PLINE\n2,-1\n3,-1\n3,1\n2,1\nC\n"));
    const auto bordered = Summary();
    const wchar_t* const escaped[] = {
        L"(qx0573)\n<esc>\n",
        L"(qx0573)\n4,-0.15\n\n<esc>\n",
        L"(qx0573)\n4,-0.15\n\n2.5,-1\n<esc>\n",
        L"(qx0575)\n4,-0.15\n\n2.5,-1\nNo\n<esc>\n",
        L"(qx0575)\n4,-0.15\n\n2.5,-1\nNo\n\ncancel\n",
        L"(qx0574)\nALL\n\n<esc>\n",
    };
    for (const wchar_t* script : escaped) {
        EXPECT_TRUE(RunClean(script)) << script << Transcript();
        EXPECT_EQ(Difference(bordered, Summary()), L"") << script;
    }
    ASSERT_TRUE(Run(L"(qx0573)\n4,-0.15\n\n2.5,-1\nNo\n")) << Transcript();
    EXPECT_THAT(Transcript(), HasSubstr(L"Select the strata to remove"));
    EXPECT_EQ(Count(L"LINE S1TK0012H G1:00 (-0.050,-0.050,0.000) (2.000,-0.050,0.000)"), 1);
    EXPECT_EQ(Count(L"LINE S1TK0012H G1:00 (3.000,-0.050,0.000) (6.050,-0.050,0.000)"), 1);
    EXPECT_EQ(Count(L"INSERT S1TK0012H"), 4);
    ASSERT_TRUE(Run(L"(qx0575)\n4,-0.15\n\n2.5,-1\nNo\n\nclick uzivatel\nclick accept\n")) << Transcript();
    EXPECT_EQ(Count(L"INSERT S1TK0012H"), 5);
    EXPECT_EQ(SysVar(L"CMDECHO"), 1);
}

// qx0572: a line beyond the wall's end lengthens its strata up to it; a line across the strata changes nothing.
TEST_F(SandwichToolbox, ExtendStrataToALine) {
    ASSERT_TRUE(Run(L"(qx0572)\nALL\n\n3,-1\n3,1\n"));
    EXPECT_EQ(Difference(fresh, Summary()), L"");
    for (const wchar_t* script :
         {L"(qx0572)\n<esc>\n", L"(qx0572)\nALL\n\n<esc>\n", L"(qx0572)\nALL\n\n8,-1\n<esc>\n"}) {
        EXPECT_TRUE(RunClean(script)) << script << Transcript();
        EXPECT_EQ(Difference(fresh, Summary()), L"") << script;
    }
    ASSERT_TRUE(Run(L"(qx0572)\nALL\n\n8,-1\n8,1\n")) << Transcript();
    EXPECT_EQ(Count(L"LINE S1TK0012H G1:00 (-0.050,-0.050,0.000) (8.000,-0.050,0.000)"), 1);
    EXPECT_EQ(Count(L"LINE S1TK0012H G1:00 c5 (0.050,0.050,0.000) (8.000,0.050,0.000)"), 1);
    EXPECT_EQ(Count(L"INSERT S1TK0012H"), 2);
}

// qx0576 on two walls apart, at right angles: boundary lines continued to their crossing; parallel lines apart are
// refused with a message.
TEST_F(SandwichSession, JointOfTwoWallsStrata) {
    ASSERT_TRUE(Run(L"qx050-00x\nclick accept\n0,0\n5,0\nFinish\nqx050-00x\nclick accept\n6,1\n6,4\nFinish\n"));
    ASSERT_TRUE(
        Run(L"qx057x\nclick library_button\nclick image3\nclick accept\nclick accept\nALL\n\n2.5,-0.15\n"
            L"6.15,2.5\n"));
    const auto laid = Summary();
    for (const wchar_t* script : {L"(qx0576)\n<esc>\n", L"(qx0576)\n2.5,-0.05\n<esc>\n"}) {
        EXPECT_TRUE(RunClean(script)) << script << Transcript();
        EXPECT_EQ(Difference(laid, Summary()), L"") << script;
    }
    qx::clear_transcript();
    ASSERT_TRUE(Run(L"(qx0576)\n2.5,-0.05\n6.05,2.5\n2.5,0.05\n5.95,2.5\n2.5,-0.05\n2.5,0.05\n\n")) << Transcript();
    EXPECT_THAT(Transcript(), HasSubstr(L"Pick the first stratum"));
    EXPECT_THAT(Transcript(), HasSubstr(L"The lines are parallel and apart."));
    const std::wstring added = Difference(laid, Summary());
    EXPECT_THAT(added, HasSubstr(L"(5.000,-0.050,0.000) (6.050,-0.050,0.000)"));
    EXPECT_THAT(added, HasSubstr(L"(6.050,1.000,0.000) (6.050,-0.050,0.000)"));
    EXPECT_THAT(added, HasSubstr(L"(5.000,0.050,0.000) (5.950,0.050,0.000)"));
    EXPECT_THAT(added, HasSubstr(L"(5.950,1.000,0.000) (5.950,0.050,0.000)"));
    EXPECT_EQ(std::count(added.begin(), added.end(), L'\n'), 4);
}

// qx0572 on an arc wall: one question for the group, the arcs kept up to the radial line of the picked point and
// continued by tangent pieces to the line; Escape at the question (asked again at each arc stratum) changes nothing.
TEST_F(SandwichSession, ArcStrataExtendedToALine) {
    ASSERT_TRUE(Run(L"qx050-00x\nclick accept\n0,0\nArc\nclick last_point_point\n2.5,2.5\n0,5\nFinish\n"));
    ASSERT_TRUE(
        Run(L"qx057x\nclick library_button\nclick image3\nclick accept\nclick accept\nALL\n\n1,2.5\n"
            L"2.65,2.5\n"));
    const auto laid = Summary();
    ASSERT_TRUE(Run(L"(qx0572)\nALL\n\n-3,6\n3,6\n<esc>\n<esc>\n<esc>\n<esc>\n")) << Transcript();
    EXPECT_EQ(Difference(laid, Summary()), L"");
    qx::clear_transcript();
    ASSERT_TRUE(Run(L"(qx0572)\nALL\n\n-3,6\n3,6\nOutside\n1.5,4.5\n")) << Transcript();
    const std::wstring& t = Transcript();
    EXPECT_EQ(t.find(L"Side of the cut"), t.rfind(L"Side of the cut"));
    const std::wstring changed = Difference(laid, Summary());
    EXPECT_THAT(changed, HasSubstr(L"+ ARC S1TK0012H G1:00 (0.000,2.500,0.000) 2.550 -1.571 0.927"));
    EXPECT_THAT(changed, HasSubstr(L"+ LINE S1TK0012H G1:00 (1.530,4.540,0.000) (-0.417,6.000,0.000)"));
    EXPECT_EQ(Count(L"INSERT S1TK0012H"), 4);
}

}  // namespace
