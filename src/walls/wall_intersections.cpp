// Crossings of the plan members of two walls, and plan members cut at two points.
#include "walls/wall_intersections.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <numbers>
#include <utility>
#include <vector>

#include "ads.h"
#include "support/alerts.h"
#include "support/coordinates.h"
#include "support/entity_data.h"
#include "support/err.h"
#include "support/messages.h"
#include "support/part_recording.h"
#include "support/plan_geometry.h"
#include "support/tile_sets.h"
#include "support/wall_pieces.h"
#include "toolkit/plane_math.h"
#include "toolkit/shared_services.h"
#include "walls/cut_engine.h"
#include "walls/draw_segment.h"
#include "walls/segment_record.h"
#include "walls/wall_params.h"
#include "walls/wall_points.h"

namespace {

// In radians, since it is compared with angles only. The length it stands for along an arc
// therefore grows with the radius: at radius 5000 it is 0.5 drawing units.
constexpr double kTolerance = 0.0001;
constexpr double kTwoPi = 2 * std::numbers::pi;

// A plan member as FindIntersect reads it.
struct plan_member {
    // Both halves stay 0 for an entity that may not be crossed. FindIntersect also clears them
    // itself, and then uses the entry for its group alone.
    ads_name ent{0, 0};
    bool right = false;  // PL1
    bool arc = false;
    wall_piece piece{};  // a line: p[0], p[1]; an arc: p[2] the centre, p[3] radius, start and end angle
    wchar_t group[kPartNameSize] = L"";
};

// True only for the side lines, codes LL1 and PL1. An entity that ReadWallPiece reads but that has
// another code gives false with its group already filled in, which FindIntersect needs for its
// same-wall test. An entity it does not read as a plan member leaves the group empty.
bool ReadPlanMember(const ads_name ent, plan_member* m) {
    wchar_t code[kPartCodeSize] = L"";
    std::int16_t mask = 0;
    if (ReadWallPiece(ent, &m->piece, code, &mask) != 1) return false;
    m->ent[0] = ent[0];
    m->ent[1] = ent[1];
    m->right = std::wcscmp(code, L"PL1") == 0;
    m->arc = std::wcscmp(JGetEntString(ent, nullptr, RTDXF0), L"ARC") == 0;
    std::wcscpy(m->group, L"$*");
    JGetEntString(ent, m->group, 1000);
    return std::wcscmp(code, L"LL1") == 0 || m->right;
}

// Tests the direction from the centre only, not the distance, so the point must already lie on the
// arc's circle.
bool OnArc(const plan_member& m, const ads_point p) {
    const double angle = JAngleOf(m.piece.p[2], p);
    return IsAngleInRange(angle, m.piece.p[3][1], m.piece.p[3][2], -1);
}

// The crossings of two members (at most one is kept).
bool Cross(const plan_member& a, const plan_member& b, std::int16_t flags, ads_point out) {
    // The flags that hold a crossing to the members' own length act here alone, where both members
    // are lines. Once an arc is involved they are not looked at.
    if (!a.arc && !b.arc) {
        const short on_a = flags & CROSS_ON_FIRST, on_b = flags & CROSS_ON_SECOND;
        return JIntersSegments(a.piece.p[0], a.piece.p[1], b.piece.p[0], b.piece.p[1], &on_a, &on_b, out) == RTNORM;
    }
    ads_point x1, x2;
    int n = 0;
    if (a.arc && b.arc) {
        n = CircleCircleInters(a.piece.p[2], a.piece.p[3][0], b.piece.p[2], b.piece.p[3][0], x1, x2);
    } else {
        const plan_member& arc = a.arc ? a : b;
        const plan_member& line = a.arc ? b : a;
        n = CircleLineInters(arc.piece.p[2], arc.piece.p[3][0], line.piece.p[0], line.piece.p[1], x1, x2);
    }
    if (n == 1) {
        SetPoint(out, x1[0], x1[1], 0);
        return true;
    }
    if (n != 2) return false;
    // Two crossings are sifted by the arcs' angle ranges, and a line sets no condition here. If
    // both points fit, x1 wins because it is tried first.
    auto fits = [&](const ads_point p) { return (!a.arc || OnArc(a, p)) && (!b.arc || OnArc(b, p)); };
    for (const double* x : {static_cast<const double*>(x1), static_cast<const double*>(x2)}) {
        if (!fits(x)) continue;
        SetPoint(out, x[0], x[1], 0);
        return true;
    }
    return false;
}

// The meaning of the pair depends on the member: two end points for a line, but the centre and
// then radius, start angle and end angle for an arc. Whoever reads the pair must know which it is,
// so FindIntersect carries arc flags beside each crossing.
void Geometry(const plan_member& m, ads_point first, ads_point second) {
    CopyPoint(m.arc ? m.piece.p[2] : m.piece.p[0], first);
    CopyPoint(m.arc ? m.piece.p[3] : m.piece.p[1], second);
}

// The distance from the point to the nearer end of a member of a crossing record.
double NearerEnd(const ads_point first, const ads_point second, bool arc, const ads_point p) {
    if (!arc) return std::fmin(PlanDistance(first, p), PlanDistance(second, p));
    ads_point a, b;
    PolarPoint(first, second[1], second[0], a);
    PolarPoint(first, second[2], second[0], b);
    return std::fmin(PlanDistance(a, p), PlanDistance(b, p));
}

bool IsArc(const ads_name ent) { return std::wcscmp(JGetEntString(ent, nullptr, RTDXF0), L"ARC") == 0; }

// The entity's whole data list with its xdata, to be made again with changed groups.
resbuf* CopyEntity(const ads_name ent) {
    resbuf all{nullptr, RTSTR, {}};
    all.resval.rstring = const_cast<wchar_t*>(L"*");
    return acdbEntGetX(ent, &all);
}

// Gives the first group of that code and stops at -3, where the xdata begins, so the setters below
// change entity data only. A null list gives null, which makes those setters do nothing.
resbuf* FindGroup(resbuf* list, int code) {
    for (resbuf* rb = list; rb; rb = rb->rbnext) {
        if (rb->restype == -3) return nullptr;
        if (rb->restype == code) return rb;
    }
    return nullptr;
}

// A group set in the list, or inserted after the layer when the list lacks it.
resbuf* GroupOf(resbuf* list, int code) {
    if (resbuf* rb = FindGroup(list, code)) return rb;
    resbuf* layer = FindGroup(list, 8);
    if (!layer) return nullptr;
    resbuf* rb = acutNewRb(code);
    rb->rbnext = layer->rbnext;
    layer->rbnext = rb;
    return rb;
}

// The code works in UCS while lines and faces store their points in WCS, so each point is
// converted on its way into the list. A point group the list lacks is not added.
void SetListPoint(resbuf* list, int code, const ads_point ucs) {
    if (resbuf* rb = FindGroup(list, code)) UcsToWcs(ucs, rb->resval.rpoint);
}

void SetListReal(resbuf* list, int code, double value) {
    if (resbuf* rb = GroupOf(list, code)) rb->resval.rreal = value;
}

void SetListShort(resbuf* list, int code, int value) {
    if (resbuf* rb = GroupOf(list, code)) rb->resval.rint = static_cast<short>(value);
}

// The list owns its strings, so the old one is freed and a copy put in, which acutRelRb later
// releases. False means there was no place for the group or no memory for the copy.
bool SetListText(resbuf* list, int code, const wchar_t* text) {
    resbuf* rb = GroupOf(list, code);
    if (!rb) return false;
    std::free(rb->resval.rstring);
    rb->resval.rstring = ::wcsdup(text);
    return rb->resval.rstring != nullptr;
}

// The entity's name is asked for only after a successful make, as acdbEntLast would otherwise
// return some earlier entity.
bool MakeFrom(resbuf* list, ads_name made) { return acdbEntMake(list) == RTNORM && acdbEntLast(made) == RTNORM; }

// The joint line or arc across the opening: the colour, the wall's linetype and, when asked, the lineweight.
void MakeMiddle(resbuf* list, std::int16_t colour, std::int16_t use_lineweight, std::int16_t lineweight) {
    SetListShort(list, 62, colour);
    if (use_lineweight) SetListShort(list, 370, lineweight);
    // An empty linetype leaves the member's own in place. If the name cannot be set, the error is
    // reported and the line is still made.
    if (wall_params.linetype[0] && !SetListText(list, 6, wall_params.linetype))
        ERR_AT(ERR_NORMAL, L"Unable add line name to entity!");
    ads_name made;
    if (MakeFrom(list, made)) JSetEntShort(made, 62, colour);
}

// A face between the bottom points a, b with the tops above them, and the edge flags.
void MakeFacePiece(resbuf* list, const ads_point a, const ads_point b, const ads_point b_top, const ads_point a_top,
                   std::int16_t edges) {
    SetListPoint(list, 10, a);
    SetListPoint(list, 11, b);
    SetListPoint(list, 12, b_top);
    SetListPoint(list, 13, a_top);
    SetListShort(list, 70, edges);
    ads_name made;
    MakeFrom(list, made);
}

// The point of the side's top over a bottom point, along the face a-b with the tops ta above a and tb above b.
void PointOnFace(const wall_piece& face, double t, ads_point bottom, ads_point top) {
    for (int k = 0; k < 3; ++k) {
        bottom[k] = face.p[0][k] + t * (face.p[1][k] - face.p[0][k]);
        top[k] = face.p[3][k] + t * (face.p[2][k] - face.p[3][k]);
    }
}

// Where the ray from the centre at the angle cuts the facet's chord: its parameter along the chord.
double ChordParameter(const wall_piece& face, const ads_point centre, double angle) {
    ads_point far;
    PolarPoint(centre, angle, 1, far);
    ads_point x;
    double t = 0, u = 0;
    if (LineInters2D(face.p[0], face.p[1], centre, far, x, t, u) != 3) return 0;
    return t;
}

}  // namespace

