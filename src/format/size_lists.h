// The recently typed sheet sizes of FORMAT.DAT: ten keys "0" to "9" per section, most recent first.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The whole text as a finite number (no range error, nothing after it); nullopt otherwise.
std::optional<double> ParseSize(const std::wstring& text);
// The number with `decimals` decimals ("%.*f"); a number too long for that (63 characters) in the shortest text that
// reads back as the same number ("1e+64").
std::wstring FormatSize(double value, int decimals);
// The value of the key whole, however long (the fallback when the key is missing); "" for a value of more than 64K
// characters.
std::wstring ReadSetting(const std::wstring& file, const wchar_t* section, const wchar_t* key, const wchar_t* fallback);

// Keys "0" to "9" up to the first empty value; each value that is a number, written with the decimals, once.
std::vector<std::wstring> LoadSizeList(const std::wstring& file, const wchar_t* section, int decimals);
// Keys "0" to "9" get the list's entries in order and "" beyond its end. False when the file could not be written
// (the writer has said why; the keys after it are not tried).
bool SaveSizeList(const std::wstring& file, const wchar_t* section, const std::vector<std::wstring>& list);
// The number in `text`, written with the decimals, at the top of the list (an equal entry removed first).
void MoveToTop(std::vector<std::wstring>& list, const std::wstring& text, int decimals);
