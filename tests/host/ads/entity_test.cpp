// Entities through ADS: list shape, xdata rules, erase toggle, walking order, blocks made entity by entity, undo.
#include <gtest/gtest.h>

#include <limits>

#include "ads/ads_hooks.h"
#include "db/database.h"
#include "drawing_fixture.h"

namespace {

using adstest::Codes;
using adstest::Drawing;
using adstest::Find;
using adstest::MakeLine;
using adstest::Rb;
using adstest::SameName;
using adstest::StringAt;

// GoogleTest builds a fresh fixture for each test, so every test starts with its own drawing. The
// tests never name dwg: the ADS calls work on the current drawing, which has to exist for as long
// as the body runs.
struct EntityTest : ::testing::Test {
    Drawing dwg;
};

TEST_F(EntityTest, LineListHasTheHostShape) {
    ads_name line;
    MakeLine(line, 0, 0, 5, 0, L"WALL2S");
    Rb rb(acdbEntGet(line));
    // The whole sequence is compared, so an extra, missing or moved group fails the test. Colour
    // (62) and linetype (6) are absent because the line was given neither.
    EXPECT_EQ(Codes(rb.get()), (std::vector<int>{-1, 0, 330, 5, 8, 10, 11, 210}));
    EXPECT_EQ(StringAt(rb.get(), 8), L"WALL2S");
    EXPECT_TRUE(SameName(Find(rb.get(), -1)->resval.rlname, line));
    // The handle in group 5 is text. Looking it up must lead back to the same entity name, which
    // proves that the two ways of naming an entity agree.
    ads_name by_handle;
    ASSERT_EQ(acdbHandEnt(Find(rb.get(), 5)->resval.rstring, by_handle), RTNORM);
    EXPECT_TRUE(SameName(by_handle, line));
    EXPECT_NE(Rb(acdbTblSearch(L"LAYER", L"wall2s", 0)), nullptr) << "missing layer created on demand";
}

TEST_F(EntityTest, ColourAndLinetypeListedOnlyWhenNotBylayer) {
    ads_point a{0, 0, 0}, b{1, 0, 0};
    // Colour 256 and linetype BYLAYER are the defaults written out. They are accepted on input but
    // must not come back in the list.
    Rb made(acutBuildList(RTDXF0, L"LINE", 62, 256, 6, L"BYLAYER", 10, a, 11, b, 0));
    ASSERT_EQ(acdbEntMake(made.get()), RTNORM);
    ads_name last;
    acdbEntLast(last);
    Rb rb(acdbEntGet(last));
    EXPECT_EQ(Find(rb.get(), 62), nullptr);
    EXPECT_EQ(Find(rb.get(), 6), nullptr);

    // The leading -1 group names the entity to change. Groups left out of the list, such as the
    // end points, keep their values, as the codes below show.
    Rb red(acutBuildList(-1, last, 62, 1, 6, L"CONTINUOUS", 0));
    ASSERT_EQ(acdbEntMod(red.get()), RTNORM);
    Rb after(acdbEntGet(last));
    // The order belongs to the host and not to the caller: 62 was given before 6, yet 6 is listed
    // first, and both stand between the layer and the first point.
    EXPECT_EQ(Codes(after.get()), (std::vector<int>{-1, 0, 330, 5, 8, 6, 62, 10, 11, 210}));
}

TEST_F(EntityTest, RefusedListsMakeNothing) {
    // Registered so that the lists using APP_OK below are refused for their braces or their long
    // string, not for an unknown application.
    acdbRegApp(L"APP_OK");
    ads_point a{0, 0, 0}, b{1, 0, 0};
    // 300 characters is more than the 255 that an xdata string in group 1000 may hold.
    std::string big(300, 'x');
    std::wstring long_text(big.begin(), big.end());
    resbuf* lists[] = {
        acutBuildList(RTDXF0, L"LINE", 10, a, 0),                                          // no end point
        acutBuildList(RTDXF0, L"LINE", 6, L"DASHDOT9", 10, a, 11, b, 0),                   // linetype not loaded
        acutBuildList(RTDXF0, L"LINE", 10, a, 11, b, -3, 1001, L"NOT_REGISTERED", 0),      // xdata of unknown app
        acutBuildList(RTDXF0, L"LINE", 10, a, 11, b, -3, 1001, L"APP_OK", 1002, L"{", 0),  // braces unbalanced
        acutBuildList(RTDXF0, L"LINE", 10, a, 11, b, -3, 1001, L"APP_OK", 1000, long_text.c_str(), 0),
        acutBuildList(RTDXF0, L"INSERT", 2, L"NO_SUCH_BLOCK", 10, a, 0),
        acutBuildList(RTDXF0, L"VERTEX", 10, a, 0),  // no open polyline
        acutBuildList(RTDXF0, L"ENDBLK", 0),         // no open block
        acutBuildList(RTDXF0, L"WIDGET", 10, a, 0),
        acutBuildList(RTDXF0, L"TEXT", 10, a, 40, 1.0, 1, L"x", 7, L"NO_STYLE", 0),
        acutBuildList(RTDXF0, L"LINE", 62, 300, 10, a, 11, b, 0),
    };
    for (resbuf* list : lists) {
        // A real call would overwrite these values, so finding -9 afterwards shows that a refused
        // list does not touch the caller's name.
        ads_name sentinel{-9, -9};
        EXPECT_EQ(acdbEntMakeX(list, sentinel), RTERROR) << StringAt(list, 0);
        EXPECT_EQ(sentinel[0], -9) << "no name on failure";
        // The array holds plain pointers with no Rb to own them, so each list is released here,
        // whether or not the checks passed.
        acutRelRb(list);
    }
    // The drawing began empty, so a last entity could exist only if one of the refused lists had
    // left something behind.
    ads_name last{7, 7};
    EXPECT_EQ(acdbEntLast(last), RTERROR);
    EXPECT_EQ(last[0], 7);  // untouched on failure
}

TEST_F(EntityTest, InjectedFailuresRefuseTheNextEntmakes) {
    // The count is used up by the first call. The same list succeeds the second time, so the first
    // failure came from the injection and not from the data.
    qx::fail_next_entmakes(1);
    ads_point a{0, 0, 0}, b{1, 0, 0};
    Rb list(acutBuildList(RTDXF0, L"LINE", 10, a, 11, b, 0));
    EXPECT_EQ(acdbEntMake(list.get()), RTERROR);
    EXPECT_EQ(acdbEntMake(list.get()), RTNORM);
}

TEST_F(EntityTest, EntModReplacesOnlyTheNamedApplications) {
    acdbRegApp(L"QA");
    acdbRegApp(L"QB");
    ads_point a{0, 0, 0}, b{1, 0, 0};
    ads_name e;
    adstest::Make(acutBuildList(RTDXF0, L"LINE", 10, a, 11, b, -3, 1001, L"QA", 1000, L"a1", 1001, L"QB", 1070, 5, 0),
                  e);
    // Only QA is named. Its one string a1 gives way to two, while QB is left out of the list and
    // must survive.
    Rb mod(acutBuildList(-1, e, -3, 1001, L"QA", 1000, L"a2", 1000, L"a3", 0));
    ASSERT_EQ(acdbEntMod(mod.get()), RTNORM);
    // The second argument of acdbEntGetX is a list of application name patterns; the star asks for
    // the xdata of every application.
    Rb all(acutBuildList(RTSTR, L"*", 0));
    Rb rb(acdbEntGetX(e, all.get()));
    const resbuf* x = Find(rb.get(), -3);
    ASSERT_NE(x, nullptr);
    // QA is replaced in its place; QB keeps its value.
    EXPECT_EQ(Codes(x), (std::vector<int>{-3, 1001, 1000, 1000, 1001, 1070}));
    // The last argument counts occurrences from zero, so 1 picks the second 1001 group, which is
    // QB, and on the next line the second string, a3.
    EXPECT_EQ(StringAt(x, 1001, 1), L"QB");
    EXPECT_EQ(StringAt(x, 1000, 1), L"a3");

    Rb only_b(acutBuildList(RTSTR, L"q[b]", 0));  // wildcards, any case
    Rb rb_b(acdbEntGetX(e, only_b.get()));
    EXPECT_EQ(Codes(Find(rb_b.get(), -3)), (std::vector<int>{-3, 1001, 1070}));
    Rb none(acutBuildList(RTSTR, L"NOPE", 0));
    // When no application matches, the -3 group itself is missing; it is not present and empty.
    Rb rb_none(acdbEntGetX(e, none.get()));
    EXPECT_EQ(Find(rb_none.get(), -3), nullptr);
}

TEST_F(EntityTest, XdataOverTheLimitOrOfUnregisteredAppIsRefused) {
    acdbRegApp(L"BIG");
    ads_name e;
    MakeLine(e, 0, 0, 1, 0);
    // 2 + 3 for the application, then 70 strings of 2 + 230 bytes: 16245 bytes; one more string passes the limit.
    std::wstring chunk(230, L'x');
    // The list is too long for one acutBuildList call, so it is joined from pieces. After release
    // the finished chain belongs to the Rb named fits.
    qx::RbBuilder b;
    b.add(acutBuildList(-1, e, -3, 1001, L"BIG", 0));
    for (int i = 0; i < 70; ++i) b.add(acutBuildList(1000, chunk.c_str(), 0));
    Rb fits(b.release());
    EXPECT_EQ(acdbEntMod(fits.get()), RTNORM);
    acdbRegApp(L"MORE");
    // The limit covers all applications of an entity together: MORE needs 5 + 232 = 237 bytes, and
    // 16245 + 237 = 16482 is above 16383.
    Rb over(acutBuildList(-1, e, -3, 1001, L"MORE", 1000, chunk.c_str(), 0));
    EXPECT_EQ(acdbEntMod(over.get()), RTERROR);
    // This would still fit, at 16245 + 5 + 3 = 16253 bytes, so the refusal can come only from the
    // name, which was never registered.
    Rb unknown(acutBuildList(-1, e, -3, 1001, L"UNKNOWN_APP", 1000, L"x", 0));
    EXPECT_EQ(acdbEntMod(unknown.get()), RTERROR);
    // One filter string can hold several patterns separated by commas, so a single read checks
    // both refused changes.
    Rb all(acutBuildList(RTSTR, L"MORE,UNKNOWN_APP", 0));
    Rb rb(acdbEntGetX(e, all.get()));
    EXPECT_EQ(Find(rb.get(), -3), nullptr) << "refused changes leave nothing behind";
}

// Infinite and undefined numbers are refused by entmake and entmod alike: no entity holds one, so every saved file
// reads back.
TEST_F(EntityTest, NonFiniteNumbersAreRefused) {
    const double inf = std::numeric_limits<double>::infinity();
    // Only x is infinite; one bad coordinate is enough to refuse the whole point and the list with
    // it.
    ads_point a{0, 0, 0}, far{inf, 0, 0};
    Rb made(acutBuildList(RTDXF0, L"LINE", 10, a, 11, far, 0));
    EXPECT_EQ(acdbEntMake(made.get()), RTERROR);
    ads_name e;
    MakeLine(e, 0, 0, 1, 0);
    Rb mod(acutBuildList(-1, e, 11, far, 0));
    EXPECT_EQ(acdbEntMod(mod.get()), RTERROR);
    // A LINE has no group 40, yet an undefined number there must still make the call fail.
    Rb radius(acutBuildList(-1, e, 40, std::numeric_limits<double>::quiet_NaN(), 0));
    EXPECT_EQ(acdbEntMod(radius.get()), RTERROR);
    Rb rb(acdbEntGet(e));
    // The line was made with its end at x = 1. Reading 1 back shows that the refused entmod calls
    // did not change the point.
    EXPECT_EQ(Find(rb.get(), 11)->resval.rpoint[0], 1);
}

TEST_F(EntityTest, EntModWorksOnApplicationRecords) {
    acdbRegApp(L"qx_app");  // stored in upper case
    ads_name app;
    // Entmod needs an entity name in group -1, and acdbTblObjName gives the name of the table
    // record itself.
    ASSERT_EQ(acdbTblObjName(L"APPID", L"QX_APP", app), RTNORM);
    Rb rb(acdbEntGet(app));
    EXPECT_EQ(StringAt(rb.get(), 2), L"QX_APP");
    Rb mod(acutBuildList(-1, app, -3, 1001, L"QX_APP", 1000, L"on the record", 0));
    EXPECT_EQ(acdbEntMod(mod.get()), RTNORM);
    EXPECT_EQ(acdbRegApp(L"QX_APP"), RTNORM) << "registering again is not an error";
}

TEST_F(EntityTest, EntDelTogglesAndErasedEntitiesAreHidden) {
    ads_name a, b;
    MakeLine(a, 0, 0, 1, 0);
    MakeLine(b, 0, 1, 1, 1);
    ASSERT_EQ(acdbEntDel(b), RTNORM);
    EXPECT_EQ(Rb(acdbEntGet(b)), nullptr);
    ads_name last;
    acdbEntLast(last);
    // The erased line b was made last, but acdbEntLast passes over it and answers the newest live
    // entity.
    EXPECT_TRUE(SameName(last, a));
    ads_name found;
    Rb rb_a(acdbEntGet(a));
    EXPECT_EQ(acdbHandEnt(L"ZZZ", found), RTERROR);
    ASSERT_EQ(acdbEntDel(b), RTNORM);  // second call restores
    Rb rb(acdbEntGet(b));
    EXPECT_NE(rb, nullptr);
    // Restoring b also gives it back its old place in the drawing order, so it is the last entity
    // again.
    acdbEntLast(last);
    EXPECT_TRUE(SameName(last, b));
}

TEST_F(EntityTest, EntNextWalksSubentitiesAndContinuesFromErased) {
    ads_point o{0, 0, 0}, p1{1, 0, 0}, p2{2, 1, 0};
    ads_name before, pline, after;
    MakeLine(before, 5, 5, 6, 6);
    // Flag 8 in group 70 makes this a 3D polyline. The header opens a sequence that stays pending
    // until SEQEND.
    Rb h(acutBuildList(RTDXF0, L"POLYLINE", 66, 1, 70, 8, 10, o, 0));
    ASSERT_EQ(acdbEntMake(h.get()), RTNORM);
    for (const double* p : {o, p1, p2}) {
        Rb v(acutBuildList(RTDXF0, L"VERTEX", 70, 32, 10, p, 0));
        ASSERT_EQ(acdbEntMake(v.get()), RTNORM);
    }
    EXPECT_EQ(acdbEntLast(pline), RTNORM);
    EXPECT_TRUE(SameName(pline, before)) << "the polyline exists only at SEQEND";
    Rb s(acutBuildList(RTDXF0, L"SEQEND", 0));
    ASSERT_EQ(acdbEntMake(s.get()), RTNORM);
    acdbEntLast(pline);

    // A block with an attribute definition is not needed for an INSERT with ATTRIBs.
    Rb blk(acutBuildList(RTDXF0, L"BLOCK", 2, L"TAG", 70, 2, 10, o, 0));
    ASSERT_EQ(acdbEntMake(blk.get()), RTNORM);
    Rb ln(acutBuildList(RTDXF0, L"LINE", 10, o, 11, p1, 0));
    ASSERT_EQ(acdbEntMake(ln.get()), RTNORM);
    Rb end(acutBuildList(RTDXF0, L"ENDBLK", 0));
    // ENDBLK answers RTKWORD instead of RTNORM when it succeeds, so a caller that tests only for
    // RTNORM would take a finished block for a failure.
    ASSERT_EQ(acdbEntMake(end.get()), RTKWORD);
    // Group 66 set to 1 announces attributes, so this insert stays open for the ATTRIB entities
    // until its own SEQEND.
    Rb ins(acutBuildList(RTDXF0, L"INSERT", 2, L"TAG", 66, 1, 10, p2, 0));
    ASSERT_EQ(acdbEntMake(ins.get()), RTNORM);
    for (const wchar_t* tag : {L"A", L"B"}) {
        Rb at(acutBuildList(RTDXF0, L"ATTRIB", 10, p2, 40, 1.0, 1, L"v", 2, tag, 0));
        ASSERT_EQ(acdbEntMake(at.get()), RTNORM);
    }
    Rb s2(acutBuildList(RTDXF0, L"SEQEND", 0));
    ASSERT_EQ(acdbEntMake(s2.get()), RTNORM);
    MakeLine(after, 9, 9, 8, 8);

    std::vector<std::wstring> walk;
    ads_name cur, next;
    ASSERT_EQ(acdbEntNext(nullptr, cur), RTNORM);
    // Names are arrays and cannot be assigned whole, so the loop condition copies both elements.
    // The closing true keeps the copied values from deciding whether the walk goes on.
    do {
        Rb rb(acdbEntGet(cur));
        walk.push_back(StringAt(rb.get(), 0));
    } while (acdbEntNext(cur, next) == RTNORM && (cur[0] = next[0], cur[1] = next[1], true));
    // The line inside block TAG does not appear: the walk enters the parts of polylines and
    // inserts but not block definitions.
    EXPECT_EQ(walk, (std::vector<std::wstring>{L"LINE", L"POLYLINE", L"VERTEX", L"VERTEX", L"VERTEX", L"SEQEND",
                                               L"INSERT", L"ATTRIB", L"ATTRIB", L"SEQEND", L"LINE"}));
    EXPECT_TRUE(SameName(cur, after));

    // From an erased entity the walk goes on with the next live one.
    ASSERT_EQ(acdbEntDel(before), RTNORM);
    ASSERT_EQ(acdbEntNext(before, next), RTNORM);
    EXPECT_TRUE(SameName(next, pline));
    // Erasing the header hides its vertices and SEQEND too, so the next live entity after it is
    // the INSERT.
    ASSERT_EQ(acdbEntDel(pline), RTNORM);
    ASSERT_EQ(acdbEntNext(pline, next), RTNORM);
    Rb after_pl(acdbEntGet(next));
    EXPECT_EQ(StringAt(after_pl.get(), 0), L"INSERT");
    ASSERT_EQ(acdbEntNext(nullptr, next), RTNORM);
    Rb first(acdbEntGet(next));
    EXPECT_EQ(StringAt(first.get(), 0), L"INSERT");
    EXPECT_EQ(acdbEntNext(after, next), RTERROR);
}

TEST_F(EntityTest, PartsOfAComplexEntityFollowItsHeader) {
    ads_point o{0, 0, 0}, p{1, 2, 3};
    // The vertices carry neither a layer nor flags. The checks below show that both are filled in
    // from the header.
    for (resbuf* list :
         {acutBuildList(RTDXF0, L"POLYLINE", 8, L"P3D", 70, 8, 0), acutBuildList(RTDXF0, L"VERTEX", 10, o, 0),
          acutBuildList(RTDXF0, L"VERTEX", 10, p, 0), acutBuildList(RTDXF0, L"SEQEND", 0)}) {
        EXPECT_EQ(acdbEntMake(list), RTNORM);
        acutRelRb(list);
    }
    ads_name cur, next;
    ASSERT_EQ(acdbEntLast(cur), RTNORM);
    int vertices = 0;
    // The polyline is alone in the drawing, so walking to the end visits its own parts and nothing
    // else.
    while (acdbEntNext(cur, next) == RTNORM) {
        cur[0] = next[0];
        cur[1] = next[1];
        Rb rb(acdbEntGet(cur));
        EXPECT_EQ(StringAt(rb.get(), 8), L"P3D") << "on the header's layer";
        if (StringAt(rb.get(), 0) == L"VERTEX") {
            ++vertices;
            EXPECT_EQ(Find(rb.get(), 70)->resval.rint, 32) << "a 3D polyline's vertex";
        }
    }
    EXPECT_EQ(vertices, 2);
}

TEST_F(EntityTest, BlocksMadeEntityByEntityAnswerTheirName) {
    ads_point o{0, 0, 0}, p{1, 1, 0};
    // *U asks for a generated name, while DOOR is kept as given. Both go through the same steps.
    for (const wchar_t* given : {L"*U", L"DOOR"}) {
        // Starting both names at zero matters in the first round: the drawing is empty,
        // acdbEntLast fails without writing, and the two still compare equal.
        ads_name before{0, 0}, last{0, 0};
        acdbEntLast(before);
        Rb blk(acutBuildList(RTDXF0, L"BLOCK", 2, given, 70, given[0] == L'*' ? 1 : 0, 10, o, 0));
        ASSERT_EQ(acdbEntMake(blk.get()), RTNORM);
        Rb ln(acutBuildList(RTDXF0, L"LINE", 10, o, 11, p, 0));
        ASSERT_EQ(acdbEntMake(ln.get()), RTNORM);
        acdbEntLast(last);
        EXPECT_TRUE(SameName(last, before)) << "definition entities are not in the drawing";
        Rb end(acutBuildList(RTDXF0, L"ENDBLK", 0));
        ASSERT_EQ(acdbEntMake(end.get()), RTKWORD);
        // The generated name is known only once ENDBLK has succeeded, and it is read from the
        // input text. All later lookups and the insert use this name, not the given one.
        const std::wstring made = qx::last_input_text();
        if (given[0] == L'*')
            EXPECT_TRUE(made.starts_with(L"*U")) << std::string(made.begin(), made.end());
        else
            EXPECT_EQ(made, L"DOOR");
        Rb rec(acdbTblSearch(L"BLOCK", made.c_str(), 0));
        ASSERT_NE(rec, nullptr);
        // Group -2 of a block record names the first entity of the definition, which is the way
        // into a block's contents.
        const resbuf* first = Find(rec.get(), -2);
        ASSERT_NE(first, nullptr);
        Rb line(acdbEntGet(first->resval.rlname));
        EXPECT_EQ(StringAt(line.get(), 0), L"LINE");
        ads_name next;
        EXPECT_EQ(acdbEntNext(first->resval.rlname, next), RTERROR) << "the walk ends before ENDBLK";
        Rb ins(acutBuildList(RTDXF0, L"INSERT", 2, made.c_str(), 10, p, 0));
        EXPECT_EQ(acdbEntMake(ins.get()), RTNORM);
    }
    // Making DOOR again redefines it: one circle instead of the line.
    Rb blk(acutBuildList(RTDXF0, L"BLOCK", 2, L"DOOR", 70, 0, 10, p, 0));
    ASSERT_EQ(acdbEntMake(blk.get()), RTNORM);
    Rb c(acutBuildList(RTDXF0, L"CIRCLE", 10, o, 40, 2.0, 0));
    ASSERT_EQ(acdbEntMake(c.get()), RTNORM);
    Rb end(acutBuildList(RTDXF0, L"ENDBLK", 0));
    ASSERT_EQ(acdbEntMake(end.get()), RTKWORD);
    Rb rec(acdbTblSearch(L"BLOCK", L"door", 0));
    EXPECT_EQ(Find(rec.get(), 70)->resval.rint & 64, 64) << "referenced by the insert";
    // The first DOOR had its base point at the origin and this one has it at (1,1), so x = 1 shows
    // that the header was replaced along with the contents.
    EXPECT_EQ(Find(rec.get(), 10)->resval.rpoint[0], 1.0);
    Rb circle(acdbEntGet(Find(rec.get(), -2)->resval.rlname));
    EXPECT_EQ(StringAt(circle.get(), 0), L"CIRCLE");
    ads_name next;
    EXPECT_EQ(acdbEntNext(Find(rec.get(), -2)->resval.rlname, next), RTERROR);
}

TEST_F(EntityTest, ChangesAreTakenBackByTheUndoJournal) {
    qx::db::Database& db = qx::db::current_database();
    ads_name keep;
    MakeLine(keep, 0, 0, 1, 0);
    // The line keep is made before the group opens, so taking the group back must restore it and
    // not remove it.
    db.begin_group();
    ads_name made;
    // This makes two changes in one call, the line and the layer NEWLAYER, and both must vanish
    // again.
    MakeLine(made, 2, 2, 3, 3, L"NEWLAYER");
    acdbRegApp(L"UNDO_APP");
    Rb mod(acutBuildList(-1, keep, 8, L"OTHER", -3, 1001, L"UNDO_APP", 1000, L"x", 0));
    ASSERT_EQ(acdbEntMod(mod.get()), RTNORM);
    ads_name nod, xrec;
    acdbNamedObjDict(nod);
    adstest::Make(acutBuildList(RTDXF0, L"XRECORD", 1, L"data", 0), xrec);
    ASSERT_EQ(acdbDictAdd(nod, L"MY_KEY", xrec), RTNORM);
    ASSERT_EQ(acdbEntDel(keep), RTNORM);
    db.end_group();
    // A single call reverses the whole group: entity, layer, application, modification, dictionary
    // entry and erase.
    ASSERT_TRUE(db.take_back());

    Rb rb(acdbEntGetX(keep, nullptr));
    ASSERT_NE(rb, nullptr) << "erase taken back";
    EXPECT_EQ(StringAt(rb.get(), 8), L"0");
    EXPECT_EQ(Find(rb.get(), -3), nullptr);
    EXPECT_EQ(Rb(acdbEntGet(made)), nullptr);
    EXPECT_EQ(Rb(acdbTblSearch(L"LAYER", L"NEWLAYER", 0)), nullptr);
    EXPECT_EQ(Rb(acdbTblSearch(L"APPID", L"UNDO_APP", 0)), nullptr);
    EXPECT_EQ(Rb(acdbDictSearch(nod, L"MY_KEY", 0)), nullptr);
}

}  // namespace
