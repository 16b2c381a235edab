/*
 * Turns database objects into plain geometry: affine maps, closed hatch loops, points along curves
 * and four-cornered text boxes. Nothing is kept between calls; each result is computed afresh from
 * the object's groups, with the host asked only to measure text. Insert placements and TEXT boxes
 * pass through ocs_placement, so what was worked out in object coordinates ends in the coordinates
 * of the entity's space. hatch_boundary and curve_points read different group layouts but hand
 * their parameters to the same two samplers, ellipse_points and spline_points. Damaged input is
 * met with defaults, clamped counts and fallback polygons rather than with errors.
 */
#include "editor/entity_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <numbers>

#include "ads.h"

namespace qx {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kEllipseStep = kPi / 180;  // elliptic arcs come as points a degree apart
constexpr int kSplineSteps = 8;             // steps along each knot span of a spline, before halving
// Bounds the recursion in spline_points: one step can become at most 2^8 = 256 chords, so a span
// gives at most 8 * 256 = 2048.
constexpr int kMaxSplineHalvings = 8;
constexpr std::int64_t kMaxSplineDegree = 25;  // a higher one (a damaged file) is drawn as its polygon

Vec3 vec(const db::Point& p) { return {p.x, p.y, p.z}; }

// A group that is missing, or holds something other than a point, reads as a default point, so
// callers need no check of their own.
db::Point point_of(const db::Object& o, int code) {
    const db::Group* g = o.get(code);
    return g && g->is_point() ? g->as_point() : db::Point{};
}

// A text's length at the host's estimate, that of acedTextBox; 0 when it has none.
double text_length(const std::wstring& text, double height, double width_factor) {
    // The list is linked from its tail, since each node needs the address of the next: the host
    // sees 1 (string), 40 (height), 41 (width factor). The nodes live on the stack and the string
    // is borrowed from `text`, so the list serves this one call.
    resbuf factor{nullptr, 41, {}}, size{&factor, 40, {}}, string{&size, 1, {}};
    factor.resval.rreal = width_factor;
    size.resval.rreal = height;
    string.resval.rstring = const_cast<wchar_t*>(text.c_str());
    ads_point lo, hi;
    return acedTextBox(&string, lo, hi) == RTNORM ? hi[0] - lo[0] : 0;
}

// The corners of the box (x0..x1, y0..y1) of a text's own coordinates, turned by `rotation` about `at` and mapped.
std::vector<Vec3> box_corners(const Placement& map, const db::Point& at, double rotation, double x0, double x1,
                              double y0, double y1) {
    const double c = std::cos(rotation), s = std::sin(rotation);
    std::vector<Vec3> corners;
    // The corners go round the box, so neighbours in the result share an edge. Turned a quarter
    // about (10, 5), the corner (2, 0) lands on (10, 7).
    for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}})
        corners.push_back(map({at.x + x * c - y * s, at.y + x * s + y * c, at.z}));
    return corners;
}

}  // namespace

Placement Placement::after(const Placement& in) const {
    Placement r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            r.m[i * 3 + j] = m[i * 3] * in.m[j] + m[i * 3 + 1] * in.m[3 + j] + m[i * 3 + 2] * in.m[6 + j];
        // The inner translation passes through this map's matrix before this map's own is added: a
        // doubling with t = 1 after a shift of 3 gives 2 * 3 + 1 = 7.
        r.t[i] = m[i * 3] * in.t[0] + m[i * 3 + 1] * in.t[1] + m[i * 3 + 2] * in.t[2] + t[i];
    }
    return r;
}

Placement placement_of(const Ucs& u) {
    const Vec3 z = cross(u.x_axis, u.y_axis);
    Placement p;
    for (int k = 0; k < 3; ++k) {
        // The axes fill the columns of the row-by-row matrix, so (1, 0, 0) maps to the origin plus
        // x_axis. inverse_placement_of puts the same axes in the rows.
        p.m[k * 3] = u.x_axis[k];
        p.m[k * 3 + 1] = u.y_axis[k];
        p.m[k * 3 + 2] = z[k];
    }
    p.t = u.origin;
    return p;
}

