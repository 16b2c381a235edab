#include "screen/screen.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <map>
#include <numbers>
#include <string>
#include <unordered_map>

#include "ads.h"
#include "core/file_writer.h"
#include "core/paths.h"
#include "core/text.h"
#include "editor/entity_geometry.h"
#include "editor/picking.h"
#include "editor/transcript.h"
#include "editor/ucs.h"

namespace qx::screen {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kChordError = 0.3;  // pixels between an arc and the chords that draw it
constexpr int kMaxArcSteps = 2000;
constexpr double kFallbackSpacing = 8;   // pixels between the lines of a pattern the hatch does not define
constexpr int kMaxPatternLines = 20000;  // a family denser than this on the screen is drawn as a fill
constexpr double kCapitals = 0.73;       // the height of the font's capitals for a font size of 1
// Pixels to the em above which a text is drawn as its outline: the font machinery renders glyphs up to some tens of
// thousands of pixels (cairo aborts beyond), and a text this large shows little more than a part of a glyph.
constexpr double kLargestEm = 2000;
constexpr double kOutlineEm = 1000;  // the size the outline of a large text is taken at, then placed
// Pixels from the picture's corner beyond which cairo's coordinates (24.8 fixed point) no longer hold.
constexpr double kFarthest = 1e6;
constexpr double kExtentsMargin = 0.025;  // of the extents' size on each side, so that no line lies on the border
constexpr double kFinestDashes = 3;       // pixels: a linetype whose pattern is shorter shows as a continuous line
// Pixels a line one pixel wide reaches beyond its points at most: half its width, five times that at a mitred corner
// (cairo's miter limit 10), and one for rounding.
constexpr double kStrokeReach = 6;

using P2 = std::array<double, 2>;

// The host's standard font, DejaVu Sans, read with FreeType for one picture: no font configuration is consulted, and
// nothing of it stays once the picture is drawn.
class StandardFont {
public:
    StandardFont() {
        static const char* const kFiles[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                             "/usr/share/fonts/dejavu/DejaVuSans.ttf"};
        if (FT_Init_FreeType(&library_) != 0) return;
        FT_Face face = nullptr;
        for (const char* file : kFiles) {
            if (FT_New_Face(library_, file, 0, &face) == 0) break;
            face = nullptr;
        }
        if (!face) return;
        face_ = cairo_ft_font_face_create_for_ft_face(face, 0);
        static cairo_user_data_key_t key;
        cairo_font_face_set_user_data(face_, &key, face, [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); });
    }
    // Cairo lets go of the face when its caches are emptied; the library goes after it.
    ~StandardFont() {
        if (face_) cairo_font_face_destroy(face_);
        cairo_debug_reset_static_data();
        if (library_) FT_Done_FreeType(library_);
    }
    StandardFont(const StandardFont&) = delete;
    StandardFont& operator=(const StandardFont&) = delete;

    // Makes it the font of `cr` (cairo's own sans-serif face when the file is missing).
    void use(cairo_t* cr) const {
        if (face_)
            cairo_set_font_face(cr, face_);
        else
            cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    }

private:
    FT_Library library_ = nullptr;
    cairo_font_face_t* face_ = nullptr;
};

// Liang-Barsky: the part from t0 to t1 (of 0..1) of the segment from `a` to `b` that lies in the box from `low` to
// `high`; false when none does, or a point is beyond any number.
bool part_in_box(const P2& a, const P2& b, const P2& low, const P2& high, double& t0, double& t1) {
    for (double v : {a[0], a[1], b[0], b[1]})
        if (!std::isfinite(v)) return false;
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {a[0] - low[0], high[0] - a[0], a[1] - low[1], high[1] - a[1]};
    for (int k = 0; k < 4 && t0 <= t1; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) t1 = -1;
        } else if (p[k] < 0) {
            t0 = std::max(t0, q[k] / p[k]);
        } else {
            t1 = std::min(t1, q[k] / p[k]);
        }
    }
    return t0 <= t1;
}

// A plan transform: x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    P2 operator()(double x, double y) const { return {a * x + c * y + e, b * x + d * y + f}; }
    // This transform after `inner`.
    Affine after(const Affine& in) const {
        return {a * in.a + c * in.b, b * in.a + d * in.b,     a * in.c + c * in.d,
                b * in.c + d * in.d, a * in.e + c * in.f + e, b * in.e + d * in.f + f};
    }
    double scale() const { return std::sqrt(std::abs(a * d - b * c)); }
};

// How a layer shows: its colour (-1 when it is off or frozen) and the dash lengths of its linetype.
struct LayerLook {
    int colour = 7;
    const std::vector<double>* linetype = nullptr;
};

// How entities inside an insert are drawn: where their coordinates go, and what BYBLOCK and layer "0" stand for.
struct Context {
    Affine to_screen;
    int byblock_colour = 7;
    const LayerLook* block_layer = nullptr;                 // none in model space
    const std::vector<double>* byblock_linetype = nullptr;  // dash lengths
};

// What an entity's look is made of, read from its groups once: whether the screen draws it at all (not erased, not
// invisible (60 1), of a kind it draws), its layer, its own colour (62: 256 BYLAYER, 0 BYBLOCK), where its linetype
// comes from and its linetype scale (48).
struct Look {
    bool drawn = false;
    const LayerLook* layer = nullptr;
    bool on_layer_0 = false;   // layer "0", which inside a block stands for the insert's layer
    bool layer_named = false;  // an insert on a layer of no name gives its block none
    int own_colour = 256;
    enum class From { Layer, Block, Own } linetype_from = From::Layer;
    const std::vector<double>* own_linetype = nullptr;  // dash lengths
    double linetype_scale = 1;
};

// A line through points in plan, stroked as one.
struct Line {
    std::vector<P2> points;
    bool closed = false;
};

// What an INSERT or DIMENSION draws: its block, and where each copy of it goes in the reference's plan (one for each
// cell of a MINSERT array).
struct Reference {
    db::Handle block = 0;
    std::vector<Affine> cells;
};

// An entity of a block made ready once for all the copies of the block a picture draws: its look, the lines it strokes
// (lines, faces, 3D polylines and curves, whose plan does not depend on the copy) and what it draws when it is a
// reference. Other entities are drawn from their groups at each copy.
struct Piece {
    const db::Object* entity = nullptr;
    Look look;
    std::optional<std::vector<Line>> lines;
    std::optional<Reference> reference;
};

// A block made ready for the picture: its entities that show, and the corners of its outline, which measure a copy.
struct Prepared {
    std::vector<Piece> pieces;
    std::vector<Point3> outline;
};

db::Point point_of(const db::Object& o, int code) {
    const db::Group* g = o.get(code);
    return g && g->is_point() ? g->as_point() : db::Point{};
}

// An entity's object coordinate system (from its extrusion 210): points in it to world points.
struct Ocs {
    bool plain = true;
    Ucs axes;

    Ocs() = default;  // the world's
    explicit Ocs(const db::Object& o) {
        if (const db::Group* g = o.get(210); g && g->is_point()) {
            const db::Point n = g->as_point();
            plain = n.x == 0 && n.y == 0 && n.z > 0;
            if (!plain) axes = ocs_of({n.x, n.y, n.z});
        }
    }
    Vec3 world(double x, double y, double z = 0) const {
        return plain ? Vec3{x, y, z} : ucs_to_world(axes, {x, y, z}, false);
    }
};

// Points along an arc (angles in radians, `sweep` signed: positive turns counter-clockwise), at most kChordError
// pixels from it.
std::vector<P2> arc_points(double cx, double cy, double r, double start, double sweep, double pixels_per_unit) {
    const double r_px = std::max(r * pixels_per_unit, 1e-9);
    const double step = r_px > kChordError ? 2 * std::acos(1 - kChordError / r_px) : kPi / 2;
    const double wanted = std::ceil(std::abs(sweep) / step);  // no number for a sweep that is none
    const int n = wanted >= 2 && wanted <= kMaxArcSteps ? static_cast<int>(wanted)
                  : wanted > kMaxArcSteps               ? kMaxArcSteps
                                                        : 2;
    std::vector<P2> out;
    for (int i = 0; i <= n; ++i) {
        const double t = start + sweep * i / n;
        out.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
    }
    return out;
}

