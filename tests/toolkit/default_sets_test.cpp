// Default sets: symbols to variables and back with the units factor, the block form in the drawing, the LISP form.
#include "toolkit/default_sets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ads.h"
#include "editor/transcript.h"
#include "lisp/evaluator.h"
#include "siblings/common/result_buffer_chain.h"
#include "support/fresh_document.h"
#include "toolkit/shared_services.h"

namespace {

struct DefaultSets : ::testing::Test {
    supporttest::FreshDocument doc;
    void SetUp() override { qx::clear_transcript(); }
    static void Lisp(const std::wstring& text) {
        bool error = false;
        qx::lisp::evaluate_text(text, &error);
        ASSERT_FALSE(error) << std::string(text.begin(), text.end());
    }
    static void PutList(const wchar_t* name, resbuf* value) {
        const qx::RbChain owned(value);
        ASSERT_EQ(acedPutSym(name, value), RTNORM);
    }
    static constexpr ads_point kOrigin = {0, 0, 0};
    static std::wstring Eval(const std::wstring& text) { return qx::lisp::evaluate_text(text); }
};

TEST_F(DefaultSets, UnitsFactorOnlyForTheSymbolT) {
    const struct {
        const wchar_t* setq;
        double factor;
    } cases[] = {
        {L"(setq QX_UNITS_M-MM T)", 1000},
        {L"(setq QX_UNITS_M-MM \"T\")", 1},
        {L"(setq QX_UNITS_M-MM nil)", 1},
        {L"(setq QX_UNITS_M-MM 1)", 1},
    };
    for (const auto& c : cases) {
        Lisp(c.setq);
        EXPECT_EQ(GetUnitsFactor(), c.factor) << std::wstring(c.setq).size();
    }
}

TEST_F(DefaultSets, RealsAreScaledInMillimetreDrawings) {
    Lisp(L"(setq QX_UNITS_M-MM T QXD1 0.3)");
    double d = 0;
    ASSERT_EQ(DefaultsGetSym(L"QXD1", DEF_REAL, &d), 0);
    EXPECT_DOUBLE_EQ(d, 300);
    d = 250;
    const default_var vars[] = {{L"QXD1", DEF_REAL, &d}};
    ASSERT_EQ(DefaultsPutSyms(vars), 0);
    EXPECT_EQ(Eval(L"QXD1"), L"0.25");
    ASSERT_EQ(DefaultsGetSyms(vars), 0);
    EXPECT_DOUBLE_EQ(d, 250);
}

// One symbol into one variable by the value's class.
TEST_F(DefaultSets, ReadingOneSymbolByType) {
    Lisp(L"(setq QX_UNITS_M-MM T)");
    const struct {
        const wchar_t* value;  // LISP text of the value, null for an unbound symbol
        int type;
        int status;
        double expected;  // the variable afterwards (number types); it starts at -1
    } cases[] = {
        {L"\"0.25\"", DEF_REAL, 0, 0.25},  // a text is converted and not scaled
        {L"0.5", DEF_REAL, 0, 500},
        {L"3", DEF_REAL, 0, 3000},  // an integer in a length symbol is metres like a real
        {nullptr, DEF_REAL, -1, -1},
        {L"'(1 2)", DEF_REAL, -1, -1},
        {L"'(1.0 2.0 3.0)", DEF_REAL, -1, -1},  // a point is no length
        {L"T", DEF_SHORT, -1, -1},
        {L"7", DEF_SHORT, 0, 7},
        {L"\"12\"", DEF_SHORT, 0, 12},
        {L"2.5", DEF_SHORT, -1, -1},
        {L"40000", DEF_LONG, 0, 40000},
        {L"1", 10005, -1, -1},  // no such type
    };
    for (const auto& c : cases) {
        if (c.value)
            Lisp(std::wstring(L"(setq S ") + c.value + L")");
        else
            Lisp(L"(setq S nil)");
        double real = -1;
        std::int16_t s = -1;
        std::int32_t l = -1;
        void* address = c.type == DEF_REAL    ? static_cast<void*>(&real)
                        : c.type == DEF_SHORT ? static_cast<void*>(&s)
                                              : static_cast<void*>(&l);
        EXPECT_EQ(DefaultsGetSym(L"S", c.type, address), c.status) << (c.value ? c.value : L"nil");
        const double got = c.type == DEF_REAL ? real : c.type == DEF_SHORT ? s : l;
        EXPECT_DOUBLE_EQ(got, c.expected) << (c.value ? c.value : L"nil");
    }
}

TEST_F(DefaultSets, TextsAreCutToTheirBuffer) {
    Lisp(L"(setq S \"abcdef\" N 5)");
    wchar_t text[4] = L"zzz";
    EXPECT_EQ(DefaultsGetSym(L"S", -3, text), 0);
    EXPECT_STREQ(text, L"abc");
    EXPECT_EQ(DefaultsGetSym(L"N", -3, text), -1);
    EXPECT_STREQ(text, L"abc");
}

TEST_F(DefaultSets, ReadingStopsAtTheFirstMissingSymbol) {
    Lisp(L"(setq A 1 C 3)");
    std::int16_t a = 0, b = 0, c = 0;
    const default_var vars[] = {{L"A", DEF_SHORT, &a}, {L"B", DEF_SHORT, &b}, {L"C", DEF_SHORT, &c}};
    EXPECT_EQ(DefaultsGetSyms(vars), -1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(c, 0);
}

TEST_F(DefaultSets, LongsOutside16BitsAreRefusedNotCut) {
    std::int32_t big = 70000;
    EXPECT_EQ(DefaultsPutSym(L"L", DEF_LONG, &big, 1), -1);
    EXPECT_EQ(Eval(L"L"), L"nil");
    EXPECT_EQ(DefaultsPutSym(L"L", 10009, &big, 1), -1);
}

TEST_F(DefaultSets, SaveAndLoadThroughTheBlock) {
    const std::wstring long_text(300, L'x');
    Lisp(L"(setq K059_0 2 K059_1 0.4 K059_2 0.05 K059_3 0.1 K059_4 0.8 K059_5 0.3 K059_6 \"" + long_text + L"\")");
    ASSERT_EQ(DefaultsSave(kFoundationDefaultSet, kFoundationDefaultSymbols), 0);
    resbuf* block = acdbTblSearch(L"BLOCK", L"QXHK_DEF_BASE", 0);
    ASSERT_NE(block, nullptr);
    acutRelRb(block);

    Lisp(L"(setq K059_0 0 K059_1 9.0 K059_6 nil)");
    ASSERT_EQ(DefaultsLoad(kFoundationDefaultSet), 0);
    EXPECT_EQ(Eval(L"K059_0"), L"2");
    EXPECT_EQ(Eval(L"K059_1"), L"0.4");
    wchar_t text[400] = L"";
    ASSERT_EQ(DefaultsGetSym(L"K059_6", -399, text), 0);
    EXPECT_EQ(std::wstring(text), long_text.substr(0, 255));

    // Saving again redefines the one block.
    Lisp(L"(setq K059_0 4 K059_6 1)");
    ASSERT_EQ(DefaultsSave(kFoundationDefaultSet, kFoundationDefaultSymbols), 0);
    Lisp(L"(setq K059_0 0)");
    ASSERT_EQ(DefaultsLoad(kFoundationDefaultSet), 0);
    EXPECT_EQ(Eval(L"K059_0"), L"4");
    EXPECT_EQ(Eval(L"K059_6"), L"1");
}

TEST_F(DefaultSets, ASetWithAMissingSymbolIsNotSaved) {
    Lisp(L"(setq K059_0 1 K059_1 0.4 K059_2 0.05 K059_3 0.1 K059_4 0.8 K059_5 0.3 K059_6 0)");
    ASSERT_EQ(DefaultsSave(kFoundationDefaultSet, kFoundationDefaultSymbols), 0);
    Lisp(L"(setq K059_0 3 K059_3 nil)");
    EXPECT_EQ(DefaultsSave(kFoundationDefaultSet, kFoundationDefaultSymbols), -1);
    Lisp(L"(setq K059_3 0.7)");
    ASSERT_EQ(DefaultsLoad(kFoundationDefaultSet), 0);
    EXPECT_EQ(Eval(L"K059_0"), L"1");  // the block of the first save
    EXPECT_EQ(Eval(L"K059_3"), L"0.1");
}

// The host's LISP form of a list of dotted pairs: RTLB car cdr RTDOTE for each pair.
TEST_F(DefaultSets, WithoutTheBlockTheLispFormIsLoaded) {
    PutList(L"QXHK_DEF_TK13", acutBuildList(RTLB, RTLB, RTSTR, L"QXA1", RTREAL, 0.1, RTDOTE, RTLB, RTSTR, L"QXE1",
                                            RTSHORT, 2, RTDOTE, RTLB, RTSTR, L"QXZO", RTSTR, L"2", RTDOTE, RTLE, 0));
    ASSERT_EQ(DefaultsLoad(kWallDefaultSet), 0);
    EXPECT_EQ(Eval(L"QXA1"), L"0.1");
    EXPECT_EQ(Eval(L"QXE1"), L"2");
    EXPECT_EQ(Eval(L"QXZO"), L"\"2\"");
}

TEST_F(DefaultSets, LispFormsOfAnotherShapeFail) {
    resbuf* forms[] = {
        acutBuildList(RTLB, RTLB, RTSTR, L"QXA1", RTREAL, 0.1, RTDOTE, RTLB, RTSTR, L"QXE1", RTLONG, 100000, RTDOTE,
                      RTLE, 0),                                               // a 32-bit integer
        acutBuildList(RTLB, RTLB, RTSHORT, 1, RTREAL, 0.1, RTDOTE, RTLE, 0),  // a name that is no text
        acutBuildList(RTLB, RTLB, RTSTR, L"QXA1", RT3DPOINT, kOrigin, RTDOTE, RTLE, 0),
        acutBuildList(RTSTR, L"QXA1", 0),
        acutBuildList(RTLB, RTLB, RTSTR, L"QXA1", RTREAL, 0.1, RTLE, RTLE, 0),  // a list, not a pair
    };
    for (resbuf* form : forms) {
        PutList(L"QXHK_DEF_TK13", form);
        EXPECT_EQ(DefaultsLoad(kWallDefaultSet), -1);
    }
}

TEST_F(DefaultSets, InitDefaultsReportsEachSetItCannotLoad) {
    PutList(L"QXHK_DEF_BASE", acutBuildList(RTLB, RTLB, RTSTR, L"K059_0", RTSHORT, 1, RTDOTE, RTLE, 0));
    EXPECT_EQ(InitDefaults(), 0);
    EXPECT_NE(qx::transcript().text.find(L"Unable to init defaults! - QXHK_DEF_TK13"), std::wstring::npos);
    EXPECT_EQ(qx::transcript().text.find(L"Basement"), std::wstring::npos);
    EXPECT_EQ(Eval(L"K059_0"), L"1");
}

}  // namespace
