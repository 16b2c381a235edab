// Closing an open wall end, and the lookups over a wall part's tile sets.
#include "walls/close_wall_end.h"

#include <cwchar>

#include "ads.h"
#include "support/alerts.h"
#include "support/coordinates.h"
#include "support/entity_data.h"
#include "support/messages.h"
#include "support/part_recording.h"
#include "support/tile_sets.h"
#include "toolkit/shared_services.h"
#include "walls/cut_engine.h"
#include "walls/draw_segment.h"
#include "walls/segment_record.h"
#include "walls/wall_picking.h"
#include "walls/wall_points.h"

namespace {

constexpr std::int16_t kByLayer = 256;

// Makes the end face (unless the wall is plan only) and the cap line at one end of the read wall.
void MakeCap(seg_data* s, bool at_start, std::int16_t kind, const wchar_t* type_code, const wchar_t* plan_layer,
             const wchar_t* face_layer) {
    if (kind != -3) MakeWallFace(s, type_code, at_start ? L"CPZ1" : L"CPK1", face_layer, kByLayer, 0, 0, 1);
    ads_name line{0, 0};
    MakeWallLine(s, type_code, at_start ? L"CLZ1" : L"CLK1", plan_layer, kByLayer, line, 5);
}

}  // namespace

void FirstMemberLayer(const ads_name ss, wchar_t* name) {
    long n = 0;
    ads_name first;
    if (!name || acedSSLength(ss, &n) != RTNORM || n == 0 || acedSSName(ss, 0, first) != RTNORM) return;
    std::wcsncpy(name, JGetEntLayer(first, 1), kMemberLayerSize - 1);
    name[kMemberLayerSize - 1] = L'\0';
}

void LayerBasesOfSets(const ads_name plan, const ads_name faces, const ads_name wire, wchar_t* plan_layer,
                      wchar_t* face_layer, wchar_t* wire_layer) {
    if (plan_layer) FirstMemberLayer(plan, plan_layer);
    if (face_layer) FirstMemberLayer(faces, face_layer);
    if (wire_layer) FirstMemberLayer(wire, wire_layer);
}

int FindFacesAtEnds(const ads_name faces, const wchar_t* code, const wchar_t* type_code, const ads_point p0,
                    const ads_point p1, ads_point top0, const ads_point p2, const ads_point p3, ads_point top3,
                    ads_name face) {
    const bool arc = type_code && std::wcsncmp(type_code, L"02", 2) == 0;
    bool found = false, found0 = false, found3 = false;
    long n = 0;
    if (acedSSLength(faces, &n) != RTNORM) return RTERROR;
    for (long i = 0; i < n; ++i) {
        ads_name ent;
        if (acedSSName(faces, i, ent) != RTNORM) continue;
        const wchar_t* member_code = JGetEntString(ent, L"QX_WW", 1000);
        if (code && std::wcscmp(member_code, code) != 0) continue;
        if (std::wcscmp(member_code, L"HP1") == 0 || std::wcscmp(member_code, L"SP1") == 0) continue;
        ads_point q[4];
        bool complete = true;
        for (int k = 0; k < 4; ++k) complete = complete && JGetEntPoint(ent, nullptr, 10 + k, q[k]) == RTNORM;
        if (!complete) continue;
        const double* a = q[0];
        const double* b = SameInPlan(q[0], q[1]) ? q[2] : q[1];
        // The top above point 10 is point 13, the one above point 11 point 12.
        auto take = [](const double* from, ads_point to, bool* flag) {
            CopyPoint(from, to);
            *flag = true;
        };
        if (arc) {
            if (SameInPlan(b, p3)) take(q[2], top3, &found3);
            if (SameInPlan(a, p3)) take(q[3], top3, &found3);
            if (SameInPlan(a, p0)) take(q[3], top0, &found0);
            if (SameInPlan(b, p0)) take(q[2], top0, &found0);
            if (!found && (SameInPlan(a, p0) || SameInPlan(b, p0))) {
                face[0] = ent[0];
                face[1] = ent[1];
            }
            continue;
        }
        if ((SameInPlan(a, p0) && SameInPlan(b, p3)) || (SameInPlan(a, p3) && SameInPlan(b, p0))) {
            face[0] = ent[0];
            face[1] = ent[1];
            found = true;
            const bool forward = SameInPlan(a, p0);
            take(forward ? q[3] : q[2], top0, &found0);
            take(forward ? q[2] : q[3], top3, &found3);
        }
        if (SameInPlan(a, p0) && SameInPlan(b, p1)) take(q[3], top0, &found0);
        if (SameInPlan(a, p1) && SameInPlan(b, p0)) take(q[2], top0, &found0);
        if (SameInPlan(a, p2) && SameInPlan(b, p3)) take(q[2], top3, &found3);
        if (SameInPlan(a, p3) && SameInPlan(b, p2)) take(q[3], top3, &found3);
    }
    if (arc) found = found0 && found3;
    return found ? RTNORM : RTERROR;
}

int CloseWallEnd() {
    wchar_t current_floor[3], picked_floor[3];
    CurrentFloorCode(current_floor);
    std::wcscpy(picked_floor, current_floor);
    int result = RTNORM;
    for (;;) {
        wchar_t types[kTypeListSize] = L"000102";
        ads_name ent;
        ads_point pick;
        std::int16_t kind = -2;
        result = PickWall(types, nullptr, nullptr, HGetMessage(2, 2796), HGetMessage(2, 2759), ent, pick, &kind,
                          picked_floor, nullptr);
        if (result != RTNORM) break;
        tile_sets sets{};
        if (JGetEntTileSets(ent, &sets) != RTNORM) {
            result = RTERROR;
            break;
        }
        wchar_t plan_layer[kMemberLayerSize] = L"", face_layer[kMemberLayerSize] = L"";
        LayerBasesOfSets(sets.set[TILE_PLAN], sets.set[TILE_FACE], nullptr, plan_layer, face_layer, nullptr);
        seg_data wall{};
        ReadWallSegment(sets.set[TILE_PLAN], sets.set[TILE_FACE], sets.set[TILE_AXIS], &wall, pick, nullptr);
        wchar_t app[kPartNameSize] = L"$*";
        wchar_t type_code[kTypeListSize];
        std::wcsncpy(type_code, JGetEntString(ent, app, 1000), kTypeListSize - 1);
        type_code[kTypeListSize - 1] = L'\0';
        std::wcsncpy(wall.group_app, app, kGroupAppSize - 1);
        // The caps are made from the corners: the wall's own type code goes with them, also for an arc wall.
        wall.flags = static_cast<std::int16_t>(wall.flags & ~SEG_ARC);
        const bool near_start = PlanDistance(pick, wall.corner[0]) < PlanDistance(pick, wall.corner[1]);
        const bool at_start = !(wall.cap_flags & CUT_START_CAP) && near_start;
        const bool at_end = !at_start && !(wall.cap_flags & CUT_END_CAP) && !near_start;
        if (!at_start && !at_end) {
            RefuseAnswer(HGetMessage(2, 2838), nullptr);
            JFreeTileSets(&sets);
            continue;
        }
        {
            const new_entities_marker marker(wall.start);
            MakeCap(&wall, at_start, kind, type_code, plan_layer, face_layer);
            marker.AddToPart(wall.group_app);
        }
        JFreeTileSets(&sets);
        break;
    }
    if (std::wcscmp(picked_floor, current_floor) != 0) JActivateUcs(current_floor);
    return result;
}
