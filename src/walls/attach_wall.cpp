// Attaching a run to existing walls, and T-joins.
#include "walls/attach_wall.h"

#include <cmath>
#include <cwchar>
#include <numbers>
#include <string>

#include "ads.h"
#include "support/alerts.h"
#include "support/colours.h"
#include "support/coordinates.h"
#include "support/entity_data.h"
#include "support/messages.h"
#include "support/part_recording.h"
#include "support/plan_geometry.h"
#include "support/prompts.h"
#include "support/tile_sets.h"
#include "support/value_helpers.h"
#include "support/wall_pieces.h"
#include "text_conversion.h"
#include "toolkit/layer_manager_client.h"
#include "toolkit/plane_math.h"
#include "toolkit/shared_services.h"
#include "walls/close_wall_end.h"
#include "walls/cut_engine.h"
#include "walls/draw_segment.h"
#include "walls/segment_input.h"
#include "walls/segment_record.h"
#include "walls/wall_intersections.h"
#include "walls/wall_layers.h"
#include "walls/wall_params.h"
#include "walls/wall_picking.h"
#include "walls/wall_points.h"

namespace {

// One tolerance serves three measures: lengths and elevation differences in drawing units, and the
// position along a line in AttachToWallLine, where it is a fraction of the line's length.
constexpr double kTolerance = 0.0001;
constexpr double kPi = std::numbers::pi;
// The starting best distance of both nearest-member searches, so a member 10000 units or more from
// the pick is not found.
constexpr double kSearchLimit = 10000;
constexpr std::int16_t kTopBottomEdges = 10;

// The distance last accepted at a prompt. PlaceAttachPoint offers it as the next default when the
// picked wall is long enough, and ResetAttachWall sets it back to 0.
double last_attach_distance = 0;
wchar_t start_group[kGroupAppSize] = L"";

// Compares two characters and no more, so the prefix has to be exactly two long; "LL1" and "LL2"
// both start with "LL".
bool Starts(const wchar_t* code, const wchar_t* prefix) { return std::wcsncmp(code, prefix, 2) == 0; }

// Whether the text begins with the other text, case ignored.
bool BeginsWith(const wchar_t* text, const std::wstring& start) {
    // An empty start text never matches. The length test comes first because the copy takes n
    // characters from the text and would otherwise read past its terminator.
    const std::size_t n = start.size();
    return n > 0 && std::wcslen(text) >= n && lstrcmpiW(std::wstring(text, n).c_str(), start.c_str()) == 0;
}

// Gives null both for an index outside the table, such as the -1 that stands before the first
// segment, and for an empty slot, so callers test the result.
seg_data* Slot(int index) { return index >= 0 && index < kSegTableSize ? seg_table.slots[index] : nullptr; }

// The distance along the picked line or arc: typed, or from a point picked and projected on the line. RTNORM with
// the distance, RTNONE for Enter (the caller switches input), another status to end.
int DistanceInput(short message, const ads_point a, const ads_point b, bool arc, double length, double* d) {
    for (;;) {
        DrawArrowMark(a, JAngleOf(a, b), drag_color);
        // Bit 128 lets arbitrary typed text through, which comes back as RTKWORD and is read as a
        // number below. The setting holds for one input call only, so it is repeated on every pass
        // of the loop.
        acedInitGet(128, nullptr);
        const std::wstring def = JRealToStr(*d, GetLinPrec());
        PromptLine(def.c_str(), nullptr, HGetMessage(2, message), 0);
        ads_point pt;
        const int status = GetPointPrompt(a, nullptr, pt);
        double value = *d;
        if (status == RTKWORD) {
            wchar_t text[kInputTextMax] = L"";
            acedGetInput(text);
            // A nonzero result is the number of the message that says why the text was refused;
            // the prompt then comes again.
            if (const short why = JReadTypedNumber(text, &value)) {
                RefuseAnswer(HGetMessage(2, why), nullptr);
                continue;
            }
        } else if (status == RTNORM) {
            // A point picked before the end measures below zero.
            ads_point far, x;
            double t = 0, u = 0;
            // The second point lies one unit from the pick, square to a-b, so the crossing with
            // a-b is the foot of the perpendicular. Its parameter t is negative before a, and that
            // sign is carried over to the distance.
            PolarPoint(pt, JAngleOf(a, b) + kPi / 2, 1, far);
            if (LineInters2D(a, b, pt, far, x, t, u) != 3) continue;
            value = std::copysign(PlanDistance(a, x), t);
        } else if (status != RTNONE) {
            return status;
        } else {
            // The distance stays as it came in, so a caller can take Enter as accepting the
            // default shown in the prompt.
            return RTNONE;
        }
        if (value < 0) {
            RefuseAnswer(HGetMessage(2, 3671), nullptr);
            continue;
        }
        // On an arc a distance below this minimum, zero included, is raised to it. With a units
        // factor of 1000 the minimum is 0.0001.
        const double least = kTolerance * GetUnitsFactor() / 1000;
        if (arc && value < least) value = least;
        // For an arc the length passed in is the chord between its ends, so the limit is the chord
        // and not the length along the curve.
        if (value > length) {
            RefuseAnswer(HGetMessage(2, 2751), nullptr);
            continue;
        }
        *d = value;
        return RTNORM;
    }
}

// The side sign of the axis offset's move along the picked line: at the run's start by the picked member's code,
// later by the side of the segment's start.
int SideSign(const ads_name ent, const ads_point a, double line_direction) {
    if (seg_table.current < 0) return JGetEntString(ent, L"QX_WW", 1000)[0] == L'L' ? -1 : 1;
    const seg_data* s = Slot(seg_table.current);
    if (!s) return 1;
    // Looks from the segment's start towards the line. With a line running at angle 0 and the
    // start straight below it, the view angle is a quarter turn, inside the half turn from 0, and
    // the sign is -1; from above the line it is 1.
    return IsAngleInRange(JAngleOf(s->start, a), line_direction, line_direction + kPi, -1) ? -1 : 1;
}

// Before the first segment there is no record to ask, so the offset comes from the wall
// parameters; later each segment's own offset counts.
double AxisOffset() {
    const seg_data* s = Slot(seg_table.current);
    return seg_table.current < 0 || !s ? wall_params.axis_offset : s->axis_offset;
}

// The face piece record of a wall: corners 0, 1 the bottom of the face, 4, 5 its top.
void FaceRecord(const wall_piece& piece, seg_data* r) {
    // A piece lists its points around the outline, while a record keeps each top corner four
    // places after the bottom corner below it. That is why point 2 goes to corner 5 and point 3 to
    // corner 4.
    CopyPoint(piece.p[0], r->corner[0]);
    CopyPoint(piece.p[1], r->corner[1]);
    CopyPoint(piece.p[2], r->corner[5]);
    CopyPoint(piece.p[3], r->corner[4]);
    r->direction = JAngleOf(piece.p[0], piece.p[1]);
}

// One face of the corners' quadrilateral into the record's part: bottom a-b at z0, top at the given z values.
void MakePieceFace(seg_data* r, const wchar_t* type, const wchar_t* code, const wchar_t* layer, const ads_point a,
                   const ads_point b, double bottom_a, double bottom_b, double top_a, double top_b,
                   std::int16_t edges) {
    // Works on a copy, so the corners and flags of the caller's record stay as they are and one
    // record can serve several pieces.
    seg_data f = *r;
    const bool end_face = std::wcsncmp(code, L"CP", 2) == 0;
    // The code selects the corners. A code beginning CPK uses corners 1 and 3 with tops 5 and 7,
    // another CP code uses 0 and 2 with tops 4 and 6, and a side face uses 0 and 1 with tops 4 and
    // 5.
    const int k0 = end_face ? (code[2] == L'K' ? 1 : 0) : 0;
    const int k1 = end_face ? k0 + 2 : 1;
    CopyPoint(a, f.corner[k0]);
    CopyPoint(b, f.corner[k1]);
    CopyPoint(a, f.corner[k0 + 4]);
    CopyPoint(b, f.corner[k1 + 4]);
    f.corner[k0][2] = bottom_a;
    f.corner[k1][2] = bottom_b;
    f.corner[k0 + 4][2] = top_a;
    f.corner[k1 + 4][2] = top_b;
    // The piece is a flat quadrilateral between two points, so the arc flag is taken off even when
    // the record belongs to an arc wall.
    f.flags = static_cast<std::int16_t>(f.flags & ~SEG_ARC);
    MakeWallFace(&f, type, code, layer, 256, edges, 0, 1);
}

// Whether the new wall s is joined at its end (A on neither of its start corners) rather than at its start.
bool JoinedAtEnd(const seg_data* s, const ads_point a) {
    return !SameInPlan(a, s->corner[0]) && !SameInPlan(a, s->corner[2]);
}

// The end of the new wall s at A-B where it stands past an end of the picked straight line: there no face of the
// picked wall closes it, so it gets its cap over that stretch.
void CapPastLineEnds(seg_data* s, const ads_name plan, const ads_point a, const ads_point b) {
    ads_point p10, p11, from[2], to[2];
    if (std::wcscmp(JGetEntString(plan, nullptr, RTDXF0), L"LINE") != 0 ||
        JGetEntPoint(plan, nullptr, 10, p10) != RTNORM || JGetEntPoint(plan, nullptr, 11, p11) != RTNORM)
        return;
    // At most two stretches come back, one for each end of the picked line, which is what the two
    // arrays hold. With none, the loop below draws nothing.
    const int n = StretchesPastEnds(p10, p11, a, b, from, to);
    const bool at_end = JoinedAtEnd(s, a);
    const int k0 = at_end ? 1 : 0, k1 = k0 + 2;
    const wchar_t* type = s->flags & SEG_ARC ? ArcTypeCode() : wall_params.type_code;
    // The marker has to exist before the first cap is drawn, since AddToPart after the loop puts
    // the entities made since then into the new wall's part.
    const new_entities_marker own(a);
    for (int i = 0; i < n; ++i) {
        seg_data cap = *s;
        CopyPoint(from[i], cap.corner[k0]);
        CopyPoint(to[i], cap.corner[k1]);
        for (const int k : {k0, k1}) {
            cap.corner[k][2] = s->base;
            CopyPoint(cap.corner[k], cap.corner[k + 4]);
            cap.corner[k + 4][2] = s->base + s->height;
        }
        // Mode -3 stands for a wall without faces, so only the plan line of the cap is drawn then.
        if (s->mode != -3) MakeWallFace(&cap, type, at_end ? L"CPK1" : L"CPZ1", nullptr, 256, 0, 0, 1);
        ads_name line{0, 0};
        MakeWallLine(&cap, type, at_end ? L"CLK1" : L"CLZ1", nullptr, 256, line, 5);
    }
    own.AddToPart(s->group_app);
}

}  // namespace

