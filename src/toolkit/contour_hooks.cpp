// The application's side of the contour and region code, and its reset.
#include "support/err.h"
#include "support/messages.h"
#include "toolkit/contour.h"

namespace {

// The support library's error report, named by the source that reports.
void ReportError(int level, const wchar_t* source, const wchar_t* text) {
    err_file = source;
    err_line = 0;
    ErrShow(level, text);
}

const wchar_t* DictionaryMessage(int number) { return HGetMessage(2, static_cast<short>(number)); }
void PrintText(const wchar_t* text) { adsx_print_text(text); }
int HostUserBreak() { return acedUsrBrk(); }

constexpr contour_hooks kApplicationHooks = {ReportError, DictionaryMessage, PrintText, HostUserBreak, true};

}  // namespace

contour_hooks g_contour_hooks = kApplicationHooks;

void ResetContourHooks() { g_contour_hooks = kApplicationHooks; }
