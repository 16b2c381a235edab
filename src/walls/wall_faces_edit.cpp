// Top and bottom faces of drawn walls: the selection, the dialog, and the faces made or deleted per wall.
#include "walls/wall_faces_edit.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "ads.h"
#include "dcl.h"
#include "support/coordinates.h"
#include "support/entity_data.h"
#include "support/help_files.h"
#include "support/messages.h"
#include "support/tile_sets.h"
#include "walls/close_wall_end.h"
#include "walls/cut_engine.h"
#include "walls/draw_segment.h"
#include "walls/segment_record.h"
#include "walls/wall_params.h"
#include "walls/wall_picking.h"
#include "walls/wall_points.h"
#include "walls/wall_selection.h"

namespace {

// Adds or deletes the top and bottom faces of walls the user has selected. EditUpDownFaces takes
// the selection first and shows the dialog once, so one choice applies to every selected wall. The
// choice travels in faces_mode: the dialog resets it, its radio callbacks change it, and the loop
// over the walls passes it to SetTopBottomFaces. Each wall is read into a temporary segment
// record, from which the new faces are built. The loop may switch the UCS to a wall's floor, and
// the starting one is put back at the end.
constexpr std::int16_t kByLayer = 256;
constexpr std::int16_t kTopBottomEdges = 10;

// File scope because the dialog callbacks receive only the packet; it keeps its value after the
// dialog closes. 0 leaves both faces as they are.
std::int16_t faces_mode = 0;

bool Starts(const wchar_t* text, const wchar_t* prefix) { return std::wcsncmp(text, prefix, std::wcslen(prefix)) == 0; }

// A selection set keeps the names of entities deleted since it was built, and acdbEntGet returns
// null for those.
bool Exists(const ads_name ent) {
    resbuf* data = acdbEntGet(ent);
    const bool exists = data != nullptr;
    acutRelRb(data);
    return exists;
}

// Makes the faces of the code (one, or one per facet of an arc wall).
void MakeFaces(seg_data* s, const wchar_t* type, const wchar_t* code, const wchar_t* layer, bool arc) {
    if (!arc) {
        MakeWallFace(s, type, code, layer, kByLayer, kTopBottomEdges, 0, 1);
        return;
    }
    // Needs the blocks of ReadFacetBlocks: with facet_count 0 nothing is made. The type is fixed
    // here, so the caller's type counts for straight walls only.
    for (std::int16_t i = 0; i < s->facet_count; ++i) MakeWallFace(s, L"02", code, layer, kByLayer, 10, i, 1);
}

void OnAccept(ads_callback_packet* p) { ads_done_dialog(p->dialog, DLGOK); }
void OnCancel(ads_callback_packet* p) { ads_done_dialog(p->dialog, DLGCANCEL); }
void OnHelp(ads_callback_packet*) {
    help_ref help{};
    std::wcscpy(help.topic, L"124190");
    ShowHelp(&help);
}
// A radio tile: the bits of its row cleared, its own bit set.
template <std::int16_t Row, std::int16_t Bit>
void OnChoice(ads_callback_packet*) {
    // Clearing the whole row first keeps its choices exclusive and the other row untouched. With
    // mode 9 (add top, remove bottom), choosing to remove the top gives (9 & ~5) | 4 = 12.
    faces_mode = static_cast<std::int16_t>((faces_mode & ~Row) | Bit);
}

// The facet blocks of an arc wall from its side faces: each left facet with the right facet nearest it.
void ReadFacetBlocks(seg_data* s, const ads_name faces) {
    std::vector<std::array<ads_point, 4>> left, right;
    long n = 0;
    acedSSLength(faces, &n);
    for (long i = 0; i < n; ++i) {
        ads_name face;
        if (acedSSName(faces, i, face) != RTNORM) continue;
        const wchar_t* code = JGetEntString(face, L"QX_WW", 1000);
        const bool l = std::wcscmp(code, L"LP1") == 0, r = std::wcscmp(code, L"PP1") == 0;
        if (!l && !r) continue;
        std::array<ads_point, 4> q{};
        for (int k = 0; k < 4; ++k) JGetEntPoint(face, nullptr, static_cast<short>(10 + k), q[k]);
        (l ? left : right).push_back(q);
    }
    s->facet_count = 0;
    for (const auto& f : left) {
        // The test for an empty right side also guards right[best] below.
        if (s->facet_count >= kMaxFacets || right.empty()) break;
        ads_point mid;
        MidPointOf(f[0], f[1], mid);
        std::size_t best = 0;
        for (std::size_t j = 1; j < right.size(); ++j) {
            ads_point m1, m2;
            MidPointOf(right[j][0], right[j][1], m1);
            MidPointOf(right[best][0], right[best][1], m2);
            // Distances are taken in plan between the midpoints of the first edges. A right facet
            // is not used up, so two left facets may share one.
            if (PlanDistance(m1, mid) < PlanDistance(m2, mid)) best = j;
        }
        const auto& g = right[best];
        auto* block = static_cast<ads_point*>(std::calloc(kFacetPoints, sizeof(ads_point)));
        if (!block) break;
        // A face's corners run around its outline, so corner 3 adjoins corner 0 and corner 2
        // adjoins corner 1. Storing 3 before 2 makes block[4] and block[5] run in the same
        // direction as block[0] and block[1].
        CopyPoint(f[0], block[0]), CopyPoint(f[1], block[1]), CopyPoint(f[3], block[4]), CopyPoint(f[2], block[5]);
        CopyPoint(g[0], block[2]), CopyPoint(g[1], block[3]), CopyPoint(g[3], block[6]), CopyPoint(g[2], block[7]);
        // The record owns the block from here until FreeFacetBlocks releases it.
        s->facets[s->facet_count++] = block;
    }
}

void FreeFacetBlocks(seg_data* s) {
    for (int i = 0; i < s->facet_count && i < kMaxFacets; ++i) {
        std::free(s->facets[i]);
        s->facets[i] = nullptr;
    }
    s->facet_count = 0;
}

}  // namespace

