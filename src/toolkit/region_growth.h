// The region that a merge grows, kept so that a region joining it is united with it near that region only: the
// outline as a ring of vertices with a grid of its segments, the holes in their order with a grid of their boxes.
// A join gives the regions that the union of the whole regions gives; where looking near the joining region
// cannot tell, the join says so and the caller unites the whole regions.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/contour_internal.h"
#include "toolkit/region.h"

// What the merge keeps of each hole of its growing region: the hole's box, and whether orienting it has stopped
// changing it. Orienting a hole cleans it; once a pass leaves it as it was, every later pass would too (the
// engine's own, when it meets another contour, included), so a settled hole is neither walked again nor copied but
// carried over to the grown region as it stands.
struct hole_state {
    contour_box box{};
    bool settled = false;
    std::uint64_t serial = 0;  // names the hole's contour from when the growing region first holds it; 0 not yet
};

// Orients a hole clockwise, keeping its state up to date; without a state it only orients.
void OrientHole(contour* hole, hole_state* state);

// Square cells holding indices with their boxes, to find what lies near a box. What reaches too many cells is kept
// apart and met by every search. An index is listed with the version it had when listed: a listing of an older
// version is stale.
class CellGrid {
public:
    void Reset(double cell);
    void Insert(const contour_box& box, int index, unsigned version = 0);
    // Whether the box reaches few enough cells to be searched cell by cell; the same for cells of the size whose
    // inverse is given.
    bool Reaches(const contour_box& box) const { return Reaches(box, inverse_); }
    static bool Reaches(const contour_box& box, double inverse);
    double Cell() const { return cell_; }
    bool Empty() const { return entries_.empty(); }  // nothing listed since the last Reset
    // Calls visit(index) for the indices listed with boxes that meet the box, an index perhaps more than once;
    // listings for which current(index, version) is false are dropped from the cells.
    template <typename Current, typename Visit>
    void Query(const contour_box& box, Current current, Visit visit) {
        const double minx = box.minx, miny = box.miny, maxx = box.maxx, maxy = box.maxy;
        auto sweep = [&](int* link) {
            while (*link >= 0) {
                entry& e = entries_[*link];
                // ContourBoxesOverlap(e.box, box) with few branches: which comparison fails cannot be foreseen.
                if (!((e.box.minx <= maxx) & (minx <= e.box.maxx) & (e.box.miny <= maxy) & (miny <= e.box.maxy))) {
                    link = &e.next;
                    continue;
                }
                if (current(e.index, e.version)) {
                    visit(e.index);
                    link = &e.next;
                    continue;
                }
                const int dead = *link;
                *link = e.next;
                entries_[dead].next = free_;
                free_ = dead;
            }
        };
        sweep(&oversized_);
        ForCells(box, [&](std::uint64_t key) {
            if (int* head = Find(key)) sweep(head);
        });
    }

private:
    // An index listed in a cell with its box and version, and the next entry of the cell's list.
    struct entry {
        contour_box box;
        int index, next;
        unsigned version;
    };
    // A cell: its key and its first entry, -1 for none; kFree marks a slot that holds no cell.
    struct cell_slot {
        std::uint64_t key;
        int head;
    };
    static constexpr int kFree = -2;
    template <typename F>
    void ForCells(const contour_box& box, F f) const {
        if (box.minx > box.maxx || box.miny > box.maxy) return;
        const std::int64_t x0 = CellOf(box.minx), x1 = CellOf(box.maxx), y0 = CellOf(box.miny), y1 = CellOf(box.maxy);
        for (std::int64_t x = x0; x <= x1; ++x)
            for (std::int64_t y = y0; y <= y1; ++y)
                f((static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y));
    }
    std::int64_t CellOf(double v) const {
        const double q = v * inverse_;
        const auto i = static_cast<std::int64_t>(q);
        return i > q ? i - 1 : i;
    }
    int* Find(std::uint64_t key);  // the cell's head, null when nothing was ever listed in it
    int* Add(std::uint64_t key);   // the cell's head, the cell made when it has none
    void Grow();
    void Push(int* head, const contour_box& box, int index, unsigned version);
    double cell_ = 1, inverse_ = 1;
    std::vector<cell_slot> slots_;  // open addressing from cell keys to cells
    size_t cells_ = 0;
    std::vector<entry> entries_;  // the lists of all cells
    int free_ = -1;               // entries dropped, chained for reuse
    int oversized_ = -1;          // the list of what reaches too many cells
};

