// The region a merge grows, united with each joining region near that region only.
//
// A join cuts out of the ring the segments near the joining region B and hands them to the contour engine with the
// stretches of the ring between them, each stretch standing as one edge that is neither cut nor traced through.
// The traced contours come back with those stretches in them; the stretches are spliced back into the ring, so a
// join costs what happens near B, not the length of the whole outline. The holes likewise: only those near B, and
// those that still have to be oriented, are looked at.
#include "toolkit/region_growth.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <span>

#include "support/plan_geometry.h"
#include "support/vector_math.h"

namespace {

constexpr std::int64_t kLabelStep = std::int64_t{1} << 32;
constexpr double kMaxCells = 4096;  // a box reaching more cells than this is searched by whole-region union

bool SamePoint(const contour_vertex& a, const contour_vertex& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

std::uint64_t Bits(double d) { return std::bit_cast<std::uint64_t>(d); }

// The same place bit for bit, so that all that is computed from it comes out the same.
bool SamePlaceBits(const contour_vertex& a, const contour_vertex& b) {
    return Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y) && Bits(a.z) == Bits(b.z);
}

bool SameVertexBits(const contour_vertex& a, const contour_vertex& b) {
    return SamePlaceBits(a, b) && a.type == b.type && a.flags == b.flags;
}

contour_box Joined(const contour_box& a, const contour_box& b) {
    return {std::min(a.minx, b.minx), std::min(a.miny, b.miny), std::max(a.maxx, b.maxx), std::max(a.maxy, b.maxy)};
}

contour MakeContour(const std::vector<contour_vertex>& v) {
    contour c;
    const int n = static_cast<int>(v.size());
    array_create(&c.data, &c.count, &c.capacity, &c.grow, sizeof(contour_vertex), v.data(), n, n, 20);
    return c;
}

// One of the four rays RingSide casts from a point, by its index: along x forwards, x backwards, y forwards, y
// backwards. eps is how near a vertex it may pass.
struct ring_ray {
    double px, py;
    int axis;     // 0: along x, 1: along y
    double sign;  // +1 or -1
    double eps;
    // (u, v): u along the ray from its point, v across it.
    double U(const contour_vertex& q) const { return sign * (axis == 0 ? q.x - px : q.y - py); }
    double V(const contour_vertex& q) const { return axis == 0 ? q.y - py : q.x - px; }
    // Whether a listing with this box is met by the ray, which runs on past every segment of the ring.
    bool Meets(const contour_box& b) const {
        if (axis == 0) return b.miny <= py && py <= b.maxy && (sign > 0 ? px <= b.maxx : b.minx <= px);
        return b.minx <= px && px <= b.maxx && (sign > 0 ? py <= b.maxy : b.miny <= py);
    }
};

// A point inside a box off its middle, where rays along x and y keep clear of the vertices that walls on a grid
// line up on.
contour_vertex OffMiddle(const contour_box& box) {
    return {box.minx + 0.5377 * (box.maxx - box.minx), box.miny + 0.4689 * (box.maxy - box.miny), 0, kContourVertex, 0};
}

// The relation of the hole with this serial to the memo's region, when the memo has it.
const int* KnownRelation(const apart_memo& memo, std::uint64_t serial) {
    for (int k = 0; k < std::min<int>(memo.relation_count, std::size(memo.relations)); ++k)
        if (memo.relations[k].serial == serial) return &memo.relations[k].relation;
    return nullptr;
}

ring_ray RayOf(const contour_vertex& p, int index) {
    return {p.x, p.y, index / 2, index % 2 ? -1.0 : 1.0, 1e-9 * std::max({1.0, std::fabs(p.x), std::fabs(p.y)})};
}

// What a segment of the ring from a to b (an arc when middle is given) adds to the count of a ray: its crossings
// with it, or that it makes the ray useless, passing within eps of one of its ends or touching its circle.
ray_count RayCrossings(const ring_ray& r, const contour_vertex& a, const contour_vertex* middle,
                       const contour_vertex& b) {
    ray_count count;
    const double va = r.V(a), vb = r.V(b);
    if (std::fabs(va) < r.eps || std::fabs(vb) < r.eps) {
        count.degenerate = 1;
        return count;
    }
    if (!middle) {
        if ((va > 0) != (vb > 0) && r.U(a) + (0 - va) * (r.U(b) - r.U(a)) / (vb - va) > 0) count.crossings = 1;
        return count;
    }
    const contour_vertex& m = *middle;
    const ads_point p1 = {a.x, a.y, 0}, p2 = {m.x, m.y, 0}, p3 = {b.x, b.y, 0};
    ads_point centre;
    double radius, a1, a2, a3;
    int ccw;
    if (CircleFrom3Points(p1, p2, p3, centre, radius, a1, a2, a3, ccw) != 0) {
        count.degenerate = 1;
        return count;
    }
    const contour_vertex c{centre[0], centre[1], 0, 0, 0};
    const double vc = r.V(c), uc = r.U(c);
    if (std::fabs(std::fabs(vc) - radius) < r.eps) {
        count.degenerate = 1;  // the ray touches the circle
        return count;
    }
    if (std::fabs(vc) > radius) return count;
    const double half = std::sqrt(radius * radius - vc * vc);
    const double side_m = (b.x - a.x) * (m.y - a.y) - (b.y - a.y) * (m.x - a.x);
    for (double u : {uc - half, uc + half}) {
        if (u <= 0) continue;
        // The crossing point back in x and y; it is on the arc when it lies on the middle's side of the chord.
        const double px = r.axis == 0 ? r.px + r.sign * u : r.px;
        const double py = r.axis == 0 ? r.py : r.py + r.sign * u;
        const double side = (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
        if ((side > 0) == (side_m > 0)) ++count.crossings;
    }
    return count;
}

// Where a point clear of a contour of straight segments lies: 1 inside, 0 outside, by the crossings of a ray from
// it, the first of the four rays that passes clear of the vertices; -1 when none does.
int SideOfStraight(const contour& c, double x, double y) {
    const contour_vertex* v = ContourVertices(c);
    const int n = c.count;
    for (int ray = 0; ray < 4; ++ray) {
        const ring_ray r = RayOf({x, y, 0, kContourVertex, 0}, ray);
        ray_count count;
        for (int i = 0; i < n && !count.degenerate; ++i) {
            const ray_count s = RayCrossings(r, v[i], nullptr, v[RoundIndex(i + 1, n)]);
            count.degenerate += s.degenerate;
            count.crossings += s.crossings;
        }
        if (!count.degenerate) return count.crossings % 2;
    }
    return -1;
}

double CellSizeOf(const contour& c) {
    const contour_vertex* v = ContourVertices(c);
    double total = 0;
    for (int i = 0; i < c.count; ++i) {
        const contour_vertex& w = v[RoundIndex(i + 1, c.count)];
        total += std::hypot(w.x - v[i].x, w.y - v[i].y);
    }
    return std::max(100 * system_tolerance, c.count ? 2 * total / c.count : 1.0);  // twice the mean segment
}

}  // namespace

void OrientHole(contour* hole, hole_state* state) {
    if (!state) {
        ContourOrient(hole, true);
        return;
    }
    if (state->settled) return;
    if (ContourCleanClockwise(*hole, &state->box)) {  // orienting would leave it as it is
        state->settled = true;
        return;
    }
    const std::vector<contour_vertex> before(ContourVertices(*hole), ContourVertices(*hole) + hole->count);
    ContourOrient(hole, true);
    state->settled = hole->count == static_cast<int>(before.size()) &&
                     (before.empty() || std::memcmp(before.data(), hole->data, before.size() * sizeof(before[0])) == 0);
    state->box = ContourBox(*hole);
}

// The table keeps its size, so that a grid filled again as large as before does not grow step by step.
void CellGrid::Reset(double cell) {
    cell_ = cell;
    inverse_ = 1 / cell;
    std::fill(slots_.begin(), slots_.end(), cell_slot{0, kFree});
    cells_ = 0;
    entries_.clear();
    free_ = oversized_ = -1;
}

namespace {
size_t SlotOf(std::uint64_t key, size_t mask) {  // the bits of both cell coordinates mixed into all bits
    key ^= key >> 31;
    key *= 0x9E3779B97F4A7C15ull;
    key ^= key >> 29;
    return key & mask;
}
}  // namespace

// Not inline: its probe loop in one place is foreseen better than a copy in each search.
int* CellGrid::Find(std::uint64_t key) {
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t i = SlotOf(key, mask);; i = (i + 1) & mask) {
        if (slots_[i].head == kFree) return nullptr;
        if (slots_[i].key == key) return &slots_[i].head;
    }
}

