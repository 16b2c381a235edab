// The wall cut engine: reading a drawn wall back, cutting it and making its members again.
#include "walls/cut_engine.h"

#include <cmath>
#include <cwchar>
#include <numbers>
#include <utility>
#include <vector>

#include "ads.h"
#include "support/coordinates.h"
#include "support/entity_data.h"
#include "support/err.h"
#include "support/part_recording.h"
#include "support/parts.h"
#include "support/plan_geometry.h"
#include "support/tile_sets.h"
#include "support/wall_pieces.h"
#include "toolkit/layer_manager_client.h"
#include "toolkit/plane_math.h"
#include "toolkit/shared_services.h"
#include "walls/close_wall_end.h"
#include "walls/draw_segment.h"
#include "walls/wall_params.h"
#include "walls/wall_points.h"

namespace {

constexpr double kTolerance = 0.0001;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr std::int16_t kByLayer = 256;
constexpr std::int16_t kEdgeMarker = 16;

bool Starts(const wchar_t* code, const wchar_t* prefix) { return std::wcsncmp(code, prefix, std::wcslen(prefix)) == 0; }

bool IsCap(const wchar_t* code) {
    return Starts(code, L"CLZ") || Starts(code, L"CLK") || Starts(code, L"CPZ") || Starts(code, L"CPK");
}

bool IsFaceCode(const wchar_t* code) {
    return Starts(code, L"LP") || Starts(code, L"PP") || Starts(code, L"HP") || Starts(code, L"SP") ||
           Starts(code, L"CPZ") || Starts(code, L"CPK");
}

// The side of a member: 0 left ("LL", "LP"), 2 right ("PL", "PP"), -1 another code.
int SideOfCode(const wchar_t* code) {
    if (Starts(code, L"LL") || Starts(code, L"LP")) return 0;
    if (Starts(code, L"PL") || Starts(code, L"PP")) return 2;
    return -1;
}

bool IsArcEntity(const ads_name ent) { return std::wcscmp(JGetEntString(ent, nullptr, RTDXF0), L"ARC") == 0; }

bool OnSegment(const ads_point a, const ads_point b, const ads_point p) { return JPointSegFlags(a, b, p, 0) & 1; }

long SetLength(const ads_name ss) {
    long n = 0;
    return ss && (ss[0] || ss[1]) && acedSSLength(ss, &n) == RTNORM ? n : 0;
}

template <class F>
void ForEachMember(const ads_name ss, F f) {
    const long n = SetLength(ss);
    for (long i = 0; i < n; ++i) {
        ads_name ent;
        if (acedSSName(ss, i, ent) == RTNORM) f(ent);
    }
}

void SwapCorners(seg_data* s) {
    for (int k = 0; k < 8; k += 2) {
        for (int c = 0; c < 3; ++c) std::swap(s->corner[k][c], s->corner[k + 1][c]);
    }
}

// One arc piece of a side: its angles (the end unwrapped above the start) and end points.
struct arc_piece {
    double start, end;
    ads_point from, to;
};

// The side's arc runs from the piece after the largest angular gap between the pieces to the piece before it.
void ArcSideExtent(const std::vector<arc_piece>& pieces, std::size_t* first, std::size_t* last) {
    double largest = -1;
    *first = *last = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        double smallest = 2 * kTwoPi;
        std::size_t next = i;
        for (std::size_t j = 0; j < pieces.size(); ++j) {
            double gap = std::fmod(pieces[j].start - pieces[i].end, kTwoPi);
            if (gap <= 0) gap += kTwoPi;
            if (gap < smallest) smallest = gap, next = j;
        }
        if (smallest > largest) largest = smallest, *first = next, *last = i;
    }
}

