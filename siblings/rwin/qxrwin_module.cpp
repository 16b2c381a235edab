// QXRWIN.ARX: the roof-window module as far as QXRWIN needs it. It keeps the manufacturer and product library
// (QXRWIN.DAT in the folder QXDAT) and answers the library entries and the query of LISP symbols that QXRWIN binds
// by name; and, as QXRWIN's caller, it owns a data block and opens the roof-window dialog on it with the command
// QXRWIN, or the opening-type editor with the LISP function (qxrwin_type "CODE").
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "ads.h"
#include "common/result_buffer_chain.h"
#include "module_loading.h"
#include "rwin/roof_window_caller.h"
#include "rwin/roof_window_library.h"
#include "text_conversion.h"
#include "wide_files.h"

#define QX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace qx::rwin;

// The library, read again when QXDAT names another file or the file's bytes changed; written back in the encoding
// it was read in.
struct LibraryFile {
    RoofWindowLibrary library;
    std::wstring path;
    std::optional<std::string> bytes;  // as last read or written
    text_encoding encoding;
};
LibraryFile g_file;

std::wstring library_path() {
    ACHAR folder[kPathTextMax] = L"";
    if (acedGetEnv(L"QXDAT", folder, kPathTextMax) != RTNORM || !folder[0]) return {};
    return std::wstring(folder) + L"/QXRWIN.DAT";
}

std::optional<std::string> read_bytes(const std::wstring& path) {
    std::FILE* file = path.empty() ? nullptr : _wfopen(path.c_str(), L"rb");
    if (!file) return std::nullopt;
    std::string bytes;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, n);
    std::fclose(file);
    return bytes;
}

RoofWindowLibrary& library() {
    const std::wstring path = library_path();
    std::optional<std::string> bytes = read_bytes(path);
    if (path == g_file.path && bytes == g_file.bytes) return g_file.library;
    g_file = LibraryFile{{}, path, std::move(bytes), {}};
    if (!g_file.bytes) return g_file.library;
    LibraryRead read = parse_library(DecodeText(*g_file.bytes, &g_file.encoding));
    for (const std::wstring& error : read.errors) acutPrintf(L"\nQXRWIN.DAT %ls", error.c_str());
    g_file.library = std::move(read.library);
    return g_file.library;
}

// Writes the library whole; a failure leaves the old file as it was and is reported by the writer, while the
// session keeps the change.
void save() {
    if (g_file.path.empty()) return;
    std::string bytes = EncodeText(format_library(g_file.library), g_file.encoding);
    if (WriteWholeFileW(g_file.path.c_str(), bytes.data(), bytes.size())) g_file.bytes = std::move(bytes);
}

// A chain of texts for the caller, who gives it back through RWLIB_relrb.
resbuf* text_chain(const std::vector<std::wstring>& texts) {
    resbuf* head = nullptr;
    resbuf** tail = &head;
    for (const std::wstring& text : texts) {
        *tail = acutBuildList(RTSTR, text.c_str(), 0);
        tail = &(*tail)->rbnext;
    }
    return head;
}

RoofWindowMaker* maker_named(const wchar_t* name) { return name ? find_maker(library(), name) : nullptr; }
bool changeable(const RoofWindowMaker* maker) { return maker && !maker->read_only; }

}  // namespace

// The library entries (QXRWIN binds them by name).

QX_EXPORT int RWLIB_seznam(int sort, resbuf** out) {
    if (!out) return 0;
    std::vector<std::wstring> texts;
    const RoofWindowLibrary& lib = library();
    for (size_t i : maker_order(lib, sort))
        texts.push_back(lib.makers[i].name + (lib.makers[i].read_only ? L"-" : L"+"));
    *out = text_chain(texts);
    return 1;
}

QX_EXPORT int RWLIB_nazev(int sort, const wchar_t* manufacturer, resbuf** out) {
    RoofWindowMaker* maker = maker_named(manufacturer);
    if (!maker || !out) return 0;
    std::vector<std::wstring> texts;
    for (size_t i : product_order(*maker, sort)) {
        const RoofWindowProduct& p = maker->products[i];
        texts.push_back(p.name);
        texts.insert(texts.end(), std::begin(p.sizes), std::end(p.sizes));
        texts.push_back(p.code);
    }
    *out = text_chain(texts);
    return 1;
}

QX_EXPORT void RWLIB_relrb(resbuf* chain) { acutRelRb(chain); }

