// The entry skeleton of the modules built on the support library.
#include "support/entry_skeleton.h"

#include <cwchar>
#include <iterator>

#include "acedcmd.h"
#include "support/err.h"
#include "support/release_stack.h"
#include "text_conversion.h"

namespace {

constexpr std::int32_t kResultReady = 1;  // the LISP result is set
constexpr std::int32_t kResultError = 3;  // the call failed

wchar_t module_path[kModulePathSize];
wchar_t version_name[kVersionNameSize];
void* host_runtime = nullptr;
// The version texts the version function prints; they carry nothing in this system.
const wchar_t* const version_texts[3] = {L"", L"", L""};

int LispRowCount() {
    int n = 0;
    while (qx_module_tables.lisp_funcs && qx_module_tables.lisp_funcs[n].name) ++n;
    return n;
}

std::int32_t RunCallback(int place) {
    const auto callback = qx_module_tables.callbacks[place];
    return callback ? callback() : DefaultAppCallback();
}

// The file name of a path without drive, folders and extension.
void BaseName(const wchar_t* path, wchar_t* out, std::size_t size) {
    const wchar_t* start = path;
    for (const wchar_t* p = path; *p; ++p)
        if (*p == L'/' || *p == L'\\' || *p == L':') start = p + 1;
    const wchar_t* dot = std::wcsrchr(start, L'.');
    std::size_t n = dot ? static_cast<std::size_t>(dot - start) : std::wcslen(start);
    if (n > size - 1) n = size - 1;
    std::wmemcpy(out, start, n);
    out[n] = L'\0';
}

void BuildVersionName() {
    wchar_t base[kVersionNameSize - 8];
    BaseName(module_path, base, std::size(base));
    acutSPrintf(version_name, kVersionNameSize, L"%s_version", base);
}

}  // namespace

std::int32_t DefaultAppCallback() { return 1; }

void RememberModulePath() {
    if (module_path[0]) return;
    resbuf* loaded = acedArxLoaded();
    // The entry of this module: the host lists every loaded application, so the first entry may be another's.
    for (const resbuf* rb = loaded; rb; rb = rb->rbnext) {
        if (rb->restype != RTSTR || !rb->resval.rstring) continue;
        wchar_t base[kModulePathSize];
        BaseName(rb->resval.rstring, base, std::size(base));
        if (!qx_module_tables.module_name || lstrcmpiW(base, qx_module_tables.module_name) == 0) {
            acutSPrintf(module_path, kModulePathSize, L"%s", rb->resval.rstring);
            break;
        }
    }
    acutRelRb(loaded);
}

std::int32_t DefineLispFuncs() {
    const int rows = LispRowCount();
    for (int i = 0; i < rows; ++i) {
        if (acedDefun(qx_module_tables.lisp_funcs[i].name, static_cast<short>(i)) != RTNORM) return kResultError;
        if (acedRegFunc(InvokeLispFunc, i) != RTNORM) return kResultError;
    }
    BuildVersionName();
    if (acedDefun(version_name, static_cast<short>(rows)) != RTNORM) return kResultError;
    if (acedRegFunc(VersionFunc, rows) != RTNORM) return kResultError;
    return kResultReady;
}

std::int32_t UndefLispFuncs() {
    const int rows = LispRowCount();
    for (int i = 0; i < rows; ++i)
        if (acedUndef(qx_module_tables.lisp_funcs[i].name, static_cast<short>(i)) != RTNORM) return kResultError;
    BuildVersionName();
    return acedUndef(version_name, static_cast<short>(rows)) == RTNORM ? kResultReady : kResultError;
}

void RegisterCommandTable() {
    if (!acedRegCmds || !qx_module_tables.arx_commands) return;
    for (const arx_command_table* row = qx_module_tables.arx_commands; row->group; ++row)
        acedRegCmds->addCommand(row->group, row->global_name, row->local_name, row->flags, row->function, nullptr, -1,
                                nullptr, nullptr);
}

void RemoveCommandGroups() {
    if (!acedRegCmds || !qx_module_tables.arx_commands) return;
    wchar_t last_group[kGroupNameSize] = L"";
    for (const arx_command_table* row = qx_module_tables.arx_commands; row->group; ++row) {
        if (std::wcsncmp(row->group, last_group, kGroupNameSize - 1) == 0) continue;
        acutSPrintf(last_group, kGroupNameSize, L"%s", row->group);
        acedRegCmds->removeGroup(row->group);
    }
}

std::int32_t InvokeLispFunc() {
    const int code = acedGetFunCode();
    acedRetVoid();
    // The closing row (the code after the last) runs its harmless handler; a code outside the table is an error.
    if (code < 0 || code > LispRowCount()) return kResultError;
    const auto handler = qx_module_tables.lisp_funcs[code].handler;
    const std::int32_t answer = handler ? handler() : DefaultAppCallback();
    std::int32_t mapped = answer;
    if (answer == RTNORM)
        mapped = kResultReady;
    else if (answer == RTERROR || answer == RTCAN)
        mapped = kResultError;
    res_check();
    return mapped;
}

std::int32_t VersionFunc() {
    acutPrintf(L"%s\n", version_texts[0]);
    acutPrintf(L"%s\n", version_texts[1]);
    acutPrintf(L"%s", version_texts[2]);
    acedRetVoid();
    return 1;
}

void RunLispHandler(const wchar_t* lisp_name) {
    for (const lisp_func_table* row = qx_module_tables.lisp_funcs; row && row->name; ++row) {
        if (std::wcscmp(row->name, lisp_name) == 0) {
            row->handler();
            return;
        }
    }
}

int acrxGetApiVersion() { return kAcrxApiVersion; }

void _SetacrxPtp(void* ptp) { host_runtime = ptp; }

AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* app) {
    switch (msg) {
        case AcRx::kInitAppMsg:
            acrxUnlockApplication(app);
            RunCallback(APP_INIT);
            RegisterCommandTable();
            acrxRegisterAppMDIAware(app);
            break;
        case AcRx::kUnloadAppMsg:
            RunCallback(APP_UNLOAD);
            RemoveCommandGroups();
            break;
        case AcRx::kLoadDwgMsg:
            RememberModulePath();
            if (RunCallback(APP_LOAD_DWG) == 1) DefineLispFuncs();
            break;
        case AcRx::kUnloadDwgMsg:
            RunCallback(APP_UNLOAD_DWG);
            UndefLispFuncs();
            break;
        case AcRx::kInvkSubrMsg:
            InvokeLispFunc();
            break;
        case AcRx::kEndMsg:
            RunCallback(APP_END);
            break;
        case AcRx::kQuitMsg:
            RunCallback(APP_QUIT);
            break;
        case AcRx::kSaveMsg:
            RunCallback(APP_SAVE);
            break;
        default:
            break;
    }
    return AcRx::kRetOK;
}
