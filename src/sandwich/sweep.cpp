// The composition laid along a border.
#include "sandwich/sweep.h"

#include <cwchar>
#include <utility>

#include "ads.h"
#include "sandwich/bands.h"
#include "sandwich/sandwich_messages.h"
#include "support/messages.h"
#include "support/plan_geometry.h"

namespace {

// Turns a picked border into a wall model, one pseudo-wall with two face edges for each segment.
// SweepComposition gets the border, settles the width and the side directions, and passes them to
// BuildSweepModel, which has a band piece made for each segment and lets AddSweepWall store it.
// Edges hold indexes into the shared point pool, not coordinates. BuildSweepModel resets that pool
// first, so an earlier model's indexes no longer hold after it.
constexpr double kFreeShare = 0.0002;  // what each free layer takes at least

// Points go into the pool at Z 0; the height is kept once, as the wall's elevation.
std::int32_t Pool(const contour_vertex& v) {
    const double p[3] = {v.x, v.y, 0};
    return AddPoolPoint(p);
}

// An arc edge runs from its start over its middle to its third point counter-clockwise; its centre in the pool.
void OrientArc(model_edge* e) {
    const double* s = PoolPoint(e->start);
    const double* m = PoolPoint(e->second);
    const double* t = PoolPoint(e->third);
    const ads_point a{s[0], s[1], 0}, b{m[0], m[1], 0}, c{t[0], t[1], 0};
    ads_point centre;
    double r, a1, a2, a3;
    int turning;
    // Points with no circle through them leave the edge in its given order, with centre still -1.
    if (CircleFrom3Points(a, b, c, centre, r, a1, a2, a3, turning) != 0) return;
    // A fraction above 1 puts the middle point beyond the end of the counter-clockwise run, so the
    // ends are swapped. From 90 to 0 degrees with the middle at 45, the run is 270 and the middle
    // lies at 315, about 1.17.
    if (ArcFraction(a, c, centre, 1, b) > 1) std::swap(e->start, e->third);
    const double p[3] = {centre[0], centre[1], 0};
    e->centre = AddPoolPoint(p);
}

void AddSweepWall(const wchar_t* layer, double elevation, int arc, const contour* piece, wall_model* model) {
    const contour_vertex* v = ContourVertices(*piece);
    // The count before the wall is added is the index it will get, so the edges can refer to it
    // already.
    const int w = model->walls.count;
    model_edge face1{}, face2{};
    for (model_edge* e : {&face1, &face2}) {
        e->link_start = e->link_end = -1;
        e->closure_start = e->closure_end = -1;
        e->rebate_start = e->rebate_end = -1;
        e->wall = w;
        e->centre = -1;
        e->third = -1;
    }
    face1.side = SIDE_L;
    face2.side = SIDE_P;
    if (!arc) {
        face1.start = Pool(v[0]);
        face1.second = Pool(v[1]);
        // Face 2 takes the fourth corner as start and the third as end, which makes it run
        // alongside face 1. Arcs need no such reversal because OrientArc orders both faces.
        face2.start = Pool(v[3]);
        face2.second = Pool(v[2]);
    } else {
        face1.start = Pool(v[0]);
        face1.second = Pool(v[1]);
        face1.third = Pool(v[2]);
        face2.start = Pool(v[3]);
        face2.second = Pool(v[4]);
        face2.third = Pool(v[5]);
        OrientArc(&face1);
        OrientArc(&face2);
    }
    model_wall wall{};
    std::wcsncpy(wall.layer, layer, kWallLayerNameSize - 1);
    wall.elevation = elevation;
    wall.flags = 1;
    wall.straight = arc ? 0 : 1;
    // The wall finds its edges by this index, so it must be read before they are added, and face 1
    // must go in before face 2.
    wall.first_edge = model->edges.count;
    wall.boundaries = {0, 0, 5, nullptr};
    ArrayAdd(&model->edges, sizeof face1, &face1);
    ArrayAdd(&model->edges, sizeof face2, &face2);
    ArrayAdd(&model->walls, sizeof wall, &wall);
}

}  // namespace

// Layers of 0.12 and 0.05 with one free layer give a sum of 0.1702 and a least width of 0.1703. On
// a cancelled prompt width is left unchanged.
int CompositionWidth(const wall_composition* c, double* width) {
    double sum = 0;
    bool all_fixed = true;
    for (int i = 0; i < LayerCount(*c); ++i) {
        const composition_layer& l = CompositionLayers(*c)[i];
        if (l.width_fixed) {
            sum += l.width;
        } else {
            sum += kFreeShare;
            all_fixed = false;
        }
    }
    if (all_fixed) {
        *width = sum;
        return 0;
    }
    const double minimum = sum + 0.0001;
    wchar_t text[128];
    acutSPrintf(text, 128, HGetMessage(2, 3608), minimum);
    acutPrintf(L"\n%ls", text);
    for (;;) {
        // The bits of 7 refuse empty, zero and negative input.
        acedInitGet(7, nullptr);
        double value = 0;
        wchar_t prompt[128];
        std::swprintf(prompt, 128, L"\n%ls: ", HGetMessage(2, 3606));
        if (acedGetDist(nullptr, prompt, &value) != RTNORM) return -1;
        if (value >= minimum) {
            *width = value;
            return 0;
        }
        acutPrintf(L"\n%ls", HGetMessage(2, 3607));
    }
}

int BuildSweepModel(double width, const contour* border, const grow_array* directions, const wchar_t* layer,
                    double elevation, wall_model* model) {
    ResetPointPool();
    const double* d = static_cast<const double*>(directions->data);
    const contour_vertex* v = ContourVertices(*border);
    int k = 0;
    // i counts vertices and k segments. A line followed by an arc has four vertices: i goes 0, 1,
    // 3 while k goes 0, 1, 2.
    for (int i = 0; i + 1 < border->count; ++k) {
        const bool arc = v[i + 1].type == kContourArcMiddle;
        const int j = arc ? i + 2 : i + 1;
        // Each segment uses the directions at both its ends, so n segments need n + 1 of them.
        // When they run out, the walls built so far stand and the answer is 0.
        if (j >= border->count || k + 1 >= directions->count) break;
        contour piece;
        if (BandPiece(border, i, d + 3 * k, d + 3 * (k + 1), width, &piece) != 0) {
            ContourFree(&piece);
            return -1;
        }
        AddSweepWall(layer, elevation, arc, &piece, model);
        ContourFree(&piece);
        i = j;
    }
    return 0;
}

int SweepComposition(const wall_composition* c, wall_model* model) {
    picked_border border{};
    wchar_t layer[kWallLayerNameSize - 1] = L"";
    if (PickBorder(0, 2, &border, layer, kWallLayerNameSize - 2) != 0) return -1;
    double width = 0;
    grow_array directions{0, 0, 10, nullptr};
    int answer = -1;
    if (CompositionWidth(c, &width) == 0 &&
        BandSideDirections(border.elevation, border.closed, &border.path, &directions) == 0) {
        // The drawn entity is erased only once width and directions are known; the build then
        // works from the path already read.
        if (border.erase) acdbEntDel(border.entity);
        answer = BuildSweepModel(width, &border.path, &directions, layer, border.elevation, model);
    }
    ArrayFree(&directions);
    ContourFree(&border.path);
    return answer;
}
