// The junction of two crossing straight walls: the walls picked, their face-line crossings found, walls opened
// between crossings and halved at the other wall's faces.
#include "walls/wall_crossing.h"

#include <cwchar>
#include <initializer_list>
#include <tuple>

#include "ads.h"
#include "dcl.h"
#include "support/alerts.h"
#include "support/coordinates.h"
#include "support/err.h"
#include "support/help_files.h"
#include "support/messages.h"
#include "support/plan_geometry.h"
#include "support/prompts.h"
#include "support/tile_sets.h"
#include "support/value_helpers.h"
#include "support/wall_pieces.h"
#include "walls/close_wall_end.h"
#include "walls/cut_engine.h"
#include "walls/segment_record.h"
#include "walls/wall_intersections.h"
#include "walls/wall_params.h"
#include "walls/wall_picking.h"
#include "walls/wall_points.h"

namespace {

constexpr const wchar_t* kTypeSymbol = L"acad_var_cross_type";
constexpr const wchar_t* const kImages[4] = {L"img_butt_cross_cross", L"img_butt_cross_cut", L"img_butt_cross_conn",
                                             L"img_butt_cross_angle"};
constexpr std::int16_t kOpenEdges = 7;  // the option bits of the openings: the edges at the cut invisible
constexpr int kFirstImageStatus = 3;

// One picked wall: its entity, pick point, kind (-2 with faces, -3 plan only) and tile sets.
struct picked_wall {
    ads_name ent{0, 0};
    ads_point pick{0, 0, 0};
    std::int16_t kind = -2;
    tile_sets sets{};
    bool read = false;
};

// The face standing on a face line of a wall of kind -2 (none for a plan-only wall).
void FaceAlong(const picked_wall& w, const ads_point a, const ads_point b, ads_name face) {
    face[0] = face[1] = 0;
    if (w.kind != -2) return;
    ads_point top0, top3;
    if (FindFacesAtEnds(w.sets.set[TILE_FACE], nullptr, nullptr, a, b, top0, a, b, top3, face) != RTNORM)
        face[0] = face[1] = 0;
}

// The crossing slots with the faces of both walls along each slot's face lines: face1[k] of wall 1, face2[k] of wall 2.
struct crossing {
    wall_crossing slot[4]{};
    ads_name face1[4]{};
    ads_name face2[4]{};
};

void FindFaces(crossing* x, const picked_wall& w1, const picked_wall& w2) {
    ads_name face;
    // Wall 1's LL1 line is in slots 0 and 1, its PL1 line in 2 and 3; wall 2's LL1 in 0 and 2, its PL1 in 1 and 3.
    for (const auto& [from, a, b] : {std::tuple{0, 0, 1}, std::tuple{2, 2, 3}}) {
        FaceAlong(w1, x->slot[from].geometry1a, x->slot[from].geometry1b, face);
        for (const int k : {a, b}) x->face1[k][0] = face[0], x->face1[k][1] = face[1];
    }
    for (const auto& [from, a, b] : {std::tuple{0, 0, 2}, std::tuple{1, 1, 3}}) {
        FaceAlong(w2, x->slot[from].geometry2a, x->slot[from].geometry2b, face);
        for (const int k : {a, b}) x->face2[k][0] = face[0], x->face2[k][1] = face[1];
    }
}

// The wall read into the first record of the pair, with the cut's direction its own and its part as its set.
void ReadForHalves(const picked_wall& w, cutt_data* pair, erase_data* cut) {
    ReadWallSegment(w.sets.set[TILE_PLAN], w.sets.set[TILE_FACE], w.sets.set[TILE_AXIS], &pair->start, cut->base,
                    nullptr);
    acedSSFree(pair->start.sel_set);
    pair->start.sel_set[0] = w.sets.set[TILE_ALL][0];
    pair->start.sel_set[1] = w.sets.set[TILE_ALL][1];
    cut->gap_direction = pair->start.direction;
    pair->end = pair->start;
}

std::int16_t Halves(cutt_data* pair, const erase_data* cut, const wall_crossing* slot, int p1, int p2, int p3, int p4) {
    pair->end = pair->start;
    return SplitWall(pair, cut, slot[p1].point, slot[p2].point, slot[p3].point, slot[p4].point);
}

// False when the engine could not remake the wall (it has reported why).
bool Rebuild(cutt_data* pair, std::int16_t flags) {
    const bool rebuilt = RebuildSplitWall(pair, flags) == RTNORM;
    if (pair->end.sel_set[0] || pair->end.sel_set[1]) acedSSFree(pair->end.sel_set);
    pair->end.sel_set[0] = pair->end.sel_set[1] = 0;
    return rebuilt;
}

// Halves at the slots (left and right end of the first half, then of the start of the second), the half nearer the
// wall's start ending at the face line it meets first.
std::int16_t HalvesInOrder(cutt_data* pair, const erase_data* cut, const wall_crossing* slot, int a, int b, int c,
                           int d) {
    const double* c0 = pair->start.corner[0];
    if (PlanDistance(slot[c].point, c0) <= PlanDistance(slot[a].point, c0)) return Halves(pair, cut, slot, c, d, a, b);
    return Halves(pair, cut, slot, a, b, c, d);
}

// The end of the wall in the record that lies within the junction, on or between the other wall's faces (its left
// line crosses them at the slots a and c): 1 its end, 0 its start, -1 none: the wall passes both faces.
int EndInJunction(const seg_data& s, const wall_crossing* slot, int a, int c) {
    if (LocatePointOnSegment(slot[a].point, slot[c].point, s.corner[1]) == 0) return 1;
    if (LocatePointOnSegment(slot[a].point, slot[c].point, s.corner[0]) == 0) return 0;
    return -1;
}

// The slot, a or c, of the other wall's face that the wall meets first coming from its end outside the junction (end:
// the one within it).
int NearerSlot(const seg_data& s, int end, const wall_crossing* slot, int a, int c) {
    const double* kept = s.corner[1 - end];
    return PlanDistance(slot[a].point, kept) <= PlanDistance(slot[c].point, kept) ? a : c;
}

// The wall's end (1) or start (0) moved to the line left-right, where it is joined to the other wall: no cap there.
bool EndJoinedAt(const seg_data& s, int end, const ads_point left, const ads_point right, std::int16_t caps) {
    const auto flags = static_cast<std::int16_t>(caps | CUT_JOINED);
    if (end == 1) return MoveWallEnd(&s, left, right, flags, 0) == RTNORM;
    seg_data reversed = s;
    std::int16_t toggle = 0;
    SwapSegmentSides(&reversed, &toggle);
    return MoveWallEnd(&reversed, left, right, flags, 1) == RTNORM;
}

// The connection: on the side away from Z the face runs on through the junction.
void JoinOnTheFarSide(cutt_data* pair, const ads_point z) {
    seg_data* first = &pair->start;
    seg_data* second = &pair->end;
    if (PlanDistance(z, second->corner[0]) > PlanDistance(z, first->corner[1])) {
        const bool left = PlanDistance(z, first->corner[3]) <= PlanDistance(z, first->corner[1]);
        const int end = left ? 1 : 3;
        CopyPoint(second->corner[end - 1], first->corner[end]);
        CopyPoint(second->corner[end + 3], first->corner[end + 4]);
    } else {
        const bool left = PlanDistance(z, second->corner[2]) <= PlanDistance(z, second->corner[0]);
        const int start = left ? 0 : 2;
        CopyPoint(first->corner[start + 1], second->corner[start]);
        CopyPoint(first->corner[start + 5], second->corner[start + 4]);
    }
}

// One wall of a connection, read in its pair: the slots where its left line crosses the other wall's faces (a, c)
// and its right line (b, d), and its end within the junction as EndInJunction finds it (-1: it passes through).
struct connected_wall {
    cutt_data* pair;
    int a, b, c, d;
    int end = -1;
};

// The wall halved at the other's faces, the face away from Z running on through the junction. False when the wall
// could not be remade.
bool HalvesJoined(const connected_wall& w, erase_data* cut, const wall_crossing* slot, const ads_point z) {
    cut->gap_direction = w.pair->start.direction;
    if (HalvesInOrder(w.pair, cut, slot, w.a, w.b, w.c, w.d) != RTNORM) return true;
    JoinOnTheFarSide(w.pair, z);
    return Rebuild(w.pair, w.pair->start.cap_flags);
}

// Whether Z lies on the side of a wall ending within the junction: nearer the other's face it meets first than the
// far one.
bool OnItsSide(const connected_wall& w, const wall_crossing* slot, const ads_point z) {
    const int met = NearerSlot(w.pair->start, w.end, slot, w.a, w.c);
    return PlanDistance(z, slot[w.a + w.c - met].point) > PlanDistance(z, slot[met].point);
}

// A wall ending within the junction, with nothing beyond the other's far face: joined, it ends at the other's near
// face, or (connected, Z on its side) its face on Z's side does and the face away from Z runs on to the far face.
bool EndConnected(const connected_wall& w, const wall_crossing* slot, const ads_point z, bool connected) {
    const seg_data& s = w.pair->start;
    const int near_left = NearerSlot(s, w.end, slot, w.a, w.c), near_right = NearerSlot(s, w.end, slot, w.b, w.d);
    const int far_left = w.a + w.c - near_left, far_right = w.b + w.d - near_right;
    if (!connected) return EndJoinedAt(s, w.end, slot[near_left].point, slot[near_right].point, s.cap_flags);
    const bool z_right = PlanDistance(z, slot[near_right].point) <= PlanDistance(z, slot[near_left].point);
    return EndJoinedAt(s, w.end, slot[z_right ? far_left : near_left].point,
                       slot[z_right ? near_right : far_right].point, s.cap_flags);
}

// The connection of the two walls: both halved where they cross. A wall that ends within the junction has nothing
// to connect beyond it: with Z on its side it is connected and the other halved; with Z beyond it, it ends at the
// other's near face and the other stays whole. Two walls ending in one another are mitred when Z lies on both their
// sides; else the one Z lies beyond (the second when both) ends at the other's near face.
bool Connect(connected_wall second, connected_wall first, erase_data* cut, const wall_crossing* slot,
             const ads_point z) {
    for (connected_wall* w : {&second, &first}) w->end = EndInJunction(w->pair->start, slot, w->a, w->c);
    if (second.end < 0 && first.end < 0) return HalvesJoined(second, cut, slot, z) && HalvesJoined(first, cut, slot, z);
    if (second.end < 0 || first.end < 0) {
        const connected_wall& stem = second.end >= 0 ? second : first;
        const connected_wall& through = second.end >= 0 ? first : second;
        const bool side = OnItsSide(stem, slot, z);
        return EndConnected(stem, slot, z, side) && (!side || HalvesJoined(through, cut, slot, z));
    }
    const bool second_side = OnItsSide(second, slot, z), first_side = OnItsSide(first, slot, z);
    if (second_side && first_side) return EndConnected(second, slot, z, true) && EndConnected(first, slot, z, true);
    return EndConnected(second_side ? first : second, slot, z, false);
}

bool InPart(const tile_sets& sets, const ads_name ent) {
    long n = 0;
    if (acedSSLength(sets.set[TILE_ALL], &n) != RTNORM) return false;
    for (long i = 0; i < n; ++i) {
        ads_name member;
        if (acedSSName(sets.set[TILE_ALL], i, member) == RTNORM && JCompareNames(member, ent) == 0) return true;
    }
    return false;
}

// The junction of the type over the four crossings; false when a wall could not be remade, and the command is to be
// taken back.
bool MakeJunction(std::int16_t type, crossing* x, const picked_wall& w1, const picked_wall& w2) {
    wall_crossing* slot = x->slot;
    erase_data cut{};
    cutt_data pair{};
    if (type == CROSS_CROSS || type == CROSS_CONNECTION) {
        ReadForHalves(w2, &pair, &cut);
        for (int k = 0; k < 4; ++k) slot[k].point[2] = pair.start.base;
    }
    const std::int16_t caps = pair.start.cap_flags;
    if (type == CROSS_CROSS) {
        // Wall 2's left line meets wall 1's left face at slot 0 and its right face at slot 2.
        const int end = EndInJunction(pair.start, slot, 0, 2);
        if (end < 0) {
            for (const int k : {0, 2})
                SplitLineMember(slot[k].member1, x->face1[k], slot[k].point, slot[k + 1].point, 0, 0, kOpenEdges,
                                w1.kind, 0, 0);
            return HalvesInOrder(&pair, &cut, slot, 0, 1, 2, 3) != RTNORM ||
                   Rebuild(&pair, static_cast<std::int16_t>(caps | CUT_SPLIT));
        }
        // Wall 2 ends on wall 1's far face (or between its faces): wall 1 is opened on the face wall 2 meets first,
        // the far face stays whole, and wall 2 ends at that face joined to wall 1.
        const int k = NearerSlot(pair.start, end, slot, 0, 2);
        SplitLineMember(slot[k].member1, x->face1[k], slot[k].point, slot[k + 1].point, 0, 0, kOpenEdges, w1.kind, 0,
                        0);
        return EndJoinedAt(pair.start, end, slot[k].point, slot[k + 1].point, caps);
    }
    if (type == CROSS_CONNECTION) {
        ads_point centre, z;
        if (JIntersSegments(slot[0].point, slot[3].point, slot[1].point, slot[2].point, nullptr, nullptr, centre) !=
            RTNORM)
            CopyPoint(slot[0].point, centre);
        if (GetPointPrompt(centre, HGetMessage(2, 2756), z) != RTNORM) return true;
        cutt_data other{};
        ReadForHalves(w1, &other, &cut);
        // Wall 2's left line crosses wall 1's faces at slots 0 and 2, its right line at 1 and 3; wall 1's at 0, 1
        // and 2, 3.
        return Connect({&pair, 0, 1, 2, 3}, {&other, 0, 2, 1, 3}, &cut, slot, z);
    }
    // A cut or an angle: the wall picked now is halved at the other's faces.
    ads_name picked;
    ads_point at;
    if (EntSelNear(HGetMessage(2, 2757), picked, at, 0) != RTNORM) return true;
    const bool first = InPart(w1.sets, picked);
    if (!first && !InPart(w2.sets, picked)) return true;
    const int e = 0, f = first ? 1 : 2, h = first ? 2 : 1, g = 3;
    ReadForHalves(first ? w1 : w2, &pair, &cut);
    for (int k = 0; k < 4; ++k) slot[k].point[2] = pair.start.base;
    // A wall to cut that ends within the junction ends at the face it meets first, joined to the other wall; as it
    // has nothing beyond the other's far face, an angle opens no face there.
    if (const int end = EndInJunction(pair.start, slot, e, f); end >= 0) {
        const int k = NearerSlot(pair.start, end, slot, e, f);
        return EndJoinedAt(pair.start, end, slot[k].point, slot[k == e ? h : g].point, pair.start.cap_flags);
    }
    if (type == CROSS_ANGLE) {
        ads_point points[4];
        for (int k = 0; k < 4; ++k) CopyPoint(slot[k].point, points[k]);
        std::int16_t order[4];
        SortPointsByDistance(points, at, order);
        const int l = order[3];
        // The farthest crossing's partner on the same face line of the other wall.
        static const int kPartnerOfWall1[4] = {2, 3, 0, 1}, kPartnerOfWall2[4] = {1, 0, 3, 2};
        const int m = first ? kPartnerOfWall1[l] : kPartnerOfWall2[l];
        const picked_wall& other = first ? w2 : w1;
        const auto* line = first ? slot[l].member2 : slot[l].member1;
        const auto* face = first ? x->face2[l] : x->face1[l];
        SplitLineMember(line, face, slot[l].point, slot[m].point, 0, 0, kOpenEdges, other.kind, 0, 0);
    }
    const double* c0 = pair.start.corner[0];
    const std::int16_t status = PlanDistance(slot[f].point, c0) > PlanDistance(slot[e].point, c0)
                                    ? Halves(&pair, &cut, slot, e, h, f, g)
                                    : Halves(&pair, &cut, slot, f, g, e, h);
    return status != RTNORM || Rebuild(&pair, pair.start.cap_flags);
}

// Draws the plus-shaped outline of two crossing walls in an image tile; its 13 points serve all four images.
void DrawCrossOutline(ads_hdlg h, ads_point (&p)[13]) {
    short width = 0, height = 0;
    ads_dimensions_tile(h, kImages[0], &width, &height);
    const double u = width / 7, v = height / 7;
    const double xy[13][2] = {{3, 1}, {4, 1}, {4, 3}, {6, 3}, {6, 4}, {4, 4}, {4, 6},
                              {3, 6}, {3, 4}, {1, 4}, {1, 3}, {3, 3}, {3, 1}};
    for (int i = 0; i < 13; ++i) SetPoint(p[i], xy[i][0] * u, xy[i][1] * v, 0);
}

void Vector(const ads_point a, const ads_point b, short colour) {
    ads_vector_image(static_cast<short>(a[0]), static_cast<short>(a[1]), static_cast<short>(b[0]),
                     static_cast<short>(b[1]), colour);
}

void DrawImagePolyline(const ads_point (&p)[13], short colour) {
    for (int i = 0; i < 12; ++i) Vector(p[i], p[i + 1], colour);
}

// A frame two pixels wide along the image's border.
void DrawImageFrame(short width, short height, short colour) {
    for (short i = 0; i < 2; ++i) {
        const short right = static_cast<short>(width - i - 1), bottom = static_cast<short>(height - i - 1);
        ads_vector_image(i, i, right, i, colour);
        ads_vector_image(right, i, right, bottom, colour);
        ads_vector_image(right, bottom, i, bottom, colour);
        ads_vector_image(i, bottom, i, i, colour);
    }
}

void OnAccept(ads_callback_packet* p) { ads_done_dialog(p->dialog, DLGOK); }
void OnCancel(ads_callback_packet* p) { ads_done_dialog(p->dialog, DLGCANCEL); }
void OnHelp(ads_callback_packet*) {
    help_ref help{};
    std::wcscpy(help.topic, L"127530");
    ShowHelp(&help);
}
template <int Index>
void OnImage(ads_callback_packet* p) {
    ads_done_dialog(p->dialog, kFirstImageStatus + Index);
}

void EndPick(picked_wall* w) {
    if (!w->read) return;
    RedrawSet(w->sets.set[TILE_PLAN], 4);
    JFreeTileSets(&w->sets);
    w->read = false;
}

}  // namespace

