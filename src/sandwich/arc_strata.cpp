// Arc strata cut at a radial line and continued by a tangent piece to a line.
#include "sandwich/arc_strata.h"

#include <cmath>
#include <cwchar>
#include <numbers>
#include <string>
#include <vector>

#include "ads.h"
#include "sandwich/strata_drawing.h"
#include "sandwich/wall_model.h"
#include "support/coordinates.h"
#include "support/messages.h"
#include "support/plan_geometry.h"
#include "toolkit/plane_math.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// The choice of a wall group: the point of the radial line and the side kept.
struct arc_cut_choice {
    // Compared as exact text with the group name a stratum brings, so one answer serves the strata
    // that share it.
    std::wstring group;
    double point[3];
    // 1 for the inside keyword, else 0. It is later compared with a circle's turning to tell which
    // end of an arc survives.
    int side;
};
// Filled by ArcCutChoice, emptied by ArcCutBegin and ArcCutEnd. Adding a choice may move the
// elements, so a pointer handed out earlier must not be held while another group is being asked
// about.
std::vector<arc_cut_choice> choices;

// a1, a2 and a3 are the angles of the three points in the order given. turning is 1 for a
// counterclockwise run and 0 for a clockwise one, which the unwrapping in ArcCutAt relies on.
struct circle {
    ads_point centre;
    double radius;
    double a1, a2, a3;
    int turning;
};

bool Circle(const double* p, const double* m, const double* q, circle* c) {
    const ads_point a{p[0], p[1], 0}, b{m[0], m[1], 0}, d{q[0], q[1], 0};
    return CircleFrom3Points(a, b, d, c->centre, c->radius, c->a1, c->a2, c->a3, c->turning) == 0;
}

void OnCircle(const circle& c, double angle, double* out) {
    out[0] = c.centre[0] + c.radius * std::cos(angle);
    out[1] = c.centre[1] + c.radius * std::sin(angle);
    out[2] = 0;
}

// The angle of the arc's first point when k equals its direction, else of its last point.
bool ArcEndAngle(const double* p, const double* m, const double* q, int k, circle* c, double* angle) {
    if (!Circle(p, m, q, c)) return false;
    *angle = k == c->turning ? c->a1 : c->a3;
    return true;
}

// The crossing of the ray from p in direction d with the line; false when parallel or behind p.
bool RayToLine(const double* p, const double* d, const double* l1, const double* l2, double* out) {
    // q is p plus d, so t counts lengths of d: from (0,0) with d (1,0), a line crossed at x = 5
    // gives t = 5.
    const double q[3] = {p[0] + d[0], p[1] + d[1], 0};
    double t = 0, s = 0;
    if (PlaneLineIntersect(p, q, l1, l2, &t, &s) != 0 || t < 0) return false;
    out[0] = p[0] + t * d[0];
    out[1] = p[1] + t * d[1];
    out[2] = 0;
    return true;
}

// k = 1 heads clockwise round the circle, any other k counterclockwise: at angle 0, k = 1 gives
// (0,-1). With the end ArcEndAngle picks for the same k, this direction leads away from the arc,
// not back along it.
void TangentDirection(double angle, int k, double* d) {
    const double t = k == 1 ? angle - std::numbers::pi / 2 : angle + std::numbers::pi / 2;
    d[0] = std::cos(t);
    d[1] = std::sin(t);
    d[2] = 0;
}

// Highlights the group's strata while asking, so the user sees which wall is meant. The choice
// counts as made only when both the keyword and the point were given; otherwise the answer is -1.
int AskArcCut(arc_cut_choice* choice) {
    ads_name strata{0, 0};
    if (SelectGroupStrataByApp(choice->group.c_str(), strata, 0) != 0) return -1;
    ads_name ent;
    for (long i = 0; acedSSName(strata, i, ent) == RTNORM; ++i) acedRedraw(ent, 3);
    int answer = -1;
    const std::wstring inside = HGetMessage(2, 3591), outside = HGetMessage(2, 3592);
    const std::wstring keywords = (inside + L" " + outside).substr(0, 50);
    // The prompt shows the answers it takes.
    const std::wstring prompt = std::wstring(HGetMessage(2, 3593)) + L" [" + inside + L"/" + outside + L"]: ";
    // Flag 0 lets Enter through, but Enter does not return RTNORM, so it ends the question like a
    // cancel.
    acedInitGet(0, keywords.c_str());
    wchar_t kword[kInputTextMax] = L"";
    if (acedGetKword(prompt.c_str(), kword) == RTNORM) {
        choice->side = inside == kword ? 1 : 0;
        // These settings hold for the next input call alone, so they are set again here; flag 1
        // refuses an empty answer for the point.
        acedInitGet(1, nullptr);
        ads_point picked;
        if (acedGetPoint(nullptr, HGetMessage(2, 3590), picked) == RTNORM) {
            UcsToWcs(picked, choice->point);
            answer = 0;
        }
    }
    // Reached after a cancelled prompt too, so the highlighting is taken off and the selection set
    // released in either case.
    for (long i = 0; acedSSName(strata, i, ent) == RTNORM; ++i) acedRedraw(ent, 4);
    acedSSFree(strata);
    return answer;
}