// ReadWallGeometry; answers which sides had members (bit 1 left, bit 2 right).
int ReadGeometry(const ads_name members, seg_data* s) {
    const bool arc = s->flags & SEG_ARC;
    double low = 1000000.0;
    // The tops start below any elevation, so that a wall below the zero level keeps its own top.
    constexpr double kNoTop = -HUGE_VAL;
    double tops[4] = {kNoTop, kNoTop, kNoTop, kNoTop};  // corners 4 to 7
    double arc_top = kNoTop;
    bool start_cap = false, end_cap = false, have_direction = false, have_low = false;
    ads_point start_point{}, end_point{};
    double first_direction = 0;
    int sides = 0;
    std::vector<arc_piece> arcs[2];
    ads_point arc_centre[2]{};
    double arc_radius[2]{};
    ForEachMember(members, [&](const ads_name ent) {
        wall_piece pc{};
        wchar_t code[kPartCodeSize] = L"";
        std::int16_t mask = 0;
        const int kind = ReadWallPiece(ent, &pc, code, &mask);
        if (kind < 0) return;
        const int side = SideOfCode(code);
        if (side < 0) {
            if (IsCap(code) && code[2] == L'Z') start_cap = true, CopyPoint(pc.p[0], start_point);
            if (IsCap(code) && code[2] == L'K') end_cap = true, CopyPoint(pc.p[0], end_point);
            return;
        }
        const bool is_arc = kind == 1 && IsArcEntity(ent);
        if (arc) {
            if (is_arc) {
                arc_piece a{pc.p[3][1], pc.p[3][2], {}, {}};
                if (a.end < a.start) a.end += kTwoPi;
                CopyPoint(pc.p[0], a.from);
                CopyPoint(pc.p[1], a.to);
                const int n = side / 2;
                if (arcs[n].empty()) CopyPoint(pc.p[2], arc_centre[n]), arc_radius[n] = pc.p[3][0];
                arcs[n].push_back(a);
                low = std::fmin(low, pc.p[0][2]), have_low = true;
            } else if (kind == 0) {
                arc_top = pc.p[2][2];
                low = std::fmin(low, pc.p[0][2]), have_low = true;
            }
            return;
        }
        if (is_arc) return;
        const double direction = JAngleOf(pc.p[0], pc.p[1]);
        if (!have_direction) {
            first_direction = direction, have_direction = true;
        } else if (IsAngleInRange(direction, first_direction + std::numbers::pi / 2,
                                  first_direction - std::numbers::pi / 2, -1) &&
                   !SameInPlan(pc.p[0], pc.p[1])) {
            // A member drawn against the wall's direction.
            for (int c = 0; c < 3; ++c) std::swap(pc.p[0][c], pc.p[1][c]), std::swap(pc.p[2][c], pc.p[3][c]);
        }
        low = std::fmin(low, pc.p[0][2]), have_low = true;
        const bool face = kind == 0;
        if (face) {
            tops[side] = std::fmax(tops[side], pc.p[3][2]);
            tops[side + 1] = std::fmax(tops[side + 1], pc.p[2][2]);
        }
        ads_point* c = s->corner;
        const int bit = side == 0 ? 1 : 2;
        const bool replace =
            !(sides & bit) || (OnSegment(pc.p[0], pc.p[1], c[side]) && OnSegment(pc.p[0], pc.p[1], c[side + 1]));
        if (replace) {
            CopyPoint(pc.p[0], c[side]);
            CopyPoint(pc.p[1], c[side + 1]);
            if (face) CopyPoint(pc.p[2], c[side + 5]), CopyPoint(pc.p[3], c[side + 4]);
        } else if (OnSegment(pc.p[0], c[side + 1], pc.p[1]) && OnSegment(pc.p[0], c[side + 1], c[side])) {
            CopyPoint(pc.p[0], c[side]);
            if (face) CopyPoint(pc.p[3], c[side + 4]);
        } else if (OnSegment(c[side], pc.p[1], pc.p[0]) && OnSegment(c[side], pc.p[1], c[side + 1])) {
            CopyPoint(pc.p[1], c[side + 1]);
            if (face) CopyPoint(pc.p[2], c[side + 5]);
        }
        sides |= bit;
    });

    // A corner that no face reaches has no height of its own: its top stays at the bottom.
    const double bottom = have_low ? low : 0;
    for (double& top : tops) top = top == kNoTop ? bottom : top;
    if (arc_top == kNoTop) arc_top = bottom;
    if (arc) {
        for (int n = 0; n < 2; ++n) {
            if (arcs[n].empty()) continue;
            std::size_t first = 0, last = 0;
            ArcSideExtent(arcs[n], &first, &last);
            const int side = 2 * n;
            CopyPoint(arcs[n][first].from, s->corner[side]);
            CopyPoint(arcs[n][last].to, s->corner[side + 1]);
            CopyPoint(s->corner[side], s->corner[side + 4]);
            CopyPoint(s->corner[side + 1], s->corner[side + 5]);
            (n == 0 ? s->left_radius : s->right_radius) = arc_radius[n];
            CopyPoint(arc_centre[n], s->centre);
            sides |= n == 0 ? 1 : 2;
        }
        if (sides) s->arc_dir = -1;  // a plan ARC runs counter-clockwise
        for (int k = 4; k < 8; ++k) s->corner[k][2] = arc_top;
    } else {
        for (int k = 4; k < 8; ++k) s->corner[k][2] = tops[k - 4];
    }
    if (have_low) {
        for (int k = 0; k < 4; ++k) s->corner[k][2] = low;
    }
    // The record runs from the wall's start cap to its end cap.
    if ((start_cap && PlanDistance(start_point, s->corner[0]) > PlanDistance(start_point, s->corner[1])) ||
        (end_cap && PlanDistance(end_point, s->corner[0]) < PlanDistance(end_point, s->corner[1]))) {
        SwapCorners(s);
        if (arc) s->arc_dir = static_cast<std::int16_t>(-s->arc_dir);
    }
    return sides;
}

