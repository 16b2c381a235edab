// The entries of the sheet-format plug-in that the host module binds by name.
#pragma once

#include "windows_types.h"

extern "C" {
__attribute__((visibility("default"))) void SetQx2000();
__attribute__((visibility("default"))) int Set_formats(HWND parent, int units, double scale, const wchar_t* layer_base);
}
