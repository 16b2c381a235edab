// The entity makers' group lists, extended data and refusals, and the numbered messages when the dictionary cannot
// be run.
#include <algorithm>
#include <cwchar>

#include "ads/ads_hooks.h"
#include "generator/entity_makers.h"
#include "generator/gen_messages.h"
#include "generator_fixture.h"
#include "support/result_buffers.h"

namespace gentest {
namespace {

using MakersTest = GeneratorTest;

// The group codes of the last main entity (and its sub-entities), in order.
std::vector<int> Codes() {
    ads_name last;
    EXPECT_EQ(acdbEntLast(last), RTNORM);
    std::vector<int> codes;
    resbuf* list = acdbEntGet(last);
    for (const resbuf* rb = list; rb; rb = rb->rbnext)
        if (rb->restype != -1 && rb->restype != 5 && rb->restype != 330 && rb->restype != 100)
            codes.push_back(rb->restype);
    acutRelRb(list);
    return codes;
}

TEST_F(MakersTest, GroupsWrittenOnlyWhenTheyCarrySomething) {
    const double p[3] = {1, 2, 3}, q[3] = {4, 5, 6}, up[3] = {0, 0, 1}, down[3] = {0, 0, -1};
    EntMakePoint(L"L1", -1, p, up);
    EXPECT_EQ(Codes(), (std::vector<int>{0, 8, 10, 210}));  // the host adds the default extrusion
    EntMakePoint(L"L1", 3, p, down);
    ads_name last;
    acdbEntLast(last);
    resbuf* list = acdbEntGet(last);
    for (const resbuf* rb = list; rb; rb = rb->rbnext) {
        if (rb->restype == 210) {
            EXPECT_EQ(rb->resval.rpoint[2], -1);
        }
    }
    acutRelRb(list);
    EntMakeLine(L"L1", L"", -1, p, q);
    EXPECT_EQ(Codes(), (std::vector<int>{0, 8, 10, 11, 210}));
    const double two[6] = {0, 0, 0, 1, 0, 0};
    EntMakePolyline(L"L1", -1, 0, 0.5, 0, nullptr, nullptr, 2, two);  // one width alone is not written
    EXPECT_EQ(Codes(), (std::vector<int>{0, 8, 66, 10, 70, 210}));
    const auto made = Summary(last, false);
    EXPECT_EQ(made.back(), "POLYLINE L1: (0.0000,0.0000,0.0000) (1.0000,0.0000,0.0000)");
    acdbEntLast(last);
    EntMakePolyline(L"L1", -1, 0, 0.5, 0.5, nullptr, nullptr, 1, two);  // one point makes nothing
    ads_name still;
    acdbEntLast(still);
    EXPECT_EQ(still[0], last[0]);
    EXPECT_EQ(Transcript(), L"");
}

// A polyline whose header the host refuses still tries its vertices and its end, each refusal said once.
TEST_F(MakersTest, RefusedHeader) {
    const double two[6] = {0, 0, 0, 1, 0, 0};
    qx::fail_next_entmakes(1);
    EXPECT_EQ(EntMakePolyline(L"L1", -1, 0, 0.5, 0.5, nullptr, nullptr, 2, two), 1);
    EXPECT_EQ(Transcript(),
              L"\nError in creation POLYLINE entity\n\nError in creation VERTEX entity\n\nError in creation VERTEX "
              L"entity\n\nError in creation SEQEND entity\n");
}

// The entity's groups with their values, as text, for the codes asked for (xdata included).
std::wstring Groups(const ads_name ent, std::initializer_list<int> codes) {
    resbuf apps{};
    apps.restype = RTSTR;
    apps.resval.rstring = const_cast<wchar_t*>(L"*");
    resbuf* list = acdbEntGetX(ent, &apps);
    std::wstring text;
    for (const resbuf* rb = list; rb; rb = rb->rbnext) {
        if (std::find(codes.begin(), codes.end(), rb->restype) == codes.end()) continue;
        text += L"(" + std::to_wstring(rb->restype);
        const int value_class = adsx_valclass(rb->restype);
        if (value_class == VC_STRING) text += L" " + std::wstring(rb->resval.rstring);
        if (value_class == VC_SHORT) text += L" " + std::to_wstring(rb->resval.rint);
        if (value_class == VC_REAL) text += L" " + std::to_wstring(rb->resval.rreal).substr(0, 3);
        if (value_class == VC_POINT)
            for (double c : rb->resval.rpoint) text += L" " + std::to_wstring(static_cast<int>(c));
        text += L")";
    }
    acutRelRb(list);
    return text;
}

std::wstring LastGroups(std::initializer_list<int> codes) {
    ads_name last;
    EXPECT_EQ(acdbEntLast(last), RTNORM);
    return Groups(last, codes);
}

// The polyline the last maker made: its header and then each sub-entity, with the codes asked for.
std::vector<std::wstring> LastPolyline(std::initializer_list<int> codes) {
    ads_name ent;
    EXPECT_EQ(acdbEntLast(ent), RTNORM);
    std::vector<std::wstring> parts = {Groups(ent, codes)};
    while (acdbEntNext(ent, ent) == RTNORM) parts.push_back(Groups(ent, codes));
    return parts;
}

const int kAppText[] = {1001, 1000};
const wchar_t kTexts[][kXdataTextSlot] = {L"QX_DD", L"3 wall"};

TEST_F(MakersTest, LinesAndFacesWithAndWithoutXdata) {
    ASSERT_EQ(acdbRegApp(L"QX_DD"), RTNORM);
    const double p[3] = {1, 2, 3}, q[3] = {4, 5, 6};
    const double corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const xdata_items xdata{2, kAppText, kTexts};
    EXPECT_EQ(EntMakeLineXdata(L"L1", L"CONTINUOUS", 2, p, q, xdata), 1);
    EXPECT_EQ(LastGroups({0, 8, 6, 62, 10, 11, 1001, 1000}),
              L"(0 LINE)(8 L1)(6 CONTINUOUS)(62 2)(10 1 2 3)(11 4 5 6)(1001 QX_DD)(1000 3 wall)");
    EXPECT_EQ(EntMake3DFace(L"L1", -1, 0, corners), 1);
    EXPECT_EQ(LastGroups({0, 62, 10, 11, 12, 13, 70}), L"(0 3DFACE)(10 0 0 0)(11 1 0 0)(12 1 1 0)(13 0 1 0)");
    EXPECT_EQ(EntMake3DFaceXdata(L"L1", 5, 9, corners, xdata), 1);
    EXPECT_EQ(LastGroups({62, 70, 1000}), L"(62 5)(70 9)(1000 3 wall)");
    EXPECT_EQ(EntMakePointPlain(L"L1", 4, p), 1);
    EXPECT_EQ(LastGroups({0, 8, 62, 10}), L"(0 POINT)(8 L1)(62 4)(10 1 2 3)");
    EXPECT_EQ(Transcript(), L"");
}

// This host knows no 3DLINE (a type of old drawings): the maker asks for one and reports the refusal.
TEST_F(MakersTest, ThreeDLine) {
    const double p[3] = {1, 2, 3}, q[3] = {4, 5, 6};
    EXPECT_EQ(EntMake3DLine(L"L1", L"", 1, p, q), 1);
    EXPECT_EQ(Transcript(), L"\nError in creation 3DLINE entity\n");
}

// Extended data the host cannot take as text refuses the entity; a text that fills its slot is read no further.
TEST_F(MakersTest, XdataItems) {
    ASSERT_EQ(acdbRegApp(L"QX_DD"), RTNORM);
    const double p[3] = {0, 0, 0}, q[3] = {1, 0, 0};
    EntMakePointPlain(L"L1", -1, p);
    ads_name before;
    ASSERT_EQ(acdbEntLast(before), RTNORM);
    const int number[] = {1001, 1070};
    EntMakeLineXdata(L"L1", L"", -1, p, q, xdata_items{2, number, kTexts});
    EXPECT_EQ(Transcript(), L"\nError in creation LINE entity\n");
    ads_name last;
    acdbEntLast(last);
    EXPECT_EQ(last[0], before[0]);

    wchar_t full[2][kXdataTextSlot];
    std::wcscpy(full[0], L"QX_DD");
    std::wmemset(full[1], L'x', kXdataTextSlot);  // no end in the slot
    EntMakeLineXdata(L"L1", L"", -1, p, q, xdata_items{2, kAppText, full});
    EXPECT_EQ(LastGroups({1000}), L"(1000 " + std::wstring(kXdataTextSlot, L'x') + L")");
}

TEST_F(MakersTest, PlainAndXdataPolylines) {
    ASSERT_EQ(acdbRegApp(L"QX_DD"), RTNORM);
    const double points[6] = {0, 0, 2, 1, 0, 2}, down[3] = {0, 0, -1};
    EXPECT_EQ(EntMakePolylinePlain(L"L1", 3, 0, 1, points), 0);
    EXPECT_EQ(EntMakePolylinePlain(L"L1", 3, 8, 2, points), 1);
    EXPECT_EQ(LastPolyline({0, 62, 10, 70}),
              (std::vector<std::wstring>{L"(0 POLYLINE)(62 3)(10 0 0 0)(70 8)", L"(0 VERTEX)(10 0 0 2)(70 32)",
                                         L"(0 VERTEX)(10 1 0 2)(70 32)", L"(0 SEQEND)"}));
    const xdata_items xdata{2, kAppText, kTexts};
    EXPECT_EQ(EntMakePolylineXdata(L"L1", -1, 0, 0.5, 0.5, down, 1, points, xdata), 1);  // one point: nothing
    EXPECT_EQ(EntMakePolylineXdata(L"L1", -1, 0, 0.5, 0.5, down, 2, points, xdata), 1);
    EXPECT_EQ(LastPolyline({0, 10, 40, 41, 210, 1000}),
              (std::vector<std::wstring>{L"(0 POLYLINE)(40 0.5)(41 0.5)(10 0 0 0)(210 0 0 -1)(1000 3 wall)",
                                         L"(0 VERTEX)(10 0 0 2)", L"(0 VERTEX)(10 1 0 2)", L"(0 SEQEND)"}));
    // A 3D polyline takes no extrusion.
    EXPECT_EQ(EntMakePolylineXdata(L"L1", -1, 8, 0, 0, down, 2, points, xdata), 1);
    EXPECT_EQ(LastPolyline({210})[0], L"(210 0 0 1)");
    EXPECT_EQ(Transcript(), L"");
}

// Without the dictionary a message is "-?-" and the host is told the dictionary cannot be run.
TEST_F(MakersTest, MessageWithoutItsDictionary) {
    ASSERT_EQ(qx::unload_module(L"qxmsgdict", true), L"");
    GenMessage(MSG_FINISHED, L"");
    const std::wstring said = Transcript();
    ASSERT_EQ(qx::load_module(L"qxmsgdict"), L"");
    EXPECT_NE(said.find(L"Cannot run QXADS02 !"), std::wstring::npos) << said;
    EXPECT_NE(said.find(L"-?-"), std::wstring::npos) << said;
}

// A message text holding other format characters is printed as it stands, its first "%s" taking the argument.
TEST_F(MakersTest, MessageTextIsNoFormat) {
    qx::define_host_function(L"QXADS02", [] {
        acedRetStr(L"%d%% of %s, then %s");
        return qx::kFunctionResult;
    });
    ASSERT_EQ(qx::unload_module(L"qxmsgdict", true), L"");
    GenMessage(MSG_FINISHED, L"X");
    const std::wstring said = Transcript();
    ASSERT_EQ(qx::load_module(L"qxmsgdict"), L"");
    EXPECT_EQ(said, L"\n%d%% of X, then %s");
}

}  // namespace
}  // namespace gentest