int RunFacesDialog() {
    // Matches the two "leave" tiles preset below, so accepting without a click changes nothing.
    faces_mode = 0;
    ads_hdlg h = nullptr;
    if (ads_new_dialog(L"wall_edit_faces", wall_dcl_id, NULLCB, &h) != RTNORM || !h) return RTERROR;
    std::wstring header = HGetMessage(2, 2419);
    header += L" -";
    header += HGetMessage(2, 1463);
    ads_set_tile(h, L"header", header.c_str());
    ads_set_tile(h, L"leave_up_face", L"1");
    ads_set_tile(h, L"leave_down_face", L"1");
    ads_action_tile(h, L"accept", OnAccept);
    ads_action_tile(h, L"cancel", OnCancel);
    ads_action_tile(h, L"help", OnHelp);
    constexpr std::int16_t kTop = FACES_ADD_TOP | FACES_REMOVE_TOP, kBottom = FACES_ADD_BOTTOM | FACES_REMOVE_BOTTOM;
    ads_action_tile(h, L"get_up_face", OnChoice<kTop, FACES_ADD_TOP>);
    ads_action_tile(h, L"take_up_face", OnChoice<kTop, FACES_REMOVE_TOP>);
    ads_action_tile(h, L"leave_up_face", OnChoice<kTop, 0>);
    ads_action_tile(h, L"get_down_face", OnChoice<kBottom, FACES_ADD_BOTTOM>);
    ads_action_tile(h, L"take_down_face", OnChoice<kBottom, FACES_REMOVE_BOTTOM>);
    ads_action_tile(h, L"leave_down_face", OnChoice<kBottom, 0>);
    int status = DLGCANCEL;
    if (ads_start_dialog(h, &status) != RTNORM) return RTERROR;
    // After a cancel faces_mode may still hold the choices clicked, so callers must test the
    // status before using it.
    return status == DLGOK ? RTNORM : RTCAN;
}

int SetTopBottomFaces(seg_data* s, const ads_name faces, const wchar_t* layer, std::int16_t mode) {
    // Set before any face is made, so that AddToPart at the end can put the new faces into the
    // wall's part.
    const new_entities_marker marker(s->start);
    bool top = false, bottom = false;
    ads_name top_face{0, 0}, bottom_face{0, 0};
    std::wstring type;
    long n = 0;
    acedSSLength(faces, &n);
    for (long i = 0; i < n; ++i) {
        ads_name face;
        if (acedSSName(faces, i, face) != RTNORM || !Exists(face)) continue;
        const wchar_t* code = JGetEntString(face, L"QX_WW", 1000);
        if (Starts(code, L"HP")) top = true, top_face[0] = face[0], top_face[1] = face[1];
        if (std::wcscmp(code, L"SP1") == 0) bottom = true, bottom_face[0] = face[0], bottom_face[1] = face[1];
        // Set afresh for each face, because the call replaces the pattern with the name it
        // matched.
        wchar_t app[kPartNameSize] = L"$*";
        type = JGetEntString(face, app, 1000);
    }
    const bool arc = s->flags & SEG_ARC;
    // Facets are needed only to build faces. Removing, or adding a face that is already there,
    // skips the reading.
    if (arc && (((mode & FACES_ADD_TOP) && !top) || ((mode & FACES_ADD_BOTTOM) && !bottom))) ReadFacetBlocks(s, faces);
    int result = RTNONE;
    // Deletes the faces of the code (every one of an arc wall, else the one remembered).
    auto remove = [&](const wchar_t* code, const ads_name remembered) {
        if (!arc) {
            acdbEntDel(remembered);
            return;
        }
        for (long i = 0; i < n; ++i) {
            ads_name face;
            if (acedSSName(faces, i, face) == RTNORM && Exists(face) &&
                std::wcscmp(JGetEntString(face, L"QX_WW", 1000), code) == 0)
                acdbEntDel(face);
        }
    };
    // Tested against the scan above, so a face is not added twice. Mode 9 on a wall with only a
    // bottom face adds the top, deletes the bottom and returns RTNORM.
    if ((mode & FACES_ADD_TOP) && !top) {
        MakeFaces(s, type.c_str(), L"HP1", layer, arc);
        result = RTNORM;
    } else if ((mode & FACES_REMOVE_TOP) && top) {
        remove(L"HP1", top_face);
        result = RTNORM;
    }
    if ((mode & FACES_ADD_BOTTOM) && !bottom) {
        MakeFaces(s, type.c_str(), L"SP1", layer, arc);
        result = RTNORM;
    } else if ((mode & FACES_REMOVE_BOTTOM) && bottom) {
        remove(L"SP1", bottom_face);
        result = RTNORM;
    }
    // Released only now, since the top and the bottom faces are built from the same blocks.
    if (arc) FreeFacetBlocks(s);
    marker.AddToPart(s->group_app);
    return result;
}

