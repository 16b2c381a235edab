// The front view and the section of the roof-window dialog, in integer pixels.
#include "rwin/preview.h"

#include <cmath>

#include "rwin/type_code.h"

namespace {

constexpr int kMarkerHalf = 8;   // s
constexpr int kMarkerInner = 7;  // t
constexpr double kRadiansPerDegree = 0.017453292522222223;
constexpr COLORREF kRoofColour = RGB(255, 0, 255);

int Trunc(double value) { return static_cast<int>(value); }

void Segment(CDC& dc, int x1, int y1, int x2, int y2) {
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

void CrossMarker(CDC& dc, int x, int y, COLORREF colour) {
    CPen pen(PS_SOLID, 1, colour);
    CPen* old = dc.SelectObject(&pen);
    const int s = kMarkerHalf, t = kMarkerInner;
    Segment(dc, x - s, y + s, x + s, y - s);
    Segment(dc, x + s, y + s, x - s, y - s);
    Segment(dc, x - s, y + t, x + t, y - s);
    Segment(dc, x + s, y + t, x - t, y - s);
    Segment(dc, x - t, y + s, x + s, y - t);
    Segment(dc, x + t, y + s, x - s, y - t);
    dc.SelectObject(old);
}

RECT MarkerArea(POINT p) { return {p.x - kMarkerHalf, p.y - kMarkerHalf, p.x + kMarkerHalf, p.y + kMarkerHalf}; }

// The section's rotation by K about the pivot, truncated to whole pixels.
struct Rotation {
    double x0, y0, cos_k, sin_k;
    POINT operator()(double x, double y) const {
        return {Trunc(x0 + (x - x0) * cos_k - (y - y0) * sin_k), Trunc(y0 + (x - x0) * sin_k + (y - y0) * cos_k)};
    }
};

}  // namespace

void DrawFrontView(CDC& dc, const RECT& frame, const preview_state& state, RECT& area9, RECT& area10) {
    const int left = frame.left, top = frame.top, width = frame.right - frame.left, height = frame.bottom - frame.top;
    const int t = width * 45 / 100, u = height * 7 / 10, v = left + width * 25 / 100, o = top + height / 10;
    const int m = o + u, px = v + t / 2, py = o + u / 2, e = t / 10, h = e * 10 / 14, k1 = t * 10 / 35, g = u / 15;
    CPen blue(PS_SOLID, 1, RGB(0, 0, 255)), red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* old = dc.SelectObject(&blue);
    DrawBox(dc, v, o, v + t, m);
    if (state.detail) {
        DrawBox(dc, v + e, o + e, v + t - e, m - e);
        DrawTypeElements(dc, v + e, o + e, v + t - e, m - e, px, py, state.code);
    }
    dc.SelectObject(&red);
    // The height of the window on its right, the width below it.
    Segment(dc, v + t + k1, o, v + t + k1 + t / 3, o);
    Segment(dc, v + t + k1, m, v + t + k1 + t / 3, m);
    const int x3 = v + t + k1 + Trunc(t / 3.0 * 4 / 5);
    Segment(dc, x3, o, x3, m);
    Segment(dc, x3 - h, o - h, x3 + h, o + h);
    Segment(dc, x3 - h, m - h, x3 + h, m + h);
    Segment(dc, v, m + g, v, m + g + u / 5);
    Segment(dc, v + t, m + g, v + t, m + g + u / 5);
    const int y3 = m + g + Trunc(u / 5.0 * 4 / 5);
    Segment(dc, v, y3, v + t, y3);
    Segment(dc, v - h, y3 + h, v + h, y3 - h);
    Segment(dc, v + t - h, y3 + h, v + t + h, y3 - h);
    dc.SelectObject(old);

    const POINT corner{v, m}, middle{v + t / 2, m};
    area9 = MarkerArea(corner);
    area10 = MarkerArea(middle);
    CrossMarker(dc, corner.x, corner.y, state.side ? kMarkerRed : state.colours[0]);
    CrossMarker(dc, middle.x, middle.y, state.side ? state.colours[0] : kMarkerRed);

    if (state.detail) {
        // The frame's width at the window's left.
        old = dc.SelectObject(&red);
        const int y6 = o + u * 6 / 10;
        Segment(dc, v - 4 * e, y6, v + e + h, y6);
        Segment(dc, v - h, y6 + h, v + h, y6 - h);
        Segment(dc, v + e - h, y6 + h, v + e + h, y6 - h);
        dc.SelectObject(old);
    }
}

void DrawSideView(CDC& dc, const RECT& frame, const preview_state& state, RECT& area11, RECT& area12, RECT& area13) {
    area11 = area12 = area13 = RECT{0, 0, 0, 0};
    const int xl = frame.left, yb = frame.bottom, xr = frame.right;
    const int width = xr - xl, height = yb - frame.top;
    const int F = width * 95 / 100, G = height * 10 / 30;
    if (F <= 0 || G <= 0) return;
    const int X0 = xl + width / 7, Y0 = yb - height / 10, N = Y0 - G / 4;
    const double a = std::atan(static_cast<double>(G) / F);
    const double K = (6 - a * 114.5915590112021) * kRadiansPerDegree;
    const int U = X0 + 4 * F / 10, P = X0 + 2 * F / 3, V = X0 + 3 * F / 10, k = (G + F) / 52;
    const Rotation rotate{static_cast<double>(X0), static_cast<double>(Y0), std::cos(K), std::sin(K)};
    const auto line = [&](double x1, double y1, double x2, double y2) {
        dc.MoveTo(rotate(x1, y1));
        dc.LineTo(rotate(x2, y2));
    };
    const auto across = [&](double x, double y) { line(x - k, y + k, x + k, y - k); };  // tick of a horizontal line
    const auto along = [&](double x, double y) { line(x - k, y - k, x + k, y + k); };   // tick of a vertical line

    CPen roof(PS_SOLID, 1, kRoofColour), blue(PS_SOLID, 1, RGB(0, 0, 255)), red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* old = dc.SelectObject(&roof);
    line(P, N, X0 + F, N);
    line(X0, N, U, N);
    double Q = P, Wl = U;  // the upper and lower reveal's foot on the underside
    const bool underside = state.thickness > 0;
    if (underside) {
        if (state.position == 1 || state.position == 2) Q = (1.570796327 - a) * G / 3 + 0.667 * F + X0;
        line(Q, Y0, X0 + F, Y0);
        line(P, N, Q, Y0);
        if (state.position == 1 || state.position == 3) Wl = X0 + 2 + 0.4 * F - 0.5 * G * a;
        line(X0, Y0, Wl, Y0);
        line(U, N, Wl, Y0);
    }
    const int y_foot = Y0 - 12 * G / 10;  // the dimension from the foot point to the window's lower edge
    if (state.detail) {
        dc.SelectObject(&blue);
        line(U, N, U, Y0 - G);
        line(U, Y0 - G, P, Y0 - G);
        line(U, Y0 - 7 * G / 8, P, Y0 - 7 * G / 8);
        line(P, N, P, Y0 - G);
        dc.SelectObject(&red);
        line(V, y_foot, U, y_foot);
        line(V, Y0 - G, V, Y0 - 13 * G / 10);
        line(U, Y0 - 11 * G / 10, U, Y0 - 13 * G / 10);
        across(V, y_foot);
        across(U, y_foot);
        const int xv = X0 + F / 10, y_frame = Y0 - 7 * G / 8;
        line(xv, N + 2 * k, xv, y_frame);
        line(xv - 2 * k, y_frame, V, y_frame);
        along(xv, N + 2 * k);
        along(xv, y_frame);
        const int xw = X0 + 31 * F / 40;
        line(xw, Y0 - G, xw, y_frame);
        line(X0 + 28 * F / 40, Y0 - G, X0 + 33 * F / 40, Y0 - G);
        line(X0 + 28 * F / 40, y_frame, X0 + 33 * F / 40, y_frame);
        along(xw, Y0 - G);
        along(xw, y_frame);
    } else {
        dc.SelectObject(&red);
        line(V, y_foot, U, y_foot);
        line(V, Y0 - G / 2, V, Y0 - 13 * G / 10);
        line(U, Y0 - G / 2, U, Y0 - 13 * G / 10);
        across(V, y_foot);
        across(U, y_foot);
    }

    const POINT lower_points[3] = {rotate(Wl, Y0), rotate(U, N), rotate(V, N)};
    if (state.heights) {
        // Both heights from the floor line, unrotated, at xa (the height reference) and xb (the upper point).
        dc.SelectObject(&red);
        const POINT upper = underside ? rotate(Q, Y0) : rotate(P, N);
        const POINT lower = lower_points[state.height_ref >= 0 && state.height_ref <= 2 ? state.height_ref : 0];
        const int yf = yb - height / 8, xa = Trunc(xl + width * 0.55), xb = xr - width / 15;
        for (const auto& [point, x] : {std::pair{lower, xa}, std::pair{upper, xb}}) {
            Segment(dc, point.x + k, point.y, x, point.y);
            Segment(dc, x - 2 * k, point.y, x - 2 * k, yf);
            Segment(dc, x - 3 * k, yf - k, x - 2 * k, yf);
            Segment(dc, x - k, yf - k, x - 2 * k, yf);
        }
    }
    dc.SelectObject(old);

    RECT* areas[3] = {&area11, &area12, &area13};
    for (int marker = underside ? 0 : 1; marker < 3; ++marker) {
        const POINT p = lower_points[marker];
        *areas[marker] = MarkerArea(p);
        CrossMarker(dc, p.x, p.y, state.height_ref == marker ? kMarkerRed : state.colours[1 + marker]);
    }
}

int HitArea(const RECT (&areas)[15], POINT point) {
    for (int k = 1; k <= 14; ++k) {
        const RECT& r = areas[k];
        if (r.left < point.x && point.x < r.right && r.top < point.y && point.y < r.bottom) return k;
    }
    return 0;
}
