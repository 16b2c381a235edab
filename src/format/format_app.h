// The sheet-format plug-in: its application object (the module's folder and the host it runs in), the paths it
// builds and its resource library FORMAT.QXR.
#pragma once

#include <string>

#include "dialogs.h"
#include "windows_types.h"

constexpr int kPathSize = 260;

struct CFormatApp {
    bool lt_host = false;                    // the process is the LT edition's program
    bool standalone = false;                 // ZuQxModule called SetQx2000
    wchar_t module_folder[kPathSize] = L"";  // with its trailing separator; "" when it could not be found
    HICON icon = nullptr;                    // icon 107 of FORMAT.QXR
    HMODULE resources = nullptr;             // FORMAT.QXR while Set_formats runs
};

extern CFormatApp theApp;

// Whether the module folder was found when the module was loaded; without it the plug-in cannot run.
bool ModuleFolderFound();
// Module folder + name into `path` of `size` characters; false (and "") when they do not fit.
bool MakeModulePath(wchar_t* path, const wchar_t* name, int size);
// The host module whose interface is bound: the LT program, ZUQXMODULE.ARX (standalone) or QUAVEX2D.arx.
bool GetApiModulePath(wchar_t* path, int size);
// A data file (QXDAT) and a drawing (QXDWG), or through the edition host's GetProfilePath; false (and "") when the
// folder is not known or the path does not fit.
bool GetDataPath(wchar_t* path, const wchar_t* name, int size);
bool GetDrawingPath(wchar_t* path, const wchar_t* name, int size);
// A help file: in QUAVEX_DIR (standalone) or the module folder; cut to the size.
void GetHelpPath(wchar_t* path, const wchar_t* name, int size);

// Loads FORMAT.QXR from the module folder as the current resource library, with icon 107; false when it cannot be
// loaded. FreeFormatResources gives it back and restores the resource library that was current before.
bool LoadFormatResources();
void FreeFormatResources();
// String `id` of FORMAT.QXR ("" when it has none).
std::wstring FormatString(int id);
// String `id` in a message box captioned with string 3, with the warning icon (or the given type); the answer.
int ShowFormatMessage(CWnd* parent, int id, UINT type = 0);
