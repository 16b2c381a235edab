// Closures of the layer boundaries at wall ends: junctions, lines across free ends, opening outlines and rebates.
// A closure is built whole before it is appended, so a closure that fails leaves no records behind.
#include "sandwich/outline_closing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "sandwich/layer_boundaries.h"
#include "support/plan_geometry.h"
#include "toolkit/plane_math.h"

namespace {

constexpr double kTolerance = 0.0001;

typedef std::vector<closure_point> closure;

// One point of a traced outline.
struct outline_point {
    std::int32_t point;
    bool middle;
};

struct Closer {
    wall_model* model;
    int mode;
    double value;
    int layers;

    model_edge& Edge(int end) const { return Edges(*model)[end / 2]; }
    std::int32_t PointAt(int end) const { return EdgeEndPoint(Edge(end), end % 2); }
    int WallOf(int end) const { return Edge(end).wall; }
    const model_wall& Wall(int w) const { return Walls(*model)[w]; }

    // Appends a closure; answers the index of its first record, or -1.
    int Append(const closure& records, grow_array* to) const {
        int first = -1;
        for (const closure_point& r : records) {
            const int i = ArrayAdd(to, sizeof r, &r);
            if (i < 0) return -1;
            if (first < 0) first = i;
        }
        return first;
    }

    // The crossing of boundary b with the line a-c: a point (pool index) with its parameter along a-c (0 at a).
    // A straight boundary counts as a whole line; of an arc boundary's two crossings, the one nearer to a.
    bool Cross(const layer_boundary& b, const double* a, const double* c, std::int32_t* point, double* t) const {
        ads_point at;
        if (b.straight) {
            double u = 0;
            if (LineInters2D(a, c, b.first, b.second, at, *t, u) != 3) return false;
        } else {
            ads_point centre, p1, p2;
            int turning = 0;
            double t1, t2, f1, f2;
            if (LineArcInters(a, c, b.first, b.third, b.second, centre, turning, p1, p2, t1, t2, f1, f2) != 2)
                return false;
            const bool first = std::fabs(t1) <= std::fabs(t2);
            *t = first ? t1 : t2;
            for (int k = 0; k < 2; ++k) at[k] = first ? p1[k] : p2[k];
        }
        at[2] = 0;
        *point = AddPoolPoint(at);
        return *point >= 0;
    }

    bool LineClosure(int w, std::int32_t from, std::int32_t to, closure* out) const {
        const model_wall& wall = Wall(w);
        if (wall.boundaries.count == 0) return false;
        for (int k = 0; k < wall.boundaries.count; ++k) {
            std::int32_t p;
            double t;
            if (!Cross(Boundaries(wall)[k], PoolPoint(from), PoolPoint(to), &p, &t)) return false;
            out->push_back({p, k, CLOSURE_ON_BOUNDARY, w});
        }
        out->back().flags |= CLOSURE_LAST;
        return true;
    }

    bool JunctionClosure(int m, int l, std::int32_t from, std::int32_t to, closure* out) const {
        const model_wall& a = Wall(m);
        const model_wall& b = Wall(l);
        if (a.boundaries.count == 0 || a.boundaries.count != b.boundaries.count) return false;
        for (int k = 0; k < a.boundaries.count; ++k) {
            const layer_boundary& ba = Boundaries(a)[k];
            const layer_boundary& bb = Boundaries(b)[k];
            ads_point at;
            double t, u;
            if (LineInters2D(ba.first, ba.second, bb.first, bb.second, at, t, u) != 3 &&
                LineInters2D(ba.first, ba.second, PoolPoint(from), PoolPoint(to), at, t, u) != 3)
                return false;
            at[2] = 0;
            const std::int32_t p = AddPoolPoint(at);
            if (p < 0) return false;
            out->push_back({p, k, CLOSURE_ON_BOUNDARY, -1});
        }
        out->back().flags |= CLOSURE_LAST;
        return true;
    }

