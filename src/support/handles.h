// Arithmetic on hexadecimal handle texts as the host writes them, in 32-bit chunks with carry.
#pragma once

#include <cstddef>
#include <cstdint>

// The static answers: JHandleAdd's holds four chunks of 8 digits and the zero, JPadZeros' 17 characters and the zero.
// An answer stays valid until the next call of the same function (JHandleAdd calls JPadZeros).
constexpr std::size_t kHandleAnswerSize = 33;
constexpr std::size_t kPadAnswerSize = 18;
// The longest handle text JHandleAdd reads: four chunks.
constexpr std::size_t kHandleDigitsMax = 32;

// handle + n as lower-case hexadecimal text, in at most four chunks of 8 digits: a carry out of the fourth is
// reported (NORMAL "Handle is longer then 32 chars - was truncate!") and dropped. A text that is empty, not
// hexadecimal or longer than 32 digits is reported (NORMAL) and answers an empty text.
const wchar_t* JHandleAdd(const wchar_t* handle, std::uint32_t n);
// The text left-padded with '0' to the width (at most 17), in a static answer; a longer text is cut to 17.
const wchar_t* JPadZeros(const wchar_t* text, int width);
