// The wall dialog "wall_2D_dlg" / "wall_3D_dlg".
#include "walls/wall_dialog.h"

#include <cmath>
#include <cwchar>
#include <string>

#include "ads.h"
#include "support/alerts.h"
#include "support/colours.h"
#include "support/help_files.h"
#include "support/messages.h"
#include "support/prompts.h"
#include "support/value_helpers.h"
#include "toolkit/dialog_runner.h"
#include "walls/construction_panel.h"
#include "walls/segment_record.h"

namespace {

// The tolerance serves two purposes: it decides whether two lengths count as equal or an offset as
// zero, and it is the smallest wall height and thickness the picks accept.
constexpr double kTolerance = 0.0001;
// Room for 80 characters and the terminator; ShowDialogError cuts longer texts to this.
constexpr std::size_t kErrorTextSize = 81;

// The callbacks get no pointer of their own to the run, so everything they share sits in one
// object. It outlives a run: RunWallDialog sets work, extras, result and status anew, while the
// saved heights and the panel stay until ResetWallDialog.
struct wall_dialog_state {
    wall_params_t work{};
    wchar_t result[kWallDialogAnswerSize] = L"";
    int status = RTNORM;
    double saved_height = 0;
    double saved_base = 0;
    const_floor_data panel{};
    const wall_run_extras* extras = nullptr;  // of the run the dialog is shown in
    help_ref help{};
    ads_hdlg handle = nullptr;
};
wall_dialog_state dialog{};

// The working copy of the parameters. Callbacks change only this copy, and RunWallDialog writes it
// to wall_params after the dialog was accepted, so a cancelled dialog leaves wall_params without
// the edits.
wall_params_t& W() { return dialog.work; }

void Set(ads_hdlg h, const wchar_t* key, const wchar_t* value) { ads_set_tile(h, key, value); }
void Mode(ads_hdlg h, const wchar_t* key, short mode) { ads_mode_tile(h, key, mode); }
void Toggle(ads_hdlg h, const wchar_t* key, bool on) { Set(h, key, on ? L"1" : L"0"); }
bool IsOn(const ads_callback_packet* p) { return p->value && std::wcscmp(p->value, L"1") == 0; }

void SetReal(ads_hdlg h, const wchar_t* key, double value, short decimals) { Set(h, key, JRealToStr(value, decimals)); }

void FillImage(ads_hdlg h, const wchar_t* key, short colour) {
    short w = 0, v = 0;
    if (ads_dimensions_tile(h, key, &w, &v) != RTNORM) return;
    ads_start_image(h, key);
    ads_fill_image(0, 0, static_cast<short>(w + 1), static_cast<short>(v + 1), colour);
    ads_end_image();
}

void Vector(int x1, int y1, int x2, int y2, int colour) {
    ads_vector_image(static_cast<short>(x1), static_cast<short>(y1), static_cast<short>(x2), static_cast<short>(y2),
                     static_cast<short>(colour));
}

// The plan picture of the wall and its joint: the input line, the faces, and the closing and joining modes.
void DrawWallDlgPicture(ads_hdlg h) {
    short sw = 0, sh = 0;
    if (ads_dimensions_tile(h, L"lt_picture", &sw, &sh) != RTNORM) return;
    const int width = sw, height = sh;
    const int u = (width + 1) / 8, v = (height + 1) / 8;
    ads_start_image(h, L"lt_picture");
    ads_fill_image(0, 0, static_cast<short>(width + 1), static_cast<short>(height + 1), -16);
    // Side 2 puts the input line on the left face, side 0 on the right face, and another side
    // halfway between. With a width of 159, u is 20, so x is 40, 119 or 79; an axis offset beyond
    // the tolerance then shifts it by 20 towards its sign, whatever the size of the offset.
    int x = W().side == 2 ? 2 * u : W().side == 0 ? width - 2 * u : (2 * u + (width - 2 * u)) / 2;
    if (W().axis_offset > kTolerance) x += u;
    if (W().axis_offset < -kTolerance) x -= u;
    // In a picture less than 19 units high the dash length comes out as 0. The test in the loop
    // below then draws no dashes, as a step of 0 would never end. At a height of 159 the dashes
    // are 8 long with gaps of 8.
    const int dash = (height + 1) / 20;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int y = 0; y < height && dash > 0; y += 2 * dash) Vector(x + dx, y, x + dx, std::min(y + dash, height), 2);
        Vector(x - 4 + dx, 10, x + dx, 0, 2);
        Vector(x + 4 + dx, 10, x + dx, 0, 2);
    }
    const int left = 2 * u, right = width - 2 * u;
    // The left face is drawn whole, while the right face is left open in the middle for the
    // joining wall. What fills that gap depends on the crossing mode below.
    Vector(left, 4, left, height - 4, 6);
    Vector(right, 4, right, 3 * v, 6);
    Vector(right, height - 3 * v, right, height - 4, 6);
    Vector(right, 3 * v, width - 4, 3 * v, 6);
    Vector(right, height - 3 * v, width - 4, height - 3 * v, 6);
    // The low two bits hold the mode and bit 4 the colour switch. Mode 0 closes the gap with the
    // face's own colour, mode 1 leaves it open unless bit 4 asks for a line in the crossing
    // colour, and mode 2 draws a small triangle there.
    const int crossing = W().auto_crossing & 3;
    if (crossing == 0) Vector(right, 3 * v, right, height - 3 * v, 6);
    if (crossing == 1 && (W().auto_crossing & 4)) Vector(right, 3 * v, right, height - 3 * v, W().crossing_colour);
    if (crossing == 2) {
        const int c = (3 * v + (height - 3 * v)) / 2;
        Vector(right, c, right + 6, c - 3, 1);
        Vector(right + 6, c - 3, right + 6, c + 3, 1);
        Vector(right + 6, c + 3, right, c, 1);
    }
    const int m = (left + right) / 2;
    // Mode 1 draws both end caps, mode 2 a triangle at each end, and mode 0 leaves the ends open.
    if (W().auto_close == 1) {
        Vector(left, 4, right, 4, 6);
        Vector(left, height - 4, right, height - 4, 6);
    }
    if (W().auto_close == 2) {
        for (const auto& [tip, base] : {std::pair{4, 10}, std::pair{height - 4, height - 10}}) {
            Vector(m, tip, m - 3, base, 1);
            Vector(m - 3, base, m + 3, base, 1);
            Vector(m + 3, base, m, tip, 1);
        }
    }
    ads_end_image();
}

