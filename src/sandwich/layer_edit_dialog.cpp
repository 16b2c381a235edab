// The layer edit dialog "layers_edit".
#include "sandwich/layer_edit_dialog.h"

#include <cwchar>

#include "ads.h"
#include "dcl.h"
#include "sandwich/composition_dialog.h"
#include "sandwich/detail_dialogs.h"
#include "sandwich/layer_images.h"
#include "support/alerts.h"
#include "support/colours.h"
#include "support/err.h"
#include "support/help_files.h"
#include "support/messages.h"
#include "support/value_helpers.h"
#include "toolkit/dialog_panels.h"
#include "toolkit/dialog_runner.h"
#include "toolkit/hatch_dialog.h"
#include "toolkit/linetype_dialog.h"
#include "toolkit/pattern_files.h"
#include "toolkit/shared_services.h"
#include "walls/construction_panel.h"

namespace {

// Lets the user edit the layers of a composition on a working copy. RunLayerEditDialog fills the
// static record edit, loads the width history and runs the dialog, and InitLayerEdit connects the
// tiles. The callbacks change the selected layer or the layer list in the copy and then call
// Redraw, which shows the whole state again. EndLayerEdit writes the copy to the target on OK and
// releases it either way. Since the state is shared through one record, one such dialog can run at
// a time.
constexpr int kFreeTextMax = 30;
const wchar_t* const kImage = L"layers_image_button";

struct layer_edit_dialog {
    layer_edit_state state;
    // The history text that stands for a free width; empty when the history has none.
    wchar_t free_text[kFreeTextMax + 1];
    hist_edit_data width;
    // The pick request holds the address of this field, so it has to outlive the hidden dialog.
    double picked_width;
    pick_request pick;
    int dcl_id;
    composition_hook_fn after;
    // Stays unchanged until the dialog ends with OK.
    wall_composition* target;
    ads_hdlg handle;  // filled by the runner at each opening
} edit{};

short Decimals() { return static_cast<short>(GetLinPrec() + 1); }
composition_layer* Layers() { return CompositionLayers(edit.state.work); }
// Needs a selected index within the list. Do not hold the reference across an insert or a delete,
// which shift the layers under it.
composition_layer& Selected() { return Layers()[edit.state.selected]; }

// The group of a layer: 0 front, 1 core, 2 back; and its count.
std::int32_t& GroupCount(wall_composition& c, int index) {
    // The result is a reference so that callers can change the count. With counts 1, 2 and 1,
    // index 0 is front, 1 and 2 are core and 3 is back. Ask before the list changes, because the
    // answer depends on the counts.
    if (index < c.front_count) return c.front_count;
    if (index < c.front_count + c.core_count) return c.core_count;
    return c.back_count;
}

// Adds a default layer with the width of the selected one and selects it. The group's count and
// the array must change together, since a layer's group follows from its position alone.
void InsertLayer(layer_edit_state* s, int at, std::int32_t& count) {
    composition_layer layer;
    DefaultLayer(&layer);
    if (s->selected >= 0 && s->selected < LayerCount(s->work))
        layer.width = CompositionLayers(s->work)[s->selected].width;
    ++count;
    ArrayInsert(&s->work.layers, sizeof layer, at, &layer);
    s->selected = at;
}

void ShowWidth(ads_hdlg h) {
    const composition_layer& l = Selected();
    std::wcsncpy(edit.width.value, l.width_fixed ? JRealToStr(l.width, Decimals()) : edit.free_text,
                 kHistValueSize - 1);
    ads_set_tile(h, L"width_edit", edit.width.value);
}

void ShowFields(ads_hdlg h) {
    const composition_layer& l = Selected();
    ShowWidth(h);
    ads_set_tile(h, L"filling_none", l.fill_kind == FILL_NONE ? L"1" : L"0");
    ads_set_tile(h, L"filling_hatch", l.fill_kind == FILL_HATCH ? L"1" : L"0");
    ads_set_tile(h, L"filling_isolation", l.fill_kind == FILL_INSULATION ? L"1" : L"0");
    // Insulation goes with a fixed width; OnWidth drops it when a layer becomes free.
    ads_mode_tile(h, L"filling_isolation", l.width_fixed ? MODE_ENABLE : MODE_DISABLE);
    ads_set_tile(h, L"filling_color_text", ColourName(l.fill_colour));
    ads_set_tile(h, L"line_type_text", l.linetype);
    ads_set_tile(h, L"line_color_text", ColourName(l.line_colour));
    const wall_composition& c = edit.state.work;
    // The last core layer has no line settings of its own here: with counts 1, 2 and 1 that is
    // index 2.
    const int mode = edit.state.selected == c.front_count + c.core_count - 1 ? MODE_DISABLE : MODE_ENABLE;
    for (const wchar_t* key : {L"line_type_text", L"line_type_button", L"line_color_text", L"line_color_button"})
        ads_mode_tile(h, key, mode);
}

int Redraw(ads_hdlg h) {
    ads_set_tile(h, L"error", L"");
    if (DrawLayerImage(h, kImage, 1, &edit.state.work, 0) != 0) return -1;
    wchar_t sum[64];
    CompositionSumText(&edit.state.work, sum, 64);
    ads_set_tile(h, L"sum_width_text", sum);
    MarkLayerImage(h, kImage, edit.state.selected, 1);
    ShowFields(h);
    return 0;
}

// Puts the layer's real width back over the refused text. Redraw would not do here, as it clears
// the message.
void Refuse(ads_hdlg h, short message) {
    ads_set_tile(h, L"error", HGetMessage(2, message));
    ShowWidth(h);
}

int OnWidth(ads_hdlg h, hist_edit_data*, const wchar_t* text, int, void*) {
    // A null handle is the request to pick the width on the drawing. The pick starts from the
    // present width, and AfterWidthPick stores the result.
    if (!h) {
        edit.picked_width = Selected().width;
        std::wcsncpy(edit.pick.prompt, HGetMessage(2, 3515), kPickPromptSize - 1);
        DlgHideForPick(3, PickDistanceCallback, &edit.pick);
        return 0;
    }
    composition_layer& l = Selected();
    const wall_composition& c = edit.state.work;
    // LoadWidthHistory cuts the free text to the same length, so comparing further could not match
    // a longer entry.
    if (edit.free_text[0] && std::wcsncmp(text, edit.free_text, kFreeTextMax) == 0) {
        const int core = edit.state.selected >= c.front_count && edit.state.selected < c.front_count + c.core_count;
        // Free widths are kept to the core, because LayerWidthSums counts flexible layers there
        // alone.
        if (!core) {
            Refuse(h, 3511);
            return 0;
        }
        // The number in width stays, so a layer inserted from this one still inherits it.
        l.width_fixed = 0;
        if (l.fill_kind == FILL_INSULATION) {
            l.fill_kind = FILL_NONE;
            l.insulation[0] = L'\0';
        }
        return Redraw(h);
    }
    double value = 0;
    if (const short why = JReadTypedNumber(text, &value)) {
        Refuse(h, why == kTypedNotNumber ? 3605 : why);
        return 0;
    }
    // Catches zero and negative numbers too; 0.0001 itself is accepted.
    if (value < 0.0001) {
        Refuse(h, 3604);
        return 0;
    }
    l.width = value;
    l.width_fixed = 1;
    return Redraw(h);
}

// No dialog handle is at hand here, so an error goes to an alert instead of the error tile, and
// the new width is stored without touching a tile.
void AfterWidthPick(pick_request*) {
    if (const short why = JCheckTypedNumber(edit.picked_width)) {
        ShowError(HGetMessage(2, why), nullptr);
        return;
    }
    Selected().width = edit.picked_width;
    Selected().width_fixed = 1;
    std::wcsncpy(edit.width.value, JRealToStr(edit.picked_width, Decimals()), kHistValueSize - 1);
}

void OnImage(ads_callback_packet* p) {
    const int before = edit.state.selected;
    const int added = LayerImageClick(&edit.state, p->reason, LayerImageHit(static_cast<int>(p->x)));
    // Marking a layer changes nothing visible, so in that case just the old error is cleared.
    if (added || before != edit.state.selected) {
        Redraw(p->dialog);
    } else {
        ads_set_tile(p->dialog, L"error", L"");
    }
}

void OnAddSide(ads_callback_packet* p) {
    const int right = p->client_data != nullptr;
    // Plays the two clicks of LayerImageClick: a double click marks the selected layer, then a
    // click on its neighbour inserts on that side. An old mark has to go first, or it would
    // swallow the double click. At index 0, adding left passes -1 and the new layer joins the
    // group of layer 0.
    edit.state.marked = -1;
    LayerImageClick(&edit.state, CBR_DOUBLE_CLICK, edit.state.selected);
    LayerImageClick(&edit.state, CBR_SELECT, edit.state.selected + (right ? 1 : -1));
    Redraw(p->dialog);
}

void OnDelete(ads_callback_packet* p) {
    if (DeleteSelectedLayer(&edit.state)) Redraw(p->dialog);
}

void HatchChosen(hatch_data* record) {
    (void)record;
    // The hatch dialog was given the layer's own record, so the kind is all that is set here.
    Selected().fill_kind = FILL_HATCH;
}

void OnFill(ads_callback_packet* p) {
    composition_layer& l = Selected();
    const int kind = static_cast<int>(reinterpret_cast<std::intptr_t>(p->client_data));
    if (kind == FILL_NONE) l.fill_kind = FILL_NONE;
    if (kind == FILL_HATCH) RunHatchDialog(edit.dcl_id, &l.hatch, HatchChosen);
    if (kind == FILL_INSULATION) {
        int flags = -1;
        if (RunInsulationDialog(edit.dcl_id, L"", l.insulation, &flags) == 0) l.fill_kind = FILL_INSULATION;
    }
    // Redraws even when a subdialog changed nothing, so that the radio buttons return to the
    // layer's actual fill.
    Redraw(p->dialog);
}

short AskColour(short colour) {
    const short chosen = JGetACADColorAndName(colour);
    // A negative answer means no choice, and the old colour stays.
    return chosen < 0 ? colour : chosen;
}

void OnFillColour(ads_callback_packet* p) {
    Selected().fill_colour = AskColour(static_cast<short>(Selected().fill_colour));
    Redraw(p->dialog);
}

void OnLineColour(ads_callback_packet* p) {
    Selected().line_colour = AskColour(static_cast<short>(Selected().line_colour));
    Redraw(p->dialog);
}

int LinetypeChosen(const wchar_t* name) {
    std::wcsncpy(Selected().linetype, name, kLayerLinetypeSize - 1);
    return 0;
}

void OnLinetype(ads_callback_packet* p) {
    wchar_t name[kLinetypeEntryNameSize];
    std::wcsncpy(name, Selected().linetype, kLinetypeEntryNameSize - 1);
    name[kLinetypeEntryNameSize - 1] = L'\0';
    // The dialog gets a copy of the name; the layer changes through LinetypeChosen alone. After
    // ads_term_dialog the tiles must not be touched, hence the return before Redraw.
    if (RunLinetypeDialog(name, edit.dcl_id, 1046, 0, LinetypeChosen) != 0) {
        ads_term_dialog();
        return;
    }
    Redraw(p->dialog);
}

void Help(ads_callback_packet*) {
    help_ref ref{L"", L"135810"};
    ShowHelp(&ref);
}

int InitLayerEdit(ads_hdlg h, void*) {
    ads_set_tile(h, L"layers_edit", HGetMessage(2, 3512));
    if (HistEditInstall(h, &edit.width, 0) != 0) return -1;
    ads_mode_tile(h, L"accept", MODE_ENABLE);  // a free layer shows an empty width when no free-width text is set
    ShowWidth(h);
    if (Redraw(h) != 0) return -1;
    ads_action_tile(h, kImage, OnImage);
    ads_action_tile(h, L"delete_layer_button", OnDelete);
    ads_action_tile(h, L"add_left_layer_button", OnAddSide);
    ads_client_data_tile(h, L"add_left_layer_button", nullptr);
    ads_action_tile(h, L"add_right_layer_button", OnAddSide);
    // OnAddSide reads null as left and anything else as right.
    ads_client_data_tile(h, L"add_right_layer_button", reinterpret_cast<void*>(1));
    const wchar_t* fills[] = {L"filling_none", L"filling_hatch", L"filling_isolation"};
    // The index is handed to OnFill as the fill kind, so the order of the keys has to follow the
    // FILL_ values.
    for (std::intptr_t k = 0; k < 3; ++k) {
        ads_action_tile(h, fills[k], OnFill);
        ads_client_data_tile(h, fills[k], reinterpret_cast<void*>(k));
    }
    ads_action_tile(h, L"filling_color_button", OnFillColour);
    ads_action_tile(h, L"line_color_button", OnLineColour);
    ads_action_tile(h, L"line_type_button", OnLinetype);
    ads_action_tile(h, L"help", Help);
    edit.state.marked = -1;
    return 0;
}

int EndLayerEdit(int status, void*) {
    if (status == DLGOK) {
        wall_composition* c = edit.target;
        FreeCompositionLayers(c);
        *c = edit.state.work;
        // The assignment above also copied the pointer to the working layers. Starting an empty
        // array and adding the layers one by one gives the target its own storage, which survives
        // the release below.
        c->layers = {0, 0, 10, nullptr};
        for (int i = 0; i < LayerCount(edit.state.work); ++i)
            ArrayAdd(&c->layers, sizeof(composition_layer), &Layers()[i]);
        if (edit.after) edit.after(c);
    }
    FreeCompositionLayers(&edit.state.work);
    ArrayFree(&edit.width.history);
    return 0;
}

// The width history: a title, then the values of the line SANDWICH of QX058.PAR; the first text that is no number
// is the free-width text.
void LoadWidthHistory() {
    edit.width = {};
    std::wcscpy(edit.width.edit_key, L"width_edit");
    std::wcscpy(edit.width.popup_key, L"width_popup");
    std::wcscpy(edit.width.button_key, L"width_button");
    edit.width.history = {0, 0, 10, nullptr};
    edit.free_text[0] = L'\0';
    if (ReadStandardValues(L"SANDWICH", HGetMessage(2, 3515), &edit.width.history) == -2) {
        adsx_printf(L"\nCan't find 'QXDAT' variable!");
    } else {
        const list_entry* entries = static_cast<const list_entry*>(edit.width.history.data);
        // Starts at 1 to pass over the title. With entries 10, 12 and "free", the third becomes
        // the free text. A text that merely begins with a number counts as a number.
        for (int i = 1; i < edit.width.history.count; ++i) {
            double v = 0;
            if (std::swscanf(entries[i], L"%lf", &v) != 1) {
                std::wcsncpy(edit.free_text, entries[i], kFreeTextMax);
                edit.free_text[kFreeTextMax] = L'\0';
                break;
            }
        }
    }
    edit.width.callback = OnWidth;
}

}  // namespace

