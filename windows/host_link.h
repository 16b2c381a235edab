// Where the Windows layer meets the host it runs in: messages for the user go to the host's command line.
#pragma once

#include <string>

namespace qxwin {

// Prints `text` on a line of its own on the host's command line (and so into its transcript).
void print_line(const std::wstring& text);

}  // namespace qxwin
