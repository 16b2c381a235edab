// A plug-in for the module host's tests, copied under the names of the plug-ins the commands load (TAGDOT.CRX,
// MAPKEY.CRX, MAPKEY_S.CRX, FORMAT.CRX). It binds the host module's exported interface by name from its own folder,
// logs its arguments and what the host collected for it on the command line ("[plugin] ..."), and makes entities and
// blocks through every exported function. With the LISP symbol qxtestplugin holding "cancel" an entry only puts the
// picked entities back (the binary replay) and makes nothing.
#include <dlfcn.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <string>

#include "ads.h"
#include "module_loading.h"
#include "modulehost/entity_interface.h"

namespace {

#define QX_BIND(name) const auto name = Bind<decltype(&::name)>(#name)

HMODULE g_host = nullptr;

// The plug-in gives its reference to the host module back when it is unloaded.
struct HostReference {
    ~HostReference() {
        if (g_host) FreeLibrary(g_host);
    }
} g_host_reference;

using Point = std::array<double, 3>;

// The host module beside this plug-in.
HMODULE HostModule() {
    if (g_host) return g_host;
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&HostModule), &info);
    const std::wstring folder = std::filesystem::path(info.dli_fname).parent_path().wstring();
    g_host = LoadLibraryW((folder + L"/ZUQXMODULE.ARX").c_str());
    return g_host;
}

template <class F>
F Bind(const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(HostModule(), name)));
}

void Log(const std::wstring& line) { acutPrintf(L"\n[plugin] %ls", line.c_str()); }

std::wstring Text(const resbuf* list, int code) {
    for (; list; list = list->rbnext)
        if (list->restype == code && list->resval.rstring) return list->resval.rstring;
    return L"";
}

const resbuf* Item(const resbuf* list, int code) {
    for (; list; list = list->rbnext)
        if (list->restype == code) return list;
    return nullptr;
}

std::wstring Number(double x) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%g", x);
    return text;
}

bool Cancelled() {
    resbuf* value = nullptr;
    const bool cancel = acedGetSym(L"qxtestplugin", &value) == RTNORM && value && value->restype == RTSTR &&
                        std::wcscmp(value->resval.rstring, L"cancel") == 0;
    acutRelRb(value);
    return cancel;
}

// Logs what the host collected: each entity (type and layer) and each block-definition list (type, and the name
// of a BLOCK).
void LogCollected() {
    QX_BIND(alt_entnext);
    QX_BIND(alt_blknext);
    for (const resbuf* l = alt_entnext(1); l; l = alt_entnext(0)) {
        if (l->restype != -1) Log(L"a collected list without its -1 group");
        const resbuf* at = Item(l, 10);
        Log(L"entity " + Text(l, 0) + L" " + Text(l, 8) +
            (at ? L" " + Number(at->resval.rpoint[0]) + L"," + Number(at->resval.rpoint[1]) : L""));
    }
    for (const resbuf* l = alt_blknext(1); l; l = alt_blknext(0)) {
        const std::wstring type = Text(l, 0);
        Log(L"block " + (type == L"BLOCK" ? type + L" " + Text(l, 2) : type));
    }
}

// The point the command handed over: the first collected entity's 10 (a POINT, a LINE's start) or 11 (a LINE's
// end, where the tag goes).
Point HandedPoint() {
    QX_BIND(alt_entnext);
    const resbuf* l = alt_entnext(1);
    const resbuf* at = Item(l, Text(l, 0) == L"LINE" ? 11 : 10);
    return at ? Point{at->resval.rpoint[0], at->resval.rpoint[1], at->resval.rpoint[2]} : Point{};
}

Point Offset(const Point& p, double dx, double dy) { return {p[0] + dx, p[1] + dy, 0}; }

void CancelEntry() {
    QX_BIND(DXF_EOF_BIN);
    Log(L"cancel");
    DXF_EOF_BIN(0);
}

}  // namespace

QX_EXPORT void SetQx2000() { Log(L"SetQx2000"); }

