// Cutting strata by a border and extending them to a line.
#include "sandwich/strata_edits.h"

#include <cwchar>

#include "ads.h"
#include "sandwich/application_frame.h"
#include "sandwich/arc_strata.h"
#include "sandwich/bands.h"
#include "sandwich/strata_drawing.h"
#include "sandwich/strata_xdata.h"
#include "sandwich/wall_model.h"
#include "support/coordinates.h"
#include "support/help_files.h"
#include "support/messages.h"
#include "support/plan_geometry.h"
#include "toolkit/contour.h"
#include "toolkit/dialog_runner.h"
#include "toolkit/shared_services.h"

namespace {

constexpr double kTol = 0.0001;

// Set when the hatch dialog of a border fill ended with OK.
bool hatch_chosen = false;

struct stratum_fill {
    composition_layer layer;
    int number = 0, flipped = 0, first = -1, closing = -1;
    wchar_t group[kWallGroupAppSize] = L"";
    wchar_t layer_name[kStrataLayerSize] = L"";
    double elevation = 0;
    contour outline{};
};

bool ReadFill(const resbuf* data, stratum_fill* f) {
    DefaultLayer(&f->layer);
    ContourInit(&f->outline);
    return ReadHatchStratum(data, &f->layer, &f->number, &f->flipped, f->group, f->layer_name, &f->elevation,
                            &f->outline, &f->first, &f->closing) == 0;
}

// Cuts one stratum; the others go on whatever happens.
void CutStratum(const ads_name ent, contour* border) {
    resbuf* data = nullptr;
    const int kind = StratumKind(ent, &data);
    if (kind == 2) {
        stratum_fill f;
        if (ReadFill(data, &f)) {
            ContourMarkEdges(&f.outline, f.first, f.closing);
            contour_list out;
            ContourListInit(&out);
            ContourCombine(&f.outline, border, &out);
            acdbEntDel(ent);
            for (int i = 0; i < out.count; ++i)
                FillContourStratum(&f.layer, f.number, f.flipped, &ContourListItems(out)[i], f.group, f.layer_name,
                                   f.elevation);
            ContourListFree(&out);
        }
        ContourFree(&f.outline);
    } else if (kind == 1) {
        stratum_band b;
        if (ReadBand(data, &b)) {
            double points[9];
            const double* p[3] = {b.start, b.kind ? b.middle : b.end, b.end};
            const int n = b.kind ? 3 : 2;
            for (int i = 0; i < n; ++i)
                for (int k = 0; k < 3; ++k) points[3 * i + k] = p[i][k];
            contour_list out;
            ContourListInit(&out);
            if (ContourClipPiece(b.kind ? kPieceArc : kPieceLine, points, border, &out) == 0) {
                acdbEntDel(ent);
                for (int i = 0; i < out.count; ++i)
                    FillPieceStratum(&ContourListItems(out)[i], b.group, b.elevation, b.linetype, b.layer, b.colour,
                                     b.values);
            }
            ContourListFree(&out);
        }
    }
    acutRelRb(data);
}

}  // namespace

int PickHatchSource(hatch_data* settings, int* colour) {
    ads_name ent;
    ads_point at;
    const int status = acedEntSel(HGetMessage(2, 3563), ent, at);
    if (status == RTCAN) return -1;
    if (status != RTNORM) {
        composition_layer layer;
        DefaultLayer(&layer);
        *settings = layer.hatch;
        int id = -1;
        wchar_t path[165];
        const wchar_t* file = FindEnvFile(L"QX058.DCL", L"QXK", path) == 1 ? path : L"QX058.DCL";
        if (ads_load_dialog(file, &id) != RTNORM) return -1;
        DlgStackReset();
        hatch_chosen = false;
        const int ran = RunHatchDialog(id, settings, [](hatch_data*) { hatch_chosen = true; });
        if (ran != 0 || !hatch_chosen) return -1;
        ads_unload_dialog(id);
        *colour = 256;
        return 0;
    }
    resbuf* apps = acutBuildList(RTSTR, L"*", 0);
    resbuf* data = acdbEntGetX(ent, apps);
    acutRelRb(apps);
    const int read = data ? HatchFromEntity(data, settings) : -1;
    *colour = EntColour(data);
    acutRelRb(data);
    return read;
}

int CutStrataByBorder(const ads_name strata, int with_hatch) {
    picked_border border{};
    if (PickBorder(1, 3, &border, nullptr, 0) != 0) return -1;
    if (border.erase) acdbEntDel(border.entity);
    hatch_data settings{};
    int colour = 256;
    if (with_hatch && PickHatchSource(&settings, &colour) != 0) {
        ContourFree(&border.path);
        return -1;
    }
    acedPrompt(HGetMessage(2, 3603));
    ContourMarkEdges(&border.path, -1, -1);
    ads_name ent;
    wchar_t group[kWallGroupAppSize] = L"", layer[kStrataLayerSize] = L"";
    double elevation = 0;
    for (long i = 0; acedSSName(strata, i, ent) == RTNORM; ++i) {
        // The border's own fill goes where the last stratum was: its group, layer and elevation.
        resbuf* apps = acutBuildList(RTSTR, L"*", 0);
        resbuf* all = acdbEntGetX(ent, apps);
        acutRelRb(apps);
        if (all) {
            XdGroupApp(all, group, kWallGroupAppSize);
            EntLayer(all, layer, kStrataLayerSize);
            elevation = EntElevation(all);
        }
        acutRelRb(all);
        CutStratum(ent, &border.path);
    }
    if (with_hatch) {
        composition_layer fill;
        DefaultLayer(&fill);
        fill.fill_kind = FILL_HATCH;
        fill.fill_colour = colour;
        fill.hatch = settings;
        // The border closed as a strip of its own, without boundary edges.
        if (border.path.count > 1) {
            const contour_vertex& first = ContourVertices(border.path)[0];
            const contour_vertex& last = ContourVertices(border.path)[border.path.count - 1];
            if (first.x == last.x && first.y == last.y) --border.path.count;
        }
        FillContourStratum(&fill, -1, 0, &border.path, group, layer, elevation);
    }
    ContourFree(&border.path);
    return 0;
}

