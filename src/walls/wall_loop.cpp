// The wall drawing loop and its options.
#include "walls/wall_loop.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <numbers>
#include <string>

#include "ads.h"
#include "support/alerts.h"
#include "support/coordinates.h"
#include "support/layer_states.h"
#include "support/messages.h"
#include "support/part_recording.h"
#include "support/plan_geometry.h"
#include "support/prompts.h"
#include "support/value_helpers.h"
#include "support/wall_pieces.h"
#include "text_conversion.h"
#include "toolkit/shared_services.h"
#include "walls/arc_dialog.h"
#include "walls/arc_facets.h"
#include "walls/arc_input.h"
#include "walls/attach_wall.h"
#include "walls/corners.h"
#include "walls/draw_segment.h"
#include "walls/segment_input.h"
#include "walls/segment_record.h"
#include "walls/wall_dialog.h"
#include "walls/wall_layers.h"
#include "walls/wall_params.h"
#include "walls/wall_points.h"

namespace {

constexpr double kTolerance = 0.0001;
constexpr double kPi = std::numbers::pi;
constexpr std::int16_t kByLayer = 256;
constexpr std::int16_t kClosedRun = 0x400;

struct loop_state {
    wchar_t answer[kInputTextMax] = L"";
    std::int16_t skip = 0;
    std::int16_t extra = 0;  // closing segments drawn in the current slot
    bool closed = false;
    std::int16_t closing_joint = 0;     // the slot of the record before the first segment once closed; -1 none
    bool steps_before_closing = false;  // the closing segment's steps belong to its joint with the previous one
    remembered_layer* layers = nullptr;
    ads_name start_plan{0, 0}, start_face{0, 0}, end_plan{0, 0}, end_face{0, 0};
};
loop_state loop{};

seg_data* Slot(int index) { return index >= 0 && index < kSegTableSize ? seg_table.slots[index] : nullptr; }

bool EnsureSlot(int index) {
    if (index < 0 || index >= kSegTableSize) return false;
    if (!seg_table.slots[index]) seg_table.slots[index] = static_cast<seg_data*>(std::calloc(1, sizeof(seg_data)));
    return seg_table.slots[index] != nullptr;
}

void FreeRun() {
    for (seg_data*& slot : seg_table.slots) FreeSegment(&slot);
}

std::wstring Text(short n) { return HGetMessage(2, n); }

void SetAnswer(short n) {
    std::wcsncpy(loop.answer, HGetMessage(2, n), kInputTextMax - 1);
    loop.answer[kInputTextMax - 1] = L'\0';
}

bool AnswerIs(short n) { return std::wcscmp(loop.answer, HGetMessage(2, n)) == 0; }
bool AnswerIsAttach() { return std::wcscmp(loop.answer, KwordList(HGetMessage(2, 2517))) == 0; }

// Whether a text begins with the first character of another, case ignored.
bool SameFirst(const wchar_t* text, const std::wstring& other) {
    if (!text[0] || other.empty()) return false;
    const wchar_t a[2] = {text[0], L'\0'}, b[2] = {other[0], L'\0'};
    return lstrcmpiW(a, b) == 0;
}

void MakeRunLayers() {
    seg_data* first = Slot(0);
    if (!first) return;
    for (const std::int16_t kind : {-3, -2, -1}) {
        if (kind == -2 && first->mode == -3) continue;
        if (kind == -1 && first->mode != -1) continue;
        wchar_t name[kWallLayerSize];
        std::wcscpy(name, kind == -3 ? kCurrentBase : L"");
        MakeWallLayer(first, kind, name);
        RememberLayer(&loop.layers, name);
    }
}

void RelockLayers() {
    while (loop.layers) {
        remembered_layer* next = loop.layers->next;
        JSetLayerState(loop.layers->name, LAYER_LOCKED, 1);
        std::free(loop.layers);
        loop.layers = next;
    }
}

const wchar_t* TypeCode(const seg_data* s) { return s->flags & SEG_ARC ? ArcTypeCode() : wall_params.type_code; }

// The start of the run (or the end of segment k) closed with a cap line and, unless plan only, an end face.
void MakeCap(seg_data* s, bool at_start, std::int16_t mode) {
    const new_entities_marker m(s->start);
    if (mode != -3) {
        wchar_t layer[kWallLayerSize + 1];
        std::swprintf(layer, std::size(layer), L"%ls3", s->layer);
        MakeWallFace(s, TypeCode(s), at_start ? L"CPZ1" : L"CPK1", layer, kByLayer, 0, 0, 1);
    }
    ads_name line{0, 0};
    MakeWallLine(s, TypeCode(s), at_start ? L"CLZ1" : L"CLK1", nullptr, kByLayer, line, 5);
    m.AddToPart(s->group_app);
}

// Whether the user wants a cap at the end (yes or no by QXE5, asked with an arrow at the end's middle).
bool CapWanted(const ads_point tip, double direction) {
    const std::wstring yes = JGetMessage(1, 1, 6);
    std::wstring answer = JGetMessage(1, 1, 7);
    if (wall_params.auto_close & 2) {
        DrawArrowMark(tip, direction, drag_color);
        wchar_t def[kInputTextMax];
        std::wcsncpy(def, JGetMessage(1, 1, 4), kInputTextMax - 1);
        def[kInputTextMax - 1] = L'\0';
        const std::wstring keywords = Text(2531);
        wchar_t typed[kInputTextMax] = L"";
        GetKwordDef(def, keywords.c_str(), HGetMessage(2, 1386), typed);
        answer = typed;
        acedRedraw(nullptr, 0);
    } else if (wall_params.auto_close & 1) {
        answer = yes;
    }
    return SameFirst(answer.c_str(), yes);
}

// The point of the line from a along the direction that the line from b along its direction crosses.
bool CrossLines(const ads_point a, double da, const ads_point b, double db, ads_point x) {
    ads_point a2, b2;
    PolarPoint(a, da, 1, a2);
    PolarPoint(b, db, 1, b2);
    return JIntersSegments(a, a2, b, b2, nullptr, nullptr, x) == RTNORM;
}

void DrawSegmentAndStartJoin(seg_data* s, std::int16_t index) {
    DrawSegment(s, index);
    if (index >= 0 && (s->flags & SEG_ATTACHED_START))
        TJoin(s, loop.start_plan, loop.start_face, s->corner[0], s->corner[2], attach_start.mode);
}

// A fresh attachment record: the global parameters, no flags.
void InitAttachRecord(seg_data* r) {
    InitSegmentRecord(r, 0);
    r->flags = 0;
    r->sel_set[0] = r->sel_set[1] = 0;
    for (auto& f : r->facets) f = nullptr;
    r->facet_count = 0;
}

// Moves the record of slot first to slot last, the records between one slot down; each keeps its slot number.
void RotateSlots(int first, int last) {
    if (first < 0 || last >= kSegTableSize || first >= last) return;
    seg_data* moved = seg_table.slots[first];
    for (int k = first; k < last; ++k) seg_table.slots[k] = seg_table.slots[k + 1];
    seg_table.slots[last] = moved;
    for (int k = first; k <= last; ++k) {
        if (seg_table.slots[k]) seg_table.slots[k]->index = static_cast<std::int16_t>(k);
    }
}

// In a closed run the segments of the closing corner are put in run order, as the step caps expect them before the
// current slot: the previous segment, its step segments, then the segment after the corner. At the joint with the
// first segment the first record moves behind its steps; the records drawn are counted as extra segments.
std::int16_t PlaceClosingSteps(int bits, int n) {
    const int c = seg_table.current;
    const int joint = loop.steps_before_closing ? c : loop.closing_joint;
    if (joint < 0 || joint + n >= kSegTableSize) return 0;
    for (int k = 1; k <= n; ++k) {
        if (seg_data* step = Slot(c + k)) step->flags |= SEG_STEP;
    }
    if (loop.steps_before_closing) {
        RotateSlots(c, c + n);
    } else {
        // An undrawn closing slot before the steps goes behind them.
        if (joint < c) RotateSlots(joint + 1, c + n);
        RotateSlots(0, joint + n);
    }
    loop.extra = static_cast<std::int16_t>((loop.steps_before_closing ? c : joint) + n + 1 - c);
    return static_cast<std::int16_t>(bits | kClosedRun);
}

// The step segments made at the last corner wait in the slots after the segment just drawn: they go before it.
std::int16_t PlaceSteps() {
    const int bits = step_pending & (STEP_AFTER_PREVIOUS | STEP_BEFORE_CURRENT);
    const int n = (bits & STEP_AFTER_PREVIOUS ? 1 : 0) + (bits & STEP_BEFORE_CURRENT ? 1 : 0);
    if (loop.closed) {
        step_pending = static_cast<std::int16_t>(step_pending & ~(STEP_AFTER_PREVIOUS | STEP_BEFORE_CURRENT));
        return step_pending || bits ? PlaceClosingSteps(bits, n) : 0;
    }
    if (!bits) return 0;
    const int c = seg_table.current;
    step_pending = static_cast<std::int16_t>(step_pending & ~(STEP_AFTER_PREVIOUS | STEP_BEFORE_CURRENT));
    if (c < 1 || c + n > kSegTableSize) return 0;
    for (int k = 0; k < n; ++k) {
        if (seg_data* step = Slot(c + k)) step->flags |= SEG_STEP;
    }
    seg_data* drawn = seg_table.slots[c - 1];
    for (int k = 0; k < n; ++k) {
        seg_table.slots[c - 1 + k] = seg_table.slots[c + k];
        if (seg_table.slots[c - 1 + k]) seg_table.slots[c - 1 + k]->index = static_cast<std::int16_t>(c - 1 + k);
    }
    seg_table.slots[c - 1 + n] = drawn;
    if (drawn) drawn->index = static_cast<std::int16_t>(c - 1 + n);
    seg_table.current = static_cast<std::int16_t>(c + n);
    if (EnsureSlot(seg_table.current)) InitSegmentRecord(seg_table.slots[seg_table.current], seg_table.current);
    return static_cast<std::int16_t>(bits);
}

void FreeFacetsNotIn(seg_data* s, const seg_data& keep) {
    for (int i = 0; i < kMaxFacets; ++i) {
        bool kept = false;
        for (const auto* f : keep.facets) kept = kept || (f && f == s->facets[i]);
        if (!kept) std::free(s->facets[i]);
        s->facets[i] = nullptr;
    }
}

// The attachment of the current segment's end: the segment is drawn to the picked wall and the wall opened.
void AttachEnd(seg_data* s, seg_data* p) {
    s->direction = JAngleOf(s->start, s->end);
    JoinWallSegment(s, p, 5);
    // The attachment record stands for the wall that follows the segment: its corner cuts the segment's end.
    SolveCorner(&attach_end, s);
    SetSegmentTopPoints(s, -1);
    DrawSegment(s, seg_table.current);
    if (s->flags & SEG_ATTACHED_END)
        TJoin(s, loop.end_plan, loop.end_face, s->corner[1], s->corner[3], attach_end.mode);
    if (s->flags & SEG_ATTACHED_START)
        TJoin(s, loop.start_plan, loop.start_face, s->corner[0], s->corner[2], attach_start.mode);
    FinishOption();
    SetAnswer(2518);
    loop.extra = 1;
    if (step_pending != 0) seg_table.current = static_cast<std::int16_t>(seg_table.current + 1);
}

enum class attach_result { done, cancelled, failed };

attach_result Attach() {
    const int index = seg_table.current;
    seg_data* s = Slot(index < 0 ? 0 : index);
    if (!s) return attach_result::failed;
    seg_data* record = index < 0 ? &attach_start : &attach_end;
    int status = -1;
    while (status == -1) {
        InitAttachRecord(record);
        status = index < 0 ? AttachPoint(record, s->start, loop.start_plan, loop.start_face)
                           : AttachPoint(record, s->end, loop.end_plan, loop.end_face);
    }
    if (status == RTCAN) return attach_result::cancelled;
    if (status != RTNORM) return attach_result::failed;
    // The attachment record runs from the picked point's nearer end A to B.
    CopyPoint(record->corner[0], record->start);
    CopyPoint(record->corner[1], record->end);
    record->arc_dir = -1;
    if (record->flags & SEG_ARC) {
        const double a = JAngleOf(record->centre, record->start), b = JAngleOf(record->centre, record->end);
        double span = b - a;
        if (span < 0) span += 2 * kPi;
        if (span > kPi) record->arc_dir = 1;
    }
    record->direction = JAngleOf(record->corner[0], record->corner[1]);
    if (index < 0) {
        s->thickness = seg_table.run_first[0];
        loop.answer[0] = L'\0';
    } else {
        AttachEnd(s, Slot(index - 1));
    }
    return attach_result::done;
}

}  // namespace

