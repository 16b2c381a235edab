// The composition tile cluster of the wall dialog: the core sum, the thickness it implies, and the thickness edit
// enabled only while some layer takes a free width.
#include <filesystem>

#include "dcl/dialog_runtime.h"
#include "floor_fixture.h"
#include "sandwich/composition_dialog.h"

namespace {

using sandwichtest::FloorTest;

struct CompositionTiles : FloorTest {
    int dcl = -1;
    ads_hdlg handle = nullptr;
    composition_tiles tiles{};
    double thickness = 0.1;
    void SetUp() override {
        FloorTest::SetUp();
        const std::wstring file = (std::filesystem::path(QX_SOURCE_DIR) / "data/QX058.DCL").wstring();
        ASSERT_EQ(ads_load_dialog(file.c_str(), &dcl), RTNORM);
        ASSERT_EQ(ads_new_dialog(L"wall_3D_dlg", dcl, nullptr, &handle), RTNORM);
        std::wcscpy(tiles.image_key, L"layers_img_key");
        std::wcscpy(tiles.reset_key, L"layers_empty_but_key");
        std::wcscpy(tiles.library_key, L"layers_lib_but_key");
        std::wcscpy(tiles.sum_key, L"wall_width_txt_key");
        std::wcscpy(tiles.popup_key, L"wall_width_pop_key");
        std::wcscpy(tiles.button_key, L"wall_width_but_key");
        std::wcscpy(tiles.edit_key, L"wall_width_edt_key");
        tiles.thickness = &thickness;
        tiles.values = {0, 0, 5, nullptr};
        for (const wchar_t* v : {L"Thickness", L"0.15", L"0.3", L"0.45"}) {
            wchar_t entry[kTileValueSize] = {};
            std::wcscpy(entry, v);
            ArrayAdd(&tiles.values, sizeof entry, entry);
        }
        tiles.composition = &three;
    }
    void TearDown() override {
        ArrayFree(&tiles.values);
        FreeCompositionTiles(&tiles);
        ads_term_dialog();
        ads_unload_dialog(dcl);
        FloorTest::TearDown();
    }
    std::wstring Value(const wchar_t* key) { return qx::dcl::inspect_tile(handle, key)->value; }
    bool Enabled(const wchar_t* key) { return qx::dcl::inspect_tile(handle, key)->enabled; }
};

// A free layer beside 0.2 of fixed core: a thickness below the core is raised to the first standard value above it,
// and the edit stays enabled; the history offers only the values above the core.
TEST_F(CompositionTiles, FreeLayerKeepsTheThicknessEditable) {
    ASSERT_EQ(InitCompositionTiles(handle, &tiles), 0);
    EXPECT_DOUBLE_EQ(tiles.core_sum, 0.2);
    EXPECT_EQ(tiles.all_fixed, 0);
    EXPECT_DOUBLE_EQ(thickness, 0.3);
    EXPECT_EQ(Value(L"wall_width_edt_key"), L"0.3000");
    EXPECT_NE(Value(L"wall_width_txt_key").find(L"  >  0.2000"), std::wstring::npos);
    EXPECT_TRUE(Enabled(L"wall_width_edt_key"));
    EXPECT_EQ(qx::dcl::inspect_tile(handle, L"wall_width_pop_key")->list,
              (std::vector<std::wstring>{L"Thickness", L"0.3", L"0.45"}));
}

// Every layer fixed: the thickness is the core sum and cannot be edited.
TEST_F(CompositionTiles, AllFixedLayersSetTheThickness) {
    CompositionLayers(three)[2].width_fixed = 1;
    ASSERT_EQ(InitCompositionTiles(handle, &tiles), 0);
    EXPECT_DOUBLE_EQ(thickness, 0.4);
    EXPECT_NE(Value(L"wall_width_txt_key").find(L"  =  0.4000"), std::wstring::npos);
    EXPECT_FALSE(Enabled(L"wall_width_edt_key"));
    EXPECT_FALSE(Enabled(L"wall_width_pop_key"));
    EXPECT_FALSE(Enabled(L"wall_width_but_key"));
}

// A thickness typed below the core sum is refused when free thicknesses are not allowed; one above is taken.
TEST_F(CompositionTiles, TypedThicknessBelowTheCoreIsRefused) {
    std::wstring said;
    static std::wstring* hook_text;
    hook_text = &said;
    SetCompositionTileHook([](ads_hdlg, const wchar_t* text) { *hook_text = text; }, 0);
    ASSERT_EQ(InitCompositionTiles(handle, &tiles), 0);
    HistEditApply(&tiles.edit, handle, L"0.1", 1);
    EXPECT_EQ(said, L"#3642");
    EXPECT_DOUBLE_EQ(thickness, 0.3);
    HistEditApply(&tiles.edit, handle, L"0.5", 1);
    EXPECT_EQ(said, L"");
    EXPECT_DOUBLE_EQ(thickness, 0.5);
    SetCompositionTileHook(nullptr, 1);
}

}  // namespace
