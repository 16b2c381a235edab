// The host's folders and file look-up: the installed data folder, the support path, and names found without regard
// to case (the product spells one file several ways).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qx {

// The installed data folder (the build's out/data unless set).
std::wstring data_folder();
void set_data_folder(const std::wstring& folder);

// Folders acedFindFile searches after the current folder and the drawing's folder; the data folder by default.
std::vector<std::wstring> support_path();
void set_support_path(const std::vector<std::wstring>& folders);

// Backslashes as separators.
std::wstring slashes(std::wstring path);

// A path whose components are found without regard to case; backslashes are taken as separators. nullopt when
// some component does not exist.
std::optional<std::wstring> find_path_nocase(const std::wstring& path);
// The same for a path object: the file found, or the path as given when nothing matches.
std::filesystem::path find_file_nocase(const std::filesystem::path& path);

// The whole content of a file; nullopt when it cannot be read.
std::optional<std::string> read_file_bytes(const std::filesystem::path& path);

}  // namespace qx
