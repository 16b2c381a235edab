// Scenes drawn off-screen and checked by what must hold of their pixels; picking by selection names; the window
// viewport's pixel-format choice, palette, sizes and snapshot.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include "format/gl/gl_solids.h"
#include "format/gl/gl_text.h"
#include "gl_fixture.h"

namespace {

const Rgb kBlue = {0, 0, 255};
const Rgb kRed = {255, 0, 0};
const Rgb kGreen = {0, 255, 0};

GLFace4* Square(double x0, double y0, double x1, double y1, int32_t material) {
    auto* quad = new GLFace4;
    quad->vertices[0].Set(x0, y0, 0);
    quad->vertices[1].Set(x1, y0, 0);
    quad->vertices[2].Set(x1, y1, 0);
    quad->vertices[3].Set(x0, y1, 0);
    quad->SetFaceNormal(kGLAxisZ);
    quad->SetMaterial(material);
    return quad;
}

// Every pixel whose centre lies clearly inside the box has the colour, every one clearly outside the clear colour.
void ExpectBoxPainted(const OffscreenScene& view, double x0, double y0, double x1, double y1, Rgb colour,
                      Rgb clear = kBlue) {
    const double margin = 1.5 * 2.0 / view.width();
    int inside = 0;
    for (int y = 0; y < view.height(); ++y) {
        for (int x = 0; x < view.width(); ++x) {
            const double vx = view.ViewX(x), vy = view.ViewY(y);
            const bool in = vx > x0 + margin && vx < x1 - margin && vy > y0 + margin && vy < y1 - margin;
            const bool out = vx < x0 - margin || vx > x1 + margin || vy < y0 - margin || vy > y1 + margin;
            if (in) {
                ++inside;
                ASSERT_TRUE(Near(view.Pixel(x, y), colour)) << x << "," << y;
            } else if (out) {
                ASSERT_TRUE(Near(view.Pixel(x, y), clear)) << x << "," << y;
            }
        }
    }
    EXPECT_GT(inside, 0);
}

}  // namespace

TEST_F(GLLibraryTest, ColouredFaceFillsItsProjectedOutline) {
    OffscreenScene view;
    ASSERT_TRUE(view.ok());
    const int32_t red = view.AddMaterial(kRed);
    view.Add(Square(-0.5, -0.25, 0.75, 0.5, red));
    view.Render(kGLDrawColour);
    ExpectBoxPainted(view, -0.5, -0.25, 0.75, 0.5, kRed);
}

// A triangle with per-vertex materials drawn with its edge flags (mode 0) still fills its inside.
TEST_F(GLLibraryTest, TriangleWithVertexNormalsDrawsInColourMode) {
    OffscreenScene view;
    ASSERT_TRUE(view.ok());
    const int32_t green = view.AddMaterial(kGreen);
    auto* face = view.Add(new GLFace);
    face->vertices[0].Set(-0.8, -0.8, 0);
    face->vertices[1].Set(0.8, -0.8, 0);
    face->vertices[2].Set(-0.8, 0.8, 0);
    face->SetVertexNormals({kGLAxisZ, kGLAxisZ, kGLAxisZ});
    face->SetMaterial(green);
    view.Render(kGLDrawColourEdges);
    EXPECT_TRUE(Near(view.Pixel(16, 16), kGreen));
    EXPECT_TRUE(Near(view.Pixel(56, 56), kBlue));
}