void ResetWallLoop() {
    FreeRun();
    while (loop.layers) {
        remembered_layer* next = loop.layers->next;
        std::free(loop.layers);
        loop.layers = next;
    }
    loop = loop_state{};
}

void FinishOption() {
    const int i = seg_table.current;
    seg_data* first = Slot(0);
    if (i < 0 || !first) return;
    seg_data* current = Slot(i);
    if (i == 0 && !(current && (current->flags & SEG_ATTACHED_END))) return;
    seg_data* k = current && (current->flags & SEG_ATTACHED_END) ? current : Slot(i - 1);
    if (!k) return;
    ads_point start_tip, end_tip;
    MidPointOf(first->corner[0], first->corner[2], start_tip);
    MidPointOf(k->corner[1], k->corner[3], end_tip);
    const double start_direction = JAngleOf(first->corner[0], first->corner[2]) + kPi / 2;
    const double end_direction = JAngleOf(k->corner[1], k->corner[3]) - kPi / 2;
    const bool at_start = !(first->flags & SEG_ATTACHED_START) && CapWanted(start_tip, start_direction);
    const bool at_end = !(k->flags & SEG_ATTACHED_END) && CapWanted(end_tip, end_direction);
    if (at_start) MakeCap(first, true, k->mode);
    if (at_end) MakeCap(k, false, k->mode);
}

