// The cover of the designed walls' plan outline by top and bottom faces.
#include "sandwich/sketch_cover.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "ads.h"
#include "sandwich/sketch_corners.h"
#include "sandwich/sketch_model.h"
#include "sandwich/sketch_pieces.h"
#include "sandwich/wall_model.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Twice the area below which three points count as lying on a line.
constexpr double kArea = 1e-8;
// The times an arc wall's facet angle may be halved to keep its chords from crossing the outline.
constexpr int kFacetHalvings = 4;
// The distance within which a point lies on a face.
constexpr double kTol = 1e-4;
// The distance in x and in y within which two ends of the outline's pieces are one point.
constexpr double kSame = 1e-6;

typedef std::vector<std::int32_t> ring;
typedef std::pair<std::int32_t, std::int32_t> edge_key;

edge_key Key(std::int32_t a, std::int32_t b) { return a < b ? edge_key{a, b} : edge_key{b, a}; }

// The first pool point of the cover, and the cover's own points for each point of the design that its points met.
std::int32_t first_point = 0;
std::map<std::int32_t, std::vector<std::int32_t>> own_points;
// Set where a part of the outline is left without faces: a ring that does not close, or one with no ear left to cut.
bool faces_lost = false;

// The cover's points start after the design's.
void StartPooling() {
    first_point = PoolCount();
    own_points.clear();
}

// Points are pooled, so that faces meeting at a point share its index exactly. A point of the design within the
// tolerance is taken only where the outline has it exactly: a face corner stays where the outline's pieces end. The
// outline's pieces may end at points closer together than the tolerance, each with a piece of its own: every one is
// kept, and only ends within kSame of one another are one point.
std::int32_t Pool(const double* p) {
    const double q[3] = {p[0], p[1], 0.0};
    const std::int32_t i = AddPoolPoint(q);
    if (i >= first_point) return i;
    std::vector<std::int32_t>& own = own_points[i];
    for (std::int32_t j : own)
        if (std::fabs(PoolPoint(j)[0] - q[0]) < kSame && std::fabs(PoolPoint(j)[1] - q[1]) < kSame) return j;
    own.push_back(PoolPoint(i)[0] == q[0] && PoolPoint(i)[1] == q[1] ? i : AddPoolPoint(q, PoolCount()));
    return own.back();
}

double Cross(std::int32_t o, std::int32_t a, std::int32_t b) {
    const double* p = PoolPoint(o);
    const double* q = PoolPoint(a);
    const double* r = PoolPoint(b);
    return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]);
}

double Length(edge_key e) {
    const double* p = PoolPoint(e.first);
    const double* q = PoolPoint(e.second);
    return std::hypot(q[0] - p[0], q[1] - p[1]);
}

// The outline points of a piece: its ends, and for an arc its facet points between them, as the side faces have them.
std::vector<std::int32_t> PiecePoints(const design_piece& p) {
    std::vector<std::int32_t> points;
    auto add = [&](const double* q) {
        const std::int32_t i = Pool(q);
        if (points.empty() || points.back() != i) points.push_back(i);
    };
    double centre[3], radius = 0;
    std::vector<double> angles;
    if (!(p.flags & PIECE_ARC) || ArcFacetAngles(p, centre, &radius, angles) != 0) {
        add(p.p1);
        add(PieceEnd(p));
        return points;
    }
    for (double a : angles) {
        double q[3];
        PointAtAngle(centre, radius, a, q);
        add(q);
    }
    return points;
}

// Whether the wall of a piece lies to the left of its segment from a to b. A face piece runs the way of its wall,
// which lies to the left of its right face; the wall lies after its start cap and before its end cap.
bool WallOnLeft(const design_piece& p, std::int32_t a, std::int32_t b) {
    const int side = PieceSide(p);
    if (side <= FACE_LEFT) return side == FACE_RIGHT;
    const double* pa = PoolPoint(a);
    const double* pb = PoolPoint(b);
    const double length = std::hypot(pb[0] - pa[0], pb[1] - pa[1]);
    const double mid[3] = {(pa[0] + pb[0]) / 2, (pa[1] + pb[1]) / 2, 0.0};
    const double left[3] = {mid[0] - (pb[1] - pa[1]) / length * 1e-6, mid[1] + (pb[0] - pa[0]) / length * 1e-6, 0.0};
    return (WallKey(PieceWall(p), left) > WallKey(PieceWall(p), mid)) == (side == FACE_START_CAP);
}

