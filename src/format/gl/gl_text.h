// Text drawn in 3D as filled polygons from font outlines: the text style caches per 8-bit character code the glyph's
// contours, their tessellation and its metrics; a text lays its characters out in its own plane and compiles them
// into a display list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "format/gl/gl_entity.h"
#include "gdi_fonts.h"

// One primitive of a tessellated glyph.
class GLFaces {
public:
    GLPointArray points;
    int32_t type = 0;  // the OpenGL primitive

    virtual ~GLFaces() = default;
};

// The primitives of one character; it owns them.
class GLFacesArray : public GLArray<GLFaces*> {
public:
    GLFacesArray() : GLArray<GLFaces*>(0, 10) {}
    GLFacesArray(const GLFacesArray&) = delete;
    GLFacesArray& operator=(const GLFacesArray&) = delete;
    virtual ~GLFacesArray();
    // The tessellation of a glyph's contours.
    explicit GLFacesArray(const GLArray<GLContour*>& contours);
};

class GLTextStyle : public GLObject {
    GL_CLASS_RECORD
public:
    // The font's height in logical units; glyph co-ordinates are in these units.
    static constexpr int kFontHeight = 10000;

    HDC dc;
    HFONT font = nullptr;
    LOGFONTW description{};
    TEXTMETRICW metrics{};
    GLArray<GLContour*>* contours[256] = {};
    GLFacesArray* faces[256] = {};
    GLYPHMETRICS* glyph_metrics[256] = {};

    GLTextStyle();
    ~GLTextStyle() override;
    void LoadGlyph(unsigned char code);
    // Appends the character's primitives, placed at the pen and scaled to the height, to the record.
    void GetGlyphFaces(GLFacesArray& record, unsigned char code, double& advance, const GLMatrix& m,
                       const GLVector& pen, double height);
    // The contours of a native glyph outline (polygon headers with line and quadratic-spline records, 16.16 fixed
    // point) appended to the list. Records that would reach past the buffer end the parse.
    static void ParseOutline(const unsigned char* buffer, uint32_t size, GLArray<GLContour*>& contours);
    // Adds 2^level points of the quadratic curve from a through control b to c to the contour, in whole units.
    static void FlattenSpline(GLContour& contour, const POINTFX& a, const POINTFX& b, const POINTFX& c, int level);
};

class GLText : public GLEntity {
    GL_CLASS_RECORD
public:
    int32_t material;
    int32_t text_style = 0;  // position in the owner scene's text styles
    GLuint display_list = 0;
    int32_t character_count = 0;
    double height = 1.0;
    double angle = 0;
    GLVector position;
    GLVector normal = kGLAxisZ;
    std::vector<std::string> lines;  // 8-bit text in the ANSI code page
    std::vector<std::unique_ptr<GLFacesArray>> characters;
    bool laid_out = false;

    explicit GLText(const wchar_t* text = nullptr, int32_t material_index = 0);
    ~GLText() override;
    // Splits the text into lines at each newline; the next drawing shows the new text.
    void SetText(const wchar_t* text);
    void Layout();
    void BuildList();
    void Draw(int mode, GLMatLib& library) override;
    GLExtents GetExtents() override;
    void SetMaterial(int32_t index) override { material = index; }
    int32_t GetMaterial() override { return material; }
};
