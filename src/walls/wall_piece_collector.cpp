// The wall piece collector and the outline extremes.
#include "walls/wall_piece_collector.h"

#include <cmath>
#include <cwchar>
#include <vector>

#include "ads.h"
#include "support/result_buffers.h"
#include "walls/wall_points.h"

namespace {

constexpr double kTolerance = 0.0001;

struct point3 {
    double v[3];
};

// Left lines, right lines, left faces, right faces.
std::vector<point3> pieces[4];

const wchar_t* CodeOf(const resbuf* data) {
    bool in_ww = false;
    for (const resbuf* rb = data; rb; rb = rb->rbnext) {
        if (rb->restype == 1001) in_ww = rb->resval.rstring && std::wcscmp(rb->resval.rstring, L"QX_WW") == 0;
        if (in_ww && rb->restype == 1000) return rb->resval.rstring;
    }
    return L"";
}

void AddPoints(const resbuf* data, int array, int last_code) {
    for (const resbuf* rb = data; rb; rb = rb->rbnext) {
        if (rb->restype >= 10 && rb->restype <= last_code)
            pieces[array].push_back({{rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2]}});
    }
}

// The extremes of one array along the axis: the first point starts both, strictly smaller or larger ones replace.
void LineExtremes(const std::vector<point3>& a, int axis, ads_point low, ads_point high) {
    CopyPoint(a[0].v, low);
    CopyPoint(a[0].v, high);
    for (const point3& p : a) {
        if (p.v[axis] < low[axis]) CopyPoint(p.v, low);
        if (p.v[axis] > high[axis]) CopyPoint(p.v, high);
    }
}

// The lowest and highest face points at each end: a point beyond an end by more than the tolerance starts that
// end again, one within it competes by z.
void FaceExtremes(const std::vector<point3>& a, int axis, ads_point* out) {
    for (int k = 0; k < 4; ++k) CopyPoint(a[0].v, out[k]);
    for (const point3& p : a) {
        for (const int end : {0, 2}) {
            ads_point* lowest = &out[end];
            ads_point* highest = &out[end + 1];
            const double beyond = end == 0 ? (*lowest)[axis] - p.v[axis] : p.v[axis] - (*lowest)[axis];
            if (beyond > kTolerance) {
                CopyPoint(p.v, *lowest);
                CopyPoint(p.v, *highest);
            } else if (std::fabs(beyond) <= kTolerance) {
                if (p.v[2] < (*lowest)[2]) {
                    CopyPoint(p.v, *lowest);
                } else if (p.v[2] > (*highest)[2]) {
                    CopyPoint(p.v, *highest);
                }
            }
        }
    }
}

}  // namespace

void ResetWallPieces() {
    for (auto& a : pieces) {
        a.clear();
        a.shrink_to_fit();
    }
}

void CollectLinePiece(const resbuf* data) {
    const wchar_t* code = CodeOf(data);
    if (std::wcscmp(code, L"LL1") == 0) AddPoints(data, 0, 11);
    if (std::wcscmp(code, L"PL1") == 0) AddPoints(data, 1, 11);
}

void CollectFacePiece(const resbuf* data) {
    const wchar_t* code = CodeOf(data);
    if (std::wcscmp(code, L"LP1") == 0 || std::wcscmp(code, L"LP2") == 0) AddPoints(data, 2, 13);
    if (std::wcscmp(code, L"PP1") == 0 || std::wcscmp(code, L"PP2") == 0) AddPoints(data, 3, 13);
}

int CollectWallPieces(const ads_name ss) {
    long n = 0;
    if (acedSSLength(ss, &n) != RTNORM) return -1;
    resbuf app{nullptr, RTSTR, {}};
    app.resval.rstring = const_cast<wchar_t*>(L"QX_WW");
    for (long i = 0; i < n; ++i) {
        ads_name ent;
        if (acedSSName(ss, i, ent) != RTNORM) return -1;
        resbuf* data = acdbEntGetX(ent, &app);
        if (!data) return -1;
        const int type = adsx_enttype(data);
        if (type == 1) CollectLinePiece(data);
        if (type == 2) CollectFacePiece(data);
        acutRelRb(data);
    }
    return 0;
}

int FindWallPieceExtremes(wall_extremes* out, int* has_faces) {
    SetPoint(out->p[12], 0, 0, 0);
    const bool lines[2] = {!pieces[0].empty(), !pieces[1].empty()};
    const bool faces[2] = {!pieces[2].empty(), !pieces[3].empty()};
    if ((!lines[0] && !faces[0] && !lines[1] && !faces[1]) || faces[0] != faces[1] || lines[0] != lines[1]) return -1;
    *has_faces = faces[0] && faces[1];
    int axis = 0;
    if (lines[0]) {
        const auto& a = pieces[0];
        const double dx = a.size() > 1 ? a[1].v[0] - a[0].v[0] : 0, dy = a.size() > 1 ? a[1].v[1] - a[0].v[1] : 0;
        axis = std::fabs(dy) > std::fabs(dx) ? 1 : 0;
    } else {
        const auto& a = pieces[2];
        double dx = 0, dy = 0;
        bool have_x = false, have_y = false;
        for (const point3& p : a) {
            if (!have_y && std::fabs(p.v[1] - a[0].v[1]) >= kTolerance) dy = p.v[1] - a[0].v[1], have_y = true;
            if (!have_x && std::fabs(p.v[0] - a[0].v[0]) >= kTolerance) dx = p.v[0] - a[0].v[0], have_x = true;
        }
        axis = std::fabs(dy) > std::fabs(dx) ? 1 : 0;
    }
    if (lines[0]) {
        LineExtremes(pieces[0], axis, out->p[0], out->p[1]);
        LineExtremes(pieces[1], axis, out->p[2], out->p[3]);
    }
    if (*has_faces) {
        ads_point side[4];
        FaceExtremes(pieces[2], axis, side);
        for (int k = 0; k < 4; ++k) CopyPoint(side[k], out->p[4 + k]);
        FaceExtremes(pieces[3], axis, side);
        for (int k = 0; k < 4; ++k) CopyPoint(side[k], out->p[8 + k]);
    } else {
        for (int k = 0; k < 4; ++k) {
            CopyPoint(out->p[k], out->p[4 + 2 * k]);
            CopyPoint(out->p[k], out->p[5 + 2 * k]);
        }
    }
    if (!lines[0]) {
        for (int k = 0; k < 4; ++k) CopyPoint(out->p[4 + 2 * k], out->p[k]);
    }
    return 0;
}
