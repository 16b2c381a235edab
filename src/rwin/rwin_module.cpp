// The library's exports, state, application object and sibling modules.
#include "rwin/rwin_module.h"

#include <algorithm>
#include <cwchar>

#include "environment.h"
#include "resources.h"
#include "rwin/rwin_dlg.h"
#include "rwin/rwin_open.h"
#include "text_conversion.h"

rwin_state g_rwin;
CRwinApp theApp;

namespace {

template <class F>
void Bind(F& slot, HMODULE module, const char* name) {
    slot = reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

std::wstring ProfileKey(const CRwinApp& app, const wchar_t* section) {
    return L"Software\\" + app.m_pszRegistryKey + L"\\" + app.m_pszAppName + L"\\" + (section ? section : L"");
}

}  // namespace

void ResetRwinModule() {
    if (g_rwin.resources) FreeLibrary(g_rwin.resources);
    g_rwin.resources = nullptr;
    g_rwin.unit_factor = 1;
}

BOOL CRwinApp::InitInstance() {
    SetRegistryKey(L"Zumaro\\Quavex 2000");
    return CWinApp::InitInstance();
}

int CRwinApp::ExitInstance() {
    ResetRwinModule();
    return CWinApp::ExitInstance();
}

void CRwinApp::EnsureProfileSection(const wchar_t* section) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, ProfileKey(*this, section).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, &disposition) == ERROR_SUCCESS)
        RegCloseKey(key);
}

void CRwinApp::ReadProfileValue(const wchar_t* section, const wchar_t* value_name, void* buffer, unsigned long size) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, ProfileKey(*this, section).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    DWORD type = 0, length = size;
    RegQueryValueExW(key, value_name, nullptr, &type, static_cast<LPBYTE>(buffer), &length);
    RegCloseKey(key);
}

int BindRwinSiblings() {
    rwin_siblings& s = g_rwin.siblings;
    if (!s.qxrwin_arx) s.qxrwin_arx = LoadLibraryW(L"QXRWIN.ARX");
    if (!s.qxrwin_arx) return 0;
    Bind(s.RWLIB_seznam, s.qxrwin_arx, "RWLIB_seznam");
    Bind(s.RWLIB_nazev, s.qxrwin_arx, "RWLIB_nazev");
    Bind(s.RWLIB_readOnly, s.qxrwin_arx, "RWLIB_readOnly");
    Bind(s.RWLIB_vymaz_vyrobce, s.qxrwin_arx, "RWLIB_vymaz_vyrobce");
    Bind(s.RWLIB_vymaz_nazev, s.qxrwin_arx, "RWLIB_vymaz_nazev");
    Bind(s.RWLIB_pridej_vyrobce, s.qxrwin_arx, "RWLIB_pridej_vyrobce");
    Bind(s.RWLIB_pridej_nazev, s.qxrwin_arx, "RWLIB_pridej_nazev");
    Bind(s.RWLIB_prejmenuj_vyrobce, s.qxrwin_arx, "RWLIB_prejmenuj_vyrobce");
    Bind(s.RWLIB_prejmenuj_nazev, s.qxrwin_arx, "RWLIB_prejmenuj_nazev");
    Bind(s.ZUIDENT_lisp_var_set, s.qxrwin_arx, "ZUIDENT_lisp_var_set");
    Bind(s.RWLIB_relrb, s.qxrwin_arx, "RWLIB_relrb");
    Bind(s.RWUCS_listUcs, s.qxrwin_arx, "RWUCS_listUcs");
    Bind(s.RWUCS_parUcs, s.qxrwin_arx, "RWUCS_parUcs");
    Bind(s.RWUCS_relrb, s.qxrwin_arx, "RWUCS_relrb");
    Bind(s.RWLIB_poradiVyrobce, s.qxrwin_arx, "RWLIB_poradiVyrobce");
    Bind(s.RWLIB_poradiNazvu, s.qxrwin_arx, "RWLIB_poradiNazvu");
    if (!s.qcads_arx) s.qcads_arx = LoadLibraryW(L"QCADS.ARX");
    if (!s.qcads_arx) return 0;
    Bind(s.qcads, s.qcads_arx, "qcads");
    // An entry the library calls must be there: a missing one would be called through a null pointer.
    const bool complete = s.RWLIB_seznam && s.RWLIB_nazev && s.RWLIB_vymaz_vyrobce && s.RWLIB_vymaz_nazev &&
                          s.RWLIB_pridej_vyrobce && s.RWLIB_pridej_nazev && s.RWLIB_prejmenuj_vyrobce &&
                          s.RWLIB_prejmenuj_nazev && s.ZUIDENT_lisp_var_set && s.RWLIB_relrb && s.RWLIB_poradiVyrobce &&
                          s.RWLIB_poradiNazvu && s.qcads;
    return complete ? 1 : 0;
}

