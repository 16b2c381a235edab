// The release stack of the module: a growable array of entries with the grow step 20, freed when the module goes.
#include "support/release_stack.h"

#include <cstdlib>

#include "ads.h"
#include "support/err.h"
#include "support/grow_array.h"

namespace {

// Lives as long as the module: its block is given back when the module is unloaded.
struct ReleaseStack {
    grow_array entries{0, 0, 20, nullptr};
    ~ReleaseStack() { ArrayFree(&entries); }
};
ReleaseStack stack_of_module;
grow_array& res_stack = stack_of_module.entries;
void* null_pointer = nullptr;

res_entry* Entries() { return static_cast<res_entry*>(res_stack.data); }

}  // namespace

void* res_register(void* variable, std::int32_t type) {
    res_entry entry{static_cast<void**>(variable), type, 1};
    if (res_stack.count > 0) {
        const auto here = reinterpret_cast<std::intptr_t>(variable);
        const auto top = reinterpret_cast<std::intptr_t>(Entries()[res_stack.count - 1].variable);
        if (here - top <= 4 && top - here <= 4) {
            entry.mark = 0;
            ERR_AT(ERR_NORMAL, L"Resource releasing will fail under MSVC++ v1.10.");
        }
    }
    if (ArrayAdd(&res_stack, sizeof(res_entry), &entry) < 0) ERR_AT(ERR_FATAL, L"Low memory");
    if (type != RES_MEMORY && type != RES_RESBUF) ERR_AT(ERR_FATAL, L"Wrong resource type: %d", type);
    return &null_pointer;
}

void res_release() {
    if (res_stack.count == 0) {
        ERR_AT(ERR_FATAL, L"Releasing too much!");
        return;
    }
    while (res_stack.count > 0) {
        const res_entry entry = Entries()[res_stack.count - 1];
        if (entry.type == RES_MEMORY) {
            std::free(*entry.variable);
            *entry.variable = nullptr;
        } else if (entry.type == RES_RESBUF) {
            acutRelRb(static_cast<resbuf*>(*entry.variable));
            *entry.variable = nullptr;
        } else {
            ERR_AT(ERR_FATAL, L"Wrong resource type: %d", entry.type);
        }
        --res_stack.count;
        if (entry.mark == 1) break;
    }
}

void res_check() {
    if (res_stack.count > 0)
        ERR_AT(ERR_FATAL, L"Resources releasing failed, cur_resource = %u", static_cast<unsigned>(res_stack.count));
}

int res_count() { return res_stack.count; }

void ResetReleaseStack() { res_stack.count = 0; }
