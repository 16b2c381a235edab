// Decomposition of entities into point, line and face records.
#include "generator/decomposition.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <vector>

#include "generator/gen_messages.h"
#include "generator/generator.h"
#include "generator/generator_state.h"
#include "generator/geometry.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// A tessellation is never finer than this many segments.
constexpr std::int64_t kSegmentLimit = 100000;

// Vertex flags of old-style polylines.
enum : std::int32_t {
    VERTEX_SPLINE_FRAME = 16,
    VERTEX_MESH = 64,
    VERTEX_FACE_RECORD = 128,
    POLYLINE_3D_KINDS = 8 | 16 | 64,  // 3D polyline, polygon mesh, polyface mesh: vertices in world co-ordinates
};

int SegmentsFor(double count) {
    const std::int64_t k = count < kSegmentLimit ? static_cast<std::int64_t>(count) : kSegmentLimit;
    return k < 10 ? 9 : static_cast<int>(k + 1);
}

double Sweep(ent_values& v) {
    double sweep = *ValueReal(v, 51) - *ValueReal(v, 50);
    if (sweep < 0) sweep += 2 * kPi;
    return sweep;
}

double ArcStep() { return gen.params.arc_step < kGeoTol ? kPi / 20 : gen.params.arc_step; }

int ArcSegmentCount(ent_values& v) { return SegmentsFor(Sweep(v) / ArcStep()); }

int CircleSegmentCount() {
    const double step = gen.params.arc_step;
    return step > 0 ? SegmentsFor(2 * kPi / step) : 9;
}

int BulgeSegmentCount(ent_values& v) {
    const double bulge = *ValueReal(v, 42);
    if (v.kind != KIND_LINE || bulge == 0) return 1;
    return SegmentsFor(4 * std::atan(std::fabs(bulge)) / ArcStep());
}

// The begin step of a POLYLINE, ARC, CIRCLE, TRACE or SOLID: what the following lines and vertices use.
void BeginEntity(ent_values& v) {
    polyline_state& s = gen.polyline;
    s.flags = ValueInt(v, 70);
    std::copy(std::begin(v.extrusion), std::end(v.extrusion), s.extrusion);
    if (v.kind != KIND_POLYLINE) return;
    s.thickness = *ValueReal(v, 39);
    s.mesh_row = (s.flags & 16) && ValueInt(v, 71) != 0 && ValueInt(v, 72) != 0 ? ValueInt(v, 72) : 0;
}

// Every real, integer and extrusion value cleared but the colour, the elevation, the thickness and the two points.
void ClearExtraValues(ent_values& v) {
    if (v.kind != KIND_LINE && v.kind != KIND_3DLINE) return;
    const std::int32_t colour = ValueInt(v, 62);
    const double elevation = *ValueReal(v, 38), thickness = *ValueReal(v, 39);
    double p10[3], p11[3];
    GetValuePoint(v, 10, p10);
    GetValuePoint(v, 11, p11);
    std::fill(std::begin(v.x), std::end(v.x), 0.0);
    std::fill(std::begin(v.y), std::end(v.y), 0.0);
    std::fill(std::begin(v.z), std::end(v.z), 0.0);
    std::fill(std::begin(v.ints), std::end(v.ints), 0);
    std::fill(std::begin(v.extrusion), std::end(v.extrusion), 0.0);
    ValueInt(v, 62) = colour;
    *ValueReal(v, 38) = elevation;
    *ValueReal(v, 39) = thickness;
    SetValuePoint(v, 10, p10);
    SetValuePoint(v, 11, p11);
}

// Object to world co-ordinates by the saved extrusion; 0 after message 3151.
int ToWorld(ent_values& v) {
    if (v.kind != KIND_3DFACE) v.kind = KIND_LINE;
    const polyline_state& s = gen.polyline;
    if (s.extrusion[0] == 0 && s.extrusion[1] == 0 && s.extrusion[2] == 0) return 1;
    std::copy(std::begin(s.extrusion), std::end(s.extrusion), v.extrusion);
    if (s.flags & POLYLINE_3D_KINDS) return 1;
    double m[9];
    if (!GeoOcsToWcsMatrix(s.extrusion[0], s.extrusion[1], s.extrusion[2], m)) {
        GenMessage(MSG_MEMORY, L"");
        return 0;
    }
    for (int g = 10; g <= 13; ++g) {
        double p[3];
        GetValuePoint(v, g, p);
        GeoMatApply3(m, p);
        SetValuePoint(v, g, p);
    }
    return 1;
}

