// The start dialog and the design dialog of the sketch design.
#include "sandwich/sketch_dialogs.h"

#include <cstdlib>
#include <cwchar>

#include "ads.h"
#include "sandwich/composition.h"
#include "sandwich/composition_dialog.h"
#include "sandwich/sketch_model.h"
#include "sandwich/sketch_output.h"
#include "sandwich/sketch_preview.h"
#include "support/colours.h"
#include "support/err.h"
#include "support/help_files.h"
#include "support/messages.h"
#include "support/value_helpers.h"
#include "toolkit/arc_segmentation_panel.h"
#include "toolkit/default_sets.h"
#include "toolkit/dialog_panels.h"
#include "toolkit/dialog_runner.h"
#include "toolkit/layer_manager_client.h"
#include "toolkit/pattern_files.h"
#include "toolkit/shared_services.h"
#include "walls/construction_panel.h"

namespace {

// Runs the two dialogs of the sketch design on file-level state records. A dialog gets a working
// copy of the caller's settings; the tile callbacks change that copy and redraw the tiles that
// depend on it, and the caller's record is written back after OK. Actions that need the drawing go
// through DlgHideForPick with a function to run meanwhile, and the init function fills the tiles
// from the state again when the dialog reopens. After OK the design dialog also passes thickness,
// elevations, layer names and composition on to the sketch entities of the pass and makes the
// layers.
constexpr int kErrorSize = 33;
constexpr int kArcFacetLimit = 50;

// Outlives the dialog window: a message set during a pick, when there is no handle to show it on,
// stays here until StartInit or DesignInit puts it into the error tile.
wchar_t error_text[kErrorSize] = L"";

// The tile's size is asked for first because the fill needs it; when it cannot be read, for
// instance because the dialog has no such tile, nothing is drawn.
void FillImage(ads_hdlg h, const wchar_t* key, short colour) {
    short w = 0, v = 0;
    if (ads_dimensions_tile(h, key, &w, &v) != RTNORM) return;
    ads_start_image(h, key);
    ads_fill_image(0, 0, static_cast<short>(w + 1), static_cast<short>(v + 1), colour);
    ads_end_image();
}

// ---- start dialog ----

struct start_state {
    // The callbacks edit this copy, so a cancelled dialog leaves the caller's record as it was.
    start_design_data work{};
    // Its value pointers lead into work above. They stay valid while the dialog runs because the
    // record is static.
    arc_seg_data panel{};
    const_floor_data floor{};
    help_ref help{};
    ads_hdlg handle = nullptr;
};
start_state start{};

void StartCrossing(ads_hdlg h) { ShowCrossingMode(h, start.work.crossing_mode, start.work.crossing_colour); }

void OnAllway(ads_callback_packet* p) {
    // Bits 1 and 2 hold the choice and bit 4 the colour switch, which the mask carries over: 6
    // becomes 2 without bit 2 and with 1 set, that is 5.
    start.work.crossing_mode = 1 | (start.work.crossing_mode & 4);
    StartCrossing(p->dialog);
}
void OnNever(ads_callback_packet* p) {
    // The reverse of OnAllway: 5 becomes 6, so the colour switch is remembered while its tiles are
    // disabled.
    start.work.crossing_mode = 2 | (start.work.crossing_mode & 4);
    StartCrossing(p->dialog);
}
void OnCrashColor(ads_callback_packet* p) {
    if (std::wcscmp(p->value, L"1") == 0)
        start.work.crossing_mode |= 4;
    else
        start.work.crossing_mode &= ~4;
    StartCrossing(p->dialog);
}
void OnCrashImage(ads_callback_packet* p) {
    // A click on the colour field turns the colour switch on, whatever the colour selection
    // answers.
    start.work.crossing_mode |= 4;
    const short colour = JGetACADColorAndName(256);
    // A negative answer keeps the previous colour.
    if (colour >= 0) start.work.crossing_colour = colour;
    StartCrossing(p->dialog);
}
void OnRemove(ads_callback_packet* p) { start.work.remove_sketch = std::wcstol(p->value, nullptr, 10) != 0; }
void OnStartHelp(ads_callback_packet*) { ShowHelp(&start.help); }
void OnAccept(ads_callback_packet* p) { ads_done_dialog(p->dialog, DLGOK); }
void OnCancel(ads_callback_packet* p) { ads_done_dialog(p->dialog, DLGCANCEL); }
// Given to the arc panel as its error function, so that its messages are kept and shown the same
// way as the dialog's own.
void PanelError(ads_hdlg h, const wchar_t* text) { SetDesignError(h, text); }

int StartInit(ads_hdlg h, void*) {
    ads_set_tile(h, L"start_design", HGetMessage(2, 3643));
    StartCrossing(h);
    ads_set_tile(h, L"remove_design_key", start.work.remove_sketch ? L"1" : L"0");
    ads_action_tile(h, L"auto_crash_allway", OnAllway);
    ads_action_tile(h, L"auto_crash_never", OnNever);
    ads_action_tile(h, L"auto_crash_color", OnCrashColor);
    ads_action_tile(h, L"auto_crash_img", OnCrashImage);
    ads_action_tile(h, L"remove_design_key", OnRemove);
    ads_action_tile(h, L"help", OnStartHelp);
    ads_action_tile(h, L"accept", OnAccept);
    ads_action_tile(h, L"cancel", OnCancel);
    start.help = help_ref{};
    std::wcscpy(start.help.topic, L"136430");
    // The panel reads and writes through the pointers StartDesignDialog has set, so those must be
    // in place before the dialog runs.
    if (ArcPanelInstall(h, &start.panel) < 0) return -1;
    if (ConstPanelSetup(h, &start.floor, start.work.arc_element_name, L"02") < 0) return -1;
    SetDesignError(h, error_text);
    return 0;
}

// The list of names is freed here whatever the status, so the chosen name has to be copied out
// first.
int StartEnd(int status, void*) {
    const_floor_data& f = start.floor;
    // With no valid selection the name the dialog started with is kept.
    if (status == DLGOK && f.selected >= 0 && f.selected < f.entity_types.count) {
        const auto* names = static_cast<const wchar_t(*)[kEntityTypeSize]>(f.entity_types.data);
        std::wcsncpy(start.work.arc_element_name, names[f.selected], 20);
        // wcsncpy writes no terminator when the name fills all 20 characters.
        start.work.arc_element_name[20] = L'\0';
    }
    ArrayFree(&f.entity_types);
    return 0;
}

// The keys go into the panel by position, in three groups for count, deviation and length, so
// their order has to match the panel's tile order.
void SetPanelKeys(arc_seg_data& panel) {
    static const wchar_t* const kKeys[kArcPanelTiles] = {L"seg_num_rad_key", L"seg_num_sli_key", L"seg_num_edt_key",
                                                         L"max_dev_rad_key", L"max_dev_but_key", L"max_dev_edt_key",
                                                         L"max_len_rad_key", L"max_len_but_key", L"max_len_edt_key"};
    for (int i = 0; i < kArcPanelTiles; ++i) std::wcscpy(panel.keys[i], kKeys[i]);
}

// ---- design dialog ----

struct design_state {
    design_settings work{};
    wall_composition composition{};  // the dialog's own copy of the composition
    const_floor_data floor{};
    help_ref help{};
    ads_hdlg handle = nullptr;
    std::int32_t dcl_id = 0;
    // This flag and by_floor start afresh with every call of DesignWallDialog, but survive the
    // closing and reopening within one call.
    int to_middle = 1;
    int by_floor = 0;
    // The heights from before the heights by floor were switched on; OnByFloor puts them back when
    // it is switched off.
    double remembered_base = 0, remembered_height = 0;
    // The picks write their distance straight into work.base_elevation and work.height, through
    // pointers set in DesignWallDialog.
    pick_request base_pick{}, height_pick{};
    hist_edit_data base_edit{}, height_edit{};
    composition_tiles tiles{};
};
design_state design{};
// The floor parameter of the wall height: 5 the storey height, 4 the clear height.
std::int16_t floor_index = 5;

// The type code decides which of the two thicknesses is meant, so the reference must be fetched
// again after the type has changed.
double& CurrentThickness() {
    return std::wcscmp(design.work.type_code, L"01") == 0 ? design.work.thickness_inside
                                                          : design.work.thickness_outside;
}

void ShowValue(ads_hdlg h, const wchar_t* key, double value) { ads_set_tile(h, key, JRealToStr(value, GetLinPrec())); }

// Shows the solid switch and enables either the colour tiles or the wall width text. It has to run
// after each change of work.solid or work.solid_colour, since the tiles do not follow the record
// by themselves.
void ShowSolid(ads_hdlg h) {
    const bool on = design.work.solid != 0;
    ads_set_tile(h, L"solid_toggle", on ? L"1" : L"0");
    ads_mode_tile(h, L"solid_butt_color", on ? MODE_ENABLE : MODE_DISABLE);
    ads_mode_tile(h, L"solid_color_name", on ? MODE_ENABLE : MODE_DISABLE);
    // The composition tiles give way to the solid colour.
    ads_mode_tile(h, L"wall_width_txt_key", on ? MODE_DISABLE : MODE_ENABLE);
    FillImage(h, L"solid_butt_color", on ? design.work.solid_colour : -15);
    ads_set_tile(h, L"solid_color_name", JColorName(design.work.solid_colour));
}

void ShowHeights(ads_hdlg h) {
    ShowValue(h, L"base_height_edt_key", design.work.base_elevation);
    ShowValue(h, L"wall_height_edt_key", design.work.height);
}

// The choice between the two floor heights can be used only while the heights come from the floor.
void ShowFloorTiles(ads_hdlg h) {
    ads_set_tile(h, L"pars_by_floor_key", design.by_floor ? L"1" : L"0");
    ads_mode_tile(h, L"butt_kv_by_floor", design.by_floor ? MODE_ENABLE : MODE_DISABLE);
    ads_mode_tile(h, L"butt_sv_by_floor", design.by_floor ? MODE_ENABLE : MODE_DISABLE);
}

// The wall height from the floor's parameter; a base at or above it is dropped to 0.
void HeightsFromFloor() {
    double level = 0, wall_height = 0;
    GetFloorLevels(design.work.floor, &level, &wall_height, floor_index);
    // With a wall height of 2.8, a base of 0.3 stays and gives 2.5, while a base of 3.0 gives
    // -0.2, is set to 0 and leaves the full 2.8. The small tolerance also drops a base just below
    // the top, which would leave a wall of almost no height.
    if (wall_height - design.work.base_elevation < 0.0001) design.work.base_elevation = 0;
    design.work.height = wall_height - design.work.base_elevation;
}

// The base and wall height boxes: a typed value switches the heights by floor off and is checked; the button picks
// the distance in the drawing.
int OnHeightValue(ads_hdlg h, hist_edit_data* record, const wchar_t* text, int, void*) {
    // Both boxes share this callback, and the address of the record tells them apart.
    const bool base = record == &design.base_edit;
    design.by_floor = 0;
    // Without a dialog handle the call asks for a pick. The tiles are not redrawn here; DesignInit
    // shows the new distance and the cleared floor switch when the dialog opens again.
    if (!h) return DlgHideForPick(DLGSTATUS, PickDistanceCallback, base ? &design.base_pick : &design.height_pick);
    ShowFloorTiles(h);
    double& value = base ? design.work.base_elevation : design.work.height;
    double v = 0;
    // A nonzero answer is the number of the message that says why the text was refused.
    if (const short why = JReadTypedNumber(text, &v)) {
        SetDesignError(h, HGetMessage(2, why));
    } else if (!base && v < 0.0001) {
        // A wall needs a height of at least 0.0001, whereas the base may be zero or negative.
        SetDesignError(h, HGetMessage(2, 3627));
    } else {
        value = v;
        SetDesignError(h, L"");
    }
    // Both boxes are rewritten from the stored values, so a refused entry gives way to the last
    // accepted number.
    ShowHeights(h);
    return 0;
}

void InstallHeightEdit(ads_hdlg h, hist_edit_data& edit, const wchar_t* key, const wchar_t* button, double value) {
    std::wcscpy(edit.edit_key, key);
    // These boxes have no list of earlier values to drop down, hence the empty key.
    edit.popup_key[0] = L'\0';
    std::wcscpy(edit.button_key, button);
    // DesignInit runs again after each pick, so an existing history is kept; DesignWallDialog
    // frees it when the dialog is finally done.
    if (!edit.history.data) edit.history = {0, 0, 5, nullptr};
    std::wcsncpy(edit.value, JRealToStr(value, GetLinPrec()), kHistValueSize - 1);
    edit.callback = OnHeightValue;
    HistEditInstall(h, &edit, 0);
}

void OnByFloor(ads_callback_packet* p) {
    SetDesignError(p->dialog, L"");
    if (std::wcscmp(p->value, L"1") == 0) {
        // Saved before HeightsFromFloor overwrites both: a base of 0.3 and a height of 2.5 come
        // back when the switch is turned off again. Typing a height also ends the heights by
        // floor, but keeps the typed value instead of restoring these.
        design.remembered_base = design.work.base_elevation;
        design.remembered_height = design.work.height;
        design.by_floor = 1;
        HeightsFromFloor();
    } else {
        design.work.base_elevation = design.remembered_base;
        design.work.height = design.remembered_height;
        design.by_floor = 0;
    }
    ShowFloorTiles(p->dialog);
    ShowHeights(p->dialog);
}

// Both height buttons share this body through the template argument. floor_index lies outside the
// design record, so the choice carries over to the next pass, and the remembered heights are left
// alone so that OnByFloor can still go back to them.
template <std::int16_t Index>
void OnFloorHeight(ads_callback_packet* p) {
    floor_index = Index;
    HeightsFromFloor();
    ShowHeights(p->dialog);
}

void OnSolidColour(ads_callback_packet* p) {
    const short colour = JGetACADColorAndName(design.work.solid_colour);
    // A negative answer keeps the old colour, but the steps below still run: the colour goes to
    // the defaults and the solid fill is switched on.
    if (colour >= 0) design.work.solid_colour = colour;
    DefaultsPutSym(L"QX_SOLID_COLOR", DEF_SHORT, &design.work.solid_colour, 1.0);
    design.work.solid = 1;
    SetCompositionTileHook(nullptr, 1);
    ShowSolid(p->dialog);
}

// The messages of what was taken from a picked wall, by the bits of the answer.
constexpr short kFromDrawingMessages[] = {3631, 3633, 3632, 3635, 3634, 3637, 3636, 3646};

int PickWallParams(void*) {
    double top = 0, bottom = 0, width = 0, level = 0, second = 0;
    int flags = 0;
    wchar_t key[3] = L"";
    // Its layers belong to this function until they are either taken over by the dialog's copy or
    // freed below.
    wall_composition picked{};
    // Failure also returns 0, and the message tells the user about it when the dialog is back.
    if (GetWallParamsFromDrawing(&picked, &top, &bottom, &width, &flags, key) != 0) {
        SetDesignError(nullptr, HGetMessage(2, 3630));
        return 0;
    }
    // In the answer, bit 4 stands for the composition, 2 for the thickness and 1 for the heights.
    // The old layers are freed before the picked ones take their place, as the assignment would
    // otherwise lose them.
    if (flags & 4) {
        FreeCompositionLayers(&design.composition);
        design.composition = picked;
    } else {
        FreeCompositionLayers(&picked);
    }
    if (flags & 2) CurrentThickness() = width;
    // Plan-only walls have no heights to take.
    if (design.work.wall_mode == DESIGN_PLAN) flags &= ~1;
    if (flags & 1) {
        // The picked elevations are those of the drawing, while the base is kept relative to the
        // floor: with the floor at 3.0, a wall from 3.2 to 5.7 gives a base of 0.2 and a height of
        // 2.5.
        GetFloorLevels(design.work.floor, &level, &second, floor_index);
        design.work.base_elevation = bottom - level;
        design.work.height = top - bottom;
        design.by_floor = 0;
    }
    // The bits index the message table. For a plan-only wall an answer of 7 has become 6 by now,
    // so the message does not mention heights that were not taken.
    SetDesignError(nullptr, HGetMessage(2, kFromDrawingMessages[flags & 7]));
    return 0;
}

void OnFromDrawing(ads_callback_packet* p) {
    SetDesignError(p->dialog, L"");
    // Errors and results are stored without a handle during the pick and appear when the dialog
    // opens again.
    DlgHideForPick(DLGSTATUS, PickWallParams, nullptr);
}

// A new type closes the dialog for a moment: the lists of the new type are read as it opens again.
int SwitchType(void*) {
    // OnType has already stored the new code, so the group and the defaults read here are those of
    // the new type.
    const bool inside = std::wcscmp(design.work.type_code, L"01") == 0;
    PrepareElementGroup(inside ? L"NK" : L"TK");
    ReadCurConstruction(panel_construction);
    wchar_t symbol[8];
    std::swprintf(symbol, 8, L"CM%ls", design.work.type_code);
    wchar_t name[21] = L"";
    // The element name is remembered per type, under CM01 for inside walls and CM00 for outside
    // ones; a missing or empty entry becomes "_".
    if (DefaultsGetSym(symbol, -20, name) != 0 || !name[0]) std::wcscpy(name, L"_");
    std::wcscpy(design.work.element_name, name);
    return 0;
}

// Reads a toggle and, as a side effect, clears the error text left by an earlier action.
int IsOn(ads_callback_packet* p) {
    SetDesignError(p->dialog, L"");
    return std::wcscmp(p->value, L"1") == 0;
}
void OnTopFaces(ads_callback_packet* p) { design.work.top_faces = IsOn(p); }
void OnBottomFaces(ads_callback_packet* p) { design.work.bottom_faces = IsOn(p); }
void OnCloseEnds(ads_callback_packet* p) { design.work.close_ends = IsOn(p); }
void OnSolid(ads_callback_packet* p) {
    design.work.solid = static_cast<std::int16_t>(IsOn(p));
    // The composition tiles are told the solid state as well, in the same argument that
    // DesignWallDialog uses.
    SetCompositionTileHook(nullptr, design.work.solid);
    ShowSolid(p->dialog);
}

template <bool Inside>
void OnType(ads_callback_packet*) {
    // A click on the type already set does nothing; otherwise it would close the dialog and
    // replace the element name by the default.
    if ((std::wcscmp(design.work.type_code, L"01") == 0) == Inside) return;
    std::wcscpy(design.work.type_code, Inside ? L"01" : L"00");
    // The names belong to the old type; ConstPanelSetup reads the new list when DesignInit runs
    // again.
    ArrayFree(&design.floor.entity_types);
    DlgHideForPick(DLGSTATUS, SwitchType, nullptr);
}

// Every wall of the pass back to centred; when the side pick fails, the toggle turns on again.
int PickSides(void*) {
    // to_middle is already 0 here, set by OnMiddle before the dialog was hidden, and DesignInit
    // shows whichever value this function leaves.
    if (PickWallSides() < 0) {
        ResetPassSides();
        design.to_middle = 1;
    }
    return 0;
}

void OnMiddle(ads_callback_packet* p) {
    SetDesignError(p->dialog, L"");
    design.to_middle = std::wcscmp(p->value, L"1") == 0;
    // Centring needs no input and happens at once, while leaving the centre requires a side to be
    // picked in the drawing.
    if (design.to_middle)
        ResetPassSides();
    else
        DlgHideForPick(-1, PickSides, nullptr);
}

int Preview(void*) {
    // The preview comes before OK, so the entities of the pass have to be given the present
    // thickness first.
    SetPassThickness(CurrentThickness());
    double level = 0, second = 0;
    GetFloorLevels(design.work.floor, &level, &second, floor_index);
    PreviewDesign(level);
    wchar_t answer[8];
    acedGetString(0, HGetMessage(2, 3629), answer);
    return 0;
}

// The dialog is hidden so that the drawing can be seen while Preview runs.
void OnPreview(ads_callback_packet* p) {
    SetDesignError(p->dialog, L"");
    DlgHideForPick(DLGSTATUS, Preview, nullptr);
}

void OnDesignHelp(ads_callback_packet*) { ShowHelp(&design.help); }

// The standard thicknesses of the type from QX058.PAR, headed by their title.
void ReadWidthList() {
    // Runs on every opening of the dialog, so the previous list is released before a new one is
    // read.
    ArrayFree(&design.tiles.values);
    design.tiles.values = {0, 0, 5, nullptr};
    const bool inside = std::wcscmp(design.work.type_code, L"01") == 0;
    ReadStandardValues(inside ? L"WALLINT" : L"WALLEXT", HGetMessage(2, 3624), &design.tiles.values);
}

// Called for the first opening and again after each pick or type change, so it takes every shown
// value from the design record and keeps no state of its own. A panel that cannot be set up makes
// it return -1.
int DesignInit(ads_hdlg h, void*) {
    design.handle = h;
    const bool plan = design.work.wall_mode == DESIGN_PLAN;
    ads_set_tile(h, L"design_wall", HGetMessage(2, 3644));
    const bool inside = std::wcscmp(design.work.type_code, L"01") == 0;
    ads_set_tile(h, inside ? L"inside_rad_key" : L"outside_rad_key", L"1");
    InstallHeightEdit(h, design.base_edit, L"base_height_edt_key", L"base_height_but_key", design.work.base_elevation);
    InstallHeightEdit(h, design.height_edit, L"wall_height_edt_key", L"wall_height_but_key", design.work.height);
    ShowFloorTiles(h);
    // Both buttons are set from floor_index, which may still hold the choice of an earlier pass.
    ads_set_tile(h, L"butt_kv_by_floor", floor_index == 5 ? L"1" : L"0");
    ads_set_tile(h, L"butt_sv_by_floor", floor_index == 4 ? L"1" : L"0");
    ads_mode_tile(h, L"entyp_pop_key", design.work.wall_mode == DESIGN_3D_AXIS ? MODE_ENABLE : MODE_DISABLE);
    // The floor is chosen in the first pass only.
    ads_mode_tile(h, L"floor_but_key", design.work.first_pass ? MODE_ENABLE : MODE_DISABLE);
    ads_mode_tile(h, L"floor_txt_key", design.work.first_pass ? MODE_ENABLE : MODE_DISABLE);
    // Plan-only walls use another dialog layout, and the settings for top and bottom faces are
    // neither shown nor changed there.
    if (!plan) {
        ads_set_tile(h, L"draw_up_face_key", design.work.top_faces ? L"1" : L"0");
        ads_set_tile(h, L"draw_down_face_key", design.work.bottom_faces ? L"1" : L"0");
        ads_action_tile(h, L"draw_up_face_key", OnTopFaces);
        ads_action_tile(h, L"draw_down_face_key", OnBottomFaces);
    }
    ads_set_tile(h, L"draw_to_middle_key", design.to_middle ? L"1" : L"0");
    ads_set_tile(h, L"close_end_key", design.work.close_ends ? L"1" : L"0");
    ShowSolid(h);
    ads_action_tile(h, L"outside_rad_key", OnType<false>);
    ads_action_tile(h, L"inside_rad_key", OnType<true>);
    ads_action_tile(h, L"close_end_key", OnCloseEnds);
    ads_action_tile(h, L"solid_toggle", OnSolid);
    ads_action_tile(h, L"draw_to_middle_key", OnMiddle);
    ads_action_tile(h, L"preview_key", OnPreview);
    ads_action_tile(h, L"pars_by_floor_key", OnByFloor);
    ads_action_tile(h, L"butt_kv_by_floor", OnFloorHeight<5>);
    ads_action_tile(h, L"butt_sv_by_floor", OnFloorHeight<4>);
    ads_action_tile(h, L"pars_by_drawing_key", OnFromDrawing);
    ads_action_tile(h, L"solid_butt_color", OnSolidColour);
    ads_action_tile(h, L"help", OnDesignHelp);
    ads_action_tile(h, L"accept", OnAccept);
    ads_action_tile(h, L"cancel", OnCancel);
    design.help = help_ref{};
    std::wcscpy(design.help.topic, L"125130");
    if (ConstPanelSetup(h, &design.floor, design.work.element_name, design.work.type_code) < 0) return -1;
    // The composition tiles show the pass's composition and the thickness of the current type.
    design.tiles.thickness = &CurrentThickness();
    // The list is part of the record handed to InitCompositionTiles and must be filled before that
    // call.
    ReadWidthList();
    if (InitCompositionTiles(h, &design.tiles) < 0) return -1;
    SetDesignError(h, error_text);
    return 0;
}

int DesignEnd(int status, void*) {
    const_floor_data& f = design.floor;
    // With another status the name stays as it is, so a name set by SwitchType is not overwritten
    // from the list.
    if (status == DLGOK) {
        const auto* names = static_cast<const wchar_t(*)[kEntityTypeSize]>(f.entity_types.data);
        // Without a valid selection the name becomes "_", unlike in the start dialog, which keeps
        // its old name.
        const bool chosen = f.selected >= 0 && f.selected < f.entity_types.count;
        std::wcsncpy(design.work.element_name, chosen ? names[f.selected] : L"_", 20);
        design.work.element_name[20] = L'\0';
    }
    ArrayFree(&f.entity_types);
    return 0;
}

}  // namespace