// The wall's top corners follow its bottom ones where the plan lines reach beyond the faces.
void TakePlanEnds(seg_data* s, const seg_data& plan, int face_sides) {
    for (const int side : {0, 2}) {
        const bool has_faces = face_sides & (side == 0 ? 1 : 2);
        for (const int end : {0, 1}) {
            const double* p = plan.corner[side + end];
            int k = side + end;
            if (has_faces && !(s->flags & SEG_ARC)) {
                const short flags = JPointSegFlags(s->corner[side], s->corner[side + 1], p, 0);
                if (flags & 1) continue;
                k = flags & 8 ? side + 1 : side;
            }
            SetPlan(s->corner[k], p);
            SetPlan(s->corner[k + 4], p);
        }
        // A side without faces has no top of its own: the other side's stands for it.
        if (!has_faces) {
            const int other = side == 0 ? 2 : 0;
            s->corner[side + 4][2] = s->corner[other + 4][2];
            s->corner[side + 5][2] = s->corner[other + 5][2];
        }
    }
    if (s->flags & SEG_ARC) {
        CopyPoint(plan.centre, s->centre);
        s->centre[2] = s->corner[0][2];
        s->left_radius = plan.left_radius;
        s->right_radius = plan.right_radius;
        s->arc_dir = plan.arc_dir;
    }
}

void RemoveMember(seg_data* a, seg_data* b, const ads_name ent) {
    acedSSDel(ent, a->sel_set);
    if (b) acedSSDel(ent, b->sel_set);
    ZeroLineList(ent, 3);
    acdbEntDel(ent);
}

// A member read for re-making: its points, code, edge flags, colour and layer.
struct member {
    wall_piece piece{};
    wchar_t code[kPartCodeSize] = L"";
    std::int16_t edges = 0;
    std::int16_t colour = kByLayer;
    wchar_t layer[kMemberLayerSize] = L"";
    int kind = -1;
};

member ReadMember(const ads_name ent) {
    member m;
    m.kind = ReadWallPiece(ent, &m.piece, m.code, &m.edges);
    short colour = kByLayer;
    if (JGetEntShort(ent, nullptr, 62, &colour) == RTNORM) m.colour = colour;
    std::wcsncpy(m.layer, JGetEntLayer(ent, 1), kMemberLayerSize - 1);
    return m;
}

// Corner numbers of a side member's compared edge: the bottom of the side, the top for a top face.
void SideCorners(const wchar_t* code, int* first, int* second) {
    const int side = SideOfCode(code) == 2 ? 2 : 0;
    const int level = Starts(code, L"HP") ? 4 : 0;
    *first = side + level;
    *second = side + level + 1;
}

bool IsTrimmed(const wchar_t* code) { return SideOfCode(code) >= 0 || Starts(code, L"SP") || Starts(code, L"HP"); }

// Moves the member's end point k (0 or 1) to the record's corner at that end, with what belongs to it: the top
// point above it for a side face, the other side's point at that end for a top or bottom face.
void MoveEndTo(member* m, int k, const seg_data& s, int corner) {
    wall_piece& p = m->piece;
    // A top face's edges lie at the top corners.
    const int level = Starts(m->code, L"HP") ? 4 : 0;
    CopyPoint(s.corner[corner + level], p.p[k]);
    if (m->kind != 0) return;
    const int above = k == 0 ? 3 : 2;
    if (Starts(m->code, L"SP") || Starts(m->code, L"HP")) {
        CopyPoint(s.corner[corner + level + 2], p.p[above]);
    } else {
        CopyPoint(s.corner[corner + 4], p.p[above]);
    }
}

bool Remake(seg_data* s, member* m, const wchar_t* type_code) {
    return RemakeMember(s, m->piece.p, m->code, type_code, m->layer, m->edges, m->colour);
}

