// LINETYPE: "Load" from a .lin file, "Set" the current linetype.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ads/ads_hooks.h"
#include "commands/command_helpers.h"
#include "commands/host_commands.h"
#include "commands/linetype_file.h"
#include "core/paths.h"
#include "core/text.h"
#include "editor/typed_input.h"

namespace qx {

namespace {

std::optional<LinetypeDefinition> read_linetype(const std::wstring& path, const std::wstring& name) {
    std::ifstream in(to_path(path), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return parse_linetype(decode_text(bytes.str()), name);
}

db::Groups linetype_record(const LinetypeDefinition& lt) {
    double total = 0;
    for (double d : lt.dashes) total += std::abs(d);
    db::Groups data;
    data.emplace_back(2, lt.name.c_str());
    data.emplace_back(70, 0);
    data.emplace_back(3, lt.description.c_str());
    data.emplace_back(72, 65);
    data.emplace_back(73, static_cast<int>(lt.dashes.size()));
    data.emplace_back(40, total);
    for (double d : lt.dashes) {
        data.emplace_back(49, d);
        data.emplace_back(74, 0);
    }
    return data;
}

int load_linetype() {
    std::wstring name, file;
    int s = ask_text(L"\nEnter linetype(s) to load: ", L"", name);
    if (s != RTNORM || name.empty()) return s;
    if ((s = ask_text(L"\nEnter name of linetype file to search <acad.lin>: ", L"acad.lin", file)) != RTNORM) return s;
    std::wstring path = find_support_file(file);
    if (path.empty()) {
        acutPrintf(L"\nCannot find file %ls.", file.c_str());
        return RTERROR;
    }
    const auto lt = read_linetype(path, name);
    if (!lt) {
        acutPrintf(L"\nLinetype %ls not found in %ls.", name.c_str(), file.c_str());
        return RTERROR;
    }
    db::Database& d = db::current_database();
    if (const db::Handle existing = d.find_record(L"LTYPE", lt->name)) {
        std::wstring reload;
        const std::wstring prompt = L"\nLinetype " + lt->name + L" is already loaded.  Reload it? <Y>: ";
        acedInitGet(0, L"Yes No");
        ACHAR answer[kInputTextMax];
        s = acedGetKword(prompt.c_str(), answer);
        if (s == RTCAN) return RTCAN;
        if (s == RTNORM && std::wstring(answer) == L"No") return RTNORM;
        if (db::Object* o = d.modify(existing)) {
            o->data = linetype_record(*lt);
            db::add_subclass_markers(L"LTYPE", o->data);
        }
    } else {
        d.add_record(L"LTYPE", linetype_record(*lt));
    }
    acutPrintf(L"\nLinetype %ls loaded.", lt->name.c_str());
    return RTNORM;
}

}  // namespace

int linetype_command() {
    for (;;) {
        std::wstring option;
        const int s = ask_keyword(L"\nEnter an option [?/Create/Load/Set]: ", L"? Create Load Set", L"", option);
        if (s == RTNONE) return RTNORM;
        if (s != RTNORM) return s;
        if (option == L"Load") {
            const int l = load_linetype();
            if (l == RTCAN) return RTCAN;
        } else if (option == L"Set") {
            std::wstring name;
            if (ask_text(L"\nSpecify linetype name or [?] <BYLAYER>: ", L"BYLAYER", name) != RTNORM) return RTCAN;
            resbuf rb{};
            rb.restype = RTSTR;
            rb.resval.rstring = const_cast<ACHAR*>(name.c_str());
            if (acedSetVar(L"CELTYPE", &rb) != RTNORM) acutPrintf(L"\nLinetype %ls not found.", name.c_str());
        } else {
            acutPrintf(L"\nThis option is not available.");
        }
    }
}

}  // namespace qx
