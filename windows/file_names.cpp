#include "file_names.h"

#include <algorithm>
#include <filesystem>

#include "wide_text.h"

namespace qxwin {

namespace fs = std::filesystem;

std::string path_bytes(const std::wstring& name) {
    std::wstring path = name;
    std::replace(path.begin(), path.end(), L'\\', L'/');
    return to_utf8(path);
}

std::string resolve_file(const std::wstring& name) {
    const fs::path path(path_bytes(name));
    std::error_code ec;
    if (fs::exists(path, ec) || !path.has_filename()) return path.string();
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::wstring wanted = decode_text(path.filename().string());
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (same_name(decode_text(it->path().filename().string()), wanted) && it->is_regular_file(ec))
            return (path.has_parent_path() ? path.parent_path() / it->path().filename() : it->path().filename())
                .string();
    }
    return path.string();
}

}  // namespace qxwin
