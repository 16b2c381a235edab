// Wide formatting with the host's conventions: %s and %c take wide arguments, %hs, %hc, %S and %C narrow ones.
#pragma once

#include <cstdarg>
#include <string>

namespace qx {

std::wstring format_wide(const wchar_t* format, va_list args);
std::wstring format_wide(const wchar_t* format, ...);

}  // namespace qx
