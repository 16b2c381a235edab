// The 8-bit text files the generator reads from the current folder: found without regard to the case of their name,
// decoded as the host reads 8-bit files, and split into lines.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The file of that name (given in capitals) in the current folder, its name matched without regard to case.
std::optional<std::filesystem::path> FindInCurrentFolder(std::wstring_view upper_name);
// UTF-8 when the bytes are valid UTF-8 (a leading byte-order mark dropped), else the ANSI code page.
std::wstring DecodeText(std::string_view bytes);
// The text in the ANSI code page, as the generator writes 8-bit files; characters it lacks become '?'.
std::string EncodeText(std::wstring_view text);
// Whole lines without their line ends (LF or CR LF); a last line without an end counts.
std::vector<std::wstring> SplitLines(const std::wstring& text);
std::vector<std::wstring> ReadTextLines(const std::filesystem::path& path);
// Numbers at the start of a line, separated by blanks; what follows them is ignored. Non-finite values do not count.
bool ParseReals(const std::wstring& line, int count, double* out);
bool ParseInt(const std::wstring& line, std::int32_t* out);
