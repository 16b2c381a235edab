// Connecting walls: the selection, the picked wall, the crossings of their face lines, and the cuts and joints.
#include "walls/connect_walls.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <initializer_list>
#include <iterator>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "ads.h"
#include "dcl.h"
#include "support/alerts.h"
#include "support/colours.h"
#include "support/coordinates.h"
#include "support/entity_data.h"
#include "support/err.h"
#include "support/help_files.h"
#include "support/layer_states.h"
#include "support/messages.h"
#include "support/part_recording.h"
#include "support/plan_geometry.h"
#include "support/prompts.h"
#include "support/tile_sets.h"
#include "toolkit/dialog_runner.h"
#include "toolkit/linetype_dialog.h"
#include "toolkit/plane_math.h"
#include "toolkit/shared_services.h"
#include "walls/attach_wall.h"
#include "walls/close_wall_end.h"
#include "walls/cut_engine.h"
#include "walls/draw_segment.h"
#include "walls/segment_record.h"
#include "walls/user_ucs.h"
#include "walls/wall_dialog.h"
#include "walls/wall_intersections.h"
#include "walls/wall_params.h"
#include "walls/wall_picking.h"
#include "walls/wall_points.h"

namespace {

constexpr double kTolerance = 0.0001;
constexpr double kPi = std::numbers::pi;
constexpr std::int16_t kByLayer = 256;
constexpr std::size_t kMaxSelected = 2;

bool Starts(const wchar_t* text, const wchar_t* prefix) { return std::wcsncmp(text, prefix, std::wcslen(prefix)) == 0; }

// The group type code of the entity's wall part ("" without one); its group name into group when given.
std::wstring TypeOf(const ads_name ent, std::wstring* group = nullptr) {
    wchar_t app[kPartNameSize] = L"$*";
    const std::wstring type = JGetEntString(ent, app, 1000);
    const bool grouped = app[0] == L'$' && app[1] != L'*';
    if (group) *group = grouped ? app : L"";
    return grouped ? type : L"";
}

bool WallType(const std::wstring& type) { return type == L"00" || type == L"01" || Starts(type.c_str(), L"02"); }

std::wstring FloorOf(const ads_name ent) {
    wchar_t floor[3];
    FloorCodeOf(JGetEntLayer(ent, 1), floor);
    return floor;
}

bool OnSegment(const ads_point a, const ads_point b, const ads_point p) { return JPointSegFlags(a, b, p, 0) & 1; }

// A selected wall and what the run works out for it.
struct selected_wall {
    ads_name ent{0, 0};
    seg_data rec{};
    wchar_t layer_2d[kMemberLayerSize] = L"";
    wchar_t layer_3d[kMemberLayerSize] = L"";
    std::wstring type_of_wall;
    tile_sets sets{};
    bool held = false;
    std::int16_t caps = 0;
    std::int16_t toggle = 0;
    ads_point cut[4]{};
    wall_crossing slot[4]{};
    std::int16_t mask = 0;
    bool faces_swapped = false;  // the record's left and right faces exchanged (SwapFaceSides)
};

// The picked wall.
struct connected_wall {
    ads_name ent{0, 0};
    seg_data rec{};
    wchar_t layer_2d[kMemberLayerSize] = L"";
    wchar_t layer_3d[kMemberLayerSize] = L"";
    std::wstring type;
    tile_sets sets{};
    bool held = false;
    std::int16_t caps = 0;
    std::int16_t toggle = 0;
};

struct connect_run {
    std::vector<selected_wall> walls;
    connected_wall conn;
    ads_point f{0, 0, 0};
    std::int16_t attach_mode = -3;
    bool arc = false;
    std::int16_t join = 0;
    int status = RTNORM;
};

wall_params_t connect_work{};
bool ask_restore = false;

// The record's set is the part's tile set 0, which the run holds.
void TakePartSet(seg_data* s, const tile_sets& sets) {
    acedSSFree(s->sel_set);
    s->sel_set[0] = sets.set[TILE_ALL][0];
    s->sel_set[1] = sets.set[TILE_ALL][1];
}

void SetZ(seg_data* s, std::initializer_list<int> corners, double z) {
    for (const int k : corners) s->corner[k][2] = z;
}

// Cuts the drawn wall along the line P1-P2 across it: its end moves there (a reversed record moves its start). The
// cut end is joined to the other wall, so it keeps no cap: the joint leaves no face and no line between the walls.
void CutWallAt(const seg_data* s, const ads_point p1, const ads_point p2, std::int16_t caps, std::int16_t toggle) {
    MoveWallEnd(s, p1, p2, static_cast<std::int16_t>(caps | CUT_JOINED), toggle);
}

// CutWallAt for a wall joined to the wall J: where it rises above J's top or reaches below J's base, its cut end
// keeps its cap over those heights only, as a step between the segments of a run does.
void CutWallAt(const seg_data* s, const ads_point p1, const ads_point p2, std::int16_t caps, std::int16_t toggle,
               const seg_data& j, const wchar_t* type, const wchar_t* layer) {
    CutWallAt(s, p1, p2, caps, toggle);
    if (s->mode == -3) return;
    seg_data end = *s;
    MoveSegmentEnd(&end, p1, p2);
    std::int16_t unused = 0;
    if (toggle) SwapSegmentSides(&end, &unused);
    // The cut end's corners: left and right at the bottom, then at the top.
    const int c = toggle ? 0 : 1;
    const double j_top = j.base + j.height;
    const new_entities_marker marker(end.start);
    if (std::max(end.corner[c + 4][2], end.corner[c + 6][2]) - j_top > kTolerance) {
        seg_data above = end;
        SetZ(&above, {c, c + 2}, j_top);
        MakeWallFace(&above, type, toggle ? L"CPZ1" : L"CPK1", layer, kByLayer, 0, 0, 1);
    }
    if (j.base - end.base > kTolerance) {
        SetZ(&end, {c + 4, c + 6}, j.base);
        MakeWallFace(&end, type, toggle ? L"CPZ1" : L"CPK1", layer, kByLayer, 0, 0, 1);
    }
    marker.AddToPart(end.group_app);
}

// Exchanges the left and right face of the record (corners 0 and 2, 1 and 3, 4 and 6, 5 and 7); flips the toggle.
void SwapFaceSides(seg_data* s, std::int16_t* toggle) {
    for (const int k : {0, 1, 4, 5}) {
        for (int c = 0; c < 3; ++c) std::swap(s->corner[k][c], s->corner[k + 2][c]);
    }
    *toggle = static_cast<std::int16_t>(!*toggle);
}

// The wall as the cut engine reads it, whose members are placed by their codes: the record with its own faces on
// their own sides, and the cut points taken with it.
void CutSelectedWall(const selected_wall& w) {
    seg_data r = w.rec;
    std::int16_t unused = 0;
    if (w.faces_swapped) SwapFaceSides(&r, &unused);
    CutWallAt(&r, w.cut[w.faces_swapped ? 1 : 0], w.cut[w.faces_swapped ? 0 : 1], w.caps, w.toggle);
}

// The first plan member coded LL or PL.
bool FirstSideLine(const ads_name plan, ads_name out) {
    long n = 0;
    if (acedSSLength(plan, &n) != RTNORM) return false;
    for (long i = 0; i < n; ++i) {
        if (acedSSName(plan, i, out) != RTNORM) continue;
        const wchar_t* code = JGetEntString(out, L"QX_WW", 1000);
        if (Starts(code, L"LL") || Starts(code, L"PL")) return true;
    }
    return false;
}

// The walls of a selection: the first entity of each wall group of the wall types, all on one floor. RTNORM with
// one or two walls, or the selection's status.
int SelectWalls(std::vector<selected_wall>* walls) {
    for (;;) {
        acutPrintf(L"\n%s:\n", HGetMessage(2, 2828));
        ads_name ss;
        const int status = acedSSGet(nullptr, nullptr, nullptr, nullptr, ss);
        if (status != RTNORM) return status;
        walls->clear();
        std::vector<std::wstring> groups;
        std::wstring floor;
        bool other_floor = false;
        long n = 0;
        acedSSLength(ss, &n);
        for (long i = 0; i < n; ++i) {
            ads_name ent;
            if (acedSSName(ss, i, ent) != RTNORM) continue;
            std::wstring group;
            if (!WallType(TypeOf(ent, &group))) continue;
            if (walls->empty()) floor = FloorOf(ent);
            if (FloorOf(ent) != floor) other_floor = true;
            bool seen = false;
            for (const auto& g : groups) seen = seen || g == group;
            if (seen) continue;
            groups.push_back(group);
            selected_wall w;
            w.ent[0] = ent[0], w.ent[1] = ent[1];
            walls->push_back(w);
        }
        acedSSFree(ss);
        if (other_floor) {
            ShowError(HGetMessage(2, 2737), nullptr);
        } else if (walls->size() > kMaxSelected) {
            ShowError(HGetMessage(2, 86), nullptr);
        } else if (!walls->empty()) {
            return RTNORM;
        }
    }
}

// The selected walls read back: RTNORM, or RTERROR after the message for an empty or locked wall.
int ReadSelectedWalls(connect_run* run, wchar_t* active_floor) {
    for (std::size_t i = 0; i < run->walls.size(); ++i) {
        selected_wall& w = run->walls[i];
        if (JGetEntTileSets(w.ent, &w.sets) != RTNORM) return RTERROR;
        w.held = true;
        long plan = 0;
        if (acedSSLength(w.sets.set[TILE_PLAN], &plan) != RTNORM || plan == 0) {
            const std::wstring text = std::to_wstring(i + 1) + L"." + HGetMessage(2, 2725);
            ShowError(text.c_str(), nullptr);
            return RTERROR;
        }
        wchar_t wire_layer[kMemberLayerSize] = L"";
        LayerBasesOfSets(w.sets.set[TILE_PLAN], w.sets.set[TILE_FACE], w.sets.set[TILE_AXIS], w.layer_2d, w.layer_3d,
                         wire_layer);
        for (const wchar_t* layer : {w.layer_2d, w.layer_3d, wire_layer}) {
            if (layer[0] && (JGetLayerState(layer) & LAYER_LOCKED)) {
                ShowError(HGetMessage(2, 3505), nullptr);
                return RTERROR;
            }
        }
        wchar_t floor[3];
        FloorCodeOf(w.layer_2d, floor);
        if (floor[0] && std::wcscmp(floor, active_floor) != 0) {
            JActivateUcs(floor);
            std::wcscpy(active_floor, floor);
        }
        const ads_point reference{0, 0, 0};
        ReadWallSegment(w.sets.set[TILE_PLAN], w.sets.set[TILE_FACE], w.sets.set[TILE_AXIS], &w.rec, reference,
                        nullptr);
        w.caps = w.rec.cap_flags;
        w.toggle = 0;
        if (w.rec.flags & SEG_ARC) run->arc = true;
        TakePartSet(&w.rec, w.sets);
        if (w.rec.mode != -3) run->attach_mode = -2;
    }
    return RTNORM;
}

std::wstring Upper(std::wstring text) {
    for (auto& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

void PrintSettings() {
    const std::int16_t crossing = wall_params.auto_crossing;
    std::wstring line = std::wstring(HGetMessage(2, 2830)) + L" : " + HGetMessage(2, 2831) + L" " +
                        HGetMessage(2, (crossing & 1) ? 2832 : 2833);
    if ((crossing & 5) == 5) {
        line += std::wstring(L" ") + HGetMessage(2, 2834) + L" " + Upper(JColorName(wall_params.crossing_colour)) +
                L",\n            " + HGetMessage(2, 2835) + L" " + Upper(wall_params.linetype);
    }
    acutPrintf(L"\n%s\n", line.c_str());
}

// The wall to connect to: RTNORM with its entity and the pick point, RTCAN.
int PickConnectedWall(const selected_wall& first, connect_run* run) {
    for (;;) {
        PrintSettings();
        acedInitGet(0, nullptr);
        const int status = EntSelNear(HGetMessage(2, 2836), run->conn.ent, run->f, 0);
        if (status == RTCAN) return RTCAN;
        if (status != RTNORM) {
            RunConnectDialog();
            continue;
        }
        const std::wstring type = TypeOf(run->conn.ent);
        std::wcscpy(wall_params.layer_key, type == L"00" || Starts(type.c_str(), L"02") ? L"TK" : L"NK");
        if (FloorOf(run->conn.ent) != FloorOf(first.ent)) {
            RefuseAnswer(HGetMessage(2, 2737), nullptr);
            continue;
        }
        if (type == L"00" || type == L"01") {
            run->conn.type = type;
            return RTNORM;
        }
    }
}

// The angle of a plan LINE from point 10 to 11 (from 11 to 10 when reversed).
double LineAngle(const ads_name line, bool reversed) {
    ads_point a, b;
    JGetEntPoint(line, nullptr, 10, a);
    JGetEntPoint(line, nullptr, 11, b);
    return reversed ? JAngleOf(b, a) : JAngleOf(a, b);
}

bool IsLine(const ads_name ent) { return std::wcscmp(JGetEntString(ent, nullptr, RTDXF0), L"LINE") == 0; }

// Drops a selected wall that is the picked wall, or that runs parallel to it when it is the only one. false when no
// wall is left, after message 2736 or 2724.
bool DropUnsuitable(connect_run* run) {
    tile_sets picked{};
    if (JGetEntTileSets(run->conn.ent, &picked) != RTNORM) return false;
    ads_name m_p;
    const bool has_plan = FirstSideLine(picked.set[TILE_PLAN], m_p);
    std::wstring picked_group;
    TypeOf(m_p, &picked_group);
    for (std::size_t i = 0; i < run->walls.size(); ++i) {
        selected_wall& w = run->walls[i];
        ads_name m_w;
        if (!has_plan) {
            const std::wstring text = std::wstring(HGetMessage(2, 2726)) + HGetMessage(2, 2725);
            ShowError(text.c_str(), nullptr);
            JFreeTileSets(&picked);
            return false;
        }
        if (!FirstSideLine(w.sets.set[TILE_PLAN], m_w)) continue;
        std::wstring group;
        w.type_of_wall = TypeOf(m_w, &group);
        double a1 = 1, a2 = 1;
        if (IsLine(m_w) && IsLine(m_p)) {
            a1 = std::fabs(LineAngle(m_p, false) - LineAngle(m_w, false));
            a2 = std::fabs(LineAngle(m_p, true) - LineAngle(m_w, false));
        }
        const bool same = group == picked_group;
        const bool parallel = (a1 < kTolerance || a2 < kTolerance) && run->walls.size() == 1;
        if (!same && !parallel) continue;
        JFreeTileSets(&w.sets);
        w.held = false;
        run->walls.erase(run->walls.begin() + static_cast<long>(i));
        if (run->walls.empty()) acutPrintf(L"\n%s", HGetMessage(2, same ? 2736 : 2724));
        break;
    }
    JFreeTileSets(&picked);
    return !run->walls.empty();
}

// The picked wall read back: F moved onto its nearest plan member. false when its part cannot be read.
bool ReadConnectedWall(connect_run* run) {
    connected_wall& c = run->conn;
    if (JGetEntTileSets(c.ent, &c.sets) != RTNORM) return false;
    c.held = true;
    ads_name member;
    ads_point foot;
    if (NearestWallLine(c.sets.set[TILE_PLAN], run->f, member, foot) == 0) CopyPoint(foot, run->f);
    ReadWallSegment(c.sets.set[TILE_PLAN], c.sets.set[TILE_FACE], c.sets.set[TILE_AXIS], &c.rec, run->f, nullptr);
    c.caps = static_cast<std::int16_t>(c.rec.cap_flags & ~CUT_END_CAP);
    wchar_t wire_layer[kMemberLayerSize] = L"";
    LayerBasesOfSets(c.sets.set[TILE_PLAN], c.sets.set[TILE_FACE], c.sets.set[TILE_AXIS], c.layer_2d, c.layer_3d,
                     wire_layer);
    TakePartSet(&c.rec, c.sets);
    return true;
}

// The points where the perpendicular through F meets the picked wall's left and right face.
void ConnectFacePoints(const seg_data* s, const ads_point f, ads_point left, ads_point right) {
    const bool on_left = OnSegment(s->corner[0], s->corner[1], f);
    const int other = on_left ? 2 : 0;
    const int own = on_left ? 0 : 2;
    ads_point far;
    PolarPoint(f, JAngleOf(s->corner[own], s->corner[own + 1]) + kPi / 2, 10, far);
    double* out = on_left ? right : left;
    CopyPoint(f, on_left ? left : right);
    if (JIntersSegments(f, far, s->corner[other], s->corner[other + 1], nullptr, nullptr, out) != RTNORM)
        CopyPoint(f, out);
}

// The crossings nearest C on the picked wall's left face (P) and on its right face (Q), over both walls' slots.
// false when one of them does not exist.
bool NearestCorners(selected_wall* a, selected_wall* b, const ads_point c, ads_point p, ads_point q, ads_name e_p,
                    ads_name e_q) {
    for (selected_wall* w : {a, b}) {
        for (const auto& [x, y] : {std::pair{0, 2}, std::pair{1, 3}}) {
            const int bx = 1 << x, by = 1 << y;
            if (!(w->mask & bx) && (w->mask & by)) w->slot[x] = w->slot[y], w->mask |= bx;
            if (!(w->mask & by) && (w->mask & bx)) w->slot[y] = w->slot[x], w->mask |= by;
        }
    }
    auto nearest = [&](int s1, int s2, ads_point out, ads_name ent) {
        double best = 1.7e308;
        bool found = false;
        for (selected_wall* w : {a, b}) {
            for (const int s : {s1, s2}) {
                if (!(w->mask & (1 << s))) continue;
                const double d = PlanDistance(w->slot[s].point, c);
                if (d >= best) continue;
                best = d, found = true;
                CopyPoint(w->slot[s].point, out);
                ent[0] = w->slot[s].member1[0], ent[1] = w->slot[s].member1[1];
            }
        }
        return found;
    };
    const bool has_p = nearest(0, 2, p, e_p);
    const bool has_q = nearest(1, 3, q, e_q);
    return has_p && has_q;
}

// The edge of every face of the wall's part with two corners at X is made invisible by its position.
void SetJointEdgeFlags(const ads_point x, const seg_data* s) {
    tile_sets sets{};
    if (JGetSeparateTileSet(s->group_app, &sets) != RTNORM) return;
    long n = 0;
    acedSSLength(sets.set[TILE_FACE], &n);
    for (long i = 0; i < n; ++i) {
        ads_name face;
        if (acedSSName(sets.set[TILE_FACE], i, face) != RTNORM) continue;
        if (std::wcscmp(JGetEntString(face, nullptr, RTDXF0), L"3DFACE") != 0) continue;
        int at[2], count = 0;
        for (int k = 0; k < 4 && count < 2; ++k) {
            ads_point v;
            if (JGetEntPoint(face, nullptr, static_cast<short>(10 + k), v) == RTNORM && SameInPlan(v, x))
                at[count++] = k;
        }
        if (count < 2) continue;
        short edge = 0;
        if (at[0] == 0 && at[1] == 1) edge = 1;
        if (at[0] == 0 && at[1] == 3) edge = 8;
        if (at[0] == 1 && at[1] == 2) edge = 2;
        if (at[0] == 2 && at[1] == 3) edge = 4;
        JSetEntShort(face, 70, edge);
    }
    JFreeTileSets(&sets);
}

// The joint faces of a selected wall W cut at K1-K2 where its height reaches above or below the picked wall T, and
// T's end faces where T reaches above or below W.
void DrawConnectJoint(seg_data w, const ads_point k1, const ads_point k2, const wchar_t* w_layer,
                      const wchar_t* t_layer, const wchar_t* w_type, const wchar_t* t_type, seg_data t) {
    ads_point b1, b2;
    std::wstring code;
    if (SameInPlan(k1, w.corner[0]) || SameInPlan(k1, w.corner[1])) {
        CopyPoint(w.corner[SameInPlan(k1, w.corner[0]) ? 2 : 3], b1);
        CopyPoint(k2, b2);
        code = L"PP";
    } else {
        CopyPoint(w.corner[SameInPlan(k2, w.corner[2]) ? 0 : 1], b1);
        CopyPoint(k1, b2);
        code = L"LP";
    }
    const double hw = w.height + w.base, ht = t.height + t.base;
    const double w_base = w.base, t_base = t.base;
    {
        const new_entities_marker marker(w.start);
        for (const int k : {0, 4}) SetPlan(w.corner[k], b1);
        for (const int k : {1, 5}) SetPlan(w.corner[k], b2);
        bool first = true;
        auto face = [&](double bottom, double top, const wchar_t* suffix) {
            SetZ(&w, {0, 1}, bottom);
            SetZ(&w, {4, 5}, top);
            CopyPoint(w.corner[0], w.corner[2]), CopyPoint(w.corner[1], w.corner[3]);
            CopyPoint(w.corner[4], w.corner[6]), CopyPoint(w.corner[5], w.corner[7]);
            if (first) SetJointEdgeFlags(b2, &w);
            first = false;
            const std::wstring coded = code + suffix;
            MakeWallFace(&w, w_type, coded.c_str(), w_layer, kByLayer, 2, 0, 1);
        };
        if (hw - ht > kTolerance) face(ht, hw, L"1");
        if (t_base - w_base > kTolerance) face(w_base, t_base, L"2");
        marker.AddToPart(w.group_app);
    }
    const new_entities_marker marker(t.start);
    const wchar_t* cap = L"CPZ1";
    const short left = JPointSegFlags(t.corner[0], t.corner[1], b2, 0);
    const short right = JPointSegFlags(t.corner[2], t.corner[3], b2, 0);
    if ((left & 1) && (left & 8)) {
        cap = L"CPK1";
        for (const int k : {3, 7}) SetPlan(t.corner[k], b1);
        for (const int k : {1, 5}) SetPlan(t.corner[k], b2);
    } else if (left & 1) {
        for (const int k : {2, 6}) SetPlan(t.corner[k], b1);
        for (const int k : {0, 4}) SetPlan(t.corner[k], b2);
    } else if ((right & 1) && (right & 8)) {
        cap = L"CPK1";
        for (const int k : {1, 5}) SetPlan(t.corner[k], b1);
        for (const int k : {3, 7}) SetPlan(t.corner[k], b2);
    } else {
        for (const int k : {0, 4}) SetPlan(t.corner[k], b1);
        for (const int k : {2, 6}) SetPlan(t.corner[k], b2);
    }
    if (ht - hw > kTolerance) {
        SetZ(&t, {0, 1, 2, 3}, hw);
        SetZ(&t, {4, 5, 6, 7}, ht);
        MakeWallFace(&t, t_type, cap, t_layer, kByLayer, 0, 0, 1);
    }
    if (w_base - t_base > kTolerance) {
        SetZ(&t, {0, 1, 2, 3}, t_base);
        SetZ(&t, {4, 5, 6, 7}, w_base);
        MakeWallFace(&t, t_type, cap, t_layer, kByLayer, 0, 0, 1);
    }
    marker.AddToPart(t.group_app);
}

void ConnectOneWall(connect_run* run, selected_wall& w, short test);

// The cut points of A and B by the table of their ends nearest each other.
bool SetTwoWallCuts(selected_wall* a, selected_wall* b, const ads_point p, const ads_point q) {
    ads_point* ca = a->rec.corner;
    ads_point* cb = b->rec.corner;
    const double d1 = PlanDistance(ca[2], cb[2]), d2 = PlanDistance(ca[2], cb[3]);
    const double d3 = PlanDistance(ca[3], cb[2]), d4 = PlanDistance(ca[3], cb[3]);
    enum { D1, D2, D3, D4 } row = D1;
    if (d3 < d1 && d3 < d2 && d3 < d4) {
        row = D3;
    } else if (d2 < d1 && d2 < d3 && d2 < d4) {
        row = D2;
    } else if (d4 < d1 && d4 < d2 && d4 < d3) {
        row = D4;
    }
    const bool p_left = OnSegment(ca[1], ca[0], p), p_right = OnSegment(ca[3], ca[2], p);
    const bool q_left = OnSegment(ca[1], ca[0], q), q_right = OnSegment(ca[3], ca[2], q);
    bool left_found = false;
    if (p_left || (!p_right && q_left)) {
        left_found = true;
        CopyPoint(p_left ? p : q, a->cut[0]);
        CopyPoint(p_left ? q : p, b->cut[0]);
    } else if (p_right || q_right) {
        CopyPoint(p_right ? p : q, a->cut[1]);
        CopyPoint(p_right ? q : p, b->cut[1]);
    } else {
        return false;
    }
    // The other cut point of each wall: its own corner at the end that stays.
    const int other = left_found ? 1 : 0;
    const int a_corner = (left_found ? 2 : 0) + (row == D3 || row == D4 ? 1 : 0);
    const int b_corner = (left_found ? 2 : 0) + (row == D2 || row == D4 ? 1 : 0);
    CopyPoint(ca[a_corner], a->cut[other]);
    CopyPoint(cb[b_corner], b->cut[other]);
    if (row == D3 || row == D1) SwapSegmentSides(&b->rec, &b->toggle);
    if (row == D2 || row == D1) SwapSegmentSides(&a->rec, &a->toggle);
    return true;
}

// Two selected walls meeting the picked wall from both sides.
void ConnectTwoWalls(connect_run* run) {
    selected_wall& a = run->walls[0];
    selected_wall& b = run->walls[1];
    connected_wall& t = run->conn;
    if (run->arc) return;
    a.mask = FindIntersect(a.sets.set[TILE_PLAN], t.sets.set[TILE_PLAN], run->f, a.slot, CROSS_ON_FIRST);
    b.mask = FindIntersect(b.sets.set[TILE_PLAN], t.sets.set[TILE_PLAN], run->f, b.slot, CROSS_ON_FIRST);
    if (a.mask < 0 || b.mask < 0 || (a.mask == 0 && b.mask == 0)) return;
    ads_point c_l, c_r, p, q;
    ConnectFacePoints(&t.rec, run->f, c_l, c_r);
    ads_name e_p, e_q;
    if (!NearestCorners(&a, &b, c_l, p, q, e_p, e_q)) return;
    if (JGetEntString(e_p, L"QX_WW", 1000)[0] != JGetEntString(e_q, L"QX_WW", 1000)[0]) {
        std::int16_t unused = 0;
        SwapFaceSides(&a.rec, &unused);
        a.faces_swapped = true;
    }
    std::wstring group_p, group_q;
    TypeOf(e_p, &group_p);
    TypeOf(e_q, &group_q);
    if (group_p == group_q) {
        // Both crossings lie on one wall: that wall alone is joined.
        ads_name first_b;
        std::wstring group_b;
        if (FirstSideLine(b.sets.set[TILE_PLAN], first_b)) TypeOf(first_b, &group_b);
        if (group_b == group_p) std::swap(run->walls[0], run->walls[1]);
        ConnectOneWall(run, run->walls[0], 1);
        return;
    }
    if (!SetTwoWallCuts(&a, &b, p, q)) return;
    if (OnSegment(p, t.rec.corner[1], c_l)) SwapSegmentSides(&t.rec, &t.toggle);
    if (wall_params.auto_crossing & 1) {
        for (selected_wall* w : {&a, &b}) {
            const seg_data wall = w->rec;
            const seg_data conn = t.rec;
            CutSelectedWall(*w);
            DrawConnectJoint(wall, w->cut[0], w->cut[1], w->layer_3d, t.layer_3d, w->type_of_wall.c_str(),
                             t.type.c_str(), conn);
        }
        if ((wall_params.auto_crossing & 5) == 5) {
            const wchar_t* codes[2];
            int i = 0;
            for (selected_wall* w : {&a, &b}) {
                const bool outer = !SameInPlan(w->cut[0], p) && !SameInPlan(w->cut[0], q);
                if (outer) {
                    CopyPoint(w->cut[1], w->rec.corner[2]);
                } else {
                    CopyPoint(w->cut[0], w->rec.corner[0]);
                }
                codes[i++] = outer ? L"PL1" : L"LL1";
                double z = 0;
                FlattenSegmentBase(&w->rec, &z);
            }
            i = 0;
            for (selected_wall* w : {&a, &b}) {
                // A record with exchanged faces draws the line where its code says on the record set right.
                seg_data r = w->rec;
                std::int16_t unused = 0;
                const wchar_t* code = codes[i++];
                if (w->faces_swapped) {
                    SwapFaceSides(&r, &unused);
                    code = std::wcscmp(code, L"LL1") == 0 ? L"PL1" : L"LL1";
                }
                const new_entities_marker marker(r.start);
                ads_name line{0, 0};
                MakeWallLine(&r, w->type_of_wall.c_str(), code, w->layer_2d, wall_params.crossing_colour, line, 5);
                marker.AddToPart(r.group_app);
            }
        }
    }
    CutWallAt(&t.rec, p, q, t.caps, t.toggle);
}

// One selected wall: a mitred corner with the picked wall, or the picked wall stopped at the wall it runs into. The
// test mask says which flags of a crossing on the wall's face count (7: strictly inside it).
void ConnectOneWall(connect_run* run, selected_wall& w, short test) {
    connected_wall& t = run->conn;
    w.mask = FindIntersect(w.sets.set[TILE_PLAN], t.sets.set[TILE_PLAN], run->f, w.slot, 0);
    const bool arc = w.rec.flags & SEG_ARC;
    if (w.mask < 0 || (w.mask == 0 && arc) || (!arc && w.mask != 15)) return;
    const bool f_left = OnSegment(t.rec.corner[0], t.rec.corner[1], run->f);
    const double* e = t.rec.corner[f_left ? 1 : 3];
    int n1 = f_left ? 0 : 1, n2 = f_left ? 2 : 3;
    int ip = 0, iq = 1, ix = 2, iy = 3;
    if (PlanDistance(w.slot[n2].point, run->f) < PlanDistance(w.slot[n1].point, run->f)) {
        ip = 2, iq = 3, ix = 0, iy = 1;
        std::swap(n1, n2);
    }
    ads_point p, q;
    CopyPoint(w.slot[ip].point, p);
    CopyPoint(w.slot[iq].point, q);
    const short f_flags = JPointSegFlags(w.slot[n1].point, e, run->f, 0);
    if ((f_flags & 1) && !(f_flags & 4)) SwapSegmentSides(&t.rec, &t.toggle);
    const double* c = w.rec.corner[0];
    bool crossing = false;
    ads_name arc_member{0, 0}, arc_face{0, 0};
    if (!arc) {
        for (const int side : {0, 2}) {
            const short fp = JPointSegFlags(w.rec.corner[side], w.rec.corner[side + 1], p, 0) & test;
            const short fq = JPointSegFlags(w.rec.corner[side], w.rec.corner[side + 1], q, 0) & test;
            crossing = crossing || (fp == 1 && fq == 1);
        }
    } else {
        // The arc member nearest Q; the picked wall crosses it when both crossings of its face lie on the arc.
        ads_point foot;
        if (NearestWallArc(w.sets.set[TILE_PLAN], q, arc_member, foot) != 0) return;
        if (run->attach_mode != -3 && NearestWallArc(w.sets.set[TILE_FACE], q, arc_face, foot) != 0)
            arc_face[0] = arc_face[1] = 0;
        ads_point centre;
        double radius = 0, start = 0, end = 0;
        JGetEntPoint(arc_member, nullptr, 10, centre);
        resbuf* data = acdbEntGet(arc_member);
        for (resbuf* rb = data; rb; rb = rb->rbnext) {
            if (rb->restype == 40) radius = rb->resval.rreal;
            if (rb->restype == 50) start = rb->resval.rreal;
            if (rb->restype == 51) end = rb->resval.rreal;
        }
        acutRelRb(data);
        w.rec.left_radius = w.rec.right_radius = radius;
        CopyPoint(centre, w.rec.centre);
        crossing = IsAngleInRange(JAngleOf(centre, w.slot[0].point), start, end, -1) &&
                   IsAngleInRange(JAngleOf(centre, w.slot[1].point), start, end, -1);
    }
    if (crossing) {
        if (!arc && (wall_params.auto_crossing & 1)) {
            ads_name member;
            ads_point foot;
            if (NearestWallLine(w.sets.set[TILE_PLAN], p, member, foot) != 0) return;
            ads_name face{0, 0};
            ads_point a, b, top0, top3;
            JGetEntPoint(member, nullptr, 10, a);
            JGetEntPoint(member, nullptr, 11, b);
            if (run->attach_mode != -3 &&
                FindFacesAtEnds(w.sets.set[TILE_FACE], nullptr, nullptr, a, b, top0, a, b, top3, face) != RTNORM) {
                ShowError(HGetMessage(2, 2814), nullptr);
                return;
            }
            if (TJoinWall(&t.rec, member, face, p, q, run->join, wall_params.crossing_colour, 6, run->attach_mode, 1,
                          -3) < 0) {
                run->status = RTCAN;
                return;
            }
        }
        // Without opening, an arc wall's faces are still divided where the picked wall meets it.
        if (arc && !(wall_params.auto_crossing & 1) &&
            TJoinWall(&t.rec, arc_member, arc_face, p, q, run->join, wall_params.crossing_colour, 14, run->attach_mode,
                      0, 0) < 0) {
            run->status = RTCAN;
            return;
        }
        CutWallAt(&t.rec, p, q, t.caps, t.toggle, w.rec, t.type.c_str(), t.layer_3d);
        return;
    }
    if (PlanDistance(w.rec.corner[1], w.slot[0].point) > PlanDistance(c, w.slot[0].point))
        SwapSegmentSides(&w.rec, &w.toggle);
    const bool near = PlanDistance(c, w.slot[1].point) <= PlanDistance(c, w.slot[0].point);
    CopyPoint(w.slot[near ? 1 : 0].point, w.cut[0]);
    CopyPoint(w.slot[near ? 3 : 2].point, w.cut[1]);
    CopyPoint(w.slot[near ? 0 : 1].point, w.cut[2]);
    CopyPoint(w.slot[near ? 2 : 3].point, w.cut[3]);
    if (SameInPlan(w.cut[0], p)) {
        CopyPoint(w.cut[3], w.cut[1]);
        CopyPoint(w.slot[iy].point, q);
    } else if (SameInPlan(w.cut[1], q)) {
        CopyPoint(w.cut[2], w.cut[0]);
        CopyPoint(w.slot[ix].point, p);
    } else if (SameInPlan(w.cut[1], p)) {
        CopyPoint(w.cut[2], w.cut[0]);
        CopyPoint(w.slot[iy].point, q);
    } else {
        CopyPoint(w.cut[3], w.cut[1]);
        CopyPoint(w.slot[ix].point, p);
    }
    // The cut engine moves a wall's end along the chords of its sides: an arc wall would lose its arcs and facets,
    // and the picked wall would be cut at points off its faces. An arc wall is joined only where it is crossed.
    if (arc) {
        ShowError(HGetMessage(2, 87), nullptr);
        return;
    }
    CutWallAt(&w.rec, w.cut[0], w.cut[1], w.caps, w.toggle, t.rec, w.type_of_wall.c_str(), w.layer_3d);
    CutWallAt(&t.rec, p, q, t.caps, t.toggle, w.rec, t.type.c_str(), t.layer_3d);
}

void FreeRun(connect_run* run) {
    if (run->conn.held) JFreeTileSets(&run->conn.sets);
    run->conn.held = false;
    for (selected_wall& w : run->walls) {
        if (w.held) JFreeTileSets(&w.sets);
        w.held = false;
    }
}

// The connect dialog over a working copy of the parameters.
void OnAccept(ads_callback_packet* p) { ads_done_dialog(p->dialog, DLGOK); }
void OnCancel(ads_callback_packet* p) { ads_done_dialog(p->dialog, DLGCANCEL); }
void OnHelp(ads_callback_packet*) {
    help_ref help{};
    std::wcscpy(help.topic, L"128370");
    ShowHelp(&help);
}
template <std::int16_t Mode>
void OnCrash(ads_callback_packet* p) {
    connect_work.auto_crossing = static_cast<std::int16_t>((connect_work.auto_crossing & 4) | Mode);
    SetAutoCrashTiles(p->dialog, &connect_work);
    ask_restore = false;
}
void OnCrashColour(ads_callback_packet* p) {
    const bool on = p->value && std::wcscmp(p->value, L"1") == 0;
    connect_work.auto_crossing =
        static_cast<std::int16_t>(on ? connect_work.auto_crossing | 4 : connect_work.auto_crossing & ~4);
    SetAutoCrashTiles(p->dialog, &connect_work);
}
void OnCrashImage(ads_callback_packet* p) {
    connect_work.auto_crossing = static_cast<std::int16_t>(connect_work.auto_crossing | 4);
    connect_work.crossing_colour = JGetACADColorAndName(256);
    SetAutoCrashTiles(p->dialog, &connect_work);
}
int LinetypeChosen(const wchar_t* name) {
    std::wcsncpy(connect_work.linetype, name, std::size(connect_work.linetype) - 1);
    return 0;
}
void OnLinetype(ads_callback_packet* p) {
    wchar_t name[kLinetypeEntryNameSize];
    std::wcsncpy(name, connect_work.linetype, kLinetypeEntryNameSize - 1);
    name[kLinetypeEntryNameSize - 1] = L'\0';
    if (RunLinetypeDialog(name, wall_dcl_id, 1046, 1, LinetypeChosen) < 0) {
        ads_term_dialog();
        return;
    }
    ads_set_tile(p->dialog, L"auto_line_name", connect_work.linetype);
}

int ConnectDlgInit(ads_hdlg h, void*) {
    ads_set_tile(h, L"header", HGetMessage(2, 2837));
    SetAutoCrashTiles(h, &connect_work);
    ads_set_tile(h, L"auto_line_name", connect_work.linetype);
    ShowDialogError(h, L"");
    ads_action_tile(h, L"accept", OnAccept);
    ads_action_tile(h, L"cancel", OnCancel);
    ads_action_tile(h, L"help", OnHelp);
    ads_action_tile(h, L"auto_crash_line", OnLinetype);
    ads_action_tile(h, L"auto_crash_allway", OnCrash<1>);
    ads_action_tile(h, L"auto_crash_never", OnCrash<0>);
    ads_action_tile(h, L"auto_crash_color", OnCrashColour);
    ads_action_tile(h, L"auto_crash_img", OnCrashImage);
    return 0;
}

}  // namespace

int RunConnectDialog() {
    connect_work = wall_params;
    ask_restore = (connect_work.auto_crossing & 3) == 2;
    if (ask_restore) connect_work.auto_crossing = static_cast<std::int16_t>(connect_work.auto_crossing & ~2);
    DlgStackReset();
    ads_hdlg handle = nullptr;
    const int answer =
        DlgRun(wall_dcl_id, &handle, L"wall_edit_connect", NULLCB, ConnectDlgInit, nullptr, nullptr, nullptr);
    if (ask_restore) {
        ask_restore = false;
        connect_work.auto_crossing = static_cast<std::int16_t>(connect_work.auto_crossing | 2);
    }
    if (answer > 0) wall_params = connect_work;
    return answer;
}

int EditConnectWall() {
    // A marker POINT for the run, erased at its end whatever the outcome.
    ads_name marker{0, 0};
    const ads_point origin{0, 0, 0};
    MakeEntForDragg(marker, origin);
    wchar_t current_floor[3], active_floor[3];
    CurrentFloorCode(current_floor);
    std::wcscpy(active_floor, current_floor);
    connect_run run;
    run.join = (wall_params.auto_crossing & 5) == 5 ? 1 : 0;
    run.status = SelectWalls(&run.walls);
    std::wstring saved_ucs;
    if (run.status == RTNORM) {
        // The walls are worked on in the UCS of their floor.
        saved_ucs = CurrentUcsName();
        acedCommand(RTSTR, L"_UCS", RTSTR, L"_R", RTSTR, FloorOf(run.walls[0].ent).c_str(), RTNONE);
        run.status = ReadSelectedWalls(&run, active_floor);
    }
    if (run.status == RTNORM) run.status = PickConnectedWall(run.walls[0], &run);
    if (run.status == RTNORM && DropUnsuitable(&run) && ReadConnectedWall(&run)) {
        if (run.walls.size() == 2) {
            ConnectTwoWalls(&run);
        } else {
            ConnectOneWall(&run, run.walls[0], 7);
        }
    }
    FreeRun(&run);
    if (std::wcscmp(active_floor, current_floor) != 0) JActivateUcs(current_floor);
    RestoreUcs(saved_ucs);
    EraseSelSet(marker);
    return run.status;
}
