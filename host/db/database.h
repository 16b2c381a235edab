// The drawing database: every entity, table record, block, dictionary and xrecord of a drawing is an Object with a
// handle and an owner whose data is a list of groups. The ADS calls, the object API and the DXF files all read and
// change these lists, so they see one truth. Every change goes through the Database, which records in the undo journal
// what the change replaces.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "db/group.h"

namespace qx::db {

// One object of the drawing.
struct Object {
    Handle handle = 0;
    Handle owner = 0;  // 0 for the tables and the named-object dictionary
    Name type;         // DXF type: "LINE", "LAYER", "TABLE", "BLOCK_RECORD", "DICTIONARY", "XRECORD", ...
    bool erased = false;
    // The type's own groups in file order, subclass markers (100) included; no 0, 5, 330 owner, 102 groups or xdata.
    Groups data;
    // Extended data: a 1001 group naming a registered application, then that application's groups (1000-1071);
    // application after application, in the order they were attached.
    Groups xdata;
    Handle extension_dictionary = 0;  // 0 when the object has none
    std::vector<Handle> reactors;     // the {ACAD_REACTORS group
    Groups app_groups;                // other 102 {NAME ... } groups as read, written back unchanged
    // Owned objects in order: a table's records, a block record's entities (the space's entity order), a POLYLINE's
    // VERTEX entities or an INSERT's ATTRIB entities followed by their SEQEND.
    std::vector<Handle> children;
    Handle block_begin = 0;  // a block record's BLOCK entity
    Handle block_end = 0;    // a block record's ENDBLK entity
    // Where the object stood in its owner's children when it was last appended or looked up there. Only a hint:
    // the order changes in many ways, so Database::child_index checks it before use.
    mutable std::size_t place = 0;
    // The undo journal's unit that holds the object's state from before that unit (or its creation), so that a unit
    // records it once; 0 for none.
    std::uint64_t journaled_in = 0;

    const Group* get(int code) const { return find_group(data, code); }
    std::wstring string(int code, std::wstring_view fallback = L"") const { return group_string(data, code, fallback); }
    std::int64_t integer(int code, std::int64_t fallback = 0) const { return group_int(data, code, fallback); }
    double real(int code, double fallback = 0) const { return group_real(data, code, fallback); }
    // The record or block name (group 2).
    std::wstring name() const { return string(2); }
};

// Results of database operations that can be refused.
enum class Status {
    Ok,
    NotFound,       // no such object, record or key
    Duplicate,      // a record or key of that name exists
    NotRegistered,  // xdata names an application that is not in the APPID table
    XdataTooLarge,  // the object's xdata would exceed kMaxXdataBytes
    InvalidData,    // malformed groups (xdata without its 1001 application, unbalanced 1002 braces, ...)
};

// The last handle an object can have. FFFFFFFFFFFFFFFF is never given, so that "the next handle" always exists and
// nothing wraps round to 0; once the handles are used up, making an object is refused.
inline constexpr Handle kLastHandle = 0xFFFFFFFFFFFFFFFEu;

// True when every real and point coordinate in `groups` is a finite number.
bool all_finite(const Groups& groups);

// At most this many bytes of xdata on one object (as xdata_size counts them).
inline constexpr std::size_t kMaxXdataBytes = 16383;

// The size xdata occupies on an object: per application 2 bytes plus its name's length; per group: 1000/1003 strings
// 2 bytes plus their length, 1002 braces 1 byte, 1004 binary 1 byte plus the data, 1005 handles 8, points 24, reals 8,
// 1070 2 and 1071 4.
std::size_t xdata_size(const Groups& xdata);

// The symbol tables, in the order DXF writes them.
inline constexpr const wchar_t* kTableTypes[] = {L"VPORT", L"LTYPE", L"LAYER",    L"STYLE",       L"VIEW",
                                                 L"UCS",   L"APPID", L"DIMSTYLE", L"BLOCK_RECORD"};

// Entity subclass markers: inserts the 100 groups DXF needs ("AcDbEntity", "AcDbLine", ...) into an entity's data
// that has none, at the places the type has them; also for table records ("AcDbSymbolTableRecord",
// "AcDbLayerTableRecord") and for the objects whose groups all lie in one part (dictionaries, xrecords, multiline
// and visual styles). An entity's common groups (layer, linetype, colour, ...) move to the front, into the
// AcDbEntity part. Data that has markers already is left as it is, but for a record's own marker missing after the
// common one.
void add_subclass_markers(const std::wstring& type, Groups& data);

// True when `markers`, the subclass markers of a record's or entity's data in their order, hold those of its kind in
// that order ("AcDbSymbolTableRecord" and the table's own; "AcDbEntity" and the kind's own, which for POLYLINE,
// VERTEX and DIMENSION follow their flags, group 70). Always true for kinds the host doesn't know.
bool has_subclass_markers(const std::wstring& type, std::int64_t flags, const std::vector<std::wstring>& markers);

// Puts a group into an entity's or object's data: replaces the first group of that code, or else inserts it where
// it belongs (common entity groups such as 8, 6, 62 after the "AcDbEntity" marker; others at the end).
void put_group(Groups& data, Group g);

// A header variable: name ("$ACADVER") and its groups.
struct HeaderVariable {
    std::wstring name;
    Groups value;
};

// What the DXF reader keeps that the database itself doesn't use, to write it back unchanged.
struct FileExtras {
    std::vector<Groups> classes;                            // the CLASS entries of the CLASSES section
    std::vector<std::pair<std::wstring, Groups>> sections;  // unknown sections (THUMBNAILIMAGE, ACDSDATA, ...)
};

// The objects of a database in handle order, as (handle, object) pairs. Walked by position, so that objects added
// while a caller walks the list (with higher handles, as new objects get) are walked too and nothing is invalidated.
class ObjectList {
public:
    using Entry = std::pair<Handle, Object*>;
    class iterator {
    public:
        iterator(const std::vector<Entry>& list, std::size_t at) : list_(&list), at_(at) {}
        Entry operator*() const { return (*list_)[at_]; }
        iterator& operator++() {
            ++at_;
            return *this;
        }
        bool operator==(std::default_sentinel_t) const { return at_ >= list_->size(); }

