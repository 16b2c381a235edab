#include "db/database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "host/db/db_summary.h"

using namespace qx::db;

namespace {

Handle add_line(Database& db, Point a, Point b, const wchar_t* layer = L"0") {
    return db.add_entity(db.model_space(), L"LINE", {Group(8, layer), Group(10, a), Group(11, b)});
}

}  // namespace

// A new drawing has what a drawing needs before anything is drawn.
TEST(Database, NewDrawingHasStandardRecords) {
    Database db;
    EXPECT_NE(db.find_record(L"LAYER", L"0"), 0u);
    for (const wchar_t* lt : {L"BYBLOCK", L"BYLAYER", L"CONTINUOUS"}) EXPECT_NE(db.find_record(L"LTYPE", lt), 0u) << lt;
    EXPECT_NE(db.find_record(L"STYLE", L"standard"), 0u);
    EXPECT_TRUE(db.is_registered(L"acad"));
    EXPECT_NE(db.model_space(), 0u);
    EXPECT_NE(db.paper_space(), 0u);
    EXPECT_NE(db.dict_get(db.named_objects(), L"ACAD_GROUP"), 0u);
    const Object* model = db.find(db.model_space());
    EXPECT_EQ(db.find(model->block_begin)->type, L"BLOCK");
    EXPECT_EQ(db.find(model->block_end)->type, L"ENDBLK");
}

TEST(Database, EntitiesGetMarkersLayerAndOrder) {
    Database db;
    Handle a = add_line(db, {0, 0, 0}, {1, 0, 0});
    Handle b = db.add_entity(db.model_space(), L"CIRCLE", {Group(10, Point{}), Group(40, Value(2.0)), Group(62, 1)});
    EXPECT_EQ(db.entities(db.model_space()), (std::vector<Handle>{a, b}));
    const Object* circle = db.find(b);
    // The colour given after the geometry moves into the AcDbEntity part; layer "0" is filled in.
    std::vector<int> codes;
    for (const Group& g : circle->data) codes.push_back(g.code);
    EXPECT_EQ(codes, (std::vector<int>{100, 8, 62, 100, 10, 40}));
    EXPECT_EQ(circle->string(8), L"0");
    EXPECT_EQ(circle->owner, db.model_space());
    EXPECT_LT(a, b);
}

// Numbers keep their kind whatever their C++ type.
// The place of an entity in its space's order stays right through every way the order changes: appends, a move
// to another place, a take-back, and children listed directly (as the DXF reader lists them).
TEST(Database, ChildIndexFollowsTheOrder) {
    Database db;
    const Handle ms = db.model_space();
    std::vector<Handle> lines;
    for (int i = 0; i < 4; ++i) lines.push_back(add_line(db, {0, double(i), 0}, {1, double(i), 0}));
    auto check = [&](const char* when) {
        const std::vector<Handle>& order = db.entities(ms);
        for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(db.child_index(ms, order[i]), i) << when;
    };
    check("appended");
    db.insert_child(ms, lines[3], lines[0]);  // to the front
    check("moved");
    EXPECT_EQ(db.child_index(ms, lines[3]), 0u);
    EXPECT_TRUE(db.take_back());
    check("taken back");
    std::vector<Handle>& children = db.modify(ms)->children;
    std::rotate(children.begin(), children.end() - 1, children.end());  // the last one first
    check("listed directly");
    EXPECT_EQ(db.child_index(db.paper_space(), lines[0]), std::nullopt) << "not in that order";
    EXPECT_EQ(db.child_index(ms, 0xFFFFFF), std::nullopt);
}

