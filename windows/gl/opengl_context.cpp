// Windows, device contexts, pixel formats, palettes and WGL contexts over Mesa's EGL on its surfaceless platform.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>

#include "gdi_objects.h"

struct RenderingContext {
    HDC dc = nullptr;  // the device context it is current on, or was made for
    EGLContext context = EGL_NO_CONTEXT;
    void* config = nullptr;  // it draws on windows whose surface has this configuration
};

namespace {

constexpr DWORD kErrorInvalidPixelFormat = 2000;
constexpr DWORD kErrorInvalidHandle = 6;

// The EGL display of the process, opened on first use and closed when the process ends.
class Display {
public:
    ~Display() {
        if (display_ != EGL_NO_DISPLAY) {
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglTerminate(display_);
            eglReleaseThread();
        }
    }
    EGLDisplay Get() {
        if (!tried_) {
            tried_ = true;
            auto get_platform_display =
                reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
            EGLDisplay display = get_platform_display
                                     ? get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                                     : EGL_NO_DISPLAY;
            if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr) && eglBindAPI(EGL_OPENGL_API)) {
                display_ = display;
            }
        }
        return display_;
    }

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    bool tried_ = false;
};

Display g_display;
std::set<OffscreenWindow*> g_windows;
std::set<HDC> g_dcs;
std::set<GdiObject*> g_objects;
std::set<HGLRC> g_contexts;
std::optional<std::vector<PIXELFORMATDESCRIPTOR>> g_test_formats;
thread_local HGLRC g_current = nullptr;
thread_local OffscreenWindow* g_current_window = nullptr;  // the window whose surface the current context draws on

EGLint Attribute(EGLDisplay display, EGLConfig config, EGLint name) {
    EGLint value = 0;
    eglGetConfigAttrib(display, config, name, &value);
    return value;
}

// Every EGL configuration that renders OpenGL into off-screen surfaces, as a window pixel format.
std::vector<PIXELFORMATDESCRIPTOR> MachineFormats() {
    std::vector<PIXELFORMATDESCRIPTOR> formats;
    const EGLDisplay display = g_display.Get();
    EGLint count = 0;
    if (display == EGL_NO_DISPLAY || !eglGetConfigs(display, nullptr, 0, &count)) return formats;
    std::vector<EGLConfig> configs(count);
    eglGetConfigs(display, configs.data(), count, &count);
    for (EGLConfig config : configs) {
        if (!(Attribute(display, config, EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT) ||
            !(Attribute(display, config, EGL_SURFACE_TYPE) & EGL_PBUFFER_BIT) ||
            Attribute(display, config, EGL_COLOR_BUFFER_TYPE) != EGL_RGB_BUFFER) {
            continue;
        }
        PIXELFORMATDESCRIPTOR f{};
        f.nSize = sizeof f;
        f.nVersion = 1;
        f.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_GENERIC_FORMAT;
        f.iPixelType = PFD_TYPE_RGBA;
        f.cRedBits = static_cast<BYTE>(Attribute(display, config, EGL_RED_SIZE));
        f.cGreenBits = static_cast<BYTE>(Attribute(display, config, EGL_GREEN_SIZE));
        f.cBlueBits = static_cast<BYTE>(Attribute(display, config, EGL_BLUE_SIZE));
        f.cAlphaBits = static_cast<BYTE>(Attribute(display, config, EGL_ALPHA_SIZE));
        f.cGreenShift = f.cBlueBits;
        f.cRedShift = static_cast<BYTE>(f.cBlueBits + f.cGreenBits);
        f.cAlphaShift = static_cast<BYTE>(f.cRedShift + f.cRedBits);
        f.cColorBits = static_cast<BYTE>(f.cRedBits + f.cGreenBits + f.cBlueBits);
        f.cDepthBits = static_cast<BYTE>(Attribute(display, config, EGL_DEPTH_SIZE));
        f.cStencilBits = static_cast<BYTE>(Attribute(display, config, EGL_STENCIL_SIZE));
        f.iLayerType = PFD_MAIN_PLANE;
        formats.push_back(f);
    }
    return formats;
}

const std::vector<PIXELFORMATDESCRIPTOR>& Formats() {
    static const std::vector<PIXELFORMATDESCRIPTOR> machine = MachineFormats();
    return g_test_formats ? *g_test_formats : machine;
}

OffscreenWindow* WindowOf(HDC dc) { return IsDeviceContext(dc) ? dc->window : nullptr; }

// The record of a window handle this layer made, or null.
OffscreenWindow* Window(HWND handle) {
    auto* window = reinterpret_cast<OffscreenWindow*>(handle);
    return g_windows.contains(window) ? window : nullptr;
}

// The EGL configuration closest to a pixel format: at least its colour, alpha, depth and stencil bits.
std::optional<EGLConfig> ConfigFor(const PIXELFORMATDESCRIPTOR& format) {
    const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,   EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                             EGL_RED_SIZE,     format.cRedBits,   EGL_GREEN_SIZE,      format.cGreenBits,
                             EGL_BLUE_SIZE,    format.cBlueBits,  EGL_ALPHA_SIZE,      format.cAlphaBits,
                             EGL_DEPTH_SIZE,   format.cDepthBits, EGL_STENCIL_SIZE,    format.cStencilBits,
                             EGL_NONE};
    EGLConfig config;
    EGLint found = 0;
    if (!eglChooseConfig(g_display.Get(), wanted, &config, 1, &found) || found < 1) return std::nullopt;
    return config;
}

}  // namespace

