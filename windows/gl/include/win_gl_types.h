// Basic Windows types the OpenGL stand-ins share with their callers.
#pragma once

#include <cstdint>

#include "module_loading.h"

typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef uint32_t UINT;
typedef int32_t LONG;
typedef wchar_t* LPWSTR;
typedef char* LPSTR;
typedef void* HANDLE;
typedef struct WindowRecord* HWND;
typedef struct DeviceContext* HDC;
typedef struct GdiObject* HGDIOBJ;
typedef HGDIOBJ HPALETTE;
typedef HGDIOBJ HFONT;

struct RECT {
    LONG left, top, right, bottom;
};

struct POINT {
    LONG x, y;
};

// Answers the error code of the last failing call of this thread, 0 when none failed.
DWORD GetLastError();
void SetLastError(DWORD code);
