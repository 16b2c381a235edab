// Overlap passes: where two lines or face edges lie on one straight line in the view, the stretch of the one farther
// from the viewer is marked not drawn, so that each stretch is drawn once, by the nearest.
#pragma once

#include <cstdint>

int OverlapLines();
int OverlapLinesEdges();
int OverlapEdges();
// One pair: line or edge A (two view points and its first piece) with B.
int OverlapPair(const double a0[3], const double a1[3], std::int32_t pa, const double b0[3], const double b1[3],
                std::int32_t pb);
// Decides which of the two collinear stretches is farther and marks it; ranges are parameters on A and B.
int OverlapHide(const double a0[3], const double a1[3], std::int32_t pa, const double b0[3], const double b1[3],
                std::int32_t pb, double ra[2], double rb[2]);
