// External LISP functions: defined per document by name with acedDefun, bound to handlers with acedRegFunc, called
// by name case-insensitively. The module host sends the invoke message for functions without a handler.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads_resbuf.h"
#include "ads_types.h"

namespace qx {

// Handler answers of an external function.
enum : int { kFunctionResult = RSRSLT, kFunctionError = RSERR };

// The module whose messages the host is sending: acedDefun and acedRegFunc bind to it. Null outside modules.
void set_defining_module(const void* module);
const void* defining_module();

// Called for a function that has no registered handler ("function code of module was invoked"): the module host
// sends the invoke message to the module and answers the module's answer.
using InvokeDispatcher = std::function<int(const void* module, int code)>;
void set_invoke_dispatcher(InvokeDispatcher dispatcher);

// A function of the host itself or of a stand-in, called like an external function (acedGetArgs, acedRetXxx).
void define_host_function(const std::wstring& name, std::function<int()> handler);
// The host's functions as they stand, and putting them back, so that a test that defines or replaces one leaves the
// process as it found it.
struct HostFunctions;
std::shared_ptr<const HostFunctions> save_host_functions();
void restore_host_functions(const HostFunctions& saved);

struct LispCallResult {
    int status = RTERROR;  // RTNORM when the function ran and answered a result; RTERROR otherwise
    int answer = 0;        // the handler's raw answer (kFunctionResult, kFunctionError or anything it gave)
    RbPtr value;           // the result set with acedRetXxx; null for nil
};

// Calls a defined function of the current document by name with an argument chain (not including the name).
LispCallResult call_lisp_function(const std::wstring& name, const resbuf* args);
bool is_lisp_function_defined(const std::wstring& name);

// Every function defined in the current document, in definition order (for the command line's "C:" look-up).
std::vector<std::wstring> defined_lisp_functions();

// Removes every function a module defined, in every document (the module is being unloaded).
void undefine_module_functions(const void* module);

// Fault injection for tests: the next n calls of acedDefun fail.
void fail_next_defuns(int n);

}  // namespace qx
