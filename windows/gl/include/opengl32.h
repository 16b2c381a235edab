// OpenGL as the product calls it on Windows: the GL and GLU functions themselves (Mesa), and the window rendering
// context around them: windows with a client area, their device contexts, pixel formats, palettes and WGL contexts.
//
// There is no display: a window is an off-screen area of a given client size, and a rendering context draws into an
// off-screen surface of that size (Mesa's EGL on its surfaceless platform, rendering in software). Every pixel format
// is therefore a generic (software) one.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

#include <vector>

#include "win_gl_types.h"

// Windows of this layer: an off-screen client area. The product gets its windows from its callers.
HWND CreateOffscreenWindow(int client_width, int client_height);
BOOL DestroyWindow(HWND window);
BOOL GetClientRect(HWND window, RECT* rect);
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

constexpr DWORD PFD_DOUBLEBUFFER = 0x1;
constexpr DWORD PFD_DRAW_TO_WINDOW = 0x4;
constexpr DWORD PFD_SUPPORT_OPENGL = 0x20;
constexpr DWORD PFD_GENERIC_FORMAT = 0x40;
constexpr DWORD PFD_NEED_PALETTE = 0x80;
constexpr BYTE PFD_TYPE_RGBA = 0;
constexpr BYTE PFD_TYPE_COLORINDEX = 1;
constexpr BYTE PFD_MAIN_PLANE = 0;

struct PIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits, cRedShift, cGreenBits, cGreenShift, cBlueBits, cBlueShift, cAlphaBits, cAlphaShift;
    BYTE cAccumBits, cAccumRedBits, cAccumGreenBits, cAccumBlueBits, cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask, dwVisibleMask, dwDamageMask;
};

// Fills the descriptor of format index (1-based) when asked and answers the number of formats; 0 for a bad index.
int DescribePixelFormat(HDC dc, int index, UINT size, PIXELFORMATDESCRIPTOR* descriptor);
// The first format that has the requested flags, pixel type and at least the requested colour and depth bits; 0 when
// none has.
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request);
// A window takes one pixel format for its life: setting another one later fails.
BOOL SetPixelFormat(HDC dc, int index, const PIXELFORMATDESCRIPTOR* descriptor);
int GetPixelFormat(HDC dc);

// Tests stand a list of formats in for the formats of the machine (null gives the machine's back), and read which
// formats were set.
void SetPixelFormatsForTesting(const std::vector<PIXELFORMATDESCRIPTOR>* formats);

typedef struct RenderingContext* HGLRC;

// A context for the window of the device context, drawing into an off-screen surface of its client size.
HGLRC wglCreateContext(HDC dc);
BOOL wglDeleteContext(HGLRC context);
// Makes the context current on this thread; a null context makes none current.
BOOL wglMakeCurrent(HDC dc, HGLRC context);
HGLRC wglGetCurrentContext();
HDC wglGetCurrentDC();

struct PALETTEENTRY {
    BYTE peRed, peGreen, peBlue, peFlags;
};

struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];  // palNumEntries entries follow
};

HPALETTE CreatePalette(const LOGPALETTE* palette);
// Selects the palette into the device context and answers the one it replaced.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL force_background);
UINT RealizePalette(HDC dc);
// The entries of a palette this layer created (tests read them); empty for anything else.
std::vector<PALETTEENTRY> GetPaletteEntriesForTesting(HPALETTE palette);
BOOL DeleteObject(HGDIOBJ object);
