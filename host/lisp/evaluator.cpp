#include "lisp/evaluator.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "ads.h"
#include "ads/ads_resbuf.h"
#include "core/text.h"
#include "editor/typed_input.h"
#include "lisp/functions.h"
#include "lisp/symbols.h"

namespace qx::lisp {

namespace {

Value integer(long i) {
    Value v;
    v.kind = Value::Kind::Integer;
    v.integer = i;
    return v;
}

Value real(double r) {
    Value v;
    v.kind = Value::Kind::Real;
    v.real = r;
    return v;
}

Value name_value(Value::Kind kind, const std::int64_t* name) {
    Value v;
    v.kind = kind;
    v.name[0] = name[0];
    v.name[1] = name[1];
    return v;
}

// The value that prints as nothing (princ without an argument).
Value quiet_value() { return Value::symbol(L""); }

bool is_number(const Value& v) { return v.kind == Value::Kind::Integer || v.kind == Value::Kind::Real; }
double number_of(const Value& v) { return v.kind == Value::Kind::Integer ? double(v.integer) : v.real; }

bool is_point(const Value& v) {
    if (v.kind != Value::Kind::List || v.dotted || (v.items.size() != 2 && v.items.size() != 3)) return false;
    for (const auto& item : v.items) {
        if (!is_number(item)) return false;
    }
    return true;
}

void fill_point(const Value& v, double* p) {
    p[0] = number_of(v.items[0]);
    p[1] = number_of(v.items[1]);
    p[2] = v.items.size() == 3 ? number_of(v.items[2]) : 0;
}

resbuf* item_of(const Value& v) {
    switch (v.kind) {
        case Value::Kind::Nil:
            return new_rb(RTNIL);
        case Value::Kind::T:
            return new_rb(RTT);
        case Value::Kind::Integer:
            if (v.integer >= std::numeric_limits<short>::min() && v.integer <= std::numeric_limits<short>::max())
                return rb_short(RTSHORT, static_cast<int>(v.integer));
            return rb_long(RTLONG, v.integer);
        case Value::Kind::Real:
            return rb_real(RTREAL, v.real);
        case Value::Kind::String:
        case Value::Kind::Symbol:
            return rb_string(RTSTR, v.text);
        case Value::Kind::Entity:
            return rb_name(RTENAME, v.name);
        case Value::Kind::SelectionSet:
            return rb_name(RTPICKS, v.name);
        case Value::Kind::List:
            break;
    }
    return nullptr;
}

void append_value(RbBuilder& out, const Value& v) {
    if (v.kind != Value::Kind::List) {
        out.add(item_of(v));
        return;
    }
    if (is_point(v)) {
        double p[3];
        fill_point(v, p);
        out.add(rb_point(v.items.size() == 3 ? RT3DPOINT : RTPOINT, p));
        return;
    }
    // A dotted pair ends with RTDOTE in place of RTLE.
    out.add(new_rb(RTLB));
    for (const Value& item : v.items) append_value(out, item);
    out.add(new_rb(v.dotted ? RTDOTE : RTLE));
}

// How deeply a value nests: 0 for an atom, 1 for a list of atoms.
int nesting(const Value& v) {
    int deepest = 0;
    for (const Value& item : v.items) deepest = std::max(deepest, nesting(item) + 1);
    return v.kind == Value::Kind::List ? std::max(deepest, 1) : 0;
}

// Reads one value from a chain, advancing it; nested lists by RTLB ... RTLE, dotted pairs by RTLB ... RTDOTE.
// A chain nested deeper than kMaxLispDepth is refused.
Value read_item(const resbuf*& rb, int depth = 0) {
    const resbuf* item = rb;
    rb = rb->rbnext;
    switch (item->restype) {
        case RTNIL:
        case RTNONE:
            return Value{};
        case RTVOID:
            return quiet_value();
        case RTT: {
            Value v;
            v.kind = Value::Kind::T;
            return v;
        }
        case RTSHORT:
            return integer(item->resval.rint);
        case RTLONG:
            return integer(item->resval.rlong);
        case RTREAL:
        case RTANG:
        case RTORINT:
            return real(item->resval.rreal);
        case RTSTR:
            return Value::string(item->resval.rstring ? item->resval.rstring : L"");
        case RTENAME:
            return name_value(Value::Kind::Entity, item->resval.rlname);
        case RTPICKS:
            return name_value(Value::Kind::SelectionSet, item->resval.rlname);
        case RTPOINT:
            return Value::list({real(item->resval.rpoint[0]), real(item->resval.rpoint[1])});
        case RT3DPOINT:
            return Value::list(
                {real(item->resval.rpoint[0]), real(item->resval.rpoint[1]), real(item->resval.rpoint[2])});
        case RTLB: {
            if (depth >= kMaxLispDepth) throw LispError{kDepthError};
            std::vector<Value> items;
            bool dotted = false;
            while (rb && rb->restype != RTLE && rb->restype != RTDOTE) items.push_back(read_item(rb, depth + 1));
            if (rb) {
                dotted = rb->restype == RTDOTE;
                rb = rb->rbnext;
            }
            Value v = Value::list(std::move(items));
            v.dotted = dotted && v.items.size() >= 2;
            return v;
        }
        default:
            break;
    }
    // A group-code item (an entity list): the pair (code . value).
    Value code = integer(item->restype);
    Value value;
    switch (rb_kind(item->restype)) {
        case RbKind::String:
            value = Value::string(item->resval.rstring ? item->resval.rstring : L"");
            break;
        case RbKind::Real:
            value = real(item->resval.rreal);
            break;
        case RbKind::Point:
            value =
                Value::list({real(item->resval.rpoint[0]), real(item->resval.rpoint[1]), real(item->resval.rpoint[2])});
            break;
        case RbKind::Short:
            value = integer(item->resval.rint);
            break;
        case RbKind::Long:
            value = integer(item->resval.rlong);
            break;
        case RbKind::Name:
            value = name_value(Value::Kind::Entity, item->resval.rlname);
            break;
        default:
            break;
    }
    Value pair = Value::list({code, value});
    pair.dotted = value.kind != Value::Kind::List;
    if (value.kind == Value::Kind::List) pair.items = {code, value.items[0], value.items[1], value.items[2]};
    return pair;
}

// A filter list ((0 . "LINE") (8 . "WALL*")) as acedSSGet takes it: each pair becomes an item of its group code.
resbuf* filter_chain(const Value& v) {
    RbBuilder out;
    if (v.kind != Value::Kind::List) return nullptr;
    for (const Value& pair : v.items) {
        if (pair.kind != Value::Kind::List || pair.items.size() < 2 || pair.items[0].kind != Value::Kind::Integer)
            throw LispError{L"bad ssget list"};
        const int code = static_cast<int>(pair.items[0].integer);
        const Value& value = pair.items[1];
        resbuf* item = nullptr;
        switch (rb_kind(code)) {
            case RbKind::String:
                item = rb_string(code, value.text);
                break;
            case RbKind::Real:
                item = rb_real(code, number_of(value));
                break;
            case RbKind::Short:
                item = rb_short(code, static_cast<int>(number_of(value)));
                break;
            case RbKind::Long:
                item = rb_long(code, static_cast<long>(number_of(value)));
                break;
            case RbKind::Point: {
                double p[3] = {0, 0, 0};
                for (size_t i = 1; i < pair.items.size() && i <= 3; ++i) p[i - 1] = number_of(pair.items[i]);
                item = rb_point(code, p);
                break;
            }
            default:
                throw LispError{L"bad ssget list"};
        }
        out.add(item);
    }
    return out.release();
}

std::wstring text_of(const Value& v) {
    if (v.kind == Value::Kind::String || v.kind == Value::Kind::Symbol) return v.text;
    return print_value(v);
}

const Value& argument(const std::vector<Value>& args, size_t i) {
    if (i >= args.size()) throw LispError{L"too few arguments"};
    return args[i];
}

const std::wstring& string_argument(const std::vector<Value>& args, size_t i) {
    const Value& v = argument(args, i);
    if (v.kind != Value::Kind::String) throw LispError{L"bad argument type: stringp " + print_value(v)};
    return v.text;
}

Value call_getvar(const std::vector<Value>& args) {
    resbuf rb{};
    if (acedGetVar(string_argument(args, 0).c_str(), &rb) != RTNORM) return Value{};
    rb.rbnext = nullptr;
    const resbuf* p = &rb;
    Value v = read_item(p);
    if (rb.restype == RTSTR) std::free(rb.resval.rstring);
    return v;
}

Value call_setvar(const std::vector<Value>& args) {
    const std::wstring& name = string_argument(args, 0);
    RbPtr value(to_resbuf_chain(argument(args, 1)));
    if (acedSetVar(name.c_str(), value.get()) != RTNORM) throw LispError{L"variable setting rejected: " + name};
    return args[1];
}

Value call_ssget(const std::vector<Value>& args) {
    size_t i = 0;
    std::wstring mode;
    bool has_mode = false;
    if (i < args.size() && args[i].kind == Value::Kind::String) {
        mode = args[i++].text;
        has_mode = true;
    }
    double pts[2][3] = {};
    int npts = 0;
    while (i < args.size() && npts < 2 && is_point(args[i])) fill_point(args[i++], pts[npts++]);
    RbPtr filter;
    if (i < args.size()) filter.reset(filter_chain(args[i]));
    ads_name ss;
    const int status = acedSSGet(has_mode ? mode.c_str() : nullptr, npts > 0 ? pts[0] : nullptr,
                                 npts > 1 ? pts[1] : nullptr, filter.get(), ss);
    if (status != RTNORM) return Value{};
    return name_value(Value::Kind::SelectionSet, ss);
}

Value call_command(const std::vector<Value>& args) {
    RbPtr chain(to_argument_chain(args));
    acedCmd(chain.get());
    return Value{};
}

Value call_external(const std::wstring& name, const std::vector<Value>& args) {
    if (!is_lisp_function_defined(name)) throw LispError{L"no function definition: " + upper(name)};
    RbPtr chain(to_argument_chain(args));
    LispCallResult result = call_lisp_function(name, chain.get());
    if (result.status != RTNORM) throw LispError{L"function " + upper(name) + L" failed"};
    if (!result.value) return Value{};
    const resbuf* p = result.value.get();
    return read_item(p);
}

}  // namespace

resbuf* to_resbuf_chain(const Value& v) {
    RbBuilder out;
    append_value(out, v);
    return out.release();
}

resbuf* to_argument_chain(const std::vector<Value>& args) {
    RbBuilder out;
    for (const Value& v : args) append_value(out, v);
    return out.release();
}

Value from_resbuf_chain(const resbuf* chain) {
    if (!chain) return Value{};
    const resbuf* p = chain;
    Value first = read_item(p);
    if (!p) return first;  // one item, a bracketed list included
    // More than one item: a list of them (an entity list, a result of several values).
    if (nesting(first) >= kMaxLispDepth) throw LispError{kDepthError};
    std::vector<Value> items{std::move(first)};
    while (p) items.push_back(read_item(p, 1));
    return Value::list(std::move(items));
}

Value evaluate(const Value& e) {
    static int depth = 0;
    if (depth >= kMaxLispDepth) throw LispError{kDepthError};
    ++depth;
    struct Leave {
        ~Leave() { --depth; }
    } leave;
    if (e.kind == Value::Kind::Symbol) {
        if (e.text.empty()) return e;
        RbPtr value(get_lisp_symbol(e.text));
        if (!value && upper(e.text) == L"PAUSE") return Value::string(L"\\");
        return from_resbuf_chain(value.get());
    }
    if (e.kind != Value::Kind::List) return e;
    const Value& head = e.items[0];
    if (head.kind != Value::Kind::Symbol) throw LispError{L"bad function: " + print_value(head)};
    const std::wstring name = upper(head.text);
    if (name == L"QUOTE") {
        if (e.items.size() != 2) throw LispError{L"bad quote"};
        return e.items[1];
    }
    if (name == L"SETQ") {
        Value last;
        for (size_t i = 1; i < e.items.size(); i += 2) {
            if (e.items[i].kind != Value::Kind::Symbol) throw LispError{L"bad argument type: symbolp"};
            if (i + 1 >= e.items.size()) throw LispError{L"too few arguments"};
            last = evaluate(e.items[i + 1]);
            RbPtr chain(last.kind == Value::Kind::Nil ? nullptr : to_resbuf_chain(last));
            put_lisp_symbol(e.items[i].text, chain.get());
        }
        return last;
    }
    std::vector<Value> args;
    for (size_t i = 1; i < e.items.size(); ++i) args.push_back(evaluate(e.items[i]));
    if (name == L"LIST") {
        for (const Value& arg : args) {
            if (nesting(arg) >= kMaxLispDepth) throw LispError{kDepthError};
        }
        return Value::list(std::move(args));
    }
    if (name == L"PRINC") {
        if (args.empty()) return quiet_value();
        acutPrintf(L"%ls", text_of(args[0]).c_str());
        return args[0];
    }
    if (name == L"GETVAR") return call_getvar(args);
    if (name == L"SETVAR") return call_setvar(args);
    if (name == L"SSGET") return call_ssget(args);
    if (name == L"COMMAND") return call_command(args);
    return call_external(head.text, args);
}

std::wstring evaluate_text(const std::wstring& text, bool* error) {
    if (error) *error = false;
    ReadResult read = read_lisp(text);
    if (!read.error.empty()) {
        if (error) *error = true;
        return L"; error: " + read.error;
    }
    Value last;
    try {
        for (const Value& e : read.expressions) last = evaluate(e);
    } catch (const LispError& err) {
        if (error) *error = true;
        return L"; error: " + err.message;
    }
    return print_value(last);
}

}  // namespace qx::lisp