    // The outline of the wall linked to the end, walked along that wall; the end of another wall where it stops.
    bool Trace(int e, std::vector<outline_point>* outline, int* reached) const {
        const int start = EdgeLink(Edge(e), e % 2);
        if (start == -1) return false;
        const int w = WallOf(start);
        int current = start;
        for (;;) {
            const model_edge& edge = Edge(current);
            outline->push_back({PointAt(current), false});
            if (edge.third != -1) outline->push_back({edge.second, true});
            const int next = EdgeLink(Edge(current), 1 - current % 2);
            if (next == -1) return false;
            if (WallOf(next) != w) {
                outline->push_back({PointAt(next), false});
                *reached = next;
                return true;
            }
            if (next == start) return false;
            current = next;
        }
    }

    bool OutlineClosure(int w, const std::vector<outline_point>& outline, closure* out) const {
        const model_wall& wall = Wall(w);
        const int nb = wall.boundaries.count;
        const int segments = static_cast<int>(outline.size()) - 1;
        if (nb == 0 || segments < 1) return false;
        const auto valid = [&](int j) { return !outline[j].middle && !outline[j + 1].middle; };
        const auto cross = [&](int k, int j, std::int32_t* p, double* t) {
            return Cross(Boundaries(wall)[k], PoolPoint(outline[j].point), PoolPoint(outline[j + 1].point), p, t);
        };
        std::int32_t p;
        double t;
        int segment = 0;
        while (segment < segments && !(valid(segment) && cross(0, segment, &p, &t))) ++segment;
        if (segment == segments) return false;
        int k = 0;
        for (; k < nb && (k == 0 || Boundaries(wall)[k].outer); ++k) {
            if (!cross(k, segment, &p, &t)) return false;
            out->push_back({p, k, CLOSURE_OUTLINE | CLOSURE_ON_BOUNDARY, w});
        }
        for (; k < nb; ++k) {
            const int from = segment;
            const std::size_t kept = out->size();
            bool found = false;
            while (!found) {
                if (valid(segment) && cross(k, segment, &p, &t) && t >= -kTolerance && t <= 1 + kTolerance) {
                    found = true;
                    break;
                }
                if (segment + 1 >= segments) break;
                const outline_point& end = outline[segment + 1];
                out->push_back({end.point, k - 1, CLOSURE_OUTLINE | (end.middle ? CLOSURE_ARC_MIDDLE : 0), w});
                ++segment;
            }
            if (!found) {
                out->resize(kept);
                segment = from;
                if (!valid(segment) || !cross(k, segment, &p, &t)) return false;
            }
            out->push_back({p, k, CLOSURE_OUTLINE | CLOSURE_ON_BOUNDARY, w});
        }
        out->back().flags |= CLOSURE_LAST;
        return true;
    }

    // The unit direction from the opening end into the wall along its face; false when too short.
    bool EndDirection(int e, const std::vector<outline_point>& outline, double* d) const {
        const model_edge& edge = Edge(e);
        if (edge.third == -1) {
            PlaneSub(PoolPoint(EdgeEndPoint(edge, 1 - e % 2)), PoolPoint(PointAt(e)), d);
        } else {
            if (outline.size() < 2 || edge.centre == -1) return false;
            double uv[3];
            const double* p0 = PoolPoint(outline[0].point);
            const double* p1 = PoolPoint(outline[1].point);
            PlaneSub(p1, p0, uv);
            const double* c = PoolPoint(edge.centre);
            const bool nearer = PlaneDistance(p0, c) < PlaneDistance(p1, c);
            const bool clockwise_turn = (e % 2 == 1 && nearer) || (e % 2 == 0 && !nearer);
            PlanePerp(uv, clockwise_turn ? 1 : 0, d);
        }
        d[2] = 0;
        if (PlaneLength(d) < kTolerance) return false;
        PlaneNormalize(d, d);
        return true;
    }

    // The middle of the arc about the centre from a to b, at a's radius.
    bool ArcMiddle(const double* centre, std::int32_t a, std::int32_t b, std::int32_t* out) const {
        double mid[3];
        PlaneMidPoint(PoolPoint(a), PoolPoint(b), mid);
        if (PlaneDistance(mid, centre) < kTolerance) return false;
        const double r = PlaneDistance(PoolPoint(a), centre);
        const double angle = std::atan2(mid[1] - centre[1], mid[0] - centre[0]);
        const double p[3] = {centre[0] + r * std::cos(angle), centre[1] + r * std::sin(angle), 0};
        *out = AddPoolPoint(p);
        return *out >= 0;
    }

