// Reading 3DFACEs and old-style polylines of the drawing, and the arcs of polyline bulges (bulge: the tangent of a
// quarter of the included angle, positive counter-clockwise).
#pragma once

#include <string>
#include <vector>

#include "ads.h"

// The layer, colour (-1 when the face has none) and corners of a 3DFACE; 0 for another entity.
int Read3DFace(const ads_name ent, std::wstring& layer, int* colour, double corners[4][3]);
// The first product (c[i+1] - c[i]) x (c[i+2] - c[i+1]) of the face's corners, cyclically, that is longer than 1e-5
// (not made unit); 0 when there is none.
int FaceNormal(const ads_name ent, double normal[3]);
// The points and bulges of the up to `count` vertices after the polyline, into arrays of that size (bulges may be
// null). A given extrusion output receives the polyline's 210 group, and a *flat that is set is cleared unless it is
// exactly (0, 0, 1); while *flat is set the points take the elevation as z. Answers the vertices read.
int ReadPolylineVertices(const ads_name polyline, double* points, double* bulges, int count, int* flat,
                         double elevation, double* extrusion);
// The number of vertices of a POLYLINE that reads up to its SEQEND (0 otherwise); the arc steps (SURFTAB1 - 1, at
// least 3) and the points the polyline makes with each bulged vertex divided into that many more.
int CountPolylineVertices(const ads_name polyline, int* arc_steps, int* point_total);
// The vertex points of a polyline; 0 when it cannot be read or the memory cannot be had.
int ReadPolylinePoints(const ads_name polyline, std::vector<double>& points, int* count);
// The radius and centre (at p0's height) of the arc of a bulge from p0 to p1; 0 for a bulge of 0 or ends that coincide.
int ArcFromBulge(const double p0[3], const double p1[3], double bulge, double* radius, double centre[3]);
// The bulge of the arc from start to end about the centre: counter-clockwise when *bulge is 0 or more on entry,
// clockwise when it is negative; 1.
int BulgeFromArc(const double start[3], const double end[3], const double centre[3], double* bulge);
// The n points that divide the arc of a bulge from p0 to p1 into n + 1 equal steps; 0 when the arc is degenerate.
int ArcInnerPoints(const double p0[3], const double p1[3], double bulge, int n, double* points);
