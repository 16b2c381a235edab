// Parts: groups of entities the system made together and handles as one. A part is named "$" and the handle of its
// first entity (an application every member carries xdata of). Its member list lives in the named-object
// dictionary "QCHK_HANDLE", one xrecord per part: (102 "{QUAVEX_PART") (330 member)... (102 "}"). Parts of older
// drawings, kept as handle lists on the part's APPID record (handle_lists.h), are read from there and moved into
// the dictionary. New entities are recorded through part_recording.h, which chooses the store.
//
// Results are 1 for success and 0 for failure, except GetPartSet. Output selection sets: GetPartSet and
// SplitSetByParts free what they are given and start the sets empty; GetOldPartSet and SsgetByApp give a null set
// {0, 0} when nothing is found. A set handed in to be freed must be a set name or {0, 0}.
#pragma once

#include "ads_types.h"
#include "object_api.h"
#include "support/grow_array.h"

// Writes the part's xrecord from the ids (those the host names); a part that has one already is left as it is (1).
int CreatePartFromIds(const wchar_t* part, const AcDbObjectIdArray& ids);
// The set's main entities, each once, as a new part; 0 for an empty or unreadable set.
int MakePartFromSet(const wchar_t* part, const ads_name ss);
// The main entities made after the marker as a new part.
int MakePartFromEntsAfter(const wchar_t* part, const ads_name marker);

// Adds the ids at the end of the part's member list. A part without an xrecord is made from the ids; with the
// migration flag its members in the older stores are moved in first. 0 when the list could not be written.
int AddIdsToPart(const wchar_t* part, const AcDbObjectIdArray& ids, short migrate);
int AddSetToPart(const wchar_t* part, const ads_name ss, short migrate);
int AddEntsAfterToPart(const wchar_t* part, const ads_name marker, short migrate);
// As AddEntsAfterToPart, and every entity added joins the selection set (a null set {0, 0} is made on the first).
int AddEntsAfterToPartAndSet(const wchar_t* part, const ads_name marker, short migrate, ads_name ss);

// Creates or replaces the part's xrecord with exactly the entities of the set, in set order.
int SetPartFromSet(const wchar_t* part, const ads_name ss);
// A new part from handle texts (grow_array items of kHandleItemSize characters) or from entity names (ads_name
// items); an existing part is left as it is (1). Handles and names that resolve to nothing are skipped.
int MakePartFromHandles(const wchar_t* part, const grow_array* handles);
int MakePartFromEnames(const wchar_t* part, const grow_array* names);

// 1 when the store and the part's xrecord exist.
int PartExists(const wchar_t* part);

// The members that open in the mode (AcDb::kForRead 0 or kForWrite 1), each once, from the xrecord or from the older
// stores. Members on locked layers are left out, counted and reported once; answers 1 + their count.
int GetPartSet(const wchar_t* part, int mode, ads_name ss);
int GetPartSetForRead(const wchar_t* part, ads_name ss);
int GetPartSetForWrite(const wchar_t* part, ads_name ss);

// The whole parts (members that open for write) that the input's entities belong to, and the input's entities that
// belong to no part. 0 when an input entity cannot be opened (the walk stops there).
int SplitSetByParts(const ads_name input, ads_name parts, ads_name lone);

// The part's members from the older stores (its handle list, else every entity with the part's xdata), written as
// its xrecord when any are found. Unless quiet, a search by xdata is announced. Answers 1.
int GetOldPartSet(const wchar_t* part, short quiet, ads_name ss);
// Every entity carrying xdata of the application ("_X" selection); unless quiet the search is announced first.
void SsgetByApp(const wchar_t* app, short quiet, ads_name ss);
// The notice for members on locked layers: nothing for n <= 0.
void PrintLockedCount(int n);

// Inserts one (330 member) per id before the chain's closing (102 "}"), adding a closing item when it lacks one.
int InsertPartMembers(resbuf* chain, const AcDbObjectIdArray& ids);
// Adds the members listed after the chain's opening item: those that open in the mode to members, those on locked
// layers to locked (both sets must exist). Answers the number of locked members added.
int ReadPartMembers(const resbuf* chain, int mode, ads_name members, ads_name locked);

// The handle texts of the members listed in the part's xrecord, appended to a grow_array of kHandleItemSize
// items (grow step 5 when it is empty). 1, or 0 when the part has no xrecord.
int ReadPartHandles(const wchar_t* part, grow_array* handles);
// Removes the part's xrecord; 1, or 0 when it is not there or cannot be removed.
int RemovePart(const wchar_t* part);
