// Clipping single pieces (a line, an arc, a quadrilateral) against a contour, and the marks that name a contour's
// first and last marked edges through the vertex flags.
#include <algorithm>
#include <cmath>
#include <vector>

#include "support/vector_math.h"
#include "toolkit/contour.h"
#include "toolkit/contour_internal.h"

namespace {

double Distance(const contour_vertex& a, const contour_vertex& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

void AddContour(contour_list* out, const std::vector<contour_vertex>& vertices) {
    contour c;
    array_create(&c.data, &c.count, &c.capacity, &c.grow, sizeof(contour_vertex), vertices.data(),
                 static_cast<int>(vertices.size()), static_cast<int>(vertices.size()), 20);
    ContourListAdd(out, &c);
}

void ClearFlags(contour* c) {
    for (int i = 0; i < c->count; ++i) ContourVertices(*c)[i].flags = 0;
}

// Cuts a polygon into quadrilaterals of consecutive vertices 0-3, 3-6, 6-9 ...; a last group of two or three
// vertices is filled up with vertex 0. The polygon of the group starts (0, 3, 6 ...) is what those quadrilaterals
// leave uncovered once there are seven vertices or more; it is cut the same way.
void CutIntoQuads(const std::vector<contour_vertex>& v, contour_list* out) {
    const int n = static_cast<int>(v.size());
    std::vector<contour_vertex> spine;
    for (int s = 0; s < n; s += 3) {
        spine.push_back(v[s]);
        if (s + 1 == n) break;  // a single vertex left makes no piece
        std::vector<contour_vertex> quad;
        for (int k = 0; k < 4 && s + k < n; ++k) quad.push_back(v[s + k]);
        while (quad.size() < 4) quad.push_back(v[0]);
        AddContour(out, quad);
    }
    if (spine.size() >= 3) CutIntoQuads(spine, out);
}

}  // namespace

int ClipPiece(int kind, const double* p, contour* c, contour_list* out, bool fallback) {
    if (kind != kPieceLine && kind != kPieceArc && kind != kPieceQuad) return -1;
    contour piece, copy;
    ContourInit(&piece);
    contour* clipper = c;
    if (kind == kPieceLine) {
        // A triangle on the right of the piece, so that it runs clockwise; the piece is its marked first segment.
        const double mx = (p[0] + p[3]) / 2, my = (p[1] + p[4]) / 2, mz = (p[2] + p[5]) / 2;
        ContourAddVertex(&piece, p[0], p[1], p[2], kContourVertex, kMarkFirst);
        ContourAddVertex(&piece, p[3], p[4], p[5], kContourVertex);
        ContourAddVertex(&piece, mx - (p[1] - p[4]), my + (p[0] - p[3]), mz, kContourVertex);
        ContourCopy(c, &copy);
        clipper = &copy;
    } else if (kind == kPieceArc) {  // the arc closed by its chord
        ContourAddVertex(&piece, p[0], p[1], p[2], kContourVertex, kMarkFirst);
        ContourAddVertex(&piece, p[3], p[4], p[5], kContourArcMiddle);
        ContourAddVertex(&piece, p[6], p[7], p[8], kContourVertex);
    } else {
        for (int k = 0; k < 4; ++k) {
            const contour_vertex v{p[3 * k], p[3 * k + 1], p[3 * k + 2], kContourVertex, 0};
            const int next = (k + 1) % 4;
            const contour_vertex w{p[3 * next], p[3 * next + 1], p[3 * next + 2], kContourVertex, 0};
            if (k == 0 || Distance(v, w) > system_tolerance) ContourAddVertex(&piece, v.x, v.y, v.z, kContourVertex);
        }
    }
    ClearFlags(clipper);
    contour_list pieces;
    ContourListInit(&pieces);
    // A contour inside the piece's closed contour, meeting it nowhere, leaves a line or an arc whole; a quadrilateral
    // comes back whole too, as quadrilaterals cannot go round a hole.
    CombineContours(&piece, clipper, &pieces, fallback ? apart::outside : apart::nothing);
    for (int i = 0; i < pieces.count; ++i) {
        const contour& r = ContourListItems(pieces)[i];
        const contour_vertex* v = ContourVertices(r);
        const int n = r.count;
        if (kind == kPieceQuad) {
            CutIntoQuads(std::vector<contour_vertex>(v, v + n), out);
            continue;
        }
        for (int k = 0; k < n; ++k) {
            if (v[k].flags != kMarkFirst) continue;
            std::vector<contour_vertex> part{v[k], v[(k + 1) % n]};
            if (kind == kPieceArc) {
                part.push_back(v[(k + 2) % n]);
                ++k;  // over the arc's middle point
            }
            AddContour(out, part);
        }
    }
    ContourListFree(&pieces);
    ContourFree(&piece);
    if (clipper == &copy) ContourFree(&copy);
    return 0;
}

int ContourClipPiece(int kind, const double* points, contour* c, contour_list* out) {
    return ClipPiece(kind, points, c, out, true);
}

int ContourMarkEdges(contour* c, int first, int last) {
    contour_vertex* v = ContourVertices(*c);
    for (int i = 0; i < c->count; ++i) v[i].flags = 0;
    if (first >= 0 && first < c->count) v[first].flags |= kMarkFirst;
    if (last >= 0 && last < c->count) v[last].flags |= kMarkLast;
    return c->count;
}

int ContourKeepLongestMarks(contour* c, int count) {
    const int n = std::min(count, c->count);
    contour_vertex* v = ContourVertices(*c);
    int best_last = -1, best_first = -1;
    double length_last = -1, length_first = -1;
    for (int i = 0; i < n;) {
        const bool arc = n > 2 && v[(i + 1) % n].type == kContourArcMiddle;
        const double length = arc ? Distance(v[i], v[(i + 1) % n]) + Distance(v[(i + 1) % n], v[(i + 2) % n])
                                  : Distance(v[i], v[(i + 1) % n]);
        if ((v[i].flags & kMarkLast) && length > length_last) best_last = i, length_last = length;
        if ((v[i].flags & kMarkFirst) && length > length_first) best_first = i, length_first = length;
        v[i].flags = 0;
        i += arc ? 2 : 1;
    }
    if (best_last >= 0) v[best_last].flags = kMarkLast;
    if (best_first >= 0) v[best_first].flags |= kMarkFirst;
    return best_last;
}

void ContourRotateToMark(contour* c, int* first, int* last) {
    *first = *last = -1;
    const int marked = ContourKeepLongestMarks(c, c->count);
    if (marked < 0) return;
    const int n = c->count;
    contour_vertex* v = ContourVertices(*c);
    const bool arc = n > 2 && v[(marked + 1) % n].type == kContourArcMiddle;
    const int start = (marked + (arc ? 2 : 1)) % n;
    std::rotate(v, v + start, v + n);
    *last = v[n - 1].type == kContourArcMiddle ? n - 2 : n - 1;
    for (int i = 0; i < n; ++i)
        if (v[i].type != kContourArcMiddle && (v[i].flags & kMarkFirst)) {  // a middle keeps stale flags
            *first = i;
            break;
        }
}
