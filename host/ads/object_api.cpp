// The object interface over the drawing database: ids, opening and closing, classes, entities, dictionaries,
// xrecords, tables and records, the block iterator.
#include <algorithm>
#include <cmath>
#include <cwchar>
#include <list>
#include <numbers>

#include "ads.h"
#include "ads/ads_names.h"
#include "ads/ads_resbuf.h"
#include "ads/ads_services.h"
#include "ads/object_api_internal.h"
#include "core/document.h"
#include "core/text.h"

namespace qx {

namespace {

struct Facade {
    AcDbDatabase facade;
};

std::vector<AcDbObject*>& open_list() {
    static std::vector<AcDbObject*> list;
    return list;
}

bool g_no_working_database = false;

// Custom entity classes by DXF type; a list, so that names and classes keep their addresses.
struct CustomClass {
    CustomClass(std::wstring type, std::wstring class_name)
        : dxf_type(std::move(type)), name(std::move(class_name)), cls(name.c_str(), AcDbEntity::desc()) {}
    std::wstring dxf_type;
    std::wstring name;
    AcRxClass cls;
};
std::list<CustomClass>& custom_classes() {
    static std::list<CustomClass> list;
    return list;
}

// An entity of a registered custom class.
class CustomEntity : public AcDbEntity {
public:
    explicit CustomEntity(const AcRxClass* cls) : cls_(cls) {}
    const AcRxClass* isA() const override { return cls_; }

private:
    const AcRxClass* cls_;
};

struct Injected {
    int count = 0;
    Acad::ErrorStatus status = Acad::eOk;
    // The injected status while failures remain, else eOk.
    Acad::ErrorStatus take() {
        if (count <= 0) return Acad::eOk;
        --count;
        return status;
    }
};
Injected g_xrecord_writes, g_dictionary_lookups;

}  // namespace

db::Database* database_of(const AcDbDatabase* facade) {
    if (!facade) return nullptr;
    for (auto& doc : open_documents())
        if (&doc->state<Facade>().facade == facade) return &doc->state<db::Database>();
    return nullptr;
}

AcDbDatabase* facade_of(db::Database& database) {
    for (auto& doc : open_documents())
        if (&doc->state<db::Database>() == &database) return &doc->state<Facade>().facade;
    return nullptr;
}

std::vector<std::wstring> open_objects() {
    std::vector<std::wstring> out;
    for (AcDbObject* o : open_list()) {
        const ObjectState& s = o->state();
        out.push_back(std::wstring(o->isA()->name()) + L" " + handle_text(s.handle) +
                      (s.mode == AcDb::kForWrite ? L" (write)" : L" (read)"));
    }
    return out;
}

void close_open_objects() {
    while (!open_list().empty()) open_list().back()->close();
}

void set_no_working_database(bool none) { g_no_working_database = none; }

void register_entity_class(const std::wstring& dxf_type, const std::wstring& class_name) {
    for (const CustomClass& c : custom_classes())
        if (c.name == class_name) return;
    custom_classes().emplace_back(upper(dxf_type), class_name);
}
void fail_next_xrecord_writes(int n, Acad::ErrorStatus status) { g_xrecord_writes = {n, status}; }
void fail_next_dictionary_lookups(int n, Acad::ErrorStatus status) { g_dictionary_lookups = {n, status}; }

namespace {

const db::Object* read_data(const AcDbObject& o) {
    const ObjectState& s = o.state();
    return s.database ? s.database->find(s.handle) : &s.local;
}

// The object's data for a change; null when the object is not open for write.
db::Object* write_data(const AcDbObject& o) {
    ObjectState& s = o.state();
    if (!s.database) return &s.local;
    if (s.mode != AcDb::kForWrite) return nullptr;
    return s.database->modify(s.handle);
}

db::Database& database_for(const AcDbObject& o) {
    return o.state().database ? *o.state().database : db::current_database();
}

AcDbObjectId id_in(db::Database& d, db::Handle h) { return h ? AcDbObjectId(facade_of(d), h) : AcDbObjectId(); }

db::Database* resolve(const AcDbObjectId& id) {
    return id.database() ? database_of(id.database()) : &db::current_database();
}

bool on_locked_layer(db::Database& d, const db::Object& obj) {
    const db::Object* layer = d.find(d.find_record(L"LAYER", obj.string(8)));
    return layer && (layer->integer(70) & 4);
}

// A new view of the class that fits the object's kind.
AcDbObject* make_view(const db::Database& d, const db::Object& o) {
    const std::wstring& t = o.type;
    for (const CustomClass& c : custom_classes())
        if (c.dxf_type == t) return new CustomEntity(&c.cls);
    if (t == L"LINE") return new AcDbLine;
    if (t == L"ARC") return new AcDbArc;
    if (t == L"CIRCLE") return new AcDbCircle;
    if (t == L"POINT") return new AcDbPoint;
    if (t == L"3DFACE") return new AcDbFace;
    if (t == L"TEXT") return new AcDbText;
    if (t == L"ATTRIB") return new AcDbAttribute;
    if (t == L"INSERT") return new AcDbBlockReference;
    if (t == L"VERTEX")
        return (o.integer(70) & 32) ? static_cast<AcDbObject*>(new AcDb3dPolylineVertex) : new AcDb2dVertex;
    if (t == L"SEQEND") return new AcDbSequenceEnd;
    if (t == L"POLYLINE")
        return (o.integer(70) & 8) ? static_cast<AcDbObject*>(new AcDb3dPolyline) : new AcDb2dPolyline;
    if (t == L"LWPOLYLINE") return new AcDbPolyline;
    if (t == L"HATCH") return new AcDbHatch;
    if (t == L"DIMENSION") return new AcDbDimension;
    if (t == L"DICTIONARY") return new AcDbDictionary;
    if (t == L"XRECORD") return new AcDbXrecord;
    if (t == L"LAYER") return new AcDbLayerTableRecord;
    if (t == L"BLOCK_RECORD") return new AcDbBlockTableRecord;
    if (t == L"TABLE") {
        if (o.name() == L"BLOCK_RECORD") return new AcDbBlockTable;
        if (o.name() == L"LAYER") return new AcDbLayerTable;
        return new AcDbSymbolTable;
    }
    for (const wchar_t* table : db::kTableTypes)
        if (t == table) return new AcDbSymbolTableRecord;
    const db::Object* owner = d.find(o.owner);
    if (owner && (owner->type == L"BLOCK_RECORD" || owner->type == L"POLYLINE" || owner->type == L"INSERT"))
        return new AcDbEntity;
    return new AcDbObject;
}

Acad::ErrorStatus open(AcDbObject*& out, db::Database& d, db::Handle h, AcDb::OpenMode mode, bool open_erased) {
    out = nullptr;
    if (!h) return Acad::eNullObjectId;
    const db::Object* obj = d.find(h);
    if (!obj) return Acad::eUnknownHandle;
    if (obj->erased && !open_erased) return Acad::eWasErased;
    for (AcDbObject* o : open_list()) {
        const ObjectState& s = o->state();
        if (s.database != &d || s.handle != h) continue;
        if (s.mode == AcDb::kForWrite) return Acad::eWasOpenedForWrite;
        if (mode == AcDb::kForWrite) return Acad::eWasOpenedForRead;
    }
    AcDbObject* view = make_view(d, *obj);
    if (mode == AcDb::kForWrite && view->isKindOf(AcDbEntity::desc()) && on_locked_layer(d, *obj)) {
        delete view;
        return Acad::eOnLockedLayer;
    }
    ObjectState& s = view->state();
    s.database = &d;
    s.handle = h;
    s.mode = mode == AcDb::kForNotify ? AcDb::kForRead : mode;
    s.open = true;
    open_list().push_back(view);
    out = view;
    return Acad::eOk;
}

// Puts a new object into the database as an entity of `owner` or as an object owned by `owner`.
Acad::ErrorStatus make_resident(AcDbObject& o, db::Database& d, db::Handle owner, bool entity) {
    ObjectState& s = o.state();
    if (s.database) return Acad::eAlreadyInDb;
    db::Handle h = 0;
    if (entity) {
        // The entity groups lead, as the database's markers expect.
        db::Groups data = s.local.data;
        std::stable_partition(data.begin(), data.end(), [](const db::Group& g) {
            return g.code == 8 || g.code == 6 || g.code == 62 || g.code == 370 || g.code == 48 || g.code == 60 ||
                   g.code == 67;
        });
        h = d.add_entity(owner, s.local.type, std::move(data));
    } else {
        db::Object obj = s.local;
        obj.owner = owner;
        db::add_subclass_markers(obj.type, obj.data);
        h = d.add(std::move(obj), false);
    }
    if (!h) return Acad::eInvalidInput;
    if (!s.local.xdata.empty()) d.set_xdata(h, s.local.xdata);
    s.database = &d;
    s.handle = h;
    s.mode = AcDb::kForWrite;
    s.local = db::Object{};
    if (!s.open) {
        s.open = true;
        open_list().push_back(&o);
    }
    return Acad::eOk;
}

const ACHAR* keep_text(const AcDbObject& o, std::wstring text) {
    o.state().text = std::move(text);
    return o.state().text.c_str();
}

// Groups converted from a chain of items, entity names as references. False for an item that does not fit, or for a
// number that is not finite (a file could not hold it).
bool chain_to_groups(const resbuf* chain, db::Groups& out) {
    for (const resbuf* rb = chain; rb; rb = rb->rbnext) {
        db::Group g;
        if (!rb_to_group(*rb, g)) return false;
        out.push_back(std::move(g));
    }
    return db::all_finite(out);
}

}  // namespace

}  // namespace qx