// A teapot lit from +X is brighter on its right half than on its left half.
TEST_F(GLLibraryTest, LitTeapotIsBrighterOnTheLitSide) {
    OffscreenScene view(96, 96, {0, 0, 0});
    ASSERT_TRUE(view.ok());
    const int32_t white = view.AddMaterial({230, 230, 230});
    view.Add(new GLTeaPot(GLVector(0, -0.4, 0), 0.4, white, white));
    auto* light = new GLDirectionLight;
    light->number = 0;
    light->position.Set(1, 0, 0.2);
    light->colours.ambient[0] = light->colours.ambient[1] = light->colours.ambient[2] = 0;
    view.scene().others.Add(light);
    glEnable(GL_LIGHTING);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    light->ApplyPosition();
    view.Render(kGLDrawMaterial);
    double left = 0, right = 0;
    int left_count = 0, right_count = 0, covered = 0;
    for (int y = 0; y < view.height(); ++y) {
        for (int x = 0; x < view.width(); ++x) {
            const Rgb p = view.Pixel(x, y);
            const int brightness = p[0] + p[1] + p[2];
            if (brightness == 0 && view.Pixel(x, y) == Rgb{0, 0, 0}) continue;
            ++covered;
            if (view.ViewX(x) > 0.15) right += brightness, ++right_count;
            if (view.ViewX(x) < -0.15) left += brightness, ++left_count;
        }
    }
    ASSERT_GT(covered, 300);
    ASSERT_GT(right_count, 0);
    ASSERT_GT(left_count, 0);
    EXPECT_GT(right / right_count, 2 * (left / left_count));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));  // the teapot gave back the state it changed
}

TEST_F(GLLibraryTest, MeshStripsFillTheirGrid) {
    OffscreenScene view;
    ASSERT_TRUE(view.ok());
    const int32_t red = view.AddMaterial(kRed);
    auto* mesh = view.Add(new GLMesh);
    mesh->vertices = new GLPointArray(0, 10);
    mesh->normals = new GLPointArray(0, 10);
    mesh->indices = new GLUIntArray(0, 10);
    // A 3 by 3 grid of points over [-0.6, 0.6] x [-0.4, 0.4]; two strips of three pairs each.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            mesh->vertices->Add(GLVector(-0.6 + 0.6 * column, -0.4 + 0.4 * row, 0));
            mesh->normals->Add(kGLAxisZ);
        }
    }
    for (int strip = 0; strip < 2; ++strip) {
        for (int column = 0; column < 3; ++column) {
            mesh->indices->Add(static_cast<uint32_t>(strip * 3 + column));
            mesh->indices->Add(static_cast<uint32_t>((strip + 1) * 3 + column));
        }
    }
    mesh->strip_count = 2;
    mesh->pairs_per_strip = 3;
    mesh->material = red;
    view.Render(kGLDrawColour);
    ExpectBoxPainted(view, -0.6, -0.4, 0.6, 0.4, kRed);
}

TEST_F(GLLibraryTest, ShellAndPolygonArrayDrawIndexedQuadsAndPolygons) {
    OffscreenScene view;
    ASSERT_TRUE(view.ok());
    const int32_t green = view.AddMaterial(kGreen);
    for (GLShell* shell : {static_cast<GLShell*>(new GLShell), static_cast<GLShell*>(new GLPolygonArray)}) {
        view.Add(shell);
        const double x = dynamic_cast<GLPolygonArray*>(shell) ? 0.1 : -0.9;
        shell->vertices = new GLPointArray(0, 10);
        shell->indices = new GLUIntArray(0, 10);
        for (const auto& [px, py] : {std::pair{0.0, 0.0}, {0.8, 0.0}, {0.8, 0.5}, {0.0, 0.5}}) {
            shell->vertices->Add(GLVector(x + px, py, 0));
        }
        for (uint32_t i = 0; i < 4; ++i) shell->indices->Add(i);
        shell->index_count = 4;
        shell->material = green;
    }
    view.Render(kGLDrawColour);
    EXPECT_TRUE(Near(view.Pixel(16, 40), kGreen));
    EXPECT_TRUE(Near(view.Pixel(48, 40), kGreen));
    EXPECT_TRUE(Near(view.Pixel(32, 16), kBlue));
}

