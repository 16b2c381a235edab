// Erasing a part of a drawn wall: the pick, the default gap, the dialog and the cut.
#include "walls/erase_part.h"

#include <cmath>
#include <cwchar>
#include <numbers>
#include <string>

#include "ads.h"
#include "dcl.h"
#include "support/alerts.h"
#include "support/coordinates.h"
#include "support/err.h"
#include "support/help_files.h"
#include "support/layer_states.h"
#include "support/messages.h"
#include "support/plan_geometry.h"
#include "support/prompts.h"
#include "support/tile_sets.h"
#include "support/value_helpers.h"
#include "support/wall_pieces.h"
#include "walls/attach_wall.h"
#include "walls/close_wall_end.h"
#include "walls/cut_engine.h"
#include "walls/segment_record.h"
#include "walls/wall_dialog.h"
#include "walls/wall_params.h"
#include "walls/wall_picking.h"
#include "walls/wall_points.h"

namespace {

constexpr double kTolerance = 0.0001;
constexpr double kPi = std::numbers::pi;
constexpr double kDegrees = 180.0 / kPi;
// The messages of dictionary 2 for a negative width, and for a distance below zero or past the wall's end.
constexpr short kWidthNegative = 3568;
constexpr short kDistanceNegative = 52;
constexpr short kDistanceTooLong = 2751;

// Dialog statuses above accept (1): each runs its action and the dialog opens again.
enum : int { PICK_ANGLE = 3, PICK_ANGLE_2PTS = 4, PICK_DISTANCE = 5, PICK_WIDTH = 6, PREVIEW = 7 };

// The wall being edited and the dialog's working copy of its cut.
struct erase_state {
    seg_data wall{};
    erase_data cut{};
    erase_data work{};
};
erase_state erase{};

double Normalised(double angle) {
    JNormAngle(&angle);
    return angle;
}

// The corner the distance is measured from, and the gap direction: from the wall's start when its end lies farther
// from the base point, else from its end; the corner on the side line the base point lies on.
void OriginCorner(erase_data* cut, ads_point origin) {
    const seg_data& s = erase.wall;
    const bool left = JPointSegFlags(s.corner[0], s.corner[1], cut->base, 0) & 1;
    if (PlanDistance(cut->base, s.corner[1]) > PlanDistance(cut->base, s.corner[0])) {
        cut->gap_direction = s.direction;
        CopyPoint(s.corner[left ? 0 : 2], origin);
    } else {
        cut->gap_direction = Normalised(s.direction - kPi);
        CopyPoint(s.corner[left ? 1 : 3], origin);
    }
}

// The base point at the distance from its origin corner.
void PlaceAtDistance(erase_data* cut, double distance) {
    ads_point origin;
    OriginCorner(cut, origin);
    const double z = cut->base[2];
    PolarPoint(origin, cut->gap_direction, distance, cut->base);
    cut->base[2] = z;
    cut->distance = distance;
}

// Why the gap cannot start at the distance from its origin corner (a message of dictionary 2): below zero, or past
// the wall's end along the side it is measured on; 0 when it can.
short DistanceRefusal(double distance) {
    const seg_data& s = erase.wall;
    const int side = JPointSegFlags(s.corner[0], s.corner[1], erase.work.base, 0) & 1 ? 0 : 2;
    if (distance < 0) return kDistanceNegative;
    if (distance > PlanDistance(s.corner[side], s.corner[side + 1]) + kTolerance) return kDistanceTooLong;
    return 0;
}

// The six lines between the four points where the cut lines cross the side lines, as temporary vectors.
void DrawCutPreview(std::int16_t colour) {
    ads_point p[4];
    CutLinePoints(&erase.wall, &erase.work, p[0], p[1], p[2], p[3]);
    for (int i = 0; i < 4; ++i) {
        for (int j = i + 1; j < 4; ++j) acedGrDraw(p[i], p[j], colour, 1);
    }
}

void Text(ads_hdlg h, const wchar_t* key, double value, int unit) {
    wchar_t text[kNumberTextMax];
    acdbRToS(value, unit, -1, text);
    ads_set_tile(h, key, text);
}

// The angle as the mode shows it: relative to the wall in mode 1, absolute in mode 0; in degrees.
double ShownAngle() {
    const erase_data& w = erase.work;
    return Normalised(w.angle_mode == 1 ? w.cut_angle - erase.wall.direction : w.cut_angle) * kDegrees;
}

void SetTiles(ads_hdlg h) {
    const erase_data& w = erase.work;
    ads_set_tile(h, w.angle_mode == 1 ? L"w3_s" : L"w3_x", L"1");
    ads_mode_tile(h, L"pt_w3", w.angle_mode == 1 ? MODE_ENABLE : MODE_DISABLE);
    Text(h, L"w3", ShownAngle(), 2);
    Text(h, L"qxf6", w.distance, 2);
    Text(h, L"qxf7", w.width, 2);
}

// Shows why the tile's value cannot be taken (message why of dictionary 2), with the tile's text selected.
void Refuse(ads_callback_packet* p, const wchar_t* key, short why) {
    ads_mode_tile(p->dialog, key, MODE_SETFOCUS);
    ads_mode_tile(p->dialog, key, MODE_SETSEL);
    ShowDialogError(p->dialog, HGetMessage(2, why));
}

// A typed number: false after the reason it cannot be taken.
bool TypedNumber(ads_callback_packet* p, const wchar_t* key, double* out) {
    if (const short why = JReadTypedNumber(p->value, out)) {
        Refuse(p, key, why);
        return false;
    }
    ShowDialogError(p->dialog, L"");
    return true;
}

void OnAccept(ads_callback_packet* p) { ads_done_dialog(p->dialog, DLGOK); }
void OnCancel(ads_callback_packet* p) { ads_done_dialog(p->dialog, DLGCANCEL); }
void OnHelp(ads_callback_packet*) {
    help_ref help{};
    std::wcscpy(help.topic, L"127460");
    ShowHelp(&help);
}
template <int Status>
void OnStatus(ads_callback_packet* p) {
    ads_done_dialog(p->dialog, Status);
}
template <std::int16_t Mode>
void OnAngleMode(ads_callback_packet* p) {
    erase.work.angle_mode = Mode;
    SetTiles(p->dialog);
}
void OnAngle(ads_callback_packet* p) {
    double degrees = 0;
    if (!TypedNumber(p, L"w3", &degrees)) return;
    const double angle = degrees / kDegrees;
    erase.work.cut_angle = Normalised(erase.work.angle_mode == 1 ? angle + erase.wall.direction : angle);
}
void OnDistance(ads_callback_packet* p) {
    double distance = 0;
    if (!TypedNumber(p, L"qxf6", &distance)) return;
    if (const short why = DistanceRefusal(distance)) {
        Refuse(p, L"qxf6", why);
        return;
    }
    PlaceAtDistance(&erase.work, distance);
}
// A width of 0 splits the wall; a negative one is refused.
void OnWidth(ads_callback_packet* p) {
    double width = 0;
    if (!TypedNumber(p, L"qxf7", &width)) return;
    if (width < 0) {
        Refuse(p, L"qxf7", kWidthNegative);
        return;
    }
    erase.work.width = width;
}

void PickAngle() {
    const double relative = Normalised(erase.work.cut_angle - erase.wall.direction);
    double angle = relative;
    if (GetAngleDef(erase.work.base, HGetMessage(2, 2720), relative, &angle) == RTNORM)
        erase.work.cut_angle = Normalised(angle);
}

void PickAngleByTwoPoints() {
    ads_point a, b;
    const wchar_t* prompt = HGetMessage(2, erase.work.angle_mode == 1 ? 2720 : 2721);
    PromptLine(nullptr, nullptr, prompt, 0);
    if (acedGetPoint(nullptr, L"", a) != RTNORM || acedGetPoint(a, L"", b) != RTNORM) return;
    if (!SameInPlan(a, b)) erase.work.cut_angle = Normalised(JAngleOf(a, b));
}

void PickDistance() {
    erase_data& w = erase.work;
    ads_point origin;
    OriginCorner(&w, origin);
    DrawArrowMark(origin, w.gap_direction, 1);
    double distance = w.distance;
    if (GetDistDef(origin, HGetMessage(2, 2722), w.distance, &distance) == RTNORM) {
        if (const short why = DistanceRefusal(distance))
            ShowError(HGetMessage(2, why), nullptr);
        else
            PlaceAtDistance(&w, distance);
    }
    acedRedraw(nullptr, 1);
}

// The width picked from the base point, limited by the first corner of the wall inside the gap.
void PickWidth() {
    erase_data& w = erase.work;
    DrawArrowMark(w.base, w.gap_direction, 1);
    double width = w.width;
    const int status = GetDistDef(w.base, HGetMessage(2, 2723), w.width, &width);
    acedRedraw(nullptr, 1);
    if (status != RTNORM) return;
    ads_point end;
    PolarPoint(w.base, w.gap_direction, width, end);
    for (int k = 0; k < 4; ++k) {
        if (JPointSegFlags(w.base, end, erase.wall.corner[k], 0) == 1) {
            width = PlanDistance(w.base, erase.wall.corner[k]);
            break;
        }
    }
    w.width = width;
}

void Preview() {
    DrawCutPreview(1);
    wchar_t answer[kInputTextMax];
    std::wstring prompt = L"\n";
    prompt += HGetMessage(2, 3629);
    prompt += L"\n";
    acedGetString(0, prompt.c_str(), answer);
    DrawCutPreview(0);
}

// The symbol's real value into out; false when it holds no real.
bool ReadReal(const wchar_t* symbol, double* out) {
    resbuf* rb = nullptr;
    const bool real = acedGetSym(symbol, &rb) == RTNORM && rb && rb->restype == RTREAL;
    if (real) *out = rb->resval.rreal;
    acutRelRb(rb);
    return real;
}

void WriteReal(const wchar_t* symbol, double value) {
    resbuf rb{};
    rb.restype = RTREAL;
    rb.resval.rreal = value;
    acedPutSym(symbol, &rb);
}

bool AnyLocked(const wchar_t* const (&layers)[3]) {
    for (const wchar_t* layer : layers) {
        if (layer[0] && (JGetLayerState(layer) & LAYER_LOCKED)) return true;
    }
    return false;
}

// The default gap from the base point to the wall's middle, then the remembered values where they fit the wall.
void SetDefaults(erase_data* cut) {
    const seg_data& s = erase.wall;
    const double length = PlanDistance(s.start, s.end);
    const double to_start = PlanDistance(cut->base, s.start), to_end = PlanDistance(cut->base, s.end);
    cut->angle_mode = 1;
    cut->gap_direction = to_end > to_start ? s.direction : Normalised(s.direction - kPi);
    const double default_distance = std::fmin(to_start, to_end);
    double default_width = std::fabs(length - 2 * default_distance) / 2;
    if (default_distance + default_width < kTolerance) default_width = length;
    cut->distance = default_distance;
    cut->width = default_width;
    cut->cut_angle = Normalised(s.direction + kPi / 2);
    double value = 0;
    if (ReadReal(L"ers3", &value)) {
        cut->cut_angle = value + s.direction;
        if (cut->cut_angle - cut->gap_direction < -kTolerance) cut->cut_angle = s.direction + kPi / 2;
        cut->cut_angle = Normalised(cut->cut_angle);
    }
    if (ReadReal(L"ers2", &value)) cut->distance = value;
    if (ReadReal(L"ers1", &value)) cut->width = value;
    if (length - cut->distance - cut->width < -kTolerance) {
        cut->distance = default_distance;
        if (length - cut->distance - cut->width < -kTolerance) cut->width = default_width;
    }
    // The gap starts where the distance shown puts it.
    if (std::fabs(cut->distance - default_distance) > kTolerance) PlaceAtDistance(cut, cut->distance);
}

}  // namespace

