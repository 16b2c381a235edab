// The layer manager module in the host: its LISP functions change the drawing's layers, CLAYER and UCS.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ads.h"
#include "apps/document.h"
#include "apps/modules.h"
#include "apps/session.h"
#include "commands/command_line.h"
#include "ads/ads_resbuf.h"
#include "db/database.h"
#include "ads/object_api_internal.h"
#include "editor/input_queue.h"
#include "editor/transcript.h"

namespace {

// A fresh drawing with the module loaded; the script is all the input there is.
class LayerModule : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = &qx::current_document();
        doc_ = open_document();
        qx::clear_input();
        qx::clear_transcript();
        qx::reset_command_line();
        qx::start_session();
        ASSERT_EQ(qx::load_module(L"qclayers"), L"");
    }
    void TearDown() override {
        qx::unload_module(L"qclayers", true);
        qx::clear_input();
        qx::set_current_document(*previous_);
        std::erase_if(qx::open_documents(), [](const auto& d) { return d.get() != nullptr && d->path() == L"layers"; });
    }

    static qx::Document* open_document() {
        auto doc = std::make_unique<qx::Document>(L"layers");
        qx::Document* d = doc.get();
        qx::open_documents().push_back(std::move(doc));
        qx::set_current_document(*d);
        return d;
    }

    void run(const std::wstring& script) {
        qx::clear_input();
        qx::reset_command_line();
        qx::queue_script_text(script);
        qx::run_command_line();
    }

    // Invokes a function as the product does; the answer's first item, or an empty pointer on failure.
    qx::RbPtr invoke(resbuf* args) {
        qx::RbPtr owned(args);
        resbuf* result = nullptr;
        if (acedInvoke(args, &result) != RTNORM) return qx::RbPtr(nullptr);
        return qx::RbPtr(result ? result : acutNewRb(RTNIL));
    }
    std::wstring invoke_text(const wchar_t* function) {
        qx::RbPtr r = invoke(acutBuildList(RTSTR, function, 0));
        return r && r->restype == RTSTR ? r->resval.rstring : L"?";
    }

    std::wstring clayer() {
        resbuf rb{};
        if (acedGetVar(L"CLAYER", &rb) != RTNORM) return L"";
        std::wstring s = rb.resval.rstring;
        std::free(rb.resval.rstring);
        return s;
    }
    std::wstring ucs_name() {
        resbuf rb{};
        if (acedGetVar(L"UCSNAME", &rb) != RTNORM) return L"";
        std::wstring s = rb.resval.rstring;
        std::free(rb.resval.rstring);
        return s;
    }
    double ucs_origin_z() {
        resbuf rb{};
        return acedGetVar(L"UCSORG", &rb) == RTNORM ? rb.resval.rpoint[2] : NAN;
    }
    // The group of a table record, or nullptr.
    const qx::db::Group* record_group(const wchar_t* table, const wchar_t* name, int code) {
        qx::db::Database& d = qx::db::current_database();
        const qx::db::Object* o = d.find(d.find_record(table, name));
        return o ? o->get(code) : nullptr;
    }

    qx::Document* previous_ = nullptr;
    qx::Document* doc_ = nullptr;
};

TEST_F(LayerModule, GroupMadeCurrentSetsClayerAndDefinesTheFloorUcss) {
    qx::RbPtr r = invoke(acutBuildList(RTSTR, L"QC014A", RTSTR, L"TK", RTSHORT, 1, 0));
    ASSERT_TRUE(r);
    EXPECT_EQ(clayer(), L"S1TK001");
    ASSERT_TRUE(record_group(L"LAYER", L"S1TK001", 62));
    EXPECT_EQ(record_group(L"LAYER", L"S1TK001", 62)->as_int(), 1);
    ASSERT_TRUE(record_group(L"UCS", L"02", 10));
    EXPECT_EQ(record_group(L"UCS", L"02", 10)->as_point().z, 3.0);
    EXPECT_EQ(invoke_text(L"QC_GETVAR_CLAYER"), L"S1TK001");

    // The floor's UCS is what the host's UCS command restores by the floor code.
    run(L"._UCS\n_R\n02\n");
    EXPECT_EQ(ucs_name(), L"02");
    EXPECT_EQ(ucs_origin_z(), 3.0);
}

