// The hidden-line passes.
#include "generator/clipping.h"

#include <algorithm>

#include "generator/cutting.h"
#include "generator/generator_state.h"
#include "generator/geometry.h"
#include "generator/plane_grid.h"

namespace {

struct bounds {
    double x0, x1, y0, y1;
};

bounds FaceBounds(std::int32_t f, const face_rec& face) {
    if (!gen.face_bounds.empty()) {
        const double* b = &gen.face_bounds[4 * static_cast<std::size_t>(f)];
        return {b[0], b[1], b[2], b[3]};
    }
    bounds b;
    const auto& c = face.corners;
    GeoMinMax(&b.x0, &b.x1, {c[0][0], c[1][0], c[2][0], c[3][0]});
    GeoMinMax(&b.y0, &b.y1, {c[0][1], c[1][1], c[2][1], c[3][1]});
    return b;
}

bool Overlap(const bounds& thing, const bounds& face) {
    const double tol = gen.tolerance;
    return thing.x0 - tol <= face.x1 && thing.x1 + tol >= face.x0 && thing.y0 - tol <= face.y1 &&
           thing.y1 + tol >= face.y0;
}

bounds SegmentBounds(const double a[3], const double b[3]) {
    return {std::min(a[0], b[0]), std::max(a[0], b[0]), std::min(a[1], b[1]), std::max(a[1], b[1])};
}

// Crosses the line through p along the depth axis with the face: the answer of the crossing.
int DepthLineCrossing(const double p[3], const face_rec& face, int* code, double point[3]) {
    const double from[3] = {p[0], p[1], -1}, to[3] = {p[0], p[1], 1};
    double t;
    const auto& c = face.corners;
    return GeoSegmentFaceIntersect(from, to, c[0], c[1], c[2], c[3], 0, 0, &t, code, point);
}

// The grid of the faces' bounds, wide enough for the overlap test's tolerance; 0 after a read failure.
int FaceGrid(plane_grid& grid) {
    std::vector<plane_box> boxes(RecordCount(ARRAY_FACES));
    for (std::size_t f = 0; f < boxes.size(); ++f) {
        face_rec face;
        if (!Get(static_cast<std::int32_t>(f), face)) return 0;
        const bounds b = FaceBounds(static_cast<std::int32_t>(f), face);
        boxes[f] = {b.x0, b.x1, b.y0, b.y1};
    }
    grid.Build(boxes, GridMargin(boxes, gen.tolerance));
    return 1;
}

plane_box BoxOf(const bounds& b) { return {b.x0, b.x1, b.y0, b.y1}; }

}  // namespace

int FaceBoundsBuild() {
    const std::int32_t faces = RecordCount(ARRAY_FACES);
    gen.face_bounds.clear();
    if (faces == 0) return 1;
    std::vector<double> b(4 * static_cast<std::size_t>(faces));
    for (std::int32_t f = 0; f < faces; ++f) {
        face_rec face;
        if (!Get(f, face)) return 0;
        const auto& c = face.corners;
        GeoMinMax(&b[4 * f], &b[4 * f + 1], {c[0][0], c[1][0], c[2][0], c[3][0]});
        GeoMinMax(&b[4 * f + 2], &b[4 * f + 3], {c[0][1], c[1][1], c[2][1], c[3][1]});
    }
    gen.face_bounds = std::move(b);
    return 1;
}

int HidePointBehindFace(const face_rec& face, point_rec& point, std::int32_t index) {
    if (point.kind == PIECE_SECTION || point.kind == PIECE_NOT_DRAWN) return 1;
    int code = kNotTested;
    double crossing[3];
    if (DepthLineCrossing(point.point, face, &code, crossing) != 1 || code != kInside) return 1;
    if (crossing[2] - gen.tolerance <= point.point[2]) return 1;
    point.kind = PIECE_HIDDEN;
    return Put(index, point);
}

int HidePointsBehindFaces() {
    const std::int32_t faces = RecordCount(ARRAY_FACES), points = RecordCount(ARRAY_POINTS);
    if (faces == 0 || points == 0) return 1;
    plane_grid grid;
    if (!FaceGrid(grid)) return 0;
    std::vector<std::int32_t> candidates;
    for (std::int32_t i = 0; i < points; ++i) {
        if (!ProgressTick()) return 0;
        point_rec point;
        if (!Get(i, point)) return 0;
        const bounds at{point.point[0], point.point[0], point.point[1], point.point[1]};
        grid.Query(BoxOf(at), 0, gen.hooks.plain_pairs, candidates);
        for (std::int32_t f : candidates) {
            face_rec face;
            if (!Get(f, face)) return 0;
            if (Overlap(at, FaceBounds(f, face)) && !HidePointBehindFace(face, point, i)) return 0;
        }
    }
    return 1;
}

