// Hatch and insulation fills of strips, queued into anonymous blocks.
#include "sandwich/strata_fills.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "ads.h"
#include "sandwich/entity_queue.h"
#include "sandwich/outline_cleanup.h"
#include "sandwich/sandwich_messages.h"
#include "sandwich/strata_xdata.h"
#include "support/err.h"
#include "support/plan_geometry.h"
#include "support/vector_math.h"
#include "toolkit/hatch_lines.h"
#include "toolkit/pattern_files.h"
#include "toolkit/plane_math.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTolerance = 0.0001;

// The blocks of the fill being queued: the fill block (-1 none, -2 due: started before the next entity) and the
// block of the pattern unit (-1 none).
std::int32_t fill_block = -1;
std::int32_t unit_block = -1;

void Copy(const double* from, double* to) {
    for (int k = 0; k < 3; ++k) to[k] = from[k];
}

const double* P(const contour_vertex& v) { return &v.x; }

// Callback of HatchFill. The first line to arrive begins the fill block, so a strip that yields no
// lines leaves fill_block at -1 and PlaceFill draws nothing. The z is dropped because PlaceFill
// gives the elevation to the INSERT, and the lines lie on layer 0 so that they take the INSERT's
// layer.
int HatchPiece(const ads_point start, const ads_point end) {
    if (fill_block == -1 && EntQueueBlock(L"*", 1, &fill_block) != 0) fill_block = -1;
    const ads_point a{start[0], start[1], 0}, b{end[0], end[1], 0};
    EntQueueLine(a, b, 0, L"CONTINUOUS", L"0", 0, nullptr);
    return 0;
}

// The fill block's end and its INSERT on the strip's layer with the fill record.
void PlaceFill(const composition_layer* layer, int number, int flipped, const contour* strip, int first, int last,
               double elevation, const wchar_t* layer_name) {
    // Covers -1, where no piece opened a block, and -2, where the pattern unit ended but nothing
    // followed it.
    if (fill_block < 0) return;
    // The block has to be closed before the INSERT that refers to it. Its pieces are already in
    // world x and y, so the INSERT goes to 0,0 unscaled and unturned.
    EntQueueEndBlk();
    const ads_point at{0, 0, elevation};
    EntQueueInsert(L"*", layer_name, static_cast<std::int16_t>(layer->fill_colour), at, 1, 0, fill_block,
                   FillXdata(layer, number, flipped, strip, first, last));
}

void StartFillIfDue() {
    if (fill_block == -2 && EntQueueBlock(L"*", 1, &fill_block) != 0) fill_block = -1;
}

// Callback of PatternAlongPath that sorts the pieces into two blocks. Pieces before PATTERN_END
// build the unit; that kind closes it and makes the fill block due; later pieces and repeats go
// into the fill block. The unit must be closed first, because its INSERTs sit inside the fill
// block. PATTERN_START needs no action and falls to the default.
void InsulationPiece(const double (*p)[3], double angle, int kind) {
    switch (kind) {
        case PATTERN_LINE:
        case PATTERN_ARC:
        case PATTERN_SOLID: {
            // PATTERN_END moves fill_block off -1, so a cut piece that comes after the unit does
            // not open a unit block.
            if (unit_block == -1 && fill_block == -1 && EntQueueBlock(L"*", 1, &unit_block) != 0) unit_block = -2;
            StartFillIfDue();
            wchar_t linetype[kLinetypeNameSize] = L"CONTINUOUS";
            ads_point q[4];
            for (int i = 0; i < kind; ++i) q[i][0] = p[i][0], q[i][1] = p[i][1], q[i][2] = 0;
            if (kind == PATTERN_LINE) EntQueueLine(q[0], q[1], 0, linetype, L"0", 0, nullptr);
            if (kind == PATTERN_ARC) EntQueueArc(q[0], q[2], q[1], 0, linetype, kLinetypeNameSize, L"0", 0, nullptr);
            if (kind == PATTERN_SOLID) {
                // SOLID takes its third and fourth corners crosswise, so points running round the
                // outline as 0 1 2 3 go in as 0 1 3 2; in plain order the solid would come out as
                // a bow tie.
                const ads_point corners[4] = {
                    {q[0][0], q[0][1], 0}, {q[1][0], q[1][1], 0}, {q[3][0], q[3][1], 0}, {q[2][0], q[2][1], 0}};
                EntQueueSolid(corners, 0, L"0", 0, nullptr);
            }
            break;
        }
        case PATTERN_END:
            if (unit_block >= 0) EntQueueEndBlk();
            fill_block = -2;
            break;
        case PATTERN_REPEAT:
            StartFillIfDue();
            if (unit_block >= 0) {
                const ads_point at{p[0][0], p[0][1], 0};
                EntQueueInsert(L"*", L"0", 0, at, 1, angle, unit_block, nullptr);
            }
            break;
        default:
            break;
    }
}

