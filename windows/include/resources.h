// Resources of a resource library (see module_loading.h) by numeric id.
#pragma once

#include "windows_types.h"

// Copies string `id` into `buffer` of `size` characters, cut to fit with its terminator; answers the number of
// characters copied, 0 (and "" in the buffer) when the module has no such string. A size below 1 copies nothing.
int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size);
// Icon and bitmap MAKEINTRESOURCEW(id) of the module; null when it has none. They live as long as their module.
HICON LoadIconW(HINSTANCE module, LPCWSTR name);
HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name);
