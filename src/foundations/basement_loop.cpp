// The foundation drawing loop and its keyword operations.
#include "foundations/basement_loop.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <numbers>
#include <string>

#include "ads.h"
#include "foundations/basement_dialog.h"
#include "foundations/basement_params.h"
#include "foundations/basement_segment.h"
#include "support/alerts.h"
#include "support/coordinates.h"
#include "support/entity_data.h"
#include "support/messages.h"
#include "support/plan_geometry.h"
#include "support/prompts.h"
#include "support/tile_sets.h"
#include "text_conversion.h"
#include "toolkit/shared_services.h"
#include "walls/arc_dialog.h"
#include "walls/arc_input.h"
#include "walls/attach_wall.h"
#include "walls/segment_input.h"
#include "walls/segment_record.h"
#include "walls/wall_intersections.h"
#include "walls/wall_params.h"
#include "walls/wall_picking.h"
#include "walls/wall_points.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBehind = 10;  // the previous arc's start stands in this far behind its end

struct basement_run {
    wchar_t answer[kInputTextMax] = L"";
    bool closed = false;
    wchar_t start_group[kGroupAppSize] = L"";  // the foundation the run started on
};
basement_run run{};

// The segment input of a foundation run: plan lines joined at the corners, the dragged section's outline, and an arc
// that ends the segment at its end point.
void JoinFoundationLines(seg_data* s, seg_data* previous) { JoinBasementSegment(s, previous, 5); }

void SetFoundationArcEnd(seg_data* s, const ads_point centre, const ads_point, const ads_point end, double) {
    CopyPoint(centre, s->centre);
    SetArcSegmentEnd(s, end);
}

constexpr segment_run kFoundationRun = {JoinFoundationLines, DragBasementSegment, SetFoundationArcEnd};

seg_data* Slot(int index) { return index >= 0 && index < kSegTableSize ? seg_table.slots[index] : nullptr; }

bool EnsureSlot(int index) {
    if (index < 0 || index >= kSegTableSize) return false;
    if (!seg_table.slots[index]) seg_table.slots[index] = static_cast<seg_data*>(std::calloc(1, sizeof(seg_data)));
    return seg_table.slots[index] != nullptr;
}

void SetAnswer(short n) {
    std::wcsncpy(run.answer, HGetMessage(2, n), kInputTextMax - 1);
    run.answer[kInputTextMax - 1] = L'\0';
}
bool AnswerIs(short n) { return std::wcscmp(run.answer, HGetMessage(2, n)) == 0; }
bool AnswerIsAttach() { return std::wcscmp(run.answer, KwordList(HGetMessage(2, 13))) == 0; }

void FreeRun() {
    for (seg_data*& slot : seg_table.slots) FreeBasementSegment(&slot);
}

void CopyPreviousParams() {
    FreeBasementParams(&PreviousBasementParams.profile);
    PreviousBasementParams = BasementParams;
    PreviousBasementParams.profile = nullptr;
}

// The node lines of a segment cut square at its end again (after the segment that followed it was undone).
void CutSquareAtEnd(seg_data* p) {
    if (p->flags & SEG_ARC) {
        for (auto* n = static_cast<section_node*>(p->section_nodes); n; n = n->next)
            n->end[0] = JAngleOf(p->centre, p->end);
        UpdateBasementEdges(nullptr, p, 5);
        return;
    }
    ads_point across, x;
    PolarPoint(p->end, p->direction + kPi / 2, 1, across);
    for (auto* n = static_cast<section_node*>(p->section_nodes); n; n = n->next) {
        if (JIntersSegments(n->start, n->end, p->end, across, nullptr, nullptr, x) == RTNORM) SetPlan(n->end, x);
    }
    for (int k : {1, 3}) {
        if (JIntersSegments(p->corner[k - 1], p->corner[k], p->end, across, nullptr, nullptr, x) == RTNORM)
            SetPlan(p->corner[k], x);
    }
    UpdateBasementEdges(nullptr, p, 5);
}

// Whether a text begins with the first character of another, case ignored.
bool SameFirst(const wchar_t* text, const wchar_t* other) {
    if (!text[0] || !other[0]) return false;
    const wchar_t a[2] = {text[0], L'\0'}, b[2] = {other[0], L'\0'};
    return lstrcmpiW(a, b) == 0;
}

