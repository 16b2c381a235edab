// Selection sets and entities after a marker as object ids, and typed LISP symbols, in a fresh drawing.
#include "support/db_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads.h"
#include "ads/object_api_internal.h"
#include "editor/transcript.h"
#include "fresh_document.h"

namespace {

struct Made {
    ads_name name{0, 0};
    AcDbObjectId id;
};

struct DbSupport : ::testing::Test {
    supporttest::FreshDocument doc;
    void SetUp() override { qx::clear_transcript(); }
    void TearDown() override {
        EXPECT_TRUE(qx::open_objects().empty());
        qx::close_open_objects();
    }

    static Made Point(double x, int space = 0) {
        const ads_point p{x, 0, 0};
        return MakeFrom(acutBuildList(RTDXF0, L"POINT", 67, space, 10, p, 0));
    }
    static Made Line() {
        const ads_point a{0, 0, 0}, b{1, 0, 0};
        return MakeFrom(acutBuildList(RTDXF0, L"LINE", 10, a, 11, b, 0));
    }
    static Made Arc() {
        const ads_point c{0, 0, 0};
        return MakeFrom(acutBuildList(RTDXF0, L"ARC", 10, c, 40, 1.0, 50, 0.0, 51, 1.0, 0));
    }
    // An old-style polyline with three vertices and its sequence end.
    static Made Polyline() {
        const ads_point o{0, 0, 0}, a{1, 0, 0}, b{1, 1, 0};
        EXPECT_EQ(Entmake(acutBuildList(RTDXF0, L"POLYLINE", 66, 1, 10, o, 0)), RTNORM);
        for (const ads_real* p : {o, a, b}) EXPECT_EQ(Entmake(acutBuildList(RTDXF0, L"VERTEX", 10, p, 0)), RTNORM);
        ads_name made{0, 0};
        resbuf* end = acutBuildList(RTDXF0, L"SEQEND", 0);
        EXPECT_EQ(acdbEntMakeX(end, made), RTNORM);
        acutRelRb(end);
        EXPECT_EQ(acdbEntLast(made), RTNORM);  // the polyline itself
        return Named(made);
    }
    static int Entmake(resbuf* list) {
        const int status = acdbEntMake(list);
        acutRelRb(list);
        return status;
    }
    static Made MakeFrom(resbuf* list) {
        ads_name made{0, 0};
        EXPECT_EQ(acdbEntMakeX(list, made), RTNORM);
        acutRelRb(list);
        return Named(made);
    }
    static Made Named(const ads_name name) {
        Made m;
        m.name[0] = name[0];
        m.name[1] = name[1];
        EXPECT_EQ(acdbGetObjectId(m.id, name), Acad::eOk);
        return m;
    }
    static std::vector<AcDbObjectId> Ids(const AcDbObjectIdArray& ids) {
        std::vector<AcDbObjectId> out;
        for (int i = 0; i < ids.length(); ++i) out.push_back(ids[i]);
        return out;
    }
    static bool Erased(const Made& m) { return m.id.isErased(); }
    static void SetShort(const wchar_t* var, short value) {
        resbuf rb{};
        rb.restype = RTSHORT;
        rb.resval.rint = value;
        ASSERT_EQ(acedSetVar(var, &rb), RTNORM) << var;
    }
};

TEST_F(DbSupport, ErasedMarkerListsLaterMainEntitiesAndStaysErased) {
    const Made before = Line();
    const Made marker = Point(5);
    const Made line = Line();
    const Made poly = Polyline();
    const Made arc = Arc();
    ASSERT_EQ(acdbEntDel(marker.name), RTNORM);
    AcDbObjectIdArray ids;
    ASSERT_EQ(CollectEntsAfter(marker.name, ids), 1);
    EXPECT_EQ(Ids(ids), (std::vector<AcDbObjectId>{line.id, poly.id, arc.id}));  // no vertices, no sequence end
    EXPECT_TRUE(Erased(marker));
    EXPECT_FALSE(Erased(before));
    EXPECT_EQ(qx::transcript().text, L"");
}

TEST_F(DbSupport, LastEntityAsMarkerListsNothingAndNoMarkerListsAll) {
    const Made line = Line();
    const Made marker = Point(1);
    AcDbObjectIdArray ids;
    EXPECT_EQ(CollectEntsAfter(marker.name, ids), 1);
    EXPECT_EQ(ids.length(), 0);
    // Ids already listed move to the end instead of being listed twice.
    ids.append(line.id);
    ids.append(AcDbObjectId());
    EXPECT_EQ(CollectEntsAfter(nullptr, ids), 1);
    EXPECT_EQ(Ids(ids), (std::vector<AcDbObjectId>{AcDbObjectId(), line.id, marker.id}));
}

TEST_F(DbSupport, CurrentSpaceFollowsTilemodeAndTheCurrentViewport) {
    const Made model_marker = Point(0);
    const Made paper_marker = Point(0, 1);
    const Made model = Point(1);
    const Made paper = Point(1, 1);
    AcDbObjectIdArray ids;
    ASSERT_EQ(CollectEntsAfter(model_marker.name, ids), 1);  // TILEMODE 1: model space
    EXPECT_EQ(Ids(ids), std::vector<AcDbObjectId>{model.id});

    SetShort(L"TILEMODE", 0);
    SetShort(L"CVPORT", 1);
    ids.removeAll();
    ASSERT_EQ(CollectEntsAfter(paper_marker.name, ids), 1);
    EXPECT_EQ(Ids(ids), std::vector<AcDbObjectId>{paper.id});

    SetShort(L"CVPORT", 2);  // a model-space viewport of the layout
    ids.removeAll();
    ASSERT_EQ(CollectEntsAfter(model_marker.name, ids), 1);
    EXPECT_EQ(Ids(ids), std::vector<AcDbObjectId>{model.id});
}

TEST_F(DbSupport, MarkerOutsideTheCurrentSpaceFailsAndIsErasedAgain) {
    const Made paper_marker = Point(0, 1);
    Point(1);
    ASSERT_EQ(acdbEntDel(paper_marker.name), RTNORM);
    AcDbObjectIdArray ids;
    EXPECT_EQ(CollectEntsAfter(paper_marker.name, ids), 0);
    EXPECT_EQ(ids.length(), 0);
    EXPECT_TRUE(Erased(paper_marker));
    const std::wstring& text = qx::transcript().text;
    EXPECT_EQ(text.rfind(L"Failed: AcDbBlockTableRecordIterator::seek(", 0), 0u)
        << std::string(text.begin(), text.end());
    EXPECT_EQ(text.back(), L'\n');
}

TEST_F(DbSupport, SetListsMainEntitiesOnce) {
    const Made line = Line();
    const Made poly = Polyline();
    ads_name ss{0, 0};
    ASSERT_EQ(acedSSAdd(poly.name, nullptr, ss), RTNORM);
    ASSERT_EQ(acedSSAdd(line.name, ss, ss), RTNORM);
    AcDbObjectIdArray ids;
    ids.append(line.id);
    EXPECT_EQ(SetToIdArray(ss, ids), 1);
    EXPECT_EQ(Ids(ids), (std::vector<AcDbObjectId>{poly.id, line.id}));
    acedSSFree(ss);

    ads_name empty{0, 0};
    ASSERT_EQ(acedSSAdd(nullptr, nullptr, empty), RTNORM);
    EXPECT_EQ(SetToIdArray(empty, ids), 0);
    acedSSFree(empty);
    EXPECT_EQ(SetToIdArray(empty, ids), 0);  // a freed set cannot be read
    EXPECT_EQ(ids.length(), 2);
}

TEST_F(DbSupport, TypedSymbolsRoundTrip) {
    const double real = 0.05;
    const short count = 8;
    ASSERT_EQ(PutSymTyped(L"QX_APROX_MAX_DIF", RTREAL, &real), 0);
    ASSERT_EQ(PutSymTyped(L"QX_APROX_NR_SEG", RTSHORT, &count), 0);
    ASSERT_EQ(PutSymTyped(L"qx_text", RTSTR, L"abcdef"), 0);
    double r = 0;
    short s = 0;
    wchar_t text[4] = L"";
    EXPECT_EQ(GetSymTyped(L"QX_APROX_MAX_DIF", RTREAL, &r), 0);
    EXPECT_EQ(r, 0.05);
    EXPECT_EQ(GetSymTyped(L"QX_APROX_NR_SEG", RTSHORT, &s), 0);
    EXPECT_EQ(s, 8);
    EXPECT_EQ(GetSymTyped(L"QX_APROX_NR_SEG", RTREAL, &r), 0);  // an integer reads as a real
    EXPECT_EQ(r, 8.0);
    EXPECT_EQ(GetSymTyped(L"qx_text", RTSTR, text, 4), 0);
    EXPECT_STREQ(text, L"abc");  // cut to the caller's buffer

    // Values of another type are refused and the outputs keep their values.
    s = 77;
    EXPECT_EQ(GetSymTyped(L"qx_text", RTSHORT, &s), -1);
    EXPECT_EQ(s, 77);
    EXPECT_EQ(GetSymTyped(L"QX_APROX_MAX_DIF", RTSTR, text, 4), -1);
    EXPECT_EQ(GetSymTyped(L"QX_APROX_MAX_DIF", RTSHORT, &s), -1);
    EXPECT_EQ(GetSymTyped(L"QX_APROX_MAX_DIF", RTPOINT, &r), -1);
    EXPECT_EQ(PutSymTyped(L"qx_point", RTPOINT, &r), -1);

    ASSERT_EQ(PutSymTyped(L"QX_APROX_MAX_DIF", RTNONE, nullptr), 0);
    resbuf* value = reinterpret_cast<resbuf*>(1);
    ASSERT_EQ(acedGetSym(L"QX_APROX_MAX_DIF", &value), RTNORM);
    EXPECT_EQ(value, nullptr);  // nil
    EXPECT_EQ(GetSymTyped(L"QX_APROX_MAX_DIF", RTREAL, &r), -1);
}

}  // namespace