int SelectWallStrata(int with_hatch) {
    for (;;) {
        ads_name chosen{0, 0};
        acedPrompt(HGetMessage(2, 3573));
        if (acedSSGet(nullptr, nullptr, nullptr, nullptr, chosen) != RTNORM) return -1;
        acedPrompt(HGetMessage(2, 3603));
        ads_name strata{0, 0};
        long n = 0;
        if (SelectGroupStrata(chosen, strata, 1) == 0) acedSSLength(strata, &n);
        acedSSFree(chosen);
        if (n > 0) {
            const int cut = CutStrataByBorder(strata, with_hatch);
            acedSSFree(strata);
            return cut;
        }
        if (strata[0] || strata[1]) acedSSFree(strata);
    }
}

int ExtendSegmentToLine(double* start, double* end, const double* p1, const double* p2) {
    const ads_point s{start[0], start[1], 0}, e{end[0], end[1], 0}, a{p1[0], p1[1], 0}, b{p2[0], p2[1], 0};
    ads_point x;
    double t = 0, u = 0;
    if (LineInters2D(s, e, a, b, x, t, u) != 3) return -1;
    if (t > 1 + kTol) {
        end[0] = x[0];
        end[1] = x[1];
        return 0;
    }
    if (t < -kTol) {
        start[0] = x[0];
        start[1] = x[1];
        return 0;
    }
    return -1;
}

int ExtendContourToLine(grow_array* outline, int a, int b, const double* p1, const double* p2) {
    const int n = outline->count;
    contour_vertex* v = ContourVertices(*outline);
    if (n < 4 || a < 0 || b < 0 || a + 1 >= n || b >= n) return -1;
    const ads_point l1{p1[0], p1[1], 0}, l2{p2[0], p2[1], 0};
    const ads_point a0{v[a].x, v[a].y, 0}, a1{v[a + 1].x, v[a + 1].y, 0};
    const int bn = (b + 1) % n;
    const ads_point b0{v[bn].x, v[bn].y, 0}, b1{v[b].x, v[b].y, 0};
    ads_point xa, xb;
    double ta = 0, tb = 0, u = 0;
    if (LineInters2D(a0, a1, l1, l2, xa, ta, u) != 3 || LineInters2D(b0, b1, l1, l2, xb, tb, u) != 3) return -1;
    if (ta > 1 + kTol && tb > 1) {
        // The strip ends on the line: a + 1 and b take the crossings, the vertices between them go.
        v[a + 1].x = xa[0], v[a + 1].y = xa[1];
        v[b].x = xb[0], v[b].y = xb[1];
        for (int k = b - 1; k >= a + 2; --k) ArrayDelete(outline, sizeof(contour_vertex), k);
        return 0;
    }
    if (ta < -kTol && tb < -kTol) {
        v[a].x = xa[0], v[a].y = xa[1];
        v[bn].x = xb[0], v[bn].y = xb[1];
        for (int k = a - 1; k >= 1; --k) ArrayDelete(outline, sizeof(contour_vertex), k);
        return 0;
    }
    return -1;
}

int ExtendStrataToLine(const ads_name strata) {
    ads_point u1, u2, w1, w2;
    if (acedGetPoint(nullptr, HGetMessage(2, 3577), u1) != RTNORM) return -1;
    if (acedGetPoint(u1, HGetMessage(2, 3578), u2) != RTNORM) return -1;
    UcsToWcs(u1, w1);
    UcsToWcs(u2, w2);
    acedPrompt(HGetMessage(2, 3603));
    ads_name ent;
    for (long i = 0; acedSSName(strata, i, ent) == RTNORM; ++i) {
        resbuf* data = nullptr;
        const int kind = StratumKind(ent, &data);
        if (kind == 2) {
            stratum_fill f;
            if (ReadFill(data, &f)) {
                int a = -1, b = -1;
                ContourMarkEdges(&f.outline, f.first, f.closing);
                ContourRotateToMark(&f.outline, &a, &b);
                const bool arc =
                    a >= 0 && a + 1 < f.outline.count && ContourVertices(f.outline)[a + 1].type == kContourArcMiddle;
                if (arc) {
                    ExtendArcFillToLine(w1, w2, ent, &f.layer, f.number, f.flipped, f.group, f.layer_name, f.elevation,
                                        &f.outline);
                } else if (a >= 0 && b >= 0 && ExtendContourToLine(&f.outline, a, b, w1, w2) == 0) {
                    acdbEntDel(ent);
                    FillContourStratum(&f.layer, f.number, f.flipped, &f.outline, f.group, f.layer_name, f.elevation);
                }
            }
            ContourFree(&f.outline);
        } else if (kind == 1) {
            stratum_band b;
            if (!ReadBand(data, &b)) {
            } else if (b.kind == 1) {
                ExtendArcBandToLine(w1, w2, ent, b.start, b.middle, b.end, b.values, b.colour, b.linetype, b.layer,
                                    b.group, b.elevation);
            } else if (ExtendSegmentToLine(b.start, b.end, w1, w2) == 0) {
                acdbEntDel(ent);
                FillBandStratum(0, b.start, nullptr, b.end, b.group, b.elevation, b.linetype, b.layer, b.colour,
                                b.values);
            }
        }
        acutRelRb(data);
    }
    return 0;
}
