// Linetype definition files (.lin): a "*NAME,description" line, then the alignment letter and the dash lengths.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

// One linetype of a .lin file: its description and dash lengths (shapes and texts in brackets are left out).
struct LinetypeDefinition {
    std::wstring name, description;
    std::vector<double> dashes;
};

// The linetype of that name (found without regard to case) in the text of a .lin file.
std::optional<LinetypeDefinition> parse_linetype(std::wstring_view text, const std::wstring& name);

}  // namespace qx
