// Corners between consecutive segments: mitres, step segments and the update of drawn entities.
#include "walls/corners.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <initializer_list>
#include <numbers>
#include <string>

#include "ads.h"
#include "support/coordinates.h"
#include "support/entity_data.h"
#include "support/messages.h"
#include "support/part_recording.h"
#include "support/plan_geometry.h"
#include "support/prompts.h"
#include "support/value_helpers.h"
#include "toolkit/plane_math.h"
#include "toolkit/shared_services.h"
#include "walls/arc_facets.h"
#include "walls/draw_segment.h"
#include "walls/segment_record.h"
#include "walls/wall_params.h"
#include "walls/wall_points.h"

std::int16_t step_pending = 0;

namespace {

constexpr double kTolerance = 0.0001;
constexpr std::int16_t kTopBottomEdges = 10;

ads_point remembered_crossing{0, 0, 0};
bool crossing_remembered = false;

bool IsArc(const seg_data* s) { return s->flags & SEG_ARC; }
double Top(const seg_data* s) { return s->height + s->base; }

void AddBits(std::int16_t* word, int bits) { *word = static_cast<std::int16_t>(*word | bits); }
void AddPending(int bits) { step_pending = static_cast<std::int16_t>(step_pending + bits); }

// The nearer of two points to p; equal distances take the second.
const double* Nearer(const ads_point a, const ads_point b, const ads_point p) {
    return PlanDistance(a, p) < PlanDistance(b, p) ? a : b;
}

// The step end-face bits of a corner by the tops and bases: the first pair of bits for the higher top of p or s,
// the second for the higher base of s or p.
void EndFaceBits(const seg_data* s, const seg_data* p, int p_top, int s_top, int s_base, int p_base) {
    if (Top(p) - Top(s) > kTolerance) AddPending(p_top);
    if (Top(s) - Top(p) > kTolerance) AddPending(s_top);
    if (s->base - p->base > kTolerance) AddPending(s_base);
    if (p->base - s->base > kTolerance) AddPending(p_base);
}

// The user's choice of the step at a turn where the heights (or bases) differ: 1 after p, 2 before s, 4 none.
int AskStep(const seg_data* s, const seg_data* p) {
    const bool heights = std::fabs(s->height - p->height) > kTolerance;
    std::wstring keywords = HGetMessage(2, heights ? 2413 : 2408);
    keywords += JRealToStr(heights ? p->height : p->base, GetLinPrec());
    keywords += L" ";
    keywords += HGetMessage(2, heights ? 2414 : 2409);
    wchar_t second[64];
    std::wcsncpy(second, JRealToStr(heights ? s->height : s->base, GetLinPrec()), 63);
    second[63] = L'\0';
    keywords += JTrimSpaces(second);
    wchar_t def[kPromptSize];
    std::wcsncpy(def, HGetMessage(1, 1), kPromptSize - 1);
    def[kPromptSize - 1] = L'\0';
    PromptLine(def, keywords.c_str(), HGetMessage(2, 2412), 1);
    acedInitGet(0, KwordList(HGetMessage(2, 2415)));
    wchar_t answer[kInputTextMax] = L"";
    if (acedGetKword(L"", answer) != RTNORM) return 4;
    if (std::wcscmp(answer, HGetMessage(2, 2418)) == 0) return 1;
    if (std::wcscmp(answer, HGetMessage(2, 2417)) == 0) return 2;
    return 4;
}

// A step segment in the slot after the current one (k counts the steps of this corner); null when the table is full.
seg_data* NewStepSegment(const seg_data* from, int k) {
    const int slot = seg_table.current + k;
    if (slot < 0 || slot >= kSegTableSize) return nullptr;
    FreeSegment(&seg_table.slots[slot]);
    auto* step = static_cast<seg_data*>(std::malloc(sizeof(seg_data)));
    if (!step) return nullptr;
    *step = *from;
    // The step draws only its corners: it owns no facets and no selection set of the record it copies.
    step->flags = static_cast<std::int16_t>(step->flags & ~(SEG_ARC | SEG_LINEAR_HEIGHT));
    step->facet_count = 0;
    for (auto& f : step->facets) f = nullptr;
    step->sel_set[0] = step->sel_set[1] = 0;
    step->index = static_cast<std::int16_t>(slot);
    step->direction = 1.5 * from->direction;
    seg_table.slots[slot] = step;
    return step;
}

// The straight segment's face lines, each through its corners moving and other, cut at the arc segment's faces: the
// moving corner takes the crossing, and the arc's corner at the joint too when asked.
void CutLineAtArc(seg_data* line, int moving, int other, seg_data* arc, int arc_corner, bool arc_takes) {
    for (const int side : {0, 2}) {
        ads_point x;
        CopyPoint(line->corner[side + moving], x);
        const double radius = side == 0 ? arc->left_radius : arc->right_radius;
        if (IntersectLineWithArcSegment(x, line->corner[side + other], radius, arc) != RTNORM) continue;
        SetPlan(line->corner[side + moving], x);
        if (arc_takes) SetPlan(arc->corner[side + arc_corner], x);
    }
}

// Mitres the faces of s and p (bottom corners in plan).
void Mitre(seg_data* s, seg_data* p) {
    ads_point* c = s->corner;
    ads_point* q = p->corner;
    if (IsArc(s) && IsArc(p)) {
        const bool left_first = PlanDistance(c[0], s->start) <= PlanDistance(c[2], s->start) + kTolerance;
        for (const int side : {left_first ? 0 : 2, left_first ? 2 : 0}) {
            const double rs = side == 0 ? s->left_radius : s->right_radius;
            const double rp = side == 0 ? p->left_radius : p->right_radius;
            ads_point x;
            if (IntersectArcSegments(rs, s, rp, p, side == (left_first ? 2 : 0), x) != RTNORM) continue;
            SetPlan(q[side + 1], x);
            SetPlan(c[side], x);
        }
        return;
    }
    if (IsArc(p)) {
        CutLineAtArc(s, 0, 1, p, 1, !(s->flags & SEG_ATTACHED_START));
        return;
    }
    if (IsArc(s)) {
        CutLineAtArc(p, 1, 0, s, 0, !(p->flags & SEG_ATTACHED_END));
        return;
    }
    const seg_data* slot =
        seg_table.current >= 0 && seg_table.current < kSegTableSize ? seg_table.slots[seg_table.current] : nullptr;
    const bool attached = slot && (slot->flags & (SEG_ATTACHED_START | SEG_ATTACHED_END));
    if (SameAngle(s->direction, p->direction) && !attached) return;
    for (const int side : {0, 2}) {
        ads_point along;
        const double* to = q[side + 1];
        if (SameInPlan(q[side], q[side + 1])) {
            PolarPoint(q[side], p->direction, 1, along);
            to = along;
        }
        ads_point x;
        if (JIntersSegments(q[side], to, c[side], c[side + 1], nullptr, nullptr, x) != RTNORM) continue;
        SetPlan(c[side], x);
        SetPlan(q[side + 1], x);
    }
}

void Flatten(seg_data* s, double* z) { FlattenSegmentBase(s, z); }

}  // namespace

