// The generator's geometry library.
#include "generator/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "ads.h"
#include "support/vector_math.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr int kMatrixLimit = 50;  // elements of the temporary the matrix routines work in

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
    VecSub(p, a, ap);
    VecSub(b, a, ab);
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
        VecSub(pn, pi, a);
        VecSub(points + 3 * j, pn, b);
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
    VecSub(p1, p0, u);
    VecSub(q1, q0, v);
    VecSub(q0, p0, w);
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
                            const double c2[3], const double c3[3], double inclination, int mode, double* t, int* code,
                            double point[3]) {
    if (GeoPointDistance(a, b) < kGeoTol || GeoPointDistance(c0, c1) < kGeoTol) return 0;
    const bool inclined = mode == 1;
    // The inclined plane's line is taken at c0's height; the caller's corner stays as it is.
    const double level[3] = {c1[0], c1[1], inclined ? c0[2] : c1[2]};
    double rising[3];
    const double* third = c2;
    if (inclined) {
        if (GeoPointDistance(c0, level) < kGeoTol) return 0;
        GeoSphericalPoint(c0, 1, GeoPlanAngle(c0, c1) - kPi / 2, kPi / 2 - inclination, rising);
        third = rising;
        *code = kNotTested;
    } else if (GeoPointLineDistance(c2, c0, c1) < kGeoTol) {
        third = c3;
        if (GeoPointLineDistance(c3, c0, c1) < kGeoTol) return 0;
    }
    double flat[15];
    Gather(flat, {c0, level, third, a, b});
    if (!GeoFlattenPoints(5, flat)) return 0;
    const double za = flat[11], zb = flat[14];
    if (std::fabs(za) < kGeoTol && std::fabs(zb) < kGeoTol) {
        if (!inclined && GeoPointInQuad(c0, c1, c2, c3, a) == kInside && GeoPointInQuad(c0, c1, c2, c3, b) == kInside)
            *code = kInside;
        return 2;
    }
    if (std::fabs(za - zb) < kGeoTol) return 3;
    *t = za / (za - zb);
    for (int k = 0; k < 3; ++k) point[k] = a[k] + *t * (b[k] - a[k]);
    if (!inclined) *code = GeoPointInQuad(c0, c1, c2, c3, point);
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

int GeoCutAtNewline(wchar_t* line) {
    if (wchar_t* end = std::wcschr(line, L'\n')) *end = L'\0';
    return 1;
}

int GeoMatAdd(int rows, int columns, const double* A, const double* B, double* C) {
    for (int i = 0; i < rows * columns; ++i) C[i] = A[i] + B[i];
    return 1;
}

void GeoAllocError() { std::fputs("\n Memory allocation error", stderr); }

int GeoGrowBuffer(int* count, int number, int* capacity, int initial, int step, std::size_t element_size, void** data) {
    if (*capacity > 0) {
        const int wanted = *count + number;
        if (wanted >= *capacity) {
            const int grown = std::max(*capacity + step, wanted);
            void* block = std::realloc(*data, static_cast<std::size_t>(grown) * element_size);
            if (!block) {
                GeoAllocError();
                return 0;
            }
            *data = block;
            *capacity = grown;
        }
        *count = wanted;
        return 1;
    }
    // The first block holds at least the elements counted in it.
    const int room = std::max(initial, number);
    if (element_size != 0 && room != 0) {
        void* block = std::calloc(static_cast<std::size_t>(room), element_size);
        if (!block) {
            GeoAllocError();
            return 0;
        }
        *data = block;
    }
    *count = number;
    *capacity = room;
    return 1;
}

double GeoDet3(const double m[9]) {
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
}

int GeoSolve3(const double A[9], const double b[3], double x[3], int n) {
    constexpr double kDetTol = kGeoTol * kGeoTol * kGeoTol;
    double mean = 0;
    for (int i = 0; i < 9; ++i) mean += std::fabs(A[i]) / 9;
    const double det = GeoDet3(A);
    if (std::fabs(det) < kDetTol || std::fabs(det) < kDetTol * mean * mean * mean) return 0;
    for (int i = 0; i < std::min(n, 3); ++i) {
        double replaced[9];
        std::memcpy(replaced, A, sizeof replaced);
        for (int row = 0; row < 3; ++row) replaced[3 * row + i] = b[row];
        x[i] = GeoDet3(replaced) / det;
    }
    return 1;
}

double GeoMinOf(std::initializer_list<double> values) { return std::min(values); }
double GeoMaxOf(std::initializer_list<double> values) { return std::max(values); }

double GeoMinIndex(int n, int* index, const double* values) {
    *index = n > 0 ? 0 : -1;
    for (int i = 1; i < n; ++i)
        if (values[i] < values[*index]) *index = i;
    return n > 0 ? values[*index] : 0;
}

int GeoLineAngle2D(const double p0[3], const double p1[3], const double q0[3], const double q1[3], double* angle,
                   double tolerance) {
    auto no_length = [tolerance](const double a[3], const double b[3]) {
        return std::fabs(b[0] - a[0]) < tolerance && std::fabs(b[1] - a[1]) < tolerance;
    };
    if (no_length(p0, p1) || no_length(q0, q1)) return 0;
    *angle = GeoNormalizeAngle(GeoPlanAngle(q0, q1) - GeoPlanAngle(p0, p1));
    return 1;
}

int GeoCountRepeatedPoints(int n, const double* points) {
    auto same = [points](int i, int j) { return std::memcmp(points + 3 * i, points + 3 * j, 3 * sizeof(double)) == 0; };
    int repeated = 0;
    for (int i = 0; i + 1 < n; ++i)
        if (same(i, i + 1)) ++repeated;
    if (n >= 3 && same(n - 1, 0)) ++repeated;
    return repeated;
}

double GeoTriangleArea(const double p0[3], const double p1[3], const double p2[3]) {
    double a[3], b[3], c[3];
    VecSub(p0, p1, a);
    VecSub(p2, p1, b);
    GeoVecCross(a, b, c);
    return GeoVecLength(c) / 2;
}

void GeoSphericalPoint(const double centre[3], double r, double theta, double phi, double out[3]) {
    const double r_plan = r * std::sin(phi);
    const double p[3] = {centre[0] + r_plan * std::cos(theta), centre[1] + r_plan * std::sin(theta),
                         centre[2] + r * std::cos(phi)};
    std::memcpy(out, p, sizeof p);
}

void GeoToSectionCoords(double* x, double* y, double* z, double base_x, double base_y, double angle) {
    const double dx = *x - base_x, dy = *y - base_y, height = *z;
    *x = dx * std::cos(angle) + dy * std::sin(angle);
    *z = dx * std::sin(angle) - dy * std::cos(angle);
    *y = height;
}

double* GeoAddXY(double a[3], const double b[3]) {
    a[0] += b[0];
    a[1] += b[1];
    a[2] = 0;
    return a;
}

int GeoPointNearQuadEdges(const double c0[3], const double c1[3], const double c2[3], const double c3[3],
                          const double p[3], double tolerance) {
    const double* c[4] = {c0, c1, c2, c3};
    for (int i = 0; i < 4; ++i)
        if (GeoPointLineDistance(p, c[i], c[(i + 1) % 4]) < tolerance) return 1;
    return 0;
}

int GeoWrapIndex(int n, int index, int step) {
    const long long sum = static_cast<long long>(index) + step;
    if (n <= 0) return static_cast<int>(sum);
    return static_cast<int>((sum % n + n) % n);
}

int GeoTranslate(const double p[3], double out[3], const double a[3], const double b[3]) {
    if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) return 0;
    for (int i = 0; i < 3; ++i) out[i] = p[i] + (b[i] - a[i]);
    return 1;
}

