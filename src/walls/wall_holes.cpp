// qx254: placing, editing, copying and deleting holes in straight walls.
#include "walls/wall_holes.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <initializer_list>
#include <numbers>

#include "ads.h"
#include "support/alerts.h"
#include "support/coordinates.h"
#include "support/entity_data.h"
#include "support/err.h"
#include "support/messages.h"
#include "support/part_recording.h"
#include "support/parts.h"
#include "support/plan_geometry.h"
#include "support/prompts.h"
#include "support/tile_sets.h"
#include "toolkit/shared_services.h"
#include "walls/attach_wall.h"
#include "walls/construction_panel.h"
#include "walls/cut_engine.h"
#include "walls/draw_segment.h"
#include "walls/hole_dialog.h"
#include "walls/wall_layers.h"
#include "walls/wall_params.h"
#include "walls/wall_picking.h"
#include "walls/wall_piece_collector.h"
#include "walls/wall_points.h"

hole_run_state hole_run{};

namespace {

constexpr double kTolerance = 0.0001;
constexpr double kPi = std::numbers::pi;
constexpr std::int16_t kByLayer = 256;
constexpr const wchar_t* kInitSetFailed = L"Unable init sel. set for EditHole";

// The values the LISP symbols give a new hole; a missing one is computed from the wall.
struct hole_symbols {
    bool has_width, has_lower, has_upper, has_depth;
    double width, lower, upper, depth;
    wchar_t label[kHoleTextSize];
};

resbuf* GetSym(const wchar_t* name) {
    resbuf* rb = nullptr;
    if (acedGetSym(name, &rb) != RTNORM || !rb || rb->rbnext) {
        acutRelRb(rb);
        return nullptr;
    }
    return rb;
}

bool ReadShortSym(const wchar_t* name, std::int16_t* out) {
    resbuf* rb = GetSym(name);
    const bool found = rb && rb->restype == RTSHORT;
    if (found) *out = static_cast<std::int16_t>(rb->resval.rint);
    acutRelRb(rb);
    return found;
}

bool ReadRealSym(const wchar_t* name, double* out) {
    resbuf* rb = GetSym(name);
    const bool found = rb && (rb->restype == RTREAL || rb->restype == RTSHORT);
    if (found) *out = rb->restype == RTREAL ? rb->resval.rreal : rb->resval.rint;
    acutRelRb(rb);
    return found;
}

void PutShortSym(const wchar_t* name, int value) {
    resbuf rb{};
    rb.restype = RTSHORT;
    rb.resval.rint = static_cast<short>(value);
    acedPutSym(name, &rb);
}

void PutRealSym(const wchar_t* name, double value) {
    resbuf rb{};
    rb.restype = RTREAL;
    rb.resval.rreal = value;
    acedPutSym(name, &rb);
}

void ReadHoleSymbols(wall_hole* h, hole_symbols* sym) {
    hole_run.scale = 1;
    ReadShortSym(L"QXMER", &hole_run.scale);
    if (hole_run.scale == 0) hole_run.scale = 1;
    h->colour = kByLayer;
    ReadShortSym(L"acad_var_hole_color", &h->colour);
    h->text_flags = 7;
    ReadShortSym(L"qx_text_flag", &h->text_flags);
    std::int16_t by_scale = 1;
    ReadShortSym(L"qx_text_by_scale", &by_scale);
    h->text_flags = static_cast<std::int16_t>(by_scale != 1 ? h->text_flags | HOLE_TEXT_BY_SCALE
                                                            : h->text_flags & ~HOLE_TEXT_BY_SCALE);
    double rate = 2.5;
    ReadRealSym(L"qx_text_high_scale", &rate);
    h->text_height = hole_run.scale * rate * GetUnitsFactor() / 1000;
    sym->has_width = ReadRealSym(L"acad_var_hole_width", &sym->width);
    sym->has_lower = ReadRealSym(L"acad_var_hole_lower", &sym->lower);
    sym->has_upper = ReadRealSym(L"acad_var_hole_upper", &sym->upper);
    sym->has_depth = ReadRealSym(L"acad_var_hole_depth", &sym->depth);
    sym->label[0] = L'\0';
    resbuf* rb = GetSym(L"acad_var_hole_text");
    // The label leaves room for its space and the dimension text; a longer one is cut there.
    if (rb && rb->restype == RTSTR) acutSPrintf(sym->label, kHoleTextSize - 40, L"%ls", rb->resval.rstring);
    acutRelRb(rb);
}

void WriteHoleSymbols(const wall_hole* h, const seg_data* wall) {
    PutShortSym(L"acad_var_hole_color", h->colour);
    PutShortSym(L"qx_text_flag", h->text_flags);
    PutShortSym(L"qx_text_by_scale", h->text_flags & HOLE_TEXT_BY_SCALE ? 0 : 1);
    PutRealSym(L"qx_text_high_scale", h->text_height * 1000 / GetUnitsFactor() / hole_run.scale);
    PutRealSym(L"acad_var_hole_width", h->width);
    PutRealSym(L"acad_var_hole_lower", h->lower - wall->corner[0][2]);
    PutRealSym(L"acad_var_hole_upper", h->upper - wall->corner[0][2]);
    PutRealSym(L"acad_var_hole_depth", h->depth);
    const wchar_t* space = std::wcschr(h->text, L' ');
    if (!space) {
        resbuf nil{};
        nil.restype = RTNIL;
        acedPutSym(L"acad_var_hole_text", &nil);
        return;
    }
    wchar_t label[kHoleTextSize];
    std::swprintf(label, kHoleTextSize, L"%.*ls", static_cast<int>(space - h->text), h->text);
    resbuf rb{};
    rb.restype = RTSTR;
    rb.resval.rstring = label;
    acedPutSym(L"acad_var_hole_text", &rb);
}

void Fatal(const wchar_t* text) { ERR_AT(ERR_FATAL, L"%ls", text); }

seg_data* NewSegment() {
    auto* s = static_cast<seg_data*>(std::calloc(1, sizeof(seg_data)));
    if (s) InitSegmentRecord(s, 0);
    return s;
}

// The wall's layers from the first entity of each of its member sets.
void RememberLayers(hole_wall* w) {
    LayerBasesOfSets(w->sets.set[TILE_PLAN], w->sets.set[TILE_FACE], w->sets.set[TILE_AXIS], w->plan_layer,
                     w->face_layer, w->axis_layer);
}

// The foot of the perpendicular from p onto the line a-b, z of p.
void FootOnLine(const ads_point a, const ads_point b, const ads_point p, ads_point out) {
    const double dx = b[0] - a[0], dy = b[1] - a[1], len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / len2 : 0;
    SetPoint(out, a[0] + t * dx, a[1] + t * dy, p[2]);
}

double DistanceToLine(const ads_point a, const ads_point b, const ads_point p) {
    ads_point foot;
    FootOnLine(a, b, p, foot);
    return PlanDistance(p, foot);
}

bool OnSegment(const ads_point a, const ads_point b, const ads_point p) { return JPointSegFlags(a, b, p, 0) & 1; }

// The part name of an entity: its first "$" application.
void PartOf(const ads_name ent, wchar_t (&part)[kGroupAppSize]) {
    wchar_t app[kPartNameSize] = L"$*";
    JGetEntString(ent, app, 1000);
    std::swprintf(part, kGroupAppSize, L"%ls", app[0] == L'$' && app[1] != L'*' ? app : L"");
}

// Appends {1001 app, 1000 value} to the entity's xdata.
void AppendXdata(const ads_name ent, const wchar_t* app, const wchar_t* value) {
    resbuf all{nullptr, RTSTR, {}};
    all.resval.rstring = const_cast<wchar_t*>(L"*");
    resbuf* data = acdbEntGetX(ent, &all);
    if (!data) return;
    resbuf* tail = data;
    bool has_xdata = false;
    for (resbuf* rb = data; rb; rb = rb->rbnext) {
        has_xdata = has_xdata || rb->restype == -3;
        tail = rb;
    }
    tail->rbnext = has_xdata ? acutBuildList(1001, app, 1000, value, 0) : acutBuildList(-3, 1001, app, 1000, value, 0);
    acdbEntMod(data);
    acutRelRb(data);
}

// Exchanges the left and right corners, so that the hole's own line and face lie on its depth side.
void SwapSides(seg_data* s) {
    for (int k : {0, 1, 4, 5}) {
        ads_point keep;
        CopyPoint(s->corner[k], keep);
        CopyPoint(s->corner[k + 2], s->corner[k]);
        CopyPoint(keep, s->corner[k + 2]);
    }
}

// The wall's top (left side) at the plan position of the point.
double TopAt(const seg_data* s, const ads_point p) { return TopElevationAt(s, p, 0); }

void HoleEnd(const wall_hole* h, ads_point end) {
    ads_point base;
    CopyPoint(h->base, base);
    base[2] = 0;
    PolarPoint(base, h->along, h->width, end);
}

// --- Picking --------------------------------------------------------------------------------------------------------

// The first member of the set coded "L..." or "P..." whose QX_PAR link is set: it gives the wall's group; the hole
// piece is read from each such member on the way.
bool FindLinkedMember(const ads_name set, hole_wall* w, ads_name member) {
    long n = 0;
    acedSSLength(set, &n);
    for (long i = 0; i < n; ++i) {
        ads_name e;
        if (acedSSName(set, i, e) != RTNORM) continue;
        wchar_t code[kPartCodeSize] = L"";
        std::int16_t mask = 0;
        wall_piece piece{};
        ReadWallPiece(e, &piece, code, &mask);
        if (code[0] != L'L' && code[0] != L'P') continue;
        hole_run.hole_piece = piece;
        const wchar_t* link = JGetEntString(e, L"QX_PAR", 1000);
        if (!*link) continue;
        acutSPrintf(w->group, kGroupAppSize, L"%ls", link);
        member[0] = e[0], member[1] = e[1];
        return true;
    }
    return false;
}

// Calls f(entity, piece, code) for each member of the set that reads as a face.
template <class F>
void ForEachFacePiece(const ads_name set, F f) {
    long n = 0;
    acedSSLength(set, &n);
    for (long i = 0; i < n; ++i) {
        ads_name e;
        wall_piece piece{};
        wchar_t code[kPartCodeSize];
        std::int16_t mask = 0;
        if (acedSSName(set, i, e) == RTNORM && ReadWallPiece(e, &piece, code, &mask) == 0) f(e, piece, code);
    }
}

// The hole member of a picked hole: the first of its face (3D) or plan members whose QX_PAR link is set. A hole
// through a 3D wall has no face of its own: its plan line carries the link, and its piece is the opening standing
// on that line between the lowest and the highest point of the hole's faces. Reads the hole piece and gives the
// wall's group. RTNORM, or RTERROR when no member links to a wall.
int FindHoleMember(hole_wall* w, ads_name member) {
    if (FindLinkedMember(w->kind == -3 ? w->sets.set[TILE_PLAN] : w->sets.set[TILE_FACE], w, member)) return RTNORM;
    if (w->kind == -3 || !FindLinkedMember(w->sets.set[TILE_PLAN], w, member)) return RTERROR;
    double low = HUGE_VAL, high = -HUGE_VAL;
    ForEachFacePiece(w->sets.set[TILE_FACE], [&](const ads_name, const wall_piece& face, const wchar_t*) {
        for (const auto& p : face.p) low = std::fmin(low, p[2]), high = std::fmax(high, p[2]);
    });
    if (low > high) low = high = 0;
    wall_piece& hp = hole_run.hole_piece;
    CopyPoint(hp.p[1], hp.p[2]);
    CopyPoint(hp.p[0], hp.p[3]);
    hp.p[0][2] = hp.p[1][2] = low;
    hp.p[2][2] = hp.p[3][2] = high;
    return RTNORM;
}

// Whether the base lies inside the wall's outline: the base against the extremes P0-P5 of the wall's pieces.
bool InsideWall(const wall_extremes& x, int has_faces, const ads_point base) {
    ads_point b;
    CopyPoint(base, b);
    b[2] = has_faces ? x.p[4][2] - x.p[0][2] : 0;
    UcsToWcs(b, b);
    if (has_faces && (b[2] < x.p[4][2] - kTolerance || b[2] > x.p[5][2] + kTolerance)) return false;
    // Each segment from the base to a corner must cross no side of the outline that does not touch that corner.
    static const int kSides[4][2][2] = {{{1, 3}, {2, 3}}, {{2, 0}, {2, 3}}, {{1, 0}, {1, 3}}, {{0, 1}, {0, 2}}};
    const short on = 1;
    for (int i = 0; i < 4; ++i) {
        for (const auto& side : kSides[i]) {
            ads_point out;
            if (JIntersSegments(b, x.p[i], x.p[side[0]], x.p[side[1]], &on, &on, out) == RTNORM &&
                !SameInPlan(out, x.p[i]) && !SameInPlan(out, b))
                return false;
        }
    }
    return true;
}

// Reads the edited hole's wall: its tile sets, record and extremes; asks for the wall while the hole's base lies
// outside it. RTNORM, RTCAN when the user cancels, RTERROR after a FATAL report.
int ReadHoleWall(hole_wall* w, const ads_point hole_base) {
    for (;;) {
        int status = JGetSeparateTileSet(w->group, &w->sets);
        if (status == RTERROR) {
            Fatal(L"Unable init wall set for EditHole");
            return RTERROR;
        }
        w->sets_held = true;
        bool inside = false;
        if (status == RTNORM) {
            ReadWallSegment(w->sets.set[TILE_PLAN], w->sets.set[TILE_FACE], w->sets.set[TILE_AXIS], w->segment,
                            hole_base, nullptr);
            ads_name part{0, 0};
            GetPartSetForWrite(w->group, part);
            ResetWallPieces();
            wall_extremes x{};
            int has_faces = 0;
            inside = CollectWallPieces(part) == 0 && FindWallPieceExtremes(&x, &has_faces) == 0 &&
                     InsideWall(x, has_faces, hole_base);
            acedSSFree(part);
        }
        if (inside) return RTNORM;
        JFreeTileSets(&w->sets);
        w->sets_held = false;
        wchar_t types[kTypeListSize] = L"000103";
        ads_name ent;
        ads_point pick;
        std::int16_t kind = -2;
        status =
            PickWall(types, nullptr, nullptr, HGetMessage(2, 2048), nullptr, ent, pick, &kind, hole_run.floor, nullptr);
        if (status == RTCAN) return RTCAN;
        if (status == RTNORM) PartOf(ent, w->group);
    }
}

// The edited hole against its wall: depth, base, direction, offset, width and edges from the hole member and the
// wall member of the same side. RTNORM, or RTERROR when the wall has no member of that side.
int MeasureHole(hole_wall* w, const ads_name hole_member, const ads_point picked_base) {
    wall_hole* h = hole_run.hole;
    const wchar_t* hole_code = JGetEntString(hole_member, L"QX_WW", 1000);
    wchar_t side[3];
    std::swprintf(side, 3, L"%ls", hole_code);
    // In a 3D wall the faces of the hole's side are measured, also for a through hole linked by its plan line.
    if (w->kind != -3) side[1] = L'P';
    const ads_name& set = w->kind == -3 ? w->sets.set[TILE_PLAN] : w->sets.set[TILE_FACE];
    long n = 0;
    acedSSLength(set, &n);
    for (long i = 0; i < n; ++i) {
        ads_name e;
        if (acedSSName(set, i, e) != RTNORM || std::wcsncmp(JGetEntString(e, L"QX_WW", 1000), side, 2) != 0) continue;
        wall_piece member{};
        wchar_t code[kPartCodeSize];
        std::int16_t mask = 0;
        ReadWallPiece(e, &member, code, &mask);
        wall_piece& hp = hole_run.hole_piece;
        h->depth = DistanceToLine(hp.p[0], hp.p[1], member.p[0]);
        ads_point foot;
        FootOnLine(hp.p[0], hp.p[1], member.p[0], foot);
        const double toward = JAngleOf(member.p[0], foot) + kPi;  // from the hole's line to the wall's
        for (auto& p : hp.p) PolarPoint(p, toward, h->depth, p);
        ads_point s, e2;
        JGetEntPoint(hole_member, nullptr, 10, s);
        JGetEntPoint(hole_member, nullptr, 11, e2);
        const bool s_nearer = PlanDistance(s, picked_base) <= PlanDistance(e2, picked_base);
        CopyPoint(s_nearer ? s : e2, h->base);
        h->along = JAngleOf(h->base, s_nearer ? e2 : s);
        const seg_data* wall = w->segment;
        ads_point first;
        CopyPoint(hp.p[0], first);
        first[2] = wall->start[2];
        const bool first_at_start = PlanDistance(first, wall->start) <= PlanDistance(hp.p[1], wall->start);
        // Measured along the wall: the hole's piece lies on one face, the wall's ends may be those of the other.
        ads_point near_start, near_end;
        FootOnLine(wall->start, wall->end, first_at_start ? hp.p[0] : hp.p[1], near_start);
        FootOnLine(wall->start, wall->end, first_at_start ? hp.p[1] : hp.p[0], near_end);
        const double a = PlanDistance(near_start, wall->start);
        const double b = PlanDistance(near_end, wall->end);
        h->offset = std::fmin(a, b);
        h->width = PlanDistance(hp.p[0], hp.p[1]);
        h->across = toward + kPi;
        h->base[2] = 0;
        PolarPoint(h->base, h->across, -h->depth, h->base);
        w->piece.p[0][0] = wall->start[0], w->piece.p[0][1] = wall->start[1], w->piece.p[0][2] = wall->corner[0][2];
        w->piece.p[1][0] = wall->end[0], w->piece.p[1][1] = wall->end[1], w->piece.p[1][2] = wall->corner[0][2];
        if (w->kind == -3) {
            h->lower = h->upper = 0;
        } else {
            h->lower = hp.p[0][2];
            h->upper = hp.p[3][2];
        }
        return RTNORM;
    }
    return RTERROR;
}

// The default geometry of a new hole at the base.
void NewHole(hole_wall* w, const ads_point base, const hole_symbols& sym) {
    wall_hole* h = hole_run.hole;
    CopyPoint(base, h->base);
    PlaceNewHole(w, h);
    ReadWallSegment(w->sets.set[TILE_PLAN], w->sets.set[TILE_FACE], w->sets.set[TILE_AXIS], w->segment, base, nullptr);
    const seg_data* s = w->segment;
    const double length = PlanDistance(s->start, s->end);
    h->width = sym.has_width ? sym.width : std::fabs(length - 2 * h->offset) / 2;
    if (length < h->width + h->offset) h->width = length - h->offset;
    h->across = AcrossDirection(s, h->base);
    const ads_point* c = s->corner;
    const bool left_at_zero = std::fabs(c[0][2]) < kTolerance || std::fabs(c[4][2]) < kTolerance ||
                              std::fabs(c[1][2]) < kTolerance || std::fabs(c[5][2]) < kTolerance;
    const double zb = left_at_zero ? c[2][2] : c[0][2];
    const double zt = left_at_zero ? c[6][2] : c[4][2];
    h->lower = sym.has_lower ? sym.lower + zb : zb + (zt - zb) / 4;
    h->upper = sym.has_upper ? sym.upper + zb : zb + 3 * (zt - zb) / 4;
    h->depth = sym.has_depth ? sym.depth : s->thickness / 10;
    if (c[2][2] > h->upper || c[6][2] < h->upper || c[2][2] > h->lower || c[6][2] < h->lower) {
        h->lower = c[0][2] + (c[4][2] - c[0][2]) / 4;
        h->upper = c[0][2] + 3 * (c[4][2] - c[0][2]) / 4;
    }
}

// --- Drawing --------------------------------------------------------------------------------------------------------

int InvokeQx730(resbuf* args) {
    if (!args) return RTERROR;
    resbuf* answer = nullptr;
    const int status = acedInvoke(args, &answer);
    acutRelRb(answer);
    acutRelRb(args);
    return status;
}

// qx730 divides the plan line and the face around the opening (points in WCS).
void DivideWallMembers(const hole_wall* w, ads_point g, ads_point o, ads_point m, ads_point t) {
    for (double* p : {g, o, m, t}) UcsToWcs(p, p);
    resbuf* line = acutBuildList(RTSTR, L"qx730_DIVIDE_2dline", RTENAME, w->line_member, RT3DPOINT, g, RT3DPOINT, t, 0);
    if (!line) ERR_AT(ERR_NORMAL, L"Unable doing buffer for crashing line!");
    InvokeQx730(line);
    if (w->kind != -3) {
        resbuf* face = acutBuildList(RTSTR, L"qx730_DIVIDE_3dface", RTENAME, w->face_member, RT3DPOINT, g, RT3DPOINT, o,
                                     RT3DPOINT, m, RT3DPOINT, t, 0);
        if (!face) ERR_AT(ERR_NORMAL, L"Unable doing buffer for crashing face!");
        InvokeQx730(face);
    }
    for (double* p : {g, o, m, t}) WcsToUcs(p, p);
}

// A face of the wall over the opening that the piece stands for (its bottom edge p0-p1, its top p3-p2), added to the
// wall's face set: a side face along the wall, or an end face (a code "CP...") across it.
void CoverOpening(hole_wall* w, const wall_piece& piece, const wchar_t* code, const wchar_t* layer,
                  const wchar_t* type_value) {
    seg_data copy = *w->segment;
    copy.sel_set[0] = copy.sel_set[1] = 0;
    for (ads_point*& f : copy.facets) f = nullptr;
    // Along the wall the piece's ends are the record's start and end on both sides; across it, its two sides at both
    // ends.
    const bool across = std::wcsncmp(code, L"CP", 2) == 0;
    static const int kAlong[4][2] = {{0, 2}, {1, 3}, {5, 7}, {4, 6}}, kAcross[4][2] = {{0, 1}, {2, 3}, {6, 7}, {4, 5}};
    for (int i = 0; i < 4; ++i) {
        for (const int k : across ? kAcross[i] : kAlong[i]) CopyPoint(piece.p[i], copy.corner[k]);
    }
    std::swprintf(copy.group_app, kGroupAppSize, L"%ls", w->group);
    copy.flags = 0;
    MakeWallFace(&copy, type_value, code, layer, kByLayer, 15, 0, 1);
    ads_name face;
    if (acdbEntLast(face) == RTNORM) acedSSAdd(face, w->sets.set[TILE_FACE], w->sets.set[TILE_FACE]);
}

// Where a hole reached the wall's end, the wall's end face was opened across it (the opening's bottom edge p0-p1,
// its top p3-p2): the code of the end face standing there when none of its pieces covers the opening's middle; empty
// when the end face is whole there, or none stands there.
void OpenedEndFace(const hole_wall* w, const wall_piece& opening, wchar_t (&code)[kPartCodeSize]) {
    code[0] = L'\0';
    const double middle = (opening.p[0][2] + opening.p[3][2]) / 2;
    bool covered = false;
    ForEachFacePiece(w->sets.set[TILE_FACE], [&](const ads_name, const wall_piece& piece, const wchar_t* found) {
        if (std::wcsncmp(found, L"CP", 2) != 0 || !OnSegment(piece.p[0], piece.p[1], opening.p[0]) ||
            !OnSegment(piece.p[0], piece.p[1], opening.p[1]))
            return;
        std::swprintf(code, kPartCodeSize, L"%ls", found);
        const double low = std::fmin(piece.p[0][2], piece.p[1][2]), high = std::fmax(piece.p[2][2], piece.p[3][2]);
        if (low < middle && middle < high) covered = true;
    });
    if (covered) code[0] = L'\0';
}

// A hole as deep as the wall is thick at both its ends opens the wall on both sides.
bool ThroughHole(const seg_data* wall, const wall_hole* h) {
    ads_point base, end;
    CopyPoint(h->base, base);
    base[2] = 0;
    HoleEnd(h, end);
    const double at_base = WallThicknessAt(wall, base), at_end = WallThicknessAt(wall, end);
    return at_base > 0 && at_end > 0 && h->depth - at_base > -kTolerance && h->depth - at_end > -kTolerance;
}

// qx730 divides a face of the wall around the opening g-o-m-t (UCS): the face of the code (its first two characters)
// that stands on the opening's bottom edge and reaches from its lower to its upper edge, read from the wall's part as
// it is now. The far side of a through hole, and the wall's end face where the hole reaches the wall's end.
void DivideWallFace(const hole_wall* w, const wchar_t* code, ads_point g, ads_point o, ads_point m, ads_point t) {
    tile_sets sets{};
    if (JGetSeparateTileSet(w->group, &sets) != RTNORM) return;
    ads_name face{0, 0};
    ForEachFacePiece(sets.set[TILE_FACE], [&](const ads_name e, const wall_piece& piece, const wchar_t* found) {
        if (face[0] || face[1] || std::wcsncmp(found, code, 2) != 0) return;
        const double low = std::fmin(piece.p[0][2], piece.p[1][2]), high = std::fmax(piece.p[2][2], piece.p[3][2]);
        if (OnSegment(piece.p[0], piece.p[1], g) && OnSegment(piece.p[0], piece.p[1], t) && low - g[2] < kTolerance &&
            o[2] - high < kTolerance)
            face[0] = e[0], face[1] = e[1];
    });
    JFreeTileSets(&sets);
    if (!face[0] && !face[1]) return;
    for (double* p : {g, o, m, t}) UcsToWcs(p, p);
    resbuf* args = acutBuildList(RTSTR, L"qx730_DIVIDE_3dface", RTENAME, face, RT3DPOINT, g, RT3DPOINT, o, RT3DPOINT, m,
                                 RT3DPOINT, t, 0);
    if (!args) ERR_AT(ERR_NORMAL, L"Unable doing buffer for crashing face!");
    InvokeQx730(args);
    for (double* p : {g, o, m, t}) WcsToUcs(p, p);
}

// The question at an end or edge that coincides with the wall's: 1 when the user has it closed all the same, 0 when
// it stays open, RTCAN when the user cancels (the whole edit is then undone).
int AskToClose(const ads_point at, double angle, short message) {
    DrawArrowMark(at, angle, 1);
    wchar_t def[kInputTextMax], answer[kInputTextMax] = L"";
    std::swprintf(def, kInputTextMax, L"%ls", JGetMessage(1, 1, 5));
    wchar_t keywords[kInputTextMax];
    std::swprintf(keywords, kInputTextMax, L"%ls", HGetMessage(2, 2531));
    const int status = GetKwordDef(def, keywords, HGetMessage(2, message), answer);
    DrawArrowMark(at, angle, 0);
    if (status == RTCAN) return RTCAN;
    const wchar_t* yes = JGetMessage(1, 1, 6);
    return status == RTNORM && std::towupper(answer[0]) == std::towupper(yes[0]) ? 1 : 0;
}

// The description text with its leader and tick. RTNORM, RTCAN when the user cancels a prompt.
int DrawHoleText(const wall_hole* h, const wchar_t* plan_base) {
    const double th = h->text_height;
    ads_point base;
    CopyPoint(h->base, base);
    base[2] = 0;
    PolarPoint(base, h->along, h->width / 2, base);
    PolarPoint(base, h->across + kPi, th / 2, base);
    ads_point y;
    int status;
    do status = GetPointPrompt(base, HGetMessage(2, 2058), y);
    while (status == RTNONE);
    if (status == RTCAN) return RTCAN;
    if (status != RTNORM) return RTNORM;
    double angle = 0;
    status = GetAngleDef(y, HGetMessage(2, 2057), 0, &angle);
    if (status == RTCAN) return RTCAN;
    if (status == RTERROR) return RTNORM;
    const double leader = JAngleOf(base, y);
    double a = leader - h->along;
    JNormAngle(&a);
    const double tick = a < kPi / 2       ? leader + kPi / 4
                        : a < kPi         ? leader - kPi / 4
                        : a < 3 * kPi / 2 ? leader + kPi / 4
                                          : leader - kPi / 4;
    ads_point k;
    PolarPoint(base, tick, th, k);
    wchar_t style[kEntTextSize] = L"STANDARD";
    resbuf var{};
    if (acedGetVar(L"TEXTSTYLE", &var) == RTNORM && var.restype == RTSTR) {
        std::swprintf(style, kEntTextSize, L"%ls", var.resval.rstring);
        std::free(var.resval.rstring);
    }
    double width_factor = 1, oblique = 0;
    if (resbuf* record = acdbTblSearch(L"STYLE", style, 0)) {
        for (const resbuf* rb = record; rb; rb = rb->rbnext) {
            if (rb->restype == 41) width_factor = rb->resval.rreal;
            if (rb->restype == 50) oblique = rb->resval.rreal;
        }
        acutRelRb(record);
    }
    JNormAngle(&angle);
    const bool turned = angle > kPi / 2 && angle < 3 * kPi / 2;
    const double text_angle = turned ? angle + kPi : angle;
    ads_point p;
    PolarPoint(y, angle + kPi / 2, th / 2, p);
    double w_angle = 0;
    JTransAngle(text_angle, 0, &w_angle);
    for (double* q : {base, y, k, p}) UcsToWcs(q, q);
    wchar_t layer[kWallLayerSize];
    std::swprintf(layer, kWallLayerSize, L"%.7ls2W", plan_base);
    MakeWallLayer(nullptr, -3, layer);
    wchar_t part[kGroupAppSize];
    std::swprintf(part, kGroupAppSize, L"%ls", hole_run.hole_segment->group_app);
    const new_entities_marker marker(base);
    auto make = [&](resbuf* list) {
        if (!list) return;
        acdbEntMake(list);
        acutRelRb(list);
    };
    make(acutBuildList(RTDXF0, L"LINE", 8, layer, 10, base, 11, y, -3, 1001, part, 1000, L"03", 0));
    make(acutBuildList(RTDXF0, L"LINE", 8, layer, 10, base, 11, k, -3, 1001, part, 1000, L"03", 0));
    resbuf* text = acutBuildList(RTDXF0, L"TEXT", 8, layer, 10, p, 11, p, 40, th, 1, h->text, 50, w_angle, 7, style, 72,
                                 turned ? 2 : 0, 62, static_cast<int>(kByLayer), 51, oblique, 41, width_factor, -3,
                                 1001, part, 1000, L"03", 0);
    ads_point lower_left{0, 0, 0}, upper_right{0, 0, 0};
    acedTextBox(text, lower_left, upper_right);
    make(text);
    const double length = std::hypot(upper_right[0] - lower_left[0], upper_right[1] - lower_left[1]);
    ads_point from, to;
    CopyPoint(y, from);
    WcsToUcs(from, from);
    PolarPoint(from, angle, length, to);
    UcsToWcs(to, to);
    make(acutBuildList(RTDXF0, L"LINE", 8, layer, 10, y, 11, to, -3, 1001, part, 1000, L"03", 0));
    marker.AddToPart(part);
    return RTNORM;
}

// Whether a plan line of the wall runs across the hole from its corner a to b: the wall's end line, which the hole's
// cap line there would draw a second time.
bool WallLineAcross(const hole_wall* w, const ads_point a, const ads_point b) {
    long n = 0;
    if (acedSSLength(w->sets.set[TILE_PLAN], &n) != RTNORM) return false;
    for (long i = 0; i < n; ++i) {
        ads_name e;
        wall_piece piece{};
        wchar_t code[kPartCodeSize];
        std::int16_t mask = 0;
        if (acedSSName(w->sets.set[TILE_PLAN], i, e) != RTNORM || ReadWallPiece(e, &piece, code, &mask) != 1) continue;
        if (OnSegment(piece.p[0], piece.p[1], a) && OnSegment(piece.p[0], piece.p[1], b)) return true;
    }
    return false;
}

// Draws the hole into the wall. RTNORM, or RTCAN when the user cancels the text.
int DrawHole(hole_wall* w) {
    wall_hole* h = hole_run.hole;
    seg_data* wall = w->segment;
    seg_data* hs = hole_run.hole_segment;
    ads_point g, t, o, m;
    CopyPoint(h->base, g);
    g[2] = h->lower;
    PolarPoint(g, h->along, h->width, t);
    CopyPoint(g, o);
    o[2] = h->upper;
    CopyPoint(t, m);
    m[2] = h->upper;
    // Where the hole lies against the wall's sides decides its corners; a hole on neither side is not drawn.
    ads_point c0, c2;
    SetPoint(c0, wall->corner[0][0], wall->corner[0][1], 0);
    SetPoint(c2, wall->corner[2][0], wall->corner[2][1], 0);
    int row = -1;
    if (OnSegment(c0, t, g))
        row = 0;
    else if (OnSegment(c0, g, t))
        row = 1;
    else if (OnSegment(c2, t, g))
        row = 2;
    else if (OnSegment(c2, g, t))
        row = 3;
    if (row < 0) {
        ERR_AT(ERR_NORMAL, L"Abnormal position of hole in segment!");
        return RTNORM;
    }
    DivideWallMembers(w, g, o, m, t);
    ads_point g2, t2, o2, m2;
    PolarPoint(g, h->across, h->depth, g2);
    PolarPoint(t, h->across, h->depth, t2);
    PolarPoint(o, h->across, h->depth, o2);
    PolarPoint(m, h->across, h->depth, m2);
    const bool through = w->kind != -3 && ThroughHole(wall, h);
    if (through) DivideWallFace(w, row < 2 ? L"PP" : L"LP", g2, o2, m2, t2);
    InitSegmentRecord(hs, 0);
    const bool forward = row == 0 || row == 2;
    const double* front[4] = {forward ? g : t, forward ? t : g, forward ? o : m, forward ? m : o};
    const double* back[4] = {forward ? g2 : t2, forward ? t2 : g2, forward ? o2 : m2, forward ? m2 : o2};
    const bool left = row < 2;
    const double* const* side_a = left ? front : back;  // corners 0 1 4 5
    const double* const* side_b = left ? back : front;  // corners 2 3 6 7
    static const int kA[4] = {0, 1, 4, 5}, kB[4] = {2, 3, 6, 7};
    for (int i = 0; i < 4; ++i) {
        CopyPoint(side_a[i], hs->corner[kA[i]]);
        CopyPoint(side_b[i], hs->corner[kB[i]]);
    }
    const wchar_t* line_code = left ? L"LL1" : L"PL1";
    const wchar_t* face_code = left ? L"LP1" : L"PP1";
    const int a = left ? 0 : 2;
    std::int16_t mask = 0;
    if (SameInPlan(hs->corner[a], wall->corner[a])) mask |= 1;
    if (SameInPlan(hs->corner[a + 1], wall->corner[a + 1])) mask |= 2;
    if (std::fabs(hs->corner[a][2] - wall->corner[a][2]) < kTolerance) mask |= 4;
    if (std::fabs(hs->corner[a + 4][2] - wall->corner[a + 4][2]) < kTolerance) mask |= 8;
    // An end of the hole on the wall's end opens the wall's end face across the hole: the hole's cap closes it when
    // the user asks for it, else it stays open.
    if (w->kind != -3) {
        for (const auto& [bit, k] : {std::pair{1, 0}, std::pair{2, 1}}) {
            if (!(mask & bit)) continue;
            ads_point low_a, high_a, high_b, low_b;
            CopyPoint(hs->corner[k], low_a);
            CopyPoint(hs->corner[k + 4], high_a);
            CopyPoint(hs->corner[k + 6], high_b);
            CopyPoint(hs->corner[k + 2], low_b);
            DivideWallFace(w, L"CP", low_a, high_a, high_b, low_b);
        }
    }
    // The plan cut of the floor decides the suffix of the plan layers, as for the walls drawn there; it is read here,
    // since no wall dialog may have run in this session.
    wchar_t floor[kFloorNameSize] = L"";
    ReadCurFloor(floor);
    double level = 0;
    GetFloorLevels(floor, &level, &wall_params.cut_height, 4);
    // Layers and colours: a low opening is a window (its lines on "2I"), a high one a door (the wall line across it
    // on "2O" or "2U", or none when the opening takes the whole height).
    const bool low = h->upper - h->lower <= h->width;
    wchar_t base[8];
    std::swprintf(base, 8, L"%.7ls", w->plan_layer);
    wchar_t hole_layer[kWallLayerSize], wall_line_layer[kWallLayerSize];
    std::int16_t hole_colour = kByLayer, wall_line_colour = kByLayer;
    bool wall_line = true;
    if (low) {
        std::swprintf(hole_layer, kWallLayerSize, L"%ls2I", base);
        hole_colour = h->colour;
        std::swprintf(wall_line_layer, kWallLayerSize, L"%ls", base);
    } else {
        std::swprintf(hole_layer, kWallLayerSize, L"%ls", base);
        wall_line_colour = h->colour;
        const bool had_over = std::wcslen(w->plan_layer) >= 9 && std::wcscmp(w->plan_layer + 7, L"2O") == 0;
        wall_line = (mask & 12) != 12;
        std::swprintf(wall_line_layer, kWallLayerSize, L"%ls%ls", base, (mask & 4) || had_over ? L"2O" : L"2U");
    }
    hs->mode = wall_params.wall_mode;
    if (w->kind == -3) hs->mode = -3;
    hs->height = wall->height;
    hs->base = wall->base;
    hs->direction = h->along;
    hs->thickness = h->depth;
    hs->group_app[0] = L'\0';
    {
        const new_entities_marker marker(g);
        SwapSides(hs);
        ads_name line;
        MakeWallLine(hs, L"03", line_code, hole_layer, hole_colour, line, 3);
        acdbRegApp(hs->group_app);
        if (hs->mode == -1) MakeWireOutline(hs, L"03", L"M1", w->axis_layer, kWallWireCorners);
        MakeWallLine(hs, L"03", line_code, hole_layer, hole_colour, line, 4);
        acdbRegApp(L"QX_PAR");
        // A through hole has no face at its depth (the wall is open there): its plan line carries the link.
        if (hs->mode == -3 || through) {
            AppendXdata(line, L"QX_PAR", w->group);
        } else {
            MakeWallFace(hs, L"03", face_code, w->face_layer, kByLayer, 0, 0, 1);
            ads_name face;
            if (acdbEntLast(face) == RTNORM) AppendXdata(face, L"QX_PAR", w->group);
        }
        SwapSides(hs);
        const double along = JAngleOf(hs->corner[0], hs->corner[1]);
        bool cancelled = false;
        // Asks about a coinciding end or edge: a "yes" clears its bit, so that it is closed.
        auto ask = [&](std::int16_t bit, const ads_point at, double angle, short message) {
            if (!(mask & bit) || cancelled) return;
            const int answer = AskToClose(at, angle, message);
            cancelled = answer == RTCAN;
            if (answer == 1) mask = static_cast<std::int16_t>(mask & ~bit);
        };
        // A cap on the wall's end closes the opened end face; in plan the wall's end line stands for it.
        ask(1, hs->corner[0], along + kPi / 2, 2049);
        if (!(mask & 1)) {
            if (!WallLineAcross(w, hs->corner[0], hs->corner[2]))
                MakeWallLine(hs, L"03", L"CLZ1", hole_layer, hole_colour, line, 5);
            if (hs->mode != -3) MakeWallFace(hs, L"03", L"CPZ1", w->face_layer, kByLayer, 0, 0, 1);
        }
        ask(2, hs->corner[1], JAngleOf(hs->corner[1], hs->corner[0]) + kPi / 2, 2049);
        if (!(mask & 2)) {
            if (!WallLineAcross(w, hs->corner[1], hs->corner[3]))
                MakeWallLine(hs, L"03", L"CLK1", hole_layer, hole_colour, line, 5);
            if (hs->mode != -3) MakeWallFace(hs, L"03", L"CPK1", w->face_layer, kByLayer, 0, 0, 1);
        }
        if (hs->mode != -3) {
            ask(4, hs->corner[0], along + kPi / 2, 2050);
            if (!(mask & 4)) MakeWallFace(hs, L"03", L"SP1", w->face_layer, kByLayer, 0, 0, 1);
            ask(8, hs->corner[4], along + kPi / 2, 2051);
            if (!(mask & 8)) MakeWallFace(hs, L"03", L"HP1", w->face_layer, kByLayer, 0, 0, 1);
        }
        if (cancelled) return RTCAN;
        marker.MakePart(hs->group_app);
    }
    wchar_t hole_part[kGroupAppSize];
    std::swprintf(hole_part, kGroupAppSize, L"%ls", hs->group_app);
    if (wall_line) {
        std::swprintf(hs->group_app, kGroupAppSize, L"%ls", w->group);
        wchar_t app[kPartNameSize] = L"$*";
        wchar_t type_value[kTypeListSize];
        acutSPrintf(type_value, kTypeListSize, L"%ls", JGetEntString(w->line_member, app, 1000));
        if (!*type_value) std::swprintf(type_value, kTypeListSize, L"00");
        const new_entities_marker marker(g);
        ads_name line;
        MakeWallLine(hs, type_value, line_code, wall_line_layer, wall_line_colour, line, 5);
        marker.AddToPart(w->group);
    }
    std::swprintf(hs->group_app, kGroupAppSize, L"%ls", hole_part);
    if (h->text_flags & HOLE_TEXT) return DrawHoleText(h, base);
    return RTNORM;
}

// The end of a run: sets, records and the hole freed, the starting floor's UCS back.
void EndRun() {
    FreeWall(&hole_run.wall);
    FreeWall(&hole_run.own_wall);
    FreeSegment(&hole_run.hole_segment);
    if (hole_run.hole_part[0] || hole_run.hole_part[1]) acedSSFree(hole_run.hole_part);
    hole_run.hole_part[0] = hole_run.hole_part[1] = 0;
    std::free(hole_run.hole);
    hole_run.hole = nullptr;
    if (std::wcscmp(hole_run.floor, hole_run.start_floor) != 0) JActivateUcs(hole_run.start_floor);
}

// One pick and its dialog. RTNORM at the end of the run, RTKWORD to pick again, RTCAN or RTERROR.
int PickAndEdit(const hole_symbols& sym) {
    wchar_t types[kTypeListSize] = L"03";
    ads_name ent;
    ads_point pick, base;
    std::int16_t kind = -2;
    if (PickWall(types, L"0001", nullptr, HGetMessage(2, 2059), nullptr, ent, pick, &kind, hole_run.floor, nullptr) !=
        RTNORM)
        return RTNORM;
    hole_wall* w = &hole_run.wall;
    FreeWall(w);
    w->segment = NewSegment();
    if (OpenWall(w, ent, pick, kind, base) != RTNORM) return RTERROR;
    wall_hole* h = hole_run.hole;
    wchar_t app[kPartNameSize] = L"$*";
    const bool is_hole = std::wcscmp(JGetEntString(ent, app, 1000), L"03") == 0;
    if (!is_hole) {
        hole_run.state = HOLE_NEW;
        NewHole(w, base, sym);
    } else {
        hole_run.state = HOLE_EDIT;
        if (hole_run.hole_part[0] || hole_run.hole_part[1]) acedSSFree(hole_run.hole_part);
        hole_run.hole_part[0] = hole_run.hole_part[1] = 0;
        acedSSAdd(nullptr, nullptr, hole_run.hole_part);
        long n = 0;
        acedSSLength(w->sets.set[TILE_ALL], &n);
        for (long i = 0; i < n; ++i) {
            ads_name e;
            if (acedSSName(w->sets.set[TILE_ALL], i, e) == RTNORM) acedSSAdd(e, hole_run.hole_part, hole_run.hole_part);
        }
        ads_name member;
        if (FindHoleMember(w, member) != RTNORM) {
            ShowError(HGetMessage(2, 2052), nullptr);
            FreeWall(w);
            return RTKWORD;
        }
        JFreeTileSets(&w->sets);
        w->sets_held = false;
        const int status = ReadHoleWall(w, base);
        if (status != RTNORM) return status;
        RememberLayers(w);
        if (MeasureHole(w, member, base) != RTNORM) {
            ShowError(HGetMessage(2, 2053), nullptr);
            FreeWall(w);
            return RTKWORD;
        }
    }
    std::swprintf(h->text, kHoleTextSize, sym.label[0] ? L"%ls " : L"%ls", sym.label);
    seg_data* s = w->segment;
    const bool on_left = OnSegment(s->corner[0], s->corner[1], h->base);
    CopyPoint(s->corner[on_left ? 0 : 2], s->start);
    CopyPoint(s->corner[on_left ? 1 : 3], s->end);
    const int answer = RunHoleDialog();
    if (answer == RTNORM) {
        if (hole_run.state == HOLE_EDIT) RemoveHole();
        const int drawn = DrawHole(&hole_run.wall);
        if (drawn != RTNORM) return drawn;
        WriteHoleSymbols(h, hole_run.wall.segment);
    } else if (answer == -1) {
        RemoveHole();
    }
    return RTNORM;
}

}  // namespace