// The segments of the outline, each with the wall whose piece it comes from, and the side that wall lies on: 1 where
// it lies to the left of the way from the key's first point to its second, -1 to the right (when sides are asked for).
std::map<edge_key, int> OutlineEdges(std::map<edge_key, int>* sides = nullptr) {
    std::map<edge_key, int> edges;
    for (const design_piece& p : DesignPieces()) {
        const std::vector<std::int32_t> points = PiecePoints(p);
        for (std::size_t k = 0; k + 1 < points.size(); ++k) {
            const edge_key e = Key(points[k], points[k + 1]);
            if (!edges.emplace(e, PieceWall(p)).second || !sides) continue;
            (*sides)[e] = WallOnLeft(p, points[k], points[k + 1]) == (e.first == points[k]) ? 1 : -1;
        }
    }
    return edges;
}

// The closed rings of the outline. Where rings touch at a point, the way on is the next segment counter-clockwise
// from the way back, so that a ring never crosses itself there.
std::vector<ring> Rings(const std::map<edge_key, int>& edges) {
    std::multimap<std::int32_t, std::int32_t> neighbours;
    for (const auto& [e, wall] : edges) {
        neighbours.emplace(e.first, e.second);
        neighbours.emplace(e.second, e.first);
    }
    std::set<edge_key> used;
    std::vector<ring> rings;
    for (const auto& [first, wall] : edges) {
        if (used.count(first)) continue;
        used.insert(first);
        ring r{first.first};
        std::int32_t at = first.second;
        while (at != r.front()) {
            const double* here = PoolPoint(at);
            const double* back = PoolPoint(r.back());
            const double in = std::atan2(back[1] - here[1], back[0] - here[0]);
            std::int32_t next = -1;
            double best = 3 * kPi;
            const auto [lo, hi] = neighbours.equal_range(at);
            for (auto it = lo; it != hi; ++it) {
                if (used.count(Key(at, it->second))) continue;
                const double* to = PoolPoint(it->second);
                double turn = std::atan2(to[1] - here[1], to[0] - here[0]) - in;
                while (turn <= 0) turn += 2 * kPi;
                if (turn < best) {
                    best = turn;
                    next = it->second;
                }
            }
            if (next < 0) {
                faces_lost = true;
                break;
            }
            used.insert(Key(at, next));
            r.push_back(at);
            at = next;
        }
        if (at == r.front() && r.size() >= 3) rings.push_back(std::move(r));
    }
    return rings;
}

double RingArea(const ring& r) {
    double area = 0;
    for (std::size_t k = 1; k + 1 < r.size(); ++k) area += Cross(r[0], r[k], r[k + 1]);
    return area / 2;
}

bool RingContains(const ring& r, const double* p) {
    bool inside = false;
    for (std::size_t k = 0, j = r.size() - 1; k < r.size(); j = k++) {
        const double* a = PoolPoint(r[k]);
        const double* b = PoolPoint(r[j]);
        if ((a[1] > p[1]) != (b[1] > p[1]) && p[0] < a[0] + (p[1] - a[1]) * (b[0] - a[0]) / (b[1] - a[1]))
            inside = !inside;
    }
    return inside;
}

bool InTriangle(std::int32_t x, std::int32_t a, std::int32_t b, std::int32_t c) {
    return Cross(a, b, x) > -kArea && Cross(b, c, x) > -kArea && Cross(c, a, x) > -kArea;
}

