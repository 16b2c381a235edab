// The overlap passes.
#include "generator/overlap.h"

#include <algorithm>
#include <utility>

#include "generator/cutting.h"
#include "generator/generator_state.h"
#include "generator/geometry.h"
#include "generator/plane_grid.h"

namespace {

// A chain that is one piece of kind 0 or 1 (for face edges also 8) draws nothing.
bool DrawnAtAll(std::int32_t first, bool edge, int* status) {
    piece_rec head;
    *status = Get(first, head);
    if (!*status) return false;
    if (head.next != -1) return true;
    return !(head.kind == PIECE_NEVER || head.kind == PIECE_NOT_DRAWN || (edge && head.kind == PIECE_SECTION));
}

void Flat(const double p[3], double out[3]) {
    out[0] = p[0];
    out[1] = p[1];
    out[2] = 0;
}

double DepthAt(const double p0[3], const double p1[3], double t) { return p0[2] + t * (p1[2] - p0[2]); }

// The stretch of 0..1 of a line within segment s and on the kept side of its cut; false when there is none.
bool RangeInSegment(const double p0[3], const double p1[3], int s, double range[2]) {
    double points[2][3];
    if (ClipParamsToRange(0, 1, p0, p1, gen.params.along_min[s], gen.params.along_max[s], range, points) < 2)
        return false;
    return ClipParamsToDepth(&range[0], &range[1], points[0][2], points[1][2], gen.params.cut_depth[s]) == 1;
}

plane_box FlatBox(const double a[3], const double b[3]) {
    return {std::min(a[0], b[0]), std::max(a[0], b[0]), std::min(a[1], b[1]), std::max(a[1], b[1])};
}

// The grid of the lines' boxes in the drawing plane; 0 after a read failure.
int LineGrid(plane_grid& grid) {
    std::vector<plane_box> boxes(RecordCount(ARRAY_LINES));
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        line_rec line;
        if (!Get(static_cast<std::int32_t>(i), line)) return 0;
        boxes[i] = FlatBox(line.start, line.end);
    }
    grid.Build(boxes, GridMargin(boxes, gen.tolerance));
    return 1;
}

// The grid of the face edges' boxes, edge e of face f as item 4f + e; 0 after a read failure.
int EdgeGrid(plane_grid& grid) {
    std::vector<plane_box> boxes(4 * static_cast<std::size_t>(RecordCount(ARRAY_FACES)));
    for (std::size_t f = 0; f < boxes.size() / 4; ++f) {
        face_rec face;
        if (!Get(static_cast<std::int32_t>(f), face)) return 0;
        for (int e = 0; e < 4; ++e) boxes[4 * f + e] = FlatBox(face.corners[e], face.corners[(e + 1) % 4]);
    }
    grid.Build(boxes, GridMargin(boxes, gen.tolerance));
    return 1;
}

// The face of a candidate edge, read once for its edges in a row.
struct face_cache {
    std::int32_t index = -1;
    face_rec face;
    const face_rec* Of(std::int32_t f) {
        if (f != index && !Get(f, face)) return nullptr;
        index = f;
        return &face;
    }
};

}  // namespace

int OverlapHide(const double a0[3], const double a1[3], std::int32_t pa, const double b0[3], const double b1[3],
                std::int32_t pb, double ra[2], double rb[2]) {
    if (ra[0] > ra[1]) std::swap(ra[0], ra[1]);
    if (rb[0] > rb[1]) std::swap(rb[0], rb[1]);
    double fa0[3], fa1[3], fb0[3], fb1[3];
    Flat(a0, fa0);
    Flat(a1, fa1);
    Flat(b0, fb0);
    Flat(b1, fb1);
    double ua[2] = {ra[0], ra[1]}, ub[2];
    for (int e = 0; e < 2; ++e) {
        double p[3];
        GeoLerpPoint(fa0, fa1, ua[e], p);
        if (!GeoPointParamOnSegment(p, fb0, fb1, &ub[e])) return 1;
    }
    if ((ub[0] > rb[1] - kGeoTol && ub[1] > rb[1] - kGeoTol) || (ub[0] < rb[0] + kGeoTol && ub[1] < rb[0] + kGeoTol))
        return 1;
    for (int e = 0; e < 2; ++e) {
        double bound;
        if (ub[e] < rb[0] - kGeoTol)
            bound = rb[0];
        else if (ub[e] > rb[1] + kGeoTol)
            bound = rb[1];
        else
            continue;
        ub[e] = bound;
        double p[3];
        GeoLerpPoint(fb0, fb1, bound, p);
        if (!GeoPointParamOnSegment(p, fa0, fa1, &ua[e])) return 1;
    }
    const double tol = gen.tolerance;
    const double d0 = DepthAt(b0, b1, ub[0]) - DepthAt(a0, a1, ua[0]);
    const double d1 = DepthAt(b0, b1, ub[1]) - DepthAt(a0, a1, ua[1]);
    if (d0 < tol && d1 < tol) return MarkPieceRange(pb, PIECE_NOT_DRAWN, ub[0], ub[1]);
    if (d0 > -tol && d1 > -tol) return MarkPieceRange(pa, PIECE_NOT_DRAWN, ua[0], ua[1]);
    if (d0 * d1 >= 0) return 1;
    // The two cross in depth: each is drawn where it is the nearer.
    double ta, tb, point[3];
    if (GeoLineLineIntersect(a0, a1, b0, b1, &ta, &tb, point) == 1) {
        if (d0 > 0)
            return MarkPieceRange(pa, PIECE_NOT_DRAWN, ua[0], ta) && MarkPieceRange(pb, PIECE_NOT_DRAWN, tb, ub[1]);
        return MarkPieceRange(pa, PIECE_NOT_DRAWN, ta, ua[1]) && MarkPieceRange(pb, PIECE_NOT_DRAWN, ub[0], tb);
    }
    return d0 > 0 ? MarkPieceRange(pa, PIECE_NOT_DRAWN, ua[0], ua[1])
                  : MarkPieceRange(pb, PIECE_NOT_DRAWN, ub[0], ub[1]);
}

