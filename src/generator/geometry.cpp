// The generator's geometry library.
#include "generator/geometry.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr int kMatrixLimit = 50;  // elements of the temporary the matrix routines work in

void Sub(const double a[3], const double b[3], double out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
}

// Five points copied one after the other into a point list, to be flattened.
void Gather(double out[15], std::initializer_list<const double*> points) {
    for (const double* p : points) {
        std::memcpy(out, p, 3 * sizeof(double));
        out += 3;
    }
}

}  // namespace

double GeoPointDistance(const double a[3], const double b[3]) {
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return GeoVecLength(d);
}

double GeoVecLength(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

void GeoVecCross(const double a[3], const double b[3], double out[3]) {
    const double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    std::memcpy(out, r, sizeof r);
}

double GeoPointLineDistance(const double p[3], const double a[3], const double b[3]) {
    double ap[3], ab[3], c[3];
    Sub(p, a, ap);
    Sub(b, a, ab);
    const double len = GeoVecLength(ab);
    if (len < kGeoTol2) return GeoVecLength(ap);
    GeoVecCross(ap, ab, c);
    return GeoVecLength(c) / len;
}

double GeoNormalizeAngle(double angle) {
    if (!std::isfinite(angle)) return 0;
    // A huge angle would never change by adding 2pi.
    if (std::fabs(angle) > 1e6) angle = std::fmod(angle, kTwoPi);
    while (angle < 0) angle += kTwoPi;
    while (angle > kTwoPi) angle -= kTwoPi;
    return angle;
}

double GeoPlanAngle(const double a[3], const double b[3]) {
    return GeoNormalizeAngle(std::atan2(b[1] - a[1], b[0] - a[0]));
}

void GeoMinMax(double* minimum, double* maximum, std::initializer_list<double> values) {
    auto it = values.begin();
    *minimum = *maximum = *it;
    for (++it; it != values.end(); ++it) {
        if (*minimum > *it)
            *minimum = *it;
        else if (*maximum < *it)
            *maximum = *it;
    }
}

double GeoParallelRatio(const double a[3], const double b[3]) {
    const double la = GeoVecLength(a), lb = GeoVecLength(b);
    if (la < kGeoTol || lb < kGeoTol) return 0;
    const double mean = (la + lb) / 2;
    double ratio[3] = {0, 0, 0};
    double answer = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(a[i] / la) >= kGeoTol && std::fabs(b[i] / lb) >= kGeoTol) {
            ratio[i] = b[i] / a[i];
            answer = ratio[i];
            for (int j = 0; j < i; ++j)
                if (ratio[j] != 0 && std::fabs((ratio[i] - ratio[j]) / ratio[i]) > kGeoTol) return 0;
        } else if (std::fabs(a[i] - b[i]) / mean >= kGeoTol) {
            return 0;
        }
    }
    return answer;
}

int GeoFrameFromVectors(const double a[3], const double b[3], double frame[9]) {
    if (GeoParallelRatio(a, b) != 0) return 0;
    double x[3] = {a[0], a[1], a[2]}, y[3], z[3];
    GeoVecCross(a, b, z);
    GeoVecCross(z, a, y);
    for (double* row : {x, y, z}) {
        const double len = GeoVecLength(row);
        if (len > kGeoTol)
            for (int i = 0; i < 3; ++i) row[i] /= len;
    }
    std::memcpy(frame, x, sizeof x);
    std::memcpy(frame + 3, y, sizeof y);
    std::memcpy(frame + 6, z, sizeof z);
    return 1;
}

void GeoMatApply3(const double m[9], double v[3]) {
    const double r[3] = {m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[3] * v[0] + m[4] * v[1] + m[5] * v[2],
                         m[6] * v[0] + m[7] * v[1] + m[8] * v[2]};
    std::memcpy(v, r, sizeof r);
}

int GeoMatMul(int a, int b, int c, const double* A, const double* B, double* C) {
    if (a * c > kMatrixLimit) return 0;
    double temp[kMatrixLimit];
    for (int i = 0; i < a; ++i)
        for (int k = 0; k < c; ++k) {
            double sum = 0;
            for (int j = 0; j < b; ++j) sum += A[i * b + j] * B[j * c + k];
            temp[i * c + k] = sum;
        }
    std::memcpy(C, temp, sizeof(double) * a * c);
    return 1;
}

