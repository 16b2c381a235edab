// Selection sets: the host's table of open sets, names told apart from entity names, filters, and the entry
// points of the interactive modes that the editor provides.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ads_types.h"

namespace qx {

using EntityName = std::array<std::int64_t, 2>;

// Sets open at once (the host's limit).
constexpr int kMaxOpenSelectionSets = 128;

// Makes a new open set of these entities in this order (duplicates dropped) and remembers it as the previous
// selection. RTNORM with its name; RTERROR when the table is full or no entity is given.
int make_selection_set(const std::vector<EntityName>& entities, ads_name result);

// acedSSGet with an interactive mode (nullptr, "W", "C", ":S", "I", picks ...) asks this hook for the entities the
// user selected. It answers RTNORM with the entities, RTCAN on Escape, or another status that acedSSGet answers.
// The filter is applied by acedSSGet afterwards; an empty selection answers RTERROR.
using InteractiveSelection =
    std::function<int(const wchar_t* mode, const void* pt1, const void* pt2, std::vector<EntityName>& selected)>;
void set_interactive_selection(InteractiveSelection hook);

bool is_selection_set_name(const ads_name name);
int open_selection_set_count();
// The members of an open set; empty for a name that is not an open set.
std::vector<EntityName> selection_set_members(const ads_name ss);
// Frees every open set (a test's clean start).
void free_all_selection_sets();

}  // namespace qx
