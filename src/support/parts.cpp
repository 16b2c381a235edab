// The part store in the named-object dictionary: writing, extending and reading the member xrecords, and moving
// parts of the older store (handle lists) into it.
#include "support/parts.h"

#include <cwchar>

#include "ads.h"
#include "support/db_support.h"
#include "support/err.h"
#include "support/handle_lists.h"
#include "support/messages.h"
#include "support/result_buffers.h"
#include "text_conversion.h"

namespace {

constexpr const wchar_t* kStoreName = L"QCHK_HANDLE";
constexpr const wchar_t* kOpening = L"{QUAVEX_PART";

bool IsItem(const resbuf* rb, short code, const wchar_t* text) {
    return rb->restype == code && rb->resval.rstring && lstrcmpiW(rb->resval.rstring, text) == 0;
}

void Failed(const wchar_t* call, Acad::ErrorStatus es) {
    acutPrintf(L"Failed: %s(%s).\n", call, acadErrorStatusText(es));
}

AcDbDatabase* WorkingDb() { return acdbHostApplicationServices()->workingDatabase(); }

// Makes the store when it is missing; then answers 1 when the part has an entry, 0 when not, -1 on failure.
int OpenStore(const wchar_t* part) {
    AcDbDatabase* db = WorkingDb();
    if (!db) return -1;
    AcDbDictionary* nod = nullptr;
    Acad::ErrorStatus es = db->getNamedObjectsDictionary(nod, AcDb::kForWrite);
    if (es != Acad::eOk) {
        Failed(L"AcDbDictionary::getNamedObjectsDictionary", es);
        return -1;
    }
    AcDbObjectId store_id;
    es = nod->getAt(kStoreName, store_id);
    if (es == Acad::eKeyNotFound) {
        auto* store = new AcDbDictionary;
        es = nod->setAt(kStoreName, store, store_id);
        store->close();
    }
    nod->close();
    if (es != Acad::eOk) {
        Failed(L"AcDbDictionary::setAt", es);
        return -1;
    }
    return PartExists(part);
}

// The store opened in the mode; null after printing the failure.
AcDbDictionary* Store(AcDb::OpenMode mode, bool quiet = false) {
    AcDbDatabase* db = WorkingDb();
    if (!db) return nullptr;
    AcDbDictionary* nod = nullptr;
    if (db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk) return nullptr;
    AcDbObject* object = nullptr;
    const Acad::ErrorStatus es = nod->getAt(kStoreName, object, mode);
    nod->close();
    if (es != Acad::eOk) {
        if (!quiet) Failed(L"AcDbDictionary::getAt", es);
        return nullptr;
    }
    AcDbDictionary* store = AcDbDictionary::cast(object);
    if (!store) object->close();
    return store;
}

// The part's xrecord opened in the mode, or null with the status.
AcDbXrecord* OpenPart(const wchar_t* part, AcDb::OpenMode mode, Acad::ErrorStatus& es) {
    AcDbDictionary* store = Store(AcDb::kForRead, true);
    if (!store) {
        es = Acad::eKeyNotFound;
        return nullptr;
    }
    AcDbObject* object = nullptr;
    es = store->getAt(part, object, mode);
    store->close();
    if (es != Acad::eOk) return nullptr;
    AcDbXrecord* xrecord = AcDbXrecord::cast(object);
    if (!xrecord) {
        object->close();
        es = Acad::eNotThatKindOfClass;
    }
    return xrecord;
}

// The part's member chain, or null with the status (eKeyNotFound when the store or the part is missing).
resbuf* PartChain(const wchar_t* part, Acad::ErrorStatus& es) {
    AcDbXrecord* xrecord = OpenPart(part, AcDb::kForRead, es);
    if (!xrecord) return nullptr;
    resbuf* chain = nullptr;
    es = xrecord->rbChain(&chain);
    xrecord->close();
    return es == Acad::eOk ? chain : nullptr;
}

// Writes the chain as the part's xrecord: a new one, or the existing one replaced. A chain the host refuses adds
// nothing to the store. 1 / 0.
int WritePart(const wchar_t* part, const resbuf* chain) {
    AcDbDictionary* store = Store(AcDb::kForWrite);
    if (!store) return 0;
    AcDbObject* object = nullptr;
    if (store->getAt(part, object, AcDb::kForWrite) == Acad::eOk) {
        store->close();
        AcDbXrecord* xrecord = AcDbXrecord::cast(object);
        const Acad::ErrorStatus es = xrecord ? xrecord->setFromRbChain(*chain) : Acad::eNotThatKindOfClass;
        object->close();
        if (es != Acad::eOk) Failed(L"AcDbXrecord::setFromRbChain", es);
        return es == Acad::eOk;
    }
    auto* xrecord = new AcDbXrecord;
    Acad::ErrorStatus es = xrecord->setFromRbChain(*chain);
    if (es != Acad::eOk) {
        Failed(L"AcDbXrecord::setFromRbChain", es);
        xrecord->close();  // not in the drawing: deleted
        store->close();
        return 0;
    }
    AcDbObjectId id;
    es = store->setAt(part, xrecord, id);
    xrecord->close();
    store->close();
    if (es != Acad::eOk) Failed(L"AcDbDictionary::setAt", es);
    return es == Acad::eOk;
}

// (102 "{QUAVEX_PART") ... (102 "}") around the members the caller adds with AppendMember.
resbuf* OpenChain(resbuf** tail) {
    *tail = nullptr;
    return adsx_buildlist(tail, 102, kOpening, kBuildListEnd);
}
bool AppendMember(resbuf** tail, const ads_name ent) {
    return adsx_buildlist(tail, 330, static_cast<const std::int64_t*>(ent), kBuildListEnd) != nullptr;
}
bool CloseChain(resbuf** tail) { return adsx_buildlist(tail, 102, L"}", kBuildListEnd) != nullptr; }

resbuf* ChainFromIds(const AcDbObjectIdArray& ids) {
    resbuf* tail = nullptr;
    resbuf* chain = OpenChain(&tail);
    bool ok = chain != nullptr;
    for (int i = 0; ok && i < ids.length(); ++i) {
        ads_name ent;
        if (acdbGetAdsName(ent, ids[i]) == Acad::eOk) ok = AppendMember(&tail, ent);
    }
    if (ok && CloseChain(&tail)) return chain;
    acutRelRb(chain);
    ERR_AT(ERR_FATAL, L"Low memory");
    return nullptr;
}

// Writes the chain as a new part unless the part exists; releases the chain.
int CreatePartFromChain(const wchar_t* part, resbuf* chain) {
    if (!chain) return 0;
    const int exists = OpenStore(part);
    const int result = exists < 0 ? 0 : exists ? 1 : WritePart(part, chain);
    acutRelRb(chain);
    return result;
}

bool IsSubEntity(const AcDbEntity* entity) {
    return entity->isKindOf(AcDbVertex::desc()) || entity->isKindOf(AcDbSequenceEnd::desc()) ||
           entity->isKindOf(AcDbAttribute::desc());
}

// Opens the member in the mode: one that opens joins members, one on a locked layer joins locked. Answers 1 when
// it was newly added to locked.
int AddMember(const ads_name ent, int mode, ads_name members, ads_name locked) {
    AcDbObjectId id;
    if (acdbGetObjectId(id, ent) != Acad::eOk) return 0;
    AcDbObject* object = nullptr;
    const Acad::ErrorStatus es = acdbOpenAcDbObject(object, id, static_cast<AcDb::OpenMode>(mode));
    if (es == Acad::eOk) {
        object->close();
        if (acedSSMemb(ent, members) != RTNORM) acedSSAdd(ent, members, members);
        return 0;
    }
    if (es == Acad::eOnLockedLayer && acedSSMemb(ent, locked) != RTNORM)
        return acedSSAdd(ent, locked, locked) == RTNORM;
    return 0;
}

// The members of a part into the sets: from its xrecord, or from the older stores when it has none.
int AddPartMembers(const wchar_t* part, int mode, short quiet, ads_name members, ads_name locked) {
    Acad::ErrorStatus es = Acad::eOk;
    resbuf* chain = PartChain(part, es);
    if (chain) {
        const int count = ReadPartMembers(chain, mode, members, locked);
        acutRelRb(chain);
        return count;
    }
    if (es != Acad::eKeyNotFound) return 0;
    ads_name old{0, 0};
    GetOldPartSet(part, quiet, old);
    int count = 0;
    ads_name ent;
    for (long i = 0; acedSSName(old, i, ent) == RTNORM; ++i) count += AddMember(ent, mode, members, locked);
    acedSSFree(old);
    return count;
}

void StartEmpty(ads_name ss) {
    acedSSFree(ss);
    ss[0] = ss[1] = 0;
    acedSSAdd(nullptr, nullptr, ss);
}

bool HasMembers(const ads_name ss) {
    long n = 0;
    return acedSSLength(ss, &n) == RTNORM && n > 0;
}

}  // namespace

