// The composition dialog "layers", its reduced form "layers2" and the composition tile cluster.
#include "sandwich/composition_dialog.h"

#include <cwchar>
#include <string>

#include "ads.h"
#include "sandwich/application_frame.h"
#include "sandwich/composition_library.h"
#include "sandwich/detail_dialogs.h"
#include "sandwich/layer_edit_dialog.h"
#include "sandwich/layer_images.h"
#include "sandwich/sandwich_messages.h"
#include "sandwich/strata_xdata.h"
#include "support/help_files.h"
#include "support/messages.h"
#include "support/value_helpers.h"
#include "toolkit/dialog_runner.h"
#include "toolkit/shared_services.h"

namespace {

constexpr int kErrorKept = 32;

struct composition_dialog {
    wall_composition work;
    wchar_t error[kErrorKept + 1];
    ads_hdlg handle;  // filled by the runner at each opening
    int reduced;      // "layers2"
    int (*end_hook)(int status, void* data);
    void* hook_data;
} dialog;

struct tile_settings {
    composition_message_fn hook = nullptr;
    int free_thickness = 1;
} tile_settings;

short Decimals() { return static_cast<short>(GetLinPrec() + 1); }

void SetError(ads_hdlg h, const wchar_t* text) {
    std::wcsncpy(dialog.error, text, kErrorKept);
    dialog.error[kErrorKept] = L'\0';
    ads_set_tile(h, L"error", text);
}

void Help(ads_callback_packet*) {
    help_ref ref{L"", L"135800"};
    ShowHelp(&ref);
}

int DrawImageAndSum(ads_hdlg h) {
    if (DrawLayerImage(h, L"layers_image_button", 0, &dialog.work, 1) != 0) return -1;
    wchar_t sum[64];
    CompositionSumText(&dialog.work, sum, 64);
    return ads_set_tile(h, L"sum_width_text", sum) == RTNORM ? 0 : -1;
}

// The end-detail slide, and the tiles that only the wall variant uses.
int DrawDetail(ads_hdlg h) {
    short width = 0, height = 0;
    if (ads_dimensions_tile(h, L"detail_button", &width, &height) != RTNORM) return -1;
    wchar_t slide[kPathTextMax + 20];
    DetailSlideName(dialog.work.closing_mode, slide, kPathTextMax + 20);
    ads_start_image(h, L"detail_button");
    ads_fill_image(0, 0, width, height, -16);
    ads_slide_image(0, 0, width, height, slide);
    ads_end_image();
    const int mode = dialog.work.to_wall ? MODE_ENABLE : MODE_DISABLE;
    ads_mode_tile(h, L"detail_button", mode);
    ads_mode_tile(h, L"detail_text", mode);
    ads_set_tile(h, L"add_opens_toggle", dialog.work.add_openings ? L"1" : L"0");
    ads_mode_tile(h, L"add_opens_toggle", mode);
    return 0;
}

void AfterEdit(wall_composition*) { DrawImageAndSum(dialog.handle); }
void AfterDetail(wall_composition*) { DrawDetail(dialog.handle); }

void OnImage(ads_callback_packet* p) {
    SetError(p->dialog, L"");
    RunLayerEditDialog(&dialog.work, dcl_file_id, AfterEdit);
}

void OnLibrary(ads_callback_packet* p) {
    SetError(p->dialog, L"");
    if (LibraryChooseComposition(&dialog.work, dcl_file_id) == -1)
        SetError(p->dialog, HGetMessage(2, 3532));
    else
        DrawImageAndSum(p->dialog);
}

void OnLibraryAdd(ads_callback_packet* p) {
    SetError(p->dialog, L"");
    const int added = LibraryAddComposition(&dialog.work, dcl_file_id);
    if (added == 0) SetError(p->dialog, MessageWithText(3601, dialog.work.name));
    if (added == -1) SetError(p->dialog, L"Unable to write to file QXWALL.TXT");
}

int PickRemoveStrata(void*) {
    acedPrompt(HGetMessage(2, 3603));
    RemoveStrata();
    return 0;
}

int PickAccording(void*) {
    if (CompositionFromPickedWall(&dialog.work) != 0) {
        std::wcsncpy(dialog.error, HGetMessage(2, 3533), kErrorKept);
        dialog.error[kErrorKept] = L'\0';
    }
    return 0;
}

void OnDelete(ads_callback_packet* p) {
    SetError(p->dialog, L"");
    DlgHideForPick(2, PickRemoveStrata, nullptr);
}

void OnAccording(ads_callback_packet* p) {
    SetError(p->dialog, L"");
    DlgHideForPick(2, PickAccording, nullptr);
}

// One fixed default layer in the core.
void SetOneLayer(wall_composition* c, int width_fixed) {
    composition_layer layer;
    DefaultLayer(&layer);
    if (width_fixed) layer.width *= GetUnitsFactor();
    layer.width_fixed = width_fixed;
    FreeCompositionLayers(c);
    c->layers = {0, 0, 3, nullptr};
    ArrayAdd(&c->layers, sizeof layer, &layer);
    c->core_count = 1;
    c->front_count = 0;
    c->back_count = 0;
}

void OnNoLayer(ads_callback_packet* p) {
    SetError(p->dialog, L"");
    SetOneLayer(&dialog.work, 1);
    DrawImageAndSum(p->dialog);
}

void OnDetail(ads_callback_packet* p) {
    SetError(p->dialog, L"");
    RunDetailDialog(&dialog.work, dcl_file_id, AfterDetail);
}

void OnOpenings(ads_callback_packet* p) {
    SetError(p->dialog, L"");
    dialog.work.add_openings = p->value && std::wcscmp(p->value, L"1") == 0 ? 1 : 0;
}

void OnVariant(ads_callback_packet* p) {
    SetError(p->dialog, L"");
    dialog.work.to_wall = p->client_data ? 1 : 0;
    ads_set_tile(p->dialog, L"to_wall_button", dialog.work.to_wall ? L"1" : L"0");
    ads_set_tile(p->dialog, L"to_sweep_button", dialog.work.to_wall ? L"0" : L"1");
    DrawDetail(p->dialog);
}

int InitComposition(ads_hdlg h, void*) {
    if (DrawImageAndSum(h) != 0) return -1;
    ads_action_tile(h, L"layers_image_button", OnImage);
    ads_action_tile(h, L"library_button", OnLibrary);
    ads_action_tile(h, L"library_add_button", OnLibraryAdd);
    ads_client_data_tile(h, L"help", nullptr);
    ads_action_tile(h, L"help", Help);
    if (!dialog.reduced) {
        ads_action_tile(h, L"layers_delete_button", OnDelete);
        ads_action_tile(h, L"according_button", OnAccording);
        ads_action_tile(h, L"no_layer_button", OnNoLayer);
        ads_action_tile(h, L"detail_button", OnDetail);
        ads_action_tile(h, L"add_opens_toggle", OnOpenings);
        ads_action_tile(h, L"to_wall_button", OnVariant);
        ads_client_data_tile(h, L"to_wall_button", reinterpret_cast<void*>(1));
        ads_action_tile(h, L"to_sweep_button", OnVariant);
        ads_client_data_tile(h, L"to_sweep_button", nullptr);
        if (ads_set_tile(h, L"to_wall_button", dialog.work.to_wall ? L"1" : L"0") != RTNORM ||
            ads_set_tile(h, L"to_sweep_button", dialog.work.to_wall ? L"0" : L"1") != RTNORM || DrawDetail(h) != 0)
            return -1;
    }
    return ads_set_tile(h, L"error", dialog.error) == RTNORM ? 0 : -1;
}

int EndComposition(int status, void* data) {
    wall_composition* c = static_cast<wall_composition*>(data);
    if (status == DLGOK) {
        FreeCompositionLayers(c);
        const std::int32_t grow = c->layers.grow > 0 ? c->layers.grow : 3;
        *c = dialog.work;
        c->layers = {0, 0, grow, nullptr};
        for (int i = 0; i < LayerCount(dialog.work); ++i)
            ArrayAdd(&c->layers, sizeof(composition_layer), &CompositionLayers(dialog.work)[i]);
    }
    FreeCompositionLayers(&dialog.work);
    LayerImagesEnd();
    if (dialog.end_hook) dialog.end_hook(status, dialog.hook_data);
    return 0;
}

int RunForm(wall_composition* c, int reduced, int (*end_hook)(int, void*), void* hook_data) {
    LayerImagesBegin();
    dialog.reduced = reduced;
    dialog.end_hook = end_hook;
    dialog.hook_data = hook_data;
    dialog.error[0] = L'\0';
    CopyComposition(c, &dialog.work);
    // The working copy lives until the end callback: a nested run answers at once when the dialogs close for a pick.
    const int status = DlgRun(dcl_file_id, &dialog.handle, reduced ? L"layers2" : L"layers", nullptr, InitComposition,
                              nullptr, EndComposition, c);
    if (status < 0) {
        FreeCompositionLayers(&dialog.work);
        LayerImagesEnd();
    }
    return status;
}

// ---- The tile cluster -----------------------------------------------------------------------------------------

void Say(ads_hdlg h, const wchar_t* text) {
    if (tile_settings.hook) tile_settings.hook(h, text);
}

double MinimumThickness(const composition_tiles* t) {
    return tile_settings.free_thickness ? 0.001 : t->core_sum + 0.001;
}

void ShowThickness(ads_hdlg h, composition_tiles* t) {
    std::wcsncpy(t->edit.value, JRealToStr(*t->thickness, Decimals()), kHistValueSize - 1);
    if (h && ads_set_tile(h, t->edit_key, t->edit.value) != RTNORM) ads_term_dialog();
}

// After the button's distance pick (the dialogs closed): the same bounds as a typed value.
double picked_thickness = 0;
composition_tiles* picking_tiles = nullptr;

void AfterThicknessPick(pick_request*) {
    composition_tiles* t = picking_tiles;
    if (const short why = JCheckTypedNumber(picked_thickness))
        Say(nullptr, HGetMessage(2, why));
    else if (picked_thickness < MinimumThickness(t))
        Say(nullptr, HGetMessage(2, 3642));
    else
        *t->thickness = picked_thickness;
    ShowThickness(nullptr, t);
}

pick_request thickness_pick{kPickFine, {}, &picked_thickness, AfterThicknessPick};

int OnThickness(ads_hdlg h, hist_edit_data*, const wchar_t* text, int, void* user) {
    composition_tiles* t = static_cast<composition_tiles*>(user);
    if (!h) {
        picking_tiles = t;
        picked_thickness = *t->thickness;
        std::wcsncpy(thickness_pick.prompt, HGetMessage(2, 3641), kPickPromptSize - 1);
        DlgHideForPick(3, PickDistanceCallback, &thickness_pick);
        return 0;
    }
    double value = 0;
    if (const short why = JReadTypedSize(text, &value)) {
        Say(h, HGetMessage(2, why));
    } else if (value < MinimumThickness(t)) {
        Say(h, HGetMessage(2, tile_settings.free_thickness ? kTypedNotAboveZero : 3642));
    } else {
        *t->thickness = value;
        Say(h, L"");
    }
    ShowThickness(h, t);
    return 0;
}

composition_tiles* ClusterOf(ads_callback_packet* p) { return static_cast<composition_tiles*>(p->client_data); }

composition_tiles* editing_tiles = nullptr;
ads_hdlg editing_handle = nullptr;

int AfterComposition2(int status, void*) {
    if (status == DLGOK && editing_tiles) RefreshCompositionTiles(editing_handle, editing_tiles);
    return 0;
}

void OnClusterImage(ads_callback_packet* p) {
    Say(p->dialog, L"");
    editing_tiles = ClusterOf(p);
    editing_handle = p->dialog;
    RunCompositionDialog2(editing_tiles->composition, AfterComposition2, nullptr);
}

void OnClusterReset(ads_callback_packet* p) {
    Say(p->dialog, L"");
    composition_tiles* t = ClusterOf(p);
    SetOneLayer(t->composition, 0);
    RefreshCompositionTiles(p->dialog, t);
}

void OnClusterLibrary(ads_callback_packet* p) {
    Say(p->dialog, L"");
    composition_tiles* t = ClusterOf(p);
    if (LibraryChooseComposition(t->composition, dcl_file_id) == -1)
        Say(p->dialog, HGetMessage(2, 3532));
    else
        RefreshCompositionTiles(p->dialog, t);
}

}  // namespace

