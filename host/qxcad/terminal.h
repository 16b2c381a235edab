// The terminal of an interactive session: line editing and history, Escape and Ctrl-C cancelling the command.
#pragma once

namespace qx {

// When standard input is a terminal, reads typed lines through a line editor from now on (the prompt on screen is
// the transcript's last line), and makes Ctrl-C request a user break instead of ending the program. Nothing
// happens otherwise.
void start_terminal();
// Gives the terminal back as it was.
void stop_terminal();

}  // namespace qx
