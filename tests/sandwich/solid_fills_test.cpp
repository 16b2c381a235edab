// SOLID fills of strips: one non-associative HATCH per contour in the solid colour, with the group's xdata, in the
// group's part; bulges for arc sides.
#include "sandwich/solid_fills.h"

#include <algorithm>

#include "floor_fixture.h"
#include "object_api.h"
#include "support/parts.h"

namespace {

using sandwichtest::FloorTest;
using wallstest::layers;

struct SolidFills : FloorTest {
    contour_list strips{};
    void SetUp() override {
        FloorTest::SetUp();
        ContourListInit(&strips);
        Run({{0, 0}, {4, 0}});  // the group the fills join
    }
    void TearDown() override {
        ContourListFree(&strips);
        FloorTest::TearDown();
    }
    static const double* PoolPointOrigin() {
        static const double origin[3] = {0, 0, 0};
        return origin;
    }
    long PartSize() const {
        ads_name ss{0, 0};
        GetPartSetForRead(floor.segments[0]->group_app, ss);
        long n = 0;
        acedSSLength(ss, &n);
        acedSSFree(ss);
        return n;
    }
    void Strip(const std::vector<std::array<double, 3>>& points) {
        contour c;
        ContourInit(&c);
        for (const auto& p : points) ContourAddVertex(&c, p[0], p[1], 0, static_cast<int>(p[2]));
        ContourListAdd(&strips, &c);
    }
    // The loops of the hatches in the drawing: vertices with bulges, and the colour, layer and xdata of each.
    struct Hatch {
        std::vector<std::array<double, 3>> loop;
        int colour;
        std::wstring layer, xdata;
        bool solid, associative;
    };
    static std::vector<Hatch> Hatches() {
        std::vector<Hatch> out;
        ads_name ent;
        for (bool more = acdbEntNext(nullptr, ent) == RTNORM; more; more = acdbEntNext(ent, ent) == RTNORM) {
            AcDbObjectId id;
            acdbGetObjectId(id, ent);
            AcDbEntity* e = nullptr;
            if (acdbOpenObject(e, id, AcDb::kForRead) != Acad::eOk) continue;
            AcDbHatch* h = AcDbHatch::cast(e);
            if (h) {
                Hatch x{{}, h->colorIndex(), h->layer(), L"", h->isSolidFill(), h->associative()};
                int type = 0;
                AcGePoint2dArray vertices;
                AcGeDoubleArray bulges;
                h->getLoopAt(0, type, vertices, bulges);
                for (int i = 0; i < vertices.length(); ++i)
                    x.loop.push_back({vertices[i].x, vertices[i].y, i < bulges.length() ? bulges[i] : 0.0});
                resbuf* xdata = h->xData();
                for (resbuf* rb = xdata; rb; rb = rb->rbnext) {
                    if (rb->restype == 1000) x.xdata = rb->resval.rstring;
                }
                acutRelRb(xdata);
                out.push_back(x);
            }
            e->close();
        }
        return out;
    }
};

TEST_F(SolidFills, RectangleStripInTheSolidColour) {
    Lisp(L"(setq QX_SOLID_COLOR 5)");
    Strip({{0, 0, 2}, {4, 0, 2}, {4, 0.1, 2}, {0, 0.1, 2}});
    Strip({{0, 0, 2}, {4, 0, 2}});  // two vertices: no fill
    const long before = PartSize();
    SolidFillContours(&strips, L"TKWAL012C", floor.segments[0]->group_app, 1, PoolPointOrigin());
    const std::vector<Hatch> hatches = Hatches();
    ASSERT_EQ(hatches.size(), 1u);
    const Hatch& h = hatches[0];
    EXPECT_TRUE(h.solid);
    EXPECT_FALSE(h.associative);
    EXPECT_EQ(h.colour, 5);
    EXPECT_EQ(h.layer, L"TKWAL012C");
    EXPECT_EQ(h.xdata, L"QXSOLID");
    // The host keeps the loop without the vertex that repeats the first.
    ASSERT_EQ(h.loop.size(), 4u);
    for (const auto& v : h.loop) EXPECT_EQ(v[2], 0);
    EXPECT_EQ(PartSize(), before + 1);
    // The marker is gone; the layer was made.
    EXPECT_EQ(std::count(layers.made.begin(), layers.made.end(), L"TKWAL012C"), 1);
}

// An arc strip: its arc sides get the bulges of their turning; without QX_SOLID_COLOR the colour is 0.
TEST_F(SolidFills, ArcStripBulges) {
    const double r1 = 2.85, r2 = 3.15, m = std::sqrt(0.5);
    Strip({{r1, 0, 2}, {r2, 0, 2}, {r2 * m, r2 * m, 3}, {0, r2, 2}, {0, r1, 2}, {r1 * m, r1 * m, 3}});
    const double centre[3] = {0, 0, 0};
    SolidFillContours(&strips, L"TKWAL012C", floor.segments[0]->group_app, 0, centre);
    const std::vector<Hatch> hatches = Hatches();
    ASSERT_EQ(hatches.size(), 1u);
    const Hatch& h = hatches[0];
    EXPECT_EQ(h.colour, 0);
    ASSERT_EQ(h.loop.size(), 4u);
    const double quarter = std::tan(std::numbers::pi / 8);
    EXPECT_DOUBLE_EQ(h.loop[0][2], 0);
    EXPECT_NEAR(h.loop[1][2], quarter, 1e-12);
    EXPECT_DOUBLE_EQ(h.loop[2][2], 0);
    EXPECT_NEAR(h.loop[3][2], -quarter, 1e-12);
}

TEST_F(SolidFills, SetSolidColor) {
    SetSolidColor(3);
    EXPECT_EQ(SolidColor(), 3);
    Lisp(L"(setq QX_SOLID_COLOR \"x\")");
    EXPECT_EQ(SolidColor(), 0);
}

// Old fills of a selection are erased and taken out of it; other entities stay.
TEST_F(SolidFills, EraseSolidFillsKeepsTheRest) {
    Strip({{0, 0, 2}, {4, 0, 2}, {4, 0.1, 2}});
    SolidFillContours(&strips, L"TKWAL012C", floor.segments[0]->group_app, 1, PoolPointOrigin());
    ads_name all{0, 0};
    AllEntities(all);
    long before = 0, after = 0;
    acedSSLength(all, &before);
    EraseSolidFills(all);
    acedSSLength(all, &after);
    EXPECT_EQ(after, before - 1);
    EXPECT_TRUE(Hatches().empty());
    acedSSFree(all);
}

}  // namespace
