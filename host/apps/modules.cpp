#include "apps/modules.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "ads.h"
#include "ads/ads_resbuf.h"
#include "apps/command_stack.h"
#include "core/document.h"
#include "core/paths.h"
#include "core/text.h"
#include "editor/typed_input.h"
#include "lisp/functions.h"

namespace qx {

namespace fs = std::filesystem;

namespace {

std::vector<std::unique_ptr<LoadedModule>>& modules() {
    static std::vector<std::unique_ptr<LoadedModule>> list;
    return list;
}

std::wstring& folder_override() {
    static std::wstring folder;
    return folder;
}

// Sends a message with the module as the one defining LISP functions, so acedDefun binds to it.
AcRx::AppRetCode send(LoadedModule& m, AcRx::AppMsgCode message, void* packet) {
    const void* before = defining_module();
    set_defining_module(&m);
    const AcRx::AppRetCode answer = m.entry(message, packet);
    set_defining_module(before);
    return answer;
}

LoadedModule* find_loaded(const std::wstring& name) {
    const std::wstring file = find_module_file(name);
    const std::wstring wanted = upper(from_path(to_path(name).filename()));
    for (auto& m : modules()) {
        if (!file.empty() && m->path == file) return m.get();
        const fs::path loaded = to_path(m->path);
        if (upper(from_path(loaded.filename())) == wanted || upper(from_path(loaded.stem())) == wanted) return m.get();
    }
    return nullptr;
}

void install_invoke_dispatcher() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // A LISP function without a handler of its own is run by the invoke message to its module.
    set_invoke_dispatcher([](const void* module, int) {
        for (auto& m : modules()) {
            if (m.get() == module) {
                const AcRx::AppRetCode answer = send(*m, AcRx::kInvkSubrMsg, nullptr);
                return answer == AcRx::kRetOK ? static_cast<int>(kFunctionResult) : static_cast<int>(answer);
            }
        }
        return static_cast<int>(kFunctionError);
    });
}

}  // namespace

std::wstring module_folder() {
    if (!folder_override().empty()) return folder_override();
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&module_folder), &info) && info.dli_fname) {
        return from_path(to_path(absolute_name(name_from_bytes(info.dli_fname))).parent_path());
    }
    return absolute_name(L".");
}

void set_module_folder(const std::wstring& folder) { folder_override() = folder; }

std::wstring find_module_file(const std::wstring& name) {
    if (name.empty()) return L"";
    std::error_code ec;
    if (fs::is_regular_file(to_path(name), ec)) return absolute_name(name);
    const fs::path wanted = to_path(name).filename();
    const bool has_extension = wanted.has_extension();
    for (const auto& entry : fs::directory_iterator(to_path(module_folder()), ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const fs::path file = entry.path().filename();
        if (same_name(from_path(file), from_path(wanted))) return from_path(entry.path());
        if (!has_extension && same_name(from_path(file.stem()), from_path(wanted)) &&
            same_name(from_path(file.extension()), L".ARX"))
            return from_path(entry.path());
    }
    return L"";
}

std::wstring load_module(const std::wstring& name) {
    install_invoke_dispatcher();
    const std::wstring file = find_module_file(name);
    if (file.empty()) return L"Module " + name + L" not found.";
    if (find_loaded(file)) return L"Module " + name + L" is already loaded.";
    void* handle = dlopen(name_to_bytes(file).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return L"Cannot load " + name + L": " + name_from_bytes(dlerror());
    auto entry = reinterpret_cast<AcRx::AppRetCode (*)(AcRx::AppMsgCode, void*)>(dlsym(handle, "acrxEntryPoint"));
    if (!entry) {
        dlclose(handle);
        return L"Module " + name + L" has no entry point.";
    }
    auto module = std::make_unique<LoadedModule>();
    module->path = file;
    module->handle = handle;
    module->entry = entry;
    LoadedModule& m = *module;
    modules().push_back(std::move(module));
    if (send(m, AcRx::kInitAppMsg, &m) != AcRx::kRetOK) {
        remove_module_commands(&m);
        undefine_module_functions(&m);
        dlclose(handle);
        modules().pop_back();
        return L"Module " + name + L" refused to initialise.";
    }
    Document& current = current_document();
    for (auto& doc : open_documents()) {
        set_current_document(*doc);
        send(m, AcRx::kLoadDwgMsg, doc.get());
    }
    set_current_document(current);
    return L"";
}

std::wstring unload_module(const std::wstring& name, bool force) {
    LoadedModule* m = find_loaded(name);
    if (!m) return L"Module " + name + L" is not loaded.";
    if (!m->unlocked && !force) return L"Module " + name + L" cannot be unloaded.";
    Document& current = current_document();
    for (auto& doc : open_documents()) {
        set_current_document(*doc);
        send(*m, AcRx::kUnloadDwgMsg, doc.get());
    }
    set_current_document(current);
    send(*m, AcRx::kUnloadAppMsg, m);
    remove_module_commands(m);
    undefine_module_functions(m);
    dlclose(m->handle);
    std::erase_if(modules(), [&](const auto& p) { return p.get() == m; });
    return L"";
}

void unload_all_modules() {
    while (!modules().empty()) unload_module(modules().back()->path, true);
}

std::vector<LoadedModule*> loaded_modules() {
    std::vector<LoadedModule*> list;
    for (auto& m : modules()) list.push_back(m.get());
    return list;
}

void send_to_modules(AcRx::AppMsgCode message, void* packet) {
    // A copy: a module may load or unload others while it handles the message.
    for (LoadedModule* m : loaded_modules()) send(*m, message, packet);
}

}  // namespace qx

using namespace qx;

int acedArxLoad(const ACHAR* module) {
    if (!module) return RTERROR;
    const std::wstring error = load_module(module);
    if (error.empty()) return RTNORM;
    acutPrintf(L"\n%ls", error.c_str());
    return RTERROR;
}

// The dynamic linker's load: a module loaded already counts as loaded, without a word.
int acrxLoadApp(const ACHAR* module, bool) {
    if (module && find_loaded(module)) return RTNORM;
    return acedArxLoad(module);
}

int acedArxUnload(const ACHAR* module) {
    if (!module) return RTERROR;
    const std::wstring error = unload_module(module);
    if (error.empty()) return RTNORM;
    acutPrintf(L"\n%ls", error.c_str());
    return RTERROR;
}

resbuf* acedArxLoaded() {
    RbBuilder list;
    for (LoadedModule* m : loaded_modules()) list.add(rb_string(RTSTR, m->path));
    return list.release();
}

bool acrxUnlockApplication(void* app) {
    for (LoadedModule* m : loaded_modules()) {
        if (m == app) m->unlocked = true;
    }
    return true;
}

bool acrxRegisterAppMDIAware(void* app) {
    for (LoadedModule* m : loaded_modules()) {
        if (m == app) m->mdi_aware = true;
    }
    return true;
}
