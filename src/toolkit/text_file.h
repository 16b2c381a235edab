// The sectioned data files of the product (patterns, linetypes, value lists) read as a text_file: the file's text
// (decoded as every 8-bit file of the system, support/text_files.h) with a read position, so that a reader can take
// lines, single characters and numbers and put a character back. Line ends are read as text mode reads them: a
// carriage return before a line feed is dropped.
#pragma once

#include <cstddef>
#include <string>

// A line as the readers take it: at most 254 characters (the rest of a longer line is skipped), handed over in a
// buffer of 100 characters.
constexpr std::size_t kTextLineMax = 254;
constexpr std::size_t kTextLineSize = 100;

struct text_file {
    std::wstring text;
    std::size_t pos = 0;
};

struct text_encoding;

// Reads the file at a path the host found (acedFindFile): 0, or -1 when it cannot be read. The encoding it was read
// in, with its line ends, goes to *encoding when given, for writing it back.
int TextFileOpen(const wchar_t* path, text_file* file, text_encoding* encoding = nullptr);
// A file over bytes in memory (the readers' tests and fuzz targets).
void TextFileFromBytes(const char* data, std::size_t size, text_file* file);

// The next character, or -1 at the end of the file.
int TextFileGetc(text_file* file);
// Puts the last character read back (nothing at the start of the file or after the end was met).
void TextFileUngetc(text_file* file, int c);
// The next line without its line feed, its first kTextLineMax characters copied into size characters with the zero
// (cut to fit). 1, 2 when the line was cut, or 0 at the end of the file.
int TextFileGetLine(text_file* file, wchar_t* line, std::size_t size);
// The number of the line that holds the last character read (1 for the first line), for messages.
int TextFileLineNumber(const text_file* file);
// A number as the C library's scanf reads a double, without skipping anything before it: an optional sign, digits
// with an optional point, an optional exponent. 1 with the value, or 0 with the position unchanged.
int TextFileNumber(text_file* file, double* value);
