// Dividing an arc wall's faces anew: the pick, the record rebuilt from the drawn arcs and faces, the dialog, the faces.
#include "walls/divide_arc.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "ads.h"
#include "dcl.h"
#include "support/alerts.h"
#include "support/coordinates.h"
#include "support/entity_data.h"
#include "support/err.h"
#include "support/help_files.h"
#include "support/messages.h"
#include "support/tile_sets.h"
#include "toolkit/arc_segmentation_panel.h"
#include "toolkit/dialog_runner.h"
#include "toolkit/plane_math.h"
#include "toolkit/shared_services.h"
#include "walls/arc_facets.h"
#include "walls/close_wall_end.h"
#include "walls/cut_engine.h"
#include "walls/draw_segment.h"
#include "walls/segment_record.h"
#include "walls/wall_dialog.h"
#include "walls/wall_params.h"
#include "walls/wall_picking.h"
#include "walls/wall_points.h"

namespace {

constexpr std::int16_t kByLayer = 256;
constexpr std::int16_t kTopBottomEdges = 10;
// In a 3DFACE the flag bits 2 and 8 hide the second and fourth edges. On a side face, where points
// 10 and 11 span the chord, those are the upright edges shared with the neighbouring facets.
constexpr std::int16_t kInvisibleBetween = 2 | 8;
constexpr int kDivideFacetLimit = 50;

// The division the wall has: its facet count, largest sagitta and chord of the left facets, and the edge flags.
struct division {
    int count = 0;
    double sagitta = 0;
    double chord = 0;
    std::int16_t edges = 0;
};
// DivideArcWall fills this from the drawn faces before it calls DivideDialog, which takes the
// starting edge flags from it and compares the accepted values with it.
division current{};

// The dialog callbacks receive only a packet, so their state is kept at file scope. The panel
// holds pointers into work, so both must stay in place while the dialog runs.
struct divide_dialog_state {
    wall_params_t work{};
    arc_seg_data panel{};
    std::int16_t edges = 0;
    ads_hdlg handle = nullptr;
};
divide_dialog_state divide{};

void DivideDialogError(ads_hdlg h, const wchar_t* text) { ShowDialogError(h, text); }

void OnAccept(ads_callback_packet* p) { ads_done_dialog(p->dialog, DLGOK); }
void OnCancel(ads_callback_packet* p) { ads_done_dialog(p->dialog, DLGCANCEL); }
void OnHelp(ads_callback_packet*) {
    help_ref help{};
    std::wcscpy(help.topic, L"128210");
    ShowHelp(&help);
}
void OnInvisible(ads_callback_packet* p) {
    const bool on = p->value && std::wcscmp(p->value, L"1") == 0;
    // Only the two bits of kInvisibleBetween change: flags 5 become 15 when switched on and return
    // to 5 when switched off.
    divide.edges = static_cast<std::int16_t>(on ? divide.edges | kInvisibleBetween : divide.edges & ~kInvisibleBetween);
}

int DivideDlgInit(ads_hdlg h, void*) {
    std::wstring header = HGetMessage(2, 2821);
    header += L" -";
    header += HGetMessage(2, 1463);
    ads_set_tile(h, L"header", header.c_str());
    // The tile shows as set only when both bits are present; a face with just one of its upright
    // edges hidden counts as visible.
    const bool invisible = (divide.edges & kInvisibleBetween) == kInvisibleBetween;
    ads_set_tile(h, L"butt_invisible_inter_segs", invisible ? L"1" : L"0");
    ads_action_tile(h, L"accept", OnAccept);
    ads_action_tile(h, L"cancel", OnCancel);
    ads_action_tile(h, L"help", OnHelp);
    ads_action_tile(h, L"butt_invisible_inter_segs", OnInvisible);
    DivideDialogError(h, L"");
    // The panel is installed last, through pointers DivideDialog has set beforehand; a negative
    // answer is passed on as -1, any other becomes 0.
    return ArcPanelInstall(h, &divide.panel) < 0 ? -1 : 0;
}

// Centre, radius and the points at the start and end angle of a plan ARC.
struct plan_arc {
    ads_point centre{};
    double radius = 0, start = 0, end = 0;
    ads_point from{}, to{};
};

// Reads the DXF groups 40 (radius), 50 and 51 (start and end angle, in radians). The two end
// points are worked out after the loop because they need all three values.
plan_arc ReadArc(const ads_name ent) {
    plan_arc a;
    JGetEntPoint(ent, nullptr, 10, a.centre);
    resbuf* data = acdbEntGet(ent);
    for (resbuf* rb = data; rb; rb = rb->rbnext) {
        if (rb->restype == 40) a.radius = rb->resval.rreal;
        if (rb->restype == 50) a.start = rb->resval.rreal;
        if (rb->restype == 51) a.end = rb->resval.rreal;
    }
    acutRelRb(data);
    PolarPoint(a.centre, a.start, a.radius, a.from);
    PolarPoint(a.centre, a.end, a.radius, a.to);
    return a;
}

// The status-bar meter of the work on the faces, labelled with message 1947 without its leading line break.
void StartMeter() {
    const wchar_t* label = HGetMessage(2, 1947);
    acedSetStatusBarProgressMeter(label[0] ? label + 1 : label, 0, 100);
}
void MeterAt(long done, long total) {
    // Whole percent, rounded down: 3 of 8 gives 37. A total of zero shows 100 instead of dividing
    // by zero.
    acedSetStatusBarProgressMeterPos(total > 0 ? static_cast<int>(done * 100 / total) : 100);
}

}  // namespace

