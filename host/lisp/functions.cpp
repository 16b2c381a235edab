// External functions: a table per document of names, the defining module and its function code, and the
// call frames that acedGetFunCode, acedGetArgs and acedRetXxx work on.
#include "lisp/functions.h"

#include <vector>

#include "ads.h"
#include "ads/ads_services.h"
#include "core/document.h"
#include "core/text.h"

namespace qx {

namespace {

// Keeps the tables of callable external functions and runs them by name. acedDefun adds an entry
// to the current document's table, stamped with the module set by set_defining_module; acedRegFunc
// can then attach a handler to it, so the defining call must come first. call_lisp_function looks
// in the document's table, then in the process-wide host list, pushes a frame, and runs the
// handler or, without one, the dispatcher. Code running inside that call reads its code and
// arguments from the top frame and leaves its result there, and the frame is popped before the
// result is returned.
struct Function {
    std::wstring name;
    const void* module = nullptr;
    int code = 0;
    std::function<int()> handler;  // set by acedRegFunc, or for host functions
};

struct Functions {
    std::vector<Function> list;
};

Functions& functions() { return current_document().state<Functions>(); }

std::vector<Function>& host_functions() {
    static std::vector<Function> list;
    return list;
}

// args is borrowed from the caller and must outlive the call; result is owned here until
// call_lisp_function moves it out.
struct Frame {
    int code = 0;
    const resbuf* args = nullptr;
    RbPtr result;
};

std::vector<Frame>& frames() {
    static std::vector<Frame> stack;
    return stack;
}

const void* g_module = nullptr;
InvokeDispatcher g_dispatcher;
int g_failing_defuns = 0;

// The pointer leads into the vector, so adding or erasing entries can leave it dangling.
Function* find(std::vector<Function>& list, const std::wstring& name) {
    for (Function& f : list)
        if (same_name(f.name, name)) return &f;
    return nullptr;
}

// Sets the result of the function being called; RTERROR outside a call.
int set_result(resbuf* value) {
    // The value is taken over on both paths: freed here when no call is running, otherwise kept by
    // the frame, where a second acedRetXxx replaces the first.
    if (frames().empty()) {
        acutRelRb(value);
        return RTERROR;
    }
    frames().back().result.reset(value);
    return RTNORM;
}

}  // namespace

void set_defining_module(const void* module) { g_module = module; }
const void* defining_module() { return g_module; }
void set_invoke_dispatcher(InvokeDispatcher dispatcher) { g_dispatcher = std::move(dispatcher); }
void fail_next_defuns(int n) { g_failing_defuns = n; }

void define_host_function(const std::wstring& name, std::function<int()> handler) {
    if (Function* f = find(host_functions(), name)) {
        f->handler = std::move(handler);
        return;
    }
    host_functions().push_back({name, nullptr, 0, std::move(handler)});
}

struct HostFunctions {
    std::vector<Function> list;
};

std::shared_ptr<const HostFunctions> save_host_functions() {
    return std::make_shared<const HostFunctions>(HostFunctions{host_functions()});
}

void restore_host_functions(const HostFunctions& saved) { host_functions() = saved.list; }

bool is_lisp_function_defined(const std::wstring& name) {
    return find(functions().list, name) || find(host_functions(), name);
}

std::vector<std::wstring> defined_lisp_functions() {
    std::vector<std::wstring> names;
    for (const Function& f : functions().list) names.push_back(f.name);
    return names;
}

void undefine_module_functions(const void* module) {
    for (auto& doc : open_documents())
        std::erase_if(doc->state<Functions>().list, [&](const Function& f) { return f.module == module; });
}

LispCallResult call_lisp_function(const std::wstring& name, const resbuf* args) {
    LispCallResult out;
    // The document's own table is searched first, so a function defined there hides a host
    // function of the same name.
    Function* f = find(functions().list, name);
    if (!f) f = find(host_functions(), name);
    if (!f) return out;
    // Copies: the table may change while the function runs (it may define or undefine functions).
    const Function called = *f;
    frames().push_back(Frame{called.code, args, nullptr});
    if (called.handler)
        out.answer = called.handler();
    else if (g_dispatcher)
        out.answer = g_dispatcher(called.module, called.code);
    else
        out.answer = kFunctionError;
    // The top frame is fetched again because a nested call may have grown the vector and moved its
    // frames.
    out.value = std::move(frames().back().result);
    frames().pop_back();
    out.status = out.answer == kFunctionResult ? RTNORM : RTERROR;
    // A value set before the function answered something other than kFunctionResult is dropped.
    if (out.status != RTNORM) out.value.reset();
    // nil, and a function that set no value, answer a null chain.
    if (out.value && (out.value->restype == RTNIL || out.value->restype == RTVOID) && !out.value->rbnext)
        out.value.reset();
    return out;
}

}  // namespace qx