// The text's ink lies inside its layout box, and there is ink.
TEST_F(GLLibraryTest, TextInkLiesInsideItsLayoutBox) {
    OffscreenScene view(128, 64);
    ASSERT_TRUE(view.ok());
    const int32_t red = view.AddMaterial(kRed);
    view.scene().text_styles.Add(new GLTextStyle);
    auto* text = view.Add(new GLText(L"Wall 12", red));
    text->position.Set(-0.9, -0.2, 0);
    text->height = 0.4;
    const GLExtents box = text->GetExtents();
    ASSERT_FALSE(box.IsEmpty());
    EXPECT_GT(box.maximum.x, -0.2);
    view.Render(kGLDrawColour);
    const double px = 2.0 / view.width() * 1.5, py = 2.0 / view.height() * 1.5;
    int ink = 0;
    for (int y = 0; y < view.height(); ++y) {
        for (int x = 0; x < view.width(); ++x) {
            if (Near(view.Pixel(x, y), kBlue, 8)) continue;
            ++ink;
            EXPECT_GE(view.ViewX(x), box.minimum.x - px);
            EXPECT_LE(view.ViewX(x), box.maximum.x + px);
            EXPECT_GE(view.ViewY(y), box.minimum.y - py);
            EXPECT_LE(view.ViewY(y), box.maximum.y + py);
        }
    }
    EXPECT_GT(ink, 100);
    // Drawn again from its display list, after a new text: the new text shows.
    text->SetText(L"");
    view.Render(kGLDrawColour);
    EXPECT_TRUE(Near(view.Pixel(20, 32), kBlue));
}

// Two viewports of one window: each draws into its own rectangle.
TEST_F(GLLibraryTest, TwoViewportsDrawIntoTheirRectangles) {
    OffscreenScene view(128, 64);
    ASSERT_TRUE(view.ok());
    const int32_t red = view.AddMaterial(kRed);
    const int32_t green = view.AddMaterial(kGreen);
    auto* second = new GLViewportWin;
    second->window = view.viewport().window;
    ASSERT_TRUE(second->Create());
    view.scene().viewports.Add(second);
    view.viewport().use_client_area = 0;
    second->use_client_area = 0;
    view.viewport().MakeCurrent();
    view.viewport().SetRect(0, 64, 0, 64);
    GLFace4* left = Square(-0.5, -0.5, 0.5, 0.5, red);
    GLFace4* right = Square(-0.5, -0.5, 0.5, 0.5, green);
    view.scene().entities.Add(left);
    view.scene().entities.Add(right);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    left->Draw(kGLDrawColour, view.scene().materials);
    glFinish();
    second->SetRect(64, 128, 0, 64);  // makes the second context current
    EXPECT_EQ(wglGetCurrentContext(), second->context);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    view.scene().materials.SelectMaterial(-2);
    right->Draw(kGLDrawColour, view.scene().materials);
    glFinish();
    view.ReadPixels();
    EXPECT_TRUE(Near(view.Pixel(32, 32), kRed));
    EXPECT_TRUE(Near(view.Pixel(96, 32), kGreen));
    EXPECT_TRUE(Near(view.Pixel(4, 4), kBlue));
    EXPECT_TRUE(Near(view.Pixel(124, 4), kBlue));
}

