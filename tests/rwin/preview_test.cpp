// The preview pictures: the front view and the section drawn into a memory device context for a table of frames,
// and the hit areas of the running dialog under each of the fourteen points.
#include "rwin/preview.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "apps/session.h"
#include "dcl/dialog_runtime.h"
#include "editor/input_queue.h"
#include "module_loading.h"
#include "rwin/rwin_dlg.h"
#include "rwin/rwin_module.h"
#include "windows/recorded.h"

namespace {

using Kind = qxwin::DrawOp::Kind;

struct Line {
    POINT from, to;
    COLORREF colour;
};

std::vector<Line> Lines(const CDC& dc) {
    std::vector<Line> lines;
    for (const qxwin::DrawOp& op : dc.recorded())
        if (op.kind == Kind::Line) lines.push_back({op.points[0], op.points[1], op.pen_color});
    return lines;
}

POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
bool Same(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }
int Count(const std::vector<Line>& lines, COLORREF colour) {
    int n = 0;
    for (const Line& l : lines) n += l.colour == colour;
    return n;
}

}  // namespace

// The template's frames give these pixels: the window at (65,28)-(164,154), its markers at its bottom-left corner
// and bottom centre; in the section the markers of the height references at the rotated foot points.
TEST(Preview, FramesOfTheTemplate) {
    CDC front;
    front.CreateCompatibleDC(nullptr);
    preview_state state;
    RECT area9, area10;
    DrawFrontView(front, RECT{10, 10, 230, 190}, state, area9, area10);
    const auto lines = Lines(front);
    ASSERT_EQ(lines.size(), 4u + 10u + 12u);
    EXPECT_TRUE(Same(lines[0].from, {65, 28}) && Same(lines[0].to, {164, 28}));
    EXPECT_TRUE(Same(lines[6].from, {218, 28}) && Same(lines[6].to, {218, 154}));    // the height's dimension line
    EXPECT_TRUE(Same(lines[11].from, {65, 182}) && Same(lines[11].to, {164, 182}));  // the width's
    EXPECT_TRUE(Same(Centre(area9), {65, 154}) && Same(Centre(area10), {114, 154}));
    EXPECT_EQ(area9.right - area9.left, 16);
    EXPECT_EQ(Count(lines, kMarkerRed), 10 + 6);  // dimensions and the chosen marker (10, while side is clear)
    EXPECT_EQ(Count(lines, kMarkerGrey), 6);

    CDC side;
    side.CreateCompatibleDC(nullptr);
    state.thickness = 0.3;
    state.height_ref = 1;
    RECT area11, area12, area13;
    DrawSideView(side, RECT{240, 10, 540, 190}, state, area11, area12, area13);
    EXPECT_TRUE(Same(Centre(area11), {390, 137}));
    EXPECT_TRUE(Same(Centre(area12), {385, 122}));
    EXPECT_TRUE(Same(Centre(area13), {358, 131}));
    const auto roof = Lines(side);
    EXPECT_TRUE(Same(roof[0].from, {458, 99}) && Same(roof[0].to, {548, 70}));
    EXPECT_EQ(roof[0].colour, RGB(255, 0, 255));

    state.position = 1;  // the lower reveal moves marker 11, the upper one the underside's start
    DrawSideView(side, RECT{240, 10, 540, 190}, state, area11, area12, area13);
    EXPECT_TRUE(Same(Centre(area11), {386, 138}));
}

struct FrameCase {
    RECT frame;
    preview_state state;
};

