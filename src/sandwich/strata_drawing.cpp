// Strata of the runs of a closed model, made through the entity queue, and the toolbox's single-stratum redrawers.
#include "sandwich/strata_drawing.h"

#include <cmath>
#include <cwchar>
#include <numbers>
#include <utility>
#include <vector>

#include "ads.h"
#include "sandwich/entity_queue.h"
#include "sandwich/openings.h"
#include "sandwich/outline_cleanup.h"
#include "sandwich/solid_fills.h"
#include "sandwich/strata_fills.h"
#include "support/err.h"
#include "support/messages.h"
#include "support/plan_geometry.h"
#include "support/wall_pieces.h"
#include "toolkit/layer_manager_client.h"
#include "toolkit/plane_math.h"

namespace {

constexpr double kTolerance = 0.0001;

// The run being drawn: its strata layer and elevation, used by every entity of the run.
wchar_t run_layer[kWallLayerNameSize];
double run_elevation = 0;
// The closure records of each wall whose closing lines start there, in the order of the closures array (built by
// DrawStrata for the walls of one drawing pass).
std::vector<std::vector<int>> records_of_wall;

// A boundary line's style: linetype and colour.
struct line_style {
    wchar_t linetype[kLinetypeNameSize];
    std::int16_t colour;
};

line_style StyleOf(const composition_layer& layer) {
    line_style s{};
    std::wcsncpy(s.linetype, layer.linetype, kLinetypeNameSize - 1);
    s.colour = static_cast<std::int16_t>(layer.line_colour);
    return s;
}

line_style DefaultStyle() {
    line_style s{};
    std::wcscpy(s.linetype, L"CONTINUOUS");
    s.colour = 256;
    return s;
}

void Tell(short n) {
    adsx_print_text(L"\n");
    adsx_print_text(HGetMessage(2, n));
}

const closure_point& Record(const wall_model* model, int i) { return Closures(*model)[i]; }
const double* PointOf(const wall_model* model, int i) { return PoolPoint(Record(model, i).point); }
bool IsLast(const wall_model* model, int i) { return Record(model, i).flags & CLOSURE_LAST; }

// The first record after i whose boundary differs from i's, or that ends the closure; -1 when i ends it.
int NextGroup(const wall_model* model, int i) {
    if (IsLast(model, i)) return -1;
    for (int k = i + 1; k < model->closures.count; ++k) {
        if (Record(model, k).boundary != Record(model, i).boundary || IsLast(model, k)) return k;
    }
    return -1;
}

// The next record after i on a boundary or ending the closure; -1 when i ends it.
int NextOnBoundary(const wall_model* model, int i) {
    if (IsLast(model, i)) return -1;
    for (int k = i + 1; k < model->closures.count; ++k) {
        if (Record(model, k).flags & (CLOSURE_ON_BOUNDARY | CLOSURE_LAST)) return k;
    }
    return -1;
}

// 1 when the segments a-b and c-d cross within their lengths.
bool Crossing(const double* a, const double* b, const double* c, const double* d) {
    ads_point at;
    double t = 0, u = 0;
    return LineInters2D(a, b, c, d, at, t, u) == 3 && t >= -kTolerance && t <= 1 + kTolerance && u >= -kTolerance &&
           u <= 1 + kTolerance;
}

// The middle of the counter-clockwise arc about the centre from a to b, at a's radius.
void CcwMiddle(const double* centre, const double* a, const double* b, double* out) {
    const double r = PlaneDistance(a, centre);
    const double t0 = std::atan2(a[1] - centre[1], a[0] - centre[0]);
    double t1 = std::atan2(b[1] - centre[1], b[0] - centre[0]);
    while (t1 <= t0) t1 += 2 * std::numbers::pi;
    const double t = (t0 + t1) / 2;
    out[0] = centre[0] + r * std::cos(t);
    out[1] = centre[1] + r * std::sin(t);
    out[2] = 0;
}

void AddVertex(contour* c, const double* p, bool middle) {
    ContourAddVertex(c, p[0], p[1], 0, middle ? kContourArcMiddle : kContourVertex);
}

// Queues a line (two vertices) or an arc (three: start, middle, end) of the run with the record, cut by the doors.
void QueuePiece(const contour& piece, line_style style, const boundary_record& values) {
    contour_list pieces;
    ContourListInit(&pieces);
    SubtractDoorsFromPiece(&piece, run_layer, &pieces);
    for (int i = 0; i < pieces.count; ++i) {
        const contour& p = ContourListItems(pieces)[i];
        const contour_vertex* v = ContourVertices(p);
        const ads_point a{v[0].x, v[0].y, 0};
        if (p.count == 2) {
            const ads_point b{v[1].x, v[1].y, 0};
            EntQueueLine(a, b, run_elevation, style.linetype, run_layer, style.colour, BoundaryXdata(values));
        } else if (p.count == 3) {
            const ads_point m{v[1].x, v[1].y, 0}, b{v[2].x, v[2].y, 0};
            EntQueueArc(a, b, m, run_elevation, style.linetype, kLinetypeNameSize, run_layer, style.colour,
                        BoundaryXdata(values));
        }
    }
    ContourListFree(&pieces);
}

// A line from a to b, or the arc through middle.
void QueueLine(const double* a, const double* middle, const double* b, line_style style,
               const boundary_record& values) {
    contour piece;
    ContourInit(&piece);
    AddVertex(&piece, a, false);
    if (middle) AddVertex(&piece, middle, false);
    AddVertex(&piece, b, false);
    QueuePiece(piece, style, values);
    ContourFree(&piece);
}

struct RunContext {
    wall_model* model;
    const wall_composition* c;
    int flipped;
    int redraw;
    const double* centre;  // null for a straight wall
    const wchar_t* group_app;
};

bool LayerStrip(const RunContext& run, int i, int a, int a2, int b, int b2) {
    const composition_layer& layer = CompositionLayers(*run.c)[i];
    if (layer.fill_kind == FILL_NONE && !run.redraw) return true;
    if (Crossing(PointOf(run.model, a), PointOf(run.model, a2), PointOf(run.model, b), PointOf(run.model, b2)))
        return false;
    contour strip;
    ContourInit(&strip);
    for (int k = a; k <= a2; ++k)
        AddVertex(&strip, PointOf(run.model, k), Record(run.model, k).flags & CLOSURE_ARC_MIDDLE);
    int first = a2 - a;
    double middle[3];
    if (run.centre) {
        CcwMiddle(run.centre, PointOf(run.model, a2), PointOf(run.model, b2), middle);
        AddVertex(&strip, middle, true);
    }
    for (int k = b2; k >= b; --k)
        AddVertex(&strip, PointOf(run.model, k), Record(run.model, k).flags & CLOSURE_ARC_MIDDLE);
    int last = strip.count - 1;
    if (run.centre) {
        CcwMiddle(run.centre, PointOf(run.model, a), PointOf(run.model, b), middle);
        AddVertex(&strip, middle, true);
    }
    ContourCleanUp(&strip, &first, &last);
    contour_list strips;
    ContourListInit(&strips);
    SubtractDoorsFromContour(&strip, run_layer, &strips);
    ContourFree(&strip);
    int status = 0;
    if (run.redraw) {
        const double origin[3] = {0, 0, 0};
        SolidFillContours(&strips, run_layer, run.group_app, run.centre == nullptr, run.centre ? run.centre : origin);
    } else {
        status = FillStrips(layer.fill_kind, &layer, i, run.flipped, &strips, run_elevation, run_layer,
                            run.centre == nullptr, run.centre);
    }
    ContourListFree(&strips);
    return status == 0;
}

bool BoundaryLines(const RunContext& run, int a, int b) {
    const wall_composition& c = *run.c;
    const int front = c.front_count, core = c.core_count, count = LayerCount(c);
    for (int i = 0;; ++i) {
        if (i != front && i != front + core) {
            const composition_layer* before = i > 0 && i - 1 < count ? &CompositionLayers(c)[i - 1] : nullptr;
            const composition_layer* after = i < count ? &CompositionLayers(c)[i] : nullptr;
            const composition_layer* styled = i < front ? after : before;
            const line_style style = styled ? StyleOf(*styled) : DefaultStyle();
            const boundary_record values{i,
                                         i < front          ? 0
                                         : i < front + core ? 1
                                                            : 2,
                                         before ? before->width_fixed : 1,
                                         before ? before->width : 0.0,
                                         after ? after->width_fixed : 1,
                                         after ? after->width : 0.0,
                                         run.flipped ? 1 : 0};
            double middle[3];
            if (run.centre) CcwMiddle(run.centre, PointOf(run.model, a), PointOf(run.model, b), middle);
            QueueLine(PointOf(run.model, a), run.centre ? middle : nullptr, PointOf(run.model, b), style, values);
        }
        if (IsLast(run.model, a) || IsLast(run.model, b)) return true;
        const int a2 = NextOnBoundary(run.model, a), b2 = NextOnBoundary(run.model, b);
        if (a2 < 0 || b2 < 0) return true;
        const double *pa = PointOf(run.model, a), *pb = PointOf(run.model, b);
        const double *qa = PointOf(run.model, a2), *qb = PointOf(run.model, b2);
        if (Crossing(pa, qa, pb, qb) || (!run.centre && Crossing(pa, pb, qa, qb))) return false;
        a = a2;
        b = b2;
    }
}

void ClosingLines(const RunContext& run, int w) {
    const wall_composition& c = *run.c;
    const int count = LayerCount(c);
    const composition_layer* layers = CompositionLayers(c);
    line_style closing = DefaultStyle(), front = DefaultStyle(), back = DefaultStyle();
    const int mode = c.closing_mode;
    if ((mode == 1 || mode == 2) && c.front_count >= 2 && count > 1)
        closing = StyleOf(layers[1]);
    else if ((mode == 1 || mode == 2) && c.front_count == 0 && c.core_count >= 2 && count > 0)
        closing = StyleOf(layers[0]);
    else if ((mode == 3 || mode == 4) && (c.back_count > 1 || (c.back_count == 0 && c.core_count > 1)) && count > 1)
        closing = StyleOf(layers[count - 2]);
    if (c.front_count > 0 && count > 0) front = StyleOf(layers[0]);
    if (c.back_count > 0 && count > 0) back = StyleOf(layers[count - 1]);
    std::vector<int> mine;
    if (w < static_cast<int>(records_of_wall.size())) {
        mine.swap(records_of_wall[static_cast<std::size_t>(w)]);
    } else {
        for (int i = 0; i < run.model->closures.count; ++i)
            if (Record(run.model, i).wall == w) mine.push_back(i);
    }
    for (int i : mine) {
        closure_point& r = Closures(*run.model)[i];
        if (r.wall != w) continue;
        r.wall = -1;
        if (r.flags & (CLOSURE_LAST | CLOSURE_ARC_MIDDLE)) continue;
        const int next = i + 1;
        const bool through_middle = Record(run.model, next).flags & CLOSURE_ARC_MIDDLE;
        const int to = through_middle ? next + 1 : next;
        if (to >= run.model->closures.count) continue;
        const double* middle = through_middle ? PointOf(run.model, next) : nullptr;
        const auto line = [&](line_style style) {
            QueueLine(PoolPoint(r.point), middle, PointOf(run.model, to), style, kClosingRecord);
        };
        if (r.flags & CLOSURE_LINE) line(closing);
        if (r.flags & CLOSURE_OUTLINE) {
            if (r.boundary < c.front_count) line(front);
            if (r.boundary >= c.front_count + c.core_count) line(back);
        }
    }
}

bool Rebate(const RunContext& run, const composition_layer& layer, int region) {
    if (region < 0 || layer.fill_kind == FILL_NONE) return true;
    contour area;
    ContourInit(&area);
    for (int i = region; i < run.model->rebates.count; ++i) {
        const closure_point& r = Rebates(*run.model)[i];
        AddVertex(&area, PoolPoint(r.point), r.flags & CLOSURE_ARC_MIDDLE);
        if (r.flags & CLOSURE_LAST) break;
    }
    ContourMarkEdges(&area, 0, 0);
    contour_list areas;
    ContourListInit(&areas);
    SubtractDoorsFromContour(&area, run_layer, &areas);
    ContourFree(&area);
    const int status = FillStrips(layer.fill_kind, &layer, -run.c->closing_mode, run.flipped, &areas, run_elevation,
                                  run_layer, 1, run.centre);
    ContourListFree(&areas);
    return status == 0;
}

}  // namespace