// One face or plan member of a split wall given to the start piece S or the end piece E, cut at the gap or erased;
// false when a piece of it could not be made again.
bool TrimMemberSplit(cutt_data* pair, const ads_name ent, std::int16_t flags, const wchar_t* type_code) {
    member m = ReadMember(ent);
    if (m.kind < 0) return true;
    seg_data* S = &pair->start;
    seg_data* E = &pair->end;
    if (IsCap(m.code)) {
        RemoveMember(S, E, ent);
        const bool at_start = PlanDistance(m.piece.p[0], S->corner[0]) < PlanDistance(m.piece.p[0], E->corner[0]);
        if (at_start && (flags & CUT_START_CAP)) return Remake(S, &m, type_code);
        if (!at_start && (flags & CUT_END_CAP)) return Remake(E, &m, type_code);
        return true;
    }
    if (!IsTrimmed(m.code)) return true;
    if (flags & CUT_SPLIT) m.edges = static_cast<std::int16_t>(m.edges | kEdgeMarker);
    int i0 = 0, i1 = 1;
    SideCorners(m.code, &i0, &i1);
    const double* a = m.piece.p[0];
    const double* b = m.piece.p[1];
    auto on_s = [&](const double* p) { return OnSegment(S->corner[i0], S->corner[i1], p); };
    auto on_e = [&](const double* p) { return OnSegment(E->corner[i0], E->corner[i1], p); };
    if (on_e(a) && on_e(b)) {
        RemoveMember(S, E, ent);
        return Remake(E, &m, type_code);
    }
    if (on_s(a) && on_s(b)) return true;
    const bool spans = OnSegment(a, b, S->corner[i1]) && OnSegment(a, b, E->corner[i0]);
    if (spans || on_s(a) || on_s(b) || on_e(a) || on_e(b)) {
        RemoveMember(S, E, ent);
        const int base = i0 - (i0 >= 4 ? 4 : 0);  // the bottom corner of the side
        bool made = true;
        if (spans || on_s(a) || on_s(b)) {
            member part = m;
            const int k = on_s(a) ? 1 : 0;  // the end that leaves the start piece
            MoveEndTo(&part, k, *S, base + 1);
            made = Remake(S, &part, type_code);
        }
        if (spans || on_e(a) || on_e(b)) {
            member part = m;
            const int k = on_e(b) ? 0 : 1;  // the end that lies before the end piece
            MoveEndTo(&part, k, *E, base);
            made = Remake(E, &part, type_code) && made;
        }
        return made;
    }
    RemoveMember(S, E, ent);  // entirely in the gap
    return true;
}

// One face or plan member of a wall whose end moves from O's to T's; false when it could not be made again.
bool TrimMemberToEnd(const seg_data* O, seg_data* T, const ads_name ent, std::int16_t flags, std::int16_t mode,
                     const wchar_t* type_code) {
    member m = ReadMember(ent);
    if (m.kind < 0) return true;
    if (IsCap(m.code)) {
        const bool nearer_end = PlanDistance(m.piece.p[0], O->corner[1]) < PlanDistance(m.piece.p[0], O->corner[0]);
        if (mode == 0 && m.code[2] == L'Z' && nearer_end) m.code[2] = L'K';
        if (mode == 0 && m.code[2] == L'K' && !nearer_end) m.code[2] = L'Z';
        if ((mode == 1 && m.code[2] == L'Z') || (mode == 0 && m.code[2] == L'K')) {
            RemoveMember(T, nullptr, ent);
            const int crossing = wall_params.auto_crossing & 3;
            if (crossing == 1 || crossing == 2 || (flags & CUT_JOINED)) return true;
            CopyPoint(T->corner[1], m.piece.p[0]);
            CopyPoint(T->corner[3], m.piece.p[1]);
            CopyPoint(T->corner[7], m.piece.p[2]);
            CopyPoint(T->corner[5], m.piece.p[3]);
            m.edges = 0;
            // A reversed record has the wall's start at its corner 1: the cap is coded by a record that runs forward.
            seg_data forward = *T;
            std::int16_t toggle = 0;
            if (mode == 1) SwapSegmentSides(&forward, &toggle);
            return Remake(&forward, &m, type_code);
        }
        return true;
    }
    if (!IsTrimmed(m.code)) return true;
    int i0 = 0, i1 = 1;
    SideCorners(m.code, &i0, &i1);
    const int base = i0 - (i0 >= 4 ? 4 : 0);
    const double* a = m.piece.p[0];
    const double* b = m.piece.p[1];
    auto on_t = [&](const double* p) { return OnSegment(T->corner[i0], T->corner[i1], p); };
    if (on_t(a) && on_t(b)) {
        int k = -1;
        if (SameInPlan(a, O->corner[i1])) k = 0;
        if (SameInPlan(b, O->corner[i1])) k = 1;
        if (k < 0) return true;
        RemoveMember(T, nullptr, ent);
        MoveEndTo(&m, k, *T, base + 1);
        return Remake(T, &m, type_code);
    }
    RemoveMember(T, nullptr, ent);
    if (!OnSegment(a, b, T->corner[i1])) return true;
    MoveEndTo(&m, on_t(a) ? 1 : 0, *T, base + 1);
    return Remake(T, &m, type_code);
}

// Starts a new group for the record: its LL1 line names it and is deleted again.
bool NewGroup(seg_data* s, const wchar_t* type_code, const wchar_t* layer) {
    ads_name line{0, 0};
    const wchar_t* handle = MakeWallLine(s, type_code, L"LL1", layer, kByLayer, line, 3);
    if (!*handle) return false;
    RemoveMember(s, nullptr, line);
    acdbRegApp(s->group_app);
    return true;
}

// What is made after the marker joins the part, or makes it when the part is new; false when it cannot be written.
bool Record(const new_entities_marker& m, const wchar_t* part, bool new_part) {
    return (new_part ? m.MakePart(part) : m.AddToPart(part)) == 0;
}