// The three tiles are set together from the one field, so that at most one shows as on, whatever
// the click did to them.
void SetAutoCloseTiles(ads_hdlg h) {
    Toggle(h, L"auto_close_allway", W().auto_close == 1);
    Toggle(h, L"auto_close_never", W().auto_close == 0);
    Toggle(h, L"auto_close_ask", W().auto_close == 2);
    DrawWallDlgPicture(h);
}

// Also called to refresh the colour image and name after a new colour, so it must stay harmless
// when the solid tiles are already on.
void SolidTilesOn(ads_hdlg h) {
    Set(h, L"solid_toggle", L"1");
    for (const wchar_t* key :
         {L"layers_img_key", L"layers_empty_but_key", L"layers_lib_but_key", L"wall_width_txt_key"})
        Mode(h, key, MODE_DISABLE);
    Mode(h, L"solid_butt_color", MODE_ENABLE);
    Mode(h, L"solid_color_name", MODE_ENABLE);
    FillImage(h, L"solid_butt_color", W().solid_colour);
    Set(h, L"solid_color_name", JColorName(W().solid_colour));
    // A solid fill ignores the layers: any thickness goes.
    if (dialog.extras) dialog.extras->free_thickness(1);
}

// The colour name stays readable while its tile is disabled, since solid_colour is kept for the
// next time the fill is switched on.
void SolidTilesOff(ads_hdlg h) {
    Set(h, L"solid_toggle", L"0");
    for (const wchar_t* key :
         {L"layers_img_key", L"layers_empty_but_key", L"layers_lib_but_key", L"wall_width_txt_key"})
        Mode(h, key, MODE_ENABLE);
    Mode(h, L"solid_butt_color", MODE_DISABLE);
    Mode(h, L"solid_color_name", MODE_DISABLE);
    FillImage(h, L"solid_butt_color", -15);
    Set(h, L"solid_color_name", JColorName(W().solid_colour));
    if (dialog.extras) dialog.extras->free_thickness(0);
}

void RewriteHeights(ads_hdlg h) {
    SetReal(h, L"wall_height_edt_key", W().height, GetLinPrec());
    SetReal(h, L"base_height_edt_key", W().base_elevation, GetLinPrec());
}

