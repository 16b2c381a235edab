// Entity makers of the generator: group lists handed to the host's acdbEntMake.
#include "generator/entity_makers.h"

#include <algorithm>
#include <cwchar>
#include <memory>
#include <new>

#include "ads.h"
#include "generator/geometry.h"
#include "support/result_buffers.h"

namespace {

// Makes the entity of a group list and releases the list.
void MakeAndRelease(resbuf* list, const wchar_t* type) {
    if (!list || acdbEntMake(list) != RTNORM) acutPrintf(L"\nError in creation %s entity\n", type);
    acutRelRb(list);
}

// The list of a type and layer, with the colour when it is 0 or more; *tail is its last item.
resbuf* Begin(const wchar_t* type, const std::wstring& layer, int colour, resbuf** tail) {
    *tail = nullptr;
    resbuf* list = adsx_buildlist(tail, 0, type, 8, layer.c_str(), kBuildListEnd);
    if (list && colour >= 0) adsx_buildlist(tail, 62, colour, kBuildListEnd);
    return list;
}

// Appends the extended data to a list; a list that cannot take it is released and null answered.
resbuf* AddXdata(resbuf* list, resbuf** tail, const xdata_items& xdata) {
    if (!list || xdata.count <= 0) return list;
    if (!adsx_buildlist(tail, -3, kBuildListEnd)) {
        acutRelRb(list);
        return nullptr;
    }
    for (int i = 0; i < xdata.count; ++i) {
        const int type = xdata.types[i];
        const std::wstring text(xdata.texts[i], wcsnlen(xdata.texts[i], kXdataTextSlot));
        if (adsx_valclass(type) != VC_STRING || !adsx_buildlist(tail, type, text.c_str(), kBuildListEnd)) {
            acutRelRb(list);
            return nullptr;
        }
    }
    return list;
}

resbuf* LineList(const wchar_t* type, const std::wstring& layer, const std::wstring& linetype, int colour,
                 const double start[3], const double end[3], resbuf** tail) {
    resbuf* list = Begin(type, layer, colour, tail);
    if (list && !linetype.empty()) adsx_buildlist(tail, 6, linetype.c_str(), kBuildListEnd);
    if (list) adsx_buildlist(tail, 10, start, 11, end, kBuildListEnd);
    return list;
}

resbuf* FaceList(const std::wstring& layer, int colour, int edge_flags, const double corners[4][3], resbuf** tail) {
    resbuf* list = Begin(L"3DFACE", layer, colour, tail);
    if (list) adsx_buildlist(tail, 10, corners[0], 11, corners[1], 12, corners[2], 13, corners[3], kBuildListEnd);
    if (list && edge_flags != 0) adsx_buildlist(tail, 70, edge_flags, kBuildListEnd);
    return list;
}

// The header of a polyline up to its flags: widths only when both are given, then 66, the elevation point and 70.
resbuf* PolylineHeader(const std::wstring& layer, int colour, int flags, double start_width, double end_width,
                       double elevation, resbuf** tail) {
    resbuf* list = Begin(L"POLYLINE", layer, colour, tail);
    if (list && start_width != 0 && end_width != 0) adsx_buildlist(tail, 40, start_width, 41, end_width, kBuildListEnd);
    const double at[3] = {0, 0, elevation};
    if (list) adsx_buildlist(tail, 66, 1, 10, at, 70, flags, kBuildListEnd);
    return list;
}

// One VERTEX a point (3D vertices for flags above 7), then the SEQEND.
void VerticesAndEnd(const std::wstring& layer, int flags, int count, const double* points) {
    resbuf* tail;
    for (int i = 0; i < count; ++i) {
        resbuf* list = Begin(L"VERTEX", layer, -1, &tail);
        if (list) adsx_buildlist(&tail, 10, &points[3 * i], kBuildListEnd);
        if (list && flags > 7) adsx_buildlist(&tail, 70, 32, kBuildListEnd);
        MakeAndRelease(list, L"VERTEX");
    }
    MakeAndRelease(Begin(L"SEQEND", layer, -1, &tail), L"SEQEND");
}

bool IsUp(const double* v) { return v[0] == 0 && v[1] == 0 && v[2] == 1; }

}  // namespace

