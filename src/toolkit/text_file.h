// The product's own 8-bit text files (lists, patterns, settings), read whole into a wide text: UTF-8 when the bytes
// are valid UTF-8 (a byte-order mark is dropped), else the ANSI code page, as every 8-bit file of the system is read.
//
// The sectioned data files are read through a text_file: the text with a read position, so that a reader can take
// lines, single characters and numbers and put a character back. There line ends are read as text mode reads them:
// a carriage return before a line feed is dropped.
#pragma once

#include <cstddef>
#include <string>

// The text of 8-bit bytes.
std::wstring DecodeText(const char* bytes, std::size_t size);
// false when the file cannot be opened or read.
bool ReadTextFile(const wchar_t* path, std::wstring& text);

// A line as the readers take it: at most 254 characters (the rest of a longer line is skipped), handed over in a
// buffer of 100 characters.
constexpr std::size_t kTextLineMax = 254;
constexpr std::size_t kTextLineSize = 100;

struct text_file {
    std::wstring text;
    std::size_t pos = 0;
};

// Reads the file at a path the host found (acedFindFile): 0, or -1 when it cannot be read.
int TextFileOpen(const wchar_t* path, text_file* file);
// A file over bytes in memory (the readers' tests and fuzz targets).
void TextFileFromBytes(const char* data, std::size_t size, text_file* file);

// The next character, or -1 at the end of the file.
int TextFileGetc(text_file* file);
// Puts the last character read back (nothing at the start of the file or after the end was met).
void TextFileUngetc(text_file* file, int c);
// The next line without its line feed, its first kTextLineMax characters copied into size characters with the zero
// (cut to fit). 1, or 0 at the end of the file.
int TextFileGetLine(text_file* file, wchar_t* line, std::size_t size);
// A number as the C library's scanf reads a double, without skipping anything before it: an optional sign, digits
// with an optional point, an optional exponent. 1 with the value, or 0 with the position unchanged.
int TextFileNumber(text_file* file, double* value);