// Changes the tiles only. The caller sets or clears bit 1 of floor_flags, and both must agree,
// because the bit decides what the tiles show when the dialog is filled again.
void FloorButtons(ads_hdlg h, bool on) {
    Set(h, L"pars_by_floor_key", on ? L"1" : L"0");
    Mode(h, L"butt_kv_by_floor", on ? MODE_ENABLE : MODE_DISABLE);
    Mode(h, L"butt_sv_by_floor", on ? MODE_ENABLE : MODE_DISABLE);
}

// The floor value of the working floor (index 5 with floor-flag bit 2, else 4): QXB1 and QXH1 from it.
bool HeightsFromFloor(std::int16_t index) {
    // The code is the first two characters of the floor name; the second is not read when the name
    // is empty.
    wchar_t code[3] = {W().floor_name[0], W().floor_name[0] ? W().floor_name[1] : L'\0', L'\0'};
    double value = 0;
    if (InvokeQC_PAR_UCS(code, index, &value) != 0) return false;
    // The floor value is measured from the floor, so the base is taken off it. With a value of 3.0
    // a base of 0.5 gives a height of 2.5; a base of 3.0 would leave nothing, so it is dropped to
    // 0 and the height becomes 3.0.
    if (value - W().base_elevation < kTolerance) W().base_elevation = 0;
    W().height = value - W().base_elevation;
    return true;
}

void SetHeightsByFloor(ads_hdlg h) {
    if (W().floor_flags & 1) {
        // HeightsFromFloor overwrites both fields, so they are copied first. They become the saved
        // heights only when the floor value could be read; on failure the fields and the earlier
        // saved heights stay as they were.
        const double height = W().height, base = W().base_elevation;
        if (HeightsFromFloor(W().floor_flags & 2 ? 5 : 4)) {
            dialog.saved_height = height;
            dialog.saved_base = base;
        }
        FloorButtons(h, true);
    } else {
        W().height = dialog.saved_height;
        W().base_elevation = dialog.saved_base;
        FloorButtons(h, false);
    }
    RewriteHeights(h);
}

// The base is compared with wall_params, the value the run began with, and not with the previous
// entry. If the run began at 0, typing 0.5 clears linear_height and disables its tile; typing 0
// again enables the tile, but the switch stays off until it is clicked.
void BaseCheck(ads_hdlg h) {
    if (std::fabs(W().base_elevation - wall_params.base_elevation) > kTolerance) {
        W().linear_height = 0;
        Set(h, L"change_height_lin", L"0");
        Mode(h, L"change_height_lin", MODE_DISABLE);
    } else {
        Mode(h, L"change_height_lin", MODE_ENABLE);
    }
}

// A typed number into out (an empty text keeps it): false after the reason it cannot be taken, with focus on the
// tile.
bool ReadNumber(ads_callback_packet* p, const wchar_t* key, double* out) {
    // A result other than 0 from JReadTypedNumber doubles as the number of the message shown for
    // it. An empty text gives 0 without a call, so out keeps its value and the caller goes on as
    // after a good number.
    const short why = !p->value ? kTypedNotNumber : p->value[0] ? JReadTypedNumber(p->value, out) : 0;
    if (why) {
        Mode(p->dialog, key, MODE_SETFOCUS);
        Mode(p->dialog, key, MODE_SETSEL);
        ShowDialogError(p->dialog, HGetMessage(2, why));
        return false;
    }
    return true;
}

void WallDlgSetTiles(ads_hdlg h);

void OnEditDist(ads_callback_packet* p) {
    if (!ReadNumber(p, L"edit_dist", &W().axis_offset)) return;
    // The number is written back from the field, so the tile shows it in the drawing's precision,
    // or the old value when the text was empty.
    SetReal(p->dialog, L"edit_dist", W().axis_offset, GetLinPrec());
    ShowDialogError(p->dialog, L"");
    DrawWallDlgPicture(p->dialog);
}

void OnHeight(ads_callback_packet* p) {
    // Read into a local first, so that a height that is too small is refused before it reaches the
    // working copy.
    double height = W().height;
    if (!ReadNumber(p, L"wall_height_edt_key", &height)) return;
    if (height < kTolerance) {
        Mode(p->dialog, L"wall_height_edt_key", MODE_SETFOCUS);
        Mode(p->dialog, L"wall_height_edt_key", MODE_SETSEL);
        // Accept is blocked while the tile shows a refused height, as the working copy still holds
        // the earlier one. The end of this method enables it again once a height passes.
        Mode(p->dialog, L"accept", MODE_DISABLE);
        ShowDialogError(p->dialog, HGetMessage(2, 3627));
        return;
    }
    W().height = height;
    SetReal(p->dialog, L"wall_height_edt_key", height, GetLinPrec());
    // A typed height ends heights by floor. If bit 1 stayed set, the next filling of the tiles
    // would replace the typed height with the floor's.
    W().floor_flags = static_cast<std::int16_t>(W().floor_flags & ~1);
    FloorButtons(p->dialog, false);
    ShowDialogError(p->dialog, L"");
    Mode(p->dialog, L"accept", MODE_ENABLE);
}