int GeoInclinedPlane(const double p0[3], const double p1[3], double inclination, double slope[3], double plane[4]) {
    const double d[3] = {p1[0] - p0[0], p1[1] - p0[1], 0};
    if ((p0[0] == p1[0] && p0[1] == p1[1] && p0[2] == p1[2]) ||
        (std::fabs(d[0]) < kGeoTol2 && std::fabs(d[1]) < kGeoTol2))
        return 0;
    static const double origin[3] = {0, 0, 0};
    GeoSphericalPoint(origin, 1, GeoPlanAngle(p0, p1) - kPi / 2, kPi / 2 - inclination, slope);
    GeoVecCross(d, slope, plane);
    plane[3] = -(plane[0] * p0[0] + plane[1] * p0[1] + plane[2] * p0[2]);
    return 1;
}

int GeoInclinedPlaneDistance(const double p0[3], const double p1[3], double inclination, const double p[3],
                             double* distance) {
    double slope[3], plane[4];
    if (!GeoInclinedPlane(p0, p1, inclination, slope, plane)) return 0;
    const double length = GeoVecLength(plane);
    if (length < kGeoTol2) return 0;
    *distance = std::fabs(plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3]) / length;
    return 1;
}

int GeoInclinedPlanesMeet(const double p0[3], const double p1[3], double inclination1, const double p3[3],
                          const double p4[3], double inclination2, double h, double out[3]) {
    double slope1[3], slope2[3], plane1[4], plane2[4];
    if (!GeoInclinedPlane(p0, p1, inclination1, slope1, plane1) ||
        !GeoInclinedPlane(p3, p4, inclination2, slope2, plane2))
        return 0;
    double start[3], direction[3];
    int answer = 1;
    const double ratio = GeoParallelRatio(plane1, plane2);
    if (ratio == 0) {
        double t, s;
        if (GeoLineLineIntersect(p0, p1, p3, p4, &t, &s, start) != 1) return 0;
        GeoVecCross(plane1, plane2, direction);
    } else {
        const double d1 = plane1[3], d2 = plane2[3];
        const bool same = std::fabs(d1) < kGeoTol ? d2 == 0 : std::fabs(d2 / d1 - ratio) <= kGeoTol;
        if (!same) return 2;
        std::memcpy(start, p0, sizeof start);
        std::memcpy(direction, slope2, sizeof direction);
        answer = 3;
    }
    int axis = 2;
    while (axis > 0 && std::fabs(direction[axis]) <= kGeoTol) --axis;
    if (std::fabs(direction[axis]) < kGeoTol2) return 0;
    for (int i = 0; i < 3; ++i) out[i] = start[i] + h / direction[axis] * direction[i];
    return answer;
}

