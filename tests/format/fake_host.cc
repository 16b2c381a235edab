// A stand-in of the host module for the sheet-format plug-in's tests, copied as ZUQXMODULE.ARX beside a copy of
// format.crx: it exports the entity-making interface by name, hands out one collected entity (the rectangle the test
// sets), answers GetVar from the test's settings and logs every call that makes something, one line each:
//   entmake 0=LINE 8=FRM2 10=0,0,0 ...     a buffered list (group=value; -3 marks the extended data)
//   block *FOLDED_FORM 1 0,0,0              alt_blkmake 0;  "blockentity ..." for 1;  "endblock *U1" for 2
//   command "_-INSERT" "path" 500 (0,0,0)   RunCommand (texts quoted, reals, points in brackets)
//   header, eof 1, send TEXT (line ends as \n)
// As the 2D edition's QUAVEX2D.arx it answers the FRM_ texts of GetAcadEnvStr and the profile folders "/q/data"
// and "/q/dwg/". Built with FAKE_WITHOUT_LAYERFIND it lacks alt_layerfind.
#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "ads_types.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct State {
    std::vector<std::wstring> log;
    std::wstring joined;
    std::wstring type = L"LWPOLYLINE";
    short flags = 1;
    int count = 4;
    double corners[8] = {0, 0, 14850, 0, 14850, 10500, 0, 10500};
    bool collected = true;
    bool ucs_readable = true;
    double ucs[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    short tilemode = 1, cvport = 2;
    std::wstring linetype = L"DASHED";
    std::vector<resbuf> entity;  // the collected rectangle: -1, 0, 70, 90, four 10
    std::vector<resbuf> layer;   // a LAYER record: -1, 0, 2, 70, 62, 6
};

State& state() {
    static State s;
    return s;
}

std::wstring number(double value) {
    wchar_t text[64];
    std::swprintf(text, 64, L"%.10g", value);
    return text;
}

std::wstring point(const double* p, int n) {
    std::wstring out;
    for (int i = 0; i < n; ++i) out += (i ? L"," : L"") + number(p[i]);
    return out;
}

bool is_text(short code) {
    return (code >= 0 && code <= 9) || code == 100 || code == 102 || (code >= 300 && code <= 369) ||
           (code >= 1000 && code <= 1009);
}

std::wstring list_text(const resbuf* list) {
    std::wstring out;
    for (; list; list = list->rbnext) {
        if (!out.empty()) out += L" ";
        const short c = list->restype;
        if (c == RTSTR) {
            out += L"\"" + std::wstring(list->resval.rstring ? list->resval.rstring : L"") + L"\"";
        } else if (c == RTREAL) {
            out += number(list->resval.rreal);
        } else if (c == RTPOINT || c == RT3DPOINT) {
            out += L"(" + point(list->resval.rpoint, c == RTPOINT ? 2 : 3) + L")";
        } else if (c == -3) {
            out += L"-3";
        } else if (is_text(c)) {
            out += std::to_wstring(c) + L"=" + (list->resval.rstring ? list->resval.rstring : L"");
        } else if (c >= 10 && c <= 39) {
            out += std::to_wstring(c) + L"=" + point(list->resval.rpoint, 3);
        } else if (c == 62 || c == 70) {
            out += std::to_wstring(c) + L"=" + std::to_wstring(list->resval.rint);
        } else {
            out += std::to_wstring(c) + L"=" + number(list->resval.rreal);
        }
    }
    return out;
}

void log(const std::wstring& line) { state().log.push_back(line); }

// A list of the given items, linked in place.
resbuf* link(std::vector<resbuf>& items) {
    for (size_t i = 0; i + 1 < items.size(); ++i) items[i].rbnext = &items[i + 1];
    if (!items.empty()) items.back().rbnext = nullptr;
    return items.empty() ? nullptr : &items[0];
}

resbuf text_item(short code, const wchar_t* text) {
    resbuf r{};
    r.restype = code;
    r.resval.rstring = const_cast<wchar_t*>(text);
    return r;
}

}  // namespace

// ---- What the tests set and read ----

EXPORT void fake_reset() { state() = State{}; }
EXPORT void fake_set_rectangle(const wchar_t* type, int flags, int count, const double* corners) {
    State& s = state();
    s.type = type;
    s.flags = static_cast<short>(flags);
    s.count = count;
    for (int i = 0; i < 8; ++i) s.corners[i] = corners[i];
}
EXPORT void fake_set_collected(int collected) { state().collected = collected != 0; }
EXPORT void fake_set_ucs(const double* origin, const double* x, const double* y, int readable) {
    State& s = state();
    for (int i = 0; i < 3; ++i) s.ucs[0][i] = origin[i], s.ucs[1][i] = x[i], s.ucs[2][i] = y[i];
    s.ucs_readable = readable != 0;
}
EXPORT void fake_set_spaces(int tilemode, int cvport) {
    state().tilemode = static_cast<short>(tilemode);
    state().cvport = static_cast<short>(cvport);
}
EXPORT const wchar_t* fake_log() {
    State& s = state();
    s.joined.clear();
    for (const std::wstring& line : s.log) s.joined += line + L"\n";
    return s.joined.c_str();
}

// ---- The interface ----