// The answer of a rebuild: RTNORM when the host made every entity asked for since the count of refusals was taken
// and every part was written; else the failure is reported and the caller's command is to be taken back.
std::int16_t Rebuilt(long refused_before, bool recorded) {
    if (recorded && RefusedWallMakes() == refused_before) return RTNORM;
    ERR_AT(ERR_FATAL, L"Unable remake members of the wall!");
    return RTERROR;
}

// The members of the wall the record's selection set belongs to, with its type code and member layers; the floor
// UCS of the wall is made current when it is not the current layer's.
struct wall_members {
    tile_sets sets{};
    bool read = false;
    wchar_t type_code[kTypeCodeSize] = L"";
    wchar_t plan_layer[kMemberLayerSize] = L"";
    wchar_t face_layer[kMemberLayerSize] = L"";
    wchar_t wire_layer[kMemberLayerSize] = L"";
    wchar_t floor[3] = L"";  // the current layer's floor, when the wall's UCS was made current

    ~wall_members() {
        if (read) JFreeTileSets(&sets);
        if (floor[0]) JActivateUcs(floor);
    }
    // From the first entity of the record's set that is still in the drawing.
    bool Read(const seg_data* s, const wchar_t* failure) {
        ads_name ent{0, 0};
        bool found = false;
        const long n = SetLength(s->sel_set);
        for (long i = 0; i < n && !found; ++i) {
            if (acedSSName(s->sel_set, i, ent) != RTNORM) continue;
            resbuf* data = acdbEntGet(ent);
            found = data != nullptr;
            acutRelRb(data);
        }
        if (!found) {
            ERR_AT(ERR_FATAL, L"Empty sel. set");
            return false;
        }
        if (JGetEntTileSets(ent, &sets) != RTNORM) {
            if (failure) ERR_AT(ERR_FATAL, failure);
            return false;
        }
        read = true;
        std::wcsncpy(type_code, JGetEntString(ent, s->group_app, 1000), kTypeCodeSize - 1);
        LayerBasesOfSets(sets.set[TILE_PLAN], sets.set[TILE_FACE], sets.set[TILE_AXIS], plan_layer, face_layer,
                         wire_layer);
        wchar_t base[kLayerBaseSize] = L"";
        const wchar_t* wall_layer = plan_layer[0] ? plan_layer : face_layer;
        if (InvokeQC_GETVAR_CLAYER(base) == 0 && std::wcslen(base) >= 7 && std::wcslen(wall_layer) >= 7 &&
            std::wcsncmp(base + 5, wall_layer + 5, 2) != 0) {
            const wchar_t wall_floor[3] = {wall_layer[5], wall_layer[6], L'\0'};
            floor[0] = base[5], floor[1] = base[6], floor[2] = L'\0';
            JActivateUcs(wall_floor);
        }
        return true;
    }
};

void DrawAxis(seg_data* s, const wchar_t* type_code, const wchar_t* code, const wchar_t* layer) {
    if (s->flags & SEG_ARC) {
        MakeArcWireOutline(s, layer);
    } else {
        MakeWireOutline(s, type_code, code, layer, kWallWireCorners);
    }
}

bool ZeroLength(const seg_data& s) {
    return SameInPlan(s.corner[0], s.corner[1]) || SameInPlan(s.corner[2], s.corner[3]);
}

void ErasePieceParts(const seg_data& s) {
    ads_name parts{0, 0}, lone{0, 0};
    SplitSetByParts(s.sel_set, parts, lone);
    EraseSelSet(parts);
    EraseSelSet(lone);
}

}  // namespace

void ReadWallGeometry(const ads_name members, seg_data* s) { ReadGeometry(members, s); }

