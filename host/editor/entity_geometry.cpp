#include "editor/entity_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace qx {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kEllipseStep = kPi / 180;  // elliptic boundary arcs come as points a degree apart

db::Point point_of(const db::Object& o, int code) {
    const db::Group* g = o.get(code);
    return g && g->is_point() ? g->as_point() : db::Point{};
}

}  // namespace

Placement Placement::after(const Placement& in) const {
    Placement r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            r.m[i * 3 + j] = m[i * 3] * in.m[j] + m[i * 3 + 1] * in.m[3 + j] + m[i * 3 + 2] * in.m[6 + j];
        r.t[i] = m[i * 3] * in.t[0] + m[i * 3 + 1] * in.t[1] + m[i * 3 + 2] * in.t[2] + t[i];
    }
    return r;
}

Placement placement_of(const Ucs& u) {
    const Vec3 z = cross(u.x_axis, u.y_axis);
    Placement p;
    for (int k = 0; k < 3; ++k) {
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
        p.m[k] = u.x_axis[k];
        p.m[3 + k] = u.y_axis[k];
        p.m[6 + k] = z[k];
    }
    const Vec3 o = p(u.origin);
    p.t = {-o[0], -o[1], -o[2]};
    return p;
}

Placement ocs_placement(const db::Object& o) {
    const db::Group* g = o.get(210);
    if (!g || !g->is_point()) return {};
    const db::Point n = g->as_point();
    if (n.x == 0 && n.y == 0 && n.z > 0) return {};
    return placement_of(ocs_of({n.x, n.y, n.z}));
}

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
    turn.m = {c * sx, -s * sy, 0, s * sx, c * sy, 0, 0, 0, sz};
    turn.t = {-(c * sx * base.x - s * sy * base.y), -(s * sx * base.x + c * sy * base.y), -sz * base.z};
    const Placement ocs = ocs_placement(o);
    const int columns = static_cast<int>(std::clamp<std::int64_t>(o.integer(70, 1), 1, 32767));
    const int rows = static_cast<int>(std::clamp<std::int64_t>(o.integer(71, 1), 1, 32767));
    const double dx = o.real(44), dy = o.real(45);
    std::vector<Placement> cells;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns && static_cast<int>(cells.size()) < kMaxArrayCells; ++column) {
            Placement cell = turn;
            const double ox = column * dx, oy = row * dy;  // the array turns with the insert
            cell.t[0] += at.x + c * ox - s * oy;
            cell.t[1] += at.y + s * ox + c * oy;
            cell.t[2] += at.z;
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
    if (i == data.size()) i = 0;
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
        if (g.code == 10 && b.loops.empty() && g.is_point()) b.elevation = g.as_point().z;
        if (g.code != 91 || !g.is_int() || !b.loops.empty()) continue;
        for (std::int64_t n = g.as_int(); n > 0 && next_is(92); --n) {
            ++i;
            const std::int64_t flags = data[i].is_int() ? data[i].as_int() : 0;
            std::vector<BoundaryVertex>& loop = b.loops.emplace_back();
            if (flags & 2) {  // a polyline
                const bool bulged = take_int(72) != 0;
                take_int(73);
                for (std::int64_t v = take_int(93); v > 0 && next_is(10); --v) {
                    loop.push_back(take_point(10));
                    if (bulged) loop.back().bulge = take_real(42);
                }
            } else {
                for (std::int64_t e = take_int(93); e > 0 && next_is(72); --e) {
                    const std::int64_t kind = take_int(72);
                    if (kind == 1) {
                        loop.push_back(take_point(10));
                        loop.push_back(take_point(11));
                    } else if (kind == 2 || kind == 3) {
                        // A clockwise arc (73 0) keeps its angles counted the other way round.
                        const BoundaryVertex c = take_point(10);
                        const BoundaryVertex major = kind == 3 ? take_point(11) : BoundaryVertex{take_real(40), 0, 0};
                        const double ratio = kind == 3 ? take_real(40, 1) : 1;
                        const double start = take_real(50) * kPi / 180;
                        double sweep = take_real(51) * kPi / 180 - start;
                        if (!(sweep > 0)) sweep += 2 * kPi;
                        if (!(sweep > 0 && sweep <= 2 * kPi)) sweep = 2 * kPi;
                        const double turn = take_int(73) ? 1 : -1;
                        auto at = [&](double t) {
                            const double cs = std::cos(t), sn = turn * std::sin(t);
                            return BoundaryVertex{c.x + major.x * cs - major.y * ratio * sn,
                                                  c.y + major.y * cs + major.x * ratio * sn, 0};
                        };
                        // Circular arcs in pieces of at most a half turn, each a bulge; elliptic ones as points.
                        const int pieces = kind == 2 ? static_cast<int>(std::ceil(sweep / kPi - 1e-9))
                                                     : static_cast<int>(std::ceil(sweep / kEllipseStep));
                        const double bulge = kind == 2 ? turn * std::tan(sweep / std::max(pieces, 1) / 4) : 0;
                        for (int k = 0; k < std::max(pieces, 1); ++k) {
                            loop.push_back(at(start + sweep * k / std::max(pieces, 1)));
                            loop.back().bulge = bulge;
                        }
                        loop.push_back(at(start + sweep));
                    } else if (kind == 4) {  // a spline: through its fit points, else its control points
                        take_int(94);
                        take_int(73);
                        take_int(74);
                        std::int64_t knots = take_int(95), controls = take_int(96);
                        for (; knots > 0 && next_is(40); --knots) ++i;
                        std::vector<BoundaryVertex> control;
                        for (; controls > 0 && next_is(10); --controls) {
                            control.push_back(take_point(10));
                            take_real(42);
                        }
                        std::vector<BoundaryVertex> fit;
                        for (std::int64_t f = take_int(97); f > 0 && next_is(11); --f) fit.push_back(take_point(11));
                        take_point(12);
                        take_point(13);
                        const std::vector<BoundaryVertex>& through = fit.empty() ? control : fit;
                        loop.insert(loop.end(), through.begin(), through.end());
                    }
                }
            }
            for (std::int64_t s = take_int(97); s > 0 && next_is(330); --s) ++i;
        }
    }
    return b;
}

}  // namespace qx