// Rendered for selection, a name entity tags the entities after it: a pick at a pixel answers the entity there.
TEST_F(GLLibraryTest, PickAtAPixelAnswersTheEntityDrawnThere) {
    OffscreenScene view;
    ASSERT_TRUE(view.ok());
    const int32_t red = view.AddMaterial(kRed);
    view.Add(new GLName(1));
    view.Add(Square(-0.9, -0.9, -0.1, 0.9, red));
    view.Add(new GLName(2));
    view.Add(Square(0.1, -0.9, 0.9, 0.9, red));
    view.Add(new GLName(3));
    auto* line = view.Add(new GLLine);
    line->start.Set(-1, 0.95, 0);
    line->end.Set(1, 0.95, 0);
    auto pick = [&](int x, int y) {
        GLuint hits[64] = {};
        glSelectBuffer(64, hits);
        glRenderMode(GL_SELECT);
        glInitNames();
        glPushName(0);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPickMatrix(x + 0.5, y + 0.5, 3, 3, viewport);
        glOrtho(-1, 1, -1, 1, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        for (int32_t i = 0; i < view.scene().entities.GetCount(); ++i) {
            static_cast<GLEntity*>(view.scene().entities.GetAt(i))->Render(kGLDrawColour, view.scene().materials);
        }
        const GLint count = glRenderMode(GL_RENDER);
        std::vector<GLuint> names;
        for (GLint h = 0, at = 0; h < count; ++h) {
            const GLuint depth = hits[at];
            names.push_back(hits[at + 2 + depth]);  // the name on top of the stack
            at += 3 + static_cast<GLint>(depth);
        }
        return names;
    };
    EXPECT_EQ(pick(16, 32), std::vector<GLuint>{1});
    EXPECT_EQ(pick(48, 32), std::vector<GLuint>{2});
    EXPECT_EQ(pick(32, 32), std::vector<GLuint>{});
    EXPECT_EQ(pick(32, 62), std::vector<GLuint>{3});
}

// Drawing gives back the lighting, line width and polygon modes it changes.
TEST_F(GLLibraryTest, DrawsRestoreTheStateTheyChange) {
    OffscreenScene view;
    ASSERT_TRUE(view.ok());
    GLArrow arrow;
    arrow.size = 10;
    GLSelectPoint marker(5);
    marker.size = 10;
    GLLine line;
    line.SetHighlighted(true);
    glEnable(GL_LIGHTING);
    glLineWidth(2);
    glPolygonMode(GL_FRONT, GL_LINE);
    glPolygonMode(GL_BACK, GL_POINT);
    for (GLEntity* e : std::initializer_list<GLEntity*>{&arrow, &marker, &line}) {
        e->Draw(kGLDrawColour, view.scene().materials);
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        GLfloat width;
        glGetFloatv(GL_LINE_WIDTH, &width);
        EXPECT_EQ(width, 2);
        GLint modes[2];
        glGetIntegerv(GL_POLYGON_MODE, modes);
        EXPECT_EQ(modes[0], GL_LINE);
        EXPECT_EQ(modes[1], GL_POINT);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A repeated selection and application issues no further OpenGL call: the colour stays what the first call set.
TEST_F(GLLibraryTest, MaterialLibraryAppliesOncePerChange) {
    OffscreenScene view;
    ASSERT_TRUE(view.ok());
    GLMatLib& library = view.scene().materials;
    view.AddMaterial(kRed);
    view.AddMaterial(kGreen);
    library.SelectMaterial(1);
    library.ApplyColour();
    glColor3f(0, 0, 1);  // a call of its own between two applications
    library.ApplyColour();
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[2], 1.0f);
    library.ApplyMaterial(GL_FRONT_AND_BACK);
    library.ApplyColour();
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[1], 1.0f);
    // A new material applied as material sets its defaults.
    GLMaterial fresh;
    fresh.Apply(GL_FRONT_AND_BACK);
    GLfloat value[4];
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, value);
    EXPECT_FLOAT_EQ(value[0], 0.2f);
    glGetMaterialfv(GL_BACK, GL_DIFFUSE, value);
    EXPECT_FLOAT_EQ(value[1], 0.8f);
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, value);
    EXPECT_FLOAT_EQ(value[2], 0.1f);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, value);
    EXPECT_FLOAT_EQ(value[0], 0);
    // An index past the materials throws out of the draw; at the count nothing is applied.
    library.SelectMaterial(2);
    EXPECT_NO_THROW(library.ApplyColour());
    library.SelectMaterial(3);
    EXPECT_THROW(library.ApplyColour(), GLException);
}

