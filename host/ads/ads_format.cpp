// Wide formatting with the host's conventions over the C library's vswprintf, whose %s is narrow: each conversion
// of the format is rewritten to the C library's spelling before the call.
#include "ads/ads_format.h"

#include <locale.h>

#include <clocale>
#include <cstdint>
#include <cwchar>
#include <vector>


namespace qx {

namespace {

// Rewrites one format so that vswprintf reads the arguments the host's way.
std::wstring translate_format(const wchar_t* format) {
    std::wstring out;
    for (const wchar_t* p = format; *p;) {
        if (*p != L'%') {
            out += *p++;
            continue;
        }
        const std::size_t spec_start = out.size();
        const wchar_t* spec = p;
        out += *p++;
        if (*p == L'%') {
            out += *p++;
            continue;
        }
        // Flags, width, precision.
        while (*p && std::wcschr(L"-+ #0123456789.*", *p)) out += *p++;
        // Length modifier.
        std::wstring length;
        while (*p && std::wcschr(L"hlLqjztwI", *p)) {
            if (*p == L'I' && p[1] == L'6' && p[2] == L'4') {
                length += L"ll";
                p += 3;
            } else if (*p == L'I' && p[1] == L'3' && p[2] == L'2') {
                p += 3;
            } else if (*p == L'I') {
                length += L"z";
                ++p;
            } else if (*p == L'w') {
                length += L"l";
                ++p;
            } else {
                length += *p++;
            }
        }
        const wchar_t conv = *p;
        if (!conv || !std::wcschr(L"diouxXeEfFgGaAcCsSpn", conv)) {
            // Not a conversion: printed as it stands.
            out.resize(spec_start);
            for (const wchar_t* q = spec; q < p; ++q) out += (*q == L'%' ? L"%%" : std::wstring(1, *q));
            continue;
        }
        ++p;
        switch (conv) {
            case L's':
            case L'c':
                // No modifier or l: wide; h: narrow.
                out += (length == L"h" ? L"" : L"l");
                out += conv;
                break;
            case L'S':
            case L'C':
                // Upper case: the other width, i.e. narrow in a wide format; l keeps it wide.
                out += (length == L"l" ? L"l" : L"");
                out += static_cast<wchar_t>(conv == L'S' ? L's' : L'c');
                break;
            case L'n':
                // Never written through: a format from a data file must not write to memory.
                out.pop_back();
                out += L"%%n";
                break;
            default:
                out += length;
                out += conv;
        }
    }
    return out;
}

}  // namespace

// Narrow string arguments are read as UTF-8 whatever the process's locale; numbers keep the "C" conventions.
locale_t utf8_ctype() {
    static const locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return l ? l : newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    }();
    return loc;
}

std::wstring format_wide(const wchar_t* format, va_list args) {
    if (!format) return {};
    const std::wstring fmt = translate_format(format);
    std::vector<wchar_t> buffer(256);
    for (;;) {
        va_list copy;
        va_copy(copy, args);
        const locale_t before = uselocale(utf8_ctype());
        const int n = std::vswprintf(buffer.data(), buffer.size(), fmt.c_str(), copy);
        uselocale(before);
        va_end(copy);
        if (n >= 0) return std::wstring(buffer.data(), static_cast<std::size_t>(n));
        if (buffer.size() >= (1u << 20)) return L"";  // a text that cannot be converted, or absurdly long
        buffer.resize(buffer.size() * 4);
    }
}

std::wstring format_wide(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::wstring text = format_wide(format, args);
    va_end(args);
    return text;
}

}  // namespace qx