void CompositionSumText(const wall_composition* c, wchar_t* text, int size) {
    double sum = 0;
    bool all_fixed = true;
    for (int i = 0; i < LayerCount(*c); ++i) {
        const composition_layer& l = CompositionLayers(*c)[i];
        if (l.width_fixed)
            sum += l.width;
        else
            all_fixed = false;
    }
    std::swprintf(text, static_cast<std::size_t>(size), L"%ls%ls", all_fixed ? L"=" : L">",
                  JRealToStr(sum, Decimals()));
}

void DetailSlideName(int closing_mode, wchar_t* name, int size) {
    wchar_t folder[kPathTextMax] = L"";
    const bool found = JGetEnv(L"QXK", folder) == RTNORM && folder[0];
    std::swprintf(name, static_cast<std::size_t>(size), L"%ls%lsQXWALL(SANDW%d)", found ? folder : L"",
                  found ? L"/" : L"", closing_mode + 1);
}

int RunCompositionDialog(wall_composition* c) {
    composition_layer* first = LayerCount(*c) ? &CompositionLayers(*c)[0] : nullptr;
    if (first && !first->hatch.scale_scaled) {
        first->hatch.scale *= GetUnitsFactor();
        first->hatch.scale_scaled = 1;
    }
    return RunForm(c, 0, nullptr, nullptr) == DLGOK ? 0 : -1;
}

