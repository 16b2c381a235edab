// Selection sets without user input: "X" with filters, "L", "P", the table limit and stale names.
#include <gtest/gtest.h>

#include "drawing_fixture.h"
#include "editor/selection_sets.h"
#include "editor/transcript.h"

namespace {

using adstest::Drawing;
using adstest::Make;
using adstest::MakeLine;
using adstest::Rb;
using adstest::SameName;

struct SelectionTest : ::testing::Test {
    Drawing dwg;
    ads_name e[6];
    void SetUp() override {
        qx::free_all_selection_sets();
        qx::clear_transcript();
        for (const wchar_t* app : {L"QX_WW", L"QX_OP1", L"QX_DD", L"OTHER"}) acdbRegApp(app);
        ads_point o{0, 0, 0}, p{1, 0, 0};
        // 0: wall line on floor 01 with QX_WW; 1: same layer, QX_WW and QX_OP1; 2: arc on floor 02 with QX_DD;
        // 3: line on 2ABCDE01 without xdata; 4: circle on "0" with OTHER; 5: line on floor 01 with QX_WW, erased.
        Make(acutBuildList(RTDXF0, L"LINE", 8, L"WALL201", 10, o, 11, p, -3, 1001, L"QX_WW", 1000, L"a", 0), e[0]);
        Make(acutBuildList(RTDXF0, L"LINE", 8, L"wall201", 10, o, 11, p, -3, 1001, L"QX_WW", 1000, L"b", 1001,
                           L"QX_OP1", 1070, 1, 0),
             e[1]);
        Make(acutBuildList(RTDXF0, L"ARC", 8, L"WALL202", 10, o, 40, 1.0, 50, 0.0, 51, 1.0, -3, 1001, L"QX_DD", 1000,
                           L"c", 0),
             e[2]);
        Make(acutBuildList(RTDXF0, L"LINE", 8, L"2ABCDE01", 62, 3, 10, o, 11, p, 0), e[3]);
        Make(acutBuildList(RTDXF0, L"CIRCLE", 10, o, 40, 2.0, -3, 1001, L"OTHER", 1000, L"d", 0), e[4]);
        Make(acutBuildList(RTDXF0, L"LINE", 8, L"WALL201", 10, o, 11, p, -3, 1001, L"QX_WW", 1000, L"e", 0), e[5]);
        acdbEntDel(e[5]);
    }
    void TearDown() override { qx::free_all_selection_sets(); }

