#include "apps/session.h"

#include <filesystem>
#include <vector>

#include "ads.h"
#include "apps/document.h"
#include "core/file_writer.h"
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
    dcl::set_dialog_line_source([] { return next_dialog_event(dcl::top_dialog_name(), dcl::render_top_dialog); });
    dcl::set_dialog_line_from_terminal([] { return !last_input_from_script(); });
    dcl::set_dialog_message_sink([](const std::wstring& message) { print_note(L"\n" + message + L"\n"); });
    // A script's dialog event that fails ends the input: the dialogs and the command waiting on them are cancelled as
    // at its end, and the session goes on to its saves with the failure noted.
    dcl::set_dialog_failure_sink([](const std::wstring& message) {
        note_script_error(message + L" (the input after it was not read)");
        end_input();
    });
}

// At the terminal the dialog is drawn before each event, and what its last event brought to say (a refused event,
// a help request) is shown below it, where the user looks.
std::optional<std::wstring> next_dialog_event(const std::wstring& name, const std::function<std::wstring()>& show) {
    if (terminal_is_next()) {
        print_to_transcript(L"\n" + show());
        release_notes();
        print_to_transcript(L"\nDialog " + name + L": ");
    }
    std::optional<std::wstring> line = next_input_line();
    if (line && !last_input_from_script()) hold_notes();
    return line;
}

bool dialog_event_from_terminal() { return !last_input_from_script(); }

bool report_dialog_event_error(const std::wstring& message) {
    if (dialog_event_from_terminal()) {
        print_note(L"\n" + message + L"\n");
        return false;
    }
    dcl::fail_dialog_session(message);
    return true;
}

void report_help_request(const std::wstring& file, const std::wstring& topic) { print_note(help_note(file, topic)); }

namespace {
std::wstring g_output;
bool g_output_failed = false;
}  // namespace

void set_session_output(const std::wstring& path) {
    g_output = path;
    g_output_failed = false;
}

const std::wstring& session_output() { return g_output; }

bool session_saves_at_end() { return !g_output.empty() && !g_output_failed; }

void note_session_output_failed() { g_output_failed = true; }

namespace {

// The file a name reaches, so that two spellings of one file compare equal, also before the file exists: made
// absolute, the links it ends in followed (one pointing at no file yet too), its folders resolved.
std::filesystem::path reached_file(const std::wstring& name) {
    std::error_code ec;
    return std::filesystem::weakly_canonical(linked_file(std::filesystem::absolute(to_path(name), ec)), ec);
}

}  // namespace

std::wstring picture_over_drawing(const std::wstring& name, const std::wstring& opening) {
    const std::filesystem::path picture = reached_file(name);
    std::vector<std::wstring> drawings = {opening};
    for (const auto& doc : open_documents()) drawings.push_back(doc->path());
    const std::wstring output = g_output.empty() ? L"" : drawing_file_path(g_output);
    drawings.push_back(output);
    for (const std::wstring& drawing : drawings) {
        if (!drawing.empty() && reached_file(drawing) == picture)
            return L"The picture is not written: " + name + L" is the drawing " + drawing + L".";
    }
    if (const std::filesystem::path backup = backup_of(to_path(output));
        !backup.empty() && reached_file(from_path(backup)) == picture)
        return L"The picture is not written: " + name + L" is the backup of the drawing " + output + L".";
    return L"";
}

void load_startup_lisp() {
    ACHAR path[kPathTextMax];
    if (acedFindFile(kStartupLisp, path) != RTNORM) return;
    const auto bytes = read_file_bytes(to_path(path));
    bool error = !bytes;
    const std::wstring result = bytes ? lisp::evaluate_text(decode_text(*bytes), &error) : L"cannot read the file";
    if (error) print_to_transcript(L"\n" + std::wstring(path) + L": " + result);
}

}  // namespace qx