// Returns a mask of the filled slots in out, or -1 after a message when both sets hold members of
// the same wall. All crossings are collected before out is written, so -1 leaves it untouched, and
// slots whose bit is clear keep what they held.
std::int16_t FindIntersect(const ads_name plan1, const ads_name plan2, const ads_point pick, wall_crossing out[4],
                           std::int16_t flags) {
    long n1 = 0, n2 = 0;
    if (acedSSLength(plan1, &n1) != RTNORM) n1 = 0;
    if (acedSSLength(plan2, &n2) != RTNORM) n2 = 0;
    // The second set is read once up front, because each member of the first is compared with all
    // of it.
    std::vector<plan_member> second;
    for (long j = 0; j < n2; ++j) {
        ads_name ent;
        plan_member u;
        if (acedSSName(plan2, j, ent) != RTNORM) continue;
        const bool counts = ReadPlanMember(ent, &u);
        // An entity of another code can still show that both sets belong to one wall, so it stays
        // in the list. The zeroed name keeps it from being crossed.
        if (!counts) u.ent[0] = u.ent[1] = 0;  // only its group is compared
        second.push_back(u);
    }
    // A crossing with what its record does not hold: which members are arcs, needed to read the
    // geometry, and which are right sides, needed to choose the slot.
    struct found {
        wall_crossing c;
        bool arc1, arc2, right1, right2;
    };
    std::vector<found> crossings;
    for (long i = 0; i < n1; ++i) {
        ads_name ent;
        plan_member m;
        if (acedSSName(plan1, i, ent) != RTNORM || !ReadPlanMember(ent, &m)) continue;
        for (const plan_member& u : second) {
            if (m.group[0] == L'$' && std::wcscmp(u.group, m.group) == 0) {
                ShowError(HGetMessage(2, 2759), nullptr);
                return -1;
            }
            if (!u.ent[0] && !u.ent[1]) continue;
            found f{};
            if (!Cross(m, u, flags, f.c.point)) continue;
            f.c.member1[0] = m.ent[0], f.c.member1[1] = m.ent[1];
            f.c.member2[0] = u.ent[0], f.c.member2[1] = u.ent[1];
            Geometry(m, f.c.geometry1a, f.c.geometry1b);
            Geometry(u, f.c.geometry2a, f.c.geometry2b);
            f.arc1 = m.arc, f.arc2 = u.arc, f.right1 = m.right, f.right2 = u.right;
            crossings.push_back(f);
        }
    }
    std::int16_t mask = 0;
    bool arc_of[4][2] = {};
    for (const found& f : crossings) {
        // One slot for each pairing of sides. A PL1 member of the first wall with an LL1 member of
        // the second gives k = 2, reported as mask bit 4.
        const int k = 2 * f.right1 + f.right2;
        wall_crossing& slot = out[k];
        if (!(mask & (1 << k))) {
            slot = f.c;
            arc_of[k][0] = f.arc1, arc_of[k][1] = f.arc2;
            mask = static_cast<std::int16_t>(mask | (1 << k));
        } else if (SameInPlan(slot.point, f.c.point)) {
            // Several pieces of one side can meet in the same point. The member with an end
            // nearest to it is kept, and the two walls are decided apart, so the slot may end up
            // with members from two different crossings.
            if (NearerEnd(f.c.geometry1a, f.c.geometry1b, f.arc1, slot.point) <
                NearerEnd(slot.geometry1a, slot.geometry1b, arc_of[k][0], slot.point)) {
                slot.member1[0] = f.c.member1[0], slot.member1[1] = f.c.member1[1];
                CopyPoint(f.c.geometry1a, slot.geometry1a);
                CopyPoint(f.c.geometry1b, slot.geometry1b);
                arc_of[k][0] = f.arc1;
            }
            // The same choice for the second wall. The arc flag has to change together with the
            // geometry, or the next comparison would read it the wrong way.
            if (NearerEnd(f.c.geometry2a, f.c.geometry2b, f.arc2, slot.point) <
                NearerEnd(slot.geometry2a, slot.geometry2b, arc_of[k][1], slot.point)) {
                slot.member2[0] = f.c.member2[0], slot.member2[1] = f.c.member2[1];
                CopyPoint(f.c.geometry2a, slot.geometry2a);
                CopyPoint(f.c.geometry2b, slot.geometry2b);
                arc_of[k][1] = f.arc2;
            }
        } else if (f.arc1 && arc_of[k][0] && PlanDistance(f.c.point, pick) < PlanDistance(slot.point, pick)) {
            slot = f.c;
            arc_of[k][0] = f.arc1, arc_of[k][1] = f.arc2;
        }
    }
    return mask;
}

