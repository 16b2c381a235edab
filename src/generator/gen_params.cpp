// The parameter file QX243.INP: one value a line, read by line number.
//
//   0, 1   ignored              9   section line width           14  mode flags
//   2-4    titles 1-3           10  arc step (radians)           15  clip switch
//   5      face linetype        11  spare number                 16  N, then N layer filters
//   6      origin of the model  12  output angle, or "P..."      then M, M section points, K direction points
//   7, 8   its X and Y axes     13  output offset point          and optionally the overlap-pass switch
#include "generator/gen_params.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "generator/gen_messages.h"
#include "generator/generator_state.h"
#include "generator/geometry.h"
#include "generator/text_files.h"
#include "wide_files.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
const wchar_t kParamFile[] = L"QX243.INP";

// One rule for each kind of value the file holds; a value outside its kind's range is bad data.
// Lengths (co-ordinates, offsets, widths) in drawing units: site co-ordinates fit, and products of two stay exact
// far below a millimetre.
constexpr double kLongestLength = 1e10;
// Components of the model frame's axes, which scale the model as they turn it.
constexpr double kLargestScale = 1e6;
// The finest arc step of the file's own (radians): a circle in at most 6284 segments.
constexpr double kFinestArcStep = 0.001;

bool IsLength(double v) { return std::fabs(v) <= kLongestLength; }
bool IsSize(double v) { return IsLength(v) && v >= 0; }
bool IsScale(double v) { return std::fabs(v) <= kLargestScale; }
// Angles in radians: at most one turn either way.
bool IsAngle(double v) { return std::fabs(v) <= 2 * kPi; }
// The arc step, an angle: 0 or less takes the defaults, a step of its own is no finer than kFinestArcStep.
bool IsArcStep(double v) { return IsAngle(v) && (v <= 0 || v >= kFinestArcStep); }

bool ValidMode(std::int32_t mode) {
    const std::int32_t kind = mode & 15;
    return (mode & ~63) == 0 &&
           (kind == MODE_SEGMENTS || kind == MODE_SECTION || kind == MODE_VIEW || kind == MODE_CUT_ONLY);
}

// "Bad data" naming the line (index) that is wrong or missing, counted from 1 as an editor shows it.
int BadLine(std::size_t index) {
    const std::wstring where = std::wstring(kParamFile) + L", line " + std::to_wstring(index + 1);
    GenMessage(MSG_BAD_DATA, where.c_str());
    return 0;
}

}  // namespace

void SetModelFrame(const double x_axis[3], const double y_axis[3], const double origin[3], gen_params& params) {
    double z_axis[3];
    GeoVecCross(x_axis, y_axis, z_axis);
    for (int i = 0; i < 3; ++i) {
        params.model_frame[i] = x_axis[i];
        params.model_frame[3 + i] = y_axis[i];
        params.model_frame[6 + i] = z_axis[i];
        params.negated_origin[i] = -origin[i];
        params.origin[i] = origin[i];
    }
    GeoMatTranspose(3, 3, params.model_frame, params.model_frame_t);
}

int SetViewRotation(bool angle_from_section, const double offset[3], double angle, gen_params& params, int k) {
    const std::vector<gen_point>& sp = params.section_points;
    const int m = static_cast<int>(sp.size());
    double a = 0, x = 0;
    bool found = false;
    for (int j = 0; k > 0 && 2 * j < m && j < k && !found; ++j) {
        const gen_point& p = sp[2 * j];
        const gen_point& d = params.direction_points[j];
        if (GeoPointDistance(p.data(), d.data()) <= gen.tolerance) continue;
        const double t = GeoNormalizeAngle(std::atan2(p[1] - d[1], p[0] - d[0]));
        x = GeoNormalizeAngle(-t);
        a = GeoNormalizeAngle(kPi / 2 - x);
        found = true;
    }
    for (int i = 0; i + 1 < m && !found; i += 2) {
        if (GeoPointDistance(sp[i].data(), sp[i + 1].data()) <= gen.tolerance) continue;
        a = GeoPlanAngle(sp[i].data(), sp[i + 1].data());
        if (kPi / 2 + kGeoTol < a && a < 3 * kPi / 2 + kGeoTol) a = GeoNormalizeAngle(a + kPi);
        x = GeoNormalizeAngle(kPi / 2 - a);
        found = true;
    }
    if (!found) {
        GenMessage(MSG_NO_DIRECTION, L"");
        return 0;
    }
    const double r[9] = {std::sin(x), std::cos(x), 0, 0, 0, 1, std::cos(x), -std::sin(x), 0};
    std::copy(std::begin(r), std::end(r), params.view_rotation);
    for (int i = 0; i < 3; ++i) params.view_offset[i] = -sp[0][i];
    if (params.mode & MODE_PLAN) {
        GeoMatTranspose(3, 3, params.view_rotation, params.output_rotation);
    } else {
        double b = angle_from_section ? a : angle;
        if (kPi / 2 + kGeoTol < b && b < 3 * kPi / 2 + kGeoTol) b = GeoNormalizeAngle(b + kPi);
        const double s[9] = {std::cos(b), -std::sin(b), 0, std::sin(b), std::cos(b), 0, 0, 0, 1};
        std::copy(std::begin(s), std::end(s), params.output_rotation);
    }
    params.output_offset[0] = offset[0];
    params.output_offset[1] = offset[1];
    params.output_offset[2] = 0;
    return 1;
}

