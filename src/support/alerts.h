// How the system speaks to the user outside its own dialogs: an error or information message on the command line or
// in a small alert dialog, and yes/no or OK/back questions. The dialogs come from the product's common dialog file
// quavex.dcl, chosen by the width of the longer text.
#pragma once

#include <cstddef>

#include "dcl.h"

constexpr std::size_t kAnswerSize = 20;      // AskYesNo's answer: 19 characters and the zero
constexpr int kDialogTextMax = 75;           // text lines of the dialogs are cut to this for the width
constexpr std::size_t kDialogNameSize = 32;  // a dialog name of quavex.dcl with its suffixes

// The kinds of AskYesNo: the dialog and which button the preset answer is.
enum : short { kAskNoYes = 0, kAskYesNo = 1, kAskOkBack = 2, kAskBackOk = 3 };

// Shows a message and an optional second line: in the alert dialog when the LISP symbol QXERRJN is T, else on the
// command line. A second text that begins with a line break loses that one character.
int ShowError(const wchar_t* text, const wchar_t* second);
// An answer refused at one of the system's own prompts, which asks for it again: the reason is shown as ShowError
// shows it (also on the command line when the alert dialog shows it) and the host is told, so that a script giving the
// answer fails.
void RefuseAnswer(const wchar_t* text, const wchar_t* second);
// Shows the alert dialog qc_alert<width>[_2] with the header message 57; when the dialog cannot be shown the texts
// go to the command line. RTNORM.
int AlertDialog(const wchar_t* text, const wchar_t* second);
// Asks a question in a dialog when the LISP symbol qx_dotaz_yn is set, else takes the preset answer. Answers the
// chosen button's text (message 6 or 7 of family 1, dictionary 1) upper-cased, in a module-global buffer.
const wchar_t* AskYesNo(short type, const wchar_t* text, const wchar_t* second, const wchar_t* header);
// The same question asked in its dialog whatever qx_dotaz_yn says: for a question that follows the user's own click
// (Delete), where the preset answer would make the button do nothing. The preset answer only when the dialog cannot
// be shown.
const wchar_t* AskYesNoAlways(short type, const wchar_t* text, const wchar_t* second, const wchar_t* header);
// A tile action that ends the dialog with the tile's client value.
void DoneDialogCallback(ads_callback_packet* packet);
// Completes a base name with the width suffix "20", "40", "60" or "75" of the longer text (each cut to 75) and "_2"
// when there is a second text (null or empty: none); the width goes to *width. Answers the name.
wchar_t* JGetDialogName(wchar_t* name, std::size_t size, const wchar_t* text, const wchar_t* second, int* width);
template <std::size_t N>
wchar_t* JGetDialogName(wchar_t (&name)[N], const wchar_t* text, const wchar_t* second, int* width) {
    return JGetDialogName(name, N, text, second, width);
}
// Fits a text to n columns in place: mode 0 centred and filled, 1 indented as the dialogs show it (the end of a long
// text kept), 2 left-aligned and filled. The buffer holds at least n + 1 characters. Null for another mode.
wchar_t* FitText(wchar_t* text, int n, int mode);