// Joins a hole (clockwise) into the counter-clockwise ring around it, along a cut from the hole's rightmost point to
// a point of the ring it sees, so that the two can be cut into triangles as one.
void Bridge(ring& outer, const ring& hole) {
    std::size_t m = 0;
    for (std::size_t k = 1; k < hole.size(); ++k)
        if (PoolPoint(hole[k])[0] > PoolPoint(hole[m])[0]) m = k;
    // A copy: pooling the point hit below may move the pool.
    const double mp[2] = {PoolPoint(hole[m])[0], PoolPoint(hole[m])[1]};
    // The nearest crossing of the ring with the ray to the right of that point.
    double nearest = std::numeric_limits<double>::infinity();
    std::size_t at = outer.size();
    for (std::size_t k = 0; k < outer.size(); ++k) {
        const std::size_t l = (k + 1) % outer.size();
        const double* a = PoolPoint(outer[k]);
        const double* b = PoolPoint(outer[l]);
        // A point of the ring on the ray is hit itself; an edge from such a point meets the ray there only (its
        // crossing, rounded, could fall a hair short of the point and pick the edge's far end).
        if (std::fabs(a[1] - mp[1]) < 1e-9 && a[0] >= mp[0] && a[0] < nearest) {
            nearest = a[0];
            at = k;
        }
        if (std::fabs(a[1] - mp[1]) < 1e-9 || std::fabs(b[1] - mp[1]) < 1e-9) continue;
        if ((a[1] > mp[1]) == (b[1] > mp[1])) continue;
        const double x = a[0] + (mp[1] - a[1]) * (b[0] - a[0]) / (b[1] - a[1]);
        if (x < mp[0] || x >= nearest) continue;
        nearest = x;
        at = a[0] > b[0] ? k : l;
    }
    if (at == outer.size()) return;
    // A point of the ring inside the triangle between the ray and the chosen point (the point hit among them) would
    // hide it: take the one of those nearest in angle to the ray, and of points in line from the hole's corner the
    // nearest, which hides the others (the cut to a farther one would run through it).
    const double hit[3] = {nearest, mp[1], 0.0};
    const std::int32_t h = Pool(hit);
    const std::int32_t chosen = outer[at];
    auto angle = [&](std::int32_t v) {
        return std::atan2(std::fabs(PoolPoint(v)[1] - mp[1]), PoolPoint(v)[0] - mp[0]);
    };
    auto distance = [&](std::int32_t v) { return std::hypot(PoolPoint(v)[0] - mp[0], PoolPoint(v)[1] - mp[1]); };
    std::int32_t best = -1;
    const bool open = std::fabs(Cross(hole[m], h, chosen)) > kArea;  // the ray does not run through the point
    for (std::size_t k = 0; open && k < outer.size(); ++k) {
        const std::int32_t v = outer[k];
        if (v == chosen || !(InTriangle(v, hole[m], h, chosen) || InTriangle(v, hole[m], chosen, h))) continue;
        const bool in_line = best >= 0 && std::fabs(Cross(hole[m], best, v)) <= kArea;
        if (best < 0 || (in_line ? distance(v) < distance(best) : angle(v) < angle(best))) {
            best = v;
            at = k;
        }
    }
    // A hole that touches the ring at that point joins it there without a cut; the side that faces it is then told by
    // the middle of its neighbours, which lies inside its corner there, as the point is its rightmost.
    const bool touching = outer[at] == hole[m];
    const double* before_m = PoolPoint(hole[(m + hole.size() - 1) % hole.size()]);
    const double* after_m = PoolPoint(hole[(m + 1) % hole.size()]);
    const double toward[2] = {touching ? (before_m[0] + after_m[0]) / 2 : mp[0],
                              touching ? (before_m[1] + after_m[1]) / 2 : mp[1]};
    auto left = [&](std::int32_t a, std::int32_t b) {
        const double* p = PoolPoint(a);
        const double* q = PoolPoint(b);
        return (q[0] - p[0]) * (toward[1] - p[1]) - (q[1] - p[1]) * (toward[0] - p[0]) > 0;
    };
    // A point the ring passes twice (a bridge made before) is entered on the side that faces the hole.
    for (std::size_t k = 0; k < outer.size(); ++k) {
        if (outer[k] != outer[at]) continue;
        const std::int32_t p = outer[(k + outer.size() - 1) % outer.size()], v = outer[k],
                           n = outer[(k + 1) % outer.size()];
        const bool after = left(p, v), before = left(v, n);
        if (Cross(p, v, n) > 0 ? after && before : after || before) {
            at = k;
            break;
        }
    }
    ring joined(outer.begin(), outer.begin() + static_cast<std::ptrdiff_t>(at) + 1);
    for (std::size_t k = touching ? 1 : 0; k <= hole.size() - (touching ? 1 : 0); ++k)
        joined.push_back(hole[(m + k) % hole.size()]);
    joined.insert(joined.end(), outer.begin() + static_cast<std::ptrdiff_t>(at), outer.end());
    outer = std::move(joined);
}

// Parts a ring where it passes a point twice and both loops from that point turn counter-clockwise: a hole touching
// its ring at two points leaves two pieces of wall that meet at those points only, and one ring round both would
// cross itself there. The loop of a hole joined by a cut turns clockwise and stays.
void PartAtTouches(const ring& polygon, std::vector<ring>& parts) {
    std::map<std::int32_t, std::size_t> seen;
    for (std::size_t j = 0; j < polygon.size(); ++j) {
        const auto [it, first] = seen.emplace(polygon[j], j);
        if (first) continue;
        const std::size_t i = it->second;
        it->second = j;
        ring loop(polygon.begin() + static_cast<std::ptrdiff_t>(i), polygon.begin() + static_cast<std::ptrdiff_t>(j));
        ring rest(polygon.begin(), polygon.begin() + static_cast<std::ptrdiff_t>(i));
        rest.insert(rest.end(), polygon.begin() + static_cast<std::ptrdiff_t>(j), polygon.end());
        if (loop.size() < 3 || rest.size() < 3 || RingArea(loop) <= kArea || RingArea(rest) <= kArea) continue;
        PartAtTouches(loop, parts);
        PartAtTouches(rest, parts);
        return;
    }
    parts.push_back(polygon);
}

