// The arc segmentation cluster: its rows, the checks of typed values and the picks of the two lengths.
#include "toolkit/arc_segmentation_panel.h"

#include <cmath>
#include <cwchar>

#include "ads.h"
#include "support/messages.h"
#include "support/value_helpers.h"
#include "toolkit/dialog_panels.h"
#include "toolkit/dialog_runner.h"

namespace {

constexpr int kBadCount = 3619;
constexpr int kBadDeviation = 3620;
constexpr int kDeviationPrompt = 3621;
constexpr int kBadLength = 3622;
constexpr int kLengthPrompt = 3623;
constexpr double kSmallestLength = 0.01;
constexpr int kMaxValueSize = 11;   // the slider's "max_value": 10 characters and the zero
constexpr int kPickErrorSize = 33;  // the error text after a bad pick: 32 characters and the zero

struct arc_panel_state {
    arc_panel_error_fn error_fn;
    double* target;  // the variable a pending pick writes
    wchar_t pick_error[kPickErrorSize];
    pick_request requests[2];  // deviation, length
    double picked[2];
};
arc_panel_state panel{};

arc_seg_data* RecordOf(const ads_callback_packet* packet) { return static_cast<arc_seg_data*>(packet->client_data); }

void ShowError(ads_hdlg handle, const wchar_t* text) {
    if (panel.error_fn) panel.error_fn(handle, text);
}

// Clears with an empty text, which every error display takes for clearing; some ignore a null text.
void ClearError(ads_hdlg handle) { ShowError(handle, L""); }

// A tile the panel cannot set ends every dialog: the dialog file does not fit the panel.
bool SetTile(ads_hdlg handle, const wchar_t* key, const wchar_t* value) {
    if (ads_set_tile(handle, key, value) == RTNORM) return true;
    ads_term_dialog();
    return false;
}

bool ModeTile(ads_hdlg handle, const wchar_t* key, short mode) {
    if (ads_mode_tile(handle, key, mode) == RTNORM) return true;
    ads_term_dialog();
    return false;
}

const wchar_t* LengthText(double value) { return JRealToStr(value, GetLinPrec()); }

bool ShowCount(ads_hdlg handle, const arc_seg_data* r) {
    wchar_t text[16];
    std::swprintf(text, 16, L"%d", *r->count);
    return SetTile(handle, r->keys[kArcCountEdit], text) && SetTile(handle, r->keys[kArcCountSlider], text);
}

// The row of the current mode has its radio button on and its other tiles enabled; the other rows are off.
bool ShowRows(ads_hdlg handle, const arc_seg_data* r) {
    for (int row = 0; row < 3; ++row) {
        const bool on = *r->mode == row;
        const int first = row * 3;
        if (!SetTile(handle, r->keys[first], on ? L"1" : L"0") ||
            !ModeTile(handle, r->keys[first + 1], on ? MODE_ENABLE : MODE_DISABLE) ||
            !ModeTile(handle, r->keys[first + 2], on ? MODE_ENABLE : MODE_DISABLE))
            return false;
    }
    return true;
}

bool ArcPanelShow(ads_hdlg handle, const arc_seg_data* r) {
    ClearError(handle);
    return ShowCount(handle, r) && SetTile(handle, r->keys[kArcDevEdit], LengthText(*r->max_dev)) &&
           SetTile(handle, r->keys[kArcLenEdit], LengthText(*r->seg_len)) && ShowRows(handle, r);
}

void SetMode(ads_callback_packet* packet, std::int32_t mode) {
    ClearError(packet->dialog);
    *RecordOf(packet)->mode = mode;
    ShowRows(packet->dialog, RecordOf(packet));
}

void ArcPanelOnCountRadio(ads_callback_packet* packet) { SetMode(packet, kArcByCount); }
void ArcPanelOnDevRadio(ads_callback_packet* packet) { SetMode(packet, kArcByDeviation); }
void ArcPanelOnLenRadio(ads_callback_packet* packet) { SetMode(packet, kArcByLength); }

void ArcPanelOnSlider(ads_callback_packet* packet) {
    arc_seg_data* r = RecordOf(packet);
    ClearError(packet->dialog);
    if (SetTile(packet->dialog, r->keys[kArcCountEdit], packet->value))
        *r->count = static_cast<std::int32_t>(std::wcstol(packet->value, nullptr, 10));
}

// A count must be a whole number from 2 to the slider's largest; a refused one leaves the previous count, which is
// shown again.
void ArcPanelOnCount(ads_callback_packet* packet) {
    arc_seg_data* r = RecordOf(packet);
    ClearError(packet->dialog);
    double n = 0;
    if (JReadTypedNumber(packet->value, &n) == kTypedNotNumber) {
        ShowError(packet->dialog, HGetMessage(2, kTypedNotNumber));
    } else if (n >= 2 && n <= r->max_count && n == std::floor(n)) {
        *r->count = static_cast<std::int32_t>(n);
    } else {
        wchar_t text[kHMessageSize];
        std::swprintf(text, kHMessageSize, HGetMessage(2, kBadCount), r->max_count);
        ShowError(packet->dialog, text);
    }
    ShowCount(packet->dialog, r);
}

// A length must read as a number above 0.01; a refused one leaves the previous value, which is shown again.
void TakeLength(ads_callback_packet* packet, int edit_tile, double* value, int bad_message) {
    ClearError(packet->dialog);
    double v = 0;
    if (const short why = JReadTypedNumber(packet->value, &v))
        ShowError(packet->dialog, HGetMessage(2, why));
    else if (v > kSmallestLength)
        *value = v;
    else
        ShowError(packet->dialog, HGetMessage(2, bad_message));
    SetTile(packet->dialog, RecordOf(packet)->keys[edit_tile], LengthText(*value));
}

void ArcPanelOnDev(ads_callback_packet* packet) {
    TakeLength(packet, kArcDevEdit, RecordOf(packet)->max_dev, kBadDeviation);
}
void ArcPanelOnLen(ads_callback_packet* packet) {
    TakeLength(packet, kArcLenEdit, RecordOf(packet)->seg_len, kBadLength);
}

void ArcPanelOnPicked(pick_request* request) {
    if (*request->distance > kSmallestLength)
        *panel.target = *request->distance;
    else
        ShowError(nullptr, panel.pick_error);
}

// Hides the dialogs for a pick of the length into the target; the picked value starts as the current one.
void PickLength(ads_callback_packet* packet, int which, double* target, int bad_message, int prompt) {
    ClearError(packet->dialog);
    std::wcsncpy(panel.pick_error, HGetMessage(2, bad_message), kPickErrorSize - 1);
    panel.pick_error[kPickErrorSize - 1] = L'\0';
    panel.target = target;
    panel.picked[which] = *target;
    pick_request& request = panel.requests[which];
    request.kind = kPickPositive;
    std::wcsncpy(request.prompt, HGetMessage(2, prompt), kPickPromptSize - 1);
    request.prompt[kPickPromptSize - 1] = L'\0';
    request.distance = &panel.picked[which];
    request.after_pick = ArcPanelOnPicked;
    DlgHideForPick(0, PickDistanceCallback, &request);
}

void ArcPanelOnDevPick(ads_callback_packet* packet) {
    PickLength(packet, 0, RecordOf(packet)->max_dev, kBadDeviation, kDeviationPrompt);
}
void ArcPanelOnLenPick(ads_callback_packet* packet) {
    PickLength(packet, 1, RecordOf(packet)->seg_len, kBadLength, kLengthPrompt);
}

}  // namespace

void ArcPanelSetErrorFn(arc_panel_error_fn fn) { panel.error_fn = fn; }

void ResetArcPanel() { panel = arc_panel_state{}; }

int ArcPanelInstall(ads_hdlg handle, arc_seg_data* record) {
    wchar_t max_value[kMaxValueSize];
    if (ads_get_attr(handle, record->keys[kArcCountSlider], L"max_value", max_value, kMaxValueSize) != RTNORM)
        return -1;
    record->max_count = static_cast<std::int32_t>(std::wcstol(max_value, nullptr, 10));
    for (const auto& key : record->keys)
        if (ads_client_data_tile(handle, key, record) != RTNORM) return -1;
    if (!ArcPanelShow(handle, record)) return -1;
    const CLIENTFUNC actions[kArcPanelTiles] = {ArcPanelOnCountRadio, ArcPanelOnSlider,  ArcPanelOnCount,
                                                ArcPanelOnDevRadio,   ArcPanelOnDevPick, ArcPanelOnDev,
                                                ArcPanelOnLenRadio,   ArcPanelOnLenPick, ArcPanelOnLen};
    for (int tile = 0; tile < kArcPanelTiles; ++tile) ads_action_tile(handle, record->keys[tile], actions[tile]);
    return 0;
}