void ResetAttachWall() {
    last_attach_distance = 0;
    start_group[0] = L'\0';
}

// Members may be a selection set or a single entity: when the length call fails, n stays 1 and the
// name itself is examined. The answer is 0 with ent and point filled, or -1 with both untouched.
int NearestWallLine(const ads_name members, const ads_point pick, ads_name ent, ads_point point) {
    long n = 1;
    const bool set = acedSSLength(members, &n) == RTNORM;
    double best = kSearchLimit;
    int found = -1;
    for (long i = 0; i < n; ++i) {
        ads_name e{members[0], members[1]};
        if (set && acedSSName(members, i, e) != RTNORM) continue;
        const wchar_t* code = JGetEntString(e, L"QX_WW", 1000);
        if (!Starts(code, L"LL") && !Starts(code, L"PL") && !Starts(code, L"LP") && !Starts(code, L"PP")) continue;
        ads_point a, b;
        if (JGetEntPoint(e, nullptr, 10, a) != RTNORM || JGetEntPoint(e, nullptr, 11, b) != RTNORM) continue;
        // When the first two points share one plan position, the edge between them is vertical and
        // gives no direction, so the third point is taken as the other end.
        if (SameInPlan(a, b) && JGetEntPoint(e, nullptr, 12, b) != RTNORM) continue;
        ads_point far, x;
        double t = 0, u = 0;
        PolarPoint(pick, JAngleOf(a, b) + kPi / 2, 1, far);
        if (LineInters2D(a, b, pick, far, x, t, u) != 3 || !(JPointSegFlags(a, b, x, 0) & 1)) continue;
        const double d = PlanDistance(pick, x);
        // Of two members at the same distance the first one stays.
        if (d >= best) continue;
        best = d;
        ent[0] = e[0], ent[1] = e[1];
        SetPlan(point, x);
        // The elevation comes from the member, not from the pick.
        point[2] = a[2];
        found = 0;
    }
    return found;
}