// Picks a foundation element and places the run's start or the current segment's end on it: RTNORM, RTCAN,
// RTERROR, or -1 to pick again.
int AttachBasementEnd(seg_data* record, ads_point target, ads_name picked) {
    const int index = seg_table.current;
    wchar_t floor[3];
    CurrentFloorCode(floor);
    wchar_t types[kTypeListSize] = L"17";
    ads_point pick;
    std::int16_t kind = -3;
    // Enter switches to placing by distance only for a segment's end; a run's start is always placed by distance.
    std::wstring prompt = HGetMessage(2, 39);
    if (index >= 0) prompt += std::wstring(L"\n") + HGetMessage(2, 40);
    // Walls are taken by the pick only to say why a foundation cannot be attached to them.
    const int status =
        PickWall(types, L"000102", floor, prompt.c_str(), HGetMessage(2, 38), picked, pick, &kind, nullptr, nullptr);
    if (status != RTNORM) return status == RTCAN ? RTCAN : RTERROR;
    if (std::wcsncmp(types, L"17", 2) != 0) {
        RefuseAnswer(HGetMessage(2, 98), nullptr);
        return -1;
    }
    const bool arc = std::wcslen(types) >= 5 && std::wcsncmp(types + 3, L"_A", 2) == 0;
    if (arc) record->flags |= SEG_ARC;
    wchar_t group[kGroupAppSize] = L"$*";
    JGetEntString(picked, group, 1000);
    if (index < 0) {
        std::wcscpy(run.start_group, group);
    } else if (index == 0 ? std::wcscmp(group, run.start_group) == 0
                          : Slot(index - 1) && std::wcscmp(group, Slot(index - 1)->group_app) == 0) {
        return -1;
    }
    tile_sets sets{};
    if (JGetEntTileSets(picked, &sets) != RTNORM) {
        for (int k = 0; k < 5; ++k) {
            seg_data* old = Slot(seg_table.sel_oldest + k);
            if (old && (old->sel_set[0] || old->sel_set[1])) acedSSFree(old->sel_set);
            if (old) old->sel_set[0] = old->sel_set[1] = 0;
        }
        seg_table.sel_oldest = static_cast<std::int16_t>(seg_table.sel_oldest + 5);
        if (JGetEntTileSets(picked, &sets) != RTNORM) return RTERROR;
    }
    record->mode = -3;
    ads_point a{0, 0, 0}, b{0, 0, 0}, centre{0, 0, 0};
    double radius = 0, start = 0, end = 0;
    if (arc) {
        JGetEntPoint(picked, nullptr, 10, centre);
        JGetEntReal(picked, nullptr, 40, &radius);
        JGetEntReal(picked, nullptr, 50, &start);
        JGetEntReal(picked, nullptr, 51, &end);
        WcsToUcs(centre, centre);
        JTransAngle(start, 1, &start);
        JTransAngle(end, 1, &end);
        PolarPoint(centre, start, radius, a);
        PolarPoint(centre, end, radius, b);
        CopyPoint(centre, record->centre);
        record->left_radius = record->right_radius = radius;
    } else {
        JGetEntPoint(picked, nullptr, 10, a);
        JGetEntPoint(picked, nullptr, 11, b);
        WcsToUcs(a, a);
        WcsToUcs(b, b);
    }
    target[2] = 0;
    const int placed = PlaceAttachPoint(record, picked, a, b, arc, centre, radius, start, end, pick, 38, target);
    JFreeTileSets(&sets);
    if (placed == RTNORM) {
        CopyPoint(record->corner[0], record->start);
        CopyPoint(record->corner[1], record->end);
        record->direction = JAngleOf(record->corner[0], record->corner[1]);
    }
    return placed;
}

// An end a-b attached to a straight element: the join line over the stretches standing past the element's ends,
// where nothing else closes the strip.
void JoinLinesPastElement(const ads_point a, const ads_point b, const seg_data& element, seg_data* owner,
                          std::int16_t mode) {
    if (element.flags & SEG_ARC) return;
    ads_point from[2], to[2];
    const int n = StretchesPastEnds(element.corner[0], element.corner[1], a, b, from, to);
    for (int k = 0; k < n; ++k) DrawBasementJoinLine(from[k], to[k], owner, L"2S", mode);
}