int HideEdgeBehindFace(const face_rec& face, const double e0[3], const double e1[3], std::int32_t g) {
    piece_rec head;
    if (!Get(g, head)) return 0;
    if (head.next == -1 && (head.kind == PIECE_NEVER || head.kind == PIECE_NOT_DRAWN || head.kind == PIECE_SECTION))
        return 1;
    const auto& c = face.corners;
    double t = 0, point[3];
    int code = kNotTested;
    const int pierce = GeoSegmentFaceIntersect(e0, e1, c[0], c[1], c[2], c[3], 0, 0, &t, &code, point);
    if (pierce == 0 || pierce == 2) return 1;
    const bool pierces = pierce == 1 && t > -kGeoTol && t < 1 + kGeoTol && code == kInside;
    double flat_e[2][3] = {{e0[0], e0[1], 0}, {e1[0], e1[1], 0}};
    double flat_c[4][3];
    for (int i = 0; i < 4; ++i) flat_c[i][0] = c[i][0], flat_c[i][1] = c[i][1], flat_c[i][2] = 0;
    struct side_crossing {
        int side;
        double t, s;
    };
    side_crossing sides[4];
    int side_count = 0;
    for (int i = 0; i < 4; ++i) {
        double tt, ss, p[3];
        if (GeoLineLineIntersect(flat_e[0], flat_e[1], flat_c[i], flat_c[(i + 1) % 4], &tt, &ss, p) == 1 &&
            tt > -kGeoTol && tt < 1 + kGeoTol && ss > -kGeoTol && ss < 1 + kGeoTol)
            sides[side_count++] = {i, tt, ss};
    }
    int end_code[2];
    for (int e = 0; e < 2; ++e) end_code[e] = GeoPointInQuad(flat_c[0], flat_c[1], flat_c[2], flat_c[3], flat_e[e]);
    const double* ends[2] = {e0, e1};
    double face_point[2][3];
    bool has_face_point[2];
    for (int e = 0; e < 2; ++e) {
        int unused = kNotTested;
        const int r = DepthLineCrossing(ends[e], face, &unused, face_point[e]);
        if (r == 0 || r == 2) return 1;
        has_face_point[e] = r == 1;
    }
    const double tol = gen.tolerance;
    double params[2];
    int n = 0;
    if (pierces) params[n++] = t;
    for (int k = 0; k < side_count && n < 2; ++k) {
        const side_crossing& sc = sides[k];
        const double* ci = c[sc.side];
        const double* cj = c[(sc.side + 1) % 4];
        const double edge_depth = e0[2] + (e1[2] - e0[2]) * sc.t;
        const double face_depth = ci[2] + (cj[2] - ci[2]) * sc.s;
        if (face_depth - tol > edge_depth) params[n++] = sc.t;
    }
    for (int e = 0; e < 2 && n < 2; ++e) {
        if (e == 0 && n == 1 && params[0] < kGeoTol) continue;
        if (end_code[e] == kInside && has_face_point[e] && face_point[e][2] - tol > ends[e][2]) params[n++] = e;
    }
    if (n < 2) return 1;
    if (gen.params.mode & (MODE_SEGMENTS | MODE_SECTION))
        return HideCoveredEdgePart(g, params[0], params[1], e0, e1, c);
    return HidePieceRange(g, params[0], params[1]);
}

int HideFaceEdgesBehindFaces() {
    const std::int32_t faces = RecordCount(ARRAY_FACES);
    if (faces < 2) return 1;
    plane_grid grid;
    if (!FaceGrid(grid)) return 0;
    std::vector<std::int32_t> candidates;
    for (std::int32_t i = 0; i + 1 < faces; ++i) {
        if (!ProgressTick()) return 0;
        face_rec fi;
        if (!Get(i, fi)) return 0;
        const bounds bi = FaceBounds(i, fi);
        grid.Query(BoxOf(bi), i + 1, gen.hooks.plain_pairs, candidates);
        for (std::int32_t j : candidates) {
            face_rec fj;
            if (!Get(j, fj)) return 0;
            if (!Overlap(bi, FaceBounds(j, fj))) continue;
            for (int e = 0; e < 4; ++e)
                if (!HideEdgeBehindFace(fi, fj.corners[e], fj.corners[(e + 1) % 4], fj.edge_pieces[e])) return 0;
            for (int e = 0; e < 4; ++e)
                if (!HideEdgeBehindFace(fj, fi.corners[e], fi.corners[(e + 1) % 4], fi.edge_pieces[e])) return 0;
        }
    }
    return 1;
}

int HideLinesBehindFaces() {
    const std::int32_t faces = RecordCount(ARRAY_FACES), lines = RecordCount(ARRAY_LINES);
    if (faces == 0 || lines == 0) return 1;
    plane_grid grid;
    if (!FaceGrid(grid)) return 0;
    std::vector<std::int32_t> candidates;
    for (std::int32_t i = 0; i < lines; ++i) {
        if (!ProgressTick()) return 0;
        line_rec line;
        if (!Get(i, line)) return 0;
        const bounds bl = SegmentBounds(line.start, line.end);
        grid.Query(BoxOf(bl), 0, gen.hooks.plain_pairs, candidates);
        for (std::int32_t f : candidates) {
            if (f == line.source_face || f == line.second_source_face) continue;
            face_rec face;
            if (!Get(f, face)) return 0;
            if (Overlap(bl, FaceBounds(f, face)) && !HideEdgeBehindFace(face, line.start, line.end, line.first_piece))
                return 0;
        }
    }
    return 1;
}
