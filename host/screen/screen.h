// The host's screen: what the drawing area shows of model space in the current view, with the transient vectors of
// the moment, drawn into a picture with cairo. PNGOUT and qxcad's --png write it as a PNG file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/database.h"

namespace qx::screen {

// The part of the drawing on the screen: the plan of the world seen from above, centred at VIEWCTR, VIEWSIZE drawing
// units high, SCREENSIZE pixels large.
struct View {
    double centre_x = 0, centre_y = 0;  // world coordinates
    double height = 10;                 // drawing units
    int width_px = 1000, height_px = 600;

    // Where a world point falls on the screen, in pixels from the top-left corner (pixel centres at .5).
    std::array<double, 2> pixel(double x, double y) const;
};

// The current document's view.
View current_view();

// The view that shows everything model space draws, with a small margin round it, in the proportions of `screen` (the
// view ZOOM Extents makes); nullopt when model space draws nothing.
std::optional<View> extents_view(const View& screen);

// The current view; when it shows nothing of the drawing (one far from where its view was saved), the extents view.
View view_of_drawing();

// A picture: pixels 0xRRGGBB row after row from the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The screen colour of a colour number on the black drawing area (7 is white).
std::uint32_t colour_of(int aci);

// Draws the main entities of model space that are on layers neither off nor frozen (only those of `only` when it is
// given), then the transient vectors still visible.
Picture draw(const db::Database& db, const View& view, const std::vector<db::Handle>* only = nullptr);

// Writes a picture as a PNG file; false with the reason in `error`.
bool write_png(const Picture& picture, const std::wstring& file, std::wstring& error);

}  // namespace qx::screen