void ReadWallSegment(const ads_name plan, const ads_name faces, const ads_name wire, seg_data* s, const ads_point pick,
                     wchar_t* code) {
    InitSegmentRecord(s, 0);
    s->flags = 0;
    s->cap_flags = 0;
    for (auto& c : s->corner) SetPoint(c, 0, 0, 0);
    s->mode = SetLength(wire) > 0 ? -1 : SetLength(faces) > 0 ? -2 : -3;
    ads_name first{0, 0};
    const bool has_plan = SetLength(plan) > 0 && acedSSName(plan, 0, first) == RTNORM;
    if (has_plan && IsArcEntity(first)) s->flags |= SEG_ARC;
    ForEachMember(s->mode == -3 ? plan : faces, [&](const ads_name ent) {
        const wchar_t* c = JGetEntString(ent, L"QX_WW", 1000);
        if (std::wcscmp(c, L"HP1") == 0) s->flags |= SEG_TOP_FACE;
        if (std::wcscmp(c, L"SP1") == 0) s->flags |= SEG_BOTTOM_FACE;
        if (std::wcslen(c) >= 3 && c[2] == L'K') s->cap_flags |= CUT_END_CAP;
        if (std::wcslen(c) >= 3 && c[2] == L'Z') s->cap_flags |= CUT_START_CAP;
    });
    s->group_app[0] = L'\0';
    if (has_plan) {
        wchar_t app[kPartNameSize] = L"$*";
        JGetEntString(first, app, 1000);
        if (app[0] == L'$' && app[1] != L'*') std::wcsncpy(s->group_app, app, kGroupAppSize - 1);
        s->group_app[kGroupAppSize - 1] = L'\0';  // a handle of 16 digits fills the name
        if (code) {
            std::wcsncpy(code, JGetEntString(first, L"QX_WW", 1000), kPartCodeSize - 1);
            code[kPartCodeSize - 1] = L'\0';
        }
    }
    if (s->mode == -3) {
        ReadGeometry(plan, s);
        for (int k = 0; k < 4; ++k) {
            CopyPoint(s->corner[k], s->corner[k + 4]);
            s->corner[k + 4][2] = wall_params.height;
        }
    } else {
        const int face_sides = ReadGeometry(faces, s);
        seg_data plan_record = *s;
        if (ReadGeometry(plan, &plan_record)) TakePlanEnds(s, plan_record, face_sides);
    }
    ads_point* c = s->corner;
    s->thickness = PlanDistance(c[0], c[2]);
    s->base = c[1][2];
    s->height = c[5][2] - s->base;
    int side = PlanDistance(pick, c[2]) <= PlanDistance(pick, c[0]) ? 2 : 0;
    if (s->height >= kTolerance) {
        s->direction = JAngleOf(c[0], c[1]);
        if (!SameAngle(s->direction, JAngleOf(c[2], c[3]))) s->flags |= SEG_LINEAR_WIDTH;
        if (std::fabs(c[0][2] - c[1][2]) > kTolerance) s->flags |= SEG_LINEAR_HEIGHT;
    } else {
        // The left side has no height: the right one stands for the wall.
        side = 2;
        s->base = c[3][2];
        s->height = c[7][2] - s->base;
        s->direction = JAngleOf(c[2], c[3]);
        if (std::fabs(c[2][2] - c[3][2]) > kTolerance) s->flags |= SEG_LINEAR_HEIGHT;
    }
    CopyPoint(c[side], s->start);
    CopyPoint(c[side + 1], s->end);
}

void CutLinePoints(const seg_data* s, const erase_data* cut, ads_point p1, ads_point p2, ads_point p3, ads_point p4) {
    ads_point a, base_far, a_far;
    PolarPoint(cut->base, cut->gap_direction, cut->width, a);
    PolarPoint(cut->base, cut->cut_angle, 1, base_far);
    PolarPoint(a, cut->cut_angle, 1, a_far);
    struct {
        const double* from;
        const double* to;
        const double* line_a;
        const double* line_b;
        const double* fallback;
        double* out;
    } crossings[] = {
        {cut->base, base_far, s->corner[0], s->corner[1], s->corner[0], p1},
        {cut->base, base_far, s->corner[2], s->corner[3], s->corner[2], p2},
        {a, a_far, s->corner[0], s->corner[1], s->corner[1], p3},
        {a, a_far, s->corner[2], s->corner[3], s->corner[3], p4},
    };
    for (auto& x : crossings) {
        if (JIntersSegments(x.from, x.to, x.line_a, x.line_b, nullptr, nullptr, x.out) != RTNORM)
            CopyPoint(x.fallback, x.out);
        x.out[2] = cut->base[2];
    }
}

double TopElevationAt(const seg_data* s, const ads_point p, std::int16_t side) {
    const int b = side == 2 ? 2 : 0;
    ads_point q;
    PolarPoint(p, s->direction + std::numbers::pi / 2, 1, q);
    ads_point crossing;
    double t = 0, u = 0;
    if (PlanDistance(s->corner[b], s->corner[b + 1]) < kTolerance ||
        LineInters2D(s->corner[b], s->corner[b + 1], p, q, crossing, t, u) != 3)
        return -1;
    // Linear along the side, also for walls below the zero level.
    return s->corner[b + 4][2] + t * (s->corner[b + 5][2] - s->corner[b + 4][2]);
}

