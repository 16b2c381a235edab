// Layer boundaries of straight, wedge-shaped and arc walls.
#include "sandwich/layer_boundaries.h"

#include <algorithm>
#include <cmath>

#include "support/plan_geometry.h"
#include "support/vector_math.h"
#include "toolkit/plane_math.h"

namespace {

// Turns a wall's two faces and a composition into the lines between its layers. ComputeLayerEnds
// sums the widths once with LayerWidthSums, then hands the first L and first P edge of a wall to
// StraightBoundaries or ArcBoundaries. Both start a line in front of face L by the front width and
// step it layer by layer towards face P and beyond, appending through AddBoundary. WallFaceEnds
// stands apart and serves the code that walks from wall to wall.
constexpr double kTolerance = 0.0001;

// The wall's first edge of the side, searched from its first edge; -1 when none.
int FirstOfSide(const wall_model* model, int w, int side) {
    const model_edge* edges = Edges(*model);
    // A wall's edges lie next to each other in the array, so the search ends at the first edge of
    // another wall.
    for (int e = Walls(*model)[w].first_edge; e >= 0 && e < model->edges.count && edges[e].wall == w; ++e) {
        if (edges[e].side == side) return e;
    }
    return -1;
}

// Zero counts as positive, so the product of two signs is never zero.
double Sign(double v) { return v < 0 ? -1.0 : 1.0; }

void Set(double* to, const double* from) {
    for (int k = 0; k < 3; ++k) to[k] = from[k];
}

// For a straight line c is null and third keeps its zeros. outer is 1 for boundary 0 and for those
// after a front layer: with one front layer, boundaries 0 and 1 carry it. False means the append
// failed.
bool AddBoundary(model_wall& wall, const double* a, const double* b, const double* c, int straight, int outer) {
    layer_boundary boundary{};
    Set(boundary.first, a);
    Set(boundary.second, b);
    if (c) Set(boundary.third, c);
    boundary.straight = straight;
    boundary.outer = outer;
    return ArrayAdd(&wall.boundaries, sizeof boundary, &boundary) >= 0;
}

bool InFront(const wall_composition* c, int k) { return k < c->front_count; }

void StraightBoundaries(wall_model* model, int w, const model_edge& l, const model_edge& p,
                        const wall_composition* comp, double fixed_core, double front, int flexible) {
    const double* sl = PoolPoint(l.start);
    const double* sp = PoolPoint(p.start);
    double dl[3], dp[3], nl[3], np[3];
    PlaneSub(PoolPoint(l.second), sl, dl);
    PlaneSub(PoolPoint(p.second), sp, dp);
    dl[2] = dp[2] = 0;
    PlanePerp(dl, 1, nl);
    PlanePerp(dp, 1, np);
    PlaneNormalize(nl, nl);
    PlaneNormalize(np, np);
    nl[2] = np[2] = 0;
    double v[3], sp_end[3];
    PlaneSub(sp, sl, v);
    const double s1 = Sign(PlaneDot(nl, v));
    PlaneAdd(sp, dp, sp_end);
    PlaneSub(sp_end, sl, v);
    const double s2 = Sign(PlaneDot(nl, v));
    PlaneSub(sl, sp, v);
    const double s3 = Sign(PlaneDot(np, v));
    // Makes both normals point into the wall. With P wholly on one side of L's line, nl is turned
    // towards P and np set against it. When P crosses that line the test is ambiguous, so np is
    // turned towards L's start and nl follows.
    if (s1 * s2 > 0) {
        if (s1 < 0) PlaneScale(nl, -1, nl);
        if (PlaneDot(nl, np) > 0) PlaneScale(np, -1, np);
    } else {
        if (s3 < 0) PlaneScale(np, -1, np);
        if (PlaneDot(nl, np) > 0) PlaneScale(nl, -1, nl);
    }
    mat4 step;
    double flexible_width = 0;
    const bool parallel = std::fabs(PlaneCross(dl, dp)) < kTolerance;
    if (parallel) {
        // nl has unit length, so the two dot products differ by the wall's thickness. At 0.30
        // thick, with a fixed core of 0.20 and two flexible layers, rest is 0.10 and each takes
        // 0.05.
        const double rest = PlaneDot(nl, sp) - PlaneDot(nl, sl) - fixed_core;
        if (rest < -kTolerance || (rest < kTolerance && flexible > 0)) return;
        if (flexible > 0) flexible_width = rest / flexible;
    } else {
        // Layers of constant width cannot take up an angle, so a wedge needs a flexible layer.
        if (flexible == 0) return;
        double a[3], b[3], a2[3], b2[3], t, s;
        // Each face moves inward by half the fixed core. The wedge left between them belongs to
        // the flexible layers, and its apex is the centre they turn about.
        for (int k = 0; k < 3; ++k) {
            a[k] = sl[k] + nl[k] * fixed_core / 2;
            b[k] = sp[k] + np[k] * fixed_core / 2;
        }
        PlaneAdd(a, dl, a2);
        PlaneAdd(b, dp, b2);
        if (PlaneLineIntersect(a, a2, b, b2, &t, &s) != 0) return;
        const double apex[3] = {a[0] + t * dl[0], a[1] + t * dl[1], 0};
        // The clamp keeps rounding from pushing the sine outside the domain of asin.
        const double angle = std::asin(std::clamp(PlaneCross(dl, dp) / (PlaneLength(dl) * PlaneLength(dp)), -1.0, 1.0));
        mat4 to, rotate, back, tmp;
        const double minus[3] = {-apex[0], -apex[1], 0};
        MatTranslation(apex, to);
        // Every flexible layer turns the line by an equal share: 6 degrees over three layers is 2
        // degrees each.
        MatRotationZ(angle / flexible, rotate);
        MatTranslation(minus, back);
        MatMult(rotate, back, tmp);
        MatMult(to, tmp, step);
    }
    model_wall& wall = Walls(*model)[w];
    double a[3], b[3];
    // nl points towards P, so subtracting puts the line outside face L. With a front of 0.02 it
    // starts at -0.02, and the front layers bring it back to the face.
    for (int k = 0; k < 3; ++k) a[k] = sl[k] - nl[k] * front;
    a[2] = sl[2];
    PlaneAdd(a, dl, b);
    b[2] = a[2];
    bool ok = AddBoundary(wall, a, b, nullptr, 1, 1);
    for (int k = 0; ok && k < LayerCount(*comp); ++k) {
        const composition_layer& layer = CompositionLayers(*comp)[k];
        if (layer.width_fixed) {
            for (int i = 0; i < 2; ++i) a[i] += nl[i] * layer.width, b[i] += nl[i] * layer.width;
        } else if (parallel) {
            for (int i = 0; i < 2; ++i) a[i] += nl[i] * flexible_width, b[i] += nl[i] * flexible_width;
        } else {
            MatTransformPoint(step, a, a);
            MatTransformPoint(step, b, b);
            // The normal turns with the line, so that a fixed layer after a flexible one is
            // measured square to the new line.
            MatRotateVec(step, nl, nl);
        }
        ok = AddBoundary(wall, a, b, nullptr, 1, InFront(comp, k));
    }
    // A partial set is not kept. The list has to be empty on entry, since older entries would
    // break the count.
    if (!ok || wall.boundaries.count != LayerCount(*comp) + 1) ArrayFree(&wall.boundaries);
}

void ArcBoundaries(wall_model* model, int w, const model_edge& l, const model_edge& p, const wall_composition* comp,
                   double fixed_core, double front, int flexible) {
    if (l.third == -1 || p.third == -1 || l.centre == -1) return;
    // L's centre serves both faces, which are thus taken as concentric.
    const double* c = PoolPoint(l.centre);
    const double* points[3] = {PoolPoint(l.start), PoolPoint(l.second), PoolPoint(l.third)};
    const double rl = PlaneDistance(points[0], c), rp = PlaneDistance(PoolPoint(p.start), c);
    const double rest = std::fabs(rl - rp) - fixed_core;
    if (rest < -kTolerance || (rest < kTolerance && flexible > 0)) return;
    const double flexible_width = flexible > 0 ? rest / flexible : 0;
    double moved[3][3], radial[3][3];
    for (int i = 0; i < 3; ++i) {
        PlaneSub(points[i], c, radial[i]);
        radial[i][2] = 0;
        PlaneNormalize(radial[i], radial[i]);
        // The radii are reversed when P is the inner face, so that a positive width leads from L
        // to P: with rl 5.0 and rp 4.7, a layer of 0.1 ends at radius 4.9.
        if (rp < rl) PlaneScale(radial[i], -1, radial[i]);
        for (int k = 0; k < 3; ++k) moved[i][k] = points[i][k] - radial[i][k] * front;
        moved[i][2] = points[i][2];
    }
    model_wall& wall = Walls(*model)[w];
    bool ok = AddBoundary(wall, moved[0], moved[1], moved[2], 0, 1);
    for (int k = 0; ok && k < LayerCount(*comp); ++k) {
        const composition_layer& layer = CompositionLayers(*comp)[k];
        const double by = layer.width_fixed ? layer.width : flexible_width;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 2; ++j) moved[i][j] += radial[i][j] * by;
        }
        ok = AddBoundary(wall, moved[0], moved[1], moved[2], 0, InFront(comp, k));
    }
    if (!ok || wall.boundaries.count != LayerCount(*comp) + 1) ArrayFree(&wall.boundaries);
}

}  // namespace

