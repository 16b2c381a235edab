// Arc segment input variants and the arc constructors.
#include "walls/arc_input.h"

#include <cmath>
#include <cwchar>
#include <numbers>
#include <string>

#include "ads.h"
#include "foundations/basement_segment.h"
#include "support/alerts.h"
#include "support/coordinates.h"
#include "support/messages.h"
#include "support/prompts.h"
#include "text_conversion.h"
#include "walls/arc_facets.h"
#include "walls/segment_record.h"
#include "walls/wall_layers.h"
#include "walls/wall_params.h"
#include "walls/wall_points.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTolerance = 0.0001;
constexpr double kAside = 10;  // auxiliary points of the constructions lie this far away, in drawing units

// What a prompt gave: a value, or the end of the variant.
enum class step { value, cancel, again };

std::wstring Message(short n) { return HGetMessage(2, n); }

step Point(const ads_point base, short message, ads_point out) {
    for (;;) {
        const int status = GetPointPrompt(base, Message(message).c_str(), out);
        if (status == RTNORM) return step::value;
        if (status == RTCAN || status == RTERROR) return step::cancel;
    }
}

step Distance(const ads_point base, short message, double def, double* out) {
    const int status = GetDistDef(base, Message(message).c_str(), def, out);
    return status == RTNORM || status == RTNONE ? step::value : step::cancel;
}

step Angle(const ads_point base, short message, double def, double* out) {
    const int status = GetAngleDef(base, Message(message).c_str(), def, out);
    return status == RTNORM || status == RTNONE ? step::value : step::cancel;
}

// The side point: k = +1 when it lies left of the chord S-E, -1 when right.
step SidePoint(const ads_point middle, const ads_point start, const ads_point end, int* k) {
    ads_point side;
    if (Point(middle, 2485, side) == step::cancel) return step::cancel;
    *k = TurnSign(start, end, start, side);
    return step::value;
}

// The arc size: +1 for the large arc's answer (at least a half circle), else -1 for the small one, the default.
step ArcSize(int* g) {
    wchar_t def[kInputTextMax];
    std::wcsncpy(def, HGetMessage(2, 2488), kInputTextMax - 1);
    def[kInputTextMax - 1] = L'\0';
    const std::wstring keywords = Message(2488) + L" " + Message(2489);
    wchar_t answer[kInputTextMax] = L"";
    const int status = GetKwordDef(def, keywords.c_str(), Message(2487).c_str(), answer);
    if (status == RTCAN || status == RTERROR) return step::cancel;
    *g = lstrcmpiW(answer, HGetMessage(2, 2489)) == 0 ? 1 : -1;
    return step::value;
}

void RadiusTooSmall() {
    const std::wstring first = Message(2495);
    AlertDialog(first.c_str(), HGetMessage(2, 2496));
}

// The middle point M of the arc through the radius R over the chord with its midpoint m and half length h.
void MiddleByRadius(const ads_point m, double chord_angle, double h, double r, int g, int k, ads_point middle) {
    const double q = std::sqrt(std::fabs(r * r - h * h));
    ads_point centre;
    PolarPoint(m, chord_angle + g * k * kPi / 2, q, centre);
    PolarPoint(centre, chord_angle + k * kPi / 2, r, middle);
}

// The constructor's answer: 0 divides the arc into facets; anything else shows message 1347.
bool Constructed(seg_data* s, int answer) {
    if (answer != 0) {
        acutPrintf(L"\n");
        ShowError(HGetMessage(2, 1347), nullptr);
        return false;
    }
    SetArcFacetCount(s);
    MakeArcFacets(s);
    return true;
}

const seg_data* Previous(const seg_data* s) {
    return s->index > 0 && s->index <= kSegTableSize ? seg_table.slots[s->index - 1] : nullptr;
}

// The last direction: from the previous segment's start to this segment's start.
double LastDirection(const seg_data* s) {
    const seg_data* p = Previous(s);
    return p ? JAngleOf(p->start, s->start) : 0;
}

void BackPoint(const seg_data* s, ads_point b) {
    const seg_data* p = Previous(s);
    if (p) {
        CopyPoint(p->start, b);
    } else {
        PolarPoint(s->start, s->direction + kPi, kAside, b);
    }
}

