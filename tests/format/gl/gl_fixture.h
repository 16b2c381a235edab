// The library loaded for each test, and an off-screen window with a viewport whose context draws a scene.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "format/gl/gl_library.h"
#include "format/gl/gl_scene.h"
#include "windows/recorded.h"

class GLLibraryTest : public ::testing::Test {
protected:
    // Message boxes logged afresh; the registry in a file of the test's own.
    // The software rasteriser draws on the calling thread: its worker threads, left to the end of the process, can
    // crash the leak checker's scan of the threads in the sanitizer build.
    GLLibraryTest() {
        qxwin::reset_windows_layer();
        setenv("QX_REGISTRY_FILE", (QX_TEST_TMP "/gl-registry-" + std::to_string(getpid()) + ".reg").c_str(), 1);
        setenv("LP_NUM_THREADS", "0", 1);
    }
    ObjectGLModule module_;
};

using Rgb = std::array<int, 3>;

// A scene drawn into an off-screen window with an orthographic view of x and y in [-1, 1].
class OffscreenScene {
public:
    explicit OffscreenScene(int width = 64, int height = 64, Rgb clear = {0, 0, 255});
    ~OffscreenScene();
    bool ok() const { return ok_; }
    GLScene& scene() { return scene_; }
    GLViewportWin& viewport() { return *viewport_; }
    // Adds a material of the given diffuse colour and answers its index.
    int32_t AddMaterial(Rgb colour);
    // Adds an entity owned by the scene.
    template <class T>
    T* Add(T* entity) {
        entity->SetOwner(&scene_);
        scene_.entities.Add(entity);
        return entity;
    }
    // Clears and renders every entity in the mode, with the projection set.
    void Render(int mode);
    Rgb Pixel(int x, int y) const;  // x from the left, y from the bottom
    void ReadPixels();
    // The pixel's centre in view co-ordinates.
    double ViewX(int x) const { return (x + 0.5) / width_ * 2 - 1; }
    double ViewY(int y) const { return (y + 0.5) / height_ * 2 - 1; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_, height_;
    HWND window_;
    GLScene scene_;
    GLViewportWin* viewport_;
    bool ok_ = false;
    std::vector<unsigned char> pixels_;
};

bool Near(Rgb a, Rgb b, int tolerance = 2);
void ExpectNear(const GLVector& a, const GLVector& b, double tolerance = 1e-9);
