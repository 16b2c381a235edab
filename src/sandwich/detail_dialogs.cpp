// The insulation dialog "isolation_select" and the detail dialog "detail_select".
#include "sandwich/detail_dialogs.h"

#include <cwchar>
#include <string>

#include "ads.h"
#include "dcl.h"
#include "sandwich/composition_dialog.h"
#include "sandwich/layer_images.h"
#include "sandwich/sandwich_messages.h"
#include "support/err.h"
#include "support/help_files.h"
#include "support/messages.h"
#include "support/value_helpers.h"
#include "toolkit/dialog_panels.h"
#include "toolkit/dialog_runner.h"
#include "toolkit/pattern_files.h"
#include "toolkit/shared_services.h"

namespace {

// ---- Insulation ---------------------------------------------------------------------------------------------------

struct insulation_dialog {
    // Borrowed from the local buffer of RunInsulationDialog, so it is valid only while that call
    // runs.
    const wchar_t* list_file;
    grow_array names;  // list_entry, with descriptions
    int selection;
    // The caller's own variable. OnBorderToggle writes it at once, so a cancelled dialog does not
    // put the earlier flags back.
    int* border_flags;
} insulation;

const list_entry* Names() { return static_cast<const list_entry*>(insulation.names.data); }

// Builds a temporary one-layer composition around the selected pattern and lets DrawLayerImage
// paint it. The composition owns its layers, so they are released before returning.
void DrawPreview(ads_hdlg h) {
    wall_composition c{};
    SetDefaultComposition(&c);
    composition_layer& l = CompositionLayers(c)[0];
    l.width_fixed = 1;
    l.fill_kind = FILL_INSULATION;
    // The entry without its description names the section.
    std::wstring entry = insulation.selection < insulation.names.count ? Names()[insulation.selection] : L"";
    // Without a comma, find gives npos and substr keeps the whole entry; "Wool,soft" becomes
    // "Wool".
    entry = entry.substr(0, entry.find(L','));
    acutSPrintf(l.insulation, kInsulationNameSize, L"~%ls,%ls", insulation.list_file, entry.c_str());
    DrawLayerImage(h, L"image_key", 0, &c, 1);
    FreeCompositionLayers(&c);
}

void OnInsulationList(ads_callback_packet* p) {
    insulation.selection = p->value ? static_cast<int>(std::wcstol(p->value, nullptr, 10)) : 0;
    // The selection is stored before this test, because RunInsulationDialog reads it after the
    // dialog has closed on a double click.
    if (p->reason == CBR_DOUBLE_CLICK) {
        ads_done_dialog(p->dialog, DLGOK);
        return;
    }
    DrawPreview(p->dialog);
}

// Serves both toggles. The client data tells them apart: non-null changes bit 2, null changes bit
// 1. With flags at 1, switching the line toggle on gives 3, and switching the insulation toggle
// off then gives 2.
void OnBorderToggle(ads_callback_packet* p) {
    const int bit = p->client_data ? 2 : 1;
    if (p->value && std::wcscmp(p->value, L"1") == 0)
        *insulation.border_flags |= bit;
    else
        *insulation.border_flags &= ~bit;
}

void InsulationHelp(ads_callback_packet*) {
    help_ref ref{L"", L"135820"};
    ShowHelp(&ref);
}

// ---- Detail -------------------------------------------------------------------------------------------------------

struct detail_dialog {
    wall_composition* c;
    void (*after)(wall_composition*);
    int mode;
    // The last accepted value. Typed input reaches it through OnDimension, a picked distance
    // through the pointer in the pick request, and EndDetail copies it to the composition.
    double dimension;
    hist_edit_data panel;
    pick_request pick;
    ads_hdlg handle;
} detail;

short Decimals() { return static_cast<short>(GetLinPrec() + 1); }

// Renews the panel's text from the accepted dimension, and the tile too when there is a dialog. A
// null handle means that no tile can be set, as before the dialog starts or after a pick.
void ShowDimension(ads_hdlg h) {
    // wcsncpy leaves the last character alone; RunDetailDialog clears the panel first, and that
    // supplies the closing zero.
    std::wcsncpy(detail.panel.value, JRealToStr(detail.dimension, Decimals()), kHistValueSize - 1);
    if (h) ads_set_tile(h, L"edit_box", detail.panel.value);
}

// Makes the five toggles act as one radio group: each is set again from detail.mode. Mode 0 takes
// no dimension, so the edit box, the list and the pick button are disabled for it.
void ShowMode(ads_hdlg h) {
    for (int k = 0; k < 5; ++k) {
        wchar_t key[16];
        std::swprintf(key, 16, L"toggle%d", k + 1);
        ads_set_tile(h, key, k == detail.mode ? L"1" : L"0");
    }
    const int mode = detail.mode == 0 ? MODE_DISABLE : MODE_ENABLE;
    for (const wchar_t* key : {L"edit_box", L"popup_list", L"button"}) ads_mode_tile(h, key, mode);
}

int OnDimension(ads_hdlg h, hist_edit_data*, const wchar_t* text, int, void*) {
    // A call without a dialog handle asks for a pick: the dialog is hidden, and the distance
    // arrives later through detail.pick.
    if (!h) {
        std::wcsncpy(detail.pick.prompt, HGetMessage(2, 3522), kPickPromptSize - 1);
        DlgHideForPick(3, PickDistanceCallback, &detail.pick);
        return 0;
    }
    double value = 0;
    // A non-zero answer is itself the number of the message that explains the refusal.
    if (const short why = JReadTypedNumber(text, &value)) {
        // This lower limit also refuses zero and negative numbers; detail.dimension keeps its
        // former value.
        ads_set_tile(h, L"error", HGetMessage(2, why));
    } else if (value < 0.0001) {
        ads_set_tile(h, L"error", HGetMessage(2, 3521));
    } else {
        detail.dimension = value;
        ads_set_tile(h, L"error", L"");
    }
    // Runs after a refusal too, so rejected text is replaced by the last accepted dimension in the
    // standard format.
    ShowDimension(h);
    return 0;
}

void AfterDimensionPick(pick_request*) { ShowDimension(nullptr); }

// Shared by toggles and images; the client data set in InitDetail holds the variant, 0 to 4. The
// toggle's own value is ignored, so clicking the one already on leaves it on.
void OnVariant(ads_callback_packet* p) {
    detail.mode = static_cast<int>(reinterpret_cast<std::intptr_t>(p->client_data));
    ShowMode(p->dialog);
    if (p->reason == CBR_DOUBLE_CLICK) ads_done_dialog(p->dialog, DLGOK);
}

int InitDetail(ads_hdlg h, void*) {
    // Variants count from 0 but tile names from 1: variant 0 has "toggle1" and "image1".
    for (std::intptr_t k = 0; k < 5; ++k) {
        wchar_t toggle[16], image[16];
        std::swprintf(toggle, 16, L"toggle%d", static_cast<int>(k + 1));
        std::swprintf(image, 16, L"image%d", static_cast<int>(k + 1));
        ads_action_tile(h, toggle, OnVariant);
        ads_client_data_tile(h, toggle, reinterpret_cast<void*>(k));
        ads_action_tile(h, image, OnVariant);
        ads_client_data_tile(h, image, reinterpret_cast<void*>(k));
        short width = 0, height = 0;
        if (ads_dimensions_tile(h, image, &width, &height) != RTNORM) return -1;
        wchar_t slide[kPathTextMax + 20];
        DetailSlideName(static_cast<int>(k), slide, kPathTextMax + 20);
        ads_start_image(h, image);
        ads_fill_image(0, 0, width, height, -16);
        // Variant 0 shows only the filled background, without a slide.
        if (k > 0) ads_slide_image(0, 0, width, height, slide);
        ads_end_image();
    }
    if (HistEditInstall(h, &detail.panel, 0) != 0) return -1;
    ShowMode(h);
    return 0;
}

// Only OK writes to the composition, and the hook runs after both fields are set, so it sees the
// new values. The history is released whatever the status.
int EndDetail(int status, void*) {
    if (status == DLGOK) {
        detail.c->closing_value = detail.dimension;
        detail.c->closing_mode = detail.mode;
        if (detail.after) detail.after(detail.c);
    }
    ArrayFree(&detail.panel.history);
    return 0;
}

}  // namespace

