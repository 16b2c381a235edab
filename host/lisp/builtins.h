// The functions LISP has built in: a table per unit (lists, numbers and texts; the drawing and the user's input),
// found by name, and the argument checks they share, which throw the host's messages.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lisp/reader.h"

namespace qx::lisp {

using Args = std::vector<Value>;

struct Builtin {
    const wchar_t* name;  // upper case
    int min_args;
    int max_args;  // -1: any number
    Value (*call)(const Args& args, std::wstring_view name);
};

// The built-in function of an upper-case name; null when there is none.
const Builtin* find_builtin(const std::wstring& upper_name);

std::span<const Builtin> list_builtins();     // lists, numbers, texts, output (list_functions.cpp)
std::span<const Builtin> drawing_builtins();  // entities, selection sets, tables, input, commands, files

// Frees the selection sets LISP made in the current document that no symbol holds any more; called when a
// command-line evaluation ends.
void release_unheld_selection_sets();

// "bad argument type: <what> <value>", the host's message for an argument of the wrong type; `what` names the
// expected type as the host does ("numberp:", "stringp", "listp", "lentityp", ...).
[[noreturn]] void bad_type(const wchar_t* what, const Value& v);

double number_arg(const Value& v);                   // a number
long integer_arg(const Value& v);                    // an integer
const std::wstring& string_arg(const Value& v);      // a text
const std::vector<Value>& list_arg(const Value& v);  // a list (nil is the empty list)
// A point of two or three numbers; answers whether it had three (a 2D point gets z 0).
bool point_arg(const Value& v, double* p);
Value point_value(const double* p, bool three_d = true);

}  // namespace qx::lisp
