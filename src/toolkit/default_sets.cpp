// Default sets in the drawing and in LISP, and the typed movers between LISP symbols and program variables.
#include "toolkit/default_sets.h"

#include <cstdlib>
#include <cwchar>

#include "ads.h"
#include "support/err.h"
#include "support/result_buffers.h"
#include "toolkit/shared_services.h"

const wchar_t* const kWallDefaultSet = L"QXHK_DEF_TK13";
const wchar_t* const kFoundationDefaultSet = L"QXHK_DEF_BASE";

namespace {

const wchar_t* const kDefaultsApp = L"QX_DEFAULTS";

const wchar_t* const kWallSymbols[] = {
    L"QXA1",
    L"QXA2",
    L"QXD1",
    L"QXD1N",
    L"QXD2",
    L"QXDZ",
    L"QXH1",
    L"QXH2",
    L"QXH1A",
    L"QXH2A",
    L"QXHZ",
    L"QXB1",
    L"QXB2",
    L"QXE1",
    L"QXE3",
    L"QXZT",
    L"QXZV",
    L"QXHP",
    L"QXSP",
    L"QXE5",
    L"QX_050_5",
    L"QX_050_6",
    L"QX_050_7",
    L"QX_SOLID",
    L"QX_SOLID_COLOR",
    L"QX_ISOL_BORDERS",
    L"QX_ISOL_DESC",
    L"QX_ISOL_WIDTH",
    L"QX_PACK_BORDERS",
    L"QX_PACK_DESC",
    L"QX_PACK_WIDTH",
};
const wchar_t* const kFoundationSymbols[] = {L"K059_0", L"K059_1", L"K059_2", L"K059_3",
                                             L"K059_4", L"K059_5", L"K059_6"};

void ReportLowMemory() { ERR_AT(ERR_FATAL, L"Low memory"); }

// The symbol's value when it is a single atom; null (and nothing to release) otherwise.
resbuf* GetAtom(const wchar_t* name) {
    resbuf* rb = nullptr;
    if (acedGetSym(name, &rb) != RTNORM || !rb) {
        acutRelRb(rb);
        return nullptr;
    }
    if (rb->rbnext || rb->restype == RTLB || rb->restype == RTNIL) {
        acutRelRb(rb);
        return nullptr;
    }
    return rb;
}

bool IsText(int type) { return type <= 0; }

// Applies the pairs of a set, (1002 "{") (1000 name) value ... (1002 "}"), to the LISP symbols. Pairs applied
// before a failure keep their values.
bool ApplyPairs(const resbuf* items) {
    if (!items || items->restype != 1002) return false;
    for (const resbuf* rb = items->rbnext; rb; rb = rb->rbnext) {
        if (rb->restype == 1002) return true;
        if (rb->restype != 1000 || !rb->rbnext) return false;
        const wchar_t* name = rb->resval.rstring;
        rb = rb->rbnext;
        int status = -1;
        switch (rb->restype) {
            case 1000:
                status =
                    DefaultsPutSym(name, -static_cast<int>(std::wcslen(rb->resval.rstring)), rb->resval.rstring, 1.0);
                break;
            case 1040:
                status = DefaultsPutSym(name, DEF_REAL, &rb->resval.rreal, 1.0);
                break;
            case 1070: {
                const std::int16_t v = rb->resval.rint;
                status = DefaultsPutSym(name, DEF_SHORT, &v, 1.0);
                break;
            }
            case 1071: {
                const std::int32_t v = rb->resval.rlong;
                status = DefaultsPutSym(name, DEF_LONG, &v, 1.0);
                break;
            }
            default:
                break;
        }
        if (status != 0) return false;
    }
    return false;
}

// Appends the xdata item of a symbol's value: a text (cut) as 1000, a real as 1040, an integer as 1070 (1071 when it
// needs 32 bits). False for any other value.
bool AppendValue(resbuf** tail, const resbuf* value) {
    switch (value->restype) {
        case RTSTR: {
            wchar_t text[kDefaultTextSize + 1];
            std::wcsncpy(text, value->resval.rstring, kDefaultTextSize);
            text[kDefaultTextSize] = L'\0';
            return adsx_buildlist(tail, 1000, text, kBuildListEnd) != nullptr;
        }
        case RTREAL:
            return adsx_buildlist(tail, 1040, value->resval.rreal, kBuildListEnd) != nullptr;
        case RTSHORT:
            return adsx_buildlist(tail, 1070, static_cast<int>(value->resval.rint), kBuildListEnd) != nullptr;
        case RTLONG:
            return adsx_buildlist(tail, 1071, static_cast<int>(value->resval.rlong), kBuildListEnd) != nullptr;
        default:
            return false;
    }
}

// The set's pairs from its block: the items of the application's xdata after its 1001 item on the block's first
// entity (to be released), or null.
resbuf* BlockPairs(const wchar_t* set, const wchar_t* app = kDefaultsApp) {
    resbuf* block = acdbTblSearch(L"BLOCK", set, 0);
    if (!block) return nullptr;
    const resbuf* first = adsx_assoc(block, -2);
    ads_name ent = {0, 0};
    const bool has_entity = first != nullptr;
    if (has_entity) {
        ent[0] = first->resval.rlname[0];
        ent[1] = first->resval.rlname[1];
    }
    acutRelRb(block);
    if (!has_entity) return nullptr;
    return adsx_appxdata(ent, app);
}

// True when the two chains hold the same codes and values.
bool SameItems(const resbuf* a, const resbuf* b) {
    for (; a && b; a = a->rbnext, b = b->rbnext) {
        if (a->restype != b->restype) return false;
        bool same = true;
        switch (adsx_valclass(a->restype)) {
            case VC_STRING:
                same = std::wcscmp(a->resval.rstring ? a->resval.rstring : L"",
                                   b->resval.rstring ? b->resval.rstring : L"") == 0;
                break;
            case VC_POINT:
                same = a->resval.rpoint[0] == b->resval.rpoint[0] && a->resval.rpoint[1] == b->resval.rpoint[1] &&
                       a->resval.rpoint[2] == b->resval.rpoint[2];
                break;
            case VC_REAL:
                same = a->resval.rreal == b->resval.rreal;
                break;
            case VC_SHORT:
                same = a->resval.rint == b->resval.rint;
                break;
            case VC_LONG:
                same = a->resval.rlong == b->resval.rlong;
                break;
            case VC_NONE:
                break;
            default:
                same = false;  // other values are never part of a set
        }
        if (!same) return false;
    }
    return !a && !b;
}

// The set's pairs from the LISP symbol of its name, a list of (name . value) pairs (to be released), or null.
resbuf* LispPairs(const wchar_t* set) {
    resbuf* list = nullptr;
    if (acedGetSym(set, &list) != RTNORM || !list || list->restype != RTLB) {
        acutRelRb(list);
        return nullptr;
    }
    resbuf* pairs = nullptr;
    resbuf* tail = nullptr;
    bool ok = (pairs = adsx_buildlist(&tail, 1002, L"{", kBuildListEnd)) != nullptr;
    const resbuf* rb = list->rbnext;
    while (ok && rb && rb->restype != RTLE) {
        // (name . value): RTLB RTSTR value RTDOTE, or RTLB RTSTR RTDOTE value RTLE
        ok = rb->restype == RTLB && rb->rbnext && rb->rbnext->restype == RTSTR;
        if (!ok) break;
        const resbuf* name = rb->rbnext;
        const resbuf* value = name->rbnext;
        const bool dot_first = value && value->restype == RTDOTE;
        if (dot_first) value = value->rbnext;
        const short closer = dot_first ? RTLE : RTDOTE;
        ok = value && value->rbnext && value->rbnext->restype == closer &&
             (value->restype == RTSTR || value->restype == RTREAL || value->restype == RTSHORT) &&
             adsx_buildlist(&tail, 1000, name->resval.rstring, kBuildListEnd) != nullptr && AppendValue(&tail, value);
        if (ok) rb = value->rbnext->rbnext;
    }
    ok = ok && rb && adsx_buildlist(&tail, 1002, L"}", kBuildListEnd) != nullptr;
    acutRelRb(list);
    if (!ok) {
        acutRelRb(pairs);
        return nullptr;
    }
    return pairs;
}

int DefaultsWriteBlock(const wchar_t* set, resbuf* pairs) {
    if (SetBlockHolds(set, kDefaultsApp, pairs)) return 0;
    acdbRegApp(kDefaultsApp);
    const ads_point origin = {0, 0, 0};
    resbuf* header = acutBuildList(RTDXF0, L"BLOCK", 2, set, 70, 0, 10, origin, 0);
    resbuf* point = acutBuildList(RTDXF0, L"POINT", 10, origin, -3, 1001, kDefaultsApp, 0);
    resbuf* end = acutBuildList(RTDXF0, L"ENDBLK", 0);
    int result = -1;
    if (header && point && end) {
        resbuf* last = point;
        while (last->rbnext) last = last->rbnext;
        last->rbnext = pairs;
        if (acdbEntMake(header) == RTNORM && acdbEntMake(point) == RTNORM && acdbEntMake(end) == RTKWORD) result = 0;
        last->rbnext = nullptr;
    } else {
        ReportLowMemory();
    }
    acutRelRb(header);
    acutRelRb(point);
    acutRelRb(end);
    return result;
}

}  // namespace

