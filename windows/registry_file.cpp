// Reading and writing the registry's text file.
#include "registry_file.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <optional>

#include "core/text.h"
#include "registry.h"

namespace qxwin {

namespace {

constexpr wchar_t kRootName[] = L"HKEY_CURRENT_USER";
constexpr size_t kRootLength = sizeof(kRootName) / sizeof(wchar_t) - 1;

std::vector<BYTE> string_bytes(const std::wstring& text) {
    std::vector<BYTE> bytes((text.size() + 1) * sizeof(wchar_t));
    std::memcpy(bytes.data(), text.c_str(), bytes.size());
    return bytes;
}

std::wstring bytes_string(const std::vector<BYTE>& bytes) {
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
    return text.substr(0, text.find(L'\0'));
}

int hex_digit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// A quoted text at `at` (escapes \" and \\); `at` moves past it. Empty optional when it is not one.
std::optional<std::wstring> quoted(const std::wstring& line, size_t& at) {
    if (at >= line.size() || line[at] != L'"') return std::nullopt;
    std::wstring text;
    for (size_t i = at + 1; i < line.size(); ++i) {
        if (line[i] == L'"') {
            at = i + 1;
            return text;
        }
        if (line[i] == L'\\' && i + 1 < line.size()) ++i;
        text += line[i];
    }
    return std::nullopt;
}

std::wstring escaped(const std::wstring& text) {
    std::wstring out = L"\"";
    for (wchar_t c : text) {
        if (c == L'"' || c == L'\\') out += L'\\';
        out += c;
    }
    return out + L"\"";
}

// The value after "=": nullopt with `error` set when it cannot be read.
std::optional<RegistryValue> read_value(const std::wstring& text, std::wstring& error) {
    RegistryValue value;
    size_t at = 0;
    if (auto s = quoted(text, at)) {
        if (at != text.size()) {
            error = L"text after the closing quote";
            return std::nullopt;
        }
        value.type = REG_SZ;
        value.data = string_bytes(*s);
        return value;
    }
    if (text.rfind(L"dword:", 0) == 0) {
        const std::wstring digits = text.substr(6);
        DWORD number = 0;
        if (digits.size() != 8 ||
            !std::all_of(digits.begin(), digits.end(), [](wchar_t c) { return hex_digit(c) >= 0; })) {
            error = L"a dword takes 8 hexadecimal digits";
            return std::nullopt;
        }
        for (wchar_t c : digits) number = number * 16 + static_cast<DWORD>(hex_digit(c));
        value.type = REG_DWORD;
        value.data.resize(4);
        std::memcpy(value.data.data(), &number, 4);
        return value;
    }
    if (text.rfind(L"hex:", 0) == 0) {
        value.type = REG_BINARY;
        const std::wstring rest = text.substr(4);
        for (size_t i = 0; i < rest.size();) {
            if (i + 2 > rest.size() || hex_digit(rest[i]) < 0 || hex_digit(rest[i + 1]) < 0 ||
                (i + 2 < rest.size() && rest[i + 2] != L',')) {
                error = L"bytes are pairs of hexadecimal digits separated by commas";
                return std::nullopt;
            }
            value.data.push_back(static_cast<BYTE>(hex_digit(rest[i]) * 16 + hex_digit(rest[i + 1])));
            i += 3;
        }
        return value;
    }
    error = L"a value is \"text\", dword:XXXXXXXX or hex:XX,XX...";
    return std::nullopt;
}

}  // namespace

RegistryData parse_registry(std::string_view bytes, const std::wstring& file, std::vector<std::wstring>& errors) {
    RegistryData data;
    const std::wstring text = qx::decode_text(bytes);
    RegistryKeyData* key = nullptr;
    int number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        while (!line.empty() && (line.back() == L'\r' || line.back() == L' ' || line.back() == L'\t')) line.pop_back();
        const auto fail = [&](const std::wstring& message) {
            errors.push_back(file + L"(" + std::to_wstring(number) + L"): " + message);
        };
        if (line.empty() || line[0] == L';') continue;
        if (line[0] == L'[') {
            const std::wstring path = line.back() == L']' ? line.substr(1, line.size() - 2) : L"";
            key = nullptr;
            if (!qx::same_name(path.substr(0, kRootLength), kRootName) ||
                (path.size() > kRootLength && path[kRootLength] != L'\\')) {
                fail(L"a key path starts with HKEY_CURRENT_USER");
                continue;
            }
            add_key(data, path);
            key = find_key(data, path);
            continue;
        }
        if (!key) {
            fail(L"a value outside a key");
            continue;
        }
        size_t at = 0;
        std::wstring name;
        if (line[0] == L'@') {
            at = 1;
        } else if (auto n = quoted(line, at)) {
            name = *n;
        } else {
            fail(L"a value line starts with \"NAME\" or @");
            continue;
        }
        if (at >= line.size() || line[at] != L'=') {
            fail(L"\"=\" missing after the value's name");
            continue;
        }
        std::wstring error;
        if (auto value = read_value(line.substr(at + 1), error)) {
            set_value(*key, name, value->type, std::move(value->data));
        } else {
            fail(error);
        }
    }
    return data;
}