    private:
        const std::vector<Entry>* list_;
        std::size_t at_;
    };
    explicit ObjectList(const std::vector<Entry>& list) : list_(list) {}
    iterator begin() const { return {list_, 0}; }
    std::default_sentinel_t end() const { return {}; }
    std::size_t size() const { return list_.size(); }
    bool empty() const { return list_.empty(); }
    const Entry& back() const { return list_.back(); }

private:
    const std::vector<Entry>& list_;
};

class Database {
public:
    // A new drawing: the host's default tables (layer "0"; linetypes BYBLOCK, BYLAYER, CONTINUOUS; style and dimension
    // style "Standard"; application "ACAD"; the active viewport), model and paper space with their layouts, the
    // named-object dictionary with its standard dictionaries, and the default header variables.
    Database();
    // An empty database with nothing in it, which the DXF reader fills (and then completes).
    struct Blank {};
    explicit Database(Blank);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    // Moving keeps every object where it is: pointers to objects stay valid.
    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;

    // Adds what a new drawing has and this one lacks: tables, standard records, model and paper space with their
    // layouts, the standard dictionaries, header variables. A file from another program may hold only part of it.
    // False when the handles ran out before the drawing was complete (what was made is left for the caller to drop).
    bool complete();

    // --- Objects ---------------------------------------------------------------------------------------------------
    // The object with that handle, erased ones included; nullptr when there is none. Pointers stay valid until the
    // object is removed (a take-back of its creation) or the database is destroyed.
    Object* find(Handle h);
    const Object* find(Handle h) const;
    // Every object in handle order (creation order).
    ObjectList objects() const;

    // Adds an object. A handle of 0 gets the next free handle; a given handle must be free and at most kLastHandle.
    // Refused (0 is returned) when no handle is left or a number in the data or xdata is not finite.
    // When `append` is true and the owner exists, the object joins the end of the owner's children. Journaled.
    Handle add(Object obj, bool append = true);
    // The same for an object the caller made on the heap (the DXF reader), which the database keeps as it is.
    Handle add(std::unique_ptr<Object> obj, bool append = true);
    // The object with handle `h`, its current state journaled first so the change can be taken back.
    // The caller changes it in place. nullptr when there is none.
    Object* modify(Handle h);
    // Sets or clears the erased flag (journaled). Erased objects stay in their owner's order and can be unerased.
    Status set_erased(Handle h, bool erased);
    // Moves a child within or into an owner's children: inserts `child` before `before` (0: at the end). Journaled.
    Status insert_child(Handle owner, Handle child, Handle before = 0);

    // The next handle that add() will hand out ($HANDSEED), and setting it (never below the handles in use).
    Handle next_handle() const { return next_handle_; }
    void set_next_handle(Handle h);
    // Whether `count` more objects can be added: handles end at kLastHandle and are never reused.
    bool has_handles(std::size_t count) const {
        return count == 0 || (next_handle_ <= kLastHandle && kLastHandle - next_handle_ >= count - 1);
    }