void ResetCorners() {
    step_pending = 0;
    SetPoint(remembered_crossing, 0, 0, 0);
    crossing_remembered = false;
}

void JoinWallSegment(seg_data* s, seg_data* p, std::int16_t /*mode*/) {
    const double o = s->axis_offset, t = s->thickness;
    double t0 = t;
    if (s->flags & SEG_LINEAR_WIDTH) t0 = s->index > 0 && p ? p->thickness : seg_table.run_first[0];
    double left_start = o + t0 / 2, left_end = o + t / 2, right_start = o - t0 / 2, right_end = o - t / 2;
    if (wall_params.side == 0) left_start = o + t0, left_end = o + t, right_start = right_end = o;
    if (wall_params.side == 2) left_start = left_end = o, right_start = o - t0, right_end = o - t;
    const double a = s->direction + std::numbers::pi / 2;
    PolarPoint(s->start, a, left_start, s->corner[0]);
    PolarPoint(s->end, a, left_end, s->corner[1]);
    PolarPoint(s->start, a, right_start, s->corner[2]);
    PolarPoint(s->end, a, right_end, s->corner[3]);
    for (int k = 0; k < 4; ++k) s->corner[k][2] = s->base;
    if (s->index > 0 && p) {
        if (IsArc(p)) {
            RedrawPreviousArc(p, s);
        } else {
            SolveCorner(s, p);
            SetSegmentTopPoints(p, -1);
            if (SameAngle(p->direction, s->direction)) AddBits(&p->side_edges, 0x2 | 0x20);
            UpdateSegmentEnts(p);
        }
    } else if (s->flags & SEG_ATTACHED_START) {
        SolveCorner(s, &attach_start);
    }
    SetSegmentTopPoints(s, -1);
}