bool SetBlockHolds(const wchar_t* block, const wchar_t* app, const resbuf* items) {
    resbuf* stored = BlockPairs(block, app);
    const bool same = stored && SameItems(stored, items);
    acutRelRb(stored);
    return same;
}

const std::span<const wchar_t* const> kWallDefaultSymbols{kWallSymbols};
const std::span<const wchar_t* const> kFoundationDefaultSymbols{kFoundationSymbols};

int DefaultsGetSym(const wchar_t* name, int type, void* address) {
    if (type > 0 && type != DEF_REAL && type != DEF_SHORT && type != DEF_LONG) return -1;
    resbuf* rb = GetAtom(name);
    if (!rb) return -1;
    int result = 0;
    const short cls = rb->restype;
    const bool integer = cls == RTSHORT || cls == RTLONG;
    const long number = cls == RTSHORT ? rb->resval.rint : cls == RTLONG ? rb->resval.rlong : 0;
    switch (type) {
        case DEF_REAL:
            if (cls == RTREAL)
                *static_cast<double*>(address) = rb->resval.rreal * GetUnitsFactor();
            else if (integer)
                *static_cast<double*>(address) = static_cast<double>(number) * GetUnitsFactor();
            else if (cls == RTSTR)
                *static_cast<double*>(address) = std::wcstod(rb->resval.rstring, nullptr);
            else
                result = -1;
            break;
        case DEF_SHORT:
            if (cls == RTSHORT)
                *static_cast<std::int16_t*>(address) = rb->resval.rint;
            else if (cls == RTSTR)
                *static_cast<std::int16_t*>(address) =
                    static_cast<std::int16_t>(std::wcstol(rb->resval.rstring, nullptr, 10));
            else
                result = -1;
            break;
        case DEF_LONG:
            if (integer)
                *static_cast<std::int32_t*>(address) = static_cast<std::int32_t>(number);
            else if (cls == RTSTR)
                *static_cast<std::int32_t*>(address) =
                    static_cast<std::int32_t>(std::wcstol(rb->resval.rstring, nullptr, 10));
            else
                result = -1;
            break;
        default: {  // a text of at most -type characters
            if (cls != RTSTR) {
                result = -1;
                break;
            }
            const std::size_t n = static_cast<std::size_t>(-type);
            wchar_t* out = static_cast<wchar_t*>(address);
            std::wcsncpy(out, rb->resval.rstring, n);
            out[n] = L'\0';
            break;
        }
    }
    acutRelRb(rb);
    return result;
}

