// The cover of the designed walls' plan outline by top and bottom faces.
#include "sandwich/sketch_cover.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "sandwich/sketch_corners.h"
#include "sandwich/sketch_model.h"
#include "sandwich/sketch_pieces.h"
#include "sandwich/wall_model.h"

namespace {

constexpr double kTol = 0.0001;
constexpr double kPi = 3.14159265358979323846;
constexpr std::int16_t kCrossEdges = 2 | 8;  // the edges from one face of the wall to the other
constexpr std::int16_t kAllEdges = 1 | 2 | 4 | 8;

// Points are pooled, so that the faces of neighbouring walls share their corners exactly.
std::int32_t Pool(const double* p) {
    const double q[3] = {p[0], p[1], 0.0};
    return AddPoolPoint(q);
}

double Cross(std::int32_t o, std::int32_t a, std::int32_t b) {
    const double* p = PoolPoint(o);
    const double* q = PoolPoint(a);
    const double* r = PoolPoint(b);
    return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]);
}

// The outline points of a face piece: its ends, and for an arc its facet points between them; points that pool
// together once.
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

// One face of a wall as runs of outline points along the wall, another wall meeting the face between two runs.
typedef std::vector<std::vector<std::int32_t>> face_runs;

face_runs FaceRuns(std::size_t first, std::size_t past, int side) {
    face_runs runs;
    for (std::size_t i = first; i < past; ++i) {
        const design_piece& p = DesignPieces()[i];
        if (PieceSide(p) != side) continue;
        const std::vector<std::int32_t> points = PiecePoints(p);
        if (points.size() < 2) continue;
        if (!runs.empty() && runs.back().back() == points.front())
            runs.back().insert(runs.back().end(), points.begin() + 1, points.end());
        else
            runs.push_back(points);
    }
    return runs;
}

// One side of a part of a wall's strip: its points along the wall and, per edge, whether it lies inside the outline
// (a stretch where another wall meets the face, or a side made up from the caps).
struct strip_side {
    std::vector<std::int32_t> points;
    std::vector<char> inner;
};

strip_side Side(const face_runs& runs, std::size_t from, std::size_t past) {
    strip_side s;
    for (std::size_t r = from; r < past; ++r) {
        if (!s.points.empty()) s.inner.push_back(1);
        for (std::size_t k = 0; k < runs[r].size(); ++k) {
            if (k > 0) s.inner.push_back(0);
            s.points.push_back(runs[r][k]);
        }
    }
    return s;
}

// Where a wall's strip is cut, as positions along the wall: where walls meet both faces over the same stretch (a
// crossing: the junction between them is no part of this wall's strip), and where one face breaks off while the other
// does not run on past the break (a wall lying along this one takes over). Elsewhere a break in one face is a wall
// meeting that face, and the strip runs on across it.
std::vector<double> StripCuts(int wall, const face_runs (&runs)[2]) {
    std::vector<double> cuts;
    if (runs[0].empty() || runs[1].empty()) return cuts;
    struct gap {
        double from, to;
        bool crossing;
    };
    std::vector<gap> gaps[2];
    double low[2], high[2];
    for (int s = 0; s < 2; ++s) {
        low[s] = WallKey(wall, PoolPoint(runs[s].front().front()));
        high[s] = WallKey(wall, PoolPoint(runs[s].back().back()));
        for (std::size_t r = 0; r + 1 < runs[s].size(); ++r)
            gaps[s].push_back(
                {WallKey(wall, PoolPoint(runs[s][r].back())), WallKey(wall, PoolPoint(runs[s][r + 1].front())), false});
    }
    for (std::size_t i = 0, j = 0; i < gaps[0].size() && j < gaps[1].size();) {
        gap& a = gaps[0][i];
        gap& b = gaps[1][j];
        if (a.from < b.to - kTol && b.from < a.to - kTol) {
            cuts.push_back((std::max(a.from, b.from) + std::min(a.to, b.to)) / 2);
            a.crossing = b.crossing = true;
            ++i;
            ++j;
        } else if (a.to <= b.from + kTol) {
            ++i;
        } else {
            ++j;
        }
    }
    for (int s = 0; s < 2; ++s) {
        for (const gap& g : gaps[s])
            if (!g.crossing && (low[1 - s] > g.from + kTol || high[1 - s] < g.to - kTol))
                cuts.push_back((g.from + g.to) / 2);
    }
    std::sort(cuts.begin(), cuts.end());
    return cuts;
}