int OverlapPair(const double a0[3], const double a1[3], std::int32_t pa, const double b0[3], const double b1[3],
                std::int32_t pb) {
    int status;
    if (!DrawnAtAll(pb, false, &status)) return status;
    double fa0[3], fa1[3], fb0[3], fb1[3], t, s, point[3];
    Flat(a0, fa0);
    Flat(a1, fa1);
    Flat(b0, fb0);
    Flat(b1, fb1);
    if (GeoLineLineIntersect(fa0, fa1, fb0, fb1, &t, &s, point) != 2) return 1;
    if (!(gen.params.mode & (MODE_SEGMENTS | MODE_SECTION))) {
        double ra[2] = {0, 1}, rb[2] = {0, 1};
        return OverlapHide(a0, a1, pa, b0, b1, pb, ra, rb);
    }
    for (int seg = 0; seg < gen.params.segment_count; ++seg) {
        double ra[2], rb[2];
        if (!RangeInSegment(a0, a1, seg, ra) || !RangeInSegment(b0, b1, seg, rb)) continue;
        if (!OverlapHide(a0, a1, pa, b0, b1, pb, ra, rb)) return 0;
    }
    return 1;
}

namespace {

// Every line that draws something (with the progress tick), paired with the grid's candidates for its box: the later
// lines, or every face edge.
template <typename Pair>
int PairDrawnLines(plane_grid& grid, bool later_only, Pair pair) {
    const std::int32_t lines = RecordCount(ARRAY_LINES);
    std::vector<std::int32_t> candidates;
    for (std::int32_t i = 0; i < lines; ++i) {
        if (!ProgressTick()) return 0;
        line_rec a;
        int status;
        if (!Get(i, a)) return 0;
        if (!DrawnAtAll(a.first_piece, false, &status)) {
            if (!status) return 0;
            continue;
        }
        grid.Query(FlatBox(a.start, a.end), later_only ? i + 1 : 0, gen.hooks.plain_pairs, candidates);
        for (std::int32_t c : candidates)
            if (!pair(a, c)) return 0;
    }
    return 1;
}

}  // namespace

int OverlapLines() {
    if (RecordCount(ARRAY_LINES) < 2) return 1;
    plane_grid grid;
    if (!LineGrid(grid)) return 0;
    return PairDrawnLines(grid, true, [](const line_rec& a, std::int32_t j) {
        line_rec b;
        return Get(j, b) && OverlapPair(a.start, a.end, a.first_piece, b.start, b.end, b.first_piece);
    });
}

int OverlapLinesEdges() {
    if (RecordCount(ARRAY_LINES) < 1 || RecordCount(ARRAY_FACES) < 1) return 1;
    plane_grid grid;
    if (!EdgeGrid(grid)) return 0;
    face_cache cache;
    return PairDrawnLines(grid, false, [&](const line_rec& a, std::int32_t edge) {
        const face_rec* face = cache.Of(edge / 4);
        const int e = edge % 4;
        return face && OverlapPair(a.start, a.end, a.first_piece, face->corners[e], face->corners[(e + 1) % 4],
                                   face->edge_pieces[e]);
    });
}

int OverlapEdges() {
    const std::int32_t faces = RecordCount(ARRAY_FACES);
    plane_grid grid;
    if (!EdgeGrid(grid)) return 0;
    std::vector<std::int32_t> candidates;
    face_cache cache;
    for (std::int32_t f = 0; f < faces; ++f) {
        if (!ProgressTick()) return 0;
        face_rec a;
        if (!Get(f, a)) return 0;
        for (int e = 0; e < 4; ++e) {
            int status;
            if (!DrawnAtAll(a.edge_pieces[e], true, &status)) {
                if (!status) return 0;
                continue;
            }
            const double* a0 = a.corners[e];
            const double* a1 = a.corners[(e + 1) % 4];
            // The later edges of the same face come first, then the edges of the later faces.
            grid.Query(FlatBox(a0, a1), 4 * f + e + 1, gen.hooks.plain_pairs, candidates);
            for (std::int32_t edge : candidates) {
                const face_rec* b = edge / 4 == f ? &a : cache.Of(edge / 4);
                const int e2 = edge % 4;
                if (!b || !OverlapPair(a0, a1, a.edge_pieces[e], b->corners[e2], b->corners[(e2 + 1) % 4],
                                       b->edge_pieces[e2]))
                    return 0;
            }
        }
    }
    return 1;
}