// Returns a positive answer only when the dialog was accepted with a division that differs from
// the drawn one. An answer of zero or less from the dialog is returned as it is, and wall_params
// stays untouched.
int DivideDialog() {
    // The panel edits this copy, so a cancelled dialog leaves the shared wall parameters alone.
    divide.work = wall_params;
    divide.edges = current.edges;
    DlgStackReset();
    static const wchar_t* const kKeys[kArcPanelTiles] = {L"seg_num_rad_key", L"seg_num_sli_key", L"seg_num_edt_key",
                                                         L"max_dev_rad_key", L"max_dev_but_key", L"max_dev_edt_key",
                                                         L"max_len_rad_key", L"max_len_but_key", L"max_len_edt_key"};
    for (int i = 0; i < kArcPanelTiles; ++i) std::wcscpy(divide.panel.keys[i], kKeys[i]);
    divide.panel.mode = &divide.work.aprox_mode;
    divide.panel.count = &divide.work.aprox_count;
    divide.panel.max_dev = &divide.work.aprox_max_dif;
    divide.panel.seg_len = &divide.work.aprox_len_seg;
    divide.panel.max_count = kDivideFacetLimit;
    ArcPanelSetErrorFn(DivideDialogError);
    const int answer =
        DlgRun(wall_dcl_id, &divide.handle, L"wall_edit_divide", NULLCB, DivideDlgInit, nullptr, nullptr, nullptr);
    if (answer <= 0) return answer;
    const double tolerance = 0.001 * GetUnitsFactor();
    // All four values must match for the division to count as unchanged. Lengths are compared
    // within 0.001 times the units factor, because the drawn values come from computed geometry;
    // count and edge flags must be equal exactly. The answer 0 then makes DivideArcWall keep the
    // existing faces.
    if (divide.work.aprox_count == current.count &&
        std::fabs(divide.work.aprox_max_dif - current.sagitta) < tolerance &&
        std::fabs(divide.work.aprox_len_seg - current.chord) < tolerance && divide.edges == current.edges)
        return 0;
    wall_params = divide.work;
    return answer;
}