// A face swallowed by other walls is made up from the far ends of the caps at both ends of the face that is left.
bool MadeUpSide(const strip_side& present, const std::vector<std::pair<std::int32_t, std::int32_t>>& caps,
                strip_side* made) {
    auto far_end = [&](std::int32_t at, std::int32_t* out) {
        for (const auto& [a, b] : caps) {
            if (a == at || b == at) {
                *out = a == at ? b : a;
                return true;
            }
        }
        return false;
    };
    std::int32_t start = -1, end = -1;
    if (!far_end(present.points.front(), &start) || !far_end(present.points.back(), &end) || start == end) return false;
    made->points = {start, end};
    made->inner = {1};
    return true;
}

struct inner_edge {
    std::int32_t from, to;
    int wall;
};

// A wall left with one face and no caps to make up the other (a wall overlapping another along its axis) covers
// nothing of its own: its outline, a face and the caps at its ends, bounds a junction instead. It goes in as the
// strip lines do, the junction on its right.
void OutlineOnly(int wall, const strip_side& present, int side,
                 const std::vector<std::pair<std::int32_t, std::int32_t>>& caps, std::vector<inner_edge>& inner) {
    const std::vector<std::int32_t>& p = present.points;
    for (std::size_t k = 0; k + 1 < p.size(); ++k)
        inner.push_back(side == 0 ? inner_edge{p[k + 1], p[k], wall} : inner_edge{p[k], p[k + 1], wall});
    for (const auto& [a, b] : caps) {
        for (const auto& [at, far] : {std::pair{a, b}, std::pair{b, a}}) {
            // Around the wall counter-clockwise the right face runs on into the cap at its end, the left face
            // comes out of the cap at its end; the other way round at the start.
            if (at == p.back()) inner.push_back(side == 0 ? inner_edge{far, at, wall} : inner_edge{at, far, wall});
            if (at == p.front()) inner.push_back(side == 0 ? inner_edge{at, far, wall} : inner_edge{far, at, wall});
        }
    }
}

// The parts of a strip's end line from a to b that no cap of the wall covers lie inside the outline.
void AddEndLine(int wall, std::int32_t a, std::int32_t b,
                const std::vector<std::pair<std::int32_t, std::int32_t>>& caps, std::vector<inner_edge>& inner) {
    if (a == b) return;
    const double* p = PoolPoint(a);
    const double* q = PoolPoint(b);
    const double d[2] = {q[0] - p[0], q[1] - p[1]};
    const double length2 = d[0] * d[0] + d[1] * d[1];
    auto along = [&](std::int32_t i, double* t) {
        const double* x = PoolPoint(i);
        const double v[2] = {x[0] - p[0], x[1] - p[1]};
        *t = (v[0] * d[0] + v[1] * d[1]) / length2;
        return std::fabs(v[0] * d[1] - v[1] * d[0]) / std::sqrt(length2)<kTol&& * t> - kTol && *t < 1 + kTol;
    };
    struct covered {
        double from, to;
        std::int32_t first, last;
    };
    std::vector<covered> spans;
    for (const auto& [c0, c1] : caps) {
        double t0 = 0, t1 = 0;
        if (!along(c0, &t0) || !along(c1, &t1)) continue;
        spans.push_back(t0 < t1 ? covered{t0, t1, c0, c1} : covered{t1, t0, c1, c0});
    }
    std::sort(spans.begin(), spans.end(), [](const covered& x, const covered& y) { return x.from < y.from; });
    double at = 0;
    std::int32_t from = a;
    for (const covered& s : spans) {
        if (s.from > at + kTol) inner.push_back({from, s.first, wall});
        if (s.to > at) {
            at = s.to;
            from = s.last;
        }
    }
    if (at < 1 - kTol) inner.push_back({from, b, wall});
}

bool Convex(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    constexpr double kArea = kTol * kTol;
    return Cross(a, b, c) > kArea && Cross(b, c, d) > kArea && Cross(c, d, a) > kArea && Cross(d, a, b) > kArea;
}

