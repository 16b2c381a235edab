#include "screen/screen.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>

#include "ads.h"
#include "core/file_writer.h"
#include "core/paths.h"
#include "core/text.h"
#include "editor/transcript.h"
#include "editor/ucs.h"

namespace qx::screen {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kMaxBlockDepth = 16;   // blocks inside blocks deeper than this are not drawn (a block in itself)
constexpr double kChordError = 0.3;  // pixels between an arc and the chords that draw it
constexpr int kMaxArcSteps = 2000;
constexpr double kFallbackSpacing = 8;   // pixels between the lines of a pattern the hatch does not define
constexpr int kMaxPatternLines = 20000;  // a family denser than this on the screen is drawn as a fill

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

// How entities inside an insert are drawn: where their coordinates go, and what BYBLOCK and layer "0" stand for.
struct Context {
    Affine to_screen;
    int byblock_colour = 7;
    std::wstring block_layer;  // empty in model space
    int depth = 0;
};

db::Point point_of(const db::Object& o, int code) {
    const db::Group* g = o.get(code);
    return g && g->is_point() ? g->as_point() : db::Point{};
}

// An entity's object coordinate system (from its extrusion 210): points in it to world points.
struct Ocs {
    bool plain = true;
    Ucs axes;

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
    const int n = std::clamp(static_cast<int>(std::ceil(std::abs(sweep) / step)), 2, kMaxArcSteps);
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
    Painter(cairo_t* cr, const db::Database& db, const StandardFont& font) : cr_(cr), db_(db), font_(font) {}

    void entity(const db::Object& o, const Context& ctx);
    void vectors(const Affine& to_screen);

private:
    // The colour an entity shows in, or -1 when its layer is off or frozen.
    int colour(const db::Object& o, const Context& ctx) {
        std::wstring layer = o.string(8, L"0");
        if (!ctx.block_layer.empty() && layer == L"0") layer = ctx.block_layer;
        auto [it, added] = layers_.try_emplace(upper(layer), 7);
        if (added) {
            const db::Object* record = db_.find(db_.find_record(L"LAYER", layer));
            const int c = record ? static_cast<int>(record->integer(62, 7)) : 7;
            const bool frozen = record && (record->integer(70) & 1);
            it->second = c < 0 || frozen ? -1 : c;
        }
        if (it->second < 0) return -1;
        const int own = static_cast<int>(o.integer(62, 256));
        return own == 256 ? it->second : own == 0 ? ctx.byblock_colour : std::abs(own);
    }