int UndoOption() {
    const int index = seg_table.current;
    if (index <= 0) {
        RefuseAnswer(HGetMessage(2, 1394), nullptr);
        return -1;
    }
    short asked = 1;
    // Escape undoes nothing (the default would otherwise stand for it).
    if (GetIntDef(HGetMessage(2, 1387), 1, &asked) == RTCAN) return -1;
    int n = std::abs(static_cast<int>(asked));
    if (n > index) {
        std::wstring text;
        if (index == 1) {
            text = Text(1393);
        } else {
            text = Text(index <= 4 ? 1389 : 1392) + std::to_wstring(index) + Text(index <= 4 ? 1390 : 1391);
        }
        RefuseAnswer(text.c_str(), nullptr);
        return -1;
    }
    return TakeBackSegments(n);
}

int TakeBackSegments(int n) {
    const int index = seg_table.current;
    // Step segments go with the segments they belong to.
    for (int i = 0; i < n && index - 1 - i >= 0; ++i) {
        const seg_data* s = Slot(index - 1 - i);
        if (s && (s->flags & SEG_STEP)) ++n;
    }
    if (n > index) n = index;
    for (int i = 0; i < n; ++i) {
        if (seg_data* drawn = Slot(index - 1 - i)) {
            EraseSelSet(drawn->sel_set);
            drawn->sel_set[0] = drawn->sel_set[1] = 0;
        }
        FreeSegment(&seg_table.slots[index - i]);
    }
    if (n >= index) return -2;
    seg_table.current = static_cast<std::int16_t>(index - n);
    seg_data* s = Slot(seg_table.current);
    seg_data* p = Slot(seg_table.current - 1);
    if (s && p && !(s->flags & SEG_ARC) && seg_table.current > 0) {
        CopyPoint(p->end, s->start);
        // The previous segment's faces end square at its end again.
        ads_point across;
        PolarPoint(p->end, p->direction + kPi / 2, 1, across);
        ads_point x;
        for (const int side : {0, 2}) {
            if (JIntersSegments(p->corner[side], p->corner[side + 1], p->end, across, nullptr, nullptr, x) != RTNORM)
                continue;
            SetPlan(p->corner[side + 1], x);
            SetPlan(p->corner[side + 5], x);
        }
        if (!(p->flags & SEG_ARC)) UpdateSegmentEnts(p);
    }
    return n;
}