// The arc a polyline bulge makes from a to b: centre, radius, start angle and signed sweep.
struct BulgeArc {
    double cx, cy, r, start, sweep;
};
BulgeArc bulge_arc(const P2& a, const P2& b, double bulge) {
    const double sweep = 4 * std::atan(bulge);
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const double chord = std::hypot(dx, dy);
    const double to_centre = chord / 2 / std::tan(sweep / 2);  // along the chord's left normal
    const double cx = (a[0] + b[0]) / 2 - dy / chord * to_centre;
    const double cy = (a[1] + b[1]) / 2 + dx / chord * to_centre;
    return {cx, cy, std::hypot(a[0] - cx, a[1] - cy), std::atan2(a[1] - cy, a[0] - cx), sweep};
}

struct Vertex {
    P2 at;
    double start_width = 0, end_width = 0, bulge = 0;
};

class Painter {
public:
    Painter(cairo_t* cr, const db::Database& db, const StandardFont& font) : cr_(cr), db_(db), font_(font) {
        const db::Groups* scale = db.header(L"$LTSCALE");
        if (scale && !scale->empty() && scale->front().is_real() && scale->front().as_real() > 0)
            linetype_scale_ = scale->front().as_real();
        cairo_surface_t* target = cairo_get_target(cr);
        screen_ = {cairo_image_surface_get_width(target), cairo_image_surface_get_height(target)};
    }

    // The context of model space, whose entities stand where the screen transform puts them.
    Context model_space(const Affine& to_screen) { return {to_screen, 7, nullptr, &dashes_of(L"CONTINUOUS")}; }
    void entity(const db::Object& o, const Context& ctx) { draw(o, look_of(o), ctx); }
    void vectors(const Affine& to_screen);

private:
    const LayerLook& layer_named(const std::wstring& layer) {
        auto [it, added] = layers_.try_emplace(upper(layer));
        if (added) {
            const db::Object* record = db_.find(db_.find_record(L"LAYER", layer));
            const int c = record ? static_cast<int>(record->integer(62, 7)) : 7;
            const bool frozen = record && (record->integer(70) & 1);
            it->second.colour = c < 0 || frozen ? -1 : c;
            it->second.linetype = &dashes_of(record ? record->string(6, L"CONTINUOUS") : L"CONTINUOUS");
        }
        return it->second;
    }

    // The dash lengths of a linetype (49: dashes positive, gaps negative, dots 0); none for a continuous line.
    const std::vector<double>& dashes_of(const std::wstring& linetype) {
        auto [it, added] = linetypes_.try_emplace(upper(linetype));
        if (added) {
            if (const db::Object* record = db_.find(db_.find_record(L"LTYPE", linetype)))
                for (const db::Group& g : record->data)
                    if (g.code == 49 && g.is_real()) it->second.push_back(g.as_real());
        }
        return it->second;
    }

    Look look_of(const db::Object& o) {
        static constexpr std::wstring_view kDrawn[] = {
            L"LINE",     L"POINT",   L"CIRCLE", L"ARC",   L"3DFACE", L"SOLID", L"TRACE",  L"LWPOLYLINE",
            L"POLYLINE", L"ELLIPSE", L"SPLINE", L"HATCH", L"TEXT",   L"MTEXT", L"INSERT", L"DIMENSION"};
        Look look;
        look.drawn = !o.erased && o.integer(60) != 1 &&
                     std::find(std::begin(kDrawn), std::end(kDrawn), o.type) != std::end(kDrawn);
        const std::wstring layer = o.string(8, L"0");
        look.layer = &layer_named(layer);
        look.on_layer_0 = layer == L"0";
        look.layer_named = !layer.empty();
        look.own_colour = static_cast<int>(o.integer(62, 256));
        const std::wstring own = o.string(6, L"BYLAYER");
        look.linetype_from = same_name(own, L"BYLAYER")   ? Look::From::Layer
                             : same_name(own, L"BYBLOCK") ? Look::From::Block
                                                          : Look::From::Own;
        if (look.linetype_from == Look::From::Own) look.own_linetype = &dashes_of(own);
        look.linetype_scale = o.real(48, 1);
        return look;
    }

    const LayerLook& layer_of(const Look& look, const Context& ctx) const {
        return look.on_layer_0 && ctx.block_layer ? *ctx.block_layer : *look.layer;
    }

    // The colour an entity is drawn in, or -1 when it shows nothing: erased, invisible, of a kind the screen does not
    // draw (ATTDEF, ...), or on a layer that is off or frozen.
    int shown_colour(const Look& look, const Context& ctx) const { return look.drawn ? colour(look, ctx) : -1; }

    // The colour an entity shows in, or -1 when its layer is off or frozen.
    int colour(const Look& look, const Context& ctx) const {
        const int layer = layer_of(look, ctx).colour;
        if (layer < 0) return -1;
        const int own = look.own_colour;
        return own == 256 ? layer : own == 0 ? ctx.byblock_colour : std::abs(own);
    }

    // The dash lengths of the linetype an entity is drawn in: its own, its layer's (BYLAYER) or its insert's
    // (BYBLOCK).
    const std::vector<double>& linetype(const Look& look, const Context& ctx) const {
        switch (look.linetype_from) {
            case Look::From::Layer:
                return *layer_of(look, ctx).linetype;
            case Look::From::Block:
                return *ctx.byblock_linetype;
            case Look::From::Own:
                break;
        }
        return *look.own_linetype;
    }

    void set_dashes(const Look& look, const Context& ctx);

