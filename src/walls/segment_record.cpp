/*
 * Keeps the records of a wall run's segments: fills them from the global wall parameters, moves
 * their points between coordinate systems, turns, swaps and frees them. The table's slots own the
 * records, and InitSegment expects the slot to be allocated already; it takes the start point from
 * the previous slot's end, so slots are prepared in run order. Selection sets belong to the
 * records too, and the table remembers from which slot on they may be given up when the host has
 * none left. The marker at the end brackets newly drawn entities so that they can be gathered into
 * a part.
 */
#include "walls/segment_record.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

#include "ads.h"
#include "support/coordinates.h"
#include "support/err.h"
#include "support/part_recording.h"
#include "toolkit/shared_services.h"
#include "walls/wall_params.h"

seg_table_t seg_table{};
seg_data attach_start{};
seg_data attach_end{};

namespace {

void CopyPoint(const ads_point from, ads_point to) {
    for (int k = 0; k < 3; ++k) to[k] = from[k];
}

void SwapPoints(ads_point a, ads_point b) {
    for (int k = 0; k < 3; ++k) std::swap(a[k], b[k]);
}

std::int16_t FlagsFromParams() {
    std::int16_t flags = 0;
    if (wall_params.linear_width) flags |= SEG_LINEAR_WIDTH;
    if (wall_params.linear_height) flags |= SEG_LINEAR_HEIGHT;
    if (wall_params.top_faces) flags |= SEG_TOP_FACE;
    if (wall_params.bottom_faces) flags |= SEG_BOTTOM_FACE;
    return flags;
}

void TakeParams(seg_data* s, std::int16_t index) {
    s->index = index;
    s->mode = wall_params.wall_mode;
    s->thickness = wall_params.thickness;
    s->height = wall_params.height;
    s->base = wall_params.base_elevation;
    s->axis_offset = wall_params.axis_offset;
    // Only the count drops; the blocks stay in facets, which is why FreeSegment walks the whole
    // array.
    s->facet_count = 0;
}

}  // namespace

// run_first is filled before the slot is checked, so a run's first values are set even when slot 0
// is empty.
void InitSegment(std::int16_t n, double* run_first) {
    if (n < 0) {
        n = 0;
        run_first[0] = wall_params.thickness;
        run_first[1] = wall_params.height;
        run_first[2] = wall_params.base_elevation;
    }
    if (n >= kSegTableSize || !seg_table.slots[n]) return;
    seg_data* s = seg_table.slots[n];
    s->layer[0] = L'\0';
    TakeParams(s, n);
    s->facet_edges = 0;
    s->side_edges = 0;
    // The first segment keeps the marks it already has, so that an attachment at the run's start survives.
    if (seg_table.current != 0) s->flags = 0;
    // Added to what is there: a kept attached start (0x10) with top faces on gives 0x14.
    s->flags |= FlagsFromParams();
    if (n > 0 && seg_table.slots[n - 1]) CopyPoint(seg_table.slots[n - 1]->end, s->start);
    s->section_nodes = nullptr;
}

void ResetSegmentTable() {
    // The records go first, as the assignment below would lose their pointers.
    for (seg_data*& slot : seg_table.slots) FreeSegment(&slot);
    seg_table = seg_table_t{};
    attach_start = seg_data{};
    attach_end = seg_data{};
}

void InitSegmentRecord(seg_data* s, std::int16_t index) {
    TakeParams(s, index);
    s->flags = FlagsFromParams();
}

// Relies on unused facet entries being null and an unused set being a pair of zeros, so a new
// record must be zeroed before its first use.
void FreeSegment(seg_data** s) {
    if (!*s) return;
    seg_data* seg = *s;
    if (seg->sel_set[0] || seg->sel_set[1]) acedSSFree(seg->sel_set);
    // Every block the record holds is its own, also beyond a count lowered since or after the arc flag was cleared.
    for (ads_point* facet : seg->facets) std::free(facet);
    std::free(seg);
    *s = nullptr;
}

void TransSegmentPoints(seg_data* s, std::int16_t flag) {
    for (auto& c : s->corner) JTransPoint(c, flag, c);
    JTransPoint(s->start, flag, s->start);
    JTransPoint(s->end, flag, s->end);
    JTransPoint(s->centre, flag, s->centre);
    if (!(s->flags & SEG_ARC) || s->flags >= 256) return;
    for (int i = 0; i < s->facet_count && i < kMaxFacets; ++i) {
        if (!s->facets[i]) continue;
        for (int k = 0; k < kFacetPoints; ++k) JTransPoint(s->facets[i][k], flag, s->facets[i][k]);
    }
}

