// Small services behind the ADS calls that other host parts use directly.
#pragma once

#include <string>

namespace qx {

// Wildcard match with the host's syntax (# @ . * ? ~ [...] [~...] ` and , between alternatives).
bool wc_match(const std::wstring& text, const std::wstring& pattern, bool ignore_case);

std::wstring upper(std::wstring text);
bool equal_nocase(const std::wstring& a, const std::wstring& b);

}  // namespace qx
