// The registry's text file: "[HKEY_CURRENT_USER\Path]" headers and value lines "NAME"=VALUE (@ for the default
// value) with VALUE "text", dword:0000000a or hex:01,ff. Read and written here; the Reg functions work on the data.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "windows_types.h"

namespace qxwin {

struct RegistryValue {
    std::wstring name;  // "" for the default value
    DWORD type = 0;     // REG_SZ (characters with the terminator, as bytes), REG_DWORD (4 bytes), REG_BINARY
    std::vector<BYTE> data;
};
struct RegistryKeyData {
    std::wstring path;
    std::vector<RegistryValue> values;
};
// Keys by their upper-cased path.
using RegistryData = std::map<std::wstring, RegistryKeyData>;

// Reads what it can; each line it cannot read is skipped and reported in `errors` as "FILE(LINE): message".
RegistryData parse_registry(std::string_view bytes, const std::wstring& file, std::vector<std::wstring>& errors);
// The file's bytes, in the encoding the file was read in (UTF-8 for a new one).
std::string write_registry(const RegistryData& data, qx::TextEncoding encoding = qx::TextEncoding::utf8);

RegistryKeyData* find_key(RegistryData& data, const std::wstring& path);
// Adds the key and the keys above it that are missing.
void add_key(RegistryData& data, const std::wstring& path);
// Removes a key that has no keys below it; false when it has some.
bool remove_key(RegistryData& data, const std::wstring& path);
RegistryValue* find_value(RegistryKeyData& key, const std::wstring& name);
void set_value(RegistryKeyData& key, const std::wstring& name, DWORD type, std::vector<BYTE> data);
bool remove_value(RegistryKeyData& key, const std::wstring& name);

}  // namespace qxwin
