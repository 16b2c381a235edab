// The built-in functions found by name, and the argument checks they share.
#include "lisp/builtins.h"

#include <map>

#include "lisp/evaluator.h"

namespace qx::lisp {

const Builtin* find_builtin(const std::wstring& upper_name) {
    static const std::map<std::wstring, const Builtin*> table = [] {
        // The table is built at the first call and keeps pointers into the tables of the two
        // units, so those must live as long as the program. A name in both tables gets the drawing
        // unit's entry.
        std::map<std::wstring, const Builtin*> t;
        for (const Builtin& b : list_builtins()) t[b.name] = &b;
        for (const Builtin& b : drawing_builtins()) t[b.name] = &b;
        return t;
    }();
    auto it = table.find(upper_name);
    return it == table.end() ? nullptr : it->second;
}

void bad_type(const wchar_t* what, const Value& v) {
    throw LispError{std::wstring(L"bad argument type: ") + what + L" " + print_value(v)};
}

double number_arg(const Value& v) {
    if (!v.is_number()) bad_type(L"numberp:", v);
    return v.number();
}

// A real is refused even when it is whole: 2 passes, 2.0 is an error.
long integer_arg(const Value& v) {
    if (v.kind != Value::Kind::Integer) bad_type(L"fixnump:", v);
    return v.integer;
}

const std::wstring& string_arg(const Value& v) {
    if (v.kind != Value::Kind::String) bad_type(L"stringp", v);
    return v.text;
}

// The answer refers to the items inside `v`, so `v` must outlive its use.
const std::vector<Value>& list_arg(const Value& v) {
    if (v.kind != Value::Kind::List && !v.is_nil()) bad_type(L"listp", v);
    return v.items;
}

// `p` needs room for three numbers: (1 2) writes 1, 2, 0 and answers false, (1 2 3) answers true.
// A dotted pair is refused, and `p` is written only once all checks have passed.
bool point_arg(const Value& v, double* p) {
    const bool shape = v.kind == Value::Kind::List && !v.dotted && (v.items.size() == 2 || v.items.size() == 3);
    if (!shape || !v.items[0].is_number() || !v.items[1].is_number() ||
        (v.items.size() == 3 && !v.items[2].is_number()))
        bad_type(L"2D/3D point:", v);
    p[0] = v.items[0].number();
    p[1] = v.items[1].number();
    p[2] = v.items.size() == 3 ? v.items[2].number() : 0;
    return v.items.size() == 3;
}

Value point_value(const double* p, bool three_d) {
    std::vector<Value> items{Value::real_value(p[0]), Value::real_value(p[1])};
    if (three_d) items.push_back(Value::real_value(p[2]));
    return Value::list(std::move(items));
}

}  // namespace qx::lisp