    bool RebateClosure(int e, int w, const std::vector<outline_point>& outline, closure* result,
                       closure* region) const {
        closure o;
        if (!OutlineClosure(w, outline, &o)) return false;
        double d[3];
        if (!EndDirection(e, outline, d)) return false;
        int first = 0, last = 0, line_flag = 0;
        switch (mode) {
            case 1:
                first = 1, last = 2;
                break;
            case 2:
                first = 1, last = layers - 1;
                break;
            case 3:
                first = layers - 2, last = layers - 1, line_flag = 1;
                break;
            case 4:
                first = 1, last = layers - 1, line_flag = 1;
                break;
        }
        const auto find = [&](auto test) {
            for (std::size_t i = 0; i < o.size(); ++i)
                if (test(o[i])) return static_cast<int>(i);
            return -1;
        };
        const int i_first = find([&](const closure_point& r) { return r.boundary >= first; });
        const int i_last = find([&](const closure_point& r) { return r.boundary == last; });
        const int i_crossing =
            find([&](const closure_point& r) { return r.boundary == first && (r.flags & CLOSURE_ON_BOUNDARY); });
        if (i_first < 0 || i_last < i_first || i_crossing < 0) return false;
        closure part(o.begin() + i_first, o.begin() + i_last + 1);
        std::reverse(part.begin(), part.end());
        for (closure_point& r : part) r.flags &= ~CLOSURE_OUTLINE;
        const auto along_d = [&](const closure_point& a, const closure_point& b) {
            double v[3];
            PlaneSub(PoolPoint(b.point), PoolPoint(a.point), v);
            return std::fabs(PlaneCross(v, d)) <= kTolerance;
        };
        while (part.size() >= 2 && along_d(part[0], part[1])) part.erase(part.begin());
        while (part.size() >= 2 && along_d(part[part.size() - 2], part.back())) part.pop_back();
        double t_max = -1e300;
        for (const closure_point& r : part) t_max = std::max(t_max, PlaneDot(d, PoolPoint(r.point)));
        const double t0 = PlaneDot(d, PoolPoint(part.front().point));
        const double t1 = PlaneDot(d, PoolPoint(part.back().point));
        double r1[3], r2[3];
        for (int k = 0; k < 2; ++k) {
            r1[k] = PoolPoint(part.front().point)[k] + d[k] * (value + t_max - t0);
            r2[k] = PoolPoint(part.back().point)[k] + d[k] * (value + t_max - t1);
        }
        r1[2] = r2[2] = 0;
        closure line;
        if (!LineClosure(w, AddPoolPoint(r1), AddPoolPoint(r2), &line)) return false;
        if (first < 0 || last >= static_cast<int>(line.size()) || first > last) return false;
        const model_edge& edge = Edge(e);
        const double* centre = edge.centre != -1 ? PoolPoint(edge.centre) : nullptr;

        closure& n = *result;
        n.assign(o.begin(), o.begin() + i_crossing + 1);
        for (closure_point& r : n) r.flags &= ~CLOSURE_OUTLINE;
        n.back().flags &= ~CLOSURE_ON_BOUNDARY;
        n.back().boundary = first - 1;
        if (line_flag) n.back().flags |= CLOSURE_LINE;
        closure_point middle_first{}, middle_last{};
        if (centre) {
            if (!ArcMiddle(centre, n.back().point, line[first].point, &middle_first.point)) return false;
            middle_first = {middle_first.point, first - 1, CLOSURE_ARC_MIDDLE, w};
            n.push_back(middle_first);
        }
        for (int k = first; k <= last; ++k) {
            closure_point r = line[k];
            r.flags &= ~CLOSURE_LAST;
            if (k < last) r.flags |= CLOSURE_LINE;
            n.push_back(r);
        }
        region->clear();
        region->push_back({line[first].point, first, CLOSURE_ON_BOUNDARY, w});
        region->push_back({line[last].point, last, CLOSURE_ON_BOUNDARY, w});
        if (!line_flag) n.back().flags |= CLOSURE_LINE;
        if (centre) {
            if (!ArcMiddle(centre, n.back().point, o[i_last].point, &middle_last.point)) return false;
            middle_last = {middle_last.point, last, CLOSURE_ARC_MIDDLE, w};
            n.push_back(middle_last);
            region->push_back(middle_last);
        }
        for (const closure_point& r : part) region->push_back(r);
        if (centre) region->push_back(middle_first);
        const int i_end = find([&](const closure_point& r) { return r.boundary == layers; });
        const int stop = i_end < 0 ? static_cast<int>(o.size()) - 1 : i_end;
        for (int i = i_last; i <= stop; ++i) {
            closure_point r = o[i];
            if (i == i_last) r.flags &= ~CLOSURE_ON_BOUNDARY;
            r.flags &= ~CLOSURE_LAST;
            n.push_back(r);
        }
        n.back().flags |= CLOSURE_LAST;
        for (closure_point& r : *region) r.flags &= ~CLOSURE_LAST;
        region->back().flags |= CLOSURE_LAST;
        return true;
    }

