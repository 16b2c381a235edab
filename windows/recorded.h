// What the Windows layer recorded, for tests and for the host's view of a dialog.
#pragma once

#include <string>
#include <vector>

#include "gdi.h"
#include "windows_types.h"

namespace qxwin {

struct MessageBoxCall {
    std::wstring text, caption;
    UINT type = 0;
    int answer = 0;
};
struct HelpCall {
    std::wstring file;
    UINT command = 0;
    std::uintptr_t data = 0;
};

// A tracked menu as its user saw it (one line per item) and the command chosen (0: dismissed).
struct TrackedMenu {
    std::vector<std::wstring> items;
    UINT chosen = 0;
};

const std::vector<MessageBoxCall>& message_boxes();
const std::vector<TrackedMenu>& tracked_menus();
const std::vector<UINT>& beeps();
const std::vector<HelpCall>& help_calls();

// The cursor set last (SetCursor), null for the arrow; every mouse move of the user starts with the arrow.
HCURSOR current_cursor();
// What the window's last paint drew; empty for a window that is gone.
std::vector<DrawOp> painting_of(HWND window);
// The dialog as the terminal shows it.
std::wstring render_dialog(HWND dialog);

// While on, the view of the innermost dialog is kept each time it waits for an event (tests read what a user saw).
void record_dialog_views(bool on);
const std::vector<std::wstring>& dialog_views();

// Forgets the logs and the current resource library (tests).
void reset_windows_layer();

}  // namespace qxwin
