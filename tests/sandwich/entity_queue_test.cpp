// The entity queue: blocks before their INSERTs, the group xdata on every made entity, one part per batch, the
// linetype check, and a refused entity that leaves nothing behind.
#include "sandwich/entity_queue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ads/ads_hooks.h"
#include "editor/selection_sets.h"
#include "editor/transcript.h"
#include "support/handle_lists.h"
#include "support/input_session.h"
#include "support/parts.h"
#include "support/saved_drawing.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// One entity of model space as the tests look at it.
struct Made {
    std::wstring type, handle, block;
    std::vector<std::wstring> xdata;  // 1001 and 1000 texts in order
    resbuf* data = nullptr;
};

struct EntityQueue : ::testing::Test {
    supporttest::InputSession session;
    int open_sets = 0;
    std::vector<resbuf*> held;

    void SetUp() override {
        EntQueueInit();
        open_sets = qx::open_selection_set_count();
        supporttest::DictionaryTexts()[{4, 90}] = L"Linetype ";
        supporttest::DictionaryTexts()[{4, 91}] = L" is not loaded.";
        supporttest::DictionaryTexts()[{4, 92}] = L"CONTINUOUS is used.";
    }
    void TearDown() override {
        EntQueueFree();
        for (resbuf* rb : held) acutRelRb(rb);
        EXPECT_EQ(qx::open_selection_set_count(), open_sets) << "a selection set was left open";
    }

    // The live entities of model space in drawing order (sub-entities left out).
    std::vector<Made> Drawing() {
        std::vector<Made> out;
        ads_name e;
        resbuf* all = acutBuildList(RTSTR, L"*", 0);
        for (int s = acdbEntNext(nullptr, e); s == RTNORM; s = acdbEntNext(e, e)) {
            Made m;
            m.data = acdbEntGetX(e, all);
            held.push_back(m.data);
            for (const resbuf* rb = m.data; rb; rb = rb->rbnext) {
                if (rb->restype == 0) m.type = rb->resval.rstring;
                if (rb->restype == 5) m.handle = rb->resval.rstring;
                if (rb->restype == 2) m.block = rb->resval.rstring;
                if (rb->restype == 1001 || rb->restype == 1000) m.xdata.push_back(rb->resval.rstring);
            }
            if (m.type != L"VERTEX" && m.type != L"SEQEND") out.push_back(m);
        }
        acutRelRb(all);
        return out;
    }
    // The members of the block's definition.
    std::vector<Made> BlockMembers(const std::wstring& name) {
        std::vector<Made> out;
        resbuf* record = acdbTblSearch(L"BLOCK", name.c_str(), 0);
        held.push_back(record);
        const resbuf* first = record;
        while (first && first->restype != -2) first = first->rbnext;
        if (!first) return out;
        ads_name e = {first->resval.rlname[0], first->resval.rlname[1]};
        resbuf* all = acutBuildList(RTSTR, L"*", 0);
        for (int s = RTNORM; s == RTNORM; s = acdbEntNext(e, e)) {
            Made m;
            m.data = acdbEntGetX(e, all);
            held.push_back(m.data);
            for (const resbuf* rb = m.data; rb; rb = rb->rbnext) {
                if (rb->restype == 0) m.type = rb->resval.rstring;
                if (rb->restype == 1001 || rb->restype == 1000) m.xdata.push_back(rb->resval.rstring);
            }
            out.push_back(m);
        }
        acutRelRb(all);
        return out;
    }
    static std::vector<std::wstring> PartHandles(const std::wstring& part) {
        grow_array handles{};
        std::vector<std::wstring> out;
        if (ReadPartHandles(part.c_str(), &handles) == 1)
            for (int i = 0; i < handles.count; ++i)
                out.push_back(static_cast<const wchar_t*>(handles.data) + i * kHandleItemSize);
        ArrayFree(&handles);
        return out;
    }
    // The number of parts in the dictionary store.
    static int PartCount() {
        ads_name dict;
        if (acdbNamedObjDict(dict) != RTNORM) return -1;
        resbuf* store = acdbDictSearch(dict, L"QCHK_HANDLE", 0);
        const resbuf* name = Group(store, -1);
        int n = 0;
        if (name) {
            const ads_name store_name = {name->resval.rlname[0], name->resval.rlname[1]};
            for (resbuf* e = acdbDictNext(store_name, 1); e; e = acdbDictNext(store_name, 0)) {
                ++n;
                acutRelRb(e);
            }
        }
        acutRelRb(store);
        return n;
    }
    static const resbuf* Group(const resbuf* data, int code) {
        while (data && data->restype != code) data = data->rbnext;
        return data;
    }