int ArcOption() {
    seg_data* s = Slot(seg_table.current);
    if (!s) return RTCAN;
    s->flags = static_cast<std::int16_t>(s->flags & ~(SEG_LINEAR_HEIGHT | SEG_LINEAR_WIDTH));
    const int choice = RunArcDialog();
    int status = RTCAN;
    if (choice >= 1000) {
        FreeFacetsNotIn(s, seg_data{});
        s->facet_count = 0;
        const seg_data copy = *s;
        s->flags |= SEG_ARC;
        status = RunArcVariantAfter(choice, s, Slot(seg_table.current - 1), kWallSegmentRun);
        if (status != RTNORM) {
            FreeFacetsNotIn(s, copy);
            *s = copy;
        }
    }
    return status;
}

// The segment from its start to end: straight, joined to the previous one.
void JoinStraight(seg_data* s, seg_data* previous, const ads_point start, const ads_point end) {
    CopyPoint(start, s->start);
    CopyPoint(end, s->end);
    s->flags = static_cast<std::int16_t>(s->flags & ~SEG_ARC);
    s->direction = JAngleOf(s->start, s->end);
    JoinWallSegment(s, previous, 5);
}

namespace {

// The corner of the run's first segment f, an arc, with the segment last before it: the arc is drawn again from
// there, both taken in the opposite direction so that the arc comes first.
void JoinFirstArc(seg_data* f, seg_data* last) {
    std::int16_t toggle = 0;
    SwapSegmentSides(last, &toggle);
    SwapSegmentSides(f, &toggle);
    RedrawPreviousArc(f, last);
    SwapSegmentSides(last, &toggle);
    SwapSegmentSides(f, &toggle);
}

// The run closed with its first segment f and last segment p joined directly, with no closing segment between them;
// an arc among them is drawn again with the corner, a straight one moved to it.
int MitreFirstAndLast(int index, seg_data* f, seg_data* p) {
    loop.closing_joint = static_cast<std::int16_t>(index - 1);
    loop.steps_before_closing = false;
    const bool f_arc = f->flags & SEG_ARC, p_arc = p->flags & SEG_ARC;
    if (p_arc) {
        RedrawPreviousArc(p, f);
    } else if (!f_arc) {
        SolveCorner(f, p);
    }
    if (f_arc) JoinFirstArc(f, p);
    for (seg_data* s : {f, p}) {
        if (s->flags & SEG_ARC) continue;
        SetSegmentTopPoints(s, -1);
        UpdateSegmentEnts(s);
    }
    return RTNORM;
}

// Finish on a run back at its start closes it. A last segment whose corner folds it is taken back with the reason.
void FinishOrClose() {
    const int index = seg_table.current;
    if (index >= 2 && RunBackAtStart(Slot(0), Slot(index - 1))) {
        MitreFirstAndLast(index, Slot(0), Slot(index - 1));
        loop.closed = true;
        return;
    }
    if (index >= 2 && SegmentFolds(Slot(index - 2), Slot(index - 1), 0)) {
        ShowError(HGetMessage(2, 3672), nullptr);
        TakeBackSegments(1);
    }
    FinishOption();
}

}  // namespace