void OnBase(ads_callback_packet* p) {
    if (!ReadNumber(p, L"base_height_edt_key", &W().base_elevation)) return;
    SetReal(p->dialog, L"base_height_edt_key", W().base_elevation, GetLinPrec());
    BaseCheck(p->dialog);
    W().floor_flags = static_cast<std::int16_t>(W().floor_flags & ~1);
    Set(p->dialog, L"pars_by_floor_key", L"0");
    ShowDialogError(p->dialog, L"");
}

// Picks while the dialog is hidden.
int PickDistance(void*) {
    GetDistDef(nullptr, JGetMessage(2, 2, 1343), W().axis_offset, &W().axis_offset);
    return 0;
}

// Asks again until the height exceeds the tolerance or the user cancels. Bit 1 is cleared
// afterwards, or the reopened dialog would put the floor's height over the picked one.
int PickHeight(void*) {
    for (;;) {
        const int status = GetDistDef(nullptr, JGetMessage(2, 2, 1349), W().height, &W().height);
        if (status == RTCAN || W().height > kTolerance) break;
        ShowError(HGetMessage(2, 3627), nullptr);
    }
    W().floor_flags = static_cast<std::int16_t>(W().floor_flags & ~1);
    return 0;
}

int PickBase(void*) {
    GetDistDef(nullptr, JGetMessage(2, 2, 1346), W().base_elevation, &W().base_elevation);
    return 0;
}

int PickThickness(void*) {
    for (;;) {
        const int status = GetDistDef(nullptr, JGetMessage(2, 2, 3641), W().thickness, &W().thickness);
        if (status == RTCAN || W().thickness > kTolerance) break;
        ShowError(HGetMessage(2, 3642), nullptr);
    }
    return 0;
}

constexpr double kNotMeasured = 3.4028234663852886e38;  // the width of a drawn wall until one is measured
// What a picked wall gave, by the bits of the answer (all three: nothing to say).
constexpr short kFromDrawnWall[] = {3631, 3633, 3632, 3635, 3634, 3637, 3636};

// The composition, thickness and heights of a picked wall, as far as they can be read; heights that match the
// storey or the clear height of the wall's floor switch heights by floor on.
int ParamsFromDrawnWall(void*) {
    // The reader comes with the run's extras; without them there is nothing to read with. A
    // negative answer ends quietly, a positive one prints a message, and 0 means that the values
    // can be used.
    if (!dialog.extras) return 0;
    double top = 0, bottom = 0, width = 0;
    int flags = 0;
    wchar_t floor[3] = L"";
    const int read = dialog.extras->read_drawn_wall(&W(), &top, &bottom, &width, &flags, floor);
    if (read < 0) return 0;
    if (read > 0) {
        ShowDialogError(nullptr, HGetMessage(2, 3630));
        return 0;
    }
    // Plan-only walls take the width always, but only one that was measured: a wall with one plan line has none.
    if (W().wall_mode == -3) flags |= 2;
    // Bit 2 of the flags says that the width may be taken. The comparison keeps out the huge
    // starting value that stands for a width nobody measured.
    if ((flags & 2) && width < kNotMeasured) W().thickness = width;
    double level = 0, second = 0;
    if (flags & 1) {
        GetFloorLevels(floor, &level, &second, 3);
        // The wall's elevations are absolute, while the base is kept relative to its floor's
        // level. A wall from 3.25 to 6.0 on a floor at 3.0 gets a base of 0.25 and a height of
        // 2.75.
        W().base_elevation = bottom - level;
        W().height = top - bottom;
    }
    // The low three bits index the message table, which has no entry for 7. Flags of 3, for
    // example, select message 3635. The null handle sends the text to the command line, as the
    // dialog is hidden during the pick.
    if ((flags & 7) != 7) ShowDialogError(nullptr, HGetMessage(2, kFromDrawnWall[flags & 7]));
    double storey = 0, clear = 0;
    // Heights by floor are considered only for a wall without a raised base. The storey value is
    // tried first and wins when both match. For a storey of 3.0 and a clear height of 2.75, a wall
    // 2.75 high matches the clear height, so bit 2 is cleared and bit 1 set.
    const bool low = W().base_elevation < kTolerance;
    const bool by_storey =
        low && InvokeQC_PAR_UCS(floor, 5, &storey) == 0 && std::fabs(storey - W().height) < kTolerance;
    const bool by_clear =
        low && !by_storey && InvokeQC_PAR_UCS(floor, 4, &clear) == 0 && std::fabs(clear - W().height) < kTolerance;
    if (by_storey) W().floor_flags = static_cast<std::int16_t>(W().floor_flags | 2);
    if (by_clear) W().floor_flags = static_cast<std::int16_t>(W().floor_flags & ~2);
    // The dialog reopens with these flags: heights by floor set the tiles and the heights again.
    if (by_storey || by_clear)
        W().floor_flags = static_cast<std::int16_t>(W().floor_flags | 1);
    else
        W().floor_flags = static_cast<std::int16_t>(W().floor_flags & ~1);
    return 0;
}