int CreatePartFromIds(const wchar_t* part, const AcDbObjectIdArray& ids) {
    const int exists = OpenStore(part);
    if (exists) return exists > 0;
    return CreatePartFromChain(part, ChainFromIds(ids));
}

int MakePartFromSet(const wchar_t* part, const ads_name ss) {
    AcDbObjectIdArray ids;
    if (!SetToIdArray(ss, ids) || ids.isEmpty()) return 0;
    return CreatePartFromIds(part, ids);
}

int MakePartFromEntsAfter(const wchar_t* part, const ads_name marker) {
    AcDbObjectIdArray ids;
    if (!CollectEntsAfter(marker, ids)) return 0;
    return CreatePartFromIds(part, ids);
}

int AddIdsToPart(const wchar_t* part, const AcDbObjectIdArray& ids, short migrate) {
    const int exists = OpenStore(part);
    if (exists < 0) return 0;
    if (!exists) {
        if (!migrate) return CreatePartFromIds(part, ids);
        ads_name old{0, 0};
        GetOldPartSet(part, 0, old);
        const bool found = HasMembers(old);
        acedSSFree(old);
        if (!found) return CreatePartFromIds(part, ids);
    }
    Acad::ErrorStatus es = Acad::eOk;
    AcDbXrecord* xrecord = OpenPart(part, AcDb::kForWrite, es);
    if (!xrecord) {
        Failed(L"AcDbDictionary::getAt", es);
        return 0;
    }
    resbuf* chain = nullptr;
    es = xrecord->rbChain(&chain);
    if (es != Acad::eOk || !chain) {
        Failed(L"AcDbXrecord::rbChain", es);
        xrecord->close();
        acutRelRb(chain);
        return 0;
    }
    InsertPartMembers(chain, ids);
    es = xrecord->setFromRbChain(*chain);
    xrecord->close();
    acutRelRb(chain);
    // A list that was not written is no success: the caller then records the members elsewhere.
    if (es != Acad::eOk) Failed(L"AcDbXrecord::setFromRbChain", es);
    return es == Acad::eOk;
}