// The tolerance lowered a thousandfold while pattern pieces are cut, and put back.
struct FineTolerance {
    double kept = system_tolerance;
    FineTolerance() { system_tolerance = kept / 1000; }
    ~FineTolerance() { system_tolerance = kept; }
};

// One end line of a band: its two points, the unit normal into the band and the limits along the path.
struct end_frame {
    // Once PatternAlongPath has subtracted its shift, the limits are distances from the start of
    // the first repeat: limits[0] where the end line first meets the band, limits[1] where it last
    // does. They differ when the end is slanted.
    double a[3], b[3];
    double normal[3];
    double limits[2];
};

struct item_parts {
    int kind;
    double points[4][3];
};

// The items outside the region behind the end line (a rectangle reaching reach beyond both its ends and outwards).
std::vector<item_parts> CutAtEnd(const std::vector<item_parts>& items, const end_frame& end, double reach) {
    double u[3];
    PlaneSub(end.b, end.a, u);
    u[2] = 0;
    PlaneNormalize(u, u);
    contour rectangle;
    ContourInit(&rectangle);
    double p[3];
    // Each pair is a distance along the end line and one along the inward normal, so a negative
    // second value lies outside the band. With a at 0,0, b at 0,1, the normal 1,0 and reach 2, the
    // corners are 0,-2, 0,3, -2,3 and -2,-2.
    const double corners[4][2] = {{-reach, 0}, {reach, 0}, {reach, -reach}, {-reach, -reach}};
    for (int i = 0; i < 4; ++i) {
        const double* base = i == 1 || i == 2 ? end.b : end.a;
        for (int k = 0; k < 2; ++k) p[k] = base[k] + u[k] * corners[i][0] + end.normal[k] * corners[i][1];
        ContourAddVertex(&rectangle, p[0], p[1], 0, kContourVertex);
    }
    std::vector<item_parts> kept;
    for (const item_parts& item : items) {
        contour_list parts;
        ContourListInit(&parts);
        contour clipper;
        ContourCopy(&rectangle, &clipper);
        ContourClipPiece(item.kind, &item.points[0][0], &clipper, &parts);
        ContourFree(&clipper);
        int kind = 0;
        for (int i = 0; i < parts.count; ++i) {
            const contour& part = ContourListItems(parts)[i];
            // The first part fixes the kind, held to 4 because points has four places; parts with
            // another vertex count are left out.
            if (kind == 0) kind = std::min(part.count, 4);
            if (part.count != kind) continue;
            item_parts piece{kind, {}};
            for (int k = 0; k < kind; ++k) Copy(P(ContourVertices(part)[k]), piece.points[k]);
            kept.push_back(piece);
        }
        ContourListFree(&parts);
    }
    ContourFree(&rectangle);
    return kept;
}

// Reads x and y before writing, so out may be v itself, as when PatternAlongPath turns its step in
// place.
void Rotate(const double* v, double angle, double* out) {
    const double c = std::cos(angle), s = std::sin(angle), x = v[0], y = v[1];
    out[0] = x * c - y * s;
    out[1] = x * s + y * c;
    out[2] = 0;
}

