// The host's object interface: object ids, opening and closing objects, entities, dictionaries, xrecords, hatches,
// the block and layer tables and the block iterator. Objects are views over the drawing database: an object opened
// with acdbOpenObject reads and writes the database's own data, so the ADS calls see every change at once.
#pragma once

#include <cstdint>
#include <vector>

#include "ads_types.h"

namespace Acad {
enum ErrorStatus {
    eOk = 0,
    eNotImplementedYet,
    eNotApplicable,
    eInvalidInput,
    eKeyNotFound,
    eDuplicateKey,
    eNullObjectId,
    eNullObjectPointer,
    eUnknownHandle,
    eWasErased,
    eWasOpenedForRead,
    eWasOpenedForWrite,
    eWasNotOpenForWrite,
    eNotOpenForWrite,
    eOnLockedLayer,
    eNotThatKindOfClass,
    eAlreadyInDb,
    eNotInDatabase,
    eInvalidLayer,
    eBadDxfSequence,
    eXdataSizeExceeded,
    eRegappIdNotFound,
    eNoDatabase,
    eOutOfMemory,
    eInvalidIndex,
    eIteratorDone,
    eWrongDatabase,
};
}  // namespace Acad

namespace AcDb {
enum OpenMode { kForRead = 0, kForWrite = 1, kForNotify = 2 };
}  // namespace AcDb

// Geometry values.
struct AcGePoint2d {
    double x = 0, y = 0;
    AcGePoint2d() = default;
    AcGePoint2d(double ax, double ay) : x(ax), y(ay) {}
};
struct AcGePoint3d {
    double x = 0, y = 0, z = 0;
    AcGePoint3d() = default;
    AcGePoint3d(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
};
struct AcGeVector3d {
    double x = 0, y = 0, z = 0;
    AcGeVector3d() = default;
    AcGeVector3d(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
    static const AcGeVector3d kZAxis;
};

// A growable array with the host's names.
template <class T>
class AcArray {
public:
    int length() const { return static_cast<int>(items_.size()); }
    int logicalLength() const { return length(); }
    bool isEmpty() const { return items_.empty(); }
    AcArray& append(const T& item) {
        items_.push_back(item);
        return *this;
    }
    AcArray& setGrowLength(int) { return *this; }
    AcArray& setLogicalLength(int n) {
        items_.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
        return *this;
    }
    AcArray& removeAt(int i) {
        if (i >= 0 && i < length()) items_.erase(items_.begin() + i);
        return *this;
    }
    bool remove(const T& item) {
        for (auto it = items_.begin(); it != items_.end(); ++it)
            if (*it == item) {
                items_.erase(it);
                return true;
            }
        return false;
    }
    bool contains(const T& item) const { return find(item) >= 0; }
    int find(const T& item) const {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i] == item) return static_cast<int>(i);
        return -1;
    }
    T& operator[](int i) { return items_.at(static_cast<std::size_t>(i)); }
    const T& operator[](int i) const { return items_.at(static_cast<std::size_t>(i)); }
    T& at(int i) { return items_.at(static_cast<std::size_t>(i)); }
    const T& at(int i) const { return items_.at(static_cast<std::size_t>(i)); }
    void removeAll() { items_.clear(); }

private:
    std::vector<T> items_;
};

using AcGePoint2dArray = AcArray<AcGePoint2d>;
using AcGeDoubleArray = AcArray<double>;

class AcDbDatabase;

// A handle as the host shows it: hexadecimal text.
class AcDbHandle {
public:
    AcDbHandle() = default;
    explicit AcDbHandle(std::uint64_t value) : value_(value) {}
    bool isNull() const { return value_ == 0; }
    std::uint64_t value() const { return value_; }
    // Upper-case hex without leading zeros; the buffer holds 17 characters.
    bool getIntoAsciiBuffer(ACHAR* buffer) const;
    bool operator==(const AcDbHandle&) const = default;

private:
    std::uint64_t value_ = 0;
};

// Names an object of a drawing database.
class AcDbObjectId {
public:
    AcDbObjectId() = default;
    AcDbObjectId(AcDbDatabase* database, std::uint64_t handle) : database_(database), handle_(handle) {}
    bool isNull() const { return handle_ == 0; }
    bool isValid() const;
    bool isErased() const;
    AcDbHandle handle() const { return AcDbHandle(handle_); }
    AcDbDatabase* database() const { return database_; }
    bool operator==(const AcDbObjectId& o) const { return handle_ == o.handle_ && database_ == o.database_; }
    bool operator!=(const AcDbObjectId& o) const { return !(*this == o); }
    static const AcDbObjectId kNull;

private:
    AcDbDatabase* database_ = nullptr;
    std::uint64_t handle_ = 0;
};

using AcDbObjectIdArray = AcArray<AcDbObjectId>;