    // An anonymous block of two lines, its INSERT, a LINE and a polyline of three points, queued out of order.
    void QueueBatch() {
        const ads_point a = {0, 0, 0}, b = {1, 0, 0}, c = {1, 1, 0}, at = {5, 5, 0};
        ASSERT_EQ(EntQueueLine(a, c, 0, L"BYLAYER", L"FILL", 3, nullptr), 0);
        std::int32_t block = -1;
        ASSERT_EQ(EntQueueBlock(L"", 1, &block), 0);
        EXPECT_EQ(block, 0);
        ASSERT_EQ(EntQueueLine(a, b, 0, L"BYLAYER", L"0", 0, nullptr), 0);
        ASSERT_EQ(EntQueueLine(b, c, 0, L"BYLAYER", L"0", 0, nullptr), 0);
        ASSERT_EQ(EntQueueEndBlk(), 0);
        ASSERT_EQ(EntQueueInsert(L"*U", L"FILL", 256, at, 1, 0, block, nullptr), 0);
        grow_array points{};
        const ads_point pts[3] = {{0, 0, 0}, {2, 0, 1}, {2, 2, 2}};
        for (const auto& p : pts) ArrayAdd(&points, sizeof(ads_point), p);
        ASSERT_EQ(EntQueuePolyline(&points, L"WIRE", nullptr), 0);
        ArrayFree(&points);
    }
};

TEST_F(EntityQueue, BlocksComeFirstAndTheBatchIsOnePartNamedByItsFirstEntity) {
    QueueBatch();
    wchar_t app[kQueueAppSize] = L"";
    ASSERT_EQ(EntQueueFlush(app, L"F1"), RTNORM);

    const auto drawing = Drawing();
    ASSERT_EQ(drawing.size(), 3u) << "the marker is gone";
    EXPECT_EQ(drawing[0].type, L"INSERT");
    EXPECT_EQ(drawing[1].type, L"POLYLINE");
    EXPECT_EQ(drawing[2].type, L"LINE");
    EXPECT_THAT(drawing[0].block, HasSubstr(L"*U"));
    EXPECT_NE(drawing[0].block, L"*U") << "the INSERT names the definition the host made";
    EXPECT_EQ(std::wstring(app), L"$" + drawing[0].handle);
    for (const Made& m : drawing) EXPECT_THAT(m.xdata, ElementsAre(app, L"F1")) << m.type;
    EXPECT_THAT(PartHandles(app), ElementsAre(drawing[0].handle, drawing[1].handle, drawing[2].handle));

    const auto members = BlockMembers(drawing[0].block);
    ASSERT_EQ(members.size(), 2u);
    for (const Made& m : members) EXPECT_TRUE(m.xdata.empty()) << "no group yet while the block is made";

    // The drawing saves as DXF that an independent reader audits clean, the INSERT naming its definition.
    EXPECT_EQ(supporttest::ReadBackWithEzdxf(
                  "entity_queue", "len(a.errors), len(d.blocks.get(d.modelspace().query('INSERT')[0].dxf.name))"),
              "0 2\n");
}