int RunCrossTypeDialog(std::int16_t* type) {
    ads_hdlg h = nullptr;
    if (ads_new_dialog(L"wall_edit_cross", wall_dcl_id, NULLCB, &h) != RTNORM || !h) return RTERROR;
    ads_point p[13];
    DrawCrossOutline(h, p);
    for (int i = 0; i < 4; ++i) {
        short width = 0, height = 0;
        ads_dimensions_tile(h, kImages[i], &width, &height);
        ads_start_image(h, kImages[i]);
        ads_fill_image(0, 0, width, height, -16);
        if (i == *type) DrawImageFrame(width, height, 2);
        DrawImagePolyline(p, 2);
        if (i >= 1) Vector(p[11], p[2], 2);
        if (i == 1) Vector(p[8], p[5], 2);
        if (i == 2) Vector(p[2], p[5], 2);
        ads_end_image();
    }
    ads_set_tile(h, L"header", HGetMessage(2, 2753));
    ads_action_tile(h, L"accept", OnAccept);
    ads_action_tile(h, L"cancel", OnCancel);
    ads_action_tile(h, L"help", OnHelp);
    ads_action_tile(h, kImages[0], OnImage<0>);
    ads_action_tile(h, kImages[1], OnImage<1>);
    ads_action_tile(h, kImages[2], OnImage<2>);
    ads_action_tile(h, kImages[3], OnImage<3>);
    int status = DLGCANCEL;
    if (ads_start_dialog(h, &status) != RTNORM) return RTERROR;
    if (status >= kFirstImageStatus) *type = static_cast<std::int16_t>(status - kFirstImageStatus);
    return status == DLGCANCEL ? RTCAN : RTNORM;
}

