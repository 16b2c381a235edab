// The teapot: a body and lid turned about the vertical axis, with a handle and a spout as tubes along curves. Its
// base stands at the origin, its up axis is -Z (upright after the entity turns it about X), the body's radius is 1;
// the size scales it. Each form is compiled once per rendering context into a display list.
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "format/gl/gl_library.h"
#include "format/gl/gl_solids.h"

namespace {

struct Profile {
    double r, h;
};

const Profile kBodyAndLid[] = {
    {0, 0},       {0.9, 0},     {1.15, 0.15}, {1.3, 0.45}, {1.3, 0.8}, {1.15, 1.1}, {0.85, 1.25},
    {0.75, 1.32}, {0.45, 1.42}, {0.12, 1.5},  {0.1, 1.62}, {0.2, 1.7}, {0.12, 1.8}, {0, 1.82},
};

constexpr double kPi = std::numbers::pi;

// A vertex of the teapot from its own co-ordinates: x, the side y, the height h.
void Put(double x, double y, double h, double nx, double ny, double nh) {
    glNormal3d(nx, ny, -nh);
    glVertex3d(x, y, -h);
}

void TurnedSurface(int slices) {
    for (size_t k = 0; k + 1 < std::size(kBodyAndLid); ++k) {
        const Profile a = kBodyAndLid[k], b = kBodyAndLid[k + 1];
        double nr = b.h - a.h, nh = a.r - b.r;
        const double length = std::hypot(nr, nh);
        nr /= length, nh /= length;
        glBegin(GL_QUAD_STRIP);
        for (int s = 0; s <= slices; ++s) {
            const double phi = 2 * kPi * s / slices, c = std::cos(phi), si = std::sin(phi);
            Put(a.r * c, a.r * si, a.h, nr * c, nr * si, nh);
            Put(b.r * c, b.r * si, b.h, nr * c, nr * si, nh);
        }
        glEnd();
    }
}

// A tube of a radius that runs from r0 to r1 along a centre curve in the plane y = 0.
template <class Centre>
void Tube(Centre centre, double r0, double r1, int steps, int slices) {
    auto ring = [&](int i, int s, double& x, double& h, double n[3]) {
        const double t = static_cast<double>(i) / steps, dt = 1e-4;
        const auto [cx, ch] = centre(t);
        const auto [ax, ah] = centre(std::max(0.0, t - dt));
        const auto [bx, bh] = centre(std::min(1.0, t + dt));
        double tx = bx - ax, th = bh - ah;
        const double length = std::hypot(tx, th);
        tx /= length, th /= length;
        const double a = 2 * kPi * s / slices, radius = r0 + (r1 - r0) * t;
        n[0] = std::cos(a) * -th, n[1] = std::sin(a), n[2] = std::cos(a) * tx;
        x = cx + radius * n[0], h = ch + radius * n[2];
        return radius * n[1];
    };
    for (int i = 0; i < steps; ++i) {
        glBegin(GL_QUAD_STRIP);
        for (int s = 0; s <= slices; ++s) {
            for (int j : {i, i + 1}) {
                double x, h, n[3];
                const double y = ring(j, s, x, h, n);
                Put(x, y, h, n[0], n[1], n[2]);
            }
        }
        glEnd();
    }
}

void Teapot(int grid) {
    TurnedSurface(2 * grid);
    Tube(
        [](double t) {
            return std::pair{-1.2 - 0.4 * std::cos(kPi * (t - 0.5)), 0.7 + 0.4 * std::sin(kPi * (t - 0.5))};
        },
        0.1, 0.1, grid, grid / 2 + 2);
    Tube([](double t) { return std::pair{1.1 + 0.8 * t, 0.4 + 0.8 * t * std::sqrt(t)}; }, 0.25, 0.1, grid, grid);
}

struct TeapotLists {
    HGLRC context = nullptr;
    GLuint solid = 0;
    GLuint wire = 0;
};

TeapotLists g_lists;

GLuint Compile(int grid, bool solid) {
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glPushAttrib(GL_POLYGON_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, solid ? GL_FILL : GL_LINE);
    Teapot(grid);
    glPopAttrib();
    glEndList();
    return list;
}

}  // namespace

void DrawTeapot(double size, bool solid) {
    // Display lists belong to the context they were made in: another current context gets lists of its own.
    if (g_lists.context != wglGetCurrentContext()) g_lists = {wglGetCurrentContext(), 0, 0};
    GLuint& list = solid ? g_lists.solid : g_lists.wire;
    if (list == 0) list = Compile(solid ? 14 : 10, solid);
    glPushMatrix();
    glScaled(size, size, size);
    glCallList(list);
    glPopMatrix();
}

void ForgetTeapotLists() { g_lists = {}; }
