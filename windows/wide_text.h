// Text at the file boundaries of the Windows layer: UTF-8 in and out, names compared without regard to case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qxwin {

std::string to_utf8(std::wstring_view text);
// Decodes UTF-8; nullopt when the bytes are not valid UTF-8. Answers the offset of the first bad byte in `bad_at`.
std::optional<std::wstring> from_utf8(std::string_view bytes, size_t* bad_at = nullptr);
// Each byte as the character of the same number (text that is not UTF-8).
std::wstring from_bytes(std::string_view bytes);
// UTF-8 when it is, else byte by byte.
std::wstring decode_text(std::string_view bytes);
std::wstring upper(std::wstring text);
bool same_name(std::wstring_view a, std::wstring_view b);
// Splits off the first blank-separated word of `rest`; `rest` keeps what follows the blank after it.
std::wstring take_word(std::wstring& rest);
// A whole decimal number of at most 9 digits, optionally negative; nullopt for anything else.
std::optional<long> parse_int(std::wstring_view text);
// The whole file as bytes; nullopt when it cannot be read.
std::optional<std::string> read_file_bytes(const std::string& path);

}  // namespace qxwin