bool IsGdiObject(HGDIOBJ object) { return g_objects.contains(object); }
void KeepGdiObject(GdiObject* object) { g_objects.insert(object); }
bool IsDeviceContext(HDC dc) { return g_dcs.contains(dc); }

HDC NewDeviceContext(OffscreenWindow* window) {
    HDC dc = new DeviceContext;
    dc->window = window;
    g_dcs.insert(dc);
    return dc;
}

void DeleteDeviceContext(HDC dc) {
    g_dcs.erase(dc);
    delete dc;
}

HWND CreateOffscreenWindow(int client_width, int client_height) {
    auto* window = new OffscreenWindow;
    window->width = std::max(client_width, 0);
    window->height = std::max(client_height, 0);
    g_windows.insert(window);
    return reinterpret_cast<HWND>(window);
}

BOOL DestroyWindow(HWND handle) {
    OffscreenWindow* window = Window(handle);
    if (!window) return 0;
    g_windows.erase(window);
    if (window->surface) {
        if (g_current_window == window) wglMakeCurrent(nullptr, nullptr);
        eglDestroySurface(g_display.Get(), window->surface);
    }
    delete window;
    return 1;
}

BOOL GetClientRect(HWND handle, RECT* rect) {
    OffscreenWindow* window = Window(handle);
    if (!window || !rect) return 0;
    *rect = {0, 0, window->width, window->height};
    return 1;
}

HDC GetDC(HWND handle) {
    OffscreenWindow* window = Window(handle);
    return window ? NewDeviceContext(window) : nullptr;
}

int ReleaseDC(HWND handle, HDC dc) {
    if (!IsDeviceContext(dc) || !dc->window || dc->window != Window(handle)) return 0;
    DeleteDeviceContext(dc);
    return 1;
}

int DescribePixelFormat(HDC dc, int index, UINT size, PIXELFORMATDESCRIPTOR* descriptor) {
    const auto& formats = Formats();
    if (!WindowOf(dc) || index < 1 || index > static_cast<int>(formats.size())) {
        SetLastError(kErrorInvalidPixelFormat);
        return 0;
    }
    if (descriptor && size >= sizeof *descriptor) *descriptor = formats[index - 1];
    return static_cast<int>(formats.size());
}

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request) {
    if (!WindowOf(dc) || !request) return 0;
    const DWORD required = request->dwFlags & (PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER);
    const auto& formats = Formats();
    int fallback = 0;
    for (int i = 0; i < static_cast<int>(formats.size()); ++i) {
        const PIXELFORMATDESCRIPTOR& f = formats[i];
        if ((f.dwFlags & required) != required || f.iPixelType != request->iPixelType) continue;
        if (f.cColorBits >= std::min<int>(request->cColorBits, 24) &&
            f.cDepthBits >= std::min<int>(request->cDepthBits, 24)) {
            return i + 1;
        }
        if (!fallback) fallback = i + 1;
    }
    return fallback;
}

BOOL SetPixelFormat(HDC dc, int index, const PIXELFORMATDESCRIPTOR*) {
    OffscreenWindow* window = WindowOf(dc);
    const auto& formats = Formats();
    if (!window || index < 1 || index > static_cast<int>(formats.size()) ||
        (window->pixel_format != 0 && window->pixel_format != index)) {
        SetLastError(kErrorInvalidPixelFormat);
        return 0;
    }
    window->pixel_format = index;
    window->format = formats[index - 1];
    return 1;
}

