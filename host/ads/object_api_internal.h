// Host side of the object interface: the state behind each object, the database behind an AcDbDatabase, the
// register of open objects that tests check, and the switch that takes the working database away.
#pragma once

#include <string>
#include <vector>

#include "db/database.h"
#include "object_api.h"

namespace qx {

struct ObjectState {
    db::Database* database = nullptr;  // null while the object is new (not in a database)
    db::Handle handle = 0;
    AcDb::OpenMode mode = AcDb::kForWrite;
    bool open = false;          // counted among the open objects
    db::Object local;           // the data of a new object
    mutable std::wstring text;  // backs texts handed out (layer names, pattern names)
};

db::Database* database_of(const AcDbDatabase* facade);
AcDbDatabase* facade_of(db::Database& database);

// Objects opened and not yet closed, described as "TYPE handle (mode)".
std::vector<std::wstring> open_objects();
// Closes them all (after a test has reported them).
void close_open_objects();

// Fault injection for tests: the next n calls of AcDbXrecord::setFromRbChain, or of AcDbDictionary::getAt, answer
// the status given and change nothing.
void fail_next_xrecord_writes(int n, Acad::ErrorStatus status = Acad::eOutOfMemory);
void fail_next_dictionary_lookups(int n, Acad::ErrorStatus status = Acad::eKeyNotFound);

// Registers a run-time class of entities (an application's custom entity): objects of the DXF type open as
// entities of that class, and the class dictionary finds it by name.
void register_entity_class(const std::wstring& dxf_type, const std::wstring& class_name);

// Makes workingDatabase() answer null (true) or the current document's database (false).
void set_no_working_database(bool none);

}  // namespace qx
