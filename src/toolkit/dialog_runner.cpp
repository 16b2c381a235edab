// The nested dialog runner: the stack of open dialogs, closing it for a pick in the drawing and reopening it.
#include "toolkit/dialog_runner.h"

#include <cwchar>

ads_hdlg dlg_fallback_handle = nullptr;

namespace {

constexpr int kHookGrow = 5;

struct runner_state {
    dialog_stack_entry stack[kDlgStackSize];
    int depth;         // entries in use; the top dialog is entry depth - 1
    dlg_pick_fn pick;  // the pending pick, none when no pick is pending
    void* pick_data;
    grow_array hooks;  // dlg_end_hook
    int last_error;
};
runner_state runner{};

dlg_end_hook* Hooks() { return static_cast<dlg_end_hook*>(runner.hooks.data); }

void FreeHooks() {
    ArrayFree(&runner.hooks);
    runner.hooks.grow = kHookGrow;
}

int Failed(int error) {
    runner.last_error = error;
    return -1;
}

// Opens the dialog (where it stood when the runner closed it) and runs its init callback.
int DlgOpen(dialog_stack_entry& e) {
    const int status = e.positioned
                           ? ads_new_positioned_dialog(e.name, e.dcl_id, e.default_callback, e.x, e.y, e.handle)
                           : ads_new_dialog(e.name, e.dcl_id, e.default_callback, e.handle);
    if (status != RTNORM || !*e.handle) return Failed(kDlgErrHost);
    if (e.init(*e.handle, e.init_data) < 0) return Failed(kDlgErrInit);
    return 0;
}

// Closes the dialog with status 0 and keeps the position the host reports.
int DlgClosePositioned(dialog_stack_entry& e) {
    int x = 0, y = 0;
    if (ads_done_positioned_dialog(*e.handle, 0, &x, &y) != RTNORM) return Failed(kDlgErrHost);
    e.x = x;
    e.y = y;
    e.positioned = 1;
    return 0;
}

int DlgStart(ads_hdlg handle, int* status) {
    return ads_start_dialog(handle, status) == RTNORM ? 0 : Failed(kDlgErrStart);
}

// Calls the hooks of the dialogs at the depth and above, and lowers each by one.
int DlgRunEndHooks(int depth, int status) {
    bool failed = false;
    for (int i = 0; i < runner.hooks.count; ++i) {
        const dlg_end_hook hook = Hooks()[i];
        if (hook.depth < depth) continue;
        if (hook.hook(depth, status, hook.data) < 0) failed = true;
        if (i < runner.hooks.count) --Hooks()[i].depth;  // a hook may have run a dialog that emptied the array
    }
    return failed ? Failed(kDlgErrEndHook) : 0;
}

// The top dialog has ended: its end callback, then the pop and the hooks. The end callback's answer, or -1 when a
// hook failed.
int DlgEnd(int status) {
    const dialog_stack_entry& top = runner.stack[runner.depth - 1];
    const int answer = top.end ? top.end(status, top.end_data) : 0;
    --runner.depth;
    if (answer < 0) Failed(kDlgErrEndCallback);
    if (DlgRunEndHooks(runner.depth, status) < 0) return -1;
    return answer;
}

// Tells every dialog on the stack, innermost first, that the stack ends.
void DlgTermAll() {
    for (int i = runner.depth - 1; i >= 0; --i) {
        const dialog_stack_entry& e = runner.stack[i];
        if (e.end) e.end(kDlgTermStatus, e.end_data);
    }
}

int FailRun() {
    ads_term_dialog();
    FreeHooks();
    return -1;
}

// The outermost run also leaves the stack empty, so that the next command's dialog starts from the bottom.
int FailOutermostRun() {
    runner.depth = 0;
    runner.pick = nullptr;
    return FailRun();
}

// Runs the stack until its last dialog has ended, closing it for each pick and reopening it afterwards.
int RunOutermost() {
    runner.hooks.count = 0;
    int last = 0;
    for (;;) {
        for (int i = 0; i < runner.depth; ++i)
            if (DlgOpen(runner.stack[i]) < 0) return FailOutermostRun();
        runner.pick = nullptr;
        // From the top down: each dialog runs in turn, unless a pick is pending, which closes the rest.
        for (int i = runner.depth - 1; i >= 0; --i) {
            dialog_stack_entry& e = runner.stack[i];
            if (runner.pick) {
                if (DlgClosePositioned(e) < 0) return FailOutermostRun();
                continue;
            }
            int status = 0;
            if (DlgStart(*e.handle, &status) < 0) return FailOutermostRun();
            if (runner.pick) continue;
            if (status < 0) {
                // The host ended every dialog (a script's event failed): each hears that the stack ends.
                DlgTermAll();
                return FailOutermostRun();
            }
            if (DlgEnd(status) < 0) return FailOutermostRun();
            last = status;
        }
        if (!runner.pick) break;
        if (runner.pick(runner.pick_data) < 0) {
            DlgTermAll();
            Failed(kDlgErrPick);
            return FailOutermostRun();
        }
    }
    FreeHooks();
    return last;
}

// Runs a dialog opened from a tile action of the one below it. When a pick closed it, the dialog below is closed as
// well, which ends the tile action's dialog; the outermost run carries on with both.
int RunNested() {
    const int me = runner.depth - 1;
    dialog_stack_entry& e = runner.stack[me];
    int status = 0;
    if (DlgOpen(e) < 0 || DlgStart(*e.handle, &status) < 0) {
        // A dialog that did not run leaves the stack to its caller, which the failed run tells.
        --runner.depth;
        return FailRun();
    }
    if (runner.pick) return DlgClosePositioned(runner.stack[me - 1]) < 0 ? FailRun() : 0;
    if (status < 0) {
        // Every dialog was ended: this one hears that the stack ends, the ones below it when their runs return.
        if (e.end) e.end(kDlgTermStatus, e.end_data);
        --runner.depth;
        return FailRun();
    }
    if (DlgEnd(status) < 0) return FailRun();
    return 0;
}

}  // namespace

