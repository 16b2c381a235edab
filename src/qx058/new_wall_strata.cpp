// Strata of the walls of a run just drawn, built from the run's segment records.
#include "qx058/new_wall_strata.h"

#include <cmath>
#include <cwchar>

#include "ads.h"
#include "sandwich/composition.h"
#include "sandwich/face_sides.h"
#include "sandwich/layer_boundaries.h"
#include "sandwich/openings.h"
#include "sandwich/outline_closing.h"
#include "sandwich/strata_drawing.h"
#include "sandwich/strata_xdata.h"
#include "sandwich/wall_model.h"
#include "support/coordinates.h"
#include "support/tile_sets.h"
#include "toolkit/hatch_lines.h"
#include "toolkit/plane_math.h"
#include "toolkit/shared_services.h"
#include "walls/segment_record.h"
#include "walls/wall_layers.h"
#include "walls/wall_params.h"

namespace {

constexpr int kBoundaryGrowth = 5;
constexpr std::int32_t kNewWallFlags = WALL_QX_WW | WALL_REF_ANGLE;

// The plan member of the part with the code, and its layer without an external-reference prefix.
bool FindPlanMember(const ads_name part, const wchar_t* code, ads_name ent, wchar_t* layer, std::size_t layer_size) {
    resbuf app{nullptr, RTSTR, {}};
    app.resval.rstring = const_cast<wchar_t*>(L"QX_WW");
    ads_name member;
    for (long i = 0; acedSSName(part, i, member) == RTNORM; ++i) {
        resbuf* data = acdbEntGetX(member, &app);
        const wchar_t* name = L"";
        bool coded = false;
        for (const resbuf* rb = data; rb; rb = rb->rbnext) {
            if (rb->restype == 8) name = rb->resval.rstring;
            if (rb->restype == 1000 && std::wcscmp(rb->resval.rstring, code) == 0) coded = true;
        }
        if (coded) {
            const wchar_t* after = name;
            for (const wchar_t* c = name; *c; ++c) {
                if (*c == L'$' || *c == L'|') after = c + 1;
            }
            std::wcsncpy(layer, after, layer_size - 1);
            layer[layer_size - 1] = L'\0';
            ent[0] = member[0];
            ent[1] = member[1];
        }
        acutRelRb(data);
        if (coded) return true;
    }
    return false;
}

// One face edge: a line from the side's start corner to its end corner, or an arc stored counter-clockwise like the
// host's ARC (start, middle, end) with its centre.
model_edge FaceEdge(const seg_data* s, int side, const ads_name entity, int wall) {
    model_edge e{-1, -1, -1, -1, -1, wall, side == 0 ? SIDE_L : SIDE_P, {entity[0], entity[1]}, -1, -1, -1, -1, -1};
    const double* first = s->corner[side];
    const double* last = s->corner[side + 1];
    if (!(s->flags & SEG_ARC)) {
        e.start = AddPoolPoint(first);
        e.second = AddPoolPoint(last);
        return e;
    }
    const double radius = side == 0 ? s->left_radius : s->right_radius;
    const double a0 = JAngleOf(s->centre, first);
    double a1 = JAngleOf(s->centre, last);
    JUnwrapAngle(s->arc_dir, a0, &a1);
    const double middle_angle = (a0 + a1) / 2;
    const double middle[3] = {s->centre[0] + radius * std::cos(middle_angle),
                              s->centre[1] + radius * std::sin(middle_angle), first[2]};
    e.start = AddPoolPoint(s->arc_dir == -1 ? first : last);
    e.second = AddPoolPoint(middle);
    e.third = AddPoolPoint(s->arc_dir == -1 ? last : first);
    e.centre = AddPoolPoint(s->centre);
    return e;
}

}  // namespace

