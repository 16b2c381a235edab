// Joining two strata: lines to their crossing, fills to the crossings of their boundary edges, strata in line bridged.
#include "sandwich/strata_joint.h"

#include <cmath>
#include <utility>

#include "ads.h"
#include "sandwich/composition.h"
#include "sandwich/strata_drawing.h"
#include "sandwich/strata_xdata.h"
#include "sandwich/wall_model.h"
#include "support/messages.h"
#include "toolkit/contour.h"
#include "toolkit/plane_math.h"

namespace {

constexpr double kTol = 0.0001;

// The message of the last failure (0: none).
short failure = 0;

// Lets a check refuse and set the message in one statement. A refusal that returns -1 without
// coming here stays silent, since JoinStrataLoop prompts only when failure is set.
int Fail(short message) {
    failure = message;
    return -1;
}

bool Inside(double t) { return t > -kTol && t < 1 + kTol; }
bool OppositeSigns(double a, double b) { return (a < 0 && b > 0) || (a > 0 && b < 0); }

// The parameter of p along the segment a b (its projection, normalised); 0.5 for a segment shorter than the tolerance.
double Along(const double* a, const double* b, const double* p) {
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const double len2 = dx * dx + dy * dy;
    // 0.5 counts as Inside, so the callers refuse to join on such a segment.
    if (len2 < kTol * kTol) return 0.5;
    return ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / len2;
}

// The boundary line drawn again from a to b with its own properties.
int DrawBand(const stratum_band& l, const double* a, const double* b) {
    return FillBandStratum(0, a, nullptr, b, l.group, l.elevation, l.linetype, l.layer, l.colour, l.values);
}

// Its destructor frees the outline, so it is handed on by reference. b and c are the indices of
// the two boundary edges, edge i running from vertex i to i + 1, and are -1 until read.
struct fill {
    composition_layer layer;
    int number = 0, flipped = 0, b = -1, c = -1;
    wchar_t group[kWallGroupAppSize] = L"";
    wchar_t layer_name[kStrataLayerSize] = L"";
    double elevation = 0;
    contour outline{};
    fill() { ContourInit(&outline); }
    ~fill() { ContourFree(&outline); }
    bool Read(const resbuf* data) {
        DefaultLayer(&layer);
        return ReadHatchStratum(data, &layer, &number, &flipped, group, layer_name, &elevation, &outline, &b, &c) == 0;
    }
    int n() const { return outline.count; }
    // Wraps in both directions, so the last edge can ask for vertex n and get vertex 0. The
    // outline must have at least one vertex.
    const double* P(int i) const { return &ContourVertices(outline)[((i % n()) + n()) % n()].x; }
    int Draw(contour* piece) const {
        return FillContourStratum(&layer, number, flipped, piece, group, layer_name, elevation);
    }
};

int JoinLines(const stratum_band& l1, const stratum_band& l2) {
    if (l1.kind || l2.kind) return Fail(3589);
    double t = 0, s = 0;
    if (PlaneLineIntersect(l1.start, l1.end, l2.start, l2.end, &t, &s) == 0) {
        if (Inside(t) || Inside(s)) return Fail(3586);
        const double x[3] = {l1.start[0] + t * (l1.end[0] - l1.start[0]), l1.start[1] + t * (l1.end[1] - l1.start[1]),
                             0};
        // Just the missing stretch is drawn, from the end nearer the crossing. A line from 0,0 to
        // 4,0 crossed at 6,0 has t 1.5 and gets a piece from 4,0 to 6,0.
        DrawBand(l1, t > 0 ? l1.end : l1.start, x);
        DrawBand(l2, s > 0 ? l2.end : l2.start, x);
        return 0;
    }
    if (!PlaneCollinear(l1.start, l1.end, l2.start)) return Fail(3587);
    // Both ends of the second line must lie beyond the same end of the first, or there is no gap
    // to bridge. The end with the smaller absolute parameter is the nearer one.
    const double ps = Along(l1.start, l1.end, l2.start), pe = Along(l1.start, l1.end, l2.end);
    if (Inside(ps) || Inside(pe) || OppositeSigns(ps, pe)) return -1;
    const double* to = std::fabs(ps) < std::fabs(pe) ? l2.start : l2.end;
    DrawBand(l1, ps > 0 ? l1.end : l1.start, to);
    return 0;
}

// The point at t on the edge from vertex i.
void At(const fill& f, int i, double t, double* out) {
    const double* a = f.P(i);
    const double* b = f.P(i + 1);
    out[0] = a[0] + t * (b[0] - a[0]);
    out[1] = a[1] + t * (b[1] - a[1]);
    out[2] = 0;
}

// Vertices from index `from` forward (or backward) to `to`, both included, appended to the piece.
void AppendRun(const fill& f, int from, int to, int step, contour* piece) {
    const int n = f.n();
    for (int k = ((from % n) + n) % n;; k = ((k + step) % n + n) % n) {
        const contour_vertex& v = ContourVertices(f.outline)[k];
        ContourAddVertex(piece, v.x, v.y, 0, v.type);
        if (k == ((to % n) + n) % n) break;
    }
}

// The continuation of a fill from its edges i (parameter a) and j (parameter b) to the crossings.
void DrawContinuation(const fill& f, double a, double b) {
    double xi[3], xj[3];
    At(f, f.b, a, xi);
    At(f, f.c, b, xj);
    contour piece;
    ContourInit(&piece);
    // The sign of a tells which end of the strip grows. With vertices 0,0, 10,0, 10,2 and 0,2, b
    // 0, c 2 and the parameters 1.2 and -0.2, the piece is 12,2, 12,0, 10,0, 10,2. Its edges 1 and
    // 3 continue the boundaries and so get the marks.
    if (a < 0) {
        ContourAddVertex(&piece, xi[0], xi[1], 0, kContourVertex);
        ContourAddVertex(&piece, xj[0], xj[1], 0, kContourVertex);
        AppendRun(f, f.c + 1, f.b, 1, &piece);
        ContourMarkEdges(&piece, piece.count - 1, 1);
    } else {
        ContourAddVertex(&piece, xj[0], xj[1], 0, kContourVertex);
        ContourAddVertex(&piece, xi[0], xi[1], 0, kContourVertex);
        AppendRun(f, f.b + 1, f.c, 1, &piece);
        ContourMarkEdges(&piece, 1, piece.count - 1);
    }
    f.Draw(&piece);
    ContourFree(&piece);
}

int JoinCollinearFills(const fill& f1, const fill& f2) {
    int a = f2.b, bb = f2.c;
    // Edge b of one fill may line up with edge c of the other, so the pairing is tried both ways
    // before giving up.
    if (!PlaneCollinear(f1.P(f1.b), f1.P(f1.b + 1), f2.P(a))) std::swap(a, bb);
    if (!PlaneCollinear(f1.P(f1.b), f1.P(f1.b + 1), f2.P(a)) || !PlaneCollinear(f1.P(f1.c), f1.P(f1.c + 1), f2.P(bb)))
        return Fail(3588);
    const double pa0 = Along(f1.P(f1.b), f1.P(f1.b + 1), f2.P(a)), pa1 = Along(f1.P(f1.b), f1.P(f1.b + 1), f2.P(a + 1));
    const double pb0 = Along(f1.P(f1.c), f1.P(f1.c + 1), f2.P(bb)),
                 pb1 = Along(f1.P(f1.c), f1.P(f1.c + 1), f2.P(bb + 1));
    if (Inside(pa0) || Inside(pa1) || OppositeSigns(pa0, pa1)) return -1;
    if (Inside(pb0) || Inside(pb1) || OppositeSigns(pb0, pb1)) return -1;
    // side tells which end of the first fill faces the gap, order which end of the second does.
    // The second run starts on the boundary where the first one stopped, which keeps the outline
    // from crossing itself.
    const bool side = pb0 < 0;
    const bool order = std::fabs(pb1) > std::fabs(pb0);
    contour piece;
    ContourInit(&piece);
    if (side)
        AppendRun(f1, f1.b + 1, f1.c, 1, &piece);
    else
        AppendRun(f1, f1.c + 1, f1.b, 1, &piece);
    const int own = piece.count;
    if (side && order) AppendRun(f2, bb, a + 1, -1, &piece);
    if (side && !order) AppendRun(f2, bb + 1, a, 1, &piece);
    if (!side && order) AppendRun(f2, a + 1, bb, 1, &piece);
    if (!side && !order) AppendRun(f2, a, bb + 1, -1, &piece);
    // Marks the two edges that bridge the gap: the closing one, and the one between the two runs.
    // With two vertices from each fill these are 3 and 1.
    ContourMarkEdges(&piece, piece.count - 1, own - 1);
    f1.Draw(&piece);
    ContourFree(&piece);
    return 0;
}

struct crossing {
    double t;  // on this edge
    int id;    // which pair of edges
};

int JoinFills(const fill& f1, const fill& f2) {
    for (const fill* f : {&f1, &f2}) {
        if (f->b < 0 || f->c < 0) return Fail(3614);
        if (ContourVertices(f->outline)[(f->b + 1) % f->n()].type == kContourArcMiddle) return Fail(3589);
    }
    // Crossing k = 2 * (edge of fill 1: 0 b, 1 c) + (edge of fill 2: 0 b, 1 c); its parameter on either edge.
    double on1[4], on2[4];
    const int e1[2] = {f1.b, f1.c}, e2[2] = {f2.b, f2.c};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            if (PlaneLineIntersect(f1.P(e1[i]), f1.P(e1[i] + 1), f2.P(e2[j]), f2.P(e2[j] + 1), &on1[2 * i + j],
                                   &on2[2 * i + j]) != 0)
                return JoinCollinearFills(f1, f2);
    // The two crossings of each edge, nearer first.
    const auto ordered = [](crossing x, crossing y) {
        return std::fabs(x.t) <= std::fabs(y.t) ? std::pair{x, y} : std::pair{y, x};
    };
    const auto [p1, p2] = ordered({on1[0], 0}, {on1[1], 1});
    const auto [r1, r2] = ordered({on1[2], 2}, {on1[3], 3});
    const auto [q1, q2] = ordered({on2[0], 0}, {on2[2], 2});
    const auto [w1, w2] = ordered({on2[1], 1}, {on2[3], 3});
    double f = 0, g = 0, c = 0, e = 0;
    // A crossing that is the nearer one on both its edges is the inner corner, one farther on both
    // the outer. Once edge b of the first fill is matched at one corner, the remaining two edges
    // meet at the other, so nearer parameters there pair with farther ones here.
    if (p1.id == q1.id) {
        f = p1.t, g = q1.t, c = r2.t, e = w2.t;
    } else if (p2.id == q2.id) {
        f = p2.t, g = q2.t, c = r1.t, e = w1.t;
    } else if (p1.id == w1.id) {
        f = p1.t, g = q2.t, c = r2.t, e = w1.t;
    } else if (p2.id == w2.id) {
        f = p2.t, g = q1.t, c = r1.t, e = w2.t;
    } else {
        return JoinCollinearFills(f1, f2);
    }
    // Since b and c run opposite ways round the outline, crossings beyond the same end of a fill
    // have parameters of opposite sign, such as 1.2 and -0.2. Both fills are tested before either
    // is drawn, so a refused join draws nothing.
    if (Inside(f) || Inside(g) || Inside(c) || Inside(e) || (c < 0) == (f < 0) || (e < 0) == (g < 0)) return Fail(3585);
    DrawContinuation(f1, f, c);
    DrawContinuation(f2, g, e);
    return 0;
}

}  // namespace

