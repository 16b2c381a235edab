// The layered-wall model built from drawn wall entities: the point pool, reading outline lines and arcs into edges
// and walls, ordering each wall's edges, linking edge ends and the thickness filter.
#include "sandwich/wall_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <numbers>
#include <string>
#include <unordered_map>
#include <vector>

#include "ads.h"
#include "sandwich/sandwich_messages.h"
#include "sandwich/wall_selection.h"
#include "support/coordinates.h"
#include "support/err.h"
#include "support/messages.h"
#include "support/plan_geometry.h"
#include "support/value_helpers.h"
#include "support/vector_math.h"
#include "toolkit/plane_math.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kCell = kSystemToleranceDefault;  // cell size of the pool's grid
constexpr std::size_t kThicknessesListed = 4;      // thicknesses of walls left out named in the message

// The pool's points and a grid over them, so that the first equal point is found without a scan of the pool.
grow_array pool{0, 0, 50, nullptr};

struct CellKey {
    std::int64_t x, y, z;
    bool operator==(const CellKey&) const = default;
};
struct CellHash {
    std::size_t operator()(const CellKey& k) const {
        // Unsigned, so that the products of cells far out wrap instead of overflowing.
        const auto u = [](std::int64_t v) { return static_cast<std::uint64_t>(v); };
        return static_cast<std::size_t>(u(k.x) * 73856093u ^ u(k.y) * 19349663u ^ u(k.z) * 83492791u);
    }
};
std::unordered_map<CellKey, std::vector<std::int32_t>, CellHash> grid;

// The grid cell of a coordinate. Coordinates past 1e11 (and one that is no number) share the outermost cells, so that
// every index and its neighbours stay within a 64-bit integer.
std::int64_t CellOf(double v) {
    constexpr double kLastCell = 1e15;
    const double cell = std::floor(v / kCell);
    // A value that is no number fails both comparisons and lands on -kLastCell, so the cast is
    // defined for it as well.
    return static_cast<std::int64_t>(cell > kLastCell ? kLastCell : cell > -kLastCell ? cell : -kLastCell);
}

const double* PoolPoints() { return static_cast<const double*>(pool.data); }

// Each axis is tested on its own with a strict bound, so the match is a box around the point and
// not a sphere. The bound is the current system_tolerance, while the grid's cells keep the default
// size.
bool NearPoint(const double* a, const double* b) {
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(a[k] - b[k]) >= system_tolerance) return false;
    }
    return true;
}

}  // namespace

// The grid holds indices into the pool, so both must be emptied together. Indices handed out
// before, such as those in a model's edges, mean nothing afterwards.
void ResetPointPool() {
    ArrayFree(&pool);
    pool.grow = 50;
    grid.clear();
}

void FreePointPool() { ResetPointPool(); }

void ResetWallModel() { ResetPointPool(); }

std::int32_t PoolCount() { return pool.count; }

// The index is not checked: it must be one that AddPoolPoint returned, not -1. Don't keep the
// pointer across an AddPoolPoint, since growing the pool may move its storage.
const double* PoolPoint(std::int32_t index) { return PoolPoints() + 3 * static_cast<std::ptrdiff_t>(index); }

std::int32_t AddPoolPoint(const double point[3], std::int32_t first) {
    // Two coordinates closer than the tolerance lie at most this many cells apart, so the search
    // covers all candidates. With the tolerance equal to the cell size the reach is 1, which gives
    // 27 cells.
    const std::int64_t reach = static_cast<std::int64_t>(std::ceil(system_tolerance / kCell));
    const CellKey home{CellOf(point[0]), CellOf(point[1]), CellOf(point[2])};
    std::int32_t found = -1;
    for (std::int64_t dx = -reach; dx <= reach; ++dx) {
        for (std::int64_t dy = -reach; dy <= reach; ++dy) {
            for (std::int64_t dz = -reach; dz <= reach; ++dz) {
                const auto it = grid.find({home.x + dx, home.y + dy, home.z + dz});
                if (it == grid.end()) continue;
                for (std::int32_t i : it->second) {
                    // Nearness is not transitive, so several pool points can match and the lowest
                    // index wins whatever order the cells are visited in. With points at 0 and 1.5
                    // tolerances on one axis, a new one at 0.8 is near both and takes the first.
                    if (i >= first && (found == -1 || i < found) && NearPoint(PoolPoint(i), point)) found = i;
                }
            }
        }
    }
    if (found != -1) return found;
    // The caller's pointer may itself come from PoolPoint, so the coordinates are copied before
    // the pool can grow under them.
    const double copy[3] = {point[0], point[1], point[2]};
    const int index = ArrayAdd(&pool, sizeof copy, copy);
    // A point that could not be stored stays out of the grid, and the caller gets the negative
    // index.
    if (index >= 0) grid[home].push_back(index);
    return index;
}