int RunInsulationDialog(int dcl_id, const wchar_t* source_file, wchar_t* name, int* border_flags) {
    wchar_t list_file[kPathTextMax];
    if (source_file && source_file[0]) {
        std::wcsncpy(list_file, source_file, kPathTextMax - 1);
        list_file[kPathTextMax - 1] = L'\0';
    } else {
        wchar_t folder[kPathTextMax];
        if (JGetEnv(L"QXDAT", folder) != RTNORM || !folder[0]) {
            adsx_printf(L"\nCan't find 'QXDAT' variable!");
            return -1;
        }
        // A path cut to the buffer would name another file.
        if (acutSPrintf(list_file, kPathTextMax, L"%ls/QUAVEX.ISL", folder) < 0) {
            adsx_printf(L"\nThe folder of 'QXDAT' is too long!");
            return -1;
        }
    }
    insulation = {list_file, {0, 0, 10, nullptr}, 0, border_flags};
    // The answer follows the progress: -2 until the dialog is built, -1 while it runs, 0 once OK
    // is received.
    int answer = -2;
    ads_hdlg h = nullptr;
    // The list is read before the dialog is opened, so an unreadable or empty list never brings up
    // a dialog.
    if (ReadSectionNames(list_file, &insulation.names, 1, 0) == 0 && insulation.names.count > 0 &&
        ads_new_dialog(L"isolation_select", dcl_id, nullptr, &h) == RTNORM && h) {
        // Entries carry descriptions, so only the length of the current name is compared, and the
        // first match wins. An empty or unmatched name leaves entry 0 selected.
        const std::size_t n = std::wcslen(name);
        for (int i = 0; i < insulation.names.count; ++i)
            if (n && std::wcsncmp(Names()[i], name, n) == 0) {
                insulation.selection = i;
                break;
            }
        std::wstring shown = MessageWithText(3615, list_file);
        ads_set_tile(h, L"_isolation_select", shown.c_str());
        ads_start_list(h, L"isolation_select", LIST_NEW, 0);
        for (int i = 0; i < insulation.names.count; ++i) ads_add_list(Names()[i]);
        ads_end_list();
        ads_set_tile(h, L"isolation_select", std::to_wstring(insulation.selection).c_str());
        ads_action_tile(h, L"isolation_select", OnInsulationList);
        // The sign is tested before the bits, because a negative number such as -1 has both bits
        // set and would show both toggles on.
        const int flags = *border_flags;
        ads_set_tile(h, L"border_line_toggle", flags >= 0 && (flags & 2) ? L"1" : L"0");
        ads_set_tile(h, L"border_isol_toggle", flags >= 0 && (flags & 1) ? L"1" : L"0");
        ads_mode_tile(h, L"border_row", flags < 0 ? MODE_DISABLE : MODE_ENABLE);
        ads_action_tile(h, L"border_line_toggle", OnBorderToggle);
        ads_client_data_tile(h, L"border_line_toggle", reinterpret_cast<void*>(1));
        ads_action_tile(h, L"border_isol_toggle", OnBorderToggle);
        ads_client_data_tile(h, L"border_isol_toggle", nullptr);
        ads_action_tile(h, L"help", InsulationHelp);
        DrawPreview(h);
        int status = 0;
        answer = -1;
        if (ads_start_dialog(h, &status) == RTNORM && status == DLGOK) {
            std::wstring chosen = Names()[insulation.selection];
            chosen = chosen.substr(0, std::min(chosen.find(L','), std::size_t{kInsulationNameKept}));
            if (source_file && source_file[0]) chosen = L"~" + std::wstring(source_file) + L"," + chosen;
            // The caller's buffer must hold kInsulationNameKept characters and the closing zero.
            std::wcsncpy(name, chosen.c_str(), kInsulationNameKept);
            name[kInsulationNameKept] = L'\0';
            answer = 0;
        }
    }
    ArrayFree(&insulation.names);
    return answer;
}

