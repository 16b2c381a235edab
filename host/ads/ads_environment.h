// The host's environment values and file search: the data folder, the support path, case-insensitive look-up.
#pragma once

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

// A path whose components are found without regard to case; backslashes are taken as separators. nullopt when
// some component does not exist.
std::optional<std::wstring> find_path_nocase(const std::wstring& path);

// Forgets values set with acedSetEnv and the defaults read from the data folder (tests).
void reset_environment();

}  // namespace qx
