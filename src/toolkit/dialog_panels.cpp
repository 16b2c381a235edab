// The history edit box and the distance picks of dialog fields.
#include "toolkit/dialog_panels.h"

#include <cwchar>

#include "ads.h"
#include "support/prompts.h"
#include "support/value_helpers.h"

namespace {

constexpr int kInitNoZeroNoNegative = 6;

hist_edit_data* RecordOf(const ads_callback_packet* packet) {
    return static_cast<hist_edit_data*>(packet->client_data);
}

const wchar_t* HistoryEntry(const hist_edit_data* record, int n) {
    return static_cast<const wchar_t(*)[kHistEntrySize]>(record->history.data)[n];
}

void CopyValue(hist_edit_data* record, const wchar_t* text) {
    std::wcsncpy(record->value, text, kHistValueSize - 1);
    record->value[kHistValueSize - 1] = L'\0';
}

int PromptDistance(const wchar_t* prompt, double* distance, int init_flags, short extra_decimals) {
    wchar_t text[kPromptSize];
    acutSPrintf(text, kPromptSize, L"\n%s <%s>: ", prompt,
                JRealToStr(*distance, static_cast<short>(GetLinPrec() + extra_decimals)));
    acedInitGet(init_flags, nullptr);
    double d = 0;
    if (acedGetDist(nullptr, text, &d) == RTNORM) *distance = d;
    return 0;
}

}  // namespace

int HistEditInstall(ads_hdlg handle, hist_edit_data* record, int focus) {
    if (ads_set_tile(handle, record->edit_key, record->value) != RTNORM) return -1;
    ads_action_tile(handle, record->edit_key, HistEditOnEdit);
    ads_client_data_tile(handle, record->edit_key, record);
    if (focus) ads_mode_tile(handle, record->edit_key, MODE_SETFOCUS);
    if (record->popup_key[0]) {
        if (record->history.count < 1) return -1;
        ads_start_list(handle, record->popup_key, LIST_NEW, 0);
        for (int n = 0; n < record->history.count; ++n) ads_add_list(HistoryEntry(record, n));
        ads_end_list();
        ads_action_tile(handle, record->popup_key, HistEditOnPick);
        ads_client_data_tile(handle, record->popup_key, record);
    }
    if (record->button_key[0]) {
        ads_action_tile(handle, record->button_key, HistEditOnButton);
        ads_client_data_tile(handle, record->button_key, record);
    }
    ads_mode_tile(handle, L"accept", record->value[0] ? MODE_ENABLE : MODE_DISABLE);
    return 0;
}

// Enter in an empty box that had no value ends the dialog with status 2.
void HistEditOnEdit(ads_callback_packet* packet) {
    hist_edit_data* record = RecordOf(packet);
    const wchar_t* text = packet->value ? packet->value : L"";
    if (!record->value[0] && !text[0] && packet->reason == CBR_SELECT) {
        ads_done_dialog(packet->dialog, 2);
        return;
    }
    HistEditApply(record, packet->dialog, text, packet->reason == CBR_SELECT);
}

// The popup goes back to its title line; a chosen entry is applied.
void HistEditOnPick(ads_callback_packet* packet) {
    hist_edit_data* record = RecordOf(packet);
    const int n = packet->value ? static_cast<int>(std::wcstol(packet->value, nullptr, 10)) : 0;
    ads_set_tile(packet->dialog, record->popup_key, L"0");
    if (n > 0 && n < record->history.count) HistEditApply(record, packet->dialog, HistoryEntry(record, n), 0);
}

// A press reaches the value callback without a dialog handle.
void HistEditOnButton(ads_callback_packet* packet) {
    HistEditApply(RecordOf(packet), nullptr, packet->value ? packet->value : L"", 0);
}

int HistEditApply(hist_edit_data* record, ads_hdlg handle, const wchar_t* text, int enter) {
    if (record->callback) return record->callback(handle, record, text, enter, record->user_data);
    ads_set_tile(handle, record->edit_key, text);
    CopyValue(record, text);
    return 0;
}

int PickDistanceCallback(void* data) {
    pick_request* request = static_cast<pick_request*>(data);
    switch (request->kind) {
        case kPickPositive:
            PromptDistPositive(request->prompt, request->distance);
            break;
        case kPickAny:
            PromptDistAny(request->prompt, request->distance);
            break;
        case kPickFine:
            PromptDistFine(request->prompt, request->distance);
            break;
        default:
            return 0;
    }
    if (request->after_pick) request->after_pick(request);
    return 0;
}

int PromptDistPositive(const wchar_t* prompt, double* distance) {
    return PromptDistance(prompt, distance, kInitNoZeroNoNegative, 0);
}
int PromptDistAny(const wchar_t* prompt, double* distance) { return PromptDistance(prompt, distance, 0, 0); }
int PromptDistFine(const wchar_t* prompt, double* distance) {
    return PromptDistance(prompt, distance, kInitNoZeroNoNegative, 1);
}