void DlgStackReset() {
    runner.depth = 0;
    runner.pick = nullptr;
    runner.pick_data = nullptr;
    runner.last_error = 0;
    FreeHooks();
    dlg_fallback_handle = nullptr;
}

int DlgRun(std::int32_t dcl_id, ads_hdlg* handle, const wchar_t* name, CLIENTFUNC default_callback, dlg_init_fn init,
           void* init_data, dlg_end_fn end, void* end_data) {
    if (runner.depth >= kDlgStackSize || !handle || !name || !init) return -1;
    dialog_stack_entry& e = runner.stack[runner.depth];
    e = dialog_stack_entry{};
    e.dcl_id = dcl_id;
    std::wcsncpy(e.name, name, kDlgNameSize - 1);
    e.name[kDlgNameSize - 1] = L'\0';
    e.handle = handle;
    e.default_callback = default_callback;
    e.init = init;
    e.init_data = init_data;
    e.end = end;
    e.end_data = end_data;
    ++runner.depth;
    return runner.depth == 1 ? RunOutermost() : RunNested();
}

int DlgHideForPick(int status, dlg_pick_fn pick, void* pick_data) {
    if (runner.depth == 0 || !pick) return -1;
    dialog_stack_entry& top = runner.stack[runner.depth - 1];
    int x = 0, y = 0;
    if (ads_done_positioned_dialog(*top.handle, status, &x, &y) != RTNORM) {
        *top.handle = dlg_fallback_handle;
        if (ads_done_positioned_dialog(*top.handle, status, &x, &y) != RTNORM) return Failed(kDlgErrHost);
    }
    top.x = x;
    top.y = y;
    top.positioned = 1;
    runner.pick = pick;
    runner.pick_data = pick_data;
    return 0;
}

int DlgAddEndHook(dlg_end_hook_fn hook, void* data) {
    const dlg_end_hook h{hook, data, runner.depth - 1};
    runner.hooks.grow = kHookGrow;
    return ArrayAdd(&runner.hooks, sizeof h, &h) < 0 ? -1 : 0;
}

int DlgLastError() { return runner.last_error; }