    // --- Blocks and entities ---------------------------------------------------------------------------------------
    Handle model_space() const;  // block record "*Model_Space"
    Handle paper_space() const;  // block record "*Paper_Space"
    // Creates a block record with its BLOCK and ENDBLK entities. A name of "*U" makes the next anonymous name
    // "*U<n>". Flags as group 70 (1 anonymous, 2 has attributes, ...). Answers 0 when the name is taken or the three
    // objects cannot all get handles.
    Handle add_block(std::wstring name, const Point& base, int flags = 0, const std::wstring& layer = L"0");
    // The block record of that name (case-insensitive), or 0.
    Handle find_block(std::wstring_view name) const;
    // Adds an entity of `type` at the end of `owner`'s children: a block record (a space or a block), or a
    // POLYLINE/INSERT for VERTEX, ATTRIB and SEQEND. Subclass markers are added when the data has none; layer "0"
    // when it names none. Returns the new entity's handle, or 0 when the owner doesn't exist.
    Handle add_entity(Handle owner, std::wstring type, Groups data);
    // True for entities: objects in a block record's order (or a POLYLINE's or INSERT's), and BLOCK/ENDBLK.
    bool is_entity(Handle h) const;
    // Entities of a block record in order (erased ones included; check Object::erased).
    const std::vector<Handle>& entities(Handle block_record) const;
    // Where `child` stands in `owner`'s children; nullopt when it is not there. In logarithmic time while the order
    // only grows at its end; after another change, the first look-up takes the places of all children again.
    std::optional<std::size_t> child_index(Handle owner, Handle child) const;

    // --- Symbol tables ---------------------------------------------------------------------------------------------
    // Every TABLE object in the order added (one that a take-back removed is no longer found).
    const std::vector<Handle>& tables() const { return tables_; }
    // The TABLE object for a table type ("LAYER", "LTYPE", ...), or 0.
    Handle table(std::wstring_view table_type) const;
    // A record of a table by name, case-insensitive, not erased; 0 when none. In constant time: each table keeps an
    // index of its records by upper-case name.
    Handle find_record(std::wstring_view table_type, std::wstring_view name) const;
    // Adds a record; `data` holds at least group 2 (the name) and 70 (flags). Markers added when missing. A block
    // record gets its BLOCK and ENDBLK. Answers 0 when the table is unknown or the name is taken.
    Handle add_record(std::wstring_view table_type, Groups data);
    // Registers an application (name kept in upper case); registering again answers the existing record.
    Handle register_app(std::wstring_view name);
    bool is_registered(std::wstring_view app) const;

    // --- Dictionaries and xrecords ---------------------------------------------------------------------------------
    Handle named_objects() const { return named_objects_; }
    // The entry of a dictionary by key (case-insensitive), or 0. Erased entries are not found. In constant time: a
    // dictionary's keys are indexed at the first look-up, and the index is kept by dict_set.
    Handle dict_get(Handle dict, std::wstring_view key) const;
    // The entries of a dictionary in their order (erased entries left out).
    std::vector<std::pair<std::wstring, Handle>> dict_entries(Handle dict) const;
    // Adds or replaces the entry `key` (the dictionary becomes the value's owner). Journaled.
    Status dict_set(Handle dict, const std::wstring& key, Handle value);
    // Removes an entry and answers the object it named (which stays in the database, owner unchanged), or 0.
    Handle dict_remove(Handle dict, std::wstring_view key);
    // Creates a DICTIONARY object stored under `key` in `dict`; answers the new dictionary, or 0 if `key` is taken.
    Handle add_dictionary(Handle dict, const std::wstring& key);
    // Creates an XRECORD with `data` under `key` in `dict`; 0 if `key` is taken.
    Handle add_xrecord(Handle dict, const std::wstring& key, Groups data);
    // The object's extension dictionary; with `create`, makes one when it has none.
    Handle extension_dictionary(Handle obj, bool create);

    // --- Extended data ---------------------------------------------------------------------------------------------
    // The groups of one application's xdata on an object (1001 group first), empty when it has none.
    Groups xdata(Handle obj, std::wstring_view app) const;
    // Replaces, for each application named in `xdata`, that application's xdata on the object (an application
    // followed by no groups removes it); other applications' xdata stays. Refused, with nothing changed, when an
    // application is not registered, the 1002 braces don't balance, a number is not finite, or the result exceeds
    // kMaxXdataBytes.
    Status set_xdata(Handle obj, const Groups& xdata);

    // --- Header variables ------------------------------------------------------------------------------------------
    const Groups* header(std::wstring_view name) const;       // name with "$", case-insensitive
    void set_header(const std::wstring& name, Groups value);  // journaled
    const std::vector<HeaderVariable>& header_variables() const { return header_; }