    // The colour drawn in; the one already set is kept, since cairo makes a new source each time one is set.
    void set_colour(int aci) {
        const std::uint32_t rgb = colour_of(aci);
        if (rgb == rgb_) return;
        rgb_ = rgb;
        cairo_set_source_rgb(cr_, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    }

    // Adds a line through world points to cairo's path. One reaching beyond cairo's coordinates (thousands of pictures
    // away) is cut to the picture first.
    void path(const std::vector<P2>& world, const Affine& to_screen, bool closed) {
        const auto far = [&](const P2& w) {
            const P2 p = to_screen(w[0], w[1]);
            return !(std::abs(p[0]) <= kFarthest && std::abs(p[1]) <= kFarthest);
        };
        if (std::any_of(world.begin(), world.end(), far)) return cut_path(world, to_screen, closed);
        for (std::size_t i = 0; i < world.size(); ++i) {
            const P2 p = to_screen(world[i][0], world[i][1]);
            if (i == 0)
                cairo_move_to(cr_, p[0], p[1]);
            else
                cairo_line_to(cr_, p[0], p[1]);
        }
        if (closed && !world.empty()) cairo_close_path(cr_);
    }
    void cut_path(const std::vector<P2>& world, const Affine& to_screen, bool closed);
    void stroke(const std::vector<P2>& world, const Affine& to_screen, bool closed = false);
    // Lights the pixel a screen point falls in with the colour drawn in, written into the picture directly: filling a
    // pixel through cairo costs as much as a line.
    void light(const P2& at) {
        const double x = std::floor(at[0]), y = std::floor(at[1]);
        if (!(x >= 0 && x < screen_[0] && y >= 0 && y < screen_[1])) return;
        cairo_surface_t* target = cairo_get_target(cr_);
        cairo_surface_flush(target);
        unsigned char* row = cairo_image_surface_get_data(target) +
                             static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(target);
        reinterpret_cast<std::uint32_t*>(row)[static_cast<int>(x)] = 0xFF000000 | rgb_;
        cairo_surface_mark_dirty_rectangle(target, static_cast<int>(x), static_cast<int>(y), 1, 1);
    }
    // Whether a line through world points lies wholly beyond one side of the picture, too far to light a pixel of it.
    bool beyond_the_picture(const std::vector<P2>& world, const Affine& to_screen) const {
        bool left = true, right = true, above = true, below = true;
        for (const P2& w : world) {
            const P2 p = to_screen(w[0], w[1]);
            left = left && p[0] < -kStrokeReach;
            right = right && p[0] > screen_[0] + kStrokeReach;
            above = above && p[1] < -kStrokeReach;
            below = below && p[1] > screen_[1] + kStrokeReach;
            if (!(left || right || above || below)) return false;
        }
        return true;
    }
    void fill(const std::vector<P2>& world, const Affine& to_screen) {
        path(world, to_screen, true);
        cairo_fill(cr_);
    }

    static P2 plan(const Vec3& p) { return {p[0], p[1]}; }
    std::vector<P2> plan_of(const Ocs& ocs, const std::vector<P2>& points, double z) {
        std::vector<P2> out;
        for (const P2& p : points) out.push_back(plan(ocs.world(p[0], p[1], z)));
        return out;
    }

    void polyline(const Ocs& ocs, const std::vector<Vertex>& vertices, bool closed, double z, const Affine& s);
    void hatch(const db::Object& o, const Affine& to_screen);
    void show_line(const std::string& utf8, const Ocs& ocs, const db::Point& at, double rotation, double height,
                   double width_factor, const Affine& s);
    void show_outline(const std::string& utf8, const cairo_matrix_t& m, const P2& origin);
    void flatten(std::vector<P2>& line, const P2& a, const P2& b, const P2& c, const P2& d, int depth) const;
    std::vector<P2> on_the_picture(std::vector<P2> outline) const;
    double advance(const std::string& utf8);
    double descent();
    void text(const db::Object& o, const Affine& to_screen);
    void text_lines(const std::vector<std::string>& lines, const Ocs& ocs, const db::Point& at, double rotation,
                    double height, int attachment, double spacing, const Affine& s);
    std::vector<std::string> wrap(const std::wstring& text, double height, double width);
    void mtext(const db::Object& o, const Affine& to_screen);
    void dimension_text(const db::Object& o, const Affine& to_screen);
    void draw(const db::Object& o, const Look& look, const Context& ctx);
    std::optional<std::vector<Line>> lines_of(const db::Object& o);
    Reference reference_of(const db::Object& o);
    const Prepared& prepared(db::Handle block);
    void piece(const Piece& p, const Context& ctx);
    void insert(const db::Object& o, const Reference& drawn, const Look& look, const Context& ctx, int aci);
    bool within_a_pixel(const Prepared& block, const Context& ctx);

    cairo_t* cr_;
    const db::Database& db_;
    const StandardFont& font_;
    std::map<std::wstring, LayerLook> layers_;  // by upper-case layer name
    std::vector<db::Handle> blocks_;            // the blocks being drawn, so that a block drawing itself ends
    std::map<std::wstring, std::vector<double>> linetypes_;  // dash lengths by upper-case linetype name
    std::unordered_map<db::Handle, Prepared> prepared_;      // the entities of each block drawn, made ready
    double linetype_scale_ = 1;                              // LTSCALE
    std::array<int, 2> screen_{};                            // the picture's size in pixels
    // The dashes of the entity being drawn in pixels, dash after gap, and where the pattern stands at a line's start;
    // none for a continuous line.
    std::vector<double> dashes_;
    double dash_offset_ = 0, dash_period_ = 0;
    std::uint32_t rgb_ = 0;  // the colour drawn in (black, which the picture is cleared to, until one is set)
};

// The lines a LINE, a 3DFACE (its edges that show), a 3D POLYLINE, an ELLIPSE or a SPLINE strokes, in plan; none for
// other entities.
std::optional<std::vector<Line>> Painter::lines_of(const db::Object& o) {
    const std::wstring& t = o.type;
    if (t == L"LINE")
        return std::vector{Line{{{point_of(o, 10).x, point_of(o, 10).y}, {point_of(o, 11).x, point_of(o, 11).y}}}};
    if (t == L"3DFACE") {
        const db::Point p[4] = {point_of(o, 10), point_of(o, 11), point_of(o, 12), point_of(o, 13)};
        const int hidden = static_cast<int>(o.integer(70));
        std::vector<Line> edges;
        for (int i = 0; i < 4; ++i) {
            if (!(hidden & (1 << i))) edges.push_back({{{p[i].x, p[i].y}, {p[(i + 1) % 4].x, p[(i + 1) % 4].y}}});
        }
        return edges;
    }
    if (t == L"POLYLINE" && (o.integer(70) & (8 | 16 | 64))) {
        Line line{{}, (o.integer(70) & 1) != 0};
        for (db::Handle h : o.children) {
            const db::Object* v = db_.find(h);
            if (v && !v->erased && v->type == L"VERTEX")
                line.points.push_back({point_of(*v, 10).x, point_of(*v, 10).y});
        }
        return std::vector{std::move(line)};
    }
    if (t == L"ELLIPSE" || t == L"SPLINE") {
        Line curve;
        for (const Vec3& p : curve_points(o)) curve.points.push_back(plan(p));
        return std::vector{std::move(curve)};
    }
    return std::nullopt;
}

void Painter::draw(const db::Object& o, const Look& look, const Context& ctx) {
    const int aci = shown_colour(look, ctx);
    if (aci < 0) return;
    set_colour(aci);
    set_dashes(look, ctx);
    const Affine& s = ctx.to_screen;
    const std::wstring& t = o.type;
    const Ocs ocs(o);
    if (const auto lines = lines_of(o)) {
        for (const Line& line : *lines) stroke(line.points, s, line.closed);
    } else if (t == L"POINT") {
        light(s(point_of(o, 10).x, point_of(o, 10).y));
    } else if (t == L"CIRCLE" || t == L"ARC") {
        const db::Point c = point_of(o, 10);
        const double start = t == L"ARC" ? o.real(50) * kPi / 180 : 0;
        double sweep = t == L"ARC" ? o.real(51) * kPi / 180 - start : 2 * kPi;
        if (sweep <= 0) sweep += 2 * kPi;
        stroke(plan_of(ocs, arc_points(c.x, c.y, o.real(40), start, sweep, s.scale()), c.z), s);
    } else if (t == L"SOLID" || t == L"TRACE") {
        const db::Point p[4] = {point_of(o, 10), point_of(o, 11), point_of(o, 12), point_of(o, 13)};
        const std::vector<P2> outline = {{p[0].x, p[0].y}, {p[1].x, p[1].y}, {p[3].x, p[3].y}, {p[2].x, p[2].y}};
        fill(plan_of(ocs, outline, p[0].z), s);
    } else if (t == L"LWPOLYLINE") {
        std::vector<Vertex> vertices;
        const double width = o.real(43);
        for (const db::Group& g : o.data) {
            if (g.code == 10 && g.is_point()) vertices.push_back({{g.as_point().x, g.as_point().y}, width, width, 0});
            if (vertices.empty() || !g.is_real()) continue;
            if (g.code == 40) vertices.back().start_width = g.as_real();
            if (g.code == 41) vertices.back().end_width = g.as_real();
            if (g.code == 42) vertices.back().bulge = g.as_real();
        }
        polyline(ocs, vertices, o.integer(70) & 1, o.real(38), s);
    } else if (t == L"POLYLINE") {
        std::vector<Vertex> vertices;
        for (db::Handle h : o.children) {
            const db::Object* v = db_.find(h);
            if (!v || v->erased || v->type != L"VERTEX") continue;
            const db::Point p = point_of(*v, 10);
            vertices.push_back({{p.x, p.y}, v->real(40, o.real(40)), v->real(41, o.real(41)), v->real(42)});
        }
        polyline(ocs, vertices, o.integer(70) & 1, point_of(o, 10).z, s);
    } else if (t == L"HATCH") {
        hatch(o, s);
    } else if (t == L"TEXT") {
        text(o, s);
    } else if (t == L"MTEXT") {
        mtext(o, s);
    } else if (t == L"INSERT") {
        insert(o, reference_of(o), look, ctx, aci);
    } else if (t == L"DIMENSION") {
        insert(o, reference_of(o), look, ctx, aci);
        const auto& drawn = db_.entities(db_.find_block(o.string(2)));
        if (std::none_of(drawn.begin(), drawn.end(), [&](db::Handle h) {
                const db::Object* e = db_.find(h);
                return e && !e->erased;
            }))
            dimension_text(o, s);
    }
}

// The dashes of an entity's linetype in pixels: its dash lengths (49: dashes positive, gaps negative, dots 0) times
// LTSCALE and the entity's own scale (48). A pattern finer than a few pixels shows as a continuous line.
void Painter::set_dashes(const Look& look, const Context& ctx) {
    dashes_.clear();
    const std::vector<double>& lengths = linetype(look, ctx);
    if (lengths.empty()) return;
    const double scale = linetype_scale_ * look.linetype_scale * ctx.to_screen.scale();
    // Runs of ink and of gap, two of a kind joined.
    std::vector<std::pair<bool, double>> runs;
    for (double element : lengths) {
        const bool ink = element >= 0;
        const double length = ink ? std::max(element * scale, 1.0) : -element * scale;  // a dot shows as a pixel
        if (!runs.empty() && runs.back().first == ink)
            runs.back().second += length;
        else
            runs.push_back({ink, length});
    }
    double period = 0;
    for (const auto& run : runs) period += run.second;
    const auto first_ink = std::find_if(runs.begin(), runs.end(), [](const auto& run) { return run.first; });
    if (!(period >= kFinestDashes && period < 1e9) || first_ink == runs.end() || runs.size() < 2) return;
    // Cairo's pattern starts with ink: the runs turned round to start with the first ink, the ink at the end joined to
    // it; the offset is where the linetype's own start then stands.
    double offset = 0;
    for (auto r = first_ink; r != runs.end(); ++r) offset += r->second;
    std::rotate(runs.begin(), first_ink, runs.end());
    if (runs.back().first) {
        const double tail = runs.back().second;
        runs.pop_back();
        runs.front().second += tail;
        offset = offset < period - tail ? offset + tail : offset - (period - tail);
    }
    for (const auto& run : runs) dashes_.push_back(run.second);
    dash_offset_ = std::fmod(offset, period);
    dash_period_ = period;
}

// A line through world points that reaches beyond cairo's coordinates, added to the path as far as it lies on the
// picture: a closed outline as its part there (filled or stroked, the picture shows the same), an open line as the
// pieces of its segments within a stroke's reach of the picture, joined where they meet.
void Painter::cut_path(const std::vector<P2>& world, const Affine& s, bool closed) {
    std::vector<P2> line;
    for (const P2& w : world) line.push_back(s(w[0], w[1]));
    if (closed) {
        std::erase_if(line, [](const P2& p) { return !std::isfinite(p[0]) || !std::isfinite(p[1]); });
        line = on_the_picture(std::move(line));
        path(line, {}, true);
        return;
    }
    const P2 low{-kStrokeReach, -kStrokeReach}, high{screen_[0] + kStrokeReach, screen_[1] + kStrokeReach};
    bool joined = false;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const P2 &a = line[i], &b = line[i + 1];
        double t0 = 0, t1 = 1;
        if (!part_in_box(a, b, low, high, t0, t1)) {
            joined = false;
            continue;
        }
        if (!joined || t0 > 0) cairo_move_to(cr_, a[0] + t0 * (b[0] - a[0]), a[1] + t0 * (b[1] - a[1]));
        cairo_line_to(cr_, a[0] + t1 * (b[0] - a[0]), a[1] + t1 * (b[1] - a[1]));
        joined = t1 >= 1;
    }
}