// Unlike the line search this one needs a real selection set. It measures to arcs along the radius
// through the pick, and to the straight facets of an arc wall's faces by a perpendicular.
int NearestWallArc(const ads_name members, const ads_point pick, ads_name ent, ads_point point) {
    long n = 0;
    if (acedSSLength(members, &n) != RTNORM) return -1;
    double best = kSearchLimit;
    int found = -1;
    for (long i = 0; i < n; ++i) {
        ads_name e;
        if (acedSSName(members, i, e) != RTNORM) continue;
        wall_piece p{};
        wchar_t code[kPartCodeSize] = L"";
        std::int16_t mask = 0;
        const int kind = ReadWallPiece(e, &p, code, &mask);
        ads_point x;
        if (kind == 1 && (Starts(code, L"LL") || Starts(code, L"PL")) &&
            std::wcscmp(JGetEntString(e, nullptr, RTDXF0), L"ARC") == 0) {
            // For an arc piece, point 2 is the centre and point 3 holds the radius, start angle
            // and end angle. The nearest point on the circle lies in the pick's direction from the
            // centre, and the arc is passed over when that direction is outside its angles.
            const double angle = JAngleOf(p.p[2], pick);
            if (!IsAngleInRange(angle, p.p[3][1], p.p[3][2], -1)) continue;
            PolarPoint(p.p[2], angle, p.p[3][0], x);
        } else if (kind == 0 && (Starts(code, L"LP") || Starts(code, L"PP"))) {
            ads_point far;
            double t = 0, u = 0;
            PolarPoint(pick, JAngleOf(p.p[0], p.p[1]) + kPi / 2, 1, far);
            if (LineInters2D(p.p[0], p.p[1], pick, far, x, t, u) != 3) continue;
        } else {
            continue;
        }
        const double d = PlanDistance(pick, x);
        if (d >= best) continue;
        best = d;
        ent[0] = e[0], ent[1] = e[1];
        CopyPoint(x, point);
        found = 0;
    }
    return found;
}

