// Handle lists on APPID records: runs of consecutive handles, expansion, sub-entities, and the list as the store
// of last resort.
#include "support/handle_lists.h"

#include <cwchar>

#include "part_drawing.h"
#include "support/part_recording.h"
#include "support/parts.h"

namespace {

using supporttest::Ent;
using V = std::vector<std::wstring>;

struct HandleLists : supporttest::PartDrawing {
    grow_array list{0, 0, 5, nullptr};
    void TearDown() override {
        ArrayFree(&list);
        PartDrawing::TearDown();
    }
    void Fill(const V& items) {
        ArrayFree(&list);
        list.grow = 5;
        for (const std::wstring& text : items) {
            wchar_t item[kHandleItemSize] = {};
            std::wcsncpy(item, text.c_str(), kHandleItemSize - 1);
            ArrayAdd(&list, sizeof item, item);
        }
    }
    V Items() const {
        V out;
        const auto* items = static_cast<const wchar_t(*)[kHandleItemSize]>(list.data);
        for (int i = 0; i < list.count; ++i) out.push_back(items[i]);
        return out;
    }
    // The 1000 items BuildHandleList appends for the handles.
    V Built(const V& handles) {
        acdbRegApp(L"$HL");
        Fill(handles);
        resbuf* chain = BuildHandleList(L"$HL", &list);
        V out;
        bool in_list = false;
        for (const resbuf* rb = chain; rb; rb = rb->rbnext) {
            if (rb->restype == 1001) in_list = std::wstring(rb->resval.rstring) == L"QXHK_HANDLE";
            if (in_list && rb->restype == 1000) out.push_back(rb->resval.rstring);
        }
        acutRelRb(chain);
        return out;
    }
    static bool Reported(const wchar_t* message) {
        return Transcript().find(std::wstring(L"  '") + message + L"'") != std::wstring::npos;
    }
};

// Runs of three or more consecutive handles close with "<"; a successor written with a letter starts anew.
TEST_F(HandleLists, RunsOfConsecutiveHandles) {
    struct Case {
        V handles, items;
    };
    const Case cases[] = {
        {{L"20", L"21", L"22", L"23", L"30"}, {L"20", L"<23", L"30"}},
        {{L"20", L"21", L"30"}, {L"20", L"21", L"30"}},
        {{L"1F", L"20", L"21"}, {L"1F", L"<21"}},
        {{L"29", L"2A", L"2B"}, {L"29", L"2A", L"2B"}},
        {{L"7", L"8", L"9", L"10"}, {L"7", L"<9", L"10"}},  // 9 + 1 is "a"
        {{L"5"}, {L"5"}},
        {{}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Built(c.handles), c.items) << c.handles.size() << " handles";
}

// A list from another writer with a run across a digit boundary expands to every handle of the run.
TEST_F(HandleLists, RunExpandsAcrossDigitBoundary) {
    Ent fe, last;
    for (Ent e = Point(); e.handle.size() < 3 || std::wcstoul(e.handle.c_str(), nullptr, 16) < 0x101; e = Point())
        if (e.handle == L"FE") fe = e;
    ASSERT_EQ(fe.handle, L"FE");
    Fill({L"FE", L"<101"});
    ads_name ss{0, 0};
    EXPECT_EQ(ExpandHandleRuns(&list, ss), 0);
    EXPECT_EQ(Members(ss), (V{L"FE", L"FF", L"100", L"101"}));
    ExpandHandleList(&list);
    EXPECT_EQ(Items(), (V{L"FE", L"FF", L"100", L"101"}));
}

// A run without a start is reported; its last handle is still read. A damaged run over a huge range ends at once
// with the entities that exist in it.
TEST_F(HandleLists, BadRunsAreReportedOrBounded) {
    const Ent a = Point(), b = Point(1);
    Fill({L"<" + a.handle, b.handle});
    ads_name ss{0, 0};
    EXPECT_EQ(ExpandHandleRuns(&list, ss), -1);
    EXPECT_TRUE(Reported(L"Unexpected interval!")) << Transcript();
    EXPECT_EQ(Members(ss), (V{a.handle, b.handle}));

    Fill({L"1", L"<FFFFFFFFFFFF"});
    EXPECT_EQ(ExpandHandleRuns(&list, ss), 0);
    const V found = Members(ss);
    EXPECT_NE(std::find(found.begin(), found.end(), b.handle), found.end());
}

// A part kept as an xrecord has an empty list that counts as read; a record without a list does not.
TEST_F(HandleLists, ReadingTheList) {
    const Ent marker = Point();
    Line(L"$HX");
    ASSERT_EQ(MakePartFromNewEnts(L"$HX", marker.name), 0);
    EXPECT_EQ(ReadHandleList(L"$HX", &list), 1);
    EXPECT_EQ(list.count, 0);

    acdbRegApp(L"$HY");
    EXPECT_EQ(ReadHandleList(L"$HY", &list), 0);
    WriteList(L"$HY", {L"2A", L"<2F"});
    EXPECT_EQ(ReadHandleList(L"$HY", &list), 1);
    EXPECT_EQ(Items(), (V{L"2A", L"<2F"}));

    EXPECT_EQ(ReadHandleList(L"$NOAPP", &list), 0);
    EXPECT_TRUE(Reported(L"No appid entry: $NOAPP!"));
}

// With the dictionary refusing: a polyline marker's own vertices are not recorded, and a polyline made after it is
// recorded by its main entity, followed by the later entities.
TEST_F(HandleLists, PolylineMarkerAndNewPolylineInTheList) {
    const Ent marker = Polyline();
    const Ent poly = Polyline();
    const Ent line = Line(L"$HP");
    qx::fail_next_xrecord_writes(1);
    EXPECT_EQ(MakePartFromNewEnts(L"$HP", marker.name), 0);
    EXPECT_EQ(ListItems(L"$HP"), (V{poly.handle, line.handle}));
}

// Extending a listed part through the list: members that are gone drop out, runs are written out and compressed
// again, the new entities follow.
TEST_F(HandleLists, ExtendingThroughTheList) {
    std::vector<Ent> e;
    for (int i = 0; i < 4; ++i) e.push_back(Line(L"$HE", L"0", i));
    WriteList(L"$HE", {e[0].handle, L"<" + e[3].handle});
    ASSERT_EQ(acdbEntDel(e[1].name), RTNORM);
    const Ent marker = Point();
    const Ent added = Line(L"$HE", L"0", 9);
    qx::fail_next_xrecord_writes(1);  // moving the list into the dictionary
    EXPECT_EQ(AddNewEntsToPart(L"$HE", marker.name), 0);
    EXPECT_EQ(PartExists(L"$HE"), 0);
    ads_name ss{0, 0};
    qx::fail_next_xrecord_writes(1);  // the reader's move into the dictionary
    GetPartSetForRead(L"$HE", ss);
    EXPECT_EQ(Members(ss), (V{e[0].handle, e[2].handle, e[3].handle, added.handle}));
}

// A part in no store is written from the entities that carry its application, sorted by handle.
TEST_F(HandleLists, UnlistedPartIsWrittenFromItsApplication) {
    const Ent a = Line(L"$HU"), b = Line(L"$HU", L"0", 1);
    const Ent marker = Point();
    qx::fail_next_xrecord_writes(2);  // the move of the found entities, then writing them as a part
    EXPECT_EQ(AddNewEntsToPart(L"$HU", marker.name), 0);
    EXPECT_EQ(ListItems(L"$HU"), (V{a.handle, b.handle}));
}

// When neither store can take the members, the failure is reported and answered.
TEST_F(HandleLists, BothStoresRefusingIsNoSuccess) {
    acdbRegApp(L"$HF");
    V texts;
    for (int i = 0; i < 400; ++i) texts.push_back(std::wstring(49, L'A') + static_cast<wchar_t>(L'A' + i % 26));
    Fill(texts);
    qx::fail_next_xrecord_writes(1);
    EXPECT_EQ(WriteHandleListFromHandles(L"$HF", &list), -1);
    EXPECT_TRUE(Reported(L"Bad entmod!")) << Transcript();
    EXPECT_TRUE(ListItems(L"$HF").empty());
}

// Handles sort by value, whatever their length or case.
TEST_F(HandleLists, HandlesSortNumerically) {
    EXPECT_EQ(CompareHandles(L"FF", L"100"), -1);
    EXPECT_EQ(CompareHandles(L"100", L"FF"), 1);
    EXPECT_EQ(CompareHandles(L"2a", L"2A"), 0);
    EXPECT_EQ(CompareHandles(L"09", L"9"), 0);
    Fill({L"100", L"1F", L"FF", L"2"});
    SortHandles(&list);
    EXPECT_EQ(Items(), (V{L"2", L"1F", L"FF", L"100"}));
}

// In all mode every entity's handle is taken; after a marker the sub-entities of a complex entity are skipped.
TEST_F(HandleLists, CollectHandleSkipsSubEntitiesAfterAMarker) {
    const Ent poly = Polyline();
    const Ent line = Line();
    auto collect_from = [&](const ads_name start) {
        ads_name ent{start[0], start[1]};
        resbuf* data = acdbEntGet(ent);
        CollectHandle(data, &list);
        acutRelRb(data);
        while (acdbEntNext(ent, ent) == RTNORM) {
            data = acdbEntGet(ent);
            CollectHandle(data, &list);
            acutRelRb(data);
        }
    };
    CollectHandle(nullptr, nullptr);
    collect_from(poly.name);
    EXPECT_EQ(Items(), (V{poly.handle, line.handle}));
    ArrayFree(&list);
    CollectHandle(nullptr, &list);
    collect_from(poly.name);
    EXPECT_EQ(list.count, 6) << "the polyline, three vertices, the sequence end and the line";
}

}  // namespace
