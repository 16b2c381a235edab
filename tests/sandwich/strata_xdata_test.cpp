// The strata records: written and read back value for value, refused without a group, and the strata selected by
// wall group.
#include "sandwich/strata_xdata.h"

#include "floor_fixture.h"
#include "support/layer_states.h"

namespace {

using sandwichtest::FloorTest;
using sandwichtest::Pt;

// Fixture for records that travel as result-buffer lists: a test builds a record with FillXdata or
// BoundaryXdata, Make attaches it to a new entity, and ReadHatchStratum or ReadBandStratum takes
// the entity's data apart again. The shared outline is empty at the start of each test and is
// freed before the base fixture is torn down.
struct StrataXdata : FloorTest {
    contour outline{};
    void SetUp() override {
        FloorTest::SetUp();
        RegisterWallApps();
        // The application name has to be registered before an entity is made, since xdata under an
        // unregistered name is refused.
        acdbRegApp(L"$G1");
        ContourInit(&outline);
    }
    void TearDown() override {
        ContourFree(&outline);
        FloorTest::TearDown();
    }
    // Makes the entity of the list with the group pair and the record after it; answers its data with all xdata.
    static resbuf* Make(resbuf* list, resbuf* record, bool group = true) {
        // The -3 that opens the xdata must follow all ordinary codes, so it is hung on the last
        // node. Without the group a bare -3 still stands there for the record to follow.
        resbuf* tail = list;
        while (tail->rbnext) tail = tail->rbnext;
        tail->rbnext = group ? acutBuildList(-3, 1001, L"$G1", 1000, L"00", 0) : acutBuildList(-3, 0);
        WithRecord(list, record);
        EXPECT_EQ(acdbEntMake(list), RTNORM);
        // The record now belongs to this list and goes with it, so callers release only the data
        // they get back.
        acutRelRb(list);
        ads_name ent;
        acdbEntLast(ent);
        resbuf* data = nullptr;
        StratumKind(ent, &data);
        return data;
    }
    static void Block() {
        const ads_point origin{0, 0, 0};
        // A block definition is made by separate calls in this order, and exists only once ENDBLK
        // has been accepted; the INSERTs of FILL depend on it. RTDXF0 stands for code 0, which
        // would end the argument list.
        for (resbuf* item : {acutBuildList(RTDXF0, L"BLOCK", 2, L"FILL", 70, 0, 10, origin, 0),
                             acutBuildList(RTDXF0, L"POINT", 10, origin, 0), acutBuildList(RTDXF0, L"ENDBLK", 0)}) {
            acdbEntMake(item);
            acutRelRb(item);
        }
    }
};

// A user hatch's spacing, angle and double flag come back, the pattern name empty and the pattern flag 0; an
// outline with an arc middle is written with its mark before the point and read back with the vertex types.
TEST_F(StrataXdata, HatchFillRecordRoundTrip) {
    Block();
    composition_layer layer;
    DefaultLayer(&layer);
    layer.fill_kind = FILL_HATCH;
    layer.width = 0.1;
    layer.width_fixed = 1;
    layer.hatch.is_pattern = 0;
    layer.hatch.spacing = 0.05;
    layer.hatch.angle = 0.7854;
    layer.hatch.double_hatch = 1;
    // Type 3 marks the arc middle: (4,0), (4.5,0.5), (4,1) is a half circle of radius 0.5 around
    // (4,0.5).
    const int types[5] = {2, 2, 3, 2, 2};
    const Pt points[5] = {{0, 0}, {4, 0}, {4.5, 0.5}, {4, 1}, {0, 1}};
    for (int i = 0; i < 5; ++i) ContourAddVertex(&outline, points[i].x, points[i].y, 0, types[i]);
    // The flipped argument is 7 on purpose: it reads back as 1, so only zero or nonzero survives.
    // The number 2 and the indices 1 and 4 come back unchanged.
    resbuf* record = FillXdata(&layer, 2, 7, &outline, 1, 4);
    // The codes of the outline: 1011, 1011, 1070 1, 1011, 1011, 1011.
    std::vector<int> codes;
    bool in_ws2 = false;
    // Each 1001 starts another application's section, so the flag is set anew there and only codes
    // under QX_WS2 are collected.
    for (const resbuf* rb = record; rb; rb = rb->rbnext) {
        if (rb->restype == 1001)
            in_ws2 = std::wcscmp(rb->resval.rstring, L"QX_WS2") == 0;
        else if (in_ws2)
            codes.push_back(rb->restype);
    }
    // Two integers lead the section, then come five points, with one more integer just before the
    // third, the arc middle.
    EXPECT_EQ(codes, (std::vector<int>{1070, 1070, 1011, 1011, 1070, 1011, 1011, 1011}));
    const ads_point origin{0, 0, 0.5};
    // Layer, colour 4 and elevation 0.5 are given only as ordinary codes of the INSERT; the reader
    // must take them from there and not from the record.
    resbuf* data = Make(acutBuildList(RTDXF0, L"INSERT", 8, L"TKWAL012H", 2, L"FILL", 10, origin, 62, 4, 0), record);
    ads_name ent;
    acdbEntLast(ent);
    resbuf* again = nullptr;
    EXPECT_EQ(StratumKind(ent, &again), 2);
    acutRelRb(again);
    composition_layer back;
    DefaultLayer(&back);
    int number = 0, flipped = 0, first = 0, closing = 0;
    wchar_t group[kWallGroupAppSize], layer_name[kStrataLayerSize];
    double elevation = 0;
    contour read;
    ContourInit(&read);
    ASSERT_EQ(ReadHatchStratum(data, &back, &number, &flipped, group, layer_name, &elevation, &read, &first, &closing),
              0);
    acutRelRb(data);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(flipped, 1);
    EXPECT_STREQ(group, L"$G1");
    EXPECT_STREQ(layer_name, L"TKWAL012H");
    EXPECT_DOUBLE_EQ(elevation, 0.5);
    EXPECT_EQ(back.fill_colour, 4);
    EXPECT_EQ(back.hatch.is_pattern, 0);
    EXPECT_STREQ(back.hatch.name, L"");
    EXPECT_DOUBLE_EQ(back.hatch.spacing, 0.05);
    EXPECT_DOUBLE_EQ(back.hatch.angle, 0.7854);
    EXPECT_EQ(back.hatch.double_hatch, 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(closing, 4);
    ASSERT_EQ(read.count, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ContourVertices(read)[i].type, types[i]) << i;
        EXPECT_DOUBLE_EQ(ContourVertices(read)[i].x, points[i].x) << i;
    }
    ContourFree(&read);
}

// A named pattern of 60 characters comes back cut to 50; an insulation fill brings its name.
TEST_F(StrataXdata, NamedPatternAndInsulationRecords) {
    Block();
    ContourAddVertex(&outline, 0, 0, 0, 2);
    composition_layer layer;
    DefaultLayer(&layer);
    layer.fill_kind = FILL_HATCH;
    const std::wstring name(60, L'Q');
    resbuf* record = FillXdata(&layer, 0, 0, &outline, 0, 0);
    // The layer's own name holds 51 characters; a longer one as a stored record would carry it.
    for (resbuf* rb = record; rb; rb = rb->rbnext) {
        if (rb->restype == 1000 && std::wcscmp(rb->resval.rstring, L"") == 0) {
            // The node owns its string and releasing the list frees it, so the replacement has to
            // be a heap copy as well, not the buffer of the std::wstring.
            std::free(rb->resval.rstring);
            rb->resval.rstring = wcsdup(name.c_str());
        }
    }
    const ads_point origin{0, 0, 0};
    resbuf* data = Make(acutBuildList(RTDXF0, L"INSERT", 2, L"FILL", 10, origin, 0), record);
    composition_layer back;
    DefaultLayer(&back);
    int number, flipped, first, closing;
    wchar_t group[kWallGroupAppSize], layer_name[kStrataLayerSize];
    double elevation;
    contour read;
    ContourInit(&read);
    ASSERT_EQ(ReadHatchStratum(data, &back, &number, &flipped, group, layer_name, &elevation, &read, &first, &closing),
              0);
    acutRelRb(data);
    EXPECT_EQ(back.hatch.is_pattern, 1);
    EXPECT_EQ(std::wstring(back.hatch.name), name.substr(0, 50));
    // The INSERT was made without code 62, which reads as 256, colour by layer.
    EXPECT_EQ(back.fill_colour, 256);
    ContourFree(&read);

    layer.fill_kind = FILL_INSULATION;
    std::wcscpy(layer.insulation, L"~vlastni,VATA");
    // The structure read into still holds the hatch of the first half, so the insulation kind
    // checked below can only come from this second read.
    data = Make(acutBuildList(RTDXF0, L"INSERT", 2, L"FILL", 10, origin, 0), FillXdata(&layer, 1, 0, &outline, 0, 0));
    ContourInit(&read);
    ASSERT_EQ(ReadHatchStratum(data, &back, &number, &flipped, group, layer_name, &elevation, &read, &first, &closing),
              0);
    acutRelRb(data);
    EXPECT_EQ(back.fill_kind, FILL_INSULATION);
    EXPECT_STREQ(back.insulation, L"~vlastni,VATA");
    ContourFree(&read);
    // A layer without fill has no record.
    layer.fill_kind = FILL_NONE;
    EXPECT_EQ(FillXdata(&layer, 1, 0, &outline, 0, 0), nullptr);
}

TEST_F(StrataXdata, BoundaryRecordOfAnArc) {
    const ads_point centre{1, 1, 2};
    // The arc runs from 270 degrees to 0, across the end of the circle. With centre (1,1) and
    // radius 2 it starts at (1,-1) and ends at (3,1).
    resbuf* data =
        Make(acutBuildList(RTDXF0, L"ARC", 10, centre, 40, 2.0, 50, 1.5 * std::numbers::pi, 51, 0.0, 62, 3, 0),
             BoundaryXdata({2, 1, 0, 0.2, 1, 0.05, 1}));
    int kind = -1, colour = 0;
    double s[3], m[3], e[3], c[3], elevation = 0;
    wchar_t linetype[kStrataLinetypeSize], layer[kStrataLayerSize], group[kWallGroupAppSize];
    boundary_record r{};
    ASSERT_EQ(ReadBandStratum(data, &kind, s, m, e, c, &elevation, linetype, layer, group, &colour, &r), 0);
    acutRelRb(data);
    EXPECT_EQ(kind, 1);
    EXPECT_NEAR(s[1], -1, 1e-12);
    // The middle lies at 315 degrees, x about 2.414. Plainly averaging 270 and 0 would give 135
    // degrees and x about -0.414, on the wrong side of the circle.
    EXPECT_NEAR(m[0], 1 + 2 * std::cos(1.75 * std::numbers::pi), 1e-12);
    EXPECT_NEAR(e[0], 3, 1e-12);
    // The points are flattened to z 0, while the centre keeps its z of 2, which is also reported
    // as the elevation.
    EXPECT_DOUBLE_EQ(s[2], 0);
    EXPECT_DOUBLE_EQ(c[2], 2);
    EXPECT_DOUBLE_EQ(elevation, 2);
    EXPECT_EQ(colour, 3);
    // No code 6 was given, so the reader supplies the default name.
    EXPECT_STREQ(linetype, L"BYLAYER");
    EXPECT_EQ(r.number, 2);
    EXPECT_EQ(r.group, 1);
    EXPECT_EQ(r.fixed_before, 0);
    EXPECT_DOUBLE_EQ(r.width_before, 0.2);
    EXPECT_DOUBLE_EQ(r.width_after, 0.05);
    EXPECT_EQ(r.flipped, 1);
}

// A LINE carrying QX_WS1 but no group is refused by both readers.
TEST_F(StrataXdata, StratumWithoutGroupIsRefused) {
    const ads_point a{0, 0, 0}, b{1, 0, 0};
    resbuf* data = Make(acutBuildList(RTDXF0, L"LINE", 10, a, 11, b, 0), BoundaryXdata(kClosingRecord), false);
    int kind, colour, number, flipped, first, closing;
    double s[3], m[3], e[3], c[3], elevation;
    wchar_t linetype[kStrataLinetypeSize], layer[kStrataLayerSize], group[kWallGroupAppSize];
    boundary_record r{};
    EXPECT_EQ(ReadBandStratum(data, &kind, s, m, e, c, &elevation, linetype, layer, group, &colour, &r), -1);
    composition_layer l;
    DefaultLayer(&l);
    EXPECT_EQ(ReadHatchStratum(data, &l, &number, &flipped, group, layer, &elevation, &outline, &first, &closing), -1);
    acutRelRb(data);
}

// Strata are found by the groups of any of their walls' entities, on unlocked layers only when asked; when every
// layer is locked nothing is found.
TEST_F(StrataXdata, StrataSelectedByGroup) {
    std::vector<seg_data*> a = Run({{0, 0}, {4, 0}});
    std::vector<seg_data*> b = Run({{0, 2}, {4, 2}});
    const auto stratum = [](const seg_data* s, const wchar_t* layer) {
        const ads_point p{0, 0, 0}, q{1, 0, 0};
        resbuf* list =
            WithRecord(acutBuildList(RTDXF0, L"LINE", 8, layer, 10, p, 11, q, -3, 1001, s->group_app, 1000, L"00", 0),
                       BoundaryXdata(kClosingRecord));
        // A failed assertion here leaves only the lambda, not the test.
        ASSERT_EQ(acdbEntMake(list), RTNORM);
        acutRelRb(list);
    };
    stratum(a[0], L"TKWAL012H");
    stratum(a[0], L"LOCKED");
    stratum(b[0], L"TKWAL012H");
    JSetLayerState(L"LOCKED", LAYER_LOCKED, 1);
    ads_name picked{0, 0}, found{0, 0};
    acedSSAdd(a[0]->sel_set, nullptr, picked);
    ads_name first;
    acedSSName(a[0]->sel_set, 0, first);
    ads_name one{0, 0};
    // A single entity of the first wall is enough: the selection goes by the group it carries.
    acedSSAdd(first, nullptr, one);
    long n = 0;
    ASSERT_EQ(SelectGroupStrata(one, found, 0), 0);
    acedSSLength(found, &n);
    // Both strata of the first group count, the locked one included; the second wall's stratum and
    // the first wall's own outlines do not.
    EXPECT_EQ(n, 2);
    acedSSFree(found);
    ASSERT_EQ(SelectGroupStrata(one, found, 1), 0);
    acedSSLength(found, &n);
    EXPECT_EQ(n, 1);
    acedSSFree(found);
    ASSERT_EQ(SelectEntityGroupStrata(first, found, 1), 0);
    acedSSLength(found, &n);
    EXPECT_EQ(n, 1);
    acedSSFree(found);
    // Every layer locked: nothing.
    std::vector<std::wstring> names;
    // The names are copied out first and the layers locked afterwards, so the table does not
    // change while it is being walked. The argument 1 restarts the walk, 0 continues it.
    for (resbuf* layer = acdbTblNext(L"LAYER", 1); layer; layer = acdbTblNext(L"LAYER", 0)) {
        for (resbuf* rb = layer; rb; rb = rb->rbnext) {
            if (rb->restype == 2) names.push_back(rb->resval.rstring);
        }
        acutRelRb(layer);
    }
    for (const std::wstring& name : names) JSetLayerState(name.c_str(), LAYER_LOCKED, 1);
    // The freed set's name is wiped so that the zero checked after the refused call shows that no
    // set was handed out.
    found[0] = found[1] = 0;
    EXPECT_EQ(SelectGroupStrata(one, found, 1), -1);
    EXPECT_EQ(found[0], 0);
    acedSSFree(one);
    acedSSFree(picked);
}

}  // namespace
