// Symbol tables and dictionaries through ADS: walking order, record shapes, cursors.
#include <gtest/gtest.h>

#include "drawing_fixture.h"

namespace {

using adstest::Drawing;
using adstest::Find;
using adstest::MakeLine;
using adstest::Rb;
using adstest::StringAt;

std::vector<std::wstring> Walk(const wchar_t* table) {
    std::vector<std::wstring> names;
    for (Rb rec(acdbTblNext(table, 1)); rec; rec.reset(acdbTblNext(table, 0))) names.push_back(StringAt(rec.get(), 2));
    return names;
}

TEST(Tables, WalkingAndSearching) {
    Drawing dwg;
    ads_name e;
    MakeLine(e, 0, 0, 1, 0, L"WALLS");
    EXPECT_EQ(Walk(L"LAYER"), (std::vector<std::wstring>{L"0", L"WALLS"}));
    EXPECT_EQ(Walk(L"ltype"), std::vector<std::wstring>{L"Continuous"}) << "no BYBLOCK, no BYLAYER";
    Rb bylayer(acdbTblSearch(L"LTYPE", L"BYLAYER", 0));
    EXPECT_NE(bylayer, nullptr);
    EXPECT_EQ(Walk(L"BLOCK"), std::vector<std::wstring>{}) << "spaces are not listed";
    EXPECT_EQ(Rb(acdbTblNext(L"NOTATABLE", 1)), nullptr);

    Rb layer(acdbTblSearch(L"LAYER", L"walls", 1));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(adstest::Codes(layer.get()).front(), 0);
    EXPECT_EQ(StringAt(layer.get(), 0), L"LAYER");
    EXPECT_EQ(Find(layer.get(), 62)->resval.rint, 7);
    EXPECT_EQ(StringAt(layer.get(), 6), L"Continuous");
    EXPECT_EQ(Rb(acdbTblNext(L"LAYER", 0)), nullptr) << "search with setnext moves the cursor";

    ads_name rec;
    EXPECT_EQ(acdbTblObjName(L"LAYER", L"WALLS", rec), RTNORM);
    Rb rec_list(acdbEntGet(rec));
    EXPECT_EQ(StringAt(rec_list.get(), 0), L"LAYER");
    EXPECT_EQ(acdbTblObjName(L"LAYER", L"NONE", rec), RTERROR);
    EXPECT_EQ(acdbRegApp(L""), RTERROR);
    EXPECT_EQ(acdbRegApp(L"BAD*NAME"), RTERROR);
}

TEST(Tables, ArcAnglesAreRadiansInListsAndDegreesInTheDrawing) {
    Drawing dwg;
    ads_point c{0, 0, 0};
    ads_name arc;
    adstest::Make(acutBuildList(RTDXF0, L"ARC", 10, c, 40, 1.0, 50, 0.5, 51, 2.0, 0), arc);
    Rb rb(acdbEntGet(arc));
    EXPECT_NEAR(Find(rb.get(), 50)->resval.rreal, 0.5, 1e-12);
    Rb mod(acutBuildList(-1, arc, 51, 3.0, 0));
    ASSERT_EQ(acdbEntMod(mod.get()), RTNORM);
    rb.reset(acdbEntGet(arc));
    EXPECT_NEAR(Find(rb.get(), 51)->resval.rreal, 3.0, 1e-12);
}

TEST(Dictionaries, CursorsAndRefusals) {
    Drawing dwg;
    ads_name nod, a, b;
    acdbNamedObjDict(nod);
    adstest::Make(acutBuildList(RTDXF0, L"XRECORD", 1, L"a", 0), a);
    adstest::Make(acutBuildList(RTDXF0, L"XRECORD", 1, L"b", 0), b);
    ASSERT_EQ(acdbDictAdd(nod, L"K_A", a), RTNORM);
    ASSERT_EQ(acdbDictAdd(nod, L"K_B", b), RTNORM);
    EXPECT_EQ(acdbDictAdd(nod, L"K_C", a), RTERROR) << "already in a dictionary";
    ads_name line;
    MakeLine(line, 0, 0, 1, 1);
    EXPECT_EQ(acdbDictAdd(nod, L"K_LINE", line), RTERROR) << "an entity belongs to its space";
    EXPECT_EQ(acdbDictAdd(line, L"K", a), RTERROR) << "not a dictionary";

    Rb found(acdbDictSearch(nod, L"k_a", 1));
    ASSERT_NE(found, nullptr);
    Rb next(acdbDictNext(nod, 0));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(StringAt(next.get(), 1), L"b");
    EXPECT_EQ(Rb(acdbDictNext(nod, 0)), nullptr);
    ASSERT_EQ(acdbDictRemove(nod, L"K_A"), RTNORM);
    EXPECT_EQ(Rb(acdbDictSearch(nod, L"K_A", 0)), nullptr);
    EXPECT_EQ(acdbDictAdd(nod, L"K_A2", a), RTNORM) << "a removed object can be added again";
}

// Layers and named UCSs are made from lists as table records: a name the table does not hold, a loaded linetype.
TEST(Tables, LayerAndUcsRecordsMadeFromLists) {
    Drawing dwg;
    Rb layer(acutBuildList(RTDXF0, L"LAYER", 2, L"WALLS", 62, 3, 0));
    EXPECT_EQ(acdbEntMake(layer.get()), RTNORM);
    Rb made(acdbTblSearch(L"LAYER", L"walls", 0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Find(made.get(), 62)->resval.rint, 3);
    EXPECT_EQ(StringAt(made.get(), 6), L"Continuous");
    EXPECT_EQ(acdbEntMake(layer.get()), RTERROR) << "the name is taken";
    Rb dashed(acutBuildList(RTDXF0, L"LAYER", 2, L"HIDDEN", 6, L"DASHED", 0));
    EXPECT_EQ(acdbEntMake(dashed.get()), RTERROR) << "the linetype is not loaded";
    EXPECT_EQ(Rb(acdbTblSearch(L"LAYER", L"HIDDEN", 0)), nullptr);

    const ads_point origin{0, 0, 3}, x_axis{1, 0, 0}, y_axis{0, 1, 0};
    Rb ucs(acutBuildList(RTDXF0, L"UCS", 2, L"02", 10, origin, 11, x_axis, 12, y_axis, 0));
    EXPECT_EQ(acdbEntMake(ucs.get()), RTNORM);
    Rb found(acdbTblSearch(L"UCS", L"02", 0));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Find(found.get(), 10)->resval.rpoint[2], 3.0);
}

}  // namespace