// Strokes a line through world points. Dashed, each segment is clipped to the picture and stroked with the pattern's
// phase at its start, so that a line running far beyond the picture costs nothing there.
void Painter::stroke(const std::vector<P2>& world, const Affine& s, bool closed) {
    if (dashes_.empty()) {
        if (beyond_the_picture(world, s)) return;
        path(world, s, closed);
        cairo_stroke(cr_);
        return;
    }
    const P2 low{-2, -2}, high{screen_[0] + 2.0, screen_[1] + 2.0};
    double along = 0;
    const std::size_t segments = closed ? world.size() : world.size() - (world.empty() ? 0 : 1);
    for (std::size_t i = 0; i < segments; ++i) {
        const P2 a = s(world[i][0], world[i][1]);
        const P2 b = s(world[(i + 1) % world.size()][0], world[(i + 1) % world.size()][1]);
        const double dx = b[0] - a[0], dy = b[1] - a[1], length = std::hypot(dx, dy);
        double t0 = 0, t1 = 1;
        if (part_in_box(a, b, low, high, t0, t1) && length > 0 && std::isfinite(length)) {
            cairo_set_dash(cr_, dashes_.data(), static_cast<int>(dashes_.size()),
                           std::fmod(dash_offset_ + along + t0 * length, dash_period_));
            cairo_move_to(cr_, a[0] + t0 * dx, a[1] + t0 * dy);
            cairo_line_to(cr_, a[0] + t1 * dx, a[1] + t1 * dy);
            cairo_stroke(cr_);
        }
        along = std::isfinite(length) ? std::fmod(along + length, dash_period_) : along;
    }
    cairo_set_dash(cr_, nullptr, 0, 0);
}

// A polyline of 2D vertices in its object coordinates: thin segments are stroked, wide ones filled as bands whose width
// runs from the segment's start width to its end width.
void Painter::polyline(const Ocs& ocs, const std::vector<Vertex>& vertices, bool closed, double z, const Affine& s) {
    if (vertices.empty()) return;
    const std::size_t segments = closed ? vertices.size() : vertices.size() - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const Vertex& v = vertices[i];
        const P2& a = v.at;
        const P2& b = vertices[(i + 1) % vertices.size()].at;
        std::vector<P2> centre_line;
        if (std::abs(v.bulge) > 1e-12 && a != b) {
            const BulgeArc arc = bulge_arc(a, b, v.bulge);
            centre_line = arc_points(arc.cx, arc.cy, arc.r, arc.start, arc.sweep, s.scale());
        } else {
            centre_line = {a, b};
        }
        if (v.start_width <= 0 && v.end_width <= 0) {
            stroke(plan_of(ocs, centre_line, z), s);
            continue;
        }
        // The band: the left side forwards, the right side back, each point moved across the centre line.
        std::vector<P2> left, right;
        for (std::size_t k = 0; k < centre_line.size(); ++k) {
            const P2& p = centre_line[k];
            const P2& q = centre_line[k + 1 < centre_line.size() ? k + 1 : k];
            const P2& r = centre_line[k > 0 ? k - 1 : k];
            double dx = q[0] - r[0], dy = q[1] - r[1];
            const double len = std::hypot(dx, dy);
            if (len > 0) dx /= len, dy /= len;
            const double t = static_cast<double>(k) / (centre_line.size() - 1);
            const double half = (v.start_width + (v.end_width - v.start_width) * t) / 2;
            left.push_back({p[0] - dy * half, p[1] + dx * half});
            right.push_back({p[0] + dy * half, p[1] - dx * half});
        }
        left.insert(left.end(), right.rbegin(), right.rend());
        fill(plan_of(ocs, left, z), s);
    }
}