// The objects are walked in handle order whatever order they came in; one added during a walk is walked too, and one
// whose creation is taken back is gone from the walk.
TEST(Database, ObjectsWalkInHandleOrder) {
    Database db;
    db.clear_journal();
    for (Handle h : {Handle(0x9000), Handle(0x8000), Handle(0xA000)}) {
        Object obj;
        obj.handle = h;
        obj.type = L"XRECORD";
        ASSERT_EQ(db.add(std::move(obj), false), h);
    }
    Handle last = 0, added = 0;
    bool ordered = true;
    for (const auto& [h, obj] : db.objects()) {
        ordered = ordered && h > last && obj->handle == h;
        last = h;
        if (h == 0x8000) added = add_line(db, {0, 0, 0}, {1, 0, 0});
    }
    EXPECT_TRUE(ordered);
    EXPECT_EQ(last, added);
    EXPECT_EQ(db.objects().back().first, added);
    EXPECT_TRUE(db.take_back());
    EXPECT_EQ(db.objects().back().first, Handle(0xA000));
}

TEST(Database, GroupValuesKeepTheirKind) {
    EXPECT_TRUE(Group(40, 2.5).is_real());
    EXPECT_EQ(Group(40, 2.5f).as_real(), 2.5);
    EXPECT_EQ(Group(160, std::int64_t{1} << 40).as_int(), std::int64_t{1} << 40);
    EXPECT_EQ(Group(90, std::size_t{7}).as_int(), 7);
}

// Types and names (subclass markers, layers, ...) are held once for all objects, yet read, compare and change as
// any text does.
TEST(Database, NamesReadAsTexts) {
    EXPECT_EQ(&Name(L"LINE").str(), &Name(std::wstring(L"LI") + L"NE").str());
    EXPECT_EQ(Name(), Name(L""));
    EXPECT_TRUE(Name(L"LINE") == L"LINE");
    EXPECT_FALSE(Name(L"LINE") == std::wstring_view(L"LIN"));
    EXPECT_FALSE(Name(L"LINE") == L"LIN");
    EXPECT_FALSE(Name(L"LIN") == L"LINE");
    EXPECT_FALSE(Name(std::wstring_view(L"A\0B", 3)) == L"A");  // a control character read as ^@

    const Group marker(100, L"AcDbLine");
    Group plain(100, L"");
    plain.value = std::wstring(L"AcDbLine");  // a marker set as a plain string
    EXPECT_TRUE(marker.is_string());
    EXPECT_EQ(marker.as_string(), L"AcDbLine");
    EXPECT_EQ(marker, plain);
    EXPECT_NE(marker, Group(100, L"AcDbLin"));
    EXPECT_NE(marker, Group(1, L"AcDbLine"));
}

TEST(Database, AnonymousBlocksAreNumbered) {
    Database db;
    Handle u0 = db.add_block(L"*U", Point{});
    Handle u1 = db.add_block(L"*u", Point{});
    EXPECT_EQ(db.find(u0)->name(), L"*U0");
    EXPECT_EQ(db.find(u1)->name(), L"*U1");
    EXPECT_EQ(db.find(db.find(u1)->block_begin)->integer(70) & 1, 1);
    EXPECT_EQ(db.add_block(L"*U0", Point{}), 0u);  // taken
    EXPECT_EQ(db.find_block(L"*u1"), u1);
}

TEST(Database, RegisteringAnApplicationTwiceAnswersTheSameRecord) {
    Database db;
    Handle a = db.register_app(L"qxtest");
    EXPECT_EQ(db.find(a)->name(), L"QXTEST");
    EXPECT_EQ(db.register_app(L"QxTest"), a);
}

