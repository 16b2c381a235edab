// Reading LISP text at the command line: numbers, strings, symbols, quote, lists and dotted pairs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qx::lisp {

struct Value {
    enum class Kind { Nil, T, Integer, Real, String, Symbol, List, Entity, SelectionSet };
    Kind kind = Kind::Nil;
    long integer = 0;
    double real = 0;
    std::wstring text;              // String, Symbol (as read, case kept)
    std::vector<Value> items;       // List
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
};

// How deeply lists and calls may nest, in reading, evaluating and converting values: a deeper expression is
// refused with an error rather than running out of stack.
constexpr int kMaxLispDepth = 1000;
inline constexpr wchar_t kDepthError[] = L"stack limit reached: nested more than 1000 deep";

// Reads every expression of the text; error tells what was malformed (unbalanced parentheses, open string, nesting
// deeper than kMaxLispDepth).
struct ReadResult {
    std::vector<Value> expressions;
    std::wstring error;
};
ReadResult read_lisp(const std::wstring& text);

// The value as the command line prints it: strings quoted, lists in parentheses, nil as "nil".
std::wstring print_value(const Value& v);

}  // namespace qx::lisp