enum class join_result { joined, refused, unsure };

// What a ray that RingSide casts meets: the crossings of the ring's segments with it, and how many segments make it
// useless (passing too close to a vertex, touching an arc).
struct ray_count {
    int degenerate = 0;
    int crossings = 0;
};

// What the tries of one region that lies apart from the ring found, kept while the growing region grows elsewhere:
// that no segment of the ring is near it, the rays cast from its point with what they meet, and how it lies to
// the holes that it was tested against. The segments that come into the ring or leave it keep all of it true, so
// that a try that cannot join costs neither a search nor a ray nor a relation.
// Its epoch, whether no segment is near and whether the last try refused the region are kept apart, in its head,
// which a try reads first.
struct apart_memo {
    bool fixed = false;  // orienting the region's outer boundary leaves it as it is: box and point hold
    contour_box box{};   // of the outer boundary
    contour_vertex p{};  // the point inside the box that RingSide judges the region by
    unsigned known = 0;  // the rays counted, a bit each (x forwards, x backwards, y forwards, y backwards)
    ray_count rays[4];
    bool unlisted = false;   // a ray was cast that the changing segments cannot find: a refusal cannot be kept
    int relation_count = 0;  // how many relations were kept, the oldest given up past the room for them
    struct {
        std::uint64_t serial;
        int relation;
    } relations[4];  // of settled holes to the region, as RegionRelation answered
};

class GrowingRegion {
public:
    GrowingRegion() = default;
    GrowingRegion(const GrowingRegion&) = delete;
    GrowingRegion& operator=(const GrowingRegion&) = delete;
    ~GrowingRegion();

    // Takes over the contours of r, leaving r empty. states has one entry per contour of r (the outer's unused), or
    // none when no hole was oriented yet. What was found of the regions tried is forgotten.
    void Start(region* r, const std::vector<hole_state>& states);
    // As Start, for the region taken last grown by a union of the whole regions: what was found of the regions tried
    // is kept, brought up to date with the segments of the outline that changed.
    void Resume(region* r, const std::vector<hole_state>& states);
    // Unites b, whose outer boundary has the box b_box (as ContourBox gives it), with the region. Refused: the union
    // of the whole regions refuses b too (b's outer is left oriented as that union leaves it). Unsure: nothing has
    // changed, and the caller unites the whole regions. id names b among the regions tried, from 0, so that what
    // a try finds serves the next ones; -1 for none.
    join_result Join(region* b, const contour_box& b_box, int id);
    // Whether Join would refuse the region id again, changing nothing, as the last try of it did: nothing that try
    // depended on has changed since, the tests that Join makes first included.
    bool RefusesAgain(int id) const {
        if (id < 0 || static_cast<size_t>(id) >= heads_.size()) return false;
        const memo_head& h = heads_[id];
        return h.epoch == epoch_ && h.refused == answers_ && (!h.inside || unsettled_.empty());
    }
    // Gives the region back, with the states of its contours, and is empty afterwards.
    region Take(std::vector<hole_state>* states);
    // The box of the outer boundary.
    const contour_box& Box() const { return box_; }

private:
    // An item takes one cache line; what a search of the grid reads of it is kept apart, in its mark.
    struct alignas(64) ring_item {
        contour_vertex v;
        int next = -1, prev = -1;
        int local = -1;     // its index among the segments near the joining region, while a join looks at them
        bool fine = false;  // the segment that starts here is no degenerate one, its term set
        bool labelled = false;
        double term = 0;          // the segment's area term, set when the segment is indexed
        std::uint64_t label = 0;  // grows along the ring, modulo 2^64: tells the order of items without a walk
    };
    struct ring_mark {
        unsigned version = 0;  // moves on when the item goes out of the ring
        unsigned seen = 0;     // the last search that met it
    };
    struct hole_record {
        contour c;
        hole_state state;
        int next = -1, prev = -1;
        std::int64_t label = 0;  // grows along the order of the holes
        bool alive = true;
        unsigned seen = 0;
    };
    // A stretch of the ring between two segments near the joining region: its first vertex, the start of its last
    // segment and its last vertex, and the local segment it ends at.
    struct stretch {
        int first = -1, last = -1, last_item = -1, end_local = -1;
    };

