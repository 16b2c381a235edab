// LISP values, and reading LISP text at the command line: numbers, strings, symbols, quote, lists and dotted pairs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qx::lisp {

struct Value {
    // Function: a function defined in LISP (defun, lambda); its items are the parameter list and the body.
    enum class Kind { Nil, T, Integer, Real, String, Symbol, List, Entity, SelectionSet, Function };
    Kind kind = Kind::Nil;
    long integer = 0;
    double real = 0;
    std::wstring text;              // String, Symbol (as read, case kept), Function (its name)
    std::vector<Value> items;       // List, Function
    bool dotted = false;            // List: the last item is the cdr of a dotted pair
    std::int64_t name[2] = {0, 0};  // Entity, SelectionSet

    static Value symbol(std::wstring s) {
        Value v;
        v.kind = Kind::Symbol;
        v.text = std::move(s);
        return v;
    }
    static Value string(std::wstring s) {
        Value v;
        v.kind = Kind::String;
        v.text = std::move(s);
        return v;
    }
    static Value list(std::vector<Value> items) {
        Value v;
        v.kind = items.empty() ? Kind::Nil : Kind::List;
        v.items = std::move(items);
        return v;
    }
    static Value integer_value(long i) {
        Value v;
        v.kind = Kind::Integer;
        v.integer = i;
        return v;
    }
    static Value real_value(double r) {
        Value v;
        v.kind = Kind::Real;
        v.real = r;
        return v;
    }
    // A whole number from outside the integers (text, a real, a 64-bit value): an integer when it fits in the
    // dialect's 32 bits, else the real of that value, never a wrapped integer.
    static Value whole_number(double w) {
        if (w >= INT32_MIN && w <= INT32_MAX) return integer_value(static_cast<long>(w));
        return real_value(w);
    }
    static Value t() {
        Value v;
        v.kind = Kind::T;
        return v;
    }
    static Value boolean(bool b) { return b ? t() : Value{}; }
    static Value named(Kind kind, const std::int64_t* name) {
        Value v;
        v.kind = kind;
        v.name[0] = name[0];
        v.name[1] = name[1];
        return v;
    }

    bool is_nil() const { return kind == Kind::Nil; }
    bool is_number() const { return kind == Kind::Integer || kind == Kind::Real; }
    double number() const { return kind == Kind::Integer ? double(integer) : real; }
};

// How deeply lists and calls may nest, in reading, evaluating and converting values: a deeper expression is
// refused with an error rather than running out of stack.
constexpr int kMaxLispDepth = 1000;
inline constexpr wchar_t kDepthError[] = L"stack limit reached: nested more than 1000 deep";

// Reads every expression of the text; error tells what was malformed (unbalanced parentheses, open string, nesting
// deeper than kMaxLispDepth). `incomplete` when the text ended inside a list or a string: more lines may finish it.
struct ReadResult {
    std::vector<Value> expressions;
    std::wstring error;
    bool incomplete = false;
};
ReadResult read_lisp(const std::wstring& text);

// The value as the command line prints it: strings quoted (as prin1 prints them; without quotes and escapes as princ
// prints them when `quoted` is false), lists in parentheses, nil as "nil".
std::wstring print_value(const Value& v, bool quoted = true);

}  // namespace qx::lisp
