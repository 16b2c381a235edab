// The picture of a composition in the layer edit dialog's image tile: strips by their share of the thickness, the
// faces doubled, boundaries in their colours, the free-width mark, fills inside their strips, and the hit test.
#include "sandwich/layer_images.h"

#include <filesystem>
#include <set>
#include <tuple>

#include "dcl/dialog_runtime.h"
#include "floor_fixture.h"

namespace {

using qx::dcl::ImageOp;
using sandwichtest::FloorTest;

struct LayerImage : FloorTest {
    int dcl = -1;
    ads_hdlg handle = nullptr;
    void SetUp() override {
        FloorTest::SetUp();
        const std::wstring file = (std::filesystem::path(QX_SOURCE_DIR) / "data/QX058.DCL").wstring();
        ASSERT_EQ(ads_load_dialog(file.c_str(), &dcl), RTNORM);
        ASSERT_EQ(ads_new_dialog(L"layers_edit", dcl, nullptr, &handle), RTNORM);
        LayerImagesBegin();
    }
    void TearDown() override {
        LayerImagesEnd();
        ads_term_dialog();
        ads_unload_dialog(dcl);
        FloorTest::TearDown();
    }
    std::vector<ImageOp> Image() { return qx::dcl::inspect_tile(handle, L"layers_image_button")->image; }
};

// A hatched 0.1, an insulated 0.1 and a free 0.2 core in a tile of 383 x 95 pixels: 343 pixels share the 0.4.
TEST_F(LayerImage, StripsBoundariesMarkAndFillsOfAThreeLayerComposition) {
    ASSERT_EQ(DrawLayerImage(handle, L"layers_image_button", 1, &three, 0), 0);
    const std::vector<ImageOp> ops = Image();
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops[0].kind, ImageOp::Kind::Fill);
    EXPECT_EQ(ops[0].x2, 383);
    EXPECT_EQ(ops[0].color, -16);
    std::set<std::tuple<int, int>> boundaries;  // x and colour of the lines down the whole strip height
    std::set<std::tuple<int, int, int, int, int>> marks;
    int hatch = 0, insulation = 0, stray = 0;
    for (const ImageOp& op : ops) {
        if (op.kind != ImageOp::Kind::Vector) continue;
        if (op.x1 == op.x2 && op.y1 == 94 && op.y2 == 28) {
            boundaries.insert({op.x1, op.color});
        } else if (op.y1 == op.y2 && op.y1 < 28) {
            marks.insert({op.x1, op.y1, op.x2, op.y2, op.color});
        } else if (op.color == 3 && std::min(op.x1, op.x2) >= 21 && std::max(op.x1, op.x2) <= 106) {
            ++hatch;
        } else if (op.color == -15 && std::min(op.x1, op.x2) >= 106 && std::max(op.x1, op.x2) <= 191) {
            ++insulation;
        } else {
            ++stray;
            ADD_FAILURE() << op.x1 << "," << op.y1 << " " << op.x2 << "," << op.y2 << " c" << op.color;
        }
    }
    // Faces at 20 (and 21) and after the core at 365 (and 366); the strip after a face one pixel wider (87).
    EXPECT_EQ(boundaries, (std::set<std::tuple<int, int>>{{20, 2}, {21, 2}, {106, -15}, {191, 5}, {362, 2}, {363, 2}}));
    EXPECT_EQ(marks, (std::set<std::tuple<int, int, int, int, int>>{{191, 21, 362, 21, -15}, {191, 22, 362, 22, -15}}));
    EXPECT_GT(hatch, 3);
    EXPECT_EQ(insulation, 2);  // one repeat of the zigzag fits the strip's height
    EXPECT_EQ(stray, 0);

    struct HitCase {
        int x, layer;
    };
    for (const HitCase c : {HitCase{10, -1}, {20, 0}, {105, 0}, {106, 1}, {200, 2}, {361, 2}, {362, 3}, {380, 3}})
        EXPECT_EQ(LayerImageHit(c.x), c.layer) << c.x;

    // The selection triangle over the middle of the second strip, and erased again.
    MarkLayerImage(handle, L"layers_image_button", 1, 1);
    const ImageOp mark = Image().back();
    EXPECT_EQ(mark.x1, 142);
    EXPECT_EQ(mark.x2, 154);
    EXPECT_EQ(mark.color, 2);
    MarkLayerImage(handle, L"layers_image_button", 1, 0);
    EXPECT_EQ(Image().back().color, -16);
}

// Ten layers cannot have 5 pixels each in a tile 80 pixels wide: only the background, and -1.
TEST_F(LayerImage, TooManyLayersForTheTileDrawOnlyTheBackground) {
    wall_composition c{};
    SetDefaultComposition(&c);
    composition_layer layer = CompositionLayers(c)[0];
    for (int i = 1; i < 10; ++i) ArrayAdd(&c.layers, sizeof layer, &layer);
    c.core_count = 10;
    ads_hdlg detail = nullptr;
    ASSERT_EQ(ads_new_dialog(L"detail_select", dcl, nullptr, &detail), RTNORM);
    EXPECT_EQ(DrawLayerImage(detail, L"image1", 0, &c, 1), -1);
    const auto ops = qx::dcl::inspect_tile(detail, L"image1")->image;
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].kind, ImageOp::Kind::Fill);
    FreeCompositionLayers(&c);
}

}  // namespace