// Tests whether the attach point, shifted along the line by the axis offset, still falls on the
// picked line; the point itself is not changed. On a line of 4000 with the point at 3900 and an
// offset of 200, the shift forward gives t = 1.025 and an error, while the shift backward gives
// 0.925 and passes.
int AttachToWallLine(const ads_name ent, const ads_point a, const ads_point b, ads_point point) {
    const double o = AxisOffset();
    if (std::fabs(o) <= kTolerance) return RTNORM;
    const double direction = JAngleOf(a, b);
    // The side sign -1 takes the line's reverse direction.
    const double along = SideSign(ent, a, direction) == -1 ? direction + kPi : direction;
    ads_point moved, far, x;
    PolarPoint(point, along, o, moved);
    PolarPoint(moved, direction + kPi / 2, 1, far);
    double t = 0, u = 0;
    if (LineInters2D(a, b, moved, far, x, t, u) == 3 && t >= -kTolerance && t <= 1 + kTolerance) return RTNORM;
    ShowError(HGetMessage(2, 2758), nullptr);
    return RTERROR;
}

// The same test for an arc, with the shift made along the tangent at the point. The shifted point
// leaves the circle slightly, so only its angle from the centre is compared with the arc's range.
int AttachToWallArc(const ads_name ent, const ads_point centre, ads_point point, double start, double end) {
    const double o = AxisOffset();
    if (std::fabs(o) <= kTolerance) return RTNORM;
    const double tangent = JAngleOf(centre, point) + kPi / 2;
    const double along = SideSign(ent, point, tangent) == -1 ? tangent + kPi : tangent;
    ads_point moved;
    PolarPoint(point, along, o, moved);
    if (IsAngleInRange(JAngleOf(centre, moved), start, end, -1)) return RTNORM;
    ShowError(HGetMessage(2, 2758), nullptr);
    return RTERROR;
}

