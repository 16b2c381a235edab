// The host's editing commands: ERASE, MOVE, CHANGE and -GROUP, on a selection the user makes.
#include <cmath>
#include <string>
#include <vector>

#include "ads/ads_hooks.h"
#include "ads/ads_names.h"
#include "commands/command_helpers.h"
#include "commands/host_commands.h"
#include "core/text.h"
#include "editor/input_functions.h"
#include "editor/selection_sets.h"
#include "editor/typed_input.h"

namespace qx {

namespace {

// Carries out editing commands that gather their answers from the user first and then write
// straight into the current database. Entities are edited as lists of coded groups: a move adds a
// displacement to the groups that hold positions and goes on to the entity's children, while a
// property change replaces or appends one group. Both reach an object through modify() and pass
// over a handle for which it returns null. The group command instead adds a new object, files it
// in a dictionary and links it with its members in both directions.
void shift(db::Group& g, const Vec3& d, bool plan_only) {
    if (!g.is_point()) return;
    db::Point p = g.as_point();
    p.x += d[0];
    p.y += d[1];
    if (!plan_only) p.z += d[2];
    g.value = p;
}

// Moves an entity and what it owns (vertices, attributes) by a world displacement.
void move_entity(db::Database& d, db::Handle h, const Vec3& by) {
    db::Object* o = d.modify(h);
    if (!o) return;
    const std::wstring type = o->type;
    if (type == L"LWPOLYLINE") {
        for (db::Group& g : o->data) {
            // The vertices of this type are plane points, so the vertical part of the move goes
            // into the elevation, group 38.
            if (g.code == 10) shift(g, by, true);
            if (g.code == 38 && g.is_real()) g.value = g.as_real() + by[2];
        }
    } else if (type == L"POLYLINE") {
        for (db::Group& g : o->data) {
            if (g.code == 10 && g.is_point()) {
                db::Point p = g.as_point();
                // The header's point only carries the elevation in z, so x and y stay as they are;
                // the vertices are children and move in the recursion below. With bit 8 of group
                // 70 (a 3D polyline) the vertices hold their own heights, and the header's z is
                // left alone.
                p.z += (o->integer(70) & 8) ? 0 : by[2];
                g.value = p;
            }
        }
    } else {
        for (db::Group& g : o->data) {
            // Group 11 of these types is a direction vector, not a position; adding the
            // displacement would turn the entity instead of moving it.
            const bool direction = (type == L"MTEXT" || type == L"RAY" || type == L"XLINE") && g.code == 11;
            if (g.code >= 10 && g.code <= 18 && !direction) shift(g, by, false);
        }
    }
    // The list is copied because the recursion modifies other objects, so the loop must not depend
    // on `o` staying valid.
    const std::vector<db::Handle> children = o->children;
    for (db::Handle child : children) move_entity(d, child, by);
}

// Sets one group of an entity's data (adds it when missing).
void set_group(db::Database& d, db::Handle h, const db::Group& value) {
    db::Object* o = d.modify(h);
    if (!o) return;
    for (db::Group& g : o->data) {
        if (g.code == value.code) {
            g = value;
            return;
        }
    }
    o->data.push_back(value);
    db::add_subclass_markers(o->type, o->data);
}

}  // namespace

int erase_command() {
    std::vector<db::Handle> handles;
    const int s = select_objects(handles);
    if (s == RTCAN) return RTCAN;
    for (db::Handle h : handles) {
        const db::Object* o = db::current_database().find(h);
        // A handle already erased, or no longer found, is passed over.
        if (o && !o->erased) db::current_database().set_erased(h, true);
    }
    return RTNORM;
}

int move_command() {
    std::vector<db::Handle> handles;
    int s = select_objects(handles);
    // A selection that ends without objects but was not cancelled counts as a normal end, with
    // nothing moved.
    if (s != RTNORM) return s == RTCAN ? RTCAN : RTNORM;
    ads_point base, to;
    acedInitGet(0, L"Displacement");
    s = acedGetPoint(nullptr, L"\nSpecify base point or [Displacement] <Displacement>: ", base);
    if (s == RTKWORD || s == RTNONE) {
        s = acedGetPoint(nullptr, L"\nSpecify displacement <0.0000, 0.0000, 0.0000>: ", base);
        if (s == RTNONE) return RTNORM;
        if (s != RTNORM) return s;
        // The typed point is itself the displacement. Zeroing the base after the copy lets the
        // subtraction below serve every path.
        to[0] = base[0], to[1] = base[1], to[2] = base[2];
        base[0] = base[1] = base[2] = 0;
    } else {
        if (s != RTNORM) return s;
        s = acedGetPoint(base, L"\nSpecify second point or <use first point as displacement>: ", to);
        if (s == RTNONE) {
            // Enter makes the first point the displacement: a base of (2,3,0) becomes to = (2,3,0)
            // and base = (0,0,0), so the objects move by (2,3,0) before the conversion to world
            // axes.
            to[0] = base[0], to[1] = base[1], to[2] = base[2];
            base[0] = base[1] = base[2] = 0;
        } else if (s != RTNORM) {
            return s;
        }
    }
    const Vec3 by = to_world_displacement({to[0] - base[0], to[1] - base[1], to[2] - base[2]});
    for (db::Handle h : handles) move_entity(db::current_database(), h, by);
    return RTNORM;
}

int change_command() {
    std::vector<db::Handle> handles;
    int s = select_objects(handles);
    if (s != RTNORM) return s == RTCAN ? RTCAN : RTNORM;
    std::wstring option;
    s = ask_keyword(L"\nSpecify change point or [Properties]: ", L"Properties", L"", option);
    if (s != RTNORM) return s == RTNONE ? RTNORM : s;
    db::Database& d = db::current_database();
    // Each pass applies its property at once, so cancelling a later prompt does not take back the
    // earlier changes made here.
    for (;;) {
        std::wstring property;
        s = ask_keyword(L"\nEnter property to change [Color/Elev/LAyer/LType/Thickness]: ",
                        L"Color Elev LAyer LType Thickness", L"", property);
        if (s == RTNONE) return RTNORM;
        if (s != RTNORM) return s;
        if (property == L"LAyer") {
            std::wstring name;
            if ((s = ask_text(L"\nEnter new layer name <0>: ", L"0", name)) != RTNORM) return s;
            // A missing layer is made, as acdbEntMake makes one.
            if (!d.find_record(L"LAYER", name) &&
                !d.add_record(L"LAYER", {{2, name.c_str()}, {70, 0}, {62, 7}, {6, L"CONTINUOUS"}}))
                return not_made(L"layer " + name);
            for (db::Handle h : handles) set_group(d, h, {8, name.c_str()});
        } else if (property == L"Color") {
            int colour = 256;
            for (;;) {
                // The setting holds for one input call only, so it is renewed on each pass. It
                // keeps negatives out; the test below refuses numbers above 256.
                acedInitGet(kInitNoNegative, L"");
                if ((s = acedGetInt(L"\nEnter new color <BYLAYER>: ", &colour)) == RTCAN) return RTCAN;
                if (colour <= 256) break;
                refuse_answer(L"Requires an integer between 0 and 256.");
                // Restores the default after a refusal: having typed 300, the user can press Enter
                // at the next prompt and still get 256, BYLAYER.
                colour = 256;
            }
            for (db::Handle h : handles) set_group(d, h, {62, colour});
        } else if (property == L"LType") {
            std::wstring name;
            if ((s = ask_text(L"\nEnter new linetype name <BYLAYER>: ", L"BYLAYER", name)) != RTNORM) return s;
            if (!d.find_record(L"LTYPE", name)) {
                acutPrintf(L"\nLinetype %ls not found.  Use the LINETYPE command to load it.", name.c_str());
                // Unlike a missing layer, a missing linetype is not made; the user returns to the
                // property prompt and the entities stay unchanged.
                continue;
            }
            for (db::Handle h : handles) set_group(d, h, {6, name.c_str()});
        } else {
            double value = 0;
            if ((s = acedGetReal(property == L"Elev" ? L"\nSpecify new elevation <0.0000>: "
                                                     : L"\nSpecify new thickness <0.0000>: ",
                                 &value)) == RTCAN)
                return RTCAN;
            if (property == L"Thickness") {
                for (db::Handle h : handles) set_group(d, h, {39, db::Value(value)});
            }
        }
    }
}

int group_command() {
    std::wstring option;
    int s = ask_keyword(L"\nEnter a group option [Create] <Create>: ", L"Create", L"Create", option);
    if (s != RTNORM) return s == RTNONE ? RTNORM : s;
    std::wstring name;
    if ((s = ask_text(L"\nEnter a group name or [?]: ", L"", name)) != RTNORM) return s;
    std::wstring description;
    if ((s = ask_text(L"\nEnter a group description: ", L"", description)) != RTNORM) return s;
    std::vector<db::Handle> handles;
    s = select_objects(handles);
    if (s == RTCAN) return RTCAN;
    db::Database& d = db::current_database();
    db::Handle dict = d.dict_get(d.named_objects(), L"ACAD_GROUP");
    // One handle is needed for the group and a second when the dictionary must be made too.
    // Checking before either is added avoids leaving a new dictionary behind without its group.
    if (!d.has_handles(dict ? 1 : 2)) return not_made(L"group");
    if (!dict) dict = d.add_dictionary(d.named_objects(), L"ACAD_GROUP");
    const bool unnamed = name.empty() || name == L"*";
    // Keys are kept in upper case, so "Walls" and "WALLS" name the same group.
    std::wstring key = upper(name);
    if (unnamed) {
        // Takes the lowest free number: with *A1 and *A2 present, the key becomes *A3.
        for (int n = 1;; ++n) {
            key = L"*A" + std::to_wstring(n);
            if (!d.dict_get(dict, key)) break;
        }
    } else if (d.dict_get(dict, key)) {
        acutPrintf(L"\nA group named %ls already exists.", key.c_str());
        return RTERROR;
    }
    db::Object group;
    group.type = L"GROUP";
    group.owner = dict;
    group.reactors = {dict};
    group.data.emplace_back(100, L"AcDbGroup");
    group.data.emplace_back(300, description.c_str());
    // Group 70 marks the group as unnamed (1) or named (0); 71 set to 1 makes it selectable.
    group.data.emplace_back(70, unnamed ? 1 : 0);
    group.data.emplace_back(71, 1);
    for (db::Handle h : handles) group.data.emplace_back(340, db::Ref{h});
    // The group must be added first, since the dictionary entry and the members' reactors both
    // need its handle.
    const db::Handle gh = d.add(std::move(group), false);
    d.dict_set(dict, key, gh);
    for (db::Handle h : handles) {
        // Gives each member a link back to the group, matching the 340 reference that the group
        // holds to the member.
        if (db::Object* o = d.modify(h)) o->reactors.push_back(gh);
    }
    return RTNORM;
}

}  // namespace qx
