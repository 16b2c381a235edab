// Glyph outlines parsed and flattened, tessellated once per character code, and laid out into text.
#include "format/gl/gl_text.h"

#include <cstring>
#include <deque>

#include "format/gl/gl_scene.h"

GLFacesArray::~GLFacesArray() {
    for (int32_t i = 0; i < count; ++i) delete data[i];
}

namespace {

struct Tessellation {
    GLFacesArray* array;
    GLFaces* current = nullptr;
    std::deque<GLVector> store;  // vertices made where edges cross; a deque keeps their addresses while it grows
};

void BeginFaces(GLenum type, void* data) {
    auto* t = static_cast<Tessellation*>(data);
    t->current = new GLFaces;
    t->current->type = static_cast<int32_t>(type);
}

void AddVertex(void* vertex, void* data) {
    auto* t = static_cast<Tessellation*>(data);
    if (t->current) t->current->points.Add(*static_cast<GLVector*>(vertex));
}

void EndFaces(void* data) {
    auto* t = static_cast<Tessellation*>(data);
    if (t->current) t->array->Add(t->current);
    t->current = nullptr;
}

void CombineVertex(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* data) {
    auto* t = static_cast<Tessellation*>(data);
    t->store.emplace_back(coords[0], coords[1], coords[2]);
    *out = &t->store.back();
}

}  // namespace

GLFacesArray::GLFacesArray(const GLArray<GLContour*>& contours) : GLFacesArray() {
    GLUtesselator* tess = gluNewTess();
    if (!tess) return;
    Tessellation t{this, nullptr, {}};
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(BeginFaces));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(AddVertex));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(EndFaces));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(CombineVertex));
    gluTessNormal(tess, 0, 0, 1);
    gluTessBeginPolygon(tess, &t);
    for (int32_t c = 0; c < contours.count; ++c) {
        GLPointArray& points = contours[c]->points;
        gluTessBeginContour(tess);
        for (int32_t i = 0; i < points.count; ++i) gluTessVertex(tess, &points[i].x, &points[i]);
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    delete t.current;  // a primitive the tessellator began and never ended
}

GLTextStyle::GLTextStyle() : dc(CreateCompatibleDC(nullptr)) {
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof description, &description);
    description.lfHeight = kFontHeight;
    description.lfWidth = 0;
    description.lfWeight = 0;
    description.lfQuality = PROOF_QUALITY;
    font = CreateFontIndirectW(&description);
    HGDIOBJ previous = SelectObject(dc, font);
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
}

GLTextStyle::~GLTextStyle() {
    for (int code = 0; code < 256; ++code) {
        if (contours[code]) {
            for (int32_t i = 0; i < contours[code]->count; ++i) delete (*contours[code])[i];
        }
        delete contours[code];
        delete faces[code];
        delete glyph_metrics[code];
    }
    DeleteDC(dc);
    DeleteObject(font);
}

void GLTextStyle::LoadGlyph(unsigned char code) {
    if (!glyph_metrics[code]) glyph_metrics[code] = new GLYPHMETRICS{};
    if (!contours[code]) contours[code] = new GLArray<GLContour*>(0, 10);
    // The 8-bit code stands for its character of the ANSI code page.
    const char narrow = static_cast<char>(code);
    wchar_t character = 0;
    MultiByteToWideChar(CP_ACP, 0, &narrow, 1, &character, 1);
    const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    HGDIOBJ previous = SelectObject(dc, font);
    const DWORD size = GetGlyphOutlineW(dc, character, GGO_NATIVE, glyph_metrics[code], 0, nullptr, &identity);
    std::vector<unsigned char> buffer(size == GDI_ERROR ? 0 : size);
    const bool fetched = size != GDI_ERROR && GetGlyphOutlineW(dc, character, GGO_NATIVE, glyph_metrics[code], size,
                                                               buffer.data(), &identity) == size;
    SelectObject(dc, previous);
    if (fetched) ParseOutline(buffer.data(), size, *contours[code]);
}