// The vertex among from..to (indices) furthest along key, or least when smallest.
int Extreme(const contour_vertex* v, int from, int to, bool smallest, auto key) {
    int best = from;
    for (int i = from; i <= to; ++i) {
        if (v[i].type == kContourArcMiddle) continue;
        if (smallest ? key(v[i]) < key(v[best]) : key(v[i]) > key(v[best])) best = i;
    }
    return best;
}

// Band for a strip whose two marks are equal, built on the edge from V0 to V1. The opposite side
// is a parallel through the nearest other vertex. With vertices 0,0, 10,0, 10,3 and 0,2 the
// nearest is 0,2, the width is 2, and the path runs from 0,1 to 10,1.
int RebateBand(const contour_vertex* v, int n, strip_band* band) {
    double d[3], normal[3];
    PlaneSub(P(v[1]), P(v[0]), d);
    d[2] = 0;
    PlanePerp(d, 0, normal);
    PlaneNormalize(normal, normal);
    int nearest = -1;
    double width = 0;
    for (int k = 2; k < n; ++k) {
        if (v[k].type == kContourArcMiddle) continue;
        double w[3];
        PlaneSub(P(v[k]), P(v[0]), w);
        const double dist = std::fabs(PlaneDot(w, normal));
        if (nearest < 0 || dist < width) nearest = k, width = dist;
    }
    if (nearest < 0) return -1;
    double q2[3];
    PlaneAdd(P(v[nearest]), d, q2);
    // Where a neighbouring side is an arc, its middle vertex is skipped and the corner is sought
    // on the chord to the arc's far end. With three vertices next can be 3, which next % n turns
    // back to V0.
    const int last = v[n - 1].type == kContourArcMiddle ? n - 2 : n - 1;
    const int next = v[2].type == kContourArcMiddle ? 3 : 2;
    ads_point c1, c3;
    double t, u;
    if (LineInters2D(P(v[nearest]), q2, P(v[0]), P(v[last]), c1, t, u) != 3 ||
        LineInters2D(P(v[nearest]), q2, P(v[1]), P(v[next % n]), c3, t, u) != 3)
        return -1;
    band->kind = 2;
    band->width = width;
    Copy(P(v[0]), band->corners[0]);
    Copy(c1, band->corners[1]);
    Copy(P(v[1]), band->corners[2]);
    Copy(c3, band->corners[3]);
    PlaneMidPoint(band->corners[0], band->corners[1], band->path[0]);
    PlaneMidPoint(band->corners[2], band->corners[3], band->path[1]);
    return 0;
}

// Relies on the strip's layout: V0 to Va is the start end, Va to Va+1 one long side, Va+1 to Vb
// the far end, and Vb back to V0 the other long side, which gives the direction f. For 0,0, 0,2,
// 10,2 and 10,0 with a 1 and b 3, the width is 2 and the path runs from 0,1 to 10,1.
int StraightBand(const contour_vertex* v, int a, int b, strip_band* band) {
    double f[3], s[3];
    PlaneSub(P(v[b]), P(v[0]), f);
    f[2] = 0;
    if (PlaneLength(f) < kTolerance) return -1;
    PlaneNormalize(f, f);
    PlaneSub(P(v[0]), P(v[a]), s);
    band->kind = 2;
    band->width = std::fabs(PlaneCross(f, s));
    const auto along = [&](const contour_vertex& x) { return PlaneDot(f, P(x)); };
    // The end line through the extreme vertex, between the boundary lines through p and q.
    const auto end_line = [&](int p, int q, int extreme, double* c0, double* c1) {
        for (int k = 0; k < 2; ++k) {
            c0[k] = P(v[p])[k] + f[k] * (along(v[extreme]) - along(v[p]));
            c1[k] = P(v[q])[k] + f[k] * (along(v[extreme]) - along(v[q]));
        }
        c0[2] = c1[2] = 0;
    };
    // An end made of one edge keeps its slant. An end of several edges is replaced by a line
    // square to f through the vertex reaching deepest into the band: with start vertices at 0, 3
    // and 1 along f, the band begins at 3.
    if (a == 1) {
        Copy(P(v[0]), band->corners[0]);
        Copy(P(v[1]), band->corners[1]);
    } else {
        end_line(0, a, Extreme(v, 0, a, false, along), band->corners[0], band->corners[1]);
    }
    if (b == a + 2) {
        Copy(P(v[a + 1]), band->corners[2]);
        Copy(P(v[b]), band->corners[3]);
    } else {
        end_line(a + 1, b, Extreme(v, a + 1, b, true, along), band->corners[2], band->corners[3]);
    }
    PlaneMidPoint(P(v[0]), P(v[a]), band->path[0]);
    PlaneMidPoint(P(v[a + 1]), P(v[b]), band->path[1]);
    return 0;
}

