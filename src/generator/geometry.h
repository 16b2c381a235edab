// The generator's own 3D geometry: distances, products, angles, a parallelism test, frames (the object system of an
// extrusion direction among them), 3x3 transforms, line-line and segment-face crossings, the inside test of a
// four-cornered face and the parameter of a point on a segment. Stateless; points are three contiguous doubles,
// matrices row-major. Lengths compare with 1e-5, components and determinants with 1e-10.
#pragma once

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
// Crossing of the segment a-b with the plane of the face: 0 degenerate, 1 crossing at t (code: inside the face or
// not), 2 the segment lies in the plane (code Y when both ends are inside, else untouched), 3 parallel.
int GeoSegmentFaceIntersect(const double a[3], const double b[3], const double c0[3], const double c1[3],
                            const double c2[3], const double c3[3], double* t, int* code, double point[3]);
int GeoPointInQuad(const double c0[3], const double c1[3], const double c2[3], const double c3[3], const double p[3]);
// The point of the segment whose co-ordinate k is p0[k] + d; 0 when the segment does not change in k.
int GeoPointAtAxisOffset(const double p0[3], const double p1[3], int k, double d, double out[3]);
void GeoLerpPoint(const double p0[3], const double p1[3], double t, double out[3]);
// The signed parameter of p on the line a-b; 0 when the segment is degenerate or p lies off its line.
int GeoPointParamOnSegment(const double p[3], const double a[3], const double b[3], double* t);