std::int16_t SplitWall(cutt_data* pair, const erase_data* cut, const ads_point p1, const ads_point p2,
                       const ads_point p3, const ads_point p4) {
    seg_data* S = &pair->start;
    seg_data* E = &pair->end;
    const double t1 = TopElevationAt(S, p1, 0), t2 = TopElevationAt(S, p2, 2);
    const double t3 = TopElevationAt(S, p3, 0), t4 = TopElevationAt(S, p4, 2);
    const seg_data wall = *E;
    S->height = t1 - p1[2];
    S->base = p1[2];
    E->height = E->corner[5][2] - E->corner[1][2];
    E->base = E->corner[1][2];
    auto end_at = [](seg_data* r, const ads_point left, double left_top, const ads_point right, double right_top,
                     double bottom) {
        CopyPoint(left, r->corner[1]);
        CopyPoint(left, r->corner[5]);
        r->corner[5][2] = left_top;
        CopyPoint(right, r->corner[3]);
        CopyPoint(right, r->corner[7]);
        r->corner[7][2] = right_top;
        r->corner[1][2] = r->corner[3][2] = bottom;
    };
    auto start_at = [](seg_data* r, const ads_point left, double left_top, const ads_point right, double right_top,
                       double bottom) {
        CopyPoint(left, r->corner[0]);
        CopyPoint(left, r->corner[4]);
        r->corner[4][2] = left_top;
        CopyPoint(right, r->corner[2]);
        CopyPoint(right, r->corner[6]);
        r->corner[6][2] = right_top;
        r->corner[0][2] = r->corner[2][2] = bottom;
    };
    const double bottom = S->corner[2][2];
    if (SameAngle(cut->gap_direction, S->direction)) {
        end_at(S, p1, t1, p2, t2, bottom);
        if (SameAngle(JAngleOf(p1, p3), JAngleOf(p1, wall.corner[1]))) {
            if (OnSegment(p1, p3, wall.corner[1])) return RTERROR;
        } else if (OnSegment(p1, p3, wall.corner[0])) {
            return RTERROR;
        }
        start_at(E, p3, t3, p4, t4, bottom);
        return RTNORM;
    }
    end_at(S, p3, t3, p4, t4, bottom);
    start_at(E, p1, t1, p2, t2, bottom);
    return PlanDistance(p1, wall.corner[0]) <= PlanDistance(p1, p3) ? RTCAN : RTNORM;
}

std::int16_t RebuildSplitWall(cutt_data* pair, std::int16_t flags) {
    seg_data* S = &pair->start;
    seg_data* E = &pair->end;
    const long refused = RefusedWallMakes();
    bool recorded = true;
    const new_entities_marker mark(S->start);
    wall_members wall;
    if (!wall.Read(S, nullptr)) return RTERROR;
    E->group_app[0] = L'\0';
    E->sel_set[0] = E->sel_set[1] = 0;
    InitSegmentSelSet(E->sel_set, 1);
    ForEachMember(wall.sets.set[TILE_AXIS], [&](const ads_name ent) {
        wchar_t code[kPartCodeSize] = L"";
        std::wcsncpy(code, JGetEntString(ent, L"QX_WW", 1000), kPartCodeSize - 1);
        RemoveMember(S, E, ent);
        {
            const new_entities_marker m(S->start);
            DrawAxis(S, wall.type_code, code, wall.wire_layer);
            recorded = Record(m, S->group_app, false) && recorded;
        }
        const bool new_group = !E->group_app[0];
        if (new_group && !NewGroup(E, wall.type_code, wall.plan_layer)) return;
        const new_entities_marker m(E->start);
        DrawAxis(E, wall.type_code, code, wall.wire_layer);
        recorded = Record(m, E->group_app, new_group) && recorded;
    });
    for (const int set : {TILE_FACE, TILE_PLAN}) {
        ForEachMember(wall.sets.set[set], [&](const ads_name ent) {
            recorded = TrimMemberSplit(pair, ent, flags, wall.type_code) && recorded;
        });
    }
    if (flags & CUT_GAP) {
        const bool faces = SetLength(wall.sets.set[TILE_FACE]) > 0;
        for (seg_data* piece : {S, E}) {
            const bool start_piece = piece == S;
            const bool new_group = !piece->group_app[0];
            if (new_group && !NewGroup(piece, wall.type_code, wall.plan_layer)) continue;
            const new_entities_marker m(piece->start);
            ads_name line{0, 0};
            if (faces)
                MakeWallFace(piece, wall.type_code, start_piece ? L"CPK1" : L"CPZ1", wall.face_layer, kByLayer, 0, 0,
                             1);
            MakeWallLine(piece, wall.type_code, start_piece ? L"CLK1" : L"CLZ1", wall.plan_layer, kByLayer, line, 5);
            recorded = Record(m, piece->group_app, new_group) && recorded;
        }
    }
    return Rebuilt(refused, recorded);
}

void MoveSegmentEnd(seg_data* s, const ads_point left, const ads_point right) {
    const double left_top = TopElevationAt(s, left, 0), right_top = TopElevationAt(s, right, 2);
    CopyPoint(left, s->corner[1]);
    CopyPoint(left, s->corner[5]);
    s->corner[5][2] = left_top;
    CopyPoint(right, s->corner[3]);
    CopyPoint(right, s->corner[7]);
    s->corner[7][2] = right_top;
    s->corner[1][2] = s->corner[3][2] = s->base;
}

