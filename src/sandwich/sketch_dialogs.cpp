// The start dialog and the design dialog of the sketch design.
#include "sandwich/sketch_dialogs.h"

#include <cstdlib>
#include <cwchar>

#include "ads.h"
#include "sandwich/sketch_model.h"
#include "sandwich/sketch_output.h"
#include "sandwich/sketch_preview.h"
#include "support/help_files.h"
#include "support/messages.h"
#include "support/value_helpers.h"
#include "toolkit/arc_segmentation_panel.h"
#include "toolkit/construction_panel.h"
#include "toolkit/dialog_runner.h"
#include "toolkit/layer_manager_client.h"
#include "toolkit/shared_services.h"

namespace {

constexpr int kErrorSize = 33;
constexpr int kArcFacetLimit = 50;

wchar_t error_text[kErrorSize] = L"";

// ---- start dialog ----

struct start_state {
    start_design_data work{};
    arc_seg_data panel{};
    const_floor_data floor{};
    help_ref help{};
    ads_hdlg handle = nullptr;
};
start_state start{};

void StartCrossing(ads_hdlg h) { ShowCrossingMode(h, start.work.crossing_mode, start.work.crossing_colour); }

void OnAllway(ads_callback_packet* p) {
    start.work.crossing_mode = 1 | (start.work.crossing_mode & 4);
    StartCrossing(p->dialog);
}
void OnNever(ads_callback_packet* p) {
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
void OnRemove(ads_callback_packet* p) { start.work.remove_sketch = std::wcstol(p->value, nullptr, 10) != 0; }
void OnStartHelp(ads_callback_packet*) { ShowHelp(&start.help); }
void OnAccept(ads_callback_packet* p) { ads_done_dialog(p->dialog, DLGOK); }
void OnCancel(ads_callback_packet* p) { ads_done_dialog(p->dialog, DLGCANCEL); }
void PanelError(ads_hdlg h, const wchar_t* text) { SetDesignError(h, text); }

int StartInit(ads_hdlg h, void*) {
    ads_set_tile(h, L"start_design", HGetMessage(2, 3643));
    StartCrossing(h);
    ads_set_tile(h, L"remove_design_key", start.work.remove_sketch ? L"1" : L"0");
    ads_action_tile(h, L"auto_crash_allway", OnAllway);
    ads_action_tile(h, L"auto_crash_never", OnNever);
    ads_action_tile(h, L"auto_crash_color", OnCrashColor);
    ads_action_tile(h, L"remove_design_key", OnRemove);
    ads_action_tile(h, L"help", OnStartHelp);
    ads_action_tile(h, L"accept", OnAccept);
    ads_action_tile(h, L"cancel", OnCancel);
    start.help = help_ref{};
    std::wcscpy(start.help.topic, L"136430");
    if (ArcPanelInstall(h, &start.panel) < 0) return -1;
    if (ConstPanelSetup(h, &start.floor, start.work.arc_element_name, L"02") < 0) return -1;
    SetDesignError(h, error_text);
    return 0;
}

int StartEnd(int status, void*) {
    const_floor_data& f = start.floor;
    if (status == DLGOK && f.selected >= 0 && f.selected < f.entity_types.count) {
        const auto* names = static_cast<const wchar_t(*)[kEntityTypeSize]>(f.entity_types.data);
        std::wcsncpy(start.work.arc_element_name, names[f.selected], 20);
        start.work.arc_element_name[20] = L'\0';
    }
    ArrayFree(&f.entity_types);
    return 0;
}

void SetPanelKeys(arc_seg_data& panel) {
    static const wchar_t* const kKeys[kArcPanelTiles] = {L"seg_num_rad_key", L"seg_num_sli_key", L"seg_num_edt_key",
                                                         L"max_dev_rad_key", L"max_dev_but_key", L"max_dev_edt_key",
                                                         L"max_len_rad_key", L"max_len_but_key", L"max_len_edt_key"};
    for (int i = 0; i < kArcPanelTiles; ++i) std::wcscpy(panel.keys[i], kKeys[i]);
}

// ---- design dialog ----

struct design_state {
    design_settings work{};
    const_floor_data floor{};
    help_ref help{};
    ads_hdlg handle = nullptr;
    std::int32_t dcl_id = 0;
    int to_middle = 1;
};
design_state design{};

double& CurrentThickness() {
    return std::wcscmp(design.work.type_code, L"01") == 0 ? design.work.thickness_inside
                                                          : design.work.thickness_outside;
}

void ShowValue(ads_hdlg h, const wchar_t* key, double value) { ads_set_tile(h, key, JRealToStr(value, GetLinPrec())); }

void ShowSolid(ads_hdlg h) {
    const bool on = design.work.solid != 0;
    ads_set_tile(h, L"solid_toggle", on ? L"1" : L"0");
    ads_mode_tile(h, L"solid_butt_color", on ? MODE_ENABLE : MODE_DISABLE);
    ads_mode_tile(h, L"solid_color_name", on ? MODE_ENABLE : MODE_DISABLE);
}

// Reads a number typed into an edit; a bad one shows the message and the old value stays.
void ReadEdit(ads_callback_packet* p, const wchar_t* key, double* value, double minimum, int message) {
    wchar_t* end = nullptr;
    const double v = std::wcstod(p->value, &end);
    if (end == p->value || v < minimum)
        SetDesignError(p->dialog, HGetMessage(2, static_cast<short>(message)));
    else {
        *value = v;
        SetDesignError(p->dialog, L"");
    }
    ShowValue(p->dialog, key, *value);
}

void OnBaseHeight(ads_callback_packet* p) {
    ReadEdit(p, L"base_height_edt_key", &design.work.base_elevation, -1e300, 3625);
}
void OnWallHeight(ads_callback_packet* p) { ReadEdit(p, L"wall_height_edt_key", &design.work.height, 0.0001, 3627); }
void OnWidth(ads_callback_packet* p) { ReadEdit(p, L"wall_width_edt_key", &CurrentThickness(), 0.0001, 3627); }

int IsOn(ads_callback_packet* p) {
    SetDesignError(p->dialog, L"");
    return std::wcscmp(p->value, L"1") == 0;
}
void OnTopFaces(ads_callback_packet* p) { design.work.top_faces = IsOn(p); }
void OnBottomFaces(ads_callback_packet* p) { design.work.bottom_faces = IsOn(p); }
void OnCloseEnds(ads_callback_packet* p) { design.work.close_ends = IsOn(p); }
void OnSolid(ads_callback_packet* p) {
    design.work.solid = static_cast<std::int16_t>(IsOn(p));
    ShowSolid(p->dialog);
}

template <bool Inside>
void OnType(ads_callback_packet* p) {
    std::wcscpy(design.work.type_code, Inside ? L"01" : L"00");
    ShowValue(p->dialog, L"wall_width_edt_key", CurrentThickness());
}

// Every wall of the pass back to centred; when the side pick fails, the toggle turns on again.
int PickSides(void*) {
    if (PickWallSides() < 0) {
        ResetPassSides();
        design.to_middle = 1;
    }
    return 0;
}

void OnMiddle(ads_callback_packet* p) {
    SetDesignError(p->dialog, L"");
    design.to_middle = std::wcscmp(p->value, L"1") == 0;
    if (design.to_middle)
        ResetPassSides();
    else
        DlgHideForPick(-1, PickSides, nullptr);
}

int Preview(void*) {
    SetPassThickness(CurrentThickness());
    double level = 0, second = 0;
    GetFloorLevels(design.work.floor, &level, &second, 5);
    PreviewDesign(level);
    wchar_t answer[8];
    acedGetString(0, HGetMessage(2, 3629), answer);
    return 0;
}

void OnPreview(ads_callback_packet* p) {
    SetDesignError(p->dialog, L"");
    DlgHideForPick(-1, Preview, nullptr);
}

void OnDesignHelp(ads_callback_packet*) { ShowHelp(&design.help); }

int DesignInit(ads_hdlg h, void*) {
    design.handle = h;
    const bool plan = design.work.wall_mode == DESIGN_PLAN;
    ads_set_tile(h, L"design_wall", HGetMessage(2, 3644));
    const bool inside = std::wcscmp(design.work.type_code, L"01") == 0;
    ads_set_tile(h, inside ? L"inside_rad_key" : L"outside_rad_key", L"1");
    ShowValue(h, L"base_height_edt_key", design.work.base_elevation);
    ShowValue(h, L"wall_height_edt_key", design.work.height);
    ShowValue(h, L"wall_width_edt_key", CurrentThickness());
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
    ads_action_tile(h, L"base_height_edt_key", OnBaseHeight);
    ads_action_tile(h, L"wall_height_edt_key", OnWallHeight);
    ads_action_tile(h, L"wall_width_edt_key", OnWidth);
    ads_action_tile(h, L"close_end_key", OnCloseEnds);
    ads_action_tile(h, L"solid_toggle", OnSolid);
    ads_action_tile(h, L"draw_to_middle_key", OnMiddle);
    ads_action_tile(h, L"preview_key", OnPreview);
    ads_action_tile(h, L"help", OnDesignHelp);
    ads_action_tile(h, L"accept", OnAccept);
    ads_action_tile(h, L"cancel", OnCancel);
    design.help = help_ref{};
    std::wcscpy(design.help.topic, L"125130");
    if (ConstPanelSetup(h, &design.floor, design.work.element_name, design.work.type_code) < 0) return -1;
    SetDesignError(h, error_text);
    return 0;
}

int DesignEnd(int status, void*) {
    const_floor_data& f = design.floor;
    if (status == DLGOK) {
        const auto* names = static_cast<const wchar_t(*)[kEntityTypeSize]>(f.entity_types.data);
        const bool chosen = f.selected >= 0 && f.selected < f.entity_types.count;
        std::wcsncpy(design.work.element_name, chosen ? names[f.selected] : L"_", 20);
        design.work.element_name[20] = L'\0';
    }
    ArrayFree(&f.entity_types);
    return 0;
}

}  // namespace

void SetDesignError(ads_hdlg dialog, const wchar_t* text) {
    std::wcsncpy(error_text, text ? text : L"", kErrorSize - 1);
    error_text[kErrorSize - 1] = L'\0';
    if (dialog) ads_set_tile(dialog, L"error", error_text);
}

void ShowCrossingMode(ads_hdlg h, std::int32_t mode, std::int16_t colour) {
    const bool merged = (mode & 3) == 1;
    ads_set_tile(h, L"auto_crash_allway", merged ? L"1" : L"0");
    ads_set_tile(h, L"auto_crash_never", merged ? L"0" : L"1");
    ads_mode_tile(h, L"auto_crash_color", merged ? MODE_ENABLE : MODE_DISABLE);
    const bool coloured = merged && (mode & 4);
    ads_mode_tile(h, L"auto_color_name", coloured ? MODE_ENABLE : MODE_DISABLE);
    ads_mode_tile(h, L"auto_crash_img", coloured ? MODE_ENABLE : MODE_DISABLE);
    ads_set_tile(h, L"auto_crash_color", (mode & 4) ? L"1" : L"0");
    ads_set_tile(h, L"auto_color_name", ColourName(colour));
}

int StartDesignDialog(std::int32_t dcl_id, start_design_data* data) {
    start.work = *data;
    SetPanelKeys(start.panel);
    start.panel.mode = &start.work.approximation;
    start.panel.count = &start.work.segment_count;
    start.panel.max_dev = &start.work.deviation;
    start.panel.seg_len = &start.work.segment_length;
    start.panel.max_count = kArcFacetLimit;
    ArcPanelSetErrorFn(PanelError);
    error_text[0] = L'\0';
    DlgStackReset();
    const int answer = DlgRun(dcl_id, &start.handle, L"start_design", NULLCB, StartInit, nullptr, StartEnd, nullptr);
    if (answer == DLGOK) *data = start.work;
    return answer;
}

void MakePassLayers(wchar_t* plan, wchar_t* face, wchar_t* axis, double base_height, double height, double cut_height,
                    int wall_mode) {
    wchar_t base[kLayerBaseSize];
    std::wcsncpy(base, plan, kLayerBaseSize - 1);
    base[kLayerBaseSize - 1] = L'\0';
    const wchar_t* suffix = base_height > GetUnitsFactor() + 0.0001      ? L"2O"
                            : cut_height - 0.0001 > base_height + height ? L"2U"
                                                                         : L"2S";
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
    design.work = *settings;
    design.dcl_id = dcl_id;
    design.to_middle = 1;
    error_text[0] = L'\0';
    PrepareElementGroup(std::wcscmp(design.work.type_code, L"01") == 0 ? L"NK" : L"TK");
    ReadCurConstruction(panel_construction);
    ReadCurFloor(panel_floor);
    std::wcsncpy(design.work.floor, panel_floor, 256);
    DlgStackReset();
    const wchar_t* name = design.work.wall_mode == DESIGN_PLAN ? L"design_wall_2D" : L"design_wall";
    const int answer = DlgRun(dcl_id, &design.handle, name, NULLCB, DesignInit, nullptr, DesignEnd, nullptr);
    if (answer != DLGOK) return -1;
    design_settings& w = design.work;
    SetPassFlags(w.close_ends, w.top_faces, w.bottom_faces);
    SetPassThickness(CurrentThickness());
    double level = 0, cut = 0;
    GetFloorLevels(w.floor, &level, &cut, 4);
    SetPassElevations(level + w.base_elevation, level + w.base_elevation + w.height);
    wchar_t plan[kSketchLayerSize] = L"", face[kSketchLayerSize] = L"", axis[kSketchLayerSize] = L"";
    wchar_t base[kLayerBaseSize] = L"";
    if (InvokeQC_GETVAR_CLAYER(base) != 0) {
        acutPrintf(L"\nUnable to get base layer!");
        resbuf clayer{};
        if (acedGetVar(L"CLAYER", &clayer) == RTNORM && clayer.resval.rstring) {
            std::wcsncpy(base, clayer.resval.rstring, kLayerBaseSize - 1);
            acutRelRb(clayer.rbnext);
            std::free(clayer.resval.rstring);
        }
    }
    std::wcscpy(plan, base);
    MakePassLayers(plan, face, axis, w.base_elevation, w.height, cut, w.wall_mode);
    SetPassNames(plan, face, axis, w.type_code, w.element_name, w.arc_element_name);
    SetPassComposition(CompositionListAdd(w.composition));
    *settings = w;
    return 0;
}