// Drops a perpendicular from p onto the endless line through a and b: 0 at a, 1 at b, below 0 or
// above 1 past the ends. For a (0,0), b (10,0) and p (3,4) it gives 0.3. It also gives 0 when no
// foot is found, so a 0 is not proof that p is level with a.
double FractionAlongLine(const ads_point a, const ads_point b, const ads_point p) {
    ads_point ray, x;
    double t = 0, u = 0;
    PolarPoint(p, JAngleOf(a, b) + std::numbers::pi / 2, 1, ray);
    return LineInters2D(a, b, p, ray, x, t, u) == 3 ? t : 0;
}

// Only a point past an end is moved, and then in x and y alone, keeping its z. A point beside the
// line whose foot falls between the ends stays where it is and is not projected.
void MoveOntoLine(const ads_point a, const ads_point b, ads_point p) {
    const double t = FractionAlongLine(a, b, p);
    if (t >= 0 && t <= 1) return;
    const double* end = t < 0 ? a : b;
    p[0] = end[0];
    p[1] = end[1];
}

// Gives the parts of a-b that lie beyond p or q, at most two, each running in the direction from a
// to b. With p at 0, q at 10, a at -2 and b at 12 along one line, they are -2 to 0 and 10 to 12.
// If a and b both lie past the same end, the whole a-b is the one stretch.
int StretchesPastEnds(const ads_point p, const ads_point q, const ads_point a, const ads_point b, ads_point from[2],
                      ads_point to[2]) {
    // 1 past p, 2 past q, 0 on the line.
    auto where = [&](const ads_point x) {
        const double t = FractionAlongLine(p, q, x);
        // A point that coincides with an end counts as on the line, so rounding does not produce a
        // stretch of no length.
        if (t < 0 && !SameInPlan(x, p)) return 1;
        return t > 1 && !SameInPlan(x, q) ? 2 : 0;
    };
    const int where_a = where(a), where_b = where(b);
    int n = 0;
    for (const auto& [beyond, end] : {std::pair{1, p}, std::pair{2, q}}) {
        if (where_a != beyond && where_b != beyond) continue;
        // An end point of a-b that is not past this end of the line is replaced by that end, which
        // cuts the stretch off where the line begins.
        CopyPoint(where_a == beyond ? a : end, from[n]);
        CopyPoint(where_b == beyond ? b : end, to[n]);
        ++n;
    }
    return n;
}

