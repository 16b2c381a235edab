// Compositions: the built-in default, the copy each drawing keeps in its block QXHK_DEF_SWS13, and the composition
// read back from strata.
#include "sandwich/composition.h"

#include <deque>
#include <filesystem>

#include "apps/document.h"
#include "floor_fixture.h"
#include "sandwich/application_frame.h"

namespace {

using sandwichtest::ExpectSameComposition;
using sandwichtest::FloorTest;
using sandwichtest::Pt;

struct Composition : FloorTest {
    std::deque<wall_composition> owned;  // references to its items stay valid
    void TearDown() override {
        for (wall_composition& c : owned) FreeCompositionLayers(&c);
        FloorTest::TearDown();
    }
    wall_composition& Empty() {
        owned.push_back(wall_composition{});
        owned.back().layers = {0, 0, 3, nullptr};
        return owned.back();
    }
    // A composition of every kind of field: a front insulation, a core of a named pattern and a flexible layer,
    // a back hatch of user lines; mode 2.
    wall_composition& Rich() {
        wall_composition& c = Empty();
        SetDefaultComposition(&c);
        FreeCompositionLayers(&c);
        c.layers = {0, 0, 3, nullptr};
        std::wcscpy(c.name, L"OBVODOVA 450");
        c.front_count = 1, c.core_count = 2, c.back_count = 1;
        c.closing_mode = 2;
        c.closing_value = 150;
        c.closing_value_scaled = 1;
        c.add_openings = 0;
        composition_layer l[4];
        for (composition_layer& x : l) DefaultLayer(&x);
        l[0].width = 100, l[0].fill_kind = FILL_INSULATION, l[0].fill_colour = 4;
        std::wcscpy(l[0].insulation, L"~moje,ZIGZAG");
        l[1].width = 200, l[1].fill_kind = FILL_HATCH, l[1].line_colour = 1;
        std::wcscpy(l[1].linetype, L"DASHED");
        std::wcscpy(l[1].hatch.name, L"ANSI31");
        l[1].hatch.angle = 0.5, l[1].hatch.scale = 20;
        l[2].width_fixed = 0;
        l[3].width = 50, l[3].fill_kind = FILL_HATCH, l[3].hatch.is_pattern = 0, l[3].hatch.spacing = 10;
        l[3].hatch.double_hatch = 1, l[3].hatch.exploded = 1;
        for (const composition_layer& x : l) ArrayAdd(&c.layers, sizeof x, &x);
        return c;
    }
    static std::filesystem::path File(const char* name) {
        std::filesystem::create_directories(QX_TEST_TMP);
        return std::filesystem::path(QX_TEST_TMP) / name;
    }
};

TEST_F(Composition, BuiltInDefaultInAMillimetreDrawing) {
    Lisp(L"(setq QX_UNITS_M-MM T)");
    wall_composition& c = Empty();
    SetDefaultComposition(&c);
    EXPECT_STREQ(c.name, L"");
    EXPECT_EQ(c.core_count, 1);
    EXPECT_EQ(c.front_count + c.back_count, 0);
    EXPECT_DOUBLE_EQ(c.closing_value, 0.1);
    EXPECT_EQ(c.closing_value_scaled, 0);
    EXPECT_EQ(c.add_openings, 1);
    EXPECT_EQ(c.to_wall, 1);
    ASSERT_EQ(LayerCount(c), 1);
    const composition_layer& l = CompositionLayers(c)[0];
    EXPECT_DOUBLE_EQ(l.width, 200);
    EXPECT_EQ(l.width_fixed, 0);
    EXPECT_DOUBLE_EQ(l.hatch.scale, 1000);
    EXPECT_EQ(l.hatch.scale_scaled, 1);
    EXPECT_STREQ(l.linetype, L"CONTINUOUS");
}

// Written into a millimetre drawing, saved, opened again: field for field, both converted flags set.
TEST_F(Composition, BlockRoundTripThroughTheFile) {
    Lisp(L"(setq QX_UNITS_M-MM T)");
    const wall_composition& c = Rich();
    ASSERT_EQ(WriteCompositionBlock(&c), 0);
    ASSERT_EQ(WriteCompositionBlock(&c), 0);  // a second write replaces the first
    const std::filesystem::path file = File("composition.dxf");
    std::wstring error;
    ASSERT_TRUE(qx::save_document(qx::current_document(), file.wstring(), error)) << error;
    ASSERT_EQ(
        std::system(("/usr/bin/python3 " QX_SOURCE_DIR "/tests/host/dxf/check_dxf.py audit " + file.string()).c_str()),
        0);
    qx::Document* reopened = qx::open_document(file.wstring(), error);
    ASSERT_NE(reopened, nullptr) << error;
    wall_composition& back = Empty();
    EXPECT_EQ(ReadCompositionBlock(&back), 0);
    ExpectSameComposition(c, back);
    EXPECT_EQ(back.closing_value_scaled, 1);
    qx::close_document(*reopened);
}

// Each drawing keeps its own: saving one drawing writes its composition, not the one last loaded elsewhere.
TEST_F(Composition, EachDrawingHasItsOwn) {
    OnLoadDwg();
    CompositionLayers(*CurrentComposition())[0].width = 0.44;
    qx::Document& first = qx::current_document();
    std::wstring error;
    qx::Document& second = qx::new_document();
    OnLoadDwg();
    EXPECT_DOUBLE_EQ(CompositionLayers(*CurrentComposition())[0].width, 0.2);
    qx::set_current_document(first);
    OnSaveDwg();
    wall_composition& stored = Empty();
    ASSERT_EQ(ReadCompositionBlock(&stored), 0);
    EXPECT_DOUBLE_EQ(CompositionLayers(stored)[0].width, 0.44);
    qx::set_current_document(second);
    OnUnloadDwg();
    qx::close_document(second);
    qx::set_current_document(first);
    EXPECT_DOUBLE_EQ(CompositionLayers(*CurrentComposition())[0].width, 0.44);
}

// A block whose record lacks items (fewer layers than its counts) or is of the wrong shape gives the default and
// a message; a drawing without the block gives the default silently.
TEST_F(Composition, DamagedBlockGivesTheDefault) {
    LoadComposition();
    EXPECT_EQ(qx::transcript().text.find(L"cannot be read"), std::wstring::npos);
    const ads_point origin{0, 0, 0};
    acdbRegApp(L"QX_WS3");
    const std::vector<resbuf*> damaged = {
        acutBuildList(RTDXF0, L"POINT", 10, origin, -3, 1001, L"QX_WS3", 1000, L"X", 1070, 2, 1070, 0, 1070, 0, 1070, 0,
                      1040, 0.1, 1070, 1, 1070, 1, 1002, L"{", 1040, 0.2, 1070, 0, 1070, 1, 1070, 256, 1000,
                      L"CONTINUOUS", 1070, 256, 1000, L"", 1070, 1, 1070, 0, 1040, 0.0, 1070, 0, 1040, 1.0, 1000, L"",
                      1040, 1.0, 1002, L"}", 0),
        acutBuildList(RTDXF0, L"POINT", 10, origin, -3, 1001, L"QX_WS3", 1070, 5, 0),
        acutBuildList(RTDXF0, L"POINT", 10, origin, -3, 1001, L"QX_WS3", 1000, L"X", 1070, -3, 1070, 0, 1070, 0, 1070,
                      0, 1040, 0.1, 1070, 1, 1070, 1, 1002, L"{", 1002, L"}", 0),
        acutBuildList(RTDXF0, L"POINT", 10, origin, 0),
    };
    for (resbuf* point : damaged) {
        resbuf* block = acutBuildList(RTDXF0, L"BLOCK", 2, L"QXHK_DEF_SWS13", 70, 0, 10, origin, 0);
        resbuf* end = acutBuildList(RTDXF0, L"ENDBLK", 0);
        ASSERT_EQ(acdbEntMake(block), RTNORM);
        ASSERT_EQ(acdbEntMake(point), RTNORM);
        ASSERT_EQ(acdbEntMake(end), RTKWORD);
        for (resbuf* rb : {block, point, end}) acutRelRb(rb);
        qx::clear_transcript();
        CurrentComposition()->core_count = 7;
        EXPECT_EQ(LoadComposition(), 0);
        EXPECT_EQ(CurrentComposition()->core_count, 1);
        EXPECT_EQ(LayerCount(*CurrentComposition()), 1);
        EXPECT_NE(qx::transcript().text.find(L"cannot be read; the default is used."), std::wstring::npos);
    }
}

// Names and texts longer than the drawing keeps are cut, not refused: the composition is still saved.
TEST_F(Composition, LongTextsAreCut) {
    wall_composition& c = Rich();
    std::wstring long_name(600, L'N');
    std::wcsncpy(c.name, long_name.c_str(), kCompositionNameSize - 1);
    std::wstring long_pattern(60, L'P');
    std::wcsncpy(CompositionLayers(c)[1].hatch.name, long_pattern.c_str(), 51);
    ASSERT_EQ(WriteCompositionBlock(&c), 0);
    wall_composition& back = Empty();
    ASSERT_EQ(ReadCompositionBlock(&back), 0);
    EXPECT_EQ(std::wcslen(back.name), 255u);
    EXPECT_EQ(std::wcslen(CompositionLayers(back)[1].hatch.name), 50u);
}

// Strata tell their layers by number: the missing ones in between become default layers; a rebate fill gives the
// closing mode and value; the groups of the boundary lines give the front and back counts.
TEST_F(Composition, ReadBackFromStrataRecords) {
    RegisterWallApps();
    acdbRegApp(L"$G1");
    const ads_point origin{0, 0, 0}, a{0, 1, 0}, b{4, 1, 0};
    for (resbuf* item : {acutBuildList(RTDXF0, L"BLOCK", 2, L"FILL", 70, 0, 10, origin, 0),
                         acutBuildList(RTDXF0, L"LINE", 10, a, 11, b, 0), acutBuildList(RTDXF0, L"ENDBLK", 0)}) {
        acdbEntMake(item);
        acutRelRb(item);
    }
    contour outline;
    ContourInit(&outline);
    for (const Pt& p : std::vector<Pt>{{0, 0}, {4, 0}, {4, 1}, {0, 1}}) ContourAddVertex(&outline, p.x, p.y, 0, 2);
    const auto fill = [&](int number, const composition_layer& layer) {
        resbuf* list = WithRecord(acutBuildList(RTDXF0, L"INSERT", 8, L"TKWAL012H", 2, L"FILL", 10, origin, 62,
                                                layer.fill_colour, -3, 1001, L"$G1", 1000, L"00", 0),
                                  FillXdata(&layer, number, 1, &outline, 1, 3));
        ASSERT_EQ(acdbEntMake(list), RTNORM);
        acutRelRb(list);
    };
    const auto boundary = [&](const boundary_record& r, const wchar_t* linetype, int colour) {
        resbuf* list = WithRecord(acutBuildList(RTDXF0, L"LINE", 8, L"TKWAL012H", 6, linetype, 62, colour, 10, a, 11, b,
                                                -3, 1001, L"$G1", 1000, L"00", 0),
                                  BoundaryXdata(r));
        ASSERT_EQ(acdbEntMake(list), RTNORM);
        acutRelRb(list);
    };
    composition_layer hatch, insulation, rebate;
    DefaultLayer(&hatch);
    hatch.fill_kind = FILL_HATCH, hatch.width = 0.1, hatch.fill_colour = 2, hatch.hatch.is_pattern = 0;
    hatch.hatch.spacing = 0.05, hatch.hatch.angle = 0.7854, hatch.hatch.double_hatch = 1;
    DefaultLayer(&insulation);
    insulation.fill_kind = FILL_INSULATION, insulation.width = 0.08, insulation.fill_colour = 3;
    std::wcscpy(insulation.insulation, L"ZIGZAG");
    rebate = hatch;
    rebate.width = 0.04;
    fill(0, hatch);
    fill(3, insulation);
    fill(-3, rebate);
    boundary({1, 1, 1, 0.1, 1, 0.05, 1}, L"BYLAYER", 5);  // between the front layer 0 and the core layer 1
    boundary({3, 2, 1, 0.07, 1, 0.08, 1}, L"CONTINUOUS", 6);
    boundary(kClosingRecord, L"CONTINUOUS", 7);
    ContourFree(&outline);

    ads_name all{0, 0};
    AllEntities(all);
    wall_composition& c = Empty();
    std::wcscpy(c.name, L"KEPT");
    c.closing_value = 9;
    int flipped = 0;
    wchar_t layer[kStrataLayerSize];
    ASSERT_EQ(CompositionFromStrata(all, &c, &flipped, layer), 0);
    acedSSFree(all);
    EXPECT_STREQ(c.name, L"KEPT");
    EXPECT_EQ(c.closing_mode, 3);
    EXPECT_DOUBLE_EQ(c.closing_value, 0.04);
    EXPECT_EQ(flipped, 1);
    EXPECT_STREQ(layer, L"TKWAL012H");
    ASSERT_EQ(LayerCount(c), 4);
    EXPECT_EQ(c.front_count, 0);
    EXPECT_EQ(c.back_count, 2);
    EXPECT_EQ(c.core_count, 2);
    const composition_layer* l = CompositionLayers(c);
    EXPECT_EQ(l[0].fill_kind, FILL_HATCH);
    EXPECT_DOUBLE_EQ(l[0].hatch.spacing, 0.05);
    EXPECT_EQ(l[0].hatch.double_hatch, 1);
    EXPECT_STREQ(l[0].linetype, L"BYLAYER");  // the line after layer 0 is drawn in its style
    EXPECT_EQ(l[0].line_colour, 5);
    EXPECT_DOUBLE_EQ(l[1].width, 0.05);
    EXPECT_DOUBLE_EQ(l[2].width, 0.07);
    EXPECT_EQ(l[2].line_colour, 6);
    EXPECT_EQ(l[3].fill_kind, FILL_INSULATION);
    EXPECT_STREQ(l[3].insulation, L"ZIGZAG");
    EXPECT_EQ(l[3].fill_colour, 3);
}

TEST_F(Composition, NoStrataGiveNoLayers) {
    Run({{0, 0}, {4, 0}});
    ads_name all{0, 0};
    AllEntities(all);
    wall_composition& c = Rich();
    int flipped = 0;
    wchar_t layer[kStrataLayerSize] = L"";
    ASSERT_EQ(CompositionFromStrata(all, &c, &flipped, layer), 0);
    EXPECT_EQ(LayerCount(c), 0);
    EXPECT_EQ(c.core_count + c.front_count + c.back_count, 0);
    // The wall's own entities give its heights and thickness.
    double top = 0, bottom = 0, width = 0;
    int flags = 0;
    WallParamsFromEntities(all, &top, &bottom, &width, &flags);
    acedSSFree(all);
    EXPECT_EQ(flags, 3);
    EXPECT_DOUBLE_EQ(top, 2.5);
    EXPECT_DOUBLE_EQ(bottom, 0);
    EXPECT_NEAR(width, 0.3, 1e-9);
}

}  // namespace
