/*
 * Evaluates LISP expressions and converts values to result-buffer chains and back, which is how
 * they reach the host and external functions. Text enters at evaluate_text, which reads it and
 * gives each expression to evaluate; that tries the special forms, then evaluates the arguments
 * and passes the call to call_function, which leads to a function defined in LISP, built in or
 * external. Parameters and variables share the same symbols, so a function sees the bindings of
 * its callers while they last. Errors travel as LispError up to evaluate_text, which answers them
 * as text.
 */
#include "lisp/evaluator.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>

#include "ads.h"
#include "ads/ads_resbuf.h"
#include "core/text.h"
#include "editor/input_queue.h"
#include "lisp/builtins.h"
#include "lisp/functions.h"
#include "lisp/symbols.h"

namespace qx::lisp {

namespace {

// The value that prints as nothing (princ without an argument).
Value quiet_value() { return Value::symbol(L""); }

// A dotted pair such as (1 . 2) is no point, even with two numbers: sent as one it would lose its
// dot.
bool is_point(const Value& v) {
    if (v.kind != Value::Kind::List || v.dotted || (v.items.size() != 2 && v.items.size() != 3)) return false;
    return std::all_of(v.items.begin(), v.items.end(), [](const Value& item) { return item.is_number(); });
}

// Makes the item of a single value. Lists take several items and are handled by append_value; a
// function has no item type of its own here and goes out as nil, a symbol as the text of its name.
resbuf* item_of(const Value& v) {
    switch (v.kind) {
        case Value::Kind::Nil:
        case Value::Kind::Function:
            return new_rb(RTNIL);
        case Value::Kind::T:
            return new_rb(RTT);
        case Value::Kind::Integer:
            // An integer goes as a short when it fits one and as a long otherwise: 32767 is
            // RTSHORT, 32768 is RTLONG.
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
    // Two or three plain numbers go as one point item instead of a bracketed list, so their
    // integers become reals: (1 2) is sent as RTPOINT 1.0, 2.0.
    if (is_point(v)) {
        double p[3];
        const bool three_d = point_arg(v, p);
        out.add(rb_point(three_d ? RT3DPOINT : RTPOINT, p));
        return;
    }
    // A dotted pair ends with RTDOTE in place of RTLE.
    out.add(new_rb(RTLB));
    for (const Value& item : v.items) append_value(out, item);
    out.add(new_rb(v.dotted ? RTDOTE : RTLE));
}

// How deeply a value nests: 0 for an atom, 1 for a list of atoms.
int nesting(const Value& v) {
    // Only lists add a level: ((1 2) 3) gives 2. A value that is no list gives 0 whatever its
    // items hold.
    int deepest = 0;
    for (const Value& item : v.items) deepest = std::max(deepest, nesting(item) + 1);
    return v.kind == Value::Kind::List ? std::max(deepest, 1) : 0;
}

// The value of a group-code item.
Value group_value(const resbuf* item) {
    // The code decides which member of the union is valid, so only that one may be read. A code
    // without a known kind gives nil.
    switch (rb_kind(item->restype)) {
        case RbKind::String:
            return Value::string(item->resval.rstring ? item->resval.rstring : L"");
        case RbKind::Real:
            return Value::real_value(item->resval.rreal);
        case RbKind::Point:
            return point_value(item->resval.rpoint);
        case RbKind::Short:
            return Value::integer_value(item->resval.rint);
        case RbKind::Long:
            return Value::integer_value(item->resval.rlong);
        case RbKind::Int64:
            return Value::whole_number(static_cast<double>(item->resval.mnInt64));
        case RbKind::Name:
            return Value::named(Value::Kind::Entity, item->resval.rlname);
        default:
            return Value{};
    }
}

// A group-code item as the pair (code . value), or (code x y z) for a point.
Value group_pair(const resbuf* item) {
    Value value = group_value(item);
    Value pair = Value::list({Value::integer_value(item->restype)});
    // Coordinates are spliced in behind the code, giving (10 1.0 2.0 0.0); any other value makes a
    // dotted pair such as (0 . "LINE"). group_item reads both forms back.
    if (value.kind == Value::Kind::List) {
        pair.items.insert(pair.items.end(), value.items.begin(), value.items.end());
    } else {
        pair.items.push_back(std::move(value));
        pair.dotted = true;
    }
    return pair;
}

// Extended data after the -3 item: (-3 ("APP" pairs...) ...), each application from its 1001 item on.
Value xdata_list(const resbuf*& rb) {
    Value xdata = Value::list({Value::integer_value(-3)});
    // Runs to the end of the chain, so everything after the -3 item counts as extended data and
    // `rb` is null afterwards.
    for (; rb; rb = rb->rbnext) {
        if (rb->restype == 1001) {
            // A 1001 item opens a new application list, and the items after it go into that list.
            // Items before the first 1001 have no application and are left out.
            xdata.items.push_back(Value::list({Value::string(rb->resval.rstring ? rb->resval.rstring : L"")}));
        } else if (xdata.items.size() > 1) {
            xdata.items.back().items.push_back(group_pair(rb));
        }
    }
    return xdata;
}

// Reads one value from a chain, advancing it; nested lists by RTLB ... RTLE, dotted pairs by RTLB ... RTDOTE.
// A chain nested deeper than kMaxLispDepth is refused.
Value read_item(const resbuf*& rb, int depth = 0) {
    // `rb` must not be null. It is moved on before the item is looked at, so each case finds it at
    // the next item, and the nested reads go on from there.
    const resbuf* item = rb;
    rb = rb->rbnext;
    switch (item->restype) {
        case RTNIL:
        case RTNONE:
            return Value{};
        case RTVOID:
            return quiet_value();
        case RTT:
            return Value::t();
        case RTSHORT:
            return Value::integer_value(item->resval.rint);
        case RTLONG:
            return Value::integer_value(item->resval.rlong);
        case RTREAL:
        case RTANG:
        case RTORINT:
            return Value::real_value(item->resval.rreal);
        case RTSTR:
            return Value::string(item->resval.rstring ? item->resval.rstring : L"");
        case RTENAME:
            return Value::named(Value::Kind::Entity, item->resval.rlname);
        case RTPICKS:
            return Value::named(Value::Kind::SelectionSet, item->resval.rlname);
        case RTPOINT:
            return point_value(item->resval.rpoint, false);
        case RT3DPOINT:
            return point_value(item->resval.rpoint);
        case RTLB: {
            // Checked before going one level down, so a long run of opening brackets ends in an
            // error and not in a stack overflow.
            if (depth >= kMaxLispDepth) throw LispError{kDepthError};
            std::vector<Value> items;
            bool dotted = false;
            while (rb && rb->restype != RTLE && rb->restype != RTDOTE) items.push_back(read_item(rb, depth + 1));
            // A chain that ends without its closing item closes the list there; there is nothing
            // to step over then.
            if (rb) {
                dotted = rb->restype == RTDOTE;
                rb = rb->rbnext;
            }
            Value v = Value::list(std::move(items));
            // A dot needs something on both sides, so a bracket with fewer than two items becomes
            // a plain list even when RTDOTE closed it.
            v.dotted = dotted && v.items.size() >= 2;
            return v;
        }
        case -3:
            return xdata_list(rb);
        default:
            return group_pair(item);
    }
}

// Items of a group of an entity or filter list: (code . value) or (code x y [z]).
resbuf* group_item(const Value& pair) {
    // The lambda is declared to return resbuf* although it only throws, so that `return bad()`
    // fits each branch.
    auto bad = [&]() -> resbuf* { throw LispError{L"bad DXF group: " + print_value(pair)}; };
    if (pair.kind != Value::Kind::List || pair.items.size() < 2 || pair.items[0].kind != Value::Kind::Integer)
        return bad();
    const int code = static_cast<int>(pair.items[0].integer);
    const Value& value = pair.items[1];
    // One value may be written with or without the dot: (70 . 1) and (70 1) are the same, while
    // (70 1 2) is refused.
    const bool single = pair.dotted || pair.items.size() == 2;
    switch (rb_kind(code)) {
        case RbKind::String:
            if (!single || value.kind != Value::Kind::String) return bad();
            return rb_string(code, value.text);
        case RbKind::Real:
            if (!single || !value.is_number()) return bad();
            return rb_real(code, value.number());
        case RbKind::Short:
            if (!single || !value.is_number()) return bad();
            // A real is accepted for a whole-number code and loses its fraction: (70 . 1.9) is
            // sent as 1.
            return rb_short(code, static_cast<int>(value.number()));
        case RbKind::Long:
        case RbKind::Int64:
            if (!single || !value.is_number()) return bad();
            return rb_long(code, static_cast<long>(value.number()));
        case RbKind::Name:
            if (!single || (value.kind != Value::Kind::Entity && value.kind != Value::Kind::SelectionSet)) return bad();
            return rb_name(code, value.name);
        case RbKind::Point: {
            if (pair.dotted || pair.items.size() > 4) return bad();
            // Coordinates left out stay 0: (10 1.0 2.0) gives 1, 2, 0. At most three fit, hence
            // the limit of four items with the code.
            double p[3] = {0, 0, 0};
            for (size_t i = 1; i < pair.items.size(); ++i) {
                if (!pair.items[i].is_number()) return bad();
                p[i - 1] = pair.items[i].number();
            }
            return rb_point(code, p);
        }
        default:
            return bad();
    }
}

// A value bound for the time a function or a loop runs; the symbol's value before is given back at the end.
class Binding {
public:
    // The old value is copied before the new one is set. Symbols are shared, so functions called
    // meanwhile see the new value too.
    Binding(std::wstring name, Value value) : name_(std::move(name)) {
        if (const Value* old = symbol_value(name_)) saved_ = *old;
        set_symbol(name_, std::move(value));
    }
    // Also runs when an error is thrown, so a failed function does not leave its arguments behind.
    // A symbol without a former value is set to nil.
    ~Binding() { set_symbol(name_, saved_ ? std::move(*saved_) : Value{}); }
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;

private:
    std::wstring name_;
    std::optional<Value> saved_;
};

// The symbol with the empty name is refused as well: it is the quiet value and not a variable.
const Value& symbol_at(const Value& v) {
    if (v.kind != Value::Kind::Symbol || v.text.empty()) bad_type(L"symbolp", v);
    return v;
}

// A lambda list (lambda PARAMS BODY...) as a function value.
Value make_function(const std::wstring& name, const std::vector<Value>& form, size_t params_at) {
    // `params_at` is the place of the parameter list in the form: 1 for (lambda PARAMS ...), 2 for
    // (defun NAME PARAMS ...).
    if (form.size() <= params_at) throw LispError{L"too few arguments"};
    const Value& params = form[params_at];
    if (params.kind != Value::Kind::List && !params.is_nil()) bad_type(L"listp", params);
    // Checked when the function is made, so that call_defined can use each parameter's text
    // without testing it. The "/" passes as a symbol too.
    for (const Value& p : params.items) symbol_at(p);
    Value f;
    f.kind = Value::Kind::Function;
    f.text = name;
    // The function's items are the parameter list first and the body after it; call_defined relies
    // on that layout.
    f.items.assign(form.begin() + static_cast<long>(params_at), form.end());
    return f;
}

bool is_lambda_list(const Value& v) {
    return v.kind == Value::Kind::List && !v.items.empty() && v.items[0].kind == Value::Kind::Symbol &&
           upper(v.items[0].text) == L"LAMBDA";
}

// Evaluates the forms from index `from` on and answers the last value, or nil when there are none,
// as for a function with an empty body.
Value progn(const std::vector<Value>& forms, size_t from) {
    Value last;
    for (size_t i = from; i < forms.size(); ++i) last = evaluate(forms[i]);
    return last;
}

// Calls a function defined in LISP: the parameters before "/" take the arguments, the names after it are local
// (nil while the function runs); every one gets its value back at the end.
Value call_defined(const Value& f, const std::vector<Value>& args) {
    const std::vector<Value>& params = f.items[0].items;
    std::vector<std::unique_ptr<Binding>> bindings;
    size_t taken = 0;
    bool locals = false;
    // For parameters (a / b) and the call (f 3), `a` takes 3, the "/" switches to locals and `b`
    // becomes nil; one argument was taken, which matches the one given.
    for (const Value& p : params) {
        if (p.text == L"/") {
            locals = true;
            continue;
        }
        if (locals) {
            bindings.push_back(std::make_unique<Binding>(p.text, Value{}));
            continue;
        }
        // Parameters bound up to here get their old values back as the vector is destroyed.
        if (taken >= args.size()) throw LispError{L"too few arguments"};
        bindings.push_back(std::make_unique<Binding>(p.text, args[taken++]));
    }
    if (taken < args.size()) throw LispError{L"too many arguments"};
    Value result = progn(f.items, 1);
    // Bindings end in the reverse order, so that a name given twice gets its first value back.
    while (!bindings.empty()) bindings.pop_back();
    return result;
}

Value call_external(const std::wstring& name, const std::vector<Value>& args) {
    // The arguments stay owned here during the call; the result is turned into a value while
    // `result` still holds its chain.
    RbPtr chain(to_argument_chain(args));
    LispCallResult result = call_lisp_function(name, chain.get());
    if (result.status != RTNORM) throw LispError{L"function " + upper(name) + L" failed"};
    return from_resbuf_chain(result.value.get());
}

Value call_builtin(const Builtin& b, const std::vector<Value>& args) {
    // The functions index their arguments without asking how many there are, so the count has to
    // be checked here first. A negative maximum sets no upper limit.
    if (static_cast<int>(args.size()) < b.min_args) throw LispError{L"too few arguments"};
    if (b.max_args >= 0 && static_cast<int>(args.size()) > b.max_args) throw LispError{L"too many arguments"};
    return b.call(args, b.name);
}

// A function found by its name: defined in LISP, built in or external.
Value call_named(const std::wstring& name, const std::vector<Value>& args) {
    // A definition in LISP comes first and so replaces a built-in or external function of the same
    // name. A symbol holding another kind of value does not hide them.
    if (const Value* v = symbol_value(name); v && (v->kind == Value::Kind::Function || is_lambda_list(*v)))
        return call_function(*v, args);
    if (const Builtin* b = find_builtin(upper(name))) return call_builtin(*b, args);
    if (is_lisp_function_defined(name)) return call_external(name, args);
    throw LispError{L"no function definition: " + upper(name)};
}

// The special forms: their arguments are not evaluated before the call.
std::optional<Value> special_form(const std::wstring& name, const std::vector<Value>& e) {
    // `e` is the whole form with its name at 0, so the arguments start at e[1].
    const size_t n = e.size() - 1;  // arguments
    auto at_least = [&](size_t k) {
        if (n < k) throw LispError{L"too few arguments"};
    };
    auto at_most = [&](size_t k) {
        if (n > k) throw LispError{L"too many arguments"};
    };
    if (name == L"QUOTE") {
        at_least(1);
        at_most(1);
        return e[1];
    }
    if (name == L"FUNCTION") {
        at_least(1);
        at_most(1);
        // A lambda list becomes a function value; anything else, usually a symbol, is answered
        // unevaluated and found by name when it is called.
        return is_lambda_list(e[1]) ? make_function(L"-lambda-", e[1].items, 1) : e[1];
    }
    if (name == L"LAMBDA") return make_function(L"-lambda-", e, 1);
    if (name == L"DEFUN") {
        at_least(2);
        const std::wstring& fname = symbol_at(e[1]).text;
        // The function is stored as the value of its symbol, so a function and a variable cannot
        // share a name: each setting replaces the other.
        set_symbol(fname, make_function(fname, e, 2));
        return Value::symbol(fname);
    }
    if (name == L"SETQ") {
        at_least(2);
        Value last;
        // Pairs are handled from left to right, so in (setq a 1 b a) the second sees the new `a`.
        // With a value missing at the end, the pairs before it are already set when the error
        // comes.
        for (size_t i = 1; i < e.size(); i += 2) {
            const std::wstring& sym = symbol_at(e[i]).text;
            if (i + 1 >= e.size()) throw LispError{L"too few arguments"};
            last = evaluate(e[i + 1]);
            // set_symbol may refuse a name; that becomes an error here, not a silent loss of the
            // value.
            if (!set_symbol(sym, last)) bad_type(L"symbolp", e[i]);
        }
        return last;
    }
    if (name == L"IF") {
        at_least(2);
        at_most(3);
        if (!evaluate(e[1]).is_nil()) return evaluate(e[2]);
        return n == 3 ? evaluate(e[3]) : Value{};
    }
    if (name == L"COND") {
        for (size_t i = 1; i < e.size(); ++i) {
            const Value& clause = e[i];
            if (clause.kind != Value::Kind::List) bad_type(L"listp", clause);
            Value test = evaluate(clause.items[0]);
            if (test.is_nil()) continue;
            // A clause with only a test answers the value of the test, which is evaluated once:
            // (cond (x)) gives x when it is not nil.
            return clause.items.size() > 1 ? progn(clause.items, 1) : test;
        }
        return Value{};
    }
    if (name == L"WHILE") {
        at_least(1);
        Value last;
        while (!evaluate(e[1]).is_nil()) {
            // Asked in each round before the body, so that the user can end a loop whose test
            // stays true.
            if (take_user_break()) throw LispError{L"Function cancelled"};
            last = progn(e, 2);
        }
        return last;
    }
    if (name == L"REPEAT") {
        at_least(1);
        const long count = integer_arg(evaluate(e[1]));
        Value last;
        // A count of 0 or less runs nothing and answers nil.
        for (long i = 0; i < count; ++i) {
            if (take_user_break()) throw LispError{L"Function cancelled"};
            last = progn(e, 2);
        }
        return last;
    }
    if (name == L"FOREACH") {
        at_least(2);
        const std::wstring& sym = symbol_at(e[1]).text;
        // Kept in a local value for the whole loop, because the items are used by reference and
        // the body may set the variable the list came from.
        const Value list = evaluate(e[2]);
        Value last;
        for (const Value& item : list_arg(list)) {
            // Bound anew for each item, so a setq of the loop symbol inside the body does not last
            // into the next round or past the loop.
            Binding bound(sym, item);
            last = progn(e, 3);
        }
        return last;
    }
    if (name == L"PROGN") return progn(e, 1);
    if (name == L"AND") {
        // Stops at the first nil, leaving the rest unevaluated. The answer is T or nil, not the
        // last value; without arguments it is T, and for OR nil.
        for (size_t i = 1; i < e.size(); ++i)
            if (evaluate(e[i]).is_nil()) return Value{};
        return Value::t();
    }
    if (name == L"OR") {
        for (size_t i = 1; i < e.size(); ++i)
            if (!evaluate(e[i]).is_nil()) return Value::t();
        return Value{};
    }
    // No special form: evaluate goes on with an ordinary call.
    return std::nullopt;
}

}  // namespace

resbuf* to_resbuf_chain(const Value& v) {
    RbBuilder out;
    append_value(out, v);
    return out.release();
}

resbuf* to_argument_chain(const std::vector<Value>& args) {
    RbBuilder out;
    // Each argument is added on its own, without brackets around them all, so the receiver sees
    // them as separate arguments.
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

resbuf* to_group_chain(const Value& list) {
    RbBuilder out;
    for (const Value& group : list_arg(list)) {
        // Extended data is laid flat, the reverse of xdata_list: (-3 ("APP" (1000 . "x"))) becomes
        // the items -3, 1001 "APP" and 1000 "x". It needs its own branch because group_item takes
        // a single code with its value.
        if (group.kind == Value::Kind::List && !group.items.empty() && group.items[0].kind == Value::Kind::Integer &&
            group.items[0].integer == -3) {
            out.add(new_rb(-3));
            for (size_t i = 1; i < group.items.size(); ++i) {
                const Value& app = group.items[i];
                if (app.kind != Value::Kind::List || app.dotted || app.items[0].kind != Value::Kind::String)
                    throw LispError{L"bad DXF group: " + print_value(group)};
                out.add(rb_string(1001, app.items[0].text));
                for (size_t k = 1; k < app.items.size(); ++k) out.add(group_item(app.items[k]));
            }
            continue;
        }
        out.add(group_item(group));
    }
    return out.release();
}

// Takes a function value, a lambda list that was only quoted, or a symbol naming a function. The
// lambda list is checked and made into a function at each call.
Value call_function(const Value& f, const std::vector<Value>& args) {
    if (f.kind == Value::Kind::Function) return call_defined(f, args);
    if (is_lambda_list(f)) return call_defined(make_function(L"-lambda-", f.items, 1), args);
    if (f.kind == Value::Kind::Symbol && !f.text.empty()) return call_named(f.text, args);
    throw LispError{L"bad function: " + print_value(f)};
}

bool lisp_function_defined(const std::wstring& name) {
    const Value* v = symbol_value(name);
    return v && v->kind == Value::Kind::Function;
}

Value evaluate(const Value& e) {
    // Shared by all nested calls, function bodies and loaded files included, so endless recursion
    // in LISP ends in an error before the stack runs out.
    static int depth = 0;
    if (depth >= kMaxLispDepth) throw LispError{kDepthError};
    ++depth;
    // Counts down on every way out, a thrown error included; otherwise each failed evaluation
    // would use up part of the limit for good.
    struct Leave {
        ~Leave() { --depth; }
    } leave;
    if (e.kind == Value::Kind::Symbol) {
        // The quiet value evaluates to itself, so that it still prints as nothing.
        if (e.text.empty()) return e;
        // Values set by the user come first, so PAUSE and PI below are only defaults; any other
        // symbol without a value is nil.
        if (const Value* v = symbol_value(e.text)) return *v;
        const std::wstring key = upper(e.text);
        if (key == L"PAUSE") return Value::string(L"\\");
        if (key == L"PI") return Value::real_value(std::numbers::pi);
        return Value{};
    }
    if (e.kind != Value::Kind::List) return e;
    const Value& head = e.items[0];
    if (head.kind == Value::Kind::Symbol && !head.text.empty()) {
        // Tried before anything is evaluated, since these forms choose themselves what to
        // evaluate. A LISP function of the same name is therefore not reached by a plain call.
        if (auto special = special_form(upper(head.text), e.items)) return std::move(*special);
    }
    // The function is found before its arguments are evaluated: an unknown one has no side effects.
    Value function = head;
    // A list in first place, such as ((lambda (x) x) 5), is evaluated to get the function; a
    // symbol stays a symbol and is looked up in call_named.
    if (head.kind == Value::Kind::List) {
        function = evaluate(head);
        if (function.kind != Value::Kind::Function && !is_lambda_list(function))
            throw LispError{L"bad function: " + print_value(function)};
    } else if (head.kind != Value::Kind::Symbol || head.text.empty()) {
        throw LispError{L"bad function: " + print_value(head)};
    } else if (!symbol_value(head.text) && !find_builtin(upper(head.text)) && !is_lisp_function_defined(head.text)) {
        throw LispError{L"no function definition: " + upper(head.text)};
    }
    std::vector<Value> args;
    for (size_t i = 1; i < e.items.size(); ++i) args.push_back(evaluate(e.items[i]));
    // LIST puts its arguments one level deeper, so an argument already at the limit is refused
    // before the list is made. This bounds the recursion of the functions that walk values.
    if (function.kind == Value::Kind::Symbol && upper(function.text) == L"LIST") {
        for (const Value& arg : args) {
            if (nesting(arg) >= kMaxLispDepth) throw LispError{kDepthError};
        }
    }
    return call_function(function, args);
}

std::wstring evaluate_text(const std::wstring& text, bool* error) {
    if (error) *error = false;
    ReadResult read = read_lisp(text);
    // Nothing has run yet at this point, so there are no selection sets to free.
    if (!read.error.empty()) {
        if (error) *error = true;
        return L"; error: " + read.error;
    }
    Value last;
    try {
        for (const Value& e : read.expressions) last = evaluate(e);
    } catch (const LispError& err) {
        // Sets made before the error are freed here as well; the evaluation is over, so only those
        // held by a symbol are still needed.
        release_unheld_selection_sets();
        if (error) *error = true;
        return L"; error: " + err.message;
    }
    // Runs once after the last expression, so a set made by one expression can be used by the next
    // ones through a symbol.
    release_unheld_selection_sets();
    return print_value(last);
}

}  // namespace qx::lisp
