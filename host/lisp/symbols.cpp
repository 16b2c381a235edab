// LISP symbols: per document, names without case, values kept as LISP values.
#include "lisp/symbols.h"

#include <map>

#include "ads.h"
#include "ads/ads_resbuf.h"
#include "ads/ads_services.h"
#include "core/document.h"
#include "core/text.h"
#include "lisp/evaluator.h"

namespace qx {

namespace {

// Only set_symbol writes here, so the keys are valid upper-case names and nil is never stored: an
// unbound symbol is one with no entry.
struct Symbols {
    std::map<std::wstring, lisp::Value> values;  // by upper-case name
};

// Looked up again on each call, so the functions below follow whichever document is current at
// that moment.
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
        // RTDOTE closes a list just as RTLE does: RTLB, 1, 2, RTDOTE takes the depth from 1 back
        // to 0. A close with nothing open would make it negative.
        if (rb->restype == RTLE || rb->restype == RTDOTE) {
            if (--depth < 0) return false;
        }
        if (depth == 0 && rb->rbnext) return false;  // more than one value
    }
    return depth == 0;
}

// The characters refused would end an atom in the reader, so such a name could not be typed as one
// symbol. Comparing in upper case refuses "t" and "nil" as well.
bool valid_name(const std::wstring& name) {
    if (name.empty() || name.find_first_of(L" \t()'\";") != std::wstring::npos) return false;
    const std::wstring key = upper(name);
    return key != L"T" && key != L"NIL";
}

}  // namespace

// A function gives null just as an unbound name does, so callers cannot tell the two apart.
resbuf* get_lisp_symbol(const std::wstring& name) {
    const lisp::Value* v = lisp::symbol_value(name);
    if (!v || v->kind == lisp::Value::Kind::Function) return nullptr;
    return lisp::to_resbuf_chain(*v);
}

int put_lisp_symbol(const std::wstring& name, const resbuf* value) {
    if (!valid_name(name)) return RTERROR;
    // An RTNIL with more items after it is not an unbinding; it goes on to well_formed, which
    // refuses it as more than one value.
    if (!value || (value->restype == RTNIL && !value->rbnext)) {
        lisp::set_symbol(name, lisp::Value{});
        return RTNORM;
    }
    if (!well_formed(value)) return RTERROR;
    // Caught here so that callers, acedPutSym among them, get a result code and not an exception.
    try {
        return lisp::set_symbol(name, lisp::from_resbuf_chain(value)) ? RTNORM : RTERROR;
    } catch (const lisp::LispError&) {
        return RTERROR;  // nested deeper than LISP holds
    }
}

namespace lisp {

// The pointer leads into the map itself. Binding other names leaves it valid, rebinding this name
// changes what it shows, and unbinding the name makes it dangle.
const Value* symbol_value(const std::wstring& name) {
    auto& values = symbols().values;
    auto it = values.find(upper(name));
    return it == values.end() ? nullptr : &it->second;
}

bool set_symbol(const std::wstring& name, Value value) {
    if (!valid_name(name)) return false;
    if (value.is_nil()) {
        symbols().values.erase(upper(name));
    } else {
        symbols().values[upper(name)] = std::move(value);
    }
    return true;
}

// The pointers come in the order of the upper-case names and last only as long as their entries.
std::vector<const Value*> symbol_values() {
    std::vector<const Value*> values;
    for (const auto& [name, value] : symbols().values) values.push_back(&value);
    return values;
}

}  // namespace lisp

}  // namespace qx

// An unbound name still answers RTNORM with a null *value, so the caller has to test the pointer
// as well as the code.
int acedGetSym(const ACHAR* name, resbuf** value) {
    if (!name || !value) return RTERROR;
    *value = qx::get_lisp_symbol(name);
    return RTNORM;
}

int acedPutSym(const ACHAR* name, resbuf* value) {
    if (!name) return RTERROR;
    return qx::put_lisp_symbol(name, value);
}
