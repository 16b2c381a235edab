// Entities through ADS: acdbEntMake with its block and complex-entity sequences, acdbEntGet/GetX, acdbEntMod,
// acdbEntDel, acdbEntNext/Last, acdbEntUpd, acdbHandEnt.
#include <algorithm>
#include <optional>

#include "ads.h"
#include "ads/ads_hooks.h"
#include "ads/ads_names.h"
#include "ads/ads_resbuf.h"
#include "ads/ads_services.h"
#include "core/document.h"
#include "core/entity_kinds.h"
#include "core/text.h"

namespace qx {

namespace {

using db::Group;
using db::Groups;
using db::Handle;

// An entity waiting for the end of its sequence.
struct PendingEntity {
    std::wstring type;
    Groups data;
    Groups xdata;
    std::vector<PendingEntity> subentities;  // VERTEX / ATTRIB ... and the SEQEND
};

struct EntMakeState {
    std::optional<PendingEntity> block;         // the BLOCK header while a definition is being made
    std::vector<PendingEntity> block_entities;  // the definition's entities so far
    std::optional<PendingEntity> complex;       // a POLYLINE or INSERT waiting for its SEQEND
};

EntMakeState& entmake_state() { return current_document().state<EntMakeState>(); }

int g_failing_entmakes = 0;
int g_entmakes_before_failing = 0;

// Kinds acdbEntMake makes.
bool is_entity_type(const std::wstring& type) {
    const EntityKind* kind = find_entity_kind(type);
    return kind && kind->made_by_entmake;
}

// Order of the entity groups in the entity part of the data.
int common_rank(int code) {
    switch (code) {
        case 8:
            return 0;
        case 6:
            return 1;
        case 62:
            return 2;
        case 370:
            return 3;
        default:
            return 4;
    }
}

// Splits a list into its type, its groups and its xdata. False for an item that does not fit its code.
bool parse_list(const resbuf* list, std::wstring& type, Groups& groups, Groups& xdata) {
    bool in_xdata = false;
    for (const resbuf* rb = list; rb; rb = rb->rbnext) {
        const int code = rb->restype;
        if (code == -3) {
            in_xdata = true;
            continue;
        }
        if (in_xdata) {
            if (code < 1000 || code > 1071) return false;
            Group g;
            if (!rb_to_group(*rb, g)) return false;
            if (code == 1000 && g.as_string().size() > 255) return false;
            xdata.push_back(std::move(g));
            continue;
        }
        if (code == 0) {
            if (!rb->resval.rstring) return false;
            type = upper(rb->resval.rstring);
            continue;
        }
        // Names, handles and owners of a replayed list, markers and reactor groups are the host's own.
        if (code == -1 || code == -2 || code == 5 || code == 330 || code == 100 || code == 102) continue;
        if (code < 0 || code >= 1000 || db::value_kind(code) == db::ValueKind::Unknown) return false;
        Group g;
        if (!rb_to_group(*rb, g)) return false;
        groups.push_back(std::move(g));
    }
    if (!xdata.empty() && xdata.front().code != 1001) return false;
    return true;
}

// xdata: every application registered, braces balanced.
bool xdata_acceptable(const Groups& xdata) {
    db::Database& d = db::current_database();
    int depth = 0;
    for (const Group& g : xdata) {
        if (g.code == 1001) {
            if (depth != 0 || !g.is_string() || !d.is_registered(g.as_string())) return false;
        } else if (g.code == 1002) {
            if (g.as_string() == L"{")
                ++depth;
            else if (g.as_string() == L"}" && depth > 0)
                --depth;
            else
                return false;
        }
    }
    return depth == 0 && db::xdata_size(xdata) <= db::kMaxXdataBytes;
}

bool is_byname(const std::wstring& s) { return same_name(s, L"BYLAYER") || same_name(s, L"BYBLOCK"); }

std::wstring current_layer() {
    resbuf rb{};
    if (acedGetVar(L"CLAYER", &rb) != RTNORM) return L"0";
    std::wstring name = rb.resval.rstring;
    std::free(rb.resval.rstring);
    return name;
}

// Checks the entity groups and puts them in the host's order: layer, colour, linetype and the other entity groups
// first, then the type's own. Missing layers are created; a linetype that is not loaded, a bad colour, or missing
// geometry refuse the entity.
bool prepare_entity(const std::wstring& type, Groups& groups) {
    db::Database& d = db::current_database();
    Groups common, own;
    for (Group& g : groups) (is_movable_entity_code(g.code) ? common : own).push_back(std::move(g));
    groups.clear();

    std::wstring layer = db::group_string(common, 8);
    if (!db::find_group(common, 8)) layer = current_layer();
    if (layer.empty() || layer.size() > 255 || layer.find_first_of(L"<>/\\\":;?*|,='`") != std::wstring::npos)
        return false;
    if (const Group* c = db::find_group(common, 62)) {
        if (!c->is_int() || c->as_int() < 0 || c->as_int() > 256) return false;
    }
    if (const Group* lt = db::find_group(common, 6)) {
        if (!lt->is_string()) return false;
        if (!is_byname(lt->as_string()) && !d.find_record(L"LTYPE", lt->as_string())) return false;
    }
    if (const EntityKind* kind = find_entity_kind(type))
        for (int code : kind->required)
            if (code && !db::find_group(own, code)) return false;
    if (const Group* style = db::find_group(own, 7);
        style && (type == L"TEXT" || type == L"ATTRIB") && !d.find_record(L"STYLE", style->as_string()))
        return false;  // a text style that does not exist
    if (type == L"INSERT") {
        const Handle block = d.find_block(db::group_string(own, 2));
        if (!block || block == d.model_space() || block == d.paper_space()) return false;
    }
    if (type == L"DIMENSION") {
        // A dimension without its block gets an empty anonymous "*D<n>" block; the style defaults to Standard.
        if (!db::find_group(own, 10)) own.emplace_back(10, db::Point{0, 0, 0});
        if (!db::find_group(own, 11)) own.emplace_back(11, db::Point{0, 0, 0});
        if (!db::find_group(own, 70)) own.emplace_back(70, 0);
        if (!db::find_group(own, 3)) own.emplace_back(3, L"Standard");
        if (!db::find_group(own, 2)) {
            std::wstring name;
            for (int n = 1; name.empty() || d.find_block(name); ++n) name = L"*D" + std::to_wstring(n);
            if (!d.add_block(name, db::Point{}, 1)) return false;
            own.insert(own.begin(), Group(2, name.c_str()));
        } else if (!d.find_block(db::group_string(own, 2))) {
            return false;
        }
    }
    if ((type == L"3DFACE" || type == L"SOLID") && !db::find_group(own, 13))
        own.emplace_back(13, db::find_group(own, 12)->value);
    if (const EntityKind* kind = find_entity_kind(type); kind && kind->extrusion && !db::find_group(own, 210))
        own.emplace_back(210, db::Point{0, 0, 1});
    if (type == L"LWPOLYLINE") {
        // Vertices are 2D (z is the elevation, 38), and 90 counts them.
        std::int64_t count = 0;
        for (Group& g : own) {
            if (g.code == 10 && g.is_point()) {
                db::Point p = g.as_point();
                p.z = 0;
                p.has_z = false;
                g.value = p;
                ++count;
            }
        }
        if (count < 1) return false;
        std::erase_if(own, [](const Group& g) { return g.code == 90; });
        own.insert(own.begin(), Group(90, static_cast<int>(count)));
    }

    if (!d.find_record(L"LAYER", layer))
        d.add_record(L"LAYER",
                     {Group(2, layer.c_str()), Group(70, 0), Group(62, 7), Group(6, L"Continuous"), Group(370, -3)});
    groups.emplace_back(8, layer);
    std::stable_sort(common.begin(), common.end(),
                     [](const Group& a, const Group& b) { return common_rank(a.code) < common_rank(b.code); });
    for (Group& g : common) {
        if (g.code == 8) continue;
        if (g.code == 62 && g.as_int() == 256) continue;
        if (g.code == 6 && same_name(g.as_string(), L"BYLAYER")) continue;
        groups.push_back(std::move(g));
    }
    for (Group& g : own) groups.push_back(std::move(g));
    return true;
}

// The handles a finished entity takes with its sub-entities.
std::size_t handles_needed(const PendingEntity& e) { return 1 + e.subentities.size(); }

// Adds a finished entity and its sub-entities to an owner, all or nothing; answers the main entity.
Handle add_pending(Handle owner, const PendingEntity& e) {
    db::Database& d = db::current_database();
    if (!d.has_handles(handles_needed(e))) return 0;
    const Handle h = d.add_entity(owner, e.type, e.data);
    if (!h) return 0;
    if (!e.xdata.empty()) d.set_xdata(h, e.xdata);
    for (const PendingEntity& sub : e.subentities) {
        const Handle s = d.add_entity(h, sub.type, sub.data);
        if (s && !sub.xdata.empty()) d.set_xdata(s, sub.xdata);
    }
    return h;
}

int finish_block(ads_name made) {
    EntMakeState& st = entmake_state();
    db::Database& d = db::current_database();
    const PendingEntity header = *st.block;
    const std::vector<PendingEntity> entities = std::move(st.block_entities);
    st.block.reset();
    st.block_entities.clear();

    std::wstring name = db::group_string(header.data, 2);
    const int flags = static_cast<int>(db::group_int(header.data, 70));
    const db::Group* base_group = db::find_group(header.data, 10);
    const db::Point base = base_group ? base_group->as_point() : db::Point{};
    const bool anonymous = (flags & 1) || (!name.empty() && name[0] == L'*');
    // The definition is made whole or not at all.
    std::size_t needed = anonymous || !d.find_block(name) ? 3 : 0;
    for (const PendingEntity& e : entities) needed += handles_needed(e);
    if (!d.has_handles(needed)) return RTERROR;
    Handle record = 0;
    if (anonymous) {
        record = d.add_block(L"*U", base, flags | 1, db::group_string(header.data, 8, L"0"));
    } else if ((record = d.find_block(name)) != 0) {
        // An existing block is redefined: its old entities are erased, its header takes the new base and flags.
        if (record == d.model_space() || record == d.paper_space()) return RTERROR;
        for (Handle h : d.entities(record)) d.set_erased(h, true);
        if (db::Object* begin = d.modify(d.find(record)->block_begin)) {
            if (db::Group* g = db::find_group(begin->data, 10)) g->value = base;
            if (db::Group* g = db::find_group(begin->data, 70)) g->value = std::int64_t{flags};
        }
    } else {
        record = d.add_block(name, base, flags, db::group_string(header.data, 8, L"0"));
    }
    if (!record) return RTERROR;
    for (const PendingEntity& e : entities) add_pending(record, e);
    if (!header.xdata.empty()) d.set_xdata(d.find(record)->block_begin, header.xdata);
    name = d.find(record)->name();
    last_input_text() = name;
    if (made) name_of(record, made);
    return RTKWORD;
}

// Where a finished main entity goes: the open block definition, or a space.
int place_entity(const PendingEntity& e, ads_name made) {
    EntMakeState& st = entmake_state();
    if (st.block) {
        st.block_entities.push_back(e);
        if (made) made[0] = made[1] = 0;  // no name until the definition exists
        return RTNORM;
    }
    db::Database& d = db::current_database();
    const Handle space = db::group_int(e.data, 67) == 1 ? d.paper_space() : d.model_space();
    const Handle h = add_pending(space, e);
    if (!h) return RTERROR;
    if (made) name_of(h, made);
    return RTNORM;
}

// Objects without graphics that acdbEntMakeX makes without an owner, for acdbDictAdd to place.
int make_object(const std::wstring& type, Groups groups, const Groups& xdata, ads_name made) {
    db::Database& d = db::current_database();
    if (type == L"XRECORD" && !db::find_group(groups, 280)) groups.insert(groups.begin(), Group(280, 1));
    if (type == L"DICTIONARY" && !db::find_group(groups, 281)) groups.emplace_back(281, 1);
    db::add_subclass_markers(type, groups);
    db::Object obj;
    obj.type = type;
    obj.data = std::move(groups);
    obj.owner = d.named_objects();  // owned by the named-object dictionary until a dictionary takes it
    const Handle h = d.add(std::move(obj), false);
    if (!h) return RTERROR;
    if (!xdata.empty()) d.set_xdata(h, xdata);
    if (made) name_of(h, made);
    return RTNORM;
}

// A layer or a named UCS, made from a list as the host makes symbol-table records: a new name in its table, and for
// a layer a linetype that is loaded (Continuous and colour 7 unless given).
int make_record(const std::wstring& type, Groups groups, const Groups& xdata, ads_name made) {
    db::Database& d = db::current_database();
    const std::wstring name = db::group_string(groups, 2);
    if (name.empty() || d.find_record(type, name)) return RTERROR;
    if (!db::find_group(groups, 70)) groups.emplace_back(70, 0);
    if (type == L"LAYER") {
        if (!db::find_group(groups, 62)) groups.emplace_back(62, 7);
        if (!db::find_group(groups, 6)) groups.emplace_back(6, L"Continuous");
        if (!d.find_record(L"LTYPE", db::group_string(groups, 6))) return RTERROR;
    }
    const Handle h = d.add_record(type, std::move(groups));
    if (!h) return RTERROR;
    if (!xdata.empty()) d.set_xdata(h, xdata);
    if (made) name_of(h, made);
    return RTNORM;
}

int entmake(const resbuf* list, ads_name made) {
    EntMakeState& st = entmake_state();
    if (g_failing_entmakes > 0 && g_entmakes_before_failing-- <= 0) {
        --g_failing_entmakes;
        return RTERROR;
    }
    std::wstring type;
    Groups groups, xdata;
    const bool parsed = parse_list(list, type, groups, xdata);
    angles_to_degrees(type, groups);
    const bool sub = type == L"VERTEX" || type == L"ATTRIB" || type == L"SEQEND";
    if (!parsed || type.empty() || !xdata_acceptable(xdata)) {
        if (sub) st.complex.reset();  // a refused part drops the whole complex entity
        return RTERROR;
    }
    if (type == L"BLOCK") {
        if (st.block || db::group_string(groups, 2).empty()) return RTERROR;
        st.complex.reset();
        PendingEntity header{type, std::move(groups), std::move(xdata), {}};
        st.block = std::move(header);
        return RTNORM;
    }
    if (type == L"ENDBLK") {
        if (!st.block || st.complex) {
            st.complex.reset();
            return RTERROR;
        }
        return finish_block(made);
    }
    if (made && (type == L"XRECORD" || type == L"DICTIONARY")) return make_object(type, std::move(groups), xdata, made);
    if (type == L"LAYER" || type == L"UCS") return make_record(type, std::move(groups), xdata, made);
    if (!is_entity_type(type)) return RTERROR;
    if (sub) {
        if (!st.complex) return RTERROR;
        const bool fits = (type == L"VERTEX" && st.complex->type == L"POLYLINE") ||
                          (type == L"ATTRIB" && st.complex->type == L"INSERT") || type == L"SEQEND";
        // Parts without their own layer take the header's; the vertices of a 3D polyline are 3D vertices.
        if (!db::find_group(groups, 8)) groups.emplace_back(8, db::group_string(st.complex->data, 8, L"0"));
        if (type == L"VERTEX" && (db::group_int(st.complex->data, 70) & 8) && !db::find_group(groups, 70))
            groups.emplace_back(70, 32);
        if (!fits || !prepare_entity(type, groups)) {
            st.complex.reset();
            return RTERROR;
        }
        st.complex->subentities.push_back({type, std::move(groups), std::move(xdata), {}});
        if (type != L"SEQEND") return RTNORM;
        PendingEntity whole = std::move(*st.complex);
        st.complex.reset();
        return place_entity(whole, made);
    }
    // A new main entity ends a complex entity left without its SEQEND: that one is dropped.
    st.complex.reset();
    if (!prepare_entity(type, groups)) return RTERROR;
    PendingEntity e{type, std::move(groups), std::move(xdata), {}};
    const bool opens = type == L"POLYLINE" || (type == L"INSERT" && db::group_int(e.data, 66) == 1);
    if (opens) {
        if (type == L"POLYLINE" && !db::find_group(e.data, 66)) e.data.emplace_back(66, 1);
        if (type == L"POLYLINE" && !db::find_group(e.data, 10)) e.data.emplace_back(10, db::Point{0, 0, 0});
        st.complex = std::move(e);
        return RTNORM;
    }
    return place_entity(e, made);
}

bool on_locked_layer(const db::Object& obj) {
    const db::Database& d = db::current_database();
    const db::Object* layer = d.find(d.find_record(L"LAYER", obj.string(8)));
    return layer && (layer->integer(70) & 4);
}

bool is_subentity(const db::Object& obj) {
    return obj.type == L"VERTEX" || obj.type == L"ATTRIB" || obj.type == L"SEQEND";
}

// Where the last walk stopped, so that a walk through the drawing does not search its order at every step.
struct WalkPosition {
    const std::vector<Handle>* order = nullptr;
    std::size_t index = 0;
};
WalkPosition g_walk;

// The next entity after position `after` in an owner's order that is not erased; 0 at the end.
Handle next_live(const std::vector<Handle>& order, Handle after) {
    const db::Database& d = db::current_database();
    auto it = order.begin();
    if (after) {
        const bool known = g_walk.order == &order && g_walk.index < order.size() && order[g_walk.index] == after;
        it = known ? order.begin() + static_cast<std::ptrdiff_t>(g_walk.index)
                   : std::find(order.begin(), order.end(), after);
        if (it != order.end()) ++it;
    }
    for (; it != order.end(); ++it) {
        const db::Object* o = d.find(*it);
        if (o && !o->erased && o->type != L"ENDBLK" && o->type != L"BLOCK") {
            g_walk = {&order, static_cast<std::size_t>(it - order.begin())};
            return *it;
        }
    }
    return 0;
}

// Replaces the groups of data named in changes: the n-th group of a code takes the n-th value given for it;
// values beyond the existing ones are added (entity groups in the entity part, others at the end).
void apply_changes(Groups& data, const Groups& changes) {
    std::vector<int> codes;
    for (const Group& c : changes)
        if (std::find(codes.begin(), codes.end(), c.code) == codes.end()) codes.push_back(c.code);
    for (int code : codes) {
        std::vector<const Group*> values;
        for (const Group& c : changes)
            if (c.code == code) values.push_back(&c);
        std::size_t n = 0;
        for (Group& g : data)
            if (g.code == code && n < values.size()) g.value = values[n++]->value;
        for (; n < values.size(); ++n) {
            if (is_movable_entity_code(code)) {
                // After the entity groups that come before it in the host's order.
                auto at = std::find_if(data.begin(), data.end(), [](const Group& g) { return g.code == 8; });
                if (at != data.end()) ++at;
                while (at != data.end() && is_movable_entity_code(at->code) &&
                       common_rank(at->code) <= common_rank(code))
                    ++at;
                data.insert(at, *values[n]);
            } else {
                data.push_back(*values[n]);
            }
        }
    }
    // BYLAYER colour and linetype are not kept.
    std::erase_if(data, [](const Group& g) {
        return (g.code == 62 && g.is_int() && g.as_int() == 256) ||
               (g.code == 6 && g.is_string() && same_name(g.as_string(), L"BYLAYER"));
    });
}

}  // namespace

void fail_next_entmakes(int n, int after) {
    g_failing_entmakes = n;
    g_entmakes_before_failing = after;
}

}  // namespace qx

