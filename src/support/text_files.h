// The product's 8-bit text files (lists, patterns, settings, parameter files), read as every 8-bit file of the system
// is: UTF-8 when the bytes are valid UTF-8 (a leading byte-order mark dropped), else the ANSI code page. A file the
// product rewrites is written back in the encoding and with the line ends it was read with.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text_conversion.h"

// How a text file is written, its decoding (DecodeText) and its encoding in a given one (EncodeText) are the Windows
// layer's (text_conversion.h), which the family's other modules share.

// The text in the ANSI code page, as the product writes 8-bit files; characters it lacks become '?'.
std::string EncodeText(std::wstring_view text);
// The whole file decoded, line ends kept as they are ("\r\n" included); false when it cannot be opened or read.
bool ReadTextFile(const wchar_t* path, std::wstring& text, text_encoding* encoding = nullptr);
// Replaces the file's whole content with the text in the encoding, written beside it and renamed over it, so a
// failure leaves the old file whole; the failure is reported on the command line. False when it was not written.
bool WriteTextFile(const wchar_t* path, std::wstring_view text, const text_encoding& encoding);
// Whole lines without their line ends (LF or CR LF); a last line without an end counts.
std::vector<std::wstring> SplitLines(const std::wstring& text);
