// The foundation dialog basement_dlg.
#include "foundations/basement_dialog.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <vector>

#include "ads.h"
#include "foundations/basement_profiles.h"
#include "foundations/basement_read.h"
#include "foundations/basement_settings.h"
#include "foundations/wall_copy.h"
#include "support/alerts.h"
#include "support/help_files.h"
#include "support/messages.h"
#include "support/prompts.h"
#include "support/value_helpers.h"
#include "toolkit/dialog_runner.h"
#include "toolkit/layer_manager_client.h"
#include "walls/construction_panel.h"
#include "walls/segment_record.h"
#include "walls/wall_params.h"

basement_params BasementDialogBlock{};

namespace {

constexpr double kTolerance = 0.0001;
constexpr std::size_t kErrorChars = 50;

struct basement_dialog_state {
    wall_params_t work{};
    wchar_t result[kInputTextMax] = L"";
    int status = RTNORM;
    const_floor_data panel{};
    help_ref help{};
    ads_hdlg handle = nullptr;
    basement_params saved{};  // the module copy of SaveRestoreBasementParams
    bool saved_held = false;
    basement_params pick_buffer{};
    const value_button_data* picking = nullptr;
};
basement_dialog_state dialog{};

basement_params& B() { return BasementDialogBlock; }

void Set(ads_hdlg h, const wchar_t* key, const wchar_t* value) { ads_set_tile(h, key, value); }
void Mode(ads_hdlg h, const wchar_t* key, short mode) { ads_mode_tile(h, key, mode); }
void Toggle(ads_hdlg h, const wchar_t* key, bool on) { Set(h, key, on ? L"1" : L"0"); }
void SetReal(ads_hdlg h, const wchar_t* key, double value, short decimals) { Set(h, key, JRealToStr(value, decimals)); }

void Refuse(ads_hdlg h, const wchar_t* key, short message) {
    if (!h) {
        ShowFieldError(nullptr, HGetMessage(2, message));
        return;
    }
    Mode(h, key, MODE_SETFOCUS);
    Mode(h, key, MODE_SETSEL);
    Mode(h, L"accept", MODE_DISABLE);
    ShowFieldError(h, HGetMessage(2, message));
}

int Refused(ads_hdlg h, short message) {
    ShowFieldError(h, HGetMessage(2, message));
    return 1;
}
int Accepted(ads_hdlg h) {
    ShowFieldError(h, L"");
    return 0;
}

int CheckWallWidth(ads_hdlg h, double x) {
    if (x < kTolerance) return Refused(h, 49);
    if (x - B().upper_width > kTolerance) return Refused(h, 50);
    return Accepted(h);
}
int CheckUpperEdgeHeight(ads_hdlg h, double x) {
    if (x - B().base_height < kTolerance) return Refused(h, 51);
    return Accepted(h);
}
int CheckLowerLayer(ads_hdlg h, double x) {
    if (x < -kTolerance) return Refused(h, 52);
    if (B().upper_height - B().base_height - x < kTolerance) return Refused(h, 53);
    return Accepted(h);
}

void OnUpperEdgeChanged(ads_hdlg h) {
    if (B().type_index >= 1 && B().type_index <= 3) DefaultCourses(&B());
    RebuildBasementProfile(h);
}

const value_button_data kRecords[] = {
    {&BasementDialogBlock.distance, 22, L"basement_dist_edit", L"basement_dist_button", 0, nullptr,
     RebuildBasementProfile},
    {&BasementDialogBlock.upper_height, 24, L"basement_upper_edge_edit", L"basement_upper_edge_button", 0,
     CheckUpperEdgeHeight, OnUpperEdgeChanged},
    {&BasementDialogBlock.lower_layer_width, 25, L"basement_width_lower_layer_edit",
     L"basement_width_lower_layer_button", 0, CheckLowerLayer, RebuildBasementProfile},
    {&BasementDialogBlock.wall_width, 26, L"basement_width_weight_edit", L"basement_width_weight_button", 0,
     CheckWallWidth, RebuildBasementProfile},
};

short Decimals(const value_button_data* r) {
    return static_cast<short>(GetLinPrec() + (r->value == &BasementDialogBlock.wall_width ? 1 : 0));
}

void ShowBasementTypeImage(ads_hdlg h) {
    SetReal(h, L"basement_type_head_width", B().upper_width, GetLinPrec());
    SetReal(h, L"basement_type_height", B().upper_height - B().base_height, GetLinPrec());
    DrawProfileImage(h, L"basement_type_image");
}

const wchar_t* const kTypeCodes[] = {L"170", L"171", L"172", L"173", L"174"};

void SetTypeCode(wall_params_t* w, int type) {
    if (type < 0 || type > 4) return;
    std::wcsncpy(w->type_code, kTypeCodes[type], kTypeCodeSize - 1);
    w->type_code[kTypeCodeSize - 1] = L'\0';
}

void TypeTiles(ads_hdlg h) {
    const bool stepped = B().type_index >= 1 && B().type_index <= 3;
    Mode(h, L"basement_type_image", stepped ? MODE_ENABLE : MODE_DISABLE);
    Mode(h, L"basement_type_pars", stepped ? MODE_ENABLE : MODE_DISABLE);
    // A free section's widths and heights are those of its drawing (no profile is built from them): it changes by
    // being drawn or picked again.
    for (const wchar_t* key : {L"basement_width_edit", L"basement_width_button", L"basement_height_edit",
                               L"basement_height_button", L"basement_upper_edge_edit", L"basement_upper_edge_button"})
        Mode(h, key, B().type_index == 4 ? MODE_DISABLE : MODE_ENABLE);
}

void SetBasementDialogTiles(ads_hdlg h) {
    Set(h, L"header", HGetMessage(2, 0));
    const wall_params_t& w = dialog.work;
    Toggle(h, L"mode_xy", w.input_mode == 0);
    Toggle(h, L"mode_polar", w.input_mode == 1);
    Toggle(h, L"mode_dragg", w.input_mode != 0 && w.input_mode != 1);
    Toggle(h, L"side_l", w.side == 0);
    Toggle(h, L"side_c", w.side != 0 && w.side != 2);
    Toggle(h, L"side_r", w.side == 2);
    const int n = seg_table.current;
    Mode(h, L"floor_but_key", n < 0 ? MODE_ENABLE : MODE_DISABLE);
    Mode(h, L"close", n >= 2 ? MODE_ENABLE : MODE_DISABLE);
    Mode(h, L"arc", n >= 0 ? MODE_ENABLE : MODE_DISABLE);
    Mode(h, L"undo", n >= 1 ? MODE_ENABLE : MODE_DISABLE);
    const short d = GetLinPrec();
    SetReal(h, L"basement_width_edit", B().base_width, d);
    SetReal(h, L"basement_height_edit", B().base_height, d);
    for (const value_button_data& r : kRecords) SetReal(h, r.edit, *r.value, Decimals(&r));
    Set(h, L"basement_type_popup", JIntToStr(B().type_index));
    SetTypeCode(&dialog.work, B().type_index);
    SetTypeCode(&wall_params, B().type_index);
    if (B().type_index == 0) BuildProfileByType(&B());
    TypeTiles(h);
    ShowBasementTypeImage(h);
}

bool ReadNumber(ads_hdlg h, const wchar_t* key, const wchar_t* text, double* out) {
    if (text && !text[0]) return false;
    if (const short why = JReadTypedNumber(text, out)) {
        Mode(h, key, MODE_SETFOCUS);
        Mode(h, key, MODE_SETSEL);
        ShowFieldError(h, HGetMessage(2, why));
        return false;
    }
    return true;
}

void StoreValue(ads_hdlg h, const value_button_data* r, double x) {
    const double old = *r->value;
    if (r->flags & 1) {
        ChangeDependentValue(h, r, x, &B());
    } else {
        *r->value = x;
        if (h) SetReal(h, r->edit, x, Decimals(r));
    }
    if (std::fabs(*r->value - old) > kTolerance && r->changed) r->changed(h);
}

// A length in pixels of the section's picture, held to what the picture's vectors can draw.
int Pixels(double length, double per_pixel) {
    if (!(per_pixel > 0)) return 0;
    const double pixels = length / per_pixel;
    return static_cast<int>(pixels > 30000 ? 30000 : pixels > -30000 ? pixels : -30000);
}

// A distance picked for a field, asked again while it is out of the range of typed numbers: RTNORM with the distance
// in x, else the status that ended the prompt.
int PickDistance(short prompt, double current, double* x) {
    for (;;) {
        if (const int status = GetDistDef(nullptr, HGetMessage(2, prompt), current, x); status != RTNORM) return status;
        const short why = JCheckTypedNumber(*x);
        if (!why) return RTNORM;
        ShowFieldError(nullptr, HGetMessage(2, why));
    }
}

int PickFieldValue(void*) {
    SaveRestoreBasementParams(4, &dialog.pick_buffer);
    const value_button_data* r = dialog.picking;
    if (!r) return 0;
    double x = *r->value;
    for (;;) {
        if (PickDistance(r->prompt, *r->value, &x) != RTNORM) return 0;
        if (!r->validator || r->validator(nullptr, x) == 0) break;
    }
    StoreValue(nullptr, r, x);
    return 0;
}

bool NewUpperWidth(double base_width, double* upper) {
    *upper = B().upper_width - (B().base_width - base_width);
    return *upper >= kTolerance;
}

void SetBaseWidth(double x, double upper) {
    B().upper_width = upper;
    B().base_width = x;
}

void SetBaseHeight(double x) {
    if (B().type_index >= 1 && B().type_index <= 3) B().upper_height += x - B().base_height;
    B().base_height = x;
}

int PickBaseWidth(void*) {
    SaveRestoreBasementParams(4, &dialog.pick_buffer);
    double x = B().base_width, upper = 0;
    for (;;) {
        if (PickDistance(21, B().base_width, &x) != RTNORM) return 0;
        if (NewUpperWidth(x, &upper)) break;
        ShowFieldError(nullptr, HGetMessage(2, 64));
    }
    SetBaseWidth(x, upper);
    RebuildBasementProfile(nullptr);
    return 0;
}

int PickBaseHeight(void*) {
    SaveRestoreBasementParams(4, &dialog.pick_buffer);
    double x = B().base_height;
    for (;;) {
        if (PickDistance(23, B().base_height, &x) != RTNORM) return 0;
        if (B().type_index != 0 || B().upper_height - x > kTolerance) break;
        ShowFieldError(nullptr, HGetMessage(2, 51));
    }
    SetBaseHeight(x);
    RebuildBasementProfile(nullptr);
    return 0;
}

void Hide(dlg_pick_fn pick) {
    SaveRestoreBasementParams(5, &dialog.pick_buffer);
    DlgHideForPick(DLGSTATUS, pick, nullptr);
}

void OnBaseWidthEdit(ads_callback_packet* p) {
    double x = 0, upper = 0;
    if (!ReadNumber(p->dialog, L"basement_width_edit", p->value, &x)) return;
    if (x < kTolerance || !NewUpperWidth(x, &upper)) {
        Refuse(p->dialog, L"basement_width_edit", x < kTolerance ? 49 : 64);
        return;
    }
    SetBaseWidth(x, upper);
    SetReal(p->dialog, L"basement_width_edit", x, GetLinPrec());
    Mode(p->dialog, L"accept", MODE_ENABLE);
    ShowFieldError(p->dialog, L"");
    RebuildBasementProfile(p->dialog);
}

void OnBaseHeightEdit(ads_callback_packet* p) {
    double x = 0;
    if (!ReadNumber(p->dialog, L"basement_height_edit", p->value, &x)) return;
    SetReal(p->dialog, L"basement_height_edit", x, GetLinPrec());
    Mode(p->dialog, L"accept", MODE_ENABLE);
    ShowFieldError(p->dialog, L"");
    if (B().type_index == 0 && B().upper_height - x <= kTolerance) {
        Refuse(p->dialog, L"basement_height_edit", 51);
        return;
    }
    SetBaseHeight(x);
    SetReal(p->dialog, L"basement_upper_edge_edit", B().upper_height, GetLinPrec());
    RebuildBasementProfile(p->dialog);
}

void OnBaseWidthButton(ads_callback_packet*) { Hide(PickBaseWidth); }
void OnBaseHeightButton(ads_callback_packet*) { Hide(PickBaseHeight); }

template <int N>
void OnRecordEdit(ads_callback_packet* p) {
    OnFieldEdit(p->dialog, &kRecords[N], p->value);
}
template <int N>
void OnRecordButton(ads_callback_packet* p) {
    OnFieldButton(p->dialog, &kRecords[N]);
}

template <std::int16_t wall_params_t::*Field, std::int16_t Value>
void OnChoice(ads_callback_packet* p) {
    const bool changed = dialog.work.*Field != Value;
    dialog.work.*Field = Value;
    if (changed && Field == &wall_params_t::side) {
        wall_params.side = Value;
        RebuildBasementProfile(p->dialog);
    }
}

void Keyword(ads_hdlg h, const wchar_t* text) {
    std::wcsncpy(dialog.result, text, kInputTextMax - 1);
    dialog.result[kInputTextMax - 1] = L'\0';
    dialog.status = RTKWORD;
    ads_done_dialog(h, DLGOK);
}

template <short Message>
void OnKeyword(ads_callback_packet* p) {
    Keyword(p->dialog, Message == 13 ? KwordList(HGetMessage(2, 13)) : JGetMessage(2, 2, Message));
}

void OnAccept(ads_callback_packet* p) {
    dialog.status = RTNORM;
    ads_done_dialog(p->dialog, DLGOK);
}
void OnCancel(ads_callback_packet* p) {
    dialog.status = RTNORM;
    ads_done_dialog(p->dialog, DLGCANCEL);
}
void OnHelp(ads_callback_packet*) { ShowHelp(&dialog.help); }

// The section turned over: its profile, and the course table with it, so that the settings dialogs, which build the
// profile from the table, show and keep the section as it now stands.
void OnMirror(ads_callback_packet* p) {
    MirrorProfile(&B());
    double* c = B().courses;
    std::swap_ranges(c, c + kCourseCount / 2, c + kCourseCount / 2);
    DrawProfileImage(p->dialog, L"basement_type_image");
}

// The section of a drawn strip as it was drawn (the read gives it seen along its own run, as the drawing lays a
// section out), and the course table read off it, so that the settings dialogs start from its steps.
int PickFromDrawing(void*) {
    ads_point pick{0, 0, 0};
    if (ReadBasementFromDrawing(&B(), pick, nullptr, nullptr, nullptr) != RTNORM) return 0;
    CoursesFromProfile(&B());
    return 0;
}
void OnParsByDrawing(ads_callback_packet*) { DlgHideForPick(DLGSTATUS, PickFromDrawing, nullptr); }

int CopyWalls(void*) {
    CopyWallsToBasement();
    InvokeQC014A(L"FN", 1);
    return 0;
}
void OnCopyToBasement(ads_callback_packet*) { DlgHideForPick(DLGSTATUS, CopyWalls, nullptr); }

void OnSettings(ads_callback_packet*) { RunBasementSettings(-1); }

int PickFreeSection(void*) {
    BuildProfileByType(&B());
    return 0;
}

void OnTypePopup(ads_callback_packet* p) {
    const int type = p->value ? static_cast<int>(std::wcstol(p->value, nullptr, 10)) : -1;
    if (type < 0 || type > 4) return;
    SetTypeCode(&wall_params, type);
    SetTypeCode(&dialog.work, type);
    if (type == 0) {
        B().type_index = 0;
        BuildProfileByType(&B());
        TypeTiles(p->dialog);
        ShowBasementTypeImage(p->dialog);
        return;
    }
    if (type == 4) {
        B().type_index = 4;
        TypeTiles(p->dialog);
        DlgHideForPick(DLGSTATUS, PickFreeSection, nullptr);
        return;
    }
    const std::int16_t previous = B().type_index;
    Mode(p->dialog, L"basement_type_image", MODE_ENABLE);
    Mode(p->dialog, L"basement_type_pars", MODE_ENABLE);
    if (previous != type) {
        B().type_index = static_cast<std::int16_t>(type);
        DefaultCourses(&B());
    }
    RunBasementSettings(previous);
}

int InitBasementDialog(ads_hdlg h, void*) {
    dialog.handle = h;
    SetBasementDialogTiles(h);
    static const struct {
        const wchar_t* key;
        CLIENTFUNC action;
    } kActions[] = {
        {L"accept", OnAccept},
        {L"cancel", OnCancel},
        {L"help", OnHelp},
        {L"copy_to_basement_button", OnCopyToBasement},
        {L"side_l", OnChoice<&wall_params_t::side, 0>},
        {L"side_c", OnChoice<&wall_params_t::side, 1>},
        {L"side_r", OnChoice<&wall_params_t::side, 2>},
        {L"mode_xy", OnChoice<&wall_params_t::input_mode, 0>},
        {L"mode_polar", OnChoice<&wall_params_t::input_mode, 1>},
        {L"mode_dragg", OnChoice<&wall_params_t::input_mode, 2>},
        {L"basement_button", OnKeyword<13>},
        {L"arc", OnKeyword<2515>},
        {L"close", OnKeyword<2516>},
        {L"end", OnKeyword<2518>},
        {L"undo", OnKeyword<2519>},
        {L"basement_type_pars", OnSettings},
        {L"basement_type_image", OnSettings},
        {L"basement_type_popup", OnTypePopup},
        {L"pars_by_drawing_key", OnParsByDrawing},
        {L"basement_mirror_type", OnMirror},
        {L"basement_width_edit", OnBaseWidthEdit},
        {L"basement_height_edit", OnBaseHeightEdit},
        {L"basement_width_button", OnBaseWidthButton},
        {L"basement_height_button", OnBaseHeightButton},
        {L"basement_dist_edit", OnRecordEdit<0>},
        {L"basement_dist_button", OnRecordButton<0>},
        {L"basement_upper_edge_edit", OnRecordEdit<1>},
        {L"basement_upper_edge_button", OnRecordButton<1>},
        {L"basement_width_lower_layer_edit", OnRecordEdit<2>},
        {L"basement_width_lower_layer_button", OnRecordButton<2>},
        {L"basement_width_weight_edit", OnRecordEdit<3>},
        {L"basement_width_weight_button", OnRecordButton<3>},
    };
    for (const auto& a : kActions) ads_action_tile(h, a.key, a.action);
    dialog.help = help_ref{};
    std::wcscpy(dialog.help.topic, L"100000");
    return ConstPanelSetup(h, &dialog.panel, dialog.work.element_name, dialog.work.type_code) < 0 ? -1 : 0;
}

int OnBasementDialogEnd(int, void*) {
    const_floor_data& panel = dialog.panel;
    if (panel.selected >= 0 && panel.selected < panel.entity_types.count) {
        const auto* names = static_cast<const wchar_t(*)[kEntityTypeSize]>(panel.entity_types.data);
        std::wcsncpy(dialog.work.element_name, names[panel.selected], kElementNameSize - 1);
        dialog.work.element_name[kElementNameSize - 1] = L'\0';
    }
    ArrayFree(&panel.entity_types);
    return 0;
}

void RefreshFloor(wall_params_t* block) {
    wchar_t floor[kFloorNameSize] = L"";
    ReadCurFloor(floor);
    std::wcsncpy(block->floor_name, floor, std::size(block->floor_name) - 1);
    double level = 0;
    GetFloorLevels(block->floor_name, &level, &block->cut_height, 4);
}

void FreeCopy(basement_params* b) {
    FreeBasementParams(&b->profile);
    *b = basement_params{};
}

}  // namespace

