// Fonts, text metrics and native glyph outlines over FreeType, and the ANSI code page over iconv.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "gdi_objects.h"

namespace {

// The outline face every font of this layer draws with, opened on first use.
const char* const kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
};

class Face {
public:
    ~Face() {
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }
    FT_Face Get() {
        if (!tried_) {
            tried_ = true;
            if (FT_Init_FreeType(&library_) != 0) return nullptr;
            for (const char* file : kFontFiles) {
                if (std::filesystem::exists(file) && FT_New_Face(library_, file, 0, &face_) == 0) break;
                face_ = nullptr;
            }
        }
        return face_;
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    bool tried_ = false;
};

Face g_face;

FontObject* StockSystemFont() {
    static FontObject* font = [] {
        auto* f = new FontObject;
        f->stock = true;
        f->description.lfHeight = 16;
        f->description.lfWeight = 700;
        std::wcscpy(f->description.lfFaceName, L"System");
        KeepGdiObject(f);
        return f;
    }();
    return font;
}

FontObject* FontOf(HDC dc) {
    if (!IsDeviceContext(dc)) return nullptr;
    return dc->font ? static_cast<FontObject*>(dc->font) : StockSystemFont();
}

// Font units to device units for a font height: a positive height is the cell height, a negative one the em height.
double Scale(FT_Face face, LONG height) {
    if (height == 0) height = 16;
    const double cell = face->ascender - face->descender;
    return height > 0 ? height / cell : -height / static_cast<double>(face->units_per_EM);
}

int32_t Fixed(double value) { return static_cast<int32_t>(std::lround(value * 65536.0)); }

POINTFX PointFx(const FT_Vector& point, double scale) {
    const int32_t x = Fixed(point.x * scale);
    const int32_t y = Fixed(point.y * scale);
    POINTFX p;
    p.x.value = static_cast<short>(x >> 16);
    p.x.fract = static_cast<WORD>(x & 0xFFFF);
    p.y.value = static_cast<short>(y >> 16);
    p.y.fract = static_cast<WORD>(y & 0xFFFF);
    return p;
}

void Append(std::vector<BYTE>& out, const void* data, size_t size) {
    const auto* bytes = static_cast<const BYTE*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

// One record of the native form: a type and its points.
void AppendCurve(std::vector<BYTE>& out, WORD type, const std::vector<POINTFX>& points) {
    const WORD header[2] = {type, static_cast<WORD>(points.size())};
    Append(out, header, sizeof header);
    Append(out, points.data(), points.size() * sizeof(POINTFX));
}

// The outline in the native form. Per contour: the start is an on-curve point (the midpoint of the first and last
// points when neither is on the curve); runs of on-curve points become line records, and a run of off-curve points
// with the on-curve point that ends it a quadratic-spline record. The line back to the start is implied.
std::vector<BYTE> NativeOutline(const FT_Outline& outline, double scale) {
    std::vector<BYTE> out;
    int first = 0;
    for (int c = 0; c < outline.n_contours; ++c) {
        const int last = outline.contours[c];
        const int n = last - first + 1;
        auto on = [&](int i) { return (outline.tags[first + (i % n + n) % n] & 1) != 0; };
        auto at = [&](int i) { return outline.points[first + (i % n + n) % n]; };
        // Index of the start in the ring; with no on-curve point at either end, a midpoint of its own.
        int start = 0;
        FT_Vector start_point = at(0);
        bool implied_start = false;
        if (!on(0)) {
            if (on(n - 1)) {
                start = n - 1;
                start_point = at(n - 1);
            } else {
                implied_start = true;
                start_point = {(at(0).x + at(n - 1).x) / 2, (at(0).y + at(n - 1).y) / 2};
            }
        }
        const size_t header_at = out.size();
        TTPOLYGONHEADER header{0, TT_POLYGON_TYPE, PointFx(start_point, scale)};
        Append(out, &header, sizeof header);
        // The points after the start once round the ring, then the start again to close the last curve.
        std::vector<std::pair<FT_Vector, bool>> ring;
        const int count = implied_start ? n : n - 1;
        for (int k = 1; k <= count; ++k) {
            const int i = implied_start ? k - 1 : start + k;
            ring.push_back({at(i), on(i)});
        }
        ring.push_back({start_point, true});
        std::vector<POINTFX> run;
        WORD run_type = 0;
        for (size_t k = 0; k < ring.size(); ++k) {
            const auto& [point, on_curve] = ring[k];
            const bool closing = k + 1 == ring.size();
            if (on_curve && run_type == TT_PRIM_QSPLINE) {
                run.push_back(PointFx(point, scale));
                AppendCurve(out, run_type, run);
                run.clear();
                run_type = 0;
            } else if (on_curve) {
                if (closing) break;
                run_type = TT_PRIM_LINE;
                run.push_back(PointFx(point, scale));
            } else {
                if (run_type == TT_PRIM_LINE) {
                    AppendCurve(out, run_type, run);
                    run.clear();
                }
                run_type = TT_PRIM_QSPLINE;
                run.push_back(PointFx(point, scale));
            }
        }
        if (!run.empty()) AppendCurve(out, run_type, run);
        const auto bytes = static_cast<uint32_t>(out.size() - header_at);
        std::memcpy(out.data() + header_at, &bytes, sizeof bytes);
        first = last + 1;
    }
    return out;
}

}  // namespace

HGDIOBJ GetStockObject(int which) { return which == SYSTEM_FONT ? StockSystemFont() : nullptr; }

int GetObjectW(HGDIOBJ object, int size, void* out) {
    auto* font = IsGdiObject(object) ? dynamic_cast<FontObject*>(object) : nullptr;
    if (!font || !out || size <= 0) return 0;
    const int bytes = std::min<int>(size, sizeof(LOGFONTW));
    std::memcpy(out, &font->description, bytes);
    return bytes;
}

HFONT CreateFontIndirectW(const LOGFONTW* description) {
    if (!description) return nullptr;
    auto* font = new FontObject;
    font->description = *description;
    KeepGdiObject(font);
    return font;
}

HDC CreateCompatibleDC(HDC) { return NewDeviceContext(nullptr); }

BOOL DeleteDC(HDC dc) {
    if (!IsDeviceContext(dc) || dc->window) return 0;
    DeleteDeviceContext(dc);
    return 1;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (!IsDeviceContext(dc) || !IsGdiObject(object) || !dynamic_cast<FontObject*>(object)) return nullptr;
    HGDIOBJ previous = FontOf(dc);
    dc->font = object;
    return previous;
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
    FontObject* font = FontOf(dc);
    FT_Face face = g_face.Get();
    if (!font || !face || !metrics) return 0;
    const double s = Scale(face, font->description.lfHeight);
    *metrics = {};
    metrics->tmAscent = static_cast<LONG>(std::lround(face->ascender * s));
    metrics->tmDescent = std::lround(-face->descender * s);
    metrics->tmHeight = metrics->tmAscent + metrics->tmDescent;
    metrics->tmInternalLeading = metrics->tmHeight - std::lround(face->units_per_EM * s);
    metrics->tmExternalLeading = std::max(0L, std::lround((face->height - face->ascender + face->descender) * s));
    metrics->tmMaxCharWidth = std::lround(face->max_advance_width * s);
    metrics->tmAveCharWidth = metrics->tmMaxCharWidth / 2;
    return 1;
}

DWORD GetGlyphOutlineW(HDC dc, UINT character, UINT format, GLYPHMETRICS* metrics, DWORD size, void* buffer,
                       const MAT2* transformation) {
    FontObject* font = FontOf(dc);
    FT_Face face = g_face.Get();
    if (!font || !face || (format != GGO_NATIVE && format != GGO_METRICS) || !transformation) return GDI_ERROR;
    // A character the font lacks shows its missing-glyph box, as the GDI shows the font's default character.
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, character), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return GDI_ERROR;
    }
    const double s = Scale(face, font->description.lfHeight);
    if (metrics) {
        FT_BBox box;
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        *metrics = {};
        metrics->gmBlackBoxX = static_cast<UINT>(std::lround((box.xMax - box.xMin) * s));
        metrics->gmBlackBoxY = static_cast<UINT>(std::lround((box.yMax - box.yMin) * s));
        metrics->gmptGlyphOrigin = {static_cast<LONG>(std::lround(box.xMin * s)),
                                    static_cast<LONG>(std::lround(box.yMax * s))};
        metrics->gmCellIncX = static_cast<short>(std::lround(face->glyph->advance.x * s));
    }
    if (format == GGO_METRICS) return 0;
    const std::vector<BYTE> outline = NativeOutline(face->glyph->outline, s);
    if (size == 0 || !buffer) return static_cast<DWORD>(outline.size());
    if (size < outline.size()) return GDI_ERROR;
    std::memcpy(buffer, outline.data(), outline.size());
    return static_cast<DWORD>(outline.size());
}
