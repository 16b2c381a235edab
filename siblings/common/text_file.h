// The text of an 8-bit data file, read as the host reads such files: UTF-8 when the bytes are valid UTF-8 (a
// byte-order mark is dropped), otherwise the ANSI code page. A file written back keeps the encoding and the line ends
// it was read with.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "text_conversion.h"

namespace qx {

// How a file is written: UTF-8 (with a byte-order mark or without) or the ANSI code page, and its line ends. Plain
// ASCII, which reads alike in both, and a new file count as the ANSI code page; a new file and one without a line end
// are written with the line ends its text has.
enum class LineEnds { as_text, lf, crlf };
struct TextFileEncoding {
    UINT code_page = CP_ACP;
    bool byte_order_mark = false;
    LineEnds line_ends = LineEnds::as_text;
};

// The file's text; its encoding, with the line ends of its first line, goes to *encoding when given.
inline std::wstring decode_text_file(std::string_view bytes, TextFileEncoding* encoding = nullptr) {
    const bool mark = bytes.starts_with("\xEF\xBB\xBF");
    if (mark) bytes.remove_prefix(3);
    const std::size_t first_end = bytes.find('\n');
    const LineEnds ends = first_end == std::string_view::npos             ? LineEnds::as_text
                          : first_end > 0 && bytes[first_end - 1] == '\r' ? LineEnds::crlf
                                                                          : LineEnds::lf;
    if (encoding) *encoding = {mark ? CP_UTF8 : CP_ACP, mark, ends};
    if (bytes.empty()) return L"";
    bool ascii = true;
    for (char c : bytes) ascii = ascii && (c & 0x80) == 0;
    const int size = static_cast<int>(bytes.size());
    for (const auto& [code_page, flags] : {std::pair{CP_UTF8, MB_ERR_INVALID_CHARS}, std::pair{CP_ACP, DWORD{0}}}) {
        const int needed = MultiByteToWideChar(code_page, flags, bytes.data(), size, nullptr, 0);
        if (needed == 0) continue;
        std::wstring text(static_cast<std::size_t>(needed), L'\0');
        MultiByteToWideChar(code_page, flags, bytes.data(), size, text.data(), needed);
        // A mark on bytes that are no UTF-8 is dropped, as the text is read in the ANSI code page.
        if (encoding) *encoding = {ascii && !mark ? CP_ACP : code_page, mark && code_page == CP_UTF8, ends};
        return text;
    }
    return L"";
}

// The text in the encoding, every line end (LF or CR LF) written as the encoding's; text the ANSI code page cannot
// hold is written as UTF-8 instead, so that nothing becomes '?'.
inline std::string encode_text_file(std::wstring_view text, const TextFileEncoding& encoding) {
    if (encoding.line_ends != LineEnds::as_text) {
        std::wstring lines;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;
            if (text[i] == L'\n' && encoding.line_ends == LineEnds::crlf) lines += L'\r';
            lines += text[i];
        }
        return encode_text_file(lines, {encoding.code_page, encoding.byte_order_mark});
    }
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

}  // namespace qx
