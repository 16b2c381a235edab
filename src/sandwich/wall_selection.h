// Selections over wall groups: widening a selection to whole groups, splitting a group into its strata and its
// wall entities, the filter items of the groups and of the unlocked layers, and zooming to a wall of the model.
// Host selection sets handed out are freed by the caller.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ads_types.h"
#include "sandwich/wall_model.h"

// Filter strings hold at most this many characters (the host's limit on one filter text).
constexpr std::size_t kFilterTextMax = 200;

// Every entity of the drawing that belongs to a wall group met in the selection (viewports and references left
// out). 0, or -1 when the selection has no group or the host finds nothing.
int SelectGroupsOfSelection(const ads_name ss, ads_name out);
// The whole wall group of the entity split into strata and wall entities. An empty group buffer (21 characters)
// receives the entity's first "$" application. Pass 0 takes QX_WS1 entities as strata; pass 1 SOLID hatches: when
// there are some, their colour becomes the solid colour, every HATCH of the group is erased and the pass becomes 2.
// 0; 1 in pass 1 without SOLID hatches; -1 when the entity has no group.
int SelectWallGroup(const ads_name ent, ads_name group, ads_name strata, wchar_t* group_app, int* pass);
// The whole group of the entity's first "$" application. 0, or -1.
int SelectEntityGroup(const ads_name ent, ads_name group);
// Group 8 items naming every unlocked layer, several joined by "<OR" ... "OR>"; null when none is unlocked. *tail
// receives the last item.
resbuf* UnlockedLayerFilter(resbuf** tail);
// Group -3 items naming the groups of the selection's entities (entities on layers whose 8th character is "2" are
// highlighted meanwhile); null and a count of 0 when none.
resbuf* GroupAppFilter(const ads_name ss, resbuf** tail, int* count);
// Zooms the view to the wall of an arc edge (the plan of the world first when the view looks askew). 0, or -1
// when the edge is no arc.
int ZoomToWallGroup(const wall_model* model, int edge);
// The text with the host's wildcard characters quoted, so that a filter matches it exactly.
std::wstring WildcardQuoted(const wchar_t* text);
// True when the entity carries xdata of an application matching the name (wildcards allowed).
bool CarriesXdata(const ads_name ent, const wchar_t* app);
// Names joined by "," into filter strings of at most limit characters.
std::vector<std::wstring> JoinNames(const std::vector<std::wstring>& names, std::size_t limit);

// A filter list built item by item; the caller releases head.
struct filter_chain {
    resbuf* head = nullptr;
    resbuf* tail = nullptr;
    void Add(resbuf* items);
    // Items of the code, one per string (-3: a marker and a 1001 item), in "<OR" ... "OR>" when there are several.
    void AddStrings(const std::vector<std::wstring>& strings, int code);
};
