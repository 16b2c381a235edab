// Arc facets, arc segment corners and the joins of arc segments.
#include "walls/arc_facets.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <initializer_list>
#include <numbers>
#include <string>
#include <vector>

#include "ads.h"
#include "support/alerts.h"
#include "support/coordinates.h"
#include "support/entity_data.h"
#include "support/messages.h"
#include "support/part_recording.h"
#include "support/parts.h"
#include "support/plan_geometry.h"
#include "support/value_helpers.h"
#include "support/wall_pieces.h"
#include "toolkit/plane_math.h"
#include "toolkit/shared_services.h"
#include "walls/corners.h"
#include "walls/draw_segment.h"
#include "walls/segment_record.h"
#include "walls/wall_params.h"
#include "walls/wall_points.h"

namespace {

constexpr double kPi = std::numbers::pi;

// The angles of the segment's start and end seen from its centre, the end unwrapped by the arc direction.
void ArcAngles(const seg_data* s, double* a0, double* a1) {
    *a0 = JAngleOf(s->centre, s->start);
    *a1 = JAngleOf(s->centre, s->end);
    JUnwrapAngle(s->arc_dir, *a0, a1);
}

// Whether the angle lies on the arc from one angle to another in the arc direction.
bool OnArc(double angle, double from, double to, std::int16_t arc_dir) {
    return arc_dir == 1 ? IsAngleInRange(angle, to, from, -1) : IsAngleInRange(angle, from, to, -1);
}

void TooManyFacets(const wchar_t* second) {
    std::wstring text = HGetMessage(2, 2497);
    text += JIntToStr(kMaxFacets);
    ShowError(text.c_str(), second);
}

bool AllocateFacets(seg_data* s, int n) {
    for (int i = 0; i < n; ++i) {
        if (s->facets[i]) continue;
        s->facets[i] = static_cast<ads_point*>(std::calloc(kFacetPoints, sizeof(ads_point)));
        if (!s->facets[i]) return false;
    }
    return true;
}

void PointAt(const seg_data* s, double radius, double angle, ads_point out) {
    PolarPoint(s->centre, angle, radius, out);
    out[2] = s->base;
}

// A joint face or cap line of a step, read before the arc is erased.
struct step_member {
    wall_piece piece{};
    wchar_t code[8] = L"";
    std::int16_t edges = 0;
    bool face = false;
};

}  // namespace

bool FoundationElement() { return std::wcsncmp(wall_params.type_code, L"17", 2) == 0; }

void SetArcFacetCount(seg_data* s) {
    if (FoundationElement()) return;
    const double r = std::fmax(s->left_radius, s->right_radius);
    double a0 = 0, a1 = 0;
    ArcAngles(s, &a0, &a1);
    const double sweep = std::fabs(a1 - a0);
    double n = wall_params.aprox_count;
    if (wall_params.aprox_mode == 1 || wall_params.aprox_mode == 2) {
        // Values outside the formulas' domains give the finest (a deviation or length of 0) or one facet.
        const double x =
            wall_params.aprox_mode == 1 ? (r - wall_params.aprox_max_dif) / r : wall_params.aprox_len_seg / (2 * r);
        const double c = std::fmin(1.0, std::fmax(-1.0, x));
        const double facet = wall_params.aprox_mode == 1 ? 2 * std::acos(c) : 2 * std::asin(c);
        n = facet > 0 && r > 0 ? std::ceil(sweep / facet) : kMaxFacets + 1;
    }
    if (!(n >= 1)) n = 1;
    if (n > kMaxFacets) {
        TooManyFacets(nullptr);
        n = kMaxFacets;
    }
    if (AllocateFacets(s, static_cast<int>(n))) s->facet_count = static_cast<std::int16_t>(n);
}

std::int16_t FacetCutsInnerFace(const seg_data* s) {
    if (s->facet_count < 1 || !s->facets[0]) return 0;
    const bool right_inner = s->right_radius < s->left_radius;
    const double r = right_inner ? s->right_radius : s->left_radius;
    ads_point a, b, centre, x1, x2;
    CopyPoint(s->facets[0][right_inner ? 0 : 2], a);
    CopyPoint(s->facets[0][right_inner ? 1 : 3], b);
    CopyPoint(s->centre, centre);
    a[2] = b[2] = centre[2] = 0;
    if (SameInPlan(a, b)) return 0;
    return CircleLineInters(centre, r, a, b, x1, x2) == 2 ? -1 : 0;
}