int acedDefun(const ACHAR* name, short code) {
    if (!name || !*name || code < 0) return RTERROR;
    if (qx::g_failing_defuns > 0) {
        --qx::g_failing_defuns;
        return RTERROR;
    }
    auto& list = qx::functions().list;
    // Redefining a name overwrites its entry in place and clears its handler, so acedRegFunc has
    // to be called again.
    if (qx::Function* f = qx::find(list, name)) {
        *f = {name, qx::g_module, code, nullptr};
        return RTNORM;
    }
    list.push_back({name, qx::g_module, code, nullptr});
    return RTNORM;
}

int acedUndef(const ACHAR* name, short code) {
    if (!name) return RTERROR;
    auto& list = qx::functions().list;
    for (auto it = list.begin(); it != list.end(); ++it) {
        // Name, code and module must all match, so an entry since redefined by another module
        // stays.
        if (qx::same_name(it->name, name) && it->code == code && it->module == qx::g_module) {
            list.erase(it);
            return RTNORM;
        }
    }
    return RTERROR;
}

int acedRegFunc(int (*handler)(), int code) {
    bool found = false;
    // Every entry of the module with this code is bound, so two names sharing code 3 get the same
    // handler; a null handler hands them back to the dispatcher.
    for (qx::Function& f : qx::functions().list) {
        if (f.module == qx::g_module && f.code == code) {
            f.handler = handler ? std::function<int()>(handler) : std::function<int()>();
            found = true;
        }
    }
    return found ? RTNORM : RTERROR;
}

int acedGetFunCode() { return qx::frames().empty() ? RTERROR : qx::frames().back().code; }

resbuf* acedGetArgs() { return qx::frames().empty() ? nullptr : const_cast<resbuf*>(qx::frames().back().args); }

int acedRetVoid() { return qx::set_result(qx::new_rb(RTVOID)); }
int acedRetNil() { return qx::set_result(qx::new_rb(RTNIL)); }
int acedRetT() { return qx::set_result(qx::new_rb(RTT)); }
int acedRetInt(int value) {
    // The range is that of a 16-bit short: 32767 goes out as RTSHORT, 32768 as RTLONG.
    return qx::set_result(value >= -32768 && value <= 32767 ? qx::rb_short(RTSHORT, value)
                                                            : qx::rb_long(RTLONG, value));
}
int acedRetReal(ads_real value) { return qx::set_result(qx::rb_real(RTREAL, value)); }
int acedRetStr(const ACHAR* text) { return qx::set_result(qx::rb_string(RTSTR, text ? text : L"")); }
int acedRetPoint(const ads_point point) { return point ? qx::set_result(qx::rb_point(RT3DPOINT, point)) : RTERROR; }
int acedRetName(const ads_name name, int type) {
    if (!name || (type != RTENAME && type != RTPICKS)) return RTERROR;
    return qx::set_result(qx::rb_name(type, name));
}
int acedRetList(const resbuf* list) {
    qx::RbBuilder b;
    b.add(qx::new_rb(RTLB)).add(qx::rb_copy_chain(list)).add(qx::new_rb(RTLE));
    return qx::set_result(b.release());
}
int acedRetVal(const resbuf* value) { return value ? qx::set_result(qx::rb_copy_item(value)) : RTERROR; }

int acedInvoke(const resbuf* args, resbuf** result) {
    // Cleared first so that a failed call leaves null; null together with RTNORM means nil or no
    // value. On success the caller owns the chain.
    if (result) *result = nullptr;
    if (!args || args->restype != RTSTR || !args->resval.rstring || !result) return RTERROR;
    qx::LispCallResult r = qx::call_lisp_function(args->resval.rstring, args->rbnext);
    if (r.status != RTNORM) return RTERROR;
    *result = r.value.release();
    return RTNORM;
}