int AddSetToPart(const wchar_t* part, const ads_name ss, short migrate) {
    AcDbObjectIdArray ids;
    if (!SetToIdArray(ss, ids)) return 0;
    return AddIdsToPart(part, ids, migrate);
}

int AddEntsAfterToPart(const wchar_t* part, const ads_name marker, short migrate) {
    AcDbObjectIdArray ids;
    if (!CollectEntsAfter(marker, ids)) return 0;
    return AddIdsToPart(part, ids, migrate);
}

int AddEntsAfterToPartAndSet(const wchar_t* part, const ads_name marker, short migrate, ads_name ss) {
    AcDbObjectIdArray ids;
    if (!CollectEntsAfter(marker, ids)) return 0;
    const int result = AddIdsToPart(part, ids, migrate);
    for (int i = 0; i < ids.length(); ++i) {
        ads_name ent;
        if (acdbGetAdsName(ent, ids[i]) != Acad::eOk) continue;
        long n = 0;
        if (acedSSLength(ss, &n) == RTNORM)
            acedSSAdd(ent, ss, ss);
        else
            acedSSAdd(ent, nullptr, ss);
    }
    return result;
}

int SetPartFromSet(const wchar_t* part, const ads_name ss) {
    if (OpenStore(part) < 0) return 0;
    resbuf* tail = nullptr;
    resbuf* chain = OpenChain(&tail);
    bool ok = chain != nullptr;
    ads_name ent;
    for (long i = 0; ok && acedSSName(ss, i, ent) == RTNORM; ++i) ok = AppendMember(&tail, ent);
    if (!ok || !CloseChain(&tail)) {
        acutRelRb(chain);
        ERR_AT(ERR_FATAL, L"Low memory");
        return 0;
    }
    const int result = WritePart(part, chain);
    acutRelRb(chain);
    return result;
}