// Add, Push and CellOf run for each cell of each listing: they are inline, the table's growth apart.
inline int* CellGrid::Add(std::uint64_t key) {
    if ((cells_ + 1) * 2 > slots_.size()) Grow();
    const size_t mask = slots_.size() - 1;
    size_t i = SlotOf(key, mask);
    for (; slots_[i].head != kFree; i = (i + 1) & mask)
        if (slots_[i].key == key) return &slots_[i].head;
    slots_[i] = {key, -1};
    ++cells_;
    return &slots_[i].head;
}

// The table twice as large, keeping its cells.
void CellGrid::Grow() {
    const std::vector<cell_slot> old = std::move(slots_);
    const size_t size = std::max<size_t>(64, old.size() * 2);
    slots_.assign(size, {0, kFree});
    for (const cell_slot& slot : old) {
        if (slot.head == kFree) continue;
        size_t i = SlotOf(slot.key, size - 1);
        while (slots_[i].head != kFree) i = (i + 1) & (size - 1);
        slots_[i] = slot;
    }
}

// The entry is written field by field where it goes: a copy of a whole entry made on the way stalls on reading
// back what was just written.
inline void CellGrid::Push(int* head, const contour_box& box, int index, unsigned version) {
    int e = free_;
    if (e >= 0) {
        free_ = entries_[e].next;
    } else {
        e = static_cast<int>(entries_.size());
        entries_.emplace_back();
    }
    entry& listed = entries_[e];
    listed.box = box;
    listed.index = index;
    listed.version = version;
    listed.next = *head;
    *head = e;
}

// floor(v / cell) without a library call; the boxes met here lie within reach of the cast.
bool CellGrid::Reaches(const contour_box& box, double inverse) {
    if (box.minx > box.maxx || box.miny > box.maxy) return true;
    const double nx = (box.maxx - box.minx) * inverse + 2, ny = (box.maxy - box.miny) * inverse + 2;  // at most
    const double far = std::max(std::max(std::fabs(box.minx), std::fabs(box.maxx)),
                                std::max(std::fabs(box.miny), std::fabs(box.maxy)));
    return nx * ny <= kMaxCells && far * inverse < 1e15;
}

// Counts the cells from the first and last ones instead of asking Reaches, which only bounds them: where a box is
// listed does not change what a search meets.
void CellGrid::Insert(const contour_box& box, int index, unsigned version) {
    if (box.minx > box.maxx || box.miny > box.maxy) return;  // reaches no cell
    const double far = std::max(std::max(std::fabs(box.minx), std::fabs(box.maxx)),
                                std::max(std::fabs(box.miny), std::fabs(box.maxy)));
    if (!(far * inverse_ < 1e15)) {
        Push(&oversized_, box, index, version);
        return;
    }
    const std::int64_t x0 = CellOf(box.minx), x1 = CellOf(box.maxx), y0 = CellOf(box.miny), y1 = CellOf(box.maxy);
    if (static_cast<double>(x1 - x0 + 1) * static_cast<double>(y1 - y0 + 1) > kMaxCells) {
        Push(&oversized_, box, index, version);
        return;
    }
    for (std::int64_t x = x0; x <= x1; ++x) {
        const std::uint64_t column = static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32;
        for (std::int64_t y = y0; y <= y1; ++y) Push(Add(column | static_cast<std::uint32_t>(y)), box, index, version);
    }
}

GrowingRegion::~GrowingRegion() {
    FreeAll();
    ContourFree(&b_copy_);
    array_free(&traced_list_.count, &traced_list_.capacity, &traced_list_.data);
    array_free(&hole_traced_.count, &hole_traced_.capacity, &hole_traced_.data);
    for (contour_list& list : spare_lists_) array_free(&list.count, &list.capacity, &list.data);
}

// A copy of B's outer boundary in the room of the last one; a refused join swaps it with B's, leaving B's old room
// here.
contour& GrowingRegion::CopyOfB(const contour& b_outer) {
    if (!b_copy_.data || b_copy_.capacity < b_outer.count) {
        ContourFree(&b_copy_);
        ContourCopy(&b_outer, &b_copy_);
        return b_copy_;
    }
    std::copy_n(ContourVertices(b_outer), b_outer.count, ContourVertices(b_copy_));
    b_copy_.count = b_outer.count;
    b_copy_.grow = b_outer.grow > 0 ? b_outer.grow : 20;
    return b_copy_;
}

void GrowingRegion::FreeAll() {
    for (hole_record& h : holes_)
        if (h.alive) ContourFree(&h.c);
    holes_.clear();
    ring_.clear();
    marks_.clear();
    free_.clear();
    unsettled_.clear();
    first_hole_ = head_ = -1;
    has_outer_ = clean_ = traced_ = false;
    area_ = 0;
}

inline int GrowingRegion::SegmentEnd(int i) const {
    const int j = ring_[i].next;
    return IsMiddle(j) ? ring_[j].next : j;
}

int GrowingRegion::LastItem(int segment_start) const {
    const int j = ring_[segment_start].next;
    return IsMiddle(j) ? j : segment_start;
}

// A new item, in the slot of one that went out of the ring when there is one; the slot keeps its version, so the
// grid's listings of its old segment stay stale.
int GrowingRegion::AddItem(const contour_vertex& v) {
    int i;
    if (!free_.empty()) {
        i = free_.back();
        free_.pop_back();
        ring_[i] = {};
        marks_[i].seen = 0;
    } else {
        i = static_cast<int>(ring_.size());
        ring_.push_back({});
        marks_.push_back({});
    }
    ring_[i].v = v;
    return i;
}

void GrowingRegion::DropItem(int i) {
    ++marks_[i].version;
    free_.push_back(i);
}

// The segment's area term, kept in its item while the segment stays as it is, and its listing in the grid with its
// box.
void GrowingRegion::IndexSegment(int i) {
    ring_item& item = ring_[i];
    const int j = item.next;
    const bool arc = IsMiddle(j);
    const contour_vertex* middle = arc ? &ring_[j].v : nullptr;
    const contour_vertex& end = arc ? ring_[ring_[j].next].v : ring_[j].v;
    item.term = 0;
    item.fine = SegmentAreaTerm(item.v, middle, end, &item.term) == segment_shape::fine;
    ring_grid_.Insert(SegmentBox(item.v, middle, end), i, marks_[i].version);
}

// The ring of an outer boundary. It serves joins only when the union would take it as it is: counter-clockwise,
// with well-formed vertex types and no degenerate segment, which the union would remove first.
void GrowingRegion::BuildRing(const contour& outer, double cell) {
    ring_.clear();
    marks_.clear();
    free_.clear();
    ring_grid_.Reset(cell);
    head_ = -1;
    area_ = 0;
    const int n = outer.count;
    const contour_vertex* v = ContourVertices(outer);
    clean_ = n >= 3;
    for (int i = 0; i < n; ++i) {
        if (v[i].type != kContourVertex && v[i].type != kContourArcMiddle) clean_ = false;
        if (v[i].type == kContourArcMiddle && (i == 0 || v[i - 1].type == kContourArcMiddle)) clean_ = false;
        const int item = AddItem(v[i]);
        ring_[item].prev = (i + n - 1) % n;
        ring_[item].next = RoundIndex(i + 1, n);
    }
    if (n > 0) {
        head_ = 0;
        LabelRing();
    }
    if (!clean_) return;
    for (int i = 0; i < n; ++i) {
        if (IsMiddle(i)) continue;
        IndexSegment(i);
        if (!ring_[i].fine) clean_ = false;
        area_ += ring_[i].term;
    }
    if (ClockwiseSum(area_)) clean_ = false;
}

void GrowingRegion::Start(region* r, const std::vector<hole_state>& states) {
    Build(r, states);
    NewEpoch();
}

void GrowingRegion::Resume(region* r, const std::vector<hole_state>& states) {
    Build(r, states);
    OutlineChanged(outline_);
}

void GrowingRegion::Build(region* r, const std::vector<hole_state>& states) {
    FreeAll();
    ++answers_;
    has_outer_ = r->count > 0;
    if (has_outer_) {
        contour& outer = ContourListItems(*r)[0];
        box_ = ContourBox(outer);
        const double cell = CellSizeOf(outer);
        // The holes' boxes, larger than segments, go into larger cells; a join asks whether a box reaches few
        // enough cells of the outline's size, as it always has.
        hole_inverse_ = 1 / cell;
        hole_grid_.Reset(4 * cell);
        BuildRing(outer, cell);
        ContourFree(&outer);
    }
    for (int i = 1; i < r->count; ++i) {
        hole_record h;
        h.c = ContourListItems(*r)[i];
        if (static_cast<size_t>(i) < states.size()) h.state = states[i];
        if (h.state.serial == 0) h.state.serial = ++serials_;
        h.label = i * kLabelStep;
        h.prev = i - 2;
        h.next = i < r->count - 1 ? i : -1;
        holes_.push_back(h);
        const int index = i - 1;
        if (h.state.settled && h.c.count >= 3)
            hole_grid_.Insert(h.state.box, index);
        else
            unsettled_.push_back(index);
    }
    first_hole_ = holes_.empty() ? -1 : 0;
    array_free(&r->count, &r->capacity, &r->data);
}

