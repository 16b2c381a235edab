// Small ADS services of the generator: LISP argument checks, application registration, drawing handles, stamp names,
// values of entities, deletion. Where one fails it prints its numbered message and gives the running LISP function
// the negative message number.
#pragma once

#include <string>

#include "ads.h"

// The arguments of the running LISP function into *list and *cursor; with list_flag they must begin with a list,
// whose opening the cursor then passes. 0 without arguments or without that list.
int ArgsBegin(resbuf** cursor, resbuf** list, int list_flag);
// The text or entity name at the cursor, which then moves on; 0 at the end of the arguments (or of their list) or
// for an argument of another type.
int ArgTakeString(resbuf** cursor, std::wstring& text);
int ArgTakeEname(resbuf** cursor, ads_name ent);
// 1 when the application is registered or could be; 0 otherwise.
int EnsureAppId(const wchar_t* app);
// 1 when the drawing has handles, else whether the handle command (messages 88 and 89 of "QXADS03") could turn them on.
int EnsureHandles();
// "$" and a number from the drawing's timers and a random number, written in base 36; 1.
int MakeStampName(std::wstring& name);
// A chain of RT3DPOINT items with the points (to be released by the caller); 0 for no points or no memory.
int PointsToResbufs(int count, const double* points, resbuf** chain);
// Deletes the entity when it can be read; 1.
int DeleteEntity(const ads_name ent);
// Deletes every entity of the set and frees the set: 1, or 0 when a member cannot be read.
int DeleteSelection(const ads_name ss);
// Whether the entity has the group; its value into *value (a text or chunk as a malloc'ed copy for the caller).
int GetEntityValue(const ads_name ent, int code, ads_u_val* value);
// The first 1000 group of the entity's extended data of the application; 1 when there is one.
int GetXdataText(const ads_name ent, const wchar_t* app, std::wstring& text);
// The text of the group; 1 when the entity has it.
int GetEntityText(const ads_name ent, int code, std::wstring& text);
// The number of occurrences of c in the text; the positions of the first `capacity` go into positions.
int FindCharPositions(const wchar_t* text, wchar_t c, int* positions, int capacity);