// The attach keyword: false when the run is abandoned (Escape at the pick).
bool Attach() {
    const int index = seg_table.current;
    seg_data* s = Slot(index < 0 ? 0 : index);
    if (!s) return true;
    seg_data* record = index < 0 ? &attach_start : &attach_end;
    int status = -1;
    ads_name picked;
    while (status == -1) {
        InitSegmentRecord(record, 0);
        record->flags = 0;
        record->sel_set[0] = record->sel_set[1] = 0;
        for (auto& f : record->facets) f = nullptr;
        record->section_nodes = nullptr;
        status = AttachBasementEnd(record, index < 0 ? s->start : s->end, picked);
    }
    if (status == RTCAN) return false;
    if (status != RTNORM) return true;
    if (index < 0) {
        s->thickness = wall_params.thickness;
        run.answer[0] = L'\0';
        return true;
    }
    s->direction = JAngleOf(s->start, s->end);
    JoinBasementSegment(s, Slot(index - 1), 5);
    JoinBasementCorner(record, s);
    DrawBasement(s, 5);
    seg_table.current = static_cast<std::int16_t>(seg_table.current + 1);
    DrawBasementCaps(5);
    seg_table.current = static_cast<std::int16_t>(seg_table.current - 1);
    SetAnswer(2518);
    return true;
}

}  // namespace

void ResetBasementLoop() {
    FreeRun();
    run = basement_run{};
}

void FreeBasementSegment(seg_data** slot) {
    if (!*slot) return;
    FreeSectionNodes(*slot);
    FreeSegment(slot);
}

void InitBasementSegment(std::int16_t index, double* out) {
    const int n = index < 0 ? 0 : index;
    seg_data* s = Slot(n);
    if (!s) return;
    const std::int16_t kept = seg_table.current == 0 ? static_cast<std::int16_t>(s->flags & SEG_ATTACHED_START) : 0;
    FreeSectionNodes(s);
    InitSegmentRecord(s, static_cast<std::int16_t>(n));
    s->flags |= kept;
    s->axis_offset = BasementParams.distance;
    s->facet_count = 0;
    s->facet_edges = s->side_edges = 0;
    if (n > 0 && Slot(n - 1)) CopyPoint(Slot(n - 1)->end, s->start);
    if (index < 0 && out) {
        out[0] = s->thickness;
        out[1] = s->height;
        out[2] = s->base;
    }
}

void DrawBasementCaps(std::int16_t mode) {
    const int i = seg_table.current;
    seg_data* first = Slot(0);
    if (i < 0 || !first) return;
    if (i == 0 && !(first->flags & SEG_ATTACHED_END)) return;
    if (!(first->flags & SEG_ATTACHED_START))
        DrawBasementJoinLine(first->corner[0], first->corner[2], first, L"2S", mode);
    else
        JoinLinesPastElement(first->corner[0], first->corner[2], attach_start, first, mode);
    seg_data* last = Slot(i == 0 ? 0 : i - 1);
    if (!last) return;
    if (!(last->flags & SEG_ATTACHED_END))
        DrawBasementJoinLine(last->corner[1], last->corner[3], last, L"2S", mode);
    else
        JoinLinesPastElement(last->corner[1], last->corner[3], attach_end, last, mode);
}

int UndoBasementSegments() {
    const int index = seg_table.current;
    if (index <= 0) {
        RefuseAnswer(HGetMessage(2, 1394), nullptr);
        return -1;
    }
    short asked = 1;
    // Escape undoes nothing (Enter takes the default).
    if (GetIntDef(HGetMessage(2, 1387), 1, &asked) == RTCAN) return -1;
    int n = std::abs(static_cast<int>(asked));
    if (n == 0) return 0;
    if (n > index) {
        std::wstring text;
        if (index == 1) {
            text = HGetMessage(2, 1393);
        } else {
            text = std::wstring(HGetMessage(2, index <= 4 ? 1389 : 1392)) + std::to_wstring(index) +
                   HGetMessage(2, index <= 4 ? 1390 : 1391);
        }
        RefuseAnswer(text.c_str(), nullptr);
        return -1;
    }
    return TakeBackBasementSegments(n);
}