// Draws the facets already prepared in the record and adds the new entities to the part named in
// group_app. A record without a selection set gets one first; if that fails, nothing is drawn.
void DrawArcFacets(seg_data* s, const wchar_t* face_layer, const wchar_t* wire_layer, const wchar_t* type_code) {
    if (!s->sel_set[0] && !s->sel_set[1] && InitSegmentSelSet(s->sel_set, 1) != RTNORM) {
        ERR_AT(ERR_FATAL, L"Unable init sel. set in DrawSegment!");
        return;
    }
    acdbRegApp(L"QX_WW");
    acdbRegApp(L"QX_BT");
    // The marker must exist before the first entity is made, since AddToPart at the end relies on
    // it to tell which entities are new.
    const new_entities_marker marker(s->start);
    if (s->flags & SEG_ARC) {
        // DivideArcWall sets mode -1 when the wall had wire members, so the outline is drawn again
        // only for such walls. It is made before the record's points are transformed.
        if (s->mode == -1) MakeArcWireOutline(s, wire_layer);
        // The call with 0 is paired with the one with 1 after the loop; the faces are made between
        // them, from the transformed points. Leaving the loop early without the second call would
        // leave the record transformed.
        TransSegmentPoints(s, 0);
        StartMeter();
        for (std::int16_t i = 0; i < s->facet_count && i < kMaxFacets; ++i) {
            MeterAt(i, s->facet_count);
            // Side faces take the edge flags chosen in the dialog, while top and bottom faces use
            // the fixed kTopBottomEdges.
            MakeWallFace(s, type_code, L"LP1", face_layer, kByLayer, s->facet_edges, i, 0);
            MakeWallFace(s, type_code, L"PP1", face_layer, kByLayer, s->facet_edges, i, 0);
            if (s->flags & SEG_TOP_FACE)
                MakeWallFace(s, type_code, L"HP1", face_layer, kByLayer, kTopBottomEdges, i, 0);
            if (s->flags & SEG_BOTTOM_FACE)
                MakeWallFace(s, type_code, L"SP1", face_layer, kByLayer, kTopBottomEdges, i, 0);
        }
        acedRestoreStatusBar();
        TransSegmentPoints(s, 1);
    }
    marker.AddToPart(s->group_app);
}

