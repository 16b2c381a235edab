#include "apps/command_stack.h"

#include <algorithm>

#include "core/text.h"
#include "editor/typed_input.h"
#include "lisp/functions.h"

namespace qx {

namespace {

std::vector<RegisteredCommand>& table() {
    static std::vector<RegisteredCommand> commands;
    return commands;
}

bool name_taken(const std::wstring& name) {
    if (name.empty()) return false;
    return std::any_of(table().begin(), table().end(), [&](const RegisteredCommand& c) {
        return same_name(c.global_name, name) || same_name(c.local_name, name);
    });
}

}  // namespace

CommandName split_command_name(const std::wstring& typed) {
    CommandName result;
    size_t i = 0;
    for (; i < typed.size() && (typed[i] == L'_' || typed[i] == L'.'); ++i) {
        if (typed[i] == L'_') result.global = true;
        if (typed[i] == L'.') result.builtin = true;
    }
    result.name = trim(typed.substr(i));
    return result;
}

std::optional<RegisteredCommand> find_registered_command(const CommandName& name) {
    if (name.name.empty()) return std::nullopt;
    for (const auto& c : table()) {
        if (same_name(c.global_name, name.name)) return c;
    }
    if (!name.global) {
        for (const auto& c : table()) {
            if (same_name(c.local_name, name.name)) return c;
        }
    }
    return std::nullopt;
}

std::vector<RegisteredCommand> registered_commands() { return table(); }

void remove_module_commands(const void* module) {
    std::erase_if(table(), [&](const RegisteredCommand& c) { return c.module == module; });
}

}  // namespace qx

using namespace qx;

namespace {
AcEdCommandStack g_stack;
}

AcEdCommandStack* acedRegCmds = &g_stack;

int AcEdCommandStack::addCommand(const ACHAR* group, const ACHAR* global_name, const ACHAR* local_name, int flags,
                                 AcRxFunctionPtr function, void*, int, void*, void**) {
    if (!group || !global_name || !*global_name || !function) return 1;
    const std::wstring local = local_name && *local_name ? local_name : global_name;
    if (name_taken(global_name) || name_taken(local)) return 1;
    table().push_back({group, global_name, local, flags, function, defining_module()});
    return 0;
}

int AcEdCommandStack::removeCmd(const ACHAR* group, const ACHAR* global_name) {
    if (!group || !global_name) return 1;
    const auto removed = std::erase_if(table(), [&](const RegisteredCommand& c) {
        return same_name(c.group, group) && same_name(c.global_name, global_name);
    });
    return removed ? 0 : 1;
}

int AcEdCommandStack::removeGroup(const ACHAR* group) {
    if (!group) return 1;
    const auto removed = std::erase_if(table(), [&](const RegisteredCommand& c) { return same_name(c.group, group); });
    return removed ? 0 : 1;
}