// Forms the line from the last point of a chain to p, carrying the elevation and thickness of the first.
struct chain {
    double last[3] = {};
    double elevation = 0;
    double thickness = 0;
};

// Stores the lines of a chain of n+1 points from the generator, i = n down to 0.
template <typename PointAt>
int StoreChain(ent_values& v, int n, PointAt point_at) {
    chain c;
    for (int i = n; i >= 0; --i) {
        v.kind = KIND_LINE;
        double p[3];
        point_at(i, p);
        if (i == n) {
            std::copy(p, p + 3, c.last);
            c.elevation = *ValueReal(v, 38);
            c.thickness = *ValueReal(v, 39);
            continue;
        }
        *ValueReal(v, 38) = c.elevation;
        *ValueReal(v, 39) = c.thickness;
        SetValuePoint(v, 10, c.last);
        SetValuePoint(v, 11, p);
        std::copy(p, p + 3, c.last);
        ClearExtraValues(v);
        if (!ToWorld(v) || !StoreThroughInserts(KIND_LINE)) return 0;
    }
    return 1;
}

int DecomposeArc(ent_values& v, bool circle) {
    BeginEntity(v);
    const int n = circle ? CircleSegmentCount() : ArcSegmentCount(v);
    double centre[3];
    GetValuePoint(v, 10, centre);
    const double radius = *ValueReal(v, 40);
    double angle = circle ? 0 : *ValueReal(v, 50);
    const double step = (circle ? 2 * kPi : Sweep(v)) / n;
    return StoreChain(v, n, [&](int, double p[3]) {
        p[0] = centre[0] + radius * std::cos(angle);
        p[1] = centre[1] + radius * std::sin(angle);
        p[2] = centre[2];
        angle += step;
    });
}

// The points of a bulged segment A-B: the crossing of the line through A at the chord angle plus i/n of half the arc
// angle with the line through B at the chord angle minus (n-i)/n of it.
struct bulge_arc {
    double a[3], b[3];
    double bulge;
    int n;

    void PointAt(int i, double p[3]) {
        if (i == n || i == 0) {
            std::copy(i == n ? a : b, (i == n ? a : b) + 3, p);
            return;
        }
        const double th = 4 * std::atan(bulge);
        const double c = b[1] == a[1] ? kPi / 2 : std::atan((b[0] - a[0]) / (b[1] - a[1]));
        auto direction = [](double angle, double d[3]) {
            d[2] = 0;
            if (angle == kPi / 2 || angle == -kPi / 2) {
                d[0] = 1;
                d[1] = 0;
            } else {
                d[0] = std::tan(angle);
                d[1] = 1;
            }
        };
        double da[3], db[3];
        direction(c + i * th / (2 * n), da);
        direction(c - (n - i) * th / (2 * n), db);
        for (int attempt = 0; attempt < 2; ++attempt) {
            const double a1[3] = {a[0] + da[0], a[1] + da[1], a[2]};
            const double b1[3] = {b[0] + db[0], b[1] + db[1], b[2]};
            double t, s;
            const int code = GeoLineLineIntersect(a, a1, b, b1, &t, &s, p);
            if (code == 1) return;
            if (code != 4) break;
            b[2] = a[2];  // skew lines: B is taken at A's height from here on
        }
        // Lines that do not meet: the point of the straight chord.
        GeoLerpPoint(a, b, static_cast<double>(n - i) / n, p);
    }
};

int StoreStraightOrBulged(ent_values& v) {
    const int n = BulgeSegmentCount(v);
    if (n < 2) {
        ClearExtraValues(v);
        return ToWorld(v) && StoreThroughInserts(KIND_LINE);
    }
    bulge_arc arc{};
    GetValuePoint(v, 10, arc.a);
    GetValuePoint(v, 11, arc.b);
    arc.bulge = *ValueReal(v, 42);
    arc.n = n;
    return StoreChain(v, n, [&](int i, double p[3]) { arc.PointAt(i, p); });
}