// With L edges 4 and 5 and P edge 6 the ends are 8, 11, 12 and 13. After FlipWallSides the P edges
// come first, so the result is -1 until the model is sorted again.
int WallFaceEnds(const wall_model* model, int w, int ends[4]) {
    const model_edge* edges = Edges(*model);
    const int first = Walls(*model)[w].first_edge;
    if (first < 0) return -1;
    int e = first;
    int last_l = -1, first_p = -1, last_p = -1;
    for (; e < model->edges.count && edges[e].wall == w && edges[e].side != SIDE_NONE; ++e) {
        if (edges[e].side == SIDE_L) {
            if (first_p != -1) return -1;
            last_l = e;
        } else {
            if (first_p == -1) first_p = e;
            last_p = e;
        }
    }
    if (last_l == -1 || first_p == -1 || edges[first].side != SIDE_L) return -1;
    ends[0] = first * 2;
    ends[1] = last_l * 2 + 1;
    ends[2] = first_p * 2;
    ends[3] = last_p * 2 + 1;
    return 0;
}

void LayerWidthSums(const wall_composition* c, double* fixed_core, double* front, int* flexible, int redraw) {
    *fixed_core = 0;
    *front = 0;
    *flexible = 0;
    if (redraw) {
        *flexible = 1;
        return;
    }
    // Back layers lie behind face P and take none of the wall's thickness, so they are left out.
    const int n = std::min(LayerCount(*c), c->front_count + c->core_count);
    for (int i = 0; i < n; ++i) {
        const composition_layer& layer = CompositionLayers(*c)[i];
        if (i < c->front_count)
            *front += layer.width;
        else if (layer.width_fixed)
            *fixed_core += layer.width;
        else
            ++*flexible;
    }
}

// The result is 0 even when a wall got no boundaries; a caller has to look at the wall's own list.
int ComputeLayerEnds(wall_model* model, const wall_composition* c, int redraw) {
    double fixed_core = 0, front = 0;
    int flexible = 0;
    LayerWidthSums(c, &fixed_core, &front, &flexible, redraw);
    for (int w = 0; w < model->walls.count; ++w) {
        const int l = FirstOfSide(model, w, SIDE_L), p = FirstOfSide(model, w, SIDE_P);
        if (l < 0 || p < 0) continue;
        const model_edge le = Edges(*model)[l], pe = Edges(*model)[p];
        if (Walls(*model)[w].straight) {
            if (le.third == -1 && pe.third == -1) StraightBoundaries(model, w, le, pe, c, fixed_core, front, flexible);
        } else {
            ArcBoundaries(model, w, le, pe, c, fixed_core, front, flexible);
        }
    }
    return 0;
}