TEST_F(GLLibraryTest, DirectionLightSetsItsPositionAsADirection) {
    OffscreenScene view;
    ASSERT_TRUE(view.ok());
    GLDirectionLight light;
    light.number = 0;
    light.position.Set(0, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    light.ApplyPosition();
    GLfloat position[4], cutoff;
    glGetLightfv(GL_LIGHT0, GL_POSITION, position);
    glGetLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, &cutoff);
    EXPECT_EQ(position[2], 1.0f);
    EXPECT_EQ(position[3], 0.0f);
    EXPECT_EQ(cutoff, 180.0f);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    GLOmniLight unnumbered;  // light number -1: no OpenGL light to set
    unnumbered.ApplyPosition();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLLibraryTest, PolygonWithAHoleLeavesTheHoleClear) {
    OffscreenScene view;
    ASSERT_TRUE(view.ok());
    const int32_t red = view.AddMaterial(kRed);
    auto* polygon = view.Add(new GLPolygon(red));
    auto ring = [&](double r, uint8_t exterior) {
        auto* contour = new GLContour;
        contour->exterior = exterior;
        for (const auto& [x, y] : {std::pair{-r, -r}, {r, -r}, {r, r}, {-r, r}}) contour->AddPoint(GLVector(x, y, 0));
        polygon->contours.Add(contour);
    };
    ring(0.8, 1);
    ring(0.3, 0);
    view.Render(kGLDrawColourEdges);
    EXPECT_TRUE(Near(view.Pixel(32, 32), kBlue));
    EXPECT_TRUE(Near(view.Pixel(12, 32), kRed));
    EXPECT_TRUE(Near(view.Pixel(1, 1), kBlue));
    EXPECT_NE(polygon->display_list, 0u);
    view.Render(kGLDrawColourEdges);  // from the display list
    EXPECT_TRUE(Near(view.Pixel(12, 32), kRed));
}

TEST_F(GLLibraryTest, SnapshotWritesAPaddedBitmapOfTheClearColour) {
    OffscreenScene view(8, 8, {10, 20, 30});
    ASSERT_TRUE(view.ok());
    const std::string file = std::string(QX_TEST_TMP) + "/gl_snapshot.bmp";
    ASSERT_TRUE(view.viewport().SaveBitmap(0, 3, 0, 2, file.c_str()));
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 78u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(bytes[2], 78);
    EXPECT_EQ(bytes[10], 54);
    EXPECT_EQ(bytes[18], 3);
    EXPECT_EQ(bytes[22], 2);
    EXPECT_EQ(bytes[28], 24);
    EXPECT_EQ(bytes[34], 24);  // image size: two rows of 12 bytes
    EXPECT_EQ((std::vector<unsigned char>(bytes.begin() + 54, bytes.begin() + 57)),
              (std::vector<unsigned char>{30, 20, 10}));  // blue, green, red
    EXPECT_FALSE(view.viewport().SaveBitmap(3, 0, 0, 2, file.c_str()));
    EXPECT_FALSE(view.viewport().SaveBitmap(0, 3, 0, 2, (std::string(QX_TEST_TMP) + "/no/such/dir.bmp").c_str()));
    std::remove(file.c_str());
}

TEST_F(GLLibraryTest, PixelSizeAndAspects) {
    HWND window = CreateOffscreenWindow(400, 200);
    GLScene scene;
    EXPECT_EQ(scene.GetPixelSize(), 1);
    auto* camera = new GLCamera;
    camera->view_width = 100;
    camera->view_height = 50;
    scene.cameras.Add(camera);
    auto* viewport = new GLViewportWin;
    viewport->window = window;
    scene.viewports.Add(viewport);
    scene.current_camera = 1;
    EXPECT_EQ(scene.GetPixelSize(), 1);  // no current viewport
    scene.current_viewport = 1;
    EXPECT_DOUBLE_EQ(scene.GetPixelSize(), 0.5);
    scene.current_camera = 2;
    EXPECT_EQ(scene.GetCurrentCamera(), nullptr);

    int32_t flag = -1;
    viewport->use_client_area = 0;
    viewport->left = 0, viewport->right = 300, viewport->top = 0, viewport->bottom = 600;
    EXPECT_DOUBLE_EQ(viewport->GetAspectLong(flag), 2);
    EXPECT_EQ(flag, 0);
    viewport->right = 600, viewport->bottom = 300;
    EXPECT_DOUBLE_EQ(viewport->GetAspectLong(flag), 2);
    EXPECT_EQ(flag, 1);
    viewport->bottom = 0;
    EXPECT_DOUBLE_EQ(viewport->GetAspectLong(flag), 1);
    EXPECT_EQ(flag, 0);
    EXPECT_DOUBLE_EQ(viewport->GetAspect(), 1);
    scene.viewports.DeleteAll();
    DestroyWindow(window);
}