std::int16_t RunEraseDialog() {
    erase.work = erase.cut;
    int status = DLGCANCEL;
    for (;;) {
        ads_hdlg h = nullptr;
        if (ads_new_dialog(L"wall_edit_erase_seg", wall_dcl_id, NULLCB, &h) != RTNORM || !h) return RTERROR;
        ads_set_tile(h, L"header", HGetMessage(2, 2746));
        ads_action_tile(h, L"accept", OnAccept);
        ads_action_tile(h, L"cancel", OnCancel);
        ads_action_tile(h, L"help", OnHelp);
        ads_action_tile(h, L"w3_x", OnAngleMode<0>);
        ads_action_tile(h, L"w3_s", OnAngleMode<1>);
        ads_action_tile(h, L"w3", OnAngle);
        ads_action_tile(h, L"pt_w3", OnStatus<PICK_ANGLE>);
        ads_action_tile(h, L"pt_w3_2pts", OnStatus<PICK_ANGLE_2PTS>);
        ads_action_tile(h, L"qxf6", OnDistance);
        ads_action_tile(h, L"pt_qxf6", OnStatus<PICK_DISTANCE>);
        ads_action_tile(h, L"qxf7", OnWidth);
        ads_action_tile(h, L"butt_width_of_divide", OnStatus<PICK_WIDTH>);
        ads_action_tile(h, L"qx_draw", OnStatus<PREVIEW>);
        SetTiles(h);
        if (ads_start_dialog(h, &status) != RTNORM) return RTERROR;
        if (status == DLGOK || status == DLGCANCEL) break;
        if (status == PICK_ANGLE) PickAngle();
        if (status == PICK_ANGLE_2PTS) PickAngleByTwoPoints();
        if (status == PICK_DISTANCE) PickDistance();
        if (status == PICK_WIDTH) PickWidth();
        if (status == PREVIEW) Preview();
    }
    if (status != DLGOK || erase.work.distance + erase.work.width <= kTolerance) return RTCAN;
    erase.cut = erase.work;
    return RTNORM;
}