// A hatch: its boundary loops (polylines and edges of lines, arcs, ellipses and splines) filled, or crossed by the
// lines of its pattern.
void Painter::hatch(const db::Object& o, const Affine& s) {
    const Ocs ocs(o);
    const db::Groups& data = o.data;
    std::size_t i = 0;
    while (i < data.size() && !(data[i].code == 100 && data[i].is_string() && data[i].as_string() == L"AcDbHatch")) ++i;
    if (i == data.size()) i = 0;
    auto next_is = [&](int code) { return i + 1 < data.size() && data[i + 1].code == code; };
    auto take_real = [&](int code) { return next_is(code) && data[i + 1].is_real() ? data[++i].as_real() : 0.0; };
    auto take_int = [&](int code) { return next_is(code) && data[i + 1].is_int() ? data[++i].as_int() : 0; };

    // The pattern: solid or not, its angle, and its families of lines (78) as the hatch defines them.
    bool solid = false;
    struct Family {
        double angle, base_x, base_y, offset_x, offset_y;
        std::vector<double> dashes;
    };
    std::vector<Family> families;
    double pattern_angle = 0;
    for (; i < data.size(); ++i) {
        const db::Group& g = data[i];
        if (g.code == 70 && g.is_int()) solid = g.as_int() & 1;
        if (g.code == 2 && g.is_string() && same_name(g.as_string(), L"SOLID")) solid = true;
        if (g.code == 52 && g.is_real()) pattern_angle = g.as_real();
        if (g.code == 78 && g.is_int()) {
            for (std::int64_t n = g.as_int(); n > 0 && next_is(53); --n) {
                Family f;
                f.angle = take_real(53) * kPi / 180;
                f.base_x = take_real(43), f.base_y = take_real(44);
                f.offset_x = take_real(45), f.offset_y = take_real(46);
                for (std::int64_t d = take_int(79); d > 0 && next_is(49); --d) f.dashes.push_back(take_real(49));
                families.push_back(std::move(f));
            }
        }
    }

    const HatchBoundary boundary = hatch_boundary(o);
    cairo_save(cr_);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    for (const auto& vertices : boundary.loops) {
        std::vector<P2> loop;
        for (std::size_t k = 0; k < vertices.size(); ++k) {
            const BoundaryVertex& v = vertices[k];
            const BoundaryVertex& next = vertices[(k + 1) % vertices.size()];
            const P2 a{v.x, v.y}, b{next.x, next.y};
            if (std::abs(v.bulge) > 1e-12 && a != b) {
                const BulgeArc arc = bulge_arc(a, b, v.bulge);
                const auto pts = arc_points(arc.cx, arc.cy, arc.r, arc.start, arc.sweep, s.scale());
                loop.insert(loop.end(), pts.begin(), pts.end() - 1);
            } else {
                loop.push_back(a);
            }
        }
        path(plan_of(ocs, loop, boundary.elevation), s, true);
    }
    if (solid) {
        cairo_fill(cr_);
        cairo_restore(cr_);
        return;
    }
    cairo_clip(cr_);
    // The pattern's line families in screen pixels; a pattern the hatch does not define is drawn as parallel lines.
    if (families.empty()) {
        const double angle = (45 + pattern_angle) * kPi / 180, spacing = kFallbackSpacing / s.scale();
        families.push_back({angle, 0, 0, -std::sin(angle) * spacing, std::cos(angle) * spacing, {}});
    }
    double x0, y0, x1, y1;
    cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
    for (const Family& f : families) {
        const Vec3 base = ocs.world(f.base_x, f.base_y, boundary.elevation);
        const Vec3 along = ocs.world(std::cos(f.angle), std::sin(f.angle), 0);
        const Vec3 origin = ocs.world(0, 0, 0);
        const Vec3 step = ocs.world(f.offset_x, f.offset_y, 0);
        const P2 b = s(base[0], base[1]);
        P2 u = s(along[0], along[1]), o0 = s(origin[0], origin[1]), d = s(step[0], step[1]);
        u = {u[0] - o0[0], u[1] - o0[1]};
        d = {d[0] - o0[0], d[1] - o0[1]};
        const double unit = std::hypot(u[0], u[1]);
        if (unit <= 0) continue;
        u = {u[0] / unit, u[1] / unit};
        const P2 n = {-u[1], u[0]};
        const double spacing = d[0] * n[0] + d[1] * n[1];
        // The lines that cross the clip box: k from the box corners' distances across the family.
        double lo = 1e300, hi = -1e300, tlo = 1e300, thi = -1e300;
        for (const P2 c : {P2{x0, y0}, P2{x1, y0}, P2{x0, y1}, P2{x1, y1}}) {
            const double across = (c[0] - b[0]) * n[0] + (c[1] - b[1]) * n[1];
            const double along_c = (c[0] - b[0]) * u[0] + (c[1] - b[1]) * u[1];
            lo = std::min(lo, across), hi = std::max(hi, across);
            tlo = std::min(tlo, along_c), thi = std::max(thi, along_c);
        }
        if (std::abs(spacing) < 1 || (hi - lo) / std::abs(spacing) > kMaxPatternLines) {
            cairo_paint(cr_);  // lines closer than a pixel cover the area
            continue;
        }
        const double ka = lo / spacing, kb = hi / spacing;
        if (!(std::abs(ka) < 1e12 && std::abs(kb) < 1e12)) continue;  // a base point beyond any line number
        const long k0 = static_cast<long>(std::floor(std::min(ka, kb))) - 1;
        const long k1 = static_cast<long>(std::ceil(std::max(ka, kb))) + 1;
        std::vector<double> dashes;
        double period = 0;
        for (double dash : f.dashes) {
            dashes.push_back(std::max(std::abs(dash) * unit, 0.5));
            period += dashes.back();
        }
        const bool dash_first = f.dashes.empty() || f.dashes[0] >= 0;
        const double shift = d[0] * u[0] + d[1] * u[1];  // how far each next line starts along the lines
        for (long k = k0; k <= k1; ++k) {
            // Each line starts a whole number of dash periods before the box, so that its dashes keep their places.
            const P2 start = {b[0] + d[0] * k, b[1] + d[1] * k};
            double t0 = tlo - shift * k;
            const double t1 = thi - shift * k;
            if (period > 0) t0 = std::floor(t0 / period) * period;
            cairo_set_dash(cr_, dashes.empty() ? nullptr : dashes.data(), static_cast<int>(dashes.size()),
                           dash_first ? 0 : dashes[0]);
            cairo_move_to(cr_, start[0] + u[0] * t0, start[1] + u[1] * t0);
            cairo_line_to(cr_, start[0] + u[0] * t1, start[1] + u[1] * t1);
            cairo_stroke(cr_);
        }
    }
    cairo_restore(cr_);
}

// A line of text in the standard font: its baseline from `at` (object coordinates) along `rotation`, its capitals
// `height` high, each character stretched by `width_factor`.
void Painter::show_line(const std::string& utf8, const Ocs& ocs, const db::Point& at, double rotation, double height,
                        double width_factor, const Affine& s) {
    const double em = height / kCapitals;
    const double c = std::cos(rotation), sn = std::sin(rotation);
    auto to_px = [&](double x, double y) {
        const Vec3 w = ocs.world(at.x + x * c - y * sn, at.y + x * sn + y * c, at.z);
        return s(w[0], w[1]);
    };
    const P2 origin = to_px(0, 0), x_end = to_px(em * width_factor, 0), y_end = to_px(0, em);
    cairo_matrix_t m;
    cairo_matrix_init(&m, x_end[0] - origin[0], x_end[1] - origin[1], -(y_end[0] - origin[0]), -(y_end[1] - origin[1]),
                      0, 0);
    // A text of no width or height, or beyond any number, shows nothing (and would stop cairo drawing the rest).
    const double area = m.xx * m.yy - m.xy * m.yx;
    if (!(std::abs(area) > 1e-12 && std::abs(area) < 1e30) || !std::isfinite(origin[0]) || !std::isfinite(origin[1]))
        return;
    // No character reaches two ems from where it starts (its width factor and slant are in the ems): a text that
    // stays that far from the picture shows nothing.
    const double em_px = std::max(std::hypot(m.xx, m.yx), std::hypot(m.xy, m.yy));
    const double reach = em_px * 2 * static_cast<double>(utf8.size() + 1);
    if (origin[0] + reach < 0 || origin[0] - reach > screen_[0] || origin[1] + reach < 0 ||
        origin[1] - reach > screen_[1])
        return;
    if (em_px > kLargestEm || std::abs(origin[0]) > kFarthest || std::abs(origin[1]) > kFarthest) {
        show_outline(utf8, m, origin);
        return;
    }
    cairo_save(cr_);
    font_.use(cr_);
    cairo_set_font_matrix(cr_, &m);
    cairo_move_to(cr_, origin[0], origin[1]);
    cairo_show_text(cr_, utf8.c_str());
    cairo_restore(cr_);
}