std::string write_registry(const RegistryData& data, qx::TextEncoding encoding) {
    std::wstring text = L"; The current user's registry, kept by qxcad.\r\n";
    for (const auto& [upper_path, key] : data) {
        text += L"\r\n[" + key.path + L"]\r\n";
        for (const RegistryValue& v : key.values) {
            text += v.name.empty() ? std::wstring(L"@") : escaped(v.name);
            text += L"=";
            if (v.type == REG_SZ) {
                text += escaped(bytes_string(v.data));
            } else if (v.type == REG_DWORD) {
                DWORD number = 0;
                std::memcpy(&number, v.data.data(), std::min<size_t>(4, v.data.size()));
                wchar_t digits[9];
                swprintf(digits, 9, L"%08lx", static_cast<unsigned long>(number));
                text += L"dword:" + std::wstring(digits);
            } else {
                text += L"hex:";
                for (size_t i = 0; i < v.data.size(); ++i) {
                    const wchar_t* hex = L"0123456789abcdef";
                    if (i) text += L",";
                    text += hex[v.data[i] >> 4];
                    text += hex[v.data[i] & 15];
                }
            }
            text += L"\r\n";
        }
    }
    return qx::encode_text(text, encoding);
}

RegistryKeyData* find_key(RegistryData& data, const std::wstring& path) {
    const auto it = data.find(qx::upper(path));
    return it == data.end() ? nullptr : &it->second;
}

void add_key(RegistryData& data, const std::wstring& path) {
    for (size_t end = path.find(L'\\');; end = path.find(L'\\', end + 1)) {
        const std::wstring part = path.substr(0, end);
        if (part.size() > kRootLength && !find_key(data, part)) data[qx::upper(part)].path = part;
        if (end == std::wstring::npos) break;
    }
}

bool remove_key(RegistryData& data, const std::wstring& path) {
    const std::wstring below = qx::upper(path) + L"\\";
    const auto next = data.lower_bound(below);
    if (next != data.end() && next->first.rfind(below, 0) == 0) return false;
    data.erase(qx::upper(path));
    return true;
}

RegistryValue* find_value(RegistryKeyData& key, const std::wstring& name) {
    for (RegistryValue& v : key.values)
        if (qx::same_name(v.name, name)) return &v;
    return nullptr;
}

void set_value(RegistryKeyData& key, const std::wstring& name, DWORD type, std::vector<BYTE> data) {
    if (type == REG_SZ) data = string_bytes(bytes_string(data));  // one terminator, whatever the caller counted
    if (RegistryValue* v = find_value(key, name)) {
        v->type = type;
        v->data = std::move(data);
    } else {
        key.values.push_back({name, type, std::move(data)});
    }
}

bool remove_value(RegistryKeyData& key, const std::wstring& name) {
    const auto it = std::find_if(key.values.begin(), key.values.end(),
                                 [&](const RegistryValue& v) { return qx::same_name(v.name, name); });
    if (it == key.values.end()) return false;
    key.values.erase(it);
    return true;
}

}  // namespace qxwin