// A later batch added to the group of an earlier one: its block contents carry the group xdata as well.
TEST_F(EntityQueue, AGivenApplicationTagsTheBlockContentsToo) {
    acdbRegApp(L"OWN");
    const ads_point origin = {0, 0, 0}, there = {0, 9, 0};
    EntQueueLine(origin, there, 0, L"BYLAYER", L"0", 0, nullptr);
    wchar_t app[kQueueAppSize] = L"";
    ASSERT_EQ(EntQueueFlush(app, L"FIRST"), RTNORM);
    EntQueueInit();
    const ads_point a = {0, 0, 0}, b = {1, 0, 0}, c = {3, 0, 0};
    std::int32_t block;
    EntQueueBlock(L"", 1, &block);
    EntQueueLine(a, b, 0, L"BYLAYER", L"0", 0, acutBuildList(-3, 1001, L"OWN", 1000, L"mine", 0));
    EntQueueEndBlk();
    EntQueueInsert(L"*U", L"0", 256, a, 2, 0, block, nullptr);
    ads_name line{0, 0};
    ASSERT_EQ(EntQueueLineEx(b, c, 4, L"BYLAYER", L"0", 0, 1, acutBuildList(-3, 1001, L"OWN", 1000, L"too", 0), &line),
              0);
    ASSERT_EQ(EntQueueFlush(app, L"CODE"), RTNORM);

    const auto drawing = Drawing();
    ASSERT_EQ(drawing.size(), 3u);
    EXPECT_EQ(std::wstring(app), L"$" + drawing[0].handle);
    EXPECT_THAT(drawing[1].xdata, ElementsAre(app, L"CODE"));
    EXPECT_THAT(drawing[2].xdata, ElementsAre(L"OWN", L"too", app, L"CODE"));
    EXPECT_EQ(Group(drawing[2].data, 10)->resval.rpoint[2], 4) << "at the elevation";
    EXPECT_EQ(Group(drawing[2].data, 370)->resval.rint, -3);
    ads_name last;
    acdbEntLast(last);
    EXPECT_EQ(line[0], last[0]) << "the made LINE comes back";
    EXPECT_THAT(PartHandles(app), ElementsAre(drawing[0].handle, drawing[1].handle, drawing[2].handle));
    const auto members = BlockMembers(drawing[1].block);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_THAT(members[0].xdata, ElementsAre(L"OWN", L"mine", app, L"CODE"));
}

TEST_F(EntityQueue, APolylineFirstNamesTheGroupAndTwoPointsQueueNothing) {
    grow_array points{};
    const ads_point pts[3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};
    ArrayAdd(&points, sizeof(ads_point), pts[0]);
    ArrayAdd(&points, sizeof(ads_point), pts[1]);
    EXPECT_EQ(EntQueuePolyline(&points, L"0", nullptr), 0);
    ArrayAdd(&points, sizeof(ads_point), pts[2]);
    EntQueuePolyline(&points, L"0", nullptr);
    ArrayFree(&points);
    const ads_point face[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 1}};
    EntQueue3dFace(face, 5, L"0", nullptr);
    wchar_t app[kQueueAppSize] = L"";
    ASSERT_EQ(EntQueueFlush(app, L"M1"), RTNORM);
    const auto drawing = Drawing();
    ASSERT_EQ(drawing.size(), 2u);
    EXPECT_EQ(drawing[0].type, L"POLYLINE");
    EXPECT_EQ(std::wstring(app), L"$" + drawing[0].handle);
    EXPECT_THAT(drawing[0].xdata, ElementsAre(app, L"M1"));
    EXPECT_THAT(drawing[1].xdata, ElementsAre(app, L"M1"));
    EXPECT_EQ(Group(drawing[1].data, 70)->resval.rint, 5);
}

