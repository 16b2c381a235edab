// The entity collector and the deferred buffers over a real drawing: what a plug-in's lists become, what the
// collector holds of picked entities and their blocks, and the picked entities made anew.
#include "modulehost/entity_lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ads/object_api_internal.h"
#include "host/editor/editor_session.h"

namespace {

using edtest::Rb;
using edtest::Session;

std::vector<int> Codes(const resbuf* list) {
    std::vector<int> out;
    for (; list; list = list->rbnext) out.push_back(list->restype);
    return out;
}

const resbuf* Item(const resbuf* list, int code, int nth = 0) {
    for (; list; list = list->rbnext)
        if (list->restype == code && nth-- == 0) return list;
    return nullptr;
}

std::wstring Text(const resbuf* list, int code, int nth = 0) {
    const resbuf* g = Item(list, code, nth);
    return g && g->resval.rstring ? g->resval.rstring : L"<none>";
}

std::vector<const resbuf*> Buffered(const ent_buffer& b) {
    std::vector<const resbuf*> out;
    for (const list_node* n = b.head; n; n = n->next) out.push_back(n->list);
    return out;
}

// The last entity's list with all its xdata.
Rb LastEntity() {
    ads_name last;
    if (acdbEntLast(last) != RTNORM) return nullptr;
    Rb apps(acutBuildList(RTSTR, L"*", 0));
    return Rb(acdbEntGetX(last, apps.get()));
}

void Name(ads_name out) {
    ads_name last;
    acdbEntLast(last);
    out[0] = last[0];
    out[1] = last[1];
}

// Makes a block definition from the lists, each released after its call.
void DefineBlock(const wchar_t* name, std::initializer_list<resbuf*> entities) {
    const ads_point origin = {0, 0, 0};
    Rb header(acutBuildList(RTDXF0, L"BLOCK", 2, name, 70, 0, 10, origin, 0));
    ASSERT_EQ(acdbEntMake(header.get()), RTNORM);
    for (resbuf* e : entities) {
        Rb owned(e);
        ASSERT_EQ(acdbEntMake(e), RTNORM);
    }
    Rb end(acutBuildList(RTDXF0, L"ENDBLK", 0));
    EXPECT_EQ(acdbEntMake(end.get()), RTKWORD);
}

resbuf* LineList(double x1, double y1, double x2, double y2) {
    const ads_point a = {x1, y1, 0}, b = {x2, y2, 0};
    return acutBuildList(RTDXF0, L"LINE", 10, a, 11, b, 0);
}

// An INSERT of ATTBLOCK at x with one attribute, as the drawing holds it: INSERT, ATTRIB, SEQEND.
void InsertWithAttribute(double x, const wchar_t* value) {
    const ads_point at = {x, 0, 0};
    Rb insert(acutBuildList(RTDXF0, L"INSERT", 2, L"ATTBLOCK", 66, 1, 10, at, 0));
    Rb attrib(acutBuildList(RTDXF0, L"ATTRIB", 10, at, 40, 0.25, 1, value, 2, L"NUMBER", 70, 0, 0));
    Rb seqend(acutBuildList(RTDXF0, L"SEQEND", 0));
    ASSERT_EQ(acdbEntMake(insert.get()), RTNORM);
    ASSERT_EQ(acdbEntMake(attrib.get()), RTNORM);
    ASSERT_EQ(acdbEntMake(seqend.get()), RTNORM);
}

// The main entity just made and every entity after it (its sub-entities) in one set.
void SetFromLast(ads_name ss, bool with_subentities) {
    ads_name e;
    Name(e);
    ASSERT_EQ(acedSSAdd(e, nullptr, ss), RTNORM);
    while (with_subentities && acdbEntNext(e, e) == RTNORM) ASSERT_EQ(acedSSAdd(e, ss, ss), RTNORM);
}

TEST(EntBuffer, PolylineWithItsVerticesBecomesOneLightweightPolyline) {
    Session s;
    acdbRegApp(L"QXAPP");
    ent_buffer buffer;
    const ads_point p0 = {0, 0, 2.5}, p1 = {4, 0, 2.5}, p2 = {4, 3, 2.5};
    Rb polyline(acutBuildList(RTDXF0, L"POLYLINE", 100, L"AcDbEntity", 8, L"WALLS", 62, 3, 100, L"AcDb2dPolyline", 66,
                              1, 10, p0, 70, 129, 40, 0.5, 39, 1.0, -3, 1001, L"QXAPP", 1000, L"kept", 0));
    EXPECT_EQ(buffer.Append(polyline.get()), RTNORM);
    for (auto [p, bulge] : {std::pair{p0, 0.0}, {p1, 0.5}, {p2, 0.0}}) {
        Rb vertex(acutBuildList(RTDXF0, L"VERTEX", 8, L"WALLS", 10, p, 42, bulge, 0));
        buffer.Append(vertex.get());
    }
    EXPECT_EQ(buffer.head, nullptr) << "nothing is buffered while the polyline is open";
    Rb seqend(acutBuildList(RTDXF0, L"SEQEND", 0));
    buffer.Append(seqend.get());

    const auto lists = Buffered(buffer);
    ASSERT_EQ(lists.size(), 1u);
    const resbuf* lw = lists[0];
    EXPECT_EQ(Codes(lw), (std::vector<int>{0, 6, 100, 8, 62, 100, 90, 70, 43, 38, 39, 10, 10, 42, 10, -3, 1001, 1000}));
    EXPECT_EQ(Text(lw, 0), L"LWPOLYLINE");
    EXPECT_EQ(Text(lw, 6), L"BYLAYER");
    EXPECT_EQ(Item(lw, 90)->resval.rlong, 3);
    EXPECT_EQ(Item(lw, 70)->resval.rint, 129);
    EXPECT_EQ(Item(lw, 43)->resval.rreal, 0.5);
    EXPECT_EQ(Item(lw, 38)->resval.rreal, 2.5);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Item(lw, 10, i)->resval.rpoint[2], 0.0);
    EXPECT_EQ(Item(lw, 42)->resval.rreal, 0.5);
    EXPECT_EQ(Text(lw, 1000), L"kept");