// The group's choice, asked at its first arc stratum.
const arc_cut_choice* ArcCutChoice(const wchar_t* group) {
    for (const arc_cut_choice& c : choices)
        if (c.group == group) return &c;
    arc_cut_choice choice{group, {0, 0, 0}, 0};
    if (AskArcCut(&choice) != 0) return nullptr;
    // A cancelled question is not stored, so the group's next stratum asks again.
    choices.push_back(choice);
    return &choices.back();
}

// Brings negative indices into range as well, which % alone would not: Wrap(-1, 6) is (-1 + 6) % 6
// = 5. n must not be 0.
int Wrap(int i, int n) { return ((i % n) + n) % n; }
// Hands out the vertex as an array of doubles starting at x; the callers read x and y through it.
const double* V(const contour* c, int i) { return &ContourVertices(*c)[Wrap(i, c->count)].x; }

// The fill's part kept up to the radial line; its first boundary edge starts at vertex 1.
int ArcKeptPart(contour* outline, const double* r, int k, contour* kept) {
    // f and l become the start indices of the first and last marked edges, the two arc sides. The
    // rotation changes the caller's outline.
    int f = -1, l = -1;
    ContourRotateToMark(outline, &f, &l);
    if (f < 0 || l < 0) return -1;
    double pf[3], mf[3], pl[3], ml[3];
    int keep_f = 0, keep_l = 0;
    if (ArcCutAt(V(outline, f), V(outline, f + 1), V(outline, f + 2), r, k, pf, mf, &keep_f) != 0 ||
        ArcCutAt(V(outline, l), V(outline, l + 1), V(outline, l + 2), r, k, pl, ml, &keep_l) != 0)
        return -1;
    ContourInit(kept);
    ContourAddVertex(kept, pl[0], pl[1], 0, kContourVertex);
    ContourAddVertex(kept, pf[0], pf[1], 0, kContourVertex);
    ContourAddVertex(kept, mf[0], mf[1], 0, kContourArcMiddle);
    const int n = outline->count;
    // The walk goes from the kept end of the first arc round to the kept end of the last. With
    // arcs 0-1-2 and 3-4-5, keeping the first one's end copies 2, 3 forwards; keeping its start
    // copies 0, 5 backwards. keep_f alone steers it, as the two sides run opposite ways round the
    // outline.
    const int from = keep_f ? f + 2 : f, to = keep_f ? l : l + 2, step = keep_f ? 1 : -1;
    for (int i = Wrap(from, n);; i = Wrap(i + step, n)) {
        const contour_vertex& v = ContourVertices(*outline)[i];
        ContourAddVertex(kept, v.x, v.y, 0, v.type);
        // Tested after the vertex is added, so the vertex at to is included.
        if (i == Wrap(to, n)) break;
    }
    // This middle belongs to the arc that closes the contour back to pl at vertex 0.
    ContourAddVertex(kept, ml[0], ml[1], 0, kContourArcMiddle);
    ContourMarkEdges(kept, 1, kept->count - 2);
    return 0;
}

// The four-vertex piece from the radial line of the kept part to the line.
int ArcTangentPiece(contour* kept, int k, const double* l1, const double* l2, contour* piece) {
    // Rotates the contour it is given, which is why ExtendArcFillToLine passes a copy.
    int f = -1, l = -1;
    ContourRotateToMark(kept, &f, &l);
    if (f < 0 || l < 0) return -1;
    circle c1{}, c2{};
    double angle1 = 0, angle2 = 0;
    // ArcKeptPart left the first arc starting at the radial line and the last one ending there, so
    // the same k picks the radial end of both.
    if (!ArcEndAngle(V(kept, f), V(kept, f + 1), V(kept, f + 2), k, &c1, &angle1) ||
        !ArcEndAngle(V(kept, l), V(kept, l + 1), V(kept, l + 2), k, &c2, &angle2))
        return -1;
    double q1[3], q2[3], t1[3], t2[3], d[3];
    OnCircle(c1, angle1, q1);
    OnCircle(c2, angle2, q2);
    // One direction serves both sides, which keeps them parallel.
    TangentDirection(angle1, k, d);
    if (!RayToLine(q1, d, l1, l2, t1) || !RayToLine(q2, d, l1, l2, t2)) return -1;
    ContourInit(piece);
    // In this order edge 0 lies on the radial cut and edge 2 on the line; edges 1 and 3 are the
    // long sides, and these are marked as boundaries.
    for (const double* p : {q1, q2, t2, t1}) ContourAddVertex(piece, p[0], p[1], 0, kContourVertex);
    ContourMarkEdges(piece, 1, 3);
    return 0;
}

}  // namespace