TEST_F(LayerModule, LayerIsMadeWithItsCodesLinetypeAndUpdated) {
    ASSERT_TRUE(invoke(acutBuildList(RTSTR, L"QC008E", RTSTR, L"S1TK0012O", RTSHORT, 0, RTSTR, L"", RTSHORT, 47, 0)));
    ASSERT_TRUE(record_group(L"LAYER", L"S1TK0012O", 6));
    EXPECT_EQ(record_group(L"LAYER", L"S1TK0012O", 6)->as_string(), L"DIVIDE");  // loaded from the manager's file
    EXPECT_EQ(record_group(L"LAYER", L"S1TK0012O", 62)->as_int(), 1);
    EXPECT_TRUE(record_group(L"LTYPE", L"DIVIDE", 2));
    // The manager's own commands are not echoed, and CMDECHO is as it was.
    EXPECT_EQ(qx::transcript().text.find(L"LINETYPE"), std::wstring::npos);
    resbuf echo{};
    ASSERT_EQ(acedGetVar(L"CMDECHO", &echo), RTNORM);
    EXPECT_EQ(echo.resval.rint, 1);

    ASSERT_TRUE(
        invoke(acutBuildList(RTSTR, L"QC008E", RTSTR, L"S1TK0012O", RTSHORT, 4, RTSTR, L"CONTINUOUS", RTSHORT, 2, 0)));
    EXPECT_EQ(record_group(L"LAYER", L"S1TK0012O", 62)->as_int(), 4);
    EXPECT_EQ(record_group(L"LAYER", L"S1TK0012O", 6)->as_string(), L"CONTINUOUS");
}

TEST_F(LayerModule, BadArgumentsFailTheInvokeWithAMessage) {
    EXPECT_FALSE(
        invoke(acutBuildList(RTSTR, L"QC008E", RTSTR, L"S1TK0012S", RTSHORT, 300, RTSTR, L"", RTSHORT, 47, 0)));
    EXPECT_NE(qx::transcript().text.find(L"; error: QC008E: bad colour 300"), std::wstring::npos);
    EXPECT_FALSE(record_group(L"LAYER", L"S1TK0012S", 2));
    EXPECT_FALSE(invoke(acutBuildList(RTSTR, L"QC_PAR_UCS", RTSHORT, 10, RTSTR, L"01", 0)));
}

TEST_F(LayerModule, FloorParametersAndUcsList) {
    qx::RbPtr level = invoke(acutBuildList(RTSTR, L"QC_PAR_UCS", RTSHORT, 3, RTSTR, L"02", 0));
    ASSERT_TRUE(level);
    EXPECT_EQ(level->restype, RTREAL);
    EXPECT_EQ(level->resval.rreal, 3.0);
    qx::RbPtr names = invoke(acutBuildList(RTSTR, L"qc002b1", 0));
    ASSERT_TRUE(names);
    std::wstring listed;
    for (const resbuf* rb = names.get(); rb; rb = rb->rbnext)
        listed += rb->restype == RTSTR ? std::wstring(rb->resval.rstring) + L" " : rb->restype == RTLB ? L"( " : L") ";
    EXPECT_EQ(listed, L"( 01 02 ) ");
}

// The floor chosen at the prompt: its base is the current layer, its UCS current, and QC_DEF_UCS names it.
TEST_F(LayerModule, FloorChosenFromTheCommandLine) {
    run(L"(QC014A \"NK\" 1)\n(QC_DO_UCS)\n02\n");
    EXPECT_NE(qx::transcript().text.find(L"Floor <01>: "), std::wstring::npos);
    EXPECT_EQ(clayer(), L"S1NK002");
    EXPECT_EQ(ucs_name(), L"02");
    EXPECT_EQ(ucs_origin_z(), 3.0);
    EXPECT_EQ(invoke_text(L"QC_DEF_UCS"), L"02 First floor");
}

// A caller that gives the first-use mark 6 takes the previous UCS afterwards and must find its own UCS again.
TEST_F(LayerModule, FirstUseMarkLeavesTheCallersPreviousUcs) {
    ASSERT_TRUE(invoke(acutBuildList(RTSTR, L"qc_act_ucs", RTSTR, L"02", 0)));
    ASSERT_TRUE(
        invoke(acutBuildList(RTSTR, L"QC008E", RTSTR, L"S1TK0022P", RTSHORT, 3, RTSTR, L"DASHED", RTSHORT, 6, 0)));
    run(L"._UCS\n_P\n");
    EXPECT_EQ(ucs_origin_z(), 3.0);
}

// Each drawing has its own current floor.
TEST_F(LayerModule, FloorIsKeptPerDrawing) {
    run(L"(QC_DO_UCS)\n02\n");
    qx::Document* first = &qx::current_document();
    qx::Document* second = open_document();
    qx::send_to_modules(AcRx::kLoadDwgMsg, second);
    EXPECT_EQ(invoke_text(L"QC_DEF_UCS"), L"01 Ground floor");
    qx::set_current_document(*first);
    EXPECT_EQ(invoke_text(L"QC_DEF_UCS"), L"02 First floor");
}