// The arc's ends and the unwrapped angles (not used further), then the wall geometry or the foundation end.
int FinishArc(seg_data* s, const ads_point centre, const ads_point start, const ads_point end, double radius) {
    double a_start = JAngleOf(centre, start), a_end = JAngleOf(centre, end);
    JUnwrapAngle(s->arc_dir, a_start, &a_end);
    if (FoundationElement()) {
        CopyPoint(centre, s->centre);
        SetArcSegmentEnd(s, end);
        return 0;
    }
    SetArcSegmentCorners(s, centre, start, end, &radius, &s->left_radius, &s->right_radius);
    return 0;
}

bool Intersect(const ads_point a1, const ads_point a2, const ads_point b1, const ads_point b2, ads_point out) {
    return acdbInters(a1, a2, b1, b2, 0, out) == RTNORM;
}

}  // namespace

int TurnSign(const ads_point p, const ads_point q, const ads_point r, const ads_point s) {
    double d = JAngleOf(p, q) - JAngleOf(r, s);
    if (d < 0) d += 2 * kPi;
    return d > kPi ? 1 : -1;
}

int SetArcTangentEnd(seg_data* s, const ads_point b, const ads_point start, const ads_point end) {
    ads_point m, m_far, s_far, centre;
    PolarPoint(end, JAngleOf(end, start), PlanDistance(start, end) / 2, m);
    PolarPoint(m, JAngleOf(end, start) + kPi / 2, kAside, m_far);
    PolarPoint(start, JAngleOf(b, start) + kPi / 2, kAside, s_far);
    if (!Intersect(m, m_far, start, s_far, centre)) return RTERROR;
    s->arc_dir = static_cast<std::int16_t>(TurnSign(start, end, b, start));
    return FinishArc(s, centre, start, end, PlanDistance(centre, start));
}

int SetArcThreePoints(seg_data* s, const ads_point start, const ads_point middle, const ads_point end) {
    ads_point m1, m1_far, m2, m2_far, centre;
    MidPointOf(start, middle, m1);
    MidPointOf(middle, end, m2);
    PolarPoint(m1, JAngleOf(start, middle) + kPi / 2, kAside, m1_far);
    PolarPoint(m2, JAngleOf(middle, end) + kPi / 2, kAside, m2_far);
    if (SameInPlan(start, end) || !Intersect(m1, m1_far, m2, m2_far, centre)) return -1;
    s->arc_dir = static_cast<std::int16_t>(TurnSign(start, end, start, middle));
    return FinishArc(s, centre, start, end, PlanDistance(centre, start));
}

int SetArcTwoTangents(seg_data* s, const ads_point start, const ads_point t, const ads_point l1, const ads_point l2) {
    ads_point n, p, centre, end;
    PolarPoint(start, JAngleOf(start, t) + kPi / 2, kAside, n);
    double radius = 0;
    if (Intersect(start, t, l1, l2, p)) {
        const double bisector = (JAngleOf(t, start) + JAngleOf(l1, l2)) / 2;
        ads_point q, f;
        PolarPoint(p, bisector, kAside, q);
        // Without a centre (the bisector parallel to the normal) there is no arc.
        if (!Intersect(start, n, p, q, centre)) return RTERROR;
        PolarPoint(centre, JAngleOf(l1, l2) + kPi / 2, kAside, f);
        if (!Intersect(centre, f, l1, l2, end)) return RTERROR;
        radius = PlanDistance(centre, start);
    } else {
        if (!Intersect(start, n, l1, l2, end)) return RTERROR;
        radius = PlanDistance(start, end) / 2;
        PolarPoint(start, JAngleOf(start, end), radius, centre);
    }
    if (SameInPlan(start, end)) return RTERROR;
    s->arc_dir = static_cast<std::int16_t>(TurnSign(start, end, l2, l1));
    return FinishArc(s, centre, start, end, radius);
}

int InputArcLastDirectionPoint(seg_data* s) {
    for (;;) {
        SetDragColor(s);
        ads_point e, b;
        if (Point(s->start, 2461, e) == step::cancel) return RTCAN;
        BackPoint(s, b);
        if (Constructed(s, SetArcTangentEnd(s, b, s->start, e))) return RTNORM;
    }
}