int EditErasePart() {
    wchar_t current_floor[3], picked_floor[3];
    CurrentFloorCode(current_floor);
    std::wcscpy(picked_floor, current_floor);
    erase = erase_state{};
    wchar_t types[kTypeListSize] = L"0001";
    ads_name ent;
    std::int16_t kind = -2;
    int result = PickWall(types, nullptr, nullptr, HGetMessage(2, 2729), HGetMessage(2, 2759), ent, erase.cut.base,
                          &kind, picked_floor, nullptr);
    if (result == RTNORM) {
        tile_sets sets{};
        if (JGetEntTileSets(ent, &sets) != RTNORM) {
            ERR_AT(ERR_FATAL, L"Unable init sel. set for EditErasePart!");
            result = RTERROR;
        } else {
            wchar_t plan_layer[kMemberLayerSize] = L"", face_layer[kMemberLayerSize] = L"",
                    axis_layer[kMemberLayerSize] = L"";
            LayerBasesOfSets(sets.set[TILE_PLAN], sets.set[TILE_FACE], sets.set[TILE_AXIS], plan_layer, face_layer,
                             axis_layer);
            const wchar_t* const layers[3] = {plan_layer, face_layer, axis_layer};
            if (AnyLocked(layers)) {
                ShowError(HGetMessage(2, 3505), nullptr);
            } else {
                ads_name member;
                ads_point foot;
                if (NearestWallLine(sets.set[TILE_ALL], erase.cut.base, member, foot) == 0)
                    CopyPoint(foot, erase.cut.base);
                seg_data& s = erase.wall;
                ReadWallSegment(sets.set[TILE_PLAN], sets.set[TILE_FACE], sets.set[TILE_AXIS], &s, erase.cut.base,
                                nullptr);
                acedSSFree(s.sel_set);
                s.sel_set[0] = sets.set[TILE_ALL][0];
                s.sel_set[1] = sets.set[TILE_ALL][1];
                SetDefaults(&erase.cut);
                if (RunEraseDialog() == RTNORM) {
                    const std::int16_t flags =
                        static_cast<std::int16_t>(s.cap_flags | (erase.cut.width < kTolerance ? CUT_SPLIT : CUT_GAP));
                    erase.cut.base[2] = s.base;
                    // A cut the engine could not finish is reported by it; the command is then taken back whole.
                    if (CutWallGap(&s, &erase.cut, flags) != RTNORM) result = RTERROR;
                }
                WriteReal(L"ers1", erase.cut.width);
                WriteReal(L"ers2", erase.cut.distance);
                WriteReal(L"ers3", Normalised(erase.cut.cut_angle - s.direction));
                s.sel_set[0] = s.sel_set[1] = 0;
            }
            JFreeTileSets(&sets);
        }
    }
    if (std::wcscmp(picked_floor, current_floor) != 0) JActivateUcs(current_floor);
    return result;
}