void ToViewFrame(const gen_params& params, const double world[3], double view[3]) {
    GeoTransformPoint(params.negated_origin, params.model_frame, world, view, 1);
    GeoTransformPoint(params.view_offset, params.view_rotation, view, view, 1);
}

void PlaceOutputPoint(const gen_params& params, const double view[3], double world[3]) {
    GeoTransformPoint(params.output_offset, params.output_rotation, view, world, 0);
    world[2] = 0;
    GeoTransformPoint(params.origin, params.model_frame_t, world, world, 0);
}

int ReadParamFile(gen_params& params) {
    const std::optional<std::wstring> path = FindInCurrentFolder(kParamFile);
    if (!path || _waccess(path->c_str(), 4) != 0) {
        GenMessage(MSG_CANNOT_OPEN, kParamFile);
        return 0;
    }
    gen.overlap_switch = 1;
    const std::vector<std::wstring> lines = ReadTextLines(*path);
    // Line n as count numbers, each in its kind's range, or as one integer.
    auto reals = [&](std::size_t n, int count, double* out, bool (*in_range)(double)) {
        return n < lines.size() && ParseReals(lines[n], count, out) && std::all_of(out, out + count, in_range);
    };
    auto integer = [&](std::size_t n, std::int32_t* out) { return n < lines.size() && ParseInt(lines[n], out); };
    if (lines.size() < 6) return BadLine(lines.size());
    params.title1 = lines[2];
    params.title2 = lines[3];
    params.title3 = lines[4];
    params.face_linetype = lines[5];
    double origin[3], x_axis[3], y_axis[3], offset[3], angle = 0;
    if (!reals(6, 3, origin, IsLength)) return BadLine(6);
    if (!reals(7, 3, x_axis, IsScale)) return BadLine(7);
    if (!reals(8, 3, y_axis, IsScale)) return BadLine(8);
    if (!reals(9, 1, &params.section_width, IsSize)) return BadLine(9);
    if (!reals(10, 1, &params.arc_step, IsArcStep)) return BadLine(10);
    if (!integer(11, &params.spare)) return BadLine(11);
    const bool angle_from_section = lines.size() > 12 && !lines[12].empty() && lines[12][0] == L'P';
    if (!angle_from_section && !reals(12, 1, &angle, IsAngle)) return BadLine(12);
    if (!reals(13, 3, offset, IsLength)) return BadLine(13);
    if (!integer(14, &params.mode) || !ValidMode(params.mode)) return BadLine(14);
    if (!integer(15, &params.clip)) return BadLine(15);
    std::int32_t n = 0;
    if (!integer(16, &n) || n < 0) return BadLine(16);
    offset[2] = 0;
    std::size_t i = 17;
    params.filters.clear();
    for (std::int32_t f = 0; f < n; ++f, ++i) {
        if (i >= lines.size()) return BadLine(i);
        params.filters.push_back(lines[i]);
    }
    std::int32_t m = 0;
    const bool view = params.mode & MODE_VIEW;
    if (!integer(i, &m) || (view ? m != 1 : m < 2)) return BadLine(i);
    ++i;
    params.section_count = m;
    params.segment_count = view ? 0 : m / 2;
    const std::int32_t kind = params.mode & 15;
    const std::int32_t k = kind == MODE_CUT_ONLY ? 0 : (kind == MODE_SEGMENTS ? m / 2 : 1);
    // The counts are checked against the lines there are before room is made for the points.
    if (static_cast<std::int64_t>(m) + k > static_cast<std::int64_t>(lines.size() - i)) return BadLine(lines.size());
    params.section_points.assign(m, gen_point{});
    params.direction_points.assign(k, gen_point{});
    for (std::int32_t p = 0; p < m + k; ++p, ++i) {
        gen_point& point = p < m ? params.section_points[p] : params.direction_points[p - m];
        if (!reals(i, 3, point.data(), IsLength)) return BadLine(i);
    }
    // The optional last line: the overlap-pass switch.
    if (i < lines.size() && lines[i].find_first_not_of(L" \t") != std::wstring::npos &&
        !integer(i, &gen.overlap_switch))
        return BadLine(i);
    _wremove(path->c_str());

    const gen_point& first = params.section_points.front();
    const gen_point& last = view ? params.direction_points.front() : params.section_points.back();
    gen.tolerance = GeoPointDistance(first.data(), last.data()) * 1e-7;
    if (gen.tolerance == 0) {
        // A closed section line: the extent of its points gives the scale instead.
        double lo[3] = {first[0], first[1], first[2]}, hi[3] = {first[0], first[1], first[2]};
        for (const gen_point& p : params.section_points)
            for (int c = 0; c < 3; ++c) lo[c] = std::min(lo[c], p[c]), hi[c] = std::max(hi[c], p[c]);
        gen.tolerance = GeoPointDistance(lo, hi) * 1e-7;
    }
    SetModelFrame(x_axis, y_axis, origin, params);
    GeoOcsAxes(params.model_frame[6], params.model_frame[7], params.model_frame[8], params.output_basis);
    if (!SetViewRotation(angle_from_section, offset, angle, params, k)) return 0;
    if (view) return 1;
    for (std::vector<gen_point>* points : {&params.section_points, &params.direction_points})
        for (gen_point& p : *points) GeoTransformPoint(params.view_offset, params.view_rotation, p.data(), p.data(), 1);
    return 1;
}