// The pick functions run without a visible dialog, so they write the working copy and leave the
// tiles alone; WallDlgInit fills the tiles from that copy when the dialog opens again.
void Hide(dlg_pick_fn pick) { DlgHideForPick(DLGSTATUS, pick, nullptr); }

void OnPickDistance(ads_callback_packet*) { Hide(PickDistance); }
void OnPickHeight(ads_callback_packet*) { Hide(PickHeight); }
void OnPickBase(ads_callback_packet*) { Hide(PickBase); }
void OnPickThickness(ads_callback_packet*) { Hide(PickThickness); }
void OnFromDrawnWall(ads_callback_packet*) { Hide(ParamsFromDrawnWall); }

// Flips bit 1 first, as SetHeightsByFloor reads it to choose between taking the floor's heights
// and restoring the saved ones. BaseCheck comes last because either may change the base.
void OnByFloor(ads_callback_packet* p) {
    W().floor_flags = static_cast<std::int16_t>(W().floor_flags ^ 1);
    SetHeightsByFloor(p->dialog);
    BaseCheck(p->dialog);
}

// Bit 2 is remembered so that later fillings use index 5 again. When the floor value cannot be
// read, the heights stay and are simply written to the tiles again.
void OnStorey(ads_callback_packet* p) {
    W().floor_flags = static_cast<std::int16_t>(W().floor_flags | 2);
    HeightsFromFloor(5);
    RewriteHeights(p->dialog);
}

void OnClearHeight(ads_callback_packet* p) {
    W().floor_flags = static_cast<std::int16_t>(W().floor_flags & ~2);
    HeightsFromFloor(4);
    RewriteHeights(p->dialog);
}

// An action callback carries no data of its own, so the field and its value are template
// arguments, and each pair makes a separate plain function for the table in WallDlgInit.
template <std::int16_t wall_params_t::*Field, std::int16_t Value>
void OnChoice(ads_callback_packet* p) {
    W().*Field = Value;
    DrawWallDlgPicture(p->dialog);
}

// Needs no redraw, since the picture shows none of the fields this is used for.
template <std::int16_t wall_params_t::*Field>
void OnSwitch(ads_callback_packet* p) {
    W().*Field = IsOn(p) ? 1 : 0;
}

template <std::int16_t Value>
void OnClose(ads_callback_packet* p) {
    W().auto_close = Value;
    SetAutoCloseTiles(p->dialog);
}

template <std::int16_t Mode>
void OnCrash(ads_callback_packet* p) {
    // Bit 4 survives a change of mode, so the colour choice returns with mode 1: a value of 5 with
    // mode 2 chosen becomes 6. Inside this template the name Mode is the number and hides the
    // function Mode.
    W().auto_crossing = static_cast<std::int16_t>((W().auto_crossing & 4) | Mode);
    SetAutoCrashTiles(p->dialog, &W());
    DrawWallDlgPicture(p->dialog);
}

void OnCrashColour(ads_callback_packet* p) {
    W().auto_crossing = static_cast<std::int16_t>(IsOn(p) ? W().auto_crossing | 4 : W().auto_crossing & ~4);
    SetAutoCrashTiles(p->dialog, &W());
    DrawWallDlgPicture(p->dialog);
}