int InputArcLastDirectionPointPolar(seg_data* s, double angle, double distance) {
    for (;;) {
        SetDragColor(s);
        double a = 0, d = 0;
        if (Angle(s->start, 2462, angle, &a) == step::cancel) return RTCAN;
        if (Distance(s->start, 1337, distance, &d) == step::cancel) return RTCAN;
        ads_point e, b;
        PolarPoint(s->start, a, d, e);
        BackPoint(s, b);
        if (Constructed(s, SetArcTangentEnd(s, b, s->start, e))) return RTNORM;
    }
}

int InputArcLastDirectionDirection(seg_data* s) {
    for (;;) {
        SetDragColor(s);
        ads_point l1, l2, t;
        if (Point(nullptr, 2463, l1) == step::cancel) return RTCAN;
        if (Point(l1, 2464, l2) == step::cancel) return RTCAN;
        PolarPoint(s->start, LastDirection(s), kAside, t);
        if (Constructed(s, SetArcTwoTangents(s, s->start, t, l1, l2))) return RTNORM;
    }
}

int InputArcLastDirectionDirectionPolar(seg_data* s, double angle, double distance) {
    for (;;) {
        SetDragColor(s);
        double a = 0, d = 0, a2 = 0;
        if (Angle(s->start, 2465, angle, &a) == step::cancel) return RTCAN;
        if (Distance(s->start, 1337, distance, &d) == step::cancel) return RTCAN;
        ads_point l1, l2, t;
        PolarPoint(s->start, a, d, l1);
        if (Angle(l1, 2470, angle, &a2) == step::cancel) return RTCAN;
        PolarPoint(l1, a2, d, l2);
        PolarPoint(s->start, LastDirection(s), kAside, t);
        if (Constructed(s, SetArcTwoTangents(s, s->start, t, l1, l2))) return RTNORM;
    }
}

namespace {

// The chord along the previous segment's direction, its end and midpoint.
step ChordAlongDirection(seg_data* s, double* c, ads_point e, ads_point m) {
    const seg_data* p = Previous(s);
    const double direction = p ? p->direction : s->direction;
    ads_point b;
    BackPoint(s, b);
    if (Distance(nullptr, 2499, PlanDistance(b, s->start), c) == step::cancel) return step::cancel;
    PolarPoint(s->start, direction, *c, e);
    PolarPoint(s->start, direction, *c / 2, m);
    return step::value;
}

// The radius: asked again after the alert while it is shorter than half the chord (by the tolerance unless exact).
step Radius(const ads_point base, double h, bool exact, double* r) {
    for (;;) {
        if (Distance(base, 2471, h, r) == step::cancel) return step::cancel;
        if (exact ? *r >= h : h - *r <= kTolerance) return step::value;
        RadiusTooSmall();
    }
}

}  // namespace

int InputArcLastDirectionDistance(seg_data* s) {
    for (;;) {
        SetDragColor(s);
        double c = 0, t = 0;
        ads_point e, m;
        int k = 1;
        if (ChordAlongDirection(s, &c, e, m) == step::cancel) return RTCAN;
        if (Distance(nullptr, 2484, c / 2, &t) == step::cancel) return RTCAN;
        if (SidePoint(m, s->start, e, &k) == step::cancel) return RTCAN;
        const seg_data* p = Previous(s);
        ads_point middle;
        PolarPoint(m, (p ? p->direction : s->direction) + k * kPi / 2, t, middle);
        if (Constructed(s, SetArcThreePoints(s, s->start, middle, e))) return RTNORM;
    }
}

int InputArcLastDirectionRadius(seg_data* s) {
    for (;;) {
        SetDragColor(s);
        double c = 0, r = 0;
        ads_point e, m;
        int k = 1, g = 1;
        if (ChordAlongDirection(s, &c, e, m) == step::cancel) return RTCAN;
        const double h = c / 2;
        if (Radius(nullptr, h, false, &r) == step::cancel) return RTCAN;
        if (SidePoint(m, s->start, e, &k) == step::cancel) return RTCAN;
        if (r - PlanDistance(s->start, e) / 2 > kTolerance && ArcSize(&g) == step::cancel) return RTCAN;
        const seg_data* p = Previous(s);
        ads_point middle;
        MiddleByRadius(m, p ? p->direction : s->direction, h, r, g, k, middle);
        if (Constructed(s, SetArcThreePoints(s, s->start, middle, e))) return RTNORM;
    }
}