// Replaces the line, and the face over it when faces are in use, by the pieces on either side of
// a-b, and can put a joint line across the gap. The early returns come before anything is deleted,
// so a member that cannot be read leaves the drawing as it was.
void SplitLineMember(const ads_name line, const ads_name face, const ads_point a, const ads_point b,
                     std::int16_t make_middle, std::int16_t colour, std::int16_t edge_mode, std::int16_t wall_mode,
                     std::int16_t use_lineweight, std::int16_t lineweight) {
    // Set up before the first piece is made and used after the last, so that AddToPart at the end
    // can put the new pieces into the wall's part.
    const new_entities_marker mark(a);
    ads_point p10, p11;
    if (JGetEntPoint(line, nullptr, 10, p10) != RTNORM || JGetEntPoint(line, nullptr, 11, p11) != RTNORM) return;
    // Either mode at -3 means plan only, and the face may also be null or a zero name. In these
    // cases the face is neither read nor deleted.
    const bool faces = wall_params.wall_mode != -3 && wall_mode != -3 && face && (face[0] || face[1]);
    wall_piece f{};
    std::int16_t edges = 0;
    wchar_t code[kPartCodeSize];
    if (faces && ReadWallPiece(face, &f, code, &edges) != 0) return;
    wchar_t group[kPartNameSize] = L"$*";
    JGetEntString(line, group, 1000);
    // Both lists and the group are read while the entities still exist, as the pieces are made
    // from these copies after the deletion.
    resbuf* line_list = CopyEntity(line);
    resbuf* face_list = faces ? CopyEntity(face) : nullptr;
    ZeroLineList(line, 3);
    acdbEntDel(line);
    if (faces) acdbEntDel(face);

    ads_point A, B;
    CopyPoint(a, A);
    CopyPoint(b, B);
    // From here A is the cut nearer group 10. On a line from 0 to 10 with a at 7 and b at 4, A is
    // 4 and B is 7: the pieces are 0 to 4 and 7 to 10, and the joint line is 4 to 7.
    if (PlanDistance(A, p10) > PlanDistance(B, p10)) std::swap(A, B);
    // A stretch reaching past the line's end opens it up to that end: nothing is made beyond it.
    MoveOntoLine(p10, p11, A);
    MoveOntoLine(p10, p11, B);
    ads_name made;
    // No piece is made where the cut falls on the line's end, which would leave a line without
    // length.
    if (!SameInPlan(p10, A)) {
        SetListPoint(line_list, 10, p10);
        SetListPoint(line_list, 11, A);
        MakeFrom(line_list, made);
    }
    if (!SameInPlan(B, p11)) {
        SetListPoint(line_list, 10, B);
        SetListPoint(line_list, 11, p11);
        MakeFrom(line_list, made);
    }
    if (faces) {
        // The face may run either way along the line.
        ads_point fa, fb;
        CopyPoint(A, fa);
        CopyPoint(B, fb);
        if (PlanDistance(fa, f.p[0]) > PlanDistance(fb, f.p[0])) std::swap(fa, fb);
        ads_point at_a, top_a, at_b, top_b;
        PointOnFace(f, FractionAlongLine(f.p[0], f.p[1], fa), at_a, top_a);
        PointOnFace(f, FractionAlongLine(f.p[0], f.p[1], fb), at_b, top_b);
        // Both bits must be set to hide the upright edges at the opening. Bit 2 then goes to the
        // piece before it and bit 8 to the piece after it, each being the edge that faces the gap.
        // Flags the face already had are kept.
        const bool hide = (edge_mode & 6) == 6;
        if (!SameInPlan(f.p[0], at_a))
            MakeFacePiece(face_list, f.p[0], at_a, top_a, f.p[3], static_cast<std::int16_t>(edges | (hide ? 2 : 0)));
        if (!SameInPlan(at_b, f.p[1]))
            MakeFacePiece(face_list, at_b, f.p[1], f.p[2], top_b, static_cast<std::int16_t>(edges | (hide ? 8 : 0)));
    }
    if (make_middle == 1) {
        SetListPoint(line_list, 10, A);
        SetListPoint(line_list, 11, B);
        MakeMiddle(line_list, colour, use_lineweight, lineweight);
    }
    acutRelRb(line_list);
    acutRelRb(face_list);
    mark.AddToPart(group);
}

