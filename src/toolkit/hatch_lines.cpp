// The hatch-line generator: per family, the range of lines from the boundary's projection across the family, per line
// the crossings with the boundary classified by side, then the inside spans and the dashes swept as weighted events.
#include "toolkit/hatch_lines.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "ads.h"
#include "support/err.h"
#include "support/messages.h"
#include "support/plan_geometry.h"
#include "support/vector_math.h"
#include "toolkit/pattern_files.h"

namespace {

int small_spacing_flag = 0;
hatch_piece_callback piece_callback = nullptr;

constexpr double kSmallSpacing = 0.01;
constexpr double kFloatMax = 3.4028234663852886e38;
// Dash repetitions of one line beyond which its dashes are too fine to draw one by one: it is drawn solid.
constexpr double kMaxRepetitions = 1e6;

// A point of the boundary met along a hatch line: where, at which line parameter, and on which side of the line.
struct crossing_item {
    double point[3];
    double param;
    int side;
};

// A change of the running weight at a line parameter: a crossing (+-2 solid, +-1 dashed) or a dash end (+-1).
struct hatch_event {
    double param;
    int weight;
};

// The boundary's segments: a straight one from a vertex to the next, or an arc whose middle is the next vertex.
struct boundary_walk {
    const contour_vertex* v;
    int n;
    bool IsArc(int i) const { return v[(i + 1) % n].type == kContourArcMiddle; }
    void Point(int i, ads_point p) const {
        const contour_vertex& c = v[i % n];
        p[0] = c.x;
        p[1] = c.y;
        p[2] = 0;
    }
};

double PlanDistanceSq(const ads_point a, const ads_point b) {
    return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]);
}

void SetItem(std::vector<crossing_item>& items, const ads_point p, double param) {
    items.push_back({{p[0], p[1], 0}, param, 0});
}

// The items of one hatch line through p with direction d.
void LineCrossings(const boundary_walk& b, const ads_point p, const ads_point d, std::vector<crossing_item>& items) {
    items.clear();
    ads_point q = {p[0] + d[0], p[1] + d[1], 0};
    for (int i = 0; i < b.n; ++i) {
        if (b.v[i].type == kContourArcMiddle) continue;
        ads_point v0, v1;
        b.Point(i, v0);
        if (!b.IsArc(i)) {
            b.Point(i + 1, v1);
            ads_point x;
            double t = 0, u = 0;
            const int kind = LineInters2D(p, q, v0, v1, x, t, u);
            if (kind == 1) {
                const ads_point along = {v0[0] - p[0], v0[1] - p[1], 0};
                SetItem(items, v0, VecDot(along, d));
            } else {
                SetItem(items, v0, kind == 3 ? t : 0);
            }
            if (kind == 3 && u > system_tolerance && u < 1 - system_tolerance) SetItem(items, x, t);
            continue;
        }
        ads_point middle, centre, p1, p2;
        b.Point(i + 1, middle);
        b.Point(i + 2, v1);
        int turning = 0;
        double t1 = 0, t2 = 0, f1 = 0, f2 = 0;
        const int kind = LineArcInters(p, q, v0, v1, middle, centre, turning, p1, p2, t1, t2, f1, f2);
        // The start takes the parameter of the crossing nearest to it: the one it stands for when it is recorded.
        double start_param = kind ? t1 : 0;
        if (kind == 2 && PlanDistanceSq(v0, p2) < PlanDistanceSq(v0, p1)) start_param = t2;
        SetItem(items, v0, start_param);
        if (kind != 2) continue;
        if (f2 < f1) {
            std::swap(f1, f2);
            std::swap(t1, t2);
            std::swap(p1[0], p2[0]);
            std::swap(p1[1], p2[1]);
        }
        if (f1 >= 1 + system_tolerance) continue;
        SetItem(items, p1, t1);
        if (f2 >= 1 + system_tolerance) continue;
        ads_point between;
        PointOnArc(v0, v1, centre, (f1 + f2) / 2, turning, between);
        SetItem(items, between, 0);
        SetItem(items, p2, t2);
    }
}

