// The recording device context.
#include "gdi.h"

#include <utility>

#include "dialogs.h"
#include "window_records.h"

qxwin::DrawOp CDC::op(qxwin::DrawOp::Kind kind) const {
    qxwin::DrawOp op;
    op.kind = kind;
    op.pen_style = pen_->style;
    op.pen_width = pen_->width;
    op.pen_color = pen_->color;
    op.brush_hollow = brush_->hollow;
    op.brush_color = brush_->color;
    op.text_color = text_color_;
    op.background_mode = background_mode_;
    return op;
}

void CDC::record(qxwin::DrawOp op) {
    if (WindowRecord* w = qxwin::record_of(window_)) w->painting.push_back(std::move(op));
}

CPoint CDC::MoveTo(int x, int y) { return std::exchange(position_, CPoint(x, y)); }

BOOL CDC::LineTo(int x, int y) {
    qxwin::DrawOp line = op(qxwin::DrawOp::Kind::Line);
    line.points = {position_, CPoint(x, y)};
    record(std::move(line));
    position_ = CPoint(x, y);
    return TRUE;
}

void CDC::record_box(qxwin::DrawOp::Kind kind, int left, int top, int right, int bottom) {
    qxwin::DrawOp box = op(kind);
    box.points = {CPoint(left, top), CPoint(right, bottom)};
    record(std::move(box));
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
    record_box(qxwin::DrawOp::Kind::Rectangle, left, top, right, bottom);
    return TRUE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom) {
    record_box(qxwin::DrawOp::Kind::Ellipse, left, top, right, bottom);
    return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count) {
    if (!points || count < 2) return FALSE;
    qxwin::DrawOp p = op(qxwin::DrawOp::Kind::Polygon);
    p.points.assign(points, points + count);
    record(std::move(p));
    return TRUE;
}

BOOL CDC::Polyline(const POINT* points, int count) {
    if (!points || count < 2) return FALSE;
    qxwin::DrawOp p = op(qxwin::DrawOp::Kind::Polyline);
    p.points.assign(points, points + count);
    record(std::move(p));
    return TRUE;
}

BOOL CDC::TextOut(int x, int y, const std::wstring& text) {
    qxwin::DrawOp t = op(qxwin::DrawOp::Kind::Text);
    t.points = {CPoint(x, y)};
    t.text = text;
    record(std::move(t));
    return TRUE;
}

void CDC::FillSolidRect(LPCRECT r, COLORREF color) {
    if (!r) return;
    CBrush fill(color);
    CBrush* old = SelectObject(&fill);
    record_box(qxwin::DrawOp::Kind::Fill, r->left, r->top, r->right, r->bottom);
    SelectObject(old);
}

CPen* CDC::SelectObject(CPen* pen) { return std::exchange(pen_, pen ? pen : &default_pen_); }
CBrush* CDC::SelectObject(CBrush* brush) { return std::exchange(brush_, brush ? brush : &default_brush_); }

CGdiObject* CDC::SelectStockObject(int index) {
    static CBrush null_brush = [] {
        CBrush b;
        b.hollow = true;
        return b;
    }();
    static CBrush white_brush(RGB(255, 255, 255));
    static CPen null_pen(PS_NULL, 0, 0);
    static CPen black_pen(PS_SOLID, 1, RGB(0, 0, 0));
    switch (index) {
        case NULL_BRUSH:
            return SelectObject(&null_brush);
        case WHITE_BRUSH:
            return SelectObject(&white_brush);
        case NULL_PEN:
            return SelectObject(&null_pen);
        case BLACK_PEN:
            return SelectObject(&black_pen);
        default:
            return nullptr;
    }
}

int CDC::SetBkMode(int mode) { return std::exchange(background_mode_, mode); }
COLORREF CDC::SetTextColor(COLORREF color) { return std::exchange(text_color_, color); }

CPaintDC::CPaintDC(CWnd* window) : CDC(window ? window->m_hWnd : nullptr) {
    if (WindowRecord* w = qxwin::record_of(window ? window->m_hWnd : nullptr)) w->painting.clear();
}
