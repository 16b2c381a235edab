// Wall segments drawn into a fresh drawing: a layer manager stand-in that answers the current base and counts the
// layers it is asked to make, records of a straight and an arc segment, and a summary of the drawing.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <numbers>
#include <string>
#include <vector>

#include "walls/draw_segment.h"
#include "walls/segment_record.h"
#include "walls/wall_layers.h"
#include "walls/wall_params.h"
#include "walls_fixture.h"

namespace wallstest {

struct LayerManagerLayers {
    std::wstring current_base = L"TKWAL01";
    bool base_fails = false;
    std::vector<std::wstring> made;  // every QC008E call's layer name, in order
};
inline LayerManagerLayers layers;

inline int QC_GETVAR_CLAYER() {
    if (layers.base_fails) return qx::kFunctionError;
    acedRetStr(layers.current_base.c_str());
    return qx::kFunctionResult;
}

inline int QC008E() {
    const resbuf* args = acedGetArgs();
    layers.made.push_back(args && args->restype == RTSTR ? args->resval.rstring : L"?");
    acedRetT();
    return qx::kFunctionResult;
}

inline int QC_COLOR_DAR() {
    const resbuf* args = acedGetArgs();
    const std::wstring code = args && args->restype == RTSTR ? args->resval.rstring : L"";
    acedRetInt(code == L"2S" ? 7 : code == L"2U" ? 3 : code == L"2O" ? 5 : 0);
    return qx::kFunctionResult;
}

struct SegmentTest : WallsTest {
    std::vector<seg_data*> segments;

    void SetUp() override {
        WallsTest::SetUp();
        layers = LayerManagerLayers{};
        qx::define_host_function(L"QC_GETVAR_CLAYER", QC_GETVAR_CLAYER);
        qx::define_host_function(L"QC008E", QC008E);
        qx::define_host_function(L"QC_COLOR_DAR", QC_COLOR_DAR);
        std::wcscpy(wall_params.type_code, L"00");
        std::wcscpy(wall_params.element_name, L"obvodova");
        std::wcscpy(wall_params.axis_element_name, L"oblouk");
        wall_params.wall_mode = -1;
        wall_params.thickness = 0.3;
        wall_params.height = 2.5;
        wall_params.cut_height = 1.2;
    }
    void TearDown() override {
        for (seg_data*& s : segments) FreeSegment(&s);
        for (auto& slot : seg_table.slots) slot = nullptr;
    }

    seg_data* NewSegment() {
        auto* s = static_cast<seg_data*>(std::calloc(1, sizeof(seg_data)));
        segments.push_back(s);
        InitSegmentRecord(s, 0);
        return s;
    }
    static void Set(ads_point p, double x, double y, double z = 0) { p[0] = x, p[1] = y, p[2] = z; }

    // A straight wall from a to b, the thickness centred on the line.
    seg_data* Straight(double ax, double ay, double bx, double by) {
        seg_data* s = NewSegment();
        Set(s->start, ax, ay, s->base);
        Set(s->end, bx, by, s->base);
        s->direction = std::atan2(by - ay, bx - ax);
        const double h = s->thickness / 2, nx = -std::sin(s->direction) * h, ny = std::cos(s->direction) * h;
        Set(s->corner[0], ax + nx, ay + ny, s->base);
        Set(s->corner[1], bx + nx, by + ny, s->base);
        Set(s->corner[2], ax - nx, ay - ny, s->base);
        Set(s->corner[3], bx - nx, by - ny, s->base);
        SetSegmentTopPoints(s, -1);
        return s;
    }

