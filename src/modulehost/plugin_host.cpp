// The application object of ZuQxModule, its entry point, its command names and its commands.
#include "modulehost/plugin_host.h"

#include <cwchar>
#include <string>

#include "acedcmd.h"
#include "modulehost/entity_interface.h"
#include "resources.h"
#include "support/entry_skeleton.h"

CAppClass theApp;

namespace {

constexpr const wchar_t* kCommandGroup = L"QUAVEX_2D";

wchar_t* HeapCopy(const std::wstring& text) {
    auto* copy = new wchar_t[text.size() + 1];
    std::wmemcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

template <int Index>
void Command() {
    RunCommandHandler(Index);
}

const AcRxFunctionPtr kCommandFunctions[kCommandCount] = {Command<0>, Command<1>, Command<2>, Command<3>,
                                                          Command<4>, Command<5>, Command<6>, Command<7>,
                                                          Command<8>, Command<9>, Command<10>};

// The folder of this module's file, with its separator; false when the file name cannot be had.
bool ReadModuleFolder() {
    HMODULE self = nullptr;
    wchar_t path[kModuleFolderSize];
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&ReadModuleFolder), &self) ||
        GetModuleFileNameW(self, path, kModuleFolderSize) == 0)
        return false;
    wchar_t* cut = std::wcsrchr(path, L'\\');
    if (wchar_t* slash = std::wcsrchr(path, L'/'); !cut || (slash && slash > cut)) cut = slash;
    if (!cut) return false;
    cut[1] = L'\0';
    std::wcscpy(theApp.module_folder, path);
    return true;
}

}  // namespace

CAppClass::~CAppClass() {
    if (dictionary) FreeLibrary(dictionary);
    for (int i = 0; i < kCommandCount; ++i) {
        delete[] global_names[i];
        delete[] local_names[i];
    }
    delete collector;
    delete text_buffer;
    delete binary_buffer;
    acutRelRb(layer_record);
}

void GetDictionaryText(int id, wchar_t* text) {
    text[0] = L'\0';
    if (theApp.dictionary) LoadStringW(theApp.dictionary, id, text, kDictionaryTextSize);
}

bool LoadCommandNames() {
    if (theApp.global_names[0]) return true;
    if (!theApp.dictionary) {
        if (!ReadModuleFolder()) return false;
        const std::wstring path = std::wstring(theApp.module_folder) + L"ZuQxModuleDict.qxr";
        theApp.dictionary = LoadLibraryW(path.c_str());
        if (!theApp.dictionary) return false;
    }
    // Each name text holds the global name before its first comma and the local name after its last one.
    std::wstring global[kCommandCount], local[kCommandCount];
    for (int i = 0; i < kCommandCount; ++i) {
        wchar_t text[kDictionaryTextSize];
        GetDictionaryText(1000 + i, text);
        const std::wstring names = text;
        if (names.empty()) return false;  // a dictionary without the command names serves no command
        global[i] = names.substr(0, names.find(L','));
        local[i] = names.substr(names.rfind(L',') + 1);
    }
    for (int i = 0; i < kCommandCount; ++i) {
        theApp.global_names[i] = HeapCopy(global[i]);
        theApp.local_names[i] = HeapCopy(local[i]);
    }
    return true;
}

void RegisterCommands() {
    if (!LoadCommandNames()) return;
    for (int i = 0; i < kCommandCount; ++i) {
        const std::wstring global = std::wstring(theApp.global_names[i]) + L"x";
        const std::wstring local = std::wstring(theApp.local_names[i]) + L"x";
        acedRegCmds->addCommand(kCommandGroup, global.c_str(), local.c_str(), ACRX_CMD::kTransparent,
                                kCommandFunctions[i]);
    }
}

void RemoveCommands() {
    acedRegCmds->removeGroup(kCommandGroup);
    if (theApp.dictionary) FreeLibrary(theApp.dictionary);
    theApp.dictionary = nullptr;
}

void DefineLispCommands() {
    if (!LoadCommandNames()) return;
    for (short i = 0; i < kCommandCount; ++i) acedDefun((L"C:" + std::wstring(theApp.global_names[i])).c_str(), i);
}

void UndefineLispCommands() {
    for (short i = 0; i < kCommandCount; ++i) {
        if (theApp.global_names[i]) acedUndef((L"C:" + std::wstring(theApp.global_names[i])).c_str(), i);
    }
}

void DispatchLispCommand() {
    acedRetVoid();
    const int code = acedGetFunCode();
    if (code >= 0 && code < kCommandCount) RunCommandHandler(code);
}

// The revision of the host interface the module is built for, the same as every module of the product answers.
QX_EXPORT int acrxGetApiVersion() { return kAcrxApiVersion; }

QX_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet) {
    switch (message) {
        case AcRx::kInitAppMsg:
            acrxUnlockApplication(packet);
            acrxRegisterAppMDIAware(packet);
            RegisterCommands();
            break;
        case AcRx::kUnloadAppMsg:
            RemoveCommands();
            break;
        case AcRx::kLoadDwgMsg:
            DefineLispCommands();
            break;
        case AcRx::kUnloadDwgMsg:
            UndefineLispCommands();
            break;
        case AcRx::kInvkSubrMsg:
            DispatchLispCommand();
            break;
        default:
            break;
    }
    return AcRx::kRetOK;
}
