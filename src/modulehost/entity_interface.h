// The entity-making interface ZuQxModule exports to its plug-ins: buffered and immediate entity making, block
// definitions, the collected entities and block definitions, layer records, a few host services, and names that
// exist so that plug-ins written for the family's other host programs bind completely. Plug-ins bind them by name.
//
// Lists passed in are copied, so the caller may release them at once. Lists handed out stay owned by the module:
// collected lists until the plug-in command ends, layer records until the next layer query. On the original
// platform some of these functions removed their own arguments from the stack; on this one all calls are alike.
#pragma once

#include "ads.h"

#define QX_EXPORT extern "C" __attribute__((visibility("default")))

// Buffered making: a copy joins the text or binary buffer; answers RTNORM.
QX_EXPORT int alt_entmake(const resbuf* list, int unused);
QX_EXPORT int alt_entmake_txt(const resbuf* list, int unused);
QX_EXPORT int alt_entmake_bin(const resbuf* list, int unused);
// Makes the entity at once; the host's answer.
QX_EXPORT int alt_entmake_now(const resbuf* list);
// Block definitions at once, by kind: 0 (const wchar_t* name, int flags, double x, double y, double z) opens one and
// answers RTNORM; 1 (const resbuf* list) makes an entity into it; 2 (wchar_t* name out, 133 characters) closes it
// and gives its name. Other kinds answer RTNORM and do nothing.
QX_EXPORT int alt_blkmake(int kind, ...);
// Discard the text or binary buffer.
QX_EXPORT void DXF_HEADER();
QX_EXPORT void DXF_HEADER_BIN();
// Make the buffered lists in order and discard them; a count of 0 or less first puts the collected entities back
// into the buffer in place of what it held (the picked entities made anew).
QX_EXPORT void DXF_EOF(int count);
QX_EXPORT void DXF_EOF_BIN(int count);
// The first (1) or next collected entity list, and the first (non-zero) or next list of the collected block
// definitions; null at the end and while no plug-in command runs. Each list begins with a -1 group.
QX_EXPORT resbuf* alt_entnext(int first);
QX_EXPORT resbuf* alt_blknext(int first);
// LAYER records of the current drawing (the next one, or the one of that name); null when there is none.
QX_EXPORT resbuf* alt_layernext(int rewind);
QX_EXPORT resbuf* alt_layerfind(const wchar_t* name);
// The handle of a block's table record as hexadecimal text ("" when there is no such block; 17 characters with the
// zero are written at most); answers 0 when the block table could be read.
QX_EXPORT int GetBlockHandle(const wchar_t* name, wchar_t* handle);
// Lower-case hexadecimal text of the next number of a counter starting at 50000 ("c350"), in one static buffer.
QX_EXPORT wchar_t* GetLastHandle();
// The data folder (QXDAT) with a trailing "\"; "" when it is not set or does not fit. kind is not used.
QX_EXPORT void GetProfilePath(int kind, wchar_t* path, int size);
// The description of a linetype, cut to the size; "" when there is none.
QX_EXPORT void GetDescLType(const wchar_t* name, wchar_t* description, int size);
// Host services with the host's answers.
QX_EXPORT int GetVar(const wchar_t* name, resbuf* value);
QX_EXPORT int SetVar(const wchar_t* name, const resbuf* value);
QX_EXPORT int RunCommand(const resbuf* list);
QX_EXPORT int RegAppBin(const wchar_t* app);
// Present for plug-ins of the other host programs; they do nothing here.
QX_EXPORT void alt_prompt(const wchar_t* text);
QX_EXPORT void err_message(const wchar_t* text);
QX_EXPORT void alt_send(...);
QX_EXPORT void unlink_DXF(...);
QX_EXPORT void WriteAcadEnvStr(...);
QX_EXPORT void* GetDatabase();
QX_EXPORT bool CreateDefLineType();
QX_EXPORT bool alt_makeblockdef();
QX_EXPORT bool makeblockdef_bin();
QX_EXPORT bool makeblockdef_txt();