// A vertex of an old-style polyline: true when it forms a line from the previous vertex (in the entity values).
bool VertexStep(ent_values& v) {
    polyline_state& s = gen.polyline;
    const std::int32_t flags = ValueInt(v, 70);
    // Face records of polyface meshes and spline frame points are no points of the line.
    if (((flags & VERTEX_FACE_RECORD) && !(flags & VERTEX_MESH)) || (flags & VERTEX_SPLINE_FRAME)) return false;
    *ValueReal(v, 39) = s.thickness;
    const bool in_row = flags & VERTEX_MESH;
    if (in_row) ++s.row_vertices;
    double point[3];
    GetValuePoint(v, 10, point);
    const double bulge = *ValueReal(v, 42);
    bool formed = false;
    if (s.vertices == 0) {
        std::copy(point, point + 3, s.first);
        std::copy(point, point + 3, s.previous);
        s.previous_bulge = bulge;
        s.vertices = 1;
    } else {
        v.kind = KIND_LINE;
        *ValueReal(v, 42) = s.previous_bulge;
        s.previous_bulge = bulge;
        SetValuePoint(v, 10, s.previous);
        SetValuePoint(v, 11, point);
        std::copy(point, point + 3, s.previous);
        ++s.vertices;
        formed = true;
    }
    if (in_row && s.mesh_row > 0 && s.row_vertices >= s.mesh_row) s.row_vertices = s.vertices = 0;
    return formed;
}

// The sequence end: the closing line of a closed polyline whose chain has two vertices or more.
bool SeqendStep(ent_values& v) {
    polyline_state& s = gen.polyline;
    const bool closing = (s.flags & 1) && s.vertices >= 2;
    if (closing) {
        v.kind = KIND_LINE;
        *ValueReal(v, 42) = s.previous_bulge;
        *ValueReal(v, 39) = s.thickness;
        SetValuePoint(v, 10, s.previous);
        SetValuePoint(v, 11, s.first);
    }
    s.vertices = 0;
    s.row_vertices = 0;
    s.previous_bulge = 0;
    s.flags = 0;
    return closing;
}

// A lightweight polyline is taken as the old-style 2D polyline it replaced: the header (flags, thickness, extrusion),
// a vertex at each point with the elevation as its z and its bulge, then the sequence end. Its widths, like those of
// the old-style polyline, draw nothing.
int DecomposeLwPolyline(ent_values& v) {
    const std::vector<std::array<double, 3>> vertices = std::move(v.lw_vertices);
    const double elevation = *ValueReal(v, 38);
    *ValueReal(v, 38) = 0;
    v.kind = KIND_POLYLINE;
    const ent_values header = v;
    DecomposeEntity(KIND_POLYLINE);  // the begin step
    for (const std::array<double, 3>& vertex : vertices) {
        v = header;
        v.kind = KIND_VERTEX;
        ValueInt(v, 70) = 0;
        const double point[3] = {vertex[0], vertex[1], elevation};
        SetValuePoint(v, 10, point);
        *ValueReal(v, 42) = vertex[2];
        if (VertexStep(v) && !StoreStraightOrBulged(v)) return 0;
    }
    v = header;
    v.kind = KIND_SEQEND;
    return SeqendStep(v) ? StoreStraightOrBulged(v) : 1;
}

int DecomposeTraceOrSolid(ent_values& v) {
    BeginEntity(v);
    v.kind = KIND_3DFACE;
    double corners[4][3];
    for (int c = 0; c < 4; ++c) GetValuePoint(v, 10 + c, corners[c]);
    std::swap(corners[2], corners[3]);
    for (int c = 0; c < 4; ++c) SetValuePoint(v, 10 + c, corners[c]);
    const double t = *ValueReal(v, 39);
    if (t == 0) return ToWorld(v) && StoreThroughInserts(KIND_3DFACE);
    *ValueReal(v, 39) = 0;
    if (!ToWorld(v) || !StoreThroughInserts(KIND_3DFACE)) return 0;
    for (int c = 0; c < 4; ++c) {
        double top[3] = {corners[c][0], corners[c][1], corners[c][2] + t};
        SetValuePoint(v, 10 + c, top);
    }
    v.kind = KIND_3DFACE;
    if (!ToWorld(v) || !StoreThroughInserts(KIND_3DFACE)) return 0;
    for (int c = 0; c < 4; ++c) {
        v.kind = KIND_LINE;
        SetValuePoint(v, 10, corners[c]);
        SetValuePoint(v, 11, corners[(c + 1) % 4]);
        *ValueReal(v, 39) = t;
        ClearExtraValues(v);
        if (!ToWorld(v) || !StoreThroughInserts(KIND_LINE)) return 0;
    }
    return 1;
}

