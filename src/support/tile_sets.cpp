// Tile sets of a part: its members from the part store, sorted by the kind of their layer.
#include "support/tile_sets.h"

#include <cwchar>

#include "ads.h"
#include "object_api.h"
#include "support/entity_data.h"
#include "support/err.h"
#include "support/parts.h"
#include "text_conversion.h"

namespace {

// Adds the entity when it opens for write (closed again at once) or fails only for its locked layer.
void AddWritable(ads_name ss, const ads_name ent) {
    AcDbObjectId id;
    if (acdbGetObjectId(id, ent) != Acad::eOk) return;
    AcDbObject* object = nullptr;
    const Acad::ErrorStatus es = acdbOpenAcDbObject(object, id, AcDb::kForWrite);
    if (es == Acad::eOk) object->close();
    if ((es == Acad::eOk || es == Acad::eOnLockedLayer) && acedSSMemb(ent, ss) != RTNORM) acedSSAdd(ent, ss, ss);
}

int SetOfSuffix(wchar_t suffix) {
    switch (suffix) {
        case L'2':
            return TILE_PLAN;
        case L'3':
            return TILE_FACE;
        case L'M':
            return TILE_AXIS;
        default:
            return TILE_OTHER;
    }
}

}  // namespace

int JInitTileSets(tile_sets* sets) {
    for (ads_name& ss : sets->set) {
        ss[0] = ss[1] = 0;
        if (acedSSAdd(nullptr, nullptr, ss) != RTNORM) return RTERROR;
    }
    return RTNORM;
}

int JFreeTileSets(tile_sets* sets) {
    int status = RTNORM;
    for (ads_name& ss : sets->set)
        if (acedSSFree(ss) != RTNORM) status = RTERROR;
    return status;
}

int JGetWholeTileSet(const wchar_t* part, ads_name ss) {
    acedSSFree(ss);
    ss[0] = ss[1] = 0;
    acedSSAdd(nullptr, nullptr, ss);
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbDictionary* nod = nullptr;
    if (!db || db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk) return 1;
    AcDbObject* store = nullptr;
    Acad::ErrorStatus es = nod->getAt(L"QCHK_HANDLE", store, AcDb::kForRead);
    nod->close();
    AcDbObject* entry = nullptr;
    if (es == Acad::eOk) {
        AcDbDictionary* dict = AcDbDictionary::cast(store);
        es = dict ? dict->getAt(part, entry, AcDb::kForRead) : Acad::eNotThatKindOfClass;
        store->close();
    }
    if (es == Acad::eOk) {
        AcDbXrecord* record = AcDbXrecord::cast(entry);
        resbuf* chain = nullptr;
        if (record && record->rbChain(&chain) == Acad::eOk) JAddTileIds(ss, chain);
        entry->close();
        acutRelRb(chain);
    } else if (es == Acad::eKeyNotFound) {
        ads_name old{0, 0};
        GetOldPartSet(part, 0, old);
        ads_name ent;
        for (long i = 0; acedSSName(old, i, ent) == RTNORM; ++i) AddWritable(ss, ent);
        acedSSFree(old);
    }
    return 1;
}

void JAddTileIds(ads_name ss, const resbuf* chain) {
    const resbuf* rb = chain;
    while (rb && !(rb->restype == 102 && rb->resval.rstring && lstrcmpiW(rb->resval.rstring, L"{QUAVEX_PART") == 0))
        rb = rb->rbnext;
    for (; rb; rb = rb->rbnext)
        if (rb->restype == 330 || rb->restype == 340) AddWritable(ss, rb->resval.rlname);
}

int JGetSeparateTileSet(const wchar_t* part, tile_sets* sets) {
    ads_name whole{0, 0};
    JGetWholeTileSet(part, whole);
    if (JInitTileSets(sets) != RTNORM) {
        acedSSFree(whole);
        JFreeTileSets(sets);
        ERR_AT(ERR_FATAL, L"Unable init sel. sets in 'JGetSeparateTileSet'!");
        return RTERROR;
    }
    acedSSFree(sets->set[TILE_ALL]);
    sets->set[TILE_ALL][0] = whole[0];
    sets->set[TILE_ALL][1] = whole[1];
    long count = 0;
    acedSSLength(whole, &count);
    ads_name ent;
    for (long i = 0; acedSSName(whole, i, ent) == RTNORM; ++i) {
        resbuf* data = acdbEntGet(ent);
        if (!data) continue;
        acutRelRb(data);
        const wchar_t* layer = JGetEntLayer(ent, 1);
        const int kind = std::wcslen(layer) >= 8 ? SetOfSuffix(layer[7]) : TILE_OTHER;
        acedSSAdd(ent, sets->set[kind], sets->set[kind]);
    }
    return count > 0 ? RTNORM : RTCAN;
}

int JGetEntTileSets(const ads_name ent, tile_sets* sets) {
    wchar_t part[kPartNameSize] = L"$*";
    JGetEntString(ent, part, 1000);
    if (part[0] == L'$' && part[1] != L'*') return JGetSeparateTileSet(part, sets);
    // An entity of no part: no members.
    return JInitTileSets(sets) == RTNORM ? RTCAN : RTERROR;
}