RwinResources::RwinResources() : previous_(AfxGetResourceHandle()) { AfxSetResourceHandle(g_rwin.resources); }
RwinResources::~RwinResources() { AfxSetResourceHandle(previous_); }

CRect ControlRect(const CWnd* dialog, int id) {
    CRect r;
    if (const CWnd* control = dialog->GetDlgItem(id)) {
        control->GetWindowRect(r);
        dialog->ScreenToClient(r);
    }
    return r;
}

std::wstring RwinString(int id) {
    wchar_t text[1024];
    LoadStringW(AfxGetResourceHandle(), static_cast<UINT>(id), text, 1024);
    return text;
}

bool IsLispSymbolSet(const wchar_t* symbol) {
    return g_rwin.siblings.ZUIDENT_lisp_var_set && g_rwin.siblings.ZUIDENT_lisp_var_set(symbol) != 0;
}

int ShowLanguageVariant(CWnd* dialog, int a_variant, int j_variant, int other_variant) {
    wchar_t letter[kStringSize] = L"";
    if (g_rwin.siblings.qcads) g_rwin.siblings.qcads(3, 509, letter);
    letter[kStringSize - 1] = L'\0';
    CharUpperW(letter);
    const int shown = std::wcscmp(letter, L"A") == 0   ? a_variant
                      : std::wcscmp(letter, L"J") == 0 ? j_variant
                                                       : other_variant;
    for (const int id : {a_variant, j_variant, other_variant})
        if (CWnd* button = dialog->GetDlgItem(id)) button->ShowWindow(id == shown ? SW_SHOW : SW_HIDE);
    return shown;
}

std::wstring HelpFilePath() {
    wchar_t folder[1024];
    const DWORD length = GetEnvironmentVariableW(L"QUAVEX_DIR", folder, 1024);
    if (length == 0 || length >= 1024) return L"";
    std::wstring path = folder;
    std::replace(path.begin(), path.end(), L'/', L'\\');
    if (path.back() != L'\\') path += L'\\';
    return path + L"QUAVEX.HLP";
}

int Dialog(rwin_data* block, const wchar_t* resource_path) {
    if (!block || !BindRwinSiblings()) return 0;
    HMODULE resources = resource_path ? LoadLibraryW(resource_path) : nullptr;
    if (!resources) return 0;
    if (g_rwin.resources) FreeLibrary(g_rwin.resources);
    g_rwin.resources = resources;
    RwinResources current;
    g_rwin.unit_factor = IsLispSymbolSet(L"QX_UNITS_M-MM") ? 1000 : 1;
    CRwinDlg dialog;
    dialog.Attach(block);
    const INT_PTR end = dialog.DoModal();
    const bool known = end == IDOK || end == IDCANCEL || (end >= 251 && end <= 263);
    const int result = known ? static_cast<int>(end) : 0;
    dialog.FinishBlock(result);
    return result;
}

int GetStrTbl(int id, wchar_t* out) {
    if (!out) return 1;
    RwinResources current;
    LoadStringW(AfxGetResourceHandle(), static_cast<UINT>(id), out, kStringSize);
    return 1;
}

int TypeOpen(wchar_t* code) {
    if (!code || !BindRwinSiblings()) return 0;
    RwinResources current;
    CRwinOpen editor;
    editor.code.assign(code, std::find(code, code + kTypeCodeSize - 1, L'\0'));
    if (editor.DoModal() != IDOK) return 0;
    std::copy(editor.code.begin(), editor.code.end(), code);
    code[editor.code.size()] = L'\0';
    return 1;
}