using qx::db::Group;
using qx::db::Groups;

const AcGeVector3d AcGeVector3d::kZAxis{0, 0, 1};
const AcDbObjectId AcDbObjectId::kNull{};

bool AcDbHandle::getIntoAsciiBuffer(ACHAR* buffer) const {
    if (!buffer) return false;
    const std::wstring t = qx::handle_text(value_);
    std::wcscpy(buffer, t.c_str());
    return true;
}

bool AcDbObjectId::isValid() const {
    qx::db::Database* d = qx::resolve(*this);
    return d && handle_ && d->find(handle_);
}

bool AcDbObjectId::isErased() const {
    qx::db::Database* d = qx::resolve(*this);
    const qx::db::Object* o = d ? d->find(handle_) : nullptr;
    return o && o->erased;
}

namespace {
// The system registry and the class dictionary are told apart by their address.
AcRxDictionary g_sys_registry, g_class_dictionary;

AcRxClass* builtin_class(const std::wstring& name) {
    for (AcRxClass* c : {AcDbObject::desc(),
                         AcDbEntity::desc(),
                         AcDbCurve::desc(),
                         AcDbLine::desc(),
                         AcDbCircle::desc(),
                         AcDbArc::desc(),
                         AcDbPoint::desc(),
                         AcDbFace::desc(),
                         AcDbText::desc(),
                         AcDbAttribute::desc(),
                         AcDbBlockReference::desc(),
                         AcDbVertex::desc(),
                         AcDb2dVertex::desc(),
                         AcDb3dPolylineVertex::desc(),
                         AcDbSequenceEnd::desc(),
                         AcDb2dPolyline::desc(),
                         AcDb3dPolyline::desc(),
                         AcDbDimension::desc(),
                         AcDbPolyline::desc(),
                         AcDbHatch::desc(),
                         AcDbXrecord::desc(),
                         AcDbDictionary::desc(),
                         AcDbSymbolTableRecord::desc(),
                         AcDbLayerTableRecord::desc(),
                         AcDbBlockTableRecord::desc(),
                         AcDbSymbolTable::desc(),
                         AcDbBlockTable::desc(),
                         AcDbLayerTable::desc()})
        if (name == c->name()) return c;
    return nullptr;
}
}  // namespace

AcRxDictionary* AcRxDictionary::atDictionary(const ACHAR* name) const {
    if (this == &g_sys_registry && name && std::wstring(name) == L"ClassDictionary") return &g_class_dictionary;
    return nullptr;
}

AcRxClass* AcRxDictionary::atClass(const ACHAR* name) const {
    if (this != &g_class_dictionary || !name) return nullptr;
    for (const qx::CustomClass& c : qx::custom_classes())
        if (c.name == name) return const_cast<AcRxClass*>(&c.cls);
    return builtin_class(name);
}

AcRxDictionary* acrxSysRegistry() { return &g_sys_registry; }
AcRxDictionary* acrxClassDictionary() { return &g_class_dictionary; }

bool AcRxClass::isDerivedFrom(const AcRxClass* other) const {
    for (const AcRxClass* c = this; c; c = c->parent_)
        if (c == other) return true;
    return false;
}

