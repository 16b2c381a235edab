// Module loading by name over dlopen, with the loaded modules kept in a table by file name. Resource libraries are
// read into memory instead.
#include "module_loading.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/paths.h"
#include "core/text.h"
#include "host_link.h"
#include "loaded_modules.h"

struct LoadedModule {
    std::string path;  // the file that was loaded
    std::wstring key;  // its file name, upper-cased
    void* library = nullptr;
    std::unique_ptr<const qxwin::ResourceFile> resources;
    int references = 0;
    bool foreign = false;  // loaded by someone else (the host); found by address, never unloaded here
};

namespace {

namespace fs = std::filesystem;

struct Loader {
    std::vector<std::unique_ptr<LoadedModule>> modules;
    std::wstring resource_error;
};

Loader& loader() {
    static Loader l;
    return l;
}

std::wstring FileKey(const std::wstring& name) {
    const auto slash = name.find_last_of(L"/\\");
    return qx::upper(slash == std::wstring::npos ? name : name.substr(slash + 1));
}

// The file in the folder whose name matches without regard to case; empty when there is none.
std::string FindInFolder(const fs::path& folder, const std::wstring& key) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (qx::upper(qx::from_path(it->path().filename())) == key && it->is_regular_file(ec))
            return it->path().string();
    }
    return {};
}

// The folder of this library: the platform libraries and the modules are built into one folder.
fs::path OwnFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&LoadLibraryW), &info) == 0 || !info.dli_fname) return {};
    return fs::absolute(fs::path(info.dli_fname)).parent_path();
}

std::string Locate(const std::wstring& name) {
    std::wstring path = name;
    std::replace(path.begin(), path.end(), L'\\', L'/');
    const std::wstring key = FileKey(path);
    const auto slash = path.find_last_of(L'/');
    if (slash != std::wstring::npos) return FindInFolder(qx::to_path(path.substr(0, slash + 1)), key);
    if (std::string found = FindInFolder(OwnFolder(), key); !found.empty()) return found;
    return FindInFolder(fs::current_path(), key);
}

LoadedModule* FindLoaded(const std::wstring& name) {
    const bool bare = name.find_first_of(L"/\\") == std::wstring::npos;
    const std::wstring key = FileKey(name);
    const std::string path = bare ? std::string() : Locate(name);
    for (const auto& m : loader().modules) {
        if (m->foreign) continue;
        if (bare ? m->key == key : m->path == path) return m.get();
    }
    return nullptr;
}

LoadedModule* Known(HMODULE module) {
    for (const auto& m : loader().modules)
        if (m.get() == module) return m.get();
    return nullptr;
}

bool IsSharedLibrary(const std::string& path) {
    char head[4] = {};
    std::ifstream in(path, std::ios::binary);
    return in.read(head, 4) && std::string_view(head, 4) ==
                                   "\x7f"
                                   "ELF";
}

// Reads a resource library; null (with the reason printed) when it cannot be read.
std::unique_ptr<const qxwin::ResourceFile> ReadResources(const std::string& path) {
    std::wstring& error = loader().resource_error;
    const std::wstring name = qx::name_from_bytes(path);
    const auto bytes = qx::read_file_bytes(path);
    if (!bytes) {
        error = name + L": cannot be read";
    } else if (auto file = qxwin::parse_resource_file(*bytes, name, error)) {
        error.clear();
        return std::make_unique<const qxwin::ResourceFile>(std::move(*file));
    }
    qxwin::print_line(L"Resource library " + error);
    return nullptr;
}

}  // namespace

HMODULE LoadLibraryW(LPCWSTR name) {
    if (!name || !*name) return nullptr;
    if (LoadedModule* m = FindLoaded(name)) {
        ++m->references;
        return m;
    }
    const std::string path = Locate(name);
    if (path.empty()) return nullptr;
    auto module = std::make_unique<LoadedModule>();
    if (IsSharedLibrary(path)) {
        module->library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module->library) return nullptr;
    } else {
        module->resources = ReadResources(path);
        if (!module->resources) return nullptr;
    }
    module->path = path;
    module->key = FileKey(name);
    module->references = 1;
    loader().modules.push_back(std::move(module));
    return loader().modules.back().get();
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    LoadedModule* m = Known(module);
    if (!name || !m || !m->library) return nullptr;
    return reinterpret_cast<FARPROC>(dlsym(m->library, name));
}

BOOL FreeLibrary(HMODULE module) {
    auto& modules = loader().modules;
    const auto it = std::find_if(modules.begin(), modules.end(), [&](const auto& m) { return m.get() == module; });
    if (it == modules.end() || (*it)->foreign) return 0;
    if (--(*it)->references == 0) {
        if ((*it)->library) dlclose((*it)->library);
        modules.erase(it);
    }
    return 1;
}

HMODULE GetModuleHandleW(LPCWSTR name) { return name && *name ? FindLoaded(name) : nullptr; }

BOOL GetModuleHandleExW(DWORD flags, LPCWSTR name, HMODULE* module) {
    if (!module) return FALSE;
    *module = nullptr;
    if (!(flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS)) {
        *module = GetModuleHandleW(name);
        return *module ? TRUE : FALSE;
    }
    Dl_info info{};
    if (!name || dladdr(reinterpret_cast<const void*>(name), &info) == 0 || !info.dli_fname) return FALSE;
    std::error_code ec;
    const std::string path = fs::canonical(info.dli_fname, ec).string();
    if (ec) return FALSE;
    auto& modules = loader().modules;
    for (const auto& m : modules) {
        if (fs::equivalent(m->path, path, ec)) {
            *module = m.get();
            return TRUE;
        }
    }
    auto foreign = std::make_unique<LoadedModule>();
    foreign->path = path;
    foreign->key = FileKey(qx::name_from_bytes(path));
    foreign->foreign = true;
    modules.push_back(std::move(foreign));
    *module = modules.back().get();
    return TRUE;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR path, DWORD size) {
    if (!path || size == 0) return 0;
    std::string file;
    if (!module) {
        std::error_code ec;
        file = fs::read_symlink("/proc/self/exe", ec).string();
        if (ec) return 0;
    } else if (LoadedModule* m = Known(module)) {
        file = m->path;
    } else {
        return 0;
    }
    const std::wstring wide = qx::name_from_bytes(file);
    const DWORD n = std::min<DWORD>(static_cast<DWORD>(wide.size()), size - 1);
    std::copy_n(wide.begin(), n, path);
    path[n] = L'\0';
    return n;
}

namespace qxwin {

const ResourceFile* resources_of(HMODULE module) {
    LoadedModule* m = Known(module);
    return m ? m->resources.get() : nullptr;
}

const std::wstring& last_resource_error() { return loader().resource_error; }

}  // namespace qxwin
