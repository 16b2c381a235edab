#include "commands/linetype_file.h"

#include <sstream>

#include "core/text.h"
#include "editor/typed_input.h"

namespace qx {

std::optional<LinetypeDefinition> parse_linetype(std::wstring_view text, const std::wstring& name) {
    std::wistringstream in{std::wstring(text)};
    std::wstring line;
    std::optional<LinetypeDefinition> found;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == L'\r' || line.back() == L' ')) line.pop_back();
        if (line.empty() || line[0] == L';') continue;
        if (line[0] == L'*') {
            if (found) return found;
            const auto comma = line.find(L',');
            const std::wstring n = trim(line.substr(1, comma == std::wstring::npos ? std::wstring::npos : comma - 1));
            if (same_name(n, name))
                found = LinetypeDefinition{n, comma == std::wstring::npos ? L"" : line.substr(comma + 1), {}};
        } else if (found && found->dashes.empty()) {
            std::wstringstream items(line);
            std::wstring item;
            bool first = true;
            while (std::getline(items, item, L',')) {
                item = trim(item);
                if (first) {  // the alignment letter
                    first = false;
                    continue;
                }
                if (item.empty() || item[0] == L'[') continue;
                if (auto v = parse_number(item)) found->dashes.push_back(*v);
            }
        }
    }
    return found;
}

}  // namespace qx