int AddSegmentToModel(seg_data* s, wall_model* model, std::int16_t mode) {
    double z = 0;
    FlattenSegmentBase(s, &z);
    const double centre_z = s->centre[2];
    s->centre[2] = 0;
    TransSegmentPoints(s, 0);
    ads_name part{0, 0}, left{0, 0}, right{0, 0};
    JGetWholeTileSet(s->group_app, part);
    wchar_t layer[kWallLayerSize] = L"";
    wchar_t unused[kWallLayerSize];
    const bool found = FindPlanMember(part, L"LL1", left, layer, kWallLayerSize) &&
                       FindPlanMember(part, L"PL1", right, unused, kWallLayerSize);
    int answer = -1;
    if (found) {
        // The strata layer: the plan layer's base with "2C" for the solid fill or "2H".
        layer[7] = L'\0';
        std::wcscat(layer, mode == 1 ? L"2C" : L"2H");
        MakeWallLayer(nullptr, -3, layer);
        const int w = model->walls.count;
        model_wall wall{};
        std::wcsncpy(wall.group_app, s->group_app, kWallGroupAppSize - 1);
        std::wcsncpy(wall.layer, layer, kWallLayerNameSize - 1);
        wall.flags = kNewWallFlags;
        wall.straight = s->flags & SEG_ARC ? 0 : 1;
        wall.first_edge = model->edges.count;
        wall.boundaries = {0, 0, kBoundaryGrowth, nullptr};
        const model_edge l = FaceEdge(s, 0, left, w), r = FaceEdge(s, 2, right, w);
        if (ArrayAdd(&model->edges, sizeof l, &l) >= 0 && ArrayAdd(&model->edges, sizeof r, &r) >= 0 &&
            ArrayAdd(&model->walls, sizeof wall, &wall) >= 0)
            answer = 0;
    }
    TransSegmentPoints(s, 1);
    s->centre[2] = centre_z;
    SetSegmentBaseZ(s, z);
    acedSSFree(part);
    return answer;
}

void AddNewSegmentsToModel(wall_model* model, std::int16_t mode) {
    for (int i = 0; i < seg_table.current && i < kSegTableSize; ++i) {
        if (seg_data* s = seg_table.slots[i]) AddSegmentToModel(s, model, mode);
    }
}

int BuildNewWallModel(wall_model* model, std::int16_t mode) {
    AddNewSegmentsToModel(model, mode);
    for (int pass = 0; pass < 2; ++pass) {
        if (SortWallEdges(model) < 0 || LinkEdgeEnds(model) < 0) return -1;
    }
    RestoreTempView();
    if (ChooseWallSides(model, 0) < 0) return -1;
    if (SortWallEdges(model) < 0 || LinkEdgeEnds(model) < 0) return -1;
    return 0;
}

void DrawNewWallStrata(std::int16_t mode) {
    wall_model model;
    InitWallModel(&model);
    InitOpenings();
    SaveTempView();
    HatchSetWarned(1);
    const wall_composition* c = wall_params.composition ? wall_params.composition : CurrentComposition();
    if (BuildNewWallModel(&model, mode) >= 0) {
        HatchSetWarned(0);
        if (ComputeLayerEnds(&model, c, mode) >= 0 &&
            CloseLayerOutlines(&model, c->closing_mode, c->closing_value,
                               c->core_count + c->front_count + c->back_count) >= 0)
            DrawStrata(&model, c, nullptr, mode);
    }
    RestoreTempView();
    FreeOpenings();
    FreeWallModel(&model);
}

void UpdateNewWallStrata() {
    PlaneSetXY();
    RegisterWallApps();
    ResetPointPool();
    wall_composition* c = wall_params.composition ? wall_params.composition : CurrentComposition();
    if (LayerCount(*c) > 0) {
        composition_layer& first = CompositionLayers(*c)[0];
        if (wall_params.solid_fills) {
            // One stratum over the whole thickness, for the time of the call.
            const std::int32_t count = c->layers.count, fixed = first.width_fixed;
            c->layers.count = 1;
            first.width_fixed = 0;
            DrawNewWallStrata(1);
            c->layers.count = count;
            CompositionLayers(*c)[0].width_fixed = fixed;
        } else if (first.fill_kind != FILL_NONE || c->core_count != 1) {
            DrawNewWallStrata(0);
        }
    }
    FreePointPool();
}
