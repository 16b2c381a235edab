// Segment point input and the rubber band of the wall drag.
#include "walls/segment_input.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <numbers>
#include <string>

#include "ads.h"
#include "support/alerts.h"
#include "support/coordinates.h"
#include "support/messages.h"
#include "support/plan_geometry.h"
#include "support/prompts.h"
#include "support/value_helpers.h"
#include "toolkit/shared_services.h"
#include "walls/arc_facets.h"
#include "walls/corners.h"
#include "walls/segment_record.h"
#include "walls/wall_layers.h"
#include "walls/wall_params.h"
#include "walls/wall_points.h"

namespace {

constexpr double kTolerance = 0.0001;
constexpr double kPreviewStep = 0.1;

// What the drag drew last, kept so that the next call can erase it.
struct drag_picture {
    ads_point left_start, left_end, right_start, right_end;
    ads_point previous_left_end, previous_right_end;  // the previous segment's faces cut at the new ones
    bool first = true;                                // the run's first segment: a closed outline
    bool previous_arc = false;
    double arcs[4] = {0, 0, 0, 0};  // the previous arc's preview angles: left from, to, right from, to
};

std::int16_t drag_state = -1;
std::int16_t drag_index = 0;
drag_picture drawn{};
double last_distance = 0;
bool polar_drag = false;
// The run whose point is asked.
const segment_run* run = &kWallSegmentRun;

seg_data* Slot(int index) { return index >= 0 && index < kSegTableSize ? seg_table.slots[index] : nullptr; }

void Line(const ads_point a, const ads_point b, int colour) { acedGrDraw(a, b, colour, 0); }

void DrawPicture(const drag_picture& d, int colour, bool with_previous) {
    if (d.first) {
        Line(d.right_start, d.right_end, colour);
        Line(d.right_end, d.left_end, colour);
        Line(d.left_end, d.left_start, colour);
        Line(d.left_start, d.right_start, colour);
        return;
    }
    const seg_data* p = Slot(drag_index - 1);
    if (with_previous && p) {
        if (d.previous_arc) {
            ArcPreview(p->centre, p->left_radius, d.arcs[0], d.arcs[1], static_cast<std::int16_t>(colour));
            ArcPreview(p->centre, p->right_radius, d.arcs[2], d.arcs[3], static_cast<std::int16_t>(colour));
        } else {
            Line(p->corner[2], d.previous_right_end, colour);
            Line(d.previous_left_end, p->corner[0], colour);
        }
    }
    Line(d.right_start, d.right_end, colour);
    Line(d.right_end, d.left_end, colour);
    Line(d.left_end, d.left_start, colour);
}

const wchar_t* Keywords(std::int16_t index, bool polar) {
    if (index < 0) return HGetMessage(2, 2533);
    if (index == 0) return HGetMessage(2, 2534);
    if (index == 1) return HGetMessage(2, polar ? 2537 : 2535);
    return HGetMessage(2, polar ? 2539 : 2536);
}

void Prompt(const std::wstring& keywords, short message) {
    const std::wstring def = HGetMessage(1, 1);
    PromptLine(def.c_str(), keywords.c_str(), HGetMessage(2, message), 1);
}

void Finish(wchar_t* answer) {
    std::wcsncpy(answer, HGetMessage(2, 2518), kInputTextMax - 1);
    answer[kInputTextMax - 1] = L'\0';
}

bool FetchText(wchar_t* answer) { return acedGetInput(answer) == RTNORM; }

// The turn from the direction a into b, from -pi to pi (to the left above zero).
double Turn(double a, double b) { return std::remainder(b - a, 2 * std::numbers::pi); }

// Whether a straight segment of the length, taking the face lines of the segment faces, turning by in (to the left
// above zero) from the segment before it and by out into the one after it (0 for none), has a face that its corners
// turn inside out: its faces would cross and lie on its neighbours'. Short segments do at any turn, long ones at a
// turn sharp enough (straight back at the most).
bool TurnsInsideOut(const seg_data* faces, double length, double in, double out) {
    // A face at the offset o to the left of the axis is cut back at a joint by o tan(turn / 2) to the inner side.
    const double cut = std::tan(in / 2) + std::tan(out / 2);
    const double c = std::cos(faces->direction), s = std::sin(faces->direction);
    for (const auto& corner : {faces->corner[0], faces->corner[1], faces->corner[2], faces->corner[3]}) {
        const double offset = c * (corner[1] - faces->start[1]) - s * (corner[0] - faces->start[0]);
        if (length - offset * cut < -kTolerance) return true;
    }
    return false;
}

// Whether the end given for slot index folds the segment before it (see SegmentFolds); the reason is shown.
bool FoldsPrevious(std::int16_t index) {
    const seg_data* s = Slot(index);
    const seg_data* p = Slot(index - 1);
    if (!p || SameInPlan(s->start, s->end) ||
        !SegmentFolds(Slot(index - 2), p, Turn(p->direction, JAngleOf(s->start, s->end))))
        return false;
    RefuseAnswer(HGetMessage(2, 3672), nullptr);
    return true;
}

// Whether the end of slot index lies too near its start (see ShortestSegment) or folds the segment before it; the
// reason is shown.
bool TooShort(std::int16_t index) {
    const seg_data* s = Slot(index);
    const double least = ShortestSegment(s, Slot(index - 1));
    if (PlanDistance(s->start, s->end) >= least) return FoldsPrevious(index);
    RefuseAnswer((HGetMessage(2, 3670) + std::wstring(L" ") + JRealToStr(least, GetLinPrec())).c_str(), nullptr);
    return true;
}

// The run's start point into slot 0.
int StartPoint(const std::wstring& keywords, wchar_t* answer) {
    seg_data* s = Slot(0);
    SetDragColor(s);
    Prompt(keywords, 1334);
    acedInitGet(0, KwordList(keywords.c_str()));
    const int status = acedGetPoint(nullptr, L"", s->start);
    if ((status == RTKWORD || status == RTSTR) && !FetchText(answer)) return RTKWORD;
    return status;
}

// The side lines of a new segment, as the run joins them.
void JoinSegment(seg_data* s, seg_data* previous) { run->join(s, previous); }

void JoinWallFaces(seg_data* s, seg_data* previous) { JoinWallSegment(s, previous, 5); }

void SetArcWallCorners(seg_data* s, const ads_point centre, const ads_point start, const ads_point end, double radius) {
    SetArcSegmentCorners(s, centre, start, end, &radius, &s->left_radius, &s->right_radius);
}

int Normalise(int status, std::int16_t index, wchar_t* answer) {
    seg_data* s = Slot(index);
    if (status == RTNORM && index >= 0 && s) {
        s->direction = JAngleOf(s->start, s->end);
        JoinSegment(s, Slot(index - 1));
    }
    if (status != RTNORM && status != RTNONE && status != RTKWORD && status != RTSTR && status != RTCAN) {
        Finish(answer);
        return RTKWORD;
    }
    return status;
}

// The dragged end point of slot index; the closing call of the callback erases the last picture.
int DragEnd(seg_data* s, const wchar_t* prompt, const wchar_t* keywords, int flags, wchar_t* answer) {
    SetDragColor(s);
    ads_name marker{0, 0};
    MakeEntForDragg(marker, s->start);
    SetLastPoint(s->start);
    acedInitGet(flags, keywords ? KwordList(keywords) : nullptr);
    int status = acedDragGen(marker, prompt, 0, WallDragCallback, s->end);
    bool erase = true;
    if (status == RTKWORD || status == RTSTR) {
        if (!FetchText(answer)) status = RTKWORD;
        erase = s->end[0] != 0 || s->end[1] != 0 || s->end[2] != 0;
    }
    if (erase && drag_state >= 0) {
        drag_state = 1;
        ads_point at;
        CopyPoint(s->end, at);
        WallDragCallback(at, nullptr);
    }
    EraseSelSet(marker);
    return status;
}

// The previous segment's faces cut at the new segment's face lines, for the picture only.
void CutPrevious(const seg_data* p, drag_picture* d) {
    d->previous_arc = p->flags & SEG_ARC;
    CopyPoint(p->corner[1], d->previous_left_end);
    CopyPoint(p->corner[3], d->previous_right_end);
    if (d->previous_arc) {
        ads_point l, r;
        CopyPoint(d->left_start, l);
        CopyPoint(d->right_start, r);
        if (IntersectLineWithArcSegment(l, d->left_end, p->left_radius, p) == RTNORM) CopyPoint(l, d->left_start);
        if (IntersectLineWithArcSegment(r, d->right_end, p->right_radius, p) == RTNORM) CopyPoint(r, d->right_start);
        const double pairs[2][2] = {{JAngleOf(p->centre, p->corner[0]), JAngleOf(p->centre, d->left_start)},
                                    {JAngleOf(p->centre, p->corner[2]), JAngleOf(p->centre, d->right_start)}};
        for (int k = 0; k < 2; ++k) {
            double to = pairs[k][1];
            JUnwrapAngle(p->arc_dir, pairs[k][0], &to);
            d->arcs[2 * k] = pairs[k][0];
            d->arcs[2 * k + 1] = to;
        }
        return;
    }
    ads_point x;
    if (JIntersSegments(p->corner[0], p->corner[1], d->left_start, d->left_end, nullptr, nullptr, x) == RTNORM) {
        CopyPoint(x, d->previous_left_end);
        CopyPoint(x, d->left_start);
    }
    if (JIntersSegments(p->corner[2], p->corner[3], d->right_start, d->right_end, nullptr, nullptr, x) == RTNORM) {
        CopyPoint(x, d->previous_right_end);
        CopyPoint(x, d->right_start);
    }
}

}  // namespace

