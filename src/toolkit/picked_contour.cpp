// Contours from picked lines, arcs and polylines.
#include "toolkit/picked_contour.h"

#include <cmath>
#include <cwchar>
#include <vector>

#include "ads.h"
#include "support/err.h"
#include "support/plan_geometry.h"
#include "support/result_buffers.h"
#include "support/vector_math.h"
#include "toolkit/shared_services.h"

namespace {

// Entity types as adsx_enttype numbers them.
constexpr int kEntLine = 1, kEntArc = 3, kEntPolyline = 7, kEntVertex = 8;
// POLYLINE flags (70) and the VERTEX flag of a spline's frame point, which does not lie on the path.
constexpr int kClosed = 1, k3dPolyline = 8, kPolygonMesh = 16, kPolyfaceMesh = 64, kSplineFrame = 16;

struct polyline_vertex {
    double x, y, z;
    double bulge;
};

const double* PointOf(resbuf* data, short code) {
    const resbuf* rb = adsx_assoc(data, code);
    return rb ? rb->resval.rpoint : nullptr;
}

double RealOf(resbuf* data, short code, double missing = 0) {
    const resbuf* rb = adsx_assoc(data, code);
    return rb ? rb->resval.rreal : missing;
}

int ShortOf(resbuf* data, short code) {
    const resbuf* rb = adsx_assoc(data, code);
    return rb ? rb->resval.rint : 0;
}

// Lines, arcs and polylines in planes parallel to XY have their extrusion along Z.
bool AlongZ(resbuf* data) {
    const double* n = PointOf(data, 210);
    return !n || (std::fabs(n[0]) < system_tolerance && std::fabs(n[1]) < system_tolerance &&
                  std::fabs(n[2] - 1) < system_tolerance);
}

void Add(contour* out, const double* p, std::int32_t type) { ContourAddVertex(out, p[0], p[1], 0, type); }

int FromLine(resbuf* data, contour* out, double* elevation) {
    const double* a = PointOf(data, 10);
    const double* b = PointOf(data, 11);
    if (!a || !b || !AlongZ(data)) return -1;
    Add(out, a, kContourVertex);
    Add(out, b, kContourVertex);
    *elevation = a[2];
    return 0;
}

int FromArc(resbuf* data, contour* out, double* elevation) {
    const double* c = PointOf(data, 10);
    if (!c || !AlongZ(data)) return -1;
    const double r = RealOf(data, 40), a1 = RealOf(data, 50), a2 = RealOf(data, 51);
    const ads_point centre{c[0], c[1], 0};
    const ads_point start{c[0] + r * std::cos(a1), c[1] + r * std::sin(a1), 0};
    const ads_point end{c[0] + r * std::cos(a2), c[1] + r * std::sin(a2), 0};
    ads_point middle;
    PointOnArc(start, end, centre, 0.5, 1, middle);
    Add(out, start, kContourVertex);
    Add(out, middle, kContourArcMiddle);
    Add(out, end, kContourVertex);
    *elevation = c[2];
    return 0;
}

// The middle of the arc from p to q with the bulge: on the right of the chord for a positive (counter-clockwise)
// bulge.
void BulgeMiddle(const polyline_vertex& p, const polyline_vertex& q, ads_point middle) {
    // The sagitta is the bulge times half the chord; (dy, -dx) is the chord turned clockwise.
    const double dx = q.x - p.x, dy = q.y - p.y;
    middle[0] = (p.x + q.x) / 2 + dy * p.bulge / 2;
    middle[1] = (p.y + q.y) / 2 - dx * p.bulge / 2;
    middle[2] = 0;
}

int FromPolyline(const ads_name polyline, resbuf* data, contour* out, double* elevation, int* closed) {
    const int flags = ShortOf(data, 70);
    const double* base = PointOf(data, 10);
    if (!AlongZ(data) || (flags & (kPolygonMesh | kPolyfaceMesh))) return -1;
    std::vector<polyline_vertex> vertices;
    ads_name vertex{polyline[0], polyline[1]};
    while (acdbEntNext(vertex, vertex) == RTNORM) {
        resbuf* v = acdbEntGet(vertex);
        if (!v) return -1;
        const bool is_vertex = adsx_enttype(v) == kEntVertex;
        const double* p = PointOf(v, 10);
        if (is_vertex && p && !(ShortOf(v, 70) & kSplineFrame)) vertices.push_back({p[0], p[1], p[2], RealOf(v, 42)});
        acutRelRb(v);
        if (!is_vertex) break;
    }
    if (vertices.empty()) return -1;
    *elevation = base ? base[2] : 0;
    if (flags & k3dPolyline) {
        // A 3D polyline counts when all its vertices lie at one height.
        for (const polyline_vertex& v : vertices)
            if (std::fabs(v.z - vertices[0].z) >= system_tolerance) return -1;
        *elevation = vertices[0].z;
    }
    *closed = flags & kClosed;
    ads_point middle;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        if (i > 0 && std::fabs(vertices[i - 1].bulge) > system_tolerance) {
            BulgeMiddle(vertices[i - 1], vertices[i], middle);
            Add(out, middle, kContourArcMiddle);
        }
        const double p[2] = {vertices[i].x, vertices[i].y};
        Add(out, p, kContourVertex);
    }
    if (*closed && std::fabs(vertices.back().bulge) > system_tolerance) {
        BulgeMiddle(vertices.back(), vertices.front(), middle);
        Add(out, middle, kContourArcMiddle);
    }
    return 0;
}

}  // namespace

int ContourFromEntity(const ads_name entity, contour* out, double* elevation, int* closed, wchar_t* layer,
                      int layer_length) {
    ads_name e{entity[0], entity[1]};
    ConvertLwPolyline(e);
    resbuf* data = acdbEntGet(e);
    if (!data) {
        ERR_AT(ERR_FATAL, L"HMSG_NO_ENTITY");
        return -1;
    }
    if (layer && layer_length > 0) {
        const resbuf* name = adsx_assoc(data, 8);
        std::wcsncpy(layer, name ? name->resval.rstring : L"", layer_length - 1);
        layer[layer_length - 1] = L'\0';
    }
    *closed = 0;
    int answer = -1;
    switch (adsx_enttype(data)) {
        case kEntLine:
            answer = FromLine(data, out, elevation);
            break;
        case kEntArc:
            answer = FromArc(data, out, elevation);
            break;
        case kEntPolyline:
            answer = FromPolyline(e, data, out, elevation, closed);
            break;
        default:
            break;
    }
    acutRelRb(data);
    return answer;
}