int FillStrips(int fill_kind, const composition_layer* layer, int number, int flipped, contour_list* contours,
               double elevation, const wchar_t* layer_name, int straight, const double* centre) {
    InvokeQC008E(layer_name, 0, L"", 15);
    for (int i = 0; i < contours->count; ++i) {
        contour* strip = &ContourListItems(*contours)[i];
        const int status = fill_kind == FILL_HATCH ? HatchStrip(layer, number, flipped, strip, elevation, layer_name)
                                                   : InsulationStrip(layer, number, flipped, strip, straight, centre,
                                                                     elevation, layer_name);
        if (status != 0) return -1;
    }
    return 0;
}

int DrawWallRun(int start_closure, int end_closure, int start_rebate, int end_rebate, int centre, wall_model* model,
                const wall_composition* c, int w, int flipped, model_wall* wall, int redraw) {
    EntQueueInit();
    std::wcsncpy(run_layer, wall->layer, kWallLayerNameSize - 1);
    run_layer[kWallLayerNameSize - 1] = L'\0';
    run_elevation = wall->elevation;
    double centre_point[3];
    if (centre >= 0) {
        const double* p = PoolPoint(centre);
        for (int k = 0; k < 3; ++k) centre_point[k] = p[k];
    }
    const RunContext run{model, c, flipped ? 1 : 0, redraw, centre >= 0 ? centre_point : nullptr, wall->group_app};
    int a = start_closure, b = end_closure;
    for (int i = 0;; ++i) {
        const int a2 = NextGroup(model, a), b2 = NextGroup(model, b);
        if (a2 < 0 || b2 < 0) break;
        if (i < LayerCount(*c) && !LayerStrip(run, i, a, a2, b, b2)) Tell(3596);
        a = a2;
        b = b2;
        if (IsLast(model, a) || IsLast(model, b)) break;
    }
    if (!redraw) {
        if (!BoundaryLines(run, start_closure, end_closure)) Tell(3597);
        ClosingLines(run, w);
        if (LayerCount(*c) > 0) {
            composition_layer rebate = CompositionLayers(*c)[c->closing_mode < 3 ? 0 : LayerCount(*c) - 1];
            rebate.width = c->closing_value;
            for (int region : {start_rebate, end_rebate}) {
                if (!Rebate(run, rebate, region)) Tell(3598);
            }
        }
    }
    wchar_t group[kQueueAppSize];
    std::wcsncpy(group, wall->group_app, kQueueAppSize - 1);
    group[kQueueAppSize - 1] = L'\0';
    const int made = EntQueueFlush(group, L"00");
    EntQueueFree();
    return made == RTNORM ? 0 : -1;
}