void InitWallModel(wall_model* model) {
    for (grow_array* a : {&model->edges, &model->walls, &model->closures, &model->rebates}) *a = {0, 0, 10, nullptr};
}

void FreeWallModel(wall_model* model) {
    // Each wall owns its boundaries array, which is reachable only through the walls array, so
    // these go before that array is freed.
    for (int w = 0; w < model->walls.count; ++w) ArrayFree(&Walls(*model)[w].boundaries);
    for (grow_array* a : {&model->rebates, &model->closures, &model->walls, &model->edges}) ArrayFree(a);
}

// Works in two passes: the entity's own data up to the -3 marker, then the xdata behind it. Both
// outputs are reset first. A marked entity that is neither a LINE nor an ARC still returns 0 but
// keeps start at -1, so callers must test that too.
int ReadWallEntity(const resbuf* entity, model_wall* wall, model_edge* edge) {
    *edge = model_edge{-1, -1, -1, -1, -1, -1, SIDE_NONE, {0, 0}, -1, -1, -1, -1, -1};
    *wall = model_wall{};
    wall->first_edge = -1;
    wall->boundaries.grow = 5;
    std::wstring type;
    const resbuf* centre = nullptr;
    double radius = 0, a1 = 0, a2 = 0;
    const resbuf* line_start = nullptr;
    const resbuf* line_end = nullptr;
    const resbuf* rb = entity;
    for (; rb && rb->restype != -3; rb = rb->rbnext) {
        switch (rb->restype) {
            case 0:
                type = rb->resval.rstring;
                break;
            case 8:
                // One character less than the field is copied: the wall was zeroed above, so a
                // longer name is cut and still ends in a zero.
                std::wcsncpy(wall->layer, rb->resval.rstring, kWallLayerNameSize - 1);
                break;
            case 10:
                // Group 10 is a line's start or an arc's centre, so its z serves as the elevation
                // for both.
                wall->elevation = rb->resval.rpoint[2];
                line_start = centre = rb;
                break;
            case 11:
                line_end = rb;
                break;
            case 40:
                radius = rb->resval.rreal;
                break;
            case 50:
                a1 = rb->resval.rreal;
                break;
            case 51:
                a2 = rb->resval.rreal;
                break;
        }
    }
    wall->straight = type == L"LINE";
    bool has_group = false;
    for (rb = rb ? rb->rbnext : nullptr; rb; rb = rb->rbnext) {
        if (rb->restype != 1001) continue;
        const wchar_t* app = rb->resval.rstring;
        // Only the first application name beginning with "$" counts as the group; later ones are
        // passed over.
        if (app[0] == L'$' && !has_group) {
            std::wcsncpy(wall->group_app, app, kWallGroupAppSize - 1);
            has_group = true;
        } else if (std::wcscmp(app, L"QX_WW") == 0) {
            wall->flags |= WALL_QX_WW;
            // The string right after the QX_WW name carries the side in its first character.
            // Without that string the entity is refused, while a character other than L or P makes
            // the edge a cap.
            if (!rb->rbnext || rb->rbnext->restype != 1000) return -1;
            const wchar_t code = rb->rbnext->resval.rstring[0];
            edge->side = code == L'L' ? SIDE_L : code == L'P' ? SIDE_P : SIDE_NONE;
        } else if (std::wcscmp(app, L"QX_OP") == 0) {
            wall->flags |= WALL_OPENING;
        }
    }
    if (!has_group || !(wall->flags & WALL_QX_WW)) return -1;
    if (type == L"LINE" && line_start && line_end) {
        edge->start = AddPoolPoint(line_start->resval.rpoint);
        edge->second = AddPoolPoint(line_end->resval.rpoint);
    } else if (type == L"ARC" && centre) {
        // Keeps the middle angle on the arc when it passes through zero. From 350 to 10 degrees
        // the end becomes 370 and the middle 360; without this the middle would be 180, on the
        // opposite side of the circle.
        if (a2 < a1) a2 += 2 * kPi;
        const double* c = centre->resval.rpoint;
        const double angles[3] = {a1, (a1 + a2) / 2, a2};
        std::int32_t index[3];
        for (int k = 0; k < 3; ++k) {
            const double p[3] = {c[0] + radius * std::cos(angles[k]), c[1] + radius * std::sin(angles[k]), c[2]};
            index[k] = AddPoolPoint(p);
        }
        edge->start = index[0];
        edge->second = index[1];
        edge->third = index[2];
        edge->centre = AddPoolPoint(c);
    }
    return 0;
}

