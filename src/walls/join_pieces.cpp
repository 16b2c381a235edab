// Joining two pieces of one side of a drawn wall.
#include "walls/join_pieces.h"

#include <cmath>
#include <cwchar>
#include <string>
#include <utility>

#include "ads.h"
#include "support/coordinates.h"
#include "support/entity_data.h"
#include "support/messages.h"
#include "support/plan_geometry.h"
#include "support/tile_sets.h"
#include "support/wall_pieces.h"
#include "walls/attach_wall.h"
#include "walls/close_wall_end.h"
#include "walls/cut_engine.h"
#include "walls/draw_segment.h"
#include "walls/segment_record.h"
#include "walls/wall_dialog.h"
#include "walls/wall_params.h"
#include "walls/wall_picking.h"
#include "walls/wall_points.h"

namespace {

constexpr double kTolerance = 0.0001;
// Colour 256 is AutoCAD's BYLAYER, so the joined line and face take the colour of the layers they
// are put on.
constexpr std::int16_t kByLayer = 256;

bool Starts(const wchar_t* text, const wchar_t* prefix) { return std::wcsncmp(text, prefix, std::wcslen(prefix)) == 0; }

void ShowJoinMessage(short n) { ShowDialogError(nullptr, HGetMessage(2, n)); }

void Delete(const ads_name ent) {
    ZeroLineList(ent, 3);
    acdbEntDel(ent);
}

// Groups 10 and 11 are the two ends of a LINE and the first two corners of a 3DFACE, so one reader
// serves the plan lines and the bottom edges of the side faces.
bool LinePoints(const ads_name ent, ads_point a, ads_point b) {
    return JGetEntPoint(ent, nullptr, 10, a) == RTNORM && JGetEntPoint(ent, nullptr, 11, b) == RTNORM;
}

// The side face standing on the bottom edge a-b (either way round), with the tops above a and b.
bool FindSideFace(const ads_name faces, const wchar_t* code, const ads_point a, const ads_point b, ads_point top_a,
                  ads_point top_b, ads_name face) {
    return FindFacesAtEnds(faces, code, nullptr, a, b, top_a, a, b, top_b, face) == RTNORM;
}

// Deletes the faces of the set whose bottom edge lies on the segment a-b.
void DeleteFacesBetween(const ads_name faces, const ads_point a, const ads_point b) {
    long n = 0;
    if (acedSSLength(faces, &n) != RTNORM) return;
    for (long i = 0; i < n; ++i) {
        ads_name face;
        ads_point p, q;
        if (acedSSName(faces, i, face) != RTNORM || !LinePoints(face, p, q)) continue;
        // Both ends must lie between a and b: with picks at 2 and 6 a face from 3 to 5 goes, while
        // one from 0 to 3 stays.
        if ((JPointSegFlags(a, b, p, 1) & 1) && (JPointSegFlags(a, b, q, 1) & 1)) Delete(face);
    }
}

}  // namespace

