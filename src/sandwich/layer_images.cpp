// Pictures of compositions in DCL image tiles.
#include "sandwich/layer_images.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "sandwich/composition.h"
#include "support/grow_array.h"
#include "toolkit/contour.h"
#include "toolkit/hatch_lines.h"
#include "toolkit/linetypes.h"
#include "toolkit/pattern_files.h"

namespace {

constexpr int kBackground = -16;
constexpr int kFaceColour = 2;
constexpr int kMargin = 20;  // pixels left and right of the strips
constexpr int kMinStrip = 5;

bool begun = false;
grow_array hit_positions{0, 0, 10, nullptr};  // std::int16_t: strip starts and the end of the last strip

// The layout of the picture being drawn.
struct image_layout {
    int mark_y;
    int top;
    int height;  // the last row
    int colour;
} layout;

std::int16_t* Positions() { return static_cast<std::int16_t*>(hit_positions.data); }

// A segment of the picture, y counted upwards from the strip top: rounded and turned over into tile rows.
int DrawPiece(const ads_point start, const ads_point end) {
    const auto row = [](double y) { return static_cast<short>(std::lround(layout.height + layout.top - y)); };
    ads_vector_image(static_cast<short>(std::lround(start[0])), row(start[1]), static_cast<short>(std::lround(end[0])),
                     row(end[1]), static_cast<short>(layout.colour));
    return 0;
}

// A vertical boundary line at x from the strip top down in its linetype, stretched so that four and a half pattern
// lengths fit the strip.
void DrawBoundaryLine(int x, const wchar_t* linetype, int colour) {
    grow_array dashes{0, 0, 5, nullptr};
    double length = 0;
    if (ReadLinetypeDashes(L"", linetype, &dashes, &length) != 0) ArrayFree(&dashes);
    const double scale = length < 0.0001 ? 1.0 : (layout.height - layout.top) / length / 4.5;
    const ads_point from = {static_cast<double>(x), static_cast<double>(layout.top), 0};
    const ads_point to = {static_cast<double>(x), static_cast<double>(layout.height), 0};
    layout.colour = colour;
    DrawDashedSegment(dashes.count, static_cast<const double*>(dashes.data), from, to, scale, DrawPiece);
    ArrayFree(&dashes);
}

// Boundary i: the faces (before the core and after it) doubled in colour 2; 1 for a face, else 0.
int DrawBoundary(const wall_composition* c, int i, int x) {
    if (i == c->front_count || i == c->front_count + c->core_count) {
        DrawBoundaryLine(x, L"CONTINUOUS", kFaceColour);
        DrawBoundaryLine(x + 1, L"CONTINUOUS", kFaceColour);
        return 1;
    }
    const composition_layer& l = CompositionLayers(*c)[i < c->front_count ? i : i - 1];
    DrawBoundaryLine(x, l.linetype, ImageColour(l.line_colour));
    return 0;
}

void DrawInsulation(const composition_layer& l, int x, int w) {
    isl_info info{};
    grow_array items{0, 0, 10, nullptr};
    if (ReadIsolationPattern(l.insulation, &info, &items) != 0 || items.count == 0) {
        ArrayFree(&items);
        return;
    }
    const double band = info.band_width > 0 ? info.band_width : 1.0;
    const double s = w / band;
    const int step = std::max(1, static_cast<int>(s * info.repeat_length));
    const isl_item* item = static_cast<const isl_item*>(items.data);
    const short colour = static_cast<short>(ImageColour(l.fill_colour));
    for (int y = layout.top; y < layout.height; y += step) {
        for (int k = 0; k < items.count; ++k) {
            // The pattern turned a quarter left, so that it runs down the strip, its band across the strip.
            short px[4], py[4];
            for (int p = 0; p < item[k].count; ++p) {
                px[p] = static_cast<short>(x + w / 2.0 - (item[k].points[p][1] - band / 2) * s);
                py[p] = static_cast<short>(y + item[k].points[p][0] * s);
            }
            for (int p = 0; p + 1 < item[k].count; ++p) ads_vector_image(px[p], py[p], px[p + 1], py[p + 1], colour);
            if (item[k].count == kIslQuad) ads_vector_image(px[3], py[3], px[0], py[0], colour);
        }
    }
    ArrayFree(&items);
}

void AddFamily(grow_array* pattern, double angle, double spacing) {
    pat_line line{};
    line.angle = angle;
    line.offset[1] = spacing;
    line.dashes = {0, 0, 5, nullptr};
    ArrayAdd(pattern, sizeof line, &line);
}

void DrawHatch(const composition_layer& l, int x, int w) {
    grow_array pattern{0, 0, 5, nullptr};
    if (l.hatch.is_pattern) {
        if (ReadHatchPattern(l.hatch.name, &pattern) != 0) {
            FreeHatchPattern(&pattern);
            return;
        }
        HatchPatRotate(&pattern, l.hatch.angle);
    } else {
        AddFamily(&pattern, l.hatch.angle, l.hatch.spacing);
        if (l.hatch.double_hatch) AddFamily(&pattern, l.hatch.angle + std::numbers::pi / 2, l.hatch.spacing);
    }
    HatchPatFitSpacing(&pattern, (layout.height - layout.top) / 10);
    contour strip;
    ContourInit(&strip);
    ContourAddVertex(&strip, x + 1, layout.top, 0, kContourVertex);
    ContourAddVertex(&strip, x + w, layout.top, 0, kContourVertex);
    ContourAddVertex(&strip, x + w, layout.height, 0, kContourVertex);
    ContourAddVertex(&strip, x + 1, layout.height, 0, kContourVertex);
    layout.colour = ImageColour(l.fill_colour);
    HatchFill(&strip, &pattern, DrawPiece);
    ContourFree(&strip);
    FreeHatchPattern(&pattern);
}

}  // namespace

