// The application object of a module written with the framework: one static instance per module. When the module is
// loaded with LoadLibraryW, its application's InitInstance runs (a FALSE answer makes the load fail); when its last
// reference is given back, ExitInstance runs before it is unloaded. The profile functions keep whole numbers in the
// registry under HKEY_CURRENT_USER "Software\" + registry key + "\" + application name + "\" + section.
#pragma once

#include <string>

#include "registry.h"
#include "windows_types.h"

class CWinApp {
public:
    // Without a name the application is named after its module's file without the extension.
    explicit CWinApp(LPCWSTR app_name = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance();
    virtual int ExitInstance();

    // Keeps the profile in the registry under "Software\" + key.
    void SetRegistryKey(LPCWSTR key);
    // The profile's value; `fallback` when the registry key is not set or the value is missing.
    UINT GetProfileInt(LPCWSTR section, LPCWSTR entry, int fallback);
    // FALSE when the registry key is not set or the value cannot be written.
    BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value);
    // The section's key, made when missing; null without a registry key. The caller closes it.
    HKEY GetSectionKey(LPCWSTR section);

    std::wstring m_pszAppName;
    std::wstring m_pszRegistryKey;
};

namespace qxwin {

// Runs InitInstance of the applications that live in the library file `path`, just loaded, naming those without a
// name after the file; FALSE when one refuses. Called by the loader.
BOOL start_new_applications(const std::string& path, void* module);
// Runs ExitInstance of the applications of the module. Called by the loader before a module is unloaded.
void end_applications(void* module);

}  // namespace qxwin
