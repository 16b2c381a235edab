// Symbol tables and dictionaries through ADS: acdbTblNext/Search/ObjName, acdbRegApp, acdbNamedObjDict,
// acdbDictSearch/Next/Add/Remove.
#include <algorithm>
#include <map>

#include "ads.h"
#include "core/document.h"
#include "ads/ads_names.h"
#include "ads/ads_resbuf.h"
#include "ads/ads_services.h"
#include "core/text.h"

namespace qx {

namespace {

using db::Handle;

// Where acdbTblNext and acdbDictNext continue, per table or dictionary.
struct Cursors {
    std::map<std::wstring, Handle> tables;        // last record answered, by table name
    std::map<Handle, std::wstring> dictionaries;  // last key answered
};

Cursors& cursors() { return current_document().state<Cursors>(); }

// The database table behind an ADS table name ("BLOCK" is the block records).
std::wstring table_type(const std::wstring& name) {
    const std::wstring u = upper(name);
    if (u == L"BLOCK") return L"BLOCK_RECORD";
    for (const wchar_t* t : db::kTableTypes)
        if (u == t && u != L"BLOCK_RECORD") return u;
    return L"";
}

bool is_space(const db::Object& record) {
    const std::wstring n = upper(record.name());
    return n == L"*MODEL_SPACE" || n == L"*PAPER_SPACE" || n.starts_with(L"*PAPER_SPACE");
}

// Records acdbTblNext walks: not erased, no spaces, no BYBLOCK / BYLAYER linetypes (acdbTblSearch finds those).
bool listed(const std::wstring& type, const db::Object& rec) {
    if (rec.erased) return false;
    if (type == L"BLOCK_RECORD") return !is_space(rec);
    if (type == L"LTYPE") return !same_name(rec.name(), L"BYBLOCK") && !same_name(rec.name(), L"BYLAYER");
    return true;
}

bool block_referenced(const db::Object& record) {
    const db::Database& d = db::current_database();
    for (const auto& [h, obj] : d.objects())
        if (!obj->erased && obj->type == L"INSERT" && same_name(obj->string(2), record.name())) return true;
    return false;
}

// The list of a record in the shape acdbTblSearch gives: (0 type) (2 name) (70 flags) and the record's groups; a
// block gives its header's groups, bit 64 when an insert refers to it, and (-2 first entity).
resbuf* record_list(const std::wstring& type, const db::Object& rec) {
    const db::Database& d = db::current_database();
    RbBuilder b;
    if (type == L"BLOCK_RECORD") {
        const db::Object* begin = d.find(rec.block_begin);
        b.add(rb_string(0, L"BLOCK"));
        b.add(rb_string(2, rec.name()));
        int flags = begin ? static_cast<int>(begin->integer(70)) : 0;
        if (block_referenced(rec)) flags |= 64;
        b.add(rb_short(70, flags));
        const db::Group* base = begin ? begin->get(10) : nullptr;
        b.add(base ? group_to_rb(*base) : rb_point(10, 0, 0, 0));
        for (Handle h : rec.children) {
            const db::Object* e = d.find(h);
            if (e && !e->erased) {
                ads_name first;
                name_of(h, first);
                b.add(rb_name(-2, first));
                break;
            }
        }
        return b.release();
    }
    b.add(rb_string(0, type));
    b.add(rb_string(2, rec.name()));
    b.add(rb_short(70, static_cast<int>(rec.integer(70))));
    for (const db::Group& g : rec.data) {
        if (g.code == 100 || g.code == 2 || g.code == 70) continue;
        b.add(group_to_rb(g));
    }
    resbuf* list = b.release();
    angles_to_radians(type, list);
    return list;
}

resbuf* dict_entry_list(Handle entry) {
    const db::Object* obj = db::current_database().find(entry);
    return obj ? object_list(*obj, nullptr) : nullptr;
}

const db::Object* dictionary_of(const ads_name dict) {
    const db::Object* d = object_of(dict);
    return d && !d->erased && d->type == L"DICTIONARY" ? d : nullptr;
}

bool valid_symbol_name(const std::wstring& name) {
    return !name.empty() && name.size() <= 255 && name.find_first_of(L"<>/\\\":;?*|,=`") == std::wstring::npos;
}

}  // namespace

}  // namespace qx

