// File search by pattern over the folder's listing, taken once when the search starts.
#include "file_search.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/paths.h"
#include "core/text.h"

struct FileSearch {
    std::vector<std::wstring> names;
    size_t next = 0;
};

namespace {

namespace fs = std::filesystem;

std::set<std::unique_ptr<FileSearch>>& searches() {
    static std::set<std::unique_ptr<FileSearch>> open;
    return open;
}

// "*" and "?" against the name, without regard to case.
bool matches(std::wstring_view pattern, std::wstring_view name) {
    if (pattern.empty()) return name.empty();
    if (pattern[0] == L'*') {
        for (size_t skip = 0; skip <= name.size(); ++skip)
            if (matches(pattern.substr(1), name.substr(skip))) return true;
        return false;
    }
    if (name.empty()) return false;
    if (pattern[0] != L'?' && qx::upper_char(pattern[0]) != qx::upper_char(name[0])) return false;
    return matches(pattern.substr(1), name.substr(1));
}

bool next_name(FileSearch* search, WIN32_FIND_DATAW* found) {
    if (search->next >= search->names.size()) return false;
    const std::wstring& name = search->names[search->next++];
    const size_t n = std::min<size_t>(name.size(), MAX_PATH - 1);
    std::copy_n(name.begin(), n, found->cFileName);
    found->cFileName[n] = L'\0';
    found->dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
    return true;
}

}  // namespace

HANDLE_FIND FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* found) {
    if (!pattern || !found) return INVALID_FIND_HANDLE;
    const std::wstring path = qx::slashes(pattern);
    const size_t slash = path.find_last_of(L'/');
    const std::wstring folder = slash == std::wstring::npos ? L"." : path.substr(0, slash + 1);
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const bool drawings = name.size() >= 4 && qx::upper(name.substr(name.size() - 4)) == L".DWG";
    const auto real_folder = qx::find_path_nocase(folder);
    if (!real_folder) return INVALID_FIND_HANDLE;
    auto search = std::make_unique<FileSearch>();
    std::error_code ec;
    for (fs::directory_iterator it(qx::to_path(*real_folder), ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::wstring file = qx::from_path(it->path().filename());
        if (drawings && file.size() >= 4 && qx::upper(file.substr(file.size() - 4)) == L".DXF")
            file = file.substr(0, file.size() - 4) + L".DWG";
        if (matches(name, file)) search->names.push_back(file);
    }
    std::sort(search->names.begin(), search->names.end());
    search->names.erase(std::unique(search->names.begin(), search->names.end()), search->names.end());
    if (!next_name(search.get(), found)) return INVALID_FIND_HANDLE;
    HANDLE_FIND handle = search.get();
    searches().insert(std::move(search));
    return handle;
}

BOOL FindNextFileW(HANDLE_FIND search, WIN32_FIND_DATAW* found) {
    const auto& open = searches();
    const auto it = std::find_if(open.begin(), open.end(), [&](const auto& s) { return s.get() == search; });
    return it != open.end() && found && next_name(it->get(), found) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE_FIND search) {
    auto& open = searches();
    const auto it = std::find_if(open.begin(), open.end(), [&](const auto& s) { return s.get() == search; });
    if (it == open.end()) return FALSE;
    open.erase(it);
    return TRUE;
}
