// Rebuilding the foundation parameters from the QX_BASE data of a drawn foundation.
#include "foundations/basement_read.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <numbers>

#include "ads.h"
#include "foundations/basement_profiles.h"
#include "support/coordinates.h"
#include "support/entity_data.h"
#include "support/err.h"
#include "support/messages.h"
#include "support/parts.h"
#include "support/plan_geometry.h"
#include "support/tile_sets.h"
#include "walls/wall_picking.h"
#include "walls/wall_points.h"

namespace {

constexpr double kTolerance = 0.0001;
constexpr double kPi = std::numbers::pi;

bool IsArcCode(const wchar_t* code) { return std::wcslen(code) >= 5 && std::wcsncmp(code + 3, L"_A", 2) == 0; }
bool IsSectionCode(const wchar_t* code) { return std::wcslen(code) >= 5 && std::wcsncmp(code + 3, L"_C", 2) == 0; }

// The plan distance across two parallel records: radii for arcs, else from a's line start to b's line.
double Across(const base_vertex& a, const base_vertex& b, bool arc) {
    if (arc) return std::fabs(b.end[2] - a.end[2]);
    const double dx = b.end[0] - b.start[0], dy = b.end[1] - b.start[1], len = std::hypot(dx, dy);
    if (len < 1e-12) return PlanDistance(a.start, b.start);
    return std::fabs((a.start[0] - b.start[0]) * dy - (a.start[1] - b.start[1]) * dx) / len;
}

// The records of every plan entity of the part; the angle of the first one when asked.
void CollectRecords(const ads_name plan, bool arc, const ads_point pick, double* angle, basement_params* block,
                    std::vector<base_vertex>* records) {
    long n = 0;
    acedSSLength(plan, &n);
    resbuf apps{nullptr, RTSTR, {}};
    apps.resval.rstring = const_cast<wchar_t*>(L"*");
    for (long i = 0; i < n; ++i) {
        ads_name e;
        if (acedSSName(plan, i, e) != RTNORM) continue;
        resbuf* data = acdbEntGetX(e, &apps);
        const std::size_t first = records->size();
        ReadBaseVertices(data, records, &block->lower_layer_width);
        if (i == 0 && angle && records->size() > first) {
            const base_vertex& r = (*records)[first];
            if (arc) {
                ads_point centre;
                WcsToUcs(r.start, centre);
                *angle = JAngleOf(centre, pick) - kPi / 2;
            } else {
                *angle = JAngleOf(r.start, r.end);
            }
        }
        acutRelRb(data);
    }
}

}  // namespace

void ReadBaseVertices(const resbuf* data, std::vector<base_vertex>* out, double* lower_layer_width) {
    base_vertex shape{};
    bool in_base = false;
    for (const resbuf* rb = data; rb; rb = rb->rbnext) {
        switch (rb->restype) {
            case 10:
                CopyPoint(rb->resval.rpoint, shape.start);
                break;
            case 11:
                CopyPoint(rb->resval.rpoint, shape.end);
                break;
            case 50:
                shape.end[0] = rb->resval.rreal;
                break;
            case 51:
                shape.end[1] = rb->resval.rreal;
                break;
            case 40:
                shape.end[2] = rb->resval.rreal;
                break;
            case 1001:
                in_base = rb->resval.rstring && std::wcscmp(rb->resval.rstring, L"QX_BASE") == 0;
                break;
            case 1070: {
                // A triple: the vertex index, its height and its links; anything else there is no vertex.
                const resbuf* h = rb->rbnext;
                const resbuf* links = h ? h->rbnext : nullptr;
                if (!in_base || !h || h->restype != 1040 || !links || links->restype != 1010) break;
                base_vertex r = shape;
                r.index = rb->resval.rint;
                r.height = h->resval.rreal;
                if (r.index == 0 && lower_layer_width) *lower_layer_width = links->resval.rpoint[2];
                out->push_back(r);
                rb = links;
                break;
            }
            default:
                break;
        }
    }
}