// An arrow's size is in pixels of the current view; the marker's too.
TEST_F(GLLibraryTest, MarkersTakeTheirSizeFromThePixelSize) {
    GLScene scene;
    HWND window = CreateOffscreenWindow(400, 200);
    auto* camera = new GLCamera;
    camera->view_width = 100;
    camera->view_height = 50;
    scene.cameras.Add(camera);
    auto* viewport = new GLViewportWin;
    viewport->window = window;
    scene.viewports.Add(viewport);
    scene.current_camera = scene.current_viewport = 1;
    GLArrow arrow;
    arrow.SetOwner(&scene);
    arrow.size = 30;
    EXPECT_TRUE(arrow.GetExtents().IsEmpty());  // not counted
    arrow.counts_in_extents = 1;
    GLExtents box = arrow.GetExtents();
    EXPECT_DOUBLE_EQ(box.maximum.x - box.minimum.x, 15);  // 15 long
    EXPECT_DOUBLE_EQ(box.maximum.y - box.minimum.y, 10);  // the head 10 wide
    GLVector points[7];
    arrow.Points(points);
    EXPECT_EQ(points[0], GLVector(0, 0, 0));         // the tip at the position
    EXPECT_DOUBLE_EQ(points[1].x, 5);                // the head 5 long
    EXPECT_DOUBLE_EQ(points[3].y - points[4].y, 5);  // the shaft 5 wide
    arrow.SetHidden(true);
    EXPECT_TRUE(arrow.GetExtents().IsEmpty());

    GLSelectPoint marker(4);
    marker.SetOwner(&scene);
    marker.size = 8;
    marker.counts_in_extents = 1;
    marker.position.Set(10, 0, 0);
    box = marker.GetExtents();
    EXPECT_DOUBLE_EQ(box.minimum.x, 8);
    EXPECT_DOUBLE_EQ(box.maximum.y, 2);
    scene.viewports.DeleteAll();
    DestroyWindow(window);
}

namespace {

PIXELFORMATDESCRIPTOR Format(DWORD flags, BYTE colour_bits, BYTE depth_bits) {
    PIXELFORMATDESCRIPTOR f{};
    f.nSize = sizeof f;
    f.nVersion = 1;
    f.dwFlags = flags;
    f.iPixelType = PFD_TYPE_RGBA;
    f.cColorBits = colour_bits;
    f.cRedBits = f.cGreenBits = f.cBlueBits = static_cast<BYTE>(colour_bits / 3);
    f.cDepthBits = depth_bits;
    return f;
}

constexpr DWORD kWindowGL = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;

class PixelFormatTest : public GLLibraryTest {
protected:
    ~PixelFormatTest() override {
        SetPixelFormatsForTesting(nullptr);
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Zumaro\\OpenGL");
    }
    // The format the window took when a viewport was created on it.
    int Chosen(const std::vector<PIXELFORMATDESCRIPTOR>& formats, bool* created = nullptr) {
        SetPixelFormatsForTesting(&formats);
        HWND window = CreateOffscreenWindow(16, 16);
        auto viewport = std::make_unique<GLViewportWin>();
        viewport->window = window;
        const bool ok = viewport->Create();
        if (created) *created = ok;
        HDC dc = GetDC(window);
        const int format = GetPixelFormat(dc);
        ReleaseDC(window, dc);
        viewport.reset();
        DestroyWindow(window);
        return format;
    }
    void SetUseHardware(BYTE value) {
        HKEY key;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Zumaro\\OpenGL", 0, nullptr, 0, KEY_WRITE, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, L"UseHardware", 0, REG_BINARY, &value, 1);
        RegCloseKey(key);
    }
};

}  // namespace

