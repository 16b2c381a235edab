// The parameter file QX243.INP: one value a line, read by line number.
//
//   0, 1   ignored              9   section line width           14  mode flags
//   2-4    titles 1-3           10  arc step (radians)           15  clip switch
//   5      face linetype        11  spare number                 16  N, then N layer filters
//   6      origin of the model  12  output angle, or "P..."      then M, M section points, K direction points
//   7, 8   its X and Y axes     13  output offset point          and optionally the overlap-pass switch
#include "generator/gen_params.h"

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

bool ValidMode(std::int32_t mode) {
    const std::int32_t kind = mode & 15;
    return (mode & ~63) == 0 &&
           (kind == MODE_SEGMENTS || kind == MODE_SECTION || kind == MODE_VIEW || kind == MODE_CUT_ONLY);
}

int BadFile() {
    GenMessage(MSG_BAD_DATA, kParamFile);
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
    std::size_t i = 2;
    auto line = [&](std::size_t n) -> const std::wstring* { return n < lines.size() ? &lines[n] : nullptr; };
    if (!line(16)) return BadFile();
    params.title1 = lines[2];
    params.title2 = lines[3];
    params.title3 = lines[4];
    params.face_linetype = lines[5];
    double origin[3], x_axis[3], y_axis[3], offset[3], angle = 0;
    std::int32_t n = 0;
    if (!ParseReals(lines[6], 3, origin) || !ParseReals(lines[7], 3, x_axis) || !ParseReals(lines[8], 3, y_axis) ||
        !ParseReals(lines[9], 1, &params.section_width) || !ParseReals(lines[10], 1, &params.arc_step) ||
        !ParseInt(lines[11], &params.spare))
        return BadFile();
    const bool angle_from_section = !lines[12].empty() && lines[12][0] == L'P';
    if ((!angle_from_section && !ParseReals(lines[12], 1, &angle)) || !ParseReals(lines[13], 3, offset) ||
        !ParseInt(lines[14], &params.mode) || !ValidMode(params.mode) || !ParseInt(lines[15], &params.clip) ||
        !ParseInt(lines[16], &n) || n < 0)
        return BadFile();
    offset[2] = 0;
    i = 17;
    params.filters.clear();
    for (std::int32_t f = 0; f < n; ++f, ++i) {
        if (!line(i)) return BadFile();
        params.filters.push_back(lines[i]);
    }
    std::int32_t m = 0;
    if (!line(i) || !ParseInt(lines[i], &m)) return BadFile();
    ++i;
    params.section_count = m;
    const bool view = params.mode & MODE_VIEW;
    params.segment_count = view ? 0 : m / 2;
    if (view ? m != 1 : m < 2) return BadFile();
    const std::int32_t kind = params.mode & 15;
    const std::int32_t k = kind == MODE_CUT_ONLY ? 0 : (kind == MODE_SEGMENTS ? m / 2 : 1);
    // The counts are checked against the lines there are before room is made for the points.
    if (static_cast<std::int64_t>(m) + k > static_cast<std::int64_t>(lines.size() - i)) return BadFile();
    params.section_points.assign(m, gen_point{});
    params.direction_points.assign(k, gen_point{});
    for (std::int32_t p = 0; p < m + k; ++p, ++i) {
        gen_point& point = p < m ? params.section_points[p] : params.direction_points[p - m];
        if (!line(i) || !ParseReals(lines[i], 3, point.data())) return BadFile();
    }
    // The optional last line: the overlap-pass switch.
    if (line(i) && lines[i].find_first_not_of(L" \t") != std::wstring::npos && !ParseInt(lines[i], &gen.overlap_switch))
        return BadFile();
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