Placement inverse_placement_of(const Ucs& u) {
    const Vec3 z = cross(u.x_axis, u.y_axis);
    Placement p;
    for (int k = 0; k < 3; ++k) {
        // The axes as rows make the transpose of placement_of's matrix. That is its inverse only
        // while the axes are of unit length and square to each other.
        p.m[k] = u.x_axis[k];
        p.m[3 + k] = u.y_axis[k];
        p.m[6 + k] = z[k];
    }
    // p.t is still zero here, so this gives the origin turned but not moved; its negative then
    // sends the origin to zero. It must come after the matrix is filled and before t is set. With
    // unturned axes and origin (5, 0, 0), t becomes (-5, 0, 0) and the world's (7, 0, 0) reads as
    // (2, 0, 0).
    const Vec3 o = p(u.origin);
    p.t = {-o[0], -o[1], -o[2]};
    return p;
}

Placement ocs_placement(const db::Object& o) {
    const db::Group* g = o.get(210);
    if (!g || !g->is_point()) return {};
    const db::Point n = g->as_point();
    // An extrusion straight up, of whatever length, gives the exact identity without going through
    // ocs_of.
    if (n.x == 0 && n.y == 0 && n.z > 0) return {};
    return placement_of(ocs_of({n.x, n.y, n.z}));
}

// Takes two lookups, from the block record to its begin entity and from there to the point; a
// failure of either gives a default point.
db::Point block_base(const db::Database& d, db::Handle block_record) {
    const db::Object* record = d.find(block_record);
    const db::Object* begin = record ? d.find(record->block_begin) : nullptr;
    return begin ? point_of(*begin, 10) : db::Point{};
}

std::vector<Placement> insert_placements(const db::Object& o, const db::Point& base) {
    const db::Point at = point_of(o, 10);
    const double sx = o.real(41, 1), sy = o.real(42, 1), sz = o.real(43, 1);
    const double r = o.real(50) * kPi / 180, c = std::cos(r), s = std::sin(r);
    // Scaled about the base point, turned, then moved to the insertion point, all in the insert's object coordinates.
    Placement turn;
    // The turn times the scale: the scale factors multiply whole columns, so they act along the
    // block's own axes before the turn.
    turn.m = {c * sx, -s * sy, 0, s * sx, c * sy, 0, 0, 0, sz};
    // Minus the matrix applied to the base point, so that the base lands on zero and then on the
    // insertion point. With scale 2, no turn, base x 1 and insertion x 10, the base maps to 2 - 2
    // + 10 = 10.
    turn.t = {-(c * sx * base.x - s * sy * base.y), -(s * sx * base.x + c * sy * base.y), -sz * base.z};
    const Placement ocs = ocs_placement(o);
    // Zero and negative counts become 1, so a plain INSERT yields exactly one cell. The clamp
    // works on the 64-bit value, before it is narrowed to int.
    const int columns = static_cast<int>(std::clamp<std::int64_t>(o.integer(70, 1), 1, 32767));
    const int rows = static_cast<int>(std::clamp<std::int64_t>(o.integer(71, 1), 1, 32767));
    const double dx = o.real(44), dy = o.real(45);
    std::vector<Placement> cells;
    for (int row = 0; row < rows; ++row) {
        // Once the limit is reached the remaining rows add nothing: 200 columns by 100 rows stop
        // after 50 full rows, at 10000 cells.
        for (int column = 0; column < columns && static_cast<int>(cells.size()) < kMaxArrayCells; ++column) {
            Placement cell = turn;
            // The spacing is turned but not scaled. With dx 5 and a quarter turn, column 1 is
            // shifted by (0, 5) whatever the scale factors are.
            const double ox = column * dx, oy = row * dy;  // the array turns with the insert
            cell.t[0] += at.x + c * ox - s * oy;
            cell.t[1] += at.y + s * ox + c * oy;
            cell.t[2] += at.z;
            // The cell is complete in object coordinates at this point; the extrusion's map must
            // come last.
            cells.push_back(ocs.after(cell));
        }
    }
    return cells;
}