// A text too large for the font machinery, or starting too far for cairo's coordinates, filled as its outline: taken
// at kOutlineEm pixels to the em and placed by the font matrix `m` at `origin` (pixels), each curve split only where
// it may show.
void Painter::show_outline(const std::string& utf8, const cairo_matrix_t& m, const P2& origin) {
    cairo_save(cr_);
    font_.use(cr_);
    cairo_set_font_size(cr_, kOutlineEm);
    cairo_new_path(cr_);
    cairo_move_to(cr_, 0, 0);
    cairo_text_path(cr_, utf8.c_str());
    cairo_path_t* glyphs = cairo_copy_path(cr_);
    cairo_new_path(cr_);
    cairo_restore(cr_);
    const auto place = [&](const cairo_path_data_t& p) {
        const double x = p.point.x / kOutlineEm, y = p.point.y / kOutlineEm;
        return P2{origin[0] + m.xx * x + m.xy * y, origin[1] + m.yx * x + m.yy * y};
    };
    std::vector<std::vector<P2>> contours;
    for (int i = 0; i < glyphs->num_data; i += glyphs->data[i].header.length) {
        const cairo_path_data_t* d = &glyphs->data[i];
        if (d->header.type == CAIRO_PATH_MOVE_TO) contours.push_back({place(d[1])});
        if (contours.empty()) continue;
        if (d->header.type == CAIRO_PATH_LINE_TO) contours.back().push_back(place(d[1]));
        if (d->header.type == CAIRO_PATH_CURVE_TO) {
            const P2 from = contours.back().back();
            flatten(contours.back(), from, place(d[1]), place(d[2]), place(d[3]), 0);
        }
    }
    cairo_path_destroy(glyphs);
    for (const std::vector<P2>& contour : contours) path(contour, {}, true);
    cairo_fill(cr_);
}

// Adds the points of the cubic curve from `a` (the line's last point) by `b` and `c` to `d`, split until it is
// straight to a quarter of a pixel; its chord stands for a piece that lies beyond one side of the picture, as the
// piece and its chord leave the same pixels of the picture inside the outline.
void Painter::flatten(std::vector<P2>& line, const P2& a, const P2& b, const P2& c, const P2& d, int depth) const {
    const double bend = std::max(std::hypot(a[0] - 2 * b[0] + c[0], a[1] - 2 * b[1] + c[1]),
                                 std::hypot(b[0] - 2 * c[0] + d[0], b[1] - 2 * c[1] + d[1]));
    if (depth >= 48 || !(bend > 0.25) || beyond_the_picture({a, b, c, d}, {})) {
        line.push_back(d);
        return;
    }
    const auto mid = [](const P2& p, const P2& q) { return P2{(p[0] + q[0]) / 2, (p[1] + q[1]) / 2}; };
    const P2 ab = mid(a, b), bc = mid(b, c), cd = mid(c, d), abc = mid(ab, bc), bcd = mid(bc, cd), half = mid(abc, bcd);
    flatten(line, a, ab, abc, half, depth + 1);
    flatten(line, half, bcd, cd, d, depth + 1);
}

// The part of a closed outline (pixels) on the picture and a pixel round it, cut side by side: every pixel there is
// inside the part as often as inside the outline, so that filling the parts fills what the outline would.
std::vector<P2> Painter::on_the_picture(std::vector<P2> outline) const {
    for (int side = 0; side < 4; ++side) {
        const int axis = side / 2;
        const bool upper = side % 2 == 1;
        const double bound = upper ? screen_[axis] + 1 : -1;
        const auto inside = [&](const P2& p) { return upper ? p[axis] <= bound : p[axis] >= bound; };
        std::vector<P2> cut;
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const P2& p = outline[i];
            const P2& q = outline[(i + 1) % outline.size()];
            if (inside(p)) cut.push_back(p);
            if (inside(p) != inside(q)) {
                const double t = (bound - p[axis]) / (q[axis] - p[axis]);
                cut.push_back({p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])});
            }
        }
        outline = std::move(cut);
    }
    return outline;
}

// How far a text runs, and how far the font reaches below the baseline, for capitals one unit high.
double Painter::advance(const std::string& utf8) {
    cairo_save(cr_);
    font_.use(cr_);
    cairo_set_font_size(cr_, 1 / kCapitals);
    cairo_text_extents_t ext;
    cairo_text_extents(cr_, utf8.c_str(), &ext);
    cairo_restore(cr_);
    return ext.x_advance;
}
double Painter::descent() {
    cairo_save(cr_);
    font_.use(cr_);
    cairo_set_font_size(cr_, 1 / kCapitals);
    cairo_font_extents_t ext;
    cairo_font_extents(cr_, &ext);
    cairo_restore(cr_);
    return ext.descent;
}

// TEXT (and ATTRIB): the capitals `height` high, each character stretched by the width factor; alignment by 72 and 73
// about the alignment point.
void Painter::text(const db::Object& o, const Affine& s) {
    const std::string bytes = to_utf8(o.string(1));
    const double height = o.real(40, 1);
    if (bytes.empty() || !(height > 0)) return;
    const Ocs ocs(o);
    const int h_align = static_cast<int>(o.integer(72)), v_align = static_cast<int>(o.integer(73));
    const db::Point first = point_of(o, 10);
    const db::Point second = h_align || v_align ? point_of(o, 11) : first;
    double rotation = o.real(50) * kPi / 180;
    double width_factor = text_width_factor(db_, o);
    double length = advance(bytes) * height * width_factor;
    // Aligned and fitted texts run from the first point to the second.
    const bool fitted = (h_align == 3 || h_align == 5) && v_align == 0;
    if (fitted) {
        const double between = std::hypot(second.x - first.x, second.y - first.y);
        rotation = std::atan2(second.y - first.y, second.x - first.x);
        if (length > 0) width_factor *= between / length;
        length = between;
    }
    const db::Point anchor = fitted ? first : second;
    const double dx = h_align == 1 || h_align == 4 ? -length / 2 : h_align == 2 ? -length : 0;
    const double dy = h_align == 4 || v_align == 2 ? -height / 2
                      : v_align == 3               ? -height
                      : v_align == 1               ? descent() * height
                                                   : 0;
    const double c = std::cos(rotation), sn = std::sin(rotation);
    const db::Point at{anchor.x + dx * c - dy * sn, anchor.y + dx * sn + dy * c, anchor.z};
    show_line(bytes, ocs, at, rotation, height, width_factor, s);
}

