// The entry skeleton: turns a module's three tables into a host application. It answers the host's application
// messages in acrxEntryPoint, adds the module's commands while the application is loaded, defines the module's
// LISP functions in every drawing, dispatches LISP calls to their handlers (checking the release stack after each),
// and defines "<module>_version". A module supplies only module_tables and the functions they point to.
#pragma once

#include <cstdint>

#include "ads.h"

// One LISP function; its row index is its function code. The table ends with a row whose name is null and whose
// handler is DefaultAppCallback.
struct lisp_func_table {
    const wchar_t* name;  // "c:" first makes it a command at the command line
    std::int32_t (*handler)();
};

// One ARX command; rows of a group stand together. The table ends with a row of nulls.
struct arx_command_table {
    const wchar_t* group;
    const wchar_t* global_name;
    const wchar_t* local_name;
    std::int32_t flags;
    void (*function)();
};

// Places of the application callbacks. Only the answer of APP_LOAD_DWG counts: 1 defines the LISP functions.
enum : int {
    APP_LOAD_DWG = 0,
    APP_UNLOAD_DWG = 1,
    APP_SAVE = 2,
    APP_QUIT = 3,
    APP_END = 4,
    APP_INIT = 5,
    APP_UNLOAD = 6,
    APP_CALLBACK_COUNT = 7,
};
using app_callback_table = std::int32_t (*[APP_CALLBACK_COUNT])();

struct module_tables {
    const wchar_t* module_name;  // base name of the module's file: its "_version" function is named after it
    const lisp_func_table* lisp_funcs;
    const arx_command_table* arx_commands;
    app_callback_table callbacks;
};

// Defined by the module.
extern const module_tables qx_module_tables;

// Limits, including the terminating zero.
constexpr int kModulePathSize = 260;
constexpr int kVersionNameSize = 32;  // a base name of at most 23 characters and "_version"
constexpr int kGroupNameSize = 100;

// The revision of the host interface the module is built for, answered by acrxGetApiVersion.
constexpr int kAcrxApiVersion = 1;

// The module's entry exports: the host's messages, the interface revision, and the host's runtime pointer, which
// the host hands over before the first message (kept; the host interface is reached by linking).
extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* app);
extern "C" __attribute__((visibility("default"))) int acrxGetApiVersion();
extern "C" __attribute__((visibility("default"))) void _SetacrxPtp(void* ptp);

std::int32_t InvokeLispFunc();
std::int32_t DefineLispFuncs();
std::int32_t UndefLispFuncs();
void RegisterCommandTable();
void RemoveCommandGroups();
void RememberModulePath();
std::int32_t VersionFunc();
std::int32_t DefaultAppCallback();

// For the command functions of the ARX command rows: runs the handler of the LISP row of that name and drops its
// answer (no release-stack check on this path).
void RunLispHandler(const wchar_t* lisp_name);