// A null dialog stores the text for the next opening, and a null text clears it.
void SetDesignError(ads_hdlg dialog, const wchar_t* text) {
    std::wcsncpy(error_text, text ? text : L"", kErrorSize - 1);
    error_text[kErrorSize - 1] = L'\0';
    if (dialog) ads_set_tile(dialog, L"error", error_text);
}

void ShowCrossingMode(ads_hdlg h, std::int32_t mode, std::int16_t colour) {
    // Mode 5 shows merging with the colour tiles enabled. Mode 6 shows the colour switch as set
    // but disabled, so the user sees that it is kept for a return to merging.
    const bool merged = (mode & 3) == 1;
    ads_set_tile(h, L"auto_crash_allway", merged ? L"1" : L"0");
    ads_set_tile(h, L"auto_crash_never", merged ? L"0" : L"1");
    ads_mode_tile(h, L"auto_crash_color", merged ? MODE_ENABLE : MODE_DISABLE);
    const bool coloured = merged && (mode & 4);
    ads_mode_tile(h, L"auto_color_name", coloured ? MODE_ENABLE : MODE_DISABLE);
    ads_mode_tile(h, L"auto_crash_img", coloured ? MODE_ENABLE : MODE_DISABLE);
    ads_set_tile(h, L"auto_crash_color", (mode & 4) ? L"1" : L"0");
    FillImage(h, L"auto_crash_img", coloured ? colour : 256);
    ads_set_tile(h, L"auto_color_name", ColourName(colour));
}