#define QX_RX_DEFINE(Class, Parent)                       \
    AcRxClass* Class::desc() {                            \
        static AcRxClass cls(L## #Class, Parent::desc()); \
        return &cls;                                      \
    }

#define QX_SIMPLE_ENTITY_DEFINE(Class, Parent, Type) \
    QX_RX_DEFINE(Class, Parent)                      \
    Class::Class() : Parent(Type) {}                 \
    Class::Class(const wchar_t* type) : Parent(type) {}

AcRxClass* AcDbObject::desc() {
    static AcRxClass cls(L"AcDbObject", nullptr);
    return &cls;
}

AcDbObject::AcDbObject() : AcDbObject(L"OBJECT") {}
AcDbObject::AcDbObject(const wchar_t* type) : state_(new qx::ObjectState) { state_->local.type = type; }
// An object deleted without close() leaves the register too.
AcDbObject::~AcDbObject() {
    std::erase(qx::open_list(), this);
    delete state_;
}

AcDbObjectId AcDbObject::objectId() const {
    return state_->database ? qx::id_in(*state_->database, state_->handle) : AcDbObjectId();
}

AcDbObjectId AcDbObject::ownerId() const {
    const qx::db::Object* o = qx::read_data(*this);
    return state_->database && o ? qx::id_in(*state_->database, o->owner) : AcDbObjectId();
}

AcDbHandle AcDbObject::getDbHandle() const { return AcDbHandle(state_->handle); }
AcDbDatabase* AcDbObject::database() const { return state_->database ? qx::facade_of(*state_->database) : nullptr; }
bool AcDbObject::isErased() const {
    const qx::db::Object* o = qx::read_data(*this);
    return o && o->erased;
}
bool AcDbObject::isWriteEnabled() const { return !state_->database || state_->mode == AcDb::kForWrite; }
bool AcDbObject::isReadEnabled() const { return true; }
bool AcDbObject::isNewObject() const { return state_->database == nullptr; }

Acad::ErrorStatus AcDbObject::close() {
    delete this;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::erase(bool erasing) {
    if (!state_->database) return Acad::eNotInDatabase;
    if (state_->mode != AcDb::kForWrite) return Acad::eNotOpenForWrite;
    state_->database->set_erased(state_->handle, erasing);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::upgradeOpen() {
    if (state_->mode == AcDb::kForWrite) return Acad::eOk;
    for (AcDbObject* o : qx::open_list())
        if (o != this && o->state_->database == state_->database && o->state_->handle == state_->handle)
            return Acad::eWasOpenedForRead;
    const qx::db::Object* obj = qx::read_data(*this);
    if (obj && isKindOf(AcDbEntity::desc()) && qx::on_locked_layer(*state_->database, *obj))
        return Acad::eOnLockedLayer;
    state_->mode = AcDb::kForWrite;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::downgradeOpen() {
    state_->mode = AcDb::kForRead;
    return Acad::eOk;
}

resbuf* AcDbObject::xData(const ACHAR* app) const {
    const qx::db::Object* o = qx::read_data(*this);
    if (!o) return nullptr;
    qx::RbBuilder b;
    bool take = false;
    for (const Group& g : o->xdata) {
        if (g.code == 1001) take = !app || qx::same_name(g.as_string(), app);
        if (take) b.add(qx::group_to_rb(g));
    }
    return b.release();
}

Acad::ErrorStatus AcDbObject::setXData(const resbuf* xdata) {
    Groups groups;
    if (!qx::chain_to_groups(xdata, groups) || groups.empty() || groups.front().code != 1001)
        return Acad::eInvalidInput;
    qx::db::Database& d = qx::database_for(*this);
    for (const Group& g : groups)
        if (g.code == 1001 && !d.is_registered(g.as_string())) return Acad::eRegappIdNotFound;
    if (!state_->database) {
        // A new object: kept per application until it joins a database.
        qx::db::Object probe;
        probe.xdata = state_->local.xdata;
        Groups merged;
        bool keep = true;
        for (const Group& g : probe.xdata) {
            if (g.code == 1001)
                keep = std::none_of(groups.begin(), groups.end(), [&](const Group& x) {
                    return x.code == 1001 && qx::same_name(x.as_string(), g.as_string());
                });
            if (keep) merged.push_back(g);
        }
        merged.insert(merged.end(), groups.begin(), groups.end());
        if (qx::db::xdata_size(merged) > qx::db::kMaxXdataBytes) return Acad::eXdataSizeExceeded;
        state_->local.xdata = std::move(merged);
        return Acad::eOk;
    }
    if (state_->mode != AcDb::kForWrite) return Acad::eNotOpenForWrite;
    switch (state_->database->set_xdata(state_->handle, groups)) {
        case qx::db::Status::Ok:
            return Acad::eOk;
        case qx::db::Status::XdataTooLarge:
            return Acad::eXdataSizeExceeded;
        case qx::db::Status::NotRegistered:
            return Acad::eRegappIdNotFound;
        default:
            return Acad::eInvalidInput;
    }
}

AcDbObjectId AcDbObject::extensionDictionary() const {
    const qx::db::Object* o = qx::read_data(*this);
    return state_->database && o ? qx::id_in(*state_->database, o->extension_dictionary) : AcDbObjectId();
}

Acad::ErrorStatus AcDbObject::createExtensionDictionary() {
    if (!state_->database) return Acad::eNotInDatabase;
    if (state_->mode != AcDb::kForWrite) return Acad::eNotOpenForWrite;
    return state_->database->extension_dictionary(state_->handle, true) ? Acad::eOk : Acad::eInvalidInput;
}

// ---- Entities -------------------------------------------------------------------------------------------------------

QX_RX_DEFINE(AcDbEntity, AcDbObject)
AcDbEntity::AcDbEntity() : AcDbObject(L"ENTITY") {}
AcDbEntity::AcDbEntity(const wchar_t* type) : AcDbObject(type) {}

const ACHAR* AcDbEntity::layer() const {
    const qx::db::Object* o = qx::read_data(*this);
    return qx::keep_text(*this, o ? o->string(8, L"0") : L"0");
}

AcDbObjectId AcDbEntity::layerId() const {
    qx::db::Database& d = qx::database_for(*this);
    return qx::id_in(d, d.find_record(L"LAYER", layer()));
}

Acad::ErrorStatus AcDbEntity::setLayer(const ACHAR* name, bool) {
    if (!name) return Acad::eInvalidInput;
    if (!qx::database_for(*this).find_record(L"LAYER", name)) return Acad::eKeyNotFound;
    qx::db::Object* o = qx::write_data(*this);
    if (!o) return Acad::eNotOpenForWrite;
    qx::db::put_group(o->data, Group(8, name));
    return Acad::eOk;
}

std::uint16_t AcDbEntity::colorIndex() const {
    const qx::db::Object* o = qx::read_data(*this);
    return static_cast<std::uint16_t>(o ? o->integer(62, 256) : 256);
}

Acad::ErrorStatus AcDbEntity::setColorIndex(std::uint16_t colour, bool) {
    if (colour > 256) return Acad::eInvalidInput;
    qx::db::Object* o = qx::write_data(*this);
    if (!o) return Acad::eNotOpenForWrite;
    if (colour == 256)
        std::erase_if(o->data, [](const Group& g) { return g.code == 62; });
    else
        qx::db::put_group(o->data, Group(62, static_cast<int>(colour)));
    return Acad::eOk;
}

const ACHAR* AcDbEntity::linetype() const {
    const qx::db::Object* o = qx::read_data(*this);
    return qx::keep_text(*this, o ? o->string(6, L"BYLAYER") : L"BYLAYER");
}

Acad::ErrorStatus AcDbEntity::setLinetype(const ACHAR* name, bool) {
    if (!name) return Acad::eInvalidInput;
    const bool bylayer = qx::same_name(name, L"BYLAYER");
    if (!bylayer && !qx::database_for(*this).find_record(L"LTYPE", name)) return Acad::eKeyNotFound;
    qx::db::Object* o = qx::write_data(*this);
    if (!o) return Acad::eNotOpenForWrite;
    if (bylayer)
        std::erase_if(o->data, [](const Group& g) { return g.code == 6; });
    else
        qx::db::put_group(o->data, Group(6, name));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setDatabaseDefaults() {
    resbuf rb{};
    if (acedGetVar(L"CLAYER", &rb) != RTNORM) return Acad::eInvalidInput;
    const std::wstring layer = rb.resval.rstring;
    std::free(rb.resval.rstring);
    return setLayer(layer.c_str());
}

QX_SIMPLE_ENTITY_DEFINE(AcDbCurve, AcDbEntity, L"CURVE")
QX_SIMPLE_ENTITY_DEFINE(AcDbLine, AcDbCurve, L"LINE")
QX_SIMPLE_ENTITY_DEFINE(AcDbCircle, AcDbCurve, L"CIRCLE")
QX_SIMPLE_ENTITY_DEFINE(AcDbArc, AcDbCurve, L"ARC")
QX_SIMPLE_ENTITY_DEFINE(AcDbPoint, AcDbEntity, L"POINT")
QX_SIMPLE_ENTITY_DEFINE(AcDbFace, AcDbEntity, L"3DFACE")
QX_SIMPLE_ENTITY_DEFINE(AcDbText, AcDbEntity, L"TEXT")
QX_SIMPLE_ENTITY_DEFINE(AcDbAttribute, AcDbText, L"ATTRIB")
QX_SIMPLE_ENTITY_DEFINE(AcDbBlockReference, AcDbEntity, L"INSERT")
QX_SIMPLE_ENTITY_DEFINE(AcDbVertex, AcDbEntity, L"VERTEX")
QX_SIMPLE_ENTITY_DEFINE(AcDb2dVertex, AcDbVertex, L"VERTEX")
QX_SIMPLE_ENTITY_DEFINE(AcDb3dPolylineVertex, AcDbVertex, L"VERTEX")
QX_SIMPLE_ENTITY_DEFINE(AcDbSequenceEnd, AcDbEntity, L"SEQEND")
QX_SIMPLE_ENTITY_DEFINE(AcDb2dPolyline, AcDbCurve, L"POLYLINE")
QX_SIMPLE_ENTITY_DEFINE(AcDb3dPolyline, AcDbCurve, L"POLYLINE")
QX_SIMPLE_ENTITY_DEFINE(AcDbDimension, AcDbEntity, L"DIMENSION")

// ---- Lightweight polylines ----------------------------------------------------------------------------------------

QX_RX_DEFINE(AcDbPolyline, AcDbCurve)
AcDbPolyline::AcDbPolyline() : AcDbCurve(L"LWPOLYLINE") {}

unsigned int AcDbPolyline::numVerts() const {
    const qx::db::Object* o = qx::read_data(*this);
    if (!o) return 0;
    return static_cast<unsigned int>(
        std::count_if(o->data.begin(), o->data.end(), [](const Group& g) { return g.code == 10; }));
}

bool AcDbPolyline::isClosed() const {
    const qx::db::Object* o = qx::read_data(*this);
    return o && (o->integer(70) & 1);
}

Acad::ErrorStatus AcDbPolyline::convertTo(AcDb2dPolyline*& poly2d, bool transfer_id) {
    poly2d = nullptr;
    qx::ObjectState& s = state();
    if (!s.database) return Acad::eNotInDatabase;
    if (s.mode != AcDb::kForWrite) return Acad::eNotOpenForWrite;
    if (!transfer_id) return Acad::eNotImplementedYet;
    qx::db::Database& d = *s.database;
    const qx::db::Handle h = s.handle;
    const qx::db::Object src = *d.find(h);

    // The header keeps the entity groups, elevation, thickness, extrusion, closed and plinegen flags and widths.
    Groups header;
    Groups vertices;
    const double elevation = src.real(38);
    const double constant_width = src.real(43);
    int flags = static_cast<int>(src.integer(70)) & (1 | 128);
    for (const Group& g : src.data) {
        switch (g.code) {
            case 8:
            case 6:
            case 62:
            case 370:
            case 48:
            case 60:
                header.push_back(g);
                break;
            default:
                break;
        }
    }
    header.emplace_back(66, 1);
    header.emplace_back(10, qx::db::Point{0, 0, elevation});
    if (const Group* t = src.get(39)) header.push_back(*t);
    header.emplace_back(70, flags);
    if (constant_width != 0) {
        header.emplace_back(40, qx::db::Value(constant_width));
        header.emplace_back(41, qx::db::Value(constant_width));
    }
    if (const Group* n = src.get(210)) header.push_back(*n);

    qx::db::Object* target = d.modify(h);
    target->type = L"POLYLINE";
    target->data = header;
    qx::db::add_subclass_markers(target->type, target->data);

    // One VERTEX per 10 group, with the 40/41/42 that follow it.
    Groups vertex;
    auto flush = [&] {
        if (vertex.empty()) return;
        Groups v;
        v.emplace_back(8, src.string(8, L"0"));
        for (const Group& g : vertex) v.push_back(g);
        v.emplace_back(70, 0);
        d.add_entity(h, L"VERTEX", v);
        vertex.clear();
    };
    for (const Group& g : src.data) {
        if (g.code == 10) {
            flush();
            const qx::db::Point& p = g.as_point();
            vertex.emplace_back(10, qx::db::Point{p.x, p.y, elevation});
        } else if ((g.code == 40 || g.code == 41 || g.code == 42) && !vertex.empty()) {
            vertex.push_back(g);
        }
    }
    flush();
    d.add_entity(h, L"SEQEND", Groups{Group(8, src.string(8, L"0").c_str())});

    // This view ends; a 2D polyline view of the same object takes its place, open for write.
    std::erase(qx::open_list(), static_cast<AcDbObject*>(this));
    AcDb2dPolyline* view = new AcDb2dPolyline;
    view->state().database = &d;
    view->state().handle = h;
    view->state().mode = AcDb::kForWrite;
    view->state().open = true;
    qx::open_list().push_back(view);
    delete this;
    poly2d = view;
    return Acad::eOk;
}

// ---- Hatches --------------------------------------------------------------------------------------------------------

namespace qx {
namespace {

struct HatchLoop {
    int type = AcDbHatch::kExternal;
    std::vector<AcGePoint2d> vertices;
    std::vector<double> bulges;
};

struct HatchModel {
    db::Point normal{0, 0, 1};
    double elevation = 0;
    bool associative = false;
    int pattern_type = AcDbHatch::kPreDefined;
    std::wstring pattern = L"SOLID";
    double angle_degrees = 0;
    double scale = 1;
    bool is_double = false;
    int style = AcDbHatch::kNormal;
    std::vector<HatchLoop> loops;
    bool edge_loops = false;  // loops of lines, arcs ... (read from a file): kept, but not rewritten
};

bool is_hatch_common(int code) {
    return code == 8 || code == 6 || code == 62 || code == 370 || code == 48 || code == 60 || code == 67;
}

HatchModel read_hatch(const db::Object& o) {
    HatchModel m;
    const db::Groups& data = o.data;
    std::size_t i = 0;
    while (i < data.size() && !(data[i].code == 100 && data[i].is_string() && data[i].as_string() == L"AcDbHatch")) ++i;
    if (i == data.size()) i = 0;
    bool elevation_read = false;
    for (; i < data.size(); ++i) {
        const Group& g = data[i];
        switch (g.code) {
            case 10:
                if (!elevation_read && g.is_point()) m.elevation = g.as_point().z;
                elevation_read = true;
                break;
            case 210:
                if (g.is_point()) m.normal = g.as_point();
                break;
            case 2:
                m.pattern = g.as_string();
                break;
            case 71:
                m.associative = g.as_int() != 0;
                break;
            case 91: {
                // Polyline loops only; other edge kinds are kept in the data but not modelled.
                const auto n = g.as_int();
                for (std::int64_t k = 0; k < n && i + 1 < data.size(); ++k) {
                    HatchLoop loop;
                    if (data[++i].code != 92) break;
                    const int flags = static_cast<int>(data[i].as_int());
                    loop.type = flags & ~AcDbHatch::kPolyline;
                    if (!(flags & AcDbHatch::kPolyline)) {
                        m.edge_loops = true;
                        return m;
                    }
                    bool bulged = false;
                    std::int64_t count = 0;
                    while (i + 1 < data.size() && data[i + 1].code != 10) {
                        ++i;
                        if (data[i].code == 72) bulged = data[i].as_int() != 0;
                        if (data[i].code == 93) count = data[i].as_int();
                    }
                    for (std::int64_t v = 0; v < count && i + 1 < data.size() && data[i + 1].code == 10; ++v) {
                        const db::Point& p = data[++i].as_point();
                        loop.vertices.emplace_back(p.x, p.y);
                        if (bulged && i + 1 < data.size() && data[i + 1].code == 42)
                            loop.bulges.push_back(data[++i].as_real());
                    }
                    while (i + 1 < data.size() && (data[i + 1].code == 97 || data[i + 1].code == 330)) ++i;
                    m.loops.push_back(std::move(loop));
                }
                break;
            }
            case 75:
                m.style = static_cast<int>(g.as_int());
                break;
            case 76:
                m.pattern_type = static_cast<int>(g.as_int());
                break;
            case 52:
                m.angle_degrees = g.as_real();
                break;
            case 41:
                m.scale = g.as_real();
                break;
            case 77:
                m.is_double = g.as_int() != 0;
                break;
            default:
                break;
        }
    }
    return m;
}

bool is_solid(const HatchModel& m) { return qx::same_name(m.pattern, L"SOLID"); }

// The hatch's data from `m`, the entity groups and markers of `data` kept.
db::Groups hatch_data(const db::Groups& data, const HatchModel& m) {
    db::Groups kept;
    for (const Group& g : data) {
        if (g.code == 100 || is_hatch_common(g.code)) kept.push_back(g);
        if (g.code == 100 && g.is_string() && g.as_string() == L"AcDbHatch") break;
    }
    kept.emplace_back(10, db::Point{0, 0, m.elevation});
    kept.emplace_back(210, m.normal);
    kept.emplace_back(2, m.pattern);
    kept.emplace_back(70, is_solid(m) ? 1 : 0);
    kept.emplace_back(71, m.associative ? 1 : 0);
    kept.emplace_back(91, static_cast<int>(m.loops.size()));
    for (const HatchLoop& loop : m.loops) {
        const bool bulged = std::any_of(loop.bulges.begin(), loop.bulges.end(), [](double b) { return b != 0; });
        kept.emplace_back(92, loop.type | AcDbHatch::kPolyline);
        kept.emplace_back(72, bulged ? 1 : 0);
        kept.emplace_back(73, 1);
        kept.emplace_back(93, static_cast<int>(loop.vertices.size()));
        for (std::size_t v = 0; v < loop.vertices.size(); ++v) {
            kept.emplace_back(10, db::Point{loop.vertices[v].x, loop.vertices[v].y, 0, false});
            if (bulged) kept.emplace_back(42, db::Value(v < loop.bulges.size() ? loop.bulges[v] : 0.0));
        }
        kept.emplace_back(97, 0);
    }
    kept.emplace_back(75, m.style);
    kept.emplace_back(76, m.pattern_type);
    if (!is_solid(m)) {
        kept.emplace_back(52, db::Value(m.angle_degrees));
        kept.emplace_back(41, db::Value(m.scale));
        kept.emplace_back(77, m.is_double ? 1 : 0);
        kept.emplace_back(78, 0);
    }
    kept.emplace_back(98, 0);
    return kept;
}

template <class F>
Acad::ErrorStatus change_hatch(AcDbHatch& h, F change) {
    db::Object* o = write_data(h);
    if (!o) return Acad::eNotOpenForWrite;
    HatchModel m = read_hatch(*o);
    if (m.edge_loops) return Acad::eNotImplementedYet;  // rewriting would lose the edge loops
    change(m);
    db::Groups data = hatch_data(o->data, m);
    if (!db::all_finite(data)) return Acad::eInvalidInput;  // a file could not hold it
    o->data = std::move(data);
    return Acad::eOk;
}

HatchModel hatch_of(const AcDbHatch& h) {
    const db::Object* o = read_data(h);
    return o ? read_hatch(*o) : HatchModel{};
}

}  // namespace
}  // namespace qx

QX_RX_DEFINE(AcDbHatch, AcDbEntity)
AcDbHatch::AcDbHatch() : AcDbEntity(L"HATCH") { state().local.data = qx::hatch_data({}, qx::HatchModel{}); }

Acad::ErrorStatus AcDbHatch::setNormal(const AcGeVector3d& n) {
    return qx::change_hatch(*this, [&](qx::HatchModel& m) { m.normal = {n.x, n.y, n.z}; });
}
AcGeVector3d AcDbHatch::normal() const {
    const auto p = qx::hatch_of(*this).normal;
    return {p.x, p.y, p.z};
}
Acad::ErrorStatus AcDbHatch::setElevation(double e) {
    return qx::change_hatch(*this, [&](qx::HatchModel& m) { m.elevation = e; });
}
double AcDbHatch::elevation() const { return qx::hatch_of(*this).elevation; }
Acad::ErrorStatus AcDbHatch::setAssociative(bool a) {
    return qx::change_hatch(*this, [&](qx::HatchModel& m) { m.associative = a; });
}
bool AcDbHatch::associative() const { return qx::hatch_of(*this).associative; }
Acad::ErrorStatus AcDbHatch::setPattern(HatchPatternType type, const ACHAR* name) {
    if (!name || !*name) return Acad::eInvalidInput;
    return qx::change_hatch(*this, [&](qx::HatchModel& m) {
        m.pattern_type = type;
        m.pattern = qx::upper(name);
    });
}
AcDbHatch::HatchPatternType AcDbHatch::patternType() const {
    return static_cast<HatchPatternType>(qx::hatch_of(*this).pattern_type);
}
const ACHAR* AcDbHatch::patternName() const { return qx::keep_text(*this, qx::hatch_of(*this).pattern); }
bool AcDbHatch::isSolidFill() const { return qx::is_solid(qx::hatch_of(*this)); }
Acad::ErrorStatus AcDbHatch::setPatternAngle(double a) {
    return qx::change_hatch(*this, [&](qx::HatchModel& m) { m.angle_degrees = a * 180.0 / std::numbers::pi; });
}
double AcDbHatch::patternAngle() const { return qx::hatch_of(*this).angle_degrees * std::numbers::pi / 180.0; }
Acad::ErrorStatus AcDbHatch::setPatternScale(double s) {
    if (!(s > 0)) return Acad::eInvalidInput;
    return qx::change_hatch(*this, [&](qx::HatchModel& m) { m.scale = s; });
}
double AcDbHatch::patternScale() const { return qx::hatch_of(*this).scale; }
Acad::ErrorStatus AcDbHatch::setPatternDouble(bool d) {
    return qx::change_hatch(*this, [&](qx::HatchModel& m) { m.is_double = d; });
}
bool AcDbHatch::patternDouble() const { return qx::hatch_of(*this).is_double; }
Acad::ErrorStatus AcDbHatch::setHatchStyle(HatchStyle s) {
    return qx::change_hatch(*this, [&](qx::HatchModel& m) { m.style = s; });
}
AcDbHatch::HatchStyle AcDbHatch::hatchStyle() const { return static_cast<HatchStyle>(qx::hatch_of(*this).style); }

Acad::ErrorStatus AcDbHatch::appendLoop(int loop_type, const AcGePoint2dArray& vertices,
                                        const AcGeDoubleArray& bulges) {
    if (vertices.length() < 2 || (bulges.length() != 0 && bulges.length() != vertices.length()))
        return Acad::eInvalidInput;
    return qx::change_hatch(*this, [&](qx::HatchModel& m) {
        qx::HatchLoop loop;
        loop.type = loop_type & ~kPolyline;
        for (int i = 0; i < vertices.length(); ++i) loop.vertices.push_back(vertices[i]);
        for (int i = 0; i < bulges.length(); ++i) loop.bulges.push_back(bulges[i]);
        // A closing vertex that repeats the first is implied by the loop.
        if (loop.vertices.size() > 2) {
            const AcGePoint2d& a = loop.vertices.front();
            const AcGePoint2d& b = loop.vertices.back();
            if (std::fabs(a.x - b.x) < 1e-12 && std::fabs(a.y - b.y) < 1e-12) {
                loop.vertices.pop_back();
                if (loop.bulges.size() > loop.vertices.size()) loop.bulges.pop_back();
            }
        }
        m.loops.push_back(std::move(loop));
    });
}

int AcDbHatch::numLoops() const { return static_cast<int>(qx::hatch_of(*this).loops.size()); }

Acad::ErrorStatus AcDbHatch::getLoopAt(int index, int& loop_type, AcGePoint2dArray& vertices,
                                       AcGeDoubleArray& bulges) const {
    const qx::HatchModel m = qx::hatch_of(*this);
    if (index < 0 || index >= static_cast<int>(m.loops.size())) return Acad::eInvalidIndex;
    const qx::HatchLoop& loop = m.loops[static_cast<std::size_t>(index)];
    loop_type = loop.type | kPolyline;
    vertices.removeAll();
    bulges.removeAll();
    for (const AcGePoint2d& p : loop.vertices) vertices.append(p);
    for (double b : loop.bulges) bulges.append(b);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::evaluateHatch(bool) { return numLoops() > 0 ? Acad::eOk : Acad::eInvalidInput; }

// ---- Xrecords and dictionaries --------------------------------------------------------------------------------------

QX_RX_DEFINE(AcDbXrecord, AcDbObject)
AcDbXrecord::AcDbXrecord() : AcDbObject(L"XRECORD") { state().local.data = {Group(280, 1)}; }

namespace qx {
namespace {
// The index after the record's own marker and cloning flag, where its items begin.
std::size_t xrecord_items_begin(const db::Groups& data) {
    std::size_t i = 0;
    while (i < data.size() && data[i].code == 100) ++i;
    if (i < data.size() && data[i].code == 280) ++i;
    return i;
}
}  // namespace
}  // namespace qx

Acad::ErrorStatus AcDbXrecord::rbChain(resbuf** chain, AcDbDatabase*) const {
    if (!chain) return Acad::eInvalidInput;
    *chain = nullptr;
    const qx::db::Object* o = qx::read_data(*this);
    if (!o) return Acad::eNullObjectPointer;
    qx::RbBuilder b;
    for (std::size_t i = qx::xrecord_items_begin(o->data); i < o->data.size(); ++i) {
        if (o->data[i].code == 100) continue;
        b.add(qx::group_to_rb(o->data[i]));
    }
    *chain = b.release();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbXrecord::setFromRbChain(const resbuf& chain, AcDbDatabase*) {
    if (const Acad::ErrorStatus injected = qx::g_xrecord_writes.take(); injected != Acad::eOk) return injected;
    Groups items;
    if (!qx::chain_to_groups(&chain, items)) return Acad::eInvalidInput;
    for (const Group& g : items)
        if (g.code < 0 || (g.code >= 1000 && g.code != 1071)) return Acad::eInvalidInput;
    qx::db::Object* o = qx::write_data(*this);
    if (!o) return Acad::eNotOpenForWrite;
    o->data.resize(qx::xrecord_items_begin(o->data));
    o->data.insert(o->data.end(), items.begin(), items.end());
    return Acad::eOk;
}

QX_RX_DEFINE(AcDbDictionary, AcDbObject)
AcDbDictionary::AcDbDictionary() : AcDbObject(L"DICTIONARY") { state().local.data = {Group(281, 1)}; }

Acad::ErrorStatus AcDbDictionary::getAt(const ACHAR* key, AcDbObjectId& id) const {
    id = AcDbObjectId();
    if (const Acad::ErrorStatus injected = qx::g_dictionary_lookups.take(); injected != Acad::eOk) return injected;
    if (!key || !state().database) return Acad::eInvalidInput;
    const qx::db::Handle h = state().database->dict_get(state().handle, key);
    if (!h) return Acad::eKeyNotFound;
    id = qx::id_in(*state().database, h);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::getAt(const ACHAR* key, AcDbObject*& object, AcDb::OpenMode mode) const {
    object = nullptr;
    AcDbObjectId id;
    const Acad::ErrorStatus es = getAt(key, id);
    if (es != Acad::eOk) return es;
    return acdbOpenAcDbObject(object, id, mode);
}

bool AcDbDictionary::has(const ACHAR* key) const {
    AcDbObjectId id;
    return getAt(key, id) == Acad::eOk;
}

bool AcDbDictionary::has(const AcDbObjectId& id) const {
    if (!state().database) return false;
    for (const auto& [k, h] : state().database->dict_entries(state().handle))
        if (h == id.handle().value()) return true;
    return false;
}

std::uint32_t AcDbDictionary::numEntries() const {
    return state().database ? static_cast<std::uint32_t>(state().database->dict_entries(state().handle).size()) : 0;
}

Acad::ErrorStatus AcDbDictionary::setAt(const ACHAR* key, AcDbObject* object, AcDbObjectId& id) {
    id = AcDbObjectId();
    if (!key || !*key || !object) return Acad::eInvalidInput;
    if (!state().database) return Acad::eNotInDatabase;
    if (state().mode != AcDb::kForWrite) return Acad::eNotOpenForWrite;
    qx::db::Database& d = *state().database;
    const qx::db::Handle old = d.dict_get(state().handle, key);
    if (object->isNewObject()) {
        const Acad::ErrorStatus es = qx::make_resident(*object, d, state().handle, false);
        if (es != Acad::eOk) return es;
    } else if (object->state().database != &d) {
        return Acad::eInvalidInput;
    }
    const qx::db::Handle h = object->state().handle;
    if (d.dict_set(state().handle, key, h) != qx::db::Status::Ok) return Acad::eInvalidInput;
    if (old && old != h) d.set_erased(old, true);  // the object it replaces goes
    id = qx::id_in(d, h);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::remove(const ACHAR* key) {
    AcDbObjectId id;
    return remove(key, id);
}

Acad::ErrorStatus AcDbDictionary::remove(const ACHAR* key, AcDbObjectId& id) {
    id = AcDbObjectId();
    if (!key || !state().database) return Acad::eInvalidInput;
    if (state().mode != AcDb::kForWrite) return Acad::eNotOpenForWrite;
    const qx::db::Handle h = state().database->dict_remove(state().handle, key);
    if (!h) return Acad::eKeyNotFound;
    id = qx::id_in(*state().database, h);
    return Acad::eOk;
}

// ---- Tables and records ---------------------------------------------------------------------------------------------

QX_RX_DEFINE(AcDbSymbolTableRecord, AcDbObject)
AcDbSymbolTableRecord::AcDbSymbolTableRecord() : AcDbObject(L"RECORD") {}

Acad::ErrorStatus AcDbSymbolTableRecord::getName(const ACHAR*& name) const {
    const qx::db::Object* o = qx::read_data(*this);
    name = qx::keep_text(*this, o ? o->name() : L"");
    return Acad::eOk;
}

QX_RX_DEFINE(AcDbLayerTableRecord, AcDbSymbolTableRecord)
AcDbLayerTableRecord::AcDbLayerTableRecord() { state().local.type = L"LAYER"; }

namespace qx {
namespace {
bool layer_flag(const AcDbObject& o, int bit) {
    const db::Object* d = read_data(o);
    return d && (d->integer(70) & bit);
}
Acad::ErrorStatus set_layer_flag(AcDbObject& o, int bit, bool on) {
    db::Object* d = write_data(o);
    if (!d) return Acad::eNotOpenForWrite;
    const std::int64_t flags = d->integer(70);
    db::put_group(d->data, Group(70, static_cast<int>(on ? (flags | bit) : (flags & ~bit))));
    return Acad::eOk;
}
}  // namespace
}  // namespace qx

bool AcDbLayerTableRecord::isFrozen() const { return qx::layer_flag(*this, 1); }
Acad::ErrorStatus AcDbLayerTableRecord::setIsFrozen(bool frozen) { return qx::set_layer_flag(*this, 1, frozen); }
bool AcDbLayerTableRecord::isLocked() const { return qx::layer_flag(*this, 4); }
void AcDbLayerTableRecord::setIsLocked(bool locked) { qx::set_layer_flag(*this, 4, locked); }

// A layer that is off has a negative colour.
bool AcDbLayerTableRecord::isOff() const {
    const qx::db::Object* d = qx::read_data(*this);
    return d && d->integer(62, 7) < 0;
}

void AcDbLayerTableRecord::setIsOff(bool off) {
    qx::db::Object* d = qx::write_data(*this);
    if (!d) return;
    const std::int64_t c = d->integer(62, 7);
    if ((c < 0) != off) qx::db::put_group(d->data, Group(62, static_cast<int>(-c)));
}

QX_RX_DEFINE(AcDbBlockTableRecord, AcDbSymbolTableRecord)
AcDbBlockTableRecord::AcDbBlockTableRecord() { state().local.type = L"BLOCK_RECORD"; }

Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbEntity* entity) {
    AcDbObjectId id;
    return appendAcDbEntity(id, entity);
}

Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbObjectId& id, AcDbEntity* entity) {
    id = AcDbObjectId();
    if (!entity) return Acad::eNullObjectPointer;
    if (!state().database) return Acad::eNotInDatabase;
    if (state().mode != AcDb::kForWrite) return Acad::eNotOpenForWrite;
    if (!entity->isNewObject()) return Acad::eAlreadyInDb;
    const Acad::ErrorStatus es = qx::make_resident(*entity, *state().database, state().handle, true);
    if (es == Acad::eOk) id = entity->objectId();
    return es;
}

Acad::ErrorStatus AcDbBlockTableRecord::newIterator(AcDbBlockTableRecordIterator*& iterator, bool at_beginning,
                                                    bool skip_deleted) const {
    iterator = nullptr;
    if (!state().database) return Acad::eNotInDatabase;
    iterator = new AcDbBlockTableRecordIterator(qx::facade_of(*state().database), state().handle, skip_deleted);
    iterator->start(at_beginning, skip_deleted);
    return Acad::eOk;
}

std::size_t AcDbBlockTableRecordIterator::count() const {
    qx::db::Database* d = qx::database_of(database_);
    return d ? d->entities(record_).size() : 0;
}

bool AcDbBlockTableRecordIterator::live(std::size_t index) const {
    qx::db::Database* d = qx::database_of(database_);
    if (!d || index >= count()) return false;
    const qx::db::Object* o = d->find(d->entities(record_)[index]);
    return o && !(skip_deleted_ && o->erased);
}

void AcDbBlockTableRecordIterator::start(bool at_beginning, bool skip_deleted) {
    skip_deleted_ = skip_deleted;
    const std::size_t n = count();
    if (at_beginning) {
        index_ = 0;
        while (index_ < n && !live(index_)) ++index_;
    } else {
        index_ = n;
        while (index_ > 0 && !live(index_ - 1)) --index_;
        index_ = index_ > 0 ? index_ - 1 : n;
    }
}

bool AcDbBlockTableRecordIterator::done() const { return index_ >= count(); }

void AcDbBlockTableRecordIterator::step(bool forward, bool skip_deleted) {
    skip_deleted_ = skip_deleted;
    const std::size_t n = count();
    if (index_ >= n) return;
    if (forward) {
        do ++index_;
        while (index_ < n && !live(index_));
    } else {
        std::size_t i = index_;
        while (i > 0 && !live(i - 1)) --i;
        index_ = i > 0 ? i - 1 : n;
    }
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::seek(AcDbObjectId id) {
    qx::db::Database* d = qx::database_of(database_);
    if (!d) return Acad::eNoDatabase;
    const std::optional<std::size_t> index = d->child_index(record_, id.handle().value());
    if (!index) return Acad::eInvalidInput;
    if (!live(*index)) return Acad::eWasErased;
    index_ = *index;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntityId(AcDbObjectId& id) const {
    if (done()) return Acad::eIteratorDone;
    qx::db::Database* d = qx::database_of(database_);
    id = AcDbObjectId(database_, d->entities(record_)[index_]);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntity(AcDbEntity*& entity, AcDb::OpenMode mode,
                                                          bool open_erased) const {
    entity = nullptr;
    AcDbObjectId id;
    const Acad::ErrorStatus es = getEntityId(id);
    if (es != Acad::eOk) return es;
    return acdbOpenAcDbEntity(entity, id, mode, open_erased);
}

QX_RX_DEFINE(AcDbSymbolTable, AcDbObject)
AcDbSymbolTable::AcDbSymbolTable() : AcDbObject(L"TABLE") {}

Acad::ErrorStatus AcDbSymbolTable::getAt(const ACHAR* name, AcDbObjectId& id, bool get_erased) const {
    id = AcDbObjectId();
    const qx::db::Object* t = qx::read_data(*this);
    if (!name || !t || !state().database) return Acad::eInvalidInput;
    qx::db::Database& d = *state().database;
    for (qx::db::Handle h : t->children) {
        const qx::db::Object* r = d.find(h);
        if (r && (get_erased || !r->erased) && qx::same_name(r->name(), name)) {
            id = qx::id_in(d, h);
            return Acad::eOk;
        }
    }
    return Acad::eKeyNotFound;
}

bool AcDbSymbolTable::has(const ACHAR* name) const {
    AcDbObjectId id;
    return getAt(name, id) == Acad::eOk;
}

QX_RX_DEFINE(AcDbBlockTable, AcDbSymbolTable)
AcDbBlockTable::AcDbBlockTable() = default;

Acad::ErrorStatus AcDbBlockTable::getAt(const ACHAR* name, AcDbBlockTableRecord*& record, AcDb::OpenMode mode,
                                        bool open_erased) const {
    record = nullptr;
    AcDbObjectId id;
    const Acad::ErrorStatus es = getAt(name, id, open_erased);
    return es == Acad::eOk ? acdbOpenObject(record, id, mode, open_erased) : es;
}

QX_RX_DEFINE(AcDbLayerTable, AcDbSymbolTable)
AcDbLayerTable::AcDbLayerTable() = default;

Acad::ErrorStatus AcDbLayerTable::getAt(const ACHAR* name, AcDbLayerTableRecord*& record, AcDb::OpenMode mode,
                                        bool open_erased) const {
    record = nullptr;
    AcDbObjectId id;
    const Acad::ErrorStatus es = getAt(name, id, open_erased);
    return es == Acad::eOk ? acdbOpenObject(record, id, mode, open_erased) : es;
}

// ---- Database ----------------------------------------------------------------------------------------------------

bool AcDbDatabase::tileMode() const {
    resbuf rb{};
    return acedGetVar(L"TILEMODE", &rb) != RTNORM || rb.resval.rint != 0;
}

AcDbObjectId AcDbDatabase::blockTableId() const {
    qx::db::Database* d = qx::database_of(this);
    return d ? qx::id_in(*d, d->table(L"BLOCK_RECORD")) : AcDbObjectId();
}
AcDbObjectId AcDbDatabase::layerTableId() const {
    qx::db::Database* d = qx::database_of(this);
    return d ? qx::id_in(*d, d->table(L"LAYER")) : AcDbObjectId();
}
AcDbObjectId AcDbDatabase::namedObjectsDictionaryId() const {
    qx::db::Database* d = qx::database_of(this);
    return d ? qx::id_in(*d, d->named_objects()) : AcDbObjectId();
}

Acad::ErrorStatus AcDbDatabase::getBlockTable(AcDbBlockTable*& table, AcDb::OpenMode mode) {
    return acdbOpenObject(table, blockTableId(), mode);
}
Acad::ErrorStatus AcDbDatabase::getLayerTable(AcDbLayerTable*& table, AcDb::OpenMode mode) {
    return acdbOpenObject(table, layerTableId(), mode);
}
Acad::ErrorStatus AcDbDatabase::getNamedObjectsDictionary(AcDbDictionary*& dict, AcDb::OpenMode mode) {
    return acdbOpenObject(dict, namedObjectsDictionaryId(), mode);
}
void AcDbDatabase::disableUndoRecording(bool disable) {
    if (qx::db::Database* d = qx::database_of(this)) d->set_recording(!disable);
}

AcDbDatabase* AcDbHostApplicationServices::workingDatabase() const {
    if (qx::g_no_working_database) return nullptr;
    return qx::facade_of(qx::db::current_database());
}

AcDbHostApplicationServices* acdbHostApplicationServices() {
    static AcDbHostApplicationServices services;
    return &services;
}

Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode, bool open_erased) {
    object = nullptr;
    qx::db::Database* d = qx::resolve(id);
    if (!d) return Acad::eNoDatabase;
    return qx::open(object, *d, id.handle().value(), mode, open_erased);
}

Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& entity, AcDbObjectId id, AcDb::OpenMode mode, bool open_erased) {
    return acdbOpenObject(entity, id, mode, open_erased);
}

Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name) {
    id = AcDbObjectId();
    const qx::db::Object* o = qx::object_of(name);
    if (!o) return Acad::eInvalidInput;
    id = qx::id_in(qx::db::current_database(), o->handle);
    return Acad::eOk;
}

Acad::ErrorStatus acdbGetAdsName(ads_name name, AcDbObjectId id) {
    if (!name) return Acad::eInvalidInput;
    qx::db::Database* d = qx::resolve(id);
    if (!d || id.isNull() || !d->find(id.handle().value())) return Acad::eInvalidInput;
    if (d != &qx::db::current_database()) return Acad::eWrongDatabase;
    qx::name_of(id.handle().value(), name);
    return Acad::eOk;
}

const ACHAR* acadErrorStatusText(Acad::ErrorStatus status) {
    switch (status) {
#define QX_STATUS(s) \
    case Acad::s:    \
        return L## #s;
        QX_STATUS(eOk)
        QX_STATUS(eNotImplementedYet)
        QX_STATUS(eNotApplicable)
        QX_STATUS(eInvalidInput)
        QX_STATUS(eKeyNotFound)
        QX_STATUS(eDuplicateKey)
        QX_STATUS(eNullObjectId)
        QX_STATUS(eNullObjectPointer)
        QX_STATUS(eUnknownHandle)
        QX_STATUS(eWasErased)
        QX_STATUS(eWasOpenedForRead)
        QX_STATUS(eWasOpenedForWrite)
        QX_STATUS(eWasNotOpenForWrite)
        QX_STATUS(eNotOpenForWrite)
        QX_STATUS(eOnLockedLayer)
        QX_STATUS(eNotThatKindOfClass)
        QX_STATUS(eAlreadyInDb)
        QX_STATUS(eNotInDatabase)
        QX_STATUS(eInvalidLayer)
        QX_STATUS(eBadDxfSequence)
        QX_STATUS(eXdataSizeExceeded)
        QX_STATUS(eRegappIdNotFound)
        QX_STATUS(eNoDatabase)
        QX_STATUS(eOutOfMemory)
        QX_STATUS(eInvalidIndex)
        QX_STATUS(eIteratorDone)
        QX_STATUS(eWrongDatabase)
#undef QX_STATUS
    }
    return L"eUnknownError";
}
