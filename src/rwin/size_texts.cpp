// Length texts in display units and in metres.
#include "rwin/size_texts.h"

#include <charconv>
#include <cmath>
#include <cwchar>
#include <cwctype>

#include "rwin/rwin_module.h"

namespace {

// Room for any double in fixed notation: at most 309 digits before the point, a sign and the decimals.
std::wstring Print(const wchar_t* format, double x) {
    wchar_t text[400];
    return std::swprintf(text, 400, format, x) < 0 ? std::wstring() : std::wstring(text);
}

}  // namespace

double ReadDecimal(const std::wstring& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
    std::string number;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        if (text[i] == L'-') number += '-';
        ++i;
    }
    for (; i < text.size() && text[i] < 128 &&
           (std::iswdigit(text[i]) || text[i] == L'.' || text[i] == L'e' || text[i] == L'E' || text[i] == L'-' ||
            text[i] == L'+');
         ++i)
        number += static_cast<char>(text[i]);
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    return error == std::errc() && std::isfinite(value) ? value : 0;
}

std::wstring FormatSizeValue(double x) { return Print(g_rwin.unit_factor == 1 ? L"%#.4f" : L"%.1f", x); }

std::wstring ScaleSizeText(const std::wstring& text) { return FormatSizeValue(ReadDecimal(text) * g_rwin.unit_factor); }

std::wstring SizeTextToMetres(const std::wstring& text) {
    return Print(L"%#.4f", ReadDecimal(text) / g_rwin.unit_factor);
}

std::wstring FormatDefaultSize(const wchar_t* text) { return ScaleSizeText(text ? text : L""); }
