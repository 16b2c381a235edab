// The command line's LISP: values kept in symbols come back as they were; deeply nested LISP is refused with an
// error at a fixed depth, in reading, evaluating and converting values, instead of running out of stack.
#include "lisp/evaluator.h"

#include <gtest/gtest.h>

#include <string>

#include "host/ads/drawing_fixture.h"

namespace {

using adstest::Drawing;
using adstest::Rb;
using qx::lisp::evaluate_text;
using qx::lisp::kMaxLispDepth;

std::wstring Nested(const std::wstring& open, const std::wstring& atom, const std::wstring& close, int depth) {
    std::wstring text;
    for (int i = 0; i < depth; ++i) text += open;
    text += atom;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

// A list kept in a symbol reads back as the same list, not wrapped in another.
TEST(LispValues, ListsInSymbolsComeBackAsStored) {
    Drawing dwg;
    evaluate_text(L"(setq a (list 1 2 3 4) b (list a \"x\"))");
    EXPECT_EQ(evaluate_text(L"a"), L"(1 2 3 4)");
    EXPECT_EQ(evaluate_text(L"b"), L"((1 2 3 4) \"x\")");
    EXPECT_EQ(evaluate_text(L"(list b)"), L"(((1 2 3 4) \"x\"))");
}

const std::wstring kDepthMessage = L"; error: stack limit reached: nested more than 1000 deep";

TEST(LispDepth, ReaderEvaluatorAndValuesStopAtTheLimit) {
    Drawing dwg;
    bool error = false;
    struct Case {
        std::wstring text;
        bool refused;
    };
    const Case cases[] = {
        {Nested(L"(", L"", L")", 20000), true},                       // read: a list 20,000 deep
        {Nested(L"'", L"x", L"", 20000), true},                       // read: quotes nest as well
        {Nested(L"(list ", L"1", L")", 7000), true},                  // evaluate: calls 7,000 deep
        {Nested(L"(list ", L"1", L")", kMaxLispDepth - 1), false},    // just inside the limit
        {L"'" + Nested(L"(", L"1", L")", kMaxLispDepth - 1), false},  // a quoted list at the limit
    };
    for (const Case& c : cases) {
        const std::wstring result = evaluate_text(c.text, &error);
        EXPECT_EQ(error, c.refused) << c.text.substr(0, 40);
        if (c.refused) {
            EXPECT_EQ(result, kDepthMessage);
        }
    }

    // A value grown one level at a time stops growing at the limit (a list in 1000 lists) and stays printable.
    evaluate_text(L"(setq a 1)");
    for (int i = 0; i < kMaxLispDepth; ++i) ASSERT_FALSE((evaluate_text(L"(setq a (list a))", &error), error)) << i;
    EXPECT_EQ(evaluate_text(L"(setq a (list a))", &error), kDepthMessage);
    EXPECT_EQ(evaluate_text(L"a").substr(0, 3), L"(((");

    // A chain a module stores, deeper than LISP can hold, is refused as it is stored; the symbol stays unbound.
    resbuf* chain = nullptr;
    resbuf** tail = &chain;
    for (int i = 0; i < 3 * kMaxLispDepth; ++i, tail = &(*tail)->rbnext) *tail = acutNewRb(RTLB);
    for (int i = 0; i < 3 * kMaxLispDepth; ++i, tail = &(*tail)->rbnext) *tail = acutNewRb(RTLE);
    Rb deep(chain);
    EXPECT_EQ(acedPutSym(L"DEEP", deep.get()), RTERROR);
    EXPECT_EQ(evaluate_text(L"DEEP", &error), L"nil");
}

}  // namespace
