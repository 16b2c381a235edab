// Small services behind the ADS calls that other host parts use directly.
#pragma once

#include <string>

#include "core/text.h"

namespace qx {

// Wildcard match with the host's syntax (# @ . * ? ~ [...] [~...] ` and , between alternatives).
bool wc_match(const std::wstring& text, const std::wstring& pattern, bool ignore_case);

}  // namespace qx
