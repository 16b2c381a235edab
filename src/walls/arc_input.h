// An arc segment entered in one of the eight ways of the arc dialog (choices 1000 to 1007), each with a variant for
// picked points and, for six of them, one for typed angles and distances (polar input). A variant prompts, works out
// the points or lines that define the arc, sets the arc into the segment with one of three constructors and divides
// it into facets. Every variant answers RTNORM when the arc is set, RTCAN when the user cancelled.
#pragma once

#include <cstdint>

#include "ads_types.h"

struct seg_data;
struct segment_run;

// The variants; angle: the previous segment's direction, distance: its length (0 without one).
int InputArcLastDirectionPoint(seg_data* s);
int InputArcLastDirectionPointPolar(seg_data* s, double angle, double distance);
int InputArcLastDirectionDirection(seg_data* s);
int InputArcLastDirectionDirectionPolar(seg_data* s, double angle, double distance);
int InputArcLastDirectionDistance(seg_data* s);
int InputArcLastDirectionRadius(seg_data* s);
int InputArcLastPointPoint(seg_data* s);
int InputArcLastPointPointPolar(seg_data* s, double angle, double distance);
int InputArcLastPointDirection(seg_data* s);
int InputArcLastPointDirectionPolar(seg_data* s, double angle, double distance);
int InputArcLastPointRadius(seg_data* s);
int InputArcLastPointRadiusPolar(seg_data* s, double angle, double distance);
int InputArcTwoTouchLines(seg_data* s);
int InputArcTwoTouchLinesPolar(seg_data* s, double angle);
// The variant of an arc dialog choice (1000 to 1007), polar when the input mode is typed angles and distances;
// RTCAN for another choice.
int RunArcVariant(int choice, seg_data* s, double angle, double distance);
// The variant of a choice for segment s after p (null for the first): p's direction and length for polar input, and
// an arc p seen from a point behind its end while the variant runs. The run sets the arc into the segment.
int RunArcVariantAfter(int choice, seg_data* s, seg_data* p, const segment_run& run);

// The arc from S tangent to the direction from the back point B, ending at E. 0, or RTERROR without a centre.
int SetArcTangentEnd(seg_data* s, const ads_point b, const ads_point start, const ads_point end);
// The arc through S, M and E. 0, or -1 when the three points lie on one line.
int SetArcThreePoints(seg_data* s, const ads_point start, const ads_point middle, const ads_point end);
// The arc from S tangent to S-T that ends tangent to the line L1-L2. 0, or RTERROR when a needed crossing is missing.
int SetArcTwoTangents(seg_data* s, const ads_point start, const ads_point t, const ads_point l1, const ads_point l2);
// +1 when the direction p-q lies clockwise of the direction r-s by less than half a turn, else -1.
int TurnSign(const ads_point p, const ads_point q, const ads_point r, const ads_point s);