int PlaceAttachPoint(seg_data* record, const ads_name plan, ads_point a, ads_point b, bool arc, const ads_point centre,
                     double radius, double start, double end, ads_point pick, short error, ads_point point) {
    // The index is kept from before the input because seg_table.current changes below when the
    // first segment begins; the flag at the end depends on the old value.
    const int index = seg_table.current;
    // Mode 3 highlights the picked member and mode 4 at the end takes the highlight off. Refused
    // and cancelled input also run through to that second call.
    acedRedraw(plan, 3);
    a[2] = b[2] = pick[2] = 0;
    bool a_is_arc_end = false;
    // Distances are measured from the end nearer the pick, so the ends are exchanged if needed.
    // For an arc the flag remembers that a now stands at the end angle.
    if (PlanDistance(b, pick) < PlanDistance(a, pick)) {
        for (int k = 0; k < 3; ++k) std::swap(a[k], b[k]);
        a_is_arc_end = true;
    }
    CopyPoint(a, record->corner[0]);
    CopyPoint(a, record->corner[2]);
    CopyPoint(b, record->corner[1]);
    CopyPoint(b, record->corner[3]);
    const double length = PlanDistance(a, b);
    double d = PlanDistance(a, pick);
    // The last distance is the default when it fits: after 500, a wall of 3000 offers 500, while a
    // wall of 400 offers the pick's own distance from the nearer end.
    if (length > last_attach_distance) d = last_attach_distance;

    int status = RTNORM;
    // The start of a run is given by distance only, as there is no earlier point to draw a
    // direction from. Later segments begin with point input, and Enter switches between the two
    // ways.
    bool by_distance = index < 0;
    ads_point given;
    for (;;) {
        if (by_distance) {
            status = DistanceInput(index < 0 ? 1384 : 1388, a, b, arc, length, &d);
            if (status == RTNONE && index >= 0) {
                by_distance = false;
                continue;
            }
            if (status == RTNONE) status = RTNORM;  // the default distance stands
            break;
        }
        const seg_data* s = Slot(index);
        status = GetPointPrompt(s ? s->start : nullptr, HGetMessage(2, 1395), given);
        if (status == RTNONE) {
            by_distance = true;
            continue;
        }
        break;
    }
    int answer = status == RTNORM ? RTNORM : status;
    if (status == RTNORM) {
        // Stored before the placement is tested, so a distance refused below is still remembered
        // as the next default.
        last_attach_distance = d;
        const seg_data* s = Slot(index);
        ads_point p;
        bool placed = false;
        if (!by_distance && s) {
            if (!arc) {
                const short on_line = 1;
                // The given point only sets a direction: the wall is joined where the line from
                // the segment's start through that point meets the picked line.
                placed = JIntersSegments(s->start, given, a, b, nullptr, &on_line, p) == RTNORM;
                if (placed) placed = AttachToWallLine(plan, a, b, p) == RTNORM;
            } else {
                ads_point x1, x2;
                // A line can cross the circle twice. A crossing counts only within the arc's
                // angles, and if both do, the one nearer the given point is taken.
                const int n = CircleLineInters(centre, radius, s->start, given, x1, x2);
                const bool on1 = n >= 1 && IsAngleInRange(JAngleOf(centre, x1), start, end, -1);
                const bool on2 = n == 2 && IsAngleInRange(JAngleOf(centre, x2), start, end, -1);
                if (on1 || on2) {
                    const double* chosen = on1 && on2 ? (PlanDistance(x1, given) <= PlanDistance(x2, given) ? x1 : x2)
                                           : on1      ? x1
                                                      : x2;
                    CopyPoint(chosen, p);
                    placed = AttachToWallArc(plan, centre, p, start, end) == RTNORM;
                }
            }
        } else if (!arc) {
            PolarPoint(a, JAngleOf(a, b), d, p);
            placed = AttachToWallLine(plan, a, b, p) == RTNORM;
        } else if (d <= 2 * radius) {
            // The distance is a chord, turned into an angle at the centre: with radius 1000 and
            // distance 1000 the turn is 2 * asin(0.5), or 60 degrees. It is added to the start
            // angle or taken from the end angle. A chord longer than the diameter has no such
            // angle and is kept out by the condition.
            const double turn = 2 * std::asin(d / (2 * radius));
            PolarPoint(centre, a_is_arc_end ? end - turn : start + turn, radius, p);
            placed = AttachToWallArc(plan, centre, p, start, end) == RTNORM;
        }
        if (!placed) {
            RefuseAnswer(HGetMessage(2, error), nullptr);
            answer = -1;
        } else {
            p[2] = 0;
            CopyPoint(p, point);
            // The joined point is the last point for a relative point after it.
            SetLastPoint(p);
            // A successful attach at the start opens the run at slot 0, and the flag then goes to
            // that first segment.
            if (index < 0) seg_table.current = 0;
            seg_data* current = Slot(seg_table.current);
            if (current) current->flags |= index < 0 ? SEG_ATTACHED_START : SEG_ATTACHED_END;
        }
    }
    acedRedraw(plan, 4);
    return answer;
}

