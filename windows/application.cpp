// Application objects of modules: started and ended by the loader, with their profile in the registry.
#include "application.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/text.h"

namespace {

namespace fs = std::filesystem;

struct Started {
    CWinApp* app;
    void* module;
};

struct Applications {
    std::vector<CWinApp*> unstarted;  // made since the last load finished
    std::vector<Started> started;
};

Applications& applications() {
    static Applications a;
    return a;
}

}  // namespace

CWinApp::CWinApp(LPCWSTR app_name) : m_pszAppName(app_name ? app_name : L"") {
    applications().unstarted.push_back(this);
}

CWinApp::~CWinApp() {
    auto& a = applications();
    std::erase(a.unstarted, this);
    std::erase_if(a.started, [this](const Started& s) { return s.app == this; });
}

BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return 0; }

void CWinApp::SetRegistryKey(LPCWSTR key) { m_pszRegistryKey = key ? key : L""; }

HKEY CWinApp::GetSectionKey(LPCWSTR section) {
    if (m_pszRegistryKey.empty() || !section) return nullptr;
    const std::wstring path = L"Software\\" + m_pszRegistryKey + L"\\" + m_pszAppName + L"\\" + section;
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &key, &disposition) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

UINT CWinApp::GetProfileInt(LPCWSTR section, LPCWSTR entry, int fallback) {
    HKEY key = GetSectionKey(section);
    if (!key) return static_cast<UINT>(fallback);
    std::uint32_t value = 0;  // REG_DWORD: four bytes
    DWORD type = 0, size = sizeof(value);
    const LSTATUS status = RegQueryValueExW(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_DWORD ? static_cast<UINT>(value) : static_cast<UINT>(fallback);
}

BOOL CWinApp::WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value) {
    HKEY key = GetSectionKey(section);
    if (!key) return FALSE;
    const auto data = static_cast<std::uint32_t>(value);
    const LSTATUS status = RegSetValueExW(key, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof(data));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

namespace qxwin {

BOOL start_new_applications(const std::string& path, void* module) {
    auto& a = applications();
    std::vector<CWinApp*> fresh;
    std::error_code ec;
    for (CWinApp* app : a.unstarted) {
        Dl_info info{};
        if (dladdr(app, &info) && info.dli_fname && fs::equivalent(info.dli_fname, path, ec)) fresh.push_back(app);
    }
    BOOL all = TRUE;
    for (CWinApp* app : fresh) {
        std::erase(a.unstarted, app);
        if (app->m_pszAppName.empty()) app->m_pszAppName = qx::from_utf8(fs::path(path).stem().string());
        a.started.push_back({app, module});
        if (!app->InitInstance()) all = FALSE;
    }
    return all;
}

void end_applications(void* module) {
    std::vector<CWinApp*> ending;
    for (const Started& s : applications().started)
        if (s.module == module) ending.push_back(s.app);
    for (CWinApp* app : ending) app->ExitInstance();
    std::erase_if(applications().started, [module](const Started& s) { return s.module == module; });
}

}  // namespace qxwin
