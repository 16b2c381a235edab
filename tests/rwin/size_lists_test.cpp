// The size lists: lines of QXRWIN.DEF, the file read in pieces, the built-in lists, and lengths as texts.
#include "rwin/size_lists.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "rwin/rwin_module.h"
#include "rwin/size_texts.h"

namespace {

using Values = std::vector<std::wstring>;

size_lists Read(const std::string& text) {
    size_lists lists;
    std::string bytes = text;
    std::FILE* file = fmemopen(bytes.data(), bytes.size(), "r");
    ReadSizeDefinitions(file, lists);
    std::fclose(file);
    return lists;
}

struct UnitFactor {
    explicit UnitFactor(int factor) { g_rwin.unit_factor = factor; }
    ~UnitFactor() { g_rwin.unit_factor = 1; }
};

}  // namespace

struct DefLineCase {
    const wchar_t* line;
    int slot;
    Values values;
};

TEST(SizeDefinitions, LinesOfTheFile) {
    const DefLineCase cases[] = {
        {L"QXRW1POP 0.60 0.80\n", 1, {L"0.60", L"0.80"}},
        {L"qxrw1pop 0.60", 1, {L"0.60"}},                       // the key in any case
        {L"QXRW1POPULAR 0.6", 1, {L"0.6"}},                     // cut to 8 characters
        {L"   QXRW2POP\t0.9  \t 1.1", 2, {L"0.9", L"1.1"}},     // blanks before the key, tabs between values
        {L"\tQXRW1POP 0.60", 0, {}},                            // a tab before the key: no key
        {L"QXRW1POP 0.60 0.80 x 1.00", 1, {L"0.60", L"0.80"}},  // the values end at a token that is no number
        {L"QXRW1POP 0.60;0.80", 1, {L"0.60"}},                  // a token's leading number
        {L"QXRW1POP -0.5 0.6", 1, {}},                          // a sign is no number
        {L"QXRW4POP 0.04 0.06", 5, {L"0.04", L"0.06"}},         // key 4 fills slot 5
        {L"QXRW5POP 0.04", 4, {L"0.04"}},                       // and key 5 slot 4
        {L"QXRW8POP", 8, {}},
        {L"QXRW9POP 1", 0, {}},
        {L"QXRW 1POP 1", 0, {}},
        {L"", 0, {}},
        {L"QXRW7POP 1.5\r\n", 7, {L"1.5"}},
        {L"QXRW3POP .", 3, {L"."}},  // a run of decimal points is a value (it reads as 0)
    };
    for (const DefLineCase& c : cases) {
        EXPECT_EQ(DefLineSlot(c.line), c.slot) << c.line;
        if (c.slot) {
            EXPECT_EQ(DefLineValues(c.line), c.values) << c.line;
        }
    }
}

// The file is read in pieces of at most 98 characters; a key on several lines adds the values of each.
TEST(SizeDefinitions, FileInPieces) {
    const std::string long_line = "QXRW1POP " + std::string(85, ' ') + "0.11 0.22 0.33\n";  // 0.22 starts piece two
    const size_lists lists = Read("QXRW1POP 0.60\nQXRW2POP 1.0\nQXRW1POP 0.70\n" + long_line +
                                  "QXRW6POP 1.00 1.20" /* no line feed at the end */);
    EXPECT_EQ(lists[0], (Values{L"0.60", L"0.70", L"0.11"}));
    EXPECT_EQ(lists[1], (Values{L"1.0"}));
    EXPECT_EQ(lists[5], (Values{L"1.00", L"1.20"}));
    EXPECT_TRUE(lists[2].empty());
}

TEST(SizeDefinitions, DamagedFileGivesWhatItCan) {
    const size_lists lists = Read(std::string("\0\xff\xfeQXRW1POP 1\n", 14) + "QXRW2POP 0.5\x80 0.6\n" +
                                  std::string(500, 'x') + "\nQXRW3POP 0.1\n");
    EXPECT_TRUE(lists[0].empty());                  // the zero ends the first piece
    EXPECT_EQ(lists[1], (Values{L"0.5", L"0.6"}));  // a token that runs on after its number still gives it
    EXPECT_EQ(lists[2], (Values{L"0.1"}));
}

TEST(SizeTexts, DisplayUnits) {
    {
        const UnitFactor metres(1);
        EXPECT_EQ(FormatDefaultSize(L"0.05"), L"0.0500");
        EXPECT_EQ(ScaleSizeText(L"x"), L"0.0000");
        EXPECT_EQ(SizeTextToMetres(L"1.2"), L"1.2000");
        EXPECT_EQ(FormatSizeValue(2), L"2.0000");
    }
    const UnitFactor millimetres(1000);
    EXPECT_EQ(FormatDefaultSize(L"0.05"), L"50.0");
    EXPECT_EQ(ScaleSizeText(L"1.18"), L"1180.0");
    EXPECT_EQ(SizeTextToMetres(L"780.0"), L"0.7800");
    EXPECT_EQ(FormatSizeValue(1.25), L"1.2");  // printed as the platform prints: round half to even
}

// A value of QXRWIN.DEF too long for a short text is shown whole, in metres and in millimetres.
TEST(SizeTexts, LongValuesShownWhole) {
    const std::wstring sixty_digits = L"100433627766186892221372630771322662657637687111424552206336";  // 2^196
    {
        const UnitFactor metres(1);
        EXPECT_EQ(ScaleSizeText(sixty_digits), sixty_digits + L".0000");
        EXPECT_EQ(SizeTextToMetres(sixty_digits), sixty_digits + L".0000");
    }
    const UnitFactor millimetres(1000);
    EXPECT_EQ(ScaleSizeText(sixty_digits), sixty_digits + L"000.0");
}

TEST(SizeTexts, ReadDecimal) {
    const std::pair<const wchar_t*, double> cases[] = {
        {L"1.5", 1.5}, {L" 2", 2}, {L"+3", 3},     {L"-0.25", -0.25}, {L"0.60;0.80", 0.6}, {L"", 0},
        {L"abc", 0},   {L".", 0},  {L"1e3", 1000}, {L"1e999", 0},     {L"7mm", 7},
    };
    for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(ReadDecimal(text), value) << text;
}

TEST(SizeTexts, SlotTable) {
    // Slots 1 to 8: their lists and labels as the dialog places them; the keys 4 and 5 swapped.
    const int lists[] = {1006, 1007, 1005, 1012, 1011, 1013, 1020, 1021};
    const int labels[] = {1025, 1024, 1023, 1026, 1027, 1028, 1029, 1030};
    for (int slot = 0; slot < kSlots; ++slot) {
        EXPECT_EQ(kSizeSlots[slot].list, lists[slot]);
        EXPECT_EQ(kSizeSlots[slot].label, labels[slot]);
    }
    EXPECT_STREQ(kSizeSlots[3].key, L"QXRW5POP");
    EXPECT_STREQ(kSizeSlots[4].key, L"QXRW4POP");
}
