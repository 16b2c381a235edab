// File names. On this system a file name is a string of bytes, in no particular encoding; the host holds names as
// wide text like every other text. Every conversion between the two goes through here, and none of them throws.
//
// Bytes that form UTF-8 are their characters. Any other byte b (0x80 to 0xFF) is held as the character U+DC00 + b, a
// lone low surrogate that no decoded text contains, and is written back as that byte. So a name the system gives
// (a command-line argument, a folder entry, a typed line) reaches the system again unchanged, and a name that is
// valid UTF-8 shows as its text.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qx {

std::wstring name_from_bytes(std::string_view bytes);
// Characters that no byte or code point stands for (other surrogates, values past U+10FFFF) are written as the
// replacement character.
std::string name_to_bytes(std::wstring_view name);

std::filesystem::path to_path(std::wstring_view name);
std::wstring from_path(const std::filesystem::path& path);

// The name made absolute against the current folder (as given when the current folder cannot be read).
std::wstring absolute_name(std::wstring_view name);

}  // namespace qx
