/*
 * Keeps the objects of a drawing by handle, and a journal of what changes replaced, so that they
 * can be taken back newest first. A public change opens a Scope, alters objects directly or
 * through modify, and passes an entry to journal, which puts it in the last unit; undo_unit walks
 * such a unit backwards through undo_entry. Sorted order, record names and dictionary keys are
 * caches filled on demand, so code that alters the data has to invalidate them too. begin_command
 * sets the journal aside, and end_command folds what the command did into one step of it.
 */
#include "db/database.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/document.h"
#include "core/text.h"

namespace qx::db {

// One journaled change: what it replaced, so that it can be put back.
struct Database::JournalEntry {
    // DictEntryAdded: a key and value added to dictionary `handle` at `index`; DictValueChanged: the value at
    // `index` was `child`.
    enum Kind { Created, Changed, ChildInserted, ChildRemoved, HeaderChanged, DictEntryAdded, DictValueChanged };
    Kind kind = Changed;
    Handle handle = 0;               // the object, or the owner for child entries
    Handle child = 0;                // child entries: the child
    std::size_t index = 0;           // ChildRemoved: where the child stood
    std::unique_ptr<Object> before;  // Changed: the object as it was, its children left out
    std::wstring name;               // HeaderChanged: the variable
    // Empty when the variable did not exist before; taking the entry back then erases the variable
    // instead of restoring a value.
    std::optional<Groups> header_before;
};

namespace {
// Raised before use, so a serial is at least 1 and a journaled_in of 0 matches no unit.
std::uint64_t g_journal_units = 0;
}

// A group of changes taken back together, or a mark.
struct Database::JournalUnit {
    // A step that end_command builds gets a serial of its own, so an object journaled inside the
    // command is snapshotted again when a later unit changes it.
    std::uint64_t serial = ++g_journal_units;  // what Object::journaled_in names
    bool mark = false;
    std::wstring name;  // the command, "GROUP" for a group the user began, "" for changes outside both
    std::vector<JournalEntry> entries;
    // Set by journal with the first entry, and meaningless while `entries` is empty.
    std::uint64_t version_before = 0;  // the database's version before the first entry
};

// The journal outside the command that runs.
struct Database::OuterJournal {
    // The units from before begin_command; while the command runs, journal_ holds its own units
    // alone, so undo inside it cannot reach these.
    std::vector<JournalUnit> units;
    bool group_open = false;
    bool keep_empty_group = false;
    std::wstring command;
    // Whether a command that changed nothing still leaves a step to take back.
    bool keep_empty_command = true;
};

// Counts payload only, not the group codes; a string costs 2 plus its length in characters. A 1001
// of "ACAD", one 1070 and one real make 6 + 2 + 8 = 16. set_xdata holds the sum against
// kMaxXdataBytes.
std::size_t xdata_size(const Groups& xdata) {
    std::size_t size = 0;
    for (const Group& g : xdata) {
        switch (g.code) {
            case 1001:
            case 1000:
            case 1003:
                size += 2 + (g.is_string() ? g.as_string().size() : 0);
                break;
            case 1002:
                size += 1;
                break;
            case 1004:
                size += 1 + (g.is_binary() ? g.as_binary().size() : 0);
                break;
            case 1005:
                size += 8;
                break;
            case 1070:
                size += 2;
                break;
            case 1071:
                size += 4;
                break;
            default:
                // Codes not listed above are sized by the value they hold: a point is three 8-byte
                // numbers, hence 24.
                if (g.is_point())
                    size += 24;
                else if (g.is_real())
                    size += 8;
                else if (g.is_string())
                    size += 2 + g.as_string().size();
                else
                    size += 8;
        }
    }
    return size;
}

// Finds NaN and infinity in reals and in the three coordinates of points. add and set_xdata ask
// before they store anything.
bool all_finite(const Groups& groups) {
    for (const Group& g : groups) {
        if (g.is_real() && !std::isfinite(g.as_real())) return false;
        if (g.is_point()) {
            const Point& p = g.as_point();
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
        }
    }
    return true;
}

Database::Database() { make_default_drawing(); }
Database::Database(Blank) {}
// Defaulted here, below the definitions of JournalUnit and OuterJournal, because destroying or
// moving the members that hold them needs the complete types.
Database::~Database() = default;
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;

// --- Objects -------------------------------------------------------------------------------------------------------

ObjectList Database::objects() const { return ObjectList(sorted_order()); }

// Sorts only when needed, though it is const. Adding handles 10, 20 and 15 in turn clears
// order_sorted_ at the 15, and the next call sorts once; handles added in rising order never cause
// a sort.
const std::vector<ObjectList::Entry>& Database::sorted_order() const {
    if (!order_sorted_) {
        std::sort(order_.begin(), order_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        order_sorted_ = true;
    }
    return order_;
}

// Finds erased objects too, as erasing only sets a flag; a caller that wants live objects has to
// test `erased`. An unknown handle gives null.
Object* Database::find(Handle h) {
    auto it = objects_.find(h);
    return it == objects_.end() ? nullptr : it->second.get();
}

const Object* Database::find(Handle h) const {
    auto it = objects_.find(h);
    return it == objects_.end() ? nullptr : it->second.get();
}

// Every public change runs inside a scope: outside a group, the entries of one change form one unit. Inside a
// command, the changes outside its groups share one unit, as they become one step at its end anyway.
struct Database::Scope {
    Database& db;
    bool opened;
    // Only the outermost scope opens a unit: a change that calls other changes finds op_depth_
    // above 0 in them, so their entries join its own unit. With a group open, the group's unit is
    // used.
    explicit Scope(Database& d) : db(d), opened(d.recording_ && !d.group_open_ && d.op_depth_ == 0) {
        if (opened && d.command_open() && !d.journal_.empty() && !d.journal_.back().mark &&
            d.journal_.back().name.empty())
            opened = false;
        if (opened) db.journal_.emplace_back();
        ++db.op_depth_;
    }
    // A change that was refused or altered nothing leaves its unit empty; dropping it keeps undo
    // from spending a step on nothing.
    ~Scope() {
        --db.op_depth_;
        if (opened && !db.journal_.empty() && db.journal_.back().entries.empty() && !db.journal_.back().mark)
            db.journal_.pop_back();
    }
};

// Null while recording is off. A mark holds no entries, so a change after one starts a new unit.
Database::JournalUnit* Database::current_unit() {
    if (!recording_) return nullptr;
    if (journal_.empty() || journal_.back().mark) journal_.emplace_back();
    return &journal_.back();
}

// A change gives the database a new version. One made while recording is off is noted: taking back a unit begun
// before it no longer brings the database back to that unit's version.
void Database::count_change(bool journaled) {
    // versions_ only counts up, even when undo sets version_ back. From version 7 a change gives
    // 8, undo returns to 7, and the next change gives 9, so 8 never names two different states.
    version_ = ++versions_;
    if (!journaled) unjournaled_at_ = version_;
}

void Database::journal(JournalEntry entry) {
    JournalUnit* unit = current_unit();
    // Has to come before count_change, which replaces the version that is saved here.
    if (unit && unit->entries.empty()) unit->version_before = version_;
    count_change(unit != nullptr);
    if (!unit) return;
    // A created object is stamped as well: taking back its creation removes it whole, so later
    // changes in the same unit need no snapshot.
    if (entry.kind == JournalEntry::Created || entry.kind == JournalEntry::Changed)
        if (Object* obj = find(entry.handle)) obj->journaled_in = unit->serial;
    unit->entries.push_back(std::move(entry));
}

Handle Database::add(Object obj, bool append) { return add(std::make_unique<Object>(std::move(obj)), append); }

// Takes the object over and returns its handle, or 0 when the handle is beyond kLastHandle or in
// use, or a number is not finite. These checks precede any change to the database. With `append`
// false the owner does not list the object as a child, as for objects reached through a field or a
// dictionary entry.
Handle Database::add(std::unique_ptr<Object> obj, bool append) {
    Scope scope(*this);
    // An object that brings a handle keeps it.
    if (obj->handle == 0) obj->handle = next_handle_;
    if (obj->handle > kLastHandle || !all_finite(obj->data) || !all_finite(obj->xdata)) return 0;
    Handle h = obj->handle;
    obj->journaled_in = 0;  // a copy of another object is not journaled with it
    auto [slot, inserted] = objects_.try_emplace(h);
    if (!inserted) return 0;
    // Moves past a handle the object brought: with 50 next, adding 80 makes 81 next, while adding
    // 20 leaves 50.
    next_handle_ = std::max(next_handle_, h + 1);
    // The first dictionary without an owner becomes the root of the named objects; undo_entry
    // clears the field when that creation is taken back.
    if (obj->type == L"DICTIONARY" && obj->owner == 0 && named_objects_ == 0) named_objects_ = h;
    if (obj->type == L"TABLE") tables_.push_back(h);
    Handle owner = obj->owner;
    slot->second = std::move(obj);
    if (!order_.empty() && order_.back().first > h) order_sorted_ = false;
    order_.emplace_back(h, slot->second.get());
    // Only queued here, since the table does not list the record yet and settle_names files listed
    // records only.
    if (std::find(tables_.begin(), tables_.end(), owner) != tables_.end()) unsettled_.push_back(h);  // a record
    block_changed(h);
    JournalEntry created;
    created.kind = JournalEntry::Created;
    created.handle = h;
    journal(std::move(created));
    // Journaled after the creation, so that undo, going backwards, takes the child out of its
    // parent's list before the object itself goes.
    if (Object* parent = append ? find(owner) : nullptr) {
        parent->children.push_back(h);
        // A hint for child_index, which checks it before use.
        slot->second->place = parent->children.size() - 1;
        JournalEntry inserted;
        inserted.kind = JournalEntry::ChildInserted;
        inserted.handle = owner;
        inserted.child = h;
        journal(std::move(inserted));
    }
    return h;
}

// Prepares an object for a change and returns it for the caller to write to. The caches are
// invalidated before that write, so write before the next lookup: a lookup by name in between
// would file a record again under its old name, and the later write would go unnoticed.
Object* Database::modify(Handle h) {
    Object* obj = find(h);
    if (!obj) return nullptr;
    Scope scope(*this);
    block_changed(h);
    unsettle(h);
    dict_keys_.erase(h);
    JournalUnit* unit = current_unit();
    // Not journaled again when the unit holds the object as it was before, but a change all the same.
    if (!unit || obj->journaled_in == unit->serial) {
        count_change(unit != nullptr);
        return obj;
    }
    // Snapshot without the children: changes to the order are journaled entry by entry.
    std::vector<Handle> children = std::move(obj->children);
    JournalEntry entry;
    entry.kind = JournalEntry::Changed;
    entry.handle = h;
    // Copied while the children are moved out, so the snapshot's list is empty and undo_entry has
    // to hand it the current one. The copy also keeps the earlier journaled_in, as journal sets
    // the new serial only afterwards.
    entry.before = std::make_unique<Object>(*obj);
    obj->children = std::move(children);
    journal(std::move(entry));
    return obj;
}

// The object stays in the database and in its owner's list with only the flag changed. Setting the
// state it already has journals nothing.
Status Database::set_erased(Handle h, bool erased) {
    Scope scope(*this);
    Object* obj = find(h);
    if (!obj) return Status::NotFound;
    if (obj->erased != erased) modify(h)->erased = erased;
    return Status::Ok;
}

// Moves a child to a place in an owner's order, from another owner or within the same one. A
// `before` of 0, or one the owner does not list, puts it last.
Status Database::insert_child(Handle owner, Handle child, Handle before) {
    Scope scope(*this);
    Object* parent = find(owner);
    Object* obj = find(child);
    if (!parent || !obj) return Status::NotFound;
    // The old owner's block is stamped while obj->owner still names it; the new owner's block is
    // stamped separately.
    block_changed(obj->owner);
    block_changed(owner);
    // Leave the previous owner's order first.
    if (Object* old = find(obj->owner)) {
        auto it = std::find(old->children.begin(), old->children.end(), child);
        if (it != old->children.end()) {
            JournalEntry removed;
            removed.kind = JournalEntry::ChildRemoved;
            removed.handle = old->handle;
            removed.child = child;
            // Taken before the erase, so that undo can put the child back: moving B out of A, B, C
            // notes 1.
            removed.index = std::size_t(it - old->children.begin());
            old->children.erase(it);
            journal(std::move(removed));
        }
    }
    if (obj->owner != owner) modify(child)->owner = owner;
    // Repeated after the owner is set: modify made this call while the old owner still stood, and
    // so would miss a child that a table has just come to own.
    unsettle(child);
    // Looked up after the removal above, which shifts positions when the old and the new owner are
    // the same.
    auto pos = before ? std::find(parent->children.begin(), parent->children.end(), before) : parent->children.end();
    parent->children.insert(pos, child);
    JournalEntry inserted;
    inserted.kind = JournalEntry::ChildInserted;
    inserted.handle = owner;
    inserted.child = child;
    journal(std::move(inserted));
    return Status::Ok;
}

// Never goes below the highest handle in use plus one: with 200 the highest, asking for 50 gives
// 201 and asking for 500 gives 500.
void Database::set_next_handle(Handle h) {
    Handle used = objects_.empty() ? 1 : sorted_order().back().first + 1;
    next_handle_ = std::max(h, used);
}

// --- Blocks and entities -------------------------------------------------------------------------------------------

Handle Database::model_space() const { return find_block(L"*Model_Space"); }
Handle Database::paper_space() const { return find_block(L"*Paper_Space"); }

Handle Database::find_block(std::wstring_view name) const { return find_record(L"BLOCK_RECORD", name); }

// Returns the record, or 0 when the name is taken or fewer than three handles are left.
Handle Database::add_block(std::wstring name, const Point& base, int flags, const std::wstring& layer) {
    Scope scope(*this);
    if (!has_handles(3)) return 0;  // the record, its BLOCK and its ENDBLK, or none of them
    // The name *U asks for a generated one. The counter goes up with each try: if it stands at 0
    // and *U0 exists, the block becomes *U1.
    if (same_name(name, L"*U")) {
        do name = L"*U" + std::to_wstring(anonymous_blocks_++);
        while (find_block(name));
        flags |= 1;
    }
    Handle record = table_record(L"BLOCK_RECORD", {Group(2, name), Group(70, 0), Group(280, 1), Group(281, 0)});
    if (!record) return 0;
    add_block_ends(record, base, flags, layer);
    return find(record)->block_end ? record : 0;
}

// The BLOCK and ENDBLK entities that open and close a block record's entities.
void Database::add_block_ends(Handle record, const Point& base, int flags, const std::wstring& layer) {
    const std::wstring name = find(record)->name();
    Object begin;
    begin.owner = record;
    begin.type = L"BLOCK";
    begin.data = {Group(8, layer), Group(2, name), Group(70, flags), Group(10, base), Group(3, name), Group(1, L"")};
    add_subclass_markers(begin.type, begin.data);
    // Added without being appended, so that entities() lists only what lies between BLOCK and
    // ENDBLK; the record reaches these two through block_begin and block_end.
    Handle b = add(std::move(begin), false);
    Object end;
    end.owner = record;
    end.type = L"ENDBLK";
    end.data = {Group(8, layer.c_str())};
    add_subclass_markers(end.type, end.data);
    Handle e = add(std::move(end), false);
    // When recording, the record was created in this same unit, so no snapshot is made; taking
    // back its creation discards these fields with it.
    Object* rec = modify(record);
    rec->block_begin = b;
    rec->block_end = e;
}

Handle Database::add_entity(Handle owner, std::wstring type, Groups data) {
    Scope scope(*this);
    if (!find(owner)) return 0;
    // An entity given without a layer goes on layer 0.
    if (!find_group(data, 8)) data.insert(data.begin(), Group(8, L"0"));
    add_subclass_markers(type, data);
    Object obj;
    obj.owner = owner;
    obj.type = std::move(type);
    obj.data = std::move(data);
    return add(std::move(obj));
}

// In the order of the owner's list, erased entities included. An unknown record gives a shared
// empty list, so the reference can be used either way.
const std::vector<Handle>& Database::entities(Handle block_record) const {
    static const std::vector<Handle> none;
    const Object* rec = find(block_record);
    return rec ? rec->children : none;
}

std::optional<std::size_t> Database::child_index(Handle owner, Handle child) const {
    const Object* parent = find(owner);
    const Object* obj = find(child);
    if (!parent || !obj) return std::nullopt;
    const std::vector<Handle>& order = parent->children;
    // The hint holds only if the list still has the child there; a child inserted or removed
    // further forward makes it stale.
    if (obj->place < order.size() && order[obj->place] == child) return obj->place;
    std::optional<std::size_t> index;
    // One pass corrects the hints of the whole list, so that its other children answer at once
    // next time. If X was put before A, B and C, asking for C finds B at place 2; the pass sets X
    // to 0, A to 1, B to 2 and C to 3.
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (const Object* o = find(order[i])) o->place = i;
        if (order[i] == child) index = i;
    }
    return index;
}

// --- Symbol tables -------------------------------------------------------------------------------------------------

Handle Database::table(std::wstring_view table_type) const {
    for (Handle h : tables_) {
        // tables_ keeps the handle of a table whose creation was taken back; find gives null for
        // it and the loop goes on. Table types are compared exactly, with regard to case.
        const Object* obj = find(h);
        const Group* name = obj ? find_group(obj->data, 2) : nullptr;
        if (name && name->is_string() && name->as_string() == table_type) return h;
    }
    return 0;
}

// Only records of a table (objects a TABLE owns and lists) are filed; every other object is left out at once.
void Database::unsettle(Handle h) {
    const Object* obj = find(h);
    // A filed handle is queued even when it no longer is a record, so that settle_names can take
    // its old name out.
    if (filed_.count(h) ||
        (obj && obj->owner && std::find(tables_.begin(), tables_.end(), obj->owner) != tables_.end()))
        unsettled_.push_back(h);
}

// Files every unsettled record again under its current name (or takes it out when it no longer is a record).
void Database::settle_names() const {
    for (Handle h : unsettled_) {
        // The old filing is found through filed_, since the record may since have been renamed,
        // moved or removed. A handle queued twice does no harm: the second round takes out what
        // the first filed.
        if (auto it = filed_.find(h); it != filed_.end()) {
            std::vector<Handle>& list = names_[it->second.first].records[it->second.second];
            std::erase(list, h);
            filed_.erase(it);
        }
        const Object* rec = find(h);
        const Object* tab = rec ? find(rec->owner) : nullptr;
        // Owned by a table is not enough, the table must also list it; otherwise the object stays
        // out of the index.
        if (!tab || tab->type != L"TABLE" || !child_index(tab->handle, h)) continue;
        const Group* name = find_group(rec->data, 2);
        std::wstring key = upper(name && name->is_string() ? name->as_string() : L"");
        names_[tab->handle].records[key].push_back(h);
        filed_.emplace(h, std::pair(tab->handle, std::move(key)));
    }
    unsettled_.clear();
}

// Looks a name up in the index under its upper-case form, after filing the records that changed
// since the last lookup. Erased records are passed over, so 0 also means that only erased ones
// have the name.
Handle Database::find_record(std::wstring_view table_type, std::wstring_view name) const {
    const Handle tab = table(table_type);
    if (!tab) return 0;
    if (!unsettled_.empty()) settle_names();
    auto index = names_.find(tab);
    if (index == names_.end()) return 0;
    auto it = index->second.records.find(upper(name));
    if (it == index->second.records.end()) return 0;
    Handle found = 0;
    for (Handle h : it->second) {
        if (find(h)->erased) continue;
        if (found) {
            // Two live records of one name (a file can hold them): the first in the table's order answers.
            for (Handle r : find(tab)->children)
                if (r == h || r == found) return r;
        }
        found = h;
    }
    return found;
}

Handle Database::table_record(std::wstring_view table_type, Groups data) {
    Scope scope(*this);
    Handle tab = table(table_type);
    // A live record of the same name refuses the new one; an erased one does not, as find_record
    // passes it over.
    if (!tab || find_record(table_type, group_string(data, 2))) return 0;
    Object obj;
    obj.owner = tab;
    obj.type = std::wstring(table_type);
    add_subclass_markers(obj.type, data);
    obj.data = std::move(data);
    return add(std::move(obj));
}

// Unlike table_record, completes a block record with its BLOCK and ENDBLK, on layer 0 with no
// flags.
Handle Database::add_record(std::wstring_view table_type, Groups data) {
    Scope scope(*this);
    if (table_type == L"BLOCK_RECORD" && !has_handles(3)) return 0;  // a block record comes with its BLOCK and ENDBLK
    Handle record = table_record(table_type, std::move(data));
    if (record && table_type == L"BLOCK_RECORD") add_block_ends(record, Point{}, 0, L"0");
    return record;
}

// Returns the record already there, so registering a name twice is harmless. A new name is stored
// in upper case, as set_xdata does with the names it writes. set_xdata refuses applications that
// have no such record.
Handle Database::register_app(std::wstring_view name) {
    Scope scope(*this);
    if (Handle h = find_record(L"APPID", name)) return h;
    return add_record(L"APPID", {Group(2, upper(name)), Group(70, 0)});
}

bool Database::is_registered(std::wstring_view app) const { return find_record(L"APPID", app) != 0; }

// --- Dictionaries --------------------------------------------------------------------------------------------------

// Dictionary entries are kept in the data as 3 (key) and 350/360 (the object) pairs.
std::size_t Database::dict_position(Handle dict, std::wstring_view key) const {
    // Gives the position of the key group, with the value one further on, or npos when the
    // dictionary or the key is unknown. The first lookup in a dictionary builds its index, and
    // later ones use it until a change drops it.
    const Object* d = find(dict);
    if (!d) return std::string::npos;
    auto index = dict_keys_.find(dict);
    if (index == dict_keys_.end()) {
        index = dict_keys_.emplace(dict, std::unordered_map<std::wstring, std::size_t>{}).first;
        index->second.reserve(d->data.size() / 2);  // at most one key in each two groups
        // Steps group by group, not pair by pair, because other groups stand among the entries. In
        // data of the codes 280, 281, 3, 350 the key is filed at 2 and its value stands at 3.
        for (std::size_t i = 0; i + 1 < d->data.size(); ++i) {
            const Group& k = d->data[i];
            if (k.code == 3 && k.is_string() && d->data[i + 1].is_ref())
                index->second.emplace(upper(k.as_string()), i);  // the first of equal keys counts
        }
    }
    auto it = index->second.find(upper(key));
    return it == index->second.end() ? std::string::npos : it->second;
}

Handle Database::dict_get(Handle dict, std::wstring_view key) const {
    const std::size_t at = dict_position(dict, key);
    if (at == std::string::npos) return 0;
    const Handle value = find(dict)->data[at + 1].as_handle();
    // dict_position also finds entries whose object is erased; here they count as missing.
    const Object* entry = find(value);
    return entry && !entry->erased ? value : 0;
}

// Lists the live entries in the order of the data, with keys spelled as stored. Unlike dict_get,
// it gives equal keys once for each entry.
std::vector<std::pair<std::wstring, Handle>> Database::dict_entries(Handle dict) const {
    std::vector<std::pair<std::wstring, Handle>> out;
    const Object* d = find(dict);
    if (!d) return out;
    for (std::size_t i = 0; i + 1 < d->data.size(); ++i) {
        const Group& k = d->data[i];
        const Group& v = d->data[i + 1];
        if (k.code == 3 && k.is_string() && v.is_ref()) {
            const Object* entry = find(v.as_handle());
            if (entry && !entry->erased) out.emplace_back(k.as_string(), v.as_handle());
        }
    }
    return out;
}

// Journaled entry by entry, so that a dictionary of many entries is not copied at each change.
Status Database::dict_set(Handle dict, const std::wstring& key, Handle value) {
    Scope scope(*this);
    Object* d = find(dict);
    if (!d || !find(value)) return Status::NotFound;
    // Also makes sure that the index of this dictionary is complete, which the single emplace
    // below relies on.
    const std::size_t at = dict_position(dict, key);
    JournalEntry entry;
    entry.handle = dict;
    if (at != std::string::npos) {
        entry.kind = JournalEntry::DictValueChanged;
        entry.index = at + 1;
        // The old value goes into the entry before it is overwritten.
        entry.child = d->data[at + 1].as_handle();
        d->data[at + 1].value = Ref{value};
    } else {
        // A dictionary with a default keeps its entries in its dictionary part, before the default's marker.
        auto end = std::find_if(d->data.begin(), d->data.end(), [](const Group& g) {
            return g.code == 100 && g.is_string() && g.as_string() == L"AcDbDictionaryWithDefault";
        });
        entry.kind = JournalEntry::DictEntryAdded;
        entry.index = std::size_t(end - d->data.begin());
        // An entry at the very end moves no other group, so the index needs just the new key.
        if (end == d->data.end())
            dict_keys_[dict].emplace(upper(key), entry.index);
        else
            dict_keys_.erase(dict);  // the groups after the entry move
        d->data.insert(end, {Group(3, key), Group(350, Ref{value})});
    }
    journal(std::move(entry));
    // The dictionary becomes the owner of what it names. The comparison saves a snapshot of an
    // object it already owns.
    if (find(value)->owner != dict) modify(value)->owner = dict;
    return Status::Ok;
}

// Takes the first entry of that key out and returns its object, which is neither erased nor given
// another owner; 0 when there is none.
Handle Database::dict_remove(Handle dict, std::wstring_view key) {
    Scope scope(*this);
    Object* d = find(dict);
    if (!d) return 0;
    for (std::size_t i = 0; i + 1 < d->data.size(); ++i) {
        if (d->data[i].code == 3 && d->data[i + 1].is_ref() && d->data[i].is_string() &&
            same_name(d->data[i].as_string(), key)) {
            Handle value = d->data[i + 1].as_handle();
            // Snapshots the whole dictionary and drops its key index, as the erase moves the
            // groups that follow. The object stays where it is in memory, so `i` remains valid.
            d = modify(dict);
            d->data.erase(d->data.begin() + std::ptrdiff_t(i), d->data.begin() + std::ptrdiff_t(i) + 2);
            return value;
        }
    }
    return 0;
}

Handle Database::add_dictionary(Handle dict, const std::wstring& key) {
    Scope scope(*this);
    // Only a live entry refuses the key. An entry whose object is erased is still found by
    // dict_set, which points it at the new object.
    if (!find(dict) || dict_get(dict, key)) return 0;
    Object obj;
    obj.owner = dict;
    obj.type = L"DICTIONARY";
    obj.data = {Group(280, 0), Group(281, 1)};
    add_subclass_markers(obj.type, obj.data);
    // Not appended: a dictionary names its contents in its data, not in its list of children.
    const Handle h = add(std::move(obj), false);
    if (h) dict_set(dict, key, h);
    return h;
}

// Refuses a key with a live entry as add_dictionary does, so replacing a record's data this way
// takes a dict_remove first.
Handle Database::add_xrecord(Handle dict, const std::wstring& key, Groups data) {
    Scope scope(*this);
    if (!find(dict) || dict_get(dict, key)) return 0;
    Object obj;
    obj.owner = dict;
    obj.type = L"XRECORD";
    data.insert(data.begin(), Group(280, 1));
    add_subclass_markers(obj.type, data);
    obj.data = std::move(data);
    const Handle h = add(std::move(obj), false);
    if (h) dict_set(dict, key, h);
    return h;
}

Handle Database::extension_dictionary(Handle obj, bool create) {
    Scope scope(*this);
    Object* o = find(obj);
    if (!o) return 0;
    // With `create` false this is a plain query; the scope then closes without leaving a unit.
    if (o->extension_dictionary || !create) return o->extension_dictionary;
    Object dict;
    dict.owner = obj;
    dict.type = L"DICTIONARY";
    dict.data = {Group(280, 1), Group(281, 1)};
    add_subclass_markers(dict.type, dict.data);
    // The link runs both ways: the dictionary names the object as owner and reactor, and the
    // object names the dictionary in its field.
    dict.reactors = {obj};
    Handle h = add(std::move(dict), false);
    modify(obj)->extension_dictionary = h;
    return h;
}

// --- Extended data -------------------------------------------------------------------------------------------------

namespace {

// Splits xdata into its applications: [begin, end) ranges each starting at a 1001 group.
std::vector<std::pair<std::size_t, std::size_t>> xdata_apps(const Groups& xdata) {
    std::vector<std::pair<std::size_t, std::size_t>> apps;
    // Codes 1001, 1000, 1070, 1001, 1040 give [0, 3) and [3, 5). Groups before the first 1001
    // belong to no range.
    for (std::size_t i = 0; i < xdata.size(); ++i) {
        if (xdata[i].code == 1001)
            apps.emplace_back(i, i + 1);
        else if (!apps.empty())
            apps.back().second = i + 1;
    }
    return apps;
}

}  // namespace

// Returns a copy that begins with the 1001 group, or nothing when the object is unknown or holds
// no data of the application.
Groups Database::xdata(Handle obj, std::wstring_view app) const {
    const Object* o = find(obj);
    if (!o) return {};
    for (auto [b, e] : xdata_apps(o->xdata))
        if (o->xdata[b].is_string() && same_name(o->xdata[b].as_string(), app))
            return Groups(o->xdata.begin() + std::ptrdiff_t(b), o->xdata.begin() + std::ptrdiff_t(e));
    return {};
}

// Checks the input and builds the result in a copy, and touches the object only in the last step,
// so a refusal changes nothing.
Status Database::set_xdata(Handle obj, const Groups& xdata) {
    Scope scope(*this);
    const Object* o = find(obj);
    if (!o) return Status::NotFound;
    if ((!xdata.empty() && xdata.front().code != 1001) || !all_finite(xdata)) return Status::InvalidData;
    int depth = 0;
    for (const Group& g : xdata) {
        if (g.code < 1000 || g.code > 1071) return Status::InvalidData;
        if (g.code == 1001) {
            // An application cannot begin inside an open brace, so braces balance within each
            // application's own range.
            if (depth != 0) return Status::InvalidData;
            if (!g.is_string() || !is_registered(g.as_string())) return Status::NotRegistered;
        }
        if (g.code == 1002) {
            if (!g.is_string()) return Status::InvalidData;
            // A 1002 string other than an opening brace counts as a closing one. Two opened and
            // two closed run 1, 2, 1, 0; a closing one first gives -1 and is refused.
            depth += g.as_string() == L"{" ? 1 : -1;
            if (depth < 0) return Status::InvalidData;
        }
    }
    if (depth != 0) return Status::InvalidData;

    // Each named application replaces its own xdata; the others keep theirs, in their order.
    Groups result = o->xdata;
    // An application given as its 1001 group alone has its xdata removed: with A and B stored,
    // passing just the name of A leaves B.
    for (auto [b, e] : xdata_apps(xdata)) {
        const std::wstring& app = xdata[b].as_string();
        Groups replacement(xdata.begin() + std::ptrdiff_t(b), xdata.begin() + std::ptrdiff_t(e));
        replacement.front().value = upper(app);
        bool replaced = false;
        for (auto [rb, re] : xdata_apps(result)) {
            if (!same_name(result[rb].as_string(), app)) continue;
            // The erase makes the computed ranges of `result` stale, hence the break below; the
            // next application computes them anew.
            result.erase(result.begin() + std::ptrdiff_t(rb), result.begin() + std::ptrdiff_t(re));
            if (replacement.size() > 1)
                result.insert(result.begin() + std::ptrdiff_t(rb), replacement.begin(), replacement.end());
            replaced = true;
            break;
        }
        if (!replaced && replacement.size() > 1) result.insert(result.end(), replacement.begin(), replacement.end());
    }
    // Measured on the merged result, so the data other applications keep counts towards the limit.
    if (xdata_size(result) > kMaxXdataBytes) return Status::XdataTooLarge;
    modify(obj)->xdata = std::move(result);
    return Status::Ok;
}

// --- Header variables ----------------------------------------------------------------------------------------------

const Groups* Database::header(std::wstring_view name) const {
    // Null when the variable is not set. The pointer leads into header_, so use it before the
    // header next changes.
    for (const HeaderVariable& v : header_)
        if (same_name(v.name, name)) return &v.value;
    return nullptr;
}

void Database::set_header(const std::wstring& name, Groups value) {
    Scope scope(*this);
    JournalEntry entry;
    entry.kind = JournalEntry::HeaderChanged;
    entry.name = name;
    for (HeaderVariable& v : header_) {
        if (same_name(v.name, name)) {
            // Moved out, not copied, as the new value takes its place at once. The variable keeps
            // the spelling it was first set with.
            entry.header_before = std::move(v.value);
            v.value = std::move(value);
            journal(std::move(entry));
            return;
        }
    }
    header_.push_back({name, std::move(value)});
    journal(std::move(entry));
}

// --- Undo journal --------------------------------------------------------------------------------------------------

void Database::begin_group(bool kept_when_empty) {
    // Groups do not nest: one still open ends here.
    end_group();
    group_open_ = true;
    keep_empty_group_ = kept_when_empty;
    // The unit is opened now, because a Scope opens none while group_open_ is set and entries go
    // into the last unit.
    journal_.emplace_back();
    journal_.back().name = L"GROUP";
}

// A group without changes vanishes unless begin_group was told to keep it. Without an open group
// nothing happens.
void Database::end_group() {
    if (!group_open_) return;
    const bool keep = keep_empty_group_;
    group_open_ = false;
    keep_empty_group_ = false;
    if (!keep && !journal_.empty() && !journal_.back().mark && journal_.back().entries.empty()) journal_.pop_back();
}

// Ends an open group first, so that its unit takes no changes made after the mark.
void Database::add_mark() {
    end_group();
    journal_.emplace_back();
    journal_.back().mark = true;
}

void Database::undo_entry(JournalEntry& e) {
    // The caches are invalidated while the object still exists and has its owner: both
    // block_changed and unsettle go by the owner.
    block_changed(e.handle);
    unsettle(e.child ? e.child : e.handle);
    dict_keys_.erase(e.handle);
    switch (e.kind) {
        case JournalEntry::DictEntryAdded:
            // The bounds are tested because unjournaled changes may have shortened the data.
            if (Object* d = find(e.handle); d && e.index + 2 <= d->data.size())
                d->data.erase(d->data.begin() + std::ptrdiff_t(e.index), d->data.begin() + std::ptrdiff_t(e.index) + 2);
            break;
        case JournalEntry::DictValueChanged:
            if (Object* d = find(e.handle); d && e.index < d->data.size()) d->data[e.index].value = Ref{e.child};
            break;
        case JournalEntry::Created:
            if (named_objects_ == e.handle) named_objects_ = 0;
            remove_with_children(e.handle);
            break;
        case JournalEntry::Changed:
            if (Object* obj = find(e.handle)) {
                // The snapshot was taken without children, so it gets the current list before it
                // overwrites the object in place. Pointers to the object, those in order_
                // included, stay valid.
                e.before->children = std::move(obj->children);
                *obj = std::move(*e.before);
            }
            break;
        case JournalEntry::ChildInserted:
            if (Object* owner = find(e.handle)) {
                // Searched from the back, where appended children stand. The base() of the next
                // reverse iterator points at the found element itself: in 5, 6, 7 a search for 7
                // erases the 7.
                auto it = std::find(owner->children.rbegin(), owner->children.rend(), e.child);
                if (it != owner->children.rend()) owner->children.erase(std::next(it).base());
            }
            break;
        case JournalEntry::ChildRemoved:
            // The index is capped at the list's length, in case the list has become shorter by
            // changes that were not journaled.
            if (Object* owner = find(e.handle))
                owner->children.insert(
                    owner->children.begin() + std::ptrdiff_t(std::min(e.index, owner->children.size())), e.child);
            break;
        case JournalEntry::HeaderChanged: {
            auto it = std::find_if(header_.begin(), header_.end(),
                                   [&](const HeaderVariable& v) { return same_name(v.name, e.name); });
            if (it == header_.end()) break;
            if (e.header_before)
                it->value = std::move(*e.header_before);
            else
                header_.erase(it);
            break;
        }
    }
}

namespace {
// One clock for the databases of the process. Undo moves it on rather than back, so a block whose
// change was taken back counts as changed again.
std::uint64_t g_change_clock = 0;
}

std::uint64_t Database::change_clock() { return g_change_clock; }

// 0 when no change of the block was noted; otherwise the clock's reading at its last change.
std::uint64_t Database::block_changed_at(Handle block_record) const {
    auto it = block_changes_.find(block_record);
    return it == block_changes_.end() ? 0 : it->second;
}

// An entity is the block record's own, or a sub-entity (VERTEX, ATTRIB, SEQEND) of one.
void Database::block_changed(Handle h) {
    const Object* o = find(h);
    // Tries the object, its owner and the owner's owner: an ATTRIB of an INSERT reaches the block
    // record at level 2. The limit also ends the climb if owners form a circle.
    for (int level = 0; o && level < 3; ++level, o = find(o->owner)) {
        if (o->type == L"BLOCK_RECORD") {
            block_changes_[o->handle] = ++g_change_clock;
            return;
        }
    }
}

// Removes an object whose creation is taken back, with what it still lists as its own (sub-entities added while
// recording was off), so that nothing is left pointing at it.
void Database::remove_with_children(Handle h) {
    auto it = objects_.find(h);
    if (it == objects_.end()) return;
    std::unique_ptr<Object> obj = std::move(it->second);
    // Out of the map before the children are visited, so a circle of owners cannot lead back here;
    // `obj` keeps the child list alive until the end.
    objects_.erase(it);
    // Taken back in reverse order of creation, the object is mostly the last in the order.
    auto at = std::find_if(order_.rbegin(), order_.rend(), [&](const auto& e) { return e.first == h; });
    if (at != order_.rend()) order_.erase(std::next(at).base());
    dict_keys_.erase(h);
    for (Handle c : obj->children)
        if (const Object* child = find(c); child && child->owner == h) remove_with_children(c);
}

bool Database::is_entity(Handle h) const {
    const Object* obj = find(h);
    if (!obj) return false;
    if (obj->type == L"BLOCK" || obj->type == L"ENDBLK") return true;
    const Object* owner = find(obj->owner);
    if (!owner) return false;
    // A block record owns its entities, and may own dictionaries (its extension dictionary among them).
    if (owner->type == L"BLOCK_RECORD") return obj->type != L"DICTIONARY" && obj->type != L"XRECORD";
    // A sub-entity counts when its owner lists it and is an entity itself, so a VERTEX listed by a
    // POLYLINE in a block passes through two calls. Contents of dictionaries made here are not
    // listed as children and fail this test.
    return owner->type != L"TABLE" &&
           std::find(owner->children.begin(), owner->children.end(), h) != owner->children.end() &&
           is_entity(owner->handle);
}

// Takes back a unit's changes, newest first. The database is then as it was before the unit began, unless a change
// that was not journaled came since.
void Database::undo_unit(JournalUnit& unit) {
    for (auto it = unit.entries.rbegin(); it != unit.entries.rend(); ++it) undo_entry(*it);
    if (unit.entries.empty()) return;
    // A unit begun at version 5 goes back to 5. If a change made while recording was off gave
    // version 8 in between, the old state is not restored in full and a new number is given.
    version_ = unjournaled_at_ > unit.version_before ? ++versions_ : unit.version_before;
}

// Passes over marks at the end of the journal, takes the last unit back and returns its name,
// which may be empty; no value means that nothing was left. Inside a command it goes no further
// than the command's start.
std::optional<std::wstring> Database::take_back() {
    end_group();
    while (!journal_.empty() && journal_.back().mark) journal_.pop_back();
    if (journal_.empty()) return std::nullopt;
    JournalUnit unit = std::move(journal_.back());
    journal_.pop_back();
    undo_unit(unit);
    return std::move(unit.name);
}

// Commands do not nest: one still running is ended first.
void Database::begin_command(const std::wstring& name, bool kept_when_empty) {
    end_command();
    outer_ = std::make_unique<OuterJournal>(
        OuterJournal{std::move(journal_), group_open_, keep_empty_group_, name, kept_when_empty});
    // A moved-from vector has no guaranteed content, so it is emptied expressly.
    journal_.clear();
    group_open_ = false;
    keep_empty_group_ = false;
}

// The command's units become one step, in their order; its marks are dropped.
void Database::end_command() {
    if (!outer_) return;
    JournalUnit step;
    step.name = std::move(outer_->command);
    for (JournalUnit& unit : journal_) {
        if (unit.mark) continue;
        // The first unit with entries gives the step its starting version: units begun at versions
        // 3 and 6 make a step that goes back to 3.
        if (step.entries.empty()) {
            step.entries = std::move(unit.entries);
            step.version_before = unit.version_before;
            continue;
        }
        std::move(unit.entries.begin(), unit.entries.end(), std::back_inserter(step.entries));
    }
    const bool keep = outer_->keep_empty_command || !step.entries.empty();
    journal_ = std::move(outer_->units);
    group_open_ = outer_->group_open;
    keep_empty_group_ = outer_->keep_empty_group;
    outer_.reset();
    if (!keep) return;
    // A command run inside a group joins the group's unit instead of adding a step, so one undo
    // takes back both.
    if (group_open_ && !journal_.empty()) {
        JournalUnit& group = journal_.back();
        // A group without entries has no valid starting version yet, so it takes the command's.
        if (group.entries.empty()) group.version_before = step.version_before;
        std::move(step.entries.begin(), step.entries.end(), std::back_inserter(group.entries));
        return;
    }
    journal_.push_back(std::move(step));
}

// Takes units back up to the last mark, removes the mark too and returns how many units there
// were. Without a mark the whole journal goes, or within a command the command's part of it.
int Database::back_to_mark() {
    end_group();
    int count = 0;
    while (!journal_.empty()) {
        if (journal_.back().mark) {
            journal_.pop_back();
            break;
        }
        JournalUnit unit = std::move(journal_.back());
        journal_.pop_back();
        undo_unit(unit);
        ++count;
    }
    return count;
}

void Database::clear_journal() {
    journal_.clear();
    // A command still running loses its outer journal, so the next end_command does nothing.
    outer_.reset();
    group_open_ = false;
    keep_empty_group_ = false;
    // The present state becomes version 0. versions_ is left alone, so numbers given earlier are
    // not given again.
    version_ = 0;
    unjournaled_at_ = 0;
}

Database& current_database() { return qx::current_document().state<Database>(); }

}  // namespace qx::db