int MakeArcFacets(seg_data* s) {
    if (FoundationElement()) return 0;
    double a0 = 0, a1 = 0;
    ArcAngles(s, &a0, &a1);
    for (;;) {
        const int n = s->facet_count;
        if (n < 1 || !AllocateFacets(s, n)) break;
        const double step = (a1 - a0) / n;
        const double left_from = JAngleOf(s->centre, s->corner[0]);
        const double right_from = JAngleOf(s->centre, s->corner[2]);
        bool left_on = false, right_on = false;
        for (int i = 0; i < n; ++i) {
            ads_point l, r;
            PointAt(s, s->left_radius, a0 + i * step, l);
            PointAt(s, s->right_radius, a0 + i * step, r);
            // Points before a mitred start corner collapse onto it.
            if (OnArc(JAngleOf(s->centre, l), left_from, a1, s->arc_dir)) left_on = true;
            if (!left_on) CopyPoint(s->corner[0], l);
            if (OnArc(JAngleOf(s->centre, r), right_from, a1, s->arc_dir)) right_on = true;
            if (!right_on) CopyPoint(s->corner[2], r);
            CopyPoint(l, s->facets[i][0]);
            CopyPoint(r, s->facets[i][2]);
            if (i > 0) CopyPoint(l, s->facets[i - 1][1]), CopyPoint(r, s->facets[i - 1][3]);
        }
        CopyPoint(s->corner[1], s->facets[n - 1][1]);
        CopyPoint(s->corner[3], s->facets[n - 1][3]);
        CopyPoint(s->corner[0], s->facets[0][0]);
        CopyPoint(s->corner[2], s->facets[0][2]);
        for (int i = 0; i < n; ++i) SetSegmentTopPoints(s, static_cast<std::int16_t>(i));
        if (FacetCutsInnerFace(s) == 0) break;
        if (n + 1 >= kMaxFacets) {
            TooManyFacets(HGetMessage(2, 2498));
            break;
        }
        if (!AllocateFacets(s, n + 1)) break;
        s->facet_count = static_cast<std::int16_t>(n + 1);
    }
    SetSegmentTopPoints(s, -1);
    return 0;
}

void ClipArcFacetSide(seg_data* s, double from, double to, std::int16_t side) {
    if (side != 0 && side != 2) return;
    if (s->facet_count <= 0) return;
    const double r = side == 0 ? s->left_radius : s->right_radius;
    ads_point pf, pt;
    PointAt(s, r, from, pf);
    PointAt(s, r, to, pt);
    bool start_flag = true, end_flag = true;
    for (int i = 0; i < s->facet_count && i < kMaxFacets; ++i) {
        ads_point* f = s->facets[i];
        if (!f) continue;
        for (const int end : {0, 1}) {
            bool& flag = end == 0 ? start_flag : end_flag;
            double* point = f[side + end];
            if (OnArc(JAngleOf(s->centre, point), from, to, s->arc_dir)) {
                flag = false;
                continue;
            }
            CopyPoint(flag ? pf : pt, point);
            CopyPoint(flag ? pf : pt, f[side + end + 4]);
        }
    }
    for (int i = 0; i < s->facet_count && i < kMaxFacets; ++i) SetSegmentTopPoints(s, static_cast<std::int16_t>(i));
}

void SetArcSegmentCorners(seg_data* s, const ads_point centre, const ads_point start, const ads_point end,
                          const double* radius, double* left_radius, double* right_radius) {
    const double t = s->thickness;
    const std::int16_t d = s->arc_dir;
    CopyPoint(centre, s->centre);
    const double as = JAngleOf(centre, start), ae = JAngleOf(centre, end);
    if (radius) {
        const double r = *radius;
        if (wall_params.side == 0) {
            *right_radius = r;
            *left_radius = d == 1 ? r + t : r - t;
        } else if (wall_params.side == 2) {
            *left_radius = r;
            *right_radius = d == 1 ? r - t : r + t;
        } else {
            *right_radius = d == 1 ? r - t / 2 : r + t / 2;
            *left_radius = d == 1 ? r + t / 2 : r - t / 2;
        }
    }
    *left_radius += d * s->axis_offset;
    *right_radius += d * s->axis_offset;
    PointAt(s, *left_radius, as, s->corner[0]);
    PointAt(s, *right_radius, as, s->corner[2]);
    PointAt(s, *left_radius, ae, s->corner[1]);
    PointAt(s, *right_radius, ae, s->corner[3]);
    CopyPoint(start, s->start);
    CopyPoint(end, s->end);
    const int current = seg_table.current;
    if (current > 0 && current < kSegTableSize) {
        seg_data* p = seg_table.slots[current - 1];
        seg_data* c = seg_table.slots[current];
        if (p && c) {
            if ((p->flags & SEG_ARC) && (c->flags & SEG_ARC)) {
                RedrawPreviousArc(p, c);
            } else {
                JoinArcSegment(p, c);
                SetSegmentTopPoints(p, -1);
                UpdateSegmentEnts(p);
            }
        }
    }
    if (current >= 0 && current < kSegTableSize && seg_table.slots[current] &&
        (seg_table.slots[current]->flags & SEG_ATTACHED_START))
        JoinArcSegment(&attach_start, seg_table.slots[current]);
    s->direction = JAngleOf(centre, s->end) - d * kPi / 2;
}