int GeoMatRotateRows(int rows, int columns, int k, const double* source, double* out) {
    if (k < 0 || k >= rows || rows * columns > kMatrixLimit) return -1;
    double temp[kMatrixLimit];
    for (int i = 0; i < rows; ++i)
        std::memcpy(temp + i * columns, source + ((i - k + rows) % rows) * columns, sizeof(double) * columns);
    std::memcpy(out, temp, sizeof(double) * rows * columns);
    return 1;
}

int GeoLineCircleIntersect(const double centre[3], double radius, const double p0[3], const double p1[3],
                           double points[2][3], double params[2]) {
    const double c[3] = {centre[0], centre[1], p0[2]}, q[3] = {p1[0], p1[1], p0[2]};
    if (GeoPointDistance(p0, q) < kGeoTol) return 0;
    const double length = GeoPointDistance(p0, q);
    const double along[3] = {(q[0] - p0[0]) / length, (q[1] - p0[1]) / length, 0};
    const double across[3] = {c[0] - radius * along[1], c[1] + radius * along[0], c[2]};
    double t, s, foot[3];
    if (GeoLineLineIntersect(p0, q, c, across, &t, &s, foot) != 1) return 0;
    if (std::fabs(s) > 1 + kGeoTol) return 0;
    if (std::fabs(s) > 1 - kGeoTol) {
        std::memcpy(points[0], foot, sizeof foot);
        params[0] = t;
        return 1;
    }
    const double half = radius * std::sqrt(1 - s * s);
    for (int i = 0; i < 2; ++i) {
        const double sign = i == 0 ? 1 : -1;
        for (int k = 0; k < 3; ++k) points[i][k] = foot[k] + sign * half * along[k];
        if (!GeoPointParamOnSegment(points[i], p0, q, &params[i])) return 0;
    }
    return 2;
}

int GeoCircleCircleIntersect(const double centre1[3], double radius1, const double centre2[3], double radius2,
                             double points[2][3], double angles[2]) {
    const double c2[3] = {centre2[0], centre2[1], centre1[2]};
    const double d = GeoPointDistance(centre1, c2);
    const double apart = d - (radius1 + radius2), inside = d - std::fabs(radius1 - radius2);
    if (radius1 < kGeoTol || radius2 < kGeoTol || d < kGeoTol || apart > kGeoTol || inside < -kGeoTol) return 0;
    const double towards = GeoPlanAngle(centre1, c2);
    auto on_circle1 = [&](int i, double angle) {
        angles[i] = angle;
        acutPolar(centre1, angle, radius1, points[i]);
    };
    if (inside < kGeoTol) {
        on_circle1(0, radius2 < radius1 ? towards : towards + kPi);
        return 1;
    }
    if (apart > -kGeoTol) {
        on_circle1(0, towards);
        return 1;
    }
    const double cosine = (radius1 * radius1 + d * d - radius2 * radius2) / (2 * radius1 * d);
    if (cosine < -1 || cosine > 1) return 0;
    on_circle1(0, towards + std::acos(cosine));
    on_circle1(1, towards - std::acos(cosine));
    return 2;
}

int GeoTransformPointsInPlace(int n, double* points, const double m[9]) {
    if (n <= 0) return 1;
    const std::unique_ptr<double[]> copy(new (std::nothrow) double[3 * static_cast<std::size_t>(n)]);
    if (!copy) return 0;
    std::memcpy(copy.get(), points, sizeof(double) * 3 * n);
    return GeoTransformPoints(n, copy.get(), points, m);
}
