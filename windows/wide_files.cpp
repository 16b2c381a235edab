#include "wide_files.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/files.h"
#include "core/paths.h"

namespace {

// The file a name means, as the layer finds files: "\" separates folders like "/", and the folders and the file are
// found without regard to case (a name that exists as given is taken as given). A file that does not exist yet keeps
// its name, in its folder so found.
std::string bytes_of(const wchar_t* name) {
    if (!name || !*name) return {};
    const std::wstring path = qx::slashes(name);
    if (const auto found = qx::find_path_nocase(path)) return qx::name_to_bytes(*found);
    const size_t slash = path.find_last_of(L'/');
    if (slash != std::wstring::npos && slash > 0) {
        if (const auto folder = qx::find_path_nocase(path.substr(0, slash)))
            return qx::name_to_bytes(*folder + path.substr(slash));
    }
    return qx::name_to_bytes(path);
}

}  // namespace

std::FILE* _wfopen(const wchar_t* name, const wchar_t* mode) {
    if (!name || !*name || !mode) return nullptr;
    std::string narrow_mode;
    for (const wchar_t* m = mode; *m; ++m) narrow_mode.push_back(static_cast<char>(*m < 0x80 ? *m : '?'));
    const std::string file = bytes_of(name);
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) return nullptr;  // a folder is no file to open
    return std::fopen(file.c_str(), narrow_mode.c_str());
}

int _wrename(const wchar_t* from, const wchar_t* to) {
    if (!from || !to) return -1;
    return std::rename(bytes_of(from).c_str(), bytes_of(to).c_str()) == 0 ? 0 : -1;
}

int _wremove(const wchar_t* name) { return name && std::remove(bytes_of(name).c_str()) == 0 ? 0 : -1; }

int _waccess(const wchar_t* name, int mode) {
    if (!name) return -1;
    const int how = mode == 0 ? F_OK : ((mode & 2) ? W_OK : 0) | ((mode & 4) ? R_OK : 0);
    return access(bytes_of(name).c_str(), how) == 0 ? 0 : -1;
}
