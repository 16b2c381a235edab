// The release stack: a function registers the pointer variables that hold its memory blocks and result-buffer
// chains, and one res_release at its end frees them all and sets them to null. The LISP dispatcher checks after
// every call that the stack is empty again.
#pragma once

#include <cstdint>

enum : std::int32_t {
    RES_MEMORY = 1,  // a block from malloc, released with free
    RES_RESBUF = 2,  // a result-buffer chain, released with acutRelRb
};

struct res_entry {
    void** variable;    // address of the registered pointer variable
    std::int32_t type;  // RES_MEMORY or RES_RESBUF
    std::int32_t mark;  // 1: the entry begins a group; 0: it joins the group below it
};

// Registers a pointer variable and answers the address of a pointer that holds null, so that the caller starts
// the variable from it in the same statement:  resbuf* rb = *static_cast<resbuf**>(res_register(&rb, RES_RESBUF));
// A variable within 4 bytes of the one registered last (the same variable again) joins that group.
void* res_register(void* variable, std::int32_t type);
// Releases the top group: frees what its variables point to and sets them to null.
void res_release();
// Reports, as FATAL ERROR, entries still on the stack; releases nothing.
void res_check();
// Number of entries on the stack.
int res_count();
// Empties the stack without releasing anything, as at load (part of ResetSupportModule).
void ResetReleaseStack();