// Works in two stages: up to the choice of the outer ends it only reads the drawing and may
// refuse; after that it deletes the old pieces and draws their replacement. The arrays behind e1,
// e2, p1 and p2 are overwritten, so the caller must not count on its picks afterwards.
int JoinPieces(ads_name e1, ads_name e2, ads_point p1, ads_point p2) {
    // Takes back the highlighting set by JoinWallPieces while e1 and e2 still name the picked
    // entities; the loop below may put other entities in their place.
    acedRedraw(e1, 4);
    acedRedraw(e2, 4);
    tile_sets sets{};
    if (JGetEntTileSets(e1, &sets) != RTNORM) return RTERROR;
    long face_count = 0;
    acedSSLength(sets.set[TILE_FACE], &face_count);
    const bool faces = face_count > 0;
    // The picks as given: the faces between them go only once the pieces are known to join, so that a refusal
    // changes nothing.
    ads_point pick1, pick2;
    CopyPoint(p1, pick1);
    CopyPoint(p2, pick2);
    wchar_t plan_layer[kMemberLayerSize] = L"", face_layer[kMemberLayerSize] = L"";
    LayerBasesOfSets(sets.set[TILE_PLAN], sets.set[TILE_FACE], nullptr, plan_layer, face_layer, nullptr);
    // Both picks are looked up among the plan lines of e1's part. Where one is found, the entity
    // becomes that line and the pick moves to the foot on it; otherwise both stay as they came.
    for (auto [ent, pick] : {std::pair{e1, p1}, std::pair{e2, p2}}) {
        ads_name member;
        ads_point foot;
        if (NearestWallLine(sets.set[TILE_PLAN], pick, member, foot) != 0) continue;
        ent[0] = member[0], ent[1] = member[1];
        CopyPoint(foot, pick);
    }
    wchar_t group1[kPartNameSize] = L"$*", group2[kPartNameSize] = L"$*";
    const std::wstring type = JGetEntString(e1, group1, 1000);
    JGetEntString(e2, group2, 1000);
    const std::wstring code1 = JGetEntString(e1, L"QX_WW", 1000), code2 = JGetEntString(e2, L"QX_WW", 1000);
    const bool left = Starts(code1.c_str(), L"LL");
    // Group and code must match exactly: LL1 with LL1 goes on, LL1 with PL1 is refused.
    if (std::wcscmp(group1, group2) != 0 || code1 != code2 || (!left && !Starts(code1.c_str(), L"PL"))) {
        ShowJoinMessage(2744);
        JFreeTileSets(&sets);
        return RTNORM;
    }
    // Two different picked entities can lead to the same plan line, which the caller's own check
    // cannot see. Left in, the line would give the distances 0, d, d, 0 and be refused with a
    // message instead of ending quietly.
    if (e1[0] == e2[0] && e1[1] == e2[1]) {
        JFreeTileSets(&sets);
        return RTNORM;
    }
    // The left side uses corners 0 and 1, the right side 2 and 3; the tops stand four places
    // higher, such as 4 and 5 above 0 and 1.
    const int side = left ? 0 : 2;
    const wchar_t* plan_code = left ? L"LL1" : L"PL1";
    const wchar_t* face_code = left ? L"LP1" : L"PP1";
    // The outer ends: the two ends of the pieces farthest apart.
    ads_point a[2], b[2];
    LinePoints(e1, a[0], a[1]);
    LinePoints(e2, b[0], b[1]);
    struct pairing {
        int i, j;
        double d;
    } pairs[4] = {{0, 0, PlanDistance(a[0], b[0])},
                  {0, 1, PlanDistance(a[0], b[1])},
                  {1, 0, PlanDistance(b[0], a[1])},
                  {1, 1, PlanDistance(a[1], b[1])}};
    int largest = -1;
    for (int k = 0; k < 4; ++k) {
        bool strictly = true;
        for (int l = 0; l < 4; ++l) strictly = strictly && (l == k || pairs[k].d > pairs[l].d);
        // Only a distance greater than the three others counts. Pieces 0 to 3 and 5 to 9 give 5,
        // 9, 2 and 6, so the outer ends are 0 and 9 and the inner ends 3 and 5. Pieces 0 to 9 and
        // 3 to 6 give 3, 6, 6 and 3, a tie that leaves -1.
        if (strictly) largest = k;
    }
    if (largest < 0) {  // no pair of ends lies farthest apart: the pieces overlap
        ShowJoinMessage(2744);
        JFreeTileSets(&sets);
        return RTNORM;
    }
    DeleteFacesBetween(sets.set[TILE_FACE], pick1, pick2);
    const double* outer1 = a[pairs[largest].i];
    const double* outer2 = b[pairs[largest].j];
    const double* inner1 = a[1 - pairs[largest].i];
    const double* inner2 = b[1 - pairs[largest].j];
    // The joined line runs the way the first piece does.
    if ((outer2[0] - outer1[0]) * (a[1][0] - a[0][0]) + (outer2[1] - outer1[1]) * (a[1][1] - a[0][1]) < 0) {
        // With a first piece from 5 to 9 and a second from 0 to 3 the outer ends come out as 9 and
        // 0, against the first piece, and are swapped to run from 0 to 9. Only the local pointers
        // change places; the points and the caller's names stay where they are.
        std::swap(outer1, outer2);
        std::swap(inner1, inner2);
        std::swap(e1, e2);
    }
    seg_data rec{};
    InitSegmentRecord(&rec, 0);
    std::wcsncpy(rec.group_app, group1, kGroupAppSize - 1);
    CopyPoint(outer1, rec.corner[side]);
    CopyPoint(outer2, rec.corner[side + 1]);
    CopyPoint(outer1, rec.start);
    ads_name face1{0, 0}, face2{0, 0};
    std::int16_t edges = 0;
    if (faces) {
        ads_point top1, top2, unused;
        // The outer end is passed first so that top1 is the height above it; the top at the inner
        // end is not needed.
        const bool found1 = FindSideFace(sets.set[TILE_FACE], face_code, outer1, inner1, top1, unused, face1);
        const bool found2 = FindSideFace(sets.set[TILE_FACE], face_code, outer2, inner2, top2, unused, face2);
        if (found1 && found2) {
            ads_point bottom;
            JGetEntPoint(face1, nullptr, 10, bottom);
            const double base = bottom[2];
            double t1 = top1[2], t2 = top2[2];
            // A wall face gets one level top when the outer heights differ: 2.5 and 2.8 both
            // become 2.8. Heights within the tolerance are kept as they are.
            if (std::fabs(t1 - t2) > kTolerance) t1 = t2 = std::fmax(t1, t2);
            rec.corner[side][2] = rec.corner[side + 1][2] = base;
            CopyPoint(rec.corner[side], rec.corner[side + 4]);
            CopyPoint(rec.corner[side + 1], rec.corner[side + 5]);
            rec.corner[side + 4][2] = t1;
            rec.corner[side + 5][2] = t2;
            rec.base = base;
            rec.height = t2 - base;
            short flags = 0;
            JGetEntShort(face1, nullptr, 70, &flags);
            // Group 70 of a 3DFACE marks hidden edges. The mask 10 keeps bits 2 and 8, the second
            // and fourth edges, which are the uprights because the first edge is the bottom: 15
            // becomes 10.
            edges = static_cast<std::int16_t>(flags & 10);
        } else {
            // One of the two may have been found. Clearing both makes the test on face1 below skip
            // the deletion and the new face, so a single face is never replaced by a span whose
            // other height is unknown.
            face1[0] = face1[1] = face2[0] = face2[1] = 0;
        }
    }
    // The pieces between the inner ends and their faces go.
    long n = 0;
    acedSSLength(sets.set[TILE_PLAN], &n);
    for (long i = 0; i < n; ++i) {
        ads_name member;
        ads_point p, q;
        if (acedSSName(sets.set[TILE_PLAN], i, member) != RTNORM || !LinePoints(member, p, q)) continue;
        // Both ends must lie between the inner ends, which leaves out lines of the other side and
        // lines that reach past the gap.
        if (LocatePointOnSegment(inner1, inner2, p) != 0 || LocatePointOnSegment(inner1, inner2, q) != 0) continue;
        if (faces) {
            ads_name face;
            ads_point t0, t3;
            if (FindSideFace(sets.set[TILE_FACE], face_code, p, q, t0, t3, face)) Delete(face);
        }
        Delete(member);
    }
    Delete(e1);
    Delete(e2);
    {
        // The marker is set before the new face and line are drawn, and AddToPart follows once
        // both exist. The braces end its life before the selection sets are freed.
        const new_entities_marker marker(rec.start);
        if (face1[0] || face1[1]) {
            Delete(face1);
            Delete(face2);
            MakeWallFace(&rec, type.c_str(), face_code, face_layer, kByLayer, edges, 0, 1);
        }
        ads_name line{0, 0};
        MakeWallLine(&rec, type.c_str(), plan_code, plan_layer, kByLayer, line, 5);
        marker.AddToPart(rec.group_app);
    }
    acedSSFree(rec.sel_set);
    JFreeTileSets(&sets);
    return RTNORM;
}

