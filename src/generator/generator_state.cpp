// The state of the generator module, which every pass of a run works on, and the run's progress display.
#include "generator/generator_state.h"

generator_module gen;

std::int32_t NameId(const std::wstring& name) {
    const auto [it, added] = gen.name_ids.try_emplace(name, static_cast<std::int32_t>(gen.names.size()));
    if (added) gen.names.push_back(name);
    return it->second;
}

const std::wstring& NameText(std::int32_t id) { return gen.names[id]; }

int ProgressTick() {
    if (acedUsrBrk()) {
        gen.user_break = true;
        return 0;
    }
    ++gen.progress;
    if (gen.progress == 0 || gen.progress - gen.last_shown >= 20) {
        gen.last_shown = gen.progress;
        acutPrintf(L"\r%ld", static_cast<long>(gen.progress));
    }
    return 1;
}
