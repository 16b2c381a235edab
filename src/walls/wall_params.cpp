// Reading and writing the global wall parameters through the LISP symbols of the default sets.
#include "walls/wall_params.h"

#include <cstdlib>
#include <cwchar>
#include <span>
#include <string>

#include "ads.h"
#include "support/arc_approximation.h"
#include "text_conversion.h"
#include "toolkit/default_sets.h"
#include "walls/segment_record.h"
#include "walls/wall_layers.h"

wall_params_t wall_params{};
double QXD1 = 0;
double QXD1N = 0;
std::int16_t QX_050_7 = 0;
wchar_t remembered_cecolor[kRememberedVarSize] = L"BYLAYER";
wchar_t remembered_celtype[kRememberedVarSize] = L"BYLAYER";
std::int32_t wall_dcl_id = 0;

namespace {

std::wstring remembered_clayer;  // empty: none remembered

// The parameters' symbols in the order they are read. They are written back in the same order, except the crossing
// settings, which WriteCrashParams writes on their own.
const default_var kParamVars[] = {
    {L"QXA1", DEF_REAL, &wall_params.axis_offset},
    {L"QXD1", DEF_REAL, &QXD1},
    {L"QXD1N", DEF_REAL, &QXD1N},
    {L"QXH1", DEF_REAL, &wall_params.height},
    {L"QXB1", DEF_REAL, &wall_params.base_elevation},
    {L"QXE1", DEF_SHORT, &wall_params.input_mode},
    {L"QXE3", DEF_SHORT, &wall_params.side},
    {L"QXZT", DEF_SHORT, &wall_params.linear_width},
    {L"QXZV", DEF_SHORT, &wall_params.linear_height},
    {L"QXHP", DEF_SHORT, &wall_params.top_faces},
    {L"QXSP", DEF_SHORT, &wall_params.bottom_faces},
    {L"QXE5", DEF_SHORT, &wall_params.auto_close},
    {L"QX_050_5", DEF_SHORT, &wall_params.auto_crossing},
    {L"QX_050_6", DEF_SHORT, &wall_params.crossing_colour},
    {L"QX_050_7", DEF_SHORT, &QX_050_7},
    {L"QX_SOLID_COLOR", DEF_SHORT, &wall_params.solid_colour},
    {L"QX_SOLID", DEF_SHORT, &wall_params.solid_fills},
};
constexpr std::size_t kCrashFirst = 12;  // QX_050_5 and QX_050_6
constexpr std::size_t kCrashCount = 2;
constexpr std::span<const default_var> kAllVars(kParamVars);

void SetText(wchar_t* out, std::size_t size, const wchar_t* text) {
    std::wcsncpy(out, text, size - 1);
    out[size - 1] = L'\0';
}

// A variable other than BYLAYER is remembered and set to BYLAYER. A value too long to remember is left as it is.
void RememberAndSetByLayer(const wchar_t* name, wchar_t (&remembered)[kRememberedVarSize]) {
    resbuf rb{};
    if (acedGetVar(name, &rb) != RTNORM) return;
    if (rb.restype == RTSTR && rb.resval.rstring && lstrcmpiW(rb.resval.rstring, L"BYLAYER") != 0 &&
        std::wcslen(rb.resval.rstring) < kRememberedVarSize) {
        SetText(remembered, kRememberedVarSize, rb.resval.rstring);
        resbuf bylayer{};
        bylayer.restype = RTSTR;
        bylayer.resval.rstring = const_cast<wchar_t*>(L"BYLAYER");
        acedSetVar(name, &bylayer);
    }
    if (rb.restype == RTSTR) std::free(rb.resval.rstring);
}

void GiveBack(const wchar_t* name, const wchar_t* remembered) {
    if (lstrcmpiW(remembered, L"BYLAYER") == 0) return;
    resbuf rb{};
    rb.restype = RTSTR;
    rb.resval.rstring = const_cast<wchar_t*>(remembered);
    acedSetVar(name, &rb);
}

// The element name held by the symbol: "_" when the symbol name is empty, unset or not a text.
void ReadElementName(const wchar_t* symbol, wchar_t (&name)[kElementNameSize]) {
    SetText(name, kElementNameSize, L"_");
    if (!*symbol) return;
    resbuf* rb = nullptr;
    if (acedGetSym(symbol, &rb) == RTNORM && rb && !rb->rbnext && rb->restype == RTSTR)
        SetText(name, kElementNameSize, rb->resval.rstring);
    acutRelRb(rb);
}

void PutElementName(const wchar_t* symbol, const wchar_t* name) {
    if (!*symbol) return;
    resbuf rb{};
    rb.restype = RTSTR;
    rb.resval.rstring = const_cast<wchar_t*>(name);
    acedPutSym(symbol, &rb);
}

}  // namespace

