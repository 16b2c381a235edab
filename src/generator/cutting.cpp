// Piece chains, the cut pass and the line pass.
#include "generator/cutting.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "generator/decomposition.h"
#include "generator/generator_state.h"
#include "generator/geometry.h"

namespace {

struct chain_entry {
    std::int32_t index;
    piece_rec piece;
};

// The consecutive pieces from the first to the one containing hi (those starting before hi - 1e-5), and in *j the
// position of the one containing lo. 0 after a read failure.
int CollectPieces(std::int32_t first, double lo, double hi, std::vector<chain_entry>& buffer, int* j) {
    buffer.clear();
    *j = -1;
    chain_entry e{first, {}};
    if (!Get(first, e.piece)) return 0;
    for (;;) {
        if (e.piece.start >= hi - kGeoTol) break;
        if (e.piece.start < lo + kGeoTol) ++*j;
        buffer.push_back(e);
        if (e.piece.next == -1) break;
        e.index = e.piece.next;
        if (!Get(e.index, e.piece)) return 0;
    }
    if (*j < 0) *j = 0;
    return 1;
}

// The range of a marking in ascending order, cut to 0..1; false when it is out of bounds or empty.
bool MarkingRange(double ta, double tb, double* lo, double* hi) {
    *lo = std::min(ta, tb);
    *hi = std::max(ta, tb);
    if (*lo < -kGeoTol || *hi > 1 + kGeoTol || *hi - *lo < kGeoTol) return false;
    *lo = std::max(*lo, 0.0);
    *hi = std::min(*hi, 1.0);
    return *hi - *lo >= kGeoTol;
}

bool InParameterRange(double t) { return t > -kGeoTol && t < 1 + kGeoTol; }

// The depth of the face's plane under the point (along the depth axis); false when the line does not cross it.
bool FaceDepthAt(const double p[3], const double corners[4][3], double* depth) {
    const double deeper[3] = {p[0], p[1], p[2] + 10};
    double t, point[3];
    int code = kNotTested;
    if (GeoSegmentFaceIntersect(p, deeper, corners[0], corners[1], corners[2], corners[3], 0, 0, &t, &code, point) != 1)
        return false;
    *depth = point[2];
    return true;
}

int HideCoveredEdgePartInBox(std::int32_t first, double t0, double t1, const double e0[3], const double e1[3],
                             const double corners[4][3], int s) {
    double params[2], points[2][3];
    if (ClipParamsToRange(t0, t1, e0, e1, gen.params.along_min[s], gen.params.along_max[s], params, points) < 2)
        return 1;
    double za, zb;
    if (!FaceDepthAt(points[0], corners, &za) || !FaceDepthAt(points[1], corners, &zb)) return 1;
    if (!ClipParamsToDepth(&params[0], &params[1], za, zb, gen.params.cut_depth[s])) return 1;
    return HidePieceRange(first, params[0], params[1]);
}

}  // namespace

int MarkPieceRange(std::int32_t first, std::int32_t kind, double ta, double tb) {
    if (kind != PIECE_NOT_DRAWN && kind != PIECE_VISIBLE && kind != PIECE_SECTION) return 1;
    double lo, hi;
    if (!MarkingRange(ta, tb, &lo, &hi)) return 1;
    piece_rec head;
    if (!Get(first, head)) return 0;
    if (head.kind == PIECE_NEVER) return 1;
    if (lo < kGeoTol && std::fabs(hi - 1) < kGeoTol) {
        if (head.kind == PIECE_SECTION) return 1;
        if (kind == PIECE_VISIBLE && (head.next != -1 || head.kind == PIECE_VISIBLE)) return 1;
        return Put(first, piece_rec{kind, 0, -1});
    }
    std::vector<chain_entry> buffer;
    int j;
    if (!CollectPieces(first, lo, hi, buffer, &j)) return 0;
    if (buffer.empty()) return 1;
    std::int32_t after = -1;
    if (hi < 1 - kGeoTol) {
        const piece_rec& last = buffer.back().piece;
        if (!Append(piece_rec{last.kind, hi, last.next}, &after)) return 0;
    }
    chain_entry& e = buffer[j];
    if (lo > kGeoTol && lo > e.piece.start + kGeoTol) {
        std::int32_t added;
        if (!Append(piece_rec{kind, lo, after}, &added)) return 0;
        e.piece.next = added;
    } else {
        // The first piece always starts at 0.
        e.piece = piece_rec{kind, e.index == first ? 0.0 : lo, after};
    }
    return Put(e.index, e.piece);
}