int MakePartFromHandles(const wchar_t* part, const grow_array* handles) {
    resbuf* tail = nullptr;
    resbuf* chain = OpenChain(&tail);
    bool ok = chain != nullptr;
    const auto* items = static_cast<const wchar_t(*)[kHandleItemSize]>(handles->data);
    for (int i = 0; ok && i < handles->count; ++i) {
        ads_name ent;
        if (acdbHandEnt(items[i], ent) == RTNORM) ok = AppendMember(&tail, ent);
    }
    if (!ok || !CloseChain(&tail)) {
        acutRelRb(chain);
        ERR_AT(ERR_FATAL, L"Low memory");
        return 0;
    }
    return CreatePartFromChain(part, chain);
}

int MakePartFromEnames(const wchar_t* part, const grow_array* names) {
    resbuf* tail = nullptr;
    resbuf* chain = OpenChain(&tail);
    bool ok = chain != nullptr;
    const auto* items = static_cast<const ads_name*>(names->data);
    for (int i = 0; ok && i < names->count; ++i) {
        AcDbObjectId id;
        ads_name ent;
        if (acdbGetObjectId(id, items[i]) == Acad::eOk && acdbGetAdsName(ent, id) == Acad::eOk)
            ok = AppendMember(&tail, ent);
    }
    if (!ok || !CloseChain(&tail)) {
        acutRelRb(chain);
        ERR_AT(ERR_FATAL, L"Low memory");
        return 0;
    }
    return CreatePartFromChain(part, chain);
}

int PartExists(const wchar_t* part) {
    AcDbDictionary* store = Store(AcDb::kForRead, true);
    if (!store) return 0;
    const bool found = store->has(part);
    store->close();
    return found;
}

int GetPartSet(const wchar_t* part, int mode, ads_name ss) {
    StartEmpty(ss);
    ads_name locked{0, 0};
    StartEmpty(locked);
    const int count = AddPartMembers(part, mode, 0, ss, locked);
    acedSSFree(locked);
    PrintLockedCount(count);
    return count + 1;
}

int GetPartSetForRead(const wchar_t* part, ads_name ss) { return GetPartSet(part, AcDb::kForRead, ss); }
int GetPartSetForWrite(const wchar_t* part, ads_name ss) { return GetPartSet(part, AcDb::kForWrite, ss); }

int SplitSetByParts(const ads_name input, ads_name parts, ads_name lone) {
    StartEmpty(parts);
    StartEmpty(lone);
    ads_name locked{0, 0};
    StartEmpty(locked);
    int result = 1;
    int count = 0;
    ads_name ent;
    for (long i = 0; acedSSName(input, i, ent) == RTNORM; ++i) {
        if (acedSSMemb(ent, parts) == RTNORM || acedSSMemb(ent, lone) == RTNORM) continue;
        AcDbObjectId id;
        AcDbEntity* entity = nullptr;
        Acad::ErrorStatus es = acdbGetObjectId(id, ent);
        if (es == Acad::eOk) es = acdbOpenObject(entity, id, AcDb::kForRead);
        if (es != Acad::eOk) {
            Failed(L"AcDbEntity::acdbOpenObject", es);
            result = 0;
            break;
        }
        if (IsSubEntity(entity)) {
            entity->close();
            continue;
        }
        resbuf* xdata = entity->xData();
        entity->close();
        const resbuf* app = xdata;
        while (app && !(app->restype == 1001 && app->resval.rstring && app->resval.rstring[0] == L'$'))
            app = app->rbnext;
        if (app)
            count += AddPartMembers(app->resval.rstring, AcDb::kForWrite, i != 0, parts, locked);
        else
            acedSSAdd(ent, lone, lone);
        acutRelRb(xdata);
    }
    acedSSFree(locked);
    PrintLockedCount(count);
    return result;
}

