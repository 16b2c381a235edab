// LISP symbols of the current document: names compared without case, values held as LISP values. Modules see them
// as result-buffer chains.
#pragma once

#include <string>
#include <vector>

#include "ads_types.h"
#include "lisp/reader.h"

namespace qx {

// A copy of the symbol's value, null when unbound (or bound to a function defined in LISP); the caller releases it.
resbuf* get_lisp_symbol(const std::wstring& name);
// Binds the symbol to the value of a chain; a null chain or a single RTNIL unbinds it. RTERROR for a malformed
// chain or one nested deeper than LISP holds.
int put_lisp_symbol(const std::wstring& name, const resbuf* value);

namespace lisp {

// The symbol's value; null when unbound.
const Value* symbol_value(const std::wstring& name);
// Binds the symbol; nil unbinds it. False for a name that cannot be a symbol's (T, nil, blanks or parentheses).
bool set_symbol(const std::wstring& name, Value value);
// Every bound symbol's value.
std::vector<const Value*> symbol_values();

}  // namespace lisp

}  // namespace qx
