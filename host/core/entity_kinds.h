// The entity kinds the host makes and knows, in one table that the ADS calls, the object interface, the database and
// the drawing files share: each kind's subclass markers, the groups it cannot do without, whether it has an
// extrusion, and which groups of an object hold angles.
#pragma once

#include <array>
#include <string_view>

namespace qx {

struct EntityKind {
    std::wstring_view type;
    // Subclass markers of the kind's own part: the first where its groups begin, the second (if any) after them,
    // followed by the groups of `second_at`. Kinds whose markers depend on their flags (POLYLINE, VERTEX, DIMENSION)
    // have none here.
    const wchar_t* marker = nullptr;
    const wchar_t* second_marker = nullptr;
    std::array<int, 6> second_at{};  // group codes, 0 ends the list
    std::array<int, 4> required{};   // groups acdbEntMake needs, 0 ends the list
    bool extrusion = false;          // carries group 210
    bool made_by_entmake = true;     // false for BLOCK and ENDBLK and for the kinds only drawing files bring
};

// The kind of an entity type ("LINE"), or null for objects, records and kinds the host doesn't know.
const EntityKind* find_entity_kind(std::wstring_view type);

// Groups of the common entity part (layer, linetype, colour ...) that every entity has.
bool is_common_entity_code(int code);
// Of those, the ones that may stand anywhere in a list a program makes: all but the preview image's.
bool is_movable_entity_code(int code);

// Whether a group of an object of that type is an angle, which drawing files keep in degrees and ADS lists give
// in radians.
bool is_degree_angle(std::wstring_view type, int code);

}  // namespace qx