int EditCrossing() {
    wchar_t current_floor[3], active_floor[3];
    CurrentFloorCode(current_floor);
    std::wcscpy(active_floor, current_floor);
    std::int16_t type = CROSS_CROSS;
    resbuf* rb = nullptr;
    if (acedGetSym(kTypeSymbol, &rb) == RTNORM && rb && rb->restype == RTSHORT) type = rb->resval.rint;
    acutRelRb(rb);
    const int dialog = RunCrossTypeDialog(&type);
    resbuf value{};
    value.restype = RTSHORT;
    value.resval.rint = type;
    acedPutSym(kTypeSymbol, &value);
    if (dialog == RTCAN) return RTCAN;

    picked_wall w1, w2;
    int status = RTERROR;
    for (;;) {
        wchar_t types[kTypeListSize] = L"0001";
        status = PickWall(types, nullptr, nullptr, HGetMessage(2, 2754), HGetMessage(2, 2759), w1.ent, w1.pick,
                          &w1.kind, active_floor, nullptr);
        if (status != RTNORM) break;
        if (JGetEntTileSets(w1.ent, &w1.sets) != RTNORM) break;
        w1.read = true;
        RedrawSet(w1.sets.set[TILE_PLAN], 3);
        std::wcscpy(types, L"0001");
        status = PickWall(types, nullptr, active_floor, HGetMessage(2, 2755), HGetMessage(2, 2759), w2.ent, w2.pick,
                          &w2.kind, nullptr, nullptr);
        if (status != RTNORM) break;
        if (JGetEntTileSets(w2.ent, &w2.sets) != RTNORM) {
            ERR_AT(ERR_FATAL, L"Unable init sel. set for EditCrossing!");
            break;
        }
        w2.read = true;
        RedrawSet(w2.sets.set[TILE_PLAN], 3);
        crossing x{};
        const std::int16_t mask = FindIntersect(w1.sets.set[TILE_PLAN], w2.sets.set[TILE_PLAN], w2.pick, x.slot,
                                                CROSS_ON_FIRST | CROSS_ON_SECOND);
        if (mask != 15) {
            if (mask >= 0) ShowError(HGetMessage(2, 2758), nullptr);
            break;
        }
        FindFaces(&x, w1, w2);
        if (!MakeJunction(type, &x, w1, w2)) status = RTERROR;
        break;
    }
    EndPick(&w1);
    EndPick(&w2);
    if (std::wcscmp(active_floor, current_floor) != 0) JActivateUcs(current_floor);
    return status;
}
