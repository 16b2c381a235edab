// Result-buffer chains: the value class of every group code and result type, a list builder that appends at a
// tail, a reader of consecutive items driven by a format of keywords, lookups of xdata, group codes, handles and
// entity types, and a paged printer for diagnostics. Items made here are malloc'ed with malloc'ed payloads, so the
// host's acutRelRb releases them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ads.h"

// Value classes of a code.
enum : int {
    VC_STRING = 10000,  // wide string
    VC_POINT = 10001,   // three doubles
    VC_REAL = 10002,    // double
    VC_SHORT = 10003,   // 16-bit integer
    VC_LONG = 10004,    // 32-bit integer
    VC_BINARY = 10005,  // chunk with a 16-bit length
    VC_NAME = 10006,    // entity or selection-set name
    VC_NONE = 10007,    // markers without a value
    VC_UNKNOWN = -10000,
};

constexpr int kBuildListEnd = 5000;          // closes the pairs of adsx_buildlist
constexpr std::size_t kValueTextSize = 256;  // string buffers of adsx_getvalues with allocate 0 (255 and the zero)
constexpr std::size_t kHandleTextSize = 17;  // a handle of 16 hex digits and the zero

int adsx_valclass(int code);

// Builds items from pairs of a code (int) and its value, ended by kBuildListEnd, and links them after *tail when
// *tail is an item. Values by class: string const wchar_t*; 32-bit and 16-bit int; point const ads_real*; real
// double; binary an int length then const void*; name const std::int64_t* (two words); markers none. Answers the
// first new item and moves *tail to the last; null (and nothing changed) for no pairs, an unknown code or no memory.
resbuf* adsx_buildlist(resbuf** tail, ...);
// A new item of that code with a copy of value (null for markers), linked after previous when given.
resbuf* adsx_newrb(resbuf* previous, int code, const ads_u_val* value);
// Copies an item's code and value out (strings and chunks as new malloc'ed copies; markers give -1).
int adsx_rbvalue(const resbuf* item, short* type, ads_u_val* value);

// Reads consecutive items from first into the outputs, one per keyword of format (see the keyword table in the
// source). Outputs: 16-bit short*, 32-bit std::int32_t*, real double*, point ads_real* (three), name std::int64_t*
// (two); strings: allocate 0 a wchar_t buffer of kValueTextSize (longer texts are cut), allocate 1 a wchar_t** that
// receives a malloc'ed copy; binary: short* length, then allocate 0 a buffer of kValueTextSize wide characters
// (longer chunks are cut), allocate 1 a void** that receives a malloc'ed copy; "(", ")", ".", "RTNIL" and "T"
// take no output. RTNORM with *cursor after the last item read; RTERROR with *cursor on the failing item.
int adsx_getvalues(int allocate, resbuf* first, resbuf** cursor, const wchar_t* format, ...);
// Tokenizer of formats: the format copy on the first call, null on the next; the code of the next keyword, RTNONE
// at the end, RTERROR for an unknown keyword. One format is read at a time.
int adsx_keycode(wchar_t* format);
// Forgets the format adsx_keycode was reading, as at load (part of ResetSupportModule).
void ResetKeycodeReader();

// The xdata items of one application of an entity (to be released by the caller), or null.
resbuf* adsx_appxdata(const ads_name ent, const wchar_t* app);
// The first item of a chain with that code, or null.
resbuf* adsx_assoc(resbuf* chain, short code);
// The handle (group 5) of an entity data chain or of an entity, cut to size characters with the zero.
int adsx_listhandle(const resbuf* chain, wchar_t* buffer, std::size_t size = kHandleTextSize);
int adsx_enthandle(const ads_name ent, wchar_t* buffer, std::size_t size = kHandleTextSize);
// The number of the entity type of a data chain (1 LINE ... 27 VPORT; 30 other or none).
int adsx_enttype(const resbuf* chain);

// Prints one item on the command line.
void adsx_printrb(const resbuf* item);
// Prints a chain, pausing after the 16th item and every 15 further; answers the last acedGetString answer.
// Escape at a pause ends the listing.
int adsx_printlist(const resbuf* chain);
