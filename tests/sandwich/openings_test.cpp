// Openings: door quadrilaterals collected from QX_DOOR2 lines and cut out of strips and boundary pieces on layers
// of the same base, and the reveal outlines selected on the walls' layers.
#include "sandwich/openings.h"

#include "floor_fixture.h"

namespace {

using sandwichtest::FloorTest;
using sandwichtest::Pt;

struct Openings : FloorTest {
    contour_list out{};
    void SetUp() override {
        FloorTest::SetUp();
        ContourListInit(&out);
    }
    void TearDown() override {
        ContourListFree(&out);
        FloorTest::TearDown();
    }
    static void DoorLines(const std::vector<Pt>& corners, const wchar_t* layer) {
        acdbRegApp(L"QX_DOOR2");
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const Pt& p = corners[i];
            const Pt& q = corners[(i + 1) % corners.size()];
            const ads_point a{p.x, p.y, 0}, b{q.x, q.y, 0};
            resbuf* line = acutBuildList(RTDXF0, L"LINE", 8, layer, 10, a, 11, b, -3, 1001, L"QX_DOOR2", 1000, L"D", 0);
            ASSERT_EQ(acdbEntMake(line), RTNORM);
            acutRelRb(line);
        }
    }
    static contour Polygon(const std::vector<Pt>& points) {
        contour c;
        ContourInit(&c);
        for (const Pt& p : points) ContourAddVertex(&c, p.x, p.y, 0, 2);
        return c;
    }
    // The x range of each contour of the list.
    std::vector<std::pair<double, double>> Spans() const {
        std::vector<std::pair<double, double>> spans;
        for (int i = 0; i < out.count; ++i) {
            const contour& c = ContourListItems(out)[i];
            double lo = 1e9, hi = -1e9;
            for (int k = 0; k < c.count; ++k)
                lo = std::min(lo, ContourVertices(c)[k].x), hi = std::max(hi, ContourVertices(c)[k].x);
            spans.emplace_back(std::round(lo * 1000) / 1000, std::round(hi * 1000) / 1000);
        }
        std::sort(spans.begin(), spans.end());
        return spans;
    }
};

// Only four lines closing a loop make a door; their order and direction do not matter.
TEST_F(Openings, FourLinesInALoopMakeADoor) {
    DoorLines({{1.5, -0.2}, {2.5, -0.2}, {2.5, 0.2}, {1.5, 0.2}}, L"TKWAL01D");
    DoorLines({{5, 0}, {6, 0}, {5.5, 1}}, L"TKWAL01D");                        // a triangle
    DoorLines({{7, 0}, {8, 0}, {8.5, 1}, {7.5, 1.5}, {6.5, 1}}, L"TKWAL01D");  // a pentagon
    CollectDoors();
    EXPECT_EQ(DoorCount(), 1);
}

// A strip crossing a door is split in two; one lying inside it vanishes; a door on a layer of another base cuts
// nothing.
TEST_F(Openings, DoorsCutStripsOfTheirBase) {
    DoorLines({{1.5, -0.2}, {2.5, -0.2}, {2.5, 0.2}, {1.5, 0.2}}, L"TKWAL01D");
    DoorLines({{3, -0.2}, {3.5, -0.2}, {3.5, 0.2}, {3, 0.2}}, L"OTHER01D");
    CollectDoors();
    contour strip = Polygon({{0, 0}, {4, 0}, {4, 0.1}, {0, 0.1}});
    SubtractDoorsFromContour(&strip, L"TKWAL012H", &out);
    EXPECT_EQ(Spans(), (std::vector<std::pair<double, double>>{{0, 1.5}, {2.5, 4}}));
    ContourListFree(&out);
    ContourListInit(&out);
    contour inside = Polygon({{1.6, 0}, {2.4, 0}, {2.4, 0.1}, {1.6, 0.1}});
    SubtractDoorsFromContour(&inside, L"TKWAL012H", &out);
    EXPECT_EQ(out.count, 0);
    ContourListFree(&out);
    ContourListInit(&out);
    contour other = Polygon({{2.9, 0}, {3.6, 0}, {3.6, 0.1}, {2.9, 0.1}});
    SubtractDoorsFromContour(&other, L"TKWAL012H", &out);
    EXPECT_EQ(Spans(), (std::vector<std::pair<double, double>>{{2.9, 3.6}}));
    for (contour* c : {&strip, &inside, &other}) ContourFree(c);
}

// A boundary line through a door comes out as two pieces; an arc crossing it likewise.
TEST_F(Openings, DoorsCutPieces) {
    DoorLines({{1.5, -0.2}, {2.5, -0.2}, {2.5, 0.2}, {1.5, 0.2}}, L"TKWAL01D");
    CollectDoors();
    contour line = Polygon({{0, 0.05}, {4, 0.05}});
    SubtractDoorsFromPiece(&line, L"TKWAL012H", &out);
    EXPECT_EQ(Spans(), (std::vector<std::pair<double, double>>{{0, 1.5}, {2.5, 4}}));
    for (int i = 0; i < out.count; ++i) EXPECT_EQ(ContourListItems(out)[i].count, 2);
    ContourFree(&line);
    ContourListFree(&out);
    ContourListInit(&out);
    contour arc;
    ContourInit(&arc);
    ContourAddVertex(&arc, 0, 0, 0, 2);
    ContourAddVertex(&arc, 2, 2, 0, 3);
    ContourAddVertex(&arc, 4, 0, 0, 2);
    SubtractDoorsFromPiece(&arc, L"TKWAL012H", &out);
    EXPECT_EQ(out.count, 1);  // the door lies under the arc's chord, not on the arc
    ContourFree(&arc);
}

// The reveals on the walls' layers are found; a wall layer list longer than one filter string is split.
TEST_F(Openings, RevealsOnTheWallLayersAreSelected) {
    std::vector<seg_data*> wall = Run({{0, 0}, {4, 0}});
    Reveal({{{1.5, 0.15}, {1.5, -0.15}}}, L"TKWAL012S");
    Reveal({{{9, 9}, {9, 8}}}, L"ELSEWHERE");
    wall_composition c = ThreeLayers();
    ASSERT_EQ(BuildModel(c), 0);
    FreeCompositionLayers(&c);
    EXPECT_EQ(model.walls.count, 2);  // the wall and the reveal on its layer
    // Forty walls on layers of 20 characters: more than 500 characters of names.
    FreeWallModel(&model);
    InitWallModel(&model);
    for (int i = 0; i < 40; ++i) {
        model_wall w{};
        std::swprintf(w.layer, kWallLayerNameSize, L"LAYER%015d", i);
        ArrayAdd(&model.walls, sizeof w, &w);
    }
    model_wall w{};
    std::wcscpy(w.layer, L"TKWAL012S");
    ArrayAdd(&model.walls, sizeof w, &w);
    ads_name found{0, 0};
    ASSERT_EQ(SelectOpeningOutlines(&model, found), 0);
    long n = 0;
    acedSSLength(found, &n);
    EXPECT_EQ(n, 1);
    acedSSFree(found);
}

}  // namespace