namespace {

int32_t FixedValue(const FIXED& f) { return static_cast<int32_t>(f.value) * 65536 + f.fract; }

GLVector PointOf(const POINTFX& p) { return GLVector(FixedValue(p.x) / 65536.0, FixedValue(p.y) / 65536.0, 0); }

FIXED ToFixed(int64_t v) {
    const auto bits = static_cast<uint32_t>(static_cast<int32_t>(v));
    return {static_cast<WORD>(bits & 0xFFFF), static_cast<short>(static_cast<int32_t>(bits) >> 16)};
}

POINTFX Midpoint(const POINTFX& a, const POINTFX& b) {
    return {ToFixed((int64_t{FixedValue(a.x)} + FixedValue(b.x)) / 2),
            ToFixed((int64_t{FixedValue(a.y)} + FixedValue(b.y)) / 2)};
}

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

void GLTextStyle::FlattenSpline(GLContour& contour, const POINTFX& a, const POINTFX& b, const POINTFX& c, int level) {
    const int64_t steps = int64_t{1} << level;
    const int64_t scale = steps * steps;
    int64_t value[2], first[2], second[2];
    const FIXED* coords[3][2] = {{&a.x, &a.y}, {&b.x, &b.y}, {&c.x, &c.y}};
    for (int axis = 0; axis < 2; ++axis) {
        const int64_t x0 = FixedValue(*coords[0][axis]) >> 10;
        const int64_t x1 = FixedValue(*coords[1][axis]) >> 10;
        const int64_t x2 = FixedValue(*coords[2][axis]) >> 10;
        value[axis] = x0 * scale;
        first[axis] = (x0 - 2 * x1 + x2) - 2 * steps * (x0 - x1);
        second[axis] = 2 * (x0 - 2 * x1 + x2);
    }
    for (int64_t k = 1; k <= steps; ++k) {
        double out[2];
        for (int axis = 0; axis < 2; ++axis) {
            value[axis] += first[axis];
            first[axis] += second[axis];
            out[axis] = static_cast<double>(FloorDiv(FloorDiv(value[axis] + scale / 2, scale) + 3, 64));
        }
        contour.AddPoint(GLVector(out[0], out[1], 0));
    }
}

void GLTextStyle::ParseOutline(const unsigned char* buffer, uint32_t size, GLArray<GLContour*>& list) {
    uint32_t at = 0;
    while (at + sizeof(TTPOLYGONHEADER) <= size) {
        TTPOLYGONHEADER header;
        std::memcpy(&header, buffer + at, sizeof header);
        if (header.cb < sizeof header || header.cb > size - at) return;
        const uint32_t end = at + header.cb;
        if (header.dwType != TT_POLYGON_TYPE) {
            at = end;
            continue;
        }
        auto* contour = new GLContour;
        contour->AddPoint(PointOf(header.pfxStart));
        POINTFX last = header.pfxStart;
        uint32_t record = at + sizeof header;
        while (record + 4 <= end) {
            WORD type, n;
            std::memcpy(&type, buffer + record, 2);
            std::memcpy(&n, buffer + record + 2, 2);
            const uint32_t next = record + 4 + uint32_t{n} * sizeof(POINTFX);
            if (n == 0 || next > end) break;
            std::vector<POINTFX> p(n);
            std::memcpy(p.data(), buffer + record + 4, n * sizeof(POINTFX));
            if (type == TT_PRIM_LINE || (type == TT_PRIM_QSPLINE && n == 1)) {
                for (const POINTFX& q : p) contour->AddPoint(PointOf(q));
            } else if (type == TT_PRIM_QSPLINE) {
                POINTFX from = last;
                for (int j = 0; j + 1 < n;) {
                    const POINTFX control = p[j];
                    const POINTFX to = j == n - 2 ? p[j + 1] : Midpoint(p[j], p[j + 1]);
                    j += j == n - 2 ? 2 : 1;
                    FlattenSpline(*contour, from, control, to, 1);
                    from = to;
                }
            }
            if (type == TT_PRIM_LINE || type == TT_PRIM_QSPLINE) last = p.back();
            record = next;
        }
        contour->AddPoint(PointOf(header.pfxStart));
        list.Add(contour);
        at = end;
    }
}

void GLTextStyle::GetGlyphFaces(GLFacesArray& record, unsigned char code, double& advance, const GLMatrix& m,
                                const GLVector& pen, double height) {
    if (!contours[code]) LoadGlyph(code);
    if (!faces[code]) faces[code] = new GLFacesArray(*contours[code]);
    const double scale = height / kFontHeight;
    advance = glyph_metrics[code]->gmCellIncX * scale;
    GLMatrix s;
    s.SetScaleX(scale);
    s.SetScaleY(scale);
    GLMatrix to_pen;
    to_pen.SetTranslation(pen);
    s.PreMultiply(to_pen);
    s.PreMultiply(m);
    for (int32_t i = 0; i < faces[code]->count; ++i) {
        auto* copy = new GLFaces;
        copy->type = (*faces[code])[i]->type;
        copy->points = (*faces[code])[i]->points;
        for (int32_t k = 0; k < copy->points.count; ++k) copy->points[k].TransformPoint(s);
        record.Add(copy);
    }
}

GLText::GLText(const wchar_t* text, int32_t material_index) : material(material_index) { SetText(text); }

GLText::~GLText() {
    if (display_list != 0) glDeleteLists(display_list, 1);
}

void GLText::SetText(const wchar_t* text) {
    lines.clear();
    characters.clear();
    laid_out = false;
    // A list of the old text would keep showing it.
    if (display_list != 0) glDeleteLists(display_list, 1);
    display_list = 0;
    if (!text) return;
    std::vector<char> narrow(std::wcslen(text) + 1);
    if (!ToNarrow(narrow.data(), text, static_cast<int>(narrow.size()), CP_ACP)) return;
    std::string rest(narrow.data());
    size_t newline;
    while ((newline = rest.find('\n')) != std::string::npos) {
        lines.push_back(rest.substr(0, newline));
        rest.erase(0, newline + 1);
    }
    lines.push_back(rest);
}

void GLText::Layout() {
    characters.clear();
    character_count = 0;
    for (const std::string& line : lines) character_count += static_cast<int32_t>(line.size());
    for (int32_t i = 0; i < character_count; ++i) characters.push_back(std::make_unique<GLFacesArray>());
    laid_out = true;
    GLTextStyle* style = owner ? owner->GetTextStyle(text_style) : nullptr;
    if (!style) return;
    const double line_advance = height + style->metrics.tmExternalLeading * height / GLTextStyle::kFontHeight;
    GLVector x_axis;
    normal.Perpendicular(x_axis);
    GLMatrix m;
    m.SetTranslation(GLVector(-position.x, -position.y, -position.z));
    GLMatrix rotation;
    rotation.SetRotationZ(angle);
    m.PreMultiply(rotation);
    m.PreMultiply(GLMatrix::FromWorld(position, x_axis, normal.Cross(x_axis), normal));
    GLVector pen = position;
    size_t next = 0;
    for (const std::string& line : lines) {
        pen.x = position.x;
        double advance = 0;
        for (const char c : line) {
            double previous = advance;
            pen.x += previous;
            style->GetGlyphFaces(*characters[next++], static_cast<unsigned char>(c), advance, m, pen, height);
        }
        pen.y -= line_advance;
    }
}

void GLText::BuildList() {
    if (!laid_out) Layout();
    display_list = glGenLists(1);
    glNewList(display_list, GL_COMPILE_AND_EXECUTE);
    glNormal3d(normal.x, normal.y, normal.z);
    for (const auto& character : characters) {
        for (int32_t i = 0; i < character->count; ++i) {
            const GLFaces& f = *(*character)[i];
            glBegin(static_cast<GLenum>(f.type));
            for (int32_t k = 0; k < f.points.count; ++k) glVertex3d(f.points[k].x, f.points[k].y, f.points[k].z);
            glEnd();
        }
    }
    glEndList();
}

void GLText::Draw(int mode, GLMatLib& library) {
    library.SelectMaterial(material);
    if (mode == kGLDrawMaterial) library.ApplyMaterial(GL_FRONT_AND_BACK);
    if (mode == kGLDrawGeometry) return;
    if (mode == kGLDrawColourEdges || mode == kGLDrawColour) library.ApplyColour();
    GLFillState fill;
    if (display_list != 0) {
        glCallList(display_list);
    } else {
        BuildList();
    }
}

GLExtents GLText::GetExtents() {
    if (!laid_out) Layout();
    GLExtents box;
    for (const auto& character : characters) {
        for (int32_t i = 0; i < character->count; ++i) {
            const GLPointArray& points = (*character)[i]->points;
            for (int32_t k = 0; k < points.count; ++k) box.AddPoint(points[k]);
        }
    }
    return box;
}
