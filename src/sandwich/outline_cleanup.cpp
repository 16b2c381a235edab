// Strip contour clean-up and the vertex directions of border polylines.
#include "sandwich/outline_cleanup.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "support/plan_geometry.h"
#include "toolkit/plane_math.h"

namespace {

constexpr double kTolerance = 0.0001;
constexpr std::int32_t kBitFirst = 1;
constexpr std::int32_t kBitLast = 2;

typedef std::vector<contour_vertex> vertices;

bool IsMiddle(const contour_vertex& v) { return v.type == kContourArcMiddle; }

const double* P(const contour_vertex& v) { return &v.x; }

// Removes vertex i; its bits go to the vertex that absorbs it.
void Absorb(vertices& v, std::size_t into, std::size_t i) {
    v[into].flags |= v[i].flags & (kBitFirst | kBitLast);
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
}

// Visits the vertices cyclically from vertex 0 until the visit is back at vertex 0, stopping when fewer than four
// remain. A visit that changed something looks again from the vertex before (or the same one for vertex 0).
template <typename Visit>
void VisitCyclically(vertices& v, Visit visit) {
    std::size_t r = 0;
    while (v.size() >= 4) {
        if (visit(r)) {
            r = r > 0 ? std::min(r - 1, v.size() - 1) : 0;
            continue;
        }
        if (r + 1 >= v.size()) break;
        ++r;
    }
}

void RemoveCoincident(vertices& v) {
    VisitCyclically(v, [&](std::size_t& r) {
        const std::size_t s = (r + 1) % v.size();
        if (IsMiddle(v[r]) || IsMiddle(v[s]) || PlaneDistance(P(v[r]), P(v[s])) >= kTolerance) return false;
        Absorb(v, r, s);
        if (s < r) --r;
        ++r;  // the visit looks at r once more
        return true;
    });
}

// The joint arc's middle: at r's distance from the centre, halfway between r and t in the direction of the longer
// of the two arcs' sweeps.
void JointMiddle(const contour_vertex& r, const contour_vertex& t, const double* centre, bool counter_clockwise,
                 contour_vertex* middle) {
    double a = std::atan2(r.y - centre[1], r.x - centre[0]);
    double b = std::atan2(t.y - centre[1], t.x - centre[0]);
    if (counter_clockwise && b < a) b += 2 * std::numbers::pi;
    if (!counter_clockwise && a < b) a += 2 * std::numbers::pi;
    const double m = (a + b) / 2, radius = PlaneDistance(P(r), centre);
    *middle = r;
    middle->x = centre[0] + radius * std::cos(m);
    middle->y = centre[1] + radius * std::sin(m);
    middle->type = kContourArcMiddle;
    middle->flags = 0;
}

void JoinRuns(vertices& v) {
    VisitCyclically(v, [&](std::size_t& r) {
        const std::size_t n = v.size();
        const std::size_t s1 = (r + 1) % n, s2 = (r + 2) % n, s3 = (r + 3) % n, s4 = (r + 4) % n;
        if (IsMiddle(v[r])) return false;
        if (!IsMiddle(v[s1]) && !IsMiddle(v[s2])) {
            if (!PlaneCollinear(P(v[r]), P(v[s1]), P(v[s2]))) return false;
            Absorb(v, r, s1);
            if (s1 < r) --r;
            return true;
        }
        if (n < 5 || !IsMiddle(v[s1]) || IsMiddle(v[s2]) || !IsMiddle(v[s3]) || IsMiddle(v[s4])) return false;
        ads_point c1, c2;
        double r1, r2, a1, a2, a3;
        int turn1, turn2;
        if (CircleFrom3Points(P(v[r]), P(v[s1]), P(v[s2]), c1, r1, a1, a2, a3, turn1) != 0 ||
            CircleFrom3Points(P(v[s2]), P(v[s3]), P(v[s4]), c2, r2, a1, a2, a3, turn2) != 0 ||
            PlaneDistance(c1, c2) >= kTolerance)
            return false;
        contour_vertex middle;
        JointMiddle(v[r], v[s4], c1, turn1 == 1, &middle);
        v[r].flags |= v[s2].flags & (kBitFirst | kBitLast);
        v[s2] = middle;
        // Both old middles go, the higher index first.
        const std::size_t hi = std::max(s1, s3), lo = std::min(s1, s3);
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(hi));
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(lo));
        if (lo < r) --r;
        if (hi < r) --r;
        return true;
    });
}

}  // namespace