int StartDesignDialog(std::int32_t dcl_id, start_design_data* data) {
    // The copy comes first; the panel pointers set below lead into it, so the values edited in the
    // panel arrive in the same record.
    start.work = *data;
    SetPanelKeys(start.panel);
    start.panel.mode = &start.work.approximation;
    start.panel.count = &start.work.segment_count;
    start.panel.max_dev = &start.work.deviation;
    start.panel.seg_len = &start.work.segment_length;
    start.panel.max_count = kArcFacetLimit;
    ArcPanelSetErrorFn(PanelError);
    // Clears a message left by an earlier dialog, which StartInit would otherwise show.
    error_text[0] = L'\0';
    DlgStackReset();
    const int answer = DlgRun(dcl_id, &start.handle, L"start_design", NULLCB, StartInit, nullptr, StartEnd, nullptr);
    if (answer == DLGOK) *data = start.work;
    return answer;
}

void MakePassLayers(wchar_t* plan, wchar_t* face, wchar_t* axis, double base_height, double height, double cut_height,
                    int wall_mode) {
    // The plan buffer is both the source of the base and the first target, so the base is copied
    // out before the names are written.
    wchar_t base[kLayerBaseSize];
    std::wcsncpy(base, plan, kLayerBaseSize - 1);
    base[kLayerBaseSize - 1] = L'\0';
    // With a units factor of 1, a base of 1.2 gives 2O. A base of 0 with a height of 0.9 under a
    // cut at 1.0 gives 2U, as the wall ends below the cut, and a height of 2.5 gives 2S.
    const wchar_t* suffix = base_height > GetUnitsFactor() + 0.0001      ? L"2O"
                            : cut_height - 0.0001 > base_height + height ? L"2U"
                                                                         : L"2S";
    // From a base ABC and the suffix 2S come ABC2S, ABC3 and ABCM. The names are written in every
    // mode, but the face layer is made only for walls with faces and the axis layer only for walls
    // with a 3D axis.
    std::swprintf(plan, kSketchLayerSize, L"%ls%ls", base, suffix);
    std::swprintf(face, kSketchLayerSize, L"%ls3", base);
    std::swprintf(axis, kSketchLayerSize, L"%lsM", base);
    InvokeQC008E(plan, static_cast<std::int16_t>(InvokeQC_COLOR_DAR(suffix + 0)),
                 suffix[1] == L'O' ? L"DIVIDE" : L"CONTINUOUS", 47);
    if (wall_mode != DESIGN_PLAN)
        InvokeQC008E(face, static_cast<std::int16_t>(InvokeQC_COLOR_DAR(L"3")), L"CONTINUOUS", 2);
    if (wall_mode == DESIGN_3D_AXIS) InvokeQC008E(axis, 1, L"CONTINUOUS", 2);
}

