// Division of wall lines and faces around a hole, and the merge that closes them again.
#include "qx730/face_division.h"

#include <algorithm>
#include <cmath>

namespace qx::qx730 {

namespace {

constexpr double kTolerance = 0.0001;

Point sub(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double length(const Point& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
bool same(const Point& a, const Point& b) { return length(sub(a, b)) < kTolerance; }
bool same_plan(const Point& a, const Point& b) { return std::hypot(a[0] - b[0], a[1] - b[1]) < kTolerance; }

// The point at the plan distance u from p toward q (z interpolated along the way).
Point along(const Point& p, const Point& q, double u) {
    const double l = std::hypot(q[0] - p[0], q[1] - p[1]);
    const double t = l > 0 ? u / l : 0;
    return {p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1]), p[2] + t * (q[2] - p[2])};
}

// The plan distance of x's foot from p along p-q.
double foot(const Point& p, const Point& q, const Point& x) {
    const double l = std::hypot(q[0] - p[0], q[1] - p[1]);
    if (l <= 0) return 0;
    return ((x[0] - p[0]) * (q[0] - p[0]) + (x[1] - p[1]) * (q[1] - p[1])) / l;
}

// c lies on the line through a and b.
bool collinear(const Point& a, const Point& b, const Point& c) {
    const Point u = sub(b, a), v = sub(c, a);
    const Point cross = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double l = length(v);
    return l < kTolerance || length(cross) / l < kTolerance;
}

Point with_z(Point p, double z) {
    p[2] = z;
    return p;
}

// The face turned so that its bottom edge runs in the plan direction (dx, dy).
Quad oriented(const Quad& f, double dx, double dy) {
    const double along = (f.p[1][0] - f.p[0][0]) * dx + (f.p[1][1] - f.p[0][1]) * dy;
    if (along >= 0) return f;
    return Quad{{f.p[1], f.p[0], f.p[3], f.p[2]}};
}

// a and b side by side (a first) or one above the other (a below): the merged face.
bool merge_pair(const Quad& a, const Quad& b, Quad& out) {
    if (same(a.p[1], b.p[0]) && same(a.p[2], b.p[3]) && collinear(a.p[0], a.p[1], b.p[1]) &&
        collinear(a.p[3], a.p[2], b.p[2])) {
        out = Quad{{a.p[0], b.p[1], b.p[2], a.p[3]}};
        return true;
    }
    if (same(a.p[3], b.p[0]) && same(a.p[2], b.p[1])) {
        out = Quad{{a.p[0], a.p[1], b.p[2], b.p[3]}};
        return true;
    }
    return false;
}

// Both faces lie in one vertical plane.
bool coplanar(const Quad& a, const Quad& b) {
    return collinear(with_z(a.p[0], 0), with_z(a.p[1], 0), with_z(b.p[0], 0)) &&
           collinear(with_z(a.p[0], 0), with_z(a.p[1], 0), with_z(b.p[1], 0));
}

}  // namespace

bool to_wall_quad(const std::array<Point, 4>& corners, Quad& out) {
    std::array<Point, 4> p = corners;
    // A face stored with a vertical first edge, or top edge first, is turned to start at the bottom.
    if (std::fabs(p[0][2] - p[1][2]) > kTolerance) std::swap(p[1], p[3]);
    if (p[3][2] < p[0][2] - kTolerance) {
        std::swap(p[0], p[2]);
        std::swap(p[1], p[3]);
    }
    out = Quad{p};
    return same_plan(p[0], p[3]) && same_plan(p[1], p[2]) && !same_plan(p[0], p[1]);
}

std::vector<std::array<Point, 2>> divide_line(const Point& p, const Point& q, const Point& a, const Point& b) {
    const double l = std::hypot(q[0] - p[0], q[1] - p[1]);
    double ua = foot(p, q, a), ub = foot(p, q, b);
    if (ua > ub) std::swap(ua, ub);
    if (ub <= kTolerance || ua >= l - kTolerance) return {{p, q}};
    std::vector<std::array<Point, 2>> pieces;
    if (ua > kTolerance) pieces.push_back({p, along(p, q, ua)});
    if (ub < l - kTolerance) pieces.push_back({along(p, q, ub), q});
    return pieces;
}

std::vector<Quad> divide_face(const Quad& face, const Point& start_low, const Point& start_high, const Point& end_high,
                              const Point& end_low) {
    const Point &p0 = face.p[0], &p1 = face.p[1], &p2 = face.p[2], &p3 = face.p[3];
    const double l = std::hypot(p1[0] - p0[0], p1[1] - p0[1]);
    double us = foot(p0, p1, start_low), ue = foot(p0, p1, end_low);
    if (us > ue) std::swap(us, ue);
    if (ue <= kTolerance || us >= l - kTolerance) return {face};
    us = std::max(us, 0.0);
    ue = std::min(ue, l);
    const double low = std::min(start_low[2], end_low[2]), high = std::max(start_high[2], end_high[2]);
    const Point bs = along(p0, p1, us), be = along(p0, p1, ue), ts = along(p3, p2, us), te = along(p3, p2, ue);
    std::vector<Quad> pieces;
    if (us > kTolerance) pieces.push_back(Quad{{p0, bs, ts, p3}});
    if (ue < l - kTolerance) pieces.push_back(Quad{{be, p1, p2, te}});
    if (low > std::max(bs[2], be[2]) + kTolerance) pieces.push_back(Quad{{bs, be, with_z(be, low), with_z(bs, low)}});
    if (high < std::min(ts[2], te[2]) - kTolerance)
        pieces.push_back(Quad{{with_z(bs, high), with_z(be, high), te, ts}});
    return pieces;
}

std::vector<Merged> merge_faces(const std::vector<Quad>& faces) {
    std::vector<Merged> work;
    for (int i = 0; i < static_cast<int>(faces.size()); ++i) {
        Quad f = faces[i];
        for (const Merged& m : work) {
            if (!coplanar(m.face, f)) continue;
            f = oriented(f, m.face.p[1][0] - m.face.p[0][0], m.face.p[1][1] - m.face.p[0][1]);
            break;
        }
        work.push_back({f, {i}});
    }
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < work.size() && !merged; ++i) {
            for (std::size_t j = 0; j < work.size() && !merged; ++j) {
                Quad out;
                if (i == j || !coplanar(work[i].face, work[j].face) || !merge_pair(work[i].face, work[j].face, out))
                    continue;
                work[i].face = out;
                work[i].sources.insert(work[i].sources.end(), work[j].sources.begin(), work[j].sources.end());
                work.erase(work.begin() + static_cast<long>(j));
                merged = true;
            }
        }
    }
    return work;
}

double area(const Quad& f) {
    auto triangle = [](const Point& a, const Point& b, const Point& c) {
        const Point u = sub(b, a), v = sub(c, a);
        const Point cross = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        return length(cross) / 2;
    };
    return triangle(f.p[0], f.p[1], f.p[2]) + triangle(f.p[0], f.p[2], f.p[3]);
}

}  // namespace qx::qx730