// Parts a ring along each seam that runs inside it from one of its points to another: two walls whose faceted
// outlines touch along a line (chords of two arcs that touch at a point can run in line) join into one ring, and each
// keeps its own faces on its side of the seam.
void PartAtSeams(const ring& polygon, const std::vector<ring>& seams, std::vector<ring>& parts) {
    for (const ring& seam : seams) {
        const auto from = std::find(polygon.begin(), polygon.end(), seam.front());
        const auto to = std::find(polygon.begin(), polygon.end(), seam.back());
        if (from == polygon.end() || to == polygon.end() || from == to) continue;
        ring inner(seam.begin() + 1, seam.end() - 1);
        if (std::any_of(inner.begin(), inner.end(),
                        [&](std::int32_t v) { return std::find(polygon.begin(), polygon.end(), v) != polygon.end(); }))
            continue;
        // The ring from one end of the seam on to the other, closed back along the seam; and the rest of the ring,
        // closed along the seam the other way.
        const bool ahead = from < to;
        const auto lo = ahead ? from : to, hi = ahead ? to : from;
        if (ahead) std::reverse(inner.begin(), inner.end());
        ring part(lo, hi + 1);
        part.insert(part.end(), inner.begin(), inner.end());
        ring rest(hi, polygon.end());
        rest.insert(rest.end(), polygon.begin(), lo + 1);
        rest.insert(rest.end(), inner.rbegin(), inner.rend());
        if (RingArea(part) <= kArea || RingArea(rest) <= kArea) continue;
        PartAtSeams(part, seams, parts);
        PartAtSeams(rest, seams, parts);
        return;
    }
    parts.push_back(polygon);
}

// The seams as chains of points from one end to the other.
std::vector<ring> SeamChains(const std::set<edge_key>& seams) {
    std::multimap<std::int32_t, std::int32_t> neighbours;
    for (const edge_key& e : seams) {
        neighbours.emplace(e.first, e.second);
        neighbours.emplace(e.second, e.first);
    }
    std::set<edge_key> used;
    std::vector<ring> chains;
    for (const auto& [start, next] : neighbours) {
        if (neighbours.count(start) == 2 || used.count(Key(start, next))) continue;
        ring chain{start};
        for (std::int32_t at = next; at >= 0;) {
            used.insert(Key(chain.back(), at));
            chain.push_back(at);
            const std::int32_t back = chain[chain.size() - 2];
            std::int32_t on = -1;
            const auto [lo, hi] = neighbours.equal_range(at);
            if (std::distance(lo, hi) == 2)
                for (auto it = lo; it != hi; ++it)
                    if (it->second != back && !used.count(Key(at, it->second))) on = it->second;
            at = on;
        }
        chains.push_back(std::move(chain));
    }
    return chains;
}

// Cuts a counter-clockwise ring into triangles by clipping ears: a corner turning left whose triangle holds no other
// point of the ring, nor any on its new edge, so that no triangle edge ends on another.
void Triangulate(ring polygon, std::vector<std::array<std::int32_t, 3>>& triangles) {
    std::size_t i = 0, tried = 0;
    while (polygon.size() > 3) {
        const std::size_t n = polygon.size();
        i %= n;
        const std::int32_t a = polygon[(i + n - 1) % n], b = polygon[i], c = polygon[(i + 1) % n];
        bool ear = Cross(a, b, c) > kArea;
        for (std::size_t k = 0; ear && k < n; ++k) {
            const std::int32_t x = polygon[k];
            // A point on the ring's own edges a-b or b-c does not stop the ear; one on the new edge c-a does.
            if (x != a && x != b && x != c && Cross(a, b, x) > kArea && Cross(b, c, x) > kArea &&
                Cross(c, a, x) > -kArea)
                ear = false;
        }
        if (ear) {
            triangles.push_back({a, b, c});
            polygon.erase(polygon.begin() + static_cast<std::ptrdiff_t>(i));
            tried = 0;
            continue;
        }
        ++i;
        if (++tried <= n) continue;
        // No ear left: a point where the ring runs straight on or back is dropped.
        std::size_t flat = n;
        for (std::size_t k = 0; k < n && flat == n; ++k)
            if (Cross(polygon[(k + n - 1) % n], polygon[k], polygon[(k + 1) % n]) <= kArea) flat = k;
        if (flat == n) {
            faces_lost = true;
            return;
        }
        polygon.erase(polygon.begin() + static_cast<std::ptrdiff_t>(flat));
        tried = 0;
    }
    if (polygon.size() == 3 && Cross(polygon[0], polygon[1], polygon[2]) > kArea)
        triangles.push_back({polygon[0], polygon[1], polygon[2]});
}