int GeoMatTranspose(int rows, int columns, const double* m, double* out) {
    if (rows * columns > kMatrixLimit) return 0;
    double temp[kMatrixLimit];
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) temp[j * rows + i] = m[i * columns + j];
    std::memcpy(out, temp, sizeof(double) * rows * columns);
    return 1;
}

int GeoTransformPoint(const double o[3], const double m[9], const double p[3], double q[3], int order) {
    double v[3] = {p[0], p[1], p[2]};
    if (order) {
        for (int i = 0; i < 3; ++i) v[i] += o[i];
        GeoMatApply3(m, v);
    } else {
        GeoMatApply3(m, v);
        for (int i = 0; i < 3; ++i) v[i] += o[i];
    }
    std::memcpy(q, v, sizeof v);
    return 1;
}

int GeoTransformPoints(int n, const double* source, double* destination, const double m[9]) {
    for (int i = 0; i < n; ++i) {
        double v[3] = {source[3 * i], source[3 * i + 1], source[3 * i + 2]};
        GeoMatApply3(m, v);
        std::memcpy(destination + 3 * i, v, sizeof v);
    }
    return 1;
}

void GeoOcsAxes(double x, double y, double z, double frame[9]) {
    static const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double axis_z[3] = {x, y, z}, axis_x[3], axis_y[3];
    const double len = GeoVecLength(axis_z);
    if (len < kGeoTol) {
        std::memcpy(frame, identity, sizeof identity);
        return;
    }
    if (len < 1 - kGeoTol || len > 1 + kGeoTol)
        for (double& c : axis_z) c /= len;
    static const double world_y[3] = {0, 1, 0}, world_z[3] = {0, 0, 1};
    GeoVecCross(std::fabs(x) < 1.0 / 64 && std::fabs(y) < 1.0 / 64 ? world_y : world_z, axis_z, axis_x);
    const double len_x = GeoVecLength(axis_x);
    if (len_x < kGeoTol) {
        std::memcpy(frame, identity, sizeof identity);
        return;
    }
    for (double& c : axis_x) c /= len_x;
    GeoVecCross(axis_z, axis_x, axis_y);
    const double len_y = GeoVecLength(axis_y);
    if (len_y < kGeoTol) {
        std::memcpy(frame, identity, sizeof identity);
        return;
    }
    for (double& c : axis_y) c /= len_y;
    std::memcpy(frame, axis_x, sizeof axis_x);
    std::memcpy(frame + 3, axis_y, sizeof axis_y);
    std::memcpy(frame + 6, axis_z, sizeof axis_z);
}

int GeoOcsToWcsMatrix(double x, double y, double z, double m[9]) {
    GeoOcsAxes(x, y, z, m);
    return GeoMatTranspose(3, 3, m, m);
}

int GeoFlattenPoints(int n, double* points) {
    if (n < 3) return 0;
    bool flat = true;
    for (int i = 1; i < n && flat; ++i) flat = std::fabs(points[3 * i + 2] - points[2]) < kGeoTol;
    if (flat) return 1;
    double frame[9];
    bool found = false;
    for (int i = 0; i <= n - 3 && !found; ++i) {
        const double* pi = points + 3 * i;
        const double* pn = points + 3 * (i + 1);
        if (GeoPointDistance(pi, pn) < kGeoTol) continue;
        int j = i + 2;
        while (j < n && GeoPointDistance(points + 3 * j, pn) < kGeoTol) ++j;
        if (j == n) continue;
        double a[3], b[3];
        Sub(pn, pi, a);
        Sub(points + 3 * j, pn, b);
        found = GeoFrameFromVectors(a, b, frame) != 0;
    }
    if (!found) return 0;
    for (int i = 0; i < n; ++i) GeoMatApply3(frame, points + 3 * i);
    const double z0 = points[2];
    for (int i = 0; i < n; ++i) points[3 * i + 2] -= z0;
    return 1;
}