region GrowingRegion::Take(std::vector<hole_state>* states) {
    int holes = 0;
    for (int h = first_hole_; h >= 0; h = holes_[h].next) ++holes;
    region r;  // with room for all its contours at once
    array_create(&r.data, &r.count, &r.capacity, &r.grow, sizeof(contour), nullptr, 0, holes + 1, 5);
    states->clear();
    outline_.clear();
    if (has_outer_) {
        GatherOutline(&outline_);
        contour outer = MakeContour(outline_);
        ContourListAdd(&r, &outer);
        states->push_back({});
    }
    outline_listed_ = clean_;
    for (int h = first_hole_; h >= 0; h = holes_[h].next) {
        ContourListAdd(&r, &holes_[h].c);
        holes_[h].alive = false;
        states->push_back(holes_[h].state);
    }
    FreeAll();
    return r;
}

void GrowingRegion::GatherOutline(std::vector<contour_vertex>* v) const {
    v->clear();
    if (head_ < 0) return;
    int i = head_;
    do {
        v->push_back(ring_[i].v);
        i = ring_[i].next;
    } while (i != head_);
}

// The band of rows or columns of the rays that a coordinate lies in. Bands are only ever looked up through this
// function, so any rounding of v's place serves as long as a larger v never falls in an earlier band: rounding
// towards zero does, the band round zero being twice as wide.
inline std::int64_t GrowingRegion::Band(double v) const {
    return static_cast<std::int64_t>(std::clamp(v * band_inverse_, -1e15, 1e15));
}

// What was found of the regions tried no longer holds.
void GrowingRegion::NewEpoch() {
    ++epoch_;
    band_inverse_ = 1 / ring_grid_.Cell();
    near_grid_.Reset(ring_grid_.Cell());
    for (band_table& table : ray_bands_) {
        table.bands.clear();
        table.entries = 0;
    }
}

std::vector<GrowingRegion::ray_entry>* GrowingRegion::band_table::Listing(std::int64_t band) {
    if (bands.empty()) {
        first = band;
        bands.emplace_back();
    } else if (band < first) {
        if (first + static_cast<std::int64_t>(bands.size()) - band > kMaxBands) return nullptr;
        bands.insert(bands.begin(), first - band, {});
        first = band;
    } else if (band - first >= static_cast<std::int64_t>(bands.size())) {
        if (band - first >= kMaxBands) return nullptr;
        bands.resize(band - first + 1);
    }
    return &bands[band - first];
}

// The region of the memo joined and is not tried again: its rays leave the bands, which every segment that changes
// would otherwise still walk, and the memo ends.
void GrowingRegion::Forget(apart_memo* memo) {
    if (!memo) return;
    const int id = static_cast<int>(memo - memos_.data());
    if (heads_[id].epoch != epoch_) return;  // its rays went with the bands of its epoch
    for (int ray = 0; ray < 4; ++ray) {
        if (!(memo->known >> ray & 1)) continue;
        const int axis = ray / 2;
        const double across = axis == 0 ? memo->p.y : memo->p.x;
        std::vector<ray_entry>* band = ray_bands_[axis].Listing(Band(across));
        auto it = std::lower_bound(band->begin(), band->end(), across, [&](const ray_entry& e, double v) {
            return (axis == 0 ? e.py : e.px) < v;
        });
        it = std::find_if(it, band->end(), [&](const ray_entry& e) { return e.id == id && e.ray == ray; });
        if (it != band->end()) {
            band->erase(it);
            --ray_bands_[axis].entries;
        }
    }
    heads_[id].epoch = 0;
}

// The memo of the region id, empty when it is of another epoch; null for no id.
apart_memo* GrowingRegion::MemoOf(int id) {
    if (id < 0) return nullptr;
    if (static_cast<size_t>(id) >= memos_.size()) {
        memos_.resize(id + 1);
        heads_.resize(id + 1);
    }
    if (heads_[id].epoch != epoch_) {
        memos_[id] = {};
        heads_[id] = {};
        heads_[id].epoch = epoch_;
    }
    return &memos_[id];
}

// The ring was built anew from an outline that was before as given: the segments that only one of the two has went
// out of the ring or came into it. They are paired walking both outlines in step from a segment they share,
// looking a few segments ahead where they part; any pairing of equal segments gives the same changes.
void GrowingRegion::OutlineChanged(const std::vector<contour_vertex>& before) {
    if (!outline_listed_ || !clean_) {  // before or now, the ring's segments are not all in the grid
        NewEpoch();
        return;
    }
    GatherOutline(&outline_now_);
    auto segments = [](const std::vector<contour_vertex>& v, std::vector<outline_segment>* out) {
        out->clear();
        const int n = static_cast<int>(v.size());
        for (int i = 0; i < n; ++i) {
            if (v[i].type == kContourArcMiddle) continue;
            const bool arc = v[RoundIndex(i + 1, n)].type == kContourArcMiddle;
            out->push_back({&v[i], arc ? &v[RoundIndex(i + 1, n)] : nullptr, &v[RoundIndex(i + (arc ? 2 : 1), n)]});
        }
    };
    segments(before, &segments_before_);
    segments(outline_now_, &segments_after_);
    const int nb = static_cast<int>(segments_before_.size()), na = static_cast<int>(segments_after_.size());
    auto same = [&](int j, int i) {  // segment j of before and segment i of after
        const outline_segment &s = segments_before_[j], &t = segments_after_[i];
        return SamePlaceBits(*s.a, *t.a) && SamePlaceBits(*s.b, *t.b) && (s.m == nullptr) == (t.m == nullptr) &&
               (!s.m || SamePlaceBits(*s.m, *t.m));
    };
    matched_before_.assign(nb, 0);
    matched_after_.assign(na, 0);
    // The walk starts from a segment half round from the start of the new outline, which a union begins where it
    // changed the outline.
    int i0 = -1, j = -1;
    for (int t = 0; t < std::min(na, 16) && i0 < 0; ++t) {
        const int i = (na / 2 + t * (na / 16 + 1)) % na;
        for (int k = 0; k < nb; ++k)
            if (same(k, i)) {
                i0 = i;
                j = k;
                break;
            }
    }
    if (i0 >= 0) {
        constexpr int kAhead = 16;
        for (int step = 0, i = i0; step < na; ++step, i = RoundIndex(i + 1, na))
            for (int k = 0; k < std::min(kAhead, nb); ++k) {
                const int jj = RoundIndex(j + k, nb);
                if (matched_before_[jj] || !same(jj, i)) continue;
                matched_before_[jj] = matched_after_[i] = 1;
                j = RoundIndex(jj + 1, nb);
                break;
            }
    }
    for (int k = 0; k < nb; ++k)
        if (!matched_before_[k])
            SegmentChanged(*segments_before_[k].a, segments_before_[k].m, *segments_before_[k].b, -1);
    for (int k = 0; k < na; ++k)
        if (!matched_after_[k]) SegmentChanged(*segments_after_[k].a, segments_after_[k].m, *segments_after_[k].b, 1);
}

// The segment of a contour (closed, no arc middle first) that starts at vertex i: its middle, or null, and its end.
struct contour_segment {
    const contour_vertex* middle;
    const contour_vertex& end;
};
contour_segment SegmentAt(const contour& c, int i) {
    const contour_vertex* v = ContourVertices(c);
    const int n = c.count;
    const bool arc = v[RoundIndex(i + 1, n)].type == kContourArcMiddle;
    return {arc ? &v[RoundIndex(i + 1, n)] : nullptr, v[RoundIndex(i + (arc ? 2 : 1), n)]};
}