int DrawStrata(wall_model* model, const wall_composition* c, ads_name selection, int redraw) {
    records_of_wall.assign(static_cast<std::size_t>(model->walls.count), {});
    for (int i = 0; i < model->closures.count; ++i) {
        const int w = Closures(*model)[i].wall;
        if (w >= 0 && w < model->walls.count) records_of_wall[static_cast<std::size_t>(w)].push_back(i);
    }
    int status = 0;
    const int n = model->edges.count;
    for (int e = 0; e < n; ++e) {
        const model_edge& first = Edges(*model)[e];
        if (first.side != SIDE_L || first.closure_start == -1) continue;
        int last = -1;
        for (int r = e; r < n && Edges(*model)[r].wall == first.wall && Edges(*model)[r].side == SIDE_L; ++r) {
            if (r > e && Edges(*model)[r].closure_start != -1) break;
            if (Edges(*model)[r].closure_end != -1) {
                last = r;
                break;
            }
        }
        if (last < 0) continue;
        model_wall& wall = Walls(*model)[first.wall];
        if (DrawWallRun(first.closure_start, Edges(*model)[last].closure_end, first.rebate_start,
                        Edges(*model)[last].rebate_end, first.centre, model, c, first.wall, wall.flags & WALL_FLIPPED,
                        &wall, redraw) != 0)
            status = -1;
    }
    records_of_wall.clear();
    if (selection && (selection[0] || selection[1])) {
        RedrawSet(selection, 4);
        acedSSFree(selection);
    }
    return status;
}

