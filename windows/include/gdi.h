// Painting: a device context that records what is drawn (lines, rectangles, polygons, ellipses, texts, fills) with
// the pen, brush and text settings of the moment. Each window keeps what its last paint drew; tests read it.
#pragma once

#include <string>
#include <vector>

#include "windows_types.h"

constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr int NULL_BRUSH = 5;
constexpr int NULL_PEN = 8;
constexpr int BLACK_PEN = 7;
constexpr int WHITE_BRUSH = 0;

struct CPoint : POINT {
    CPoint(LONG px = 0, LONG py = 0) : POINT{px, py} {}
};

struct CRect : RECT {
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(LONG l, LONG t, LONG r, LONG b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
    BOOL PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
};

class CGdiObject {
public:
    virtual ~CGdiObject() = default;
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) : style(style), width(width), color(color) {}
    BOOL CreatePen(int s, int w, COLORREF c) {
        style = s, width = w, color = c;
        return TRUE;
    }
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = RGB(0, 0, 0);
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF c) : color(c) {}
    BOOL CreateSolidBrush(COLORREF c) {
        color = c, hollow = false;
        return TRUE;
    }
    COLORREF color = RGB(255, 255, 255);
    bool hollow = false;
};

namespace qxwin {

// One recorded drawing call.
struct DrawOp {
    enum class Kind { Line, Rectangle, Polygon, Polyline, Ellipse, Text, Fill };
    Kind kind = Kind::Line;
    std::vector<POINT> points;  // Line: from, to; Rectangle, Ellipse, Fill: top left, bottom right; Text: origin
    std::wstring text;
    int pen_style = PS_SOLID, pen_width = 1;
    COLORREF pen_color = 0;
    bool brush_hollow = false;
    COLORREF brush_color = 0;
    COLORREF text_color = 0;
    int background_mode = OPAQUE;
};

}  // namespace qxwin

class CWnd;

// A device context of a window: what is drawn through it is added to the window's recorded painting.
class CDC {
public:
    explicit CDC(HWND window) : window_(window) {}
    virtual ~CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Polygon(const POINT* points, int count);
    BOOL Polyline(const POINT* points, int count);
    BOOL TextOut(int x, int y, const std::wstring& text);
    void FillSolidRect(LPCRECT r, COLORREF color);
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    // NULL_BRUSH, WHITE_BRUSH, NULL_PEN or BLACK_PEN; answers the object it replaces.
    CGdiObject* SelectStockObject(int index);
    int SetBkMode(int mode);
    COLORREF SetTextColor(COLORREF color);
    CPoint GetCurrentPosition() const { return position_; }

private:
    qxwin::DrawOp op(qxwin::DrawOp::Kind kind) const;
    void record(qxwin::DrawOp op);
    void record_box(qxwin::DrawOp::Kind kind, int left, int top, int right, int bottom);

    HWND window_;
    CPen default_pen_;
    CBrush default_brush_;
    CPen* pen_ = &default_pen_;
    CBrush* brush_ = &default_brush_;
    CPoint position_;
    int background_mode_ = OPAQUE;
    COLORREF text_color_ = RGB(0, 0, 0);
};

// The device context of a paint handler: begins the window's painting anew (what it drew before is dropped).
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* window);
};