int DefaultsPutSym(const wchar_t* name, int type, const void* address, double factor) {
    resbuf rb{};
    rb.rbnext = nullptr;
    switch (type) {
        case DEF_REAL:
            rb.restype = RTREAL;
            rb.resval.rreal = *static_cast<const double*>(address) * factor;
            break;
        case DEF_SHORT:
            rb.restype = RTSHORT;
            rb.resval.rint = *static_cast<const std::int16_t*>(address);
            break;
        case DEF_LONG: {
            const std::int32_t v = *static_cast<const std::int32_t*>(address);
            if (v < -32768 || v > 32767) return -1;  // LISP keeps these settings as 16-bit integers
            rb.restype = RTSHORT;
            rb.resval.rint = static_cast<short>(v);
            break;
        }
        default:
            if (!IsText(type)) return -1;
            rb.restype = RTSTR;
            rb.resval.rstring = const_cast<wchar_t*>(static_cast<const wchar_t*>(address));
            break;
    }
    return acedPutSym(name, &rb) == RTNORM ? 0 : -1;
}

int DefaultsGetSyms(std::span<const default_var> vars) {
    for (const default_var& v : vars)
        if (DefaultsGetSym(v.name, v.type, v.address) != 0) return -1;
    return 0;
}

int DefaultsPutSyms(std::span<const default_var> vars) {
    const double factor = 1.0 / GetUnitsFactor();
    for (const default_var& v : vars)
        if (DefaultsPutSym(v.name, v.type, v.address, factor) != 0) return -1;
    return 0;
}

int DefaultsSave(const wchar_t* set, std::span<const wchar_t* const> names) {
    resbuf* tail = nullptr;
    resbuf* pairs = adsx_buildlist(&tail, 1002, L"{", kBuildListEnd);
    if (!pairs) {
        ReportLowMemory();
        return -1;
    }
    bool ok = true;
    for (const wchar_t* name : names) {
        resbuf* value = GetAtom(name);
        ok = value && adsx_buildlist(&tail, 1000, name, kBuildListEnd) != nullptr && AppendValue(&tail, value);
        acutRelRb(value);
        if (!ok) break;
    }
    ok = ok && adsx_buildlist(&tail, 1002, L"}", kBuildListEnd) != nullptr;
    const int result = ok ? DefaultsWriteBlock(set, pairs) : -1;
    acutRelRb(pairs);
    return result;
}

int DefaultsLoad(const wchar_t* set) {
    resbuf* pairs = BlockPairs(set);
    bool applied = ApplyPairs(pairs);
    acutRelRb(pairs);
    if (!applied) {
        pairs = LispPairs(set);
        applied = ApplyPairs(pairs);
        acutRelRb(pairs);
    }
    return applied ? 0 : -1;
}

int InitDefaults() {
    if (DefaultsLoad(kWallDefaultSet) != 0) ERR_AT(ERR_NORMAL, L"Unable to init defaults! - QXHK_DEF_TK13");
    if (DefaultsLoad(kFoundationDefaultSet) != 0) ERR_AT(ERR_NORMAL, L"Unable to init defaults! - Basement");
    return 0;
}

int SaveDefaults() {
    DefaultsSave(kWallDefaultSet, kWallDefaultSymbols);
    DefaultsSave(kFoundationDefaultSet, kFoundationDefaultSymbols);
    return 0;
}

int SaveDefaultsOnUnload() { return SaveDefaults(); }
