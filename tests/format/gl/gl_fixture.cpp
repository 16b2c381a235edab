// Off-screen scenes for the rendering tests.
#include "gl_fixture.h"

#include <cstdlib>

// Mesa's software driver keeps allocations of its own for the life of the process: leaks found in its libraries are
// not the library's.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n"
           "leak:libgallium\n";
}

OffscreenScene::OffscreenScene(int width, int height, Rgb clear)
    : width_(width), height_(height), window_(CreateOffscreenWindow(width, height)), viewport_(new GLViewportWin) {
    viewport_->window = window_;
    for (int i = 0; i < 3; ++i) viewport_->clear_colour[i] = clear[i] / 255.0f;
    scene_.viewports.Add(viewport_);
    scene_.current_viewport = 1;
    ok_ = viewport_->Create();
}

OffscreenScene::~OffscreenScene() {
    scene_.entities.DeleteAll();  // entities may need the context to free their lists
    scene_.viewports.DeleteAll();
    DestroyWindow(window_);
}

int32_t OffscreenScene::AddMaterial(Rgb colour) {
    if (!scene_.materials.materials) scene_.materials.materials = new GLObjectArray;
    auto* material = new GLMaterial;
    for (int i = 0; i < 3; ++i) material->diffuse[i] = colour[i] / 255.0f;
    return scene_.materials.materials->Add(material) - 1;
}

void OffscreenScene::Render(int mode) {
    viewport_->MakeCurrent();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    scene_.materials.SelectMaterial(-2);  // nothing current: the first selection applies
    for (int32_t i = 0; i < scene_.entities.GetCount(); ++i) {
        static_cast<GLEntity*>(scene_.entities.GetAt(i))->Render(mode, scene_.materials);
    }
    glFinish();
    ReadPixels();
}

void OffscreenScene::ReadPixels() {
    pixels_.assign(static_cast<size_t>(width_) * height_ * 3, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, pixels_.data());
}

Rgb OffscreenScene::Pixel(int x, int y) const {
    const size_t at = (static_cast<size_t>(y) * width_ + x) * 3;
    return {pixels_[at], pixels_[at + 1], pixels_[at + 2]};
}

bool Near(Rgb a, Rgb b, int tolerance) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    }
    return true;
}

void ExpectNear(const GLVector& a, const GLVector& b, double tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}
