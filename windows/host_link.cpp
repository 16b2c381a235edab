#include "host_link.h"

#include "ads.h"

namespace qxwin {

void print_line(const std::wstring& text) { acutPrintf(L"\n%s\n", text.c_str()); }

}  // namespace qxwin
