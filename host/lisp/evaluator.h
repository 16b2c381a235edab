// Evaluating LISP at the command line: the special forms (setq, defun, lambda, if, cond, while, repeat, foreach,
// progn, and, or, quote, function), the built-in functions, functions defined in LISP, and calls of the external
// functions that modules define.
#pragma once

#include <string>
#include <vector>

#include "ads_types.h"
#include "lisp/reader.h"

namespace qx::lisp {

// Thrown for a LISP error; the command line prints "; error: " and the message.
struct LispError {
    std::wstring message;
};

Value evaluate(const Value& expression);

// Calls a function value with evaluated arguments: a function defined in LISP, a quoted lambda list, or a symbol
// naming a function (defined in LISP, built in or external).
Value call_function(const Value& function, const std::vector<Value>& args);

// True when the name is bound to a function defined in LISP (defun).
bool lisp_function_defined(const std::wstring& name);

// Reads and evaluates every expression of a command-line text; answers the printed value of the last one, or
// "; error: ..." when reading or evaluating failed. error is set in that case.
std::wstring evaluate_text(const std::wstring& text, bool* error = nullptr);

// Conversions between LISP values and result-buffer chains (lists of 2 or 3 numbers become points).
resbuf* to_resbuf_chain(const Value& v);  // the value as one item or a bracketed list
resbuf* to_argument_chain(const std::vector<Value>& args);
// A chain of several items is a list of them; group-code items (an entity list) become pairs (code . value), and
// extended data after -3 the list (-3 ("APP" (1000 . "text") ...) ...).
Value from_resbuf_chain(const resbuf* chain);
// An entity list or filter list as the ADS calls take it: each (code . value) an item of its group code, (-3 ("APP"
// ...)) the -3 item followed by the application's 1001 item and its data. Throws for a group that is not one.
resbuf* to_group_chain(const Value& list);

}  // namespace qx::lisp