int AttachPoint(seg_data* record, ads_point point, ads_name plan, ads_name face) {
    wchar_t floor[3];
    CurrentFloorCode(floor);
    wchar_t types[kTypeListSize] = L"000102";
    ads_name picked;
    ads_point pick;
    std::int16_t kind = -2;
    const int picked_status = PickWall(types, nullptr, floor, HGetMessage(2, 1380), HGetMessage(2, 2759), picked, pick,
                                       &kind, nullptr, nullptr);
    // Cancelling is passed on as RTCAN, while a failed pick becomes RTERROR. An unsuitable wall is
    // answered with -1 further down.
    if (picked_status == RTCAN) return RTCAN;
    if (picked_status != RTNORM) return RTERROR;
    // PickWall leaves the type of the picked wall in the list it was given, so the buffer is read
    // here as a result.
    const bool arc = std::wcsncmp(types, L"02", 2) == 0;
    if (arc) record->flags |= SEG_ARC;
    wchar_t group[kPartNameSize] = L"$*";
    JGetEntString(picked, group, 1000);
    const int index = seg_table.current;
    if (index < 0) {
        // The last element of the static array is never written, so the name stays terminated even
        // when it is cut.
        std::wcsncpy(start_group, group, kGroupAppSize - 1);
    } else if (index == 0) {
        // A first segment that started on a wall may not end on the same wall; later segments may
        // not end on the segment before them.
        const seg_data* first = Slot(0);
        if (first && (first->flags & SEG_ATTACHED_START) && std::wcscmp(group, start_group) == 0) return -1;
    } else if (const seg_data* previous = Slot(index - 1); previous && std::wcscmp(group, previous->group_app) == 0) {
        return -1;
    }
    tile_sets sets{};
    if (JGetEntTileSets(picked, &sets) != RTNORM) {
        // A failure here is met by freeing the selection sets of five older segments, as AutoCAD
        // allows only a limited number at once, and then trying once more. The freed names are
        // zeroed so they are not released twice, and the window moves on by five for the next
        // time.
        for (int k = 0; k < 5; ++k) {
            seg_data* old = Slot(seg_table.sel_oldest + k);
            if (old && (old->sel_set[0] || old->sel_set[1]))
                acedSSFree(old->sel_set), old->sel_set[0] = old->sel_set[1] = 0;
        }
        seg_table.sel_oldest = static_cast<std::int16_t>(seg_table.sel_oldest + 5);
        if (JGetEntTileSets(picked, &sets) != RTNORM) return RTERROR;
    }
    long plan_count = 0, face_count = 0;
    acedSSLength(sets.set[TILE_PLAN], &plan_count);
    acedSSLength(sets.set[TILE_FACE], &face_count);
    if (plan_count == 0) {
        std::wstring text = HGetMessage(2, 2725);
        if (!text.empty()) {
            // CharUpperW changes a terminated string in place, so the first letter goes through a
            // small buffer of its own.
            wchar_t first[2] = {text[0], L'\0'};
            text[0] = CharUpperW(first)[0];
        }
        ShowError(text.c_str(), nullptr);
        JFreeTileSets(&sets);
        return RTERROR;
    }
    // Without faces the wall exists in plan only, which mode -3 tells the later steps.
    record->mode = face_count == 0 ? -3 : -2;
    ads_point a, b, foot;
    // A zero name means no face was found; TJoinWall tests for it before it uses faces.
    face[0] = face[1] = 0;
    ads_point centre{0, 0, 0};
    double start = 0, end = 0, radius = 0;
    bool found = false;
    if (!arc) {
        found = NearestWallLine(sets.set[TILE_PLAN], pick, plan, foot) == 0 &&
                JGetEntPoint(plan, nullptr, 10, a) == RTNORM && JGetEntPoint(plan, nullptr, 11, b) == RTNORM;
        ads_point top0, top3;
        if (found && record->mode != -3)
            FindFacesAtEnds(sets.set[TILE_FACE], nullptr, nullptr, a, b, top0, a, b, top3, face);
    } else {
        wall_piece p{};
        wchar_t code[kPartCodeSize];
        std::int16_t mask = 0;
        found = NearestWallArc(sets.set[TILE_PLAN], pick, plan, foot) == 0 && ReadWallPiece(plan, &p, code, &mask) == 1;
        if (found && record->mode != -3) NearestWallArc(sets.set[TILE_FACE], pick, face, foot);
        if (found) {
            CopyPoint(p.p[2], centre);
            radius = p.p[3][0];
            start = p.p[3][1];
            end = p.p[3][2];
            // PlaceAttachPoint relies on a being the start angle's point and b the end angle's,
            // because it decides from an exchange of the two which way to turn.
            PolarPoint(centre, start, radius, a);
            PolarPoint(centre, end, radius, b);
            record->flags |= SEG_ARC;
            record->left_radius = record->right_radius = radius;
            CopyPoint(centre, record->centre);
        }
    }
    if (!found) {
        JFreeTileSets(&sets);
        return -1;
    }
    const int answer = PlaceAttachPoint(record, plan, a, b, arc, centre, radius, start, end, pick, 2758, point);
    acedRedraw(plan, 4);
    JFreeTileSets(&sets);
    return answer;
}