    // A traced contour holding runs, walked a vertex at a time: where the walk is in it (its element, and the item
    // of the ring within a run), what it has gathered and the area terms of the stretches passed.
    struct contour_walk {
        int c = -1, element = 0, item = -1;
        std::vector<contour_vertex> vertices;
        double sum = 0;
    };

    // What becomes of a hole that B reaches: the relation of the hole to B and its pieces outside B.
    struct hole_outcome {
        int hole;
        int relation;
        contour_list pieces;
        int start;  // where B only touches the hole: the vertex the hole starts at from now on; else -1
    };

    bool IsMiddle(int i) const { return ring_[i].v.type == kContourArcMiddle; }
    int SegmentEnd(int i) const;
    int LastItem(int segment_start) const;  // the segment's start, or its arc middle
    int AddItem(const contour_vertex& v);
    void DropItem(int i);
    void IndexSegment(int i);
    void BuildRing(const contour& outer, double cell);
    void FreeAll();
    bool OrderStretches(std::vector<stretch>& stretches, double* rest);
    void FindUnchanged(const contour& outline);
    void LabelBetween(int a, int b);
    void LabelRing();
    void AddHoleFirst(const contour* added, int count);
    void ReplaceHole(int h, const contour_list& pieces);
    void TurnHole(int h, int start);
    void RemoveHole(int h);
    void LabelHoles();
    bool UniteHoles(contour* b_outer, const contour_box& box_b, std::vector<hole_outcome>* outcomes, apart_memo* memo);
    void ApplyHoles(std::vector<hole_outcome>& outcomes);
    void SpareList(contour_list* list);
    void KeepUnsettled();
    int RingSide(const contour_vertex& p, apart_memo* memo);
    join_result JoinApart(contour* b_outer, apart_memo* memo);
    contour& CopyOfB(const contour& b_outer);
    void Build(region* r, const std::vector<hole_state>& states);
    void NewEpoch();
    void Forget(apart_memo* memo);
    apart_memo* MemoOf(int id);
    void GatherOutline(std::vector<contour_vertex>* v) const;
    void OutlineChanged(const std::vector<contour_vertex>& before);
    void SegmentChanged(const contour_vertex& a, const contour_vertex* middle, const contour_vertex& b, int sign);
    void SegmentChanged(int start, int sign);
    bool RelationApart(const hole_record& rec, contour* b, const contour_box& box_b, const contour_vertex& p,
                       int* relation);
    int HoleRelation(hole_record& rec, contour* b, const contour_box& box_b, const apart_memo* memo,
                     contour_list* pieces, int* start);
    bool StraightNear(const hole_record& rec, const contour_box& box_b);
    enum class near_pieces { traced, apart, unsure };
    near_pieces HolePiecesNear(const hole_record& rec, contour* b, contour_list* pieces);
    std::int64_t Band(double v) const;

    std::vector<ring_item> ring_;
    std::vector<ring_mark> marks_;  // in step with ring_: small, so that a search of the grid stays in the cache
    std::vector<int> free_;         // slots of items that went out of the ring
    int head_ = -1;
    double area_ = 0;     // the sum of the ring's area terms
    bool clean_ = false;  // the ring is counter-clockwise and none of its segments degenerate
    bool has_outer_ = false;
    bool traced_ = false;  // every arc middle of the ring carries its arc's flags, as a trace leaves them
    contour_box box_{1e300, 1e300, -1e300, -1e300};
    CellGrid ring_grid_;
    std::vector<hole_record> holes_;
    int first_hole_ = -1;
    std::vector<int> unsettled_;  // holes not settled: each join orients them
    CellGrid hole_grid_;
    double hole_inverse_ = 1;  // one over the cell size that tells whether a box reaches too many cells of holes
    unsigned stamp_ = 0;
    std::vector<int> locals_;
    // Working space of a join, kept from one to the next.
    std::vector<stretch> stretches_;
    std::vector<contour_vertex> near_;
    std::vector<contour_run> runs_;
    std::vector<char> run_kept_;
    std::vector<hole_outcome> outcomes_;
    std::vector<contour_walk> walks_;
    std::vector<int> stretch_of_run_, with_runs_, candidates_, fresh_;
    std::vector<int> unchanged_;             // per vertex of the new outline: the item it keeps, or -1
    std::vector<char> local_unchanged_;      // per segment near B: it stays in the ring as it is
    contour b_copy_{};                       // B's outer boundary as the union orients it
    contour_list traced_list_{};             // the contours traced, emptied after each join
    std::vector<contour_list> spare_lists_;  // emptied lists for the pieces of holes
    ContourEngine engine_;                   // for the unions near the joining region
    std::uint64_t serials_ = 0;              // the last serial given to a hole