// A tag: a text, a line (with a section that the buffer drops), a polyline sent as POLYLINE, VERTEX, SEQEND, and an
// anonymous block inserted at the point, all through the text buffer.
QX_EXPORT int Tagdot(void* window, int units, double scale, std::uint16_t colour, const wchar_t* symbols,
                     const wchar_t* style, int mode) {
    Log(L"Tagdot units " + std::to_wstring(units) + L" scale " + Number(scale) + L" colour " + std::to_wstring(colour) +
        L" symbols " + symbols + L" style " + style + L" mode " + std::to_wstring(mode));
    LogCollected();
    if (Cancelled()) {
        CancelEntry();
        return 0;
    }
    QX_BIND(DXF_HEADER);
    QX_BIND(alt_entmake_txt);
    QX_BIND(alt_entmake);
    QX_BIND(alt_blkmake);
    QX_BIND(DXF_EOF);
    QX_BIND(GetLastHandle);
    const Point at = HandedPoint();
    const std::wstring text_layer = std::wstring(symbols) + L"2Y", line_layer = std::wstring(symbols) + L"2W";
    const std::wstring label = L"T" + std::to_wstring(mode);
    DXF_HEADER();
    resbuf* text = acutBuildList(RTDXF0, L"TEXT", 8, text_layer.c_str(), 10, at.data(), 40, 2.5, 1, label.c_str(), 0);
    alt_entmake_txt(text, 0);
    acutRelRb(text);
    const Point end = Offset(at, 5, 0);
    resbuf* line = acutBuildList(RTDXF0, L"LINE", 8, line_layer.c_str(), 102, L"{QX_SECTION", 1000, L"dropped", 102,
                                 L"}", 10, at.data(), 11, end.data(), 0);
    alt_entmake(line, 0);
    acutRelRb(line);
    resbuf* polyline = acutBuildList(RTDXF0, L"POLYLINE", 8, line_layer.c_str(), 66, 1, 10, at.data(), 70, 1, 0);
    alt_entmake_txt(polyline, 0);
    acutRelRb(polyline);
    for (auto [dx, bulge] : {std::pair{0.0, 0.0}, {1.0, 1.0}, {2.0, 0.0}}) {
        const Point p = Offset(at, dx, 1);
        resbuf* vertex = acutBuildList(RTDXF0, L"VERTEX", 10, p.data(), 42, bulge, 0);
        alt_entmake_txt(vertex, 0);
        acutRelRb(vertex);
    }
    resbuf* seqend = acutBuildList(RTDXF0, L"SEQEND", 0);
    alt_entmake_txt(seqend, 0);
    acutRelRb(seqend);

    alt_blkmake(0, L"*TAGMARK", 1, 0.0, 0.0, 0.0);
    const ads_point origin = {0, 0, 0};
    resbuf* circle = acutBuildList(RTDXF0, L"CIRCLE", 102, L"{QX_SECTION", 1000, L"out for the call", 102, L"}", 10,
                                   origin, 40, 0.5, 0);
    const int made = alt_blkmake(1, circle);
    if (!Item(circle, 102)) Log(L"the caller's list was changed");
    acutRelRb(circle);
    wchar_t name[kInputTextMax] = L"";
    alt_blkmake(2, name);
    alt_blkmake(7);
    Log(L"block made " + std::to_wstring(made) + L" name " + name);
    resbuf* insert = acutBuildList(RTDXF0, L"INSERT", 8, text_layer.c_str(), 2, name, 10, at.data(), 0);
    alt_entmake_txt(insert, 0);
    acutRelRb(insert);
    DXF_EOF(1);
    const wchar_t* first_text = GetLastHandle();
    const std::wstring first = first_text;
    const wchar_t* second = GetLastHandle();  // written over the first one's text
    Log(L"handles " + first + L" " + second + (first_text == second ? L" in one buffer" : L""));
    return 0;
}

// Puts the picked tag back as it was; the host then adds the last entity to the tag's part.
QX_EXPORT int TagdotEdit(void* window, int units, double scale, std::uint16_t colour, const wchar_t* symbols,
                         const wchar_t* style) {
    Log(L"TagdotEdit units " + std::to_wstring(units) + L" scale " + Number(scale) + L" colour " +
        std::to_wstring(colour) + L" symbols " + symbols + L" style " + style);
    LogCollected();
    QX_BIND(DXF_EOF);
    DXF_EOF(0);
    return 0;
}