// RegionRelation(hole, b, 1) for a settled hole and a b that orienting leaves as it is, where no segment of the
// hole comes near b's box: the engine then meets nothing and traces nothing, and the hole's first vertex tells
// whether the hole lies in b. Whether b lies in the hole the winding number round b's first vertex tells; p, a
// point of b's box, lies on the same side, as no segment comes between them, and a ray along x from it tells the
// side as well. False where that cannot be told so (b near a segment, the ray too close to a vertex): then the
// engine is asked. A large hole's segments are looked up by rows instead of walked.
bool GrowingRegion::RelationApart(const hole_record& rec, contour* b, const contour_box& box_b, const contour_vertex& p,
                                  int* relation) {
    const contour& hole = rec.c;
    const int n = hole.count;
    if (n < 3 || b->count < 3) return false;
    const contour_vertex* v = ContourVertices(hole);
    const ring_ray r = RayOf(p, 0);
    ray_count count;
    bool near = false;
    auto meet = [&](int i, const contour_box& box) {  // the segment starting at vertex i, with its box
        if (ContourBoxesOverlap(box, box_b)) near = true;
        if (near || !r.Meets(box)) return;
        const contour_segment s = SegmentAt(hole, i);
        const ray_count c = RayCrossings(r, v[i], s.middle, s.end);
        count.degenerate += c.degenerate;
        count.crossings += c.crossings;
    };
    if (n >= kRowsHole) {
        // A segment that meets b's box or the ray lies in a row they lie in.
        const hole_rows& rows = RowsOf(rec);
        for (int row = rows.Row(box_b.miny), last = rows.Row(box_b.maxy); row <= last && !near; ++row)
            for (int k = rows.first[row]; k < rows.first[row + 1]; ++k)
                if (ContourBoxesOverlap(rows.boxes[rows.items[k]], box_b)) near = true;
        if (p.y >= rows.y0 && p.y <= rec.state.box.maxy) {
            const int row = rows.Row(p.y);
            for (int k = rows.first[row]; k < rows.first[row + 1] && !near; ++k)
                meet(rows.starts[rows.items[k]], rows.boxes[rows.items[k]]);
        }
    } else {
        for (int i = 0; i < n && !near;) {
            const contour_segment s = SegmentAt(hole, i);
            meet(i, SegmentBox(v[i], s.middle, s.end));
            i += s.middle ? 2 : 1;
        }
    }
    if (near || count.degenerate) return false;
    const double first[3] = {v[0].x, v[0].y, v[0].z};
    *relation = ContourPointInside(first, b) != 0 ? 2 : count.crossings % 2 ? 3 : 1;
    return true;
}

// RegionRelation(hole, b, 1): for a settled hole that B only touches from outside, the vertex it starts at from
// now on (in start, the hole staying as it is; -1 otherwise); for a large settled hole from its segments near B,
// for a settled hole apart from B from the memo's point; else, or where those cannot tell, by the engine with the
// whole hole.
int GrowingRegion::HoleRelation(hole_record& rec, contour* b, const contour_box& box_b, const apart_memo* memo,
                                contour_list* pieces, int* start) {
    *start = -1;
    const bool straight = rec.state.settled && StraightNear(rec, box_b);
    if (straight && !hole_locals_.empty() && (*start = HoleTouchedFromOutside(rec.c, hole_locals_, *b)) >= 0) return 0;
    if (rec.state.settled && rec.c.count >= kLocalHole) {
        const near_pieces found = straight ? HolePiecesNear(rec, b, pieces) : near_pieces::unsure;
        if (found == near_pieces::traced) return 0;
        if (found == near_pieces::unsure) return RegionRelation(&rec.c, b, 1, pieces);
        // Apart: the engine would trace nothing, and the first vertices tell, as RegionRelation takes them. No
        // segment of the hole comes near B's box, so all of the box lies on the side of the hole that B's first
        // vertex lies on.
        const contour_vertex& h = ContourVertices(rec.c)[0];
        const double first[3] = {h.x, h.y, h.z};
        if (ContourPointInside(first, b) != 0) return 2;
        const contour_vertex p = OffMiddle(box_b);
        const int side = SideOfStraight(rec.c, p.x, p.y);
        if (side >= 0) return side == 1 ? 3 : 1;
    }
    int relation;
    if (memo && rec.state.settled && RelationApart(rec, b, box_b, memo->p, &relation)) return relation;
    return RegionRelation(&rec.c, b, 1, pieces);
}

// The segments of a settled hole near B's box, in hole_locals_; false when the hole has an arc. (Orienting drops
// degenerate segments, so a settled hole has none.)
bool GrowingRegion::StraightNear(const hole_record& rec, const contour_box& box_b) {
    const contour& hole = rec.c;
    const int n = hole.count;
    const contour_vertex* v = ContourVertices(hole);
    const contour_box query = Widened(box_b, 10 * system_tolerance);
    std::vector<int>& locals = hole_locals_;
    locals.clear();
    if (n == 0) return true;
    // A segment's box, its ends' box widened by the tolerance, misses the query where both ends lie beyond one of
    // the query's sides by more than the tolerance: a bit for each side, per vertex. All four sides are told for
    // every vertex without a branch, and an arc only at the end, so that the walk has one branch per segment, rarely
    // taken.
    const double t = system_tolerance;
    auto beyond = [&](const contour_vertex& p) {
        return (p.y - t > query.maxy ? 1u : 0u) | (p.y + t < query.miny ? 2u : 0u) | (p.x - t > query.maxx ? 4u : 0u) |
               (p.x + t < query.minx ? 8u : 0u);
    };
    unsigned here = beyond(v[0]);
    const unsigned first = here;
    bool arc = false;
    for (int i = 0; i + 1 < n; ++i) {
        arc |= v[i].type != kContourVertex;
        const unsigned next = beyond(v[i + 1]);
        if ((here & next) == 0) locals.push_back(i);
        here = next;
    }
    if (arc || v[n - 1].type != kContourVertex) return false;
    if ((here & first) == 0) locals.push_back(n - 1);
    return true;
}

// The pieces of a settled straight hole outside B where B reaches into it, as RegionRelation(hole, b, 1) gives
// them, worked out from the hole's segments near B (as StraightNear left them) and the stretches between them, each
// stretch standing as one run that is copied back into the piece holding it. Apart when no segment of the hole is
// near B; unsure where the pieces cannot be told so (no piece, a run that does not start and end where its stretch
// does).
GrowingRegion::near_pieces GrowingRegion::HolePiecesNear(const hole_record& rec, contour* b, contour_list* pieces) {
    const contour& hole = rec.c;
    const int n = hole.count;
    const contour_vertex* v = ContourVertices(hole);
    const std::vector<int>& locals = hole_locals_;
    if (locals.empty()) return near_pieces::apart;
    // The hole from its first segment near B round: those segments, and a run for each stretch between them.
    std::vector<contour_vertex>& near = hole_near_;
    near.clear();
    hole_runs_.clear();
    hole_spans_.clear();
    const size_t m = locals.size();
    for (size_t k = 0; k < m; ++k) {
        const int s = locals[k], end = locals[k + 1 < m ? k + 1 : 0], first = RoundIndex(s + 1, n);
        near.push_back(v[s]);
        if (first == end) continue;
        const int last = end > 0 ? end - 1 : n - 1;
        contour_vertex run_vertex = v[first];
        run_vertex.type = kContourRun;
        run_vertex.flags = static_cast<std::int32_t>(hole_runs_.size());
        near.push_back(run_vertex);
        hole_runs_.push_back({{v[first], v[RoundIndex(first + 1, n)], {}}, 2, {v[last], v[end], {}}, 2});
        hole_spans_.emplace_back(first, end);
    }
    contour near_contour{};  // a view of near, which the engine only reads
    near_contour.data = near.data();
    near_contour.count = near_contour.capacity = static_cast<std::int32_t>(near.size());
    contour_list& traced = hole_traced_;
    if (!traced.data) ContourListInit(&traced);
    auto side_of_hole = [&](double x, double y) { return SideOfStraight(hole, x, y); };
    bool fits = engine_.TraceWithRuns(&near_contour, hole_runs_, b, true, &traced, side_of_hole);
    const int before = pieces->count;
    for (int c = 0; c < traced.count && fits; ++c) {
        const contour& tc = ContourListItems(traced)[c];
        const contour_vertex* t = ContourVertices(tc);
        // Whether each run starts and ends where its stretch does, and how many vertices the piece has: it is then
        // made at its size and filled, in one copy.
        int size = 0;
        for (int i = 0; i < tc.count && fits; ++i) {
            if (t[i].type != kContourRun) {
                ++size;
                continue;
            }
            const auto [first, end] = hole_spans_[t[i].flags];
            fits = SamePoint(t[i], v[first]) && SamePoint(t[RoundIndex(i + 1, tc.count)], v[end]);
            size += first < end ? end - first : n - first + end;
        }
        if (!fits) break;
        contour made;
        array_create(&made.data, &made.count, &made.capacity, &made.grow, sizeof(contour_vertex), nullptr, 0, size, 20);
        contour_vertex* out = ContourVertices(made);
        for (int i = 0; i < tc.count; ++i) {
            if (t[i].type != kContourRun) {
                *out++ = t[i];
                continue;
            }
            const auto [first, end] = hole_spans_[t[i].flags];
            if (first < end) {
                out = std::copy(v + first, v + end, out);
            } else {  // the stretch runs past the hole's last vertex
                out = std::copy(v + first, v + n, out);
                out = std::copy(v, v + end, out);
            }
        }
        made.count = size;
        ContourListAdd(pieces, &made);
    }
    for (int c = 0; c < traced.count; ++c) ContourFree(&ContourListItems(traced)[c]);
    traced.count = 0;
    if (fits) return near_pieces::traced;
    for (int c = before; c < pieces->count; ++c) ContourFree(&ContourListItems(*pieces)[c]);
    pieces->count = before;
    return near_pieces::unsure;
}