void ResetWallParams() {
    wall_params = wall_params_t{};
    QXD1 = QXD1N = 0;
    QX_050_7 = 0;
    SetText(remembered_cecolor, kRememberedVarSize, L"BYLAYER");
    SetText(remembered_celtype, kRememberedVarSize, L"BYLAYER");
    remembered_clayer.clear();
    wall_dcl_id = 0;
}

void ReadWallModeSymbol() {
    wall_params.wall_mode = -1;
    resbuf* rb = nullptr;
    if (acedGetSym(L"QXZO", &rb) == RTNORM && rb && !rb->rbnext && rb->restype == RTSTR) {
        if (std::wcscmp(rb->resval.rstring, L"2") == 0) wall_params.wall_mode = -3;
        if (std::wcscmp(rb->resval.rstring, L"3") == 0) wall_params.wall_mode = -2;
    }
    acutRelRb(rb);
}

void ReadElementNames() {
    ReadElementName(wall_params.element_symbol, wall_params.element_name);
    ReadElementName(wall_params.axis_element_symbol, wall_params.axis_element_name);
}

std::int16_t ReadGlobalParams() {
    SetText(remembered_cecolor, kRememberedVarSize, L"BYLAYER");
    SetText(remembered_celtype, kRememberedVarSize, L"BYLAYER");
    wchar_t no_layer[kWallLayerSize] = L"";
    MakeWallLayer(nullptr, 0, no_layer);
    RememberAndSetByLayer(L"CECOLOR", remembered_cecolor);
    RememberAndSetByLayer(L"CELTYPE", remembered_celtype);
    ReadWallModeSymbol();
    ReadElementNames();
    SetText(wall_params.linetype, std::size(wall_params.linetype), L"CONTINUOUS");
    seg_table.current = 0;
    if (DefaultsGetSyms(kAllVars) != 0) {
        InitDefaults();
        DefaultsGetSyms(kAllVars);
    }
    wall_params.aprox_mode = AproxParams.type;
    wall_params.aprox_count = AproxParams.nr_seg;
    wall_params.aprox_max_dif = AproxParams.max_dif;
    wall_params.aprox_len_seg = AproxParams.len_seg;
    return 0;
}

void RestoreColourAndLinetype() {
    GiveBack(L"CECOLOR", remembered_cecolor);
    GiveBack(L"CELTYPE", remembered_celtype);
}

void RememberCurrentLayer() {
    resbuf rb{};
    remembered_clayer.clear();
    if (acedGetVar(L"CLAYER", &rb) != RTNORM) return;
    if (rb.restype == RTSTR && rb.resval.rstring) remembered_clayer = rb.resval.rstring;
    if (rb.restype == RTSTR) std::free(rb.resval.rstring);
}

void RestoreCurrentLayer() {
    if (remembered_clayer.empty()) return;
    resbuf rb{};
    rb.restype = RTSTR;
    rb.resval.rstring = remembered_clayer.data();
    acedSetVar(L"CLAYER", &rb);
}

int WriteCrashParams() { return DefaultsPutSyms(kAllVars.subspan(kCrashFirst, kCrashCount)); }

void SaveAproxFromParams() {
    AproxParams.type = static_cast<std::int16_t>(wall_params.aprox_mode);
    AproxParams.nr_seg = static_cast<std::int16_t>(wall_params.aprox_count);
    AproxParams.max_dif = wall_params.aprox_max_dif;
    AproxParams.len_seg = wall_params.aprox_len_seg;
    WriteAproxParams();
}

void WriteGlobalParams() {
    if (DefaultsPutSyms(kAllVars.first(kCrashFirst)) == 0) DefaultsPutSyms(kAllVars.subspan(kCrashFirst + kCrashCount));
    SaveAproxFromParams();
    WriteCrashParams();
    RestoreColourAndLinetype();
    PutElementName(wall_params.element_symbol, wall_params.element_name);
    PutElementName(wall_params.axis_element_symbol, wall_params.axis_element_name);
}
