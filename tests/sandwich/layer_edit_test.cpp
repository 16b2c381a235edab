// What clicks in the layer edit dialog's picture and its delete button do to the layers: selection, marks, layers
// added in the right group and place, and the layers that cannot be deleted.
#include "dcl.h"
#include "floor_fixture.h"
#include "sandwich/layer_edit_dialog.h"

namespace {

using sandwichtest::FloorTest;

using LayerEdit = FloorTest;

// Counts front/core/back, the selection and the mark after a sequence of clicks on the three-layer core.
struct ClickCase {
    const char* what;
    std::vector<std::pair<int, int>> clicks;  // reason, hit
    int front, core, back, selected, marked;
};

TEST_F(LayerEdit, ClicksSelectMarkAndAddLayers) {
    const int S = CBR_SELECT, D = CBR_DOUBLE_CLICK;
    const ClickCase cases[] = {
        {"click selects", {{S, 2}}, 0, 3, 0, 2, -1},
        {"click outside selects nothing", {{S, -1}, {S, 3}}, 0, 3, 0, 0, -1},
        {"double click marks", {{D, 1}}, 0, 3, 0, 0, 1},
        {"double click left adds a front layer", {{D, -1}}, 1, 3, 0, 0, -1},
        {"double click right adds a back layer", {{D, 3}}, 0, 3, 1, 3, -1},
        {"marked, click right inserts after it", {{D, 1}, {S, 2}}, 0, 4, 0, 2, -1},
        {"marked, click left inserts before it", {{D, 1}, {S, 0}}, 0, 4, 0, 1, -1},
        {"marked, click on it clears the mark", {{D, 1}, {S, 1}}, 0, 3, 0, 0, -1},
        {"marked, double click clears the mark", {{D, 1}, {D, 2}}, 0, 3, 0, 0, -1},
    };
    for (const ClickCase& c : cases) {
        layer_edit_state s{};
        CopyComposition(&three, &s.work);
        s.marked = -1;
        for (const auto& [reason, hit] : c.clicks) LayerImageClick(&s, reason, hit);
        EXPECT_EQ(s.work.front_count, c.front) << c.what;
        EXPECT_EQ(s.work.core_count, c.core) << c.what;
        EXPECT_EQ(s.work.back_count, c.back) << c.what;
        EXPECT_EQ(LayerCount(s.work), c.front + c.core + c.back) << c.what;
        EXPECT_EQ(s.selected, c.selected) << c.what;
        EXPECT_EQ(s.marked, c.marked) << c.what;
        FreeCompositionLayers(&s.work);
    }
}

// A new layer takes the selected layer's width; the only core layer and the only layer stay.
TEST_F(LayerEdit, NewLayersAndDeletions) {
    layer_edit_state s{};
    CopyComposition(&three, &s.work);
    s.marked = -1;
    s.selected = 2;
    CompositionLayers(s.work)[2].width = 0.07;
    LayerImageClick(&s, CBR_DOUBLE_CLICK, 3);
    EXPECT_DOUBLE_EQ(CompositionLayers(s.work)[3].width, 0.07);
    EXPECT_EQ(DeleteSelectedLayer(&s), 1);  // the back layer
    EXPECT_EQ(s.work.back_count, 0);
    EXPECT_EQ(s.selected, 2);
    EXPECT_EQ(DeleteSelectedLayer(&s), 1);
    EXPECT_EQ(DeleteSelectedLayer(&s), 1);
    EXPECT_EQ(s.work.core_count, 1);
    EXPECT_EQ(DeleteSelectedLayer(&s), 0);  // the only core layer
    LayerImageClick(&s, CBR_DOUBLE_CLICK, -1);
    s.selected = 1;
    EXPECT_EQ(DeleteSelectedLayer(&s), 0);  // still the only core layer, beside a front layer
    s.selected = 0;
    EXPECT_EQ(DeleteSelectedLayer(&s), 1);
    EXPECT_EQ(s.work.front_count, 0);
    EXPECT_EQ(LayerCount(s.work), 1);
    FreeCompositionLayers(&s.work);
}

}  // namespace