namespace {

// The walls' indices by group, for finding a wall without a scan of the array.
typedef std::unordered_map<std::wstring, int> wall_index;

// A wall takes its layer, elevation and flags from the first entity of its group. Later entities
// of that group change nothing but the straight flag.
int FindOrAddWall(const model_wall* candidate, grow_array* walls, wall_index& index) {
    const auto it = index.find(candidate->group_app);
    int w = -1;
    if (it != index.end()) {
        w = it->second;
    } else {
        w = ArrayAdd(walls, sizeof(model_wall), candidate);
        if (w < 0) return -1;
        index.emplace(candidate->group_app, w);
    }
    // One arc is enough to make the whole wall count as curved, so a wall marked straight holds
    // lines only. OrderStraightWall relies on this when it swaps end points.
    static_cast<model_wall*>(walls->data)[w].straight &= candidate->straight;
    return w;
}

wall_index IndexWalls(const grow_array& walls) {
    wall_index index;
    for (int w = 0; w < walls.count; ++w) index.emplace(static_cast<model_wall*>(walls.data)[w].group_app, w);
    return index;
}

void SetFirstEdges(wall_model* model) {
    for (int w = 0; w < model->walls.count; ++w) Walls(*model)[w].first_edge = -1;
    // Runs backwards so that the lowest edge index of each wall is written last. Walls without
    // edges keep -1.
    for (int e = model->edges.count - 1; e >= 0; --e) Walls(*model)[Edges(*model)[e].wall].first_edge = e;
}

// The first edge after the wall's edges.
int WallEnd(const wall_model& model, int w) {
    // The wall must have at least one edge, since a first_edge of -1 would index before the array.
    // The edges must also lie in one block per wall.
    int e = Walls(model)[w].first_edge;
    while (e < model.edges.count && Edges(model)[e].wall == w) ++e;
    return e;
}

int SideRank(std::int32_t side) { return side == SIDE_L ? 0 : side == SIDE_P ? 1 : 2; }

// Compares keys with the tolerance of the ordering: -1, 0 or 1.
int CompareKeys(double a, double b) {
    if (std::fabs(a - b) < kSystemToleranceDefault) return 0;
    return a < b ? -1 : 1;
}

// Sorts the wall's edges (stable) by side, then by a key per edge (only edges of the same side but 0 compare keys).
void SortWallRange(wall_model* model, int begin, int end, const std::vector<double>& keys) {
    std::vector<int> order(static_cast<std::size_t>(end - begin));
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    model_edge* edges = Edges(*model) + begin;
    // A merge sort of our own: keys equal within the tolerance do not make a strict weak order.
    std::vector<int> buffer(order.size());
    // Takes positions relative to begin, as do the keys. Caps compare equal to each other, so they
    // follow the faces in the order they already had.
    const auto less = [&](int a, int b) {
        const int ra = SideRank(edges[a].side), rb = SideRank(edges[b].side);
        if (ra != rb) return ra < rb;
        if (edges[a].side == SIDE_NONE) return false;
        return CompareKeys(keys[a], keys[b]) < 0;
    };
    for (std::size_t width = 1; width < order.size(); width *= 2) {
        for (std::size_t lo = 0; lo < order.size(); lo += 2 * width) {
            // The clamping lets a short last run pass through. With 5 edges and width 2, the run
            // at 4 gets mid and hi of 5 and is only copied. The merge takes from the right run
            // only when it is strictly less, which keeps the sort stable.
            const std::size_t mid = std::min(lo + width, order.size()), hi = std::min(lo + 2 * width, order.size());
            std::size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) buffer[k++] = less(order[j], order[i]) ? order[j++] : order[i++];
            while (i < mid) buffer[k++] = order[i++];
            while (j < hi) buffer[k++] = order[j++];
        }
        order.swap(buffer);
    }
    std::vector<model_edge> sorted(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) sorted[i] = edges[order[i]];
    std::copy(sorted.begin(), sorted.end(), edges);
}

