// Tile sets: a part's members split by the 8th character of their layer name.
#include "support/tile_sets.h"

#include "part_drawing.h"
#include "support/layer_states.h"
#include "support/part_recording.h"
#include "support/parts.h"

namespace {

using supporttest::Ent;
using V = std::vector<std::wstring>;

struct TileSets : supporttest::PartDrawing {
    tile_sets sets{};
    V Set(int i) {
        V out;
        ads_name ent;
        for (long k = 0; acedSSName(sets.set[i], k, ent) == RTNORM; ++k) out.push_back(Named(ent).handle);
        return out;
    }
};

// Plan lines, faces, the wire outline and anything else go to sets 1 to 4; set 0 holds the whole part. A locked
// member is still taken.
TEST_F(TileSets, MembersAreSplitByLayerSuffix) {
    const Ent marker = Point();
    const Ent plan = Line(L"$T1", L"ABCDEFG2S");
    const Ent face = Line(L"$T1", L"ABCDEFG3", 1);
    const Ent axis = Line(L"$T1", L"ABCDEFGM", 2);
    const Ent hatch = Line(L"$T1", L"ABCDEFGH", 3);
    const Ent shortname = Line(L"$T1", L"WALL", 4);
    ASSERT_EQ(MakePartFromNewEnts(L"$T1", marker.name), 0);
    JSetLayerState(L"ABCDEFG3", LAYER_LOCKED, 1);

    EXPECT_EQ(JGetSeparateTileSet(L"$T1", &sets), RTNORM);
    EXPECT_EQ(Set(TILE_ALL), (V{plan.handle, face.handle, axis.handle, hatch.handle, shortname.handle}));
    EXPECT_EQ(Set(TILE_PLAN), (V{plan.handle}));
    EXPECT_EQ(Set(TILE_FACE), (V{face.handle}));
    EXPECT_EQ(Set(TILE_AXIS), (V{axis.handle}));
    EXPECT_EQ(Set(TILE_OTHER), (V{hatch.handle, shortname.handle}));
    EXPECT_EQ(JFreeTileSets(&sets), RTNORM);

    // The same through one of the members.
    EXPECT_EQ(JGetEntTileSets(axis.name, &sets), RTNORM);
    EXPECT_EQ(Set(TILE_ALL).size(), 5u);
    EXPECT_EQ(JFreeTileSets(&sets), RTNORM);
    EXPECT_EQ(JFreeTileSets(&sets), RTERROR) << "the sets are gone";
}

// A part whose members are all erased answers RTCAN with five empty sets; so does an entity of no part.
TEST_F(TileSets, PartWithoutEntitiesGivesEmptySets) {
    const Ent marker = Point();
    const Ent a = Line(L"$T2", L"ABCDEFG2S");
    ASSERT_EQ(MakePartFromNewEnts(L"$T2", marker.name), 0);
    ASSERT_EQ(acdbEntDel(a.name), RTNORM);
    EXPECT_EQ(JGetSeparateTileSet(L"$T2", &sets), RTCAN);
    for (int i = 0; i < TILE_SET_COUNT; ++i) EXPECT_TRUE(Set(i).empty()) << i;
    EXPECT_EQ(JFreeTileSets(&sets), RTNORM);

    const Ent lone = Line();
    EXPECT_EQ(JGetEntTileSets(lone.name, &sets), RTCAN);
    EXPECT_EQ(JFreeTileSets(&sets), RTNORM);
}

// A part of an older drawing is read from its handle list.
TEST_F(TileSets, OlderPartComesFromItsList) {
    const Ent a = Line(L"$T3", L"ABCDEFG2S"), b = Line(L"$T3", L"ABCDEFG3", 1);
    WriteList(L"$T3", {a.handle, b.handle});
    ads_name whole{0, 0};
    EXPECT_EQ(JGetWholeTileSet(L"$T3", whole), 1);
    EXPECT_EQ(Members(whole), (V{a.handle, b.handle}));
}

}  // namespace
