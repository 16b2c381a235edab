// The node table: ends grouped by point and ordered clockwise, and the runs of pieces through the nodes.
#include "sandwich/sketch_nodes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>

#include "sandwich/sketch_model.h"
#include "sandwich/wall_model.h"
#include "support/err.h"
#include "toolkit/plane_math.h"

namespace {

// Measures lengths in EndDirection and, applied to the cross product of unit vectors, the sine of
// the angle between two directions.
constexpr double kTol = 0.0001;
constexpr double kPi = 3.14159265358979323846;

// Records of one point lie next to each other, and the functions that step round a node rely on
// this. Once BuildNodeTable has run, each group is in clockwise order.
std::vector<node_end> table;

// An end_id is twice the edge's index, plus 1 for its end point: edge 3 owns ids 6 and 7.
int EdgeOf(int record) { return table[record].end_id / 2; }

// Drops every arc that repeats an earlier arc: the same centre and the same counter-clockwise ends.
void DropDuplicateArcs() {
    std::vector<sketch_edge>& edges = SketchEdges();
    const std::vector<sketch_entity>& entities = SketchEntities();
    std::map<std::tuple<std::int32_t, std::int32_t, std::int32_t>, int> seen;
    std::erase_if(edges, [&](const sketch_edge& e) {
        if (e.middle < 0) return false;
        const sketch_entity& entity = entities[e.entity];
        // A clockwise arc from A to B covers the same curve as a counter-clockwise one from B to
        // A, so its ends are swapped to give both the same key.
        const auto key = entity.direction ? std::make_tuple(entity.centre, e.start, e.end)
                                          : std::make_tuple(entity.centre, e.end, e.start);
        return !seen.emplace(key, 0).second;
    });
}

// Signed curvature of the edge as it leaves the end: positive when it turns counter-clockwise.
double LeavingCurvature(int edge, int end) {
    const sketch_edge& e = SketchEdges()[edge];
    if (e.middle < 0) return 0.0;
    const sketch_entity& entity = SketchEntities()[e.entity];
    const double r = std::max(entity.radius, kTol);
    // Leaving from the end point runs the arc backwards, which reverses its turn: a
    // counter-clockwise arc of radius 2 gives 0.5 at its start and -0.5 at its end.
    const bool counter_clockwise = (end == 0) == (entity.direction == 1);
    return counter_clockwise ? 1.0 / r : -1.0 / r;
}

struct Leaving {
    int record;
    double key;  // clockwise angle from +x, 0..2*pi
    double dir[3];
    double curvature;
};

// The cross product also vanishes for opposite directions; the positive dot product rules those
// out.
bool SameDirection(const double* a, const double* b) {
    return std::fabs(PlaneCross(a, b)) < kTol && PlaneDot(a, b) > 0;
}

// Orders the records of one node clockwise. Ends that leave in the same direction are ordered by how they bend:
// the one turning most to the left comes first, as it lies counter-clockwise of the others just off the node.
void SortNode(int first, int past) {
    std::vector<Leaving> ring;
    for (int r = first; r < past; ++r) {
        Leaving l{r, 0.0, {}, 0.0};
        EndDirection(EdgeOf(r), table[r].end_id % 2, l.dir);
        // atan2 grows counter-clockwise, so it is negated: an end leaving towards -y gets pi/2 and
        // one towards +y gets 3*pi/2.
        l.key = -std::atan2(l.dir[1], l.dir[0]);
        if (l.key < 0) l.key += 2 * kPi;
        l.curvature = LeavingCurvature(EdgeOf(r), table[r].end_id % 2);
        ring.push_back(l);
    }
    std::stable_sort(ring.begin(), ring.end(), [](const Leaving& a, const Leaving& b) { return a.key < b.key; });
    const int n = static_cast<int>(ring.size());
    // Start the ring where the direction changes, so that no group of equal directions wraps around its end.
    int start = 0;
    while (start < n && SameDirection(ring[start].dir, ring[(start + n - 1) % n].dir)) ++start;
    // All ends leave the same way, so the whole ring is one group and needs no turning.
    if (start == n) start = 0;
    std::rotate(ring.begin(), ring.begin() + start, ring.end());
    for (int a = 0; a < n;) {
        int b = a + 1;
        while (b < n && SameDirection(ring[b - 1].dir, ring[b].dir)) ++b;
        // The angles within a group differ by less than the tolerance can tell, so curvature
        // replaces them as the order; equal curvatures keep their places.
        std::stable_sort(ring.begin() + a, ring.begin() + b,
                         [](const Leaving& x, const Leaving& y) { return x.curvature > y.curvature; });
        a = b;
    }
    // The ring holds table positions from before the sort, so the records are gathered here before
    // any of them is overwritten.
    std::vector<node_end> sorted;
    for (const Leaving& l : ring) sorted.push_back(table[l.record]);
    std::copy(sorted.begin(), sorted.end(), table.begin() + first);
}

int NodeFirst(int record) {
    while (record > 0 && table[record - 1].point == table[record].point) --record;
    return record;
}

}  // namespace

std::vector<node_end>& NodeTable() { return table; }

int NodeTableInit() {
    table.clear();
    return 0;
}

int NodeTableFree() {
    std::vector<node_end>().swap(table);
    return 0;
}

