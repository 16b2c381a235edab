// The scene that owns the objects of one 3D view, its viewports, and the window viewport with its rendering context.
#pragma once

#include "format/gl/gl_entity.h"

class GLTextStyle;
class GLViewport;

class GLScene : public GLObject {
    GL_CLASS_RECORD
public:
    GLObjectArray entities;
    GLObjectArray others;  // objects the scene owns and deletes
    GLObjectArray cameras;
    GLObjectArray viewports;
    GLObjectArray text_styles;
    GLMatLib materials;
    int32_t current_camera = 0;    // 1-based, 0 for none
    int32_t current_viewport = 0;  // 1-based, 0 for none
    int32_t render_mode = 0;
    uint8_t byte_a = 0, byte_b = 0;
    GLuint display_list = 0;
    uint8_t byte_c = 1;
    GLExtents box;
    int32_t values[3] = {};
    float floats[6] = {1.0f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f};
    int32_t last_values[2] = {-1, -1};

    ~GLScene() override;
    virtual GLExtents GetExtents() { return box; }
    virtual void UpdateExtents();
    int32_t GetRenderMode() const { return render_mode; }
    GLCamera* GetCurrentCamera();
    GLViewport* GetCurrentViewport(int32_t* position = nullptr);
    GLTextStyle* GetTextStyle(int32_t index);
    // World units per pixel of the current camera and viewport; 1 without either.
    double GetPixelSize();
};

class GLViewport : public GLObject {
    GL_CLASS_RECORD
public:
    float clear_colour[4] = {0, 0, 0, 1.0f};
    HDC dc = nullptr;
    HGLRC context = nullptr;
    HWND window = nullptr;
    uint8_t applied = 1;
    uint8_t use_client_area = 1;
    int32_t left = 0, right = 0, top = 0, bottom = 0;

    virtual bool Create() = 0;
    virtual bool IsValid() = 0;
    virtual bool MakeCurrent() = 0;
    virtual double GetAspect() = 0;
    virtual double GetAspectLong(int32_t& flag) = 0;
    virtual void GetRect(int32_t& l, int32_t& r, int32_t& t, int32_t& b) = 0;
    virtual void SetRect(int32_t l, int32_t r, int32_t t, int32_t b);
    virtual int32_t GetSize(int32_t& width, int32_t& height) = 0;
    virtual void ApplyViewport() = 0;
    // Writes the pixels of the rectangle of the current context as a 24-bit bitmap file; false when it cannot.
    virtual bool SaveBitmap(int32_t l, int32_t r, int32_t b, int32_t t, const char* file_name);
};

// A viewport bound to a window through a rendering context.
class GLViewportWin : public GLViewport {
    GL_CLASS_RECORD
public:
    HPALETTE palette = nullptr;
    HPALETTE previous_palette = nullptr;

    ~GLViewportWin() override;
    bool Create() override;
    bool IsValid() override { return window && dc && context; }
    bool MakeCurrent() override;
    double GetAspect() override;
    double GetAspectLong(int32_t& flag) override;
    void GetRect(int32_t& l, int32_t& r, int32_t& t, int32_t& b) override;
    int32_t GetSize(int32_t& width, int32_t& height) override;
    void ApplyViewport() override;

private:
    void Release();
    bool ChoosePixelFormatOf();
    void SetUpPalette();
};

// The per-user switch "Software\Zumaro\OpenGL" UseHardware: non-zero asks for a hardware pixel format first.
bool ReadUseHardware();

// The 2^bits entries of the logical palette of an 8-bit or smaller RGB pixel format, with the system's static colours
// in the 3-3-2 format.
std::vector<PALETTEENTRY> BuildPaletteEntries(const PIXELFORMATDESCRIPTOR& format);