// The parameters where the boundary passes from one side of the line to the other, sorted.
void SideChanges(std::vector<crossing_item>& items, const ads_point p, const ads_point n, std::vector<double>& out) {
    out.clear();
    int first = -1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ads_point rel = {items[i].point[0] - p[0], items[i].point[1] - p[1], 0};
        const double s = VecDot(rel, n);
        items[i].side = s < -system_tolerance ? -1 : s > system_tolerance ? 1 : 0;
        if (first < 0 && items[i].side) first = static_cast<int>(i);
    }
    if (first < 0) return;
    const std::size_t count = items.size();
    int side = items[first].side;
    for (std::size_t j = 1; j <= count; ++j) {
        const std::size_t k = (first + j) % count;
        if (items[k].side == -side) {
            out.push_back(items[(k + count - 1) % count].param);
            side = -side;
        }
    }
    if (out.size() % 2) {
        err_file = L"HHATCH_1";
        err_line = __LINE__;
        Err(ERR_FATAL, L"Internal error");
    }
    std::sort(out.begin(), out.end());
}

// Events of equal parameter (within the tolerance) in the order starts first.
void OrderTies(std::vector<hatch_event>& events) {
    for (std::size_t i = 0; i < events.size();) {
        std::size_t j = i + 1;
        while (j < events.size() && events[j].param - events[i].param < system_tolerance) ++j;
        if (j - i > 1)
            std::stable_sort(events.begin() + i, events.begin() + j,
                             [](const hatch_event& a, const hatch_event& b) { return a.weight > b.weight; });
        i = j;
    }
}

// The pieces of one line through p along d, inside the spans between the crossings and, for a dashed family, inside
// its dashes.
void EmitPieces(const pat_line& family, const std::vector<double>& crossings, const ads_point p, const ads_point d,
                std::vector<hatch_event>& dashes, std::vector<hatch_event>& events) {
    const double* dash = static_cast<const double*>(family.dashes.data);
    const double length = family.length;
    const double first = crossings.front(), last = crossings.back();
    const bool dashed = family.dashes.count > 0 && length >= system_tolerance &&
                        (last - first) / length < kMaxRepetitions && std::fabs(first / length) < INT_MAX;
    const int w = dashed ? 1 : 2;
    events.clear();
    for (std::size_t i = 0; i < crossings.size(); ++i) events.push_back({crossings[i], i % 2 ? -w : w});
    if (dashed) {
        dashes.clear();
        const long from = static_cast<long>(first / length) - 1, to = static_cast<long>(last / length);
        for (long r = from; r <= to; ++r) {
            double x = r * length;
            for (int i = 0; i < family.dashes.count; ++i) {
                const double a = dash[i];
                if (a >= 0) {
                    dashes.push_back({x, 1});
                    dashes.push_back({x + a, -1});
                }
                x += std::fabs(a);
            }
        }
        const std::size_t crossing_count = events.size();
        events.insert(events.end(), dashes.begin(), dashes.end());
        std::inplace_merge(events.begin(), events.begin() + crossing_count, events.end(),
                           [](const hatch_event& a, const hatch_event& b) { return a.param < b.param; });
    }
    OrderTies(events);
    int sum = 0;
    for (std::size_t i = 0; i + 1 < events.size(); ++i) {
        sum += events[i].weight;
        if (sum > 1 || sum < -1) {
            const double t1 = events[i].param, t2 = events[i + 1].param;
            const ads_point a = {p[0] + t1 * d[0], p[1] + t1 * d[1], 0};
            const ads_point b = {p[0] + t2 * d[0], p[1] + t2 * d[1], 0};
            piece_callback(a, b);
        }
    }
}

// The smallest and largest projection of the boundary on n, measured from the origin.
void ProjectBoundary(const boundary_walk& b, const double* origin, const ads_point n, double& lo, double& hi) {
    lo = kFloatMax;
    hi = -kFloatMax;
    auto take = [&](double x, double y) {
        const double s = (x - origin[0]) * n[0] + (y - origin[1]) * n[1];
        lo = std::min(lo, s);
        hi = std::max(hi, s);
    };
    for (int i = 0; i < b.n; ++i) {
        if (b.v[i].type == kContourArcMiddle) continue;
        if (!b.IsArc(i)) {
            take(b.v[i].x, b.v[i].y);
            continue;
        }
        ads_point v0, m, v1, centre;
        b.Point(i, v0);
        b.Point(i + 1, m);
        b.Point(i + 2, v1);
        double r, a1, a2, a3;
        int turning;
        if (CircleFrom3Points(v0, m, v1, centre, r, a1, a2, a3, turning) != 0) continue;
        for (int corner = 0; corner < 4; ++corner)
            take(centre[0] + (corner & 1 ? r : -r), centre[1] + (corner & 2 ? r : -r));
    }
}