void FreeWall(hole_wall* w) {
    if (w->sets_held) JFreeTileSets(&w->sets);
    w->sets_held = false;
    FreeSegment(&w->segment);
}

int OpenWall(hole_wall* w, const ads_name ent, const ads_point pick, std::int16_t kind, ads_point base) {
    if (JGetEntTileSets(ent, &w->sets) != RTNORM) {
        Fatal(kInitSetFailed);
        return RTERROR;
    }
    w->sets_held = true;
    w->kind = kind;
    RememberLayers(w);
    if (FindHoleMembers(w, pick, base) != 0) CopyPoint(pick, base);
    PartOf(w->line_member, w->group);
    return RTNORM;
}

void ResetWallHoles() {
    hole_run = hole_run_state{};
    ResetHoleDialog();
}

int FindHoleMembers(hole_wall* w, const ads_point pick, ads_point base) {
    wchar_t code[kPartCodeSize];
    std::int16_t mask = 0;
    ads_point foot;
    if (w->kind != -3) {
        if (NearestWallLine(w->sets.set[TILE_FACE], pick, w->face_member, foot) != 0) return -1;
        ReadWallPiece(w->face_member, &w->piece, code, &mask);
    }
    ads_point p;
    CopyPoint(pick, p);
    if (NearestWallLine(w->sets.set[TILE_PLAN], p, w->line_member, base) != 0) return -1;
    base[2] = 0;
    if (w->kind == -3) ReadWallPiece(w->line_member, &w->piece, code, &mask);
    return 0;
}