// Projects the edges on the direction of the wall's first L or P edge and sorts by that. A wall
// without such an edge has no direction to follow and keeps its order.
int OrderStraightWall(wall_model* model, int w) {
    const int begin = Walls(*model)[w].first_edge, end = WallEnd(*model, w);
    model_edge* edges = Edges(*model);
    int ref = begin;
    while (ref < end && edges[ref].side != SIDE_L && edges[ref].side != SIDE_P) ++ref;
    if (ref == end) return 0;
    // Direction and origin are taken before sorting, because the sort moves the reference edge to
    // another slot.
    double d[3], o[3] = {0, 0, 0};
    const double* s = PoolPoint(edges[ref].start);
    PlaneSub(PoolPoint(edges[ref].second), s, d);
    PlaneAdd(o, s, o);
    const auto along = [&](std::int32_t p) {
        double v[3];
        PlaneSub(PoolPoint(p), o, v);
        return PlaneDot(d, v);
    };
    std::vector<double> keys;
    // The sum of both ends' projections stands for twice the middle, so it does not depend on
    // which way the edge was drawn. With d = (2, 0) from the origin, an edge from x = 5 to x = 3
    // gets 10 + 6 = 16.
    for (int e = begin; e < end; ++e) keys.push_back(along(edges[e].start) + along(EdgeEnd(edges[e])));
    SortWallRange(model, begin, end, keys);
    for (int e = begin; e < end; ++e) {
        // Turns edges drawn against the reference, so the one from x = 5 to x = 3 then starts at
        // 3. Swapping second is right for lines only: in an arc it holds the middle.
        if (along(EdgeEnd(edges[e])) < along(edges[e].start)) std::swap(edges[e].start, edges[e].second);
    }
    return 0;
}

void HighlightWall(const wall_model& model, int w, int mode) {
    for (int e = Walls(model)[w].first_edge; e < WallEnd(model, w); ++e) acedRedraw(Edges(model)[e].entity, mode);
}

// Asks for the reference angle of an arc wall: a point seen from the centre, away from it.
int AskArcReferenceAngle(wall_model* model, int w, int edge, const double* centre) {
    ZoomToWallGroup(model, edge);
    HighlightWall(*model, w, 3);
    ads_point base, pick;
    // acedGetPoint takes its base point and returns the pick in the current UCS, while the model
    // is in world coordinates. Hence this conversion and the one back after the pick.
    WcsToUcs(centre, base);
    int status;
    do {
        // Refuses empty input. The setting holds for the next input call only, so it is repeated
        // in each round. A pick on the centre gives no direction and is asked for again.
        acedInitGet(1, nullptr);
        status = acedGetPoint(base, HGetMessage(2, 3518), pick);
    } while (status == RTNORM && JDistance(base, pick, 0) < kSystemToleranceDefault);
    // Takes the highlighting off before the status is looked at, so that a cancelled pick does not
    // leave the wall lit.
    HighlightWall(*model, w, 4);
    if (status != RTNORM) return -1;
    UcsToWcs(pick, pick);
    model_wall& wall = Walls(*model)[w];
    wall.ref_angle = std::atan2(pick[1] - centre[1], pick[0] - centre[0]);
    wall.flags |= WALL_REF_ANGLE;
    return 0;
}