// The rows of a large hole's segments, made when the hole is first met and kept for the holes met last. The rows
// split the hole's box along y; a segment is listed in each row its box reaches.
const GrowingRegion::hole_rows& GrowingRegion::RowsOf(const hole_record& rec) {
    hole_rows* oldest = &hole_rows_[0];
    for (hole_rows& rows : hole_rows_) {
        if (rows.serial == rec.state.serial) {
            rows.used = ++uses_;
            return rows;
        }
        if (rows.used < oldest->used) oldest = &rows;
    }
    hole_rows& rows = *oldest;
    rows.serial = rec.state.serial;
    rows.used = ++uses_;
    const contour& hole = rec.c;
    const contour_vertex* v = ContourVertices(hole);
    rows.starts.clear();
    rows.boxes.clear();
    for (int i = 0; i < hole.count;) {
        const contour_segment s = SegmentAt(hole, i);
        rows.starts.push_back(i);
        rows.boxes.push_back(SegmentBox(v[i], s.middle, s.end));
        i += s.middle ? 2 : 1;
    }
    const contour_box& box = rec.state.box;
    const int segments = static_cast<int>(rows.starts.size());
    rows.count = std::max(1, segments / 4);
    rows.y0 = box.miny;
    rows.inverse = box.maxy > box.miny ? rows.count / (box.maxy - box.miny) : 0;
    rows.first.assign(rows.count + 1, 0);
    for (const contour_box& b : rows.boxes)
        for (int row = rows.Row(b.miny), last = rows.Row(b.maxy); row <= last; ++row) ++rows.first[row + 1];
    for (int row = 0; row < rows.count; ++row) rows.first[row + 1] += rows.first[row];
    rows.items.resize(rows.first[rows.count]);
    rows.fill.assign(rows.first.begin(), rows.first.end() - 1);
    for (int k = 0; k < segments; ++k)
        for (int row = rows.Row(rows.boxes[k].miny), last = rows.Row(rows.boxes[k].maxy); row <= last; ++row)
            rows.items[rows.fill[row]++] = k;
    return rows;
}

// The segment of the ring that starts at item start came into the ring (sign 1) or is going out of it (-1).
void GrowingRegion::SegmentChanged(int start, int sign) {
    const int j = ring_[start].next;
    const bool arc = IsMiddle(j);
    SegmentChanged(ring_[start].v, arc ? &ring_[j].v : nullptr, arc ? ring_[ring_[j].next].v : ring_[j].v, sign);
}

// A segment came into the ring (sign 1) or went out of it (-1): no region it comes near counts as apart any more,
// and the rays of the memos that its listing in the grid meets count it in or out.
void GrowingRegion::SegmentChanged(const contour_vertex& a, const contour_vertex* middle, const contour_vertex& b,
                                   int sign) {
    const contour_box box = SegmentBox(a, middle, b);
    if (box.minx > box.maxx) return;  // the grid does not list it
    if (sign > 0 && !near_grid_.Empty()) {
        if (!near_grid_.Reaches(box)) {  // too long to be looked round cell by cell
            NewEpoch();
            return;
        }
        near_grid_.Query(
            box, [&](int id, unsigned epoch) { return heads_[id].epoch == epoch && heads_[id].near_empty; },
            [&](int id) {
                heads_[id].near_empty = false;
                heads_[id].refused = 0;
            });
    }
    for (int axis = 0; axis < 2; ++axis) {
        band_table& table = ray_bands_[axis];
        if (table.entries == 0) continue;
        const double lo = axis == 0 ? box.miny : box.minx, hi = axis == 0 ? box.maxy : box.maxx;
        // The entries of a band, in the order of their points across the rays: those between lo and hi.
        auto across = [axis](const ray_entry& e) { return axis == 0 ? e.py : e.px; };
        auto visit = [&](std::vector<ray_entry>& entries) {
            auto from = std::lower_bound(entries.begin(), entries.end(), lo,
                                         [&](const ray_entry& e, double v) { return across(e) < v; });
            for (auto it = from; it != entries.end() && across(*it) <= hi; ++it) {
                const ray_entry& e = *it;
                const ring_ray r = RayOf({e.px, e.py, 0, 0, 0}, e.ray);
                if (!r.Meets(box)) continue;
                apart_memo& memo = memos_[e.id];
                const ray_count c = RayCrossings(r, a, middle, b);
                memo.rays[e.ray].degenerate += sign * c.degenerate;
                memo.rays[e.ray].crossings += sign * c.crossings;
                heads_[e.id].refused = 0;
            }
        };
        const std::int64_t end = table.first + static_cast<std::int64_t>(table.bands.size());
        const std::int64_t first = std::max(Band(lo), table.first), last = std::min(Band(hi), end - 1);
        for (std::int64_t band = first; band <= last; ++band)
            if (!table.bands[band - table.first].empty()) visit(table.bands[band - table.first]);
    }
}

// The stretches between the segments near B, in the order of the ring: each from the end of one such segment to
// the start of the next. rest is what the ring's area terms come to without the segments near B. False when one
// of those is degenerate, or the labels do not match the ring.
bool GrowingRegion::OrderStretches(std::vector<stretch>& stretches, double* rest) {
    const std::uint64_t base = ring_[locals_[0]].label;
    std::sort(locals_.begin(), locals_.end(),
              [&](int a, int c) { return ring_[a].label - base < ring_[c].label - base; });
    *rest = area_;
    const size_t m = locals_.size();
    for (size_t k = 0; k < m; ++k) ring_[locals_[k]].local = static_cast<int>(k);
    stretches.assign(m, stretch{});
    for (size_t k = 0; k < m; ++k) {
        if (!ring_[locals_[k]].fine) return false;
        *rest -= ring_[locals_[k]].term;
        stretch& s = stretches[k];
        const int next = locals_[(k + 1) % m];
        s.first = SegmentEnd(locals_[k]);
        s.end_local = static_cast<int>((k + 1) % m);
        if (s.first == next) continue;  // the next segment near B follows at once
        // A stretch that starts at another segment near B: the labels do not follow the ring.
        if (marks_[s.first].seen == stamp_) return false;
        s.last = ring_[next].prev;
        if (IsMiddle(s.last)) s.last = ring_[s.last].prev;
        s.last_item = LastItem(s.last);
    }
    return true;
}

// The segments near B that come back in the new outline as they were: the same start vertex, the same arc middle
// and an end at the same place (the end is an item of its own). Their items stay in the ring as they are, their
// boxes and their listings in the grid still true, so they are neither dropped nor indexed anew. Each is looked
// for where the ring would have it: right after a stretch or an unchanged segment that leads on to it, or right
// before the stretch that it leads on to.
void GrowingRegion::FindUnchanged(const contour& outline) {
    const contour_vertex* v = ContourVertices(outline);
    const int n = outline.count;
    unchanged_.assign(n, -1);
    local_unchanged_.assign(locals_.size(), 0);
    int start = 0;  // a run, so that the walk knows from its first step where it is on the ring
    while (start < n && v[start].type != kContourRun) ++start;
    int after = -1;  // the segment near B that the ring goes on to from what the walk kept last
    for (int step = 0, i = start < n ? start : 0; step < n; ++step, i = RoundIndex(i + 1, n)) {
        if (v[i].type == kContourRun) {
            after = stretches_[stretch_of_run_[v[i].flags]].end_local;
            continue;
        }
        if (v[i].type == kContourArcMiddle) continue;
        const int middle = RoundIndex(i + 1, n);
        const bool arc = v[middle].type == kContourArcMiddle;
        const contour_vertex& next = v[RoundIndex(i + (arc ? 2 : 1), n)];
        const int before = next.type == kContourRun ? stretch_of_run_[next.flags] : -1;  // the segment the run follows
        const contour_vertex& end = before >= 0 ? ring_[stretches_[before].first].v : next;
        auto same = [&](int k) {
            if (k < 0 || local_unchanged_[k]) return false;
            const int s = locals_[k], j = ring_[s].next;
            return SameVertexBits(ring_[s].v, v[i]) && IsMiddle(j) == arc &&
                   (!arc || SameVertexBits(ring_[j].v, v[middle])) && SamePlaceBits(ring_[SegmentEnd(s)].v, end);
        };
        const int k = same(after) ? after : same(before) ? before : -1;
        after = -1;
        if (k < 0) continue;
        local_unchanged_[k] = 1;
        unchanged_[i] = locals_[k];
        if (arc) unchanged_[middle] = ring_[locals_[k]].next;
        if (stretches_[k].last < 0) after = stretches_[k].end_local;
    }
}

