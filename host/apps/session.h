// Starting the host's session: links the editor, the selection sets and the dialog runtime to the input queue.
#pragma once

#include <string>

namespace qx {

// Installs the interactive selection of acedSSGet and the dialog runtime's event source (the input queue).
// Safe to call more than once; the program and test fixtures call it before any input is read.
void start_session();

// The file the program saves the drawing to at the end of the session (its -o option); empty when none.
void set_session_output(const std::wstring& path);
const std::wstring& session_output();
// Whether the program saves the drawing at the end of the session, so that QUIT need not ask about unsaved changes:
// with -o, until a save there failed as the session ended at the terminal (the user then chooses again).
bool session_saves_at_end();
void note_session_output_failed();

// Why a picture may not be written to a file: the file is, by any spelling or link, the drawing of an open document,
// the one being opened (`opening`), the one the session saves to at its end or the backup that save keeps. Empty when
// it may be written.
std::wstring picture_over_drawing(const std::wstring& name, const std::wstring& opening = L"");

// The start-up LISP file of the host, found on the support path.
inline constexpr wchar_t kStartupLisp[] = L"qxcad.lsp";
// Loads the start-up LISP file into the current drawing (before the modules load, so that they find what it sets).
// An error in it is printed with the file's name; a missing file is no error.
void load_startup_lisp();

}  // namespace qx
