// The host's input queue: every input the editor reads comes from here. Sources are stacked in order: the items
// that acedCommand passes (read first), then session scripts in the order given, then the terminal when it is on.
// One line is one input. When every source is used up the queue answers "end of input" and the waiting function
// answers RTCAN, so no loop can wait for ever.
//
// The dialog runtime reads its event lines through next_input_line() as well.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads_types.h"

namespace qx {

// One input: a typed line, or a value that acedCommand passed as it stands.
struct InputItem {
    enum class Kind { Line, Point, Real, Int, Entity, Pause };
    Kind kind = Kind::Line;
    std::wstring text;            // Line: the text as typed (without the line end)
    double point[3] = {0, 0, 0};  // Point: in the current UCS
    double real = 0;
    int integer = 0;
    std::int64_t entity[2] = {0, 0};
    bool from_terminal = false;
};

// Adds a session script's text (one input a line) after the scripts already queued.
void queue_script_text(const std::wstring& text, const std::wstring& name = L"");
// Adds a script file; answers false (nothing queued) when the file cannot be read. The file is UTF-8; other bytes
// are kept as file names keep them (core/paths.h), so that a name typed in any encoding finds its file.
bool queue_script_file(const std::wstring& path);
// Turns reading the terminal (standard input) on or off; it is read after every script.
void set_terminal_input(bool on);
// How a line is read at the terminal: the line typed without its end, "<esc>" for Escape, nullopt at the end of
// input. Standard input line by line unless set (qxcad sets a line editor when standard input is a terminal).
using TerminalReader = std::function<std::optional<std::string>()>;
void set_terminal_reader(TerminalReader reader);
// Forgets every queued input and the user-break flag (for tests and a new session).
void clear_input();

// The next input line for the dialog runtime and the command line: comment lines (";" first) are skipped, the
// text is given raw ("<esc>", "<break>" and empty lines as they stand). nullopt at the end of all input.
std::optional<std::wstring> next_input_line();

// The next input item (lines and values that acedCommand passed); comment lines skipped; nullopt at the end.
std::optional<InputItem> next_input_item();

// Items passed by acedCommand go in front of everything else until they are used; a frame marks where they end.
void push_command_items(std::vector<InputItem> items);
// True while items of the innermost acedCommand call remain unread.
bool command_items_pending();
// Ends the innermost acedCommand call's items; what remains of them is dropped.
void pop_command_items();

// Set while the command line reads a command or a LISP expression (not an answer to a command's prompt): the
// terminal keeps only these lines in its history.
void set_command_level_input(bool on);
bool command_level_input();

// True when the next line will be read from the terminal (no acedCommand item or script line is left).
bool terminal_is_next();

// True when the script line last read came from a script rather than the terminal (prompts echo script input).
bool last_input_from_script();

// Set when a read found no input left; the program tells a script that ended inside a command by it.
bool end_of_input_reached();
void reset_end_of_input();
// Where the last line came from: "SCRIPT line N", "terminal" (typed at the line editor) or "standard input".
std::wstring last_input_place();
// Drops the script lines not read yet and stops reading the terminal: every read from now on finds the end of input.
void end_input();

// Errors in script input: an unknown command, a refused answer or a LISP error, when the line came from a script
// (typing errors at the terminal are not counted). The session goes on as the host's does; the program's exit status
// tells them. The first is kept as "SCRIPT line N: what".
void note_script_error(const std::wstring& what);
int script_error_count();
const std::wstring& first_script_error();

// The user break: a "<break>" line at the head of the queue, or a break requested since, makes this answer true once
// (the line is taken).
bool take_user_break();
// Requests a user break (Ctrl-C); safe in a signal handler. When nothing takes it first, the next prompt is cancelled.
void request_user_break();

}  // namespace qx
