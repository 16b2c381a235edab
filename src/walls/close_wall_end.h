// Closing an open end of a drawn wall (the worker of qx714), and lookups over the tile sets of a wall part that
// several wall features share: the face standing on a bottom edge, and the layers of the first members of the sets.
#pragma once

#include <cstdint>

#include "ads_types.h"

constexpr int kMemberLayerSize = 256;  // a member's layer name: 255 characters and the zero

// The worker of qx714: a wall picked near an end without a cap gets its end face and cap line. RTNORM after a cap
// was made, the pick's answer otherwise, RTERROR when the wall's part cannot be read.
int CloseWallEnd();

// The face of the set (of the code, or any side face without one) whose bottom edge joins p0 and p3 in either
// direction, with the top points at p0 and at p3 that the faces of the set give. Arc walls (type code "02...")
// read the tops of the facets at p0 and p3. RTNORM when the face was found, else RTERROR.
int FindFacesAtEnds(const ads_name faces, const wchar_t* code, const wchar_t* type_code, const ads_point p0,
                    const ads_point p1, ads_point top0, const ads_point p2, const ads_point p3, ads_point top3,
                    ads_name face);
// The layer of the set's first member without a "$" or "|" prefix; the buffer is left as it is for an empty set.
void FirstMemberLayer(const ads_name ss, wchar_t* name);
// FirstMemberLayer for each set whose buffer (kMemberLayerSize characters) is given.
void LayerBasesOfSets(const ads_name plan, const ads_name faces, const ads_name wire, wchar_t* plan_layer,
                      wchar_t* face_layer, wchar_t* wire_layer);