int InputArcLastPointPoint(seg_data* s) {
    for (;;) {
        SetDragColor(s);
        ads_point m, e;
        if (Point(s->start, 2473, m) == step::cancel) return RTCAN;
        // An empty answer swaps the prompt for the end point and the second point on the arc.
        bool second = false;
        for (;;) {
            const int status = GetPointPrompt(second ? s->start : m, Message(second ? 2475 : 2474).c_str(), e);
            if (status == RTCAN || status == RTERROR) return RTCAN;
            if (status == RTNORM) break;
            if (status == RTNONE) second = !second;
        }
        if (Constructed(s, SetArcThreePoints(s, s->start, m, e))) return RTNORM;
    }
}

int InputArcLastPointPointPolar(seg_data* s, double angle, double distance) {
    for (;;) {
        SetDragColor(s);
        double a = 0, d = 0, a2 = 0, d2 = 0;
        acutPrintf(L"\n2. bod :");
        if (Angle(s->start, 2462, angle, &a) == step::cancel) return RTCAN;
        if (Distance(s->start, 1337, distance, &d) == step::cancel) return RTCAN;
        ads_point m, e;
        PolarPoint(s->start, a, d, m);
        acutPrintf(L"\n3. bod :");
        if (Angle(m, 2462, a, &a2) == step::cancel) return RTCAN;
        if (Distance(m, 1337, d, &d2) == step::cancel) return RTCAN;
        PolarPoint(m, a2, d2, e);
        if (Constructed(s, SetArcThreePoints(s, s->start, m, e))) return RTNORM;
    }
}

namespace {

// The middle of the arc of the given height over the chord S-E on the side point's side.
int ArcByHeight(seg_data* s, const ads_point e, const ads_point height_base) {
    const double h = PlanDistance(s->start, e) / 2;
    const double chord = JAngleOf(s->start, e);
    ads_point m, middle;
    PolarPoint(s->start, chord, h, m);
    double t = 0;
    int k = 1;
    if (Distance(height_base ? m : nullptr, 2484, h, &t) == step::cancel) return RTCAN;
    if (SidePoint(m, s->start, e, &k) == step::cancel) return RTCAN;
    PolarPoint(m, chord + k * kPi / 2, t, middle);
    return Constructed(s, SetArcThreePoints(s, s->start, middle, e)) ? RTNORM : RTERROR;
}

// The middle of the arc through the radius over the chord S-E.
int ArcByRadius(seg_data* s, const ads_point e, bool polar) {
    const double h = PlanDistance(s->start, e) / 2;
    const double chord = JAngleOf(s->start, e);
    ads_point m, middle;
    PolarPoint(s->start, chord, h, m);
    double r = 0;
    int k = 1, g = 1;
    if (Radius(polar ? m : nullptr, h, polar, &r) == step::cancel) return RTCAN;
    if (SidePoint(m, s->start, e, &k) == step::cancel) return RTCAN;
    if ((polar || r - h > kTolerance) && ArcSize(&g) == step::cancel) return RTCAN;
    MiddleByRadius(m, chord, h, r, g, k, middle);
    return Constructed(s, SetArcThreePoints(s, s->start, middle, e)) ? RTNORM : RTERROR;
}

// The end point given by a direction and a distance from S.
step PolarEnd(seg_data* s, short message, double angle, double distance, ads_point e) {
    double a = 0, d = 0;
    if (Angle(s->start, message, angle, &a) == step::cancel) return step::cancel;
    if (Distance(s->start, 1337, distance, &d) == step::cancel) return step::cancel;
    PolarPoint(s->start, a, d, e);
    return step::value;
}

}  // namespace

int InputArcLastPointDirection(seg_data* s) {
    for (;;) {
        SetDragColor(s);
        ads_point e;
        if (Point(s->start, 2473, e) == step::cancel) return RTCAN;
        const int status = ArcByHeight(s, e, nullptr);
        if (status != RTERROR) return status;
    }
}