resbuf* acdbTblNext(const ACHAR* table, int rewind) {
    if (!table) return nullptr;
    const std::wstring type = qx::table_type(table);
    if (type.empty()) return nullptr;
    qx::db::Database& d = qx::db::current_database();
    const qx::db::Object* tab = d.find(d.table(type));
    if (!tab) return nullptr;
    qx::db::Handle& last = qx::cursors().tables[type];
    if (rewind) last = 0;
    auto it = tab->children.begin();
    if (last) {
        it = std::find(tab->children.begin(), tab->children.end(), last);
        if (it != tab->children.end()) ++it;
    }
    for (; it != tab->children.end(); ++it) {
        const qx::db::Object* rec = d.find(*it);
        if (rec && qx::listed(type, *rec)) {
            last = *it;
            return qx::record_list(type, *rec);
        }
    }
    if (!tab->children.empty()) last = tab->children.back();
    return nullptr;
}

resbuf* acdbTblSearch(const ACHAR* table, const ACHAR* name, int setnext) {
    if (!table || !name) return nullptr;
    const std::wstring type = qx::table_type(table);
    if (type.empty()) return nullptr;
    qx::db::Database& d = qx::db::current_database();
    const qx::db::Handle h = d.find_record(type, name);
    const qx::db::Object* rec = d.find(h);
    if (!rec || (type == L"BLOCK_RECORD" && qx::is_space(*rec))) return nullptr;
    if (setnext) qx::cursors().tables[type] = h;
    return qx::record_list(type, *rec);
}

int acdbTblObjName(const ACHAR* table, const ACHAR* name, ads_name result) {
    if (!table || !name || !result) return RTERROR;
    const std::wstring type = qx::table_type(table);
    if (type.empty()) return RTERROR;
    const qx::db::Handle h = qx::db::current_database().find_record(type, name);
    if (!h) return RTERROR;
    qx::name_of(h, result);
    return RTNORM;
}

int acdbRegApp(const ACHAR* app) {
    if (!app || !qx::valid_symbol_name(app)) return RTERROR;
    return qx::db::current_database().register_app(app) ? RTNORM : RTERROR;
}

int acdbNamedObjDict(ads_name result) {
    if (!result) return RTERROR;
    const qx::db::Handle h = qx::db::current_database().named_objects();
    if (!h) return RTERROR;
    qx::name_of(h, result);
    return RTNORM;
}

resbuf* acdbDictSearch(const ads_name dict, const ACHAR* key, int setnext) {
    const qx::db::Object* d = qx::dictionary_of(dict);
    if (!d || !key) return nullptr;
    const qx::db::Handle entry = qx::db::current_database().dict_get(d->handle, key);
    if (!entry) return nullptr;
    if (setnext) qx::cursors().dictionaries[d->handle] = key;
    return qx::dict_entry_list(entry);
}

resbuf* acdbDictNext(const ads_name dict, int rewind) {
    const qx::db::Object* d = qx::dictionary_of(dict);
    if (!d) return nullptr;
    std::wstring& last = qx::cursors().dictionaries[d->handle];
    const auto entries = qx::db::current_database().dict_entries(d->handle);
    std::size_t i = 0;
    if (!rewind && !last.empty()) {
        while (i < entries.size() && !qx::same_name(entries[i].first, last)) ++i;
        ++i;  // after the last one answered (past the end when it is gone)
    }
    if (i >= entries.size()) {
        if (!entries.empty() && !rewind) last = entries.back().first;
        return nullptr;
    }
    last = entries[i].first;
    return qx::dict_entry_list(entries[i].second);
}

int acdbDictAdd(const ads_name dict, const ACHAR* key, const ads_name object) {
    const qx::db::Object* d = qx::dictionary_of(dict);
    const qx::db::Object* obj = qx::object_of(object);
    if (!d || !obj || obj->erased || !key || !qx::valid_symbol_name(key)) return RTERROR;
    qx::db::Database& db = qx::db::current_database();
    if (db.dict_get(d->handle, key)) return RTERROR;
    // Entities belong to their space and records to their table; an object can be added while no dictionary holds it
    // (made by acdbEntMakeX, or removed from its dictionary).
    const qx::db::Object* owner = db.find(obj->owner);
    if (obj->handle == d->handle || obj->handle == db.named_objects() || (owner && owner->type != L"DICTIONARY"))
        return RTERROR;
    if (owner) {
        for (const auto& [k, h] : db.dict_entries(owner->handle))
            if (h == obj->handle) return RTERROR;
    }
    return db.dict_set(d->handle, key, obj->handle) == qx::db::Status::Ok ? RTNORM : RTERROR;
}

int acdbDictRemove(const ads_name dict, const ACHAR* key) {
    const qx::db::Object* d = qx::dictionary_of(dict);
    if (!d || !key) return RTERROR;
    return qx::db::current_database().dict_remove(d->handle, key) ? RTNORM : RTERROR;
}