// Sorts by the angle of each edge's start, seen from the centre of the wall's first arc and
// counted from the reference angle. A wall with no arc centre or no L or P face is left as it is,
// without asking the user.
int OrderArcWall(wall_model* model, int w) {
    const int begin = Walls(*model)[w].first_edge, end = WallEnd(*model, w);
    int with_centre = begin;
    while (with_centre < end && Edges(*model)[with_centre].centre == -1) ++with_centre;
    bool has_face = false;
    for (int e = begin; e < end; ++e) has_face |= Edges(*model)[e].side == SIDE_L || Edges(*model)[e].side == SIDE_P;
    if (with_centre == end || !has_face) return 0;
    const double* c = PoolPoint(Edges(*model)[with_centre].centre);
    const double centre[3] = {c[0], c[1], c[2]};
    if (!(Walls(*model)[w].flags & WALL_REF_ANGLE) && AskArcReferenceAngle(model, w, with_centre, centre) != 0)
        return -1;
    const double ref = Walls(*model)[w].ref_angle;
    std::vector<double> keys;
    for (int e = begin; e < end; ++e) {
        const double* p = PoolPoint(Edges(*model)[e].start);
        double a = std::atan2(p[1] - centre[1], p[0] - centre[0]);
        // Both angles come from atan2, so one full turn is enough to bring the key to ref or
        // beyond. With ref at 90 degrees, starts at 100, -170 and 80 get 100, 190 and 440, in that
        // order along the wall.
        if (a < ref) a += 2 * kPi;
        keys.push_back(a);
    }
    SortWallRange(model, begin, end, keys);
    return 0;
}

}  // namespace

int AddModelWall(const model_wall* candidate, grow_array* walls) {
    // Builds the index anew on every call, which costs a pass over the walls. AddEntitiesToModel
    // therefore keeps one index for its whole set.
    wall_index index = IndexWalls(*walls);
    return FindOrAddWall(candidate, walls, index);
}

int AddEntitiesToModel(const ads_name ss, wall_model* model, int reject_openings) {
    long length = 0;
    if (acedSSLength(ss, &length) != RTNORM) return -1;
    wall_index index = IndexWalls(model->walls);
    // The application name "*" asks for the xdata of all applications, as the group names differ
    // from wall to wall.
    resbuf all{nullptr, RTSTR, {}};
    all.resval.rstring = const_cast<wchar_t*>(L"*");
    int status = 0;
    for (long i = 0; i < length && status == 0; ++i) {
        ads_name ent;
        resbuf* data = nullptr;
        if (acedSSName(ss, i, ent) != RTNORM || !(data = acdbEntGetX(ent, &all))) {
            status = -1;
            break;
        }
        model_wall wall;
        model_edge edge;
        // Entities that don't qualify are skipped without an error, so a mixed selection is fine.
        const bool taken = ReadWallEntity(data, &wall, &edge) == 0 && edge.start != -1 &&
                           !(reject_openings && (wall.flags & WALL_OPENING));
        // Can be released here because the wall and edge hold copies and pool indices, not
        // pointers into the list.
        acutRelRb(data);
        if (!taken) continue;
        edge.entity[0] = ent[0];
        edge.entity[1] = ent[1];
        const int e = ArrayAdd(&model->edges, sizeof edge, &edge);
        const int w = e < 0 ? -1 : FindOrAddWall(&wall, &model->walls, index);
        if (w < 0) {
            ERR_AT(ERR_FATAL, L"Low memory");
            status = -1;
            break;
        }
        Edges(*model)[e].wall = w;
    }
    // Brings each wall's edges into one block, as WallEnd needs. The stable sort keeps the
    // selection order within a wall, which later decides between equal keys and picks the
    // reference face.
    std::stable_sort(Edges(*model), Edges(*model) + model->edges.count,
                     [](const model_edge& a, const model_edge& b) { return a.wall < b.wall; });
    SetFirstEdges(model);
    return status;
}

