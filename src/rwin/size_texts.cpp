// Length texts in display units and in metres.
#include "rwin/size_texts.h"

#include <charconv>
#include <cmath>
#include <cwchar>
#include <cwctype>

#include "rwin/rwin_data.h"
#include "rwin/rwin_module.h"

// Room for any double in fixed notation: at most 309 digits before the point, a sign, the decimals and a few
// characters around them.
std::wstring FormatNumber(const wchar_t* format, double x) {
    wchar_t text[400];
    return std::swprintf(text, 400, format, x) < 0 ? std::wstring() : std::wstring(text);
}

bool FitsSizeField(const std::wstring& text) { return text.size() < std::size(rwin_data{}.size1); }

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

int ReadTypedSize(const std::wstring& text, bool zero_allowed, double* value) {
    const size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos) return kSizeNotNumber;
    const std::wstring number = text.substr(first, text.find_last_not_of(L" \t") + 1 - first);
    // Digits, a point, signs and an exponent only: wcstod would also take "inf", "nan" and hexadecimal numbers.
    if (number.find_first_not_of(L"0123456789.+-eE") != std::wstring::npos) return kSizeNotNumber;
    wchar_t* end = nullptr;
    const double v = std::wcstod(number.c_str(), &end);
    if (*end) return kSizeNotNumber;
    const auto refused_sign = [zero_allowed](double x) { return zero_allowed ? x < 0 : !(x > 0); };
    if (refused_sign(v)) return zero_allowed ? kSizeNegative : kSizeNotAboveZero;
    if (!std::isfinite(v) || !FitsSizeField(FormatSizeValue(v))) return kSizeTooLarge;
    // The size is what its text shows: a number too small to show is 0.
    const double shown = ReadDecimal(FormatSizeValue(v)) + 0.0;
    if (refused_sign(shown)) return kSizeNotAboveZero;
    *value = shown;
    return 0;
}

std::wstring FormatSizeValue(double x) { return FormatNumber(g_rwin.unit_factor == 1 ? L"%#.4f" : L"%.1f", x); }

std::wstring ScaleSizeText(const std::wstring& text) { return FormatSizeValue(ReadDecimal(text) * g_rwin.unit_factor); }

std::wstring SizeTextToMetres(const std::wstring& text) {
    return FormatNumber(L"%#.4f", ReadDecimal(text) / g_rwin.unit_factor);
}

std::wstring FormatDefaultSize(const wchar_t* text) { return ScaleSizeText(text ? text : L""); }