// Xdata: only registered applications, balanced braces, at most 16383 bytes; one application at a time is replaced.
TEST(Database, XdataRules) {
    Database db;
    db.register_app(L"ONE");
    db.register_app(L"TWO");
    Handle line = add_line(db, {0, 0, 0}, {1, 1, 0});

    EXPECT_EQ(db.set_xdata(line, {Group(1001, L"NOPE"), Group(1070, 1)}), Status::NotRegistered);
    EXPECT_EQ(db.set_xdata(line, {Group(1070, 1)}), Status::InvalidData);
    EXPECT_EQ(db.set_xdata(line, {Group(1001, L"ONE"), Group(1002, L"{")}), Status::InvalidData);
    EXPECT_TRUE(db.find(line)->xdata.empty());

    ASSERT_EQ(db.set_xdata(line, {Group(1001, L"one"), Group(1000, L"a"), Group(1001, L"TWO"), Group(1070, 2)}),
              Status::Ok);
    ASSERT_EQ(db.set_xdata(line, {Group(1001, L"ONE"), Group(1000, L"b"), Group(1040, Value(1.5))}), Status::Ok);
    EXPECT_EQ(db.find(line)->xdata, (Groups{Group(1001, L"ONE"), Group(1000, L"b"), Group(1040, Value(1.5)),
                                            Group(1001, L"TWO"), Group(1070, 2)}));
    EXPECT_EQ(db.xdata(line, L"two"), (Groups{Group(1001, L"TWO"), Group(1070, 2)}));
    // An application named without groups loses its xdata.
    ASSERT_EQ(db.set_xdata(line, {Group(1001, L"TWO")}), Status::Ok);
    EXPECT_TRUE(db.xdata(line, L"TWO").empty());

    // The limit, counted as xdata_size counts: exactly 16383 bytes fit, one more does not.
    Groups big{Group(1001, L"TWO")};  // 2 + 3 bytes
    std::size_t used = xdata_size(db.find(line)->xdata) + 5;
    std::size_t room = kMaxXdataBytes - used;
    big.emplace_back(1000, std::wstring(room - 2, L'x'));
    EXPECT_EQ(xdata_size(db.find(line)->xdata) + xdata_size(big), kMaxXdataBytes);
    EXPECT_EQ(db.set_xdata(line, big), Status::Ok);
    big.back() = Group(1000, std::wstring(room - 1, L'x'));
    EXPECT_EQ(db.set_xdata(line, big), Status::XdataTooLarge);
    EXPECT_EQ(db.xdata(line, L"TWO")[1].as_string().size(), room - 2);  // the refused change left it as it was
}

// Handles end at FFFFFFFFFFFFFFFE: past it a new object is refused; nothing wraps round to 0 or takes another's place.
TEST(Database, HandlesRunningOutAreRefused) {
    Database db;
    db.set_next_handle(0xFFFFFFFFFFFFFFFDu);
    EXPECT_EQ(add_line(db, {0, 0, 0}, {1, 0, 0}), 0xFFFFFFFFFFFFFFFDu);
    EXPECT_EQ(add_line(db, {0, 0, 0}, {2, 0, 0}), 0xFFFFFFFFFFFFFFFEu);
    const std::size_t count = db.objects().size();
    EXPECT_EQ(add_line(db, {0, 0, 0}, {3, 0, 0}), 0u);
    EXPECT_EQ(db.register_app(L"LATE"), 0u);
    EXPECT_EQ(db.objects().size(), count);
    EXPECT_EQ(db.entities(db.model_space()).size(), 2u);
    EXPECT_EQ(db.find(0xFFFFFFFFFFFFFFFEu)->get(11)->as_point().x, 2);
    Object given;
    given.type = L"XRECORD";
    given.handle = 0xFFFFFFFFFFFFFFFFu;
    EXPECT_EQ(db.add(given), 0u);
    db.set_next_handle(0xFFFFFFFFFFFFFFFFu);
    EXPECT_EQ(db.next_handle(), 0xFFFFFFFFFFFFFFFFu);
    EXPECT_FALSE(db.has_handles(1));
    EXPECT_EQ(db.add_dictionary(db.named_objects(), L"LATE"), 0u);
    for (const auto& entry : db.dict_entries(db.named_objects())) EXPECT_NE(entry.first, L"LATE");  // none of 0
}

// What takes several handles is made whole or not at all: a block (its record, BLOCK and ENDBLK) with two left.
TEST(Database, BlockWithoutHandlesForAllItsPartsIsNotBegun) {
    Database db;
    db.set_next_handle(0xFFFFFFFFFFFFFFFDu);
    EXPECT_TRUE(db.has_handles(2));
    EXPECT_FALSE(db.has_handles(3));
    const std::size_t count = db.objects().size();
    EXPECT_EQ(db.add_block(L"B", Point{}), 0u);
    EXPECT_EQ(db.add_record(L"BLOCK_RECORD", {Group(2, L"C")}), 0u);
    EXPECT_EQ(db.objects().size(), count);
    EXPECT_EQ(db.find_block(L"B"), 0u);
    EXPECT_EQ(db.find_record(L"BLOCK_RECORD", L"C"), 0u);
}