// Must run before LinkEdgeEnds: it moves edges and swaps their ends, and links record both. A
// cancelled pick stops at that wall, with the walls before it already ordered.
int SortWallEdges(wall_model* model) {
    for (int w = 0; w < model->walls.count; ++w) {
        if (Walls(*model)[w].first_edge < 0) continue;
        const int status = Walls(*model)[w].straight ? OrderStraightWall(model, w) : OrderArcWall(model, w);
        if (status != 0) return -1;
    }
    return 0;
}

int LinkEdgeEnds(wall_model* model) {
    model_edge* edges = Edges(*model);
    const int n = model->edges.count;
    for (int i = 0; i < n; ++i) edges[i].link_start = edges[i].link_end = -1;
    // Only pairs that share a point can link: they are found per point and visited in the order i < j.
    std::unordered_map<std::int32_t, std::vector<int>> at_point;
    for (int i = 0; i < n; ++i) {
        for (int end = 0; end < 2; ++end) {
            const std::int32_t p = EdgeEndPoint(edges[i], end);
            if (p < 0) continue;
            std::vector<int>& list = at_point[p];
            // An edge whose two ends share one pool point is listed once, so it is never paired
            // with itself.
            if (list.empty() || list.back() != i) list.push_back(i);
        }
    }
    std::vector<std::pair<int, int>> pairs;
    for (const auto& [point, list] : at_point) {
        for (std::size_t a = 0; a < list.size(); ++a) {
            for (std::size_t b = a + 1; b < list.size(); ++b) pairs.emplace_back(list[a], list[b]);
        }
    }
    // The map's order is unspecified and ends are given to the first pair that claims them, so
    // sorting makes the result repeatable. Two edges that share both end points appear twice and
    // are reduced to one pair.
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    for (const auto& [i, j] : pairs) {
        model_edge& a = edges[i];
        model_edge& b = edges[j];
        for (int end_i = 0; end_i < 2; ++end_i) {
            bool linked = false;
            for (int end_j = 0; end_j < 2 && !linked; ++end_j) {
                std::int32_t& field_i = EdgeLink(a, end_i);
                std::int32_t& field_j = EdgeLink(b, end_j);
                // An end holds one link only. Where edges 0, 1 and 2 meet at a point, 0 and 1 are
                // joined and that end of 2 stays free.
                if (EdgeEndPoint(a, end_i) != EdgeEndPoint(b, end_j) || field_i != -1 || field_j != -1) continue;
                // Packs edge and end into one number: end 1 of edge 3 is stored as 7, and 7 / 2
                // and 7 % 2 give them back.
                field_i = j * 2 + end_j;
                field_j = i * 2 + end_i;
                linked = true;
            }
            if (linked) break;
        }
    }
    return 0;
}

