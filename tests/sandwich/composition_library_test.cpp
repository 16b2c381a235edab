// Records of the composition library: found by their exact name, written in metres and read back in drawing units,
// empty texts as two quotes.
#include "sandwich/composition_library.h"

#include "floor_fixture.h"

namespace {

using sandwichtest::ExpectSameComposition;
using sandwichtest::FloorTest;

using LibraryRecords = FloorTest;

TEST_F(LibraryRecords, RecordsAreFoundByTheirExactName) {
    const std::wstring text = L"*WALL2\n1, 0, 0\n*WALL,outer\n1, 0, 0\n*WALL\r\n*OTHER\n";
    struct FindCase {
        const wchar_t* name;
        long at;
    };
    for (const FindCase c :
         {FindCase{L"WALL2", 0}, {L"WALL", 15}, {L"WALL,outer", 15}, {L"WAL", -1}, {L"OTHER", 42}, {L"", -1}})
        EXPECT_EQ(LibraryFindRecord(text, c.name), c.at) << c.name;
}

// In a millimetre drawing a width of 200 is written as 0.200000 and read back as 200; empty names as "".
TEST_F(LibraryRecords, RecordRoundTripInMillimetres) {
    resbuf* t = acutBuildList(RTT, 0);
    acedPutSym(L"QX_UNITS_M-MM", t);
    acutRelRb(t);
    wall_composition c = sandwichtest::ThreeLayerComposition();
    std::wcscpy(c.name, L"MM");
    CompositionLayers(c)[0].width = 200;
    CompositionLayers(c)[0].hatch.spacing = 50;
    CompositionLayers(c)[0].hatch.angle = 0.785398;  // six decimals are written
    const std::wstring text = CompositionText(&c);
    EXPECT_NE(text.find(L" 0.200000, 1\n"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L" 1, \"\", 3\n"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L", 0.050000, 0, \"\"\n"), std::wstring::npos) << text;
    text_file file{text, 0};
    grow_array list{0, 0, 10, nullptr};
    EXPECT_EQ(LibraryReadText(&file, &list), 1);
    ASSERT_EQ(list.count, 1);
    wall_composition& back = static_cast<wall_composition*>(list.data)[0];
    back.closing_value = c.closing_value;
    back.closing_mode = c.closing_mode;
    ExpectSameComposition(c, back);
    FreeCompositionList(&list);
    FreeCompositionLayers(&c);
    acedPutSym(L"QX_UNITS_M-MM", nullptr);
}

}  // namespace
