// The 8-bit text files the generator reads from the current folder: found without regard to the case of their name,
// decoded as the host reads 8-bit files, and split into lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/text_files.h"

// The file of that name in the current folder, its name matched without regard to case.
std::optional<std::wstring> FindInCurrentFolder(std::wstring_view name);
// The file's lines; none when it cannot be read.
std::vector<std::wstring> ReadTextLines(const std::wstring& name);
// Numbers at the start of a line, separated by blanks; what follows them is ignored. Non-finite values do not count.
bool ParseReals(const std::wstring& line, int count, double* out);
bool ParseInt(const std::wstring& line, std::int32_t* out);
