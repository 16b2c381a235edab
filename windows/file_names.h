// File names as the product gives them: "\" or "/" between folders, the file name matched without regard to case.
#pragma once

#include <string>

namespace qxwin {

// The file `name` stands for: "\" taken as "/", and an existing file in that folder whose name differs only in case
// when there is no exact match. The path as given (with "/") when none exists.
std::string resolve_file(const std::wstring& name);
// The path as UTF-8 bytes, "\" taken as "/".
std::string path_bytes(const std::wstring& name);

}  // namespace qxwin