int TakeBackBasementSegments(int n) {
    const int index = seg_table.current;
    for (int i = 0; i < n && index - 1 - i >= 0; ++i) {
        const seg_data* s = Slot(index - 1 - i);
        if (s && (s->flags & SEG_STEP)) ++n;
    }
    if (n > index) n = index;
    for (int i = 0; i < n; ++i) {
        if (seg_data* drawn = Slot(index - 1 - i)) EraseSelSet(drawn->sel_set);
        FreeBasementSegment(&seg_table.slots[index - i]);
    }
    seg_table.current = static_cast<std::int16_t>(index - n);
    if (!EnsureSlot(seg_table.current)) return n;
    if (seg_data* s = Slot(seg_table.current)) {
        FreeSectionNodes(s);
        s->sel_set[0] = s->sel_set[1] = 0;
    }
    if (seg_table.current == 0) return n;
    seg_data* p = Slot(seg_table.current - 1);
    seg_data* s = Slot(seg_table.current);
    if (!p || !s) return n;
    CopyPoint(p->end, s->start);
    const int joint_bits = SEG_STEP | SEG_BASE_LOWER_HEIGHTS | SEG_BASE_UPPER_HEIGHTS | SEG_BASE_KEEPS_END;
    p->flags = static_cast<std::int16_t>(p->flags & ~joint_bits);
    CutSquareAtEnd(p);
    return n;
}

namespace {

// A straight closing segment in slot k through the point along the direction: from it (ending 10 further), or, to
// end there, starting 10 before it. Null when the slot cannot be had.
seg_data* ClosingSegment(int k, const ads_point at, double direction, bool ends_there) {
    if (!EnsureSlot(k)) return nullptr;
    InitBasementSegment(static_cast<std::int16_t>(k), nullptr);
    seg_data* c = Slot(k);
    c->flags = static_cast<std::int16_t>(c->flags & ~(SEG_ARC | SEG_ATTACHED_START | SEG_ATTACHED_END));
    c->direction = direction;
    if (ends_there) {
        CopyPoint(at, c->end);
        PolarPoint(at, direction + kPi, kBehind, c->start);
    } else {
        CopyPoint(at, c->start);
        PolarPoint(at, direction, kBehind, c->end);
    }
    return c;
}

// The run closed with its first segment f and last segment p joined directly at their crossing. RTNORM.
int JoinFirstAndLast(seg_data* f, seg_data* p) {
    JoinBasementCorner(f, p);
    UpdateBasementEdges(nullptr, f, 5);
    UpdateBasementEdges(nullptr, p, 5);
    run.closed = true;
    DrawBasementJoints(p, f, 5);
    return RTNORM;
}

// Closing by extension: two straight ends meet at their crossing; an arc end is continued by a straight closing
// segment along its tangent (a last arc's from its end, a first arc's into its start), whose provisional far end the
// corner replaces. RTNORM.
int CloseByExtension(int index, seg_data* f, seg_data* p) {
    const bool f_arc = f->flags & SEG_ARC, p_arc = p->flags & SEG_ARC;
    if (!f_arc && !p_arc) return JoinFirstAndLast(f, p);
    seg_data* last = p;
    seg_data* after_last = nullptr;
    int slot = index;
    if (p_arc) {
        after_last = ClosingSegment(slot++, p->end, p->direction, false);
        if (!after_last) return RTNORM;
        JoinBasementSegment(after_last, p, 5);
        last = after_last;
    }
    seg_data* before_first = nullptr;
    if (f_arc) {
        before_first = ClosingSegment(slot, f->start, JAngleOf(f->centre, f->start) - f->arc_dir * kPi / 2, true);
        if (!before_first) return RTNORM;
        JoinBasementSegment(before_first, nullptr, 5);
        JoinBasementCorner(before_first, last);
        if (last == p) UpdateBasementEdges(nullptr, p, 5);
        JoinBasementCorner(f, before_first);
    } else {
        JoinBasementCorner(f, last);
    }
    UpdateBasementEdges(nullptr, f, 5);
    if (after_last) DrawBasement(after_last, 5);
    if (before_first) DrawBasement(before_first, 5);
    run.closed = true;
    DrawBasementJoints(before_first ? before_first : after_last, f, 5);
    return RTNORM;
}

}  // namespace