// Faces between the two sides of a strip: a quadrilateral on to the next point of both sides where it is convex,
// else a triangle on to the next point of the side whose point comes first along the wall.
void ZipStrip(int wall, const strip_side& a, const strip_side& b, std::vector<cover_face>& faces) {
    const std::vector<std::int32_t>& p = a.points;
    const std::vector<std::int32_t>& q = b.points;
    std::size_t i = 0, j = 0;
    while (i + 1 < p.size() || j + 1 < q.size()) {
        std::size_t k = i, l = j;
        if (i + 1 >= p.size()) {
            l = j + 1;
        } else if (j + 1 >= q.size()) {
            k = i + 1;
        } else if (Convex(p[i], p[i + 1], q[j + 1], q[j])) {
            k = i + 1;
            l = j + 1;
        } else {
            // A triangle must keep the strip's turn; else the other side goes on.
            const bool along_a = WallKey(wall, PoolPoint(p[i + 1])) < WallKey(wall, PoolPoint(q[j + 1]));
            const bool a_turns = Cross(p[i], p[i + 1], q[j]) > kTol * kTol;
            const bool b_turns = Cross(p[i], q[j + 1], q[j]) > kTol * kTol;
            if (a_turns && (along_a || !b_turns))
                k = i + 1;
            else
                l = j + 1;
        }
        std::int16_t hidden = kCrossEdges;
        if (k == i || a.inner[i]) hidden |= 1;
        if (l == j || b.inner[j]) hidden |= 4;
        faces.push_back({{p[i], p[k], q[l], q[j]}, hidden});
        i = k;
        j = l;
    }
}

// A wall's strip, cut where walls cross it, as faces; the lines of its parts that lie inside the outline go to inner,
// each part's outline taken counter-clockwise.
void WallStrip(int wall, std::size_t first, std::size_t past, std::vector<cover_face>& faces,
               std::vector<inner_edge>& inner) {
    std::vector<std::pair<std::int32_t, std::int32_t>> caps;
    for (std::size_t i = first; i < past; ++i) {
        const design_piece& p = DesignPieces()[i];
        if (PieceSide(p) >= FACE_START_CAP && !(p.flags & PIECE_ARC)) caps.emplace_back(Pool(p.p1), Pool(p.p2));
    }
    const face_runs runs[2] = {FaceRuns(first, past, FACE_RIGHT), FaceRuns(first, past, FACE_LEFT)};
    const std::vector<double> cuts = StripCuts(wall, runs);
    std::size_t from[2] = {0, 0};
    for (std::size_t part = 0; part <= cuts.size(); ++part) {
        strip_side sides[2];
        for (int s = 0; s < 2; ++s) {
            std::size_t past_run = from[s];
            while (past_run < runs[s].size() &&
                   (part == cuts.size() || WallKey(wall, PoolPoint(runs[s][past_run].front())) < cuts[part]))
                ++past_run;
            sides[s] = Side(runs[s], from[s], past_run);
            from[s] = past_run;
        }
        if (sides[0].points.empty() && sides[1].points.empty()) continue;
        if (sides[0].points.empty() != sides[1].points.empty()) {
            const int present = sides[0].points.empty() ? 1 : 0;
            if (!MadeUpSide(sides[present], caps, &sides[1 - present])) {
                OutlineOnly(wall, sides[present], present, caps, inner);
                continue;
            }
        }
        const strip_side& a = sides[0];
        const strip_side& b = sides[1];
        if (a.points.size() < 2 && b.points.size() < 2) continue;
        ZipStrip(wall, a, b, faces);
        for (std::size_t k = 0; k + 1 < a.points.size(); ++k)
            if (a.inner[k]) inner.push_back({a.points[k], a.points[k + 1], wall});
        AddEndLine(wall, a.points.back(), b.points.back(), caps, inner);
        for (std::size_t k = b.points.size() - 1; k > 0; --k)
            if (b.inner[k - 1]) inner.push_back({b.points[k], b.points[k - 1], wall});
        AddEndLine(wall, b.points.front(), a.points.front(), caps, inner);
    }
}