std::int16_t MoveWallEnd(const seg_data* s, const ads_point left, const ads_point right, std::int16_t flags,
                         std::int16_t mode) {
    const long refused = RefusedWallMakes();
    bool recorded = true;
    const new_entities_marker mark(s->start);
    const seg_data O = *s;
    seg_data T = *s;
    MoveSegmentEnd(&T, left, right);
    wall_members wall;
    if (!wall.Read(s, L"Unable init sel. set for EditErasePart")) return RTERROR;
    ForEachMember(wall.sets.set[TILE_AXIS], [&](const ads_name ent) {
        wchar_t code[kPartCodeSize] = L"";
        std::wcsncpy(code, JGetEntString(ent, L"QX_WW", 1000), kPartCodeSize - 1);
        RemoveMember(&T, nullptr, ent);
        const new_entities_marker m(T.start);
        DrawAxis(&T, wall.type_code, code, wall.wire_layer);
        recorded = Record(m, T.group_app, false) && recorded;
    });
    for (const int set : {TILE_FACE, TILE_PLAN}) {
        ForEachMember(wall.sets.set[set], [&](const ads_name ent) {
            recorded = TrimMemberToEnd(&O, &T, ent, flags, mode, wall.type_code) && recorded;
        });
    }
    return Rebuilt(refused, recorded);
}

std::int16_t CutWallGap(const seg_data* s, const erase_data* cut, std::int16_t flags) {
    cutt_data pair{*s, *s};
    ads_point p1, p2, p3, p4;
    CutLinePoints(s, cut, p1, p2, p3, p4);
    std::int16_t status = SplitWall(&pair, cut, p1, p2, p3, p4);
    if (status == RTNORM) {
        status = RebuildSplitWall(&pair, flags);
        if (status == RTNORM) {
            for (const seg_data* piece : {&pair.start, &pair.end}) {
                if (ZeroLength(*piece)) ErasePieceParts(*piece);
            }
        }
        if (pair.end.sel_set[0] || pair.end.sel_set[1]) acedSSFree(pair.end.sel_set);
        return status;
    }
    if (status == RTERROR) return MoveWallEnd(&pair.end, p1, p2, flags, 0);
    // The gap reaches past the wall's start: the wall now starts at the first cut line.
    seg_data reversed = *s;
    std::int16_t toggle = 0;
    SwapSegmentSides(&reversed, &toggle);
    return MoveWallEnd(&reversed, p1, p2, flags, 1);
}

void PlaceMemberInSegment(seg_data* s, const ads_point points[4], const wchar_t* code, std::int16_t* edges) {
    const bool marked = *edges & kEdgeMarker;
    *edges = static_cast<std::int16_t>(*edges & ~kEdgeMarker);
    if (Starts(code, L"L") || Starts(code, L"P")) {
        auto at_corner = [&](const double* p) {
            for (int k = 0; k < 4; ++k) {
                if (SameInPlan(p, s->corner[k])) return true;
            }
            return false;
        };
        for (const auto& [point, bit] : {std::pair{0, 8}, std::pair{1, 2}}) {
            if (!at_corner(points[point])) continue;
            *edges = static_cast<std::int16_t>(marked ? *edges | bit : *edges & ~bit);
        }
    }
    static const struct {
        const wchar_t* code;
        int corners[4];
    } kSlots[] = {{L"LL", {0, 1, 5, 4}},  {L"LP", {0, 1, 5, 4}},  {L"PL", {2, 3, 7, 6}},
                  {L"PP", {2, 3, 7, 6}},  {L"CLZ", {0, 2, 6, 4}}, {L"CPZ", {0, 2, 6, 4}},
                  {L"CLK", {1, 3, 7, 5}}, {L"CPK", {1, 3, 7, 5}}, {L"SP", {0, 1, 3, 2}}};
    const int* corners = nullptr;
    for (const auto& slot : kSlots) {
        if (!corners && Starts(code, slot.code)) corners = slot.corners;
    }
    static const int kTop[4] = {4, 5, 7, 6};
    if (!corners) corners = kTop;
    const bool line = !IsFaceCode(code);
    for (int k = 0; k < (line ? 2 : 4); ++k) CopyPoint(points[k], s->corner[corners[k]]);
}

bool RemakeMember(seg_data* s, const ads_point points[4], wchar_t* code, const wchar_t* type_code, const wchar_t* layer,
                  std::int16_t edges, std::int16_t colour) {
    const new_entities_marker mark(s->start);
    const bool new_group = !s->group_app[0];
    if (new_group && !NewGroup(s, type_code, layer)) return false;
    if (IsCap(code)) {
        const bool nearer_end = PlanDistance(points[0], s->corner[1]) < PlanDistance(points[0], s->corner[0]);
        if (code[2] == L'Z' && nearer_end) code[2] = L'K';
        if (code[2] == L'K' && !nearer_end) code[2] = L'Z';
    }
    // The member is placed in a copy: the record keeps the wall's own corners for the members that follow.
    seg_data placed = *s;
    PlaceMemberInSegment(&placed, points, code, &edges);
    if (IsFaceCode(code)) {
        MakeWallFace(&placed, type_code, code, layer, colour, edges, 0, 1);
    } else {
        ads_name line{0, 0};
        MakeWallLine(&placed, type_code, code, layer, colour, line, 5);
    }
    return Record(mark, s->group_app, new_group);
}