    buffer.Flush();
    EXPECT_EQ(buffer.head, nullptr);
    Rb made = LastEntity();
    ASSERT_TRUE(made);
    EXPECT_EQ(Text(made.get(), 0), L"LWPOLYLINE");
    EXPECT_EQ(Text(made.get(), 8), L"WALLS");
    EXPECT_EQ(Item(made.get(), 90)->resval.rlong, 3);
    EXPECT_EQ(Text(made.get(), 1001), L"QXAPP");
}

// Each list as the buffer keeps it: 102 sections gone, a -3 before the xdata, BYLAYER filled in.
TEST(EntBuffer, ListsAreNormalisedOnTheWayIn) {
    Session s;
    const ads_point a = {0, 0, 0}, b = {5, 0, 0};
    struct Case {
        const char* what;
        resbuf* list;
        std::vector<int> codes;
    } cases[] = {
        {"bare line", acutBuildList(RTDXF0, L"LINE", 10, a, 11, b, 0), {0, 62, 6, 10, 11}},
        {"own linetype and colour",
         acutBuildList(RTDXF0, L"LINE", 6, L"DASHED", 62, 1, 10, a, 11, b, 0),
         {0, 6, 62, 10, 11}},
        {"section and bare xdata",
         acutBuildList(RTDXF0, L"LINE", 102, L"{ACAD_REACTORS", 330, a, 102, L"}", 62, 2, 10, a, 11, b, 1001, L"QXAPP",
                       1000, L"x", 0),
         {0, 6, 62, 10, 11, -3, 1001, 1000}},
        {"xdata with its marker",
         acutBuildList(RTDXF0, L"LINE", 10, a, 11, b, -3, 1001, L"QXAPP", 0),
         {0, 62, 6, 10, 11, -3, 1001}},
    };
    for (Case& c : cases) {
        ent_buffer buffer;
        buffer.Append(c.list);
        acutRelRb(c.list);  // the buffer holds its own copy
        const auto lists = Buffered(buffer);
        ASSERT_EQ(lists.size(), 1u) << c.what;
        EXPECT_EQ(Codes(lists[0]), c.codes) << c.what;
    }
}