// Labels for the items between a and b (both labelled, a before b), spread evenly. Where the labels between
// them have run short, a wider stretch of the ring, or the whole ring, is labelled anew with room to spare, so
// that the next items there find room again.
void GrowingRegion::LabelBetween(int a, int b) {
    constexpr std::uint64_t kEnough = 16, kRoomy = std::uint64_t{1} << 32;
    constexpr unsigned __int128 kCircle = static_cast<unsigned __int128>(1) << 64;
    int lo = a, hi = b, count = 0;
    for (int i = ring_[a].next; i != b; i = ring_[i].next) ++count;
    for (int widen = 1;; widen *= 2) {
        // From lo round to hi; when they are one item, the whole circle.
        const unsigned __int128 span = lo == hi ? kCircle : ring_[hi].label - ring_[lo].label;
        const unsigned __int128 step = span / static_cast<unsigned>(count + 1);
        if (step >= (widen == 1 ? kEnough : kRoomy)) {
            unsigned __int128 label = ring_[lo].label;
            for (int i = ring_[lo].next; i != hi; i = ring_[i].next) {
                label += step;
                ring_[i].label = static_cast<std::uint64_t>(label);
                ring_[i].labelled = true;
            }
            return;
        }
        for (int w = 0; w < widen && lo != hi; ++w) {  // take in more of the ring on both sides
            do {
                lo = ring_[lo].prev;
                ++count;
            } while (!ring_[lo].labelled && lo != hi);
            if (lo == hi) break;
            do {
                hi = ring_[hi].next;
                ++count;
            } while (!ring_[hi].labelled && hi != lo);
        }
        if (lo == hi) {
            LabelRing();
            return;
        }
    }
}

void GrowingRegion::LabelRing() {
    size_t n = 0;
    for (int i = head_;;) {
        ++n;
        if ((i = ring_[i].next) == head_) break;
    }
    const std::uint64_t step = ~std::uint64_t{0} / n;
    std::uint64_t label = 0;
    for (int i = head_;;) {
        ring_[i].label = label += step;
        ring_[i].labelled = true;
        if ((i = ring_[i].next) == head_) break;
    }
}

void GrowingRegion::LabelHoles() {
    std::int64_t label = 0;
    for (int h = first_hole_; h >= 0; h = holes_[h].next) holes_[h].label = label += kLabelStep;
}

void GrowingRegion::AddHoleFirst(const contour* added, int added_count) {
    const std::int64_t count = added_count;
    if (first_hole_ >= 0 && holes_[first_hole_].label < LLONG_MIN / 2) LabelHoles();
    const std::int64_t first = first_hole_ >= 0 ? holes_[first_hole_].label : 0;
    for (std::int64_t j = count - 1; j >= 0; --j) {
        hole_record h;
        h.c = added[j];
        h.state.serial = ++serials_;
        h.label = first - (count - j) * kLabelStep;
        h.next = first_hole_;
        holes_.push_back(h);
        const int index = static_cast<int>(holes_.size()) - 1;
        if (first_hole_ >= 0) holes_[first_hole_].prev = index;
        first_hole_ = index;
        unsettled_.push_back(index);
    }
}

void GrowingRegion::ReplaceHole(int h, const contour_list& pieces) {
    const int m = pieces.count;
    const int next = holes_[h].next;
    auto spacing = [&] {
        const std::int64_t upper = next >= 0 ? holes_[next].label : holes_[h].label + (m + 1) * kLabelStep;
        return (upper - holes_[h].label) / (m + 1);
    };
    if (m > 0 && spacing() < 1) LabelHoles();
    const std::int64_t step = spacing(), base = holes_[h].label;
    int before = holes_[h].prev;
    for (int j = 0; j < m; ++j) {
        hole_record piece;
        piece.c = ContourListItems(pieces)[j];
        piece.state.serial = ++serials_;
        piece.label = base + j * step;
        piece.prev = before;
        holes_.push_back(piece);
        const int index = static_cast<int>(holes_.size()) - 1;
        if (before >= 0)
            holes_[before].next = index;
        else
            first_hole_ = index;
        before = index;
        unsettled_.push_back(index);
    }
    holes_[h].prev = before;  // the pieces stand where the hole stood
    RemoveHole(h);
}

// The hole stays as it is, its contour started at another vertex: its box, its place in the grid and what was
// found of its relations still hold; the rows of its segments, listed by index, do not.
void GrowingRegion::TurnHole(int h, int start) {
    if (start == 0) return;
    contour& c = holes_[h].c;
    std::rotate(ContourVertices(c), ContourVertices(c) + start, ContourVertices(c) + c.count);
    for (hole_rows& rows : hole_rows_)
        if (rows.serial == holes_[h].state.serial) rows.serial = 0;
}

void GrowingRegion::RemoveHole(int h) {
    hole_record& rec = holes_[h];
    if (rec.state.settled && rec.c.count >= 3) ++answers_;  // it leaves the grid
    if (rec.prev >= 0)
        holes_[rec.prev].next = rec.next;
    else
        first_hole_ = rec.next;
    if (rec.next >= 0) holes_[rec.next].prev = rec.prev;
    rec.alive = false;
    ContourFree(&rec.c);
}

// The holes of the region against B's outer boundary, as the union of the whole regions takes them: those near B,
// and those not yet settled, in their order. True when B lies in a hole (nothing is to change but the holes'
// orientation); else outcomes tells what becomes of each hole that B reaches.
// With a memo (B stays as it is), the relations of settled holes to B are kept in it and not asked again.
bool GrowingRegion::UniteHoles(contour* b_outer, const contour_box& box_b, std::vector<hole_outcome>* outcomes,
                               apart_memo* memo) {
    ++stamp_;
    std::vector<int>& candidates = candidates_;
    candidates.clear();
    auto consider = [&](int h) {
        if (!holes_[h].alive || holes_[h].seen == stamp_) return;
        holes_[h].seen = stamp_;
        candidates.push_back(h);
    };
    for (int h : unsettled_) consider(h);
    hole_grid_.Query(
        box_b, [&](int h, unsigned) { return holes_[h].alive; }, consider);
    std::sort(candidates.begin(), candidates.end(), [&](int a, int c) { return holes_[a].label < holes_[c].label; });
    bool nested = false;
    for (int h : candidates) {
        hole_record& rec = holes_[h];
        const bool was_settled = rec.state.settled;
        OrientHole(&rec.c, &rec.state);
        if (rec.state.settled && !was_settled && rec.c.count >= 3) {
            hole_grid_.Insert(rec.state.box, h);
            ++answers_;
        }
        if (rec.c.count >= 3 && !ContourBoxesOverlap(rec.state.box, box_b)) continue;
        hole_outcome o{h, 0, {}, -1};
        if (spare_lists_.empty()) {
            ContourListInit(&o.pieces);
        } else {
            o.pieces = spare_lists_.back();
            spare_lists_.pop_back();
        }
        const int* known = memo && rec.state.settled ? KnownRelation(*memo, rec.state.serial) : nullptr;
        if (known)
            o.relation = *known;
        else
            o.relation = HoleRelation(rec, b_outer, box_b, memo, &o.pieces, &o.start);
        // A settled hole stays as it is; a relation that gives pieces comes with a join, after which B is gone. The
        // newest relations are kept, taking the place of the oldest: holes that were replaced.
        if (!known && memo && rec.state.settled && o.relation != 0)
            memo->relations[memo->relation_count++ % std::size(memo->relations)] = {rec.state.serial, o.relation};
        outcomes->push_back(o);
        if (o.relation == 3) {
            nested = true;
            break;
        }
    }
    if (nested) {
        for (hole_outcome& o : *outcomes) SpareList(&o.pieces);
        outcomes->clear();
        KeepUnsettled();
    }
    return nested;
}

// A hole that B crosses gives way to its pieces outside B; one that lies inside B goes.
void GrowingRegion::ApplyHoles(std::vector<hole_outcome>& outcomes) {
    for (hole_outcome& o : outcomes) {
        if (o.relation == 0 && o.start >= 0) {
            TurnHole(o.hole, o.start);
        } else if (o.relation == 0) {
            ReplaceHole(o.hole, o.pieces);
            o.pieces.count = 0;  // the pieces are holes now
        } else if (o.relation == 2) {
            RemoveHole(o.hole);
        }
        SpareList(&o.pieces);
    }
    KeepUnsettled();
}

// Frees the contours the list still holds and keeps the emptied list for the next hole's pieces.
void GrowingRegion::SpareList(contour_list* list) {
    for (int i = 0; i < list->count; ++i) ContourFree(&ContourListItems(*list)[i]);
    list->count = 0;
    spare_lists_.push_back(*list);
}

