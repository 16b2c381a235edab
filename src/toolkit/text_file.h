// The product's own 8-bit text files (lists, patterns, settings), read whole into a wide text: UTF-8 when the bytes
// are valid UTF-8 (a byte-order mark is dropped), else the ANSI code page, as every 8-bit file of the system is read.
// Line ends stay as they are in the file ("\r\n" included).
#pragma once

#include <cstddef>
#include <string>

// The text of 8-bit bytes.
std::wstring DecodeText(const char* bytes, std::size_t size);
// false when the file cannot be opened or read.
bool ReadTextFile(const wchar_t* path, std::wstring& text);