TEST(EntBuffer, FlushMakesEachListAndPassesOverRefusedOnes) {
    Session s;
    ent_buffer buffer;
    const ads_point a = {1, 2, 0}, b = {5, 2, 0};
    resbuf* refused = acutBuildList(RTDXF0, L"LINE", 6, L"NOSUCHTYPE", 10, a, 11, b, 0);
    resbuf* line = LineList(1, 2, 5, 2);
    resbuf* dimension = acutBuildList(RTDXF0, L"DIMENSION", 2, L"*D99", 10, a, 11, b, 70, 0, 0);
    for (resbuf* list : {refused, line, dimension}) {
        buffer.Append(list);
        acutRelRb(list);
    }
    buffer.Flush();
    EXPECT_EQ(edtest::Types(s.db()), (std::vector<std::wstring>{L"LINE", L"DIMENSION"}));
    Rb made = LastEntity();
    EXPECT_NE(Text(made.get(), 2), L"*D99") << "the host gives the dimension a block of its own";
    EXPECT_EQ(buffer.head, nullptr);

    buffer.Flush();  // an empty buffer makes nothing
    EXPECT_EQ(edtest::Types(s.db()).size(), 2u);
}

// An unended polyline is never made; the discard releases it.
TEST(EntBuffer, DiscardDropsAnOpenPolyline) {
    Session s;
    ent_buffer buffer;
    const ads_point p = {0, 0, 0};
    Rb polyline(acutBuildList(RTDXF0, L"POLYLINE", 8, L"0", 66, 1, 10, p, -3, 1001, L"QXAPP", 0));
    Rb vertex(acutBuildList(RTDXF0, L"VERTEX", 10, p, 0));
    buffer.Append(polyline.get());
    buffer.Append(vertex.get());
    buffer.Discard();
    buffer.Flush();
    EXPECT_TRUE(edtest::Types(s.db()).empty());
}

class Collector : public ::testing::Test {
protected:
    Session session;
    ads_name ss = {0, 0};
    ~Collector() override {
        if (ss[0]) acedSSFree(ss);
    }

    // The types of the block-definition lists in order, with the block's name after BLOCK.
    static std::vector<std::wstring> BlockLists(ent_collector& c) {
        std::vector<std::wstring> out;
        for (const resbuf* l = c.NextBlock(1); l; l = c.NextBlock(0)) {
            EXPECT_EQ(l->restype, -1) << "every list begins with a -1 group";
            out.push_back(Text(l, 0) == L"BLOCK" ? L"BLOCK " + Text(l, 2) : Text(l, 0));
        }
        return out;
    }
};

TEST_F(Collector, EachInsertBringsItsBlockAndNestedBlocksComeOnce) {
    const ads_point origin = {0, 0, 0};
    DefineBlock(L"C", {acutBuildList(RTDXF0, L"CIRCLE", 10, origin, 40, 1.0, 0)});
    DefineBlock(L"B", {LineList(0, 0, 1, 0), acutBuildList(RTDXF0, L"INSERT", 2, L"C", 10, origin, 0)});
    for (double x : {0.0, 10.0}) {
        const ads_point at = {x, 0, 0};
        Rb insert(acutBuildList(RTDXF0, L"INSERT", 2, L"B", 10, at, 0));
        ASSERT_EQ(acdbEntMake(insert.get()), RTNORM);
        ads_name e;
        Name(e);
        ASSERT_EQ(acedSSAdd(e, ss[0] ? ss : nullptr, ss), RTNORM);
    }
    const std::vector<std::wstring> per_insert = {L"BLOCK B", L"LINE", L"INSERT", L"ENDBLK"};
    std::vector<std::wstring> expected = per_insert;
    expected.insert(expected.end(), per_insert.begin(), per_insert.end());

    ent_collector flat;
    flat.CollectSelection(ss, 0);
    EXPECT_EQ(BlockLists(flat), expected);

    ent_collector nested;
    nested.CollectSelection(ss, 1);
    expected.insert(expected.end(), {L"BLOCK C", L"CIRCLE", L"ENDBLK"});
    EXPECT_EQ(BlockLists(nested), expected);
    // At the end the cursor starts again.
    EXPECT_EQ(Text(nested.NextBlock(0), 2), L"B");
}