void PlaceNewHole(const hole_wall* w, wall_hole* h) {
    ads_point s, e;
    JGetEntPoint(w->line_member, nullptr, 10, s);
    JGetEntPoint(w->line_member, nullptr, 11, e);
    const bool start_nearer = PlanDistance(s, h->base) <= PlanDistance(e, h->base);
    h->along = JAngleOf(start_nearer ? s : e, start_nearer ? e : s);
    h->offset = PlanDistance(start_nearer ? s : e, h->base);
}

double AcrossDirection(const seg_data* s, const ads_point base) {
    const bool on_left = OnSegment(s->corner[0], s->corner[1], base);
    ads_point foot;
    FootOnLine(s->corner[on_left ? 2 : 0], s->corner[on_left ? 3 : 1], base, foot);
    return JAngleOf(base, foot);
}

int EditHole() {
    // Nothing of an earlier run is held: its end freed what it had.
    hole_run = hole_run_state{};
    acrxLoadApp(L"qx730", false);
    CurrentFloorCode(hole_run.floor);
    std::wcscpy(hole_run.start_floor, hole_run.floor);
    hole_run.hole = static_cast<wall_hole*>(std::calloc(1, sizeof(wall_hole)));
    hole_run.hole_segment = NewSegment();
    hole_symbols sym{};
    int result = RTERROR;
    if (hole_run.hole && hole_run.hole_segment) {
        ReadHoleSymbols(hole_run.hole, &sym);
        do result = PickAndEdit(sym);
        while (result == RTKWORD);
    }
    EndRun();
    return result;
}

