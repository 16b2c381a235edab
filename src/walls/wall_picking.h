// Picking a drawn wall: the entity picked, or one in a tiny crossing window around the point snapped to the nearest
// object, is taken when its wall group's type code is one of those asked for and it lies on a usable layer of the
// right floor. Type-code lists are concatenated two-character codes ("000102"); a code is compared on its first two
// characters, so "02" also finds "02N".
#pragma once

#include <cstdint>

#include "ads_types.h"

constexpr int kTypeListSize = 16;  // a type-code list buffer: 15 characters and the zero

// At the point: mode 9 tries the given entity, mode 7 the entities of the crossing window. RTNORM with the snapped
// point, the entity found and its full type code in the list buffer; RTERROR otherwise.
int PickWallAt(ads_point point, wchar_t* types, ads_name ent, std::int16_t mode);

// The prompt loop. RTNORM with the entity, the point and the kind (-2 the wall has faces, -3 plan only); RTCAN,
// RTKWORD, RTNONE, or RTERROR when a keyword string was given and the host answered so; RTERROR after message 3505
// when the wall's layer is locked. With a floor code only walls of that floor are taken (message 2737); with a UCS
// floor code (3 characters) a wall of another floor makes that floor's UCS current and its code is stored there.
int PickWall(wchar_t* types, const wchar_t* other_types, const wchar_t* floor, const wchar_t* prompt,
             const wchar_t* error, ads_name ent, ads_point point, std::int16_t* kind, wchar_t* ucs_floor,
             const wchar_t* keywords);

// Characters 6 and 7 of a layer name (its floor code) into the 3-character buffer; empty for a shorter name.
void FloorCodeOf(const wchar_t* layer, wchar_t* floor);
// The floor code of the current layer's base (empty when the layer manager does not answer).
void CurrentFloorCode(wchar_t* floor);