int CloseBasement() {
    const int index = seg_table.current;
    if (index < 2) {
        DrawBasementCaps(5);
        return RTNORM;
    }
    seg_data* f = Slot(0);
    seg_data* p = Slot(index - 1);
    if (index >= 3 && ClosingFoldsLast(f, Slot(index - 2), p)) {
        ShowError(HGetMessage(2, 3672), nullptr);
        TakeBackBasementSegments(1);
        return CloseBasement();
    }
    // Back at its start (or a hair off it), or turning back near it, the first and last segments meet directly: a
    // closing segment there would be too short for its corners.
    if (RunBackAtStart(f, p) || ClosingTurnsInsideOut(f, p)) return JoinFirstAndLast(f, p);
    // Otherwise a run back at its start has nothing to close; the point is asked again.
    if (f && p && SameInPlan(p->end, f->start)) {
        RefuseAnswer(HGetMessage(2, 3647), nullptr);
        return RTCAN;
    }
    if (!EnsureSlot(index)) return RTCAN;
    seg_data* q = Slot(index);
    if (!f || !p || !q) return RTCAN;
    const bool f_arc = f->flags & SEG_ARC;
    const double back = f_arc ? JAngleOf(f->centre, f->start) - f->arc_dir * kPi / 2 + kPi : f->direction + kPi;
    ads_point a2, b2, x;
    PolarPoint(f->start, back, 1, a2);
    PolarPoint(p->end, p->direction, 1, b2);
    if (index > 2 && JIntersSegments(f->start, a2, p->end, b2, nullptr, nullptr, x) == RTNORM) {
        const short ff = JPointSegFlags(f->end, f->start, x, 0), pf = JPointSegFlags(p->start, p->end, x, 0);
        if (((ff & 1) || (ff & 8)) && ((pf & 1) || (pf & 8))) {
            wchar_t def[kInputTextMax];
            std::wcsncpy(def, JGetMessage(1, 1, 4), kInputTextMax - 1);
            def[kInputTextMax - 1] = L'\0';
            const std::wstring keywords = HGetMessage(2, 2531);
            wchar_t answer[kInputTextMax] = L"";
            const int status = GetKwordDef(def, keywords.c_str(), HGetMessage(2, 37), answer);
            if (status != RTNORM || !answer[0]) return RTCAN;
            if (SameFirst(answer, JGetMessage(1, 1, 6))) return CloseByExtension(index, f, p);
        }
    }
    FreeSectionNodes(q);
    CopyPoint(p->end, q->start);
    CopyPoint(f->start, q->end);
    q->flags = static_cast<std::int16_t>(q->flags & ~SEG_ARC);
    q->direction = JAngleOf(q->start, q->end);
    JoinBasementSegment(q, p, 5);
    if (!f_arc) {
        JoinBasementCorner(f, q);
        UpdateBasementEdges(nullptr, f, 5);
    }
    // The closing segment is drawn first, so that the joint at the run's start can join its part.
    DrawBasement(q, 5);
    DrawBasementJoints(q, f, 5);
    run.closed = true;
    return RTNORM;
}

int InputBasementArc() {
    seg_data* s = Slot(seg_table.current);
    if (!s) return RTCAN;
    const int choice = RunArcDialog();
    s->facet_count = 0;
    int status = RTCAN;
    if (choice >= 1000) {
        FreeSectionNodes(s);
        const seg_data copy = *s;
        s->flags |= SEG_ARC;
        status = RunArcVariantAfter(choice, s, Slot(seg_table.current - 1), kFoundationRun);
        if (status != RTNORM) {
            FreeSectionNodes(s);
            *s = copy;
        }
    }
    return status;
}

