// Small tests, conversions and comparisons of values shared by the whole library.
#include "support/value_helpers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>
#include <string>

#include "ads.h"
#include "support/err.h"
#include "support/vector_math.h"

namespace {

constexpr double kPi = 3.141592653589793;

wchar_t real_text[kNumberTextSize];
wchar_t int_text[kNumberTextSize];
short spinner_index = 0;

// Copies a narrow ASCII text into a wide buffer of size characters, cut to fit.
void CopyAscii(wchar_t* out, std::size_t size, const std::string& text) {
    std::size_t n = 0;
    for (; n + 1 < size && n < text.size(); ++n) out[n] = static_cast<wchar_t>(text[n]);
    out[n] = L'\0';
}

// Decimal digits of a non-negative finite x rounded half away from zero to d decimals, without a point: the exact
// binary value is written out in full first, so a value just below a half never rounds up.
std::string RoundedDigits(double x, int d, std::size_t& int_digits) {
    // 309 integer digits at most, and 1074 fractional digits give every double exactly.
    static char exact[1500];
    std::snprintf(exact, sizeof exact, "%.1075f", x);
    const char* point = std::strchr(exact, '.');
    const std::size_t int_len = static_cast<std::size_t>(point - exact);
    std::string digits(exact, int_len);
    digits.append(point + 1, static_cast<std::size_t>(d));
    if (point[1 + d] >= '5') {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i - 1];
    }
    int_digits = digits.size() - static_cast<std::size_t>(d);
    return digits;
}

}  // namespace

int JIsNotNumber(const wchar_t* text) {
    for (const wchar_t* p = text; p && *p; ++p)
        if (!((*p >= L'0' && *p <= L'9') || *p == L'.' || *p == L'+' || *p == L'-')) return 1;
    return 0;
}

short JReadTypedNumber(const wchar_t* text, double* value) {
    if (!text) return kTypedNotNumber;
    while (*text == L' ' || *text == L'\t') ++text;
    // Digits, a point, signs and an exponent only: wcstod would also take "inf", "nan" and hexadecimal numbers.
    const wchar_t* p = text;
    while ((*p >= L'0' && *p <= L'9') || *p == L'.' || *p == L'+' || *p == L'-' || *p == L'e' || *p == L'E') ++p;
    const wchar_t* rest = p;
    while (*rest == L' ' || *rest == L'\t') ++rest;
    if (p == text || *rest) return kTypedNotNumber;
    wchar_t* end = nullptr;
    const double v = std::wcstod(text, &end);
    if (end != p) return kTypedNotNumber;
    if (const short why = JCheckTypedNumber(v)) return why;
    *value = v;
    return 0;
}

short JCheckTypedNumber(double value) { return std::fabs(value) <= kLargestTypedNumber ? 0 : kTypedOutOfRange; }

short JReadTypedSize(const wchar_t* text, double* value) {
    double v = 0;
    if (const short why = JReadTypedNumber(text, &v)) return why;
    if (!(v > 0)) return kTypedNotAboveZero;
    *value = v;
    return 0;
}

void JSwapMem(void* a, void* b, unsigned short n) {
    unsigned char* temp = new (std::nothrow) unsigned char[n ? n : 1];
    if (!temp) {
        ERR_AT(ERR_FATAL, L"Out of memory");
        return;
    }
    std::memcpy(temp, a, n);
    std::memmove(a, b, n);
    std::memcpy(b, temp, n);
    delete[] temp;
}

int JComparePoints(const ads_point a, const ads_point b, short flag3d) {
    for (int i = 0; i < (flag3d ? 3 : 2); ++i)
        if (std::fabs(a[i] - b[i]) >= system_tolerance) return 1;
    return 0;
}

int JCompareNames(const ads_name a, const ads_name b) { return a[0] == b[0] && a[1] == b[1] ? 0 : 1; }

const wchar_t* JRealToStr(double x, short d) {
    if (!std::isfinite(x)) {
        CopyAscii(real_text, kNumberTextSize, std::isnan(x) ? "nan" : x < 0 ? "-inf" : "inf");
        return real_text;
    }
    // More decimals than the answer can show are of no use.
    const int decimals = d < 0 ? 0 : d > static_cast<int>(kNumberTextSize) ? static_cast<int>(kNumberTextSize) : d;
    std::size_t int_digits = 0;
    const std::string digits = RoundedDigits(std::fabs(x), decimals, int_digits);
    std::string text;
    if (std::signbit(x) && digits.find_first_not_of('0') != std::string::npos) text = "-";
    text.append(digits, 0, int_digits);
    if (decimals > 0) {
        text += '.';
        text.append(digits, int_digits, std::string::npos);
    }
    if (text.size() > kNumberTextLongest) {
        // Digits a double does not hold: the shortest text that reads back as x ("1e+40") fits every number field.
        char shortest[32];
        text.assign(shortest, std::to_chars(shortest, shortest + sizeof shortest, x).ptr);
    }
    CopyAscii(real_text, kNumberTextSize, text);
    return real_text;
}

const wchar_t* JIntToStr(short n) {
    CopyAscii(int_text, kNumberTextSize, std::to_string(n));
    return int_text;
}

short GetLinPrec() {
    resbuf* value = nullptr;
    if (acedGetSym(L"QX_UNITS_M-MM", &value) != RTNORM) return 3;
    const bool millimetres = value && value->restype == RTT;
    acutRelRb(value);
    return millimetres ? 0 : 3;
}

short GetAngPrec() {
    resbuf value{};
    if (acedGetVar(L"AUPREC", &value) != RTNORM || value.restype != RTSHORT) return 0;
    return value.resval.rint;
}

double JRadToDeg(double x) { return x / kPi * 180.0; }
double JDegToRad(double x) { return x * kPi / 180.0; }

int JCheckRbTypes(const resbuf* chain, short n, short type) {
    if (n < 0) {
        int count = 0;
        for (; chain && chain->restype == type; chain = chain->rbnext) ++count;
        return count;
    }
    for (short i = 0; i < n; ++i, chain = chain->rbnext)
        if (!chain || chain->restype != type) return RTERROR;
    return RTNORM;
}

wchar_t* JTrimSpaces(wchar_t* text) {
    if (!text) return text;
    std::size_t first = 0;
    while (text[first] == L' ') ++first;
    std::size_t end = first + std::wcslen(text + first);
    while (end > first && text[end - 1] == L' ') --end;
    std::wmemmove(text, text + first, end - first);
    text[end - first] = L'\0';
    return text;
}

int JFreeNull(void** pointer) {
    if (!pointer || !*pointer) return -1;
    std::free(*pointer);
    *pointer = nullptr;
    return 0;
}

void JShowSpinner(short d) {
    static const wchar_t kSpinner[] = L"-\\|/";
    spinner_index = static_cast<short>((spinner_index + (d >= 0 ? 1 : 3)) % 4);
    acutPrintf(L"\b%c", kSpinner[spinner_index]);
}

void ResetSpinner() { spinner_index = 0; }