void ResetBasementDialog() {
    ArrayFree(&dialog.panel.entity_types);
    FreeCopy(&dialog.saved);
    FreeCopy(&dialog.pick_buffer);
    dialog = basement_dialog_state{};
    FreeBasementParams(&BasementDialogBlock.profile);
    BasementDialogBlock = basement_params{};
}

void ShowFieldError(ads_hdlg h, const wchar_t* text) {
    if (!text) return;
    wchar_t cut[kErrorChars + 1];
    std::wcsncpy(cut, text, kErrorChars);
    cut[kErrorChars] = L'\0';
    if (!h) {
        // Without the dialog it is a distance picked for a field that is refused, and asked again.
        if (*cut) RefuseAnswer(cut, nullptr);
        return;
    }
    ads_set_tile(h, L"error", cut);
    if (*text) TestBeepSymbol();
}

void SaveRestoreBasementParams(int mode, basement_params* buffer) {
    if (mode == 5) {
        basement_params* to = buffer ? buffer : (dialog.saved_held ? nullptr : &dialog.saved);
        if (!to) return;
        FreeBasementParams(&to->profile);
        *to = B();
        to->profile = CopyProfile(B().profile);
        if (!buffer) dialog.saved_held = true;
        return;
    }
    if (mode == 4) {
        // A pick buffer given is what the pick saved; the module copy is the settings dialog's, kept for its end.
        basement_params* from = buffer ? buffer : dialog.saved_held ? &dialog.saved : nullptr;
        if (!from) return;
        FreeBasementParams(&B().profile);
        B() = *from;
        from->profile = nullptr;
        if (from == &dialog.saved) dialog.saved_held = false;
        *from = basement_params{};
        return;
    }
    FreeCopy(&dialog.saved);
    dialog.saved_held = false;
}

