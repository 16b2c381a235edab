// LISP symbols: per document, names without case, values as copies of result-buffer chains.
#include "lisp/symbols.h"

#include <map>

#include "ads.h"
#include "core/document.h"
#include "ads/ads_resbuf.h"
#include "ads/ads_services.h"
#include "core/text.h"

namespace qx {

namespace {

struct Symbols {
    std::map<std::wstring, RbPtr> values;  // by upper-case name
};

Symbols& symbols() { return current_document().state<Symbols>(); }

bool acceptable_item(short type) {
    switch (type) {
        case RTREAL:
        case RTANG:
        case RTORINT:
        case RTSHORT:
        case RTLONG:
        case RTSTR:
        case RTT:
        case RTNIL:
        case RTPOINT:
        case RT3DPOINT:
        case RTENAME:
        case RTPICKS:
        case RTLB:
        case RTLE:
        case RTDOTE:
            return true;
        default:
            return false;
    }
}

// One atom, or one list whose RTLB and RTLE balance, with a dotted pair only just before a list's end.
bool well_formed(const resbuf* value) {
    int depth = 0;
    for (const resbuf* rb = value; rb; rb = rb->rbnext) {
        if (!acceptable_item(rb->restype)) return false;
        if (rb->restype == RTSTR && !rb->resval.rstring) return false;
        if (rb->restype == RTLB) ++depth;
        if (rb->restype == RTLE || rb->restype == RTDOTE) {
            if (--depth < 0) return false;
        }
        if (depth == 0 && rb->rbnext) return false;  // more than one value
    }
    return depth == 0;
}

// LISP integers come back as 16-bit items when they fit, as 32-bit ones otherwise.
void normalise_integers(resbuf* chain) {
    for (resbuf* rb = chain; rb; rb = rb->rbnext) {
        if (rb->restype == RTLONG && rb->resval.rlong >= -32768 && rb->resval.rlong <= 32767) {
            const short v = static_cast<short>(rb->resval.rlong);
            rb->restype = RTSHORT;
            rb->resval.rint = v;
        }
    }
}

}  // namespace

resbuf* get_lisp_symbol(const std::wstring& name) {
    auto& values = symbols().values;
    auto it = values.find(upper(name));
    return it == values.end() ? nullptr : rb_copy_chain(it->second.get());
}

int put_lisp_symbol(const std::wstring& name, const resbuf* value) {
    if (name.empty() || name.find_first_of(L" \t()'\";") != std::wstring::npos) return RTERROR;
    const std::wstring key = upper(name);
    if (key == L"T" || key == L"NIL") return RTERROR;
    auto& values = symbols().values;
    if (!value || (value->restype == RTNIL && !value->rbnext)) {
        values.erase(key);
        return RTNORM;
    }
    if (!well_formed(value)) return RTERROR;
    RbPtr copy(rb_copy_chain(value));
    if (!copy) return RTERROR;
    normalise_integers(copy.get());
    values[key] = std::move(copy);
    return RTNORM;
}

}  // namespace qx

int acedGetSym(const ACHAR* name, resbuf** value) {
    if (!name || !value) return RTERROR;
    *value = qx::get_lisp_symbol(name);
    return RTNORM;
}

int acedPutSym(const ACHAR* name, resbuf* value) {
    if (!name) return RTERROR;
    return qx::put_lisp_symbol(name, value);
}