int EntMakePoint(const std::wstring& layer, int colour, const double point[3], const double* extrusion) {
    resbuf* tail;
    resbuf* list = Begin(L"POINT", layer, colour, &tail);
    if (list) adsx_buildlist(&tail, 10, point, kBuildListEnd);
    if (list && extrusion && !IsUp(extrusion)) adsx_buildlist(&tail, 210, extrusion, kBuildListEnd);
    MakeAndRelease(list, L"POINT");
    return 1;
}

int EntMakePointPlain(const std::wstring& layer, int colour, const double point[3]) {
    return EntMakePoint(layer, colour, point, nullptr);
}

int EntMakeLine(const std::wstring& layer, const std::wstring& linetype, int colour, const double start[3],
                const double end[3]) {
    resbuf* tail;
    MakeAndRelease(LineList(L"LINE", layer, linetype, colour, start, end, &tail), L"LINE");
    return 1;
}

int EntMakeLineXdata(const std::wstring& layer, const std::wstring& linetype, int colour, const double start[3],
                     const double end[3], const xdata_items& xdata) {
    resbuf* tail;
    MakeAndRelease(AddXdata(LineList(L"LINE", layer, linetype, colour, start, end, &tail), &tail, xdata), L"LINE");
    return 1;
}

int EntMake3DLine(const std::wstring& layer, const std::wstring& linetype, int colour, const double start[3],
                  const double end[3]) {
    resbuf* tail;
    MakeAndRelease(LineList(L"3DLINE", layer, linetype, colour, start, end, &tail), L"3DLINE");
    return 1;
}

int EntMake3DFace(const std::wstring& layer, int colour, int edge_flags, const double corners[4][3]) {
    resbuf* tail;
    MakeAndRelease(FaceList(layer, colour, edge_flags, corners, &tail), L"3DFACE");
    return 1;
}

int EntMake3DFaceXdata(const std::wstring& layer, int colour, int edge_flags, const double corners[4][3],
                       const xdata_items& xdata) {
    resbuf* tail;
    MakeAndRelease(AddXdata(FaceList(layer, colour, edge_flags, corners, &tail), &tail, xdata), L"3DFACE");
    return 1;
}

int EntMakePolyline(const std::wstring& layer, int colour, int flags, double start_width, double end_width,
                    const double* extrusion, const double* matrix, int count, const double* points) {
    if (count < 2) return 1;
    const std::size_t size = 3 * static_cast<std::size_t>(count);
    const std::unique_ptr<double[]> copy(new (std::nothrow) double[size]);
    if (!copy) return 0;
    std::copy(points, points + size, copy.get());
    if (!(flags & 1) && matrix) GeoTransformPoints(count, copy.get(), copy.get(), matrix);
    resbuf* tail;
    resbuf* list = PolylineHeader(layer, colour, flags, start_width, end_width, (flags & 1) ? 0 : copy[2], &tail);
    if (list && extrusion) adsx_buildlist(&tail, 210, extrusion, kBuildListEnd);
    MakeAndRelease(list, L"POLYLINE");
    VerticesAndEnd(layer, flags, count, copy.get());
    return 1;
}

int EntMakePolylinePlain(const std::wstring& layer, int colour, int flags, int count, const double* points) {
    if (count < 2) return 0;
    resbuf* tail;
    MakeAndRelease(PolylineHeader(layer, colour, flags, 0, 0, 0, &tail), L"POLYLINE");
    VerticesAndEnd(layer, flags, count, points);
    return 1;
}

int EntMakePolylineXdata(const std::wstring& layer, int colour, int flags, double start_width, double end_width,
                         const double* extrusion, int count, const double* points, const xdata_items& xdata) {
    if (count < 2) return 1;
    resbuf* tail;
    resbuf* list = PolylineHeader(layer, colour, flags, start_width, end_width, 0, &tail);
    if (list && extrusion && !(flags & 8) && !IsUp(extrusion)) adsx_buildlist(&tail, 210, extrusion, kBuildListEnd);
    MakeAndRelease(AddXdata(list, &tail, xdata), L"POLYLINE");
    VerticesAndEnd(layer, flags, count, points);
    return 1;
}
