// The message file QX243.MSG: a table of print formats by number, read from the current folder, and its printer.
//
// The file's first line holds the number of messages; each further line is the format of the next message, from 0
// on. A format's first "%s" takes the leading line breaks and its second the text.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

constexpr int kMessageFileCount = 15;       // messages when the file is missing or its count is no number
constexpr int kMessageFileMaxCount = 1000;  // a larger count is cut to this
constexpr wchar_t kMessageFileDefault[] = L"%sS/A Generator: %s";  // the format of a message the file lacks

struct message_table {
    std::vector<std::wstring> formats;
    std::FILE* log = nullptr;     // the first output stream: a log file while one is open
    std::FILE* errors = nullptr;  // the second output stream: the error stream once the table is loaded
};

// Loads the module's table from QX243.MSG (the defaults without the file) and makes the error stream its second
// output stream; 1 when the file was read, 0 when it is missing.
int LoadMessageFile();
// The table of a file's lines (null: no file).
void FillMessageTable(const std::vector<std::wstring>* lines, message_table& table);
// Message n's format with the text, after two line breaks for numbers above 5, and a line end; the text alone for a
// number outside the table. Mode 1 to the log file when one is open, 2 to the error stream and the command line,
// others to the command line.
void PrintFileMessage(int mode, int n, const wchar_t* text);