// Rebuilds a segment record from the drawn arcs and faces, asks for the new division and replaces
// faces and wires. The plan set must hold just the left and right arcs, as EditDivideArc ensures;
// the arcs themselves stay in the drawing.
void DivideArcWall(const ads_name plan, const ads_name faces, const ads_name wire) {
    seg_data s{};
    InitSegmentRecord(&s, 0);
    s.flags = SEG_ARC;
    s.index = 0;
    wchar_t plan_layer[kMemberLayerSize] = L"", face_layer[kMemberLayerSize] = L"", wire_layer[kMemberLayerSize] = L"";
    LayerBasesOfSets(plan, faces, wire, plan_layer, face_layer, wire_layer);
    plan_arc arcs[2];
    std::wstring type;
    long n = 0;
    acedSSLength(plan, &n);
    for (long i = 0; i < n; ++i) {
        ads_name ent;
        if (acedSSName(plan, i, ent) != RTNORM) continue;
        const bool left = std::wcscmp(JGetEntString(ent, L"QX_WW", 1000), L"LL1") == 0;
        // The left arc fills corners 0 and 1 and arcs[0], the right arc corners 2 and 3 and
        // arcs[1].
        const int side = left ? 0 : 2;
        plan_arc& a = arcs[side / 2];
        a = ReadArc(ent);
        (left ? s.left_radius : s.right_radius) = a.radius;
        CopyPoint(a.centre, s.centre);
        CopyPoint(a.from, s.corner[side]);
        CopyPoint(a.to, s.corner[side + 1]);
        // The wildcard matches the part's application name; the buffer is read back after the call
        // as the group name under which the new faces are filed.
        wchar_t app[kPartNameSize] = L"$*";
        type = JGetEntString(ent, app, 1000);
        std::wcsncpy(s.group_app, app, kGroupAppSize - 1);
    }
    s.arc_dir = -1;
    const plan_arc& l = arcs[0];
    const plan_arc& r = arcs[1];
    // The axis takes the outermost end of the two arcs, at the left radius. With the left arc from
    // 10 to 80 degrees and the right from 5 to 90, the right end lies outside the left range, so
    // 90 is used; the next line picks 5 as the start in the same way.
    PolarPoint(l.centre, IsAngleInRange(r.end, l.start, l.end, -1) ? l.end : r.end, l.radius, s.end);
    PolarPoint(l.centre, IsAngleInRange(r.start, l.start, l.end, -1) ? l.start : r.start, l.radius, s.start);
    long wires = 0;
    acedSSLength(wire, &wires);
    s.mode = wires > 0 ? -1 : -2;
    // Cleared for every wall, since chord and sagitta below are running maxima and would otherwise
    // keep values from the wall before.
    current = division{};
    int counted = 0;
    ads_point last_bottom{}, last_top{};
    acedSSLength(faces, &n);
    StartMeter();
    // Runs backwards because caps are removed from the set on the way, which shifts the members
    // behind them but not those still to be visited.
    for (long i = n - 1; i >= 0; --i) {
        MeterAt(n - 1 - i, n);
        ads_name face;
        if (acedSSName(faces, i, face) != RTNORM) continue;
        const wchar_t* code = JGetEntString(face, L"QX_WW", 1000);
        if (std::wcscmp(code, L"HP1") == 0) s.flags |= SEG_TOP_FACE;
        if (std::wcscmp(code, L"SP1") == 0) s.flags |= SEG_BOTTOM_FACE;
        if (std::wcscmp(code, L"CPZ1") == 0 || std::wcscmp(code, L"CPK1") == 0) {
            // Taken out of the set only, not out of the drawing: the erase loop below works on
            // what is left in it, so the end caps survive the new division.
            acedSSDel(face, faces);
            continue;
        }
        if (std::wcscmp(code, L"LP1") != 0 && std::wcscmp(code, L"PP1") != 0) continue;
        ++counted;
        ads_point p10, p11, p12;
        JGetEntPoint(face, nullptr, 10, p10);
        JGetEntPoint(face, nullptr, 11, p11);
        JGetEntPoint(face, nullptr, 12, p12);
        short edges = 0;
        JGetEntShort(face, nullptr, 70, &edges);
        s.facet_edges = current.edges = edges;
        const double chord = PlanDistance(p10, p11);
        const double half = chord / 2;
        // The height of the arc above the chord: radius 5 and chord 6 give 5 - sqrt(25 - 9) = 1.
        // The fmax keeps the root at zero when the chord is longer than the diameter.
        const double sagitta = s.left_radius - std::sqrt(std::fmax(0.0, s.left_radius * s.left_radius - half * half));
        current.chord = std::fmax(current.chord, chord);
        current.sagitta = std::fmax(current.sagitta, sagitta);
        CopyPoint(p10, last_bottom);
        CopyPoint(p12, last_top);
    }
    acedRestoreStatusBar();
    // Each facet has one left and one right face, so 16 side faces mean 8 facets.
    current.count = counted / 2;
    s.base = last_bottom[2];
    s.height = last_top[2] - s.base;
    // Base and height come from the faces, so the corners read from the plan arcs are brought to
    // that base before the top points are set.
    for (int k = 0; k < 4; ++k) s.corner[k][2] = s.base;
    SetSegmentTopPoints(&s, -1);
    if (DivideDialog() > 0) {
        s.facet_edges = divide.edges;
        // DivideDialog has stored the accepted values in wall_params by now. The count has to be
        // set before the facets are made, and the facets made before they can be clipped.
        SetArcFacetCount(&s);
        MakeArcFacets(&s);
        double left_to = l.end, right_to = r.end;
        // An arc through the zero direction, say from 350 to 20 degrees, has an end angle smaller
        // than its start, so the end is unwrapped against the start before clipping. Each side is
        // clipped to its own arc, as the two may cover different angles.
        JUnwrapAngle(-1, l.start, &left_to);
        JUnwrapAngle(-1, r.start, &right_to);
        ClipArcFacetSide(&s, l.start, left_to, 0);
        ClipArcFacetSide(&s, r.start, right_to, 2);
        // This copies the set's name, not its contents, so it still refers to the set from which
        // the caps were removed.
        ads_name erase_faces{faces[0], faces[1]};
        long count = 0;
        acedSSLength(erase_faces, &count);
        for (long i = 0; i < count; ++i) {
            ads_name face;
            if (acedSSName(erase_faces, i, face) == RTNORM) acdbEntDel(face);
        }
        acedSSLength(wire, &count);
        for (long i = 0; i < count; ++i) {
            ads_name member;
            if (acedSSName(wire, i, member) == RTNORM) acdbEntDel(member);
        }
        DrawArcFacets(&s, face_layer, wire_layer, type.c_str());
    }
    // The facet buffers belong to this record and are released with std::free whether or not the
    // wall was drawn again.
    for (auto*& facet : s.facets) {
        std::free(facet);
        facet = nullptr;
    }
    acedSSFree(s.sel_set);
}