int DesignWallDialog(std::int32_t dcl_id, design_settings* settings) {
    wchar_t qxdat[260];
    // Checked before anything is changed, so a failure here leaves the state of the last dialog
    // and the caller's settings alone.
    if (acedGetEnv(L"QXDAT", qxdat) != RTNORM) {
        acutPrintf(L"\nCan't find 'QXDAT' variable!");
        return -1;
    }
    design.work = *settings;
    design.dcl_id = dcl_id;
    design.to_middle = 1;
    design.by_floor = 0;
    error_text[0] = L'\0';
    // Cleared without freeing, because the previous run ended by freeing these layers or handing
    // them to the caller.
    design.composition = wall_composition{};
    if (settings->composition && CopyComposition(settings->composition, &design.composition) != 0) return -1;
    design.base_pick = {kPickAny, L"", &design.work.base_elevation, nullptr};
    std::wcsncpy(design.base_pick.prompt, HGetMessage(2, 3626), kPickPromptSize - 1);
    design.height_pick = {kPickPositive, L"", &design.work.height, nullptr};
    std::wcsncpy(design.height_pick.prompt, HGetMessage(2, 3628), kPickPromptSize - 1);
    // The group, construction and floor of the type are read before DlgRun, since DesignInit fills
    // its lists and height tiles from them.
    PrepareElementGroup(std::wcscmp(design.work.type_code, L"01") == 0 ? L"NK" : L"TK");
    ReadCurConstruction(panel_construction);
    ReadCurFloor(panel_floor);
    std::wcsncpy(design.work.floor, panel_floor, 256);
    composition_tiles& t = design.tiles;
    std::wcscpy(t.image_key, L"layers_img_key");
    std::wcscpy(t.reset_key, L"layers_empty_but_key");
    std::wcscpy(t.library_key, L"layers_lib_but_key");
    std::wcscpy(t.sum_key, L"wall_width_txt_key");
    std::wcscpy(t.popup_key, L"wall_width_pop_key");
    std::wcscpy(t.button_key, L"wall_width_but_key");
    std::wcscpy(t.edit_key, L"wall_width_edt_key");
    t.composition = &design.composition;
    SetCompositionTileHook(SetDesignError, design.work.solid ? 1 : 0);
    DlgStackReset();
    const wchar_t* name = design.work.wall_mode == DESIGN_PLAN ? L"design_wall_2D" : L"design_wall";
    const int answer = DlgRun(dcl_id, &design.handle, name, NULLCB, DesignInit, nullptr, DesignEnd, nullptr);
    // Freed after the whole dialog, not in DesignEnd, so that the typed histories last through
    // picks.
    ArrayFree(&t.values);
    ArrayFree(&t.edit.history);
    ArrayFree(&design.base_edit.history);
    ArrayFree(&design.height_edit.history);
    // The caller's settings and composition have not been touched up to this point.
    if (answer != DLGOK) {
        FreeCompositionLayers(&design.composition);
        return -1;
    }
    design_settings& w = design.work;
    SetPassFlags(w.close_ends, w.top_faces, w.bottom_faces);
    SetPassThickness(CurrentThickness());
    double level = 0, cut = 0;
    // The index is fixed at 4 here, so the cut height does not depend on which height button is
    // set.
    GetFloorLevels(w.floor, &level, &cut, 4);
    // The base is relative to the floor, the pass elevations are not: a floor at 3.0, a base of
    // 0.2 and a height of 2.5 give 3.2 and 5.7.
    SetPassElevations(level + w.base_elevation, level + w.base_elevation + w.height);
    wchar_t plan[kSketchLayerSize] = L"", face[kSketchLayerSize] = L"", axis[kSketchLayerSize] = L"";
    wchar_t base[kLayerBaseSize] = L"";
    // If the layer manager gives no base, the start of the current layer's name is used.
    // acedGetVar allocates that string, so it is freed after copying.
    if (InvokeQC_GETVAR_CLAYER(base) != 0) {
        Err(ERR_NORMAL, L"Unable to get base layer!");
        resbuf clayer{};
        if (acedGetVar(L"CLAYER", &clayer) == RTNORM && clayer.resval.rstring) {
            std::wcsncpy(base, clayer.resval.rstring, kLayerBaseSize - 1);
            acutRelRb(clayer.rbnext);
            std::free(clayer.resval.rstring);
        }
    }
    // MakePassLayers expects the base in the plan buffer, and SetPassNames needs the finished
    // names, which fixes the order of these steps.
    std::wcscpy(plan, base);
    MakePassLayers(plan, face, axis, w.base_elevation, w.height, cut, w.wall_mode);
    SetPassNames(plan, face, axis, w.type_code, w.element_name, w.arc_element_name);
    // Must come before the step below, which hands the layers to the caller or frees them.
    SetPassComposition(CompositionListAdd(&design.composition));
    // The edited composition becomes the drawing's current one.
    if (w.composition) {
        // The caller's old layers are freed first, then the plain assignment passes ownership of
        // the edited ones, so design.composition must not be freed on this path.
        FreeCompositionLayers(w.composition);
        *w.composition = design.composition;
    } else {
        FreeCompositionLayers(&design.composition);
    }
    *settings = w;
    return 0;
}
