// The level text of a foundation level mark.
#include <gtest/gtest.h>

#include <string>

#include "foundations/basement_levels.h"
#include "lisp/evaluator.h"
#include "support/fresh_document.h"

namespace {

struct LevelText : ::testing::Test {
    supporttest::FreshDocument doc;
    static std::wstring Text(double level) {
        wchar_t text[40];
        FormatLevelText(level, text);
        return text;
    }
};

TEST_F(LevelText, MetresWithThreeDecimalsAndPlusMinusAtZero) {
    EXPECT_EQ(Text(0.3), L"0.300");
    EXPECT_EQ(Text(-1.2), L"-1.200");
    // %%p is AutoCAD's control code for the plus-minus sign, so the expected text holds the code
    // itself and not the drawn character.
    EXPECT_EQ(Text(0), L"%%p0.000");
    EXPECT_EQ(Text(-0.00001), L"%%p0.000") << "never a signed zero";
}

TEST_F(LevelText, AMillimetreDrawingShowsMetres) {
    // With this symbol set to T the level counts in millimetres: -1200 is divided by 1000 and
    // written as -1.200.
    qx::lisp::evaluate_text(L"(setq QX_UNITS_M-MM T)");
    EXPECT_EQ(Text(-1200), L"-1.200");
}

}  // namespace
