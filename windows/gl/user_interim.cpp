// Message boxes logged for tests and an in-memory per-user registry.
#include "user_interim.h"

#include <cwctype>
#include <map>
#include <memory>
#include <set>

struct RegistryKey {
    std::wstring path;  // upper case, without leading or trailing backslashes
};

namespace {

RegistryKey g_current_user_root;

struct RegistryValue {
    DWORD type;
    std::vector<BYTE> data;
};

std::map<std::wstring, std::map<std::wstring, RegistryValue>>& Keys() {
    static std::map<std::wstring, std::map<std::wstring, RegistryValue>> keys;
    return keys;
}

std::set<std::unique_ptr<RegistryKey>>& OpenKeys() {
    static std::set<std::unique_ptr<RegistryKey>> keys;
    return keys;
}

std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

std::wstring Trimmed(std::wstring path) {
    while (!path.empty() && path.front() == L'\\') path.erase(path.begin());
    while (!path.empty() && path.back() == L'\\') path.pop_back();
    return path;
}

const RegistryKey* Live(HKEY key) {
    if (key == HKEY_CURRENT_USER) return key;
    for (const auto& open : OpenKeys()) {
        if (open.get() == key) return key;
    }
    return nullptr;
}

// The full path of a subkey under a live key, or nothing for a stale key.
bool FullPath(HKEY root, LPCWSTR subkey, std::wstring* path) {
    const RegistryKey* base = Live(root);
    if (!base) return false;
    const std::wstring sub = Trimmed(Upper(subkey ? subkey : L""));
    *path = base->path.empty() ? sub : sub.empty() ? base->path : base->path + L"\\" + sub;
    return true;
}

HKEY Open(const std::wstring& path) {
    auto key = std::make_unique<RegistryKey>();
    key->path = path;
    HKEY handle = key.get();
    OpenKeys().insert(std::move(key));
    return handle;
}

}  // namespace

const HKEY HKEY_CURRENT_USER = &g_current_user_root;

std::vector<MessageBoxRecord>& RecordedMessageBoxes() {
    static std::vector<MessageBoxRecord> boxes;
    return boxes;
}

int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT style) {
    RecordedMessageBoxes().push_back({text ? text : L"", caption ? caption : L"", style});
    return IDOK;
}

LONG RegOpenKeyExW(HKEY root, LPCWSTR subkey, DWORD, REGSAM, HKEY* key) {
    std::wstring path;
    if (!key || !FullPath(root, subkey, &path) || !Keys().contains(path)) return ERROR_FILE_NOT_FOUND;
    *key = Open(path);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExW(HKEY root, LPCWSTR subkey, DWORD, LPWSTR, DWORD, REGSAM, SECURITY_ATTRIBUTES*, HKEY* key,
                     DWORD* disposition) {
    std::wstring path;
    if (!key || !FullPath(root, subkey, &path)) return ERROR_FILE_NOT_FOUND;
    const bool created = Keys().try_emplace(path).second;
    if (disposition) *disposition = created ? 1 : 2;
    *key = Open(path);
    return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY key, LPCWSTR name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
    const RegistryKey* open = Live(key);
    if (!open) return ERROR_FILE_NOT_FOUND;
    const auto values = Keys().find(open->path);
    if (values == Keys().end()) return ERROR_FILE_NOT_FOUND;
    const auto value = values->second.find(Upper(name ? name : L""));
    if (value == values->second.end()) return ERROR_FILE_NOT_FOUND;
    if (type) *type = value->second.type;
    const auto length = static_cast<DWORD>(value->second.data.size());
    if (data && size && *size < length) {
        *size = length;
        return ERROR_MORE_DATA;
    }
    if (data) std::copy(value->second.data.begin(), value->second.data.end(), data);
    if (size) *size = length;
    return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    const RegistryKey* open = Live(key);
    if (!open || !Keys().contains(open->path)) return ERROR_FILE_NOT_FOUND;
    Keys()[open->path][Upper(name ? name : L"")] = {type, std::vector<BYTE>(data, data + (data ? size : 0))};
    return ERROR_SUCCESS;
}

LONG RegDeleteKeyW(HKEY root, LPCWSTR subkey) {
    std::wstring path;
    if (!FullPath(root, subkey, &path)) return ERROR_FILE_NOT_FOUND;
    return Keys().erase(path) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

LONG RegCloseKey(HKEY key) {
    if (key == HKEY_CURRENT_USER) return ERROR_SUCCESS;
    for (auto it = OpenKeys().begin(); it != OpenKeys().end(); ++it) {
        if (it->get() == key) {
            OpenKeys().erase(it);
            return ERROR_SUCCESS;
        }
    }
    return ERROR_FILE_NOT_FOUND;
}
