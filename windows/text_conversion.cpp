// 8-bit text through the host's one conversion, names through its one case folding.
#include "text_conversion.h"

#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>

#include "core/text.h"

namespace {

template <class Char>
int copy_out(const std::basic_string<Char>& converted, Char* out, int out_size) {
    if (out_size == 0) return static_cast<int>(converted.size());
    if (!out || out_size < static_cast<int>(converted.size())) return 0;
    std::copy(converted.begin(), converted.end(), out);
    return static_cast<int>(converted.size());
}

}  // namespace

int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR bytes, int count, LPWSTR out, int out_size) {
    if (!bytes || count < -1 || count == 0 || out_size < 0) return 0;
    const std::string_view in(bytes, count == -1 ? std::strlen(bytes) + 1 : static_cast<std::size_t>(count));
    std::wstring converted;
    if (code_page == CP_UTF8) {
        if (!qx::decode_utf8(in, converted)) {
            if (flags & MB_ERR_INVALID_CHARS) return 0;
            converted = qx::from_utf8(in);
        }
    } else {
        converted = qx::from_ansi(in);
    }
    return copy_out(converted, out, out_size);
}

int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR text, int count, LPSTR out, int out_size,
                        LPCSTR default_char, BOOL* used_default) {
    if (!text || count < -1 || count == 0 || out_size < 0) return 0;
    const std::wstring_view in(text, count == -1 ? std::wcslen(text) + 1 : static_cast<std::size_t>(count));
    std::string converted;
    bool replaced = false;
    if (code_page == CP_UTF8)
        converted = qx::to_utf8(in);
    else
        converted = qx::to_ansi(in, default_char && *default_char ? *default_char : '?', &replaced);
    if (used_default) *used_default = replaced ? TRUE : FALSE;
    return copy_out(converted, out, out_size);
}

int lstrcmpiW(LPCWSTR a, LPCWSTR b) {
    const std::wstring ua = qx::upper(a ? a : L""), ub = qx::upper(b ? b : L"");
    return ua < ub ? -1 : ua == ub ? 0 : 1;
}

LPWSTR CharUpperW(LPWSTR text) {
    if (!text) return text;
    for (wchar_t* c = text; *c; ++c) *c = qx::upper_char(*c);
    return text;
}
