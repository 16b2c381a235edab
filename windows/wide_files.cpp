#include "wide_files.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/file_writer.h"
#include "core/files.h"
#include "core/paths.h"
#include "host_link.h"

namespace {

// The file a name means, as the layer finds files: "\" separates folders like "/", and the folders and the file are
// found without regard to case (a name that exists as given is taken as given). A file that does not exist yet keeps
// its name, in its folder so found.
std::wstring found_name(const wchar_t* name) {
    if (!name || !*name) return {};
    const std::wstring path = qx::slashes(name);
    if (const auto found = qx::find_path_nocase(path)) return *found;
    const size_t slash = path.find_last_of(L'/');
    if (slash != std::wstring::npos && slash > 0) {
        if (const auto folder = qx::find_path_nocase(path.substr(0, slash))) return *folder + path.substr(slash);
    }
    return path;
}

std::string file_to_read(const wchar_t* name) { return qx::name_to_bytes(qx::file_to_read(found_name(name))); }

std::string file_to_write(const wchar_t* name) { return qx::name_to_bytes(qx::file_to_write(found_name(name))); }

}  // namespace

std::FILE* _wfopen(const wchar_t* name, const wchar_t* mode) {
    if (!name || !*name || !mode) return nullptr;
    std::string narrow_mode;
    for (const wchar_t* m = mode; *m; ++m) narrow_mode.push_back(static_cast<char>(*m < 0x80 ? *m : '?'));
    const bool writes = narrow_mode.find_first_of("wa+") != std::string::npos;
    std::string file = writes ? file_to_write(name) : file_to_read(name);
    std::error_code ec;
    if (writes && narrow_mode.find_first_of("a+") != std::string::npos && !std::filesystem::exists(file, ec)) {
        // Appending to or changing a file of the installed data folder starts the user's copy from it.
        const std::string installed = file_to_read(name);
        if (installed != file) std::filesystem::copy_file(installed, file, ec);
    }
    if (std::filesystem::is_directory(file, ec)) return nullptr;  // a folder is no file to open
    return std::fopen(file.c_str(), narrow_mode.c_str());
}

int _wrename(const wchar_t* from, const wchar_t* to) {
    if (!from || !to) return -1;
    return std::rename(file_to_write(from).c_str(), file_to_write(to).c_str()) == 0 ? 0 : -1;
}

int _wremove(const wchar_t* name) { return name && std::remove(file_to_write(name).c_str()) == 0 ? 0 : -1; }

int _waccess(const wchar_t* name, int mode) {
    if (!name) return -1;
    const int how = mode == 0 ? F_OK : ((mode & 2) ? W_OK : 0) | ((mode & 4) ? R_OK : 0);
    return access(file_to_read(name).c_str(), how) == 0 ? 0 : -1;
}

BOOL WriteWholeFileW(LPCWSTR name, const void* bytes, std::size_t size) {
    if (!name || !*name || (!bytes && size)) return FALSE;
    std::wstring error;
    const std::string_view content(static_cast<const char*>(bytes), size);
    if (qx::write_file_safely(file_to_write(name), content, error)) return TRUE;
    qxwin::report_error(error);
    return FALSE;
}