// The loops follow the hatch's groups after its "AcDbHatch" marker: 91 loops, each 92 flags, then a polyline (72 has
// bulges, 73 closed, 93 vertices of 10 and 42) or 93 edges (72 kind: 1 line 10 11, 2 arc 10 40 50 51 73, 3 elliptic
// arc 10 11 40 50 51 73, 4 spline), then 97 source objects of 330.
HatchBoundary hatch_boundary(const db::Object& o) {
    const db::Groups& data = o.data;
    std::size_t i = 0;
    while (i < data.size() && !(data[i].code == 100 && data[i].is_string() && data[i].as_string() == L"AcDbHatch")) ++i;
    // Without the marker the scan starts at the first group.
    if (i == data.size()) i = 0;
    // Throughout the parsing `i` stands on the last group consumed, and the helpers look one past
    // it. A take_ helper advances only when the code and type match; otherwise it answers its
    // fallback and leaves the cursor alone, so an absent optional group does not shift the ones
    // after it.
    auto next_is = [&](int code) { return i + 1 < data.size() && data[i + 1].code == code; };
    auto take_real = [&](int code, double fallback = 0) {
        return next_is(code) && data[i + 1].is_real() ? data[++i].as_real() : fallback;
    };
    auto take_int = [&](int code) {
        return next_is(code) && data[i + 1].is_int() ? data[++i].as_int() : std::int64_t(0);
    };
    auto take_point = [&](int code) {
        if (!next_is(code) || !data[i + 1].is_point()) return BoundaryVertex{};
        const db::Point& p = data[++i].as_point();
        return BoundaryVertex{p.x, p.y, 0};
    };

    HatchBoundary b;
    for (; i < data.size(); ++i) {
        const db::Group& g = data[i];
        // The elevation is the z of a point that comes before the loops; once a loop has been
        // read, later 10 groups leave it as it is.
        if (g.code == 10 && b.loops.empty() && g.is_point()) b.elevation = g.as_point().z;
        if (g.code != 91 || !g.is_int() || !b.loops.empty()) continue;
        // Counts from the file are only upper limits: each counted loop here also needs its
        // expected group next, so too large a count ends where the data stops matching.
        for (std::int64_t n = g.as_int(); n > 0 && next_is(92); --n) {
            ++i;
            const std::int64_t flags = data[i].is_int() ? data[i].as_int() : 0;
            std::vector<BoundaryVertex>& loop = b.loops.emplace_back();
            if (flags & 2) {  // a polyline
                const bool bulged = take_int(72) != 0;
                // Taken only to step over it, so that the vertex count is next.
                take_int(73);
                for (std::int64_t v = take_int(93); v > 0 && next_is(10); --v) {
                    loop.push_back(take_point(10));
                    if (bulged) loop.back().bulge = take_real(42);
                }
            } else {
                for (std::int64_t e = take_int(93); e > 0 && next_is(72); --e) {
                    const std::int64_t kind = take_int(72);
                    if (kind == 1) {
                        // Both ends are stored, so where the next edge begins at this one's end
                        // that vertex appears twice in a row.
                        loop.push_back(take_point(10));
                        loop.push_back(take_point(11));
                    } else if (kind == 2 || kind == 3) {
                        // A clockwise arc (73 0) keeps its angles counted the other way round.
                        const BoundaryVertex c = take_point(10);
                        // A circular arc keeps its radius in major.x. Its 40 is used up here,
                        // while for an elliptic arc the 40 that follows 11 is the ratio read on
                        // the next line.
                        const BoundaryVertex major = kind == 3 ? take_point(11) : BoundaryVertex{take_real(40), 0, 0};
                        const double ratio = kind == 3 ? take_real(40, 1) : 1;
                        const double start = take_real(50) * kPi / 180;
                        double sweep = take_real(51) * kPi / 180 - start;
                        // An end at or before the start wraps by one turn: 350 to 10 degrees gives
                        // -340, then 20. What is still out of range becomes a full turn; the
                        // negated comparisons let a nan end there too.
                        if (!(sweep > 0)) sweep += 2 * kPi;
                        if (!(sweep > 0 && sweep <= 2 * kPi)) sweep = 2 * kPi;
                        // A clockwise arc is mirrored by negating its sine part. With radius 1,
                        // angles 0 to 90 and 73 at 0, it runs from (1, 0) to (0, -1) with bulge
                        // -tan(22.5 degrees), about -0.414.
                        const double turn = take_int(73) ? 1 : -1;
                        if (kind == 3) {
                            // The major axis turned a quarter and shortened by the ratio; its sign
                            // carries the direction, so ellipse_points can keep a positive sweep.
                            const Vec3 minor{-major.y * ratio * turn, major.x * ratio * turn, 0};
                            for (const Vec3& p :
                                 ellipse_points({c.x, c.y, 0}, {major.x, major.y, 0}, minor, start, sweep))
                                loop.push_back({p[0], p[1], 0});
                            continue;
                        }
                        // Circular arcs in pieces of at most a half turn, each a bulge.
                        const int pieces = static_cast<int>(std::ceil(sweep / kPi - 1e-9));
                        const double bulge = turn * std::tan(sweep / std::max(pieces, 1) / 4);
                        for (int k = 0; k <= std::max(pieces, 1); ++k) {
                            const double t = start + sweep * k / std::max(pieces, 1);
                            loop.push_back({c.x + major.x * std::cos(t), c.y + major.x * turn * std::sin(t), bulge});
                        }
                        // The last vertex only ends the arc; a bulge left on it would bend the
                        // segment to the next edge.
                        loop.back().bulge = 0;
                    } else if (kind == 4) {
                        Spline spline;
                        spline.degree = take_int(94);
                        // 73 and 74 are stepped over unused, as are 12 and 13 further down; left
                        // unread, they would hide the groups the next helpers look for.
                        take_int(73);
                        take_int(74);
                        std::int64_t knots = take_int(95), controls = take_int(96);
                        for (; knots > 0 && next_is(40); --knots) spline.knots.push_back(take_real(40));
                        for (; controls > 0 && next_is(10); --controls) {
                            const BoundaryVertex p = take_point(10);
                            spline.controls.push_back({p.x, p.y, 0});
                            // A weight belongs to the control point just before it. If only some
                            // points have one, the counts differ and spline_points falls back to a
                            // polygon.
                            if (next_is(42)) spline.weights.push_back(take_real(42, 1));
                        }
                        for (std::int64_t f = take_int(97); f > 0 && next_is(11); --f) {
                            const BoundaryVertex p = take_point(11);
                            spline.fit.push_back({p.x, p.y, 0});
                        }
                        take_point(12);
                        take_point(13);
                        for (const Vec3& p : spline_points(spline)) loop.push_back({p[0], p[1], 0});
                    }
                }
            }
            // Skips the source handles so that the next loop's 92 comes directly after the cursor,
            // where the loop condition looks for it.
            for (std::int64_t s = take_int(97); s > 0 && next_is(330); --s) ++i;
        }
    }
    return b;
}

