// The entity makers' group lists and refusals, and the numbered messages when the dictionary cannot be run.
#include "ads/ads_hooks.h"
#include "generator/entity_makers.h"
#include "generator/gen_messages.h"
#include "generator_fixture.h"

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
    EXPECT_EQ(said, L"%d%% of X, then %s");
}

}  // namespace
}  // namespace gentest