// Lines of text about a point as MTEXT places them: 5/3 of the height times `spacing` apart, the block of lines
// attached by its top, middle or bottom and each line by its left, centre or right (attachment 1 to 9).
void Painter::text_lines(const std::vector<std::string>& lines, const Ocs& ocs, const db::Point& at, double rotation,
                         double height, int attachment, double spacing, const Affine& s) {
    if (lines.empty()) return;
    const int row = (attachment - 1) / 3, column = (attachment - 1) % 3;
    const double step = 5.0 / 3 * height * spacing;
    const double total = height + step * static_cast<double>(lines.size() - 1);
    const double top = row == 0 ? 0 : row == 1 ? total / 2 : total;
    const double c = std::cos(rotation), sn = std::sin(rotation);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const double length = column == 0 ? 0 : advance(lines[k]) * height;
        const double dx = column == 0 ? 0 : column == 1 ? -length / 2 : -length;
        const double dy = top - height - step * static_cast<double>(k);
        show_line(lines[k], ocs, {at.x + dx * c - dy * sn, at.y + dx * sn + dy * c, at.z}, rotation, height, 1, s);
    }
}

// Paragraphs of text as lines no wider than `width` (when it is above 0), broken between words; a word wider than
// that stands on a line of its own.
std::vector<std::string> Painter::wrap(const std::wstring& text, double height, double width) {
    std::vector<std::string> lines;
    const double space = advance(" ") * height;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(L'\n', start);
        const std::wstring paragraph = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (!(width > 0)) {
            lines.push_back(to_utf8(paragraph));
        } else {
            std::string line;
            double used = 0;
            std::size_t at = 0;
            do {
                const std::size_t gap = paragraph.find(L' ', at);
                const std::string word =
                    to_utf8(paragraph.substr(at, gap == std::wstring::npos ? std::wstring::npos : gap - at));
                const double length = advance(word) * height;
                if (!line.empty() && used + space + length > width) {
                    lines.push_back(line);
                    line.clear();
                    used = 0;
                }
                if (!line.empty() || used > 0) {
                    line += ' ';
                    used += space;
                }
                line += word;
                used += length;
                at = gap == std::wstring::npos ? gap : gap + 1;
            } while (at != std::wstring::npos);
            lines.push_back(line);
        }
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    return lines;
}

// MTEXT: its text (groups 3, then 1) without format codes, each paragraph wrapped at the width (41), placed by the
// attachment (71) about the insertion point along its direction (11, else the angle 50), in world coordinates.
void Painter::mtext(const db::Object& o, const Affine& s) {
    const double height = o.real(40, 1);
    if (!(height > 0)) return;
    std::wstring text;
    for (const db::Group& g : o.data)
        if ((g.code == 3 || g.code == 1) && g.is_string()) text += g.as_string();
    double rotation = o.real(50);
    if (const db::Group* g = o.get(11); g && g->is_point() && (g->as_point().x != 0 || g->as_point().y != 0))
        rotation = std::atan2(g->as_point().y, g->as_point().x);
    const int attachment = static_cast<int>(std::clamp<std::int64_t>(o.integer(71, 1), 1, 9));
    const double spacing = o.real(44, 1) > 0 ? o.real(44, 1) : 1;
    text_lines(wrap(mtext_plain(text), height, o.real(41)), Ocs(), point_of(o, 10), rotation, height, attachment,
               spacing, s);
}

// The text of a dimension whose block draws nothing (the host makes them so): at its text's middle point (11) along
// the dimension line, "<>" standing for the measurement, in the text height of its style.
void Painter::dimension_text(const db::Object& o, const Affine& s) {
    const std::wstring own = o.string(1);
    if (own == L" ") return;  // the text is suppressed
    const db::Object* style = db_.find(db_.find_record(L"DIMSTYLE", o.string(3, L"Standard")));
    auto setting = [&](int code, const wchar_t* variable, double fallback) {
        if (const db::Group* g = style ? style->get(code) : nullptr; g && (g->is_real() || g->is_int()))
            return g->is_real() ? g->as_real() : static_cast<double>(g->as_int());
        const db::Groups* h = db_.header(variable);
        if (h && !h->empty() && (h->front().is_real() || h->front().is_int()))
            return h->front().is_real() ? h->front().as_real() : static_cast<double>(h->front().as_int());
        return fallback;
    };
    const double scale = setting(40, L"$DIMSCALE", 1);
    const double height = setting(140, L"$DIMTXT", 0.18) * (scale > 0 ? scale : 1);
    if (!(height > 0)) return;
    const int kind = static_cast<int>(o.integer(70) & 7);
    const db::Point a = point_of(o, 13), b = point_of(o, 14);
    double rotation = kind == 0 ? o.real(50) * kPi / 180 : kind == 1 ? std::atan2(b.y - a.y, b.x - a.x) : 0;
    double measured = o.real(42, -1);
    if (measured < 0 && kind == 0)
        measured = std::abs((b.x - a.x) * std::cos(rotation) + (b.y - a.y) * std::sin(rotation));
    if (measured < 0 && kind == 1) measured = std::hypot(b.x - a.x, b.y - a.y);
    if (measured < 0 && (kind == 3 || kind == 4))
        measured = std::hypot(point_of(o, 15).x - point_of(o, 10).x, point_of(o, 15).y - point_of(o, 10).y);
    std::wstring value;
    if (measured >= 0 && std::isfinite(measured)) {
        const int decimals = static_cast<int>(std::clamp(setting(271, L"$DIMDEC", 4), 0.0, 8.0));
        wchar_t number[64];
        std::swprintf(number, 64, L"%.*f", decimals, measured);
        value = number;
    }
    std::wstring text = own.empty() ? L"<>" : own;
    if (const std::size_t at = text.find(L"<>"); at != std::wstring::npos) text.replace(at, 2, value);
    rotation += o.real(53) * kPi / 180;
    // Upright: text that would read downwards is turned round.
    rotation = std::remainder(rotation, 2 * kPi);
    if (rotation > kPi / 2 + 1e-9 || rotation <= -kPi / 2 + 1e-9) rotation += kPi;
    const db::Point at = o.get(11) ? point_of(o, 11) : db::Point{(a.x + b.x) / 2, (a.y + b.y) / 2, a.z};
    text_lines(wrap(mtext_plain(text), height, 0), Ocs(o), at, rotation, height, 5, 1, s);
}

// What an INSERT or DIMENSION draws (no block when it names none).
Reference Painter::reference_of(const db::Object& o) {
    Reference drawn{db_.find_block(o.string(2)), {}};
    if (!drawn.block) return drawn;
    const std::vector<Placement> cells =
        o.type == L"INSERT" ? insert_placements(o, block_base(db_, drawn.block)) : std::vector{Placement{}};
    for (const Placement& cell : cells)
        drawn.cells.push_back({cell.m[0], cell.m[3], cell.m[1], cell.m[4], cell.t[0], cell.t[1]});
    return drawn;
}

// A block made ready the first time the picture draws it.
const Prepared& Painter::prepared(db::Handle block) {
    auto [it, added] = prepared_.try_emplace(block);
    if (!added) return it->second;
    it->second.outline = block_outline_corners(db_, block);
    for (db::Handle h : db_.entities(block)) {
        const db::Object* e = db_.find(h);
        if (!e) continue;
        const Look look = look_of(*e);
        if (!look.drawn) continue;
        it->second.pieces.push_back(
            {e, look, lines_of(*e), e->type == L"INSERT" ? std::optional(reference_of(*e)) : std::nullopt});
    }
    return it->second;
}

// An entity of a block's copy.
void Painter::piece(const Piece& p, const Context& ctx) {
    if (!p.lines && !p.reference) {
        draw(*p.entity, p.look, ctx);
        return;
    }
    const int aci = colour(p.look, ctx);
    if (aci < 0) return;
    if (p.reference) {
        insert(*p.entity, *p.reference, p.look, ctx, aci);
        return;
    }
    set_colour(aci);
    set_dashes(p.look, ctx);
    for (const Line& line : *p.lines) stroke(line.points, ctx.to_screen, line.closed);
}