void OnCrashImage(ads_callback_packet* p) {
    // Choosing a colour through the image also switches the colour on, whatever the toggle was.
    W().auto_crossing = static_cast<std::int16_t>(W().auto_crossing | 4);
    W().crossing_colour = JGetACADColorAndName(256);
    SetAutoCrashTiles(p->dialog, &W());
    DrawWallDlgPicture(p->dialog);
}

void OnSolid(ads_callback_packet* p) {
    W().solid_fills = IsOn(p) ? 1 : 0;
    if (W().solid_fills) {
        SolidTilesOn(p->dialog);
    } else {
        SolidTilesOff(p->dialog);
    }
}

void OnSolidColour(ads_callback_packet* p) {
    W().solid_colour = JGetACADColorAndName(W().solid_colour);
    resbuf rb{};
    rb.restype = RTSHORT;
    rb.resval.rint = W().solid_colour;
    // The symbol is set at once and does not wait for the dialog to be accepted, unlike the field
    // in the working copy.
    acedPutSym(L"QX_SOLID_COLOR", &rb);
    SolidTilesOn(p->dialog);
}

// Ends the dialog as accepted, with RTKWORD as its status and the message text as its answer.
// RunWallDialog therefore still stores the parameters before it hands the keyword to the caller.
template <short Message>
void OnCommand(ads_callback_packet* p) {
    const wchar_t* text = Message == 2517 ? KwordList(JGetMessage(2, 2, Message)) : JGetMessage(2, 2, Message);
    std::wcsncpy(dialog.result, text, kWallDialogAnswerSize - 1);
    dialog.result[kWallDialogAnswerSize - 1] = L'\0';
    dialog.status = RTKWORD;
    ads_done_dialog(p->dialog, DLGOK);
}

void OnAccept(ads_callback_packet* p) {
    dialog.status = RTNORM;
    ads_done_dialog(p->dialog, DLGOK);
}

// The status set here does not mark the cancellation. DLGCANCEL does: it reaches RunWallDialog as
// the dialog's result, which returns RTERROR before dialog.status is looked at.
void OnCancel(ads_callback_packet* p) {
    dialog.status = RTNORM;
    ads_done_dialog(p->dialog, DLGCANCEL);
}

void OnHelp(ads_callback_packet*) { ShowHelp(&dialog.help); }

void WallDlgSetTiles(ads_hdlg h) {
    std::wstring header = HGetMessage(2, std::wcscmp(W().type_code, L"00") == 0 ? 1330 : 1331);
    if (W().wall_mode == -3) header += HGetMessage(2, 1332);
    Set(h, L"header", header.c_str());
    Toggle(h, L"2D_rad_key", W().wall_mode == -3);
    Toggle(h, L"3D_rad_key", W().wall_mode == -2);
    Toggle(h, L"M_rad_key", W().wall_mode == -1);
    Toggle(h, L"mode_xy", W().input_mode == 0);
    Toggle(h, L"mode_polar", W().input_mode == 1);
    // Any input mode other than 0 and 1 shows as this one, so exactly one of the three tiles is
    // on; the side tiles below treat the centre the same way.
    Toggle(h, L"mode_dragg", W().input_mode != 0 && W().input_mode != 1);
    Toggle(h, L"side_l", W().side == 0);
    Toggle(h, L"side_c", W().side != 0 && W().side != 2);
    Toggle(h, L"side_r", W().side == 2);
    Toggle(h, L"change_height_lin", W().linear_height == 1);
    Toggle(h, L"change_width_lin", W().linear_width == 1);
    Toggle(h, L"draw_up_face_key", W().top_faces == 1);
    Toggle(h, L"draw_down_face_key", W().bottom_faces == 1);
    SetAutoCloseTiles(h);
    SetAutoCrashTiles(h, &W());
    // SetHeightsByFloor is called only with bit 1 set. Its other branch restores the saved
    // heights, which are 0 in a fresh state and would wipe out the current ones here.
    if (W().floor_flags & 1) {
        SetHeightsByFloor(h);
    } else {
        FloorButtons(h, false);
    }
    // The commands open up as the segment index grows: the floor can be changed only below 0, an
    // arc needs 0, undo 1 and close 2. At an index of 1, arc and undo are enabled while close and
    // the floor button are not.
    const int n = seg_table.current;
    Mode(h, L"floor_but_key", n < 0 ? MODE_ENABLE : MODE_DISABLE);
    Mode(h, L"close", n >= 2 ? MODE_ENABLE : MODE_DISABLE);
    Mode(h, L"arc", n >= 0 ? MODE_ENABLE : MODE_DISABLE);
    Mode(h, L"undo", n >= 1 ? MODE_ENABLE : MODE_DISABLE);
    if (W().solid_fills) {
        SolidTilesOn(h);
    } else {
        SolidTilesOff(h);
    }
    // Must follow the floor branch above, which may have changed the heights; BaseCheck likewise
    // needs the final base.
    RewriteHeights(h);
    SetReal(h, L"edit_dist", W().axis_offset, GetLinPrec());
    BaseCheck(h);
    DrawWallDlgPicture(h);
}