// Measures from a wall's first edge to its first P edge, so SortWallEdges has to come first. It
// also renumbers walls and edges without touching the links, so LinkEdgeEnds has to come after.
// The result is 0 even when every wall was dropped; callers must look at the wall count.
int FilterWallsByThickness(wall_model* model, double fixed_core, int exact, int keep_all) {
    model_edge* edges = Edges(*model);
    const int n = model->edges.count;
    std::vector<char> removed(static_cast<std::size_t>(model->walls.count), 0);
    std::vector<std::wstring> thicknesses;  // of the walls left out, each once
    int count = 0;
    for (int w = 0; w < model->walls.count && !keep_all; ++w) {
        const int first = Walls(*model)[w].first_edge;
        if (first < 0) continue;
        int other = first + 1;
        while (other < n && edges[other].wall == w && edges[other].side != SIDE_P) ++other;
        // Without a P edge there is no thickness to measure, and the wall is kept.
        if (other >= n || edges[other].wall != w) continue;
        const model_edge& a = edges[first];
        const model_edge& b = edges[other];
        double t = 0;
        if (a.third == -1) {
            double u[3], v[3], s[3];
            PlaneSub(PoolPoint(a.start), PoolPoint(a.second), u);
            PlaneNormalize(u, u);
            PlaneSub(PoolPoint(b.start), PoolPoint(EdgeEnd(b)), v);
            if (PlaneCross(u, v) > kSystemToleranceDefault) continue;
            PlaneSub(PoolPoint(b.start), PoolPoint(a.second), s);
            // The cross product of the unit direction with an offset to the other face is the
            // distance between the lines. For a face from (0, 0) to (4, 0) and another starting at
            // (1, 0.3) it gives 0.3.
            t = std::fabs(PlaneCross(u, s));
        } else {
            ads_point centre;
            double ra = 0, rb = 0, x1, x2, x3;
            int turning;
            // The thickness of an arc wall is the difference of its faces' radii, such as 5.0 and
            // 4.7 giving 0.3. If either face yields no circle, the wall is kept.
            if (b.third == -1 ||
                CircleFrom3Points(PoolPoint(a.start), PoolPoint(a.second), PoolPoint(a.third), centre, ra, x1, x2, x3,
                                  turning) != 0 ||
                CircleFrom3Points(PoolPoint(b.start), PoolPoint(b.second), PoolPoint(b.third), centre, rb, x1, x2, x3,
                                  turning) != 0)
                continue;
            t = std::fabs(ra - rb);
        }
        // With a fixed core of 0.25, a wall of 0.30 stays only when not exact, and one of 0.25
        // only when exact, since a flexible layer needs some width left over.
        const bool stays =
            exact ? std::fabs(t - fixed_core) < kSystemToleranceDefault : t > fixed_core + kSystemToleranceDefault;
        if (stays) continue;
        removed[static_cast<std::size_t>(w)] = 1;
        ++count;
        // Compared as displayed text, so thicknesses that look the same at the drawing's precision
        // are listed once, though each wall still counts.
        const std::wstring text = JRealToStr(t, GetLinPrec());
        if (std::find(thicknesses.begin(), thicknesses.end(), text) == thicknesses.end()) thicknesses.push_back(text);
    }
    if (count == 0) return 0;
    // Compacts both arrays in one pass; later walls and edges move down by what was removed before them.
    std::vector<int> new_index(static_cast<std::size_t>(model->walls.count), -1);
    int kept = 0;
    for (int w = 0; w < model->walls.count; ++w) {
        if (removed[static_cast<std::size_t>(w)]) {
            // The slot is about to be overwritten or cut off, so what it owns is freed now.
            ArrayFree(&Walls(*model)[w].boundaries);
            continue;
        }
        new_index[static_cast<std::size_t>(w)] = kept;
        // A plain copy hands the boundaries storage to the new slot. The lower count set after the
        // loop keeps FreeWallModel from freeing it a second time through the old slot.
        Walls(*model)[kept++] = Walls(*model)[w];
    }
    model->walls.count = kept;
    int m = 0;
    for (int e = 0; e < n; ++e) {
        const int w = new_index[static_cast<std::size_t>(edges[e].wall)];
        if (w < 0) continue;
        edges[m] = edges[e];
        // Edges keep their order while moving down, so the blocks per wall stay intact and only
        // the first edges need to be set again.
        edges[m++].wall = w;
    }
    model->edges.count = m;
    SetFirstEdges(model);
    // Why they were left out: their thicknesses against the one the composition needs (its fixed layers' sum, or
    // more than that when a layer takes what the wall leaves).
    std::wstring listed;
    // Six different thicknesses show as the first four followed by "...", in the order the walls
    // were met.
    for (std::size_t k = 0; k < thicknesses.size() && k < kThicknessesListed; ++k)
        listed += (k ? L", " : L"") + thicknesses[k];
    if (thicknesses.size() > kThicknessesListed) listed += L", ...";
    const std::wstring needed = (exact ? L"" : L"> ") + std::wstring(JRealToStr(fixed_core, GetLinPrec()));
    adsx_print_text(L"\n");
    adsx_print_text(MessageWithIntAndTexts(3602, count, listed.c_str(), needed.c_str()));
    return 0;
}