// Turns every ring so that the walls lie on its left: a ring inside an odd number of others is a hole and runs
// clockwise. Each ring's depth and the smallest ring around it (rings.size() for none) are returned.
void Nest(std::vector<ring>& rings, std::vector<int>& depth, std::vector<std::size_t>& parent) {
    const std::size_t n = rings.size();
    std::vector<double> area(n);
    depth.assign(n, 0);
    parent.assign(n, n);
    for (std::size_t k = 0; k < n; ++k) area[k] = std::fabs(RingArea(rings[k]));
    for (std::size_t k = 0; k < n; ++k) {
        const double* a = PoolPoint(rings[k][0]);
        const double* b = PoolPoint(rings[k][1]);
        const double mid[2] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2};
        for (std::size_t j = 0; j < n; ++j) {
            if (j == k || !RingContains(rings[j], mid)) continue;
            ++depth[k];
            if (parent[k] == n || area[j] < area[parent[k]]) parent[k] = j;
        }
    }
    for (std::size_t k = 0; k < n; ++k)
        if ((RingArea(rings[k]) > 0) != (depth[k] % 2 == 0)) std::reverse(rings[k].begin(), rings[k].end());
}

// The edges of the rings, each from a point to the next, filed in horizontal bands by the heights they span, so that
// the winding round a point looks at the edges of its band only.
struct ring_bands {
    double low;
    double height;
    std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> bands;
};

std::size_t Band(const ring_bands& b, double y) {
    const double at = std::floor((y - b.low) / b.height);
    return static_cast<std::size_t>(std::clamp(at, 0.0, static_cast<double>(b.bands.size() - 1)));
}

ring_bands FileInBands(const std::vector<ring>& rings) {
    double low = std::numeric_limits<double>::infinity(), high = -low;
    std::size_t count = 0;
    for (const ring& r : rings) {
        count += r.size();
        for (std::int32_t v : r) {
            low = std::min(low, PoolPoint(v)[1]);
            high = std::max(high, PoolPoint(v)[1]);
        }
    }
    ring_bands b{low, std::max((high - low) / static_cast<double>(count), 1e-9), {}};
    b.bands.resize(count + 1);
    for (const ring& r : rings) {
        for (std::size_t k = 0; k < r.size(); ++k) {
            const std::int32_t from = r[k], to = r[(k + 1) % r.size()];
            const double y0 = PoolPoint(from)[1], y1 = PoolPoint(to)[1];
            for (std::size_t i = Band(b, std::min(y0, y1)); i <= Band(b, std::max(y0, y1)); ++i)
                b.bands[i].push_back({from, to});
        }
    }
    return b;
}

// The number of times the rings wind round a point: the walls lie where it is not zero.
int Winding(const ring_bands& b, const double* p) {
    int winding = 0;
    for (const auto& [from, to] : b.bands[Band(b, p[1])]) {
        const double* a = PoolPoint(from);
        const double* c = PoolPoint(to);
        const double side = (c[0] - a[0]) * (p[1] - a[1]) - (c[1] - a[1]) * (p[0] - a[0]);
        if (a[1] <= p[1] && c[1] > p[1] && side > 0) ++winding;
        if (c[1] <= p[1] && a[1] > p[1] && side < 0) --winding;
    }
    return winding;
}