    void set_colour(int aci) {
        const std::uint32_t rgb = colour_of(aci);
        cairo_set_source_rgb(cr_, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    }

    void path(const std::vector<P2>& world, const Affine& to_screen, bool closed) {
        for (std::size_t i = 0; i < world.size(); ++i) {
            const P2 p = to_screen(world[i][0], world[i][1]);
            if (i == 0)
                cairo_move_to(cr_, p[0], p[1]);
            else
                cairo_line_to(cr_, p[0], p[1]);
        }
        if (closed && !world.empty()) cairo_close_path(cr_);
    }
    void stroke(const std::vector<P2>& world, const Affine& to_screen, bool closed = false) {
        path(world, to_screen, closed);
        cairo_stroke(cr_);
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
    void text(const db::Object& o, const Affine& to_screen);
    void insert(const db::Object& o, const Context& ctx, int aci);

    cairo_t* cr_;
    const db::Database& db_;
    const StandardFont& font_;
    std::map<std::wstring, int> layers_;  // screen colour by upper-case layer name, -1 for off or frozen
};

void Painter::entity(const db::Object& o, const Context& ctx) {
    if (o.erased || o.integer(60) == 1) return;
    const int aci = colour(o, ctx);
    if (aci < 0) return;
    set_colour(aci);
    const Affine& s = ctx.to_screen;
    const std::wstring& t = o.type;
    const Ocs ocs(o);
    if (t == L"LINE") {
        stroke({{point_of(o, 10).x, point_of(o, 10).y}, {point_of(o, 11).x, point_of(o, 11).y}}, s);
    } else if (t == L"POINT") {
        const P2 p = s(point_of(o, 10).x, point_of(o, 10).y);
        cairo_rectangle(cr_, std::floor(p[0]), std::floor(p[1]), 1, 1);
        cairo_fill(cr_);
    } else if (t == L"CIRCLE" || t == L"ARC") {
        const db::Point c = point_of(o, 10);
        const double start = t == L"ARC" ? o.real(50) * kPi / 180 : 0;
        double sweep = t == L"ARC" ? o.real(51) * kPi / 180 - start : 2 * kPi;
        if (sweep <= 0) sweep += 2 * kPi;
        stroke(plan_of(ocs, arc_points(c.x, c.y, o.real(40), start, sweep, s.scale()), c.z), s);
    } else if (t == L"3DFACE") {
        const db::Point p[4] = {point_of(o, 10), point_of(o, 11), point_of(o, 12), point_of(o, 13)};
        const int hidden = static_cast<int>(o.integer(70));
        for (int i = 0; i < 4; ++i) {
            if (!(hidden & (1 << i))) stroke({{p[i].x, p[i].y}, {p[(i + 1) % 4].x, p[(i + 1) % 4].y}}, s);
        }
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
        const bool three_d = o.integer(70) & (8 | 16 | 64);
        std::vector<Vertex> vertices;
        std::vector<P2> points;
        for (db::Handle h : o.children) {
            const db::Object* v = db_.find(h);
            if (!v || v->erased || v->type != L"VERTEX") continue;
            const db::Point p = point_of(*v, 10);
            vertices.push_back({{p.x, p.y}, v->real(40, o.real(40)), v->real(41, o.real(41)), v->real(42)});
            points.push_back({p.x, p.y});
        }
        if (three_d) {
            stroke(points, s, o.integer(70) & 1);
        } else {
            polyline(ocs, vertices, o.integer(70) & 1, point_of(o, 10).z, s);
        }
    } else if (t == L"HATCH") {
        hatch(o, s);
    } else if (t == L"TEXT") {
        text(o, s);
    } else if (t == L"INSERT" || t == L"DIMENSION") {
        insert(o, ctx, aci);
    }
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
    auto at = [&](std::size_t k) -> const db::Group* { return k < data.size() ? &data[k] : nullptr; };
    auto next_is = [&](int code) { return at(i + 1) && at(i + 1)->code == code; };
    auto take_real = [&](int code, double fallback = 0) { return next_is(code) ? data[++i].as_real() : fallback; };
    auto take_int = [&](int code) { return next_is(code) ? data[++i].as_int() : std::int64_t(0); };
    auto take_point = [&](int code) {
        const db::Group* g = at(i + 1);
        if (!g || g->code != code || !g->is_point()) return P2{0, 0};
        ++i;
        return P2{g->as_point().x, g->as_point().y};
    };

    double z = 0;
    bool solid = false;
    std::vector<std::vector<P2>> loops;
    struct Family {
        double angle, base_x, base_y, offset_x, offset_y;
        std::vector<double> dashes;
    };
    std::vector<Family> families;
    double pattern_angle = 0;
    for (; i < data.size(); ++i) {
        const db::Group& g = data[i];
        if (g.code == 10 && loops.empty() && g.is_point()) z = g.as_point().z;
        if (g.code == 70 && g.is_int()) solid = g.as_int() & 1;
        if (g.code == 2 && g.is_string() && same_name(g.as_string(), L"SOLID")) solid = true;
        if (g.code == 52 && g.is_real()) pattern_angle = g.as_real();
        if (g.code == 91 && loops.empty()) {
            for (std::int64_t n = g.as_int(); n > 0 && next_is(92); --n) {
                const std::int64_t flags = data[++i].as_int();
                std::vector<P2>& loop = loops.emplace_back();
                if (flags & 2) {  // a polyline
                    const bool bulged = take_int(72) != 0;
                    take_int(73);
                    std::vector<Vertex> vertices;
                    for (std::int64_t v = take_int(93); v > 0 && next_is(10); --v) {
                        vertices.push_back({take_point(10)});
                        if (bulged) vertices.back().bulge = take_real(42);
                    }
                    for (std::size_t k = 0; k < vertices.size(); ++k) {
                        const P2& a = vertices[k].at;
                        const P2& b = vertices[(k + 1) % vertices.size()].at;
                        if (std::abs(vertices[k].bulge) > 1e-12 && a != b) {
                            const BulgeArc arc = bulge_arc(a, b, vertices[k].bulge);
                            const auto pts = arc_points(arc.cx, arc.cy, arc.r, arc.start, arc.sweep, s.scale());
                            loop.insert(loop.end(), pts.begin(), pts.end() - 1);
                        } else {
                            loop.push_back(a);
                        }
                    }
                } else {
                    for (std::int64_t e = take_int(93); e > 0 && next_is(72); --e) {
                        const std::int64_t kind = data[++i].as_int();
                        if (kind == 1) {
                            loop.push_back(take_point(10));
                            loop.push_back(take_point(11));
                        } else if (kind == 2 || kind == 3) {
                            // Arcs and ellipses; a clockwise one keeps its angles counted the other way round.
                            const P2 c = take_point(10);
                            const P2 major = kind == 3 ? take_point(11) : P2{take_real(40), 0};
                            const double ratio = kind == 3 ? take_real(40, 1) : 1;
                            const double start = take_real(50) * kPi / 180;
                            double sweep = take_real(51) * kPi / 180 - start;
                            if (sweep <= 0) sweep += 2 * kPi;
                            const double turn = take_int(73) ? 1 : -1;
                            const double r = std::hypot(major[0], major[1]);
                            for (const P2& u : arc_points(0, 0, 1, start, sweep, r * s.scale())) {
                                const double cs = u[0], sn = turn * u[1];
                                loop.push_back({c[0] + major[0] * cs - major[1] * ratio * sn,
                                                c[1] + major[1] * cs + major[0] * ratio * sn});
                            }
                        } else if (kind == 4) {  // a spline: through its fit points, else its control points
                            take_int(94);
                            take_int(73);
                            take_int(74);
                            std::int64_t knots = take_int(95), controls = take_int(96);
                            for (; knots > 0 && next_is(40); --knots) ++i;
                            std::vector<P2> control;
                            for (; controls > 0 && next_is(10); --controls) {
                                control.push_back(take_point(10));
                                take_real(42);
                            }
                            std::vector<P2> fit;
                            for (std::int64_t n = take_int(97); n > 0 && next_is(11); --n)
                                fit.push_back(take_point(11));
                            take_point(12);
                            take_point(13);
                            const std::vector<P2>& through = fit.empty() ? control : fit;
                            loop.insert(loop.end(), through.begin(), through.end());
                        }
                    }
                }
                for (std::int64_t n = take_int(97); n > 0 && next_is(330); --n) ++i;
            }
        }
        if (g.code == 78) {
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

    cairo_save(cr_);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    for (const auto& loop : loops) path(plan_of(ocs, loop, z), s, true);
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
        const Vec3 base = ocs.world(f.base_x, f.base_y, z);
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

// TEXT (and ATTRIB): the host's standard font, the capitals `height` high, each character stretched by the width
// factor; alignment by 72 and 73 about the alignment point.
void Painter::text(const db::Object& o, const Affine& s) {
    const std::string bytes = to_utf8(o.string(1));
    const double height = o.real(40, 1);
    if (bytes.empty() || height <= 0) return;
    const Ocs ocs(o);
    const int h_align = static_cast<int>(o.integer(72)), v_align = static_cast<int>(o.integer(73));
    const db::Point first = point_of(o, 10);
    const db::Point second = h_align || v_align ? point_of(o, 11) : first;
    double rotation = o.real(50) * kPi / 180;
    double width_factor = o.real(41, 1);

    cairo_save(cr_);
    font_.use(cr_);
    cairo_set_font_size(cr_, 1);
    cairo_text_extents_t ext;
    cairo_text_extents(cr_, bytes.c_str(), &ext);
    cairo_font_extents_t fext;
    cairo_font_extents(cr_, &fext);
    const double em = height / 0.73;  // the capitals of the font are about 0.73 of its size
    double advance = ext.x_advance * em * width_factor;
    // Aligned and fitted texts run from the first point to the second.
    if ((h_align == 3 || h_align == 5) && v_align == 0) {
        const double length = std::hypot(second.x - first.x, second.y - first.y);
        rotation = std::atan2(second.y - first.y, second.x - first.x);
        if (advance > 0) width_factor *= length / advance;
        advance = length;
    }
    const db::Point anchor = (h_align == 3 || h_align == 5) && v_align == 0 ? first : second;
    const double dx = h_align == 1 || h_align == 4 ? -advance / 2 : h_align == 2 ? -advance : 0;
    const double dy = h_align == 4 || v_align == 2 ? -height / 2
                      : v_align == 3               ? -height
                      : v_align == 1               ? fext.descent * em
                                                   : 0;
    // The text's axes in the object coordinates, then on the screen.
    const double c = std::cos(rotation), sn = std::sin(rotation);
    auto to_px = [&](double x, double y) {
        const Vec3 w = ocs.world(anchor.x + x * c - y * sn, anchor.y + x * sn + y * c, anchor.z);
        return s(w[0], w[1]);
    };
    const P2 origin = to_px(dx, dy);
    const P2 x_end = to_px(dx + em * width_factor, dy);
    const P2 y_end = to_px(dx, dy + em);
    cairo_matrix_t m;
    cairo_matrix_init(&m, x_end[0] - origin[0], x_end[1] - origin[1], -(y_end[0] - origin[0]), -(y_end[1] - origin[1]),
                      0, 0);
    cairo_set_font_matrix(cr_, &m);
    cairo_move_to(cr_, origin[0], origin[1]);
    cairo_show_text(cr_, bytes.c_str());
    cairo_restore(cr_);
}

// An INSERT: its block's entities moved, turned and scaled into place, then its attributes. A DIMENSION draws its
// block where it stands.
void Painter::insert(const db::Object& o, const Context& ctx, int aci) {
    if (ctx.depth >= kMaxBlockDepth) return;
    const db::Object* record = db_.find(db_.find_block(o.string(2)));
    if (!record) return;
    const db::Object* begin = db_.find(record->block_begin);
    const db::Point base = begin ? point_of(*begin, 10) : db::Point{};
    Affine place;
    if (o.type == L"INSERT") {
        const Ocs ocs(o);
        const db::Point at = point_of(o, 10);
        const double sx = o.real(41, 1), sy = o.real(42, 1), r = o.real(50) * kPi / 180;
        const Vec3 origin = ocs.world(at.x, at.y, at.z);
        const Vec3 x = ocs.world(at.x + std::cos(r) * sx, at.y + std::sin(r) * sx, at.z);
        const Vec3 y = ocs.world(at.x - std::sin(r) * sy, at.y + std::cos(r) * sy, at.z);
        place = {x[0] - origin[0], x[1] - origin[1], y[0] - origin[0], y[1] - origin[1], origin[0], origin[1]};
        place = place.after(Affine{1, 0, 0, 1, -base.x, -base.y});
    }
    Context inner{ctx.to_screen.after(place), aci, o.string(8, L"0"), ctx.depth + 1};
    if (!ctx.block_layer.empty() && inner.block_layer == L"0") inner.block_layer = ctx.block_layer;
    for (db::Handle h : db_.entities(db_.find_block(o.string(2)))) {
        if (const db::Object* e = db_.find(h)) entity(*e, inner);
    }
    for (db::Handle h : o.children) {
        const db::Object* a = db_.find(h);
        if (!a || a->erased || a->type != L"ATTRIB" || (a->integer(70) & 1)) continue;
        const int shown = colour(*a, ctx);
        if (shown < 0) continue;
        set_colour(shown);
        text(*a, ctx.to_screen);
    }
}

void Painter::vectors(const Affine& to_screen) {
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
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_line_width(cr, 1);

    const double scale = view.height_px / view.height;
    Context model;
    model.to_screen = {
        scale, 0, 0, -scale, view.width_px / 2.0 - view.centre_x * scale, view.height_px / 2.0 + view.centre_y * scale};
    Painter painter(cr, db, font);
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