// Answers 0 on success and -1 when the entity is not an arc piece. The top takes the elevation of
// the first LL1 or PL1 member; if the sets cannot be read or hold no such member, the top stays
// level with the bottom.
int ReadArcWallPiece(const ads_name arc, wall_piece* piece, wchar_t* code) {
    std::int16_t mask = 0;
    wall_piece p{};
    wchar_t own[kPartCodeSize] = L"";
    if (ReadWallPiece(arc, &p, own, &mask) != 1) return -1;
    if (code) std::wcscpy(code, own);
    CopyPoint(p.p[0], piece->p[0]);
    CopyPoint(p.p[1], piece->p[1]);
    CopyPoint(p.p[0], piece->p[2]);
    CopyPoint(p.p[1], piece->p[3]);
    tile_sets sets{};
    if (JGetEntTileSets(arc, &sets) != RTNORM) return 0;
    long n = 0;
    acedSSLength(sets.set[TILE_PLAN], &n);
    for (long i = 0; i < n; ++i) {
        ads_name e;
        if (acedSSName(sets.set[TILE_PLAN], i, e) != RTNORM) continue;
        const wchar_t* c = JGetEntString(e, L"QX_WW", 1000);
        if (std::wcscmp(c, L"LL1") != 0 && std::wcscmp(c, L"PL1") != 0) continue;
        wall_piece member{};
        wchar_t member_code[kPartCodeSize];
        if (ReadWallPiece(e, &member, member_code, &mask) >= 0) piece->p[2][2] = piece->p[3][2] = member.p[2][2];
        break;
    }
    JFreeTileSets(&sets);
    return 0;
}

int TJoin(seg_data* s, const ads_name plan, const ads_name face, const ads_point a, const ads_point b,
          std::int16_t mode) {
    // This compares the new end with the picked line's ends as they stand, so it comes before
    // TJoinWall divides that line.
    CapPastLineEnds(s, plan, a, b);
    std::int16_t options = 6, join = 0, colour = 0;
    const int crossing = wall_params.auto_crossing;
    // Bit 4 presets a join in the crossing colour and bit 2 asks the user. With both set, the
    // answer replaces the preset.
    if (crossing & 4) join = 1, colour = wall_params.crossing_colour;
    bool answered_no = false;
    if (crossing & 2) {
        DrawArrowMark(a, JAngleOf(a, b), drag_color);
        wchar_t def[kInputTextMax];
        std::wcsncpy(def, JGetMessage(1, 1, 4), kInputTextMax - 1);
        def[kInputTextMax - 1] = L'\0';
        const std::wstring keywords = HGetMessage(2, 2532);
        wchar_t answer[kInputTextMax] = L"";
        GetKwordDef(def, keywords.c_str(), HGetMessage(2, 1385), answer);
        const std::wstring yes = HGetMessage(2, 2411), no = JGetMessage(1, 1, 7);
        // The first letter of the yes word is enough. An answer that is neither yes nor no also
        // clears join, but the walls are still handed to TJoinWall.
        if (BeginsWith(answer, yes.substr(0, 1))) {
            join = 1;
            colour = JGetACADColorAndName(wall_params.crossing_colour);
        } else {
            join = 0;
        }
        answered_no = BeginsWith(answer, no);
    }
    // In these cases a picked straight wall is left undivided and the answer is 0. An arc goes on,
    // with the options raised from 6 to 14.
    if (crossing == 0 || crossing == 4 || answered_no) {
        if (std::wcscmp(JGetEntString(plan, nullptr, RTDXF0), L"ARC") != 0) return 0;
        options = static_cast<std::int16_t>(options + 8);
    }
    return TJoinWall(s, plan, face, a, b, join, colour, options, mode, 1, -3);
}