int DrawBasementLoop() {
    BasementParams.wall_width = wall_params.thickness;
    resbuf* k7 = nullptr;
    if (acedGetSym(L"K059_7", &k7) == RTNORM && k7 && k7->restype == RTREAL)
        BasementParams.wall_width = k7->resval.rreal;
    acutRelRb(k7);
    MakeBasementLayer(nullptr, nullptr);
    FreeRun();
    int status = RTNONE;
    int result = RTERROR;
    double first[3] = {0, 0, 0};
    for (;;) {
        seg_table.current = -1;
        seg_table.sel_oldest = 0;
        if (!EnsureSlot(0)) break;
        InitBasementSegment(0, first);
        seg_table.slots[0]->flags = 0;
        run.answer[0] = L'\0';
        run.closed = false;
        run.start_group[0] = L'\0';
        for (;;) {
            result = RTERROR;
            const int i = seg_table.current;
            if (i > 0) CopyPreviousParams();
            if (i > 0 && !EnsureSlot(i)) {
                SetAnswer(2518);
                break;
            }
            if (status == RTNONE) {
                status = RunBasementDialog(run.answer) == RTKWORD ? RTKWORD : RTNORM;
            }
            InitBasementSegment(static_cast<std::int16_t>(i), first);
            bool drawn_point = false;
            if (status == RTNORM) {
                int got = wall_params.input_mode == 1
                              ? GetSegmentPointPolar(static_cast<std::int16_t>(i), run.answer, first, kFoundationRun)
                              : GetSegmentPoint(static_cast<std::int16_t>(i), run.answer, first, kFoundationRun);
                if (got == RTNONE) {
                    status = RTNONE;
                    continue;
                }
                if (got == RTCAN) {
                    SetAnswer(2518);
                    got = RTKWORD;
                }
                if (got == RTSTR) got = RTKWORD;
                status = got;
                drawn_point = got == RTNORM;
            }
            if (status == RTKWORD) {
                if (AnswerIsAttach()) {
                    if (!Attach()) {
                        // Escape at the pick abandons the command: its drawing is undone.
                        status = RTCAN;
                        result = RTERROR;
                        break;
                    }
                } else if (AnswerIs(2515)) {
                    const int arc = InputBasementArc();
                    if (arc == RTNORM) {
                        DrawBasement(Slot(seg_table.current), 5);
                        seg_table.current = static_cast<std::int16_t>(seg_table.current + 1);
                    }
                } else if (AnswerIs(2516)) {
                    if (CloseBasement() == RTNORM) {
                        SetAnswer(2518);
                    } else {
                        run.answer[0] = L'\0';
                    }
                } else if (AnswerIs(2519)) {
                    UndoBasementSegments();
                } else if (AnswerIs(2518)) {
                    // Finish on a run back at its start closes it. A last segment whose corner folds it is taken back
                    // with the reason.
                    const int n = seg_table.current;
                    if (n >= 2 && RunBackAtStart(Slot(0), Slot(n - 1))) {
                        JoinFirstAndLast(Slot(0), Slot(n - 1));
                    } else {
                        if (n >= 2 && SegmentFolds(Slot(n - 2), Slot(n - 1), 0)) {
                            ShowError(HGetMessage(2, 3672), nullptr);
                            TakeBackBasementSegments(1);
                        }
                        DrawBasementCaps(5);
                    }
                }
                status = RTNORM;
            } else if (drawn_point) {
                DrawBasement(Slot(i < 0 ? 0 : i), 5);
                seg_table.current = static_cast<std::int16_t>(i + 1);
            }
            if (seg_table.current >= kSegTableSize && !AnswerIs(2516) && !AnswerIs(2518)) {
                AlertDialog(HGetMessage(2, 84), nullptr);
                SetAnswer(2518);
            }
            if (AnswerIs(2518) || AnswerIs(2516) || AnswerIsAttach()) {
                result = RTNORM;
                break;
            }
        }
        FreeRun();
        if (AnswerIs(2518) || status == RTCAN) break;
    }
    seg_table.current = -1;
    resbuf width{nullptr, RTREAL, {}};
    width.resval.rreal = BasementParams.wall_width;
    acedPutSym(L"K059_7", &width);
    return result;
}