// Works in two steps. Without a mark, a click selects, a double click beyond either end adds a
// front or back layer, and one on a layer marks it. With a mark, the next click removes it and, if
// it is a single click elsewhere, inserts beside the marked layer in that layer's group. With
// counts 1, 2 and 1 and layer 1 marked, a click on 3 inserts at 2 and the core grows to 3. Returns
// 1 when a layer was added.
int LayerImageClick(layer_edit_state* s, int reason, int hit) {
    wall_composition& c = s->work;
    const int n = LayerCount(c);
    if (s->marked < 0) {
        if (reason == CBR_DOUBLE_CLICK) {
            if (hit < 0) {
                InsertLayer(s, 0, c.front_count);
                return 1;
            }
            if (hit >= n) {
                InsertLayer(s, n, c.back_count);
                return 1;
            }
            s->marked = hit;
            return 0;
        }
        if (hit >= 0 && hit < n) s->selected = hit;
        return 0;
    }
    const int k = s->marked;
    s->marked = -1;
    if (reason != CBR_SELECT || hit == k) return 0;
    InsertLayer(s, hit > k ? k + 1 : k, GroupCount(c, k));
    return 1;
}

int DeleteSelectedLayer(layer_edit_state* s) {
    wall_composition& c = s->work;
    const int i = s->selected;
    if (LayerCount(c) <= 1 || i < 0 || i >= LayerCount(c)) return 0;
    std::int32_t& count = GroupCount(c, i);
    // Comparing addresses tells whether the layer is in the core, which must keep at least one
    // layer; front and back may become empty.
    if (&count == &c.core_count && c.core_count == 1) return 0;
    --count;
    ArrayDelete(&c.layers, sizeof(composition_layer), i);
    // The next layer moves into the freed index and becomes the selected one; after deleting the
    // last, the selection steps back by one.
    if (s->selected >= LayerCount(c)) s->selected = LayerCount(c) - 1;
    return 1;
}

int RunLayerEditDialog(wall_composition* c, int dcl_id, composition_hook_fn after) {
    edit.target = c;
    edit.after = after;
    edit.dcl_id = dcl_id;
    edit.state.selected = 0;
    edit.state.marked = -1;
    // The callbacks work on this copy, so cancelling leaves the caller's composition as it was.
    CopyComposition(c, &edit.state.work);
    edit.state.work.layers.grow = 10;
    LoadWidthHistory();
    edit.pick = {kPickPositive, {}, &edit.picked_width, AfterWidthPick};
    // After a pick the dialog ends inside the outermost run: the working arrays are released by the end callback.
    const int status =
        DlgRun(dcl_id, &edit.handle, L"layers_edit", nullptr, InitLayerEdit, nullptr, EndLayerEdit, nullptr);
    if (status < 0) {
        FreeCompositionLayers(&edit.state.work);
        ArrayFree(&edit.width.history);
    }
    return status;
}