int ProfileFromVertices(std::vector<base_vertex> records, bool arc, int type, basement_params* block) {
    std::stable_sort(records.begin(), records.end(),
                     [](const base_vertex& a, const base_vertex& b) { return a.height < b.height; });
    if (records.size() < 2) {
        ERR_AT(ERR_NORMAL, L"Unable read parameters from basement!");
        return RTERROR;
    }
    const std::size_t n = records.size();
    block->type_index = static_cast<std::int16_t>(type >= 0 && type <= 4 ? type : 0);
    block->base_width =
        std::fabs(records[0].height - records[1].height) < kTolerance ? Across(records[0], records[1], arc) : 0;
    block->upper_width = std::fabs(records[n - 1].height - records[n - 2].height) < kTolerance
                             ? Across(records[n - 1], records[n - 2], arc)
                             : 0;
    block->upper_height = records[n - 1].height;
    block->base_height = records[0].height;
    std::stable_sort(records.begin(), records.end(),
                     [](const base_vertex& a, const base_vertex& b) { return a.index < b.index; });
    std::vector<ads_point> points(n);
    const base_vertex& first = records[0];
    for (std::size_t i = 0; i < n; ++i) {
        const base_vertex& r = records[i];
        if (arc) {
            PolarPoint(r.start, r.end[0], r.end[2], points[i]);
            PolarPoint(points[i], r.end[0] + kPi / 2, r.height, points[i]);
        } else {
            const double along = JAngleOf(r.start, r.end);
            ads_point across, cut;
            PolarPoint(first.start, JAngleOf(first.start, first.end) - kPi / 2, 1, across);
            if (JIntersSegments(r.start, r.end, first.start, across, nullptr, nullptr, cut) != RTNORM)
                CopyPoint(r.start, cut);
            PolarPoint(cut, along, r.height, points[i]);
        }
        points[i][2] = 0;
    }
    MakeProfileFromPoints(block, points.data(), static_cast<int>(n));
    return RTNORM;
}

int ReadBasementFromDrawing(basement_params* block, ads_point pick, double* angle, ads_name parts, wchar_t* floor) {
    const short prompt = floor ? 27 : 93, again = floor ? 28 : 85;
    ads_name ent;
    wchar_t types[kTypeListSize];
    for (;;) {
        std::wcscpy(types, L"17");
        std::int16_t kind = -3;
        const int status = PickWall(types, nullptr, nullptr, HGetMessage(2, prompt), HGetMessage(2, again), ent, pick,
                                    &kind, floor, nullptr);
        if (status != RTNORM) return RTERROR;
        if (!floor && std::wcslen(types) > 3) {
            acutPrintf(L"\n%s", HGetMessage(2, 85));
            continue;
        }
        if (IsSectionCode(types)) {
            ads_name one, lone{0, 0};
            if (!parts || acedSSAdd(ent, nullptr, one) != RTNORM) return RTERROR;
            parts[0] = parts[1] = 0;
            const int split = SplitSetByParts(one, parts, lone);
            acedSSFree(one);
            if (lone[0] || lone[1]) acedSSFree(lone);
            if (!split) return RTERROR;
            if (angle) JGetEntReal(ent, L"QX_ANGLE", 1040, angle);
            return RTKWORD;
        }
        ads_point links;
        if (JGetEntPoint(ent, L"QX_BASE", 1010, links) == RTNORM) break;
    }
    tile_sets sets{};
    if (JGetEntTileSets(ent, &sets) != RTNORM) return RTERROR;
    wchar_t group[kTypeListSize * 2] = L"$*";
    const wchar_t* code = JGetEntString(ent, group, 1000);
    const bool arc = code && IsArcCode(code);
    const int type = code && std::wcslen(code) >= 3 ? code[2] - L'0' : 0;
    std::vector<base_vertex> records;
    CollectRecords(sets.set[TILE_PLAN], arc, pick, angle, block, &records);
    JFreeTileSets(&sets);
    return ProfileFromVertices(std::move(records), arc, type, block);
}