int acdbEntMake(const resbuf* list) { return qx::entmake(list, nullptr); }

int acdbEntMakeX(const resbuf* list, ads_name result) {
    if (!result) return RTERROR;
    return qx::entmake(list, result);
}

resbuf* acdbEntGet(const ads_name ent) {
    const qx::db::Object* obj = qx::object_of(ent);
    if (!obj || obj->erased) return nullptr;
    return qx::object_list(*obj, nullptr);
}

resbuf* acdbEntGetX(const ads_name ent, const resbuf* apps) {
    const qx::db::Object* obj = qx::object_of(ent);
    if (!obj || obj->erased) return nullptr;
    static const resbuf none{nullptr, RTNONE, {}};
    return qx::object_list(*obj, apps ? apps : &none);
}

int acdbEntMod(const resbuf* list) {
    if (!list || list->restype != -1) return RTERROR;
    qx::db::Object* obj = qx::object_of(list->resval.rlname);
    if (!obj || obj->erased) return RTERROR;
    std::wstring type;
    qx::db::Groups changes, xdata;
    if (!qx::parse_list(list->rbnext, type, changes, xdata)) return RTERROR;
    if (!type.empty() && type != obj->type) return RTERROR;
    qx::angles_to_degrees(obj->type, changes);
    qx::db::Database& d = qx::db::current_database();
    const bool entity = qx::find_entity_kind(obj->type) != nullptr;
    if (entity && qx::on_locked_layer(*obj)) return RTERROR;
    // Check everything first, so that a refusal changes nothing.
    if (!qx::db::all_finite(changes)) return RTERROR;  // a file could not hold it
    if (entity) {
        for (const qx::db::Group& g : changes) {
            if (g.code == 8 && (!g.is_string() || g.as_string().empty())) return RTERROR;
            if (g.code == 6 && !qx::is_byname(g.as_string()) && !d.find_record(L"LTYPE", g.as_string())) return RTERROR;
            if (g.code == 62 && (g.as_int() < 0 || g.as_int() > 256)) return RTERROR;
            if (obj->type == L"INSERT" && g.code == 2 && !d.find_block(g.as_string())) return RTERROR;
        }
    }
    for (const qx::db::Group& g : xdata)
        if (g.code == 1001 && !d.is_registered(g.as_string())) return RTERROR;
    const qx::db::Handle h = obj->handle;
    if (!xdata.empty()) {
        // The size limit counts the object's whole xdata after the change.
        qx::db::Groups merged;
        bool keep = true;
        for (const qx::db::Group& g : obj->xdata) {
            if (g.code == 1001)
                keep = std::none_of(xdata.begin(), xdata.end(), [&](const qx::db::Group& x) {
                    return x.code == 1001 && qx::same_name(x.as_string(), g.as_string());
                });
            if (keep) merged.push_back(g);
        }
        merged.insert(merged.end(), xdata.begin(), xdata.end());
        if (!qx::xdata_acceptable(merged) || !qx::xdata_acceptable(xdata)) return RTERROR;
        if (d.set_xdata(h, xdata) != qx::db::Status::Ok) return RTERROR;
    }
    if (!changes.empty()) {
        for (const qx::db::Group& g : changes)
            if (entity && g.code == 8 && !d.find_record(L"LAYER", g.as_string()))
                d.add_record(L"LAYER", {qx::db::Group(2, g.as_string().c_str()), qx::db::Group(70, 0),
                                        qx::db::Group(62, 7), qx::db::Group(6, L"Continuous"), qx::db::Group(370, -3)});
        qx::apply_changes(d.modify(h)->data, changes);
    }
    return RTNORM;
}