// Runs at each opening, also after a pick, and so takes all tile values from the working copy. A
// result of -1 reports that the extras' tiles or the construction panel could not be set up.
int WallDlgInit(ads_hdlg h, void*) {
    dialog.handle = h;
    WallDlgSetTiles(h);
    static const struct {
        const wchar_t* key;
        CLIENTFUNC action;
    } kActions[] = {
        {L"mode_xy", OnChoice<&wall_params_t::input_mode, 0>},
        {L"mode_polar", OnChoice<&wall_params_t::input_mode, 1>},
        {L"mode_dragg", OnChoice<&wall_params_t::input_mode, 2>},
        {L"side_l", OnChoice<&wall_params_t::side, 0>},
        {L"side_c", OnChoice<&wall_params_t::side, 1>},
        {L"side_r", OnChoice<&wall_params_t::side, 2>},
        {L"change_height_lin", OnSwitch<&wall_params_t::linear_height>},
        {L"change_width_lin", OnSwitch<&wall_params_t::linear_width>},
        {L"draw_up_face_key", OnSwitch<&wall_params_t::top_faces>},
        {L"draw_down_face_key", OnSwitch<&wall_params_t::bottom_faces>},
        {L"edit_dist", OnEditDist},
        {L"dist_wall", OnPickDistance},
        {L"wall_height_edt_key", OnHeight},
        {L"wall_height_but_key", OnPickHeight},
        {L"base_height_edt_key", OnBase},
        {L"base_height_but_key", OnPickBase},
        {L"wall_width_but_key", OnPickThickness},
        {L"pars_by_floor_key", OnByFloor},
        {L"butt_kv_by_floor", OnStorey},
        {L"butt_sv_by_floor", OnClearHeight},
        {L"pars_by_drawing_key", OnFromDrawnWall},
        {L"auto_close_allway", OnClose<1>},
        {L"auto_close_never", OnClose<0>},
        {L"auto_close_ask", OnClose<2>},
        {L"auto_crash_allway", OnCrash<1>},
        {L"auto_crash_never", OnCrash<0>},
        {L"auto_crash_ask", OnCrash<2>},
        {L"auto_crash_color", OnCrashColour},
        {L"auto_crash_img", OnCrashImage},
        {L"solid_toggle", OnSolid},
        {L"solid_butt_color", OnSolidColour},
        {L"wall", OnCommand<2517>},
        {L"arc", OnCommand<2515>},
        {L"close", OnCommand<2516>},
        {L"end", OnCommand<2518>},
        {L"undo", OnCommand<2519>},
        {L"accept", OnAccept},
        {L"cancel", OnCancel},
        {L"help", OnHelp},
    };
    for (const auto& a : kActions) ads_action_tile(h, a.key, a.action);
    dialog.help = help_ref{};
    std::wcscpy(dialog.help.topic, L"125130");
    if (dialog.extras && dialog.extras->open_tiles(h, &W()) != 0) return -1;
    return ConstPanelSetup(h, &dialog.panel, W().element_name, W().type_code) < 0 ? -1 : 0;
}

int WallDlgEnd(int, void*) {
    const_floor_data& panel = dialog.panel;
    // The name must be copied out before the array is freed. With no valid selection the element
    // name stays as it was.
    if (panel.selected >= 0 && panel.selected < panel.entity_types.count) {
        const auto* names = static_cast<const wchar_t(*)[kEntityTypeSize]>(panel.entity_types.data);
        std::wcsncpy(W().element_name, names[panel.selected], kElementNameSize - 1);
        W().element_name[kElementNameSize - 1] = L'\0';
    }
    ArrayFree(&panel.entity_types);
    if (dialog.extras) dialog.extras->close_tiles();
    return 0;
}

void RefreshFloor(wall_params_t* block) {
    wchar_t floor[kFloorNameSize] = L"";
    ReadCurFloor(floor);
    std::wcsncpy(block->floor_name, floor, std::size(block->floor_name) - 1);
    double level = 0;
    GetFloorLevels(block->floor_name, &level, &block->cut_height, 4);
}

}  // namespace

