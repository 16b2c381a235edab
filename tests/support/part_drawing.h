// A fresh drawing for the part tests: entity makers with a part's xdata, stand-in message dictionaries of family 1,
// and readers of the two part stores.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads.h"
#include "ads/object_api_internal.h"
#include "editor/selection_sets.h"
#include "editor/transcript.h"
#include "fresh_document.h"
#include "object_api.h"
#include "siblings/common/result_buffer_chain.h"

namespace supporttest {

struct Ent {
    ads_name name{0, 0};
    std::wstring handle;
};

// Answers "<function>#<n>" for every message.
inline int StandInMessage() {
    static const wchar_t* const names[] = {L"qcads01", L"qcads02", L"qcads03"};
    const resbuf* args = acedGetArgs();
    if (!args || args->restype != RTSHORT) return 3;
    acedRetStr((std::wstring(names[acedGetFunCode()]) + L"#" + std::to_wstring(args->resval.rint)).c_str());
    return 1;
}

class PartDrawing : public ::testing::Test {
protected:
    FreshDocument doc;
    int open_sets_before = 0;

    void SetUp() override {
        qx::clear_transcript();
        const wchar_t* names[] = {L"qcads01", L"qcads02", L"qcads03"};
        for (short code = 0; code < 3; ++code) {
            ASSERT_EQ(acedDefun(names[code], code), RTNORM);
            ASSERT_EQ(acedRegFunc(StandInMessage, code), RTNORM);
        }
        open_sets_before = qx::open_selection_set_count();
    }
    void TearDown() override {
        qx::fail_next_xrecord_writes(0);
        EXPECT_TRUE(qx::open_objects().empty());
        qx::close_open_objects();
        EXPECT_EQ(qx::open_selection_set_count(), open_sets_before) << "a selection set was left open";
    }

    static const std::wstring& Transcript() { return qx::transcript().text; }

    static Ent Named(const ads_name name) {
        Ent e;
        e.name[0] = name[0];
        e.name[1] = name[1];
        resbuf* data = acdbEntGet(name);
        for (const resbuf* rb = data; rb; rb = rb->rbnext)
            if (rb->restype == 5) e.handle = rb->resval.rstring;
        acutRelRb(data);
        return e;
    }
    static Ent Make(resbuf* list) {
        ads_name made{0, 0};
        EXPECT_EQ(acdbEntMakeX(list, made), RTNORM);
        acutRelRb(list);
        return Named(made);
    }
    static Ent Point(double x = 0) {
        const ads_point p{x, 0, 0};
        return Make(acutBuildList(RTDXF0, L"POINT", 10, p, 0));
    }
    // A LINE on the layer, with xdata of the part application when one is given.
    static Ent Line(const wchar_t* part = nullptr, const wchar_t* layer = L"0", double y = 0) {
        const ads_point a{0, y, 0}, b{1, y, 0};
        if (!part) return Make(acutBuildList(RTDXF0, L"LINE", 8, layer, 10, a, 11, b, 0));
        acdbRegApp(part);
        return Make(acutBuildList(RTDXF0, L"LINE", 8, layer, 10, a, 11, b, -3, 1001, part, 1000, L"00", 0));
    }
    static Ent Arc() {
        const ads_point c{0, 0, 0};
        return Make(acutBuildList(RTDXF0, L"ARC", 10, c, 40, 1.0, 50, 0.0, 51, 1.0, 0));
    }
    // An old-style polyline with three vertices and its sequence end; answers the polyline.
    static Ent Polyline() {
        const ads_point o{0, 0, 0}, a{1, 0, 0}, b{1, 1, 0};
        resbuf* head = acutBuildList(RTDXF0, L"POLYLINE", 66, 1, 10, o, 0);
        EXPECT_EQ(acdbEntMake(head), RTNORM);
        acutRelRb(head);
        for (const ads_real* p : {o, a, b}) {
            resbuf* v = acutBuildList(RTDXF0, L"VERTEX", 10, p, 0);
            EXPECT_EQ(acdbEntMake(v), RTNORM);
            acutRelRb(v);
        }
        resbuf* end = acutBuildList(RTDXF0, L"SEQEND", 0);
        EXPECT_EQ(acdbEntMake(end), RTNORM);
        acutRelRb(end);
        ads_name last;
        EXPECT_EQ(acdbEntLast(last), RTNORM);  // the polyline itself
        return Named(last);
    }

