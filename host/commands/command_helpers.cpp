#include "commands/command_helpers.h"

#include <cstdlib>
#include <filesystem>

#include "ads/ads_names.h"
#include "apps/modules.h"
#include "core/document.h"
#include "editor/input_queue.h"
#include "editor/selection_sets.h"
#include "editor/typed_input.h"

namespace qx {

Vec3 to_world(const ads_point p) { return ucs_to_world(current_ucs(), {p[0], p[1], p[2]}, false); }

Vec3 to_world_displacement(const Vec3& d) { return ucs_to_world(current_ucs(), d, true); }

int command_failed(const std::wstring& message) {
    acutPrintf(L"\n%ls", message.c_str());
    note_script_error(message);
    return RTERROR;
}

int not_made(const std::wstring& what) {
    const bool handles_left = db::current_database().has_handles(1);
    return command_failed(L"Cannot make the " + what + (handles_left ? L"." : L": the drawing has no handle left."));
}

db::Handle make_entity(resbuf* list) {
    RbPtr owned(list);
    if (!list || acdbEntMake(list) != RTNORM) {
        not_made(L"entity");
        return 0;
    }
    ads_name last;
    if (acdbEntLast(last) != RTNORM) return 0;
    return handle_of(last);
}

int select_objects(std::vector<db::Handle>& handles) {
    ads_name ss;
    const int s = acedSSGet(nullptr, nullptr, nullptr, nullptr, ss);
    if (s != RTNORM) return s;
    for (const EntityName& e : selection_set_members(ss)) {
        const ads_name n = {e[0], e[1]};
        handles.push_back(handle_of(n));
    }
    acedSSFree(ss);
    return RTNORM;
}

int ask_keyword(const wchar_t* prompt, const wchar_t* keywords, const std::wstring& fallback, std::wstring& answer) {
    acedInitGet(0, keywords);
    ACHAR text[kInputTextMax];
    const int status = acedGetKword(prompt, text);
    if (status == RTNONE && !fallback.empty()) {
        answer = fallback;
        return RTNORM;
    }
    if (status == RTNORM) answer = text;
    return status;
}

int ask_text(const wchar_t* prompt, const std::wstring& fallback, std::wstring& answer) {
    ACHAR text[kInputTextMax];
    const int status = acedGetString(1, prompt, text);
    if (status != RTNORM) return status;
    answer = text[0] ? std::wstring(text) : fallback;
    return RTNORM;
}

std::wstring find_support_file(const std::wstring& name) {
    ACHAR found[kPathTextMax];
    if (name.empty() || acedFindFile(name.c_str(), found) != RTNORM) return L"";
    return found;
}

int var_int(const wchar_t* name, int fallback) {
    resbuf rb{};
    if (acedGetVar(name, &rb) != RTNORM) return fallback;
    if (rb.restype == RTSHORT) return rb.resval.rint;
    if (rb.restype == RTSTR) std::free(rb.resval.rstring);
    return fallback;
}

}  // namespace qx