// Run-time class of the object API: a name and a parent.
class AcRxClass {
public:
    AcRxClass(const ACHAR* name, const AcRxClass* parent) : name_(name), parent_(parent) {}
    const ACHAR* name() const { return name_; }
    const AcRxClass* myParent() const { return parent_; }
    bool isDerivedFrom(const AcRxClass* other) const;

private:
    const ACHAR* name_;
    const AcRxClass* parent_;
};

// The host's registry: the system registry holds the class dictionary ("ClassDictionary"), which holds the run-time
// classes by name.
class AcRxDictionary {
public:
    AcRxDictionary* atDictionary(const ACHAR* name) const;  // an entry that is a dictionary, or null
    AcRxClass* atClass(const ACHAR* name) const;            // an entry that is a class, or null
};
AcRxDictionary* acrxSysRegistry();
AcRxDictionary* acrxClassDictionary();

#define QX_RX_DECLARE_MEMBERS(Class)                                                                  \
    static AcRxClass* desc();                                                                         \
    const AcRxClass* isA() const override { return desc(); }                                          \
    static Class* cast(const AcDbObject* o) {                                                         \
        return o && o->isKindOf(desc()) ? const_cast<Class*>(static_cast<const Class*>(o)) : nullptr; \
    }

namespace qx {
struct ObjectState;
}

class AcDbObject {
public:
    AcDbObject();
    virtual ~AcDbObject();
    AcDbObject(const AcDbObject&) = delete;
    AcDbObject& operator=(const AcDbObject&) = delete;

    static AcRxClass* desc();
    virtual const AcRxClass* isA() const { return desc(); }
    bool isKindOf(const AcRxClass* cls) const { return isA()->isDerivedFrom(cls); }
    static AcDbObject* cast(const AcDbObject* o) { return const_cast<AcDbObject*>(o); }

    AcDbObjectId objectId() const;
    AcDbObjectId ownerId() const;
    AcDbHandle getDbHandle() const;
    AcDbDatabase* database() const;
    bool isErased() const;
    bool isWriteEnabled() const;
    bool isReadEnabled() const;
    bool isNewObject() const;  // not in a database yet

    // Closes an object opened with acdbOpenObject (or appended); deletes an object that is not in a database.
    Acad::ErrorStatus close();
    Acad::ErrorStatus erase(bool erasing = true);
    Acad::ErrorStatus upgradeOpen();
    Acad::ErrorStatus downgradeOpen();

    // Extended data: the chain of one application (all with nullptr), caller releases; and replacing it.
    resbuf* xData(const ACHAR* app = nullptr) const;
    Acad::ErrorStatus setXData(const resbuf* xdata);
    AcDbObjectId extensionDictionary() const;
    Acad::ErrorStatus createExtensionDictionary();

    qx::ObjectState& state() const { return *state_; }

protected:
    explicit AcDbObject(const wchar_t* type);

private:
    qx::ObjectState* state_;
};

class AcDbEntity : public AcDbObject {
public:
    QX_RX_DECLARE_MEMBERS(AcDbEntity)
    AcDbEntity();
    const ACHAR* layer() const;  // valid until the entity changes or closes
    AcDbObjectId layerId() const;
    Acad::ErrorStatus setLayer(const ACHAR* name, bool do_subents = true);
    std::uint16_t colorIndex() const;  // 256 BYLAYER, 0 BYBLOCK
    Acad::ErrorStatus setColorIndex(std::uint16_t colour, bool do_subents = true);
    const ACHAR* linetype() const;
    Acad::ErrorStatus setLinetype(const ACHAR* name, bool do_subents = true);
    Acad::ErrorStatus setDatabaseDefaults();

protected:
    explicit AcDbEntity(const wchar_t* type);
};

#define QX_SIMPLE_ENTITY(Class, Parent)      \
    class Class : public Parent {            \
    public:                                  \
        QX_RX_DECLARE_MEMBERS(Class)         \
        Class();                             \
                                             \
    protected:                               \
        explicit Class(const wchar_t* type); \
    };

QX_SIMPLE_ENTITY(AcDbCurve, AcDbEntity)
QX_SIMPLE_ENTITY(AcDbLine, AcDbCurve)
QX_SIMPLE_ENTITY(AcDbCircle, AcDbCurve)
QX_SIMPLE_ENTITY(AcDbArc, AcDbCurve)
QX_SIMPLE_ENTITY(AcDbPoint, AcDbEntity)
QX_SIMPLE_ENTITY(AcDbFace, AcDbEntity)
QX_SIMPLE_ENTITY(AcDbText, AcDbEntity)
QX_SIMPLE_ENTITY(AcDbAttribute, AcDbText)
QX_SIMPLE_ENTITY(AcDbBlockReference, AcDbEntity)
QX_SIMPLE_ENTITY(AcDbVertex, AcDbEntity)
QX_SIMPLE_ENTITY(AcDb2dVertex, AcDbVertex)
QX_SIMPLE_ENTITY(AcDb3dPolylineVertex, AcDbVertex)
QX_SIMPLE_ENTITY(AcDbSequenceEnd, AcDbEntity)
QX_SIMPLE_ENTITY(AcDb2dPolyline, AcDbCurve)
QX_SIMPLE_ENTITY(AcDb3dPolyline, AcDbCurve)
QX_SIMPLE_ENTITY(AcDbDimension, AcDbEntity)
#undef QX_SIMPLE_ENTITY