void JoinArcSegment(seg_data* previous, seg_data* current) {
    SolveCorner(current, previous);
    if (!(current->flags & SEG_ARC)) return;
    double ls = JAngleOf(current->centre, current->corner[0]), le = JAngleOf(current->centre, current->corner[1]);
    double rs = JAngleOf(current->centre, current->corner[2]), re = JAngleOf(current->centre, current->corner[3]);
    JUnwrapAngle(current->arc_dir, ls, &le);
    JUnwrapAngle(current->arc_dir, rs, &re);
    ClipArcFacetSide(current, ls, le, 0);
    ClipArcFacetSide(current, rs, re, 2);
}

void RedrawPreviousArc(seg_data* previous, seg_data* current) {
    SolveCorner(current, previous);
    if ((previous->flags & SEG_ARC) && (current->flags & SEG_ARC)) {
        CopyPoint(previous->corner[2], previous->start);
        CopyPoint(previous->corner[3], previous->end);
        previous->start[2] = previous->end[2] = 0;
    }
    MakeArcFacets(previous);
    // Every step face and step line of the arc is read back, so that the redrawn arc keeps them all.
    std::vector<step_member> steps;
    long n = 0;
    if (acedSSLength(previous->sel_set, &n) != RTNORM) n = 0;
    for (long i = 0; i < n; ++i) {
        ads_name ent;
        if (acedSSName(previous->sel_set, i, ent) != RTNORM) continue;
        const wchar_t* code = JGetEntString(ent, L"QX_WW", 1000);
        if (std::wcsncmp(code, L"CP", 2) != 0 && std::wcsncmp(code, L"CL", 2) != 0) continue;
        step_member m;
        const int kind = ReadWallPiece(ent, &m.piece, m.code, &m.edges);
        if (kind < 0) continue;
        m.face = kind == 0;
        steps.push_back(m);
    }
    wchar_t old_group[kGroupAppSize];
    std::wcscpy(old_group, previous->group_app);
    EraseSelSet(previous->sel_set);
    previous->sel_set[0] = previous->sel_set[1] = 0;
    RemovePart(old_group);
    DrawSegment(previous, previous->index);
    if (steps.empty()) return;
    const new_entities_marker marker(previous->start);
    for (step_member& m : steps) {
        if (m.face && previous->mode == -3) continue;
        ads_point saved[8];
        for (int k = 0; k < 8; ++k) CopyPoint(previous->corner[k], saved[k]);
        const wall_piece& p = m.piece;
        if (m.face) {
            for (const int k : {0, 1}) CopyPoint(p.p[0], previous->corner[k]);
            for (const int k : {2, 3}) CopyPoint(p.p[1], previous->corner[k]);
            for (const int k : {6, 7}) CopyPoint(p.p[2], previous->corner[k]);
            for (const int k : {4, 5}) CopyPoint(p.p[3], previous->corner[k]);
            MakeWallFace(previous, L"02", m.code, nullptr, 256, m.edges, 0, 1);
        } else {
            const int first = m.code[2] == L'Z' ? 0 : 1;
            CopyPoint(p.p[0], previous->corner[first]);
            CopyPoint(p.p[1], previous->corner[first + 2]);
            ads_name line;
            MakeWallLine(previous, L"02", m.code, nullptr, 256, line, 5);
        }
        for (int k = 0; k < 8; ++k) CopyPoint(saved[k], previous->corner[k]);
    }
    marker.AddToPart(previous->group_app);
}
