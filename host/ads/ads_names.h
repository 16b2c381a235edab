// Entity names of the ADS calls and the conversion of database groups to and from result buffers.
// An entity name is (handle, kEntityNameTag) in the current document's database; selection-set names carry another
// tag, so the two are told apart.
#pragma once

#include <string>

#include "ads_types.h"
#include "db/database.h"

namespace qx {

constexpr std::int64_t kEntityNameTag = 0x454E54;  // "ENT"

void name_of(db::Handle handle, ads_name result);
// The object an entity name stands for (erased ones included); nullptr for anything else.
db::Object* object_of(const ads_name name);
db::Handle handle_of(const ads_name name);

std::wstring handle_text(db::Handle handle);        // upper-case hex, no leading zeros
db::Handle parse_handle(const std::wstring& text);  // 0 when not a handle

// A group as a result-buffer item: references as entity names (handle strings for 320-329 and 1005).
resbuf* group_to_rb(const db::Group& group);
// A result-buffer item as a group; false when the item's type does not fit its code.
bool rb_to_group(const resbuf& item, db::Group& group);

// Angles: the database keeps them as the drawing file does (degrees), ADS lists give radians.
void angles_to_radians(const std::wstring& type, resbuf* list);
void angles_to_degrees(const std::wstring& type, db::Groups& groups);

// The list acdbEntGet answers for an object; with apps, the -3 xdata of the matching applications.
resbuf* object_list(const db::Object& obj, const resbuf* apps);

}  // namespace qx