class AcDbPolyline : public AcDbCurve {
public:
    QX_RX_DECLARE_MEMBERS(AcDbPolyline)
    AcDbPolyline();
    unsigned int numVerts() const;
    bool isClosed() const;
    // Turns this lightweight polyline into a POLYLINE with VERTEX and SEQEND entities that keeps the object id and
    // handle (with transfer_id). On success this object is closed and deleted, and poly2d is open for write.
    Acad::ErrorStatus convertTo(AcDb2dPolyline*& poly2d, bool transfer_id = true);
};

class AcDbHatch : public AcDbEntity {
public:
    QX_RX_DECLARE_MEMBERS(AcDbHatch)
    enum HatchPatternType { kUserDefined = 0, kPreDefined = 1, kCustomDefined = 2 };
    enum HatchStyle { kNormal = 0, kOuter = 1, kIgnore = 2 };
    enum HatchLoopType { kDefault = 0, kExternal = 1, kPolyline = 2, kDerived = 4, kTextbox = 8, kOutermost = 16 };

    AcDbHatch();
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setElevation(double elevation);
    double elevation() const;
    Acad::ErrorStatus setAssociative(bool associative);
    bool associative() const;
    Acad::ErrorStatus setPattern(HatchPatternType type, const ACHAR* name);
    HatchPatternType patternType() const;
    const ACHAR* patternName() const;
    bool isSolidFill() const;
    Acad::ErrorStatus setPatternAngle(double angle);
    double patternAngle() const;
    Acad::ErrorStatus setPatternScale(double scale);
    double patternScale() const;
    Acad::ErrorStatus setPatternDouble(bool is_double);
    bool patternDouble() const;
    Acad::ErrorStatus setHatchStyle(HatchStyle style);
    HatchStyle hatchStyle() const;
    // A loop of vertices with bulges (one per vertex or none); the first vertex may be repeated at the end.
    Acad::ErrorStatus appendLoop(int loop_type, const AcGePoint2dArray& vertices, const AcGeDoubleArray& bulges);
    int numLoops() const;
    Acad::ErrorStatus getLoopAt(int index, int& loop_type, AcGePoint2dArray& vertices, AcGeDoubleArray& bulges) const;
    Acad::ErrorStatus evaluateHatch(bool underestimate = false);
};

class AcDbXrecord : public AcDbObject {
public:
    QX_RX_DECLARE_MEMBERS(AcDbXrecord)
    AcDbXrecord();
    // A new chain of the record's items (pointers as entity names); the caller releases it.
    Acad::ErrorStatus rbChain(resbuf** chain, AcDbDatabase* database = nullptr) const;
    // Replaces the items (entity names become object references).
    Acad::ErrorStatus setFromRbChain(const resbuf& chain, AcDbDatabase* database = nullptr);
};

class AcDbDictionary : public AcDbObject {
public:
    QX_RX_DECLARE_MEMBERS(AcDbDictionary)
    AcDbDictionary();
    Acad::ErrorStatus getAt(const ACHAR* key, AcDbObject*& object, AcDb::OpenMode mode) const;
    Acad::ErrorStatus getAt(const ACHAR* key, AcDbObjectId& id) const;
    bool has(const ACHAR* key) const;
    bool has(const AcDbObjectId& id) const;
    std::uint32_t numEntries() const;
    // Adds or replaces the entry; a new object joins the database (and stays open for write until closed).
    Acad::ErrorStatus setAt(const ACHAR* key, AcDbObject* object, AcDbObjectId& id);
    Acad::ErrorStatus remove(const ACHAR* key);
    Acad::ErrorStatus remove(const ACHAR* key, AcDbObjectId& id);
};

class AcDbSymbolTableRecord : public AcDbObject {
public:
    QX_RX_DECLARE_MEMBERS(AcDbSymbolTableRecord)
    AcDbSymbolTableRecord();
    Acad::ErrorStatus getName(const ACHAR*& name) const;  // valid while the record is open
};

class AcDbLayerTableRecord : public AcDbSymbolTableRecord {
public:
    QX_RX_DECLARE_MEMBERS(AcDbLayerTableRecord)
    AcDbLayerTableRecord();
    bool isFrozen() const;
    Acad::ErrorStatus setIsFrozen(bool frozen);
    bool isLocked() const;
    void setIsLocked(bool locked);
    bool isOff() const;
    void setIsOff(bool off);
};

