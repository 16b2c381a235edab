// A fresh drawing loaded as the host loads one into Qx058, with a layer manager stand-in that grants or refuses
// element groups, and helpers over LISP symbols and system variables.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ads.h"
#include "editor/transcript.h"
#include "foundations/foundations_module.h"
#include "lisp/evaluator.h"
#include "lisp/functions.h"
#include "qx058/walls_module.h"
#include "sandwich/application_frame.h"
#include "sandwich/sandwich_module.h"
#include "support/fresh_document.h"
#include "support/support_module.h"
#include "toolkit/toolkit_module.h"

namespace wallstest {

// The element groups the stand-in is asked for; it refuses every group while `present` is false.
struct LayerManagerStandIn {
    bool present = true;
    std::wstring groups;
};
inline LayerManagerStandIn layer_manager;

inline int QC014A() {
    if (!layer_manager.present) return qx::kFunctionError;
    const resbuf* args = acedGetArgs();
    layer_manager.groups += args && args->restype == RTSTR ? args->resval.rstring : L"?";
    layer_manager.groups += L" ";
    acedRetStr(L"S1TK001");
    return qx::kFunctionResult;
}

// The product's message dictionaries answer "<function>#<number>", so tests see which message was shown.
inline void DefineMessageStandIns() {
    for (const wchar_t* name : {L"qxads01", L"qxads02", L"qxads03", L"qcads01", L"qcads02", L"qcads03"}) {
        const std::wstring function = name;
        qx::define_host_function(function, [function]() {
            const resbuf* args = acedGetArgs();
            if (!args || args->restype != RTSHORT) return qx::kFunctionError;
            acedRetStr((function + L"#" + std::to_wstring(args->resval.rint)).c_str());
            return qx::kFunctionResult;
        });
    }
}

struct WallsTest : ::testing::Test {
    supporttest::FreshDocument doc;
    // Every test starts as a fresh load of Qx058 would.
    void SetUp() override {
        ResetSupportModule();
        ResetToolkitModule();
        ResetSandwichModule();
        ResetFoundationsModule();
        ResetWallsModule();
        layer_manager = LayerManagerStandIn{};
        qx::define_host_function(L"QC014A", QC014A);
        DefineMessageStandIns();
        OnLoadDwg();
        qx::clear_transcript();
    }
    // Every symbol of the global wall parameters, lengths in metres.
    static constexpr const wchar_t* kWallSymbols =
        L"(setq QXA1 0.0 QXD1 0.3 QXD1N 0.1 QXH1 2.5 QXB1 0.0 QXE1 0 QXE3 1 QXZT 0 QXZV 0 QXHP 1 QXSP 0 QXE5 1 "
        L"QX_050_5 1 QX_050_6 3 QX_050_7 0 QX_SOLID_COLOR 8 QX_SOLID 0)";
    // The symbols that only travel with the walls' default set.
    static constexpr const wchar_t* kCarriedSymbols =
        L"(setq QXA2 0.0 QXD2 0.2 QXDZ 0.0 QXH2 2.5 QXH1A 0.0 QXH2A 0.0 QXHZ 0.0 QXB2 0.0 QX_ISOL_BORDERS 1 "
        L"QX_ISOL_DESC \"izolace\" QX_ISOL_WIDTH 0.1 QX_PACK_BORDERS 0 QX_PACK_DESC \"\" QX_PACK_WIDTH 0.05)";
    static void Lisp(const std::wstring& text) {
        bool error = false;
        qx::lisp::evaluate_text(text, &error);
        ASSERT_FALSE(error);
    }
    static std::wstring Eval(const std::wstring& text) { return qx::lisp::evaluate_text(text); }
    static std::wstring StringVar(const wchar_t* name) {
        resbuf rb{};
        EXPECT_EQ(acedGetVar(name, &rb), RTNORM);
        std::wstring text = rb.restype == RTSTR ? rb.resval.rstring : L"";
        if (rb.restype == RTSTR) std::free(rb.resval.rstring);
        return text;
    }
    static void SetStringVar(const wchar_t* name, const wchar_t* value) {
        resbuf rb{};
        rb.restype = RTSTR;
        rb.resval.rstring = const_cast<wchar_t*>(value);
        ASSERT_EQ(acedSetVar(name, &rb), RTNORM);
    }
    static short ShortVar(const wchar_t* name) {
        resbuf rb{};
        EXPECT_EQ(acedGetVar(name, &rb), RTNORM);
        return rb.resval.rint;
    }
    static void SetShortVar(const wchar_t* name, short value) {
        resbuf rb{};
        rb.restype = RTSHORT;
        rb.resval.rint = value;
        ASSERT_EQ(acedSetVar(name, &rb), RTNORM);
    }
    static int EntityCount() {
        ads_name ent;
        if (acdbEntNext(nullptr, ent) != RTNORM) return 0;
        int n = 1;
        while (acdbEntNext(ent, ent) == RTNORM) ++n;
        return n;
    }
    static void MakeLine() {
        const ads_point a{0, 0, 0}, b{1, 0, 0};
        resbuf* line = acutBuildList(RTDXF0, L"LINE", 10, a, 11, b, 0);
        EXPECT_EQ(acdbEntMake(line), RTNORM);
        acutRelRb(line);
    }
};

}  // namespace wallstest
