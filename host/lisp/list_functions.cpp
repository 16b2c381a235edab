// Built-in LISP functions of lists, numbers, texts, symbols and output, with the results and errors of the host's
// LISP: (car nil) is nil, (nth 9 '(1)) is nil, (/ 7 2) is 3, (itoa 1.5) is "bad argument type: fixnump: 1.5".
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwchar>

#include "ads.h"
#include "core/text.h"
#include "lisp/builtins.h"
#include "lisp/evaluator.h"
#include "lisp/symbols.h"

namespace qx::lisp {

namespace {

using K = Value::Kind;

// What is left of a list after its first item; the cdr of a dotted pair is its second item.
Value rest_of(const Value& v) {
    // The item after the dot is stored as the last element, so (1 . 2) gives the bare 2 while (1 2
    // . 3) gives (2 . 3), which stays dotted because two items remain.
    if (v.dotted && v.items.size() == 2) return v.items[1];
    Value r = Value::list(std::vector<Value>(v.items.begin() + 1, v.items.end()));
    r.dotted = v.dotted && r.items.size() >= 2;
    return r;
}

// car, cdr and their combinations (cadr, caddr, ...): the letters between C and R, taken from the right.
Value cxr(const Args& a, std::wstring_view name) {
    Value v = a[0];
    // The first and last letters are skipped and the loop stops before index 0, so the unsigned
    // index never wraps. For CADDR on (1 2 3) the letters run D, D, A: (2 3), then (3), then 3.
    for (size_t i = name.size() - 2; i >= 1; --i) {
        if (v.is_nil()) return Value{};
        if (v.kind != K::List) bad_type(L"consp", v);
        if (name[i] == L'A') {
            // Copied out first, because the item lives inside v and assigning it directly would
            // destroy its own source.
            Value first = v.items[0];
            v = std::move(first);
        } else {
            v = rest_of(v);
        }
    }
    return v;
}

// Items of a proper list; a dotted pair is refused.
const std::vector<Value>& proper_list(const Value& v) {
    const std::vector<Value>& items = list_arg(v);
    if (v.dotted) throw LispError{L"bad list: " + print_value(v)};
    return items;
}

// Equality shared by eq, equal, member, assoc, subst, = and /=. Numbers compare across kinds, so 1
// equals 1.0. fuzz applies to a pair with at least one real and is passed down into nested lists:
// 1.0 and 1.05 match with fuzz 0.1, while the integers 1 and 2 differ whatever the fuzz.
bool same(const Value& a, const Value& b, double fuzz) {
    if (a.is_number() && b.is_number()) {
        if (a.kind == K::Integer && b.kind == K::Integer) return a.integer == b.integer;
        return std::fabs(a.number() - b.number()) <= fuzz;
    }
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case K::Nil:
        case K::T:
            return true;
        case K::String:
            return a.text == b.text;
        case K::Symbol:
        case K::Function:
            return same_name(a.text, b.text) && a.items.size() == b.items.size();
        case K::Entity:
        case K::SelectionSet:
            return a.name[0] == b.name[0] && a.name[1] == b.name[1];
        case K::List:
            if (a.dotted != b.dotted || a.items.size() != b.items.size()) return false;
            for (size_t i = 0; i < a.items.size(); ++i)
                if (!same(a.items[i], b.items[i], fuzz)) return false;
            return true;
        default:
            return false;
    }
}

Value car(const Args& a, std::wstring_view n) { return cxr(a, n); }

Value cons(const Args& a, std::wstring_view) {
    const Value& tail = a[1];
    if (tail.is_nil()) return Value::list({a[0]});
    if (tail.kind != K::List) {
        Value pair = Value::list({a[0], tail});
        pair.dotted = true;
        return pair;
    }
    // The tail is copied with its dotted flag, so (cons 1 '(2 . 3)) becomes (1 2 . 3) and the
    // original list is left alone.
    Value v = tail;
    v.items.insert(v.items.begin(), a[0]);
    return v;
}

Value list(const Args& a, std::wstring_view) { return Value::list(a); }

Value append(const Args& a, std::wstring_view) {
    std::vector<Value> items;
    for (const Value& l : a) {
        const std::vector<Value>& part = proper_list(l);
        items.insert(items.end(), part.begin(), part.end());
    }
    return Value::list(std::move(items));
}

Value reverse(const Args& a, std::wstring_view) {
    std::vector<Value> items = proper_list(a[0]);
    std::reverse(items.begin(), items.end());
    return Value::list(std::move(items));
}

Value length(const Args& a, std::wstring_view) {
    return Value::integer_value(static_cast<long>(proper_list(a[0]).size()));
}

Value last(const Args& a, std::wstring_view) {
    const std::vector<Value>& items = list_arg(a[0]);
    return items.empty() ? Value{} : items.back();
}

Value nth(const Args& a, std::wstring_view) {
    const long n = integer_arg(a[0]);
    const std::vector<Value>& items = list_arg(a[1]);
    // Index 0 is the first item. The atom after a dot cannot be reached by index: in (1 2 . 3)
    // index 2 is the last position and answers nil.
    if (n < 0 || n >= static_cast<long>(items.size()) || (a[1].dotted && n + 1 == long(items.size()))) return Value{};
    return items[static_cast<size_t>(n)];
}

Value member(const Args& a, std::wstring_view) {
    const std::vector<Value>& items = proper_list(a[1]);
    // The answer is the rest of the list from the first match on, not a flag: (member 2 '(1 2 3
    // 2)) is (2 3 2).
    for (size_t i = 0; i < items.size(); ++i)
        if (same(items[i], a[0], 0)) return Value::list(std::vector<Value>(items.begin() + long(i), items.end()));
    return Value{};
}

Value assoc(const Args& a, std::wstring_view) {
    // Items that are not lists are skipped, and the first matching item is returned whole: (assoc
    // 8 '((0 . "LINE") (8 . "A"))) is (8 . "A").
    for (const Value& item : list_arg(a[1]))
        if (item.kind == K::List && same(item.items[0], a[0], 0)) return item;
    return Value{};
}

// Replaces matches at the top level; nested lists are compared whole and not searched: (subst 9 1
// '(1 (1) 2)) is (9 (1) 2).
Value subst(const Args& a, std::wstring_view) {
    Value v = a[2];
    if (v.kind != K::List) return same(v, a[1], 0) ? a[0] : v;
    for (Value& item : v.items)
        if (same(item, a[1], 0)) item = a[0];
    return v;
}

Value mapcar(const Args& a, std::wstring_view) {
    // Starts at the largest value so that the shortest list decides the count; the table's minimum
    // of two arguments ensures that at least one list lowers it. (mapcar '+ '(1 2 3) '(10 20))
    // makes two calls and gives (11 22).
    size_t count = SIZE_MAX;
    for (size_t i = 1; i < a.size(); ++i) count = std::min(count, proper_list(a[i]).size());
    std::vector<Value> results;
    for (size_t k = 0; k < count; ++k) {
        Args call;
        for (size_t i = 1; i < a.size(); ++i) call.push_back(a[i].items[k]);
        results.push_back(call_function(a[0], call));
    }
    return Value::list(std::move(results));
}

Value apply(const Args& a, std::wstring_view) { return call_function(a[0], proper_list(a[1])); }
Value eval(const Args& a, std::wstring_view) { return evaluate(a[0]); }

Value listp(const Args& a, std::wstring_view) { return Value::boolean(a[0].kind == K::List || a[0].is_nil()); }
Value atom(const Args& a, std::wstring_view) { return Value::boolean(a[0].kind != K::List); }
Value null(const Args& a, std::wstring_view) { return Value::boolean(a[0].is_nil()); }
Value numberp(const Args& a, std::wstring_view) { return Value::boolean(a[0].is_number()); }
Value zerop(const Args& a, std::wstring_view) { return Value::boolean(number_arg(a[0]) == 0); }
Value minusp(const Args& a, std::wstring_view) { return Value::boolean(number_arg(a[0]) < 0); }
Value eq(const Args& a, std::wstring_view) { return Value::boolean(same(a[0], a[1], 0)); }
Value equal(const Args& a, std::wstring_view) {
    return Value::boolean(same(a[0], a[1], a.size() > 2 ? number_arg(a[2]) : 0));
}

// Integers are 32 bits wide and wrap around, as the host's are.
long wrap(long long v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

bool all_integers(const Args& a) {
    // Run for its type check alone: a non-number anywhere among the arguments raises an error
    // before the caller computes anything.
    for (const Value& v : a) number_arg(v);
    return std::all_of(a.begin(), a.end(), [](const Value& v) { return v.kind == K::Integer; });
}

// The arguments fold from left to right. A single real makes the whole computation real, including
// the steps before it: (/ 7 2 1.0) is 3.5, while (/ 7 2) truncates to 3. One argument comes back
// unchanged except for -, which negates it.
Value arithmetic(const Args& a, std::wstring_view name) {
    const wchar_t op = name[0];
    if (a.empty()) return Value::integer_value(0);
    const bool integers = all_integers(a);
    if (a.size() == 1 && op == L'-') {
        return integers ? Value::integer_value(wrap(-static_cast<long long>(a[0].integer)))
                        : Value::real_value(-a[0].number());
    }
    if (integers) {
        long long r = a[0].integer;
        for (size_t i = 1; i < a.size(); ++i) {
            const long long b = a[i].integer;
            if (op == L'/' && b == 0) throw LispError{L"divide by zero"};
            r = op == L'+' ? r + b : op == L'-' ? r - b : op == L'*' ? r * b : r / b;
            // Wrapped after each step so that both operands stay within 32 bits and the next
            // 64-bit product cannot overflow: 2147483647 + 1 becomes -2147483648.
            r = wrap(r);
        }
        return Value::integer_value(static_cast<long>(r));
    }
    double r = a[0].number();
    for (size_t i = 1; i < a.size(); ++i) {
        const double b = a[i].number();
        if (op == L'/' && b == 0) throw LispError{L"divide by zero"};
        r = op == L'+' ? r + b : op == L'-' ? r - b : op == L'*' ? r * b : r / b;
    }
    return Value::real_value(r);
}

Value remainder(const Args& a, std::wstring_view) {
    const bool integers = all_integers(a);
    Value r = a[0];
    // Each remainder feeds the next: (rem 17 10 4) is first 7 and then 3.
    for (size_t i = 1; i < a.size(); ++i) {
        if (a[i].number() == 0) throw LispError{L"divide by zero"};
        r = integers ? Value::integer_value(r.integer % a[i].integer)
                     : Value::real_value(std::fmod(r.number(), a[i].number()));
    }
    return r;
}

Value step(const Args& a, std::wstring_view name) {
    const int by = name[1] == L'+' ? 1 : -1;
    // The comma runs number_arg first, so a non-number is refused before the kind is read; past
    // this test the value can only be a real.
    if (number_arg(a[0]), a[0].kind == K::Integer) return Value::integer_value(wrap(a[0].integer + by));
    return Value::real_value(a[0].real + by);
}

Value absolute(const Args& a, std::wstring_view) {
    // Taken in 64 bits, because the absolute value of -2147483648 does not fit in 32; wrapping
    // brings it back to -2147483648.
    if (number_arg(a[0]), a[0].kind == K::Integer) return Value::integer_value(wrap(std::llabs(a[0].integer)));
    return Value::real_value(std::fabs(a[0].real));
}

Value extreme(const Args& a, std::wstring_view name) {
    const bool integers = all_integers(a);
    const bool largest = name == L"MAX";
    // A double holds each 32-bit integer exactly, so the way through it loses nothing. Mixed
    // arguments give a real even if an integer wins: (max 3 1.5) is 3.0.
    double best = a[0].number();
    for (const Value& v : a) best = largest ? std::max(best, v.number()) : std::min(best, v.number());
    return integers ? Value::integer_value(static_cast<long>(best)) : Value::real_value(best);
}

Value fix(const Args& a, std::wstring_view) { return Value::whole_number(std::trunc(number_arg(a[0]))); }
Value to_float(const Args& a, std::wstring_view) { return Value::real_value(number_arg(a[0])); }

Value math(const Args& a, std::wstring_view name) {
    const double x = number_arg(a[0]);
    if (name == L"SQRT") {
        if (x < 0) throw LispError{L"function undefined for argument: " + print_value(a[0])};
        return Value::real_value(std::sqrt(x));
    }
    if (name == L"SIN") return Value::real_value(std::sin(x));
    if (name == L"COS") return Value::real_value(std::cos(x));
    // With two arguments atan2 uses the signs of both, so the quadrant is kept and the second may
    // be 0: (atan 1 0) is about 1.5708.
    return Value::real_value(a.size() > 1 ? std::atan2(x, number_arg(a[1])) : std::atan(x));  // ATAN
}

Value expt(const Args& a, std::wstring_view) {
    // A negative exponent falls through to pow, since its result is rarely whole: (expt 2 -1) is
    // 0.5. The integer loop wraps at each step, so (expt 2 31) is -2147483648.
    if (all_integers(a) && a[1].integer >= 0) {
        long long r = 1;
        for (long i = 0; i < a[1].integer; ++i) r = wrap(r * a[0].integer);
        return Value::integer_value(static_cast<long>(r));
    }
    return Value::real_value(std::pow(a[0].number(), a[1].number()));
}

Value bits(const Args& a, std::wstring_view name) {
    const bool all = name == L"LOGAND";
    // -1 has all bits set, so the first LOGAND argument passes through unchanged, as it does with
    // 0 for LOGIOR: 6 and 3 give 2 and 7. Without arguments the answer is 0, not the starting -1.
    long r = all ? -1 : 0;
    for (const Value& v : a) r = all ? (r & integer_arg(v)) : (r | integer_arg(v));
    return Value::integer_value(a.empty() ? 0 : r);
}

// Numbers compare as numbers, texts as texts; = and /= find anything else unequal, the others refuse it.
int compare(const Value& x, const Value& y) {
    // Texts are ordered by character code, so "B" comes before "a".
    if (x.kind == K::String && y.kind == K::String) return x.text.compare(y.text);
    const double a = number_arg(x), b = number_arg(y);
    return a < b ? -1 : a > b ? 1 : 0;
}

Value comparison(const Args& a, std::wstring_view name) {
    // Only neighbours are compared, and the first pair that fails ends with nil: (< 1 3 2) fails
    // at 3 and 2, while (/= 1 2 1) is T although its ends are equal. One argument leaves no pair
    // and answers T.
    for (size_t i = 0; i + 1 < a.size(); ++i) {
        const Value &x = a[i], &y = a[i + 1];
        if (name == L"=" || name == L"/=") {
            const bool comparable = (x.is_number() && y.is_number()) || (x.kind == K::String && y.kind == K::String);
            // Other pairs go to same(): a number and a text are unequal, while two symbols of the
            // same name are equal. Calling compare on them would raise an error.
            const bool equal_pair = comparable ? compare(x, y) == 0 : same(x, y, 0);
            if (equal_pair == (name == L"/=")) return Value{};
            continue;
        }
        const int c = compare(x, y);
        const bool holds = name == L"<" ? c < 0 : name == L"<=" ? c <= 0 : name == L">" ? c > 0 : c >= 0;
        if (!holds) return Value{};
    }
    return Value::t();
}

Value strcat(const Args& a, std::wstring_view) {
    std::wstring s;
    for (const Value& v : a) s += string_arg(v);
    return Value::string(std::move(s));
}

Value strlen(const Args& a, std::wstring_view) {
    size_t n = 0;
    for (const Value& v : a) n += string_arg(v).size();
    return Value::integer_value(static_cast<long>(n));
}

Value substr(const Args& a, std::wstring_view) {
    const std::wstring& s = string_arg(a[0]);
    const long start = integer_arg(a[1]);
    if (start < 1) throw LispError{L"bad argument value: positive " + print_value(a[1])};
    if (a.size() > 2 && integer_arg(a[2]) < 0)
        throw LispError{L"bad argument value: non-negative " + print_value(a[2])};
    // A start past the end gives an empty text instead of an error; std::wstring::substr would
    // throw once the start lies further than one past it.
    if (static_cast<size_t>(start) > s.size()) return Value::string(L"");
    const size_t count = a.size() > 2 ? static_cast<size_t>(a[2].integer) : std::wstring::npos;
    // Positions count from 1 and the length is cut at the end of the text: (substr "abcd" 2 2) is
    // "bc", (substr "abcd" 3 9) is "cd".
    return Value::string(s.substr(static_cast<size_t>(start - 1), count));
}

Value strcase(const Args& a, std::wstring_view) {
    const std::wstring& s = string_arg(a[0]);
    return Value::string(a.size() > 1 && !a[1].is_nil() ? lower(s) : upper(s));
}

Value itoa(const Args& a, std::wstring_view) { return Value::string(std::to_wstring(integer_arg(a[0]))); }

// The number at the start of the text, as the C library reads it: "12abc" is 12, "abc" is 0; one beyond the
// 32-bit integers is the nearest of them.
Value atoi(const Args& a, std::wstring_view) {
    const long long n = std::wcstoll(string_arg(a[0]).c_str(), nullptr, 10);
    return Value::integer_value(static_cast<long>(std::clamp<long long>(n, INT32_MIN, INT32_MAX)));
}
Value atof(const Args& a, std::wstring_view) {
    return Value::real_value(std::wcstod(string_arg(a[0]).c_str(), nullptr));
}

Value chr(const Args& a, std::wstring_view) {
    return Value::string(std::wstring(1, static_cast<wchar_t>(integer_arg(a[0]))));
}
Value ascii(const Args& a, std::wstring_view) {
    const std::wstring& s = string_arg(a[0]);
    return Value::integer_value(s.empty() ? 0 : static_cast<long>(s[0]));
}

Value wcmatch(const Args& a, std::wstring_view) {
    return Value::boolean(acutWcMatch(string_arg(a[0]).c_str(), string_arg(a[1]).c_str()) == RTNORM);
}

Value read(const Args& a, std::wstring_view) {
    ReadResult r = read_lisp(string_arg(a[0]));
    if (!r.error.empty()) throw LispError{r.error};
    // Expressions after the first are ignored; a text holding none gives nil.
    return r.expressions.empty() ? Value{} : r.expressions.front();
}

Value princ(const Args& a, std::wstring_view name) {
    if (a.empty()) return Value::symbol(L"");
    std::wstring text = print_value(a[0], name != L"PRINC");
    if (name == L"PRINT") text = L"\n" + text + L" ";
    // The text is passed as an argument of %ls, not as the format itself, so a % in it is printed
    // and not interpreted.
    acutPrintf(L"%ls", text.c_str());
    return a[0];
}

Value terpri(const Args&, std::wstring_view) {
    acutPrintf(L"\n");
    return Value{};
}

Value prompt(const Args& a, std::wstring_view) {
    acutPrintf(L"%ls", string_arg(a[0]).c_str());
    return Value{};
}

Value type(const Args& a, std::wstring_view) {
    switch (a[0].kind) {
        case K::Nil:
            return Value{};
        case K::Integer:
            return Value::symbol(L"INT");
        case K::Real:
            return Value::symbol(L"REAL");
        case K::String:
            return Value::symbol(L"STR");
        case K::List:
            return Value::symbol(L"LIST");
        case K::Entity:
            return Value::symbol(L"ENAME");
        case K::SelectionSet:
            return Value::symbol(L"PICKSET");
        case K::Function:
            return Value::symbol(L"USUBR");
        // Reached by symbols and by T, which has a kind of its own.
        default:
            return Value::symbol(L"SYM");
    }
}

Value set(const Args& a, std::wstring_view) {
    if (a[0].kind != K::Symbol || !set_symbol(a[0].text, a[1])) bad_type(L"symbolp", a[0]);
    return a[1];
}

Value boundp(const Args& a, std::wstring_view) {
    // T is not of the symbol kind, so it is answered before the look-up.
    if (a[0].kind == K::T) return Value::t();
    return Value::boolean(a[0].kind == K::Symbol && symbol_value(a[0].text));
}

// Each row holds a name, the least and greatest number of arguments (-1 for no upper limit) and
// the function. Rows that share a function are told apart by the name it is passed, so names must
// keep the upper-case spelling the code compares with: in cxr a lower-case a would be walked as a
// D.
const Builtin kBuiltins[] = {
    {L"CAR", 1, 1, car},         {L"CDR", 1, 1, car},         {L"CAAR", 1, 1, car},        {L"CADR", 1, 1, car},
    {L"CDAR", 1, 1, car},        {L"CDDR", 1, 1, car},        {L"CAADR", 1, 1, car},       {L"CADAR", 1, 1, car},
    {L"CADDR", 1, 1, car},       {L"CDADR", 1, 1, car},       {L"CDDDR", 1, 1, car},       {L"CADDDR", 1, 1, car},
    {L"CONS", 2, 2, cons},       {L"LIST", 0, -1, list},      {L"APPEND", 0, -1, append},  {L"REVERSE", 1, 1, reverse},
    {L"LENGTH", 1, 1, length},   {L"LAST", 1, 1, last},       {L"NTH", 2, 2, nth},         {L"MEMBER", 2, 2, member},
    {L"ASSOC", 2, 2, assoc},     {L"SUBST", 3, 3, subst},     {L"MAPCAR", 2, -1, mapcar},  {L"APPLY", 2, 2, apply},
    {L"EVAL", 1, 1, eval},       {L"LISTP", 1, 1, listp},     {L"ATOM", 1, 1, atom},       {L"NULL", 1, 1, null},
    {L"NOT", 1, 1, null},        {L"NUMBERP", 1, 1, numberp}, {L"ZEROP", 1, 1, zerop},     {L"MINUSP", 1, 1, minusp},
    {L"EQ", 2, 2, eq},           {L"EQUAL", 2, 3, equal},     {L"+", 0, -1, arithmetic},   {L"-", 0, -1, arithmetic},
    {L"*", 0, -1, arithmetic},   {L"/", 0, -1, arithmetic},   {L"REM", 1, -1, remainder},  {L"1+", 1, 1, step},
    {L"1-", 1, 1, step},         {L"ABS", 1, 1, absolute},    {L"MIN", 1, -1, extreme},    {L"MAX", 1, -1, extreme},
    {L"FIX", 1, 1, fix},         {L"FLOAT", 1, 1, to_float},  {L"SQRT", 1, 1, math},       {L"SIN", 1, 1, math},
    {L"COS", 1, 1, math},        {L"ATAN", 1, 2, math},       {L"EXPT", 2, 2, expt},       {L"LOGAND", 0, -1, bits},
    {L"LOGIOR", 0, -1, bits},    {L"=", 1, -1, comparison},   {L"/=", 1, -1, comparison},  {L"<", 1, -1, comparison},
    {L"<=", 1, -1, comparison},  {L">", 1, -1, comparison},   {L">=", 1, -1, comparison},  {L"STRCAT", 0, -1, strcat},
    {L"STRLEN", 0, -1, strlen},  {L"SUBSTR", 2, 3, substr},   {L"STRCASE", 1, 2, strcase}, {L"ITOA", 1, 1, itoa},
    {L"ATOI", 1, 1, atoi},       {L"ATOF", 1, 1, atof},       {L"CHR", 1, 1, chr},         {L"ASCII", 1, 1, ascii},
    {L"WCMATCH", 2, 2, wcmatch}, {L"READ", 1, 1, read},       {L"PRINC", 0, 1, princ},     {L"PRIN1", 0, 1, princ},
    {L"PRINT", 0, 1, princ},     {L"TERPRI", 0, 0, terpri},   {L"PROMPT", 1, 1, prompt},   {L"TYPE", 1, 1, type},
    {L"SET", 2, 2, set},         {L"BOUNDP", 1, 1, boundp},
};

}  // namespace

std::span<const Builtin> list_builtins() { return kBuiltins; }

}  // namespace qx::lisp