const segment_run kWallSegmentRun = {JoinWallFaces, nullptr, SetArcWallCorners};

double ShortestSegment(const seg_data* s, const seg_data* previous) {
    return std::fmax(s->thickness, previous ? previous->thickness : 0) / 10;
}

bool SegmentFolds(const seg_data* before, const seg_data* s, double out) {
    if (!s || (s->flags & SEG_ARC)) return false;
    // A step segment before it keeps no direction of its own.
    const bool turns = before && !(before->flags & SEG_STEP) && !(s->flags & SEG_ATTACHED_START);
    const double in = turns ? Turn(before->direction, s->direction) : 0;
    return TurnsInsideOut(s, PlanDistance(s->start, s->end), in, out);
}

namespace {

// Whether the run's first and last segments f and p can meet directly: f not started on a wall.
bool Closable(const seg_data* f, const seg_data* p) { return f && p && f != p && !(f->flags & SEG_ATTACHED_START); }

// The direction the first segment f leaves its start along: an arc's tangent there (an arc's direction is its
// tangent at its end).
double Leaves(const seg_data* f) {
    return f->flags & SEG_ARC ? JAngleOf(f->centre, f->start) - f->arc_dir * std::numbers::pi / 2 : f->direction;
}

// Whether p ends along a line that crosses the one f leaves its start along.
bool Crossing(const seg_data* f, const seg_data* p) {
    return std::fabs(std::sin(p->direction - Leaves(f))) > kTolerance;
}

}  // namespace

