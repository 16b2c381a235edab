// The product's 8-bit text files (lists, patterns, settings, parameter files), read as every 8-bit file of the system
// is: UTF-8 when the bytes are valid UTF-8 (a leading byte-order mark dropped), else the ANSI code page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

std::wstring DecodeText(std::string_view bytes);
// The text in the ANSI code page, as the product writes 8-bit files; characters it lacks become '?'.
std::string EncodeText(std::wstring_view text);
// The whole file decoded, line ends kept as they are ("\r\n" included); false when it cannot be opened or read.
bool ReadTextFile(const wchar_t* path, std::wstring& text);
// Whole lines without their line ends (LF or CR LF); a last line without an end counts.
std::vector<std::wstring> SplitLines(const std::wstring& text);