std::vector<Vec3> ellipse_points(const Vec3& centre, const Vec3& major, const Vec3& minor, double start, double sweep) {
    // Rounds up, so steps are at most about a degree: 45.5 degrees makes 46 steps and 47 points,
    // both ends included. A zero sweep still takes one step and gives the same point twice.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::min(std::abs(sweep), 2 * kPi) / kEllipseStep)));
    std::vector<Vec3> points;
    for (int k = 0; k <= steps; ++k) {
        const double t = start + sweep * k / steps, c = std::cos(t), s = std::sin(t);
        points.push_back({centre[0] + major[0] * c + minor[0] * s, centre[1] + major[1] * c + minor[1] * s,
                          centre[2] + major[2] * c + minor[2] * s});
    }
    return points;
}

std::vector<Vec3> spline_points(const Spline& sp) {
    const std::size_t n = sp.controls.size();
    const std::int64_t p = sp.degree;
    const std::vector<double>& u = sp.knots;
    const bool weighted = !sp.weights.empty();
    // The order matters: u[p] and u[n] are read only after the knot count is known to fit. Degree
    // 3 with 4 control points needs 8 knots, and the curve runs from u[3] to u[4].
    bool defined = p >= 1 && p <= kMaxSplineDegree && static_cast<std::size_t>(p) < n &&
                   u.size() == n + static_cast<std::size_t>(p) + 1 && (!weighted || sp.weights.size() == n) &&
                   u[p] < u[n];
    // Repeated knots are allowed, falling ones are not; a nan fails the comparison.
    for (std::size_t i = 0; defined && i + 1 < u.size(); ++i) defined = u[i] <= u[i + 1] && std::isfinite(u[i + 1]);
    // Positive weights keep the division at the end of `at` away from zero.
    for (std::size_t i = 0; defined && weighted && i < n; ++i) defined = sp.weights[i] > 0;
    if (!defined) return sp.fit.size() >= 2 ? sp.fit : sp.controls;
    // De Boor's algorithm in homogeneous coordinates.
    auto at = [&](std::size_t span, double t) {
        std::vector<std::array<double, 4>> d;
        for (std::size_t j = span - p; j <= span; ++j) {
            const double w = weighted ? sp.weights[j] : 1;
            const Vec3& c = sp.controls[j];
            d.push_back({c[0] * w, c[1] * w, c[2] * w, w});
        }
        for (std::int64_t r = 1; r <= p; ++r) {
            // Runs downwards because d[j - 1] must still hold the previous round's value when d[j]
            // is overwritten.
            for (std::int64_t j = p; j >= r; --j) {
                const std::size_t i = span - p + j;
                // The two knots enclose the whole span, so the divisor is nonzero as long as the
                // span has length.
                const double a = (t - u[i]) / (u[i + p - r + 1] - u[i]);
                for (int k = 0; k < 4; ++k) d[j][k] = (1 - a) * d[j - 1][k] + a * d[j][k];
            }
        }
        return Vec3{d[p][0] / d[p][3], d[p][1] / d[p][3], d[p][2] / d[p][3]};
    };
    // Each span in even steps, each step halved until the curve lies within a ten-thousandth of the control points'
    // size of the middle of its chord.
    double size = 0;
    for (const Vec3& c : sp.controls)
        for (int k = 0; k < 3; ++k) size = std::max(size, std::abs(c[k] - sp.controls[0][k]));
    // Relative to the drawing's own size: control points reaching 100 units from the first one
    // along an axis allow a deviation of 0.01.
    const double tolerance = 1e-4 * size;
    std::vector<Vec3> points;
    // Takes itself as `self` because a lambda has no name to call. It stores only the start of
    // each accepted chord, so adjoining pieces do not repeat their shared point; the end of the
    // curve is added once, after the loop.
    auto refine = [&](auto&& self, std::size_t span, double t0, const Vec3& a, double t1, const Vec3& b,
                      int depth) -> void {
        const double tm = (t0 + t1) / 2;
        const Vec3 m = at(span, tm);
        // Only the middle is compared, so an S-shaped piece that crosses its chord there would
        // count as straight; the fixed steps taken first keep the pieces short.
        if (depth < kMaxSplineHalvings &&
            std::hypot(m[0] - (a[0] + b[0]) / 2, m[1] - (a[1] + b[1]) / 2, m[2] - (a[2] + b[2]) / 2) > tolerance) {
            self(self, span, t0, a, tm, m, depth + 1);
            self(self, span, tm, m, t1, b, depth + 1);
        } else {
            points.push_back(a);
        }
    };
    std::size_t last = p;
    for (std::size_t span = p; span < n; ++span) {
        // Repeated knots make empty spans, which would divide by zero in `at`. For degree 3 and
        // knots 0 0 0 0 1 1 2 2 2 2, spans 3 and 5 are drawn and span 4 is skipped.
        if (!(u[span] < u[span + 1])) continue;
        double t = u[span];
        Vec3 a = at(span, t);
        for (int k = 1; k <= kSplineSteps; ++k) {
            // The last step takes the knot itself, so rounding cannot leave it short of the span's
            // end or beyond it.
            const double next = k == kSplineSteps ? u[span + 1] : u[span] + (u[span + 1] - u[span]) * k / kSplineSteps;
            const Vec3 b = at(span, next);
            refine(refine, span, t, a, next, b, 0);
            t = next;
            a = b;
        }
        last = span;
    }
    // The end is evaluated in the last span that has length, since span n - 1 may be empty. At
    // least one was found, because u[p] < u[n] was checked above.
    points.push_back(at(last, u[n]));
    return points;
}