int GetPixelFormat(HDC dc) {
    OffscreenWindow* window = WindowOf(dc);
    return window ? window->pixel_format : 0;
}

void SetPixelFormatsForTesting(const std::vector<PIXELFORMATDESCRIPTOR>* formats) {
    if (formats) {
        g_test_formats = *formats;
    } else {
        g_test_formats.reset();
    }
}

HGLRC wglCreateContext(HDC dc) {
    OffscreenWindow* window = WindowOf(dc);
    if (!window || window->pixel_format == 0 || g_display.Get() == EGL_NO_DISPLAY) {
        SetLastError(kErrorInvalidPixelFormat);
        return nullptr;
    }
    if (!window->surface) {
        const std::optional<EGLConfig> config = ConfigFor(window->format);
        const EGLint size[] = {EGL_WIDTH, std::max(window->width, 1), EGL_HEIGHT, std::max(window->height, 1),
                               EGL_NONE};
        EGLSurface surface = config ? eglCreatePbufferSurface(g_display.Get(), *config, size) : EGL_NO_SURFACE;
        if (surface == EGL_NO_SURFACE) {
            SetLastError(kErrorInvalidPixelFormat);
            return nullptr;
        }
        window->surface = surface;
        window->config = *config;
    }
    const EGLint compatibility[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                    EGL_NONE};
    EGLContext egl = eglCreateContext(g_display.Get(), window->config, EGL_NO_CONTEXT, compatibility);
    if (egl == EGL_NO_CONTEXT) {
        SetLastError(kErrorInvalidPixelFormat);
        return nullptr;
    }
    auto* context = new RenderingContext{dc, egl, window->config};
    g_contexts.insert(context);
    return context;
}

BOOL wglDeleteContext(HGLRC context) {
    if (!g_contexts.erase(context)) {
        SetLastError(kErrorInvalidHandle);
        return 0;
    }
    if (g_current == context) wglMakeCurrent(nullptr, nullptr);
    eglDestroyContext(g_display.Get(), context->context);
    delete context;
    return 1;
}

BOOL wglMakeCurrent(HDC dc, HGLRC context) {
    if (!context) {
        if (g_current) eglMakeCurrent(g_display.Get(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        g_current = nullptr;
        g_current_window = nullptr;
        return 1;
    }
    if (!g_contexts.contains(context) || !IsDeviceContext(dc) || !g_windows.contains(dc->window)) {
        SetLastError(kErrorInvalidHandle);
        return 0;
    }
    if (!dc->window->surface || dc->window->config != context->config) {
        SetLastError(kErrorInvalidPixelFormat);
        return 0;
    }
    if (!eglMakeCurrent(g_display.Get(), dc->window->surface, dc->window->surface, context->context)) return 0;
    context->dc = dc;
    g_current = context;
    g_current_window = dc->window;
    return 1;
}

HGLRC wglGetCurrentContext() { return g_current; }
HDC wglGetCurrentDC() { return g_current ? g_current->dc : nullptr; }

HPALETTE CreatePalette(const LOGPALETTE* palette) {
    if (!palette) return nullptr;
    auto* object = new PaletteObject;
    object->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    KeepGdiObject(object);
    return object;
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
    if (!IsDeviceContext(dc) || !dynamic_cast<PaletteObject*>(palette) || !IsGdiObject(palette)) return nullptr;
    HPALETTE previous = dc->palette;
    dc->palette = palette;
    return previous;
}

UINT RealizePalette(HDC dc) {
    if (!IsDeviceContext(dc) || !dc->palette) return 0;
    return static_cast<UINT>(static_cast<PaletteObject*>(dc->palette)->entries.size());
}

std::vector<PALETTEENTRY> GetPaletteEntriesForTesting(HPALETTE palette) {
    auto* object = IsGdiObject(palette) ? dynamic_cast<PaletteObject*>(palette) : nullptr;
    return object ? object->entries : std::vector<PALETTEENTRY>{};
}

BOOL DeleteObject(HGDIOBJ object) {
    if (!IsGdiObject(object)) return 0;
    if (auto* font = dynamic_cast<FontObject*>(object); font && font->stock) return 1;
    g_objects.erase(object);
    delete object;
    return 1;
}