int InputArcLastPointDirectionPolar(seg_data* s, double angle, double distance) {
    for (;;) {
        SetDragColor(s);
        ads_point e;
        if (PolarEnd(s, 2524, angle, distance, e) == step::cancel) return RTCAN;
        const int status = ArcByHeight(s, e, e);
        if (status != RTERROR) return status;
    }
}

int InputArcLastPointRadius(seg_data* s) {
    for (;;) {
        SetDragColor(s);
        ads_point e;
        if (Point(s->start, 2473, e) == step::cancel) return RTCAN;
        const int status = ArcByRadius(s, e, false);
        if (status != RTERROR) return status;
    }
}

int InputArcLastPointRadiusPolar(seg_data* s, double angle, double distance) {
    for (;;) {
        SetDragColor(s);
        ads_point e;
        if (PolarEnd(s, 2524, angle, distance, e) == step::cancel) return RTCAN;
        const int status = ArcByRadius(s, e, true);
        if (status != RTERROR) return status;
    }
}

int InputArcTwoTouchLines(seg_data* s) {
    for (;;) {
        SetDragColor(s);
        ads_point t, l1, l2;
        if (Point(s->start, 2525, t) == step::cancel) return RTCAN;
        if (Point(nullptr, 2526, l1) == step::cancel) return RTCAN;
        if (Point(l1, 2527, l2) == step::cancel) return RTCAN;
        if (Constructed(s, SetArcTwoTangents(s, s->start, t, l1, l2))) return RTNORM;
    }
}

int InputArcTwoTouchLinesPolar(seg_data* s, double angle) {
    for (;;) {
        SetDragColor(s);
        double a = 0, a2 = 0;
        ads_point t, l1, l2;
        if (Angle(s->start, 2528, angle, &a) == step::cancel) return RTCAN;
        PolarPoint(s->start, a, kAside, t);
        if (Point(nullptr, 2526, l1) == step::cancel) return RTCAN;
        if (Angle(l1, 2529, angle, &a2) == step::cancel) return RTCAN;
        PolarPoint(l1, a2, kAside, l2);
        if (Constructed(s, SetArcTwoTangents(s, s->start, t, l1, l2))) return RTNORM;
    }
}

// The arc variant of the choice (for polar input the typed one).
int RunArcVariant(int choice, seg_data* s, double angle, double distance) {
    const bool polar = wall_params.input_mode == 1;
    switch (choice) {
        case 1000:
            return polar ? InputArcLastDirectionPointPolar(s, angle, distance) : InputArcLastDirectionPoint(s);
        case 1001:
            return polar ? InputArcLastDirectionDirectionPolar(s, angle, distance) : InputArcLastDirectionDirection(s);
        case 1002:
            return InputArcLastDirectionDistance(s);
        case 1003:
            return InputArcLastDirectionRadius(s);
        case 1004:
            return polar ? InputArcLastPointPointPolar(s, angle, distance) : InputArcLastPointPoint(s);
        case 1005:
            return polar ? InputArcLastPointDirectionPolar(s, angle, distance) : InputArcLastPointDirection(s);
        case 1006:
            return polar ? InputArcLastPointRadiusPolar(s, angle, distance) : InputArcLastPointRadius(s);
        case 1007:
            return polar ? InputArcTwoTouchLinesPolar(s, angle) : InputArcTwoTouchLines(s);
        default:
            return RTCAN;
    }
}

int RunArcVariantAfter(int choice, seg_data* s, seg_data* p) {
    constexpr double kBehind = 10;  // the previous arc's start stands in this far behind its end, in drawing units
    double angle = 0, distance = 0;
    ads_point saved_start{0, 0, 0};
    const bool previous_arc = p && (p->flags & SEG_ARC);
    if (p) {
        angle = p->direction;
        distance = PlanDistance(p->start, p->end);
        if (previous_arc) {
            CopyPoint(p->start, saved_start);
            PolarPoint(p->end, p->direction + kPi, kBehind, p->start);
        }
    }
    const int status = RunArcVariant(choice, s, angle, distance);
    if (previous_arc) CopyPoint(saved_start, p->start);
    return status;
}