    // Indices of the fixture's entities in a set, in set order.
    std::vector<int> Members(const ads_name ss) {
        std::vector<int> out;
        long n = -1;
        EXPECT_EQ(acedSSLength(ss, &n), RTNORM);
        for (long i = 0; i < n; ++i) {
            ads_name m;
            acedSSName(ss, i, m);
            for (int k = 0; k < 6; ++k)
                if (SameName(m, e[k])) out.push_back(k);
        }
        return out;
    }
};

struct FilterCase {
    const char* what;
    resbuf* (*filter)();
    std::vector<int> expected;  // empty: RTERROR
};

const FilterCase kFilterCases[] = {
    {"type list", [] { return acutBuildList(RTDXF0, L"LINE,ARC", 0); }, {0, 1, 2, 3}},
    {"layer wildcards, any case", [] { return acutBuildList(8, L"?????01,2*", 0); }, {0, 1, 3}},
    {"one application", [] { return acutBuildList(-3, 1001, L"QX_WW", 0); }, {0, 1}},
    {"two applications must both be there", [] { return acutBuildList(-3, 1001, L"QX_WW", 1001, L"QX_OP*", 0); }, {1}},
    {"pattern list of applications", [] { return acutBuildList(-3, 1001, L"QX_WW,QX_OP*,QX_DD", 0); }, {0, 1, 2}},
    {"AND of layer and application",
     [] { return acutBuildList(-4, L"<AND", 8, L"?????01,2*", -3, 1001, L"QX_WW,QX_DD", -4, L"AND>", 0); },
     {0, 1}},
    {"OR of two -3 groups",
     [] { return acutBuildList(-4, L"<OR", -3, 1001, L"QX_DD", -3, 1001, L"OTHER", -4, L"OR>", 0); },
     {2, 4}},
    {"OR of application lists, any case, then a layer",
     [] {
         return acutBuildList(-4, L"<OR", -3, 1001, L"qx_ww,NONE", -3, 1001, L"QX_D?", -4, L"OR>", 8, L"WALL202", 0);
     },
     {2}},
    {"OR of application tests, one asking for two",
     [] { return acutBuildList(-4, L"<OR", -3, 1001, L"QX_DD", -3, 1001, L"QX_WW", 1001, L"QX_OP1", -4, L"OR>", 0); },
     {1, 2}},
    {"OR of an application test and a type",
     [] { return acutBuildList(-4, L"<OR", -3, 1001, L"OTHER", RTDXF0, L"ARC", -4, L"OR>", 0); },
     {2, 4}},
    {"NOT of an OR of application tests",
     [] {
         return acutBuildList(-4, L"<NOT", -4, L"<OR", -3, 1001, L"QX_WW", -3, 1001, L"QX_DD", -4, L"OR>", -4, L"NOT>",
                              0);
     },
     {3, 4}},
    {"OR of application tests left open",
     [] { return acutBuildList(-4, L"<OR", -3, 1001, L"QX_DD", -3, 1001, L"OTHER", 0); },
     {}},
    {"NOT inside AND",
     [] {
         return acutBuildList(-4, L"<and", RTDXF0, L"LINE", -4, L"<not", -3, 1001, L"QX_OP1", -4, L"not>", -4, L"and>",
                              0);
     },
     {0, 3}},
    {"colour BYLAYER is 256", [] { return acutBuildList(RTDXF0, L"LINE", 62, 256, 0); }, {0, 1}},
    {"relational", [] { return acutBuildList(-4, L">=", 40, 1.5, 0); }, {4}},
    {"nothing matches", [] { return acutBuildList(8, L"NOPE*", 0); }, {}},
    {"unbalanced group", [] { return acutBuildList(-4, L"<OR", 8, L"0", 0); }, {}},
};

TEST_F(SelectionTest, AllWithFiltersSelectsExactlyTheMatches) {
    for (const FilterCase& c : kFilterCases) {
        Rb filter(c.filter());
        ads_name ss{-7, -7};
        const int status = acedSSGet(L"_X", nullptr, nullptr, filter.get(), ss);
        if (c.expected.empty()) {
            EXPECT_EQ(status, RTERROR) << c.what;
            EXPECT_EQ(ss[0], -7) << c.what;
            continue;
        }
        ASSERT_EQ(status, RTNORM) << c.what;
        EXPECT_EQ(Members(ss), c.expected) << c.what;
        acedSSFree(ss);
    }
    EXPECT_EQ(qx::open_selection_set_count(), 0);
}

TEST_F(SelectionTest, HighlightingASetHighlightsItsMembers) {
    ads_name ss;
    ASSERT_EQ(acedSSAdd(e[0], nullptr, ss), RTNORM);
    acedSSAdd(e[2], ss, ss);
    acedRedraw(ss, kRedrawHighlight);
    EXPECT_EQ(qx::transcript().highlighted.size(), 2u);
    acedRedraw(e[0], kRedrawUnhighlight);
    ASSERT_EQ(qx::transcript().highlighted.size(), 1u);
    EXPECT_EQ((*qx::transcript().highlighted.begin())[0], e[2][0]);
    acedRedraw(ss, kRedrawUnhighlight);
    EXPECT_TRUE(qx::transcript().highlighted.empty());
}

TEST_F(SelectionTest, LastAndPrevious) {
    ads_name last, prev;
    ASSERT_EQ(acedSSGet(L"L", nullptr, nullptr, nullptr, last), RTNORM);
    EXPECT_EQ(Members(last), std::vector<int>{4});
    Rb filter(acutBuildList(-3, 1001, L"QX_DD", 0));
    ads_name dd;
    ASSERT_EQ(acedSSGet(L"X", nullptr, nullptr, filter.get(), dd), RTNORM);
    ASSERT_EQ(acedSSGet(L"_P", nullptr, nullptr, nullptr, prev), RTNORM);
    EXPECT_EQ(Members(prev), std::vector<int>{2});
}

TEST_F(SelectionTest, NamesOfSetsAndEntitiesAreToldApart) {
    ads_name ss;
    ASSERT_EQ(acedSSAdd(nullptr, nullptr, ss), RTNORM);  // an empty set
    long n = -1;
    EXPECT_EQ(acedSSLength(ss, &n), RTNORM);
    EXPECT_EQ(n, 0);
    ASSERT_EQ(acedSSAdd(e[0], ss, ss), RTNORM);
    ASSERT_EQ(acedSSAdd(e[0], ss, ss), RTNORM);  // no duplicates
    ASSERT_EQ(acedSSAdd(e[3], ss, ss), RTNORM);
    EXPECT_EQ(Members(ss), (std::vector<int>{0, 3}));
    EXPECT_EQ(acedSSMemb(e[3], ss), RTNORM);
    EXPECT_EQ(acedSSMemb(e[1], ss), RTERROR);
    EXPECT_EQ(acedSSDel(e[1], ss), RTERROR);
    EXPECT_EQ(acedSSDel(e[0], ss), RTNORM);
    EXPECT_EQ(Members(ss), std::vector<int>{3});
    ads_name out{9, 9};
    EXPECT_EQ(acedSSName(ss, 1, out), RTERROR);
    EXPECT_EQ(out[0], 9);

    n = 77;
    EXPECT_EQ(acedSSLength(e[0], &n), RTERROR) << "an entity name is not a set";
    EXPECT_EQ(n, 77);
    EXPECT_EQ(acedSSAdd(e[5], ss, ss), RTERROR) << "an erased entity";
    EXPECT_EQ(acedSSAdd(ss, ss, ss), RTERROR) << "a set name is not an entity";
    EXPECT_EQ(acedSSFree(e[0]), RTERROR);
    EXPECT_EQ(acedSSFree(ss), RTNORM);
    EXPECT_EQ(acedSSFree(ss), RTERROR) << "freeing a freed set";
    EXPECT_EQ(acedSSLength(ss, &n), RTERROR);
}

// A set takes the sub-entities of a live entity (attributes, vertices, its sequence end), not those of an erased one.
TEST_F(SelectionTest, SubEntitiesJoinASet) {
    ads_point o{0, 0, 0}, p{1, 0, 0};
    ads_name polyline, vertex, seqend, ss;
    Make(acutBuildList(RTDXF0, L"POLYLINE", 66, 1, 10, o, 0), polyline);
    Make(acutBuildList(RTDXF0, L"VERTEX", 10, o, 0), vertex);
    Make(acutBuildList(RTDXF0, L"VERTEX", 10, p, 0), vertex);
    Make(acutBuildList(RTDXF0, L"SEQEND", 0), seqend);
    ASSERT_EQ(acdbEntLast(polyline), RTNORM);
    ASSERT_EQ(acdbEntNext(polyline, vertex), RTNORM);
    ASSERT_EQ(acedSSAdd(polyline, nullptr, ss), RTNORM);
    EXPECT_EQ(acedSSAdd(vertex, ss, ss), RTNORM);
    long n = 0;
    EXPECT_EQ(acedSSLength(ss, &n), RTNORM);
    EXPECT_EQ(n, 2);
    acdbEntDel(polyline);
    ads_name fresh;
    EXPECT_EQ(acedSSAdd(vertex, nullptr, fresh), RTERROR) << "the polyline is erased";
}

TEST_F(SelectionTest, AtMost128SetsAreOpen) {
    std::vector<std::array<std::int64_t, 2>> sets(128);
    for (auto& s : sets) ASSERT_EQ(acedSSAdd(e[0], nullptr, s.data()), RTNORM);
    ads_name more{5, 5};
    EXPECT_EQ(acedSSAdd(nullptr, nullptr, more), RTERROR);
    EXPECT_EQ(acedSSGet(L"X", nullptr, nullptr, nullptr, more), RTERROR);
    EXPECT_EQ(more[0], 5);
    ASSERT_EQ(acedSSFree(sets[3].data()), RTNORM);
    EXPECT_EQ(acedSSGet(L"X", nullptr, nullptr, nullptr, more), RTNORM);
    EXPECT_EQ(Members(more), (std::vector<int>{0, 1, 2, 3, 4}));
}

}  // namespace
