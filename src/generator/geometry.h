// The generator's own 3D geometry: distances, products, angles, a parallelism test, frames (the object system of an
// extrusion direction among them), 3x3 transforms, line-line and segment-plane crossings, the inside test of a
// four-cornered face, the parameter of a point on a segment, inclined planes through a line, line-circle and
// circle-circle crossings and small matrix services. Stateless; points are three contiguous doubles, matrices
// row-major. Lengths compare with 1e-5, components and determinants with 1e-10.
#pragma once

#include <cstddef>
#include <initializer_list>

constexpr double kGeoTol = 1e-5;
constexpr double kGeoTol2 = 1e-10;
// Inside codes of the face tests.
constexpr int kInside = 'Y';
constexpr int kOutside = 'N';
constexpr int kNotTested = 'u';

double GeoPointDistance(const double a[3], const double b[3]);
double GeoVecLength(const double v[3]);
void GeoVecCross(const double a[3], const double b[3], double out[3]);
// Distance of p from the infinite line a-b (from a when a-b is shorter than 1e-10).
double GeoPointLineDistance(const double p[3], const double a[3], const double b[3]);
// Into 0..2pi; exactly 2pi stays 2pi.
double GeoNormalizeAngle(double angle);
double GeoPlanAngle(const double a[3], const double b[3]);
void GeoMinMax(double* minimum, double* maximum, std::initializer_list<double> values);
// k with b = k a, or 0 when the vectors are not parallel or either is shorter than 1e-5.
double GeoParallelRatio(const double a[3], const double b[3]);
// Rows X = a, Y = Z x a, Z = a x b; 0 (frame untouched) for parallel vectors.
int GeoFrameFromVectors(const double a[3], const double b[3], double frame[9]);
// v = M v.
void GeoMatApply3(const double m[9], double v[3]);
// C (a x c) = A (a x b) B (b x c); 0 when the result has more than 50 elements. C may be A or B.
int GeoMatMul(int a, int b, int c, const double* A, const double* B, double* C);
int GeoMatTranspose(int rows, int columns, const double* m, double* out);
// Order 0: q = M p + o; otherwise q = M (p + o). q may be p.
int GeoTransformPoint(const double o[3], const double m[9], const double p[3], double q[3], int order);
int GeoTransformPoints(int n, const double* source, double* destination, const double m[9]);
// The axes (rows X, Y, Z) of the object system of an extrusion direction; the identity when it is degenerate.
void GeoOcsAxes(double x, double y, double z, double frame[9]);
// Columns X, Y, Z: object co-ordinates to world directions.
int GeoOcsToWcsMatrix(double x, double y, double z, double m[9]);
// Turns the points into the frame of their plane, the first at z 0; 0 when no frame is found.
int GeoFlattenPoints(int n, double* points);
// 0 a line of two equal points, 1 crossing (t on p, s on q, the point), 2 the same line, 3 parallel, 4 skew.
int GeoLineLineIntersect(const double p0[3], const double p1[3], const double q0[3], const double q1[3], double* t,
                         double* s, double point[3]);
// Crossing of the segment a-b with a plane: 0 degenerate, 1 crossing at t, 2 the segment lies in the plane,
// 3 parallel. Mode 0: the plane of the face c0..c3; the code tells whether the crossing lies inside the face (for 2:
// Y when both ends are inside, else untouched). Mode 1: the plane through the line c0-c1 (taken at c0's height) rising
// to its right by the inclination; c2 and c3 are not used and the code is u.
int GeoSegmentFaceIntersect(const double a[3], const double b[3], const double c0[3], const double c1[3],
                            const double c2[3], const double c3[3], double inclination, int mode, double* t, int* code,
                            double point[3]);
int GeoPointInQuad(const double c0[3], const double c1[3], const double c2[3], const double c3[3], const double p[3]);
// The point of the segment whose co-ordinate k is p0[k] + d; 0 when the segment does not change in k.
int GeoPointAtAxisOffset(const double p0[3], const double p1[3], int k, double d, double out[3]);
void GeoLerpPoint(const double p0[3], const double p1[3], double t, double out[3]);
// The signed parameter of p on the line a-b; 0 when the segment is degenerate or p lies off its line.
int GeoPointParamOnSegment(const double p[3], const double a[3], const double b[3], double* t);

// Small services the module's own passes do not use.

// Replaces the first newline of the text by its end; 1.
int GeoCutAtNewline(wchar_t* line);
// C = A + B element by element (C may be A or B); 1.
int GeoMatAdd(int rows, int columns, const double* A, const double* B, double* C);