// A map key through the binary buffer: a text with each picked block's name and a reference of it with one
// attribute; the scale is changed for the caller.
QX_EXPORT int MapkeyDlgB2D_2K(void* window, int units, double* scale, const wchar_t* site, const wchar_t* symbols) {
    Log(L"MapkeyDlgB2D_2K units " + std::to_wstring(units) + L" scale " + Number(*scale) + L" site " + site +
        L" symbols " + symbols);
    LogCollected();
    *scale = 100;
    if (Cancelled()) {
        CancelEntry();
        return 0;
    }
    QX_BIND(DXF_HEADER_BIN);
    QX_BIND(alt_entmake_bin);
    QX_BIND(DXF_EOF_BIN);
    QX_BIND(alt_entnext);
    const Point at = HandedPoint();
    const std::wstring layer = std::wstring(site) + L"2Y";
    DXF_HEADER_BIN();
    double y = 0;
    for (const resbuf* l = alt_entnext(1); l; l = alt_entnext(0)) {
        if (Text(l, 0) != L"INSERT") continue;
        const std::wstring block = Text(l, 2);
        const Point p = Offset(at, 0, y -= 3);
        const Point q = Offset(p, 2, 0);
        resbuf* text = acutBuildList(RTDXF0, L"TEXT", 8, layer.c_str(), 10, q.data(), 40, 1.0, 1, block.c_str(), 0);
        resbuf* insert = acutBuildList(RTDXF0, L"INSERT", 8, layer.c_str(), 66, 1, 2, block.c_str(), 10, p.data(), 0);
        resbuf* attrib = acutBuildList(RTDXF0, L"ATTRIB", 8, layer.c_str(), 10, p.data(), 40, 0.5, 1, L"KEY", 2,
                                       L"NUMBER", 70, 0, 0);
        resbuf* seqend = acutBuildList(RTDXF0, L"SEQEND", 0);
        for (resbuf* list : {text, insert, attrib, seqend}) {
            alt_entmake_bin(list, 0);
            acutRelRb(list);
        }
    }
    DXF_EOF_BIN(1);
    return 0;
}

// A map key on a floor, made at once, with the host services: layer records, linetype description, block
// handles, variables, a command and an application.
QX_EXPORT int MapkeyDlg2D_2K(void* window, int units, double* scale, const wchar_t* site, const wchar_t* sections,
                             const wchar_t* insulation) {
    Log(L"MapkeyDlg2D_2K units " + std::to_wstring(units) + L" scale " + Number(*scale) + L" site " + site +
        L" sections " + sections + L" insulation " + insulation);
    LogCollected();
    QX_BIND(alt_entmake_now);
    QX_BIND(alt_layerfind);
    QX_BIND(alt_layernext);
    QX_BIND(GetDescLType);
    QX_BIND(GetBlockHandle);
    QX_BIND(GetVar);
    QX_BIND(SetVar);
    QX_BIND(RunCommand);
    QX_BIND(RegAppBin);
    QX_BIND(alt_blknext);
    const Point at = HandedPoint();
    const std::wstring layer = std::wstring(sections) + L"2H";
    const Point end = Offset(at, 4, 0);
    resbuf* line = acutBuildList(RTDXF0, L"LINE", 8, layer.c_str(), 10, at.data(), 11, end.data(), 0);
    Log(L"entmake now " + std::to_wstring(alt_entmake_now(line)));
    acutRelRb(line);

    const resbuf* record = alt_layerfind(layer.c_str());
    Log(L"layer " + Text(record, 2) + L" colour " + std::to_wstring(record ? Item(record, 62)->resval.rint : -1));
    Log(L"first layer " + Text(alt_layernext(1), 2));
    Log(L"missing layer " + std::wstring(alt_layerfind(L"NO SUCH LAYER") ? L"found" : L"null"));
    wchar_t description[8];
    GetDescLType(L"DASHED", description, 8);
    Log(std::wstring(L"linetype ") + description);
    const resbuf* first_block = alt_blknext(1);
    wchar_t handle[kInputTextMax] = L"sentinel";
    const int status = GetBlockHandle(first_block ? Text(first_block, 2).c_str() : L"", handle);
    Log(L"handle of the first block " + std::to_wstring(status) + L" " + handle);
    wcscpy(handle, L"sentinel");
    Log(L"handle of a missing block " + std::to_wstring(GetBlockHandle(L"NO SUCH BLOCK", handle)) + L" [" + handle +
        L"]");

    resbuf value{};
    GetVar(L"CLAYER", &value);
    Log(std::wstring(L"clayer ") + value.resval.rstring);
    std::free(value.resval.rstring);
    resbuf zero{};
    zero.restype = RTSTR;
    zero.resval.rstring = const_cast<wchar_t*>(L"0");
    Log(L"setvar " + std::to_wstring(SetVar(L"CLAYER", &zero)));

    const Point a = Offset(at, 0, -2), b = Offset(at, 4, -2);
    resbuf* command = acutBuildList(RTSTR, L"_.LINE", RTPOINT, a.data(), RTPOINT, b.data(), RTSTR, L"", 0);
    Log(L"command " + std::to_wstring(RunCommand(command)));
    acutRelRb(command);
    Log(L"regapp " + std::to_wstring(RegAppBin(L"QXTESTAPP")));
    const Point c = Offset(at, 0, -4), d = Offset(at, 4, -4);
    resbuf* marked =
        acutBuildList(RTDXF0, L"LINE", 10, c.data(), 11, d.data(), -3, 1001, L"QXTESTAPP", 1000, L"marked", 0);
    alt_entmake_now(marked);
    acutRelRb(marked);
    return 0;
}

