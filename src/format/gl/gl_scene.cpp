// The scene's lookups, pixel size and box; window viewports: pixel-format choice, palette, context and snapshot.
#include "format/gl/gl_scene.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "format/gl/gl_text.h"

GLScene::~GLScene() {
    entities.DeleteAll();
    others.DeleteAll();
    cameras.DeleteAll();
    viewports.DeleteAll();
    text_styles.DeleteAll();
    if (display_list != 0) glDeleteLists(display_list, 1);
}

void GLScene::UpdateExtents() {
    box.Reset();
    const int32_t n = entities.GetCount();
    for (int32_t i = 0; i < n; ++i) {
        if (auto* entity = static_cast<GLEntity*>(entities.GetAt(i))) box.AddExtents(entity->GetExtents());
    }
}

GLCamera* GLScene::GetCurrentCamera() {
    if (current_camera <= 0 || current_camera > cameras.GetCount()) return nullptr;
    return static_cast<GLCamera*>(cameras.GetAt(current_camera - 1));
}

GLViewport* GLScene::GetCurrentViewport(int32_t* position) {
    if (position) *position = current_viewport;
    if (current_viewport <= 0 || current_viewport > viewports.GetCount()) return nullptr;
    return static_cast<GLViewport*>(viewports.GetAt(current_viewport - 1));
}

GLTextStyle* GLScene::GetTextStyle(int32_t index) { return static_cast<GLTextStyle*>(text_styles.GetAt(index)); }

double GLScene::GetPixelSize() {
    GLCamera* camera = GetCurrentCamera();
    GLViewport* viewport = GetCurrentViewport();
    if (!camera || !viewport) return 1;
    double view_width, view_height;
    camera->GetViewSize(view_width, view_height);
    int32_t width, height;
    viewport->GetSize(width, height);
    const int32_t smaller = std::min(width, height);
    return smaller > 0 ? std::max(view_width, view_height) / smaller : 1;
}

void GLViewport::SetRect(int32_t l, int32_t r, int32_t t, int32_t b) {
    left = l, right = r, top = t, bottom = b;
    ApplyViewport();
}

namespace {

void PutLittleEndian(unsigned char* at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

bool GLViewport::SaveBitmap(int32_t l, int32_t r, int32_t b, int32_t t, const char* file_name) {
    const int32_t width = r - l, height = t - b;
    if (width <= 0 || height <= 0 || !file_name) return false;
    const uint32_t row = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t image_size = row * static_cast<uint32_t>(height);
    std::vector<unsigned char> pixels(image_size);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(l, b, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) std::swap(pixels[y * row + 3 * x], pixels[y * row + 3 * x + 2]);
    }
    unsigned char header[54] = {'B', 'M'};
    PutLittleEndian(header + 2, image_size + 54, 4);
    PutLittleEndian(header + 10, 54, 4);
    PutLittleEndian(header + 14, 40, 4);
    PutLittleEndian(header + 18, static_cast<uint32_t>(width), 4);
    PutLittleEndian(header + 22, static_cast<uint32_t>(height), 4);
    PutLittleEndian(header + 26, 1, 2);
    PutLittleEndian(header + 28, 24, 2);
    PutLittleEndian(header + 34, image_size, 4);
    PutLittleEndian(header + 38, 2835, 4);
    PutLittleEndian(header + 42, 2835, 4);
    FILE* file = std::fopen(file_name, "wb");
    if (!file) return false;
    const bool written = std::fwrite(header, 1, sizeof header, file) == sizeof header &&
                         std::fwrite(pixels.data(), 1, pixels.size(), file) == pixels.size();
    return std::fclose(file) == 0 && written;
}

GLViewportWin::~GLViewportWin() {
    Release();
    if (palette) DeleteObject(palette);
}

void GLViewportWin::Release() {
    if (context) {
        if (wglGetCurrentContext() == context) wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context);
    }
    if (dc) ReleaseDC(window, dc);
    context = nullptr;
    dc = nullptr;
}

bool ReadUseHardware() {
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Zumaro\\OpenGL", 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    BYTE value = 0;
    DWORD size = 1;
    if (RegQueryValueExW(key, L"UseHardware", nullptr, nullptr, &value, &size) != ERROR_SUCCESS) value = 0;
    RegCloseKey(key);
    return value != 0;
}

bool GLViewportWin::ChoosePixelFormatOf() {
    const bool use_hardware = ReadUseHardware();
    PIXELFORMATDESCRIPTOR f{};
    const int formats = DescribePixelFormat(dc, 1, sizeof f, &f);
    int software = 0, hardware = 0;
    for (int i = 1; i <= formats && (!software || !hardware); ++i) {
        DescribePixelFormat(dc, i, sizeof f, &f);
        const DWORD needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        if (f.iPixelType != PFD_TYPE_RGBA || (f.dwFlags & needed) != needed || f.cColorBits < 24 || f.cDepthBits < 16) {
            continue;
        }
        int& slot = (f.dwFlags & PFD_GENERIC_FORMAT) ? software : hardware;
        if (!slot) slot = i;
    }
    if (!software || !hardware) {
        PIXELFORMATDESCRIPTOR request{};
        request.nSize = sizeof request;
        request.nVersion = 1;
        request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        request.iPixelType = PFD_TYPE_RGBA;
        request.cColorBits = 32;
        request.cRedBits = request.cGreenBits = request.cBlueBits = request.cAlphaBits = 8;
        request.cAccumBits = 64;
        request.cDepthBits = 32;
        request.cStencilBits = 8;
        request.cAuxBuffers = 8;
        request.iLayerType = PFD_MAIN_PLANE;
        if (!software) software = ChoosePixelFormat(dc, &request);
        request.dwFlags |= PFD_GENERIC_FORMAT;
        if (!hardware) hardware = ChoosePixelFormat(dc, &request);
    }
    if (use_hardware && DescribePixelFormat(dc, hardware, sizeof f, &f) && SetPixelFormat(dc, hardware, &f)) {
        return true;
    }
    if (DescribePixelFormat(dc, software, sizeof f, &f) && SetPixelFormat(dc, software, &f)) return true;
    const std::wstring text = L"SetPixelFormat failed, Error:" + std::to_wstring(GetLastError());
    MessageBoxW(nullptr, text.c_str(), nullptr, MB_OK);
    return false;
}