void ContourCleanUp(contour* c, int* first, int* last) {
    vertices v(ContourVertices(*c), ContourVertices(*c) + c->count);
    for (contour_vertex& x : v) x.flags = 0;
    if (*first >= 0 && *first < c->count) v[static_cast<std::size_t>(*first)].flags |= kBitFirst;
    if (*last >= 0 && *last < c->count) v[static_cast<std::size_t>(*last)].flags |= kBitLast;
    RemoveCoincident(v);
    JoinRuns(v);
    const auto find = [&](std::int32_t bit) {
        for (std::size_t i = 0; i < v.size(); ++i)
            if (v[i].flags & bit) return static_cast<int>(i);
        return -1;
    };
    const int a = find(kBitFirst), b = find(kBitLast);
    int start = 0;
    if (a >= 0 && b >= 0 && a != b) {
        start = (b + 1) % static_cast<int>(v.size());
        if (IsMiddle(v[static_cast<std::size_t>(start)])) start = (start + 1) % static_cast<int>(v.size());
    } else if (a >= 0 && a == b) {
        start = a;
    }
    vertices turned;
    for (std::size_t i = 0; i < v.size(); ++i) turned.push_back(v[(static_cast<std::size_t>(start) + i) % v.size()]);
    for (std::size_t i = 0; i < turned.size(); ++i) ContourVertices(*c)[i] = turned[i];
    c->count = static_cast<std::int32_t>(turned.size());
    *first = -1;
    *last = -1;
    for (std::size_t i = 0; i < turned.size(); ++i) {
        if (*first < 0 && (turned[i].flags & kBitFirst)) *first = static_cast<int>(i);
        if (*last < 0 && (turned[i].flags & kBitLast)) *last = static_cast<int>(i);
    }
    // The vertices carry the marks as contours do: the first marked edge and the last.
    ContourMarkEdges(c, *first, *last);
}

namespace {

// The start and end directions of the segment from vertex i (a line to i + 1, or an arc over i + 1 to i + 2).
bool SegmentDirections(const contour_vertex* v, int i, int n, bool flip_lines, double* start, double* end, int* next) {
    const contour_vertex& a = v[i];
    const contour_vertex& b = v[(i + 1) % n];
    if (!IsMiddle(b)) {
        double d[3];
        PlaneSub(P(b), P(a), d);
        if (PlaneLength(d) < kTolerance) return false;
        PlanePerp(d, flip_lines ? 1 : 0, start);
        PlaneNormalize(start, start);
        for (int k = 0; k < 3; ++k) end[k] = start[k];
        *next = i + 1;
        return true;
    }
    const contour_vertex& c = v[(i + 2) % n];
    if (IsMiddle(c)) return false;
    ads_point centre;
    double r, a1, a2, a3;
    int turning;
    if (CircleFrom3Points(P(a), P(b), P(c), centre, r, a1, a2, a3, turning) != 0) return false;
    double chord[3], side[3], to_middle[3];
    PlaneSub(P(c), P(a), chord);
    PlanePerp(chord, 0, side);
    PlaneSub(P(b), P(a), to_middle);
    const double sign = PlaneDot(side, to_middle) < 0 ? -1.0 : 1.0;
    PlaneSub(P(a), centre, start);
    PlaneSub(P(c), centre, end);
    PlaneNormalize(start, start);
    PlaneNormalize(end, end);
    PlaneScale(start, sign, start);
    PlaneScale(end, sign, end);
    if (flip_lines) {
        PlaneScale(start, -1, start);
        PlaneScale(end, -1, end);
    }
    *next = i + 2;
    return true;
}

bool Sum(const double* a, const double* b, double* out) {
    PlaneAdd(a, b, out);
    out[2] = 0;
    if (PlaneLength(out) < kTolerance) return false;
    PlaneNormalize(out, out);
    return true;
}

}  // namespace

int VertexDirections(const contour* polyline, int closed, const double* reference, grow_array* out) {
    const contour_vertex* v = ContourVertices(*polyline);
    const int n = polyline->count;
    if (n < 2) return -1;
    double start[3] = {0, 0, 0}, end[3] = {0, 0, 0};
    int next = 0;
    if (!SegmentDirections(v, 0, n, false, start, end, &next)) return -1;
    double to_ref[3];
    PlaneSub(reference, P(v[0]), to_ref);
    if (std::fabs(PlaneDot(start, to_ref)) < kTolerance) return -2;
    bool flip = false;
    if (PlaneDot(start, to_ref) < 0) {
        flip = true;
        PlaneScale(start, -1, start);
        PlaneScale(end, -1, end);
    }
    out->grow = out->grow > 0 ? out->grow : 10;
    std::vector<double> first_output(start, start + 3);
    ArrayAdd(out, 3 * sizeof(double), start);
    // Each further segment starts at the vertex the one before ended at; a closed polyline's last one ends at 0.
    for (int i = next; closed ? i < n : i < n - 1;) {
        double s[3], e[3], sum[3];
        int after = 0;
        if (!SegmentDirections(v, i, n, flip, s, e, &after)) return -1;
        if (!Sum(end, s, sum)) return -1;
        ArrayAdd(out, 3 * sizeof(double), sum);
        for (int k = 0; k < 3; ++k) end[k] = e[k];
        i = after;
    }
    if (!closed) {
        ArrayAdd(out, 3 * sizeof(double), end);
        return 0;
    }
    double sum[3];
    if (!Sum(end, first_output.data(), sum)) return -1;
    double* directions = static_cast<double*>(out->data);
    for (int k = 0; k < 3; ++k) directions[k] = sum[k];
    return 0;
}
