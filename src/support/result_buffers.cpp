// Result-buffer utilities and xdata formats.
#include "support/result_buffers.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iterator>

#include "support/release_stack.h"
#include "text_conversion.h"

namespace {

struct CodeRange {
    int from;
    int to;
    int value_class;
};

// Ranges tested in order; the first that holds the code decides. After the classic rows come the further DXF
// ranges (90-99, 280-299, 370-379, 420-429 ...), so that lists of newer entity data can be built and read too.
constexpr CodeRange kClasses[] = {
    {0, 9, VC_STRING},
    {100, 100, VC_STRING},
    {102, 102, VC_STRING},
    {300, 309, VC_STRING},
    {1000, 1003, VC_STRING},
    {1005, 1005, VC_STRING},
    {5005, 5005, VC_STRING},
    {-4, -4, VC_STRING},
    {10, 19, VC_POINT},
    {210, 239, VC_POINT},
    {1010, 1013, VC_POINT},
    {5002, 5002, VC_POINT},
    {5009, 5009, VC_POINT},
    {38, 59, VC_REAL},
    {1040, 1042, VC_REAL},
    {5001, 5001, VC_REAL},
    {5004, 5004, VC_REAL},
    {60, 79, VC_SHORT},
    {1070, 1070, VC_SHORT},
    {5003, 5003, VC_SHORT},
    {1071, 1071, VC_LONG},
    {5010, 5010, VC_LONG},
    {1004, 1004, VC_BINARY},
    {330, 369, VC_NAME},
    {5006, 5007, VC_NAME},
    {-2, -1, VC_NAME},
    {-3, -3, VC_NONE},
    {5000, 5000, VC_NONE},
    {5008, 5008, VC_NONE},
    {5011, 5029, VC_NONE},
    // Further DXF ranges.
    {90, 99, VC_LONG},
    {101, 101, VC_STRING},
    {110, 112, VC_POINT},
    {113, 149, VC_REAL},
    {170, 179, VC_SHORT},
    {270, 299, VC_SHORT},
    {310, 319, VC_BINARY},
    {320, 329, VC_STRING},
    {370, 389, VC_SHORT},
    {390, 399, VC_NAME},
    {400, 409, VC_SHORT},
    {410, 419, VC_STRING},
    {420, 429, VC_LONG},
    {430, 439, VC_STRING},
    {440, 459, VC_LONG},
    {460, 469, VC_REAL},
    {470, 479, VC_STRING},
    {480, 481, VC_NAME},
};

struct Keyword {
    short code;
    const wchar_t* text;
};

constexpr Keyword kKeywords[] = {
    {1000, L"xstr"},    {1001, L"xname"},   {1002, L"xcstr"},   {1003, L"xlay"},      {1004, L"xbin"},
    {1005, L"xhan"},    {1010, L"x3Dp"},    {1011, L"xpos"},    {1012, L"xdisp"},     {1013, L"xdir"},
    {1040, L"xreal"},   {1041, L"xdist"},   {1042, L"xscal"},   {1070, L"xshort"},    {1071, L"xlong"},
    {5001, L"RTREAL"},  {5002, L"RTPOINT"}, {5003, L"RTSHORT"}, {5004, L"RTANG"},     {5005, L"RTSTR"},
    {5006, L"RTENAME"}, {5007, L"RTPICKS"}, {5008, L"RTORINT"}, {5009, L"RT3DPOINT"}, {5010, L"RTLONG"},
    {5016, L"("},       {5017, L")"},       {5018, L"."},       {5019, L"RTNIL"},     {5021, L"T"},
    {10020, L"B"},
};

constexpr const wchar_t* kEntityTypes[] = {
    L"LINE",  L"3DFACE",   L"ARC",    L"CIRCLE", L"INSERT",    L"POINT",  L"POLYLINE", L"VERTEX",   L"SEQEND",
    L"SHAPE", L"SOLID",    L"TEXT",   L"TRACE",  L"DIMENSION", L"ATTDEF", L"ATTRIB",   L"VIEWPORT", L"APPID",
    L"BLOCK", L"DIMSTYLE", L"ENDBLK", L"LAYER",  L"LTYPE",     L"STYLE",  L"UCS",      L"VIEW",     L"VPORT",
};

// Tokenizer state of adsx_keycode: one format at a time.
wchar_t* keycode_state = nullptr;

wchar_t* DupString(const wchar_t* text) {
    const std::size_t n = std::wcslen(text) + 1;
    auto* copy = static_cast<wchar_t*>(std::malloc(n * sizeof(wchar_t)));
    if (copy) std::wmemcpy(copy, text, n);
    return copy;
}

// Copies at most size - 1 characters and the zero.
void CopyText(wchar_t* out, const wchar_t* text, std::size_t size) {
    const std::size_t length = std::wcslen(text);
    const std::size_t n = length < size ? length : size - 1;
    std::wmemcpy(out, text, n);
    out[n] = L'\0';
}

}  // namespace

int adsx_valclass(int code) {
    for (const CodeRange& r : kClasses)
        if (code >= r.from && code <= r.to) return r.value_class;
    return VC_UNKNOWN;
}