TEST_F(EntityQueue, ArcsRunCounterClockwiseThroughTheirMiddlePoint) {
    const ads_point right = {1, 0, 0}, top = {0, 1, 0}, left = {-1, 0, 0}, bottom = {0, -1, 0};
    wchar_t linetype[kLinetypeNameSize] = L"Continuous";
    EntQueueArc(right, left, top, 2, linetype, kLinetypeNameSize, L"0", 1, nullptr);     // counter-clockwise
    EntQueueArc(right, left, bottom, 2, linetype, kLinetypeNameSize, L"0", 1, nullptr);  // clockwise
    const ads_point a = {0, 0, 0}, b = {1, 0, 0}, c = {2, 0, 0};
    EXPECT_EQ(EntQueueArc(a, c, b, 0, linetype, kLinetypeNameSize, L"0", 1, nullptr), -1) << "no circle";
    ASSERT_EQ(EntQueueFlush(nullptr, L""), RTNORM);
    const auto drawing = Drawing();
    ASSERT_EQ(drawing.size(), 2u);
    const struct { double start, end; } angles[] = {{0, M_PI}, {M_PI, 2 * M_PI}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(std::fmod(Group(drawing[i].data, 50)->resval.rreal + 2 * M_PI, 2 * M_PI),
                    std::fmod(angles[i].start, 2 * M_PI), 1e-12);
        EXPECT_NEAR(std::fmod(Group(drawing[i].data, 51)->resval.rreal + 2 * M_PI, 2 * M_PI),
                    std::fmod(angles[i].end, 2 * M_PI), 1e-12);
        EXPECT_EQ(Group(drawing[i].data, 10)->resval.rpoint[2], 2);
        EXPECT_EQ(Group(drawing[i].data, 40)->resval.rreal, 1);
    }
}

TEST_F(EntityQueue, AMissingLinetypeIsOfferedThenReplaced) {
    const ads_point a = {0, 0, 0}, b = {1, 0, 0};
    resbuf celtype{};
    celtype.restype = RTSTR;
    celtype.resval.rstring = const_cast<wchar_t*>(L"Continuous");
    acedSetVar(L"CELTYPE", &celtype);
    ASSERT_EQ(EntQueueLine(a, b, 0, L"dashdot9", L"0", 1, nullptr), 0);
    ASSERT_EQ(EntQueueFlush(nullptr, L""), RTNORM);
    const auto drawing = Drawing();
    ASSERT_EQ(drawing.size(), 1u);
    EXPECT_EQ(Group(drawing[0].data, 6)->resval.rstring, std::wstring(L"CONTINUOUS"));
    ASSERT_EQ(session.dialogs().size(), 1u);
    EXPECT_THAT(session.dialogs()[0], HasSubstr(L"Linetype DASHDOT9 is not loaded."));
    EXPECT_THAT(session.dialogs()[0], HasSubstr(L"CONTINUOUS is used."));
    EXPECT_THAT(session.transcript(), HasSubstr(L"._ddltype"));
    resbuf rb{};
    acedGetVar(L"CELTYPE", &rb);
    EXPECT_EQ(std::wstring(rb.resval.rstring), L"BYLAYER");
    std::free(rb.resval.rstring);
}

TEST_F(EntityQueue, ASecondBlockHeaderIsRefused) {
    std::int32_t index;
    EXPECT_EQ(EntQueueBlock(L"A", 0, &index), 0);
    EXPECT_EQ(EntQueueBlock(L"B", 0, &index), -1);
    EXPECT_THAT(session.transcript(), HasSubstr(L"Two block headers!"));
    EXPECT_THAT(session.transcript(), HasSubstr(L"PENTHAN"));
}

// Each entity of the batch refused in turn: the flush reports it, answers RTERROR and leaves the drawing and the
// part store as they were.
TEST_F(EntityQueue, ARefusedEntityLeavesNothingHalfMade) {
    for (int refused = 1; refused <= 11; ++refused) {
        EntQueueInit();
        qx::clear_transcript();
        QueueBatch();
        wchar_t app[kQueueAppSize] = L"";
        qx::fail_next_entmakes(1, refused);  // the marker is the first entity made
        EXPECT_EQ(EntQueueFlush(app, L"F1"), RTERROR) << refused;
        qx::fail_next_entmakes(0);
        EXPECT_TRUE(Drawing().empty()) << refused;
        EXPECT_EQ(std::wstring(app), L"") << refused;
        EXPECT_THAT(session.transcript(), HasSubstr(L"Bad entmake!")) << refused;
        EXPECT_EQ(PartCount(), 0) << refused;
    }
}

}  // namespace
