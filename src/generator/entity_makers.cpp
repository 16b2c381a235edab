// Entity makers of the generator: group lists handed to the host's acdbEntMake.
#include "generator/entity_makers.h"

#include <vector>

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

}  // namespace

int EntMakePoint(const std::wstring& layer, int colour, const double point[3], const double* extrusion) {
    resbuf* tail;
    resbuf* list = Begin(L"POINT", layer, colour, &tail);
    if (list) adsx_buildlist(&tail, 10, point, kBuildListEnd);
    if (list && extrusion && !(extrusion[0] == 0 && extrusion[1] == 0 && extrusion[2] == 1))
        adsx_buildlist(&tail, 210, extrusion, kBuildListEnd);
    MakeAndRelease(list, L"POINT");
    return 1;
}

int EntMakeLine(const std::wstring& layer, const std::wstring& linetype, int colour, const double start[3],
                const double end[3]) {
    resbuf* tail;
    resbuf* list = Begin(L"LINE", layer, colour, &tail);
    if (list && !linetype.empty()) adsx_buildlist(&tail, 6, linetype.c_str(), kBuildListEnd);
    if (list) adsx_buildlist(&tail, 10, start, 11, end, kBuildListEnd);
    MakeAndRelease(list, L"LINE");
    return 1;
}

int EntMakePolyline(const std::wstring& layer, int colour, int flags, double start_width, double end_width,
                    const double* extrusion, const double* matrix, int count, const double* points) {
    if (count < 2) return 1;
    std::vector<double> copy(points, points + 3 * count);
    if (!(flags & 1) && matrix) GeoTransformPoints(count, copy.data(), copy.data(), matrix);
    resbuf* tail;
    resbuf* list = Begin(L"POLYLINE", layer, colour, &tail);
    if (list && start_width != 0 && end_width != 0)
        adsx_buildlist(&tail, 40, start_width, 41, end_width, kBuildListEnd);
    const double elevation[3] = {0, 0, (flags & 1) ? 0 : copy[2]};
    if (list) adsx_buildlist(&tail, 66, 1, 10, elevation, 70, flags, kBuildListEnd);
    if (list && extrusion) adsx_buildlist(&tail, 210, extrusion, kBuildListEnd);
    MakeAndRelease(list, L"POLYLINE");
    for (int i = 0; i < count; ++i) {
        list = Begin(L"VERTEX", layer, -1, &tail);
        if (list) adsx_buildlist(&tail, 10, &copy[3 * i], kBuildListEnd);
        if (list && flags > 7) adsx_buildlist(&tail, 70, 32, kBuildListEnd);
        MakeAndRelease(list, L"VERTEX");
    }
    MakeAndRelease(Begin(L"SEQEND", layer, -1, &tail), L"SEQEND");
    return 1;
}
