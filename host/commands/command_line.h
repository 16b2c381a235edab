// The command line: the "Command: " prompt, running host commands, module commands and "C:" LISP functions by
// name, LISP expressions, and acedCommand / acedCmd.
#pragma once

#include <string>
#include <vector>

namespace qx {

// A host command reads its input through the input functions and answers RTNORM when it ran to its end, RTCAN
// when it was cancelled and RTERROR when it failed.
struct HostCommand {
    const wchar_t* name;
    int (*run)();
};
// Every command of the host (defined with the commands).
const std::vector<HostCommand>& host_commands();

// Runs the command a name finds ("_", "." and "-" as the host reads them); an unknown name prints the host's
// message and answers RTERROR.
int run_command(const std::wstring& typed);

// Reads lines at the "Command: " prompt and runs them until the end of all input or the end of the session. Enter
// runs the last command again (a LISP expression is not repeated).
void run_command_line();

// QUIT and EXIT end the session: the command line returns. `discard_changes` when the user chose to drop the
// drawing's unsaved changes.
void end_session(bool discard_changes);
bool session_ended();
bool changes_discarded();

// The session's failure, if any: the input ended while a command still waited (the command's name).
bool input_ended_inside_command();
const std::wstring& command_at_end_of_input();
void reset_command_line();  // forgets the session's failure, its last command and its end

// True while a command runs (from the command line or acedCommand).
bool command_active();

}  // namespace qx
