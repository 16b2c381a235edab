// The seven ways the boundary input builds an arc from the current point P0 of the drag state, each used both for
// the final arc and for its rubber-band preview. Plan geometry in the current UCS.
#pragma once

#include "ads_types.h"

struct arc_result {
    ads_point centre;
    double radius;
    double start_angle;  // direction of P0 from the centre, -pi to pi
    double end_angle;    // direction of the end point
    int sense;           // 1 counter-clockwise, 0 clockwise
    ads_point end;
};

// Each answers 0, or -1 when the construction fails (the result is then not written).
// Tangent to T at P0, ending at e.
int ArcTangent(const ads_point e, arc_result* arc);
// With the drag state's included angle, ending at e.
int ArcByAngle(const ads_point e, arc_result* arc);
// With the included angle about the centre c.
int ArcByAngleCentre(const ads_point c, arc_result* arc);
// With the included angle and the radius, its chord towards d.
int ArcByAngleRadius(const ads_point d, arc_result* arc);
// Through the drag state's second point M, ending at e.
int ArcThreePoints(const ads_point e, arc_result* arc);
// About the drag state's centre, ending on the ray from it through d; turning as T leaves P0.
int ArcCentreEnd(const ads_point d, arc_result* arc);
// About the drag state's centre, with the direction from it to d as the included angle.
int ArcCentreAngle(const ads_point d, arc_result* arc);

// Draws the arc from start to end about the centre as n chords of the step angle and a last one to the end.
void DrawArcChords(const ads_point centre, const ads_point start, const ads_point end, double step, int n);

// The previews of the constructions for a cursor point, drawn in XOR ink.
void TangentArcBand(const ads_point cursor);
void AngleArcBand(const ads_point cursor);
void AngleCentreBand(const ads_point cursor);
void AngleRadiusBand(const ads_point cursor);
void ThreePointBand(const ads_point cursor);
void CentreEndBand(const ads_point cursor);
void CentreAngleBand(const ads_point cursor);
