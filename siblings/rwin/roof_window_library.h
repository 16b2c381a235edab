// The manufacturer and product library of the roof-window module: manufacturers (some read-only) with their
// products, each a name, four dimensions in metres and an opening-type code, kept in the text file QXRWIN.DAT.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx::rwin {

struct RoofWindowProduct {
    std::wstring name;
    std::wstring sizes[4];  // metres, as written
    std::wstring code;
};

struct RoofWindowMaker {
    std::wstring name;
    bool read_only = false;
    std::vector<RoofWindowProduct> products;
};

struct RoofWindowLibrary {
    std::vector<RoofWindowMaker> makers;
};

struct LibraryRead {
    RoofWindowLibrary library;
    std::vector<std::wstring> errors;  // "line N: message" for each line left out
};

// QXRWIN.DAT: "; comment" lines, "[NAME]" or "[NAME] readonly" starting a manufacturer, and under it one product a
// line, "NAME ; WIDTH ; HEIGHT ; DIMENSION 3 ; DIMENSION 4 ; CODE" (metres). A line that cannot be read is left out
// and reported; so is a name given twice.
LibraryRead parse_library(std::wstring_view text);
std::wstring format_library(const RoofWindowLibrary& library);
// A product from its record (the fields of a product line); nullopt when it is not one.
std::optional<RoofWindowProduct> parse_product(std::wstring_view record, std::wstring* error = nullptr);

// Positions in the order shown for a sort mode: 0 as kept, 1 by name, 2 by name backwards (names without regard
// to case).
std::vector<size_t> maker_order(const RoofWindowLibrary& library, int sort);
std::vector<size_t> product_order(const RoofWindowMaker& maker, int sort);

RoofWindowMaker* find_maker(RoofWindowLibrary& library, std::wstring_view name);
RoofWindowProduct* find_product(RoofWindowMaker& maker, std::wstring_view name);

}  // namespace qx::rwin