// An INSERT: its block's entities moved, turned and scaled into place, then its attributes. A DIMENSION draws its
// block where it stands.
void Painter::insert(const db::Object& o, const Reference& drawn, const Look& look, const Context& ctx, int aci) {
    if (!drawn.block || static_cast<int>(blocks_.size()) >= kMaxBlockDepth ||
        std::find(blocks_.begin(), blocks_.end(), drawn.block) != blocks_.end())
        return;
    blocks_.push_back(drawn.block);
    const Prepared& block = prepared(drawn.block);
    Context inner{{}, aci, look.layer_named ? &layer_of(look, ctx) : nullptr, &linetype(look, ctx)};
    for (const Affine& cell : drawn.cells) {
        inner.to_screen = ctx.to_screen.after(cell);
        if (within_a_pixel(block, inner)) continue;
        for (const Piece& p : block.pieces) piece(p, inner);
    }
    blocks_.pop_back();
    for (db::Handle h : o.children) {
        const db::Object* a = db_.find(h);
        if (!a || a->erased || a->type != L"ATTRIB" || (a->integer(70) & 1)) continue;
        const int shown = colour(look_of(*a), ctx);
        if (shown < 0) continue;
        set_colour(shown);
        text(*a, ctx.to_screen);
    }
}

// A copy of a block that the screen shows within one pixel is drawn as that pixel (the one its middle falls in), in
// the colour of the first of its entities that shows, so that what it costs follows the pixels, not its entities.
bool Painter::within_a_pixel(const Prepared& block, const Context& ctx) {
    if (block.outline.empty()) return false;
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    for (const Point3& c : block.outline) {
        const P2 p = ctx.to_screen(c.x, c.y);
        x0 = std::min(x0, p[0]), y0 = std::min(y0, p[1]), x1 = std::max(x1, p[0]), y1 = std::max(y1, p[1]);
    }
    if (!(x1 - x0 < 1 && y1 - y0 < 1)) return false;
    for (const Piece& p : block.pieces) {
        const int aci = colour(p.look, ctx);
        if (aci < 0) continue;
        set_colour(aci);
        light({(x0 + x1) / 2, (y0 + y1) / 2});
        break;
    }
    return true;
}

void Painter::vectors(const Affine& to_screen) {
    dashes_.clear();
    for (const TransientVector& v : visible_vectors()) {
        const Vec3 a = ucs_to_world(current_ucs(), v.from, false), b = ucs_to_world(current_ucs(), v.to, false);
        set_colour(v.colour);
        const double dash[] = {4, 4};
        cairo_set_dash(cr_, dash, v.highlight ? 2 : 0, 0);
        stroke({{a[0], a[1]}, {b[0], b[1]}}, to_screen);
    }
    cairo_set_dash(cr_, nullptr, 0, 0);
}

double var_real(const wchar_t* name, double fallback) {
    resbuf rb{};
    if (acedGetVar(name, &rb) != RTNORM || rb.restype != RTREAL) return fallback;
    return rb.resval.rreal;
}

}  // namespace

std::array<double, 2> View::pixel(double x, double y) const {
    const double scale = height_px / height;
    return {width_px / 2.0 + (x - centre_x) * scale, height_px / 2.0 - (y - centre_y) * scale};
}

View current_view() {
    View v;
    resbuf rb{};
    if (acedGetVar(L"SCREENSIZE", &rb) == RTNORM && (rb.restype == RTPOINT || rb.restype == RT3DPOINT)) {
        v.width_px = std::clamp(static_cast<int>(rb.resval.rpoint[0]), 1, 16384);
        v.height_px = std::clamp(static_cast<int>(rb.resval.rpoint[1]), 1, 16384);
    }
    v.height = var_real(L"VIEWSIZE", 10);
    if (!(v.height > 0)) v.height = 10;
    if (acedGetVar(L"VIEWCTR", &rb) == RTNORM && (rb.restype == RTPOINT || rb.restype == RT3DPOINT)) {
        const Vec3 c = ucs_to_world(current_ucs(), {rb.resval.rpoint[0], rb.resval.rpoint[1], 0}, false);
        v.centre_x = c[0];
        v.centre_y = c[1];
    }
    return v;
}

std::optional<View> extents_view(const View& screen) {
    const auto box = drawing_extents();
    if (!box) return std::nullopt;
    View v = screen;
    v.centre_x = (box->first.x + box->second.x) / 2;
    v.centre_y = (box->first.y + box->second.y) / 2;
    const double width = box->second.x - box->first.x, height = box->second.y - box->first.y;
    const double size = std::max(height, width * screen.height_px / screen.width_px) * (1 + 2 * kExtentsMargin);
    if (size > 0) v.height = size;
    return v;
}

View view_of_drawing() {
    const View v = current_view();
    const double half_height = v.height / 2, half_width = half_height * v.width_px / v.height_px;
    if (draws_within({v.centre_x - half_width, v.centre_y - half_height, 0},
                     {v.centre_x + half_width, v.centre_y + half_height, 0}))
        return v;
    return extents_view(v).value_or(v);
}

std::uint32_t colour_of(int aci) {
    static const std::uint32_t kBasic[10] = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
                                             0x0000FF, 0xFF00FF, 0xFFFFFF, 0x808080, 0xC0C0C0};
    if (aci >= 0 && aci < 10) return kBasic[aci];
    if (aci >= 250 && aci <= 255) {
        const std::uint32_t grey = 0x33 + (aci - 250) * (0xFF - 0x33) / 5;
        return grey << 16 | grey << 8 | grey;
    }
    if (aci < 10 || aci > 249) return 0xFFFFFF;
    // 24 hues 15 degrees apart, ten shades each: five brightnesses, full and half saturation.
    const double hue = (aci / 10 - 1) * 15.0;
    const int shade = aci % 10;
    const double value = std::array{1.0, 1.0, 0.8, 0.8, 0.6, 0.6, 0.5, 0.5, 0.3, 0.3}[shade];
    const double saturation = shade % 2 ? 0.5 : 1.0;
    auto channel = [&](double offset) {
        const double k = std::fmod(offset + hue / 60, 6);
        const double level = value - value * saturation * std::clamp(std::min(k, 4 - k), 0.0, 1.0);
        return static_cast<std::uint32_t>(std::lround(level * 255));
    };
    return channel(5) << 16 | channel(3) << 8 | channel(1);
}

Picture draw(const db::Database& db, const View& view, const std::vector<db::Handle>* only) {
    const StandardFont font;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, view.width_px, view.height_px);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);  // advances as the font has them, unrounded
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_line_width(cr, 1);

    const double scale = view.height_px / view.height;
    Painter painter(cr, db, font);
    const Context model = painter.model_space({scale, 0, 0, -scale, view.width_px / 2.0 - view.centre_x * scale,
                                               view.height_px / 2.0 + view.centre_y * scale});
    for (db::Handle h : db.entities(db.model_space())) {
        if (only && std::find(only->begin(), only->end(), h) == only->end()) continue;
        if (const db::Object* o = db.find(h)) painter.entity(*o, model);
    }
    painter.vectors(model.to_screen);

    cairo_surface_flush(surface);
    Picture picture;
    picture.width = view.width_px;
    picture.height = view.height_px;
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < picture.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < picture.width; ++x)
            picture.pixels[static_cast<std::size_t>(y) * picture.width + x] = row[x] & 0xFFFFFF;
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return picture;
}

bool write_png(const Picture& picture, const std::wstring& file, std::wstring& error) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width, picture.height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < picture.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < picture.width; ++x) row[x] = picture.at(x, y);
    }
    cairo_surface_mark_dirty(surface);
    // Encoded in memory, then written the way every file is (a failure leaves an older picture whole).
    std::string png;
    const cairo_status_t status = cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* bytes, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(bytes), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &png);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = L"cannot write " + file + L": " + name_from_bytes(cairo_status_to_string(status));
        return false;
    }
    return write_file_safely(to_path(file), png, error);
}

}  // namespace qx::screen
