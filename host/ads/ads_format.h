// Wide formatting with the host's conventions: %s and %c take wide arguments, %hs, %hc, %S and %C narrow ones.
#pragma once

#include <cstdarg>
#include <string>

namespace qx {

std::wstring format_wide(const wchar_t* format, va_list args);
std::wstring format_wide(const wchar_t* format, ...);

// UTF-8 <-> wide, for terminal output and file names.
std::string to_utf8(const std::wstring& text);
std::wstring from_utf8(const std::string& text);

}  // namespace qx