int HidePieceRange(std::int32_t first, double ta, double tb) {
    double lo, hi;
    if (!MarkingRange(ta, tb, &lo, &hi)) return 1;
    piece_rec head;
    if (!Get(first, head)) return 0;
    if (head.kind == PIECE_NEVER) return 1;
    std::vector<chain_entry> buffer;
    int j;
    if (!CollectPieces(first, lo, hi, buffer, &j)) return 0;
    if (buffer.empty()) return 1;
    chain_entry& last = buffer.back();
    double last_end = 1;
    if (last.piece.next != -1) {
        piece_rec next;
        if (!Get(last.piece.next, next)) return 0;
        last_end = next.start;
    }
    if (last.piece.kind == PIECE_VISIBLE && hi < 1 - kGeoTol && hi < last_end - kGeoTol) {
        std::int32_t added;
        if (!Append(piece_rec{PIECE_VISIBLE, hi, last.piece.next}, &added)) return 0;
        last.piece.next = added;
        last_end = hi;
    }
    const int n = static_cast<int>(buffer.size());
    for (int m = j; m < n; ++m) {
        chain_entry& e = buffer[m];
        if (e.piece.kind != PIECE_VISIBLE) continue;
        const double end = m + 1 < n ? buffer[m + 1].piece.start : last_end;
        if (m == j && lo > kGeoTol && lo > e.piece.start + kGeoTol && lo < end - kGeoTol) {
            std::int32_t added;
            if (!Append(piece_rec{PIECE_HIDDEN, lo, e.piece.next}, &added)) return 0;
            e.piece.next = added;
        } else {
            e.piece.kind = PIECE_HIDDEN;
        }
        if (!Put(e.index, e.piece)) return 0;
    }
    return 1;
}

int EdgePlaneCrossing(const double p0[3], const double p1[3], double v, int k, double* t, double point[3]) {
    const double tol = gen.tolerance;
    *t = -1;
    if (GeoPointDistance(p0, p1) < tol || std::fabs(p0[k] - p1[k]) < tol) return 0;
    if ((p0[k] - v) * (p1[k] - v) >= tol) return 0;
    *t = (v - p0[k]) / (p1[k] - p0[k]);
    GeoLerpPoint(p0, p1, *t, point);
    return 1;
}

int ClipEdgeToBox(const double p0[3], const double p1[3], int s, double cut_point[3], int* hit, std::int32_t first) {
    *hit = 0;
    const double tol = gen.tolerance;
    if (GeoPointDistance(p0, p1) < tol) return 1;
    const gen_params& g = gen.params;
    const double lo = g.along_min[s], hi = g.along_max[s], far = g.far_depth[s], cut = g.cut_depth[s];
    auto along_inside = [&](const double p[3]) { return lo + tol < p[0] && p[0] < hi - tol; };
    auto depth_inside = [&](const double p[3]) { return far + tol < p[2] && p[2] < cut - tol; };
    double t[2] = {-1, -1};
    bool counts[2] = {false, false};
    double u, point[3];
    if (EdgePlaneCrossing(p0, p1, cut, 2, &u, cut_point) && InParameterRange(u)) {
        *hit = 1;
        if (along_inside(cut_point)) t[0] = u, counts[0] = true;
    }
    if ((g.mode & MODE_SEGMENTS) && EdgePlaneCrossing(p0, p1, far, 2, &u, point) && InParameterRange(u) &&
        along_inside(point))
        t[1] = u, counts[1] = true;
    if (!(counts[0] && counts[1])) {
        // Ends inside the box, then the crossings with the box's sides, fill what the depth planes left open.
        auto fill = [&](double value) {
            for (int i = 0; i < 2; ++i)
                if (!counts[i]) {
                    t[i] = value;
                    counts[i] = true;
                    return;
                }
        };
        for (int e = 0; e < 2; ++e)
            if (along_inside(e ? p1 : p0) && depth_inside(e ? p1 : p0)) fill(e);
        for (double side : {lo, hi})
            if (EdgePlaneCrossing(p0, p1, side, 0, &u, point) && depth_inside(point)) fill(u);
        if (!counts[0] || !counts[1]) return 1;
    }
    return MarkPieceRange(first, PIECE_VISIBLE, t[0], t[1]);
}