void RebuildBasementProfile(ads_hdlg h) {
    if (B().type_index == 0) {
        BuildProfileByType(&B());
    } else if (B().type_index <= 3) {
        BuildSteppedProfile(&B());
    }
    if (h) ShowBasementTypeImage(h);
}

void OnFieldEdit(ads_hdlg h, const value_button_data* r, const wchar_t* text) {
    double x = 0;
    if (!ReadNumber(h, r->edit, text, &x)) return;
    if (r->validator) {
        if (r->validator(h, x) != 0) {
            Mode(h, r->edit, MODE_SETFOCUS);
            Mode(h, r->edit, MODE_SETSEL);
            Mode(h, L"accept", MODE_DISABLE);
            return;
        }
        SetReal(h, r->edit, x, Decimals(r));
        Mode(h, L"accept", MODE_ENABLE);
        ShowFieldError(h, L"");
    }
    StoreValue(h, r, x);
}

void OnFieldButton(ads_hdlg, const value_button_data* r) {
    dialog.picking = r;
    Hide(PickFieldValue);
}

void RefreshBasementDialog() {
    if (dialog.handle) SetBasementDialogTiles(dialog.handle);
}

void DrawProfileImage(ads_hdlg h, const wchar_t* image) {
    short tw = 0, th = 0;
    if (!h || ads_dimensions_tile(h, image, &tw, &th) != RTNORM) return;
    const bool main = std::wcscmp(image, L"basement_type_image") == 0;
    struct pixel {
        int x, y;
    };
    std::vector<pixel> points;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool first = true;
    for (const profile_node* n = B().profile; n; n = n->next) {
        x0 = first ? n->x : std::min(x0, n->x);
        x1 = first ? n->x : std::max(x1, n->x);
        y0 = first ? n->y : std::min(y0, n->y);
        y1 = first ? n->y : std::max(y1, n->y);
        first = false;
    }
    const double extent = std::max({x1 - x0, y1 - y0, kTolerance});
    const int ox = main ? tw / 10 : 0, oy = main ? th / 10 : 0;
    const double w = main ? tw * 0.8 : tw, hgt = main ? th * 0.8 : th;
    auto px = [&](double x, double y) {
        const double sx = (x - x0) / extent * 80 + 10, sy = 100 - ((y - y0) / extent * 80 + 10);
        return pixel{ox + static_cast<int>(sx * w / 100), oy + static_cast<int>(sy * hgt / 100)};
    };
    for (const profile_node* n = B().profile; n; n = n->next) points.push_back(px(n->x, n->y));
    ads_start_image(h, image);
    ads_fill_image(0, 0, static_cast<short>(tw + 1), static_cast<short>(th + 1), -16);
    auto vec = [](pixel a, pixel b, int colour) {
        ads_vector_image(static_cast<short>(a.x), static_cast<short>(a.y), static_cast<short>(b.x),
                         static_cast<short>(b.y), static_cast<short>(colour));
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
        vec(points[i], points[(i + 1) % points.size()], 2);
        if (main) vec({points[i].x - 3, points[i].y + 3}, {points[i].x + 3, points[i].y - 3}, 2);
    }
    if (main && points.size() >= 2) {
        if (B().lower_layer_width > kTolerance) {
            vec(px(0, y0 + B().lower_layer_width), px(B().base_width, y0 + B().lower_layer_width), -15);
        }
        // The top edge gives the scale: the upper strip width per pixel.
        std::size_t top = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const pixel a = points[i], b = points[(i + 1) % points.size()];
            const pixel t = points[top], u = points[(top + 1) % points.size()];
            if (a.y == b.y && (t.y != u.y || a.y < t.y)) top = i;
        }
        const pixel a = points[top], b = points[(top + 1) % points.size()];
        const int left = std::min(a.x, b.x), right = std::max(a.x, b.x), row = a.y;
        const double per_pixel = right > left ? B().upper_width / (right - left) : 0;
        const int wall = Pixels(B().wall_width, per_pixel), shift = Pixels(B().distance, per_pixel);
        int face = 0;
        if (dialog.work.side == 0) {
            face = left + shift;
            vec({face, row}, {face, 5}, -15);
            vec({face - wall, row}, {face - wall, 5}, -15);
        } else if (dialog.work.side == 2) {
            face = right + shift;
            vec({face, row}, {face, 5}, -15);
            vec({face + wall, row}, {face + wall, 5}, -15);
        } else {
            face = (left + right) / 2 + shift;
            vec({face - wall / 2, row}, {face - wall / 2, 5}, -15);
            vec({face + wall / 2, row}, {face + wall / 2, 5}, -15);
        }
        vec({face - 3, row - 3}, {face + 3, row + 3}, 1);
        vec({face - 3, row + 3}, {face + 3, row - 3}, 1);
        vec({face - 3, row - 3}, {face + 3, row - 3}, 1);
        vec({face + 3, row - 3}, {face + 3, row + 3}, 1);
        vec({face + 3, row + 3}, {face - 3, row + 3}, 1);
        vec({face - 3, row + 3}, {face - 3, row - 3}, 1);
    }
    ads_end_image();
}

