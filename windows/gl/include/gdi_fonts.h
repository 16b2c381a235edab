// Fonts and glyph outlines as the product calls the Windows GDI for them, over FreeType with the DejaVu fonts.
//
// The system font is an outline font here (DejaVu Sans): its height in a font description is the cell height (ascent
// plus descent), as a positive height asks of the GDI. Glyph outlines come in the GDI's native form: per contour a
// polygon header (type 24) with the start point, then line records (type 1) and quadratic-spline records (type 2),
// coordinates in 16.16 fixed point, y upwards from the base line.
#pragma once

#include "text_conversion.h"
#include "win_gl_types.h"

constexpr int SYSTEM_FONT = 13;
constexpr BYTE PROOF_QUALITY = 2;
constexpr UINT GGO_METRICS = 0;
constexpr UINT GGO_NATIVE = 2;
constexpr DWORD GDI_ERROR = 0xFFFFFFFF;
constexpr uint32_t TT_POLYGON_TYPE = 24;
constexpr WORD TT_PRIM_LINE = 1;
constexpr WORD TT_PRIM_QSPLINE = 2;

struct LOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic, lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision, lfClipPrecision, lfQuality, lfPitchAndFamily;
    wchar_t lfFaceName[32];
};

struct TEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
};

struct GLYPHMETRICS {
    UINT gmBlackBoxX;
    UINT gmBlackBoxY;
    POINT gmptGlyphOrigin;
    short gmCellIncX;
    short gmCellIncY;
};

struct FIXED {
    WORD fract;
    short value;
};

struct MAT2 {
    FIXED eM11, eM12, eM21, eM22;
};

struct POINTFX {
    FIXED x, y;
};

// The native records keep their 32-bit fields whatever the size of DWORD.
struct TTPOLYGONHEADER {
    uint32_t cb;  // bytes of the header and its curve records
    uint32_t dwType;
    POINTFX pfxStart;
};

struct TTPOLYCURVE {
    WORD wType;
    WORD cpfx;
    POINTFX apfx[1];  // cpfx points follow
};

HGDIOBJ GetStockObject(int which);
// Copies the description of a font into out (size bytes at most); answers the bytes copied, 0 for another object.
int GetObjectW(HGDIOBJ object, int size, void* out);
HFONT CreateFontIndirectW(const LOGFONTW* description);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// Selects a font into a device context and answers the object it replaced.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
// The glyph of a character of the selected font: with GGO_NATIVE the outline records (the bytes needed when size is
// 0 or buffer null), with GGO_METRICS only the metrics; GDI_ERROR when the font has no such glyph. The transformation
// must be the identity.
DWORD GetGlyphOutlineW(HDC dc, UINT character, UINT format, GLYPHMETRICS* metrics, DWORD size, void* buffer,
                       const MAT2* transformation);