    // A counter-clockwise arc wall about the origin from angle a to b (radians) of the given radius, in n facets.
    seg_data* Arc(double radius, double a, double b, int n) {
        seg_data* s = NewSegment();
        s->flags |= SEG_ARC;
        s->arc_dir = -1;
        const double h = s->thickness / 2;
        s->left_radius = radius - h;
        s->right_radius = radius + h;
        Set(s->centre, 0, 0, s->base);
        auto on = [&](ads_point p, double r, double t) { Set(p, r * std::cos(t), r * std::sin(t), s->base); };
        on(s->start, radius, a);
        on(s->end, radius, b);
        s->direction = b + std::numbers::pi / 2;
        on(s->corner[0], s->left_radius, a);
        on(s->corner[1], s->left_radius, b);
        on(s->corner[2], s->right_radius, a);
        on(s->corner[3], s->right_radius, b);
        SetSegmentTopPoints(s, -1);
        s->facet_count = static_cast<std::int16_t>(n);
        for (int i = 0; i < n; ++i) {
            s->facets[i] = static_cast<ads_point*>(std::calloc(kFacetPoints, sizeof(ads_point)));
            const double t0 = a + (b - a) * i / n, t1 = a + (b - a) * (i + 1) / n;
            on(s->facets[i][0], s->left_radius, t0);
            on(s->facets[i][1], s->left_radius, t1);
            on(s->facets[i][2], s->right_radius, t0);
            on(s->facets[i][3], s->right_radius, t1);
            SetSegmentTopPoints(s, static_cast<std::int16_t>(i));
        }
        return s;
    }

    static std::wstring Num(double v) {
        wchar_t text[32];
        std::swprintf(text, 32, L"%.3f", std::abs(v) < 0.0005 ? 0.0 : v);
        return text;
    }
    static std::wstring Point(const resbuf* rb) {
        return L"(" + Num(rb->resval.rpoint[0]) + L"," + Num(rb->resval.rpoint[1]) + L"," + Num(rb->resval.rpoint[2]) +
               L")";
    }

    // One line per main entity: kind, layer, xdata as app:value in order (the segment's group shown as "$G"), and,
    // with geometry, the points, radius and angles rounded to 3 decimals; a POLYLINE lists its vertices. Sorted.
    std::vector<std::wstring> Summary(bool geometry, const seg_data* s) const {
        std::vector<std::wstring> lines;
        ads_name ent;
        bool more = acdbEntNext(nullptr, ent) == RTNORM;
        while (more) {
            std::wstring line = Describe(ent, geometry, s);
            std::wstring kind = line.substr(0, line.find(L' '));
            if (kind == L"POLYLINE") {
                ads_name sub{ent[0], ent[1]};
                while (acdbEntNext(sub, sub) == RTNORM) {
                    resbuf* data = acdbEntGet(sub);
                    std::wstring type;
                    for (resbuf* rb = data; rb; rb = rb->rbnext) {
                        if (rb->restype == 0) type = rb->resval.rstring;
                        if (rb->restype == 10 && geometry) line += L" " + Point(rb);
                    }
                    acutRelRb(data);
                    if (type == L"SEQEND") break;
                    if (!geometry) line += L" v";
                }
                ent[0] = sub[0], ent[1] = sub[1];
            }
            lines.push_back(line);
            more = acdbEntNext(ent, ent) == RTNORM;
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    static std::wstring Describe(const ads_name ent, bool geometry, const seg_data* s) {
        resbuf all{nullptr, RTSTR, {}};
        all.resval.rstring = const_cast<wchar_t*>(L"*");
        resbuf* data = acdbEntGetX(ent, &all);
        std::wstring kind, layer, xdata, points, app;
        for (resbuf* rb = data; rb; rb = rb->rbnext) {
            if (rb->restype == 0) kind = rb->resval.rstring;
            if (rb->restype == 8) layer = rb->resval.rstring;
            if (rb->restype == 1001) {
                app = rb->resval.rstring;
                if (s && app == s->group_app) app = L"$G";
            }
            if (rb->restype == 1000) xdata += L" " + app + L":" + rb->resval.rstring;
            if (!geometry || kind == L"POLYLINE") continue;
            if (rb->restype >= 10 && rb->restype <= 13) points += L" " + Point(rb);
            if (rb->restype == 40 || rb->restype == 50 || rb->restype == 51) points += L" " + Num(rb->resval.rreal);
            if (rb->restype == 70 && kind == L"3DFACE") points += L" e" + std::to_wstring(rb->resval.rint);
        }
        acutRelRb(data);
        return kind + L" " + layer + xdata + points;
    }
};

}  // namespace wallstest
