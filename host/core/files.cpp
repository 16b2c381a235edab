#include "core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/paths.h"
#include "core/text.h"

#ifndef QX_DEFAULT_DATA_DIR
#define QX_DEFAULT_DATA_DIR "data"
#endif

namespace qx {

namespace fs = std::filesystem;

namespace {

struct Folders {
    std::wstring data = name_from_bytes(QX_DEFAULT_DATA_DIR);
    std::optional<std::vector<std::wstring>> support;
};

Folders& folders() {
    static Folders f;
    return f;
}

}  // namespace

std::wstring data_folder() { return folders().data; }

void set_data_folder(const std::wstring& folder) { folders().data = slashes(folder); }

std::wstring user_data_folder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const fs::path base = data && *data ? fs::path(data) : fs::path(home && *home ? home : ".") / ".local" / "share";
    return from_path(base / "qxcad");
}

namespace {

// The place of a path below the installed data folder; empty when it is not below it.
fs::path below_data_folder(const std::wstring& path) {
    if (path.empty()) return {};
    const fs::path file = to_path(absolute_name(slashes(path))).lexically_normal();
    const fs::path relative = file.lexically_relative(to_path(absolute_name(data_folder())).lexically_normal());
    if (relative.empty() || *relative.begin() == ".." || relative == ".") return {};
    return relative;
}

}  // namespace

std::wstring file_to_read(const std::wstring& path) {
    const fs::path relative = below_data_folder(path);
    if (relative.empty()) return path;
    const auto own = find_path_nocase(from_path(to_path(user_data_folder()) / relative));
    return own ? *own : path;
}

std::wstring file_to_write(const std::wstring& path) {
    const fs::path relative = below_data_folder(path);
    if (relative.empty()) return path;
    const std::wstring own = from_path(to_path(user_data_folder()) / relative);
    if (const auto found = find_path_nocase(own)) return *found;
    std::error_code ec;
    fs::create_directories(to_path(own).parent_path(), ec);
    return own;
}

std::vector<std::wstring> support_path() {
    const Folders& f = folders();
    return f.support ? *f.support : std::vector{f.data};
}

void set_support_path(const std::vector<std::wstring>& list) { folders().support = list; }

std::wstring slashes(std::wstring path) {
    for (wchar_t& c : path)
        if (c == L'\\') c = L'/';
    return path;
}

std::optional<std::wstring> find_path_nocase(const std::wstring& path) {
    const std::wstring p = slashes(path);
    if (p.empty()) return std::nullopt;
    std::error_code ec;
    if (fs::exists(to_path(p), ec)) return p;
    // Walk the components, matching each one without regard to case.
    const bool absolute = p[0] == L'/';
    std::wstring built;
    std::size_t pos = 0;
    while (pos < p.size()) {
        std::size_t next = p.find(L'/', pos);
        if (next == std::wstring::npos) next = p.size();
        const std::wstring part = p.substr(pos, next - pos);
        pos = next + 1;
        if (part.empty() || part == L".") continue;
        std::wstring found = part == L".." ? part : L"";
        if (found.empty()) {
            const std::wstring dir = built.empty() ? (absolute ? L"/" : L".") : built;
            for (const auto& entry : fs::directory_iterator(to_path(dir), ec)) {
                const std::wstring name = from_path(entry.path().filename());
                if (same_name(name, part)) {
                    found = name;
                    break;
                }
            }
            if (found.empty()) return std::nullopt;
        }
        built = built.empty() ? (absolute ? L"/" + found : found) : built + L"/" + found;
    }
    if (built.empty()) return std::nullopt;
    return built;
}

fs::path find_file_nocase(const fs::path& path) {
    const auto found = find_path_nocase(from_path(path));
    return found ? to_path(*found) : path;
}

std::wstring why_not_readable(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return from_utf8(std::generic_category().message(errno));
    struct stat st {};
    const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    ::close(fd);
    return folder ? from_utf8(std::generic_category().message(EISDIR)) : L"";
}

std::optional<std::string> read_file_bytes(const fs::path& path) {
    if (!why_not_readable(path).empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace qx
