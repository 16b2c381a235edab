// The temporary view, marker sets, polyline conversion and the byte exchange in a fresh drawing.
#include "toolkit/shared_services.h"

#include <gtest/gtest.h>

#include <string>

#include "ads.h"
#include "editor/transcript.h"
#include "support/fresh_document.h"

namespace {

// Each test runs in its own fresh document with an emptied transcript. REGENMODE starts at 0, so
// the 1 that SaveTempView sets can be told apart from it, and TearDown puts back the values read
// before that change.
struct SharedServices : ::testing::Test {
    supporttest::FreshDocument doc;
    short cmdecho = 1, regenmode = 1;  // the session's, put back after the test
    void SetUp() override {
        qx::clear_transcript();
        cmdecho = Short(L"CMDECHO");
        regenmode = Short(L"REGENMODE");
        SetShort(L"REGENMODE", 0);
    }
    void TearDown() override {
        SetShort(L"CMDECHO", cmdecho);
        SetShort(L"REGENMODE", regenmode);
    }
    // ASSERT_EQ needs a void function, and its failure leaves only this helper, so the calling
    // test runs on. Short returns a value and therefore has to use EXPECT_EQ.
    static void SetShort(const wchar_t* name, short value) {
        resbuf rb{};
        rb.restype = RTSHORT;
        rb.resval.rint = value;
        ASSERT_EQ(acedSetVar(name, &rb), RTNORM);
    }
    static short Short(const wchar_t* name) {
        resbuf rb{};
        EXPECT_EQ(acedGetVar(name, &rb), RTNORM);
        return rb.resval.rint;
    }
    static double ViewSize() {
        resbuf rb{};
        EXPECT_EQ(acedGetVar(L"VIEWSIZE", &rb), RTNORM);
        return rb.resval.rreal;
    }
    static bool ViewExists() {
        resbuf* rb = acdbTblSearch(L"VIEW", kTempViewName, 0);
        acutRelRb(rb);
        return rb != nullptr;
    }
};

TEST_F(SharedServices, ViewIsDeletedAndOnlyRestoredAfterAZoom) {
    const double size = ViewSize();
    EXPECT_EQ(SaveTempView(), 0);
    EXPECT_TRUE(ViewExists());
    EXPECT_EQ(Short(L"REGENMODE"), 1);
    EXPECT_EQ(RestoreTempView(), 0);
    EXPECT_FALSE(ViewExists());
    EXPECT_EQ(Short(L"REGENMODE"), 0);

    SaveTempView();
    MarkTempViewZoomed();
    acedCommand(RTSTR, L"._ZOOM", RTSTR, L"_S", RTSTR, L"2", 0);
    // The zoom must really have changed the size, otherwise the equality after the restore would
    // prove nothing.
    EXPECT_NE(ViewSize(), size);
    RestoreTempView();
    EXPECT_DOUBLE_EQ(ViewSize(), size);
    EXPECT_FALSE(ViewExists());
}

TEST_F(SharedServices, RestoreWithoutSaveLeavesEverything) {
    // Differs from the 0 of SetUp, so a restore that wrote back a value without a save before it
    // would show.
    SetShort(L"REGENMODE", 1);
    RestoreTempView();
    EXPECT_EQ(Short(L"REGENMODE"), 1);
    EXPECT_EQ(qx::transcript().text.find(L"VIEW"), std::wstring::npos);
}

TEST_F(SharedServices, LightweightPolylinesOfASetAreConvertedInOrder) {
    const ads_point a{0, 0, 0}, b{1, 0, 0}, c{1, 1, 0};
    resbuf* line = acutBuildList(RTDXF0, L"LINE", 10, a, 11, b, 0);
    // Group 90 gives the vertex count and must match the three group 10 points; 70 with 0 leaves
    // the polyline open.
    resbuf* pline = acutBuildList(RTDXF0, L"LWPOLYLINE", 100, L"AcDbEntity", 100, L"AcDbPolyline", 90, 3, 70, 0, 10, a,
                                  10, b, 10, c, 0);
    ads_name ss, ent;
    ASSERT_EQ(acdbEntMake(line), RTNORM);
    ASSERT_EQ(acdbEntLast(ent), RTNORM);
    // A null set makes acedSSAdd create a new one holding the line; the later call passes ss as
    // both source and result, so the polyline joins the same set at index 1.
    ASSERT_EQ(acedSSAdd(ent, nullptr, ss), RTNORM);
    ASSERT_EQ(acdbEntMake(pline), RTNORM);
    ASSERT_EQ(acdbEntLast(ent), RTNORM);
    ASSERT_EQ(acedSSAdd(ent, ss, ss), RTNORM);
    acutRelRb(line);
    acutRelRb(pline);

    ConvertLwPolylinesOfSelection(ss);
    long n = 0;
    ASSERT_EQ(acedSSLength(ss, &n), RTNORM);
    ASSERT_EQ(n, 2);
    const wchar_t* expected[] = {L"LINE", L"POLYLINE"};
    for (long i = 0; i < n; ++i) {
        ASSERT_EQ(acedSSName(ss, i, ent), RTNORM);
        resbuf* data = acdbEntGet(ent);
        const resbuf* type = data;
        while (type && type->restype != 0) type = type->rbnext;
        ASSERT_NE(type, nullptr);
        EXPECT_STREQ(type->resval.rstring, expected[i]);
        acutRelRb(data);
    }
    EXPECT_EQ(EraseSelSet(ss), RTNORM);
    EXPECT_EQ(acdbEntLast(ent), RTERROR);  // both erased
}

TEST_F(SharedServices, SwapMemExchangesTheFirstBytes) {
    char a[] = "abcd", b[] = "wxyz";
    SwapMem(a, b, 0);
    EXPECT_STREQ(a, "abcd");
    // Three of the four letters change places, while d and z at index 3 stay where they were.
    SwapMem(a, b, 3);
    EXPECT_STREQ(a, "wxyd");
    EXPECT_STREQ(b, "abcz");
}

}  // namespace
