// QXRWIN: the library's exports, its state (the units, the sibling modules bound by name, the current resource
// library), its application object with the registry profile, and what its dialogs share: strings of the resource
// library, the language variant of buttons and the query of the drawing's LISP symbols.
#pragma once

#include <string>

#include "ads_types.h"
#include "application.h"
#include "dialogs.h"
#include "module_loading.h"
#include "rwin/rwin_data.h"

// Entries of QXRWIN.ARX (the manufacturer and product library, the query of LISP symbols) and QCADS.ARX (messages).
struct rwin_siblings {
    HMODULE qxrwin_arx = nullptr;
    HMODULE qcads_arx = nullptr;
    int (*RWLIB_seznam)(int sort, resbuf** out) = nullptr;
    int (*RWLIB_nazev)(int sort, const wchar_t* manufacturer, resbuf** out) = nullptr;
    FARPROC RWLIB_readOnly = nullptr;
    int (*RWLIB_vymaz_vyrobce)(const wchar_t* manufacturer) = nullptr;
    int (*RWLIB_vymaz_nazev)(const wchar_t* manufacturer, const wchar_t* product) = nullptr;
    int (*RWLIB_pridej_vyrobce)(const wchar_t* manufacturer) = nullptr;
    int (*RWLIB_pridej_nazev)(const wchar_t* manufacturer, const wchar_t* record) = nullptr;
    int (*RWLIB_prejmenuj_vyrobce)(const wchar_t* old_name, const wchar_t* new_name) = nullptr;
    int (*RWLIB_prejmenuj_nazev)(const wchar_t* manufacturer, const wchar_t* old_name,
                                 const wchar_t* new_name) = nullptr;
    int (*ZUIDENT_lisp_var_set)(const wchar_t* symbol) = nullptr;
    void (*RWLIB_relrb)(resbuf* chain) = nullptr;
    FARPROC RWUCS_listUcs = nullptr;
    FARPROC RWUCS_parUcs = nullptr;
    FARPROC RWUCS_relrb = nullptr;
    int (*RWLIB_poradiVyrobce)(const wchar_t* manufacturer) = nullptr;
    int (*RWLIB_poradiNazvu)(const wchar_t* manufacturer, const wchar_t* product) = nullptr;
    int (*qcads)(int dictionary, int message, wchar_t* out) = nullptr;
};

struct rwin_state {
    int unit_factor = 1;  // 1: lengths in metres, 1000: millimetres
    rwin_siblings siblings;
    // The resource library of the last Dialog call, with a reference of its own until the next call replaces it.
    HMODULE resources = nullptr;
};
extern rwin_state g_rwin;
// Gives back the resource library and returns to the state of a freshly loaded library (the siblings stay bound).
void ResetRwinModule();

class CRwinApp : public CWinApp {
public:
    BOOL InitInstance() override;
    int ExitInstance() override;
    // Makes the profile's section key when it is missing.
    void EnsureProfileSection(const wchar_t* section);
    // Reads the value into the buffer of `size` bytes; a missing key or value leaves the buffer as it was.
    void ReadProfileValue(const wchar_t* section, const wchar_t* value_name, void* buffer, unsigned long size);
};
extern CRwinApp theApp;

extern "C" {
// Runs the roof-window dialog on the caller's block with the templates and strings of the resource library at
// `resource_path`: 0 failure, 1 OK, 2 Cancel, 251-255 an extra button, 256-263 a request to edit size list 1-8.
__attribute__((visibility("default"))) int Dialog(rwin_data* block, const wchar_t* resource_path);
// String `id` of the current resource library into `out` (at most kStringSize characters with the zero); 1.
__attribute__((visibility("default"))) int GetStrTbl(int id, wchar_t* out);
// The opening-type editor on the code in `out` (at most kTypeCodeSize characters with the zero): 1 after OK with
// the edited code in `out`, 0 after Cancel or a failure with `out` as it was.
__attribute__((visibility("default"))) int TypeOpen(wchar_t* code);
}

constexpr int kStringSize = 256;
constexpr int kTypeCodeSize = 11;

// Loads QXRWIN.ARX and QCADS.ARX once and binds their entries; 0 when a module or an entry the library calls is
// missing.
int BindRwinSiblings();

// Makes the library's resource library the current one while an export runs; the former one comes back after.
class RwinResources {
public:
    RwinResources();
    ~RwinResources();
    RwinResources(const RwinResources&) = delete;
    RwinResources& operator=(const RwinResources&) = delete;

private:
    HINSTANCE previous_;
};

// The rectangle of the dialog's control `id` in the dialog's client pixels.
CRect ControlRect(const CWnd* dialog, int id);
// String `id` of the current resource library ("" when it has none).
std::wstring RwinString(int id);
// Whether the LISP symbol is set in the current drawing (QXRWIN.ARX answers).
bool IsLispSymbolSet(const wchar_t* symbol);
// Shows the one of three language variants of a button that the installation's letter picks ("A" the first, "J"
// the second, any other the third) and hides the other two; answers the id shown.
int ShowLanguageVariant(CWnd* dialog, int a_variant, int j_variant, int other_variant);
// The help file QUAVEX.HLP in the folder QUAVEX_DIR; "" when the variable is not set.
std::wstring HelpFilePath();
