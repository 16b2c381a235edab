// Default sets: named lists of LISP settings kept in the drawing as a block whose POINT carries the xdata
// "QX_DEFAULTS", else taken from a LISP symbol of the set's name holding dotted pairs; and the typed movers between
// LISP symbols and program variables, with lengths in metres in LISP and in drawing units in memory.
#pragma once

#include <cstdint>
#include <span>

#include "ads.h"

// Types of a variable descriptor; a negative type -n is a text of at most n characters (a buffer of n + 1).
enum : int {
    DEF_REAL = 10002,   // double, drawing units in memory (the symbol times GetUnitsFactor)
    DEF_SHORT = 10003,  // std::int16_t
    DEF_LONG = 10004,   // std::int32_t, kept in LISP as a 16-bit integer
};

struct default_var {
    const wchar_t* name;  // the LISP symbol
    int type;
    void* address;
};

constexpr std::size_t kDefaultTextSize = 255;  // a text value of the block form is cut to this many characters

// The two sets of the system.
extern const wchar_t* const kWallDefaultSet;                             // "QXHK_DEF_TK13"
extern const wchar_t* const kFoundationDefaultSet;                       // "QXHK_DEF_BASE"
extern const std::span<const wchar_t* const> kWallDefaultSymbols;        // the 31 symbols of "QXHK_DEF_TK13"
extern const std::span<const wchar_t* const> kFoundationDefaultSymbols;  // K059_0 ... K059_6

// Sets every symbol of the set from its block, else from its LISP form; 0, or -1 when neither could be applied.
int DefaultsLoad(const wchar_t* set);
// Writes the current values of the symbols as the set's block; -1 and nothing written when one has no usable value.
int DefaultsSave(const wchar_t* set, std::span<const wchar_t* const> names);
// Reads the symbols into the variables in order; -1 at the first that is missing, nil, a list or not convertible.
int DefaultsGetSyms(std::span<const default_var> vars);
// Writes the variables into the symbols in order (reals divided by the units factor); -1 at the first failure.
int DefaultsPutSyms(std::span<const default_var> vars);
int DefaultsGetSym(const wchar_t* name, int type, void* address);
// One variable into one symbol, a real multiplied by factor; -1 for an unknown type, a long outside 16 bits or when
// the host refuses.
int DefaultsPutSym(const wchar_t* name, int type, const void* address, double factor);

// True when the block's first entity carries as the xdata of `app` just `items` (the items after its 1001 item): a
// set the drawing holds already is left as it is, so that saving an unchanged drawing leaves its file unchanged.
bool SetBlockHolds(const wchar_t* block, const wchar_t* app, const resbuf* items);

// Loads both sets (reporting a set that cannot be loaded); answers 0.
int InitDefaults();
// Saves both sets; answers 0. The arc-approximation parameters are written by the caller, who knows which drawing the
// module's values were read for.
int SaveDefaults();
int SaveDefaultsOnUnload();