// Returns 0 when the arc is split, -1 when the entity is no plan arc, a cut lies off it or its
// tile sets cannot be read, and 1 after a message when the cuts do not fall within facets. For -1
// and 1 neither the drawing nor s is changed. The order of a and b does not matter.
std::int16_t SplitArcMember(const ads_name arc, seg_data* s, const ads_point a, const ads_point b,
                            std::int16_t make_middle, std::int16_t colour, std::int16_t edge_mode,
                            std::int16_t wall_mode, std::int16_t use_lineweight, std::int16_t lineweight) {
    wall_piece c{};
    wchar_t code[kPartCodeSize] = L"";
    std::int16_t unused = 0;
    if (ReadWallPiece(arc, &c, code, &unused) != 1 || !IsArc(arc)) return -1;
    const double* centre = c.p[2];
    const double start = c.p[3][1];
    double end = c.p[3][2];
    // Angles are unrolled so that they rise from start to end even across zero. An arc from 5.5 to
    // 1.0 becomes 5.5 to 7.283, and a cut at 0.5 becomes 6.783, between the two.
    if (end < start) end += kTwoPi;
    auto angle_on_arc = [&](const ads_point p) {
        double angle = JAngleOf(centre, p);
        while (angle < start - kTolerance) angle += kTwoPi;
        // A cut at either end of the arc is brought just inside it, so rounding cannot make it
        // count as lying off the arc.
        if (std::fabs(angle - start) < kTolerance) angle = start + kTolerance;
        if (std::fabs(angle - end) < kTolerance) angle = end - kTolerance;
        return angle;
    };
    double ta = angle_on_arc(a), tb = angle_on_arc(b);
    if (ta > tb) std::swap(ta, tb);
    // A point ahead of the start has been raised by a full turn and so lands past the end. On an
    // arc from 0 to 1, a cut at 6 is refused here.
    if (ta > end || tb > end) return -1;

    bool plan_only = wall_params.wall_mode == -3 || wall_mode == -3;
    // One straight face of the curved wall with the angles of its two ends, unrolled like the
    // arc's and ordered so that from is not above to.
    struct facet {
        ads_name ent;
        wall_piece piece;
        std::int16_t edges;
        double from, to;
    };
    std::vector<facet> facets;
    tile_sets sets{};
    // Kept apart from plan_only, which can still turn true after the sets were read. The sets must
    // be freed on the later exits in that case too.
    bool sets_read = false;
    if (!plan_only) {
        if (JGetEntTileSets(arc, &sets) != RTNORM) return -1;
        sets_read = true;
        long n = 0;
        acedSSLength(sets.set[TILE_FACE], &n);
        for (long i = 0; i < n; ++i) {
            facet f{};
            wchar_t face_code[kPartCodeSize] = L"";
            if (acedSSName(sets.set[TILE_FACE], i, f.ent) != RTNORM) continue;
            // Only faces whose code begins with the same letter as the arc's are taken.
            if (ReadWallPiece(f.ent, &f.piece, face_code, &f.edges) != 0 || face_code[0] != code[0]) continue;
            f.from = JAngleOf(centre, f.piece.p[0]);
            f.to = JAngleOf(centre, f.piece.p[1]);
            if (f.from < start - kTolerance) f.from += kTwoPi;
            if (f.to < start - kTolerance) f.to += kTwoPi;
            // Bottom and top corners are exchanged in pairs, so each top stays above its bottom.
            // Turning the face round also trades its second and fourth edges, so their flags must
            // change places.
            if (f.from > f.to) {
                std::swap(f.from, f.to);
                for (int k = 0; k < 3; ++k) std::swap(f.piece.p[0][k], f.piece.p[1][k]);
                for (int k = 0; k < 3; ++k) std::swap(f.piece.p[2][k], f.piece.p[3][k]);
                SwapMaskBits(&f.edges, 1, 3);
            }
            facets.push_back(f);
        }
        // A wall without matching faces is handled like a plan-only one, instead of failing the
        // facet test below.
        if (facets.empty()) plan_only = true;
    }
    auto inside = [&](double t) { return t >= ta - kTolerance && t <= tb + kTolerance; };
    bool before = false, after = false;
    // Each cut needs a facet that reaches past it on both sides. With facets 0 to 0.2 and 0.2 to
    // 0.4, cuts at 0.1 and 0.3 pass, while a cut at 0.2 falls on the joint and is refused.
    for (const facet& f : facets) {
        if (f.to > ta + kTolerance && f.from < ta - kTolerance) before = true;
        if (f.from < tb - kTolerance && f.to > tb + kTolerance) after = true;
    }
    if (!(before && after) && !plan_only) {
        if (sets_read) JFreeTileSets(&sets);
        ShowError(HGetMessage(2, 2758), nullptr);
        return 1;
    }

    const new_entities_marker mark(a);
    wchar_t group[kPartNameSize] = L"$*";
    JGetEntString(arc, group, 1000);
    std::wcsncpy(s->group_app, group, kGroupAppSize - 1);
    s->group_app[kGroupAppSize - 1] = L'\0';
    // With this bit the plan arc stays whole and the facets are only divided at the cuts, so
    // nothing is taken out of the wall.
    const bool divide_only = edge_mode & 8;
    if (!divide_only) {
        resbuf* list = CopyEntity(arc);
        acdbEntDel(arc);
        // Only writes the angles into the shared list, and the call after it makes the entity. For
        // an arc from 0 to 2 cut at 0.5 and 1.2 the pieces are 0 to 0.5 and 1.2 to 2, with the
        // joint arc 0.5 to 1.2 last because MakeMiddle changes the list.
        auto make_arc = [&](double from, double to) {
            double f = from, t = to;
            JTransAngle(f, 0, &f);
            JTransAngle(t, 0, &t);
            SetListReal(list, 50, f);
            SetListReal(list, 51, t);
        };
        ads_name made;
        if (ta - start > kTolerance) make_arc(start, ta), MakeFrom(list, made);
        if (end - tb > kTolerance) make_arc(tb, end), MakeFrom(list, made);
        if (make_middle == 1) make_arc(ta, tb), MakeMiddle(list, colour, use_lineweight, lineweight);
        acutRelRb(list);
    }
    const bool hide = (edge_mode & 6) == 6;
    for (const facet& f : facets) {
        const bool start_in = inside(f.from), end_in = inside(f.to);
        const bool holds_a = f.from < ta - kTolerance && f.to > ta + kTolerance;
        const bool holds_b = f.from < tb - kTolerance && f.to > tb + kTolerance;
        // Facets that do not reach the opening stay as they are. One lying wholly between the cuts
        // is deleted further down with nothing made in its place, unless the wall is only being
        // divided.
        if (!start_in && !end_in && !holds_a && !holds_b) continue;
        if (start_in && end_in && divide_only) continue;
        resbuf* list = CopyEntity(f.ent);
        acdbEntDel(f.ent);
        ads_point bottom_a, top_a, bottom_b, top_b;
        // Both points are computed for each facet reached, but a point is used only if the facet
        // holds that cut, since otherwise it would lie off the facet.
        PointOnFace(f.piece, ChordParameter(f.piece, centre, ta), bottom_a, top_a);
        PointOnFace(f.piece, ChordParameter(f.piece, centre, tb), bottom_b, top_b);
        const auto& p = f.piece.p;
        if (holds_a) {
            MakeFacePiece(list, p[0], bottom_a, top_a, p[3], static_cast<std::int16_t>(f.edges | (hide ? 2 : 0)));
            // The caller gets the opening's corners through s: 0 and 4 are bottom and top at the
            // lower cut angle, 1 and 5 those at the higher one.
            CopyPoint(bottom_a, s->corner[0]);
            CopyPoint(top_a, s->corner[4]);
        }
        if (holds_b) {
            MakeFacePiece(list, bottom_b, p[1], p[2], top_b, static_cast<std::int16_t>(f.edges | (hide ? 8 : 0)));
            CopyPoint(bottom_b, s->corner[1]);
            CopyPoint(top_b, s->corner[5]);
        }
        if (divide_only) {
            // The facet between the cuts stays, divided at them.
            const double* from = holds_a ? bottom_a : p[0];
            const double* from_top = holds_a ? top_a : p[3];
            const double* to = holds_b ? bottom_b : p[1];
            const double* to_top = holds_b ? top_b : p[2];
            MakeFacePiece(list, from, to, to_top, from_top, f.edges);
        }
        acutRelRb(list);
    }
    s->direction = JAngleOf(s->corner[0], s->corner[1]);
    if (sets_read) JFreeTileSets(&sets);
    mark.AddToPart(group);
    return 0;
}

// Sorts indices and leaves the points in place. Equal distances keep their index order because the
// comparison is strict: distances 5, 2, 9, 2 give the order 1, 3, 0, 2.
void SortPointsByDistance(const ads_point points[4], const ads_point reference, std::int16_t order[4]) {
    double d[4];
    for (std::int16_t i = 0; i < 4; ++i) {
        order[i] = i;
        d[i] = PlanDistance(points[i], reference);
    }
    for (int i = 1; i < 4; ++i) {
        for (int j = i; j > 0 && d[order[j]] < d[order[j - 1]]; --j) std::swap(order[j], order[j - 1]);
    }
}