// Same layout as StraightBand, but the long side from Va is an arc with its middle at Va+1 and its
// end at Va+2, so a far end of one edge means that b equals a + 3.
int ArcBand(const contour_vertex* v, int a, int b, const double* c, strip_band* band) {
    if (a + 2 > b || v[a + 1].type != kContourArcMiddle) return -1;
    ads_point centre;
    double r, a1, a2, a3;
    int turning;
    // Just the turning is used from this call; radii and angles are measured about the given
    // centre c, which both boundaries share.
    if (CircleFrom3Points(P(v[a]), P(v[a + 1]), P(v[a + 2]), centre, r, a1, a2, a3, turning) != 0) return -1;
    const double dir = turning == 1 ? 1.0 : -1.0;
    const auto radius = [&](const contour_vertex& x) { return PlaneDistance(P(x), c); };
    const auto angle = [&](const double* p) { return std::atan2(p[1] - c[1], p[0] - c[0]); };
    const double a0 = angle(P(v[0]));
    // Angles from V0 within -pi .. pi, counted in the strip's direction.
    const auto forward = [&](const contour_vertex& x) { return dir * std::remainder(angle(P(x)) - a0, 2 * kPi); };
    band->kind = 3;
    band->width = std::fabs(radius(v[a]) - radius(v[b]));
    const auto radial = [&](int through, double r0, double r1, double* c0, double* c1) {
        const double t = angle(P(v[through]));
        for (int k = 0; k < 2; ++k) {
            const double u = k == 0 ? std::cos(t) : std::sin(t);
            c0[k] = c[k] + u * r0;
            c1[k] = c[k] + u * r1;
        }
        c0[2] = c1[2] = 0;
    };
    if (a == 1) {
        Copy(P(v[0]), band->corners[0]);
        Copy(P(v[1]), band->corners[1]);
    } else {
        radial(Extreme(v, 0, a, false, forward), radius(v[0]), radius(v[a]), band->corners[0], band->corners[1]);
    }
    if (b == a + 3) {
        Copy(P(v[a + 2]), band->corners[2]);
        Copy(P(v[b]), band->corners[3]);
    } else {
        radial(Extreme(v, a + 2, b, true, forward), radius(v[a + 2]), radius(v[b]), band->corners[2], band->corners[3]);
    }
    // Path ends at the angle of each end's boundary vertices' midpoint and their mean radius.
    const auto path_point = [&](const contour_vertex& x, const contour_vertex& y, double* out) {
        double mid[3];
        PlaneMidPoint(P(x), P(y), mid);
        const double t = angle(mid), rr = (radius(x) + radius(y)) / 2;
        out[0] = c[0] + rr * std::cos(t);
        out[1] = c[1] + rr * std::sin(t);
        out[2] = 0;
    };
    path_point(v[0], v[a], band->path[0]);
    path_point(v[a + 2], v[b], band->path[2]);
    const double t0 = angle(band->path[0]);
    // The difference of two atan2 angles can be off by a whole turn. Counterclockwise from 170 to
    // -170 degrees it gives -340, which becomes 20, and the middle of the path lands at 180
    // degrees.
    double sweep = dir * (angle(band->path[2]) - t0);
    while (sweep < 0) sweep += 2 * kPi;
    const double t = t0 + dir * sweep / 2, rr = PlaneDistance(band->path[0], c);
    band->path[1][0] = c[0] + rr * std::cos(t);
    band->path[1][1] = c[1] + rr * std::sin(t);
    band->path[1][2] = 0;
    return 0;
}

}  // namespace