// The points where an edge of the outline is crossed, or touched between its ends, by another: the chord of an arc's
// facet leaves the arc and may run over a wall lying close to the arc's inner side.
std::map<edge_key, std::vector<std::int32_t>> Crossings(const std::map<edge_key, int>& outline) {
    std::vector<edge_key> edges;
    for (const auto& [e, wall] : outline) edges.push_back(e);
    auto low = [](edge_key e) { return std::min(PoolPoint(e.first)[0], PoolPoint(e.second)[0]); };
    std::sort(edges.begin(), edges.end(), [&](edge_key x, edge_key y) { return low(x) < low(y); });
    std::map<edge_key, std::vector<std::int32_t>> crossings;
    // A point of one edge lying on the other between its ends.
    auto touch = [&](edge_key e, std::int32_t x) {
        if (x == e.first || x == e.second || std::fabs(Cross(e.first, e.second, x)) > kArea) return;
        const double* a = PoolPoint(e.first);
        const double* b = PoolPoint(e.second);
        const double* q = PoolPoint(x);
        const double along = (q[0] - a[0]) * (b[0] - a[0]) + (q[1] - a[1]) * (b[1] - a[1]);
        const double length = (b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]);
        if (along > 0 && along < length) crossings[e].push_back(x);
    };
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const edge_key e = edges[i];
        const double high = std::max(PoolPoint(e.first)[0], PoolPoint(e.second)[0]);
        for (std::size_t j = i + 1; j < edges.size() && low(edges[j]) <= high; ++j) {
            const edge_key f = edges[j];
            touch(e, f.first);
            touch(e, f.second);
            touch(f, e.first);
            touch(f, e.second);
            const double c1 = Cross(e.first, e.second, f.first), c2 = Cross(e.first, e.second, f.second);
            const double c3 = Cross(f.first, f.second, e.first), c4 = Cross(f.first, f.second, e.second);
            if (!((c1 > kArea && c2 < -kArea) || (c1 < -kArea && c2 > kArea))) continue;
            if (!((c3 > kArea && c4 < -kArea) || (c3 < -kArea && c4 > kArea))) continue;
            const double* a = PoolPoint(e.first);
            const double* b = PoolPoint(e.second);
            const double t = c3 / (c3 - c4);
            const double x[3] = {a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), 0.0};
            const std::int32_t at = Pool(x);
            crossings[e].push_back(at);
            crossings[f].push_back(at);
        }
    }
    return crossings;
}

// Where edges of the outline cross, the rings overlap: the outline becomes the boundary of the walls' union, each
// edge cut at its crossings and kept where walls lie on one side of it only, with the wall of the edge it is cut
// from. Nothing changes where nothing crosses. Each ring is turned so that its walls lie on its left by the sides its
// segments give (their lengths weighed): where rings overlap, how many others contain a point of a ring tells nothing of
// its side. A segment with one wall on each side is a seam where two walls touch without overlapping.
void UniteOverlaps(std::map<edge_key, int>& outline, const std::map<edge_key, int>& sides,
                   std::set<edge_key>& seams) {
    const std::map<edge_key, std::vector<std::int32_t>> crossings = Crossings(outline);
    if (crossings.empty()) return;
    std::vector<ring> rings = Rings(outline);
    for (ring& r : rings) {
        double left = 0;
        for (std::size_t k = 0; k < r.size(); ++k) {
            const edge_key e = Key(r[k], r[(k + 1) % r.size()]);
            const auto found = sides.find(e);
            if (found != sides.end()) left += (e.first == r[k] ? found->second : -found->second) * Length(e);
        }
        if (left < 0) std::reverse(r.begin(), r.end());
    }
    // Each ring cut at the crossings of its edges, and the wall of each piece. The winding round a point beside a
    // piece is counted on these cut rings: a point lying on an edge within the tolerance cuts it there, and the edge
    // counted uncut would pass a hair off the pieces it was cut into, on the wrong side of the points beside them.
    std::vector<ring> cut(rings.size());
    std::map<edge_key, int> walls;
    for (std::size_t i = 0; i < rings.size(); ++i) {
        const ring& r = rings[i];
        for (std::size_t k = 0; k < r.size(); ++k) {
            const std::int32_t a = r[k], b = r[(k + 1) % r.size()];
            std::vector<std::int32_t> points{a, b};
            const auto found = crossings.find(Key(a, b));
            if (found != crossings.end()) points.insert(points.end(), found->second.begin(), found->second.end());
            const double* pa = PoolPoint(a);
            const double* pb = PoolPoint(b);
            auto along = [&](std::int32_t x) {
                const double* q = PoolPoint(x);
                return (q[0] - pa[0]) * (pb[0] - pa[0]) + (q[1] - pa[1]) * (pb[1] - pa[1]);
            };
            std::sort(points.begin(), points.end(),
                      [&](std::int32_t x, std::int32_t y) { return along(x) < along(y); });
            points.erase(std::unique(points.begin(), points.end()), points.end());
            for (std::size_t m = 0; m + 1 < points.size(); ++m) {
                cut[i].push_back(points[m]);
                walls.emplace(Key(points[m], points[m + 1]), outline.at(Key(a, b)));
            }
        }
    }
    const ring_bands bands = FileInBands(cut);
    std::map<edge_key, int> united;
    for (const ring& r : cut) {
        for (std::size_t k = 0; k < r.size(); ++k) {
            const std::int32_t a = r[k], b = r[(k + 1) % r.size()];
            const double* p = PoolPoint(a);
            const double* q = PoolPoint(b);
            const double length = std::hypot(q[0] - p[0], q[1] - p[1]);
            if (length == 0) continue;
            // Points a hair to the left and the right of the piece's middle.
            const double nx = -(q[1] - p[1]) / length * 1e-7, ny = (q[0] - p[0]) / length * 1e-7;
            const double left[2] = {(p[0] + q[0]) / 2 + nx, (p[1] + q[1]) / 2 + ny};
            const double right[2] = {(p[0] + q[0]) / 2 - nx, (p[1] + q[1]) / 2 - ny};
            const int on_left = Winding(bands, left), on_right = Winding(bands, right);
            if ((on_left != 0) != (on_right != 0)) united.emplace(Key(a, b), walls.at(Key(a, b)));
            if (on_left == 1 && on_right == 1) seams.insert(Key(a, b));
        }
    }
    outline = std::move(united);
}

