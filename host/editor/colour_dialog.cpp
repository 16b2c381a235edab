// The host's colour dialog. Its events come from the input queue like a DCL dialog's: "color N" chooses colour N,
// "<esc>" or "cancel" (or the end of all input) cancels. A line the dialog cannot take is reported; at the terminal
// the user types again, while a script has gone wrong and the dialog is cancelled so that no later script line is
// taken as a colour.
#include <string>

#include "ads.h"
#include "core/text.h"
#include "editor/input_queue.h"
#include "editor/transcript.h"
#include "lisp/functions.h"

namespace qx {

namespace {

constexpr int kByBlock = 0;
constexpr int kByLayer = 256;

std::wstring trimmed(const std::wstring& s) {
    const auto first = s.find_first_not_of(L" \t\r");
    if (first == std::wstring::npos) return L"";
    return s.substr(first, s.find_last_not_of(L" \t\r") - first + 1);
}

// The colour a "color N" line chooses; -1 when the line is no such choice or N may not be chosen.
int chosen_colour(const std::wstring& line, bool allow_by_block_layer) {
    const auto space = line.find_first_of(L" \t");
    if (space == std::wstring::npos || lower(line.substr(0, space)) != L"color") return -1;
    const std::wstring number = trimmed(line.substr(space + 1));
    if (number.empty() || number.size() > 3 || number.find_first_not_of(L"0123456789") != std::wstring::npos) return -1;
    const int n = std::stoi(number);
    if (n > kByLayer) return -1;
    if ((n == kByBlock || n == kByLayer) && !allow_by_block_layer) return -1;
    return n;
}

std::wstring prompt(int colour, bool allow_by_block_layer) {
    return L"\nSelect Color <" + std::to_wstring(colour) + L">: color 1-255" +
           (allow_by_block_layer ? L", 0 BYBLOCK, 256 BYLAYER" : L"") + L", or cancel: ";
}

// (acad_colordlg colour [flag]): the chosen colour, nil when cancelled.
int colour_dialog_function() {
    const resbuf* args = acedGetArgs();
    if (!args || (args->restype != RTSHORT && args->restype != RTLONG)) return kFunctionError;
    const int colour = args->restype == RTSHORT ? args->resval.rint : args->resval.rlong;
    const resbuf* flag = args->rbnext;
    if (flag && flag->rbnext) return kFunctionError;
    int chosen = 0;
    const int status = acad_colordlg(colour, !flag || flag->restype != RTNIL, &chosen);
    if (status == RTNORM) acedRetInt(chosen);
    if (status == RTCAN) acedRetNil();
    return status == RTERROR ? kFunctionError : kFunctionResult;
}

// The host defines the LISP function when the library is loaded, before any module can look for it.
const bool g_defined = [] {
    define_host_function(L"acad_colordlg", colour_dialog_function);
    return true;
}();

}  // namespace

}  // namespace qx

int acad_colordlg(int colour, bool allow_by_block_layer, int* chosen) {
    if (!chosen || colour < qx::kByBlock || colour > qx::kByLayer) return RTERROR;
    for (;;) {
        if (qx::terminal_is_next()) qx::print_to_transcript(qx::prompt(colour, allow_by_block_layer));
        const std::optional<std::wstring> read = qx::next_input_line();
        if (!read) return RTCAN;
        const std::wstring line = qx::trimmed(*read);
        if (line.empty()) continue;
        const std::wstring verb = qx::lower(line);
        if (verb == L"<esc>" || verb == L"cancel") return RTCAN;
        const int n = qx::chosen_colour(line, allow_by_block_layer);
        if (n >= 0) {
            *chosen = n;
            return RTNORM;
        }
        qx::print_to_transcript(L"\nColor dialog: cannot take \"" + line + L"\"; expected color 1-255" +
                                (allow_by_block_layer ? L", 0 or 256" : L"") + L", or cancel\n");
        if (qx::last_input_from_script()) return RTCAN;
    }
}