bool RunBackAtStart(const seg_data* f, const seg_data* p) {
    if (!Closable(f, p)) return false;
    // On its start the run closes unless it turns straight back there; a hair off it, where the two cross.
    if (SameInPlan(p->end, f->start)) return std::cos(Turn(p->direction, Leaves(f))) > kTolerance - 1;
    return Crossing(f, p) && PlanDistance(p->end, f->start) < ShortestSegment(p, f);
}

bool ClosingTurnsInsideOut(const seg_data* f, const seg_data* p) {
    if (!Closable(f, p) || ((f->flags | p->flags) & SEG_ARC) || !Crossing(f, p)) return false;
    // Only a closing segment shorter than the wall is thick gives way to the direct corner.
    const double to = JAngleOf(p->end, f->start), length = PlanDistance(p->end, f->start);
    return length < p->thickness && TurnsInsideOut(p, length, Turn(p->direction, to), Turn(to, f->direction));
}

bool ClosingFoldsLast(const seg_data* f, const seg_data* before, const seg_data* p) {
    if (!Closable(f, p)) return false;
    const bool direct = RunBackAtStart(f, p) || ClosingTurnsInsideOut(f, p);
    return SegmentFolds(before, p, Turn(p->direction, direct ? Leaves(f) : JAngleOf(p->end, f->start)));
}

void SetLastPoint(const ads_point p) {
    resbuf rb{};
    rb.restype = RT3DPOINT;
    CopyPoint(p, rb.resval.rpoint);
    acedSetVar(L"LASTPOINT", &rb);
}

void ResetSegmentInput() {
    run = &kWallSegmentRun;
    drag_state = -1;
    drag_index = 0;
    drawn = drag_picture{};
    last_distance = 0;
    polar_drag = false;
}

