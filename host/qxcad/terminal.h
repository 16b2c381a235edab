// The terminal of an interactive session: line editing and history, Escape and Ctrl-C cancelling the command, Ctrl-D
// ending the input.
#pragma once

namespace qx {

// When standard input is a terminal, reads typed lines through a line editor from now on (the prompt on screen is
// the transcript's last line), and makes Ctrl-C request a user break instead of ending the program; answers true.
// Nothing happens otherwise.
bool start_terminal();
// Gives the terminal back as it was.
void stop_terminal();
// True once after the user ended the terminal's input with Ctrl-D; the terminal may be read again after it.
bool take_terminal_end();

}  // namespace qx
