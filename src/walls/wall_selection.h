// Walls chosen by a free selection: the selection thinned to one entity per wall group, with a spinner on the
// command line while it is thinned.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ads_types.h"

// Whether an entity can stand for its wall: its group's type code and its QX_WW code.
using wall_filter = bool (*)(const std::wstring& type, const wchar_t* code);

// The walls of straight, arc and plan-only runs: type "00", "01" or beginning "02".
bool AnyWallType(const std::wstring& type, const wchar_t* code);

// Asks for walls with the message (dictionary 2) followed by ":" until the selection holds one the filter accepts;
// then message 1947 is printed and the first accepted entity of each wall group is kept. RTNORM with the entities
// (two longs each) in the selection's order, or the selection's status when it did not answer RTNORM.
int SelectWallGroups(short prompt_message, wall_filter accepts, std::vector<std::pair<long, long>>* walls);
