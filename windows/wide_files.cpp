#include "wide_files.h"

#include <unistd.h>

#include <string>

#include "core/paths.h"

namespace {

std::string bytes_of(const wchar_t* name) { return name ? qx::name_to_bytes(name) : std::string(); }

}  // namespace

std::FILE* _wfopen(const wchar_t* name, const wchar_t* mode) {
    if (!name || !*name || !mode) return nullptr;
    std::string narrow_mode;
    for (const wchar_t* m = mode; *m; ++m) narrow_mode.push_back(static_cast<char>(*m < 0x80 ? *m : '?'));
    return std::fopen(bytes_of(name).c_str(), narrow_mode.c_str());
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
