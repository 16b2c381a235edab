// 8-bit text through the host's one conversion, names through its one case folding; the family's 8-bit text files
// over them.
#include "text_conversion.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>
#include <utility>

#include "core/text.h"

namespace {

template <class Char>
int copy_out(const std::basic_string<Char>& converted, Char* out, int out_size) {
    if (out_size == 0) return static_cast<int>(converted.size());
    if (!out || out_size < static_cast<int>(converted.size())) return 0;
    std::copy(converted.begin(), converted.end(), out);
    return static_cast<int>(converted.size());
}

// The line ends of the bytes' first line; as_text when they have none.
line_ends FirstLineEnd(std::string_view bytes) {
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) return line_ends::as_text;
    return end > 0 && bytes[end - 1] == '\r' ? line_ends::crlf : line_ends::lf;
}

// The text with every line end, LF or CR LF, written as `ends`; a carriage return alone stays.
std::wstring WithLineEnds(std::wstring_view text, line_ends ends) {
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;
        if (text[i] == L'\n' && ends == line_ends::crlf) out += L'\r';
        out += text[i];
    }
    return out;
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

std::wstring DecodeText(std::string_view bytes, text_encoding* encoding) {
    const bool mark = bytes.starts_with("\xEF\xBB\xBF");
    if (mark) bytes.remove_prefix(3);
    const line_ends ends = FirstLineEnd(bytes);
    if (encoding) *encoding = {mark ? CP_UTF8 : CP_ACP, mark, ends};
    if (bytes.empty() || bytes.size() > INT_MAX) return {};
    const int size = static_cast<int>(bytes.size());
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
    for (const auto& [code_page, flags] : {std::pair{CP_UTF8, MB_ERR_INVALID_CHARS}, std::pair{CP_ACP, DWORD{0}}}) {
        const int needed = MultiByteToWideChar(code_page, flags, bytes.data(), size, nullptr, 0);
        if (needed <= 0) continue;
        std::wstring text(static_cast<std::size_t>(needed), L'\0');
        MultiByteToWideChar(code_page, flags, bytes.data(), size, text.data(), needed);
        // A mark on bytes that are no UTF-8 is dropped, as the text is read in the ANSI code page.
        if (encoding) *encoding = {ascii && !mark ? CP_ACP : code_page, mark && code_page == CP_UTF8, ends};
        return text;
    }
    return {};
}

std::string EncodeText(std::wstring_view text, const text_encoding& encoding) {
    if (encoding.ends != line_ends::as_text)
        return EncodeText(WithLineEnds(text, encoding.ends), {encoding.code_page, encoding.byte_order_mark});
    if (text.size() > INT_MAX) return {};
    const std::string mark = encoding.byte_order_mark ? "\xEF\xBB\xBF" : "";
    if (text.empty()) return mark;
    const int size = static_cast<int>(text.size());
    const auto encode = [&](UINT code_page, BOOL* replaced) {
        const int needed = WideCharToMultiByte(code_page, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
        std::string bytes(static_cast<std::size_t>(needed), '\0');
        WideCharToMultiByte(code_page, 0, text.data(), size, bytes.data(), needed, nullptr, replaced);
        return bytes;
    };
    if (encoding.code_page == CP_UTF8) return mark + encode(CP_UTF8, nullptr);
    BOOL replaced = FALSE;
    std::string bytes = encode(CP_ACP, &replaced);
    return replaced ? encode(CP_UTF8, nullptr) : bytes;
}
