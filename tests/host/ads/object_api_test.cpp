// The object interface over the same drawing as ADS: opening rules, iterators, dictionaries, xrecords, hatches.
#include "object_api.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <utility>

#include "ads/ads_names.h"
#include "ads/object_api_internal.h"
#include "drawing_fixture.h"

namespace {

using adstest::Codes;
using adstest::Drawing;
using adstest::Find;
using adstest::Make;
using adstest::MakeLine;
using adstest::Rb;
using adstest::SameName;
using adstest::StringAt;

// Every test must close what it opened.
struct ObjectApiTest : ::testing::Test {
    Drawing dwg;
    // Runs after each test body while the drawing still exists. A forgotten close fails the test
    // that caused it, and closing the leftovers keeps them from disturbing the next test.
    void TearDown() override {
        EXPECT_TRUE(qx::open_objects().empty()) << "left open: " << qx::open_objects().size();
        qx::close_open_objects();
    }
    // Turns an ADS name into an object id. A failed conversion is recorded as a test failure, but
    // the body still runs on with whatever id holds.
    AcDbObjectId IdOf(const ads_name e) {
        AcDbObjectId id;
        EXPECT_EQ(acdbGetObjectId(id, e), Acad::eOk);
        return id;
    }
};

TEST_F(ObjectApiTest, OpeningRules) {
    ads_name e;
    // LOCKED is only a name here. The layer is not locked until setIsLocked below, so the first
    // opens for write can succeed.
    MakeLine(e, 0, 0, 1, 0, L"LOCKED");
    const AcDbObjectId id = IdOf(e);
    AcDbEntity* ent = nullptr;
    ASSERT_EQ(acdbOpenObject(ent, id, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(ent->isKindOf(AcDbLine::desc()));
    EXPECT_TRUE(ent->isKindOf(AcDbCurve::desc()));
    EXPECT_FALSE(ent->isKindOf(AcDbArc::desc()));
    EXPECT_STREQ(ent->layer(), L"LOCKED");
    AcDbEntity* second = nullptr;
    // An open reader keeps writers out. The status names the mode in which the object is already
    // open, and the caller's pointer stays null.
    EXPECT_EQ(acdbOpenObject(second, id, AcDb::kForWrite), Acad::eWasOpenedForRead);
    EXPECT_EQ(second, nullptr);
    ent->close();

    AcDbArc* arc = nullptr;
    // The pointer's type is part of the request: the same id that opens as an entity is refused as
    // an arc. A refused open leaves nothing to close.
    EXPECT_EQ(acdbOpenObject(arc, id, AcDb::kForRead), Acad::eNotThatKindOfClass);
    ASSERT_EQ(acdbOpenObject(ent, id, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(acdbOpenObject(second, id, AcDb::kForWrite), Acad::eWasOpenedForWrite) << "a second writer fails";
    // A writer excludes readers as well, so the entity must be closed before it is opened in
    // another mode.
    EXPECT_EQ(acdbOpenObject(second, id, AcDb::kForRead), Acad::eWasOpenedForWrite);
    ent->close();

    AcDbLayerTable* layers = nullptr;
    ASSERT_EQ(acdbHostApplicationServices()->workingDatabase()->getLayerTable(layers, AcDb::kForRead), Acad::eOk);
    AcDbLayerTableRecord* rec = nullptr;
    ASSERT_EQ(layers->getAt(L"locked", rec, AcDb::kForWrite), Acad::eOk);
    // The record has been opened in its own right and stays usable after its table is closed.
    layers->close();
    rec->setIsLocked(true);
    EXPECT_TRUE(rec->isLocked());
    EXPECT_FALSE(rec->isFrozen());
    rec->close();
    // Bit 4 of group 70 marks a locked layer. Reading it through ADS proves that both interfaces
    // work on the same record.
    Rb table_rec(acdbTblSearch(L"LAYER", L"LOCKED", 0));
    EXPECT_EQ(Find(table_rec.get(), 70)->resval.rint & 4, 4) << "ADS sees the change";

    // A locked layer stops writing but not reading. upgradeOpen, the other way to write access,
    // must meet the same rule.
    EXPECT_EQ(acdbOpenObject(ent, id, AcDb::kForWrite), Acad::eOnLockedLayer);
    ASSERT_EQ(acdbOpenObject(ent, id, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(ent->upgradeOpen(), Acad::eOnLockedLayer);
    ent->close();
    EXPECT_EQ(acdbEntDel(e), RTERROR) << "no erase on a locked layer";

    ads_name other;
    // This line is not on the locked layer, so the erase that follows can succeed.
    MakeLine(other, 0, 0, 2, 0);
    acdbEntDel(other);
    EXPECT_EQ(acdbOpenObject(ent, IdOf(other), AcDb::kForRead), Acad::eWasErased);
    // The fourth argument asks for erased objects too; without it the same id answers eWasErased,
    // as the line above shows.
    ASSERT_EQ(acdbOpenObject(ent, IdOf(other), AcDb::kForRead, true), Acad::eOk);
    EXPECT_TRUE(ent->isErased());
    ent->close();
    EXPECT_EQ(acdbOpenObject(ent, AcDbObjectId(), AcDb::kForRead), Acad::eNullObjectId);
    EXPECT_STREQ(acadErrorStatusText(Acad::eOnLockedLayer), L"eOnLockedLayer");
}

TEST_F(ObjectApiTest, TheWorkingDatabaseCanBeTakenAway) {
    AcDbDatabase* wdb = acdbHostApplicationServices()->workingDatabase();
    ASSERT_NE(wdb, nullptr);
    // The switch is global, so it is turned off again before the test ends. The same database
    // pointer must then come back.
    qx::set_no_working_database(true);
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), nullptr);
    qx::set_no_working_database(false);
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), wdb);
    EXPECT_TRUE(wdb->tileMode());
}

TEST_F(ObjectApiTest, LeftOpenObjectsAreReported) {
    ads_name e;
    MakeLine(e, 0, 0, 1, 0);
    AcDbEntity* ent = nullptr;
    ASSERT_EQ(acdbOpenObject(ent, IdOf(e), AcDb::kForRead), Acad::eOk);
    // The size is asserted first because the next line reads element 0, which does not exist in an
    // empty list.
    ASSERT_EQ(qx::open_objects().size(), 1u);
    // Only the first eight characters are compared, exactly the length of AcDbLine, so whatever
    // follows the class name does not matter.
    EXPECT_EQ(qx::open_objects()[0].substr(0, 8), L"AcDbLine");
    // Needed here although the test is about open objects, since TearDown fails any test that
    // leaves one.
    ent->close();
}

TEST_F(ObjectApiTest, IteratorSkipsErasedAndSeeksOnlyLiveEntities) {
    ads_name e[3];
    for (int i = 0; i < 3; ++i) MakeLine(e[i], i, 0, i, 1);
    acdbEntDel(e[1]);
    AcDbBlockTable* bt = nullptr;
    ASSERT_EQ(acdbHostApplicationServices()->workingDatabase()->getBlockTable(bt, AcDb::kForRead), Acad::eOk);
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(bt->getAt(L"*Model_Space", ms, AcDb::kForRead), Acad::eOk);
    bt->close();
    AcDbBlockTableRecordIterator* it = nullptr;
    ASSERT_EQ(ms->newIterator(it), Acad::eOk);
    // The iterator does not need its block to stay open; the whole walk below runs after this
    // close.
    ms->close();
    std::vector<AcDbObjectId> seen;
    for (; !it->done(); it->step()) {
        AcDbObjectId id;
        it->getEntityId(id);
        seen.push_back(id);
    }
    EXPECT_EQ(seen, (std::vector<AcDbObjectId>{IdOf(e[0]), IdOf(e[2])}));
    // Stepping passes over an erased entity silently, whereas seeking one by its id reports the
    // reason.
    EXPECT_EQ(it->seek(IdOf(e[1])), Acad::eWasErased);
    acdbEntDel(e[1]);  // unerased
    // The line was restored after the iterator was made, so the iterator must look at the present
    // state and not at a list taken at the start.
    EXPECT_EQ(it->seek(IdOf(e[1])), Acad::eOk);
    AcDbEntity* ent = nullptr;
    ASSERT_EQ(it->getEntity(ent, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(ent->objectId(), IdOf(e[1]));
    ent->close();
    // Stepping goes on from the entity that was sought, so the line after e[1] is e[2].
    it->step();
    AcDbObjectId last;
    it->getEntityId(last);
    EXPECT_EQ(last, IdOf(e[2]));
    // newIterator hands the iterator to the caller, who must delete it.
    delete it;
}

TEST_F(ObjectApiTest, AppendedEntitiesComeAfterTheMarkerAndKeepTheirData) {
    ads_name marker;
    MakeLine(marker, 0, 0, 1, 0);
    // The application must be registered before setXData uses its name further down.
    acdbRegApp(L"GRP");
    AcDbBlockTable* bt = nullptr;
    acdbHostApplicationServices()->workingDatabase()->getBlockTable(bt, AcDb::kForRead);
    AcDbBlockTableRecord* ms = nullptr;
    // Opened for write because appending an entity changes the block record.
    ASSERT_EQ(bt->getAt(L"*MODEL_SPACE", ms, AcDb::kForWrite), Acad::eOk);
    bt->close();

    auto* hatch = new AcDbHatch;
    hatch->setNormal(AcGeVector3d::kZAxis);
    hatch->setElevation(2.5);
    hatch->setAssociative(false);
    hatch->setPattern(AcDbHatch::kPreDefined, L"SOLID");
    hatch->setHatchStyle(AcDbHatch::kNormal);
    hatch->setColorIndex(3);
    // Here a missing layer is an error, unlike entmake, which creates it. The hatch keeps its
    // former layer and can still be appended.
    EXPECT_EQ(hatch->setLayer(L"NO_SUCH_LAYER"), Acad::eKeyNotFound);
    AcGePoint2dArray pts;
    AcGeDoubleArray bulges;
    // The fourth vertex repeats the first to close the loop. The bulge of 0.5 belongs to the
    // second vertex, so the edge from (4,0) to (4,3) is an arc.
    for (auto [x, y, b] : {std::tuple{0.0, 0.0, 0.0}, {4.0, 0.0, 0.5}, {4.0, 3.0, 0.0}, {0.0, 0.0, 0.0}}) {
        pts.append(AcGePoint2d(x, y));
        bulges.append(b);
    }
    ASSERT_EQ(hatch->appendLoop(AcDbHatch::kExternal, pts, bulges), Acad::eOk);
    resbuf* xd = acutBuildList(1001, L"GRP", 1000, L"QXSOLID", 0);
    EXPECT_EQ(hatch->setXData(xd), Acad::eOk);
    // The list is released before the hatch is appended, and the xdata is still read back below,
    // so the object does not depend on the caller's list.
    acutRelRb(xd);
    AcDbObjectId id;
    ASSERT_EQ(ms->appendAcDbEntity(id, hatch), Acad::eOk);
    // Appending leaves the hatch open, so the test still has to close it.
    hatch->close();
    ms->close();

    ads_name next, by_id;
    ASSERT_EQ(acdbEntNext(marker, next), RTNORM);
    ASSERT_EQ(acdbGetAdsName(by_id, id), Acad::eOk);
    EXPECT_TRUE(SameName(next, by_id));
    Rb all(acutBuildList(RTSTR, L"*", 0));
    Rb rb(acdbEntGetX(next, all.get()));
    EXPECT_EQ(StringAt(rb.get(), 0), L"HATCH");
    EXPECT_EQ(StringAt(rb.get(), 2), L"SOLID");
    EXPECT_EQ(Find(rb.get(), 62)->resval.rint, 3);
    EXPECT_EQ(Find(rb.get(), 70)->resval.rint, 1);
    EXPECT_EQ(Find(rb.get(), 91)->resval.rlong, 1);
    EXPECT_EQ(Find(rb.get(), 93)->resval.rlong, 3) << "the repeated first vertex closes the loop";
    // Occurrence 1 is the second bulge, matching the second vertex given above.
    EXPECT_EQ(Find(rb.get(), 42, 1)->resval.rreal, 0.5);
    // The first group 10 of a hatch is its elevation point and not a loop vertex, so its z holds
    // the 2.5 set earlier.
    EXPECT_EQ(Find(rb.get(), 10)->resval.rpoint[2], 2.5);
    EXPECT_EQ(StringAt(rb.get(), 1000), L"QXSOLID");

    AcDbHatch* h = nullptr;
    ASSERT_EQ(acdbOpenObject(h, id, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(h->numLoops(), 1);
    EXPECT_TRUE(h->isSolidFill());
    int type = 0;
    AcGePoint2dArray back;
    AcGeDoubleArray back_bulges;
    ASSERT_EQ(h->getLoopAt(0, type, back, back_bulges), Acad::eOk);
    // Four vertices went in and three come back: the closing one is dropped, and the bulges keep
    // their places beside the remaining vertices.
    EXPECT_EQ(back.length(), 3);
    EXPECT_EQ(back_bulges[1], 0.5);
    h->close();
}

TEST_F(ObjectApiTest, XrecordChainsRoundTripWithEntityNames) {
    ads_name line;
    MakeLine(line, 0, 0, 1, 0);
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(acdbHostApplicationServices()->workingDatabase()->getNamedObjectsDictionary(nod, AcDb::kForWrite),
              Acad::eOk);
    auto* xr = new AcDbXrecord;
    // The 330 group holds an entity name between two 102 groups that mark a named section. The
    // other items cover text, integer and real values.
    Rb chain(acutBuildList(102, L"{PART", 330, line, 102, L"}", 300, L"text", 70, 7, 40, 1.25, 0));
    ASSERT_EQ(xr->setFromRbChain(*chain), Acad::eOk);
    AcDbObjectId xid;
    // The dictionary takes the new record into the drawing and answers its id. The record stays
    // open and needs its own close.
    ASSERT_EQ(nod->setAt(L"QCHK_TEST", xr, xid), Acad::eOk);
    xr->close();
    AcDbObject* found = nullptr;
    EXPECT_EQ(nod->getAt(L"missing", found, AcDb::kForRead), Acad::eKeyNotFound);
    nod->close();

    AcDbXrecord* back = nullptr;
    ASSERT_EQ(acdbOpenObject(back, xid, AcDb::kForRead), Acad::eOk);
    resbuf* out = nullptr;
    ASSERT_EQ(back->rbChain(&out), Acad::eOk);
    back->close();
    // rbChain gives the caller a list of its own. It is read here after the record is closed, and
    // Rb releases it.
    Rb owned(out);
    EXPECT_EQ(Codes(out), (std::vector<int>{102, 330, 102, 300, 70, 40}));
    EXPECT_TRUE(SameName(Find(out, 330)->resval.rlname, line));
    EXPECT_EQ(Find(out, 40)->resval.rreal, 1.25);

    // ADS sees the same dictionary entry.
    ads_name nod_name;
    acdbNamedObjDict(nod_name);
    Rb entry(acdbDictSearch(nod_name, L"qchk_test", 0));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(StringAt(entry.get(), 0), L"XRECORD");
    // Occurrence 1 is the second 330 of the entry; the first one stands ahead of the record's own
    // data and is not the stored line.
    EXPECT_TRUE(SameName(Find(entry.get(), 330, 1)->resval.rlname, line));
}

// A member the drawing no longer holds (erased before the drawing was saved and read again) comes back as a null
// name, so that the chain can be written back with more members.
TEST_F(ObjectApiTest, XrecordReferenceToAMissingObjectReadsAsNull) {
    ads_name line;
    MakeLine(line, 0, 0, 1, 0);
    auto* xr = new AcDbXrecord;
    Rb chain(acutBuildList(102, L"{PART", 330, line, 102, L"}", 0));
    ASSERT_EQ(xr->setFromRbChain(*chain), Acad::eOk);
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(acdbHostApplicationServices()->workingDatabase()->getNamedObjectsDictionary(nod, AcDb::kForWrite),
              Acad::eOk);
    AcDbObjectId xid;
    ASSERT_EQ(nod->setAt(L"QCHK_MISSING", xr, xid), Acad::eOk);
    xr->close();
    nod->close();
    ads_name xname;
    ASSERT_EQ(acdbGetAdsName(xname, xid), Acad::eOk);
    qx::db::Database& db = qx::db::current_database();
    // A handle well past the next one to be given out cannot belong to an object, which stands in
    // for a member that no longer exists.
    const qx::db::Handle missing = db.next_handle() + 100;
    // The reference is written straight into the stored data, next to the valid one, because the
    // missing object has no entity name to put in a list.
    db.modify(static_cast<qx::db::Handle>(xname[0]))->data.emplace_back(330, qx::db::Ref{missing});

    AcDbXrecord* back = nullptr;
    // Opened for write because the chain that is read will be stored again through the same
    // pointer.
    ASSERT_EQ(acdbOpenObject(back, xid, AcDb::kForWrite), Acad::eOk);
    resbuf* out = nullptr;
    ASSERT_EQ(back->rbChain(&out), Acad::eOk);
    Rb owned(out);
    EXPECT_TRUE(SameName(Find(out, 330)->resval.rlname, line));
    EXPECT_EQ(Find(out, 330, 1)->resval.rlname[0], 0);
    // The chain now contains a null name, and writing it must succeed; otherwise one lost member
    // would block every later change to the record.
    EXPECT_EQ(back->setFromRbChain(*out), Acad::eOk);
    back->close();
}

TEST_F(ObjectApiTest, DictionariesAgreeBetweenAdsAndObjects) {
    ads_name nod, xrec;
    acdbNamedObjDict(nod);
    Make(acutBuildList(RTDXF0, L"XRECORD", 1, L"by ads", 0), xrec);
    ASSERT_EQ(acdbDictAdd(nod, L"FROM_ADS", xrec), RTNORM);
    // Adding under an existing key does not replace the entry, even when the object is the same
    // one.
    EXPECT_EQ(acdbDictAdd(nod, L"FROM_ADS", xrec), RTERROR) << "the key is taken";

    AcDbDictionary* dict = nullptr;
    acdbHostApplicationServices()->workingDatabase()->getNamedObjectsDictionary(dict, AcDb::kForWrite);
    AcDbObjectId id;
    // Keys are found in any case, here for an entry that was added in upper case through ADS.
    ASSERT_EQ(dict->getAt(L"from_ads", id), Acad::eOk);
    ads_name back;
    acdbGetAdsName(back, id);
    EXPECT_TRUE(SameName(back, xrec));
    ASSERT_EQ(dict->remove(L"FROM_ADS"), Acad::eOk);
    EXPECT_FALSE(dict->has(L"FROM_ADS"));
    dict->close();
    EXPECT_EQ(Rb(acdbDictSearch(nod, L"FROM_ADS", 0)), nullptr);
    EXPECT_EQ(acdbDictRemove(nod, L"FROM_ADS"), RTERROR);

    // Walking the dictionary with acdbDictNext gives the standard entries in order.
    std::vector<std::wstring> types;
    // The argument 1 starts from the first entry and 0 moves on to the next. The loop ends when no
    // list comes back, and reset releases the previous one.
    for (Rb e(acdbDictNext(nod, 1)); e; e.reset(acdbDictNext(nod, 0))) types.push_back(StringAt(e.get(), 0));
    EXPECT_EQ(types, (std::vector<std::wstring>{L"DICTIONARY", L"DICTIONARY"}));
}

TEST_F(ObjectApiTest, LightweightPolylineBecomesAPolylineWithTheSameHandle) {
    ads_point p0{0, 0, 0}, p1{3, 0, 0}, p2{3, 2, 0};
    ads_name lw;
    // Group 42 follows the second point, so the bulge belongs to p1. Group 70 closes the polyline
    // and group 38 puts it at height 1.5.
    Make(acutBuildList(RTDXF0, L"LWPOLYLINE", 90, 3, 70, 1, 38, 1.5, 10, p0, 10, p1, 42, 0.25, 10, p2, 0), lw);
    AcDbPolyline* pl = nullptr;
    ASSERT_EQ(acdbOpenObject(pl, IdOf(lw), AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(pl->numVerts(), 3u);
    AcDb2dPolyline* p2d = nullptr;
    // After the conversion pl is not used again; only the new pointer is closed, and TearDown
    // confirms that nothing else is left open.
    ASSERT_EQ(pl->convertTo(p2d, true), Acad::eOk);
    p2d->close();
    std::vector<std::wstring> walk;
    // The walk starts from the old entity name, which must now lead to the POLYLINE header.
    ads_name cur{lw[0], lw[1]}, next;
    do {
        Rb rb(acdbEntGet(cur));
        walk.push_back(StringAt(rb.get(), 0));
        // Entry 3 of the walk is the second vertex, after the header and p0, so it must carry the
        // bulge given with p1.
        if (walk.size() == 3) {
            EXPECT_EQ(Find(rb.get(), 42)->resval.rreal, 0.25);
        }
        // A lightweight polyline has one elevation for all vertices. After conversion it shows up
        // as the z of the vertex points, here checked on the first.
        if (walk.size() == 2) {
            EXPECT_EQ(Find(rb.get(), 10)->resval.rpoint[2], 1.5);
        }
    } while (acdbEntNext(cur, next) == RTNORM && (cur[0] = next[0], cur[1] = next[1], true));
    EXPECT_EQ(walk, (std::vector<std::wstring>{L"POLYLINE", L"VERTEX", L"VERTEX", L"VERTEX", L"SEQEND"}));
    Rb head(acdbEntGet(lw));
    EXPECT_EQ(Find(head.get(), 70)->resval.rint & 1, 1);
}

TEST_F(ObjectApiTest, ChangesAreJournaledUnlessRecordingIsOff) {
    qx::db::Database& db = qx::db::current_database();
    AcDbDatabase* wdb = acdbHostApplicationServices()->workingDatabase();
    Rb items(acutBuildList(70, 1, 0));
    // Opens and closes everything within the call, so whether the change can be undone depends
    // only on the group and the recording switch around it.
    auto add_record = [&](const wchar_t* key) {
        AcDbDictionary* nod = nullptr;
        wdb->getNamedObjectsDictionary(nod, AcDb::kForWrite);
        auto* xr = new AcDbXrecord;
        xr->setFromRbChain(*items);
        AcDbObjectId id;
        EXPECT_EQ(nod->setAt(key, xr, id), Acad::eOk);
        xr->close();
        nod->close();
    };
    db.begin_group();
    AcDbLayerTable* layers = nullptr;
    wdb->getLayerTable(layers, AcDb::kForRead);
    AcDbLayerTableRecord* zero = nullptr;
    ASSERT_EQ(layers->getAt(L"0", zero, AcDb::kForWrite), Acad::eOk);
    layers->close();
    zero->setIsOff(true);
    zero->close();
    // Recording is turned off in the middle of an open group, so the layer change is journaled
    // while the record KEPT is not.
    wdb->disableUndoRecording(true);
    add_record(L"KEPT");
    wdb->disableUndoRecording(false);
    db.end_group();
    db.begin_group();
    add_record(L"JOURNALED");
    db.end_group();
    // Groups come back newest first: this call removes JOURNALED, and the next one turns layer 0
    // on again.
    ASSERT_TRUE(db.take_back());
    ASSERT_TRUE(db.take_back());

    Rb layer(acdbTblSearch(L"LAYER", L"0", 0));
    // A layer that is off has a negative colour in group 62, so a positive value means it is on.
    EXPECT_GT(Find(layer.get(), 62)->resval.rint, 0) << "the layer is on again";
    ads_name nod_name;
    acdbNamedObjDict(nod_name);
    EXPECT_EQ(Rb(acdbDictSearch(nod_name, L"JOURNALED", 0)), nullptr);
    EXPECT_NE(Rb(acdbDictSearch(nod_name, L"KEPT", 0)), nullptr) << "written with recording off";
}

// Objects are changed in place: a number a file could not hold (infinite or undefined) is refused and the object keeps
// what it had, so that the drawing can still be saved and read back.
TEST_F(ObjectApiTest, NonFiniteNumbersAreRefusedAndChangeNothing) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // Registered so that the xdata case below can fail only because of its number and not because
    // of its application.
    acdbRegApp(L"GRP");
    AcDbBlockTable* bt = nullptr;
    acdbHostApplicationServices()->workingDatabase()->getBlockTable(bt, AcDb::kForRead);
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(bt->getAt(L"*MODEL_SPACE", ms, AcDb::kForWrite), Acad::eOk);
    bt->close();
    auto* hatch = new AcDbHatch;
    hatch->setPattern(AcDbHatch::kPreDefined, L"ANSI31");
    AcGePoint2dArray square;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}}) square.append(AcGePoint2d(x, y));
    // The bulge array may be empty, which gives a loop of straight edges.
    ASSERT_EQ(hatch->appendLoop(AcDbHatch::kExternal, square, AcGeDoubleArray()), Acad::eOk);
    AcDbObjectId id;
    ASSERT_EQ(ms->appendAcDbEntity(id, hatch), Acad::eOk);
    // The block is closed, but the hatch and the xrecord stay open for write to the end, since
    // each change below works on them in place.
    ms->close();
    auto* xr = new AcDbXrecord;
    Rb items(acutBuildList(40, 1.5, 0));
    ASSERT_EQ(xr->setFromRbChain(*items), Acad::eOk);
    AcDbDictionary* nod = nullptr;
    acdbHostApplicationServices()->workingDatabase()->getNamedObjectsDictionary(nod, AcDb::kForWrite);
    AcDbObjectId xid;
    ASSERT_EQ(nod->setAt(L"FINITE", xr, xid), Acad::eOk);
    nod->close();

    // Adds a vertex to a copy of the base loop and puts the bulge on vertex 1, so each case can
    // spoil either a coordinate or a bulge while the rest stays valid.
    const auto loop_with = [&](double x, double bulge) {
        AcGePoint2dArray pts = square;
        pts.append(AcGePoint2d(x, 0.5));
        AcGeDoubleArray bulges;
        for (int i = 0; i < pts.length(); ++i) bulges.append(i == 1 ? bulge : 0.0);
        return hatch->appendLoop(AcDbHatch::kExternal, pts, bulges);
    };
    const auto xdata_with = [&](double value) {
        Rb xd(acutBuildList(1001, L"GRP", 1040, value, 0));
        return hatch->setXData(xd.get());
    };
    // The value goes into y of a point that follows a valid real. That real is 2.0 where the
    // record holds 1.5, so a list applied halfway would show.
    const auto record_with = [&](double value) {
        ads_point p = {1, value, 0};
        Rb chain(acutBuildList(40, 2.0, 10, p, 0));
        return xr->setFromRbChain(*chain);
    };
    const std::pair<const char*, std::function<Acad::ErrorStatus()>> changes[] = {
        {"elevation", [&] { return hatch->setElevation(inf); }},
        {"normal", [&] { return hatch->setNormal(AcGeVector3d(0, nan, 1)); }},
        {"pattern angle", [&] { return hatch->setPatternAngle(nan); }},
        {"pattern scale", [&] { return hatch->setPatternScale(inf); }},
        {"loop vertex", [&] { return loop_with(-inf, 0); }},
        {"loop bulge", [&] { return loop_with(0.5, nan); }},
        {"xdata real", [&] { return xdata_with(nan); }},
        {"xrecord point", [&] { return record_with(inf); }},
    };
    qx::db::Database& db = qx::db::current_database();
    // These are copies and not references, so they keep the old contents even if a change goes
    // through by mistake.
    const qx::db::Object hatch_before = *db.find(id.handle().value());
    const qx::db::Object record_before = *db.find(xid.handle().value());
    // Both objects are compared after every case, and the name in each message tells which setter
    // let something through.
    for (const auto& [what, change] : changes) {
        EXPECT_EQ(change(), Acad::eInvalidInput) << what;
        EXPECT_EQ(db.find(id.handle().value())->data, hatch_before.data) << what;
        EXPECT_EQ(db.find(id.handle().value())->xdata, hatch_before.xdata) << what;
        EXPECT_EQ(db.find(xid.handle().value())->data, record_before.data) << what;
    }
    // The same helpers succeed with finite values, so the refusals above were caused by the
    // numbers and not by the way the calls are built.
    EXPECT_EQ(loop_with(0.5, 0.25), Acad::eOk) << "finite values are still taken";
    EXPECT_EQ(record_with(2.5), Acad::eOk);
    hatch->close();
    xr->close();
}

TEST_F(ObjectApiTest, InjectedFailuresChangeNothing) {
    AcDbDictionary* nod = nullptr;
    acdbHostApplicationServices()->workingDatabase()->getNamedObjectsDictionary(nod, AcDb::kForWrite);
    qx::fail_next_dictionary_lookups(1);
    AcDbObjectId id;
    EXPECT_EQ(nod->getAt(L"ACAD_GROUP", id), Acad::eKeyNotFound);
    // The first lookup used up the injected failure. The entry was there all along, so the caller
    // saw a wrong answer without any change to the dictionary.
    EXPECT_EQ(nod->getAt(L"ACAD_GROUP", id), Acad::eOk);
    auto* xr = new AcDbXrecord;
    Rb items(acutBuildList(1, L"x", 0));
    qx::fail_next_xrecord_writes(1);
    EXPECT_EQ(xr->setFromRbChain(*items), Acad::eOutOfMemory);
    // Starts as null so that the check below can tell whether the failed write left any items in
    // the record.
    resbuf* chain = nullptr;
    xr->rbChain(&chain);
    EXPECT_EQ(chain, nullptr);
    // The record was never put into a dictionary, so it still belongs to the test and is deleted
    // instead of closed.
    delete xr;
    nod->close();
}

}  // namespace

namespace {

// An application's custom entity class is found in the class dictionary and entities of it open as that class.
TEST_F(ObjectApiTest, CustomEntityClassesAreFoundInTheClassDictionary) {
    AcRxDictionary* classes = acrxSysRegistry()->atDictionary(L"ClassDictionary");
    ASSERT_NE(classes, nullptr);
    EXPECT_EQ(classes->atClass(L"AecDbEntity"), nullptr) << "absent unless registered";
    EXPECT_EQ(classes->atClass(L"AcDbLine"), AcDbLine::desc());
    EXPECT_EQ(acrxSysRegistry()->atDictionary(L"Other"), nullptr);

    // Ties the entity type AEC_WALL to a class name. The dictionary pointer fetched earlier must
    // find the new class without being asked for again.
    qx::register_entity_class(L"AEC_WALL", L"AecDbEntity");
    const AcRxClass* aec = classes->atClass(L"AecDbEntity");
    ASSERT_NE(aec, nullptr);
    qx::db::Database& db = qx::db::current_database();
    // The entity is added directly to model space with no data of its own; its type name alone
    // decides the class it opens as.
    const qx::db::Handle h = db.add_entity(db.model_space(), L"AEC_WALL", {});
    ads_name n;
    qx::name_of(h, n);
    AcDbEntity* ent = nullptr;
    ASSERT_EQ(acdbOpenObject(ent, IdOf(n), AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(ent->isKindOf(aec));
    // The custom class must also count as an entity, or code that handles entities in general
    // would pass it by.
    EXPECT_TRUE(ent->isKindOf(AcDbEntity::desc()));
    ent->close();
}

}  // namespace