int LayerImagesBegin() {
    if (!begun) {
        hit_positions.count = 0;
        begun = true;
    }
    return 0;
}

int LayerImagesEnd() {
    if (!begun) return -1;
    ArrayFree(&hit_positions);
    begun = false;
    return 0;
}

int DrawLayerImage(ads_hdlg handle, const wchar_t* key, int tall, const wall_composition* c, int no_hit) {
    layout.mark_y = tall ? 21 : 6;
    layout.top = tall ? 28 : 13;
    short width = 0, height = 0;
    if (ads_dimensions_tile(handle, key, &width, &height) != RTNORM || ads_start_image(handle, key) != RTNORM)
        return -1;
    const int n = LayerCount(*c);
    const composition_layer* layers = CompositionLayers(*c);
    double total = 0;
    for (int i = 0; i < n; ++i) total += layers[i].width;
    ads_fill_image(0, 0, width, height, kBackground);
    const int available = width - 2 * kMargin;
    if (available < kMinStrip * n) {
        ads_end_image();
        return -1;
    }
    int x = kMargin;
    const bool record = begun && !no_hit;
    if (begun) hit_positions.count = 0;
    layout.height = height - 1;
    for (int i = 0; i <= n; ++i) {
        const int face = DrawBoundary(c, i, x);
        if (record) {
            const std::int16_t at = static_cast<std::int16_t>(x);
            ArrayAdd(&hit_positions, sizeof at, &at);
        }
        if (i == n) break;
        // Widths summing to nothing share the picture equally.
        const double share = total > 0 ? layers[i].width / total : 1.0 / n;
        const int w = std::max(kMinStrip, face + static_cast<int>(available * share));
        if (layers[i].fill_kind == FILL_INSULATION) DrawInsulation(layers[i], x, w);
        if (layers[i].fill_kind == FILL_HATCH) DrawHatch(layers[i], x, w);
        if (!layers[i].width_fixed) {
            ads_vector_image(static_cast<short>(x), static_cast<short>(layout.mark_y), static_cast<short>(x + w),
                             static_cast<short>(layout.mark_y), -15);
            ads_vector_image(static_cast<short>(x), static_cast<short>(layout.mark_y + 1), static_cast<short>(x + w),
                             static_cast<short>(layout.mark_y + 1), -15);
        }
        x += w;
    }
    ads_end_image();
    return 0;
}

int LayerImageHit(int x) {
    if (!begun) return -1;
    int below = 0;
    for (int i = 0; i < hit_positions.count; ++i)
        if (Positions()[i] <= x) ++below;
    return below - 1;
}

void MarkLayerImage(ads_hdlg handle, const wchar_t* key, int layer, int on) {
    if (!begun || layer < 0 || layer + 1 >= hit_positions.count) return;
    if (ads_start_image(handle, key) != RTNORM) return;
    const short m = static_cast<short>((Positions()[layer] + Positions()[layer + 1]) / 2);
    const short colour = on ? 2 : kBackground;
    ads_vector_image(m - 6, 1, m, 15, colour);
    ads_vector_image(m + 6, 1, m, 15, colour);
    ads_vector_image(m - 6, 1, m + 6, 1, colour);
    ads_end_image();
}
