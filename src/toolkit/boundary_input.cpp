// Interactive boundary input: the input states, the segment records with their temporary entities, the arc
// constructions asked for on the command line, and the POLYLINE written in the UCS plane.
#include "toolkit/boundary_input.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <iterator>

#include "ads.h"
#include "support/coordinates.h"
#include "support/grow_array.h"
#include "support/messages.h"
#include "support/plan_geometry.h"
#include "support/vector_math.h"
#include "toolkit/arc_constructions.h"
#include "toolkit/keyword_drag.h"

namespace {

// Messages of dictionary 2.
enum : short {
    kStartPrompt = 3535,
    kLineKeywords = 3536,  // then its prompt; 3538 and 3539 after a line
    kArcKeywords = 3540,   // then its prompt; 3542 and 3543 after an arc
    kLengthPrompt = 3544,
    kAnglePrompt = 3545,
    kZeroAngle = 3546,
    kBadAngle = 3547,
    kAngleKeywords = 3548,
    kAngleEndPrompt = 3549,
    kAngleCentrePrompt = 3550,
    kRadiusPrompt = 3551,
    kSmallRadius = 3552,
    kChordPrompt = 3553,
    kCentrePrompt = 3554,
    kCentreKeywords = 3555,
    kCentreEndPrompt = 3556,
    kCentreAnglePrompt = 3557,
    kCentreAngleAgain = 3558,
    kSecondPointPrompt = 3559,
    kArcEndPrompt = 3560,
    kDirectionPrompt = 3561,
};

// Input states: lines before and after the first line of the mode, arcs before and after the first arc.
enum : int { kLinesFirst = 0, kArcsFirst = 1, kLines = 2, kArcs = 3 };

// Keywords by their position in the lists.
enum : int { kKwArcs = 0, kKwClose = 1, kKwLength = 2, kKwUndo = 3 };
enum : int {
    kKwLines = 0,
    kKwAngle = 1,
    kKwCentre = 2,
    kKwDirection = 3,
    kKwSecond = 4,
    kKwArcClose = 5,
    kKwArcUndo = 6
};
enum : int { kKwAngleCentre = 0, kKwAngleRadius = 1 };

// A step answers this to go on with the input; 0 ends it, -1 and -2 fail and cancel.
constexpr int kGoOn = 1;
constexpr int kInitNoNull = 1;
constexpr int kInitAnyText = 128;
constexpr int kRecordGrow = 10;
constexpr double kTwoPi = 2 * M_PI;

struct boundary_record {
    std::int32_t kind;   // 0 a straight segment (and the start record), 1 an arc
    std::int32_t sense;  // arcs: 1 counter-clockwise, 0 clockwise
    ads_point end;       // UCS
    ads_point centre;    // UCS, arcs
    double start_angle, end_angle;
    ads_name entity;  // the temporary LINE or ARC
};

struct boundary_state {
    grow_array records;  // record 0 holds the start point
    int closed;
    int input_state;
    ads_point normal;  // the UCS's Z axis in drawing coordinates
    mat4 to_entity;    // drawing coordinates into the entity coordinate system of the UCS plane
};
boundary_state boundary{};

struct message_text {
    wchar_t text[kHMessageSize + kNumberTextMax + 8];  // a message, the default shown in it, the line break and ": "
};

message_text Keywords(short n) {
    message_text m{};
    std::wcsncpy(m.text, HGetMessage(2, n), kHMessageSize - 1);
    return m;
}

// A message as a prompt of its own line.
message_text Prompt(short n) {
    message_text m{};
    acutSPrintf(m.text, std::size(m.text), L"\n%s: ", HGetMessage(2, n));
    return m;
}

void PrintMessage(short n) { acutPrintf(L"\n%s", HGetMessage(2, n)); }

// The chord-direction prompt: its message is a format with one text, the default direction; a message that is no
// such format is shown with the default after it.
message_text ChordPrompt(const wchar_t* direction) {
    const wchar_t* format = HGetMessage(2, kChordPrompt);
    const wchar_t* conversion = std::wcschr(format, L'%');
    const bool one_text = conversion && conversion[1] == L's' && !std::wcschr(conversion + 2, L'%');
    message_text m{};
    wchar_t text[kHMessageSize + kNumberTextMax + 4];
    if (one_text)
        acutSPrintf(text, std::size(text), format, direction);
    else
        acutSPrintf(text, std::size(text), L"%s <%s>", format, direction);
    acutSPrintf(m.text, std::size(m.text), L"\n%s: ", text);
    return m;
}

int Failed(int status) { return status == RTCAN ? -2 : -1; }

boundary_record* Records() { return static_cast<boundary_record*>(boundary.records.data); }
int Count() { return boundary.records.count; }
boundary_record& Last() { return Records()[Count() - 1]; }
const double* Current() { return Last().end; }
const double* Start() { return Records()[0].end; }

void Copy(const ads_point from, ads_point to) { std::copy_n(from, 3, to); }

short ShortVar(const wchar_t* name) {
    resbuf rb{};
    return acedGetVar(name, &rb) == RTNORM && rb.restype == RTSHORT ? rb.resval.rint : 0;
}

void SetShortVar(const wchar_t* name, short value) {
    resbuf rb{};
    rb.restype = RTSHORT;
    rb.resval.rint = value;
    acedSetVar(name, &rb);
}

// The entity coordinate system of the UCS plane, by the arbitrary axis algorithm of the drawing format.
void UcsPlaneMatrices() {
    resbuf x_dir{}, y_dir{};
    ads_point x{1, 0, 0}, y{0, 1, 0};
    if (acedGetVar(L"UCSXDIR", &x_dir) == RTNORM) Copy(x_dir.resval.rpoint, x);
    if (acedGetVar(L"UCSYDIR", &y_dir) == RTNORM) Copy(y_dir.resval.rpoint, y);
    ads_point n, ax, ay;
    VecCross(x, y, n);
    VecNormalize(n, n);
    const ads_point world_y{0, 1, 0}, world_z{0, 0, 1};
    if (std::fabs(n[0]) < 1.0 / 64 && std::fabs(n[1]) < 1.0 / 64)
        VecCross(world_y, n, ax);
    else
        VecCross(world_z, n, ax);
    VecNormalize(ax, ax);
    VecCross(n, ax, ay);
    VecNormalize(ay, ay);
    mat4 basis;
    MatIdentity(basis);
    for (int i = 0; i < 3; ++i) {
        basis[i][0] = ax[i];
        basis[i][1] = ay[i];
        basis[i][2] = n[i];
    }
    Copy(n, boundary.normal);
    MatInverse(basis, boundary.to_entity);
}

void UcsToEntity(const ads_point p, ads_point out) {
    ads_point world;
    UcsToWcs(p, world);
    MatTransformPoint(boundary.to_entity, world, out);
}

// Makes the entity of the list and releases the list.
int EntMake(resbuf* data) {
    const int status = acdbEntMake(data);
    acutRelRb(data);
    return status;
}

bool MakeEntity(resbuf* data, ads_name made) {
    if (EntMake(data) == RTNORM && acdbEntLast(made) == RTNORM) return true;
    made[0] = made[1] = 0;
    return false;
}

void DeleteEntity(const ads_name entity) {
    if (entity[0] || entity[1]) acdbEntDel(entity);
}

// The temporary ARC: the arc's ends and middle taken into the entity coordinate system and the circle through them.
void ArcToEntity(const boundary_record& r, const ads_point start, ads_name made) {
    ads_point middle, s, m, e;
    PointOnArc(start, r.end, r.centre, 0.5, r.sense, middle);
    UcsToEntity(start, s);
    UcsToEntity(middle, m);
    UcsToEntity(r.end, e);
    ads_point centre;
    double radius = 0, a1 = 0, a2 = 0, a3 = 0;
    int turning = 0;
    made[0] = made[1] = 0;
    if (CircleFrom3Points(s, m, e, centre, radius, a1, a2, a3, turning) != 0) return;
    centre[2] = s[2];
    if (!turning) std::swap(a1, a3);
    MakeEntity(acutBuildList(RTDXF0, L"ARC", 10, centre, 40, radius, 50, a1, 51, a3, 210, boundary.normal, 0), made);
}

void AddRecord(boundary_record& r) {
    if (ArrayAdd(&boundary.records, sizeof r, &r) < 0) DeleteEntity(r.entity);
}

void AddLine(const ads_point to) {
    boundary_record r{};
    Copy(to, r.end);
    ads_point from, end;
    UcsToWcs(Current(), from);
    UcsToWcs(to, end);
    MakeEntity(acutBuildList(RTDXF0, L"LINE", 10, from, 11, end, 0), r.entity);
    AddRecord(r);
}

void AddArc(const arc_result& arc) {
    boundary_record r{};
    r.kind = 1;
    r.sense = arc.sense;
    Copy(arc.end, r.end);
    Copy(arc.centre, r.centre);
    r.start_angle = arc.start_angle;
    r.end_angle = arc.end_angle;
    ArcToEntity(r, Current(), r.entity);
    AddRecord(r);
}

// Adds the arc when its construction succeeded; a failed one adds nothing and the input goes on.
int AddArcIf(int constructed, const arc_result& arc) {
    if (constructed == 0) AddArc(arc);
    return kGoOn;
}

bool AtStart() { return JDistance(Current(), Start(), 0) < system_tolerance; }

void Undo() {
    if (Count() < 2) return;
    DeleteEntity(Last().entity);
    ArrayDelete(&boundary.records, sizeof(boundary_record), Count() - 1);
    if (Count() == 1) {
        if (boundary.input_state == kLines) boundary.input_state = kLinesFirst;
        if (boundary.input_state == kArcs) boundary.input_state = kArcsFirst;
    }
}

// The drag starts at the current point, in the direction at the end of the last segment: along a line, tangent to an
// arc in its sense, else the X axis.
void SetDragBase() {
    Copy(Current(), drag_state.base);
    ads_point t{1, 0, 0};
    if (Count() >= 2) {
        const boundary_record& r = Last();
        if (r.kind == 1) {
            const double a = r.end_angle;
            t[0] = r.sense ? -std::sin(a) : std::sin(a);
            t[1] = r.sense ? std::cos(a) : -std::cos(a);
        } else {
            ads_point d;
            VecSub(r.end, Records()[Count() - 2].end, d);
            d[2] = 0;
            if (VecNormalize(d, d) == 0) Copy(d, t);
        }
    }
    Copy(t, drag_state.tangent);
}

// A line continued by a length, in the direction of the last segment's chord.
int LineByLength() {
    if (Count() < 2) return kGoOn;  // no direction to continue
    ads_point d;
    VecSub(Current(), Records()[Count() - 2].end, d);
    d[2] = 0;
    if (VecNormalize(d, d) != 0) return kGoOn;
    double length = 0;
    const int status = acedGetDist(Current(), Prompt(kLengthPrompt).text, &length);
    if (status != RTNORM) return Failed(status);
    ads_point to;
    for (int i = 0; i < 3; ++i) to[i] = Current()[i] + length * d[i];
    boundary.input_state = kLines;
    AddLine(to);
    return kGoOn;
}

int LineStep() {
    const bool first = boundary.input_state == kLinesFirst;
    const message_text keywords = Keywords(first ? kLineKeywords : kLineKeywords + 2);
    const message_text prompt = Prompt(first ? kLineKeywords + 1 : kLineKeywords + 3);
    ads_point p;
    Copy(Current(), p);
    switch (const int status = PointWithKeywords(keywords.text, prompt.text, p)) {
        case RTNORM:
            boundary.input_state = kLines;
            AddLine(p);
            return kGoOn;
        case RTNONE:
            return 0;
        case kKwArcs:
            boundary.input_state = first ? kArcsFirst : kArcs;
            return kGoOn;
        case kKwClose:
            boundary.closed = 1;
            if (!AtStart()) AddLine(Start());
            return 0;
        case kKwLength:
            return LineByLength();
        case kKwUndo:
            Undo();
            return kGoOn;
        default:
            return Failed(status);
    }
}

// Included angle, then the end point, the centre, or the radius and the chord's direction.
int ArcByIncludedAngle() {
    double angle = 0;
    for (;;) {
        const int status = AngleInput(Current(), Prompt(kAnglePrompt).text, &angle);
        if (status == RTNORM && std::fabs(angle) >= kAngleTolerance) break;
        if (status == RTNORM)
            PrintMessage(kZeroAngle);
        else if (status == RTERROR)
            PrintMessage(kBadAngle);
        else
            return Failed(status);
    }
    drag_state.angle = angle;
    const message_text keywords = Keywords(kAngleKeywords);
    arc_result arc;
    ads_point p;
    Copy(Current(), p);
    const int status =
        DragWithKeywords(kInitNoNull, keywords.text, Prompt(kAngleEndPrompt).text, AngleArcBand, p, nullptr);
    if (status == RTNORM) return AddArcIf(ArcByAngle(p, &arc), arc);
    if (status == kKwAngleCentre) {
        const int centre = DragWithKeywords(0, nullptr, Prompt(kAngleCentrePrompt).text, AngleCentreBand, p, nullptr);
        return centre == RTNORM ? AddArcIf(ArcByAngleCentre(p, &arc), arc) : Failed(centre);
    }
    if (status != kKwAngleRadius) return Failed(status);
    double radius = 0;
    for (;;) {
        const int given = acedGetDist(Current(), Prompt(kRadiusPrompt).text, &radius);
        if (given != RTNORM) return Failed(given);
        if (radius >= system_tolerance) break;
        PrintMessage(kSmallRadius);
    }
    drag_state.radius = radius;
    wchar_t direction[kNumberTextMax];
    acdbAngToS(std::atan2(drag_state.tangent[1], drag_state.tangent[0]), -1, -1, direction);
    const int chord = DragWithKeywords(0, nullptr, ChordPrompt(direction).text, AngleRadiusBand, p, nullptr);
    if (chord == RTNONE) VecAdd(Current(), drag_state.tangent, p);  // the default: along the tangent
    if (chord != RTNORM && chord != RTNONE) return Failed(chord);
    return AddArcIf(ArcByAngleRadius(p, &arc), arc);
}

// A centre, then the end on a ray from it, or the included angle as a direction from it.
int ArcByCentre() {
    ads_point p;
    const int given = acedGetPoint(Current(), Prompt(kCentrePrompt).text, p);
    if (given != RTNORM) return Failed(given);
    Copy(p, drag_state.centre);
    const message_text keywords = Keywords(kCentreKeywords);
    arc_result arc;
    const int status =
        DragWithKeywords(kInitNoNull, keywords.text, Prompt(kCentreEndPrompt).text, CentreEndBand, p, nullptr);
    if (status == RTNORM) return AddArcIf(ArcCentreEnd(p, &arc), arc);
    if (status != 0) return Failed(status);
    for (short prompt = kCentreAnglePrompt;; prompt = kCentreAngleAgain) {
        wchar_t text[kInputTextMax];
        const int answer = DragWithKeywords(kInitAnyText, nullptr, Prompt(prompt).text, CentreAngleBand, p, text);
        if (answer == RTNONE) continue;
        if (answer == kTypedText) {
            // A typed angle stands for the point at that angle from the centre.
            double angle = 0;
            if (acdbAngToF(text, -1, &angle) != RTNORM) continue;
            for (int i = 0; i < 3; ++i) p[i] = drag_state.centre[i];
            p[0] += std::cos(angle);
            p[1] += std::sin(angle);
        } else if (answer != RTNORM) {
            return Failed(answer);
        }
        return AddArcIf(ArcCentreAngle(p, &arc), arc);
    }
}

// A start direction, then a tangent arc from it.
int ArcByDirection() {
    ads_point p;
    const int given = acedGetPoint(Current(), Prompt(kDirectionPrompt).text, p);
    if (given == RTCAN) return -2;
    ads_point d;
    VecSub(p, Current(), d);
    d[2] = 0;
    if (given != RTNORM || VecNormalize(d, drag_state.tangent) != 0) return kGoOn;
    const int end = DragWithKeywords(0, nullptr, Prompt(kArcEndPrompt).text, TangentArcBand, p, nullptr);
    if (end == RTCAN) return -2;
    arc_result arc;
    return end == RTNORM ? AddArcIf(ArcTangent(p, &arc), arc) : kGoOn;
}

// A second point on the arc, then its end.
int ArcBySecondPoint() {
    ads_point p;
    const int given = acedGetPoint(Current(), Prompt(kSecondPointPrompt).text, p);
    if (given == RTCAN) return -2;
    if (given != RTNORM) return kGoOn;
    Copy(p, drag_state.second);
    const int end = DragWithKeywords(0, nullptr, Prompt(kArcEndPrompt).text, ThreePointBand, p, nullptr);
    if (end == RTCAN) return -2;
    arc_result arc;
    return end == RTNORM ? AddArcIf(ArcThreePoints(p, &arc), arc) : kGoOn;
}

// Closing in arc mode: a tangent arc back to the start after an arc, else a line. A closing arc that cannot be built
// leaves the boundary open and the input goes on.
int CloseWithArc() {
    if (!AtStart()) {
        if (boundary.input_state == kArcs) {
            arc_result arc;
            if (ArcTangent(Start(), &arc) != 0) return kGoOn;
            AddArc(arc);
        } else {
            AddLine(Start());
        }
    }
    boundary.closed = 1;
    return 0;
}

int ArcStep() {
    const bool first = boundary.input_state == kArcsFirst;
    const message_text keywords = Keywords(first ? kArcKeywords : kArcKeywords + 2);
    const message_text prompt = Prompt(first ? kArcKeywords + 1 : kArcKeywords + 3);
    SetDragBase();
    ads_point p;
    Copy(Current(), p);
    arc_result arc;
    switch (const int status = DragWithKeywords(0, keywords.text, prompt.text, TangentArcBand, p, nullptr)) {
        case RTNORM:
            boundary.input_state = kArcs;
            return AddArcIf(ArcTangent(p, &arc), arc);
        case RTNONE:
            return 0;
        case kKwLines:
            boundary.input_state = first ? kLinesFirst : kLines;
            return kGoOn;
        case kKwAngle:
            boundary.input_state = kArcs;
            return ArcByIncludedAngle();
        case kKwCentre:
            boundary.input_state = kArcs;
            return ArcByCentre();
        case kKwDirection:
            boundary.input_state = kArcs;
            return ArcByDirection();
        case kKwSecond:
            boundary.input_state = kArcs;
            return ArcBySecondPoint();
        case kKwArcClose:
            return CloseWithArc();
        case kKwArcUndo:
            Undo();
            return kGoOn;
        default:
            return Failed(status);
    }
}

// The bulge of the segment that starts at record i: 0 for a line, else the sagitta over half the chord, negative
// for a clockwise arc.
double Bulge(int i) {
    if (i + 1 >= Count() || Records()[i + 1].kind != 1) return 0;
    const boundary_record& arc = Records()[i + 1];
    const double* vertex = Records()[i].end;
    double a1 = arc.start_angle, a2 = arc.end_angle;
    if (!arc.sense) std::swap(a1, a2);
    if (a1 > a2) a2 += kTwoPi;
    const double m = (a1 + a2) / 2, radius = JDistance(vertex, arc.centre, 0);
    ads_point middle{arc.centre[0] + radius * std::cos(m), arc.centre[1] + radius * std::sin(m), 0}, q;
    MidPoint(vertex, arc.end, q);
    const double half = JDistance(vertex, q, 0);
    if (half < system_tolerance) return 0;
    const double bulge = JDistance(middle, q, 0) / half;
    return arc.sense ? bulge : -bulge;
}

// One POLYLINE of every vertex (the closing segment, which ends at the start, needs none of its own).
int WritePolyline(ads_name polyline) {
    const int vertices = boundary.closed ? Count() - 1 : Count();
    if (vertices < 2) return -1;
    ads_point first;
    UcsToEntity(Start(), first);
    const double elevation = first[2];
    if (EntMake(acutBuildList(RTDXF0, L"POLYLINE", 66, 1, 10, first, 70, boundary.closed, 210, boundary.normal, 0)) !=
        RTNORM)
        return -1;
    for (int i = 0; i < vertices; ++i) {
        ads_point p;
        UcsToEntity(Records()[i].end, p);
        p[2] = elevation;
        if (EntMake(acutBuildList(RTDXF0, L"VERTEX", 10, p, 42, Bulge(i), 70, 0, 0)) != RTNORM) return -1;
    }
    if (EntMake(acutBuildList(RTDXF0, L"SEQEND", 0)) != RTNORM) return -1;
    return acdbEntLast(polyline) == RTNORM ? 0 : -1;
}

}  // namespace

int DrawContour(ads_name polyline) {
    boundary = boundary_state{};
    boundary.records.grow = kRecordGrow;
    UcsPlaneMatrices();
    ViewPixelSize();
    const short cmdecho = ShortVar(L"CMDECHO");
    SetShortVar(L"CMDECHO", 0);
    int result = -1;
    boundary_record start{};
    if (acedGetPoint(nullptr, Prompt(kStartPrompt).text, start.end) == RTNORM) {
        AddRecord(start);
        boundary.input_state = kLinesFirst;
        result = kGoOn;
        while (result > 0) {
            const bool lines = boundary.input_state == kLinesFirst || boundary.input_state == kLines;
            result = lines ? LineStep() : ArcStep();
        }
    }
    for (int i = 1; i < Count(); ++i) DeleteEntity(Records()[i].entity);
    SetShortVar(L"CMDECHO", cmdecho);
    if (result == 0) result = WritePolyline(polyline);
    ArrayFree(&boundary.records);
    return result;
}
