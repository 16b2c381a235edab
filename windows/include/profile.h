// Profile files: text files of "[section]" headers and "key=value" lines, read and written by section and key
// (section and key names without regard to case). Writing keeps every other line of the file as it was.
#pragma once

#include "windows_types.h"

// The value, or `fallback` ("" for null) when the file, section or key is missing; surrounding blanks and one pair
// of enclosing quotes are removed. Cut to fit `size` characters with the terminator; answers the characters copied.
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR fallback, LPWSTR buffer, DWORD size, LPCWSTR file);
// The value's leading whole number (0 when it has none), or `fallback` when the key is missing.
UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, int fallback, LPCWSTR file);
// Sets the key's value (a null value removes the key, a null key the whole section), adding the section and the key
// where they are missing; the file is made when it does not exist. FALSE when it cannot be written.
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file);