class AcDbBlockTableRecordIterator;

class AcDbBlockTableRecord : public AcDbSymbolTableRecord {
public:
    QX_RX_DECLARE_MEMBERS(AcDbBlockTableRecord)
    AcDbBlockTableRecord();
    Acad::ErrorStatus appendAcDbEntity(AcDbEntity* entity);
    Acad::ErrorStatus appendAcDbEntity(AcDbObjectId& id, AcDbEntity* entity);
    Acad::ErrorStatus newIterator(AcDbBlockTableRecordIterator*& iterator, bool at_beginning = true,
                                  bool skip_deleted = true) const;
};

// Walks a block record's entities in their order; the caller deletes it.
class AcDbBlockTableRecordIterator {
public:
    ~AcDbBlockTableRecordIterator() = default;
    void start(bool at_beginning = true, bool skip_deleted = true);
    bool done() const;
    void step(bool forward = true, bool skip_deleted = true);
    Acad::ErrorStatus seek(AcDbObjectId id);
    Acad::ErrorStatus getEntityId(AcDbObjectId& id) const;
    Acad::ErrorStatus getEntity(AcDbEntity*& entity, AcDb::OpenMode mode, bool open_erased = false) const;

private:
    friend class AcDbBlockTableRecord;
    AcDbBlockTableRecordIterator(AcDbDatabase* database, std::uint64_t record, bool skip_deleted)
        : database_(database), record_(record), skip_deleted_(skip_deleted) {}
    bool live(std::size_t index) const;
    std::size_t count() const;
    AcDbDatabase* database_;
    std::uint64_t record_;
    bool skip_deleted_;
    std::size_t index_ = 0;
};

class AcDbSymbolTable : public AcDbObject {
public:
    QX_RX_DECLARE_MEMBERS(AcDbSymbolTable)
    AcDbSymbolTable();
    Acad::ErrorStatus getAt(const ACHAR* name, AcDbObjectId& id, bool get_erased = false) const;
    bool has(const ACHAR* name) const;
};

class AcDbBlockTable : public AcDbSymbolTable {
public:
    QX_RX_DECLARE_MEMBERS(AcDbBlockTable)
    AcDbBlockTable();
    using AcDbSymbolTable::getAt;
    Acad::ErrorStatus getAt(const ACHAR* name, AcDbBlockTableRecord*& record, AcDb::OpenMode mode,
                            bool open_erased = false) const;
};

class AcDbLayerTable : public AcDbSymbolTable {
public:
    QX_RX_DECLARE_MEMBERS(AcDbLayerTable)
    AcDbLayerTable();
    using AcDbSymbolTable::getAt;
    Acad::ErrorStatus getAt(const ACHAR* name, AcDbLayerTableRecord*& record, AcDb::OpenMode mode,
                            bool open_erased = false) const;
};

// The drawing database of a document, as the object interface sees it.
class AcDbDatabase {
public:
    bool tileMode() const;
    Acad::ErrorStatus getBlockTable(AcDbBlockTable*& table, AcDb::OpenMode mode);
    Acad::ErrorStatus getLayerTable(AcDbLayerTable*& table, AcDb::OpenMode mode);
    Acad::ErrorStatus getNamedObjectsDictionary(AcDbDictionary*& dict, AcDb::OpenMode mode);
    void disableUndoRecording(bool disable);
    AcDbObjectId blockTableId() const;
    AcDbObjectId layerTableId() const;
    AcDbObjectId namedObjectsDictionaryId() const;
};

class AcDbHostApplicationServices {
public:
    AcDbDatabase* workingDatabase() const;  // null while the host has no working database
};
AcDbHostApplicationServices* acdbHostApplicationServices();

// Opens an object; a write open answers eOnLockedLayer for an entity on a locked layer, eWasErased for an erased
// object (unless open_erased), eWasOpenedForWrite while another opening holds it for write.
Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool open_erased = false);
Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& entity, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool open_erased = false);

template <class T>
Acad::ErrorStatus acdbOpenObject(T*& object, AcDbObjectId id, AcDb::OpenMode mode, bool open_erased = false) {
    object = nullptr;
    AcDbObject* opened = nullptr;
    Acad::ErrorStatus es = acdbOpenAcDbObject(opened, id, mode, open_erased);
    if (es != Acad::eOk) return es;
    object = T::cast(opened);
    if (!object) {
        if (opened) opened->close();
        return Acad::eNotThatKindOfClass;
    }
    return Acad::eOk;
}

Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name);
Acad::ErrorStatus acdbGetAdsName(ads_name name, AcDbObjectId id);
const ACHAR* acadErrorStatusText(Acad::ErrorStatus status);