int RemakeStripFill(const composition_layer* layer, int number, int flipped, contour* strip, int first, int last,
                    const wchar_t* group_app, const wchar_t* layer_name, double elevation) {
    ContourMarkEdges(strip, first, last);
    EntQueueInit();
    int status = 0;
    if (layer->fill_kind == FILL_HATCH) {
        status = HatchStrip(layer, number, flipped, strip, elevation, layer_name);
    } else if (layer->fill_kind != FILL_NONE) {
        const contour_vertex* v = ContourVertices(*strip);
        const int after = first + 1;
        const bool arc = first >= 0 && after < strip->count && v[after].type == kContourArcMiddle;
        ads_point centre{0, 0, 0};
        if (arc) {
            double r, a1, a2, a3;
            int turning;
            if (CircleFrom3Points(&v[first].x, &v[after].x, &v[(after + 1) % strip->count].x, centre, r, a1, a2, a3,
                                  turning) != 0) {
                EntQueueFree();
                return -1;
            }
        }
        status = InsulationStrip(layer, number, flipped, strip, !arc, centre, elevation, layer_name);
    }
    if (status == 0 && layer->fill_kind != FILL_NONE) {
        wchar_t group[kQueueAppSize];
        std::wcsncpy(group, group_app, kQueueAppSize - 1);
        group[kQueueAppSize - 1] = L'\0';
        if (EntQueueFlush(group, L"00") != RTNORM) status = -1;
    }
    EntQueueFree();
    return status;
}