TEST_F(Collector, EntityCursorHandsOutTheListsAndStartsAgainAfterTheEnd) {
    for (int i = 0; i < 3; ++i) {
        Rb line(LineList(i, 0, i, 5));
        ASSERT_EQ(acdbEntMake(line.get()), RTNORM);
        ads_name e;
        Name(e);
        ASSERT_EQ(acedSSAdd(e, ss[0] ? ss : nullptr, ss), RTNORM);
    }
    ent_collector c;
    EXPECT_EQ(c.NextEntity(0), nullptr) << "an empty collector";
    c.CollectSelection(ss, 1);
    std::vector<double> xs;
    for (const resbuf* l = c.NextEntity(1); l; l = c.NextEntity(0)) {
        EXPECT_EQ(l->restype, -1);
        xs.push_back(Item(l, 10)->resval.rpoint[0]);
    }
    EXPECT_EQ(xs, (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(Item(c.NextEntity(0), 10)->resval.rpoint[0], 0.0) << "after the end: the first list again";
    EXPECT_EQ(Item(c.NextEntity(7), 10)->resval.rpoint[0], 1.0);
    EXPECT_EQ(Item(c.NextEntity(1), 10)->resval.rpoint[0], 0.0);

    // Lists added without a -1 group get one.
    c.Add(LineList(0, 0, 1, 1));
    c.Add(nullptr);
    const resbuf* last = nullptr;
    for (const resbuf* l = c.NextEntity(1); l; l = c.NextEntity(0)) last = l;
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(Codes(last).front(), -1);
    EXPECT_EQ(Text(last, 0), L"LINE");
}

TEST_F(Collector, LightweightPolylineLosesItsLeadingZeroBulges) {
    const ads_point p0 = {0, 0, 0}, p1 = {4, 0, 0}, p2 = {4, 3, 0}, p3 = {0, 3, 0};
    Rb lw(acutBuildList(RTDXF0, L"LWPOLYLINE", 100, L"AcDbPolyline", 90, 4, 70, 1, 10, p0, 42, 0.0, 10, p1, 42, 0.0, 10,
                        p2, 42, 0.5, 10, p3, 42, 0.0, 0));
    ASSERT_EQ(acdbEntMake(lw.get()), RTNORM);
    SetFromLast(ss, false);
    ent_collector c;
    c.CollectSelection(ss, 0);
    const resbuf* l = c.NextEntity(1);
    ASSERT_NE(l, nullptr);
    std::vector<double> bulges;
    for (const resbuf* g = l; g; g = g->rbnext)
        if (g->restype == 42) bulges.push_back(g->resval.rreal);
    EXPECT_EQ(bulges, (std::vector<double>{0.5, 0.0}));
}

TEST_F(Collector, ObjectsOfTheArchitecturalClassAreLeftOut) {
    Rb line(LineList(0, 0, 1, 0));
    ASSERT_EQ(acdbEntMake(line.get()), RTNORM);
    SetFromLast(ss, false);
    qx::register_entity_class(L"AEC_WALL", L"AecDbEntity");
    ads_name wall;
    qx::name_of(session.db().add_entity(session.db().model_space(), L"AEC_WALL", {}), wall);
    ASSERT_EQ(acedSSAdd(wall, ss, ss), RTNORM);
    ent_collector c;
    c.CollectSelection(ss, 1);
    ASSERT_NE(c.NextEntity(1), nullptr);
    EXPECT_EQ(Text(c.NextEntity(1), 0), L"LINE");
    EXPECT_EQ(c.NextEntity(0), nullptr);
}

// The picked entities, erased, are made anew from the collector: geometry, entity names and binary xdata intact.
TEST_F(Collector, ReplayMakesThePickedEntitiesAnew) {
    acdbRegApp(L"QXAPP");
    char bytes[] = {1, 0, 2, static_cast<char>(0xFF)};
    ads_binary chunk{4, bytes};
    const ads_point a = {1, 1, 0}, b = {6, 1, 0};
    Rb line(acutBuildList(RTDXF0, L"LINE", 8, L"KEYS", 10, a, 11, b, -3, 1001, L"QXAPP", 1004, &chunk, 0));
    ASSERT_EQ(acdbEntMake(line.get()), RTNORM);
    SetFromLast(ss, false);
    DefineBlock(L"ATTBLOCK", {LineList(0, 0, 1, 0)});
    InsertWithAttribute(20, L"A7");
    ads_name e;
    Name(e);
    ASSERT_EQ(acedSSAdd(e, ss, ss), RTNORM);
    while (acdbEntNext(e, e) == RTNORM) ASSERT_EQ(acedSSAdd(e, ss, ss), RTNORM);

    ent_collector c;
    c.CollectSelection(ss, 1);
    for (long i : {0, 1}) {
        ads_name main;
        ASSERT_EQ(acedSSName(ss, i, main), RTNORM);
        acdbEntDel(main);
    }
    EXPECT_TRUE(edtest::Types(session.db()).empty());

    ent_buffer buffer;
    buffer.Replay(&c, false);
    const auto lists = Buffered(buffer);
    ASSERT_EQ(lists.size(), 4u) << "LINE, INSERT, ATTRIB, SEQEND";
    EXPECT_EQ(Codes(lists[0]).front(), 0) << "without the -1 group";
    buffer.Flush();

    EXPECT_EQ(edtest::Types(session.db()), (std::vector<std::wstring>{L"LINE", L"INSERT"}));
    ads_name first;
    ASSERT_EQ(acdbEntNext(nullptr, first), RTNORM);
    Rb apps(acutBuildList(RTSTR, L"*", 0));
    Rb remade(acdbEntGetX(first, apps.get()));
    EXPECT_EQ(Text(remade.get(), 8), L"KEYS");
    EXPECT_EQ(Item(remade.get(), 11)->resval.rpoint[0], 6.0);
    const resbuf* binary = Item(remade.get(), 1004);
    ASSERT_NE(binary, nullptr);
    ASSERT_EQ(binary->resval.rbinary.clen, 4);
    EXPECT_EQ(std::memcmp(binary->resval.rbinary.buf, bytes, 4), 0);
    Rb insert(LastEntity());
    EXPECT_EQ(Item(insert.get(), 10)->resval.rpoint[0], 20.0);
    ads_name attrib;
    acdbEntLast(attrib);
    ASSERT_EQ(acdbEntNext(attrib, attrib), RTNORM);
    Rb attribute(acdbEntGet(attrib));
    EXPECT_EQ(Text(attribute.get(), 1), L"A7");
}

// The binary replay closes an INSERT's run of attributes when the chain does not.
TEST_F(Collector, BinaryReplayClosesAttributesWithASequenceEnd) {
    DefineBlock(L"ATTBLOCK", {LineList(0, 0, 1, 0)});
    InsertWithAttribute(0, L"B1");
    ads_name insert, attrib;
    Name(insert);
    ASSERT_EQ(acdbEntNext(insert, attrib), RTNORM);
    ASSERT_EQ(acedSSAdd(insert, nullptr, ss), RTNORM);
    ASSERT_EQ(acedSSAdd(attrib, ss, ss), RTNORM);  // no SEQEND in the set
    Rb line(LineList(0, 5, 1, 5));
    ASSERT_EQ(acdbEntMake(line.get()), RTNORM);
    ads_name after;
    Name(after);
    ASSERT_EQ(acedSSAdd(after, ss, ss), RTNORM);
    ent_collector c;
    c.CollectSelection(ss, 0);
    acdbEntDel(insert);
    acdbEntDel(after);

    ent_buffer text;
    text.Replay(&c, false);
    std::vector<std::wstring> types;
    for (const resbuf* l : Buffered(text)) types.push_back(Text(l, 0));
    EXPECT_EQ(types, (std::vector<std::wstring>{L"INSERT", L"ATTRIB", L"LINE"}));

    ent_buffer binary;
    binary.Replay(&c, true);
    types.clear();
    for (const resbuf* l : Buffered(binary)) types.push_back(Text(l, 0));
    EXPECT_EQ(types, (std::vector<std::wstring>{L"INSERT", L"ATTRIB", L"SEQEND", L"LINE"}));
    EXPECT_EQ(Text(Buffered(binary)[2], 8), L"0");
    binary.Flush();
    EXPECT_EQ(edtest::Types(session.db()), (std::vector<std::wstring>{L"INSERT", L"LINE"}));

    ent_buffer none;
    none.Replay(nullptr, true);
    EXPECT_EQ(none.head, nullptr);
}

}  // namespace