int RemoveHole() {
    hole_wall* w = &hole_run.wall;
    wchar_t face_code[kPartCodeSize] = L"", line_code[kPartCodeSize] = L"";
    wchar_t face_layer[kMemberLayerSize] = L"";
    ads_point line_start{0, 0, 0}, line_end{0, 0, 0};
    long n = 0;
    acedSSLength(hole_run.hole_part, &n);
    for (long i = 0; i < n; ++i) {
        ads_name e;
        if (acedSSName(hole_run.hole_part, i, e) != RTNORM) continue;
        const wchar_t* code = JGetEntString(e, L"QX_WW", 1000);
        if (!std::wcsncmp(code, L"LP", 2) || !std::wcsncmp(code, L"PP", 2)) {
            acutSPrintf(face_code, kPartCodeSize, L"%ls", code);
            acutSPrintf(face_layer, kMemberLayerSize, L"%ls", JGetEntLayer(e, 1));
        }
        if (!std::wcsncmp(code, L"LL", 2) || !std::wcsncmp(code, L"PL", 2)) {
            acutSPrintf(line_code, kPartCodeSize, L"%ls", code);
            JGetEntPoint(e, nullptr, 10, line_start);
            JGetEntPoint(e, nullptr, 11, line_end);
        }
        acdbEntDel(e);
    }
    const wall_piece& hp = hole_run.hole_piece;
    // A hole in a 3D wall without a face of its own went through the wall: both sides are closed, the far one where
    // the hole's plan line lay.
    const bool through = !face_code[0] && line_code[0] && w->kind != -3;
    if (through) {
        std::swprintf(face_code, kPartCodeSize, L"%lcP1", line_code[0]);
        std::swprintf(face_layer, kMemberLayerSize, L"%ls", w->face_layer);
    }
    int result = RTNORM;
    const new_entities_marker marker(hp.p[0]);
    if (face_code[0]) {
        ads_name first;
        wchar_t type_value[kTypeListSize] = L"00";
        if (acedSSName(w->sets.set[TILE_FACE], 0, first) == RTNORM) {
            wchar_t app[kPartNameSize] = L"$*";
            acutSPrintf(type_value, kTypeListSize, L"%ls", JGetEntString(first, app, 1000));
        }
        if (through) {
            wall_piece far = hp;
            for (const int k : {0, 3}) SetPlan(far.p[k], line_start);
            for (const int k : {1, 2}) SetPlan(far.p[k], line_end);
            CoverOpening(w, far, face_code[0] == L'L' ? L"PP1" : L"LP1", face_layer, type_value);
        }
        // The wall's end face opened where the hole reached the wall's end is closed again.
        const wall_hole* h = hole_run.hole;
        for (const auto& [bottom, top] : {std::pair{0, 3}, std::pair{1, 2}}) {
            wall_piece end{};
            CopyPoint(hp.p[bottom], end.p[0]);
            PolarPoint(hp.p[bottom], h->across, h->depth, end.p[1]);
            PolarPoint(hp.p[top], h->across, h->depth, end.p[2]);
            CopyPoint(hp.p[top], end.p[3]);
            wchar_t end_code[kPartCodeSize];
            OpenedEndFace(w, end, end_code);
            if (end_code[0]) CoverOpening(w, end, end_code, w->face_layer, type_value);
        }
        // The face over the near side is made last: it becomes the wall's face member.
        CoverOpening(w, hp, face_code, face_layer, type_value);
        resbuf* args = acutBuildList(RTSTR, L"qx730_OPTIMAL_faces", RTPICKS, w->sets.set[TILE_FACE], RTSHORT, 1, 0);
        if (!args || InvokeQx730(args) != RTNORM) {
            Fatal(L"Unable close crashed face!");
            result = RTERROR;
        }
        acdbEntLast(w->face_member);
    }
    MergeWallLines(line_code[0] ? line_code : L"LL1");
    marker.AddToPart(w->group);
    return result;
}

