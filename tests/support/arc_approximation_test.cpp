// The arc-approximation setting in a fresh drawing: LISP defaults, the xrecord, the USERR5 scale, a saved and
// reopened drawing, and undo.
#include "support/arc_approximation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "ads.h"
#include "apps/document.h"
#include "ads/object_api_internal.h"
#include "editor/transcript.h"
#include "fresh_document.h"
#include "siblings/common/result_buffer_chain.h"
#include "support/db_support.h"
#include "support/support_module.h"

namespace {

struct ArcApproximation : ::testing::Test {
    supporttest::FreshDocument doc;
    void SetUp() override {
        qx::clear_transcript();
        ResetSupportModule();
    }
    void TearDown() override {
        EXPECT_TRUE(qx::open_objects().empty());
        qx::close_open_objects();
    }
    static void SetScale(double userr5) {
        resbuf rb{};
        rb.restype = RTREAL;
        rb.resval.rreal = userr5;
        ASSERT_EQ(acedSetVar(L"USERR5", &rb), RTNORM);
    }
    static void PutDefaults(int type, int count, double deviation, double length) {
        const qx::RbChain list(acutBuildList(RTLB, RTLB, RTSTR, L"QX_APROX_TYPE", RTSHORT, type, RTLE, RTLB, RTSTR,
                                             L"QX_APROX_NR_SEG", RTSHORT, count, RTLE, RTLB, RTSTR, L"QX_APROX_MAX_DIF",
                                             RTREAL, deviation, RTLE, RTLB, RTSTR, L"QX_APROX_LEN_SEG", RTREAL, length,
                                             RTLE, RTLE, 0));
        ASSERT_EQ(acedPutSym(L"QXHK_DEF_GLPR13", list.get()), RTNORM);
    }
    static double SymReal(const wchar_t* name) {
        double x = -1;
        GetSymTyped(name, RTREAL, &x);
        return x;
    }
    static short SymShort(const wchar_t* name) {
        short n = -1;
        GetSymTyped(name, RTSHORT, &n);
        return n;
    }
    static void Unset(const wchar_t* name) { PutSymTyped(name, RTNONE, nullptr); }
    static void UnsetAll() {
        for (const wchar_t* name : {L"QX_APROX_TYPE", L"QX_APROX_NR_SEG", L"QX_APROX_MAX_DIF", L"QX_APROX_LEN_SEG"})
            Unset(name);
    }
    // The 40 items of the xrecord, in order.
    static std::vector<double> StoredLengths() {
        std::vector<double> out;
        AcDbDictionary* nod = nullptr;
        acdbHostApplicationServices()->workingDatabase()->getNamedObjectsDictionary(nod, AcDb::kForRead);
        AcDbObject* params = nullptr;
        nod->getAt(L"QXHK_PARAMS", params, AcDb::kForRead);
        nod->close();
        if (!params) return out;
        AcDbObject* record = nullptr;
        AcDbDictionary::cast(params)->getAt(L"QXHK_DEF_GLPR13", record, AcDb::kForRead);
        params->close();
        if (!record) return out;
        resbuf* chain = nullptr;
        AcDbXrecord::cast(record)->rbChain(&chain);
        record->close();
        for (const resbuf* rb = chain; rb; rb = rb->rbnext)
            if (rb->restype == 40) out.push_back(rb->resval.rreal);
        acutRelRb(chain);
        return out;
    }
};

// A new drawing takes the LISP defaults, lengths scaled by USERR5.
TEST_F(ArcApproximation, NewDrawingTakesTheLispDefaults) {
    SetScale(1000);
    PutDefaults(1, 8, 0.05, 0.4);
    EXPECT_EQ(ReadAproxParams(), 1);
    EXPECT_EQ(AproxParams.type, 1);
    EXPECT_EQ(AproxParams.nr_seg, 8);
    EXPECT_DOUBLE_EQ(AproxParams.max_dif, 50);
    EXPECT_DOUBLE_EQ(AproxParams.len_seg, 400);

    // A symbol of its own wins over the list; an entry under another name gives the factory default.
    const double deviation = 0.002;
    PutSymTyped(L"QX_APROX_MAX_DIF", RTREAL, &deviation);
    resbuf* list = acutBuildList(RTLB, RTLB, RTSTR, L"QX_APROX_TYPE", RTSHORT, 2, RTLE, RTLB, RTSTR, L"OTHER", RTSHORT,
                                 3, RTLE, RTLE, 0);
    acedPutSym(L"QXHK_DEF_GLPR13", list);
    acutRelRb(list);
    EXPECT_EQ(ReadAproxParams(), 1);
    EXPECT_EQ(AproxParams.type, 2);
    EXPECT_EQ(AproxParams.nr_seg, 10) << "no count anywhere: 0, which divides an arc into nothing, reads as 10";
    EXPECT_DOUBLE_EQ(AproxParams.max_dif, 2);
    EXPECT_DOUBLE_EQ(AproxParams.len_seg, 500);
}

// Without the xrecord and the defaults symbol nothing changes, and the missing symbol is reported.
TEST_F(ArcApproximation, NothingToReadLeavesTheValues) {
    AproxParams = {2, 7, 3.0, 4.0};
    EXPECT_EQ(ReadAproxParams(), 0);
    EXPECT_EQ(AproxParams.nr_seg, 7);
    EXPECT_DOUBLE_EQ(AproxParams.len_seg, 4.0);
    EXPECT_NE(qx::transcript().text.find(L"Unable find symbol 'QXHK_DEF_GLPR13'."), std::wstring::npos);
}

// Writing stores the lengths divided by USERR5 in the xrecord and the symbols; reading them back multiplies.
TEST_F(ArcApproximation, WriteAndReadBackThroughTheXrecord) {
    SetScale(1000);
    AproxParams = {1, 0, 50, 400};
    EXPECT_EQ(WriteAproxParams(), 1);
    EXPECT_EQ(StoredLengths(), (std::vector<double>{0.05, 0.4}));
    EXPECT_DOUBLE_EQ(SymReal(L"QX_APROX_MAX_DIF"), 0.05);
    EXPECT_EQ(SymShort(L"QX_APROX_NR_SEG"), 0);

    UnsetAll();
    AproxParams = {0, 5, 0, 0};
    EXPECT_EQ(ReadAproxParams(), 1);
    EXPECT_EQ(AproxParams.type, 1);
    EXPECT_EQ(AproxParams.nr_seg, 10) << "a stored count of 0 is 10 in memory";
    EXPECT_EQ(SymShort(L"QX_APROX_NR_SEG"), 0) << "and stays 0 in its symbol";
    EXPECT_DOUBLE_EQ(AproxParams.max_dif, 50);
    EXPECT_DOUBLE_EQ(AproxParams.len_seg, 400);
    EXPECT_DOUBLE_EQ(SymReal(L"QX_APROX_LEN_SEG"), 0.4);
}

// A USERR5 of 0 (the host's default) divides nothing by zero and reads no length as zero: the scale counts as 1.
TEST_F(ArcApproximation, ZeroScaleCountsAsOne) {
    SetScale(0);
    AproxParams = {2, 6, 0.25, 2.5};
    WriteAproxParams();
    EXPECT_EQ(StoredLengths(), (std::vector<double>{0.25, 2.5}));
    UnsetAll();
    AproxParams = {0, 0, 0, 0};
    ReadAproxParams();
    EXPECT_DOUBLE_EQ(AproxParams.max_dif, 0.25);
    EXPECT_DOUBLE_EQ(AproxParams.len_seg, 2.5);
    EXPECT_TRUE(std::isfinite(SymReal(L"QX_APROX_MAX_DIF")));
}

// The xrecord is written outside the undo journal: undoing the command keeps it.
TEST_F(ArcApproximation, XrecordSurvivesUndo) {
    SetScale(1);
    ASSERT_EQ(acedCommand(RTSTR, L"_.UNDO", RTSTR, L"_G", 0), RTNORM);
    AproxParams = {1, 12, 0.5, 1.5};
    WriteAproxParams();
    ASSERT_EQ(acedCommand(RTSTR, L"_.UNDO", RTSTR, L"_E", RTSTR, L"_.U", 0), RTNORM);
    EXPECT_EQ(StoredLengths(), (std::vector<double>{0.5, 1.5}));
}

// Saved to the host's drawing file and opened again, the drawing gives the same values.
TEST_F(ArcApproximation, PersistsThroughTheDrawingFile) {
    SetScale(100);
    AproxParams = {2, 9, 5, 40};
    WriteAproxParams();
    const std::filesystem::path file = std::filesystem::path(QX_TEST_TMP) / "arc-approximation.dxf";
    std::filesystem::create_directories(file.parent_path());
    std::wstring error;
    ASSERT_TRUE(qx::save_document(qx::current_document(), file.wstring(), error))
        << std::string(error.begin(), error.end());

    qx::Document* reopened = qx::open_document(file.wstring(), error);
    ASSERT_NE(reopened, nullptr);
    SetScale(100);
    AproxParams = {0, 0, 0, 0};
    EXPECT_EQ(ReadAproxXrecord(acdbHostApplicationServices()->workingDatabase(), L"QXHK_DEF_GLPR13"), 1);
    EXPECT_EQ(AproxParams.type, 2);
    EXPECT_EQ(AproxParams.nr_seg, 9);
    EXPECT_NEAR(AproxParams.max_dif, 5, 1e-9);
    EXPECT_NEAR(AproxParams.len_seg, 40, 1e-9);
    qx::close_document(*reopened);
}

// A record that the host refuses to write is not added, and the answer says so.
TEST_F(ArcApproximation, RefusedRecordIsNotAdded) {
    qx::fail_next_xrecord_writes(1);
    EXPECT_EQ(WriteAproxXrecord(acdbHostApplicationServices()->workingDatabase(), L"QXHK_DEF_GLPR13"), 0);
    EXPECT_TRUE(StoredLengths().empty());
    EXPECT_EQ(ReadAproxXrecord(acdbHostApplicationServices()->workingDatabase(), L"QXHK_DEF_GLPR13"), 0);
}

}  // namespace
