// Regions with holes: union of two regions and the merge of a list of regions.
#include "toolkit/region.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "support/err.h"
#include "toolkit/contour_internal.h"
#include "toolkit/region_growth.h"

namespace {

constexpr int kMsgMergeStart = 3616;  // progress with a percentage, before the first merge
constexpr int kMsgMergeStep = 3617;   // progress with a percentage, after each merge
constexpr int kMsgMergeDone = 3618;

void CopyContourInto(const contour* c, contour_list* list) {
    contour copy;
    ContourCopy(c, &copy);
    ContourListAdd(list, &copy);
}

void AddRegionCopy(region_list* out, const region* source) {
    region r;
    ContourListInit(&r);
    for (int i = 0; i < source->count; ++i) CopyContourInto(&ContourListItems(*source)[i], &r);
    array_add(&out->count, &out->capacity, out->grow, &out->data, sizeof(region), &r);
}

// Texts come from a message file: a text is used as a format only when its one conversion takes an integer;
// otherwise the text and the number are printed one after the other.
std::wstring WithPercent(const wchar_t* text, int percent) {
    int conversions = 0;
    bool integer = false;
    for (const wchar_t* p = text; *p; ++p) {
        if (*p != L'%') continue;
        if (p[1] == L'%') {
            ++p;
            continue;
        }
        ++conversions;
        const wchar_t* q = p + 1;
        while (*q && std::wcschr(L"-+ #0123456789", *q)) ++q;
        integer = *q == L'd' || *q == L'i';
    }
    wchar_t buffer[600];
    if (conversions == 1 && integer && std::wcslen(text) < 500) {
        std::swprintf(buffer, 600, text, percent);
        return buffer;
    }
    std::swprintf(buffer, 600, L"%d", percent);
    return std::wstring(text) + L" " + buffer;
}

void PrintMessage(int number, const int* percent) {
    const contour_hooks& hooks = g_contour_hooks;
    if (!hooks.print || !hooks.message) return;
    const wchar_t* text = hooks.message(number);
    if (!text) return;
    hooks.print(percent ? WithPercent(text, *percent).c_str() : text);
}

void PrintPercent(int number, int total, int left) {
    const int percent = total > 0 ? (total - left) * 100 / total : 0;
    PrintMessage(number, &percent);
}

}  // namespace

void RegionListInit(region_list* list) {
    array_create(&list->data, &list->count, &list->capacity, &list->grow, sizeof(region), nullptr, 0, 0, 5);
}

int RegionRelation(contour* a, contour* b, int flags, contour_list* out) {
    const int before = out->count;
    const int touch = ContourBoolean(a, b, flags, out);
    if (out->count > before || touch) return 0;
    if (a->count == 0 || b->count == 0) return 1;
    const contour_vertex& va = ContourVertices(*a)[0];
    const double pa[3] = {va.x, va.y, va.z};
    if (ContourPointInside(pa, b) != 0) return 2;
    const contour_vertex& vb = ContourVertices(*b)[0];
    const double pb[3] = {vb.x, vb.y, vb.z};
    if (ContourPointInside(pb, a) != 0) return 3;
    return 1;
}