void MergeWallLines(const wchar_t* line_code) {
    hole_wall* w = &hole_run.wall;
    const wall_piece& hp = hole_run.hole_piece;
    ads_point far_ends[2];
    int outer = 0, spanning = 0;
    wchar_t layer[kMemberLayerSize] = L"";
    wchar_t type_value[kTypeListSize] = L"00";
    long n = 0;
    acedSSLength(w->sets.set[TILE_PLAN], &n);
    for (long i = 0; i < n && (outer < 2 || spanning < 1); ++i) {
        ads_name e;
        if (acedSSName(w->sets.set[TILE_PLAN], i, e) != RTNORM) continue;
        if (JGetEntString(e, L"QX_WW", 1000)[0] != line_code[0]) continue;
        wall_piece piece{};
        wchar_t code[kPartCodeSize];
        std::int16_t mask = 0;
        if (ReadWallPiece(e, &piece, code, &mask) != 1) continue;
        int at = -1, hole_end = -1;
        for (int k = 0; k < 2 && at < 0; ++k)
            for (int j = 0; j < 2 && at < 0; ++j)
                if (SameInPlan(piece.p[k], hp.p[j])) at = k, hole_end = j;
        if (at < 0) continue;
        const double* far = piece.p[1 - at];
        if (SameInPlan(far, hp.p[1 - hole_end])) {
            ++spanning;
        } else {
            if (outer >= 2) continue;
            CopyPoint(far, far_ends[outer++]);
            std::swprintf(layer, kMemberLayerSize, L"%ls", JGetEntLayer(e, 1));
            wchar_t app[kPartNameSize] = L"$*";
            acutSPrintf(type_value, kTypeListSize, L"%ls", JGetEntString(e, app, 1000));
        }
        acdbEntDel(e);
    }
    if (outer == 0) return;
    // A hole at a wall end leaves one outer piece: the line runs on to the hole's far end.
    if (outer == 1) {
        const bool near0 = PlanDistance(far_ends[0], hp.p[0]) < PlanDistance(far_ends[0], hp.p[1]);
        CopyPoint(hp.p[near0 ? 1 : 0], far_ends[1]);
    }
    seg_data line = *w->segment;
    line.sel_set[0] = line.sel_set[1] = 0;
    for (ads_point*& f : line.facets) f = nullptr;
    line.flags = 0;
    std::swprintf(line.group_app, kGroupAppSize, L"%ls", w->group);
    const int a = line_code[0] == L'L' ? 0 : 2;
    CopyPoint(far_ends[0], line.corner[a]);
    CopyPoint(far_ends[1], line.corner[a + 1]);
    const wchar_t* code = line_code[0] == L'L' ? L"LL1" : L"PL1";
    MakeWallLine(&line, type_value, code, layer, kByLayer, w->line_member, 5);
}

