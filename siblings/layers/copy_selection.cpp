#include "layers/copy_selection.h"

#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "ads.h"
#include "common/result_buffer_chain.h"
#include "object_api.h"

namespace qx::layers {
namespace {

constexpr int kResult = 1, kError = 3;

int fail(const wchar_t* message) {
    acutPrintf(L"\n; error: qccopy_ss: %ls", message);
    return kError;
}

resbuf* new_item(short type) {
    auto* rb = static_cast<resbuf*>(std::calloc(1, sizeof(resbuf)));
    rb->restype = type;
    return rb;
}

std::wstring entity_type(const resbuf* list) {
    for (const resbuf* rb = list; rb; rb = rb->rbnext)
        if (rb->restype == 0) return rb->resval.rstring;
    return L"";
}

// Kinds whose groups 10 to 13 are positions, which the displacement moves.
bool has_positions(const std::wstring& type) {
    for (const wchar_t* t : {L"LINE", L"POINT", L"3DFACE", L"SOLID", L"TEXT", L"CIRCLE", L"ARC", L"INSERT", L"VERTEX",
                             L"ATTRIB", L"LWPOLYLINE"})
        if (type == t) return true;
    return false;
}

// Moves the positions and, when a part name is given, renames the list's part application to it.
void prepare_copy(resbuf* list, const ads_point displacement, const std::wstring& part) {
    const bool move = has_positions(entity_type(list));
    bool in_xdata = false;
    for (resbuf* rb = list; rb; rb = rb->rbnext) {
        if (rb->restype == -3) in_xdata = true;
        if (!in_xdata && move && rb->restype >= 10 && rb->restype <= 13)
            for (int i = 0; i < 3; ++i) rb->resval.rpoint[i] += displacement[i];
        if (in_xdata && !part.empty() && rb->restype == 1001 && rb->resval.rstring[0] == L'$') {
            std::free(rb->resval.rstring);
            rb->resval.rstring = wcsdup(part.c_str());
        }
    }
}

// Takes the part application's xdata (its 1001 group and the items up to the next application) out of the list.
RbChain take_part_xdata(resbuf* list) {
    resbuf* marker = list;
    while (marker && marker->restype != -3) marker = marker->rbnext;
    for (resbuf* before = marker; before && before->rbnext; before = before->rbnext) {
        resbuf* first = before->rbnext;
        if (first->restype != 1001 || first->resval.rstring[0] != L'$') continue;
        resbuf* last = first;
        while (last->rbnext && last->rbnext->restype != 1001) last = last->rbnext;
        before->rbnext = last->rbnext;
        last->rbnext = nullptr;
        // An xdata marker with nothing left after it goes too.
        if (!marker->rbnext) {
            resbuf* prev = list;
            while (prev->rbnext != marker) prev = prev->rbnext;
            prev->rbnext = nullptr;
            acutRelRb(marker);
        }
        return RbChain(first);
    }
    return RbChain(nullptr);
}

std::wstring handle_of(const ads_name ent) {
    RbChain list(acdbEntGet(ent));
    for (const resbuf* rb = list.get(); rb; rb = rb->rbnext)
        if (rb->restype == 5) return rb->resval.rstring;
    return L"";
}

resbuf* entity_list(const ads_name ent) {
    resbuf all{nullptr, RTSTR, {}};
    all.resval.rstring = const_cast<ACHAR*>(L"*");
    return acdbEntGetX(ent, &all);
}

// Copies an entity, and the vertices or attributes that follow a POLYLINE or an INSERT up to its SEQEND. The first
// copy of a part member names the new part (part is empty until then): "$" and the copy's handle.
bool copy_entity(const ads_name ent, const ads_point displacement, std::wstring& part, ads_name made) {
    RbChain list(entity_list(ent));
    if (!list) return false;
    RbChain part_xdata(part.empty() ? take_part_xdata(list.get()) : RbChain(nullptr));
    prepare_copy(list.get(), displacement, part);
    if (acdbEntMake(list.get()) != RTNORM) return false;
    const std::wstring type = entity_type(list.get());
    if (type == L"POLYLINE" || type == L"INSERT") {
        ads_name sub{ent[0], ent[1]};
        while (acdbEntNext(sub, sub) == RTNORM) {
            RbChain item(entity_list(sub));
            const std::wstring t = item ? entity_type(item.get()) : L"";
            if (t != L"VERTEX" && t != L"ATTRIB" && t != L"SEQEND") break;  // an INSERT without attributes
            prepare_copy(item.get(), displacement, part);
            if (acdbEntMake(item.get()) != RTNORM) return false;
            if (t == L"SEQEND") break;
        }
    }
    if (acdbEntLast(made) != RTNORM) return false;
    if (!part_xdata) return true;
    part = L"$" + handle_of(made);
    acdbRegApp(part.c_str());
    std::free(part_xdata->resval.rstring);
    part_xdata->resval.rstring = wcsdup(part.c_str());
    resbuf* name = new_item(-1);
    name->resval.rlname[0] = made[0];
    name->resval.rlname[1] = made[1];
    name->rbnext = new_item(-3);
    name->rbnext->rbnext = part_xdata.release();
    RbChain change(name);
    return acdbEntMod(change.get()) == RTNORM;
}

// The part's entry in the store "QCHK_HANDLE" of the named-object dictionary: an xrecord listing its members
// between 102 groups.
bool store_part(const std::wstring& part, const ads_name copies) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbDictionary* nod = nullptr;
    if (!db || db->getNamedObjectsDictionary(nod, AcDb::kForWrite) != Acad::eOk) return false;
    AcDbObject* found = nullptr;
    AcDbDictionary* store = nullptr;
    if (nod->getAt(L"QCHK_HANDLE", found, AcDb::kForWrite) == Acad::eOk) {
        store = AcDbDictionary::cast(found);
        if (!store) found->close();
    } else {
        store = new AcDbDictionary;
        AcDbObjectId id;
        if (nod->setAt(L"QCHK_HANDLE", store, id) != Acad::eOk) {
            delete store;
            store = nullptr;
        }
    }
    nod->close();
    if (!store) return false;

