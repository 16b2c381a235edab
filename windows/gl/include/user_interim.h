// Message boxes and the per-user registry, in the small form the OpenGL library needs until the Windows layer's dialog
// and registry services take their place.
#pragma once

#include <string>
#include <vector>

#include "kernel_sync.h"

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr int IDOK = 1;

// Logs the box (nothing is shown: there is no display) and answers IDOK.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style);

struct MessageBoxRecord {
    std::wstring text;
    std::wstring caption;  // empty for the default caption
    UINT style;
};
std::vector<MessageBoxRecord>& RecordedMessageBoxes();

typedef struct RegistryKey* HKEY;
typedef DWORD REGSAM;
extern const HKEY HKEY_CURRENT_USER;
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

// Key paths are separated by backslashes and compare without regard to case. The store lives in memory.
LONG RegOpenKeyExW(HKEY root, LPCWSTR subkey, DWORD options, REGSAM access, HKEY* key);
LONG RegCreateKeyExW(HKEY root, LPCWSTR subkey, DWORD reserved, LPWSTR key_class, DWORD options, REGSAM access,
                     SECURITY_ATTRIBUTES* attributes, HKEY* key, DWORD* disposition);
LONG RegQueryValueExW(HKEY key, LPCWSTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegDeleteKeyW(HKEY root, LPCWSTR subkey);
LONG RegCloseKey(HKEY key);