// "Memory allocation error" on the error stream.
void GeoAllocError();
// Room for `number` more elements of a malloc'ed block: with a capacity above 0 the count grows by the number and the
// block by the grow step (at least to the count) once the count reaches the capacity; with none a zero-filled block
// of the initial capacity (at least the number) is made and the count set to the number. 0 after GeoAllocError, the
// block and the figures as they were.
int GeoGrowBuffer(int* count, int number, int* capacity, int initial, int step, std::size_t element_size, void** data);
double GeoDet3(const double m[9]);
// Cramer's rule for A x = b, the first n unknowns; 0 when A is singular against the size of its elements.
int GeoSolve3(const double A[9], const double b[3], double x[3], int n);
// The smallest and the largest of at least one value.
double GeoMinOf(std::initializer_list<double> values);
double GeoMaxOf(std::initializer_list<double> values);
// The smallest of n values and the index of its first occurrence (-1 and 0 for no values).
double GeoMinIndex(int n, int* index, const double* values);
// The plan angle from the direction of p0-p1 to that of q0-q1 into *angle; 0 when either is shorter than the
// tolerance in both x and y.
int GeoLineAngle2D(const double p0[3], const double p1[3], const double q0[3], const double q1[3], double* angle,
                   double tolerance);
// Consecutive points exactly equal, and the last equal to the first for three points or more.
int GeoCountRepeatedPoints(int n, const double* points);
double GeoTriangleArea(const double p0[3], const double p1[3], const double p2[3]);
// centre + r (cos theta sin phi, sin theta sin phi, cos phi): phi is measured from the z axis.
void GeoSphericalPoint(const double centre[3], double r, double theta, double phi, double out[3]);
// Into the co-ordinates of a section line through the base at the plan angle: along it, the height, across it.
void GeoToSectionCoords(double* x, double* y, double* z, double base_x, double base_y, double angle);
// a's x and y plus b's, a's z 0; answers a.
double* GeoAddXY(double a[3], const double b[3]);
// 1 when the point lies within the tolerance of the line of a side of the face.
int GeoPointNearQuadEdges(const double c0[3], const double c1[3], const double c2[3], const double c3[3],
                          const double p[3], double tolerance);
// index + step brought into 0..n-1 (for n of 0 or less: index + step).
int GeoWrapIndex(int n, int index, int step);
// out = p + (b - a); 0 when a and b are equal.
int GeoTranslate(const double p[3], double out[3], const double a[3], const double b[3]);
// The plane through the line p0-p1 rising to its right by the inclination: its unit slope direction and its
// coefficients A, B, C, D (A x + B y + C z + D = 0). 0 for a line without length in plan.
int GeoInclinedPlane(const double p0[3], const double p1[3], double inclination, double slope[3], double plane[4]);
// The distance of the point from that plane; 0 when there is no plane.
int GeoInclinedPlaneDistance(const double p0[3], const double p1[3], double inclination, const double p[3],
                             double* distance);
// The point at offset h (along the first axis from z down to x on which it moves) on the line where the inclined
// planes of p0-p1 and p3-p4 meet: 1 on their crossing, 3 when the planes coincide, 2 parallel planes apart, 0 when
// there is no plane, the lines do not meet or the line does not move.
int GeoInclinedPlanesMeet(const double p0[3], const double p1[3], double inclination1, const double p3[3],
                          const double p4[3], double inclination2, double h, double out[3]);
// Output row i = source row i - k, cyclically; -1 for k outside 0..rows-1 or more than 50 elements.
int GeoMatRotateRows(int rows, int columns, int k, const double* source, double* out);
// The crossings of the line p0-p1 with the circle in the plane at p0's height: 0 none, 1 touching (the foot of the
// perpendicular, its parameter on p0-p1), 2 two points with their parameters.
int GeoLineCircleIntersect(const double centre[3], double radius, const double p0[3], const double p1[3],
                           double points[2][3], double params[2]);
// The crossings of two circles in the plane of the first centre, as points on circle 1 with their plan angles about
// centre 1: 0 none, 1 touching, 2 two points.
int GeoCircleCircleIntersect(const double centre1[3], double radius1, const double centre2[3], double radius2,
                             double points[2][3], double angles[2]);
// Each point replaced by M times it, through a copy; 0 when the copy cannot be had.
int GeoTransformPointsInPlace(int n, double* points, const double m[9]);