    void Store(int end, int index) const { EdgeClosure(Edge(end), end % 2) = index; }

    bool CloseAtOpening(int e) const {
        std::vector<outline_point> outline;
        int reached = -1;
        if (!Trace(e, &outline, &reached)) return false;
        const int w = WallOf(e);
        const int opening = WallOf(EdgeLink(Edge(e), e % 2));
        if (!(Wall(opening).flags & WALL_OPENING) || WallOf(reached) != w || Edge(reached).side != SIDE_P) return false;
        closure records;
        if (mode == 0 || layers < 3) {
            if (!OutlineClosure(w, outline, &records)) {
                records.clear();
                if (!LineClosure(w, PointAt(e), PointAt(reached), &records)) return false;
            }
            const int index = Append(records, &model->closures);
            if (index < 0) return false;
            Store(e, index);
            Store(reached, index);
            return true;
        }
        closure region;
        if (!RebateClosure(e, w, outline, &records, &region)) return false;
        const int index = Append(records, &model->closures);
        const int rebate = index < 0 ? -1 : Append(region, &model->rebates);
        if (rebate < 0) return false;
        Store(e, index);
        Store(reached, index);
        EdgeRebate(Edge(e), e % 2) = rebate;
        EdgeRebate(Edge(reached), reached % 2) = rebate;
        return true;
    }

    void CloseEndPair(int l_end, int p_end) const {
        if (EdgeClosure(Edge(l_end), l_end % 2) != -1 || EdgeClosure(Edge(p_end), p_end % 2) != -1) return;
        const int w = WallOf(l_end);
        const int l_link = EdgeLink(Edge(l_end), l_end % 2);
        const int p_link = EdgeLink(Edge(p_end), p_end % 2);
        if (l_link != -1 && p_link != -1 && WallOf(l_link) == WallOf(p_link) && WallOf(l_link) != w &&
            Edge(l_link).side == SIDE_L && Edge(p_link).side == SIDE_P && Wall(w).straight &&
            Wall(WallOf(l_link)).straight) {
            closure records;
            if (!JunctionClosure(w, WallOf(l_link), PointAt(l_end), PointAt(p_end), &records)) return;
            const int index = Append(records, &model->closures);
            if (index < 0) return;
            for (int end : {l_end, p_end, l_link, p_link}) Store(end, index);
            return;
        }
        if (CloseAtOpening(l_end)) return;
        closure records;
        if (!LineClosure(w, PointAt(l_end), PointAt(p_end), &records)) return;
        const int index = Append(records, &model->closures);
        if (index < 0) return;
        Store(l_end, index);
        Store(p_end, index);
    }
};

}  // namespace

int CloseLayerOutlines(wall_model* model, int closing_mode, double closing_value, int layers) {
    const Closer closer{model, closing_mode, closing_value, layers};
    for (int w = 0; w < model->walls.count; ++w) {
        int ends[4];
        if (WallFaceEnds(model, w, ends) != 0) continue;
        closer.CloseEndPair(ends[0], ends[2]);
        closer.CloseEndPair(ends[1], ends[3]);
    }
    for (int e = 0; e < model->edges.count; ++e) {
        if (Edges(*model)[e].side != SIDE_L) continue;
        for (int end = 0; end < 2; ++end) {
            if (EdgeClosure(Edges(*model)[e], end) == -1) closer.CloseAtOpening(e * 2 + end);
        }
    }
    return 0;
}