// The triangles of the whole outline: each ring with the holes directly inside it.
std::vector<std::array<std::int32_t, 3>> OutlineTriangles(std::vector<ring> rings, const std::set<edge_key>& seams) {
    const std::vector<ring> chains = SeamChains(seams);
    const std::size_t n = rings.size();
    std::vector<int> depth;
    std::vector<std::size_t> parent;
    Nest(rings, depth, parent);
    std::vector<std::array<std::int32_t, 3>> triangles;
    for (std::size_t k = 0; k < n; ++k) {
        if (depth[k] % 2) continue;
        std::vector<std::size_t> holes;
        for (std::size_t j = 0; j < n; ++j)
            if (depth[j] % 2 && parent[j] == k) holes.push_back(j);
        auto right = [&](std::size_t j) {
            double x = -std::numeric_limits<double>::infinity();
            for (std::int32_t v : rings[j]) x = std::max(x, PoolPoint(v)[0]);
            return x;
        };
        std::sort(holes.begin(), holes.end(), [&](std::size_t x, std::size_t y) { return right(x) > right(y); });
        ring polygon = rings[k];
        for (std::size_t j : holes) Bridge(polygon, rings[j]);
        std::vector<ring> sides, parts;
        PartAtSeams(polygon, chains, sides);
        for (const ring& side : sides) PartAtTouches(side, parts);
        for (ring& part : parts) Triangulate(std::move(part), triangles);
    }
    return triangles;
}

}  // namespace

void DivideCrossingFacets(bool merged) {
    for (int k = 0; k < kFacetHalvings; ++k) {
        StartPooling();
        const std::map<edge_key, int> outline = OutlineEdges();
        std::set<int> walls;
        // Merged, the faces of walls never cross: an arc wall whose chords cross the outline takes finer facets.
        if (merged) {
            for (const auto& [e, points] : Crossings(outline)) {
                const int wall = outline.at(e);
                if (SketchEntities()[static_cast<std::size_t>(wall)].centre >= 0) walls.insert(wall);
            }
        }
        // A point of another wall's face within twice the sagitta of a facet's arc: the chord would misplace the gap
        // between the two faces, or close it.
        struct segment_end {
            double x;
            std::int32_t point;
            int wall;
        };
        std::vector<segment_end> by_x;
        for (const auto& [e, wall] : outline) {
            by_x.push_back({PoolPoint(e.first)[0], e.first, wall});
            by_x.push_back({PoolPoint(e.second)[0], e.second, wall});
        }
        std::sort(by_x.begin(), by_x.end(), [](const segment_end& x, const segment_end& y) { return x.x < y.x; });
        for (const design_piece& p : DesignPieces()) {
            double centre[3], radius = 0;
            std::vector<double> angles;
            const int wall = PieceWall(p);
            if (!(p.flags & PIECE_ARC) || walls.count(wall) || ArcFacetAngles(p, centre, &radius, angles) != 0)
                continue;
            const double away = radius > SketchEntities()[static_cast<std::size_t>(wall)].radius ? 1 : -1;
            for (std::size_t f = 0; f + 1 < angles.size() && !walls.count(wall); ++f) {
                const double half = (angles[f + 1] - angles[f]) / 2, mid = angles[f] + half;
                const double sagitta = radius * (1 - std::cos(half));
                double a[3], b[3];
                PointAtAngle(centre, radius, angles[f], a);
                PointAtAngle(centre, radius, angles[f + 1], b);
                const double low = std::min(a[0], b[0]) - radius * std::fabs(std::sin(half)) - sagitta;
                const double high = std::max(a[0], b[0]) + radius * std::fabs(std::sin(half)) + sagitta;
                auto it = std::lower_bound(by_x.begin(), by_x.end(), low,
                                           [](const segment_end& x, double v) { return x.x < v; });
                for (; it != by_x.end() && it->x <= high && !walls.count(wall); ++it) {
                    const double* q = PoolPoint(it->point);
                    // Beyond the face, away from its wall.
                    const double off = (std::hypot(q[0] - centre[0], q[1] - centre[1]) - radius) * away;
                    // Within the facet's span: between the radii through its ends.
                    const double along = std::cos(std::atan2(q[1] - centre[1], q[0] - centre[0]) - mid);
                    if (it->wall != wall && off > kTol && off < 2 * sagitta && along > std::cos(half))
                        walls.insert(wall);
                }
            }
        }
        if (walls.empty()) return;
        for (int wall : walls) SketchEntities()[static_cast<std::size_t>(wall)].sweep /= 2;
    }
}