// Faces of a junction's outline (counter-clockwise): one face for a triangle or a convex quadrilateral, else
// triangles clipped off as ears.
void JunctionFaces(std::vector<std::int32_t> polygon, std::vector<cover_face>& faces) {
    auto face = [&](std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
        faces.push_back({{a, b, c, d}, kAllEdges});
    };
    const std::size_t n = polygon.size();
    if (n == 4 && Cross(polygon[0], polygon[1], polygon[2]) > kTol * kTol &&
        Cross(polygon[1], polygon[2], polygon[3]) > kTol * kTol &&
        Cross(polygon[2], polygon[3], polygon[0]) > kTol * kTol &&
        Cross(polygon[3], polygon[0], polygon[1]) > kTol * kTol) {
        face(polygon[0], polygon[1], polygon[2], polygon[3]);
        return;
    }
    auto inside = [](std::int32_t x, std::int32_t a, std::int32_t b, std::int32_t c) {
        return Cross(a, b, x) > -kTol * kTol && Cross(b, c, x) > -kTol * kTol && Cross(c, a, x) > -kTol * kTol;
    };
    while (polygon.size() > 3) {
        const std::size_t m = polygon.size();
        bool clipped = false;
        for (std::size_t i = 0; i < m && !clipped; ++i) {
            const std::int32_t a = polygon[(i + m - 1) % m], b = polygon[i], c = polygon[(i + 1) % m];
            if (Cross(a, b, c) <= kTol * kTol) continue;
            bool empty = true;
            for (std::int32_t x : polygon)
                if (x != a && x != b && x != c && inside(x, a, b, c)) empty = false;
            if (!empty) continue;
            face(a, b, c, c);
            polygon.erase(polygon.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        if (!clipped) break;
    }
    for (std::size_t i = 1; i + 1 < polygon.size(); ++i) face(polygon[0], polygon[i], polygon[i + 1], polygon[i + 1]);
}

// The junctions: the lines inside the outline that no two strips share bound the places no strip covers. Each closed
// ring of them becomes faces of the first wall along it.
void Junctions(std::vector<inner_edge> edges, std::vector<std::vector<cover_face>>& covers) {
    std::map<std::pair<std::int32_t, std::int32_t>, std::vector<std::size_t>> by_ends;
    std::vector<char> used(edges.size(), 0);
    for (std::size_t e = 0; e < edges.size(); ++e) {
        auto& opposite = by_ends[{edges[e].to, edges[e].from}];
        const auto match = std::find_if(opposite.begin(), opposite.end(), [&](std::size_t o) { return !used[o]; });
        if (match != opposite.end()) {
            used[*match] = 1;
            used[e] = 1;
            continue;
        }
        by_ends[{edges[e].from, edges[e].to}].push_back(e);
    }
    // What is left runs with the strips on its left: the junctions lie on its right, so it is walked backwards.
    std::multimap<std::int32_t, std::size_t> leaving;
    for (std::size_t e = 0; e < edges.size(); ++e)
        if (!used[e]) leaving.emplace(edges[e].to, e);
    for (std::size_t e = 0; e < edges.size(); ++e) {
        if (used[e]) continue;
        std::vector<std::int32_t> ring{edges[e].to};
        std::vector<std::size_t> taken{e};
        used[e] = 1;
        int wall = edges[e].wall;
        std::int32_t at = edges[e].from;
        while (at != ring.front()) {
            // Of several ways on, the one turning furthest left keeps to the same junction.
            const double* here = PoolPoint(at);
            const double* back = PoolPoint(ring.back());
            const double in = std::atan2(back[1] - here[1], back[0] - here[0]);
            std::size_t next = edges.size();
            double best = -1;
            const auto [lo, hi] = leaving.equal_range(at);
            for (auto it = lo; it != hi; ++it) {
                if (used[it->second]) continue;
                const double* to = PoolPoint(edges[it->second].from);
                double turn = std::atan2(to[1] - here[1], to[0] - here[0]) - in;
                while (turn <= 0) turn += 2 * kPi;
                while (turn > 2 * kPi) turn -= 2 * kPi;
                if (turn > best) {
                    best = turn;
                    next = it->second;
                }
            }
            if (next == edges.size()) break;
            used[next] = 1;
            taken.push_back(next);
            ring.push_back(at);
            wall = std::min(wall, edges[next].wall);
            at = edges[next].from;
        }
        if (at != ring.front()) continue;
        double area = 0;
        for (std::size_t k = 1; k + 1 < ring.size(); ++k) area += Cross(ring[0], ring[k], ring[k + 1]);
        if (area > kTol * kTol) JunctionFaces(ring, covers[static_cast<std::size_t>(wall)]);
    }
}

}  // namespace

std::vector<std::vector<cover_face>> WallCovers() {
    std::vector<std::vector<cover_face>> covers(SketchEntities().size());
    std::vector<inner_edge> inner;
    const std::vector<design_piece>& pieces = DesignPieces();
    for (std::size_t first = 0; first < pieces.size();) {
        const int wall = PieceWall(pieces[first]);
        std::size_t past = first;
        while (past < pieces.size() && PieceWall(pieces[past]) == wall) ++past;
        WallStrip(wall, first, past, covers[static_cast<std::size_t>(wall)], inner);
        first = past;
    }
    Junctions(std::move(inner), covers);
    return covers;
}