void SolveCorner(seg_data* s, seg_data* p) {
    double zs = 0, zp = 0;
    Flatten(s, &zs);
    Flatten(p, &zp);
    const bool turn = !SameAngle(s->direction, p->direction);
    int r = 0;
    const bool differ = std::fabs(s->height - p->height) > kTolerance || std::fabs(s->base - p->base) > kTolerance;
    if (!(s->flags & (SEG_LINEAR_HEIGHT | SEG_ATTACHED_START)) && !(p->flags & SEG_ATTACHED_END) && differ) {
        r = turn && !IsArc(s) && !IsArc(p) ? AskStep(s, p) : 4;
    } else if (turn) {
        const int both = SEG_ATTACHED_START | SEG_ATTACHED_END;
        if ((s->flags & both) != both && (p->flags & both) != both && (s->flags & SEG_LINEAR_HEIGHT)) {
            if (std::fabs(s->height - p->height) > kTolerance) r |= 2;
            if (std::fabs(p->corner[4][2] - p->corner[5][2]) > kTolerance) r |= 1;
        }
    }
    ads_point x[4];
    ads_point* c = s->corner;
    ads_point* q = p->corner;
    const int pairs[4][2] = {{0, 0}, {2, 2}, {0, 2}, {2, 0}};  // p side with s side: X1 ... X4
    for (int k = 0; k < 4; ++k) {
        const int ps = pairs[k][0], ss = pairs[k][1];
        if (JIntersSegments(q[ps], q[ps + 1], c[ss], c[ss + 1], nullptr, nullptr, x[k]) != RTNORM)
            CopyPoint(q[ps + 1], x[k]);
    }
    Mitre(s, p);
    int k = 0;
    if (r & 1) {
        seg_data* step = NewStepSegment(p, ++k);
        if (step) {
            AddPending(STEP_AFTER_PREVIOUS);
            SetPlan(step->corner[0], Nearer(x[0], x[2], q[0]));
            SetPlan(step->corner[2], Nearer(x[1], x[3], q[2]));
            SetPlan(q[1], step->corner[0]);
            SetPlan(q[3], step->corner[2]);
            step->height = s->flags & SEG_LINEAR_HEIGHT ? p->height : s->height;
            step->base = s->base;
            SetSegmentTopPoints(step, -1);
            if (!SameInPlan(step->corner[0], step->corner[1])) {
                step->side_edges = 0x20 | 0x80 | 0x8;
                AddBits(&p->side_edges, 0x2);
                AddBits(&s->side_edges, 0x80);
            } else {
                step->side_edges = 0x2 | 0x8 | 0x80;
                AddBits(&p->side_edges, 0x20);
                AddBits(&s->side_edges, 0x8);
            }
            DrawSegment(step, step->index);
            if (!(p->flags & SEG_LINEAR_HEIGHT))
                EndFaceBits(s, p, STEP_PREVIOUS_TOP_HIGHER, STEP_CURRENT_TOP_HIGHER, STEP_CURRENT_BASE_HIGHER,
                            STEP_PREVIOUS_BASE_HIGHER);
        }
    }
    if (r & 2) {
        seg_data* step = NewStepSegment(s, ++k);
        if (step) {
            AddPending(STEP_BEFORE_CURRENT);
            SetPlan(step->corner[1], Nearer(x[0], x[3], c[1]));
            SetPlan(step->corner[3], Nearer(x[1], x[2], c[3]));
            SetPlan(c[0], step->corner[1]);
            SetPlan(c[2], step->corner[3]);
            step->height = p->height;
            step->base = p->base;
            SetSegmentTopPoints(step, -1);
            if (!SameInPlan(step->corner[0], step->corner[1])) {
                step->side_edges = 0x20 | 0x80 | 0x2;
                AddBits(&s->side_edges, 0x8);
                AddBits(&p->side_edges, 0x20);
            } else {
                step->side_edges = 0x2 | 0x8 | 0x20;
                AddBits(&s->side_edges, 0x80);
                AddBits(&p->side_edges, 0x2);
            }
            DrawSegment(step, step->index);
            if (!(s->flags & SEG_LINEAR_HEIGHT))
                EndFaceBits(s, p, STEP_AT_CURRENT_PREVIOUS_TOP, STEP_AT_CURRENT_CURRENT_TOP,
                            STEP_AT_CURRENT_CURRENT_BASE, STEP_AT_CURRENT_PREVIOUS_BASE);
        }
    }
    if (r & 4)
        EndFaceBits(s, p, STEP_AT_CURRENT_PREVIOUS_TOP, STEP_AT_CURRENT_CURRENT_TOP, STEP_AT_CURRENT_CURRENT_BASE,
                    STEP_AT_CURRENT_PREVIOUS_BASE);
    SetSegmentBaseZ(s, zs);
    SetSegmentBaseZ(p, zp);
}

int IntersectLineWithArcSegment(ads_point x, const ads_point p, double radius, const seg_data* arc) {
    ads_point a, b;
    const int n = CircleLineInters(arc->centre, radius, x, p, a, b);
    if (n < 1) return RTERROR;
    const double* chosen = a;
    if (n == 2) {
        const double direction = JAngleOf(x, p);
        const double from = JAngleOf(arc->centre, arc->start), to = JAngleOf(arc->centre, arc->end);
        const bool between =
            arc->arc_dir == 1 ? IsAngleInRange(direction, to, from, -1) : IsAngleInRange(direction, from, to, -1);
        const double* near = between ? p : x;
        chosen = PlanDistance(a, near) < PlanDistance(b, near) ? a : b;
    }
    SetPlan(x, chosen);
    return RTNORM;
}