int CloseOption() {
    const int index = seg_table.current;
    if (index >= 3 && ClosingFoldsLast(Slot(0), Slot(index - 2), Slot(index - 1))) {
        ShowError(HGetMessage(2, 3672), nullptr);
        TakeBackSegments(1);
        return CloseOption();
    }
    loop.closing_joint = -1;
    loop.steps_before_closing = false;
    seg_data* q = Slot(index);
    seg_data* p = Slot(index - 1);
    seg_data* f = Slot(0);
    const bool back_at_start = index >= 2 && (RunBackAtStart(f, p) || ClosingTurnsInsideOut(f, p));
    // A closed run needs two segments and an end away from its start, unless it closes there; the point is asked
    // again.
    if (index <= 1 || (p && f && SameInPlan(p->end, f->start) && !back_at_start)) {
        RefuseAnswer(HGetMessage(2, 3647), nullptr);
        return RTCAN;
    }
    if (!q || !p || !f) return RTCAN;
    auto differs = [](const seg_data* a, const seg_data* b) {
        return std::fabs(a->height - b->height) > kTolerance || std::fabs(a->base - b->base) > kTolerance;
    };
    if (differs(q, p) && differs(q, f)) {
        RefuseAnswer(HGetMessage(2, 88), nullptr);
        return RTCAN;
    }
    // Back at its start (or a hair off it), or turning back near it, the closing segment would be too short for its
    // corners.
    if (back_at_start) return MitreFirstAndLast(index, f, p);
    const bool f_arc = f->flags & SEG_ARC, p_arc = p->flags & SEG_ARC;
    const double f_back = f_arc ? JAngleOf(f->centre, f->start) + f->arc_dir * kPi / 2 : f->direction + kPi;
    ads_point x;
    bool extend = false;
    if (index > 2 && CrossLines(f->start, f_back, p->end, p->direction, x)) {
        const short ff = JPointSegFlags(f->start, f->end, x, 0), pf = JPointSegFlags(p->start, p->end, x, 0);
        if (((ff & 1) || !(ff & 8)) && ((pf & 1) || (pf & 8))) {
            wchar_t def[kInputTextMax];
            std::wcsncpy(def, JGetMessage(1, 1, 4), kInputTextMax - 1);
            def[kInputTextMax - 1] = L'\0';
            const std::wstring keywords = Text(2531);
            wchar_t answer[kInputTextMax] = L"";
            const int status = GetKwordDef(def, keywords.c_str(), HGetMessage(2, 1379), answer);
            if (status != RTNORM || !answer[0]) return RTCAN;
            extend = SameFirst(answer, JGetMessage(1, 1, 6));
            // Both straight: the first and the last segment are mitred directly.
            if (extend && !f_arc && !p_arc) return MitreFirstAndLast(index, f, p);
        }
    }
    // The closing segment from p's end to f's start; extended, a straight segment continues an arc p along its end
    // tangent to the crossing, and one leads from the crossing into an arc f along its start tangent (two of them,
    // mitred at the crossing, when both are arcs).
    if (extend && f_arc && p_arc && index + 1 >= kSegTableSize) extend = false;
    const bool two = extend && f_arc && p_arc;
    JoinStraight(q, p, extend && f_arc && !p_arc ? x : p->end, extend && p_arc ? x : f->start);
    loop.steps_before_closing = step_pending != 0;
    loop.closing_joint = static_cast<std::int16_t>(two ? index + 1 : index);
    seg_data* last = q;
    if (two) {
        if (!EnsureSlot(index + 1)) return RTCAN;
        InitSegment(static_cast<std::int16_t>(index + 1), seg_table.run_first);
        last = Slot(index + 1);
        DrawSegment(q, static_cast<std::int16_t>(index));
        JoinStraight(last, q, x, f->start);
    }
    if (f_arc) {
        JoinFirstArc(f, last);
    } else {
        SolveCorner(f, last);
        SetSegmentTopPoints(f, -1);
        SetSegmentTopPoints(last, -1);
        UpdateSegmentEnts(f);
    }
    DrawSegment(last, static_cast<std::int16_t>(two ? index + 1 : index));
    loop.extra = static_cast<std::int16_t>(two ? 2 : 1);
    return RTNORM;
}

