// Case folding as the system compares names, keywords and answers: upper case by the wide-character rules of the
// C library, one character at a time.
#pragma once

#include <string_view>

// Turns the text into upper case in place; answers it.
wchar_t* UpperText(wchar_t* text);
// -1, 0 or 1 as a comes before, equals or comes after b when both are in upper case (a shorter text that begins
// the other comes first).
int CompareNoCase(std::wstring_view a, std::wstring_view b);
// Whether a and b are the same text but for case.
bool SameNoCase(std::wstring_view a, std::wstring_view b);