double HatchAngle(double layer_angle) {
    double base = 0;
    resbuf rb{};
    if (acedGetVar(L"UCSXDIR", &rb) == RTNORM) {
        const double* x = rb.resval.rpoint;
        if (std::fabs(x[0]) > kTolerance || std::fabs(x[1]) > kTolerance) base = std::atan2(x[1], x[0]);
    }
    if (acedGetVar(L"ANGBASE", &rb) == RTNORM) base += rb.resval.rreal;
    short angdir = 0;
    if (acedGetVar(L"ANGDIR", &rb) == RTNORM) angdir = rb.resval.rint;
    return angdir == 1 ? base - layer_angle : base + layer_angle;
}

// Picks the way the band is built. The centre is read only for an arc strip with two different
// marks, so the other cases do not depend on it.
int StripBand(const contour* strip, int a, int b, int straight, const double* centre, strip_band* band) {
    const contour_vertex* v = ContourVertices(*strip);
    *band = strip_band{};
    if (a < 0 || b < 0 || b >= strip->count || strip->count < 3) return -1;
    if (a == b) return RebateBand(v, strip->count, band);
    if (a + 1 > b) return -1;
    return straight ? StraightBand(v, a, b, band) : ArcBand(v, a, b, centre, band);
}

// Sends the untransformed items once as the pattern unit, then walks the path in steps of repeat.
// A repeat clear of both ends goes out as PATTERN_REPEAT; one that touches an end is built item by
// item, cut and sent as plain pieces. A repeat below the tolerance is refused, as the walk would
// hardly advance.
int PatternAlongPath(const strip_band* band_in, const grow_array* items, double repeat, double width,
                     pattern_callback callback) {
    if (repeat < kTolerance) return -1;
    strip_band band = *band_in;
    for (auto& p : band.path) p[2] = 0;
    for (auto& p : band.corners) p[2] = 0;
    end_frame ends[2];
    for (int e = 0; e < 2; ++e) {
        Copy(band.corners[2 * e], ends[e].a);
        Copy(band.corners[2 * e + 1], ends[e].b);
    }
    double position[3], step[3], total = 0, step_angle = 0;
    ads_point centre{0, 0, 0};
    if (band.kind == 2) {
        double d[3];
        PlaneSub(band.path[1], band.path[0], d);
        d[2] = 0;
        if (PlaneLength(d) < kTolerance) return -1;
        PlaneNormalize(d, d);
        for (int e = 0; e < 2; ++e) {
            double line[3], w[3];
            PlaneSub(ends[e].b, ends[e].a, line);
            PlanePerp(line, 0, ends[e].normal);
            PlaneNormalize(ends[e].normal, ends[e].normal);
            // Turns each normal into the band: along the path at the start, against it at the end.
            // CutAtEnd depends on this to remove the outer side.
            if (PlaneDot(ends[e].normal, d) * (e == 0 ? 1 : -1) < 0) PlaneScale(ends[e].normal, -1, ends[e].normal);
            PlaneSub(ends[e].a, band.path[0], w);
            const double ta = PlaneDot(d, w);
            PlaneSub(ends[e].b, band.path[0], w);
            const double tb = PlaneDot(d, w);
            ends[e].limits[0] = std::min(ta, tb);
            ends[e].limits[1] = std::max(ta, tb);
        }
        // The first repeat starts where the start line first meets the band, so a slanted end is
        // filled too. With start corners at -1 and 1 and end corners at 9 and 11, position moves
        // back by 1, the limits become 0 and 2, 10 and 12, and total is 12.
        const double shift = ends[0].limits[0];
        for (int k = 0; k < 2; ++k) position[k] = band.path[0][k] + d[k] * shift;
        position[2] = 0;
        for (auto& e : ends) e.limits[0] -= shift, e.limits[1] -= shift;
        total = ends[1].limits[1];
        PlaneScale(d, repeat, step);
        step[2] = 0;
    } else {
        double r, a1, a2, a3;
        int turning;
        if (CircleFrom3Points(band.path[0], band.path[1], band.path[2], centre, r, a1, a2, a3, turning) != 0) return -1;
        const double dir = turning == 1 ? 1.0 : -1.0;
        double sweep = dir * (a3 - a1);
        while (sweep <= 0) sweep += 2 * kPi;
        const double length = r * sweep;
        for (int e = 0; e < 2; ++e) {
            const double* through = e == 0 ? band.path[0] : band.path[2];
            double radial[3], tangent[3], line[3];
            PlaneSub(through, centre, radial);
            PlanePerp(radial, turning == 1 ? 0 : 1, tangent);
            PlaneSub(ends[e].b, ends[e].a, line);
            PlanePerp(line, 0, ends[e].normal);
            PlaneNormalize(ends[e].normal, ends[e].normal);
            if (PlaneDot(ends[e].normal, tangent) * (e == 0 ? 1 : -1) < 0)
                PlaneScale(ends[e].normal, -1, ends[e].normal);
            double f0 = ArcFraction(band.path[0], band.path[2], centre, turning, ends[e].a);
            double f1 = ArcFraction(band.path[0], band.path[2], centre, turning, ends[e].b);
            // Corners 0 and 3 lie on one boundary and 1 and 2 on the other, so a and b change
            // sides between the ends. The first swap settles which of them is the outer, the
            // second which way the end line leans; after both, limits[0] is the nearer along the
            // path.
            if (PlaneDistance(band.corners[0], centre) > r) std::swap(f0, f1);
            if (PlaneDot(radial, ends[e].normal) > 0) std::swap(f0, f1);
            // One whole turn is 2 * kPi / sweep path lengths. On a quarter circle that is 4, so a
            // corner just before the start that reads 3.9 becomes -0.1.
            if (f0 > 1) f0 -= 2 * kPi / sweep;
            ends[e].limits[0] = f0 * length;
            ends[e].limits[1] = f1 * length;
        }
        const double shift = ends[0].limits[0];
        PointOnArc(band.path[0], band.path[2], centre, shift / length, turning, position);
        position[2] = 0;
        for (auto& e : ends) e.limits[0] -= shift, e.limits[1] -= shift;
        total = ends[1].limits[1];
        if (repeat > 2 * r) return -1;
        // Repeats are laid as chords of the path, so position stays on the arc. With r 10 and a
        // repeat of 10 the turn is 2 * asin(0.5), or 60 degrees. The check before it keeps the
        // argument of asin at 1 or less.
        step_angle = dir * 2 * std::asin(repeat / (2 * r));
        double from_centre[3], turned[3];
        PlaneSub(position, centre, from_centre);
        Rotate(from_centre, step_angle, turned);
        PlaneSub(turned, from_centre, step);
        step[2] = 0;
    }
    if (total < kTolerance) return -1;

    const isl_item* pattern = static_cast<const isl_item*>(items->data);
    callback(nullptr, 0, PATTERN_START);
    for (int i = 0; i < items->count; ++i) {
        const int kind = pattern[i].count == 2 || pattern[i].count == 3 ? pattern[i].count : PATTERN_SOLID;
        callback(pattern[i].points, 0, kind);
    }
    callback(nullptr, 0, PATTERN_END);

    const double reach = 2 * std::max(repeat, width);
    for (double p = 0; p < total; p += repeat) {
        const double angle = std::atan2(step[1], step[0]);
        std::vector<item_parts> copy;
        for (int i = 0; i < items->count; ++i) {
            item_parts item{std::clamp(pattern[i].count, 2, 4), {}};
            for (int k = 0; k < item.kind; ++k) {
                Rotate(pattern[i].points[k], angle, item.points[k]);
                PlaneAdd(item.points[k], position, item.points[k]);
                item.points[k][2] = 0;
            }
            copy.push_back(item);
        }
        bool cut = false;
        {
            FineTolerance fine;
            // The furthest limit of the start and the nearest of the end decide. With limits 0 and
            // 2, 10 and 12 and a repeat of 4, the copies at 0 and 8 are cut and the one at 4 stays
            // whole. The tolerance makes a copy that just touches an end line count as cut.
            if (ends[0].limits[1] + kTolerance > p) {
                copy = CutAtEnd(copy, ends[0], reach);
                cut = true;
            }
            if (ends[1].limits[0] + kTolerance < p + repeat) {
                copy = CutAtEnd(copy, ends[1], reach);
                cut = true;
            }
        }
        if (cut) {
            // The pieces are already turned and placed, so the angle is 0. The normal tolerance is
            // back here, because fine has gone out of scope.
            for (const item_parts& item : copy) callback(item.points, 0, item.kind);
        } else {
            const double at[1][3] = {{position[0], position[1], 0}};
            callback(at, angle, PATTERN_REPEAT);
        }
        // Pieces sent so far stay queued; InsulationStrip still runs PlaceFill after a break,
        // which closes the open block.
        if (acedUsrBrk()) return -1;
        PlaneAdd(position, step, position);
        if (band.kind == 3) Rotate(step, step_angle, step);
    }
    return 0;
}