// A hole comes into the list once, when it comes into the region, and leaves it settled or gone; the order of the
// list does not matter, as a join takes the holes in their own order.
void GrowingRegion::KeepUnsettled() {
    std::erase_if(unsettled_, [&](int h) {
        const hole_record& rec = holes_[h];
        return !rec.alive || (rec.state.settled && rec.c.count >= 3);
    });
}

// Where a point lies against the ring: 1 inside, 0 outside, -1 when a ray from it passes too close to a vertex or
// touches an arc in each of the four directions tried. The point lies well away from every segment.
int GrowingRegion::RingSide(const contour_vertex& p, apart_memo* memo) {
    struct direction {
        int ray;       // its index: x forwards, x backwards, y forwards, y backwards
        double reach;  // how far the box of the ring lies that way
    };
    direction directions[4] = {{0, box_.maxx - p.x}, {1, p.x - box_.minx}, {2, box_.maxy - p.y}, {3, p.y - box_.miny}};
    std::sort(std::begin(directions), std::end(directions),
              [](const direction& a, const direction& b) { return a.reach < b.reach; });
    for (const direction& d : directions) {
        if (d.reach < 0) return 0;  // outside the box
        const ring_ray r = RayOf(p, d.ray);
        contour_box ray{p.x, p.y, p.x, p.y};
        (r.axis == 0 ? (r.sign > 0 ? ray.maxx : ray.minx) : (r.sign > 0 ? ray.maxy : ray.miny)) +=
            r.sign * (d.reach + 1);
        if (!ring_grid_.Reaches(ray)) continue;
        ray_count count;
        if (memo && (memo->known >> d.ray & 1)) {
            count = memo->rays[d.ray];
        } else {
            ++stamp_;
            ring_grid_.Query(
                ray, [&](int i, unsigned version) { return marks_[i].version == version; },
                [&](int i) {
                    if (marks_[i].seen == stamp_ || IsMiddle(i)) return;
                    marks_[i].seen = stamp_;
                    const ring_item& item = ring_[i];
                    const int j = item.next;
                    const bool arc = IsMiddle(j);
                    const ray_count c =
                        RayCrossings(r, item.v, arc ? &ring_[j].v : nullptr, arc ? ring_[ring_[j].next].v : ring_[j].v);
                    count.degenerate += c.degenerate;
                    count.crossings += c.crossings;
                });
            if (memo) {  // kept, and counted on by the segments that change where it runs
                const double across = r.axis == 0 ? p.y : p.x;
                if (std::vector<ray_entry>* band = ray_bands_[r.axis].Listing(Band(across))) {
                    ++ray_bands_[r.axis].entries;
                    memo->rays[d.ray] = count;
                    memo->known |= 1u << d.ray;
                    band->insert(
                        std::upper_bound(band->begin(), band->end(), across,
                                         [&](double v, const ray_entry& e) { return v < (r.axis == 0 ? e.py : e.px); }),
                        {p.x, p.y, static_cast<int>(memo - memos_.data()), d.ray});
                } else {
                    memo->unlisted = true;
                }
            }
        }
        if (count.degenerate == 0) return count.crossings % 2;
    }
    return -1;
}

// B lies apart from the ring: outside it, the regions stay apart; inside it, only the holes can change.
// Once orienting B is found to leave it as it is, the memo keeps its box and point, and B serves as it stands
// instead of a copy oriented again.
join_result GrowingRegion::JoinApart(contour* b_outer, apart_memo* memo) {
    contour* oriented = b_outer;
    contour_box box;
    contour_vertex inside;
    if (memo && memo->fixed) {
        box = memo->box;
        inside = memo->p;
    } else {
        contour& b_copy = CopyOfB(*b_outer);
        ContourOrient(&b_copy, false);
        oriented = &b_copy;
        // No segment of the ring comes near B's box, so the whole box lies on one side of the ring.
        box = ContourBox(b_copy);
        inside = OffMiddle(box);
        if (memo) {
            memo->fixed = b_copy.count == b_outer->count &&
                          std::memcmp(b_copy.data, b_outer->data, b_copy.count * sizeof(contour_vertex)) == 0;
            memo->box = box;
            memo->p = inside;
        }
    }
    apart_memo* kept = memo && memo->fixed ? memo : nullptr;  // what holds from try to try
    const int side = oriented->count >= 3 ? RingSide(inside, kept) : -1;
    if (side < 0) return join_result::unsure;
    std::vector<hole_outcome>& outcomes = outcomes_;
    outcomes.clear();
    if (side == 0 || UniteHoles(oriented, box, &outcomes, kept)) {
        if (oriented != b_outer) std::swap(*b_outer, *oriented);
        memo_head* head = kept ? &heads_[kept - memos_.data()] : nullptr;
        if (head && head->near_empty && !kept->unlisted) {  // the same try would refuse B again, and change nothing
            head->refused = answers_;
            head->inside = side == 1;
        }
        return join_result::refused;
    }
    ApplyHoles(outcomes);
    Forget(memo);
    return join_result::joined;
}