// A picked cross-section copied in place: the copies are a part of their own, named by the first copy's handle,
// with the originals' other xdata, in the part store; the originals stay as they were.
TEST_F(LayerModule, CopiedSectionBecomesAPartOfItsOwn) {
    ASSERT_EQ(acdbRegApp(L"$AB"), RTNORM);
    ASSERT_EQ(acdbRegApp(L"QX_ANGLE"), RTNORM);
    ads_name originals;
    ASSERT_EQ(acedSSAdd(nullptr, nullptr, originals), RTNORM);
    const ads_point ends[3] = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}};
    for (int i = 0; i < 2; ++i) {
        qx::RbPtr line(acutBuildList(RTDXF0, L"LINE", 8, L"S1FN0012S", 10, ends[i], 11, ends[i + 1], -3, 1001, L"$AB",
                                     1000, L"170", 1001, L"QX_ANGLE", 1040, 0.5, 0));
        ASSERT_EQ(acdbEntMake(line.get()), RTNORM);
        ads_name last;
        ASSERT_EQ(acdbEntLast(last), RTNORM);
        ASSERT_EQ(acedSSAdd(last, originals, originals), RTNORM);
    }
    const ads_point shift{0, 0, 0};
    qx::RbPtr answer = invoke(acutBuildList(RTSTR, L"qccopy_ss", RTPICKS, originals, RT3DPOINT, shift, 0));
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->restype, RTPICKS);
    long count = 0;
    ASSERT_EQ(acedSSLength(answer->resval.rlname, &count), RTNORM);
    ASSERT_EQ(count, 2);

    ads_name first;
    ASSERT_EQ(acedSSName(answer->resval.rlname, 0, first), RTNORM);
    std::wstring handle;
    resbuf all{nullptr, RTSTR, {}};
    all.resval.rstring = const_cast<ACHAR*>(L"*");
    std::vector<std::wstring> apps;
    for (long i = 0; i < 2; ++i) {
        ads_name copy;
        acedSSName(answer->resval.rlname, i, copy);
        qx::RbPtr list(acdbEntGetX(copy, &all));
        std::wstring copy_apps;
        for (const resbuf* rb = list.get(); rb; rb = rb->rbnext) {
            if (i == 0 && rb->restype == 5) handle = rb->resval.rstring;
            if (rb->restype == 1001 || rb->restype == 1000) copy_apps += std::wstring(rb->resval.rstring) + L" ";
            if (rb->restype == 11) {
                EXPECT_EQ(rb->resval.rpoint[0], ends[i + 1][0]);
            }
        }
        apps.push_back(copy_apps);
    }
    const std::wstring part = L"$" + handle;
    EXPECT_NE(apps[0].find(part + L" 170 "), std::wstring::npos) << apps[0];
    EXPECT_NE(apps[1].find(part + L" 170 "), std::wstring::npos) << apps[1];
    EXPECT_NE(apps[0].find(L"QX_ANGLE"), std::wstring::npos);
    EXPECT_EQ(apps[0].find(L"$AB"), std::wstring::npos);

    // The part store lists both copies.
    ads_name nod;
    ASSERT_EQ(acdbNamedObjDict(nod), RTNORM);
    qx::RbPtr store(acdbDictSearch(nod, L"QCHK_HANDLE", 0));
    ASSERT_TRUE(store);
    qx::RbPtr entry(acdbDictSearch(store->resval.rlname, part.c_str(), 0));
    ASSERT_TRUE(entry);
    int members = 0;
    bool listed = false;  // members follow the opening 102 group; the 330 before it is the owner
    for (const resbuf* rb = entry.get(); rb; rb = rb->rbnext) {
        if (rb->restype == 102) listed = std::wstring(rb->resval.rstring) == L"{QUAVEX_PART";
        members += listed && rb->restype == 330;
    }
    EXPECT_EQ(members, 2);
    EXPECT_TRUE(qx::open_objects().empty());

    ads_name original;
    acedSSName(originals, 0, original);
    qx::RbPtr kept(acdbEntGetX(original, &all));
    std::wstring kept_apps;
    for (const resbuf* rb = kept.get(); rb; rb = rb->rbnext)
        if (rb->restype == 1001) kept_apps += rb->resval.rstring;
    EXPECT_EQ(kept_apps, L"$ABQX_ANGLE");
    acedSSFree(answer->resval.rlname);
    acedSSFree(originals);
}

TEST_F(LayerModule, CopyNeedsASetAndAPoint) {
    const ads_point shift{0, 0, 0};
    EXPECT_FALSE(invoke(acutBuildList(RTSTR, L"qccopy_ss", RT3DPOINT, shift, 0)));
    EXPECT_NE(qx::transcript().text.find(L"; error: qccopy_ss:"), std::wstring::npos);
}

}  // namespace
