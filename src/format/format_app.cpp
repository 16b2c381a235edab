// The plug-in's application object, its paths and resources.
#include "format/format_app.h"

#include <cwchar>

#include "environment.h"
#include "format/gl/gl_library.h"
#include "format/gl/gl_values.h"
#include "module_loading.h"
#include "resources.h"
#include "text_conversion.h"
#include "user_services.h"

CFormatApp theApp;

namespace {

using GetProfilePath_entry = void (*)(int kind, wchar_t* path, int size);

HINSTANCE previous_resources = nullptr;

// The module folder, found when the module is loaded: the LT edition's program folder when that program hosts the
// process, else the folder of this module's own file. Left "" when no file name can be had: Set_formats then
// answers -1, as a module whose initialisation failed.
bool FindModuleFolder() {
    wchar_t path[kPathSize], name[kPathSize];
    if (GetModuleFileNameW(nullptr, path, kPathSize) == 0) return false;
    GetFileNameFromPath(path, name, kPathSize);
    if (lstrcmpiW(name, L"QUAVEXLT.EXE") == 0) {
        theApp.lt_host = true;
    } else {
        HMODULE self = nullptr;
        if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                reinterpret_cast<LPCWSTR>(&theApp), &self) ||
            GetModuleFileNameW(self, path, kPathSize) == 0)
            return false;
    }
    const auto folder = static_cast<size_t>(GetFileNameFromPath(path, name, kPathSize)) - std::wcslen(name);
    std::wcsncpy(theApp.module_folder, path, folder);
    theApp.module_folder[folder] = L'\0';
    return true;
}

const bool kModuleFolderFound = FindModuleFolder();
// The OpenGL object library registers its classes after the application object is made.
ObjectGLModule gl_library;

// `folder` + `name` into `path`; false (and "") when the folder is not known or they do not fit.
bool JoinPath(wchar_t* path, const std::wstring& folder, const wchar_t* name, int size) {
    const std::wstring joined = folder + (name ? name : L"");
    if (!path || size <= 0 || folder.empty() || static_cast<int>(joined.size()) >= size) {
        if (path && size > 0) path[0] = L'\0';
        return false;
    }
    std::wcscpy(path, joined.c_str());
    return true;
}

std::wstring Environment(const wchar_t* name) {
    wchar_t value[kPathSize];
    const DWORD length = GetEnvironmentVariableW(name, value, kPathSize);
    return length > 0 && length < kPathSize ? value : L"";
}

// The folder of data (kind 0) or drawings (kind 1) with its trailing separator; "" when it is not known.
std::wstring HostFolder(int kind, const wchar_t* variable) {
    std::wstring folder;
    if (theApp.standalone) {
        folder = Environment(variable);
        if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
        return folder;
    }
    HMODULE host = GetModuleHandleW(L"QUAVEX2D.ARX");
    if (!host) host = GetModuleHandleW(L"QUAVEXLT.EXE");
    const auto get =
        reinterpret_cast<GetProfilePath_entry>(reinterpret_cast<void (*)()>(GetProcAddress(host, "GetProfilePath")));
    if (!get) return L"";
    wchar_t path[kPathSize] = L"";
    get(kind, path, kPathSize);
    path[kPathSize - 1] = L'\0';
    folder = path;
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
    return folder;
}

}  // namespace

bool ModuleFolderFound() { return kModuleFolderFound; }

bool MakeModulePath(wchar_t* path, const wchar_t* name, int size) {
    return theApp.module_folder[0] && JoinPath(path, theApp.module_folder, name, size);
}

bool GetApiModulePath(wchar_t* path, int size) {
    return MakeModulePath(path,
                          theApp.lt_host      ? L"QUAVEXLT.EXE"
                          : theApp.standalone ? L"ZUQXMODULE.ARX"
                                              : L"QUAVEX2D.arx",
                          size);
}

bool GetDataPath(wchar_t* path, const wchar_t* name, int size) {
    return JoinPath(path, HostFolder(0, L"QXDAT"), name, size);
}

bool GetDrawingPath(wchar_t* path, const wchar_t* name, int size) {
    return JoinPath(path, HostFolder(1, L"QXDWG"), name, size);
}

void GetHelpPath(wchar_t* path, const wchar_t* name, int size) {
    if (!path || size <= 0) return;
    std::wstring folder = theApp.module_folder;
    if (theApp.standalone) {
        folder = Environment(L"QUAVEX_DIR");
        if (folder.empty() || folder.back() != L'\\') folder += L'\\';
    }
    const std::wstring joined = folder + (name ? name : L"");
    std::wcsncpy(path, joined.c_str(), static_cast<size_t>(size - 1));
    path[size - 1] = L'\0';
}

bool LoadFormatResources() {
    wchar_t path[kPathSize];
    if (!MakeModulePath(path, L"FORMAT.QXR", kPathSize)) return false;
    theApp.resources = LoadLibraryW(path);
    if (!theApp.resources) return false;
    previous_resources = AfxGetResourceHandle();
    AfxSetResourceHandle(theApp.resources);
    theApp.icon = LoadIconW(theApp.resources, MAKEINTRESOURCEW(107));
    return true;
}

void FreeFormatResources() {
    if (!theApp.resources) return;
    AfxSetResourceHandle(previous_resources);
    FreeLibrary(theApp.resources);
    theApp.resources = nullptr;
    theApp.icon = nullptr;
}

std::wstring FormatString(int id) {
    wchar_t text[1024];
    LoadStringW(theApp.resources, static_cast<UINT>(id), text, 1024);
    return text;
}

int ShowFormatMessage(CWnd* parent, int id, UINT type) {
    const std::wstring text = FormatString(id), caption = FormatString(3);
    if (type == 0) type = MB_OK | MB_ICONWARNING;
    return parent ? parent->MessageBox(text.c_str(), caption.c_str(), type)
                  : MessageBoxW(nullptr, text.c_str(), caption.c_str(), type);
}
