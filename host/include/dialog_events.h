// Event lines for dialogs that are not DCL dialogs (the Windows layer's): the same words from the same input queue,
// shown at the terminal the same way as DCL dialogs.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace qx {

// The next event line for the running dialog `name`; when it will be typed at the terminal, `show()` is printed
// first, followed by "Dialog NAME: ". Comment lines are skipped; nullopt at the end of all input.
std::optional<std::wstring> next_dialog_event(const std::wstring& name, const std::function<std::wstring()>& show);
// True when the event line last read was typed at the terminal.
bool dialog_event_from_terminal();
// An event line the dialog cannot take: printed on the command line; when it came from a script, the session
// counts as failed (qxcad ends with an error). Answers true when it came from a script.
bool report_dialog_event_error(const std::wstring& message);
// Help asked for from a Windows dialog: the command line says which topic of which file, and that no help file is
// installed; a dialog drawn again at the terminal shows it below itself.
void report_help_request(const std::wstring& file, const std::wstring& topic);

}  // namespace qx
