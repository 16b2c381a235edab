// The nested dialog runner: every DCL dialog of the module runs through it. It keeps the open dialogs on a stack, so
// that a dialog opened from a tile action of another and every dialog below it can all be closed while the user picks
// in the drawing, and then be reopened, one over the other, where they stood.
//
// What a dialog writer supplies:
// - an init callback that sets every tile from the caller's record and binds the actions; it runs again at each
//   reopening, so tile actions write every value they accept into the record at once;
// - tile actions that take the dialog handle from their callback packet (a handle kept from an earlier opening is
//   stale after a pick);
// - an end callback that copies the results out and answers 0 (a negative answer fails the run); it is also called
//   with -2 when the stack is ended after a failed pick or by the host (a script's event failed). A nested dialog's
//   result comes only through its end callback, because after a pick the dialog ends inside the outermost run;
// - picks requested from a tile action with DlgHideForPick, the action returning at once. The pick callback runs with
//   every dialog closed, writes its result into the record named by its data and answers 0 to reopen the stack or a
//   negative value to end it. It opens no dialog through the runner itself: the stack still holds the closed dialogs.
#pragma once

#include <cstdint>

#include "dcl.h"
#include "support/grow_array.h"

constexpr int kDlgStackSize = 8;    // dialogs open at once
constexpr int kDlgNameSize = 31;    // a dialog name: 30 characters and the zero (a longer name is cut)
constexpr int kDlgTermStatus = -2;  // the status end callbacks get when the stack is ended, not closed

typedef int (*dlg_init_fn)(ads_hdlg handle, void* data);
typedef int (*dlg_end_fn)(int status, void* data);
typedef int (*dlg_pick_fn)(void* data);
typedef int (*dlg_end_hook_fn)(int depth, int status, void* data);

struct dialog_stack_entry {
    std::int32_t dcl_id;
    wchar_t name[kDlgNameSize];
    ads_hdlg* handle;  // the caller's variable, filled at each opening
    CLIENTFUNC default_callback;
    dlg_init_fn init;  // required
    void* init_data;
    dlg_end_fn end;  // may be none
    void* end_data;
    std::int32_t positioned;  // 1 once the runner has closed the dialog and kept its position
    std::int32_t x, y;
};

struct dlg_end_hook {
    dlg_end_hook_fn hook;
    void* data;
    std::int32_t depth;  // called when the dialog at this index or one below it ends
};

// Causes of a failed run, kept in the last-error number.
enum : int {
    kDlgErrStart = 1,        // ads_start_dialog did not answer RTNORM
    kDlgErrEndCallback = 2,  // an end callback answered below 0
    kDlgErrPick = 3,         // the pick callback answered below 0
    kDlgErrHost = 4,         // the host refused to open or to close a dialog
    kDlgErrInit = 5,         // an init callback answered below 0
    kDlgErrEndHook = 6,      // an end hook answered below 0
};

// A dialog's init or tile callback may keep its own handle here; DlgHideForPick closes through it when the stack
// entry's handle is refused.
extern ads_hdlg dlg_fallback_handle;

// Empties the stack, forgets a pending pick and the hooks, clears the last error. Commands call it before their
// top-level dialog, and the module at each per-drawing initialisation (part of ResetToolkitModule).
void DlgStackReset();
// Pushes a dialog and runs it. The outermost call answers the status with which the outermost dialog ended (1 OK,
// 0 cancel, or what a tile action passed to ads_done_dialog); a nested call answers 0, whether its dialog ended or the
// stack was closed for a pick; -1 when the stack is full (nothing changes) or the run failed.
int DlgRun(std::int32_t dcl_id, ads_hdlg* handle, const wchar_t* name, CLIENTFUNC default_callback, dlg_init_fn init,
           void* init_data, dlg_end_fn end, void* end_data);
// From a tile action of the top dialog: closes it with the status and has the pick callback run once every dialog is
// closed. 0, or -1 when the dialog cannot be closed (nothing is pending then).
int DlgHideForPick(int status, dlg_pick_fn pick, void* pick_data);
// Adds a hook called as each dialog from the one now on top downwards ends: hook(new depth, status, data). Answers 0.
int DlgAddEndHook(dlg_end_hook_fn hook, void* data);
// The cause of the last failed run (0 when none since the last reset).
int DlgLastError();