// Unit vector pointing from the given end (0 start, 1 end) into the edge: along a line towards its
// other end, along an arc by the tangent at that end.
void EndDirection(int edge, int end, double out[3]) {
    const sketch_edge& e = SketchEdges()[edge];
    const double* here = PoolPoint(end ? e.end : e.start);
    double v[3] = {0, 0, 0};
    if (e.middle < 0) {
        const double* there = PoolPoint(end ? e.start : e.end);
        v[0] = there[0] - here[0];
        v[1] = there[1] - here[1];
    } else {
        const sketch_entity& entity = SketchEntities()[e.entity];
        const double* c = PoolPoint(entity.centre);
        const double r[3] = {here[0] - c[0], here[1] - c[1], 0.0};
        const bool counter_clockwise = (end == 0) == (entity.direction == 1);
        // With the centre at the origin, a counter-clockwise arc starting at (2,0) leaves towards
        // +y; one ending there leaves towards -y.
        PlanePerp(r, counter_clockwise ? 0 : 1, v);
    }
    if (PlaneLength(v) < kTol) ERR_AT(ERR_FATAL, L"Null vector to normalize!");
    PlaneNormalize(v, out);
    out[2] = 0.0;
}

// Answers -1 when b lies clockwise of a by less than half a turn, 1 when counter-clockwise.
// Opposite directions also give 0; LeaveTheSameWay tells them from equal ones.
int CompareEndDirections(int a, int b) {
    double da[3], db[3];
    EndDirection(EdgeOf(a), table[a].end_id % 2, da);
    EndDirection(EdgeOf(b), table[b].end_id % 2, db);
    const double c = PlaneCross(da, db);
    if (std::fabs(c) < kTol) return 0;
    return c < 0 ? -1 : 1;
}

bool LeaveTheSameWay(int a, int b) {
    double da[3], db[3];
    EndDirection(EdgeOf(a), table[a].end_id % 2, da);
    EndDirection(EdgeOf(b), table[b].end_id % 2, db);
    return SameDirection(da, db);
}

int BuildNodeTable() {
    // Must come first: erasing an edge shifts the indices that the end ids are made from.
    DropDuplicateArcs();
    std::vector<sketch_edge>& edges = SketchEdges();
    // Records grouped by point in the order the points first appear, each new record before the node's others.
    std::unordered_map<std::int32_t, int> node_of_point;
    std::vector<std::vector<node_end>> nodes;
    auto insert = [&](std::int32_t point, std::int32_t end_id) {
        auto [it, fresh] = node_of_point.emplace(point, static_cast<int>(nodes.size()));
        if (fresh) nodes.emplace_back();
        std::vector<node_end>& node = nodes[it->second];
        node.insert(node.begin(), {point, end_id, -1, -1});
    };
    for (std::size_t i = 0; i < edges.size(); ++i) {
        insert(edges[i].start, static_cast<std::int32_t>(2 * i));
        insert(edges[i].end, static_cast<std::int32_t>(2 * i + 1));
    }
    table.clear();
    for (const std::vector<node_end>& node : nodes) {
        const int first = static_cast<int>(table.size());
        table.insert(table.end(), node.begin(), node.end());
        if (node.size() > 1) SortNode(first, static_cast<int>(table.size()));
    }
    // Sorting moves records, so the edges learn their positions only once every node is in order.
    for (std::size_t r = 0; r < table.size(); ++r) {
        sketch_edge& e = edges[table[r].end_id / 2];
        (table[r].end_id % 2 ? e.end_record : e.start_record) = static_cast<std::int32_t>(r);
    }
    // An axis split into A and B shares one entity, so at their common point A loses RUN_ENDS and
    // B loses RUN_BEGINS. This needs the end records set above.
    for (sketch_edge& e : edges) {
        const int next = ContinuationAtNode(e.end_record);
        if (next < 0) continue;
        e.run_flags &= ~RUN_ENDS;
        edges[EdgeOf(next)].run_flags &= ~RUN_BEGINS;
    }
    return 0;
}

// Steps through the nodes: a negative record gives the first one, and -1 comes back after the
// last.
int NextNodeGroup(int record) {
    if (table.empty()) return -1;
    if (record < 0) return 0;
    const int next = NodeGroupEnd(record);
    return next < static_cast<int>(table.size()) ? next : -1;
}

int NodeGroupEnd(int record) {
    const int n = static_cast<int>(table.size());
    int r = record + 1;
    while (r < n && table[r].point == table[record].point) ++r;
    return r;
}

// Next end clockwise, wrapping from the group's last record to its first; a lone end answers
// itself.
int NextEndAtNode(int record) {
    const int n = static_cast<int>(table.size());
    if (record + 1 < n && table[record + 1].point == table[record].point) return record + 1;
    return NodeFirst(record);
}

int PrevEndAtNode(int record) {
    if (record > 0 && table[record - 1].point == table[record].point) return record - 1;
    return NodeGroupEnd(record) - 1;
}

// Finds the first other end at the node, going clockwise, that belongs to the same entity, or -1.
// Pieces given their own entity by a split therefore do not continue each other.
int ContinuationAtNode(int record) {
    const std::int32_t entity = SketchEdges()[EdgeOf(record)].entity;
    for (int r = NextEndAtNode(record); r != record; r = NextEndAtNode(r))
        if (SketchEdges()[EdgeOf(r)].entity == entity) return r;
    return -1;
}

int RunEnd(int record) {
    const std::vector<sketch_edge>& edges = SketchEdges();
    // The bound stops the walk on a closed run, where no piece carries RUN_ENDS.
    for (std::size_t guard = 0; guard <= edges.size(); ++guard) {
        const sketch_edge& e = edges[EdgeOf(record)];
        if (e.run_flags & RUN_ENDS) return e.end_record;
        const int next = ContinuationAtNode(e.end_record);
        if (next < 0) break;
        record = next;
    }
    ERR_AT(ERR_FATAL, L"Internal error!");
    return edges[EdgeOf(record)].end_record;
}