void StepCaps(std::int16_t placement) {
    const bool closed = placement & kClosedRun;
    // In a closed run the slot after the closing corner's records stands for the current one.
    const int c = seg_table.current + (closed ? loop.extra : 0);
    struct row {
        int bit;
        int copied;  // the slot copied, counted back from c
        int corners[2];
        int source;  // the slot whose top or base they take, counted back from c
        bool top;
        const wchar_t* code;
        int edges;  // 0 none, 1 by the longer side, 2 none when in line with the next segment
    };
    static const row kRows[] = {
        {STEP_PREVIOUS_TOP_HIGHER, 3, {1, 3}, 1, true, L"CPK1", 0},
        {STEP_CURRENT_TOP_HIGHER, 2, {0, 2}, 3, true, L"CPZ1", 1},
        {STEP_AT_CURRENT_PREVIOUS_TOP, 2, {1, 3}, 1, true, L"CPK1", 2},
        {STEP_AT_CURRENT_CURRENT_TOP, 1, {0, 2}, 2, true, L"CPZ1", 0},
        {STEP_CURRENT_BASE_HIGHER, 3, {5, 7}, 1, false, L"CPK1", 0},
        {STEP_PREVIOUS_BASE_HIGHER, 2, {4, 6}, 3, false, L"CPZ1", 1},
        {STEP_AT_CURRENT_CURRENT_BASE, 2, {5, 7}, 1, false, L"CPK1", 2},
        {STEP_AT_CURRENT_PREVIOUS_BASE, 1, {4, 6}, 2, false, L"CPZ1", 0},
    };
    for (const int group : {0, 4}) {
        for (int r = group; r < group + 4; ++r) {
            const row& w = kRows[r];
            if (!(step_pending & w.bit)) continue;
            step_pending = static_cast<std::int16_t>(step_pending & ~w.bit);
            int source_slot = c - w.source;
            if (w.bit == STEP_PREVIOUS_TOP_HIGHER && closed) source_slot = c - 2;
            const seg_data* record = Slot(c - w.copied);
            const seg_data* source = Slot(source_slot);
            if (!record || !source) break;
            seg_data copy = *record;
            if (copy.flags & SEG_ARC) {
                SetPlan(copy.corner[5], copy.corner[1]);
                SetPlan(copy.corner[7], copy.corner[3]);
            }
            const double z = w.top ? source->height + source->base : source->base;
            copy.corner[w.corners[0]][2] = copy.corner[w.corners[1]][2] = z;
            int edges = 0;
            const bool right_longer =
                PlanDistance(copy.corner[2], copy.corner[3]) > PlanDistance(copy.corner[0], copy.corner[1]);
            if (w.edges == 1) edges = right_longer ? 8 : 2;
            if (w.edges == 2) {
                const seg_data* next = Slot(c - 1);
                const bool in_line = next && SameAngle(copy.direction, next->direction);
                const bool needs_closed = w.bit == STEP_AT_CURRENT_PREVIOUS_TOP && closed;
                edges = in_line && !needs_closed ? 0 : right_longer ? 8 : 2;
            }
            const new_entities_marker m(copy.start);
            MakeWallFace(&copy, TypeCode(&copy), w.code, nullptr, kByLayer, static_cast<std::int16_t>(edges), 0, 1);
            m.AddToPart(copy.group_app);
            break;
        }
    }
}

