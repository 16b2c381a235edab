// 8-bit text and case-insensitive names through the Windows stand-ins, as the family's modules call them.
#include "text_conversion.h"

#include <gtest/gtest.h>

#include <string>

TEST(TextConversion, MultiByteToWideCharInBothCodePages) {
    wchar_t out[16] = {};
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0,
                                  "\x8C"
                                  "ciana",
                                  -1, nullptr, 0),
              7);  // with the terminating zero
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0,
                                  "\x8C"
                                  "ciana",
                                  -1, out, 16),
              7);
    EXPECT_EQ(std::wstring(out), L"Ściana");
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0,
                                  "\xC5\x9A"
                                  "ciana",
                                  7, out, 16),
              6);
    EXPECT_EQ(std::wstring(out, 6), L"Ściana");
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS,
                                  "\x8C"
                                  "ciana",
                                  6, out, 16),
              0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, out, 2), 0);  // too small: nothing
}

TEST(TextConversion, WideCharToMultiByteMarksWhatTheCodePageLacks) {
    char out[16] = {};
    BOOL used = TRUE;
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"Ściana", -1, out, 16, nullptr, &used), 7);
    EXPECT_EQ(std::string(out),
              "\x8C"
              "ciana");
    EXPECT_FALSE(used);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"a日", 2, out, 16, "#", &used), 2);
    EXPECT_EQ(std::string(out, 2), "a#");
    EXPECT_TRUE(used);
}

TEST(TextConversion, NamesCompareWithoutRegardToCase) {
    EXPECT_EQ(lstrcmpiW(L"Příčka", L"PŘÍČKA"), 0);
    EXPECT_LT(lstrcmpiW(L"a", L"B"), 0);
    wchar_t name[] = L"ściana";
    EXPECT_EQ(std::wstring(CharUpperW(name)), L"ŚCIANA");
}