// An ELLIPSE's centre (10) and major axis (11) are in the world, its minor axis square to both the major one and its
// extrusion (210), `ratio` (40) as long; its arc runs from 41 to 42 (radians). A SPLINE's control points (10, each
// with its weight 41), knots (40) and fit points (11) are in the world.
std::vector<Vec3> curve_points(const db::Object& o) {
    if (o.type == L"ELLIPSE") {
        const Vec3 major = vec(point_of(o, 11));
        const db::Group* g = o.get(210);
        Vec3 normal = g && g->is_point() ? vec(g->as_point()) : Vec3{0, 0, 1};
        Vec3 minor = cross(normal, major);
        // Scaling by the measured lengths makes the extrusion's own length irrelevant: a major
        // axis of 4 with ratio 0.5 gives a minor axis of 2. A zero major axis, or one parallel to
        // the extrusion, makes the scale infinite or nan, and the minor axis is then zero.
        const double scale = std::hypot(major[0], major[1], major[2]) / std::hypot(minor[0], minor[1], minor[2]);
        for (double& k : minor) k = std::isfinite(scale) ? k * scale * o.real(40, 1) : 0;
        const double start = o.real(41);
        double sweep = o.real(42, 2 * kPi) - start;
        // Equal parameters mean the whole ellipse, and an end before the start wraps: 3/2 pi to
        // 1/2 pi sweeps pi.
        if (!(sweep > 1e-12)) sweep += 2 * kPi;
        if (!(sweep > 1e-12 && sweep <= 2 * kPi)) sweep = 2 * kPi;
        return ellipse_points(vec(point_of(o, 10)), major, minor, start, sweep);
    }
    if (o.type != L"SPLINE") return {};
    Spline spline;
    spline.degree = o.integer(71, 3);
    // These codes repeat, so the groups are walked in order instead of being looked up; each list
    // keeps the file's order, which pairs weights with control points.
    for (const db::Group& g : o.data) {
        if (g.code == 40 && g.is_real()) spline.knots.push_back(g.as_real());
        if (g.code == 10 && g.is_point()) spline.controls.push_back(vec(g.as_point()));
        if (g.code == 41 && g.is_real()) spline.weights.push_back(g.as_real());
        if (g.code == 11 && g.is_point()) spline.fit.push_back(vec(g.as_point()));
    }
    return spline_points(spline);
}

