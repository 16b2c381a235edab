#include "host_link.h"

#include "ads.h"
#include "editor/input_queue.h"

namespace qxwin {

void print_line(const std::wstring& text) { acutPrintf(L"\n%s\n", text.c_str()); }

void report_error(const std::wstring& text) {
    print_line(text);
    qx::note_script_error(text);
}

}  // namespace qxwin
