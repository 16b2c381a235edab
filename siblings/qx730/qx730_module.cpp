// qx730.arx: divides a wall's plan line and face around a hole, and merges a wall's faces again when the hole goes.
// (qx730_DIVIDE_2dline line p1 p2) and (qx730_DIVIDE_3dface face start-low start-high end-high end-low), points in
// WCS, replace the member by its pieces; (qx730_OPTIMAL_faces set 1) merges the faces of the set into as few as
// possible and makes the face that covers the last one of the set last. New pieces keep the member's layer, colour
// and xdata, and join the parts the member belongs to.
#include <array>
#include <cwchar>
#include <string>
#include <vector>

#include "ads.h"
#include "object_api.h"
#include "qx730/face_division.h"

namespace {

using namespace qx::qx730;

constexpr int kResult = 1, kError = 3;  // answers of a LISP function's handler: a result, an error

Point to_point(const double* p) { return {p[0], p[1], p[2]}; }

// The entity's data with its xdata, or null.
resbuf* data_of(const ads_name ent) {
    resbuf all{nullptr, RTSTR, {}};
    all.resval.rstring = const_cast<wchar_t*>(L"*");
    return acdbEntGetX(ent, &all);
}

bool corners_of(const ads_name ent, std::array<Point, 4>& corners, int count) {
    resbuf* data = data_of(ent);
    int found = 0;
    for (const resbuf* rb = data; rb; rb = rb->rbnext) {
        const int k = rb->restype - 10;
        if (k >= 0 && k < count) {
            corners[k] = to_point(rb->resval.rpoint);
            ++found;
        }
    }
    acutRelRb(data);
    return found == count;
}

// Adds the entity to the part's member list in the named-object dictionary "QCHK_HANDLE".
void add_to_part(const wchar_t* part, const ads_name ent) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbDictionary* nod = nullptr;
    if (!db || db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk) return;
    AcDbObject* object = nullptr;
    const Acad::ErrorStatus es = nod->getAt(L"QCHK_HANDLE", object, AcDb::kForRead);
    nod->close();
    if (es != Acad::eOk) return;
    AcDbDictionary* store = AcDbDictionary::cast(object);
    AcDbObject* record = nullptr;
    if (store) store->getAt(part, record, AcDb::kForWrite);
    object->close();
    AcDbXrecord* xrecord = record ? AcDbXrecord::cast(record) : nullptr;
    resbuf* chain = nullptr;
    if (xrecord && xrecord->rbChain(&chain) == Acad::eOk && chain) {
        resbuf* tail = chain;
        while (tail->rbnext && !(tail->rbnext->restype == 102 && std::wcscmp(tail->rbnext->resval.rstring, L"}") == 0))
            tail = tail->rbnext;
        resbuf* member = acutNewRb(330);
        member->resval.rlname[0] = ent[0];
        member->resval.rlname[1] = ent[1];
        member->rbnext = tail->rbnext;
        tail->rbnext = member;
        xrecord->setFromRbChain(*chain);
    }
    acutRelRb(chain);
    if (record) record->close();
}

// A copy of the entity with the points in place of its groups 10 onward; the copy joins the entity's parts.
bool make_copy(const ads_name ent, const Point* points, int count) {
    resbuf* data = data_of(ent);
    if (!data) return false;
    resbuf head{};
    head.rbnext = data;
    std::vector<std::wstring> parts;
    bool in_xdata = false;
    for (resbuf* prev = &head; prev->rbnext;) {
        resbuf* rb = prev->rbnext;
        // The copy gets a name, a handle and an owner of its own.
        if (rb->restype == -1 || rb->restype == 5 || rb->restype == 330) {
            prev->rbnext = rb->rbnext;
            rb->rbnext = nullptr;
            acutRelRb(rb);
            continue;
        }
        const int k = rb->restype - 10;
        if (!in_xdata && k >= 0 && k < count)
            for (int c = 0; c < 3; ++c) rb->resval.rpoint[c] = points[k][c];
        in_xdata = in_xdata || rb->restype == -3;
        if (rb->restype == 1001 && rb->resval.rstring[0] == L'$') parts.emplace_back(rb->resval.rstring);
        prev = rb;
    }
    const bool made = acdbEntMake(head.rbnext) == RTNORM;
    acutRelRb(head.rbnext);
    ads_name copy;
    if (!made || acdbEntLast(copy) != RTNORM) return false;
    for (const auto& part : parts) add_to_part(part.c_str(), copy);
    return true;
}