int GeoLineLineIntersect(const double p0[3], const double p1[3], const double q0[3], const double q1[3], double* t,
                         double* s, double point[3]) {
    if (GeoPointDistance(p0, p1) == 0 || GeoPointDistance(q0, q1) == 0) return 0;
    double u[3], v[3], w[3];
    Sub(p1, p0, u);
    Sub(q1, q0, v);
    Sub(q0, p0, w);
    if (GeoParallelRatio(u, v) != 0) return GeoPointDistance(q0, p0) < kGeoTol || GeoParallelRatio(u, w) != 0 ? 2 : 3;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(u[i]) <= kGeoTol2) continue;
        for (int j = 0; j < 3; ++j) {
            if (j == i) continue;
            const double d = u[j] * v[i] - u[i] * v[j];
            if (std::fabs(d) <= kGeoTol2) continue;
            const double ss = (w[j] * u[i] - w[i] * u[j]) / d;
            const double tt = (v[i] * ss + w[i]) / u[i];
            *s = ss;
            *t = tt;
            const int m = 3 - i - j;
            if (std::fabs(u[m] * tt - v[m] * ss - w[m]) >= kGeoTol) return 4;
            for (int k = 0; k < 3; ++k) point[k] = p0[k] + tt * u[k];
            return 1;
        }
    }
    return 4;
}

int GeoSegmentFaceIntersect(const double a[3], const double b[3], const double c0[3], const double c1[3],
                            const double c2[3], const double c3[3], double* t, int* code, double point[3]) {
    if (GeoPointDistance(a, b) < kGeoTol || GeoPointDistance(c0, c1) < kGeoTol) return 0;
    const double* third = c2;
    if (GeoPointLineDistance(c2, c0, c1) < kGeoTol) {
        third = c3;
        if (GeoPointLineDistance(c3, c0, c1) < kGeoTol) return 0;
    }
    double flat[15];
    Gather(flat, {c0, c1, third, a, b});
    if (!GeoFlattenPoints(5, flat)) return 0;
    const double za = flat[11], zb = flat[14];
    if (std::fabs(za) < kGeoTol && std::fabs(zb) < kGeoTol) {
        if (GeoPointInQuad(c0, c1, c2, c3, a) == kInside && GeoPointInQuad(c0, c1, c2, c3, b) == kInside)
            *code = kInside;
        return 2;
    }
    if (std::fabs(za - zb) < kGeoTol) return 3;
    *t = za / (za - zb);
    for (int k = 0; k < 3; ++k) point[k] = a[k] + *t * (b[k] - a[k]);
    *code = GeoPointInQuad(c0, c1, c2, c3, point);
    return 1;
}

int GeoPointInQuad(const double c0[3], const double c1[3], const double c2[3], const double c3[3], const double p[3]) {
    for (const double* c : {c0, c1, c2, c3})
        if (GeoPointDistance(c, p) < kGeoTol) return kInside;
    double flat[15];
    Gather(flat, {c0, c1, c2, c3, p});
    GeoFlattenPoints(5, flat);
    for (int i = 0; i < 5; ++i) flat[3 * i + 2] = 0;
    for (int side = 1; side <= 2; ++side) {
        double t = 0, s = 0, point[3];
        if (GeoLineLineIntersect(flat, flat + 12, flat + 3 * side, flat + 3 * (side + 1), &t, &s, point) == 1 &&
            t >= 1 - kGeoTol && s >= -kGeoTol && s <= 1 + kGeoTol)
            return kInside;
    }
    return kOutside;
}

int GeoPointAtAxisOffset(const double p0[3], const double p1[3], int k, double d, double out[3]) {
    const double span = p1[k] - p0[k];
    if (GeoPointDistance(p0, p1) < kGeoTol || std::fabs(span) < kGeoTol2) return 0;
    double r[3];
    for (int i = 0; i < 3; ++i) r[i] = p0[i] + d / span * (p1[i] - p0[i]);
    std::memcpy(out, r, sizeof r);
    return 1;
}

void GeoLerpPoint(const double p0[3], const double p1[3], double t, double out[3]) {
    double r[3];
    for (int i = 0; i < 3; ++i) r[i] = p0[i] + t * (p1[i] - p0[i]);
    std::memcpy(out, r, sizeof r);
}

int GeoPointParamOnSegment(const double p[3], const double a[3], const double b[3], double* t) {
    *t = 0;
    if (GeoPointDistance(a, b) < kGeoTol) return 0;
    if (GeoPointLineDistance(p, a, b) > kGeoTol) return 0;
    if (GeoPointDistance(p, a) < kGeoTol) return 1;
    if (GeoPointDistance(p, b) < kGeoTol) {
        *t = 1;
        return 1;
    }
    *t = GeoPointDistance(a, p) / GeoPointDistance(a, b);
    const double turn = std::fabs(GeoPlanAngle(a, p) - GeoPlanAngle(a, b));
    if (turn >= 0.1 && turn <= 6.183185307179587) *t = -*t;
    return 1;
}