// Whatever the frame, the markers stand where the picture puts them: 9 and 10 on the window's bottom edge, 12 at
// the end of the roof's lower run, 13 on it; 11 only with a thickness; the chosen ones red, hovered ones blue.
TEST(Preview, MarkersFollowThePicture) {
    preview_state plain, detailed, hovered;
    detailed.detail = detailed.heights = detailed.side = true;
    detailed.thickness = 250;
    detailed.position = 3;
    detailed.height_ref = 2;
    detailed.code = L"EIR";
    hovered.thickness = 0.1;
    hovered.colours[0] = hovered.colours[1] = kMarkerBlue;
    const FrameCase cases[] = {
        {{10, 10, 230, 190}, plain},
        {{0, 0, 60, 40}, detailed},
        {{100, 50, 740, 530}, hovered},
        {{5, 5, 301, 181}, detailed},
    };
    for (const FrameCase& c : cases) {
        CDC front, side;
        front.CreateCompatibleDC(nullptr);
        side.CreateCompatibleDC(nullptr);
        RECT a9, a10, a11, a12, a13;
        DrawFrontView(front, c.frame, c.state, a9, a10);
        DrawSideView(side, c.frame, c.state, a11, a12, a13);
        const auto f = Lines(front), s = Lines(side);
        // The window's outline: its bottom edge (third line) from the bottom-right to the bottom-left corner.
        EXPECT_TRUE(Same(Centre(a9), f[2].to)) << c.frame.right;
        EXPECT_EQ(Centre(a10).y, f[2].to.y);
        EXPECT_EQ(Centre(a10).x, (f[2].to.x + f[2].from.x) / 2);
        EXPECT_GE(f[2].to.x, c.frame.left);
        EXPECT_LE(f[2].from.y, c.frame.bottom);
        EXPECT_TRUE(Same(Centre(a12), s[1].to)) << c.frame.right;  // (X0, N) to (U, N), rotated
        EXPECT_GT(Centre(a12).x, Centre(a13).x);
        EXPECT_EQ(a11.right - a11.left, c.state.thickness > 0 ? 16 : 0);
        const int red_front = Count(f, kMarkerRed), red_side = Count(s, kMarkerRed);
        EXPECT_GE(red_front, 16);
        EXPECT_GE(red_side, 5);
        // Blue: the window, with the detail its frame and the symbol's two lines, and a hovered marker.
        const int blue = 4 + (c.state.detail ? 4 + 2 : 0) + (c.state.colours[0] == kMarkerBlue ? 6 : 0);
        EXPECT_EQ(Count(f, kMarkerBlue), blue) << c.frame.right;
        if (c.state.detail) {
            int dashed = 0;
            for (const qxwin::DrawOp& op : front.recorded()) dashed += op.pen_style == PS_DASH;
            EXPECT_EQ(dashed, 2);  // EIR opens inwards
        }
    }
}

namespace {

// The roof-window dialog with its template, noting the hit area under each point while it runs.
class HitProbe : public CRwinDlg {
public:
    std::vector<POINT> points;
    std::vector<int> areas;

protected:
    void OnCancel() override {
        for (POINT p : points) areas.push_back(HitTest(p));
        CRwinDlg::OnCancel();
    }
};

}  // namespace

TEST(Preview, HitAreasOfTheRunningDialog) {
    qx::start_session();
    qx::clear_input();
    qxwin::reset_windows_layer();
    HMODULE resources = LoadLibraryW(L"" QX_OUT_DIR "/data/QXRWIN.QXR");
    ASSERT_NE(resources, nullptr);
    ASSERT_EQ(BindRwinSiblings(), 1);
    AfxSetResourceHandle(resources);
    rwin_data block{};
    SetBlockText(block.size1, L"0.78");
    SetBlockText(block.box1002, L"1");
    SetBlockText(block.box1060, L"1");
    SetBlockText(block.position, L"0");
    SetBlockText(block.height_ref, L"1");
    block.thickness = 0.3;
    block.slope = 30;
    block.mode = 1;
    HitProbe dialog;
    dialog.Attach(&block);
    // The centres of the labels of slots 1 to 8, of the markers 9 to 13, a point of the front view elsewhere; a
    // label's border and a point outside every area.
    dialog.points = {{115, 173}, {193, 90},  {273, 126}, {503, 36},  {35, 94},   {424, 152},
                     {358, 64},  {511, 106}, {65, 154},  {114, 154}, {390, 137}, {385, 122},
                     {358, 131}, {30, 30},   {250, 126}, {600, 300}, {92, 173}};
    qx::queue_script_text(L"cancel\n");
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.areas, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 0, 14}));
    AfxSetResourceHandle(nullptr);
    FreeLibrary(resources);
}