int EditUpDownFaces() {
    wchar_t current_floor[3], active_floor[3];
    CurrentFloorCode(current_floor);
    // Follows the UCS in force during the loop, so consecutive walls on one floor cause a single
    // switch.
    std::wcscpy(active_floor, current_floor);
    std::vector<std::pair<long, long>> selected;
    const int selection = SelectWallGroups(2420, AnyWallType, &selected);
    if (selection != RTNORM) return selection;
    const int dialog = RunFacesDialog();
    if (dialog != RTNORM) return dialog;
    int result = RTNORM;
    for (const auto& [a, b] : selected) {
        const ads_name ent{a, b};
        tile_sets sets{};
        if (JGetEntTileSets(ent, &sets) != RTNORM) {
            // Leaves the loop instead of returning, so the UCS is still restored. Walls already
            // processed stay changed.
            result = RTERROR;
            break;
        }
        bool left = false, right = false;
        long n = 0, plan = 0;
        acedSSLength(sets.set[TILE_FACE], &n);
        acedSSLength(sets.set[TILE_PLAN], &plan);
        for (long i = 0; i < n; ++i) {
            ads_name face;
            if (acedSSName(sets.set[TILE_FACE], i, face) != RTNORM) continue;
            const wchar_t* code = JGetEntString(face, L"QX_WW", 1000);
            left = left || code[0] == L'L';
            right = right || code[0] == L'P';
        }
        // A wall without plan members or without faces on both sides is passed over, and the
        // result stays RTNORM.
        if (plan > 0 && left && right) {
            wchar_t face_layer[kMemberLayerSize] = L"";
            FirstMemberLayer(sets.set[TILE_FACE], face_layer);
            wchar_t floor[3];
            FloorCodeOf(face_layer, floor);
            // The switch comes before the segment is read and its faces are made, so both happen
            // in the same UCS. A layer without a floor code keeps the active one.
            if (floor[0] && std::wcscmp(floor, active_floor) != 0) {
                JActivateUcs(floor);
                std::wcscpy(active_floor, floor);
            }
            seg_data s{};
            const ads_point reference{0, 0, 0};
            ReadWallSegment(sets.set[TILE_PLAN], sets.set[TILE_FACE], sets.set[TILE_AXIS], &s, reference, nullptr);
            // The record's own set is freed before its name is overwritten. The set put in its
            // place is only borrowed: JFreeTileSets releases it below.
            acedSSFree(s.sel_set);
            s.sel_set[0] = sets.set[TILE_ALL][0];
            s.sel_set[1] = sets.set[TILE_ALL][1];
            if (SetTopBottomFaces(&s, sets.set[TILE_FACE], face_layer, faces_mode) == RTNORM) {
                for (const int set : {TILE_AXIS, TILE_FACE, TILE_PLAN}) {
                    long count = 0;
                    acedSSLength(sets.set[set], &count);
                    for (long i = 0; i < count; ++i) {
                        ads_name member;
                        // Faces just deleted are still listed in the set, hence the test before
                        // redrawing.
                        if (acedSSName(sets.set[set], i, member) == RTNORM && Exists(member)) acedRedraw(member, 1);
                    }
                }
            }
        }
        JFreeTileSets(&sets);
    }
    if (std::wcscmp(active_floor, current_floor) != 0) JActivateUcs(current_floor);
    return result;
}