int JoinWallPieces() {
    wchar_t current_floor[3];
    CurrentFloorCode(current_floor);
    wchar_t types[kTypeListSize] = L"0001";
    ads_name e1, e2;
    ads_point p1, p2;
    std::int16_t kind1 = -2, kind2 = -2;
    int status =
        PickWall(types, nullptr, nullptr, HGetMessage(2, 2742), HGetMessage(2, 2759), e1, p1, &kind1, nullptr, nullptr);
    if (status != RTNORM) return status;
    acedRedraw(e1, 3);
    wchar_t floor[3];
    FloorCodeOf(JGetEntLayer(e1, 1), floor);
    // PickWall takes the list as a writable buffer, so the filter is written afresh for the second
    // pick.
    std::wcscpy(types, L"0001");
    status =
        PickWall(types, nullptr, floor, HGetMessage(2, 2743), HGetMessage(2, 2759), e2, p2, &kind2, nullptr, nullptr);
    if (status != RTNORM) {
        acedRedraw(e1, 4);
        return status;
    }
    acedRedraw(e2, 3);
    // Both names are the same entity here, so taking the highlighting off e1 clears it for both.
    if (e1[0] == e2[0] && e1[1] == e2[1]) {
        ShowJoinMessage(2745);
        acedRedraw(e1, 4);
        return RTNORM;
    }
    status = JoinPieces(e1, e2, p1, p2);
    wchar_t now[3];
    CurrentFloorCode(now);
    // The floor code is compared with the one read on entry, and the coordinate system is
    // activated again only if it has changed.
    if (std::wcscmp(now, current_floor) != 0) JActivateUcs(current_floor);
    return status;
}