int TJoinWall(seg_data* s, const ads_name plan, const ads_name face, const ads_point a, const ads_point b,
              std::int16_t join, std::int16_t colour, std::int16_t option_bits, std::int16_t mode,
              std::int16_t lineweight_flag, std::int16_t lineweight) {
    const new_entities_marker marker(s->start);
    wchar_t group[kPartNameSize] = L"$*";
    wchar_t type[kTypeCodeSize] = L"";
    std::wcsncpy(type, JGetEntString(plan, group, 1000), kTypeCodeSize - 1);
    const bool arc = std::wcscmp(JGetEntString(plan, nullptr, RTDXF0), L"ARC") == 0;
    // Faces are handled only when the wall parameters, the caller's mode and a found face all
    // allow it; otherwise the piece is read from the plan member and the height work further down
    // is skipped.
    const bool faces = wall_params.wall_mode != -3 && mode != -3 && face && (face[0] || face[1]);
    wall_piece piece{};
    wchar_t code[kPartCodeSize] = L"";
    std::int16_t edges = 0;
    int read = -1;
    if (faces) {
        read = ReadWallPiece(face, &piece, code, &edges);
    } else if (!arc) {
        read = ReadWallPiece(plan, &piece, code, &edges);
    } else {
        read = ReadArcWallPiece(plan, &piece, code);
    }
    int result = 0;
    if (read < 0) {
        result = -1;
    } else {
        if (!faces) {
            // A plan member has no top of its own, so one is set above the bottom in outline
            // order: point 2 over point 1 and point 3 over point 0.
            CopyPoint(piece.p[1], piece.p[2]);
            CopyPoint(piece.p[0], piece.p[3]);
            piece.p[2][2] = piece.p[3][2] = wall_params.height;
        }
        const double bottom = std::fmin(piece.p[0][2], piece.p[1][2]);
        const double top = std::fmax(piece.p[2][2], piece.p[3][2]);
        const double s_top = s->base + s->height;
        // The walls must share some height. A new wall from 0 to 2500 against a picked one from
        // 3000 to 5500 is refused; walls that just touch at one elevation pass.
        if (s->base > top || bottom > s_top) {
            ShowError(HGetMessage(2, 2738), nullptr);
            result = -1;
        }
    }
    seg_data divided{};
    InitSegmentRecord(&divided, 0);
    if (result == 0) {
        if (!arc) {
            // Both branches divide the picked member and leave its shape in the divided record,
            // from which the top elevations are read below. For a line the record is filled from
            // the piece, for an arc by SplitArcMember.
            SplitLineMember(plan, face, a, b, join, colour, option_bits, mode, lineweight_flag, lineweight);
            FaceRecord(piece, &divided);
        } else if (SplitArcMember(plan, &divided, a, b, join, colour, option_bits, mode, lineweight_flag, lineweight) !=
                   0) {
            result = -1;
        }
    }
    if (result == 0 && faces) {
        // The pieces above and below stand where the walls meet: on the picked straight wall's length (past its end
        // the new wall has its own cap).
        ads_point on_a, on_b;
        CopyPoint(a, on_a);
        CopyPoint(b, on_b);
        if (!arc) {
            MoveOntoLine(piece.p[0], piece.p[1], on_a);
            MoveOntoLine(piece.p[0], piece.p[1], on_b);
        }
        // The picked wall's top can differ between the two points, so it is read at each. The
        // piece above the new wall follows both values, while the comparisons use the lower one.
        const double top_a = TopElevationAt(&divided, on_a, 0), top_b = TopElevationAt(&divided, on_b, 0);
        const double picked_top = std::fmin(top_a, top_b);
        const double picked_bottom = std::fmin(piece.p[0][2], piece.p[1][2]);
        const double s_top = s->base + s->height;
        const bool second_kind = std::wcscmp(type, L"01") == 0 || std::wcscmp(type, L"02N") == 0;
        InvokeQC014A(second_kind ? L"NK" : L"TK", 1);
        seg_data picked{};
        InitSegmentRecord(&picked, 0);
        std::wcsncpy(picked.group_app, group, kGroupAppSize - 1);
        wchar_t face_layer[kMemberLayerSize];
        std::wcsncpy(face_layer, JGetEntLayer(face, 1), kMemberLayerSize - 1);
        face_layer[kMemberLayerSize - 1] = L'\0';
        {
            // This marker has its own scope so that the pieces made here join the picked wall's
            // part; a second marker below collects those of the new wall.
            const new_entities_marker inner(a);
            // Where the picked wall is higher or reaches lower, it gets pieces to close it above
            // and below the opening. A new wall from 0 to 2500 in a picked wall from 0 to 3000
            // gives one piece from 2500 to 3000.
            if (picked_top - s_top > kTolerance)
                MakePieceFace(&picked, type, code, face_layer, on_a, on_b, s_top, s_top, top_a, top_b, kTopBottomEdges);
            if (s->base - picked_bottom > kTolerance)
                MakePieceFace(&picked, type, code, face_layer, on_a, on_b, picked_bottom, picked_bottom, s->base,
                              s->base, kTopBottomEdges);
            inner.AddToPart(group);
        }
        // Puts back the new wall's own key before its pieces are drawn, after the picked wall's
        // pieces used TK or NK.
        InvokeQC014A(wall_params.layer_key, 1);
        const wchar_t* cap = JoinedAtEnd(s, a) ? L"CPK1" : L"CPZ1";
        const wchar_t* own_type = s->flags & SEG_ARC ? ArcTypeCode() : wall_params.type_code;
        const new_entities_marker own(a);
        // The opposite case: where the new wall stands above or below the picked one, its open end
        // is capped. A new wall from 0 to 3000 against a picked one from 500 to 2500 gets caps
        // from 2500 to 3000 and from 0 to 500.
        if (s_top - picked_top > kTolerance)
            MakePieceFace(s, own_type, cap, nullptr, on_a, on_b, picked_top, picked_top, s_top, s_top, 0);
        if (picked_bottom - s->base > kTolerance)
            MakePieceFace(s, own_type, cap, nullptr, on_a, on_b, s->base, s->base, picked_bottom, picked_bottom, 0);
        own.AddToPart(s->group_app);
    }
    return result;
}