namespace {

BYTE ColourLevel(int index, BYTE bits, BYTE shift) {
    const int value = (index >> shift) & ((1 << bits) - 1);
    switch (bits) {
        case 1:
            return static_cast<BYTE>(value * 255);
        case 2:
            return static_cast<BYTE>(value * 85);
        case 3: {
            static const BYTE kLevels[8] = {0, 36, 73, 109, 146, 182, 219, 255};
            return kLevels[value];
        }
        default:
            return 0;
    }
}

struct StaticColour {
    int index;
    BYTE red, green, blue;
};

const StaticColour kStaticColours[] = {
    {3, 128, 0, 0},       {24, 0, 128, 0},      {27, 128, 128, 0},    {64, 0, 0, 128},
    {67, 128, 0, 128},    {88, 0, 128, 128},    {173, 192, 192, 192}, {181, 192, 220, 192},
    {236, 166, 202, 240}, {247, 255, 251, 240}, {164, 160, 160, 164}, {91, 128, 128, 128},
};

}  // namespace

std::vector<PALETTEENTRY> BuildPaletteEntries(const PIXELFORMATDESCRIPTOR& f) {
    std::vector<PALETTEENTRY> entries(size_t{1} << std::min<int>(f.cColorBits, 8));
    for (size_t i = 0; i < entries.size(); ++i) {
        const int n = static_cast<int>(i);
        entries[i] = {ColourLevel(n, f.cRedBits, f.cRedShift), ColourLevel(n, f.cGreenBits, f.cGreenShift),
                      ColourLevel(n, f.cBlueBits, f.cBlueShift), 0};
    }
    if (f.cColorBits == 8 && f.cRedBits == 3 && f.cRedShift == 0 && f.cGreenBits == 3 && f.cGreenShift == 3 &&
        f.cBlueBits == 2 && f.cBlueShift == 6) {
        for (const StaticColour& c : kStaticColours) entries[c.index] = {c.red, c.green, c.blue, 0};
    }
    return entries;
}

void GLViewportWin::SetUpPalette() {
    PIXELFORMATDESCRIPTOR f{};
    if (!DescribePixelFormat(dc, GetPixelFormat(dc), sizeof f, &f) || !(f.dwFlags & PFD_NEED_PALETTE)) return;
    const std::vector<PALETTEENTRY> entries = BuildPaletteEntries(f);
    std::vector<unsigned char> block(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = static_cast<WORD>(entries.size());
    std::memcpy(logical->palPalEntry, entries.data(), entries.size() * sizeof(PALETTEENTRY));
    if (palette) DeleteObject(palette);
    palette = CreatePalette(logical);
    previous_palette = SelectPalette(dc, palette, 0);
    RealizePalette(dc);
}

bool GLViewportWin::Create() {
    Release();
    dc = GetDC(window);
    if (!dc || !ChoosePixelFormatOf()) {
        Release();
        return false;
    }
    SetUpPalette();
    context = wglCreateContext(dc);
    if (!context || !wglMakeCurrent(dc, context)) {
        Release();
        return false;
    }
    glClearColor(clear_colour[0], clear_colour[1], clear_colour[2], clear_colour[3]);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ApplyViewport();
    return true;
}

bool GLViewportWin::MakeCurrent() {
    if (!dc || !context) return false;
    if (wglGetCurrentContext() == context && wglGetCurrentDC() == dc) return false;
    return wglMakeCurrent(dc, context) != 0;
}

double GLViewportWin::GetAspect() {
    int32_t width, height;
    GetSize(width, height);
    return height == 0 ? 1 : static_cast<double>(width) / height;
}

double GLViewportWin::GetAspectLong(int32_t& flag) {
    int32_t width, height;
    GetSize(width, height);
    flag = 0;
    if (height == 0) return 1;
    if (height >= width) return static_cast<double>(height) / width;
    flag = 1;
    return static_cast<double>(width) / height;
}

void GLViewportWin::GetRect(int32_t& l, int32_t& r, int32_t& t, int32_t& b) {
    if (use_client_area == 1) {
        RECT client{};
        GetClientRect(window, &client);
        l = client.left, r = client.right, t = client.top, b = client.bottom;
    } else {
        l = left, r = right, t = top, b = bottom;
    }
}

int32_t GLViewportWin::GetSize(int32_t& width, int32_t& height) {
    int32_t l, r, t, b;
    GetRect(l, r, t, b);
    width = r - l;
    height = b - t;
    return height;
}

void GLViewportWin::ApplyViewport() {
    int32_t l, r, t, b;
    GetRect(l, r, t, b);
    MakeCurrent();
    glViewport(l, t, r - l, b - t);
    applied = 1;
}
