// UNDO and U over the drawing's undo journal.
#include "ads/ads_hooks.h"
#include "commands/command_helpers.h"
#include "commands/host_commands.h"
#include "editor/typed_input.h"

namespace qx {

namespace {

// Takes back the last step and, at the command line, names the command it was; false when nothing was left.
bool take_back_and_tell(db::Database& d) {
    const bool in_command = d.command_open();
    const std::optional<std::wstring> name = d.take_back();
    if (!name) {
        if (!in_command) acutPrintf(L"\nEverything has been undone");
        return false;
    }
    if (!name->empty() && !in_command) acutPrintf(L"\n%ls", name->c_str());
    return true;
}

}  // namespace

int undo_command() {
    db::Database& d = db::current_database();
    acedInitGet(kInitNoZero | kInitNoNegative, L"Auto Control BEgin End Mark Back Group");
    int count = 1;
    const int s =
        acedGetInt(L"\nEnter the number of operations to undo or [Auto/Control/BEgin/End/Mark/Back] <1>: ", &count);
    if (s == RTCAN) return RTCAN;
    if (s == RTKWORD) {
        const std::wstring kw = last_input_text();
        if (kw == L"BEgin" || kw == L"Group") {
            d.begin_group(true);
        } else if (kw == L"End") {
            if (d.group_open()) d.end_group();
        } else if (kw == L"Mark") {
            d.add_mark();
        } else if (kw == L"Back") {
            if (d.back_to_mark() == 0) acutPrintf(L"\nEverything has been undone");
        } else {
            // Auto and Control take their one answer; this host keeps every change undoable.
            std::wstring ignored;
            const int a = ask_text(L"\nEnter an option: ", L"", ignored);
            if (a == RTCAN) return RTCAN;
        }
        return RTNORM;
    }
    if (s == RTNORM || s == RTNONE) {
        for (int i = 0; i < count; ++i) {
            if (!take_back_and_tell(d)) break;
        }
    }
    return RTNORM;
}

int u_command() {
    take_back_and_tell(db::current_database());
    return RTNORM;
}

// HANDLES: handles are always on in this host; the command takes its answer and changes nothing.
int handles_command() {
    std::wstring answer;
    const int s = ask_keyword(L"\nHandles are always on: [ON] <ON>: ", L"ON", L"ON", answer);
    return s == RTCAN ? RTCAN : RTNORM;
}

// DDLTYPE opens the linetype dialog in an interactive host; a session has none, so nothing changes.
int ddltype_command() { return RTNORM; }

}  // namespace qx
