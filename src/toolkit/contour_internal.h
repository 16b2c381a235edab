// Calls between the contour engine and the piece clipping that callers outside them do not use.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "support/vector_math.h"
#include "toolkit/contour.h"

// Cleans the contour (as ContourIsClockwise does) and turns it round unless it runs as asked.
void ContourOrient(contour* c, bool clockwise);
// What A minus B answers when A and B do not meet: nothing; a copy of A when A lies outside B; and besides, when B
// lies inside A, A with that hole, as pieces without holes.
enum class apart { nothing, outside, outside_and_holes };
// A minus B, with the answer asked for contours that do not meet.
int CombineContours(contour* a, contour* b, contour_list* out, apart answer);
// ContourClipPiece; without fallback the combine never asks whether the piece lies inside (no recursion).
int ClipPiece(int kind, const double* points, contour* c, contour_list* out, bool fallback);
// ContourPointInside on a cleaned copy of the contour (at least 3 vertices); the piece runs to original's vertex 0.
int PointInsideCleaned(const double* point, contour* cleaned, const contour* original);

// A hole A (clockwise, straight and clean) that B (counter-clockwise, clean) touches from outside at vertices they
// share, cutting no segment: the engine then gives A minus B as A itself, traced from the vertex where it first
// steps from one of B's edges onto A, or from A's vertex 0 when it steps onto A nowhere; answers that vertex. near
// lists, in rising order, the segments of A (by their first vertex) whose boxes meet B's box. -1 where B does more than
// touch A so, or where the outcome cannot be told without the engine.
int HoleTouchedFromOutside(const contour& a, const std::vector<int>& near, const contour& b);

// The index i of a contour of n vertices, taken round past the end (i below 2n): the step after a vertex without
// a division.
inline int RoundIndex(int i, int n) { return i < n ? i : i - n; }

// A box round a contour's segments (arcs included), widened by the tolerance; empty when nothing is left of it.
struct contour_box {
    double minx, miny, maxx, maxy;
};
contour_box ContourBox(const contour& c);
// Whether ContourOrient(c, true) would leave the contour (of at least 3 vertices) as it is: its vertex types well
// formed, no segment for the cleaning to drop, and running clockwise; box then gets its ContourBox.
bool ContourCleanClockwise(const contour& c, contour_box* box);
inline bool ContourBoxesOverlap(const contour_box& a, const contour_box& b) {
    return a.minx <= b.maxx && b.minx <= a.maxx && a.miny <= b.maxy && b.miny <= a.maxy;
}
inline contour_box Widened(contour_box b, double d) { return {b.minx - d, b.miny - d, b.maxx + d, b.maxy + d}; }
// The box of one segment (pm an arc's middle, null for a straight segment), widened by the tolerance.
// MeasuredSegmentBox is its general way, through the segment's shape.
contour_box MeasuredSegmentBox(const contour_vertex& p0, const contour_vertex* pm, const contour_vertex& p1);
inline contour_box SegmentBox(const contour_vertex& p0, const contour_vertex* pm, const contour_vertex& p1) {
    const double t = system_tolerance;
    if (!pm && (std::fabs(p1.x - p0.x) >= t || std::fabs(p1.y - p0.y) >= t))  // straight and long enough
        return {std::min(p0.x, p1.x) - t, std::min(p0.y, p1.y) - t, std::max(p0.x, p1.x) + t, std::max(p0.y, p1.y) + t};
    return MeasuredSegmentBox(p0, pm, p1);
}

// How a segment fails to be one: an arc whose three points give no circle, or a segment shorter than the tolerance.
enum class segment_shape { fine, no_circle, too_short };
// The segment's term of a contour's signed area (positive sum: clockwise); pm is an arc's middle, null for a
// straight segment. The term is set only for a fine segment. ArcAreaTerm is its part for arcs.
segment_shape ArcAreaTerm(const contour_vertex& p0, const contour_vertex& pm, const contour_vertex& p1, double* term);
inline segment_shape SegmentAreaTerm(const contour_vertex& p0, const contour_vertex* pm, const contour_vertex& p1,
                                     double* term) {
    if (pm) return ArcAreaTerm(p0, *pm, p1, term);
    const double dx = p1.x - p0.x, dy = p1.y - p0.y;
    if (std::fabs(dx) < system_tolerance && std::fabs(dy) < system_tolerance) return segment_shape::too_short;
    *term = (p1.y + p0.y) * dx / 2;
    return segment_shape::fine;
}
// Whether a contour whose area terms sum to this runs clockwise. The sum is an area, so it is weighed against the
// square of the length tolerance: against the tolerance itself, a small hole would count as running the other way.
inline bool ClockwiseSum(double sum) { return sum > system_tolerance * system_tolerance; }

// A run: a stretch of a contour that the union below takes as one edge, without cutting it or tracing through it.
// A vertex of type kContourRun stands for it, from that vertex to the next one, with the run's index in its flags;
// the run leaves as its first segment does and arrives as its last one does (2 points, or 3 for an arc).
constexpr std::int32_t kContourRun = 4;
struct contour_run {
    contour_vertex first[3];
    int first_count;
    contour_vertex last[3];
    int last_count;
};

// The engine behind ContourBoolean and ContourIsSimple: it keeps its working tables from one operation to the next,
// so one engine runs one operation at a time. The free functions share one engine on each thread; a caller that
// runs operations of its own between theirs keeps an engine of its own.
class ContourEngine {
public:
    ContourEngine();
    ~ContourEngine();
    ContourEngine(const ContourEngine&) = delete;
    ContourEngine& operator=(const ContourEngine&) = delete;

    int Boolean(contour* a, contour* b, int flags, contour_list* out);
    // The union of A, some of whose vertices stand for runs, with B (oriented counter-clockwise first, as the union
    // of whole contours does); with a_hole, A is a hole (clockwise) and B is taken out of it, as RegionRelation
    // takes a B from a hole. The traced contours go to out, a vertex of type kContourRun where a trace followed a
    // run. True when they are what the operation on the whole contours gives; false when the runs might change it
    // (a choice that depends on where A starts, a run not traced, nothing traced, A left whole, or B left whole on
    // the side of A that is kept), out then is to be dropped. side_of_a tells where a point clear of A's segments
    // lies against the whole of A: 1 inside, 0 outside, -1 when it cannot tell.
    bool TraceWithRuns(const contour* a, const std::vector<contour_run>& runs, contour* b, bool a_hole,
                       contour_list* out, const std::function<int(double x, double y)>& side_of_a);
    int IsSimple(const contour* c);

private:
    struct Tables;
    std::unique_ptr<Tables> tables_;
};