int GetOldPartSet(const wchar_t* part, short quiet, ads_name ss) {
    acedSSFree(ss);
    ss[0] = ss[1] = 0;
    grow_array list{0, 0, 5, nullptr};
    // A part already in the dictionary has no older members.
    if (PartExists(part) || ReadHandleListItems(part, &list) == 1)
        ExpandHandleRuns(&list, ss);
    else
        SsgetByApp(part, quiet, ss);
    ArrayFree(&list);
    if (HasMembers(ss)) SetPartFromSet(part, ss);
    return 1;
}

void SsgetByApp(const wchar_t* app, short quiet, ads_name ss) {
    ss[0] = ss[1] = 0;
    if (!quiet) acutPrintf(L"%s\n", JGetMessage(1, 2, 805));
    resbuf* tail = nullptr;
    resbuf* filter = adsx_buildlist(&tail, -3, 1001, app, kBuildListEnd);
    if (!filter) {
        ERR_AT(ERR_FATAL, L"Low memory");
        return;
    }
    if (acedSSGet(L"_X", nullptr, nullptr, filter, ss) != RTNORM) ss[0] = ss[1] = 0;
    acutRelRb(filter);
}

void PrintLockedCount(int n) {
    if (n <= 0) return;
    if (n == 1)
        acutPrintf(L"\n%s\n", JGetMessage(1, 3, 598));
    else
        acutPrintf(L"\n%d%s\n", n, JGetMessage(1, 3, 599));
}

int InsertPartMembers(resbuf* chain, const AcDbObjectIdArray& ids) {
    if (!chain) return 1;
    resbuf* tail = chain;  // the members go after this item
    while (tail->rbnext && !IsItem(tail->rbnext, 102, L"}")) tail = tail->rbnext;
    resbuf* closing = tail->rbnext;
    tail->rbnext = nullptr;
    for (int i = 0; i < ids.length(); ++i) {
        ads_name ent;
        if (acdbGetAdsName(ent, ids[i]) == Acad::eOk && !AppendMember(&tail, ent)) break;
    }
    if (closing)
        tail->rbnext = closing;
    else
        CloseChain(&tail);
    return 1;
}

int ReadPartMembers(const resbuf* chain, int mode, ads_name members, ads_name locked) {
    const resbuf* rb = chain;
    while (rb && !IsItem(rb, 102, kOpening)) rb = rb->rbnext;
    int count = 0;
    for (; rb; rb = rb->rbnext)
        if (rb->restype == 330 || rb->restype == 340) count += AddMember(rb->resval.rlname, mode, members, locked);
    return count;
}

int ReadPartHandles(const wchar_t* part, grow_array* handles) {
    Acad::ErrorStatus es = Acad::eOk;
    resbuf* chain = PartChain(part, es);
    if (!chain) return 0;
    const resbuf* rb = chain;
    while (rb && !IsItem(rb, 102, kOpening)) rb = rb->rbnext;
    for (; rb; rb = rb->rbnext) {
        if (rb->restype != 330 && rb->restype != 340) continue;
        wchar_t item[kHandleItemSize] = {};
        if (adsx_enthandle(rb->resval.rlname, item, kHandleItemSize) == RTNORM && item[0]) {
            if (handles->grow <= 0) handles->grow = 5;
            ArrayAdd(handles, sizeof item, item);
        }
    }
    acutRelRb(chain);
    return 1;
}

int RemovePart(const wchar_t* part) {
    AcDbDictionary* store = Store(AcDb::kForWrite, true);
    if (!store) return 0;
    const Acad::ErrorStatus es = store->remove(part);
    store->close();
    return es == Acad::eOk;
}