void ResetWallDialog() {
    // Freed before the assignment, which would otherwise overwrite the only pointer to the array
    // held here.
    ArrayFree(&dialog.panel.entity_types);
    dialog = wall_dialog_state{};
}

// A null text does nothing, while an empty one clears the error line without a beep, which is how
// the callbacks remove an old message after good input.
void ShowDialogError(ads_hdlg h, const wchar_t* text) {
    if (!text) return;
    wchar_t cut[kErrorTextSize];
    std::wcsncpy(cut, text, kErrorTextSize - 1);
    cut[kErrorTextSize - 1] = L'\0';
    if (h) {
        ads_set_tile(h, L"error", cut);
    } else {
        acutPrintf(L"\n%s\n", cut);
    }
    if (*text) TestBeepSymbol();
}

// Works on the block it is given and leaves the drawing of the picture to the caller.
void SetAutoCrashTiles(ads_hdlg h, const wall_params_t* block) {
    const int mode = block->auto_crossing & 3;
    const bool colour = block->auto_crossing & 4;
    Toggle(h, L"auto_crash_allway", mode == 1);
    Toggle(h, L"auto_crash_never", mode == 0);
    Toggle(h, L"auto_crash_ask", mode == 2);
    Mode(h, L"auto_crash_color", mode == 1 ? MODE_ENABLE : MODE_DISABLE);
    // The colour and line tiles need both mode 1 and bit 4. With a value of 6, mode 2 with the bit
    // kept, the toggle still shows on but is disabled, the four tiles are disabled, and the image
    // is filled with 256 instead of the crossing colour.
    const bool tiles = mode == 1 && colour;
    for (const wchar_t* key : {L"auto_crash_img", L"auto_color_name", L"auto_crash_line", L"auto_line_name"})
        Mode(h, key, tiles ? MODE_ENABLE : MODE_DISABLE);
    Set(h, L"auto_crash_color", colour ? L"1" : L"0");
    FillImage(h, L"auto_crash_img", tiles ? block->crossing_colour : colour ? 256 : -15);
    Set(h, L"auto_color_name", JColorName(block->crossing_colour));
}

// Works on a copy of wall_params and stores it back only on success. Returns RTERROR when
// cancelled or failed, RTKWORD with the keyword in answer after a command button, RTNORM after
// accept, and RTKWORD with answer untouched when skip was set.
int RunWallDialog(wchar_t* answer, std::int16_t* skip, const wall_run_extras* extras) {
    RefreshFloor(&wall_params);
    W() = wall_params;
    dialog.extras = extras;
    dialog.result[0] = L'\0';
    dialog.status = RTNORM;
    DlgStackReset();
    // An unknown wall mode falls back to -1, so that one of the three mode tiles can show as on.
    if (W().wall_mode != -3 && W().wall_mode != -2 && W().wall_mode != -1) W().wall_mode = -1;
    // The composition tiles edit the drawing's composition itself; a cancelled dialog gives back the one it found.
    if (extras) extras->keep_composition(&W());
    // Starts above 2 only to enter the loop. A result above 2 means that the dialog was hidden for
    // a pick, so it is run again; 2 or less ends it.
    int status = 3;
    while (status > 2) {
        if (*skip) {
            status = 1;
        } else {
            status = DlgRun(wall_dcl_id, &dialog.handle, W().wall_mode == -3 ? L"wall_2D_dlg" : L"wall_3D_dlg", NULLCB,
                            WallDlgInit, nullptr, WallDlgEnd, nullptr);
        }
    }
    // Must come before the return below, so that the extras learn of a cancellation too and can
    // restore the composition.
    if (extras) extras->end_composition(&W(), status <= 0);
    if (status <= 0) return RTERROR;
    // The floor name and cut height are read afresh, so that the stored block carries the current
    // floor and not the one from the opening.
    RefreshFloor(&W());
    // Must stand before the assignment: afterwards both bases are equal and the change could no
    // longer be seen.
    if (std::fabs(W().base_elevation - wall_params.base_elevation) > kTolerance) W().linear_height = 0;
    wall_params = W();
    if (*skip) {
        *skip = 0;
        return RTKWORD;
    }
    std::wcsncpy(answer, dialog.result, kInputTextMax - 1);
    answer[kInputTextMax - 1] = L'\0';
    return dialog.status;
}