// A site-plan map key: the data folder, the names that do nothing in this host, the handle counter, and a text
// made after a discarded buffer.
QX_EXPORT int Mapkeya_situace(void* window, int units, double scale, const wchar_t* site) {
    Log(L"Mapkeya_situace units " + std::to_wstring(units) + L" scale " + Number(scale) + L" site " + site);
    LogCollected();
    QX_BIND(GetProfilePath);
    QX_BIND(alt_prompt);
    QX_BIND(err_message);
    QX_BIND(alt_send);
    QX_BIND(unlink_DXF);
    QX_BIND(WriteAcadEnvStr);
    QX_BIND(GetDatabase);
    QX_BIND(CreateDefLineType);
    QX_BIND(alt_makeblockdef);
    QX_BIND(makeblockdef_bin);
    QX_BIND(makeblockdef_txt);
    QX_BIND(GetLastHandle);
    QX_BIND(DXF_HEADER);
    QX_BIND(alt_entmake_txt);
    QX_BIND(DXF_EOF);
    wchar_t folder[260];
    GetProfilePath(0, folder, 260);
    Log(std::wstring(L"profile path ends with ") + (folder[0] ? folder + std::wcslen(folder) - 1 : L""));
    alt_prompt(L"text");
    err_message(L"text");
    alt_send(L"_line ");
    unlink_DXF();
    WriteAcadEnvStr(L"NAME", L"VALUE");
    Log(L"stubs " + std::to_wstring(GetDatabase() == nullptr) + std::to_wstring(CreateDefLineType()) +
        std::to_wstring(alt_makeblockdef()) + std::to_wstring(makeblockdef_bin()) +
        std::to_wstring(makeblockdef_txt()));
    const wchar_t* first_text = GetLastHandle();
    const std::wstring first = first_text;
    const wchar_t* second = GetLastHandle();  // written over the first one's text
    Log(L"handles " + first + L" " + second + (first_text == second ? L" in one buffer" : L""));
    const Point at = HandedPoint();
    resbuf* dropped = acutBuildList(RTDXF0, L"CIRCLE", 10, at.data(), 40, 3.0, 0);
    alt_entmake_txt(dropped, 0);
    acutRelRb(dropped);
    DXF_HEADER();
    const std::wstring layer = std::wstring(site) + L"2Z";
    resbuf* text = acutBuildList(RTDXF0, L"TEXT", 8, layer.c_str(), 10, at.data(), 40, 1.0, 1, L"SITE", 0);
    alt_entmake_txt(text, 0);
    acutRelRb(text);
    DXF_EOF(1);
    return 0;
}

// A sheet frame over the rectangle the host collected: an anonymous block of its four sides, inserted at its first
// corner with the frame's application.
QX_EXPORT int Set_formats(void* window, int units, double scale, const wchar_t* layer_base) {
    Log(L"Set_formats units " + std::to_wstring(units) + L" scale " + Number(scale) + L" layers " + layer_base);
    LogCollected();
    if (Cancelled()) {
        CancelEntry();
        return 0;
    }
    QX_BIND(alt_entnext);
    QX_BIND(DXF_HEADER);
    QX_BIND(alt_blkmake);
    QX_BIND(alt_entmake_txt);
    QX_BIND(DXF_EOF);
    const resbuf* rectangle = alt_entnext(1);
    ads_point corners[4] = {};
    int n = 0;
    for (const resbuf* g = rectangle; g && n < 4; g = g->rbnext)
        if (g->restype == 10) std::memcpy(corners[n++], g->resval.rpoint, sizeof(ads_point));
    const std::wstring layer = std::wstring(layer_base) + L"2";
    DXF_HEADER();
    alt_blkmake(0, L"*FOLDED_FORM", 1, 0.0, 0.0, 0.0);
    for (int i = 0; i < n; ++i) {
        resbuf* side = acutBuildList(RTDXF0, L"LINE", 8, layer.c_str(), 62, 256, 10, corners[i], 11,
                                     corners[(i + 1) % n], -3, 1001, L"QX_LT_ELEM", 1000, L"FORMAT", 0);
        alt_blkmake(1, side);
        acutRelRb(side);
    }
    wchar_t name[kInputTextMax] = L"";
    alt_blkmake(2, name);
    const ads_point origin = {0, 0, 0};
    resbuf* insert = acutBuildList(RTDXF0, L"INSERT", 8, layer.c_str(), 2, name, 10, origin, -3, 1001, L"QX_LT_ELEM",
                                   1000, L"FORMAT", 0);
    alt_entmake_txt(insert, 0);
    acutRelRb(insert);
    DXF_EOF(1);
    return 0;
}