int JoinStrata(const ads_name first, const ads_name second) {
    resbuf *d1 = nullptr, *d2 = nullptr;
    const int k1 = StratumKind(first, &d1), k2 = StratumKind(second, &d2);
    int answer = -1;
    // Strata of different kinds fall through with -1 and no message.
    if (k1 == k2 && k1 == 1) {
        stratum_band l1, l2;
        if (ReadBand(d1, &l1) && ReadBand(d2, &l2)) answer = JoinLines(l1, l2);
    } else if (k1 == k2 && k1 == 2) {
        fill f1, f2;
        if (f1.Read(d1) && f2.Read(d2)) answer = JoinFills(f1, f2);
    }
    acutRelRb(d1);
    acutRelRb(d2);
    return answer;
}

int JoinStrataLoop() {
    for (;;) {
        // Cleared for each pair, or a silent refusal would repeat the message of an earlier one.
        failure = 0;
        ads_name first, second;
        ads_point at;
        if (acedEntSel(HGetMessage(2, 3583), first, at) != RTNORM) return 0;
        acedRedraw(first, 3);
        if (acedEntSel(HGetMessage(2, 3584), second, at) != RTNORM) {
            acedRedraw(first, 4);
            return 0;
        }
        acedRedraw(first, 4);
        if (JoinStrata(first, second) != 0 && failure) acedPrompt(HGetMessage(2, failure));
    }
}