int CutFaces() {
    const gen_params& g = gen.params;
    const std::int32_t faces = RecordCount(ARRAY_FACES);
    const std::int32_t face_linetype = NameId(g.face_linetype);
    for (std::int32_t f = 0; f < faces; ++f) {
        if (!ProgressTick()) return 0;
        face_rec face;
        if (!Get(f, face)) return 0;
        for (int s = 0; s < g.segment_count; ++s) {
            double hits[4][3];
            int count = 0;
            for (int e = 0; e < 4; ++e) {
                int hit;
                if (!ClipEdgeToBox(face.corners[e], face.corners[(e + 1) % 4], s, hits[count], &hit,
                                   face.edge_pieces[e]))
                    return 0;
                count += hit;
            }
            if (count < 2) continue;
            double* p1 = hits[0];
            double* p2 = hits[1];
            const double lo = g.along_min[s], hi = g.along_max[s];
            if ((p1[0] < lo && p2[0] < lo) || (p1[0] > hi && p2[0] > hi)) continue;
            if (p1[0] > p2[0]) std::swap(p1, p2);
            if (p1[0] < lo) GeoPointAtAxisOffset(p1, p2, 0, lo - p1[0], p1);
            if (p2[0] > hi) GeoPointAtAxisOffset(p2, p1, 0, hi - p2[0], p2);
            line_rec line{face.layer, face_linetype, face.colour, {p1[0], p1[1], p1[2]}, {p2[0], p2[1], p2[2]}, f, -1,
                          0};
            if (!Append(piece_rec{PIECE_SECTION, 0, -1}, &line.first_piece) || !Append(line)) return 0;
        }
    }
    return 1;
}

int MarkLinesInBoxes() {
    const std::int32_t lines = RecordCount(ARRAY_LINES);
    for (std::int32_t i = 0; i < lines; ++i) {
        if (!ProgressTick()) return 0;
        line_rec line;
        piece_rec head;
        if (!Get(i, line) || !Get(line.first_piece, head)) return 0;
        if (head.kind == PIECE_SECTION) continue;
        for (int s = 0; s < gen.params.segment_count; ++s) {
            double cut_point[3];
            int hit;
            if (!ClipEdgeToBox(line.start, line.end, s, cut_point, &hit, line.first_piece)) return 0;
            if (!hit) continue;
            ValueText(gen.values, 8) = NameText(line.layer);
            ValueInt(gen.values, 62) = line.colour;
            if (!StorePoint(cut_point)) return 0;
        }
    }
    return 1;
}

int HideCoveredEdgePart(std::int32_t first, double t0, double t1, const double e0[3], const double e1[3],
                        const double corners[4][3]) {
    if (std::fabs(t0 - t1) < kGeoTol) return 1;
    if (t0 > t1) std::swap(t0, t1);
    for (int s = 0; s < gen.params.segment_count; ++s)
        if (!HideCoveredEdgePartInBox(first, t0, t1, e0, e1, corners, s)) return 0;
    return 1;
}

int ClipParamsToRange(double t0, double t1, const double p0[3], const double p1[3], double minimum, double maximum,
                      double params[2], double points[2][3]) {
    int n = 0;
    auto add = [&](double t, const double p[3]) {
        params[n] = t;
        std::copy(p, p + 3, points[n]);
        ++n;
    };
    for (double t : {t0, t1}) {
        double p[3];
        GeoLerpPoint(p0, p1, t, p);
        if (minimum - kGeoTol < p[0] && p[0] < maximum + kGeoTol) add(t, p);
    }
    for (double x : {minimum, maximum}) {
        if (n >= 2) break;
        double p[3];
        if (!GeoPointAtAxisOffset(p0, p1, 0, x - p0[0], p)) continue;
        const double t = (x - p0[0]) / (p1[0] - p0[0]);
        if (t0 - kGeoTol < t && t < t1 + kGeoTol) add(t, p);
    }
    return n;
}

int ClipParamsToDepth(double* ta, double* tb, double za, double zb, double c) {
    const double da = c - za, db = c - zb;
    if (da < -kGeoTol && db < -kGeoTol) return 0;
    if (da > -kGeoTol && db > -kGeoTol) return 1;
    // One end is cut away and the other lies just beyond the plane: nothing is kept.
    if (da * db > 0) return 0;
    if (std::fabs(db - da) <= kGeoTol) return 0;
    const double tc = std::fabs(da / (db - da)) * (*tb - *ta) + *ta;
    if (da > 0)
        *tb = tc;
    else
        *ta = tc;
    return std::fabs(*tb - *ta) < kGeoTol ? 0 : 1;
}