QX_EXPORT int RWLIB_readOnly(const wchar_t* manufacturer) {
    const RoofWindowMaker* maker = maker_named(manufacturer);
    return maker && maker->read_only ? 1 : 0;
}

QX_EXPORT int RWLIB_pridej_vyrobce(const wchar_t* manufacturer) {
    if (!manufacturer || !*manufacturer || maker_named(manufacturer)) return 0;
    library().makers.push_back({manufacturer, false, {}});
    save();
    return 1;
}

QX_EXPORT int RWLIB_pridej_nazev(const wchar_t* manufacturer, const wchar_t* record) {
    RoofWindowMaker* maker = maker_named(manufacturer);
    auto product = record ? parse_product(record) : std::nullopt;
    if (!changeable(maker) || !product || find_product(*maker, product->name)) return 0;
    maker->products.push_back(std::move(*product));
    save();
    return 1;
}

QX_EXPORT int RWLIB_prejmenuj_vyrobce(const wchar_t* old_name, const wchar_t* new_name) {
    RoofWindowMaker* maker = maker_named(old_name);
    if (!changeable(maker) || !new_name || !*new_name) return 0;
    const RoofWindowMaker* other = maker_named(new_name);
    if (other && other != maker) return 0;
    maker->name = new_name;
    save();
    return 1;
}

QX_EXPORT int RWLIB_prejmenuj_nazev(const wchar_t* manufacturer, const wchar_t* old_name, const wchar_t* new_name) {
    RoofWindowMaker* maker = maker_named(manufacturer);
    if (!changeable(maker) || !old_name || !new_name || !*new_name) return 0;
    RoofWindowProduct* product = find_product(*maker, old_name);
    const RoofWindowProduct* other = find_product(*maker, new_name);
    if (!product || (other && other != product)) return 0;
    product->name = new_name;
    save();
    return 1;
}

QX_EXPORT int RWLIB_vymaz_vyrobce(const wchar_t* manufacturer) {
    RoofWindowMaker* maker = maker_named(manufacturer);
    if (!changeable(maker)) return 0;
    auto& makers = library().makers;
    makers.erase(makers.begin() + (maker - makers.data()));
    save();
    return 1;
}

QX_EXPORT int RWLIB_vymaz_nazev(const wchar_t* manufacturer, const wchar_t* name) {
    RoofWindowMaker* maker = maker_named(manufacturer);
    RoofWindowProduct* product = changeable(maker) && name ? find_product(*maker, name) : nullptr;
    if (!product) return 0;
    maker->products.erase(maker->products.begin() + (product - maker->products.data()));
    save();
    return 1;
}

QX_EXPORT int RWLIB_poradiVyrobce(const wchar_t* manufacturer) {
    const RoofWindowMaker* maker = maker_named(manufacturer);
    return maker ? static_cast<int>(maker - library().makers.data()) : -1;
}

QX_EXPORT int RWLIB_poradiNazvu(const wchar_t* manufacturer, const wchar_t* name) {
    RoofWindowMaker* maker = maker_named(manufacturer);
    const RoofWindowProduct* product = maker && name ? find_product(*maker, name) : nullptr;
    return product ? static_cast<int>(product - maker->products.data()) : -1;
}

// Whether the LISP symbol of the current drawing holds a value other than nil.
QX_EXPORT int ZUIDENT_lisp_var_set(const wchar_t* symbol) {
    resbuf* value = nullptr;
    if (!symbol || acedGetSym(symbol, &value) != RTNORM) return 0;
    const qx::RbChain owned(value);
    return value && value->restype != RTNIL ? 1 : 0;
}

QX_EXPORT int RWUCS_listUcs() { return 0; }
QX_EXPORT int RWUCS_parUcs() { return 0; }
QX_EXPORT int RWUCS_relrb() { return 0; }

// The module in the host: its command and LISP function in every drawing.

namespace {

struct Function {
    const wchar_t* name;
    int (*handler)();
};
const Function kFunctions[] = {{L"C:QXRWIN", roof_window_command}, {L"qxrwin_type", opening_type_function}};

void define_functions() {
    for (short code = 0; code < static_cast<short>(std::size(kFunctions)); ++code) {
        acedDefun(kFunctions[code].name, code);
        acedRegFunc(kFunctions[code].handler, code);
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* packet) {
    switch (msg) {
        case AcRx::kInitAppMsg:
            acrxUnlockApplication(packet);
            acrxRegisterAppMDIAware(packet);
            break;
        case AcRx::kLoadDwgMsg:
            define_functions();
            break;
        default:
            break;
    }
    return AcRx::kRetOK;
}