void ToView(ent_values& v, int group, double out[3]) {
    double p[3];
    GetValuePoint(v, group, p);
    ToViewFrame(gen.params, p, out);
}

void UnitExtrusion(ent_values& v) {
    const double* e = v.extrusion;
    if (e[0] * e[0] + e[1] * e[1] + e[2] * e[2] < kGeoTol) v.extrusion[0] = v.extrusion[1] = 0, v.extrusion[2] = 1;
}

}  // namespace

int DecomposeEntity(int kind) {
    ent_values& v = gen.values;
    switch (kind) {
        case KIND_POINT:
        case KIND_LINE:
        case KIND_3DLINE:
        case KIND_3DFACE:
            return StoreThroughInserts(kind);
        case KIND_POLYLINE:
            BeginEntity(v);
            gen.polyline.vertices = gen.polyline.row_vertices = 0;
            gen.polyline.previous_bulge = 0;
            return 1;
        case KIND_ARC:
            return DecomposeArc(v, false);
        case KIND_CIRCLE:
            return DecomposeArc(v, true);
        case KIND_TRACE:
        case KIND_SOLID:
            return DecomposeTraceOrSolid(v);
        case KIND_VERTEX:
            return VertexStep(v) ? StoreStraightOrBulged(v) : 1;
        case KIND_SEQEND:
            return SeqendStep(v) ? StoreStraightOrBulged(v) : 1;
        case KIND_LWPOLYLINE:
            return DecomposeLwPolyline(v);
        default:
            return 1;
    }
}

int StoreByKind(int kind) {
    switch (kind) {
        case KIND_POINT:
            return StorePoint(nullptr);
        case KIND_LINE:
        case KIND_3DLINE:
            return StoreLine();
        case KIND_3DFACE:
            return StoreFace();
        default:
            return 1;
    }
}

int StorePoint(const double* given) {
    ent_values& v = gen.values;
    double q[3];
    if (given) {
        std::copy(given, given + 3, q);
    } else {
        const double elevation = *ValueReal(v, 38);
        if (elevation != 0) v.z[0] = elevation;
        const double t = *ValueReal(v, 39);
        if (t != 0) {
            UnitExtrusion(v);
            double p[3];
            GetValuePoint(v, 10, p);
            for (int i = 0; i < 3; ++i) p[i] += t * v.extrusion[i];
            SetValuePoint(v, 11, p);
            *ValueReal(v, 39) = 0;
            ValueText(v, 6) = gen.params.face_linetype;
            return StoreLine();
        }
        ToView(v, 10, q);
    }
    int c = 0;
    if (!(gen.params.mode & MODE_VIEW)) {
        c = OutsideAllSegments(1, q);
        if (c == 1) return 1;
    }
    const point_rec point{
        NameId(ValueText(v, 8)), ValueInt(v, 62), c == 2 ? PIECE_SECTION : PIECE_VISIBLE, {q[0], q[1], q[2]}};
    return Append(point) && ProgressTick();
}

