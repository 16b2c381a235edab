// Reading and writing the product's 8-bit text files through the Windows stand-ins' conversions.
#include "support/text_files.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <utility>

#include "text_conversion.h"
#include "wide_files.h"

namespace {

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

std::string EncodeText(std::wstring_view text) { return EncodeText(text, text_encoding{}); }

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

bool ReadTextFile(const wchar_t* path, std::wstring& text, text_encoding* encoding) {
    std::FILE* file = _wfopen(path, L"rb");
    if (!file) return false;
    std::string bytes;
    char chunk[4096];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, n);
    const bool read = !std::ferror(file);
    std::fclose(file);
    if (!read) return false;
    text = DecodeText(bytes, encoding);
    return true;
}

bool WriteTextFile(const wchar_t* path, std::wstring_view text, const text_encoding& encoding) {
    const std::string bytes = EncodeText(text, encoding);
    return WriteWholeFileW(path, bytes.data(), bytes.size()) != FALSE;
}

std::vector<std::wstring> SplitLines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find(L'\n', from);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(from, end - from);
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        lines.push_back(std::move(line));
        from = end + 1;
    }
    return lines;
}