int RunCompositionDialog2(wall_composition* c, int (*end_hook)(int, void*), void* hook_data) {
    RunForm(c, 1, end_hook, hook_data);
    return 0;
}

int SetCompositionTileHook(composition_message_fn hook, int free_thickness) {
    if (hook) tile_settings.hook = hook;
    if (free_thickness >= 0) tile_settings.free_thickness = free_thickness;
    return 0;
}

double CoreWidthSum(const wall_composition* c, std::int32_t* all_fixed) {
    double sum = 0;
    *all_fixed = 1;
    for (int i = 0; i < LayerCount(*c); ++i) {
        const composition_layer& l = CompositionLayers(*c)[i];
        if (!l.width_fixed) *all_fixed = 0;
        if (l.width_fixed && i >= c->front_count && i < c->front_count + c->core_count) sum += l.width;
    }
    return sum;
}

int RefreshCompositionTiles(ads_hdlg h, composition_tiles* t) {
    if (DrawLayerImage(h, t->image_key, 0, t->composition, 1) != 0) return -1;
    t->core_sum = CoreWidthSum(t->composition, &t->all_fixed);
    wchar_t sum[80];
    std::swprintf(sum, 80, L"%.35ls%ls%ls", HGetMessage(2, 3645), t->all_fixed ? L"  =  " : L"  >  ",
                  JRealToStr(t->core_sum, Decimals()));
    ads_set_tile(h, t->sum_key, sum);
    ArrayFree(&t->edit.history);
    t->edit.history = {0, 0, 5, nullptr};
    using entry = wchar_t[kTileValueSize];
    const entry* values = static_cast<const entry*>(t->values.data);
    if (t->values.count > 0) {
        wchar_t title[kHistEntrySize] = {};
        std::wcsncpy(title, values[0], kHistEntrySize - 1);
        ArrayAdd(&t->edit.history, sizeof title, title);
    }
    for (int i = 1; i < t->values.count; ++i) {
        double v = 0;
        if (JIsNotNumber(values[i]) || std::swscanf(values[i], L"%lf", &v) != 1 || v < t->core_sum + 0.001) continue;
        wchar_t text[kHistEntrySize] = {};
        std::wcsncpy(text, values[i], kHistEntrySize - 1);
        ArrayAdd(&t->edit.history, sizeof text, text);
    }
    if (t->all_fixed) {
        *t->thickness = t->core_sum;
    } else if (t->core_sum + 0.001 > *t->thickness) {
        double first = t->core_sum + 0.001;
        if (t->edit.history.count >= 3)
            std::swscanf(static_cast<const wchar_t(*)[kHistEntrySize]>(t->edit.history.data)[1], L"%lf", &first);
        *t->thickness = first;
    }
    std::wcsncpy(t->edit.edit_key, t->edit_key, kHistKeySize - 1);
    std::wcsncpy(t->edit.popup_key, t->popup_key, kHistKeySize - 1);
    std::wcsncpy(t->edit.button_key, t->button_key, kHistButtonSize - 1);
    std::wcsncpy(t->edit.value, JRealToStr(*t->thickness, Decimals()), kHistValueSize - 1);
    t->edit.callback = OnThickness;
    t->edit.user_data = t;
    if (HistEditInstall(h, &t->edit, 0) != 0) return -1;
    const int mode = t->all_fixed ? MODE_DISABLE : MODE_ENABLE;
    if (ads_mode_tile(h, t->edit_key, mode) != RTNORM || ads_mode_tile(h, t->popup_key, mode) != RTNORM) return -1;
    if (t->button_key[0]) ads_mode_tile(h, t->button_key, mode);
    return 0;
}

void FreeCompositionTiles(composition_tiles* t) { ArrayFree(&t->edit.history); }

int InitCompositionTiles(ads_hdlg h, composition_tiles* t) {
    // Reopened after a pick under "layers2": its end redraws the tiles in this opening of the dialog.
    if (t == editing_tiles) editing_handle = h;
    for (const wchar_t* key : {t->image_key, t->reset_key, t->library_key, t->popup_key, t->edit_key})
        if (ads_client_data_tile(h, key, t) != RTNORM) return -1;
    if (t->button_key[0]) ads_client_data_tile(h, t->button_key, t);
    if (RefreshCompositionTiles(h, t) != 0) return -1;
    ads_action_tile(h, t->image_key, OnClusterImage);
    ads_action_tile(h, t->reset_key, OnClusterReset);
    ads_action_tile(h, t->library_key, OnClusterLibrary);
    return 0;
}
