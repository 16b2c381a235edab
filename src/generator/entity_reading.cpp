// Reading 3DFACEs and polylines, and arcs of bulges.
#include "generator/entity_reading.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "generator/gen_messages.h"
#include "generator/geometry.h"
#include "support/result_buffers.h"
#include "support/vector_math.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The entity's data when its type is the one named; null otherwise.
resbuf* DataOfType(const ads_name ent, const wchar_t* type) {
    resbuf* data = acdbEntGet(ent);
    const resbuf* item = adsx_assoc(data, 0);
    if (item && item->resval.rstring && std::wcscmp(item->resval.rstring, type) == 0) return data;
    acutRelRb(data);
    return nullptr;
}

void CopyPoint(const resbuf* data, short code, double out[3]) {
    const resbuf* item = adsx_assoc(const_cast<resbuf*>(data), code);
    for (int i = 0; i < 3; ++i) out[i] = item ? item->resval.rpoint[i] : 0;
}

double RealOf(const resbuf* data, short code) {
    const resbuf* item = adsx_assoc(const_cast<resbuf*>(data), code);
    return item ? item->resval.rreal : 0;
}

}  // namespace

int Read3DFace(const ads_name ent, std::wstring& layer, int* colour, double corners[4][3]) {
    resbuf* data = DataOfType(ent, L"3DFACE");
    if (!data) return 0;
    const resbuf* item = adsx_assoc(data, 8);
    layer = item && item->resval.rstring ? item->resval.rstring : L"";
    for (short i = 0; i < 4; ++i) CopyPoint(data, static_cast<short>(10 + i), corners[i]);
    item = adsx_assoc(data, 62);
    *colour = item ? item->resval.rint : -1;
    acutRelRb(data);
    return 1;
}

int FaceNormal(const ads_name ent, double normal[3]) {
    std::wstring layer;
    int colour;
    double c[4][3];
    if (!Read3DFace(ent, layer, &colour, c)) return 0;
    for (int i = 0; i < 4; ++i) {
        double a[3], b[3];
        VecSub(c[(i + 1) % 4], c[i], a);
        VecSub(c[(i + 2) % 4], c[(i + 1) % 4], b);
        GeoVecCross(a, b, normal);
        if (GeoVecLength(normal) > kGeoTol) return 1;
    }
    return 0;
}

int ReadPolylineVertices(const ads_name polyline, double* points, double* bulges, int count, int* flat,
                         double elevation, double* extrusion) {
    if (extrusion) {
        resbuf* data = acdbEntGet(polyline);
        if (const resbuf* item = adsx_assoc(data, 210)) {
            std::memcpy(extrusion, item->resval.rpoint, 3 * sizeof(double));
            if (!(extrusion[0] == 0 && extrusion[1] == 0 && extrusion[2] == 1)) *flat = 0;
        }
        acutRelRb(data);
    }
    ads_name ent = {polyline[0], polyline[1]};
    int read = 0;
    while (read < count && acdbEntNext(ent, ent) == RTNORM) {
        resbuf* vertex = DataOfType(ent, L"VERTEX");
        if (!vertex) break;
        CopyPoint(vertex, 10, &points[3 * read]);
        if (*flat) points[3 * read + 2] = elevation;
        if (bulges) bulges[read] = RealOf(vertex, 42);
        acutRelRb(vertex);
        ++read;
    }
    return read;
}

int CountPolylineVertices(const ads_name polyline, int* arc_steps, int* point_total) {
    resbuf surftab{};
    const int tab = acedGetVar(L"SURFTAB1", &surftab) == RTNORM && surftab.restype == RTSHORT ? surftab.resval.rint : 0;
    *arc_steps = std::max(tab - 1, 3);
    *point_total = 0;
    resbuf* data = DataOfType(polyline, L"POLYLINE");
    if (!data) return GenMessageFail(MSG_CANNOT_READ, L"");
    acutRelRb(data);
    ads_name ent = {polyline[0], polyline[1]};
    int vertices = 0, total = 0;
    while (true) {
        if (acdbEntNext(ent, ent) != RTNORM) return GenMessageFail(MSG_CANNOT_READ, L"");
        if (resbuf* end = DataOfType(ent, L"SEQEND")) {
            acutRelRb(end);
            break;
        }
        resbuf* vertex = DataOfType(ent, L"VERTEX");
        if (!vertex) return GenMessageFail(MSG_CANNOT_READ, L"");
        ++vertices;
        total += 1 + (RealOf(vertex, 42) != 0 ? *arc_steps : 0);
        acutRelRb(vertex);
    }
    *point_total = total;
    return vertices;
}

int ReadPolylinePoints(const ads_name polyline, std::vector<double>& points, int* count) {
    int arc_steps, total;
    *count = 0;
    const int vertices = CountPolylineVertices(polyline, &arc_steps, &total);
    if (vertices == 0) return 0;
    std::unique_ptr<double[]> read(new (std::nothrow) double[3 * static_cast<std::size_t>(vertices)]);
    std::unique_ptr<double[]> bulges(new (std::nothrow) double[static_cast<std::size_t>(vertices)]);
    if (!read || !bulges) return GenMessageFail(MSG_NO_MEMORY, L"");
    int flat = 0;
    *count = ReadPolylineVertices(polyline, read.get(), bulges.get(), vertices, &flat, 0, nullptr);
    points.assign(read.get(), read.get() + 3 * static_cast<std::size_t>(*count));
    return 1;
}

int ArcFromBulge(const double p0[3], const double p1[3], double bulge, double* radius, double centre[3]) {
    if (GeoPointDistance(p0, p1) < kGeoTol || bulge == 0) return 0;
    double angle = 4 * std::atan(bulge);
    if (angle > kPi) angle -= 2 * kPi;
    if (angle < -kPi) angle += 2 * kPi;
    const double half = std::fabs(angle) / 2;
    *radius = GeoPointDistance(p0, p1) / 2 / std::sin(half);
    const double turn = kPi / 2 - half;
    acutPolar(p0, GeoPlanAngle(p0, p1) + (angle > 0 ? turn : -turn), *radius, centre);
    return 1;
}

int BulgeFromArc(const double start[3], const double end[3], const double centre[3], double* bulge) {
    double sweep = GeoNormalizeAngle(GeoPlanAngle(centre, end) - GeoPlanAngle(centre, start));
    if (*bulge < 0) sweep -= 2 * kPi;
    *bulge = std::tan(sweep / 4);
    return 1;
}

int ArcInnerPoints(const double p0[3], const double p1[3], double bulge, int n, double* points) {
    double radius, centre[3];
    if (!ArcFromBulge(p0, p1, bulge, &radius, centre)) return 0;
    const double start = GeoPlanAngle(centre, p0), step = 4 * std::atan(bulge) / (n + 1);
    for (int i = 0; i < n; ++i) acutPolar(centre, start + (i + 1) * step, radius, &points[3 * i]);
    return 1;
}
