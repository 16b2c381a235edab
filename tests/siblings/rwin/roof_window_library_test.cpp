// The roof-window library of QXRWIN.ARX: its file read and written, lines it leaves out, the orders it shows.
#include "rwin/roof_window_library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qx::rwin;

TEST(RoofWindowLibrary, ReadsManufacturersAndProducts) {
    const LibraryRead read = parse_library(
        L"; comment\r\n[Lumen] readonly\r\nLK 55/78 ; 0.55 ; 0.78 ; 0.10 ; 0.05 ; E\r\n\r\n"
        L"  [ Okna ]  \nA ; 1 ; 2 ; 0 ; 0.5 ;\n");
    EXPECT_TRUE(read.errors.empty());
    ASSERT_EQ(read.library.makers.size(), 2u);
    const RoofWindowMaker& lumen = read.library.makers[0];
    EXPECT_EQ(lumen.name, L"Lumen");
    EXPECT_TRUE(lumen.read_only);
    ASSERT_EQ(lumen.products.size(), 1u);
    EXPECT_EQ(lumen.products[0].name, L"LK 55/78");
    EXPECT_EQ(lumen.products[0].sizes[3], L"0.05");
    EXPECT_EQ(lumen.products[0].code, L"E");
    EXPECT_EQ(read.library.makers[1].name, L"Okna");
    EXPECT_FALSE(read.library.makers[1].read_only);
    EXPECT_EQ(read.library.makers[1].products[0].code, L"");

    // What is written reads back the same.
    const LibraryRead again = parse_library(format_library(read.library));
    EXPECT_TRUE(again.errors.empty());
    EXPECT_EQ(format_library(again.library), format_library(read.library));
}

TEST(RoofWindowLibrary, LinesLeftOutAreReported) {
    const LibraryRead read = parse_library(
        L"P ; 1 ; 1 ; 1 ; 1 ; E\n"  // 1: before any manufacturer
        L"[A] locked\n"             // 2
        L"[]\n"                     // 3
        L"[B\n"                     // 4
        L"[C]\n"
        L"x ; 1 ; 1 ; 1 ; E\n"          // 6: five fields
        L"u ; 1 ; 1 ; 1 ; 1 ; E ; F\n"  // 7: seven fields
        L"y ; 1 ; -1 ; 1 ; 1 ; E\n"     // 8: a negative length
        L"z ; 1 ; 1 ; 1m ; 1 ; E\n"     // 9
        L"w ; 1 ; 1 ; 1 ; 1 ; E\n"
        L"W ; 2 ; 2 ; 2 ; 2 ; B\n"    // 11: the same name in other letters
        L"[c]\n"                      // 12
        L"v ; 1 ; 1 ; 1 ; 1 ; E\n");  // 13: under a manufacturer left out
    std::vector<int> lines;
    for (const std::wstring& e : read.errors) lines.push_back(std::stoi(e.substr(5)));
    EXPECT_EQ(lines, (std::vector<int>{1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13}));
    ASSERT_EQ(read.library.makers.size(), 1u);
    EXPECT_EQ(read.library.makers[0].products.size(), 1u);
    EXPECT_EQ(read.errors[4], L"line 6: a product has six fields separated by \";\", not 5");
}

TEST(RoofWindowLibrary, OrdersBySortMode) {
    RoofWindowLibrary library;
    for (const wchar_t* name : {L"b", L"C", L"a"}) library.makers.push_back({name, false, {}});
    EXPECT_EQ(maker_order(library, 0), (std::vector<size_t>{0, 1, 2}));
    EXPECT_EQ(maker_order(library, 1), (std::vector<size_t>{2, 0, 1}));
    EXPECT_EQ(maker_order(library, 2), (std::vector<size_t>{1, 0, 2}));
    EXPECT_EQ(maker_order(library, 7), (std::vector<size_t>{0, 1, 2}));
    EXPECT_NE(find_maker(library, L"c"), nullptr);
    EXPECT_EQ(find_maker(library, L"d"), nullptr);
}
