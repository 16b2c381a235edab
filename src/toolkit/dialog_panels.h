// Pieces several dialogs share: an edit box that offers earlier values in a popup list and may have a pick button
// beside it, and the pick callbacks that take a dialog's distance field from the drawing while the dialog stack is
// hidden (DlgHideForPick).
#pragma once

#include <cstdint>

#include "dcl.h"
#include "support/grow_array.h"

constexpr int kHistKeySize = 31;     // edit-box and popup keys: 30 characters and the zero
constexpr int kHistButtonSize = 32;  // the button key: 31 characters and the zero
constexpr int kHistEntrySize = 33;   // a history entry: 32 characters and the zero
constexpr int kHistValueSize = 34;   // the current value: 33 characters and the zero
constexpr int kPickPromptSize = 51;  // a pick prompt: 50 characters and the zero

struct hist_edit_data;
// Takes a value typed, chosen from the history or (without a dialog handle) the button's press. Answers the
// caller's status.
typedef int (*hist_value_fn)(ads_hdlg handle, hist_edit_data* record, const wchar_t* text, int enter, void* user);

struct hist_edit_data {
    wchar_t edit_key[kHistKeySize];
    wchar_t popup_key[kHistKeySize];      // empty: no popup
    wchar_t button_key[kHistButtonSize];  // empty: no button
    grow_array history;  // entries of wchar_t[kHistEntrySize]; entry 0 is the popup's title line, never applied
    wchar_t value[kHistValueSize];
    hist_value_fn callback;  // none: the text goes into the edit box and the value
    void* user_data;
};

// Kinds of a distance pick.
enum : std::int32_t { kPickPositive = 1, kPickAny = 2, kPickFine = 3 };

struct pick_request {
    std::int32_t kind;
    wchar_t prompt[kPickPromptSize];
    double* distance;
    void (*after_pick)(pick_request* request);  // may be none
};

// Shows the value and binds the edit box, the popup (which needs its title line) and the button; enables "accept"
// only with a value. 0, or -1 when a tile cannot be set.
int HistEditInstall(ads_hdlg handle, hist_edit_data* record, int focus);
// Tile actions; the client data is the record.
void HistEditOnEdit(ads_callback_packet* packet);
void HistEditOnPick(ads_callback_packet* packet);
void HistEditOnButton(ads_callback_packet* packet);
// Hands a value to the record's callback, or without one shows it and keeps it. The callback's answer, else 0.
int HistEditApply(hist_edit_data* record, ads_hdlg handle, const wchar_t* text, int enter);

// The pick callback of a distance field (data: a pick_request): asks by the request's kind, then calls its after-pick
// callback. Answers 0, so that the dialogs reopen.
int PickDistanceCallback(void* request);
// "\n<prompt> <current>: " for a distance without a base point; Enter and Escape keep the distance. Answer 0.
int PromptDistPositive(const wchar_t* prompt, double* distance);
int PromptDistAny(const wchar_t* prompt, double* distance);
int PromptDistFine(const wchar_t* prompt, double* distance);  // one more decimal shown
