// Text in the host: case folding and names compared without regard to case, UTF-8, and the 8-bit code pages in which
// files of the platform are written. Every reader of 8-bit text decodes through here.
#pragma once

#include <string>
#include <string_view>

namespace qx {

// Case folding the same whatever the process locale.
std::wstring upper(std::wstring_view text);
std::wstring lower(std::wstring_view text);
wchar_t upper_char(wchar_t c);
// Letters of any script, the same whatever the process locale (names in files the host reads).
bool is_letter(wchar_t c);
// Names (layers, blocks, applications, commands, symbols, files) compared without regard to case.
bool same_name(std::wstring_view a, std::wstring_view b);

// UTF-8. A character that is no code point is written as the replacement character.
void append_utf8(std::string& out, std::wstring_view text);
std::string to_utf8(std::wstring_view text);
// Strict decoding: false when the bytes are not valid UTF-8.
bool decode_utf8(std::string_view bytes, std::wstring& out);
// Lenient decoding: a byte that does not start a valid sequence stands for the character of its number (plus
// `other_bytes`: file names keep such bytes apart from text this way, core/paths.h).
std::wstring from_utf8(std::string_view bytes, wchar_t other_bytes = 0);
// The length of the valid UTF-8 sequence at bytes[i] and its code point; 0 when none starts there (overlong forms,
// surrogates and values past the last code point are not UTF-8).
std::size_t utf8_sequence(std::string_view bytes, std::size_t i, wchar_t& code);

// The host's ANSI code page, in which 8-bit files are read and written unless they say otherwise.
inline constexpr std::string_view kAnsiCodePage = "CP1250";

// 8-bit text in a code page named "CP1250", "ANSI_1250" or "DOS850"; an unknown name means the ANSI code page. A byte
// the code page leaves undefined is kept as the character of its number.
std::wstring from_code_page(std::string_view bytes, std::string_view code_page);
std::wstring from_ansi(std::string_view bytes);
// Wide text in the ANSI code page; a character it cannot hold is written as `replacement`, and `replaced` says
// whether any was.
std::string to_ansi(std::wstring_view text, char replacement = '?', bool* replaced = nullptr);

// The content of a text file: UTF-8 when it is valid UTF-8 (with or without a byte-order mark), otherwise the ANSI
// code page. A byte-order mark is dropped.
std::wstring decode_text(std::string_view bytes);

// The encodings of 8-bit text files. A file the host rewrites keeps the encoding it was read in.
enum class TextEncoding { ansi, utf8, utf8_bom };
// The encoding decode_text reads the bytes in; bytes of plain ASCII, which read alike in each, count as `plain`.
TextEncoding text_encoding(std::string_view bytes, TextEncoding plain);
// Text for a file in an encoding. Text that the ANSI code page cannot hold is written as UTF-8 instead, so that no
// character becomes '?'.
std::string encode_text(std::wstring_view text, TextEncoding encoding);

// Splits off the first blank-separated word of `rest`; `rest` keeps what follows the blank after it (event lines of
// dialogs).
std::wstring take_word(std::wstring& rest);

}  // namespace qx