void SwapSegmentSides(seg_data* s, std::int16_t* toggle) {
    for (int k = 0; k < 8; k += 2) SwapPoints(s->corner[k], s->corner[k + 1]);
    if (s->flags & SEG_ARC) {
        SwapPoints(s->start, s->end);
        s->arc_dir = static_cast<std::int16_t>(-s->arc_dir);
        // Needs the swapped end and the negated arc_dir: the tangent stands square to the radius
        // at the new end. With that radius at angle 0, a counter-clockwise arc (-1) gives +pi/2
        // and a clockwise one -pi/2.
        s->direction = JAngleOf(s->centre, s->end) - s->arc_dir * std::numbers::pi / 2;
    }
    *toggle = *toggle == 0 ? 1 : 0;
}

void FlattenSegmentBase(seg_data* s, double* z) {
    *z = s->corner[0][2];
    SetSegmentBaseZ(s, 0);
}

void SetSegmentBaseZ(seg_data* s, double z) {
    for (int k = 0; k < 4; ++k) s->corner[k][2] = z;
}

void SwapSegmentSlots(std::int16_t i, std::int16_t j) {
    if (i < 0 || j < 0 || i >= kSegTableSize || j >= kSegTableSize) return;
    seg_data* a = seg_table.slots[i];
    seg_data* b = seg_table.slots[j];
    if (!a || !b || a == b) return;
    // The contents change places, not the slot pointers, so a pointer to slot 2's record
    // afterwards sees what slot 5 held. Facet blocks and selection sets move along and keep one
    // owner each.
    std::swap(*a, *b);
    std::swap(a->index, b->index);
}

void SetSegmentTopPoints(seg_data* s, std::int16_t n) {
    if (n >= kMaxFacets) return;
    ads_point* block = n < 0 ? s->corner : s->facets[n];
    if (!block) return;
    const double end_top = s->base + s->height;
    double start_top = end_top;
    // The start top joins the previous segment's height on this segment's base: heights 2.5 then 3
    // on base 0 slope from 2.5 to 3. Without a previous record the run's first height and base
    // serve.
    if (s->flags & SEG_LINEAR_HEIGHT) {
        const seg_data* prev = s->index >= 1 && s->index <= kSegTableSize ? seg_table.slots[s->index - 1] : nullptr;
        start_top = prev ? prev->height + s->base : seg_table.run_first[1] + seg_table.run_first[2];
    }
    for (int k = 0; k < 4; ++k) {
        CopyPoint(block[k], block[k + 4]);
        block[k][2] = s->base;
    }
    block[4][2] = block[6][2] = start_top;
    block[5][2] = block[7][2] = end_top;
}

int InitSegmentSelSet(ads_name ss, std::int16_t recover) {
    if (acedSSAdd(nullptr, nullptr, ss) == RTNORM) return RTNORM;
    if (recover != 1) return RTERROR;
    seg_data* oldest = seg_table.sel_oldest >= 0 && seg_table.sel_oldest < kSegTableSize
                           ? seg_table.slots[seg_table.sel_oldest]
                           : nullptr;
    if (!oldest) return RTERROR;
    if (oldest->sel_set[0] || oldest->sel_set[1]) acedSSFree(oldest->sel_set);
    // Zeroed so that FreeSegment does not free the same set again.
    oldest->sel_set[0] = oldest->sel_set[1] = 0;
    ++seg_table.sel_oldest;
    return acedSSAdd(nullptr, nullptr, ss) == RTNORM ? RTNORM : RTERROR;
}

void MakeEntForDragg(ads_name ss, const ads_point p) {
    if (InitSegmentSelSet(ss, 1) != RTNORM) {
        ERR_AT(ERR_FATAL, L"Unable init sel. set in MakeEntForDragg!");
        return;
    }
    resbuf* point = acutBuildList(RTDXF0, L"POINT", 10, p, 0);
    const int made = point ? acdbEntMake(point) : RTERROR;
    acutRelRb(point);
    ads_name ent;
    // When the point could not be made the set stays empty, which the marker's constructor notices
    // by finding no first entity.
    if (made == RTNORM && acdbEntLast(ent) == RTNORM) acedSSAdd(ent, ss, ss);
}

new_entities_marker::new_entities_marker(const ads_point at) {
    MakeEntForDragg(set, at);
    if (acedSSName(set, 0, ent) != RTNORM) ent[0] = ent[1] = 0;
}

// Erases the marker point, so AddToPart and MakePart must be called while the object is alive.
new_entities_marker::~new_entities_marker() { EraseSelSet(set); }

int new_entities_marker::AddToPart(const wchar_t* part) const {
    return ent[0] || ent[1] ? AddNewEntsToPart(part, ent) : -1;
}

int new_entities_marker::MakePart(const wchar_t* part) const {
    return ent[0] || ent[1] ? MakePartFromNewEnts(part, ent) : -1;
}