    // --- Undo journal ----------------------------------------------------------------------------------------------
    // Begins a group of changes; a second begin ends the open group first. A group the user begins (UNDO BEgin) is
    // one step of the journal even when it holds no change, so that U takes back that group and nothing before it.
    void begin_group(bool kept_when_empty = false);
    void end_group();
    bool group_open() const { return group_open_; }
    // Puts a mark that back_to_mark() returns to.
    void add_mark();
    // Takes back the last group (or the last change made outside a group), skipping marks above it. An open group
    // is ended first. Answers the name of what it took back ("" for a change made outside a command or group), or
    // nullopt when there is nothing to take back. Inside a command it reaches only the command's own changes.
    std::optional<std::wstring> take_back();
    // Takes back every group down to the last mark and removes the mark; everything when there is no mark.
    // Answers the number of groups taken back.
    int back_to_mark();
    // A command run from the command line is one step of the journal under its name, kept even when it changed
    // nothing unless told otherwise. While it runs, groups, marks and take-backs work on its own changes only; when
    // it ends they become that one step, or join the group the user began before it. A second begin ends the open
    // command first.
    void begin_command(const std::wstring& name, bool kept_when_empty = true);
    void end_command();
    bool command_open() const { return outer_ != nullptr; }
    // While recording is off, changes are not journaled: a later take-back leaves them as they are.
    void set_recording(bool on) { recording_ = on; }
    bool recording() const { return recording_; }
    // Forgets the journal (a drawing just made or read); the database is at version 0 then, as a document that has
    // not been saved takes it to be.
    void clear_journal();
    // A number naming what the database holds: each change, journaled or not, gives a new one, and taking back a
    // group gives the number from before it again when nothing outside the journal changed since the group began.
    // The document compares it with the number at its last save to tell unsaved changes, whichever way they came.
    std::uint64_t version() const { return version_; }

    // When the entities of a block record last changed (its BLOCK, its entities and their sub-entities: added,
    // changed, reordered or taken back), on a clock that all databases of the process share and that only goes
    // forward; 0 when they never did. What is kept about a block's geometry is good while this is not later.
    std::uint64_t block_changed_at(Handle block_record) const;
    static std::uint64_t change_clock();

    // What the file had that the database doesn't use (classes, unknown sections).
    FileExtras extras;

private:
    struct JournalEntry;
    struct JournalUnit;
    struct OuterJournal;
    struct Scope;
    JournalUnit* current_unit();
    void journal(JournalEntry entry);
    void undo_entry(JournalEntry& entry);
    void undo_unit(JournalUnit& unit);
    void count_change(bool journaled);
    void make_default_drawing();
    void remove_with_children(Handle h);
    Handle table_record(std::wstring_view table_type, Groups data);
    void add_block_ends(Handle record, const Point& base, int flags, const std::wstring& layer);
    // Stamps the block record that `h` is, or that holds it, as changed now.
    void block_changed(Handle h);
    std::unordered_map<Handle, std::uint64_t> block_changes_;

    // The name index of the symbol tables. Records are changed in place (modify()), so a record that may have a new
    // name or owner is "unsettled" until the next look-up files it again under its current name.
    struct NameIndex {
        std::unordered_map<std::wstring, std::vector<Handle>> records;  // upper-case name -> records, oldest first
    };
    void unsettle(Handle h);
    void settle_names() const;
    mutable std::unordered_map<Handle, NameIndex> names_;                        // by table
    mutable std::unordered_map<Handle, std::pair<Handle, std::wstring>> filed_;  // record -> (table, key)
    mutable std::vector<Handle> unsettled_;
    // Dictionary keys: upper-case key -> position of its group 3 in the data. Dropped when the dictionary changes in
    // another way than dict_set (modify(), a take-back) and built again at the next look-up.
    std::size_t dict_position(Handle dict, std::wstring_view key) const;
    mutable std::unordered_map<Handle, std::unordered_map<std::wstring, std::size_t>> dict_keys_;

    // The objects by handle, and the same in handle order: kept sorted while handles only grow (new objects), and
    // sorted again at the next walk after an object with a lower handle came in (files from other programs).
    std::unordered_map<Handle, std::unique_ptr<Object>> objects_;
    mutable std::vector<ObjectList::Entry> order_;
    mutable bool order_sorted_ = true;
    const std::vector<ObjectList::Entry>& sorted_order() const;
    std::vector<HeaderVariable> header_;
    Handle next_handle_ = 1;
    Handle named_objects_ = 0;
    std::vector<Handle> tables_;
    std::vector<JournalUnit> journal_;
    bool group_open_ = false;
    bool keep_empty_group_ = false;
    std::unique_ptr<OuterJournal> outer_;  // while a command runs: the journal before it, and the command's name
    bool recording_ = true;
    std::uint64_t version_ = 0;
    std::uint64_t versions_ = 0;        // the last version given
    std::uint64_t unjournaled_at_ = 0;  // the version the last change made while recording was off gave
    int anonymous_blocks_ = 0;
    int op_depth_ = 0;
};

// The database of the current document.
Database& current_database();

}  // namespace qx::db
