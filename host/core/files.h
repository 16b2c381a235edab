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

// The user's data folder ($XDG_DATA_HOME/qxcad, else ~/.local/share/qxcad). The installed data folder may be
// read-only and is shared by every user, so a file of it that the programs rewrite (settings, libraries) is written
// here, at the same place below the folder, and read from here once the user has his own copy.
std::wstring user_data_folder();
// The file a read of `path` takes: the user's copy of a file of the installed data folder when he has one, else the
// path as given.
std::wstring file_to_read(const std::wstring& path);
// The file a write to `path` goes to: for a file of the installed data folder its place in the user's data folder
// (the folders made when missing), else the path as given.
std::wstring file_to_write(const std::wstring& path);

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

// Why a file cannot be read, as the system says it ("No such file or directory", "Is a directory", "Permission
// denied" ...); empty when it opens for reading.
std::wstring why_not_readable(const std::filesystem::path& path);
// The whole content of a file; nullopt when it cannot be read.
std::optional<std::string> read_file_bytes(const std::filesystem::path& path);

}  // namespace qx