int acdbEntDel(const ads_name ent) {
    const qx::db::Object* obj = qx::object_of(ent);
    if (!obj || !qx::is_entity_type(obj->type) || qx::is_subentity(*obj) || qx::on_locked_layer(*obj)) return RTERROR;
    qx::db::Database& d = qx::db::current_database();
    const bool erase = !obj->erased;
    const qx::db::Handle h = obj->handle;
    d.set_erased(h, erase);
    return RTNORM;
}

int acdbEntNext(const ads_name ent, ads_name result) {
    if (!result) return RTERROR;
    qx::db::Database& d = qx::db::current_database();
    qx::db::Handle next = 0;
    if (!ent || (ent[0] == 0 && ent[1] == 0)) {
        next = qx::next_live(d.entities(d.model_space()), 0);
    } else {
        const qx::db::Object* obj = qx::object_of(ent);
        if (!obj) return RTERROR;
        const qx::db::Object* owner = d.find(obj->owner);
        if (!owner) return RTERROR;
        if (!obj->children.empty() && !obj->erased) {
            // A complex entity: its sub-entities follow it.
            next = qx::next_live(obj->children, 0);
        }
        if (!next && qx::is_subentity(*obj)) {
            next = qx::next_live(owner->children, obj->handle);
            if (!next) {
                const qx::db::Object* space = d.find(owner->owner);
                if (space) next = qx::next_live(space->children, owner->handle);
            }
        } else if (!next) {
            next = qx::next_live(owner->children, obj->handle);
        }
    }
    if (!next) return RTERROR;
    qx::name_of(next, result);
    return RTNORM;
}

int acdbEntLast(ads_name result) {
    if (!result) return RTERROR;
    qx::db::Database& d = qx::db::current_database();
    const auto& order = d.entities(d.model_space());
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const qx::db::Object* o = d.find(*it);
        if (o && !o->erased) {
            qx::name_of(*it, result);
            return RTNORM;
        }
    }
    return RTERROR;
}

int acdbEntUpd(const ads_name ent) {
    const qx::db::Object* obj = qx::object_of(ent);
    return obj && !obj->erased ? RTNORM : RTERROR;
}

int acdbHandEnt(const ACHAR* handle, ads_name result) {
    if (!handle || !result) return RTERROR;
    const qx::db::Handle h = qx::parse_handle(handle);
    if (!h || !qx::db::current_database().find(h)) return RTERROR;
    qx::name_of(h, result);
    return RTNORM;
}