    RbChain items(acutBuildList(102, L"{QUAVEX_PART", 0));
    resbuf* tail = items.get();
    long count = 0;
    acedSSLength(copies, &count);
    for (long i = 0; i < count; ++i) {
        tail->rbnext = new_item(330);
        tail = tail->rbnext;
        acedSSName(copies, i, tail->resval.rlname);
    }
    tail->rbnext = new_item(102);
    tail->rbnext->resval.rstring = wcsdup(L"}");
    auto* record = new AcDbXrecord;
    AcDbObjectId id;
    bool stored = record->setFromRbChain(*items) == Acad::eOk && store->setAt(part.c_str(), record, id) == Acad::eOk;
    if (stored)
        record->close();
    else
        delete record;
    store->close();
    return stored;
}

}  // namespace

int qccopy_ss() {
    const resbuf* args = acedGetArgs();
    if (!args || args->restype != RTPICKS || !args->rbnext ||
        (args->rbnext->restype != RT3DPOINT && args->rbnext->restype != RTPOINT) || args->rbnext->rbnext)
        return fail(L"a selection set and a displacement are needed");
    ads_point displacement{args->rbnext->resval.rpoint[0], args->rbnext->resval.rpoint[1],
                           args->rbnext->restype == RT3DPOINT ? args->rbnext->resval.rpoint[2] : 0.0};
    long count = 0;
    if (acedSSLength(args->resval.rlname, &count) != RTNORM || count == 0) return fail(L"nothing to copy");

    std::wstring part;
    ads_name copies;
    if (acedSSAdd(nullptr, nullptr, copies) != RTNORM) return fail(L"no selection set is free");
    for (long i = 0; i < count; ++i) {
        ads_name ent, made;
        acedSSName(args->resval.rlname, i, ent);
        if (!copy_entity(ent, displacement, part, made) || acedSSAdd(made, copies, copies) != RTNORM) {
            acedSSFree(copies);
            return fail(L"an entity cannot be copied");
        }
    }
    if (!part.empty() && !store_part(part, copies))
        acutPrintf(L"\nqccopy_ss: the part %ls is not stored.", part.c_str());
    acedRetName(copies, RTPICKS);
    return kResult;
}

}  // namespace qx::layers