TEST_F(PixelFormatTest, SoftwareFirstUnlessTheSwitchAsksForHardware) {
    const std::vector<PIXELFORMATDESCRIPTOR> formats = {
        Format(kWindowGL, 16, 16),                       // too few colour bits
        Format(kWindowGL, 24, 24),                       // hardware
        Format(kWindowGL | PFD_GENERIC_FORMAT, 24, 24),  // software
    };
    bool created = false;
    EXPECT_EQ(Chosen(formats, &created), 3);
    EXPECT_TRUE(created);
    SetUseHardware(0);
    EXPECT_EQ(Chosen(formats), 3);
    SetUseHardware(1);
    EXPECT_EQ(Chosen(formats), 2);
    // No hardware format: the request with the generic flag picks the first fitting one.
    EXPECT_EQ(Chosen({formats[0], formats[2]}), 2);
}

TEST_F(PixelFormatTest, WithoutQualifyingFormatsTheRequestChooses) {
    const std::vector<PIXELFORMATDESCRIPTOR> formats = {
        Format(PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL, 24, 24),  // not double-buffered
        Format(kWindowGL, 24, 8),                                 // too little depth
    };
    EXPECT_EQ(Chosen(formats), 2);
    EXPECT_TRUE(qxwin::message_boxes().empty());
}

TEST_F(PixelFormatTest, NoFormatAtAllIsReported) {
    bool created = true;
    EXPECT_EQ(Chosen({}, &created), 0);
    EXPECT_FALSE(created);
    ASSERT_EQ(qxwin::message_boxes().size(), 1u);
    EXPECT_EQ(qxwin::message_boxes()[0].text, L"SetPixelFormat failed, Error:2000");
}

// An 8-bit format with red, green and blue bits 3, 3 and 2 gets the 3-3-2 palette with the system's static colours.
TEST_F(PixelFormatTest, PaletteFormatsGetTheLogicalPalette) {
    PIXELFORMATDESCRIPTOR f = Format(kWindowGL | PFD_GENERIC_FORMAT | PFD_NEED_PALETTE, 8, 16);
    f.cRedBits = 3, f.cRedShift = 0, f.cGreenBits = 3, f.cGreenShift = 3, f.cBlueBits = 2, f.cBlueShift = 6;
    const std::vector<PALETTEENTRY> entries = BuildPaletteEntries(f);
    ASSERT_EQ(entries.size(), 256u);
    auto rgb = [&](int i) { return Rgb{entries[i].peRed, entries[i].peGreen, entries[i].peBlue}; };
    EXPECT_EQ(rgb(7), (Rgb{255, 0, 0}));
    EXPECT_EQ(rgb(0xC0), (Rgb{0, 0, 255}));
    EXPECT_EQ(rgb(9), (Rgb{36, 36, 0}));
    EXPECT_EQ(rgb(3), (Rgb{128, 0, 0}));
    EXPECT_EQ(rgb(173), (Rgb{192, 192, 192}));
    EXPECT_EQ(rgb(236), (Rgb{166, 202, 240}));
    EXPECT_EQ(rgb(91), (Rgb{128, 128, 128}));

    const std::vector<PIXELFORMATDESCRIPTOR> formats = {f};
    SetPixelFormatsForTesting(&formats);
    HWND window = CreateOffscreenWindow(16, 16);
    auto viewport = std::make_unique<GLViewportWin>();
    viewport->window = window;
    EXPECT_TRUE(viewport->Create());
    const std::vector<PALETTEENTRY> made = GetPaletteEntriesForTesting(viewport->palette);
    ASSERT_EQ(made.size(), 256u);
    EXPECT_EQ(made[24].peGreen, 128);
    viewport.reset();
    DestroyWindow(window);
}
