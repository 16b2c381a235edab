// The current user's registry in a text file: read when first used (again when the file's place changes), written
// after every change.
#include "registry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/paths.h"
#include "core/text.h"
#include "host_link.h"
#include "registry_file.h"
#include "wide_files.h"

struct RegistryKey {
    std::wstring path;  // an open key's full path
};

namespace {

namespace fs = std::filesystem;

constexpr wchar_t kRoot[] = L"HKEY_CURRENT_USER";

struct Registry {
    std::string file;
    bool loaded = false;
    std::pair<fs::file_time_type, std::uintmax_t> stamp;  // time and size of the file as last read or written
    qxwin::RegistryData data;
    qx::TextEncoding encoding = qx::TextEncoding::utf8;  // the file's, kept when it is written again
    std::set<std::unique_ptr<RegistryKey>> open;
};

Registry& reg() {
    static Registry r;
    return r;
}

// QX_REGISTRY_FILE, else registry.reg in the qxcad folder of the user's configuration folder.
std::string registry_file() {
    if (const char* file = std::getenv("QX_REGISTRY_FILE"); file && *file) return file;
    fs::path folder;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
        folder = config;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        folder = fs::path(home) / ".config";
    } else {
        folder = ".";
    }
    return (folder / "qxcad" / "registry.reg").string();
}

std::pair<fs::file_time_type, std::uintmax_t> stamp_of(const std::string& file) {
    std::error_code ec, size_ec;
    const auto time = fs::last_write_time(file, ec);
    const auto size = fs::file_size(file, size_ec);
    return {ec ? fs::file_time_type{} : time, size_ec ? 0 : size};
}

// The registry as its file holds it: read again when the file is another or has been changed by someone else.
qxwin::RegistryData& data() {
    Registry& r = reg();
    const std::string file = registry_file();
    if (!r.loaded || file != r.file || stamp_of(file) != r.stamp) {
        r.file = file;
        r.loaded = true;
        r.stamp = stamp_of(file);
        r.data = {};
        r.encoding = qx::TextEncoding::utf8;
        if (const auto bytes = qx::read_file_bytes(file)) {
            r.encoding = qx::text_encoding(*bytes, qx::TextEncoding::utf8);
            std::vector<std::wstring> errors;
            r.data = qxwin::parse_registry(*bytes, qx::name_from_bytes(file), errors);
            for (const std::wstring& e : errors) qxwin::print_line(L"Registry " + e);
        }
    }
    return r.data;
}

LSTATUS save() {
    const std::string& file = reg().file;
    std::error_code ec;
    if (fs::path(file).has_parent_path()) fs::create_directories(fs::path(file).parent_path(), ec);
    const std::string bytes = qxwin::write_registry(reg().data, reg().encoding);
    const bool written = WriteWholeFileW(qx::name_from_bytes(file).c_str(), bytes.data(), bytes.size());
    reg().stamp = stamp_of(file);
    return written ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// The full path of `sub_key` under an open key (or the root); nullopt for a handle that is not open.
std::optional<std::wstring> full_path(HKEY key, LPCWSTR sub_key) {
    std::wstring path;
    if (key == HKEY_CURRENT_USER) {
        path = kRoot;
    } else {
        const auto& open = reg().open;
        const auto it = std::find_if(open.begin(), open.end(), [&](const auto& k) { return k.get() == key; });
        if (it == open.end()) return std::nullopt;
        path = (*it)->path;
    }
    std::wstring rest = sub_key ? sub_key : L"";
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find(L'\\', start);
        if (end == std::wstring::npos) end = rest.size();
        if (end > start) path += L"\\" + rest.substr(start, end - start);
        start = end + 1;
    }
    return path;
}

HKEY open_handle(const std::wstring& path) {
    auto handle = std::make_unique<RegistryKey>();
    handle->path = path;
    HKEY h = handle.get();
    reg().open.insert(std::move(handle));
    return h;
}

qxwin::RegistryValue* find_value(HKEY key, LPCWSTR name) {
    if (key == HKEY_CURRENT_USER) return nullptr;
    const auto path = full_path(key, nullptr);
    if (!path) return nullptr;
    qxwin::RegistryKeyData* k = qxwin::find_key(data(), *path);
    return k ? qxwin::find_value(*k, name ? name : L"") : nullptr;
}

}  // namespace

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR sub_key, DWORD, REGSAM, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    const auto path = full_path(key, sub_key);
    if (!path) return ERROR_INVALID_HANDLE;
    if (*path != kRoot && !qxwin::find_key(data(), *path)) return ERROR_FILE_NOT_FOUND;
    *result = open_handle(*path);
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR sub_key, DWORD, LPWSTR, DWORD, REGSAM, void*, PHKEY result,
                        LPDWORD disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    const auto path = full_path(key, sub_key);
    if (!path) return ERROR_INVALID_HANDLE;
    const bool existed = *path == kRoot || qxwin::find_key(data(), *path);
    if (!existed) {
        qxwin::add_key(data(), *path);
        if (const LSTATUS status = save(); status != ERROR_SUCCESS) return status;
    }
    if (disposition) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = open_handle(*path);
    return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD, LPDWORD type, LPBYTE bytes, LPDWORD size) {
    if (!full_path(key, nullptr)) return ERROR_INVALID_HANDLE;
    const qxwin::RegistryValue* value = find_value(key, name);
    if (!value) return ERROR_FILE_NOT_FOUND;
    if (type) *type = value->type;
    const auto needed = static_cast<DWORD>(value->data.size());
    if (!bytes) {
        if (size) *size = needed;
        return ERROR_SUCCESS;
    }
    if (!size) return ERROR_INVALID_PARAMETER;
    if (*size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    std::memcpy(bytes, value->data.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* bytes, DWORD size) {
    const auto path = full_path(key, nullptr);
    if (!path || key == HKEY_CURRENT_USER) return ERROR_INVALID_HANDLE;
    if ((type != REG_SZ && type != REG_DWORD && type != REG_BINARY) || (size && !bytes) ||
        (type == REG_DWORD && size != 4))
        return ERROR_INVALID_PARAMETER;
    qxwin::RegistryKeyData* k = qxwin::find_key(data(), *path);
    if (!k) return ERROR_FILE_NOT_FOUND;  // deleted since it was opened
    qxwin::set_value(*k, name ? name : L"", type, std::vector<BYTE>(bytes, bytes + size));
    return save();
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR name) {
    const auto path = full_path(key, nullptr);
    if (!path) return ERROR_INVALID_HANDLE;
    qxwin::RegistryKeyData* k = qxwin::find_key(data(), *path);
    if (!k || !qxwin::remove_value(*k, name ? name : L"")) return ERROR_FILE_NOT_FOUND;
    return save();
}

LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR sub_key) {
    const auto path = full_path(key, sub_key);
    if (!path) return ERROR_INVALID_HANDLE;
    if (*path == kRoot || !qxwin::find_key(data(), *path)) return ERROR_FILE_NOT_FOUND;
    if (!qxwin::remove_key(data(), *path)) return ERROR_ACCESS_DENIED;
    return save();
}

LSTATUS RegCloseKey(HKEY key) {
    auto& open = reg().open;
    const auto it = std::find_if(open.begin(), open.end(), [&](const auto& k) { return k.get() == key; });
    if (it == open.end()) return key == HKEY_CURRENT_USER ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
    open.erase(it);
    return ERROR_SUCCESS;
}