namespace {

contour_box HoleBox(const contour& hole, const hole_state* state) { return state ? state->box : ContourBox(hole); }

// The union of A and B into out. Without states, A and B stay as they are (apart from orientation) and out gets
// the same as RegionUnion. With states (one for each contour of A, the merge's growing region), out gets the
// union only when A and B join: holes of A that it keeps unchanged are moved into it, not copied, and their
// headers in A are emptied; states then holds the states of the united region.
void Unite(region* a, std::vector<hole_state>* states, region* b, region_list* out) {
    if (a->count == 0 || b->count == 0) {  // a region without an outer boundary joins nothing
        if (a->count) AddRegionCopy(out, a);
        if (b->count) AddRegionCopy(out, b);
        if (states) states->clear();
        return;
    }
    if (states) states->resize(a->count);
    auto state_of = [&](int i) { return states ? &(*states)[i] : nullptr; };
    contour* outer_a = &ContourListItems(*a)[0];
    contour* outer_b = &ContourListItems(*b)[0];
    contour_list t;
    ContourListInit(&t);
    int relation = RegionRelation(outer_a, outer_b, 0, &t);
    if (relation == 0 && t.count == 0) relation = 1;  // they only touch where the union traces nothing
    if (relation == 1) {
        ContourListFree(&t);
        if (!states) {
            AddRegionCopy(out, a);
            AddRegionCopy(out, b);
        }
        return;
    }
    if (relation == 0) {
        contour* items = ContourListItems(t);
        int outer = -1;
        for (int i = 0; i < t.count && outer < 0; ++i)
            if (!ContourIsClockwise(&items[i])) outer = i;
        if (outer < 0) {
            if (g_contour_hooks.error) g_contour_hooks.error(ERR_FATAL, L"HREGION", L"Internal error");
        } else if (outer > 0) {
            std::swap(items[0], items[outer]);
        }
    } else {
        ContourListFree(&t);
        ContourListInit(&t);
        CopyContourInto(relation == 2 ? outer_b : outer_a, &t);
    }

    // Contours whose boxes do not meet are disjoint: they are only oriented, as RegionRelation would do, without
    // running the engine on them.
    contour_list holes;
    array_create(&holes.data, &holes.count, &holes.capacity, &holes.grow, sizeof(contour), nullptr, 0,
                 a->count + b->count, 5);
    std::vector<hole_state> next;              // states of the holes, in step with holes
    std::vector<std::pair<int, int>> carried;  // holes of A moved over: their indices in A and in holes
    auto added = [&] {
        if (states) next.resize(holes.count);
    };
    auto carry = [&](int i) {
        contour* hole = &ContourListItems(*a)[i];
        if (!states) {
            CopyContourInto(hole, &holes);
            return;
        }
        ContourListAdd(&holes, hole);  // the header only: A keeps the vertices until the union succeeds
        next.push_back((*states)[i]);
        carried.emplace_back(i, holes.count - 1);
    };
    std::vector<contour_box> boxes_b;
    for (int k = 1; k < b->count; ++k) {
        ContourOrient(&ContourListItems(*b)[k], true);
        boxes_b.push_back(ContourBox(ContourListItems(*b)[k]));
    }
    for (int i = 1; i < a->count && b->count > 1; ++i) {  // holes of A against holes of B
        contour* ha = &ContourListItems(*a)[i];
        OrientHole(ha, state_of(i));
        const contour_box box_a = HoleBox(*ha, state_of(i));
        for (int k = 1; k < b->count; ++k) {
            if (!ContourBoxesOverlap(box_a, boxes_b[k - 1])) continue;
            contour* hb = &ContourListItems(*b)[k];
            const int r = RegionRelation(ha, hb, 3, &holes);
            if (r == 2) CopyContourInto(ha, &holes);
            if (r == 3) CopyContourInto(hb, &holes);
            added();
        }
    }
    bool nested = false;  // one outer boundary lies inside a hole of the other
    if (b->count > 1) {
        const contour_box box_a = ContourBox(*outer_a);
        for (int i = 1; i < b->count && !nested; ++i) {
            contour* hole = &ContourListItems(*b)[i];
            ContourOrient(hole, true);
            if (hole->count >= 3 && !ContourBoxesOverlap(ContourBox(*hole), box_a)) {
                CopyContourInto(hole, &holes);
                added();
                continue;
            }
            const int r = RegionRelation(hole, outer_a, 1, &holes);
            if (r == 1) CopyContourInto(hole, &holes);
            if (r == 3) nested = true;
            added();
        }
    }
    const contour_box box_b = ContourBox(*outer_b);
    for (int i = 1; i < a->count && !nested; ++i) {
        contour* hole = &ContourListItems(*a)[i];
        OrientHole(hole, state_of(i));
        if (hole->count >= 3 && !ContourBoxesOverlap(HoleBox(*hole, state_of(i)), box_b)) {
            carry(i);
            continue;
        }
        const int r = RegionRelation(hole, outer_b, 1, &holes);
        added();
        if (r == 1) carry(i);
        if (r == 3) nested = true;
    }
    if (nested) {
        for (const auto& [i, k] : carried) ContourListItems(holes)[k] = {};  // A's own: left out of the freeing
        ContourListFree(&holes);
        ContourListFree(&t);
        if (!states) {
            AddRegionCopy(out, a);
            AddRegionCopy(out, b);
        }
        return;
    }
    // The united region: the traced contours, then the holes, in one block.
    added();
    region united;
    array_create(&united.data, &united.count, &united.capacity, &united.grow, sizeof(contour), nullptr, 0,
                 t.count + holes.count, 5);
    for (int i = 0; i < t.count; ++i) ContourListAdd(&united, &ContourListItems(t)[i]);
    for (int i = 0; i < holes.count; ++i) ContourListAdd(&united, &ContourListItems(holes)[i]);
    array_free(&t.count, &t.capacity, &t.data);
    array_free(&holes.count, &holes.capacity, &holes.data);
    array_add(&out->count, &out->capacity, out->grow, &out->data, sizeof(region), &united);
    if (!states) return;
    for (const auto& [i, k] : carried) ContourListItems(*a)[i] = {};
    states->assign(united.count - static_cast<int>(next.size()), hole_state{});
    states->insert(states->end(), next.begin(), next.end());
}

}  // namespace