int FillContourStratum(const composition_layer* layer, int number, int flipped, contour* strip,
                       const wchar_t* group_app, const wchar_t* layer_name, double elevation) {
    int first = -1, last = -1;
    ContourRotateToMark(strip, &first, &last);
    return RemakeStripFill(layer, number, flipped, strip, first, last, group_app, layer_name, elevation);
}

int FillPieceStratum(const contour* piece, const wchar_t* group_app, double elevation, const wchar_t* linetype,
                     const wchar_t* layer_name, int colour, const boundary_record& values) {
    if (piece->count != 2 && piece->count != 3) return -1;
    const contour_vertex* v = ContourVertices(*piece);
    const contour_vertex& end = v[piece->count - 1];
    return FillBandStratum(piece->count == 3, &v[0].x, piece->count == 3 ? &v[1].x : nullptr, &end.x, group_app,
                           elevation, linetype, layer_name, colour, values);
}

int FillBandStratum(int arc, const double* start, const double* middle, const double* end, const wchar_t* group_app,
                    double elevation, const wchar_t* linetype, const wchar_t* layer_name, int colour,
                    const boundary_record& values) {
    const double* a = start;
    const double* b = end;
    if (arc) {
        ads_point centre;
        double r, a1, a2, a3;
        int turning;
        if (CircleFrom3Points(start, middle, end, centre, r, a1, a2, a3, turning) != 0) return -1;
        if (turning != 1) std::swap(a, b);
    }
    EntQueueInit();
    const ads_point p{a[0], a[1], 0}, q{b[0], b[1], 0};
    wchar_t type[kLinetypeNameSize];
    std::wcsncpy(type, linetype, kLinetypeNameSize - 1);
    type[kLinetypeNameSize - 1] = L'\0';
    if (arc) {
        const ads_point m{middle[0], middle[1], 0};
        EntQueueArc(p, q, m, elevation, type, kLinetypeNameSize, layer_name, static_cast<std::int16_t>(colour),
                    BoundaryXdata(values));
    } else {
        EntQueueLine(p, q, elevation, type, layer_name, static_cast<std::int16_t>(colour), BoundaryXdata(values));
    }
    wchar_t group[kQueueAppSize];
    std::wcsncpy(group, group_app, kQueueAppSize - 1);
    group[kQueueAppSize - 1] = L'\0';
    const int made = EntQueueFlush(group, L"00");
    EntQueueFree();
    return made == RTNORM ? 0 : -1;
}
