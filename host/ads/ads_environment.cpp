// Environment values: set in the session with acedSetEnv, else from the process environment, else the defaults of
// the data folder's "environment" file (NAME=VALUE lines; a relative value is a path in the data folder).
// File search: absolute paths as given; otherwise the current folder, the drawing's folder, then the support path;
// the user's copy of a file of the installed data folder before the installed one.
#include "ads/ads_environment.h"

#include <filesystem>
#include <fstream>
#include <map>

#include "ads.h"
#include "ads/ads_format.h"
#include "ads/ads_services.h"
#include "core/files.h"
#include "core/paths.h"
#include "core/text.h"

namespace qx {

namespace fs = std::filesystem;

namespace {

struct Environment {
    std::map<std::wstring, std::wstring> session;                  // by upper-case name
    std::optional<std::map<std::wstring, std::wstring>> defaults;  // read once from defaults_folder
    std::wstring defaults_folder;
};

Environment& env() {
    static Environment e;
    return e;
}

const std::map<std::wstring, std::wstring>& defaults() {
    Environment& e = env();
    const std::wstring data = data_folder();
    if (e.defaults && e.defaults_folder == data) return *e.defaults;
    e.defaults.emplace();
    e.defaults_folder = data;
    const auto file = find_path_nocase(data + L"/environment");
    if (!file) return *e.defaults;
    std::ifstream in(to_path(*file));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto eq = line.find('=');
        if (line.empty() || line[0] == ';' || line[0] == '#' || eq == std::string::npos) continue;
        std::wstring name = upper(from_utf8(line.substr(0, eq)));
        std::wstring value = slashes(name_from_bytes(line.substr(eq + 1)));
        if (value.empty() || value == L".")
            value = data;
        else if (value[0] != L'/')
            value = data + L"/" + value;
        (*e.defaults)[name] = value;
    }
    return *e.defaults;
}

std::optional<std::wstring> lookup(const std::wstring& name) {
    const std::wstring key = upper(name);
    const auto& session = env().session;
    if (auto it = session.find(key); it != session.end()) return it->second;
    if (const char* value = std::getenv(to_utf8(name).c_str())) return name_from_bytes(value);
    if (const char* value = std::getenv(to_utf8(key).c_str())) return name_from_bytes(value);
    const auto& d = defaults();
    if (auto it = d.find(key); it != d.end()) return it->second;
    return std::nullopt;
}

int copy_out(const std::wstring& s, ACHAR* out, std::size_t size) {
    if (!out || size == 0) return RTERROR;
    if (s.size() >= size) return RTERROR;  // a path that does not fit is not cut: it would name another file
    s.copy(out, s.size());
    out[s.size()] = L'\0';
    return RTNORM;
}

std::wstring drawing_folder() {
    resbuf rb{};
    if (acedGetVar(L"DWGPREFIX", &rb) != RTNORM) return L"";
    std::wstring folder = rb.resval.rstring;
    std::free(rb.resval.rstring);
    return folder;
}

}  // namespace

void reset_environment() {
    env().session.clear();
    env().defaults.reset();
}

}  // namespace qx

int acedGetEnv(const ACHAR* name, ACHAR* value, std::size_t size) {
    if (!name || !*name) return RTERROR;
    const auto v = qx::lookup(name);
    if (!v) return RTERROR;
    return qx::copy_out(*v, value, size);
}

int acedGetEnv(const ACHAR* name, ACHAR* value) { return acedGetEnv(name, value, kPathTextMax); }

int acedSetEnv(const ACHAR* name, const ACHAR* value) {
    if (!name || !*name || !value) return RTERROR;
    qx::env().session[qx::upper(name)] = value;
    return RTNORM;
}

int acedFindFile(const ACHAR* name, ACHAR* result, std::size_t size) {
    if (!name || !*name || !result) return RTERROR;
    const std::wstring n = qx::slashes(name);
    std::vector<std::wstring> candidates;
    if (n[0] == L'/') {
        candidates.push_back(n);
    } else {
        candidates.push_back(n);  // the current folder
        const std::wstring dwg = qx::drawing_folder();
        if (!dwg.empty()) candidates.push_back(qx::slashes(dwg) + (dwg.back() == L'/' ? L"" : L"/") + n);
        for (const std::wstring& folder : qx::support_path()) candidates.push_back(folder + L"/" + n);
    }
    for (const std::wstring& c : candidates) {
        // The user's own copy of a file of the installed data folder comes first.
        const auto found = qx::find_path_nocase(qx::file_to_read(c));
        std::error_code ec;
        if (found && qx::fs::is_regular_file(qx::to_path(*found), ec)) {
            std::wstring full = *found;
            if (full[0] != L'/') full = qx::from_path(qx::to_path(qx::absolute_name(full)).lexically_normal());
            return qx::copy_out(full, result, size);
        }
    }
    return RTERROR;
}

int acedFindFile(const ACHAR* name, ACHAR* result) { return acedFindFile(name, result, kPathTextMax); }
