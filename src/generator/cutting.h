// Piece chains and the cut: every line and face edge is a chain of pieces over its parameter 0..1, each of one kind
// (never drawn, not drawn, hidden, visible, section). The cut pass intersects the faces with the cut plane of every
// section segment, adding section lines and marking what lies in a segment's view box visible; the line pass does the
// same for lines and adds a point where a line pierces a cut plane.
#pragma once

#include <cstdint>

// The range becomes one piece of kind 1, 4 or 8; 0 after a message.
int MarkPieceRange(std::int32_t first, std::int32_t kind, double ta, double tb);
// The visible pieces within the range become hidden; 0 after a message.
int HidePieceRange(std::int32_t first, double ta, double tb);
// Crossing of p0-p1 with the plane where co-ordinate k equals v: 1 with its parameter and point, else 0.
int EdgePlaneCrossing(const double p0[3], const double p1[3], double v, int k, double* t, double point[3]);
// Marks the part of p0-p1 inside the view box of segment s visible; *hit tells whether it crosses the cut plane.
int ClipEdgeToBox(const double p0[3], const double p1[3], int s, double cut_point[3], int* hit, std::int32_t first);
int CutFaces();
int MarkLinesInBoxes();
// Hides the part t0..t1 of an edge that the face covers, within the view boxes (sections).
int HideCoveredEdgePart(std::int32_t first, double t0, double t1, const double e0[3], const double e1[3],
                        const double corners[4][3]);
// The stretch of t0..t1 of the line p0-p1 within the along-line range: the count of its ends (up to 2).
int ClipParamsToRange(double t0, double t1, const double p0[3], const double p1[3], double minimum, double maximum,
                      double params[2], double points[2][3]);
// The part of ta..tb lying on the kept side of the cut depth c, given the depths at its ends; 1, or 0 when empty.
int ClipParamsToDepth(double* ta, double* tb, double za, double zb, double c);
