// Builders and measures for contour tests: contours from point lists, areas of flattened contours, lists as
// plain vectors.
#pragma once

#include <cmath>
#include <initializer_list>
#include <vector>

#include "toolkit/contour.h"
#include "toolkit/region.h"
#include "toolkit/toolkit_module.h"

namespace fixtures {

struct V {
    double x, y;
    int type = kContourVertex;
    int flags = 0;
};
// A middle point of an arc.
inline V M(double x, double y) { return {x, y, kContourArcMiddle, 0}; }

// An owned contour that frees itself.
struct Contour {
    contour c{};
    Contour() { ContourInit(&c); }
    Contour(std::initializer_list<V> vs) : Contour(std::vector<V>(vs)) {}
    explicit Contour(const std::vector<V>& vs) {
        ContourInit(&c);
        for (const V& v : vs) ContourAddVertex(&c, v.x, v.y, 0, v.type, v.flags);
    }
    Contour(const Contour&) = delete;
    Contour& operator=(const Contour&) = delete;
    ~Contour() { ContourFree(&c); }
    contour* operator&() { return &c; }
    const contour_vertex& operator[](int i) const { return ContourVertices(c)[i]; }
    int size() const { return c.count; }
};

struct List {
    contour_list l{};
    List() { ContourListInit(&l); }
    List(const List&) = delete;
    ~List() { ContourListFree(&l); }
    contour_list* operator&() { return &l; }
    int size() const { return l.count; }
    const contour& operator[](int i) const { return ContourListItems(l)[i]; }
};

inline std::vector<V> Rect(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};  // counter-clockwise
}

// The circle through three points (test's own, kept apart from the engine).
inline bool Circle(const contour_vertex& a, const contour_vertex& m, const contour_vertex& b, double* cx, double* cy,
                   double* r) {
    const double d = 2 * (a.x * (m.y - b.y) + m.x * (b.y - a.y) + b.x * (a.y - m.y));
    if (std::fabs(d) < 1e-12) return false;
    const double a2 = a.x * a.x + a.y * a.y, m2 = m.x * m.x + m.y * m.y, b2 = b.x * b.x + b.y * b.y;
    *cx = (a2 * (m.y - b.y) + m2 * (b.y - a.y) + b2 * (a.y - m.y)) / d;
    *cy = (a2 * (b.x - m.x) + m2 * (a.x - b.x) + b2 * (m.x - a.x)) / d;
    *r = std::hypot(a.x - *cx, a.y - *cy);
    return true;
}

// The contour as a polygon, each arc replaced by chords that stray at most `sagitta` from it.
inline std::vector<std::pair<double, double>> Flatten(const contour& c, double sagitta = 1e-7) {
    std::vector<std::pair<double, double>> pts;
    const int n = c.count;
    const contour_vertex* v = ContourVertices(c);
    for (int i = 0; i < n;) {
        pts.emplace_back(v[i].x, v[i].y);
        if (n > 2 && v[(i + 1) % n].type == kContourArcMiddle) {
            const contour_vertex &a = v[i], &m = v[(i + 1) % n], &b = v[(i + 2) % n];
            double cx, cy, r;
            if (Circle(a, m, b, &cx, &cy, &r)) {
                const double ccw = (m.x - a.x) * (b.y - a.y) - (m.y - a.y) * (b.x - a.x) > 0 ? 1 : -1;
                const double a0 = std::atan2(a.y - cy, a.x - cx);
                double sweep = ccw * (std::atan2(b.y - cy, b.x - cx) - a0);
                while (sweep <= 0) sweep += 2 * M_PI;
                while (sweep > 2 * M_PI) sweep -= 2 * M_PI;
                const double step = std::min(0.01, std::sqrt(8 * sagitta / r));
                const int k = std::max(2, static_cast<int>(std::ceil(sweep / step)));
                for (int j = 1; j < k; ++j) {
                    const double t = a0 + ccw * sweep * j / k;
                    pts.emplace_back(cx + r * std::cos(t), cy + r * std::sin(t));
                }
            }
            i += 2;
        } else {
            i += 1;
        }
    }
    return pts;
}

// Signed area, positive counter-clockwise.
inline double Area(const contour& c) {
    const auto p = Flatten(c);
    double s = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const auto& a = p[i];
        const auto& b = p[(i + 1) % p.size()];
        s += a.first * b.second - b.first * a.second;
    }
    return s / 2;
}

// Points the merge's message, print and user-break hooks at the test's; ResetToolkitModule puts them back.
inline void UseRegionHooks(const wchar_t* (*message)(int), void (*print)(const wchar_t*), int (*user_break)()) {
    g_contour_hooks.message = message;
    g_contour_hooks.print = print;
    g_contour_hooks.user_break = user_break;
}

inline double TotalArea(const List& l) {
    double s = 0;
    for (int i = 0; i < l.size(); ++i) s += Area(l[i]);
    return s;
}

}  // namespace fixtures
