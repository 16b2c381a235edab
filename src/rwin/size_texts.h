// Lengths as texts: values in display units (millimetres printed "%.1f" when the drawing works in millimetres,
// metres "%#.4f" otherwise), and the metre values the product library and the size lists hold.
#pragma once

#include <string>

// x printed by the format (one conversion of a double and text around it), whole however large x is.
std::wstring FormatNumber(const wchar_t* format, double x);
// Whether a size text fits whole into a size field of the caller's data block.
bool FitsSizeField(const std::wstring& text);
// The text's leading decimal number, 0 when it has none.
double ReadDecimal(const std::wstring& text);
// A size typed into a slot: 0 with the value its display text shows, else the string that says why it is refused:
// the text (blanks around it allowed) is not a decimal number whole (kSizeNotNumber), the number is below zero or,
// where zero is not allowed, does not show above it (kSizeNegative, kSizeNotAboveZero), or its display text does not
// fit the caller's block (kSizeTooLarge). The value is left as it was when the text is refused.
constexpr int kSizeNotNumber = 54, kSizeNotAboveZero = 55, kSizeNegative = 56, kSizeTooLarge = 57;
int ReadTypedSize(const std::wstring& text, bool zero_allowed, double* value);
// x in display units.
std::wstring FormatSizeValue(double x);
// A value in metres turned into display units.
std::wstring ScaleSizeText(const std::wstring& text);
// A value in display units turned into metres ("%#.4f").
std::wstring SizeTextToMetres(const std::wstring& text);
// A value of the built-in lists (metres) in display units.
std::wstring FormatDefaultSize(const wchar_t* text);