double WallThicknessAt(const seg_data* s, const ads_point p) {
    if (!(s->flags & SEG_LINEAR_WIDTH)) return s->thickness;
    const ads_point* c = s->corner;
    int side = -1;
    if (OnSegment(c[0], c[1], p))
        side = 0;
    else if (OnSegment(c[2], c[3], p))
        side = 2;
    if (side < 0) return -1;
    const int other = 2 - side;
    double d[2];
    for (int k = 0; k < 2; ++k) {
        ads_point far, x;
        PolarPoint(c[side + k], JAngleOf(c[side], c[side + 1]) + kPi / 2, 10, far);
        double t = 0, u = 0;
        if (LineInters2D(c[side + k], far, c[other], c[other + 1], x, t, u) != 3) return -1;
        d[k] = PlanDistance(c[side + k], x);
    }
    const int smaller = d[0] <= d[1] ? 0 : 1;
    const double length = PlanDistance(c[side], c[side + 1]);
    if (length <= 0) return d[0];
    return d[smaller] + (d[1 - smaller] - d[smaller]) * PlanDistance(p, c[side + smaller]) / length;
}

std::int16_t ValidateHole(const seg_data* s, const wall_hole* h) {
    ads_point base, end;
    CopyPoint(h->base, base);
    base[2] = 0;
    HoleEnd(h, end);
    if (h->depth - WallThicknessAt(s, base) > kTolerance || h->depth - WallThicknessAt(s, end) > kTolerance) return -1;
    // The opening's height, not its absolute z: walls below the zero level take holes too.
    if (h->depth < kTolerance || h->width < kTolerance) return -1;
    if (s->mode != -3 && h->upper - h->lower < kTolerance) return -1;
    return 0;
}

std::int16_t HoleFitsHeight(const wall_hole* h, const seg_data* s, double* upper_out, double* lower_out) {
    ads_point end;
    HoleEnd(h, end);
    const double top = std::fmin(TopAt(s, h->base), TopAt(s, end));
    std::int16_t fits = 1;
    if (h->upper > top + kTolerance) {
        fits = 0;
        if (upper_out) *upper_out = top;
    }
    if (h->lower > top + kTolerance) {
        fits = 0;
        if (lower_out) *lower_out = top;
    }
    return fits;
}