EXPORT resbuf* alt_entnext(int first) {
    State& s = state();
    if (first != 1 || !s.collected) return nullptr;
    s.entity.clear();
    s.entity.push_back(text_item(-1, L""));
    s.entity.push_back(text_item(0, s.type.c_str()));
    s.entity.push_back(text_item(8, L"0"));
    resbuf flags{};
    flags.restype = 70;
    flags.resval.rint = s.flags;
    s.entity.push_back(flags);
    resbuf count{};
    count.restype = 90;
    count.resval.rlong = s.count;
    s.entity.push_back(count);
    for (int i = 0; i < 4; ++i) {
        resbuf corner{};
        corner.restype = 10;
        corner.resval.rpoint[0] = s.corners[2 * i];
        corner.resval.rpoint[1] = s.corners[2 * i + 1];
        s.entity.push_back(corner);
    }
    return link(s.entity);
}
EXPORT resbuf* alt_blknext(int) { return nullptr; }
EXPORT resbuf* alt_layernext(int) { return nullptr; }
#ifndef FAKE_WITHOUT_LAYERFIND
EXPORT resbuf* alt_layerfind(const wchar_t* name) {
    State& s = state();
    s.layer = {text_item(-1, L""), text_item(0, L"LAYER"), text_item(2, name), text_item(6, s.linetype.c_str())};
    return link(s.layer);
}
#endif

EXPORT int alt_blkmake(int kind, ...) {
    va_list args;
    va_start(args, kind);
    if (kind == 0) {
        const wchar_t* name = va_arg(args, const wchar_t*);
        const int flags = va_arg(args, int);
        double p[3];
        for (double& c : p) c = va_arg(args, double);
        log(L"block " + std::wstring(name) + L" " + std::to_wstring(flags) + L" " + point(p, 3));
    } else if (kind == 1) {
        log(L"blockentity " + list_text(va_arg(args, const resbuf*)));
    } else if (kind == 2) {
        std::wcscpy(va_arg(args, wchar_t*), L"*U1");
        log(L"endblock *U1");
    }
    va_end(args);
    return RTNORM;
}

EXPORT int alt_entmake(const resbuf* list, int) {
    log(L"entmake " + list_text(list));
    return RTNORM;
}
EXPORT int alt_entmake_txt(const resbuf* list, int unused) { return alt_entmake(list, unused); }
EXPORT int alt_entmake_bin(const resbuf* list, int unused) { return alt_entmake(list, unused); }
EXPORT void DXF_HEADER() { log(L"header"); }
EXPORT void DXF_HEADER_BIN() {}
EXPORT void DXF_EOF(int count) { log(L"eof " + std::to_wstring(count)); }
EXPORT void DXF_EOF_BIN(int) {}
EXPORT void alt_prompt(const wchar_t*) {}
EXPORT void err_message(const wchar_t*) {}
// A text sent to the command line, with its line ends shown as "\\n".
EXPORT void alt_send(const wchar_t* text, ...) {
    std::wstring shown;
    for (const wchar_t* c = text; *c; ++c) shown += *c == L'\n' ? std::wstring(L"\\n") : std::wstring(1, *c);
    log(L"send " + shown);
}
EXPORT void unlink_DXF(...) {}
EXPORT void WriteAcadEnvStr(...) {}
EXPORT void* GetDatabase() { return nullptr; }
EXPORT wchar_t* GetLastHandle() {
    static wchar_t handle[] = L"c350";
    return handle;
}
EXPORT int RegAppBin(const wchar_t*) { return RTNORM; }
EXPORT bool CreateDefLineType() { return true; }
EXPORT void GetProfilePath(int kind, wchar_t* path, int size) {
    std::wcsncpy(path, kind == 0 ? L"/q/data" : L"/q/dwg/", static_cast<size_t>(size));
}

EXPORT int GetAcadEnvStr(const wchar_t* name, wchar_t* value, int size) {
    State& s = state();
    const std::wstring n = name;
    std::wstring text;
    if (n == L"FRM_TILEMODE" || n == L"FRM_CVPORT") {
        text = std::to_wstring(n == L"FRM_TILEMODE" ? s.tilemode : s.cvport);
    } else if (n == L"FRM_UCSORG" || n == L"FRM_UCSXDIR" || n == L"FRM_UCSYDIR") {
        const double* p = s.ucs[n == L"FRM_UCSORG" ? 0 : n == L"FRM_UCSXDIR" ? 1 : 2];
        text = number(p[0]) + L" , " + number(p[1]) + L",\t" + number(p[2]);
    } else {
        return 0;
    }
    std::wcsncpy(value, text.c_str(), static_cast<size_t>(size));
    return 1;
}
EXPORT int GetBlockHandle(const wchar_t*, wchar_t* handle) {
    handle[0] = L'\0';
    return 0;
}

EXPORT int GetVar(const wchar_t* name, resbuf* value) {
    State& s = state();
    const std::wstring n = name;
    if (n == L"TILEMODE" || n == L"CVPORT") {
        value->restype = RTSHORT;
        value->resval.rint = n == L"TILEMODE" ? s.tilemode : s.cvport;
        return RTNORM;
    }
    const int which = n == L"UCSORG" ? 0 : n == L"UCSXDIR" ? 1 : n == L"UCSYDIR" ? 2 : -1;
    if (which < 0 || !s.ucs_readable) return RTERROR;
    value->restype = RT3DPOINT;
    for (int i = 0; i < 3; ++i) value->resval.rpoint[i] = s.ucs[which][i];
    return RTNORM;
}

EXPORT int RunCommand(const resbuf* list) {
    log(L"command " + list_text(list));
    return RTNORM;
}
