// Where the Windows layer meets the host it runs in: messages for the user go to the host's command line.
#pragma once

#include <string>

namespace qxwin {

// Prints `text` on a line of its own on the host's command line (and so into its transcript).
void print_line(const std::wstring& text);
// Prints a failure the user must know of (a file not written); from a script it is an error of the session.
void report_error(const std::wstring& text);

}  // namespace qxwin
