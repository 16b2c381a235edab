// The caller's data block: the values the roof-window dialog opens with and writes back. Its layout is fixed by
// bytes, as the caller's memory holds it: texts are UTF-16 (little-endian), each ended by a zero within its width.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct rwin_data {
    char16_t size1[11];
    char16_t size2[11];
    char16_t size3[11];
    char16_t size4[11];
    char16_t size5[11];
    char16_t size6[11];
    char16_t box1002[2];
    char16_t position[2];
    char16_t side[2];
    char16_t box1051[2];
    char16_t type_code[11];
    char16_t height_ref[7];
    char16_t box1070[2];
    char16_t box1059[2];
    char16_t box1060[2];
    char16_t box1071[2];
    char16_t size7[11];
    char16_t size8[11];
    char16_t info1[101];
    char16_t info2[101];
    char16_t pick_text[104];
    double thickness;
    double slope;
    std::int32_t mode;
    char16_t name[100];
    char16_t manufacturer[100];
    char16_t product[100];  // the rest of the block; the room the caller gives it
};

static_assert(offsetof(rwin_data, size2) == 22 && offsetof(rwin_data, size6) == 110);
static_assert(offsetof(rwin_data, box1002) == 132 && offsetof(rwin_data, box1051) == 144);
static_assert(offsetof(rwin_data, type_code) == 148 && offsetof(rwin_data, height_ref) == 170);
static_assert(offsetof(rwin_data, box1070) == 184 && offsetof(rwin_data, box1071) == 196);
static_assert(offsetof(rwin_data, size7) == 200 && offsetof(rwin_data, size8) == 222);
static_assert(offsetof(rwin_data, info1) == 244 && offsetof(rwin_data, info2) == 446);
static_assert(offsetof(rwin_data, pick_text) == 648 && offsetof(rwin_data, thickness) == 856);
static_assert(offsetof(rwin_data, slope) == 864 && offsetof(rwin_data, mode) == 872);
static_assert(offsetof(rwin_data, name) == 876 && offsetof(rwin_data, manufacturer) == 1076);
static_assert(offsetof(rwin_data, product) == 1276 && sizeof(rwin_data) == 1480);

// A field's text up to its zero (or its width).
std::wstring BlockText(const char16_t* field, std::size_t width);
// Writes the text into the field, cut to the width with its zero.
void SetBlockText(char16_t* field, std::size_t width, const std::wstring& text);

template <std::size_t N>
std::wstring BlockText(const char16_t (&field)[N]) {
    return BlockText(field, N);
}
template <std::size_t N>
void SetBlockText(char16_t (&field)[N], const std::wstring& text) {
    SetBlockText(field, N, text);
}
// A flag field: set unless it holds exactly "0".
template <std::size_t N>
bool BlockFlag(const char16_t (&field)[N]) {
    return BlockText(field) != L"0";
}
template <std::size_t N>
void SetBlockFlag(char16_t (&field)[N], bool set) {
    SetBlockText(field, set ? L"1" : L"0");
}