// The text of an MTEXT without its format codes: paragraphs (\P, and \X of dimensions) as line breaks, stacked
// fractions (\S1/2; 1^2 1#2) as 1/2, \U+XXXX and %%c, %%d, %%p as their characters; font, height, colour and the
// like (\f...; \H...; ...) and braces left out.
std::wstring mtext_plain(std::wstring_view in) {
    std::wstring out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const wchar_t c = in[i];
        if (c == L'{' || c == L'}') continue;
        if (c == L'%' && i + 2 < in.size() && in[i + 1] == L'%') {
            const wchar_t k = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(in[i + 2])));
            // Either case of the letter works. An unlisted code, such as %%u, falls through and is
            // written as typed.
            if (k == L'C' || k == L'D' || k == L'P' || k == L'%') {
                out += k == L'C' ? L'\u00D8' : k == L'D' ? L'\u00B0' : k == L'P' ? L'\u00B1' : L'%';
                i += 2;
                continue;
            }
        }
        // A backslash at the very end has no code after it and is kept as text.
        if (c != L'\\' || i + 1 == in.size()) {
            out += c;
            continue;
        }
        // Moves onto the code letter; each branch leaves `i` on the last character it used, and
        // the loop's increment steps past it.
        const wchar_t code = in[++i];
        if (code == L'P' || code == L'X') {
            out += L'\n';
        } else if (code == L'~') {
            out += L'\u00A0';
        } else if (code == L'U' && i + 5 < in.size() && in[i + 1] == L'+') {
            const std::wstring hex(in.substr(i + 2, 4));
            wchar_t* end = nullptr;
            const unsigned long value = std::wcstoul(hex.c_str(), &end, 16);
            // All four characters must be hex digits. Otherwise only the backslash and the U are
            // dropped, and the rest follows as ordinary text.
            if (end == hex.c_str() + 4 && value > 0) {
                out += static_cast<wchar_t>(value);
                i += 5;
            }
        } else if (code == L'S') {
            // Without a closing semicolon the code runs to the end of the text, because the min
            // turns npos into the size.
            const std::size_t end = std::min(in.find(L';', i), in.size());
            for (std::size_t k = i + 1; k < end; ++k) out += in[k] == L'^' || in[k] == L'#' ? L'/' : in[k];
            i = end;
        } else if (std::wstring_view(L"fFHWQTACcp").find(code) != std::wstring_view::npos) {
            i = std::min(in.find(L';', i), in.size());
        } else if (std::wstring_view(L"LlOoKk").find(code) == std::wstring_view::npos) {
            out += code;  // \\ \{ \} and any other character as itself
        }
    }
    return out;
}

double text_width_factor(const db::Database& d, const db::Object& o) {
    // A 41 that is present wins over the style whatever its value. An MTEXT's 41 is its wrapping
    // width, which is why text_box measures MTEXT with a factor of 1 instead of calling this.
    if (const db::Group* g = o.get(41); g && g->is_real()) return g->as_real();
    const db::Object* style = d.find(d.find_record(L"STYLE", o.string(7, L"Standard")));
    return style ? style->real(41, 1) : 1;
}