int HatchStrip(const composition_layer* layer, int number, int flipped, contour* strip, double elevation,
               const wchar_t* layer_name) {
    int first = -1, last = -1;
    ContourRotateToMark(strip, &first, &last);
    ContourCleanUp(strip, &first, &last);
    grow_array pattern{0, 0, 5, nullptr};
    const hatch_data& h = layer->hatch;
    if (h.is_pattern) {
        if (ReadHatchPattern(h.name, &pattern) != 0) {
            FreeHatchPattern(&pattern);
            adsx_print_text(L"\n");
            adsx_print_text(MessageWithText(3595, h.name));
            return 0;
        }
        HatchPatRotate(&pattern, HatchAngle(h.angle));
        HatchPatScale(&pattern, h.scale);
    } else {
        pat_line family{};
        family.angle = HatchAngle(h.angle);
        family.offset[1] = h.spacing;
        family.dashes.grow = 5;
        ArrayAdd(&pattern, sizeof family, &family);
        if (h.double_hatch) {
            family.angle += kPi / 2;
            ArrayAdd(&pattern, sizeof family, &family);
        }
    }
    fill_block = -1;
    const int status = HatchFill(strip, &pattern, HatchPiece);
    FreeHatchPattern(&pattern);
    // Runs whatever the status is: lines queued before a failure have already opened a block that
    // must be closed.
    PlaceFill(layer, number, flipped, strip, first, last, elevation, layer_name);
    fill_block = -1;
    return status == 0 ? 0 : -1;
}