// Infinite and undefined numbers never enter the drawing.
TEST(Database, NonFiniteNumbersAreRefused) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    Database db;
    db.register_app(L"QX");
    const std::size_t count = db.objects().size();
    EXPECT_EQ(add_line(db, {0, 0, 0}, {inf, 0, 0}), 0u);
    EXPECT_EQ(add_line(db, {nan, 0, 0}, {1, 0, 0}), 0u);
    EXPECT_EQ(db.add_entity(db.model_space(), L"CIRCLE", {Group(10, Point{}), Group(40, Value(-inf))}), 0u);
    EXPECT_EQ(db.add_xrecord(db.named_objects(), L"BAD", {Group(40, Value(nan))}), 0u);
    EXPECT_EQ(db.objects().size(), count);
    Handle line = add_line(db, {0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(db.set_xdata(line, {Group(1001, L"QX"), Group(1040, Value(nan))}), Status::InvalidData);
    EXPECT_EQ(db.set_xdata(line, {Group(1001, L"QX"), Group(1010, Point{0, inf, 0})}), Status::InvalidData);
    EXPECT_TRUE(db.find(line)->xdata.empty());
}

// Look-up by name follows every change of a record: added, renamed in place, erased, and each change taken back.
TEST(Database, RecordLookUpFollowsEveryChange) {
    Database db;
    const Handle a = db.add_record(L"LAYER", {Group(2, L"Wall"), Group(70, 0)});
    EXPECT_EQ(db.find_record(L"LAYER", L"WALL"), a);
    EXPECT_EQ(db.find_record(L"LTYPE", L"WALL"), 0u);
    find_group(db.modify(a)->data, 2)->value = std::wstring(L"Ściana");
    EXPECT_EQ(db.find_record(L"LAYER", L"wall"), 0u);
    EXPECT_EQ(db.find_record(L"LAYER", L"ŚCIANA"), a);
    ASSERT_TRUE(db.take_back());
    EXPECT_EQ(db.find_record(L"LAYER", L"wall"), a);
    EXPECT_EQ(db.find_record(L"LAYER", L"ściana"), 0u);
    db.set_erased(a, true);
    EXPECT_EQ(db.find_record(L"LAYER", L"wall"), 0u);
    const Handle b = db.add_record(L"LAYER", {Group(2, L"WALL"), Group(70, 0)});  // the name is free again
    EXPECT_EQ(db.find_record(L"LAYER", L"Wall"), b);
    ASSERT_TRUE(db.take_back());
    EXPECT_EQ(db.find(b), nullptr);
    EXPECT_EQ(db.find_record(L"LAYER", L"Wall"), 0u);
    ASSERT_TRUE(db.take_back());
    EXPECT_EQ(db.find_record(L"LAYER", L"Wall"), a);
}

TEST(Database, DictionariesAndXrecords) {
    Database db;
    Handle dict = db.add_dictionary(db.named_objects(), L"QX_DATA");
    ASSERT_NE(dict, 0u);
    EXPECT_EQ(db.add_dictionary(db.named_objects(), L"qx_data"), 0u);  // keys are case-insensitive
    Handle xr = db.add_xrecord(dict, L"SETTINGS", {Group(1, L"a"), Group(70, 3)});
    EXPECT_EQ(db.dict_get(dict, L"settings"), xr);
    EXPECT_EQ(db.find(xr)->owner, dict);
    EXPECT_EQ(db.dict_entries(dict).size(), 1u);
    EXPECT_EQ(db.dict_remove(dict, L"SETTINGS"), xr);
    EXPECT_EQ(db.dict_get(dict, L"SETTINGS"), 0u);
    EXPECT_NE(db.find(xr), nullptr);

    // Look-ups follow every way a dictionary changes: a new key, a key changed in place, a pair taken back.
    Handle a = db.add_xrecord(dict, L"A", {Group(1, L"a")});
    EXPECT_EQ(db.dict_get(dict, L"a"), a);
    put_group(db.modify(dict)->data, Group(3, L"B"));  // the first key of the dictionary renamed in place
    EXPECT_EQ(db.dict_get(dict, L"A"), 0u);
    EXPECT_EQ(db.dict_get(dict, L"b"), a);
    db.begin_group();
    Handle c = db.add_xrecord(dict, L"C", {Group(1, L"c")});
    db.end_group();
    EXPECT_EQ(db.dict_get(dict, L"C"), c);
    ASSERT_TRUE(db.take_back());
    EXPECT_EQ(db.dict_get(dict, L"C"), 0u);
    EXPECT_EQ(db.dict_get(dict, L"B"), a);

    Handle line = add_line(db, {0, 0, 0}, {1, 0, 0});
    Handle ext = db.extension_dictionary(line, true);
    EXPECT_EQ(db.extension_dictionary(line, false), ext);
    EXPECT_EQ(db.find(ext)->owner, line);
}

// Dictionary keys are found after every change: entries added, replaced, removed, and each change taken back.
TEST(Database, DictionaryLookUpFollowsEveryChange) {
    Database db;
    const Handle dict = db.add_dictionary(db.named_objects(), L"QX");
    const Handle a = db.add_xrecord(dict, L"one", {});
    const Handle b = db.add_xrecord(dict, L"TWO", {});
    EXPECT_EQ(db.dict_get(dict, L"ONE"), a);
    ASSERT_EQ(db.dict_set(dict, L"One", b), Status::Ok);  // replaced, keeping its place
    EXPECT_EQ(db.dict_get(dict, L"one"), b);
    EXPECT_EQ(db.dict_entries(dict).front(), (std::pair<std::wstring, Handle>{L"one", b}));
    ASSERT_TRUE(db.take_back());
    EXPECT_EQ(db.dict_get(dict, L"one"), a);
    ASSERT_TRUE(db.take_back());  // TWO
    EXPECT_EQ(db.dict_get(dict, L"two"), 0u);
    EXPECT_EQ(db.dict_entries(dict).size(), 1u);
    EXPECT_EQ(db.dict_remove(dict, L"ONE"), a);
    EXPECT_EQ(db.dict_get(dict, L"one"), 0u);
    ASSERT_TRUE(db.take_back());
    EXPECT_EQ(db.dict_get(dict, L"one"), a);
    const Handle c = db.add_xrecord(dict, L"three", {});
    EXPECT_EQ(db.dict_get(dict, L"THREE"), c);
    EXPECT_EQ(db.dict_get(dict, L"one"), a);

    // A dictionary with a default gets its entries in its dictionary part, where readers look for them.
    Object with_default;
    with_default.type = L"ACDBDICTIONARYWDFLT";
    with_default.data = {Group(100, L"AcDbDictionary"), Group(3, L"one"), Group(350, Ref{a}),
                         Group(100, L"AcDbDictionaryWithDefault"), Group(340, Ref{a})};
    const Handle wd = db.add(std::move(with_default));
    EXPECT_EQ(db.dict_get(wd, L"one"), a);
    ASSERT_EQ(db.dict_set(wd, L"two", c), Status::Ok);
    const Groups& data = db.find(wd)->data;
    ASSERT_EQ(data.size(), 7u);
    EXPECT_EQ(data[3].as_string(), L"two");
    EXPECT_EQ(data[5].as_string(), L"AcDbDictionaryWithDefault");
    EXPECT_EQ(db.dict_get(wd, L"two"), c);
    EXPECT_EQ(db.dict_get(wd, L"one"), a);
    ASSERT_TRUE(db.take_back());
    EXPECT_EQ(db.dict_get(wd, L"two"), 0u);
    EXPECT_EQ(db.find(wd)->data.size(), 5u);
}

// The journal takes back a group of creations, changes and erasures exactly.
TEST(Undo, TakesBackAGroupExactly) {
    Database db;
    db.register_app(L"QX");
    Handle keep = add_line(db, {0, 0, 0}, {1, 0, 0});
    Handle gone = add_line(db, {0, 1, 0}, {1, 1, 0});
    db.clear_journal();
    const std::wstring before = qx::test::summary(db);

    db.begin_group();
    add_line(db, {5, 5, 0}, {6, 6, 0});
    Handle poly = db.add_entity(db.model_space(), L"POLYLINE", {Group(66, 1), Group(70, 0)});
    db.add_entity(poly, L"VERTEX", {Group(10, Point{0, 0, 0})});
    db.add_entity(poly, L"SEQEND", {});
    db.add_block(L"*U", Point{});
    db.add_record(L"LAYER", {Group(2, L"NEW"), Group(70, 0), Group(62, 3), Group(6, L"Continuous")});
    put_group(db.modify(keep)->data, Group(62, 5));
    db.set_xdata(keep, {Group(1001, L"QX"), Group(1070, 7)});
    db.set_erased(gone, true);
    db.add_xrecord(db.add_dictionary(db.named_objects(), L"D"), L"X", {Group(1, L"v")});
    db.set_header(L"$CLAYER", {Group(8, L"NEW")});
    db.extension_dictionary(keep, true);
    db.end_group();

    EXPECT_NE(qx::test::summary(db), before);
    EXPECT_TRUE(db.take_back());
    EXPECT_EQ(qx::test::summary(db), before);
    EXPECT_FALSE(db.take_back());
}

// The version names what the database holds: a take-back returns to the version before what it took back, unless a
// change made while recording was off (a modify among them) or a second change to one object in a group came since.
TEST(Undo, VersionsFollowWhatTheDatabaseHolds) {
    Database db;
    const Handle a = add_line(db, {0, 0, 0}, {1, 0, 0});
    db.clear_journal();
    const std::uint64_t saved = db.version();
    add_line(db, {0, 1, 0}, {1, 1, 0});
    EXPECT_NE(db.version(), saved);
    ASSERT_TRUE(db.take_back());
    EXPECT_EQ(db.version(), saved);

    db.begin_group();
    put_group(db.modify(a)->data, Group(62, 1));
    const std::uint64_t first = db.version();
    put_group(db.modify(a)->data, Group(62, 2));
    EXPECT_NE(db.version(), first);
    db.end_group();

    db.begin_group();
    add_line(db, {0, 2, 0}, {1, 2, 0});
    db.end_group();
    db.set_recording(false);
    put_group(db.modify(a)->data, Group(62, 3));
    db.set_recording(true);
    const std::uint64_t unrecorded = db.version();
    EXPECT_NE(unrecorded, first);
    ASSERT_TRUE(db.take_back());
    EXPECT_NE(db.version(), unrecorded);
    ASSERT_TRUE(db.take_back());
    EXPECT_NE(db.version(), saved) << "the colour set while recording was off stays";
}

// Changes made while recording is off are not journaled and survive a take-back.
TEST(Undo, UnrecordedChangesSurvive) {
    Database db;
    Handle a = add_line(db, {0, 0, 0}, {1, 0, 0});
    db.clear_journal();
    db.begin_group();
    Handle b = add_line(db, {0, 1, 0}, {1, 1, 0});
    db.set_recording(false);
    Handle c = add_line(db, {0, 2, 0}, {1, 2, 0});
    put_group(db.modify(a)->data, Group(62, 1));
    db.set_recording(true);
    db.end_group();

    EXPECT_TRUE(db.take_back());
    EXPECT_EQ(db.find(b), nullptr);
    ASSERT_NE(db.find(c), nullptr);
    EXPECT_EQ(db.find(a)->integer(62), 1);
    EXPECT_EQ(db.entities(db.model_space()), (std::vector<Handle>{a, c}));
}

// A second begin ends the open group first; marks bound back_to_mark; changes outside groups are units of their own.
TEST(Undo, GroupsMarksAndSingleChanges) {
    Database db;
    db.clear_journal();
    db.begin_group();
    Handle a = add_line(db, {0, 0, 0}, {1, 0, 0});
    db.begin_group();  // ends the first group
    Handle b = add_line(db, {0, 1, 0}, {1, 1, 0});
    db.end_group();
    EXPECT_TRUE(db.take_back());
    EXPECT_EQ(db.find(b), nullptr);
    EXPECT_NE(db.find(a), nullptr);

    db.add_mark();
    Handle c = add_line(db, {0, 2, 0}, {1, 2, 0});
    Handle d = add_line(db, {0, 3, 0}, {1, 3, 0});
    db.begin_group();
    db.set_erased(a, true);
    db.end_group();
    EXPECT_EQ(db.back_to_mark(), 3);
    EXPECT_EQ(db.find(c), nullptr);
    EXPECT_EQ(db.find(d), nullptr);
    EXPECT_FALSE(db.find(a)->erased);
    EXPECT_TRUE(db.take_back());  // the first group, below the mark
    EXPECT_EQ(db.find(a), nullptr);
    EXPECT_FALSE(db.take_back());
}

TEST(Undo, EraseAndUneraseKeepTheOrder) {
    Database db;
    Handle a = add_line(db, {0, 0, 0}, {1, 0, 0});
    Handle b = add_line(db, {0, 1, 0}, {1, 1, 0});
    db.set_erased(a, true);
    EXPECT_TRUE(db.find(a)->erased);
    db.set_erased(a, false);
    EXPECT_EQ(db.entities(db.model_space()), (std::vector<Handle>{a, b}));
    EXPECT_TRUE(db.take_back());  // the unerase
    EXPECT_TRUE(db.find(a)->erased);
}

// Taking back the creation of a polyline also removes a vertex added to it while recording was off: nothing is left
// owned by an object that no longer exists.
TEST(Undo, TakingBackACreationTakesItsUnrecordedSubEntities) {
    Database db;
    db.clear_journal();
    db.begin_group();
    Handle poly = db.add_entity(db.model_space(), L"POLYLINE", {Group(66, 1), Group(70, 0)});
    db.end_group();
    db.set_recording(false);
    Handle vertex = db.add_entity(poly, L"VERTEX", {Group(10, Point{})});
    db.set_recording(true);
    EXPECT_TRUE(db.is_entity(vertex));
    EXPECT_TRUE(db.take_back());
    EXPECT_EQ(db.find(poly), nullptr);
    EXPECT_EQ(db.find(vertex), nullptr);
}

// Inside a command the changes outside its groups share one unit: a take-back inside the command reaches its group
// only, and the command as a whole is one step that puts back what every change replaced.
TEST(Undo, CommandChangesShareOneStep) {
    Database db;
    Handle a = add_line(db, {0, 0, 0}, {1, 0, 0});
    db.clear_journal();
    const std::wstring before = qx::test::summary(db);
    db.begin_command(L"CMD");
    put_group(db.modify(a)->data, Group(62, 1));
    put_group(db.modify(a)->data, Group(62, 2));
    db.begin_group();
    put_group(db.modify(a)->data, Group(62, 3));
    add_line(db, {0, 1, 0}, {1, 1, 0});
    db.end_group();
    Handle b = add_line(db, {0, 2, 0}, {1, 2, 0});
    put_group(db.modify(b)->data, Group(62, 4));
    EXPECT_EQ(db.take_back(), L"");  // the loose changes after the group
    EXPECT_EQ(db.find(b), nullptr);
    EXPECT_EQ(db.take_back(), L"GROUP");
    EXPECT_EQ(db.find(a)->integer(62), 2);
    add_line(db, {0, 3, 0}, {1, 3, 0});
    db.end_command();
    EXPECT_EQ(db.take_back(), L"CMD");
    EXPECT_EQ(qx::test::summary(db), before);
    EXPECT_FALSE(db.take_back());
}