    // What the tries of the regions found, by their ids; an epoch ends when the ring is built anew and what was found
    // can no longer be brought up to date.
    std::vector<apart_memo> memos_;
    // Of each memo what a try asks first, apart from the memos so that a try that needs no more reads one small
    // record.
    struct memo_head {
        unsigned epoch = 0;  // the memo holds while it equals the growing region's epoch
        // The last try refused the region with nothing changed, found outside the ring or inside it in a hole, and
        // the same try now would again: 0, or the growing region's answers_ then.
        unsigned refused = 0;
        bool inside = false;
        bool near_empty = false;  // no segment of the ring near the region
    };
    std::vector<memo_head> heads_;  // by id, as many as memos_
    unsigned epoch_ = 1;
    // Moves on when the ring's box or grids change or a hole comes into the hole grid or leaves it, which every
    // refusal found depends on: a region refused before is then tried again.
    unsigned answers_ = 1;
    CellGrid near_grid_;  // the boxes round the regions that no segment is near, listed with the epoch
    // The rays cast for the memos by band: of rows for rays along x, of columns for rays along y, each band in the
    // order of the points across its rays. An entry holds the ray's point, the memo's id and the ray's index.
    struct ray_entry {
        double px, py;  // the ray's point
        int id;
        int ray;
    };
    // The bands of one axis, from band first on, side by side; a band farther than kMaxBands from the others is not
    // kept, and a ray in it is cast anew at each try.
    struct band_table {
        std::int64_t first = 0;
        std::vector<std::vector<ray_entry>> bands;
        int entries = 0;  // in all bands
        std::vector<ray_entry>* Listing(std::int64_t band);  // the band's entries, made as needed; null if too far
    };
    static constexpr std::int64_t kMaxBands = 4096;
    band_table ray_bands_[2];
    double band_inverse_ = 1;              // one over the bands' width
    std::vector<contour_vertex> outline_;  // the outline as Take gave it, or as a join found it before building anew
    bool outline_listed_ = false;          // its segments were in the grid
    std::vector<contour_vertex> outline_now_;
    struct outline_segment {
        const contour_vertex *a, *m, *b;  // start, middle or null, end
    };
    std::vector<outline_segment> segments_before_, segments_after_;
    std::vector<char> matched_before_, matched_after_;
    // The segments of the large holes met last by rows: the hole's serial and when it was met; each segment's first
    // vertex and box; the rows from y0, inverse rows to a unit, and for each row its segments, from first[row] on
    // in items.
    struct hole_rows {
        std::uint64_t serial = 0;
        unsigned used = 0;
        std::vector<int> starts;
        std::vector<contour_box> boxes;
        int count = 0;
        double y0 = 0, inverse = 0;
        std::vector<int> first, items, fill;
        int Row(double y) const { return static_cast<int>(std::clamp((y - y0) * inverse, 0.0, count - 1.0)); }
    };
    static constexpr int kRowsHole = 64;  // vertices from which a hole's segments are looked up by rows
    static constexpr int kLocalHole = 8;  // vertices from which B is taken out of a hole near B only
    // Working space of HolePiecesNear: the hole's segments near B, the hole as the engine sees it, its runs with the
    // stretch each stands for (its first vertex and the vertex it ends at) and the contours traced.
    std::vector<int> hole_locals_;
    std::vector<contour_vertex> hole_near_;
    std::vector<contour_run> hole_runs_;
    std::vector<std::pair<int, int>> hole_spans_;
    contour_list hole_traced_{};
    hole_rows hole_rows_[8];
    unsigned uses_ = 0;
    const hole_rows& RowsOf(const hole_record& rec);
};