int RunDetailDialog(wall_composition* c, int dcl_id, void (*after)(wall_composition* c)) {
    // The stored value is converted to drawing units once, and the mark prevents a second
    // conversion: with a factor of 1000, 0.02 becomes 20 and stays 20 on the next run. This
    // happens even when the user then cancels.
    if (!c->closing_value_scaled) {
        c->closing_value *= GetUnitsFactor();
        c->closing_value_scaled = 1;
    }
    detail.c = c;
    detail.after = after;
    detail.mode = c->closing_mode;
    detail.dimension = c->closing_value;
    detail.panel = {};
    std::wcscpy(detail.panel.edit_key, L"edit_box");
    std::wcscpy(detail.panel.popup_key, L"popup_list");
    std::wcscpy(detail.panel.button_key, L"button");
    detail.panel.history = {0, 0, 5, nullptr};
    // A missing QXDAT only costs the list of standard values; the dialog still runs.
    if (ReadStandardValues(L"SANDWICH", HGetMessage(2, 3522), &detail.panel.history) == -2) {
        adsx_printf(L"\nCan't find 'QXDAT' variable!");
    } else {
        const list_entry* entries = static_cast<const list_entry*>(detail.panel.history.data);
        // Looks from entry 1 on for the first text that does not begin with a number, deletes it
        // and stops. Entry 0 is not tested.
        for (int i = 1; i < detail.panel.history.count; ++i) {
            double v = 0;
            if (std::swscanf(entries[i], L"%lf", &v) != 1) {
                ArrayDelete(&detail.panel.history, sizeof(list_entry), i);
                break;
            }
        }
    }
    detail.panel.callback = OnDimension;
    detail.pick = {kPickPositive, {}, &detail.dimension, AfterDimensionPick};
    // Fills the panel's text before InitDetail installs the panel.
    ShowDimension(nullptr);
    const int status =
        DlgRun(dcl_id, &detail.handle, L"detail_select", nullptr, InitDetail, nullptr, EndDetail, nullptr);
    if (status < 0) ArrayFree(&detail.panel.history);
    // Cancel also answers 0, so a caller learns of an accepted change only through the hook or the
    // composition.
    return status < 0 ? -1 : 0;
}