    // The handles of the 330/340 items of the part's xrecord; "{" and "}" stand for the 102 items. Empty when the
    // part has no xrecord.
    static std::vector<std::wstring> XrecordItems(const wchar_t* part) {
        std::vector<std::wstring> items;
        AcDbDictionary* nod = nullptr;
        acdbHostApplicationServices()->workingDatabase()->getNamedObjectsDictionary(nod, AcDb::kForRead);
        AcDbObject* store = nullptr;
        const Acad::ErrorStatus es = nod->getAt(L"QCHK_HANDLE", store, AcDb::kForRead);
        nod->close();
        if (es != Acad::eOk) return items;
        AcDbObject* record = nullptr;
        AcDbDictionary::cast(store)->getAt(part, record, AcDb::kForRead);
        store->close();
        if (!record) return items;
        resbuf* chain = nullptr;
        AcDbXrecord::cast(record)->rbChain(&chain);
        record->close();
        for (const resbuf* rb = chain; rb; rb = rb->rbnext) {
            if (rb->restype == 102) items.push_back(rb->resval.rstring[0] == L'{' ? L"{" : rb->resval.rstring);
            if (rb->restype == 330 || rb->restype == 340) items.push_back(Named(rb->resval.rlname).handle);
        }
        acutRelRb(chain);
        return items;
    }
    // The items of the part's handle list on its APPID record.
    static std::vector<std::wstring> ListItems(const wchar_t* part) {
        std::vector<std::wstring> items;
        ads_name record;
        if (acdbTblObjName(L"APPID", part, record) != RTNORM) return items;
        resbuf apps{};
        apps.restype = RTSTR;
        apps.resval.rstring = const_cast<wchar_t*>(L"QXHK_HANDLE");
        resbuf* data = acdbEntGetX(record, &apps);
        for (const resbuf* rb = data; rb; rb = rb->rbnext)
            if (rb->restype == 1000) items.push_back(rb->resval.rstring);
        acutRelRb(data);
        return items;
    }
    // Writes a handle list by hand, as an older drawing holds it.
    static void WriteList(const wchar_t* part, const std::vector<std::wstring>& items) {
        acdbRegApp(part);
        acdbRegApp(L"QXHK_HANDLE");
        ads_name record;
        ASSERT_EQ(acdbTblObjName(L"APPID", part, record), RTNORM);
        const qx::RbChain data(acdbEntGet(record));
        resbuf* tail = data.get();
        while (tail->rbnext) tail = tail->rbnext;
        tail->rbnext = acutBuildList(-3, 1001, L"QXHK_HANDLE", 0);
        for (tail = tail->rbnext; tail->rbnext;) tail = tail->rbnext;
        for (const std::wstring& item : items) {
            tail->rbnext = acutBuildList(1000, item.c_str(), 0);
            tail = tail->rbnext;
        }
        ASSERT_EQ(acdbEntMod(data.get()), RTNORM);
    }
    // The handles of a set's members, in set order; the set is freed.
    static std::vector<std::wstring> Members(ads_name ss) {
        std::vector<std::wstring> out;
        ads_name ent;
        for (long i = 0; acedSSName(ss, i, ent) == RTNORM; ++i) out.push_back(Named(ent).handle);
        acedSSFree(ss);
        ss[0] = ss[1] = 0;
        return out;
    }
    static std::vector<std::wstring> Sorted(std::vector<std::wstring> v) {
        std::sort(v.begin(), v.end(), [](const std::wstring& a, const std::wstring& b) {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        return v;
    }
    static std::size_t Count(const std::wstring& text, const std::wstring& what) {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

}  // namespace supporttest