int DrawWallLoop(const wall_run_extras& extras) {
    FreeRun();
    step_pending = 0;
    loop.extra = 0;
    loop.skip = 0;
    int status = RTNONE;
    int result = RTERROR;
    for (;;) {
        seg_table.current = -1;
        seg_table.sel_oldest = 0;
        if (!EnsureSlot(0)) break;
        InitSegment(0, seg_table.run_first);
        seg_table.slots[0]->flags = 0;
        loop.answer[0] = L'\0';
        loop.closed = false;
        for (;;) {
            result = RTERROR;
            const int i = seg_table.current;
            if (i > 0 && !EnsureSlot(i)) {
                SetAnswer(2518);
                break;
            }
            if (status == RTNONE) {
                const int answered = RunWallDialog(loop.answer, &loop.skip, &extras);
                MakeRunLayers();
                // Cancel finishes the run as Escape at the point prompt does.
                if (answered == RTERROR) SetAnswer(2518);
                status = answered == RTKWORD || answered == RTERROR ? RTKWORD : RTNORM;
            }
            InitSegment(static_cast<std::int16_t>(i), seg_table.run_first);
            bool drawn_point = false;
            if (status == RTNORM) {
                int got = wall_params.input_mode == 1 ? GetSegmentPointPolar(static_cast<std::int16_t>(i), loop.answer,
                                                                             seg_table.run_first, kWallSegmentRun)
                                                      : GetSegmentPoint(static_cast<std::int16_t>(i), loop.answer,
                                                                        seg_table.run_first, kWallSegmentRun);
                if (got == RTKWORD || got == RTSTR) {
                    loop.skip = 1;
                    status = RTNONE;
                    continue;
                }
                if (got == RTNONE) {
                    status = RTNONE;
                    continue;
                }
                if (got == RTCAN) {
                    SetAnswer(2518);
                    got = RTKWORD;
                }
                status = got;
                drawn_point = got == RTNORM;
            }
            bool cancelled = false;
            if (status == RTKWORD) {
                if (AnswerIsAttach()) {
                    const attach_result a = Attach();
                    cancelled = a == attach_result::cancelled;
                } else if (AnswerIs(2515)) {
                    seg_data* s = Slot(seg_table.current);
                    if (s && ArcOption() == RTNORM) {
                        DrawSegmentAndStartJoin(s, seg_table.current);
                        seg_table.current = static_cast<std::int16_t>(seg_table.current + 1);
                    }
                } else if (AnswerIs(2516)) {
                    if (CloseOption() == RTNORM) {
                        SetAnswer(2518);
                        loop.closed = true;
                    } else {
                        loop.answer[0] = L'\0';
                    }
                } else if (AnswerIs(2519)) {
                    const int undone = UndoOption();
                    if (undone == -2) {
                        acedCommand(RTSTR, L"_.UNDO", RTSTR, L"_E", RTSTR, L"_.U", 0);
                        acedCommand(RTSTR, L"_.UNDO", RTSTR, L"_G", 0);
                        MakeWallLayer(nullptr, 0, nullptr);
                        ZeroLineList(nullptr, 2);
                        status = RTNORM;
                        result = RTNORM;
                        break;
                    }
                } else if (AnswerIs(2518)) {
                    FinishOrClose();
                }
                status = RTNORM;
                if (cancelled) {
                    SetAnswer(2518);
                    break;
                }
            } else if (drawn_point) {
                seg_data* s = Slot(i < 0 ? 0 : i);
                const seg_data* p = Slot(i - 1);
                if (i > 0 && s && p && SameAngle(s->direction, p->direction))
                    s->side_edges = static_cast<std::int16_t>(s->side_edges | 0x8 | 0x80);
                if (s) DrawSegmentAndStartJoin(s, static_cast<std::int16_t>(i));
                seg_table.current = static_cast<std::int16_t>(i + 1);
            }
            if (seg_table.current >= kSegTableSize) {
                if (!AnswerIs(2516) && !AnswerIs(2518)) ShowError(HGetMessage(2, 89), nullptr);
                seg_table.current = kSegTableSize;
                SetAnswer(2518);
            }
            const std::int16_t placed = PlaceSteps();
            if (step_pending > 0 && wall_params.wall_mode != -3) StepCaps(placed);
            if (AnswerIs(2518) || AnswerIs(2516) || AnswerIsAttach()) {
                // The strata see every drawn record of the run, closing and step segments included.
                const std::int16_t entered = seg_table.current;
                seg_table.current = static_cast<std::int16_t>(std::min(entered + loop.extra, kSegTableSize));
                if (ZeroLineList(nullptr, 1) == 1) extras.after_run();
                ZeroLineList(nullptr, 2);
                seg_table.current = entered;
                result = RTNORM;
                break;
            }
        }
        FreeRun();
        loop.extra = 0;
        if (AnswerIs(2518) || status == RTCAN) break;
    }
    seg_table.current = -1;
    RelockLayers();
    return result;
}
