// Small services behind the ADS calls that other host parts use directly.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "core/text.h"

namespace qx {

// Wildcard match with the host's syntax (# @ . * ? ~ [...] [~...] ` and , between alternatives).
bool wc_match(const std::wstring& text, const std::wstring& pattern, bool ignore_case);

// A pattern taken apart once to match many texts as wc_match would: its alternatives without wildcards are looked
// up in a set, so that a list of thousands of names costs one look-up per text. Several patterns match a text when
// one of them does.
class WcPattern {
public:
    WcPattern(const std::wstring& pattern, bool ignore_case);
    WcPattern(const std::vector<std::wstring>& patterns, bool ignore_case);
    bool matches(const std::wstring& text) const;

private:
    bool ignore_case_;
    std::unordered_set<std::wstring> names_;
    std::vector<std::wstring> wildcards_;
};

}  // namespace qx
