#include "apps/session.h"

#include "ads.h"
#include "core/files.h"
#include "core/paths.h"
#include "core/text.h"
#include "dcl/dialog_runtime.h"
#include "dialog_events.h"
#include "editor/input_queue.h"
#include "editor/interactive_selection.h"
#include "editor/selection_sets.h"
#include "editor/transcript.h"
#include "lisp/evaluator.h"

namespace qx {

void start_session() {
    set_interactive_selection(select_interactively);
    // At the terminal the user sees the dialog before typing each event.
    dcl::set_dialog_line_source([] {
        if (terminal_is_next()) {
            print_to_transcript(L"\n" + dcl::render_top_dialog() + L"\nDialog " + dcl::top_dialog_name() + L": ");
        }
        return next_input_line();
    });
    dcl::set_dialog_line_from_terminal([] { return !last_input_from_script(); });
    dcl::set_dialog_message_sink([](const std::wstring& message) { print_to_transcript(L"\n" + message + L"\n"); });
}

std::optional<std::wstring> next_dialog_event(const std::wstring& name, const std::function<std::wstring()>& show) {
    if (terminal_is_next()) print_to_transcript(L"\n" + show() + L"\nDialog " + name + L": ");
    return next_input_line();
}

bool dialog_event_from_terminal() { return !last_input_from_script(); }

bool report_dialog_event_error(const std::wstring& message) {
    if (dialog_event_from_terminal()) {
        print_to_transcript(L"\n" + message + L"\n");
        return false;
    }
    dcl::fail_dialog_session(message);
    return true;
}

namespace {
std::wstring g_output;
}  // namespace

void set_session_output(const std::wstring& path) { g_output = path; }

const std::wstring& session_output() { return g_output; }

void load_startup_lisp() {
    ACHAR path[kPathTextMax];
    if (acedFindFile(kStartupLisp, path) != RTNORM) return;
    const auto bytes = read_file_bytes(to_path(path));
    bool error = !bytes;
    const std::wstring result = bytes ? lisp::evaluate_text(decode_text(*bytes), &error) : L"cannot read the file";
    if (error) print_to_transcript(L"\n" + std::wstring(path) + L": " + result);
}

}  // namespace qx
