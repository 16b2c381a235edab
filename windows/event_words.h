// Words of the dialog event lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qxwin {

// Splits off the first blank-separated word of `rest`; `rest` keeps what follows the blank after it.
std::wstring take_word(std::wstring& rest);
// A whole decimal number of at most 9 digits, optionally negative; nullopt for anything else.
std::optional<long> parse_int(std::wstring_view text);

}  // namespace qxwin