int IntersectArcSegments(double radius1, const seg_data* arc1, double radius2, const seg_data* arc2, std::int16_t keep,
                         ads_point out) {
    ads_point a, b;
    const int n = CircleCircleInters(arc1->centre, radius1, arc2->centre, radius2, a, b);
    if (n < 1) return RTERROR;
    if (n == 1) {
        CopyPoint(a, out);
        if (!keep) CopyPoint(a, remembered_crossing), crossing_remembered = true;
        return RTNORM;
    }
    if (keep && crossing_remembered) {
        CopyPoint(Nearer(a, b, remembered_crossing), out);
        SetPoint(remembered_crossing, 0, 0, 0);
        crossing_remembered = false;
        return RTNORM;
    }
    const double from = JAngleOf(arc1->centre, arc1->start), to = JAngleOf(arc1->centre, arc1->end);
    auto on_arc = [&](const ads_point q) {
        const double angle = JAngleOf(arc1->centre, q);
        return arc1->arc_dir == 1 ? IsAngleInRange(angle, to, from, -1) : IsAngleInRange(angle, from, to, -1);
    };
    const bool on_a = on_arc(a), on_b = on_arc(b);
    // A mitre point often lies just beyond the arc's start (the outer face of a turn): when neither crossing lies
    // on the arc, the one at the joint is taken rather than none, which would leave the faces apart.
    const double* chosen = on_a == on_b ? Nearer(a, b, arc1->start) : on_a ? a : b;
    CopyPoint(chosen, out);
    CopyPoint(chosen, remembered_crossing);
    crossing_remembered = true;
    return RTNORM;
}

void UpdateWallLine(const ads_name ent, const ads_point p1, const ads_point p2) {
    JSetEntPoints(ent, p1, p2);
    if (JComparePoints(p1, p2, 1) != 0) ZeroLineList(ent, 3);
}

void UpdateWallFace(const ads_name ent, const ads_point p1, const ads_point p2, const ads_point p3, const ads_point p4,
                    std::int16_t edges) {
    JSetEntCorners(ent, p1, p2, p3, p4, edges);
    if (!SameInPlan(p1, p2) && !SameInPlan(p3, p4)) ZeroLineList(ent, 3);
}

void UpdateSegmentEnts(seg_data* s) {
    const new_entities_marker marker(s->start);
    long n = 0;
    if (acedSSLength(s->sel_set, &n) != RTNORM) n = 0;
    const wchar_t* type = IsArc(s) ? ArcTypeCode() : wall_params.type_code;
    if (wall_params.wall_mode == -1) {
        for (long i = 0; i < n; ++i) {
            ads_name ent;
            if (acedSSName(s->sel_set, i, ent) != RTNORM) continue;
            if (JGetEntString(ent, L"QX_WW", 1000)[0] != L'M') continue;
            acedSSDel(ent, s->sel_set);
            acdbEntDel(ent);
            --n;
            if (IsArc(s)) {
                MakeArcWireOutline(s, s->layer);
            } else {
                MakeWireOutline(s, type, L"M1", s->layer, kWallWireCorners);
            }
            marker.AddToPart(s->group_app);
            break;
        }
    }
    ads_point w[8];
    for (int k = 0; k < 8; ++k) UcsToWcs(s->corner[k], w[k]);
    ads_point plan[4];
    for (int k = 0; k < 4; ++k) {
        ads_point flat;
        CopyPoint(s->corner[k], flat);
        flat[2] = 0;
        UcsToWcs(flat, plan[k]);
    }
    const std::int16_t left_edges = s->side_edges & 0xF, right_edges = (s->side_edges >> 4) & 0xF;
    for (long i = 0; i < n; ++i) {
        ads_name ent;
        if (acedSSName(s->sel_set, i, ent) != RTNORM) continue;
        const std::wstring code = JGetEntString(ent, L"QX_WW", 1000);
        if (wall_params.wall_mode != -3 && !IsArc(s)) {
            if (code == L"LP1") UpdateWallFace(ent, w[0], w[1], w[5], w[4], left_edges);
            if (code == L"PP1") UpdateWallFace(ent, w[2], w[3], w[7], w[6], right_edges);
            if (code == L"HP1") UpdateWallFace(ent, w[4], w[5], w[7], w[6], kTopBottomEdges);
            if (code == L"SP1") UpdateWallFace(ent, w[0], w[1], w[3], w[2], kTopBottomEdges);
        }
        if (code == L"LL1" && !IsArc(s)) UpdateWallLine(ent, plan[0], plan[1]);
        if (code == L"PL1" && !IsArc(s)) UpdateWallLine(ent, plan[2], plan[3]);
    }
}