resbuf* adsx_newrb(resbuf* previous, int code, const ads_u_val* value) {
    const int value_class = adsx_valclass(code);
    if (value_class == VC_UNKNOWN || (value_class != VC_NONE && !value)) return nullptr;
    auto* rb = static_cast<resbuf*>(std::calloc(1, sizeof(resbuf)));
    if (!rb) return nullptr;
    rb->restype = static_cast<short>(code);
    switch (value_class) {
        case VC_STRING:
            rb->resval.rstring = DupString(value->rstring ? value->rstring : L"");
            if (!rb->resval.rstring) {
                std::free(rb);
                return nullptr;
            }
            break;
        case VC_POINT:
            std::memcpy(rb->resval.rpoint, value->rpoint, sizeof(rb->resval.rpoint));
            break;
        case VC_REAL:
            rb->resval.rreal = value->rreal;
            break;
        case VC_SHORT:
            rb->resval.rint = value->rint;
            break;
        case VC_LONG:
            rb->resval.rlong = value->rlong;
            break;
        case VC_BINARY: {
            const short n = value->rbinary.clen > 0 ? value->rbinary.clen : 0;
            rb->resval.rbinary.clen = n;
            rb->resval.rbinary.buf = static_cast<char*>(std::malloc(n > 0 ? n : 1));
            if (!rb->resval.rbinary.buf) {
                std::free(rb);
                return nullptr;
            }
            if (n > 0) std::memcpy(rb->resval.rbinary.buf, value->rbinary.buf, n);
            break;
        }
        case VC_NAME:
            rb->resval.rlname[0] = value->rlname[0];
            rb->resval.rlname[1] = value->rlname[1];
            break;
        default:
            rb->resval.rint = -1;
            break;
    }
    if (previous) previous->rbnext = rb;
    return rb;
}

resbuf* adsx_buildlist(resbuf** tail, ...) {
    va_list args;
    va_start(args, tail);
    resbuf* first = nullptr;
    resbuf* last = nullptr;
    for (int code = va_arg(args, int); code != kBuildListEnd; code = va_arg(args, int)) {
        ads_u_val value{};
        bool known = true;
        switch (adsx_valclass(code)) {
            case VC_STRING:
                value.rstring = const_cast<wchar_t*>(va_arg(args, const wchar_t*));
                break;
            case VC_LONG:
                value.rlong = va_arg(args, int);
                break;
            case VC_POINT: {
                const ads_real* p = va_arg(args, const ads_real*);
                if (p)
                    std::memcpy(value.rpoint, p, sizeof(value.rpoint));
                else
                    known = false;
                break;
            }
            case VC_REAL:
                value.rreal = va_arg(args, double);
                break;
            case VC_SHORT:
                value.rint = static_cast<short>(va_arg(args, int));
                break;
            case VC_BINARY:
                value.rbinary.clen = static_cast<short>(va_arg(args, int));
                value.rbinary.buf = static_cast<char*>(const_cast<void*>(va_arg(args, const void*)));
                break;
            case VC_NAME: {
                const std::int64_t* name = va_arg(args, const std::int64_t*);
                if (name) {
                    value.rlname[0] = name[0];
                    value.rlname[1] = name[1];
                } else {
                    known = false;
                }
                break;
            }
            case VC_NONE:
                break;
            default:
                known = false;
                break;
        }
        resbuf* rb = known ? adsx_newrb(last, code, &value) : nullptr;
        if (!rb) {
            // The values of the remaining pairs cannot be told apart from codes: stop here.
            va_end(args);
            acutRelRb(first);
            return nullptr;
        }
        if (!first) first = rb;
        last = rb;
    }
    va_end(args);
    if (!first) return nullptr;
    if (tail) {
        if (*tail) (*tail)->rbnext = first;
        *tail = last;
    }
    return first;
}

int adsx_rbvalue(const resbuf* item, short* type, ads_u_val* value) {
    if (!item) return RTERROR;
    const int value_class = adsx_valclass(item->restype);
    if (value_class == VC_UNKNOWN) return RTERROR;
    ads_u_val out{};
    switch (value_class) {
        case VC_STRING:
            out.rstring = DupString(item->resval.rstring ? item->resval.rstring : L"");
            if (!out.rstring) return RTERROR;
            break;
        case VC_BINARY: {
            const short n = item->resval.rbinary.clen > 0 ? item->resval.rbinary.clen : 0;
            out.rbinary.clen = n;
            out.rbinary.buf = static_cast<char*>(std::malloc(n > 0 ? n : 1));
            if (!out.rbinary.buf) return RTERROR;
            if (n > 0) std::memcpy(out.rbinary.buf, item->resval.rbinary.buf, n);
            break;
        }
        case VC_NONE:
            out.rint = -1;
            break;
        default:
            out = item->resval;
            break;
    }
    *type = item->restype;
    *value = out;
    return RTNORM;
}