void ArcCutBegin() { choices.clear(); }
void ArcCutEnd() { choices.clear(); }

int ArcCutAt(const double* a0, const double* am, const double* a1, const double* r, int k, double* radial,
             double* middle, int* keeps_end) {
    circle c{};
    if (!Circle(a0, am, a1, &c)) return -1;
    double s = c.a1, e = c.a3;
    // Only the direction of r from the centre counts, not its distance.
    const double a = std::atan2(r[1] - c.centre[1], r[0] - c.centre[0]);
    OnCircle(c, a, radial);
    *keeps_end = k == c.turning;
    // The cut replaces the end that is dropped. For a counterclockwise arc from 0 to 90 degrees
    // cut at 45, k = 1 keeps 45 to 90 with its middle at 67.5; k = 0 keeps 0 to 45 with its middle
    // at 22.5.
    if (*keeps_end)
        s = a;
    else
        e = a;
    // Without the full turn the mean could land on the opposite side of the circle:
    // counterclockwise from 350 to 10 degrees becomes 350 to 370, middle 360, where the plain mean
    // would be 180.
    if (c.turning == 1 && s > e) e += kTwoPi;
    if (c.turning == 0 && s < e) s += kTwoPi;
    OnCircle(c, (s + e) / 2, middle);
    return 0;
}

int ExtendArcFillToLine(const double* p1, const double* p2, const ads_name fill, const composition_layer* layer,
                        int number, int flipped, const wchar_t* group, const wchar_t* layer_name, double elevation,
                        contour* outline) {
    const arc_cut_choice* choice = ArcCutChoice(group);
    if (!choice) return -1;
    // Zeroed at the start because both are freed at the end, even when a helper gave up before
    // setting them up.
    contour kept{}, piece{};
    int answer = -1;
    if (ArcKeptPart(outline, choice->point, choice->side, &kept) == 0) {
        contour for_piece;
        ContourCopy(&kept, &for_piece);
        if (ArcTangentPiece(&for_piece, choice->side, p1, p2, &piece) == 0) {
            // The old fill goes only after both outlines have been worked out, so a failed cut or
            // a missed line leaves the drawing as it was.
            acdbEntDel(fill);
            FillContourStratum(layer, number, flipped, &kept, group, layer_name, elevation);
            FillContourStratum(layer, number, flipped, &piece, group, layer_name, elevation);
            answer = 0;
        }
        ContourFree(&for_piece);
    }
    ContourFree(&kept);
    ContourFree(&piece);
    return answer;
}

int ExtendArcBandToLine(const double* p1, const double* p2, const ads_name ent, const double* start,
                        const double* middle, const double* end, const boundary_record& values, int colour,
                        const wchar_t* linetype, const wchar_t* layer, const wchar_t* group, double elevation) {
    const arc_cut_choice* choice = ArcCutChoice(group);
    if (!choice) return -1;
    double radial[3], kept_middle[3];
    int keeps_end = 0;
    if (ArcCutAt(start, middle, end, choice->point, choice->side, radial, kept_middle, &keeps_end) != 0) return -1;
    const double* kept_end = keeps_end ? end : start;
    circle c{};
    double angle = 0, q[3], t[3], d[3];
    // The arc is passed from its surviving end to the cut. Run that way its turning differs from
    // the side, so the angle returned is that of the radial point.
    if (!ArcEndAngle(kept_end, kept_middle, radial, choice->side, &c, &angle)) return -1;
    OnCircle(c, angle, q);
    TangentDirection(angle, choice->side, d);
    if (!RayToLine(q, d, p1, p2, t)) return -1;
    acdbEntDel(ent);
    // The arc goes in with 1 and its middle point, the straight tangent piece with 0 and no
    // middle.
    FillBandStratum(1, kept_end, kept_middle, radial, group, elevation, linetype, layer, colour, values);
    FillBandStratum(0, q, nullptr, t, group, elevation, linetype, layer, colour, values);
    return 0;
}