int IsInKeywordList(const wchar_t* keywords, const wchar_t* text) {
    const std::size_t n = std::wcslen(text);
    if (n == 0) return 0;
    for (const wchar_t* word = keywords; *word;) {
        while (*word == L' ') ++word;
        if (!*word) break;
        if (std::wcsncmp(word, text, n) == 0) return 1;
        while (*word && *word != L' ') ++word;
    }
    return 0;
}

void SnapOrtho(const ads_point first, ads_point second) {
    if (wall_params.input_mode != 2) return;
    resbuf rb{};
    if (acedGetVar(L"ORTHOMODE", &rb) != RTNORM || rb.restype != RTSHORT || rb.resval.rint <= 0) return;
    if (std::fabs(second[1] - first[1]) < std::fabs(second[0] - first[0])) {
        second[1] = first[1];
    } else {
        second[0] = first[0];
    }
}

void ArcPreview(const ads_point centre, double radius, double from, double to, std::int16_t colour) {
    double a = std::fmin(from, to);
    const double b = std::fmax(from, to);
    while (b - a > kTolerance) {
        const double next = std::fmin(a + kPreviewStep, b);
        ads_point p, q;
        PolarPoint(centre, a, radius, p);
        PolarPoint(centre, next, radius, q);
        Line(p, q, colour);
        a = next;
    }
}

int WallDragCallback(ads_point point, ads_matrix matrix) {
    int type = 0;
    resbuf rb{};
    acedGrRead(3, &type, &rb);
    seg_data* s = Slot(drag_index);
    if (!s) return RTNORM;
    if (JComparePoints(point, s->start, 1) == 0) return RTNONE;
    if (matrix) {
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) matrix[i][j] = i == j ? 1 : 0;
        }
        for (int i = 0; i < 3; ++i) matrix[i][3] = point[i];
    }
    if (run->drag) {
        const bool closing = drag_state == 1;
        if (drag_state == -1) drag_state = 0;
        run->drag(s, drag_index > 0 ? Slot(drag_index - 1) : nullptr, point, polar_drag, closing);
        return RTNORM;
    }
    if (drag_state == -1) {
        drag_state = 0;
    } else {
        DrawPicture(drawn, 0, drag_state != 1);
    }
    if (drag_state == 1) return RTNORM;

    ads_point end;
    CopyPoint(point, end);
    double direction = 0;
    if (polar_drag) {
        direction = s->direction;
        PolarPoint(s->start, direction, PlanDistance(s->start, point), end);
    } else {
        SnapOrtho(s->start, end);
        direction = JAngleOf(s->start, end);
    }
    const seg_data* p = Slot(drag_index - 1);
    const double o = s->axis_offset, t = s->thickness;
    double t0 = t;
    if (s->flags & SEG_LINEAR_WIDTH) t0 = p && drag_index > 0 ? p->thickness : seg_table.run_first[0];
    double ls = o + t0 / 2, le = o + t / 2, rs = o - t0 / 2, re = o - t / 2;
    if (wall_params.side == 0) ls = o + t0, le = o + t, rs = re = o;
    if (wall_params.side == 2) ls = le = o, rs = o - t0, re = o - t;
    const double a = direction + std::numbers::pi / 2;
    drag_picture d{};
    const double* from = p && drag_index > 0 ? p->end : s->start;
    PolarPoint(from, a, ls, d.left_start);
    PolarPoint(end, a, le, d.left_end);
    PolarPoint(from, a, rs, d.right_start);
    PolarPoint(end, a, re, d.right_end);
    d.first = !(p && drag_index > 0);
    if (!d.first) CutPrevious(p, &d);
    DrawPicture(d, drag_color, true);
    drawn = d;
    return RTNORM;
}

int GetSegmentPoint(std::int16_t index, wchar_t* answer, double* /*run_first*/, const segment_run& asking) {
    run = &asking;
    const std::wstring keywords = Keywords(index, false);
    drag_state = -1;
    polar_drag = false;
    if (index < 0) return Normalise(StartPoint(keywords, answer), index, answer);
    seg_data* s = Slot(index);
    if (!s) return RTCAN;
    drag_index = index;
    int status = RTERROR;
    if (wall_params.input_mode != 0) {
        do {
            Prompt(keywords, 1335);
            status = DragEnd(s, L"", keywords.c_str(), 0, answer);
            SnapOrtho(s->start, s->end);
        } while (status == RTNORM && TooShort(index));
    } else {
        for (;;) {
            // A relative point is typed from the run's present end, whatever was given or undone before.
            SetLastPoint(s->start);
            CopyPoint(s->start, s->end);
            Prompt(keywords, 1335);
            acedInitGet(0, KwordList(keywords.c_str()));
            status = acedGetPoint(s->start, L"", s->end);
            if (status == RTKWORD || status == RTSTR) {
                if (FetchText(answer)) break;
                continue;
            }
            if (status == RTNONE || status == RTCAN) break;
            if (status == RTNORM && !TooShort(index)) break;
            if (status != RTNORM && status != RTERROR) break;
        }
    }
    return Normalise(status, index, answer);
}