join_result GrowingRegion::Join(region* b, const contour_box& b_box, int id) {
    if (!clean_ || b->count != 1) return join_result::unsure;
    contour* outer_b = &ContourListItems(*b)[0];
    const contour_box query = Widened(b_box, 10 * system_tolerance);
    if (!ring_grid_.Reaches(query) || !CellGrid::Reaches(query, hole_inverse_)) return join_result::unsure;
    apart_memo* memo = MemoOf(id);
    if (memo && heads_[id].near_empty) return JoinApart(outer_b, memo);

    // The segments of the ring near B, and the stretches of the ring between them.
    ++stamp_;
    locals_.clear();
    ring_grid_.Query(
        query, [&](int i, unsigned version) { return marks_[i].version == version; },
        [&](int i) {  // OrderStretches numbers them
            if (marks_[i].seen == stamp_) return;
            marks_[i].seen = stamp_;
            locals_.push_back(i);
        });
    if (locals_.empty()) {
        if (memo) {
            heads_[id].near_empty = true;
            near_grid_.Insert(query, id, epoch_);
        }
        return JoinApart(outer_b, memo);
    }
    std::vector<stretch>& stretches = stretches_;
    double rest = 0;  // the area terms of all stretches
    if (!OrderStretches(stretches, &rest)) return join_result::unsure;

    // The ring as the engine sees it, from the first segment near B round: those segments, and a run for each
    // stretch between them.
    std::vector<contour_vertex>& near = near_;
    std::vector<contour_run>& runs = runs_;
    std::vector<int>& stretch_of_run = stretch_of_run_;
    near.clear();
    runs.clear();
    stretch_of_run.clear();
    auto segment_points = [&](int start, contour_vertex* points, int* count) {
        points[0] = ring_[start].v;
        const int j = ring_[start].next;
        *count = IsMiddle(j) ? 3 : 2;
        points[1] = ring_[j].v;
        if (*count == 3) points[2] = ring_[ring_[j].next].v;
    };
    for (size_t k = 0; k < locals_.size(); ++k) {  // in ring order, each with the stretch after it
        const int s = locals_[k];
        near.push_back(ring_[s].v);
        if (IsMiddle(ring_[s].next)) near.push_back(ring_[ring_[s].next].v);
        const stretch& st = stretches[k];
        if (st.last >= 0) {
            contour_vertex v = ring_[st.first].v;
            v.type = kContourRun;
            v.flags = static_cast<std::int32_t>(runs.size());
            near.push_back(v);
            contour_run run;
            segment_points(st.first, run.first, &run.first_count);
            segment_points(st.last, run.last, &run.last_count);
            runs.push_back(run);
            stretch_of_run.push_back(static_cast<int>(k));
        }
    }

    contour near_contour{};  // a view of near, which the engine only reads
    near_contour.data = near.data();
    near_contour.count = near_contour.capacity = static_cast<std::int32_t>(near.size());
    contour& b_copy = CopyOfB(*outer_b);
    contour_list& traced = traced_list_;
    if (!traced.data) ContourListInit(&traced);
    const bool sure = engine_.TraceWithRuns(&near_contour, runs, &b_copy, false, &traced, [&](double x, double y) {
        return RingSide({x, y, 0, kContourVertex, 0}, nullptr);
    });
    auto drop_traced = [&] {
        for (int c = 0; c < traced.count; ++c) ContourFree(&ContourListItems(traced)[c]);
        traced.count = 0;
    };
    auto give_up = [&] {
        drop_traced();
        return join_result::unsure;
    };
    if (!sure) return give_up();

    // Each run must start and end where its stretch does.
    std::vector<int>& with_runs = with_runs_;  // the contours that hold runs
    with_runs.clear();
    for (int c = 0; c < traced.count; ++c) {
        const contour& tc = ContourListItems(traced)[c];
        const contour_vertex* v = ContourVertices(tc);
        for (int i = 0; i < tc.count; ++i) {
            if (v[i].type != kContourRun) continue;
            if (with_runs.empty() || with_runs.back() != c) with_runs.push_back(c);
            const stretch& st = stretches[stretch_of_run[v[i].flags]];
            if (!SamePoint(v[i], ring_[st.first].v) ||
                !SamePoint(v[RoundIndex(i + 1, tc.count)], ring_[locals_[st.end_local]].v))
                return give_up();
        }
    }
    // Of the contours that hold runs, all but the longest become contours of their own, walked a vertex each in
    // turn until one is left; that one stays a ring, its area terms what the others leave of rest.
    const size_t walk_count = with_runs.size() > 1 ? with_runs.size() : 0;
    if (walks_.size() < walk_count) walks_.resize(walk_count);
    const std::span<contour_walk> walks(walks_.data(), walk_count);  // their vertices keep their room
    for (size_t k = 0; k < walk_count; ++k) {
        contour_walk& w = walks[k];
        w.c = with_runs[k];
        w.element = 0;
        w.item = -1;
        w.vertices.clear();
        w.sum = 0;
    }
    std::vector<char>& run_kept = run_kept_;
    run_kept.assign(runs.size(), 0);
    int big = with_runs.size() == 1 ? with_runs[0] : -1;
    if (big >= 0) {
        const contour& tc = ContourListItems(traced)[big];
        for (int i = 0; i < tc.count; ++i)
            if (ContourVertices(tc)[i].type == kContourRun) run_kept[ContourVertices(tc)[i].flags] = 1;
    }
    for (size_t left = walks.size(); left > 1;) {
        for (contour_walk& w : walks) {
            const contour& tc = ContourListItems(traced)[w.c];
            if (w.element == tc.count || left == 1) continue;
            const contour_vertex& v = ContourVertices(tc)[w.element];
            if (v.type != kContourRun) {
                w.vertices.push_back(v);
                ++w.element;
            } else {
                const stretch& st = stretches[stretch_of_run[v.flags]];
                w.item = w.item < 0 ? st.first : ring_[w.item].next;
                w.vertices.push_back(ring_[w.item].v);
                if (IsMiddle(w.item)) {
                    w.vertices.back().flags = ring_[ring_[w.item].prev].v.flags;  // as a trace gives it
                } else {
                    w.sum += ring_[w.item].term;
                }
                if (w.item == st.last_item) {
                    w.item = -1;
                    ++w.element;
                }
            }
            if (w.element == tc.count) --left;
        }
    }
    for (contour_walk& w : walks) {
        contour& tc = ContourListItems(traced)[w.c];
        if (w.element < tc.count) {
            big = w.c;
            for (int i = 0; i < tc.count; ++i)
                if (ContourVertices(tc)[i].type == kContourRun) run_kept[ContourVertices(tc)[i].flags] = 1;
            continue;
        }
        rest -= w.sum;  // what is left is the stretches that the ring keeps
        ContourFree(&tc);
        tc = MakeContour(w.vertices);
    }

    // The outer boundary of the union: the first contour that is not clockwise. The one still holding a stretch
    // is summed from the ring's area and the stretches walked.
    double big_area = rest;
    int outer = -1;
    for (int c = 0; c < traced.count && outer < 0; ++c) {
        contour& tc = ContourListItems(traced)[c];
        if (c != big) {
            if (!ContourIsClockwise(&tc)) outer = c;
            continue;
        }
        const contour_vertex* v = ContourVertices(tc);
        const int n = tc.count;
        for (int i = 0; i < n; ++i) {
            if (v[i].type == kContourRun) continue;  // their terms are rest
            if (v[i].type == kContourArcMiddle) continue;
            const contour_vertex* middle =
                v[RoundIndex(i + 1, n)].type == kContourArcMiddle ? &v[RoundIndex(i + 1, n)] : nullptr;
            double term = 0;
            if (SegmentAreaTerm(v[i], middle, v[RoundIndex(i + (middle ? 2 : 1), n)], &term) != segment_shape::fine)
                return give_up();
            big_area += term;
        }
        if (ClockwiseSum(big_area)) return give_up();  // the long way round closes a hole
        outer = c;
    }
    if (outer < 0 || (big >= 0 && outer != big)) return give_up();
    if (outer > 0) std::swap(ContourListItems(traced)[0], ContourListItems(traced)[outer]);

    std::vector<hole_outcome>& outcomes = outcomes_;
    outcomes.clear();
    // Orienting B only removes vertices where it cleans it; else B keeps its box.
    const contour_box box_b = b_copy.count == outer_b->count ? b_box : ContourBox(b_copy);
    if (UniteHoles(&b_copy, box_b, &outcomes, nullptr)) {  // B lies in a hole: the regions stay apart
        drop_traced();
        std::swap(*outer_b, b_copy);
        return join_result::refused;
    }
    ApplyHoles(outcomes);
    AddHoleFirst(ContourListItems(traced) + 1, traced.count - 1);

    // The outer boundary: the stretches it holds spliced with the new vertices, or a ring anew.
    contour& new_outer = ContourListItems(traced)[0];
    if (big < 0) {
        GatherOutline(&outline_);
        outline_listed_ = true;  // a join starts from a clean ring
        BuildRing(new_outer, CellSizeOf(new_outer));
        ++answers_;
        OutlineChanged(outline_);
        traced_ = true;
    } else {
        if (!traced_) {  // the union traces the whole outline, each arc middle taking its arc's flags
            for (int i = head_;;) {
                if (IsMiddle(i)) ring_[i].v.flags = ring_[ring_[i].prev].v.flags;
                if ((i = ring_[i].next) == head_) break;
            }
            traced_ = true;
        }
        FindUnchanged(new_outer);
        for (int s : locals_) {
            if (local_unchanged_[ring_[s].local]) continue;
            SegmentChanged(s, -1);
            if (IsMiddle(ring_[s].next)) DropItem(ring_[s].next);
            DropItem(s);
        }
        for (size_t r = 0; r < stretch_of_run.size(); ++r) {  // stretches that went into holes
            if (run_kept[r]) continue;
            const stretch& st = stretches[stretch_of_run[r]];
            for (int i = st.first;; i = ring_[i].next) {
                if (!IsMiddle(i)) SegmentChanged(i, -1);
                DropItem(i);
                if (i == st.last_item) break;
            }
        }
        // The ring anew: the stretches kept, the unchanged items and fresh items for the rest. What is kept must
        // follow round the ring in the order of its labels; then each gap between two kept pieces takes labels for
        // the fresh items in it.
        int first = -1, tail = -1, first_kept = -1, last_kept = -1, pieces_kept = 0;
        unsigned __int128 round = 0;
        std::vector<int>& fresh = fresh_;
        fresh.clear();
        for (int i = 0; i < new_outer.count; ++i) {
            const contour_vertex v = ContourVertices(new_outer)[i];
            int from, to;
            bool kept = true;
            if (v.type == kContourRun) {
                const stretch& st = stretches[stretch_of_run[v.flags]];
                from = st.first;
                to = st.last_item;
            } else if (unchanged_[i] >= 0) {
                from = to = unchanged_[i];
            } else {
                from = to = AddItem(v);
                fresh.push_back(from);
                kept = false;
            }
            if (kept) {
                round += ring_[to].label - ring_[from].label;
                if (last_kept >= 0) round += ring_[from].label - ring_[last_kept].label;
                if (first_kept < 0) first_kept = from;
                last_kept = to;
                ++pieces_kept;
            }
            if (tail >= 0) {
                ring_[tail].next = from;
                ring_[from].prev = tail;
            } else {
                first = from;
            }
            tail = to;
        }
        ring_[tail].next = first;
        ring_[first].prev = tail;
        head_ = first;
        for (int i : fresh) {
            if (IsMiddle(i)) continue;
            IndexSegment(i);
            SegmentChanged(i, 1);
        }
        area_ = big_area;
        round += ring_[first_kept].label - ring_[last_kept].label;
        if (pieces_kept > 1 && round != static_cast<unsigned __int128>(1) << 64) {
            LabelRing();
        } else {
            for (int i : fresh) ring_[i].labelled = false;
            for (int i : fresh) {
                if (ring_[i].labelled) continue;
                int a = ring_[i].prev, b = i;
                while (!ring_[a].labelled) a = ring_[a].prev;
                while (!ring_[b].labelled) b = ring_[b].next;
                LabelBetween(a, b);
            }
        }
    }
    ContourFree(&new_outer);
    traced.count = 0;  // its other contours went to the holes
    const contour_box joined = Joined(box_, box_b);
    if (std::memcmp(&joined, &box_, sizeof joined) != 0) ++answers_;
    box_ = joined;
    Forget(memo);
    return join_result::joined;
}
