// The host's side of the dialog runtime: where dialog events come from, where errors go, and what the editor,
// the terminal and tests may read about the dialogs that are open.
//
// While a dialog runs, each input line is one event for the dialog on top:
//   set KEY VALUE      a user types VALUE into an edit box, slider, list (index) or radio cluster (button key)
//   click KEY          presses a button or image button, flips a toggle, selects a radio button
//   select KEY INDEX   selects an item of a list box or popup list
//   dclick KEY [INDEX | X,Y]   double click on a list item, image button or toggle
//   image KEY X,Y      clicks an image button at X,Y (tile pixels)
//   move X,Y           the user drags the dialog so that it stands at X,Y
//   cancel, <esc>      Escape
//   expect NAME        the dialog on top must be NAME
// Empty lines and lines starting with ';' are skipped. A line the dialog cannot take (unknown event or key, a
// disabled tile, another dialog on top, a value that the tile's action refuses with a message in the error tile) is
// reported and ends every open dialog; the session counts as failed.
// A line typed at the terminal is only reported, and the dialog waits for the next one.
// The end of input is Escape for every dialog still running; a dialog that stays open after it ends with DLGCANCEL.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dcl.h"

namespace qx::dcl {

// Where events come from while a dialog runs; std::nullopt at the end of input.
void set_dialog_line_source(std::function<std::optional<std::wstring>()> source);
// Tells whether the line just read was typed at the terminal (none set: every line comes from a script).
void set_dialog_line_from_terminal(std::function<bool()> from_terminal);
// Where the runtime reports a DCL file error or a dialog event it cannot take (stderr until set).
void set_dialog_message_sink(std::function<void(const std::wstring&)> sink);
// What the host does when a script's dialog event fails, once the failure is reported (given its text).
void set_dialog_failure_sink(std::function<void(const std::wstring&)> sink);

// True while an ads_start_dialog runs: drawing input and commands are refused then.
bool dialog_is_running();
// A script's event that a dialog of another kind (the Windows layer's) could not take: reported like a DCL event
// error, and the session counts as failed.
void fail_dialog_session(const std::wstring& message);
// The dialog on top as text: name and title, then each tile with kind, key, label, value, list items, image
// contents and "(disabled)". Empty when no dialog runs.
std::wstring render_top_dialog();
std::wstring top_dialog_name();

// What is drawn in an image tile, in call order; a fill over the whole tile replaces what was there.
struct ImageOp {
    enum class Kind { Vector, Fill, Slide };
    Kind kind;
    int x1, y1, x2, y2;  // vector: end points; fill and slide: x, y, width, height
    int color;           // vector and fill
    std::wstring slide;  // slide name
    // A slide's vectors in tile pixels, fitted into its rectangle; empty when the slide was not found.
    std::vector<ImageOp> parts = {};
    bool operator==(const ImageOp&) const = default;
};

// A tile's state as the user would see it.
struct TileView {
    std::wstring kind;
    std::wstring value;
    bool enabled = true;
    bool focused = false;
    bool selected = false;  // MODE_SETSEL
    std::vector<std::wstring> list;
    std::vector<ImageOp> image;
    int width = 0, height = 0;  // pixels
};
std::optional<TileView> inspect_tile(ads_hdlg hdlg, const std::wstring& key);
// Where an open dialog stands.
std::optional<std::pair<int, int>> dialog_position(ads_hdlg hdlg);

// Ends and forgets every dialog and loaded file (tests and new sessions).
void reset_dialogs();

}  // namespace qx::dcl
