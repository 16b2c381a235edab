// Conversions between 8-bit text and wide strings, and names compared without regard to case, as the product family
// calls Windows for them. The ANSI code page is the host's (Windows-1250).
#pragma once

#include <string>
#include <string_view>

#include "windows_types.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x8;

// Converts `count` bytes (-1: up to and with the terminating zero) into `out`, which holds `out_size` characters.
// With out_size 0 it answers the characters needed. Answers 0 when `out` is too small, or, with
// MB_ERR_INVALID_CHARS, when the bytes are not valid in the code page (only UTF-8 can be invalid).
int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR bytes, int count, LPWSTR out, int out_size);
// The other way; a character the code page cannot hold becomes `default_char` ('?' when null).
int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR text, int count, LPSTR out, int out_size,
                        LPCSTR default_char, BOOL* used_default);

// Compares without regard to case: below 0, 0 or above 0.
int lstrcmpiW(LPCWSTR a, LPCWSTR b);
// Upper-cases the text in place and answers it.
LPWSTR CharUpperW(LPWSTR text);

// The family's 8-bit text files (lists, patterns, settings, libraries), read as every 8-bit file of the system is:
// UTF-8 when the bytes are valid UTF-8 (a leading byte-order mark dropped), else the ANSI code page. A file written
// back keeps the encoding and the line ends it was read with.
//
// How a text file is written: its code page (CP_ACP or CP_UTF8), whether it begins with a byte-order mark, and its
// line ends. A file of plain ASCII, which reads alike in both, and a new file count as the ANSI code page; a new file
// and one without a line end are written with the line ends its text has.
enum class line_ends { as_text, lf, crlf };
struct text_encoding {
    UINT code_page = CP_ACP;
    bool byte_order_mark = false;
    line_ends ends = line_ends::as_text;
};

// The text of the bytes; the encoding they were read in, with the line ends of their first line, goes to *encoding
// when given.
std::wstring DecodeText(std::string_view bytes, text_encoding* encoding = nullptr);
// The text in an encoding, every line end (LF or CR LF) written as the encoding's. Text the ANSI code page cannot hold
// is written as UTF-8 instead, so that nothing becomes '?'.
std::string EncodeText(std::wstring_view text, const text_encoding& encoding);