int RegionUnion(region* a, region* b, region_list* out) {
    Unite(a, nullptr, b, out);
    return 0;
}

namespace {

contour_box OuterBox(const region& r) {
    return r.count > 0 ? ContourBox(ContourListItems(r)[0]) : contour_box{1e300, 1e300, -1e300, -1e300};
}

// Unites the growing region with b, whose outer boundary has the box b_box, near b when it can. Answers whether
// they joined.
bool JoinGrowing(GrowingRegion* growing, std::vector<hole_state>* states, region* b, const contour_box& b_box, int id) {
    if (g_contour_hooks.local_merge) {
        if (growing->RefusesAgain(id)) return false;
        const join_result result = growing->Join(b, b_box, id);
        if (result != join_result::unsure) return result == join_result::joined;
    }
    region current = growing->Take(states);
    region_list joined;
    RegionListInit(&joined);
    Unite(&current, states, b, &joined);
    const bool one = joined.count == 1;
    if (one) {
        RegionFree(&current);
        current = RegionListItems(joined)[0];
        joined.count = 0;
    }
    RegionListFree(&joined);
    growing->Resume(&current, *states);
    return one;
}

// The merge of RegionListMerge, growing each region in growing; the grid of the regions tried takes over the room
// of kept and leaves it there when the merge ends.
int MergeList(GrowingRegion& growing, CellGrid& kept, region_list* in, region_list* out) {
    const int total = in->count;
    PrintPercent(kMsgMergeStart, total, in->count);
    // Every outer boundary is made counter-clockwise once, as the first union it takes part in would do; then two
    // regions whose boxes do not meet are passed over without a union, which would only copy them. A boundary keeps
    // its box: orienting it again, as later unions do, changes it no more.
    std::vector<contour_box> boxes;
    for (int i = 0; i < in->count && total > 1; ++i) {
        region& r = RegionListItems(*in)[i];
        if (r.count > 0) ContourOrient(&ContourListItems(r)[0], false);
        boxes.push_back(OuterBox(r));
    }
    if (total < 2) boxes.assign(in->count, contour_box{});
    // The regions not merged yet stay where they are in in, chained in their order, and in is closed up when the
    // merge ends or breaks. A region's place in in names it to the growing region.
    region* items = RegionListItems(*in);
    std::vector<int> before(total), after(total);  // the neighbours in the chain, -1 for none
    std::vector<char> chained(total, 1);
    for (int i = 0; i < total; ++i) {
        before[i] = i - 1;
        after[i] = i + 1 < total ? i + 1 : -1;
    }
    int last = total - 1, left = total;
    auto unchain = [&](int k) {
        if (before[k] >= 0) after[before[k]] = after[k];
        (after[k] >= 0 ? before[after[k]] : last) = before[k];
        chained[k] = 0;
        --left;
    };
    // A region grows by the regions of the chain, tried from its end down; after each join the tries start again
    // at the end. A region tried without joining can join later only if a region joined since comes near it, so
    // the tried ones are listed in a grid by their boxes, and only those near a join are tried again, highest
    // first, before the tries go on down the chain: the joins come in the same order as trying them all would.
    double extent = 0;
    int measured = 0;
    for (const contour_box& b : boxes)
        if (b.minx <= b.maxx && b.miny <= b.maxy) {
            extent += std::max(b.maxx - b.minx, b.maxy - b.miny);
            ++measured;
        }
    const double cell = measured > 0 && extent > 0 ? extent / measured : 1;
    CellGrid tried = std::move(kept);
    std::vector<int> listed(total, -1);  // the growing region the region was last listed for
    std::vector<int> listed_now;         // the regions listed for this one
    // The regions tried that a join came near, a heap with the highest on top; waiting marks those in it.
    std::vector<int> again;
    std::vector<char> waiting(total, 0);
    auto try_again = [&](int i) {
        if (waiting[i]) return;
        waiting[i] = 1;
        again.push_back(i);
        std::push_heap(again.begin(), again.end());
    };
    std::vector<hole_state> states;  // of the contours of the region being grown
    for (int grown = 0; last >= 0; ++grown) {
        region current = items[last];
        contour_box current_box = boxes[last];
        unchain(last);
        states.clear();
        growing.Start(&current, states);
        tried.Reset(cell);
        listed_now.clear();  // again is empty: the tries below end only when it is
        for (int untried = last;;) {
            int k = untried;
            if (!again.empty()) {
                std::pop_heap(again.begin(), again.end());
                k = again.back();
                again.pop_back();
                waiting[k] = 0;
            } else if (untried >= 0) {
                untried = before[untried];
            } else {
                break;
            }
            const bool joined =
                ContourBoxesOverlap(current_box, boxes[k]) && JoinGrowing(&growing, &states, &items[k], boxes[k], k);
            if (joined) {
                RegionFree(&items[k]);
                unchain(k);
                current_box = growing.Box();
                PrintPercent(kMsgMergeStep, total, left);
                const contour_box near = Widened(boxes[k], 10 * system_tolerance);
                if (tried.Reaches(near)) {
                    tried.Query(
                        near, [&](int i, unsigned) { return chained[i] != 0; }, try_again);
                } else {  // a region too large for the grid's cells: every region tried is tried again
                    for (int i : listed_now)
                        if (chained[i]) try_again(i);
                }
            } else if (listed[k] != grown) {
                tried.Insert(boxes[k], k);
                listed[k] = grown;
                listed_now.push_back(k);
            }
            if (g_contour_hooks.user_break && g_contour_hooks.user_break()) {
                in->count = 0;
                for (int i = 0; i < total; ++i)
                    if (chained[i]) items[in->count++] = items[i];
                region taken = growing.Take(&states);
                array_add(&in->count, &in->capacity, in->grow, &in->data, sizeof(region), &taken);
                return -1;
            }
        }
        region finished = growing.Take(&states);
        array_add(&out->count, &out->capacity, out->grow, &out->data, sizeof(region), &finished);
    }
    in->count = 0;
    kept = std::move(tried);
    PrintMessage(kMsgMergeDone, nullptr);
    return 0;
}

}  // namespace

int RegionListMerge(region_list* in, region_list* out) {
    // Their working space kept from call to call, as the engine keeps its tables.
    thread_local GrowingRegion growing;
    thread_local CellGrid tried;
    return MergeList(growing, tried, in, out);
}

void RegionFree(region* r) { ContourListFree(r); }

void RegionListFree(region_list* list) {
    for (int i = 0; i < list->count; ++i) RegionFree(&RegionListItems(*list)[i]);
    array_free(&list->count, &list->capacity, &list->data);
}