std::vector<std::vector<cover_face>> WallCovers() {
    std::vector<std::vector<cover_face>> covers(SketchEntities().size());
    StartPooling();
    faces_lost = false;
    std::map<edge_key, int> sides;
    std::map<edge_key, int> outline = OutlineEdges(&sides);
    std::set<edge_key> seams;
    UniteOverlaps(outline, sides, seams);
    const std::vector<std::array<std::int32_t, 3>> triangles = OutlineTriangles(Rings(outline), seams);

    // Each triangle goes to the wall whose outline it borders longest; one bordering none takes a neighbour's wall,
    // never one across a seam.
    std::map<edge_key, std::vector<std::size_t>> by_edge;
    std::vector<int> wall(triangles.size(), -1);
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        double longest = 0;
        for (int e = 0; e < 3; ++e) {
            const edge_key k = Key(triangles[t][e], triangles[t][(e + 1) % 3]);
            if (!seams.count(k)) by_edge[k].push_back(t);
            const auto found = outline.find(k);
            if (found != outline.end() && Length(k) > longest) {
                longest = Length(k);
                wall[t] = found->second;
            }
        }
    }
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t t = 0; t < triangles.size(); ++t) {
            if (wall[t] >= 0) continue;
            for (int e = 0; e < 3 && wall[t] < 0; ++e)
                for (std::size_t u : by_edge[Key(triangles[t][e], triangles[t][(e + 1) % 3])])
                    if (wall[u] >= 0) wall[t] = wall[u];
            changed = changed || wall[t] >= 0;
        }
    }

    // Two triangles of one wall across an edge that make a convex quadrilateral become one face; edges inside the
    // outline are hidden.
    auto add = [&](std::size_t t, std::array<std::int32_t, 4> corners) {
        std::int16_t hidden = 0;
        for (int e = 0; e < 4; ++e) {
            const std::int32_t a = corners[e], b = corners[(e + 1) % 4];
            if (a == b || !outline.count(Key(a, b))) hidden |= static_cast<std::int16_t>(1 << e);
        }
        covers[static_cast<std::size_t>(std::max(wall[t], 0))].push_back({corners, hidden});
    };
    std::vector<char> done(triangles.size(), 0);
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        if (done[t]) continue;
        done[t] = 1;
        bool merged = false;
        for (int e = 0; e < 3 && !merged; ++e) {
            const std::int32_t a = triangles[t][e], b = triangles[t][(e + 1) % 3], c = triangles[t][(e + 2) % 3];
            for (std::size_t u : by_edge[Key(b, c)]) {
                if (done[u] || wall[u] != wall[t]) continue;
                std::int32_t d = -1;
                for (std::int32_t v : triangles[u])
                    if (v != b && v != c) d = v;
                if (Cross(a, b, d) <= kArea || Cross(b, d, c) <= kArea || Cross(d, c, a) <= kArea ||
                    Cross(c, a, b) <= kArea)
                    continue;
                done[u] = 1;
                merged = true;
                add(t, {a, b, d, c});
                break;
            }
        }
        if (!merged) add(t, {triangles[t][0], triangles[t][1], triangles[t][2], triangles[t][2]});
    }
    const auto asked = [](const sketch_entity& e) { return e.top_faces || e.bottom_faces; };
    if (faces_lost && std::any_of(SketchEntities().begin(), SketchEntities().end(), asked))
        acutPrintf(
            L"\nThe top and bottom faces leave part of the walls uncovered: their outline could not be cut "
            L"into faces there.");
    return covers;
}
