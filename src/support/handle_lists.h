// The older part store: a part's members as a list of handles in xdata of the application "QXHK_HANDLE" on the
// part's own APPID record. Items are handles (upper-case hexadecimal as the host writes them) or "<" and a handle,
// which closes a run of three or more consecutive handles that began at the item before. New parts go to the
// dictionary store (parts.h); part_recording.h chooses between the two, and this store knows nothing of the other.
//
// The writers answer 0, or -1 when the list could not be written.
#pragma once

#include "ads_types.h"
#include "support/grow_array.h"

// A handle item in memory: 50 characters and the zero; longer texts are cut.
constexpr int kHandleItemSize = 51;

// A new list of the handles of the main entities made after the marker, in the order of making.
int StoreNewEntsInList(const wchar_t* part, const ads_name marker);
// Rewrites the part's list as read into the array: members that are gone drop out, runs are written out, and the
// main entities made after the marker follow.
int ExtendHandleList(const wchar_t* part, grow_array* list, const ads_name marker);
// A new list of the handles of the set's entities, the handle texts or the entity names (ads_name items), sorted.
// StoreSetInList answers -1 for an unreadable set.
int StoreSetInList(const wchar_t* part, const ads_name ss);
int StoreHandlesInList(const wchar_t* part, const grow_array* handles);
int StoreEnamesInList(const wchar_t* part, const grow_array* names);
// The handles of the set's entities, in set order, as a new list.
int AddSetToHandleList(const wchar_t* part, const ads_name ss);

// Appends the part's list items to the array (kHandleItemSize items). 1 when the record holds a list; 0 when it has
// none or is missing (reported).
int ReadHandleListItems(const wchar_t* part, grow_array* list);
// Adds every listed entity that still exists to the set, runs written out; a null set {0, 0} is made on the first
// add. 0, or -1 after a run without a start was reported (its last handle is still read).
int ExpandHandleRuns(const grow_array* list, ads_name ss);
// Replaces the list by the handles of the listed entities that still exist, runs written out.
void ExpandHandleList(grow_array* list);

// Collects handles for a list, skipping the sub-entities of complex entities:
//   no array: resets for a walk after the marker whose data is given (its group 66 starts the skipping);
//   no data, an array: all mode, every entity's handle is taken;
//   data and an array: appends the entity's handle unless it lies inside a complex entity.
// 0, or -1 for data without a handle (reported).
int CollectHandle(const resbuf* data, grow_array* handles);
// The APPID record's data (the list's -1 name included) with the handles appended as list items, runs closed;
// null after a report when the record is missing or empty. No handles: the record's data alone.
resbuf* BuildHandleList(const wchar_t* part, const grow_array* handles);
// Writes a chain from BuildHandleList over the record; 0, or -1 when the host refuses (reported).
int StoreHandleList(const resbuf* chain);
// Numeric order of handle texts; SortHandles sorts a kHandleItemSize array.
int CompareHandles(const wchar_t* a, const wchar_t* b);
void SortHandles(grow_array* handles);
// Every entity carrying xdata of the part's application: 0, or -1 when none is found (the set is then null).
int SsgetByPartApp(const wchar_t* part, ads_name ss);
