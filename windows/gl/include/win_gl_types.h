// The handles of the OpenGL stand-ins, beside the basic Windows types they share with the rest of the layer.
#pragma once

#include "windows_types.h"

typedef void* HANDLE;
typedef struct DeviceContext* HDC;
typedef struct GdiObject* HGDIOBJ;
typedef HGDIOBJ HPALETTE;
typedef HGDIOBJ HFONT;

// Answers the error code of the last failing call of this thread, 0 when none failed.
DWORD GetLastError();
void SetLastError(DWORD code);