int adsx_keycode(wchar_t* format) {
    const wchar_t* token = std::wcstok(format, L" ", &keycode_state);
    if (!token) return RTNONE;
    for (const Keyword& k : kKeywords)
        if (std::wcscmp(k.text, token) == 0) return k.code;
    return RTERROR;
}

void ResetKeycodeReader() { keycode_state = nullptr; }

int adsx_getvalues(int allocate, resbuf* first, resbuf** cursor, const wchar_t* format, ...) {
    wchar_t* copy = *static_cast<wchar_t**>(res_register(&copy, RES_MEMORY));
    copy = DupString(format ? format : L"");
    *cursor = first;
    if (!copy) {
        res_release();
        return RTERROR;
    }
    va_list args;
    va_start(args, format);
    int answer = RTNORM;
    for (int code = adsx_keycode(copy); code != RTNONE; code = adsx_keycode(nullptr)) {
        short type = 0;
        ads_u_val value{};
        if (code == RTERROR || adsx_rbvalue(*cursor, &type, &value) != RTNORM) {
            answer = RTERROR;
            break;
        }
        const int value_class = adsx_valclass(code);
        if (type != code || value_class == VC_UNKNOWN) {
            if (adsx_valclass(type) == VC_STRING) std::free(value.rstring);
            if (adsx_valclass(type) == VC_BINARY) std::free(value.rbinary.buf);
            answer = RTERROR;
            break;
        }
        switch (value_class) {
            case VC_SHORT:
                *va_arg(args, short*) = value.rint;
                break;
            case VC_LONG:
                *va_arg(args, std::int32_t*) = value.rlong;
                break;
            case VC_REAL:
                *va_arg(args, double*) = value.rreal;
                break;
            case VC_POINT:
                std::memcpy(va_arg(args, ads_real*), value.rpoint, sizeof(value.rpoint));
                break;
            case VC_NAME: {
                std::int64_t* name = va_arg(args, std::int64_t*);
                name[0] = value.rlname[0];
                name[1] = value.rlname[1];
                break;
            }
            case VC_STRING:
                if (allocate) {
                    *va_arg(args, wchar_t**) = value.rstring;
                } else {
                    CopyText(va_arg(args, wchar_t*), value.rstring, kValueTextSize);
                    std::free(value.rstring);
                }
                break;
            case VC_BINARY:
                *va_arg(args, short*) = value.rbinary.clen;
                if (allocate) {
                    *va_arg(args, void**) = value.rbinary.buf;
                } else {
                    const std::size_t limit = kValueTextSize * sizeof(wchar_t);
                    const std::size_t n = static_cast<std::size_t>(value.rbinary.clen);
                    std::memcpy(va_arg(args, void*), value.rbinary.buf, n < limit ? n : limit);
                    std::free(value.rbinary.buf);
                }
                break;
            default:
                break;  // markers take no output
        }
        *cursor = (*cursor)->rbnext;
    }
    va_end(args);
    res_release();
    return answer;
}

resbuf* adsx_appxdata(const ads_name ent, const wchar_t* app) {
    if (!app) return nullptr;
    resbuf apps{};
    apps.restype = RTSTR;
    apps.resval.rstring = const_cast<wchar_t*>(app);
    resbuf* data = acdbEntGetX(ent, &apps);
    wchar_t upper[kValueTextSize];
    CopyText(upper, app, kValueTextSize);
    CharUpperW(upper);
    for (resbuf* rb = data; rb; rb = rb->rbnext) {
        if (rb->restype == 1001 && rb->resval.rstring && std::wcscmp(rb->resval.rstring, upper) == 0) {
            resbuf* items = rb->rbnext;
            rb->rbnext = nullptr;
            acutRelRb(data);
            return items;
        }
    }
    acutRelRb(data);
    return nullptr;
}

resbuf* adsx_assoc(resbuf* chain, short code) {
    for (resbuf* rb = chain; rb; rb = rb->rbnext)
        if (rb->restype == code) return rb;
    return nullptr;
}

int adsx_listhandle(const resbuf* chain, wchar_t* buffer, std::size_t size) {
    for (const resbuf* rb = chain; rb; rb = rb->rbnext) {
        if (rb->restype == 5) {
            if (size > 0) CopyText(buffer, rb->resval.rstring ? rb->resval.rstring : L"", size);
            return RTNORM;
        }
    }
    return RTERROR;
}

int adsx_enthandle(const ads_name ent, wchar_t* buffer, std::size_t size) {
    resbuf* data = *static_cast<resbuf**>(res_register(&data, RES_RESBUF));
    data = acdbEntGet(ent);
    const int answer = adsx_listhandle(data, buffer, size);
    res_release();
    return answer;
}

int adsx_enttype(const resbuf* chain) {
    for (const resbuf* rb = chain; rb; rb = rb->rbnext) {
        if (rb->restype != 0) continue;
        if (!rb->resval.rstring) return 30;
        for (std::size_t i = 0; i < std::size(kEntityTypes); ++i)
            if (std::wcscmp(rb->resval.rstring, kEntityTypes[i]) == 0) return static_cast<int>(i) + 1;
        return 30;
    }
    return 30;
}
