// Small point services of the wall code: copies, plan positions and the plan comparisons with the module's tolerance.
#pragma once

#include <cmath>

#include "ads_types.h"
#include "support/value_helpers.h"

inline void CopyPoint(const ads_point from, ads_point to) {
    for (int k = 0; k < 3; ++k) to[k] = from[k];
}

// The plan position of from, z kept.
inline void SetPlan(ads_point to, const ads_point from) {
    to[0] = from[0];
    to[1] = from[1];
}

inline void SetPoint(ads_point p, double x, double y, double z) {
    p[0] = x;
    p[1] = y;
    p[2] = z;
}

inline bool SameInPlan(const ads_point a, const ads_point b) { return JComparePoints(a, b, 0) == 0; }

// The point at the distance from p in the plan direction, z of p.
inline void PolarPoint(const ads_point p, double angle, double distance, ads_point out) {
    const double x = p[0] + distance * std::cos(angle), y = p[1] + distance * std::sin(angle);
    out[0] = x;
    out[1] = y;
    out[2] = p[2];
}

inline double PlanDistance(const ads_point a, const ads_point b) { return std::hypot(b[0] - a[0], b[1] - a[1]); }

// Angles compared with the module's angle tolerance, whatever turns lie between them.
inline bool SameAngle(double a, double b) {
    const double d = std::remainder(a - b, 2 * 3.14159265358979323846);
    return std::fabs(d) < 0.0001;
}

// The midpoint in plan, z of a.
inline void MidPointOf(const ads_point a, const ads_point b, ads_point out) {
    const double x = (a[0] + b[0]) / 2, y = (a[1] + b[1]) / 2;
    out[0] = x;
    out[1] = y;
    out[2] = a[2];
}