// A line index from a projection, truncated toward zero and kept within the range of int.
long LineIndex(double x) { return static_cast<long>(std::clamp(x, double(INT_MIN), double(INT_MAX))); }

}  // namespace

void HatchSetWarned(int flag) { small_spacing_flag = flag; }

int HatchFill(const contour* boundary, const grow_array* pattern, hatch_piece_callback callback) {
    if (!boundary || boundary->count <= 2) return -1;
    const pat_line* families = static_cast<const pat_line*>(pattern->data);
    for (int f = 0; f < pattern->count; ++f) {
        if (std::fabs(families[f].offset[1]) < kSmallSpacing && small_spacing_flag == 0) {
            small_spacing_flag = 1;
            acedPrompt(HGetMessage(2, 3611));
            return 0;
        }
    }
    piece_callback = callback;
    const boundary_walk walk{ContourVertices(*boundary), boundary->count};
    std::vector<crossing_item> items;
    std::vector<double> crossings;
    std::vector<hatch_event> dashes, events;
    for (int f = 0; f < pattern->count; ++f) {
        const pat_line& family = families[f];
        const ads_point d = {std::cos(family.angle), std::sin(family.angle), 0};
        const ads_point n = {-d[1], d[0], 0};
        const ads_point offset = {d[0] * family.offset[0] + n[0] * family.offset[1],
                                  d[1] * family.offset[0] + n[1] * family.offset[1], 0};
        double lo, hi;
        ProjectBoundary(walk, family.origin, n, lo, hi);
        const double s = family.offset[1];
        if (lo > hi || s == 0 || !std::isfinite(lo / s) || !std::isfinite(hi / s)) continue;
        const long a = LineIndex(lo / s), b = LineIndex(hi / s);
        const bool dashed = family.dashes.count > 0 && family.length >= system_tolerance;
        for (long k = std::min(a, b); k <= std::max(a, b); ++k) {
            ads_point p = {family.origin[0] + k * offset[0], family.origin[1] + k * offset[1], 0};
            // The line's base point moves along it next to the boundary, by whole pattern lengths so that the dashes
            // keep their places: parameters stay small where the pattern's origin lies far from the boundary.
            double shift = (walk.v[0].x - p[0]) * d[0] + (walk.v[0].y - p[1]) * d[1];
            if (dashed) shift = std::floor(shift / family.length) * family.length;
            p[0] += shift * d[0];
            p[1] += shift * d[1];
            LineCrossings(walk, p, d, items);
            SideChanges(items, p, n, crossings);
            if (crossings.empty()) continue;
            EmitPieces(family, crossings, p, d, dashes, events);
            if (acedUsrBrk()) {
                piece_callback = nullptr;
                return -1;
            }
        }
    }
    piece_callback = nullptr;
    return 0;
}

void HatchPatFitSpacing(grow_array* pattern, int size) {
    const pat_line* families = static_cast<const pat_line*>(pattern->data);
    double largest = 0;
    for (int f = 0; f < pattern->count; ++f) largest = std::max(largest, families[f].offset[1]);
    if (largest >= system_tolerance) HatchPatScale(pattern, size / largest);
}

void HatchPatScale(grow_array* pattern, double factor) {
    pat_line* families = static_cast<pat_line*>(pattern->data);
    for (int f = 0; f < pattern->count; ++f) {
        pat_line& family = families[f];
        for (int k = 0; k < 3; ++k) {
            family.origin[k] *= factor;
            family.offset[k] *= factor;
        }
        family.length *= factor;
        double* dash = static_cast<double*>(family.dashes.data);
        for (int i = 0; i < family.dashes.count; ++i) dash[i] *= factor;
    }
}

int HatchPatRotate(grow_array* pattern, double angle) {
    pat_line* families = static_cast<pat_line*>(pattern->data);
    const double c = std::cos(angle), s = std::sin(angle);
    for (int f = 0; f < pattern->count; ++f) {
        pat_line& family = families[f];
        family.angle += angle;
        const double x = family.origin[0], y = family.origin[1];
        family.origin[0] = x * c - y * s;
        family.origin[1] = x * s + y * c;
    }
    return pattern->count;
}
