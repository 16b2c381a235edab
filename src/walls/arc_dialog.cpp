// The arc dialog "wall_arc_dlg" (and "basement_dlg_arc" for foundations).
#include "walls/arc_dialog.h"

#include <cwchar>
#include <utility>

#include "ads.h"
#include "support/help_files.h"
#include "support/messages.h"
#include "toolkit/arc_segmentation_panel.h"
#include "toolkit/dialog_runner.h"
#include "walls/arc_facets.h"
#include "walls/construction_panel.h"
#include "walls/segment_record.h"
#include "walls/wall_dialog.h"
#include "walls/wall_params.h"

namespace {

constexpr int kArcFacetLimit = 50;

// The choice tiles and their answers, in the order of the answers.
const wchar_t* const kChoices[] = {L"last_direction_point",  L"last_direction_direction", L"last_direction_distance",
                                   L"last_direction_radius", L"last_point_point",         L"last_point_direction",
                                   L"last_point_radius",     L"two_touch_lines"};
constexpr int kFirstChoice = 1000;

struct arc_dialog_state {
    wall_params_t work{};
    arc_seg_data panel{};
    const_floor_data floor{};
    help_ref help{};
    ads_hdlg handle = nullptr;
};
arc_dialog_state arc{};

// A choice ends the dialog with its answer; no input is taken while the dialog is closed.
template <int Answer>
void OnChoice(ads_callback_packet* p) {
    ads_done_dialog(p->dialog, Answer);
}

void OnAccept(ads_callback_packet* p) { ads_done_dialog(p->dialog, DLGOK); }
void OnCancel(ads_callback_packet* p) { ads_done_dialog(p->dialog, DLGCANCEL); }
void OnHelp(ads_callback_packet*) { ShowHelp(&arc.help); }

template <int... N>
void BindChoices(ads_hdlg h, std::integer_sequence<int, N...>) {
    (ads_action_tile(h, kChoices[N], OnChoice<kFirstChoice + N>), ...);
}

int ArcDlgInit(ads_hdlg h, void*) {
    ads_set_tile(h, L"header", JGetMessage(2, 2, 2515));
    ads_action_tile(h, L"accept", OnAccept);
    ads_action_tile(h, L"cancel", OnCancel);
    ads_action_tile(h, L"help", OnHelp);
    BindChoices(h, std::make_integer_sequence<int, 8>{});
    if (ConstPanelSetup(h, &arc.floor, arc.work.construction_name, L"02") < 0) return -1;
    if (seg_table.current <= 0) {
        for (int i = 0; i < 4; ++i) ads_mode_tile(h, kChoices[i], MODE_DISABLE);
    }
    if (seg_table.current < 0) {
        for (int i = 4; i < 8; ++i) ads_mode_tile(h, kChoices[i], MODE_DISABLE);
    }
    if (arc.work.input_mode == 1) {
        ads_mode_tile(h, L"last_direction_distance", MODE_DISABLE);
        ads_mode_tile(h, L"last_direction_radius", MODE_DISABLE);
    }
    ShowDialogError(h, L"");
    if (ArcPanelInstall(h, &arc.panel) < 0) return -1;
    arc.help = help_ref{};
    std::wcscpy(arc.help.topic, L"125150");
    return 0;
}

int ArcDlgEnd(int, void*) {
    const_floor_data& f = arc.floor;
    if (f.selected >= 0 && f.selected < f.entity_types.count) {
        const auto* names = static_cast<const wchar_t(*)[kEntityTypeSize]>(f.entity_types.data);
        std::wcsncpy(arc.work.construction_name, names[f.selected], kEntityTypeSize - 1);
    }
    ArrayFree(&f.entity_types);
    return 0;
}

void PanelError(ads_hdlg h, const wchar_t* text) { ShowDialogError(h, text); }

}  // namespace

void ResetArcDialog() {
    ArrayFree(&arc.floor.entity_types);
    arc = arc_dialog_state{};
}

int RunArcDialog() {
    const wchar_t* name = FoundationElement() ? L"basement_dlg_arc" : L"wall_arc_dlg";
    arc.work = wall_params;
    DlgStackReset();
    static const wchar_t* const kKeys[kArcPanelTiles] = {L"seg_num_rad_key", L"seg_num_sli_key", L"seg_num_edt_key",
                                                         L"max_dev_rad_key", L"max_dev_but_key", L"max_dev_edt_key",
                                                         L"max_len_rad_key", L"max_len_but_key", L"max_len_edt_key"};
    for (int i = 0; i < kArcPanelTiles; ++i) std::wcscpy(arc.panel.keys[i], kKeys[i]);
    arc.panel.mode = &arc.work.aprox_mode;
    arc.panel.count = &arc.work.aprox_count;
    arc.panel.max_dev = &arc.work.aprox_max_dif;
    arc.panel.seg_len = &arc.work.aprox_len_seg;
    arc.panel.max_count = kArcFacetLimit;
    ArcPanelSetErrorFn(PanelError);
    const int answer = DlgRun(wall_dcl_id, &arc.handle, name, NULLCB, ArcDlgInit, nullptr, ArcDlgEnd, nullptr);
    if (answer > 0) wall_params = arc.work;
    return answer;
}