int StoreLine() {
    ent_values& v = gen.values;
    const gen_params& g = gen.params;
    const double elevation = *ValueReal(v, 38);
    if (elevation != 0) v.z[0] = v.z[1] = elevation;
    const double t = *ValueReal(v, 39);
    if (t != 0) {
        UnitExtrusion(v);
        double p10[3], p11[3];
        GetValuePoint(v, 10, p10);
        GetValuePoint(v, 11, p11);
        double p12[3], p13[3];
        for (int i = 0; i < 3; ++i) {
            p12[i] = p11[i] + t * v.extrusion[i];
            p13[i] = p10[i] + t * v.extrusion[i];
        }
        SetValuePoint(v, 12, p12);
        SetValuePoint(v, 13, p13);
        return StoreFace();
    }
    double ends[2][3];
    ToView(v, 10, ends[0]);
    ToView(v, 11, ends[1]);
    const bool view = g.mode & MODE_VIEW;
    if (!view && OutsideAllSegments(2, &ends[0][0]) == 1) return 1;
    if (std::hypot(ends[1][0] - ends[0][0], ends[1][1] - ends[0][1]) < gen.tolerance) {
        // Seen end-on: a point, at the cut depth when the line meets the cut plane of its segment.
        double q[3] = {ends[0][0], ends[0][1], ends[0][2]};
        for (int s = 0; s < g.segment_count; ++s) {
            if (q[0] < g.along_min[s] - gen.tolerance || q[0] > g.along_max[s] + gen.tolerance) continue;
            const double cut = g.cut_depth[s];
            if ((ends[0][2] - cut) * (ends[1][2] - cut) <= 0)
                q[2] = cut;
            else if (ends[1][2] >= g.far_depth[s] && ends[1][2] <= cut)
                q[2] = ends[1][2];
            break;
        }
        return StorePoint(q);
    }
    line_rec line{NameId(ValueText(v, 8)),
                  NameId(ValueText(v, 6)),
                  ValueInt(v, 62),
                  {ends[0][0], ends[0][1], ends[0][2]},
                  {ends[1][0], ends[1][1], ends[1][2]},
                  -1,
                  -1,
                  0};
    if (!Append(piece_rec{view ? PIECE_VISIBLE : PIECE_NOT_DRAWN, 0, -1}, &line.first_piece) || !Append(line)) return 0;
    return ProgressTick();
}

int StoreFace() {
    ent_values& v = gen.values;
    const bool view = gen.params.mode & MODE_VIEW;
    face_rec face{NameId(ValueText(v, 8)), ValueInt(v, 62), {}, {}};
    for (int c = 0; c < 4; ++c) ToView(v, 10 + c, face.corners[c]);
    if (!view && OutsideAllSegments(4, &face.corners[0][0]) == 1) return 1;
    const std::int32_t invisible = ValueInt(v, 70);
    for (int e = 0; e < 4; ++e) {
        const std::int32_t kind = (invisible & (1 << e)) ? PIECE_NEVER : (view ? PIECE_VISIBLE : PIECE_NOT_DRAWN);
        if (!Append(piece_rec{kind, 0, -1}, &face.edge_pieces[e])) return 0;
    }
    return Append(face) && ProgressTick();
}

void SetSegmentBounds() {
    gen_params& g = gen.params;
    const int n = g.segment_count;
    g.along_min.assign(n, 0);
    g.along_max.assign(n, 0);
    g.far_depth.assign(n, 0);
    g.cut_depth.assign(n, 0);
    for (int s = 0; s < n; ++s) {
        const gen_point& a = g.section_points[2 * s];
        const gen_point& b = g.section_points[2 * s + 1];
        g.along_min[s] = std::min(a[0], b[0]);
        g.along_max[s] = std::max(a[0], b[0]);
        g.cut_depth[s] = a[2];
        switch (g.mode & 15) {
            case MODE_SEGMENTS:
                g.far_depth[s] = g.direction_points[s][2];
                break;
            case MODE_SECTION:
                g.far_depth[s] = -1e30;
                break;
            default:
                g.far_depth[s] = g.cut_depth[s];
                break;
        }
    }
}

int OutsideAllSegments(int n, const double* points) {
    const gen_params& g = gen.params;
    const double tol = gen.tolerance;
    double x_min = points[0], x_max = points[0], d_min = points[2], d_max = points[2];
    for (int i = 1; i < n; ++i) {
        x_min = std::min(x_min, points[3 * i]);
        x_max = std::max(x_max, points[3 * i]);
        d_min = std::min(d_min, points[3 * i + 2]);
        d_max = std::max(d_max, points[3 * i + 2]);
    }
    bool missed_all = true;
    for (int s = 0; s < g.segment_count; ++s) {
        if (n == 1 && x_min + tol > g.along_min[s] && x_max - tol < g.along_max[s] &&
            std::fabs(points[2] - g.cut_depth[s]) < tol)
            return 2;
        const bool missed = x_max + tol < g.along_min[s] || x_min - tol > g.along_max[s] ||
                            d_max + tol < g.far_depth[s] || d_min - tol > g.cut_depth[s];
        if (!missed) missed_all = false;
    }
    return missed_all ? 1 : 0;
}
