// The face side choice: picks settle chains of linked walls, walls not reached are asked for again, a picked wire
// outline stands for the plan line under it, and Escape ends the choice.
#include "sandwich/face_sides.h"

#include <set>

#include "editor/transcript.h"
#include "floor_fixture.h"

namespace {

using sandwichtest::FloorTest;

struct FaceSides : FloorTest {
    // The model up to the side choice, the sides then chosen by the script's picks.
    int Choose(const std::wstring& picks) {
        wall_composition c = ThreeLayers();
        BuildModel(c);
        FreeCompositionLayers(&c);
        for (int w = 0; w < model.walls.count; ++w) Walls(model)[w].flags &= ~(WALL_SETTLED | WALL_FLIPPED);
        Input(picks);
        qx::clear_transcript();
        return ChooseWallSides(&model, 0);
    }
    int Flags(int w) const { return Walls(model)[w].flags & (WALL_SETTLED | WALL_FLIPPED); }
    // The entities highlighted now.
    static std::set<std::array<std::int64_t, 2>> Lit() {
        const auto& list = qx::transcript().highlighted;
        return {list.begin(), list.end()};
    }
    static std::size_t Count(const std::wstring& text) {
        std::size_t n = 0;
        for (std::size_t at = qx::transcript().text.find(text); at != std::wstring::npos;
             at = qx::transcript().text.find(text, at + 1))
            ++n;
        return n;
    }
};

// Picking the P face of one wall of an L pair flips both: the picked face and the one continuing it become L.
TEST_F(FaceSides, PickedFaceCarriesAroundTheCorner) {
    Run({{0, 0}, {4, 0}, {4, 3}});
    ASSERT_EQ(Choose(L"2,-0.15\n"), 0);
    EXPECT_EQ(Flags(0), WALL_SETTLED | WALL_FLIPPED);
    EXPECT_EQ(Flags(1), WALL_SETTLED | WALL_FLIPPED);
    EXPECT_EQ(Count(L"Pick the wall edge"), 1u);
    EXPECT_TRUE(Lit().empty());
    // Sorted again, the face that was picked leads.
    SortWallEdges(&model);
    EXPECT_EQ(At(Edges(model)[Walls(model)[WallStartingAt(0, -0.15, SIDE_NONE)].first_edge].start), L"(0.000,-0.150)");
}

TEST_F(FaceSides, PickedFaceLKeepsTheDrawnSides) {
    Run({{0, 0}, {4, 0}, {4, 3}, {0, 3}}, true);
    ASSERT_EQ(Choose(L"2,0.15\n"), 0);
    for (int w = 0; w < 4; ++w) EXPECT_EQ(Flags(w), WALL_SETTLED) << w;
}

// In a T the walk stops where a face meets a cap: the wall not reached stays highlighted and is asked for, with the
// number of its highlighted edges.
TEST_F(FaceSides, WallNotReachedIsAskedAgain) {
    std::vector<seg_data*> through = Run({{0, 0}, {6, 0}});
    OpenFace(through[0], L"PL1", 2.85, 3.15);
    Run({{3, -0.15}, {3, -3}}, false, false, true);
    ASSERT_EQ(Choose(L"1,0.15\n2.85,-1\n"), 0);
    EXPECT_EQ(Count(L"Pick the wall edge"), 2u);
    EXPECT_NE(qx::transcript().text.find(L"2 edges are still highlighted. Pick the next one."), std::wstring::npos);
    EXPECT_EQ(Flags(WallStartingAt(0, 0.15)), WALL_SETTLED);
    const int stem = WallStartingAt(2.85, -0.15, SIDE_NONE);
    ASSERT_GE(stem, 0);
    EXPECT_EQ(Flags(stem), WALL_SETTLED | WALL_FLIPPED);
    EXPECT_TRUE(Lit().empty());
}

// A pick beside every wall, on a cap or on an opening asks again; Escape ends the choice with nothing highlighted.
TEST_F(FaceSides, EscapeEndsTheChoice) {
    std::vector<seg_data*> wall = Run({{0, 0}, {4, 0}});
    OpenFace(wall[0], L"LL1", 1.5, 2.5);
    OpenFace(wall[0], L"PL1", 1.5, 2.5);
    Reveal({{{1.5, 0.15}, {1.5, -0.15}}, {{2.5, 0.15}, {2.5, -0.15}}}, L"TKWAL012S");
    const std::vector<std::wstring> before = Summary(true, nullptr);
    ASSERT_EQ(Choose(L"9,9\n0,0\n1.5,0\n<esc>\n"), -1);
    EXPECT_EQ(Summary(true, nullptr), before);
    EXPECT_EQ(Count(L"Pick the wall edge"), 4u);
    EXPECT_EQ(Flags(0), 0);
    EXPECT_TRUE(Lit().empty());
}

// A picked wire outline stands for the plan line under the pick point.
TEST_F(FaceSides, WireOutlineStandsForThePlanLine) {
    Run({{0, 0}, {4, 0}, {4, 3}});
    // Without the faces the wire outline is the newest entity along the face lines.
    ads_name ent;
    for (bool more = acdbEntNext(nullptr, ent) == RTNORM; more; more = acdbEntNext(ent, ent) == RTNORM) {
        if (std::wstring(JGetEntString(ent, nullptr, RTDXF0)) == L"3DFACE") acdbEntDel(ent);
    }
    Input(L"2,-0.15\n");
    ads_name picked;
    ASSERT_EQ(PickWallEntity(L"Pick: ", picked), RTNORM);
    EXPECT_EQ(std::wstring(JGetEntString(picked, nullptr, RTDXF0)), L"LINE");
    EXPECT_EQ(Code(picked), L"PL1");
    ASSERT_EQ(Choose(L"2,-0.15\n"), 0);
    EXPECT_EQ(Flags(0), WALL_SETTLED | WALL_FLIPPED);
}

// Automatic: nothing is asked, the first open wall keeps its sides and the others follow it.
TEST_F(FaceSides, AutomaticAsksNothing) {
    Run({{0, 0}, {4, 0}, {4, 3}});
    Run({{10, 0}, {14, 0}});
    wall_composition c = ThreeLayers();
    ASSERT_EQ(BuildModel(c), 0);
    FreeCompositionLayers(&c);
    EXPECT_EQ(qx::transcript().text.find(L"Pick"), std::wstring::npos);
    for (int w = 0; w < 3; ++w) EXPECT_EQ(Flags(w), WALL_SETTLED);
}

TEST_F(FaceSides, FlipSwapsFacesFromTheEdgeOn) {
    Run({{0, 0}, {4, 0}});
    wall_composition c = ThreeLayers();
    ASSERT_EQ(BuildModel(c), 0);
    FreeCompositionLayers(&c);
    FlipWallSides(&model, 1);
    EXPECT_EQ(Edges(model)[0].side, SIDE_L);
    EXPECT_EQ(Edges(model)[1].side, SIDE_L);
    EXPECT_EQ(Edges(model)[2].side, SIDE_NONE);
}

}  // namespace