int InsulationStrip(const composition_layer* layer, int number, int flipped, contour* strip, int straight,
                    const double* centre, double elevation, const wchar_t* layer_name) {
    int first = -1, last = -1;
    ContourRotateToMark(strip, &first, &last);
    // Without both marks there is no band to follow; the strip stays unfilled, and this does not
    // count as a failure.
    if (first < 0 || last < 0) return 0;
    ContourCleanUp(strip, &first, &last);
    strip_band band;
    if (StripBand(strip, first, last, straight, centre, &band) != 0) return -1;
    isl_info info{};
    grow_array items{0, 0, 10, nullptr};
    if (ReadIsolationPattern(layer->insulation, &info, &items) != 0) {
        ArrayFree(&items);
        adsx_print_text(L"\n");
        adsx_print_text(MessageWithText(3594, layer->insulation));
        return -1;
    }
    // The pattern's band (y from 0 to 1) is laid centred on the strip's middle line, at the strip's width.
    isl_item* item = static_cast<isl_item*>(items.data);
    // The pattern is stored for a width of 1, so both axes are scaled. At width 4 a y of 0 becomes
    // -2, a y of 1 becomes 2 and an x of 0.5 becomes 2; the repeat length is scaled alike below.
    for (int i = 0; i < items.count; ++i) {
        for (auto& p : item[i].points) {
            p[0] *= band.width;
            p[1] = (p[1] - 0.5) * band.width;
        }
    }
    fill_block = -1;
    unit_block = -1;
    const int status = PatternAlongPath(&band, &items, info.repeat_length * band.width, band.width, InsulationPiece);
    ArrayFree(&items);
    PlaceFill(layer, number, flipped, strip, first, last, elevation, layer_name);
    fill_block = unit_block = -1;
    return status;
}