int RunBasementDialog(wchar_t* answer) {
    FreeBasementParams(&B().profile);
    B() = BasementParams;
    B().profile = CopyProfile(BasementParams.profile);
    RefreshFloor(&wall_params);
    dialog.work = wall_params;
    dialog.result[0] = L'\0';
    dialog.status = RTNORM;
    DlgStackReset();
    int status = 3;
    while (status > 1) {
        status = DlgRun(wall_dcl_id, &dialog.handle, L"basement_dlg", NULLCB, InitBasementDialog, nullptr,
                        OnBasementDialogEnd, nullptr);
    }
    if (status == 1) {
        RefreshFloor(&dialog.work);
        if (std::fabs(dialog.work.base_elevation - wall_params.base_elevation) > kTolerance)
            dialog.work.floor_flags = 0;
        wall_params = dialog.work;
        FreeBasementParams(&BasementParams.profile);
        BasementParams = B();
        BasementParams.profile = CopyProfile(B().profile);
    } else {
        // Cancel keeps the live block as it was; the rectangle of type 0 follows its values.
        SetTypeCode(&wall_params, BasementParams.type_index);
        if (BasementParams.type_index == 0) BuildProfileByType(&BasementParams);
    }
    FreeBasementParams(&B().profile);
    std::wcsncpy(answer, dialog.result, kInputTextMax - 1);
    answer[kInputTextMax - 1] = L'\0';
    return dialog.status;
}