bool points_args(const resbuf* rb, Point* out, int count) {
    for (int i = 0; i < count; ++i, rb = rb->rbnext) {
        if (!rb || rb->restype != RT3DPOINT) return false;
        out[i] = to_point(rb->resval.rpoint);
    }
    return true;
}

int answer_nil() {
    acedRetNil();
    return kResult;
}

int bad_arguments(const wchar_t* function) {
    acutPrintf(L"\n; error: %ls: bad arguments", function);
    return kError;
}

int divide_2dline() {
    const resbuf* args = acedGetArgs();
    Point at[2];
    if (!args || args->restype != RTENAME || !points_args(args->rbnext, at, 2))
        return bad_arguments(L"qx730_DIVIDE_2dline");
    std::array<Point, 4> line{};
    if (!corners_of(args->resval.rlname, line, 2)) return answer_nil();
    const auto pieces = divide_line(line[0], line[1], at[0], at[1]);
    if (pieces.size() == 1 && pieces[0][0] == line[0] && pieces[0][1] == line[1]) return answer_nil();
    for (const auto& piece : pieces) make_copy(args->resval.rlname, piece.data(), 2);
    acdbEntDel(args->resval.rlname);
    acedRetT();
    return kResult;
}

int divide_3dface() {
    const resbuf* args = acedGetArgs();
    Point at[4];
    if (!args || args->restype != RTENAME || !points_args(args->rbnext, at, 4))
        return bad_arguments(L"qx730_DIVIDE_3dface");
    std::array<Point, 4> corners{};
    Quad face;
    if (!corners_of(args->resval.rlname, corners, 4) || !to_wall_quad(corners, face)) return answer_nil();
    const auto pieces = divide_face(face, at[0], at[1], at[2], at[3]);
    if (pieces.size() == 1 && pieces[0].p == face.p) return answer_nil();
    for (const auto& piece : pieces) make_copy(args->resval.rlname, piece.p.data(), 4);
    acdbEntDel(args->resval.rlname);
    acedRetT();
    return kResult;
}

int optimal_faces() {
    const resbuf* args = acedGetArgs();
    if (!args || args->restype != RTPICKS) return bad_arguments(L"qx730_OPTIMAL_faces");
    long n = 0;
    acedSSLength(args->resval.rlname, &n);
    std::vector<std::array<std::int64_t, 2>> names;
    std::vector<Quad> faces;
    for (long i = 0; i < n; ++i) {
        ads_name ent;
        std::array<Point, 4> corners{};
        Quad face;
        if (acedSSName(args->resval.rlname, i, ent) != RTNORM || !corners_of(ent, corners, 4) ||
            !to_wall_quad(corners, face))
            continue;
        resbuf* data = data_of(ent);
        const bool is_face = data && data->rbnext && data->rbnext->restype == 0 &&
                             std::wcscmp(data->rbnext->resval.rstring, L"3DFACE") == 0;
        acutRelRb(data);
        if (!is_face) continue;
        names.push_back({ent[0], ent[1]});
        faces.push_back(face);
    }
    auto merged = merge_faces(faces);
    // The face covering the last one of the set is made last.
    const int last = static_cast<int>(faces.size()) - 1;
    for (std::size_t i = 0; i + 1 < merged.size(); ++i) {
        for (int source : merged[i].sources)
            if (source == last) std::swap(merged[i], merged.back());
    }
    for (const Merged& m : merged) {
        const bool covers_last = !m.sources.empty() && &m == &merged.back() && last >= 0;
        if (m.sources.size() < 2 && !covers_last) continue;
        // The merged face takes the properties of a wall piece rather than of the hidden face over the hole.
        int model = m.sources[0];
        for (int source : m.sources)
            if (source != last) {
                model = source;
                break;
            }
        ads_name first{names[model][0], names[model][1]};
        if (!make_copy(first, m.face.p.data(), 4)) continue;
        for (int source : m.sources) {
            ads_name ent{names[source][0], names[source][1]};
            acdbEntDel(ent);
        }
    }
    acedRetT();
    return kResult;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* packet) {
    switch (msg) {
        case AcRx::kInitAppMsg:
            acrxUnlockApplication(packet);
            acrxRegisterAppMDIAware(packet);
            break;
        case AcRx::kLoadDwgMsg:
            acedDefun(L"qx730_DIVIDE_2dline", 0);
            acedRegFunc(divide_2dline, 0);
            acedDefun(L"qx730_DIVIDE_3dface", 1);
            acedRegFunc(divide_3dface, 1);
            acedDefun(L"qx730_OPTIMAL_faces", 2);
            acedRegFunc(optimal_faces, 2);
            break;
        default:
            break;
    }
    return AcRx::kRetOK;
}
