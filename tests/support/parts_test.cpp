// Parts in the named-object dictionary: recording, extending, reading back, moving older parts over, and what
// happens when the dictionary store refuses to be written.
#include "support/parts.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "apps/document.h"
#include "part_drawing.h"
#include "support/handle_lists.h"
#include "support/layer_states.h"
#include "support/part_recording.h"

namespace {

using supporttest::Ent;
using V = std::vector<std::wstring>;

struct Parts : supporttest::PartDrawing {};

// Entities made after a marker become one part of main entities only: no vertices, no sequence end.
TEST_F(Parts, NewEntitiesAfterMarkerAreRecordedByMainEntity) {
    const Ent marker = Point();
    const Ent line = Line(L"$P1");
    const Ent poly = Polyline();
    const Ent arc = Arc();
    EXPECT_EQ(MakePartFromNewEnts(L"$P1", marker.name), 0);
    EXPECT_EQ(XrecordItems(L"$P1"), (V{L"{", line.handle, poly.handle, arc.handle, L"}"}));
    EXPECT_TRUE(ListItems(L"$P1").empty());
    EXPECT_EQ(PartExists(L"$P1"), 1);
    EXPECT_EQ(PartExists(L"$NONE"), 0);

    ads_name ss{0, 0};
    EXPECT_EQ(GetPartSetForRead(L"$P1", ss), 1);
    EXPECT_EQ(Members(ss), (V{line.handle, poly.handle, arc.handle}));
}

// Making a part that exists changes nothing; SetPartFromSet replaces the members.
TEST_F(Parts, CreateKeepsAnExistingPartAndSetReplacesIt) {
    const Ent marker = Point();
    const Ent a = Line(L"$P2");
    ASSERT_EQ(MakePartFromNewEnts(L"$P2", marker.name), 0);
    const Ent b = Line(L"$P2", L"0", 1);
    ads_name ss{0, 0};
    ASSERT_EQ(acedSSAdd(b.name, nullptr, ss), RTNORM);
    EXPECT_EQ(MakePartFromSet(L"$P2", ss), 1);
    EXPECT_EQ(XrecordItems(L"$P2"), (V{L"{", a.handle, L"}"}));
    EXPECT_EQ(SetPartFromSet(L"$P2", ss), 1);
    EXPECT_EQ(XrecordItems(L"$P2"), (V{L"{", b.handle, L"}"}));
    acedSSFree(ss);
}

// Three extensions keep one opening and one closing item, the members in the order added.
TEST_F(Parts, ExtendingKeepsOneOpeningAndOneClosingItem) {
    Ent marker = Point();
    const Ent first = Line(L"$P3");
    ASSERT_EQ(MakePartFromNewEnts(L"$P3", marker.name), 0);
    V expected{L"{", first.handle};
    for (int round = 0; round < 3; ++round) {
        marker = Point(round);
        const Ent added = Line(L"$P3", L"0", round);
        const Ent poly = Polyline();
        EXPECT_EQ(AddNewEntsToPart(L"$P3", marker.name), 0);
        expected.push_back(added.handle);
        expected.push_back(poly.handle);
    }
    expected.push_back(L"}");
    EXPECT_EQ(XrecordItems(L"$P3"), expected);
}

// A part that lives only as a handle list moves into the dictionary when it is read; an erased member drops out.
TEST_F(Parts, OlderHandleListIsReadAndMovedOver) {
    std::vector<Ent> e;
    for (int i = 0; i < 5; ++i) e.push_back(Line(L"$P4", L"0", i));
    WriteList(L"$P4", {e[0].handle, L"<" + e[3].handle, e[4].handle});
    ASSERT_EQ(acdbEntDel(e[2].name), RTNORM);
    ads_name ss{0, 0};
    EXPECT_EQ(GetPartSetForRead(L"$P4", ss), 1);
    EXPECT_EQ(Members(ss), (V{e[0].handle, e[1].handle, e[3].handle, e[4].handle}));
    EXPECT_EQ(XrecordItems(L"$P4"), (V{L"{", e[0].handle, e[1].handle, e[3].handle, e[4].handle, L"}"}));
    EXPECT_EQ(Transcript().find(L"#805"), std::wstring::npos) << "a listed part needs no search";
}

// Extending, with migration, a part kept only as a list: its members first, then the new ones.
TEST_F(Parts, ExtendingAnOlderPartMovesItsListFirst) {
    const Ent a = Line(L"$P5"), b = Line(L"$P5", L"0", 1);
    WriteList(L"$P5", {a.handle, b.handle});
    const Ent marker = Point();
    const Ent c = Line(L"$P5", L"0", 2);
    EXPECT_EQ(AddEntsAfterToPart(L"$P5", marker.name, 1), 1);
    EXPECT_EQ(XrecordItems(L"$P5"), (V{L"{", a.handle, b.handle, c.handle, L"}"}));
    // Without migration a part that exists nowhere is made from the new members alone.
    const Ent d = Line(L"$P6");
    const Ent marker2 = Point();
    const Ent f = Line(L"$P6", L"0", 3);
    EXPECT_EQ(AddEntsAfterToPart(L"$P6", marker2.name, 0), 1);
    EXPECT_EQ(XrecordItems(L"$P6"), (V{L"{", f.handle, L"}"}));
    (void)d;
}

// A part in neither store is found by its xdata, announced once (message 805), and recorded.
TEST_F(Parts, PartWithoutStoreIsFoundByItsApplication) {
    const Ent a = Line(L"$P7"), b = Line(L"$P7", L"0", 1);
    Line();  // not a member
    ads_name ss{0, 0};
    EXPECT_EQ(GetPartSetForRead(L"$P7", ss), 1);
    EXPECT_EQ(Sorted(Members(ss)), Sorted(V{a.handle, b.handle}));
    EXPECT_EQ(Count(Transcript(), L"qcads02#805\n"), 1u);
    EXPECT_EQ(XrecordItems(L"$P7").size(), 4u);
    EXPECT_EQ(GetPartSetForRead(L"$P7", ss), 1);
    acedSSFree(ss);
    EXPECT_EQ(Count(Transcript(), L"qcads02#805\n"), 1u) << "the second read finds the xrecord";
}

// Members on a locked layer are left out of a write set, counted and reported once.
TEST_F(Parts, LockedMembersAreCountedAndReported) {
    const Ent marker = Point();
    const Ent free_member = Line(L"$P8", L"FREE");
    Line(L"$P8", L"LOCKED", 1);
    Line(L"$P8", L"LOCKED", 2);
    ASSERT_EQ(MakePartFromNewEnts(L"$P8", marker.name), 0);
    JSetLayerState(L"LOCKED", LAYER_LOCKED, 1);
    ads_name ss{0, 0};
    EXPECT_EQ(GetPartSetForWrite(L"$P8", ss), 3);
    EXPECT_EQ(Members(ss), (V{free_member.handle}));
    EXPECT_NE(Transcript().find(L"\n2qcads03#599\n"), std::wstring::npos) << Transcript();
    EXPECT_EQ(GetPartSetForRead(L"$P8", ss), 1) << "reading is not refused";
    EXPECT_EQ(Members(ss).size(), 3u);

    qx::clear_transcript();
    PrintLockedCount(1);
    PrintLockedCount(0);
    EXPECT_EQ(Transcript(), L"\nqcads03#598\n");
}

// Two entities of one part and one without a part: the whole part once, and the lone entity.
TEST_F(Parts, SplitSetByPartsGivesWholePartsAndLoneEntities) {
    const Ent marker = Point();
    const Ent a = Line(L"$P9"), b = Line(L"$P9", L"0", 1), c = Line(L"$P9", L"0", 2);
    ASSERT_EQ(MakePartFromNewEnts(L"$P9", marker.name), 0);
    const Ent lone = Line(nullptr, L"0", 5);
    ads_name input{0, 0};
    for (const Ent* e : {&a, &lone, &c}) acedSSAdd(e->name, input[0] ? input : nullptr, input);
    ads_name parts{0, 0}, lone_set{0, 0};
    EXPECT_EQ(SplitSetByParts(input, parts, lone_set), 1);
    EXPECT_EQ(Members(parts), (V{a.handle, b.handle, c.handle}));
    EXPECT_EQ(Members(lone_set), (V{lone.handle}));
    acedSSFree(input);
}

// With the dictionary store refusing writes, a new part lands in the handle list and is read back from there.
TEST_F(Parts, RefusedXrecordPutsNewPartIntoHandleList) {
    const Ent marker = Point();
    const Ent a = Line(L"$PA"), b = Line(L"$PA", L"0", 1), c = Line(L"$PA", L"0", 2);
    qx::fail_next_xrecord_writes(1);
    EXPECT_EQ(MakePartFromNewEnts(L"$PA", marker.name), 0);
    EXPECT_EQ(PartExists(L"$PA"), 0) << "no empty xrecord is left behind";
    EXPECT_EQ(ListItems(L"$PA").front(), a.handle);
    ads_name ss{0, 0};
    EXPECT_EQ(GetPartSetForRead(L"$PA", ss), 1);
    EXPECT_EQ(Members(ss), (V{a.handle, b.handle, c.handle}));
}

// A refused extension answers 0; the new members then land in the handle list, together with the old ones, and a
// reader finds them all.
TEST_F(Parts, RefusedExtensionIsNoSuccessAndNothingIsLost) {
    Ent marker = Point();
    const Ent a = Line(L"$PB");
    ASSERT_EQ(MakePartFromNewEnts(L"$PB", marker.name), 0);
    marker = Point(1);
    const Ent b = Line(L"$PB", L"0", 1);
    qx::fail_next_xrecord_writes(1);
    EXPECT_EQ(AddEntsAfterToPart(L"$PB", marker.name, 1), 0);
    EXPECT_EQ(XrecordItems(L"$PB"), (V{L"{", a.handle, L"}"}));

    qx::fail_next_xrecord_writes(1);
    EXPECT_EQ(AddNewEntsToPart(L"$PB", marker.name), 0);
    EXPECT_EQ(ListItems(L"$PB"), (V{a.handle, b.handle}));
    ads_name ss{0, 0};
    EXPECT_EQ(GetPartSetForRead(L"$PB", ss), 1);
    EXPECT_EQ(Members(ss), (V{a.handle, b.handle}));
    EXPECT_EQ(XrecordItems(L"$PB"), (V{L"{", a.handle, b.handle, L"}"})) << "moved back once writable";
}

// A member erased after it was recorded is missing from every result set.
TEST_F(Parts, ErasedMemberIsSilentlyMissing) {
    const Ent marker = Point();
    const Ent a = Line(L"$PC"), b = Line(L"$PC", L"0", 1);
    ASSERT_EQ(MakePartFromNewEnts(L"$PC", marker.name), 0);
    ASSERT_EQ(acdbEntDel(a.name), RTNORM);
    ads_name ss{0, 0};
    EXPECT_EQ(GetPartSetForWrite(L"$PC", ss), 1);
    EXPECT_EQ(Members(ss), (V{b.handle}));
    ads_name input{0, 0}, parts{0, 0}, lone{0, 0};
    acedSSAdd(b.name, nullptr, input);
    EXPECT_EQ(SplitSetByParts(input, parts, lone), 1);
    EXPECT_EQ(Members(parts), (V{b.handle}));
    EXPECT_TRUE(Members(lone).empty());
    acedSSFree(input);
}

// Parts from handle texts and entity names; the entities made after a marker also join a selection set.
TEST_F(Parts, PartsFromHandlesNamesAndIntoASet) {
    const Ent a = Line(L"$PD"), b = Line(L"$PD", L"0", 1);
    grow_array handles{0, 0, 5, nullptr};
    for (const wchar_t* h : {a.handle.c_str(), L"FFFFFF", b.handle.c_str()}) {
        wchar_t item[kHandleItemSize] = {};
        std::wcsncpy(item, h, kHandleItemSize - 1);
        ArrayAdd(&handles, sizeof item, item);
    }
    EXPECT_EQ(MakePartFromHandles(L"$PD", &handles), 1);
    EXPECT_EQ(XrecordItems(L"$PD"), (V{L"{", a.handle, b.handle, L"}"}));
    ArrayFree(&handles);

    grow_array names{0, 0, 5, nullptr};
    ArrayAdd(&names, sizeof(ads_name), b.name);
    EXPECT_EQ(MakePartFromEnames(L"$PE", &names), 1);
    EXPECT_EQ(XrecordItems(L"$PE"), (V{L"{", b.handle, L"}"}));
    ArrayFree(&names);

    const Ent marker = Point();
    const Ent c = Line(L"$PE", L"0", 2);
    ads_name ss{0, 0};
    EXPECT_EQ(AddEntsAfterToPartAndSet(L"$PE", marker.name, 0, ss), 1);
    EXPECT_EQ(Members(ss), (V{c.handle}));
    EXPECT_EQ(XrecordItems(L"$PE"), (V{L"{", b.handle, c.handle, L"}"}));
}

}  // namespace

namespace {

std::string Shell(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    return out;
}

// A saved drawing keeps its parts: an independent reader audits the file clean, and reopened, the part gives its
// members.
TEST_F(Parts, PartsSurviveTheDrawingFile) {
    const Ent marker = Point();
    const Ent a = Line(L"$PF"), b = Line(L"$PF", L"0", 1);
    ASSERT_EQ(MakePartFromNewEnts(L"$PF", marker.name), 0);
    const std::filesystem::path file = std::filesystem::path(QX_TEST_TMP) / "parts.dxf";
    std::filesystem::create_directories(file.parent_path());
    std::wstring error;
    ASSERT_TRUE(qx::save_document(qx::current_document(), file.wstring(), error));
    EXPECT_EQ(Shell("/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); "
                    "print(len(d.audit().errors))\" " +
                    file.string()),
              "0\n");

    qx::Document* reopened = qx::open_document(file.wstring(), error);
    ASSERT_NE(reopened, nullptr);
    ads_name ss{0, 0};
    EXPECT_EQ(GetPartSetForRead(L"$PF", ss), 1);
    EXPECT_EQ(Members(ss), (V{a.handle, b.handle}));
    qx::close_document(*reopened);
}

}  // namespace