int GetSegmentPointPolar(std::int16_t index, wchar_t* answer, double* /*run_first*/, const segment_run& asking) {
    run = &asking;
    std::wstring keywords = Keywords(index, true);
    wchar_t angle_text[kNumberTextMax] = L"";
    const seg_data* p = Slot(index - 1);
    if (index >= 1 && p) {
        acdbAngToS(p->direction, kAngleDegrees, GetAngPrec(), angle_text);
        keywords += angle_text;
    }
    drag_state = -1;
    polar_drag = true;
    if (index < 0) {
        const int status = StartPoint(keywords, answer);
        return status == RTSTR ? Normalise(RTERROR, index, answer) : Normalise(status, index, answer);
    }
    seg_data* s = Slot(index);
    if (!s) return RTCAN;
    drag_index = index;
    int status = RTERROR;
    for (;;) {
        SetLastPoint(s->start);
        Prompt(keywords, 2462);
        acedInitGet(128, KwordList(keywords.c_str()));
        SetDragColor(s);
        ads_point to;
        status = acedGetPoint(s->start, L"", to);
        if (status == RTNORM) {
            double direction = JAngleOf(s->start, to);
            JNormAngle(&direction);
            s->direction = direction;
            break;
        }
        if (status != RTKWORD && status != RTSTR) break;
        if (!FetchText(answer)) continue;
        double degrees = 0;
        const short why = JReadTypedNumber(answer, &degrees);
        if (why == 0) {
            s->direction = JDegToRad(degrees);
            status = RTNORM;
            break;
        }
        if (!IsInKeywordList(keywords.c_str(), answer)) {
            RefuseAnswer(HGetMessage(2, why), nullptr);
            continue;
        }
        const std::size_t n = std::wcslen(answer), m = std::wcslen(angle_text);
        if (m > 0 && n >= m && std::wcscmp(answer + n - m, angle_text) == 0) {
            s->direction = p->direction;
            status = RTNORM;
            break;
        }
        status = RTKWORD;
        break;
    }
    if (status == RTSTR) status = RTERROR;
    if (status != RTNORM) return Normalise(status, index, answer);

    if (index == 0) last_distance = 0;
    ads_name marker{0, 0};
    MakeEntForDragg(marker, s->start);
    double distance = 0;
    for (;;) {
        const std::wstring def = JRealToStr(last_distance, GetLinPrec());
        PromptLine(def.c_str(), nullptr, HGetMessage(2, 1337), 0);
        acedInitGet(128, nullptr);
        SetLastPoint(s->start);
        ads_point dragged;
        CopyPoint(s->start, dragged);
        status = acedDragGen(marker, L"", 0, WallDragCallback, dragged);
        if (status == RTCAN) break;
        if (status == RTNONE) {
            distance = last_distance;
        } else if (status == RTNORM) {
            distance = PlanDistance(s->start, dragged);
        } else if (status == RTKWORD || status == RTSTR) {
            wchar_t text[kInputTextMax] = L"";
            if (!FetchText(text)) continue;
            if (const short why = JReadTypedSize(text, &distance)) {
                RefuseAnswer(HGetMessage(2, why), nullptr);
                continue;
            }
        } else {
            break;
        }
        PolarPoint(s->start, s->direction, distance, s->end);
        if (!TooShort(index) && distance > kTolerance) break;
    }
    if (drag_state >= 0) {
        drag_state = 1;
        ads_point at;
        CopyPoint(s->start, at);
        at[0] += 1;
        WallDragCallback(at, nullptr);
    }
    EraseSelSet(marker);
    if (status == RTCAN) return RTCAN;
    if (distance <= kTolerance) return Normalise(status, index, answer);
    PolarPoint(s->start, s->direction, distance, s->end);
    last_distance = distance;
    JoinSegment(s, Slot(index - 1));
    return RTNORM;
}
