// Loading modules by name and finding their exports, as the product calls Windows for them.
//
// A name with a folder is loaded from there; a bare name is first matched against the modules already loaded (by
// file name), then looked for in the folder that holds the platform libraries and the modules (the build's out
// folder), then in the current folder. File names compare without regard to case and "\" separates folders like
// "/". Each load counts a reference that FreeLibrary gives back; the module is unloaded with its last reference.
//
// A file that is not a shared library is read as a resource library (windows/README.md): a module with strings,
// dialog templates, icons and bitmaps and no exports. One that cannot be read is not loaded, and the reason (file
// and line) is printed on the command line.
#pragma once

#include "windows_types.h"

typedef long long (*FARPROC)();

// The module, or null when no file of that name can be found or loaded.
HMODULE LoadLibraryW(LPCWSTR name);
// An export by its narrow name, or null (always for a resource library).
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// Gives back one reference; non-zero on success, 0 for a module that is not loaded.
BOOL FreeLibrary(HMODULE module);
// A loaded module by its file name (or path), without counting a reference; null when it is not loaded.
HMODULE GetModuleHandleW(LPCWSTR name);

#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x4
#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x2
// With GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS: the module holding the code or data at `name` (an address), also one
// the host loaded; no reference is counted. FALSE when the address lies in no module.
BOOL GetModuleHandleExW(DWORD flags, LPCWSTR name, HMODULE* module);
// The module's full path (the program's when `module` is null), cut to fit `size` characters with the terminator;
// answers the number of characters written, 0 for an unknown module.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR path, DWORD size);
