// The records behind the window, device-context and GDI-object handles of this layer.
#pragma once

#include <vector>

#include "gdi_fonts.h"
#include "opengl32.h"

// The window behind an HWND of this layer (the handle is opaque: it points to this record).
struct OffscreenWindow {
    int width = 0;
    int height = 0;
    int pixel_format = 0;  // 0 until set
    PIXELFORMATDESCRIPTOR format{};
    // The off-screen surface every context of the window draws into, made with the window's first context.
    void* surface = nullptr;
    void* config = nullptr;
};

struct GdiObject {
    virtual ~GdiObject() = default;
};

struct PaletteObject : GdiObject {
    std::vector<PALETTEENTRY> entries;
};

struct FontObject : GdiObject {
    LOGFONTW description{};
    bool stock = false;  // stock objects are never deleted
};

struct DeviceContext {
    OffscreenWindow* window = nullptr;  // null for a memory device context
    HPALETTE palette = nullptr;
    HFONT font = nullptr;
};

// True for a live object of this layer.
bool IsGdiObject(HGDIOBJ object);
void KeepGdiObject(GdiObject* object);
bool IsDeviceContext(HDC dc);
HDC NewDeviceContext(OffscreenWindow* window);
void DeleteDeviceContext(HDC dc);
