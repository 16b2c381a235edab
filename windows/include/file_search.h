// Finding files by a pattern: "FOLDER\NAME" where NAME may hold "*" (any run of characters) and "?" (one character),
// matched without regard to case. Drawings are DXF files here: a pattern ending in ".DWG" also finds the ".dxf"
// files of the folder and names them with ".DWG", as the host reads a ".dwg" name from the ".dxf" file.
#pragma once

#include "windows_types.h"

constexpr int MAX_PATH = 260;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    WCHAR cFileName[MAX_PATH];
};

typedef struct FileSearch* HANDLE_FIND;
#define INVALID_FIND_HANDLE (reinterpret_cast<HANDLE_FIND>(static_cast<std::intptr_t>(-1)))

// The first file matching (files only, in name order); INVALID_FIND_HANDLE when none does.
HANDLE_FIND FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* found);
BOOL FindNextFileW(HANDLE_FIND search, WIN32_FIND_DATAW* found);
BOOL FindClose(HANDLE_FIND search);