// Asks for walls until one has been handed to DivideArcWall or the pick ends otherwise. A
// cancelled division dialog also ends the loop and still returns RTNORM.
int EditDivideArc() {
    wchar_t current_floor[3], picked_floor[3];
    CurrentFloorCode(current_floor);
    std::wcscpy(picked_floor, current_floor);
    int result = RTNORM;
    for (;;) {
        // Set anew on each pass, because PickWall receives it as a writable buffer.
        wchar_t types[kTypeListSize] = L"02";
        ads_name ent;
        ads_point pick;
        std::int16_t kind = -2;
        result = PickWall(types, nullptr, nullptr, HGetMessage(2, 2822), HGetMessage(2, 2759), ent, pick, &kind,
                          picked_floor, nullptr);
        if (result != RTNORM) break;
        tile_sets sets{};
        if (JGetEntTileSets(ent, &sets) != RTNORM) {
            ERR_AT(ERR_FATAL, L"Unable init sel. set in 'EditDivideArc'!");
            result = RTERROR;
            break;
        }
        long faces = 0;
        acedSSLength(sets.set[TILE_FACE], &faces);
        if (faces == 0) {
            RefuseAnswer(HGetMessage(2, 2840), nullptr);
            JFreeTileSets(&sets);
            continue;
        }
        long plan = 0;
        acedSSLength(sets.set[TILE_PLAN], &plan);
        // Leaves only the two side lines in the plan set, going backwards because members are
        // removed. Any count other than two is refused below and the user is asked again.
        for (long i = plan - 1; i >= 0; --i) {
            ads_name member;
            if (acedSSName(sets.set[TILE_PLAN], i, member) != RTNORM) continue;
            const wchar_t* code = JGetEntString(member, L"QX_WW", 1000);
            if (std::wcscmp(code, L"LL1") != 0 && std::wcscmp(code, L"PL1") != 0)
                acedSSDel(member, sets.set[TILE_PLAN]);
        }
        acedSSLength(sets.set[TILE_PLAN], &plan);
        if (plan == 2) {
            DivideArcWall(sets.set[TILE_PLAN], sets.set[TILE_FACE], sets.set[TILE_AXIS]);
            JFreeTileSets(&sets);
            break;
        }
        RefuseAnswer(HGetMessage(2, 2839), nullptr);
        JFreeTileSets(&sets);
    }
    // Reached from every way out of the loop, so the floor's UCS is restored after a failed or
    // cancelled pick too.
    if (std::wcscmp(picked_floor, current_floor) != 0) JActivateUcs(current_floor);
    return result;
}
