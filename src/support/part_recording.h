// Recording parts: the one door through which the drawing functions record the entities they have just made as a
// part, and through which a part is written from a set, handle texts or entity names. Each tries the dictionary
// store first (parts.h) and falls back to the older handle-list store (handle_lists.h) when that one cannot be
// written; a part of an older drawing that is extended moves into the dictionary.
//
// The calls answer 0, or -1 when the members could be recorded in neither store.
#pragma once

#include "ads_types.h"
#include "support/grow_array.h"

// Records the main entities made after the marker as a new part.
int MakePartFromNewEnts(const wchar_t* part, const ads_name marker);
// Adds the main entities made after the marker to the part (moving an older list into the dictionary); a part
// without any store is first written from the entities that carry its application.
int AddNewEntsToPart(const wchar_t* part, const ads_name marker);

// A part of exactly the set's entities, the handle texts or the entity names (ads_name items); when the dictionary
// store refuses, their handles sorted into a new list. WriteHandleListFromSet answers -1 for an unreadable set.
int WriteHandleListFromSet(const wchar_t* part, const ads_name ss);
int WriteHandleListFromHandles(const wchar_t* part, const grow_array* handles);
int WriteHandleListFromEnames(const wchar_t* part, const grow_array* names);

// Appends the part's list items to the array (kHandleItemSize items). 1 when they were read, and when the part has
// an xrecord (nothing is read then: it has no older members); 0 when the record has no list or is missing (reported).
int ReadHandleList(const wchar_t* part, grow_array* list);