// A TEXT is aligned by 72 and 73 about its second point (11), or runs from its first point to its second when aligned
// or fitted. An MTEXT's lines are 5/3 of its height times the spacing (44) apart, each paragraph broken at its width
// (41), the block attached by its top, middle or bottom and left, centre or right (71), along its direction (11,
// else the angle 50).
std::vector<Vec3> text_box(const db::Database& d, const db::Object& o) {
    const double height = o.real(40, 1);
    if (!(height > 0)) return {};
    if (o.type == L"MTEXT") {
        std::wstring text;
        // The pieces are joined before the format codes are removed, since a code may be split
        // between two groups.
        for (const db::Group& g : o.data)
            if ((g.code == 3 || g.code == 1) && g.is_string()) text += g.as_string();
        text = mtext_plain(text);
        const double width = o.real(41);
        double longest = 0, lines = 0;
        // An empty paragraph, including one after a final line break, still passes through here
        // and counts as a line. Setting `start` to npos after the last paragraph ends the loop.
        for (std::size_t start = 0; start != std::wstring::npos;) {
            const std::size_t end = text.find(L'\n', start);
            const double length =
                text_length(text.substr(start, end == std::wstring::npos ? end : end - start), height, 1);
            longest = std::max(longest, length);
            // Wrapping is estimated from length alone, not from word breaks: a paragraph 25 long
            // in a width of 10 counts as 3 lines.
            lines += width > 0 ? std::max(1.0, std::ceil(length / width)) : 1;
            start = end == std::wstring::npos ? end : end + 1;
        }
        if (!(longest > 0)) return {};
        const double spacing = o.real(44, 1) > 0 ? o.real(44, 1) : 1;
        // The first line adds only its height, each further one a full line distance: height 3,
        // spacing 1 and 3 lines give 3 + 5 * 2 = 13.
        const double total = height + 5.0 / 3 * height * spacing * (lines - 1);
        const double across = width > 0 ? width : longest;
        const int attachment = static_cast<int>(std::clamp<std::int64_t>(o.integer(71, 1), 1, 9));
        // Attachments count row by row from the top left: 5 gives row 1 and column 1, so the box
        // reaches half its size to each side of the point.
        const int row = (attachment - 1) / 3, column = (attachment - 1) % 3;
        const double top = row == 0 ? 0 : row == 1 ? total / 2 : total;
        const double left = column == 0 ? 0 : column == 1 ? -across / 2 : -across;
        double rotation = o.real(50);
        // A direction with no x or y part has no angle in the plane, so group 50 stays in force.
        if (const db::Group* g = o.get(11); g && g->is_point() && (g->as_point().x != 0 || g->as_point().y != 0))
            rotation = std::atan2(g->as_point().y, g->as_point().x);
        return box_corners(Placement{}, point_of(o, 10), rotation, left, left + across, top - total, top);
    }
    const int h_align = static_cast<int>(o.integer(72)), v_align = static_cast<int>(o.integer(73));
    const db::Point first = point_of(o, 10);
    // The second point counts only when an alignment is set; otherwise the text starts at its
    // first point.
    const db::Point second = h_align || v_align ? point_of(o, 11) : first;
    double rotation = o.real(50) * kPi / 180;
    double length = text_length(o.string(1), height, text_width_factor(d, o));
    // Tested before the fitted length replaces the estimate, so an empty fitted text also gives no
    // box.
    if (!(length > 0)) return {};
    const bool fitted = (h_align == 3 || h_align == 5) && v_align == 0;
    if (fitted) {
        rotation = std::atan2(second.y - first.y, second.x - first.x);
        // A fitted text fills the distance between its two points, whatever the host's estimate
        // was.
        length = std::hypot(second.x - first.x, second.y - first.y);
    }
    // The offsets place the box relative to the alignment point: a centred text of length 10 runs
    // from -5 to 5. Fitted texts get 0 and so start at their first point.
    const double dx = h_align == 1 || h_align == 4 ? -length / 2 : h_align == 2 ? -length : 0;
    const double dy = h_align == 4 || v_align == 2 ? -height / 2 : v_align == 3 ? -height : 0;
    return box_corners(ocs_placement(o), fitted ? first : second, rotation, dx, dx + length, dy, dy + height);
}

}  // namespace qx
