// Wall layouts through the contour engine, Clipper and GEOS: the union of all walls of a floor plan (a grid of
// rooms, so the union is one region with a hole per room), in the order the walls are laid out and shuffled, every
// wall minus one opening, curved walls minus an opening (true arcs here, chords for Clipper), and the union of
// chains of curved walls.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <algorithm>
#include <clipper.hpp>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <random>
#include <vector>

#include "toolkit/contour.h"
#include "toolkit/region.h"
#include "toolkit/toolkit_module.h"

namespace {

struct Rect {
    double x0, y0, x1, y1;
};

// A grid of k x k rooms of 4 m with walls 0.3 m thick that overlap at the junctions: 2k(k+1) walls.
std::vector<Rect> FloorPlan(int walls) {
    int k = 1;
    while (2 * (k + 1) * (k + 2) <= walls) ++k;
    std::vector<Rect> out;
    const double room = 4, t = 0.3;
    for (int i = 0; i <= k; ++i)
        for (int j = 0; j < k; ++j) {
            out.push_back({j * room - t / 2, i * room - t / 2, (j + 1) * room + t / 2, i * room + t / 2});
            out.push_back({i * room - t / 2, j * room - t / 2, i * room + t / 2, (j + 1) * room + t / 2});
        }
    return out;
}

// An opening 0.9 m wide through the middle of a wall, reaching past both faces.
Rect OpeningOf(const Rect& w) {
    const double mx = (w.x0 + w.x1) / 2, my = (w.y0 + w.y1) / 2;
    if (w.x1 - w.x0 > w.y1 - w.y0) return {mx - 0.45, w.y0 - 0.1, mx + 0.45, w.y1 + 0.1};
    return {w.x0 - 0.1, my - 0.45, w.x1 + 0.1, my + 0.45};
}

void MakeContour(const Rect& r, contour* c) {
    ContourInit(c);
    ContourAddVertex(c, r.x0, r.y0, 0, kContourVertex);
    ContourAddVertex(c, r.x1, r.y0, 0, kContourVertex);
    ContourAddVertex(c, r.x1, r.y1, 0, kContourVertex);
    ContourAddVertex(c, r.x0, r.y1, 0, kContourVertex);
}

ClipperLib::Path ClipperPath(const Rect& r) {
    const double s = 1e4;  // integer units of the tolerance
    auto p = [s](double x, double y) { return ClipperLib::IntPoint(std::llround(x * s), std::llround(y * s)); };
    return {p(r.x0, r.y0), p(r.x1, r.y0), p(r.x1, r.y1), p(r.x0, r.y1)};
}

GEOSGeometry* GeosRect(GEOSContextHandle_t h, const Rect& r) {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, 5, 2);
    const double xs[5] = {r.x0, r.x1, r.x1, r.x0, r.x0}, ys[5] = {r.y0, r.y0, r.y1, r.y1, r.y0};
    for (unsigned i = 0; i < 5; ++i) GEOSCoordSeq_setXY_r(h, seq, i, xs[i], ys[i]);
    return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
}

// The same walls in an order of no plan, as a user might have drawn them.
std::vector<Rect> Shuffled(std::vector<Rect> walls) {
    std::mt19937 rng(4242);
    std::shuffle(walls.begin(), walls.end(), rng);
    return walls;
}

// The merge of one region per wall; only the merge is timed, without its progress messages on the command line
// (the libraries beside it print nothing either).
template <class Wall, class MakeWall>
void MergeWalls(benchmark::State& state, const std::vector<Wall>& walls, MakeWall make) {
    g_contour_hooks.print = nullptr;
    int regions = 0, holes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        region_list in, out;
        RegionListInit(&in);
        RegionListInit(&out);
        for (const Wall& w : walls) {
            region r;
            ContourListInit(&r);
            contour c;
            make(w, &c);
            ContourListAdd(&r, &c);
            array_add(&in.count, &in.capacity, in.grow, &in.data, sizeof(region), &r);
        }
        state.ResumeTiming();
        RegionListMerge(&in, &out);
        state.PauseTiming();
        regions = out.count;
        holes = 0;
        for (int i = 0; i < out.count; ++i) holes += RegionListItems(out)[i].count - 1;
        RegionListFree(&in);
        RegionListFree(&out);
        state.ResumeTiming();
    }
    ResetToolkitModule();
    state.counters["walls"] = static_cast<double>(walls.size());
    state.counters["regions"] = regions;
    state.counters["holes"] = holes;
}

void ClipperUnion(benchmark::State& state, const std::vector<Rect>& walls) {
    ClipperLib::Paths paths;
    for (const Rect& w : walls) paths.push_back(ClipperPath(w));
    size_t rings = 0;
    for (auto _ : state) {
        ClipperLib::Clipper c;
        c.AddPaths(paths, ClipperLib::ptSubject, true);
        ClipperLib::Paths solution;
        c.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        rings = solution.size();
    }
    state.counters["walls"] = static_cast<double>(walls.size());
    state.counters["rings"] = static_cast<double>(rings);
}

void Union_Contour(benchmark::State& state) {
    MergeWalls(state, FloorPlan(static_cast<int>(state.range(0))), MakeContour);
}

void Union_Clipper(benchmark::State& state) { ClipperUnion(state, FloorPlan(static_cast<int>(state.range(0)))); }

void UnionShuffled_Contour(benchmark::State& state) {
    MergeWalls(state, Shuffled(FloorPlan(static_cast<int>(state.range(0)))), MakeContour);
}

void UnionShuffled_Clipper(benchmark::State& state) {
    ClipperUnion(state, Shuffled(FloorPlan(static_cast<int>(state.range(0)))));
}

void Union_Geos(benchmark::State& state) {
    const std::vector<Rect> walls = FloorPlan(static_cast<int>(state.range(0)));
    GEOSContextHandle_t h = GEOS_init_r();
    int holes = 0;
    for (auto _ : state) {
        std::vector<GEOSGeometry*> polys;
        for (const Rect& w : walls) polys.push_back(GeosRect(h, w));
        GEOSGeometry* all =
            GEOSGeom_createCollection_r(h, GEOS_MULTIPOLYGON, polys.data(), static_cast<unsigned>(polys.size()));
        GEOSGeometry* u = GEOSUnaryUnion_r(h, all);
        holes = GEOSGetNumInteriorRings_r(h, GEOSGetGeometryN_r(h, u, 0));
        GEOSGeom_destroy_r(h, u);
        GEOSGeom_destroy_r(h, all);
    }
    GEOS_finish_r(h);
    state.counters["walls"] = static_cast<double>(walls.size());
    state.counters["holes"] = holes;
}

void Openings_Contour(benchmark::State& state) {
    const std::vector<Rect> walls = FloorPlan(static_cast<int>(state.range(0)));
    size_t pieces = 0;
    for (auto _ : state) {
        pieces = 0;
        for (const Rect& w : walls) {
            contour a, b;
            MakeContour(w, &a);
            MakeContour(OpeningOf(w), &b);
            contour_list out;
            ContourListInit(&out);
            ContourCombine(&a, &b, &out);
            pieces += out.count;
            ContourListFree(&out);
            ContourFree(&a);
            ContourFree(&b);
        }
    }
    state.counters["walls"] = static_cast<double>(walls.size());
    state.counters["pieces"] = static_cast<double>(pieces);
}

void Openings_Clipper(benchmark::State& state) {
    const std::vector<Rect> walls = FloorPlan(static_cast<int>(state.range(0)));
    size_t pieces = 0;
    for (auto _ : state) {
        pieces = 0;
        for (const Rect& w : walls) {
            ClipperLib::Clipper c;
            c.AddPath(ClipperPath(w), ClipperLib::ptSubject, true);
            c.AddPath(ClipperPath(OpeningOf(w)), ClipperLib::ptClip, true);
            ClipperLib::Paths solution;
            c.Execute(ClipperLib::ctDifference, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
            pieces += solution.size();
        }
    }
    state.counters["walls"] = static_cast<double>(walls.size());
    state.counters["pieces"] = static_cast<double>(pieces);
}

void Openings_Geos(benchmark::State& state) {
    const std::vector<Rect> walls = FloorPlan(static_cast<int>(state.range(0)));
    GEOSContextHandle_t h = GEOS_init_r();
    size_t pieces = 0;
    for (auto _ : state) {
        pieces = 0;
        for (const Rect& w : walls) {
            GEOSGeometry* a = GeosRect(h, w);
            GEOSGeometry* b = GeosRect(h, OpeningOf(w));
            GEOSGeometry* d = GEOSDifference_r(h, a, b);
            pieces += static_cast<size_t>(GEOSGetNumGeometries_r(h, d));
            GEOSGeom_destroy_r(h, d);
            GEOSGeom_destroy_r(h, a);
            GEOSGeom_destroy_r(h, b);
        }
    }
    GEOS_finish_r(h);
    state.counters["walls"] = static_cast<double>(walls.size());
    state.counters["pieces"] = static_cast<double>(pieces);
}

// Curved walls: quarter rings 0.3 m thick about a grid of centres, with a radial opening 0.9 m wide in the middle.
struct ArcWall {
    double cx, cy, r;
};

std::vector<ArcWall> ArcWalls(int walls) {
    std::vector<ArcWall> out;
    for (int i = 0; i < walls; ++i) out.push_back({(i % 100) * 20.0, (i / 100) * 20.0, 4 + (i % 7) * 0.5});
    return out;
}

void MakeArcWall(const ArcWall& w, contour* c) {
    const double ro = w.r + 0.15, ri = w.r - 0.15, h = std::sqrt(0.5);
    ContourInit(c);
    ContourAddVertex(c, w.cx + ro, w.cy, 0, kContourVertex);
    ContourAddVertex(c, w.cx + ro * h, w.cy + ro * h, 0, kContourArcMiddle);
    ContourAddVertex(c, w.cx, w.cy + ro, 0, kContourVertex);
    ContourAddVertex(c, w.cx, w.cy + ri, 0, kContourVertex);
    ContourAddVertex(c, w.cx + ri * h, w.cy + ri * h, 0, kContourArcMiddle);
    ContourAddVertex(c, w.cx + ri, w.cy, 0, kContourVertex);
}

// The opening as a quadrilateral along the wall's middle radius, reaching past both faces.
void MakeArcOpening(const ArcWall& w, contour* c) {
    const double h = std::sqrt(0.5), in = w.r - 0.3, out = w.r + 0.3;
    const double ux = h, uy = h, px = -h * 0.45, py = h * 0.45;  // radial direction and half the width across it
    ContourInit(c);
    ContourAddVertex(c, w.cx + in * ux + px, w.cy + in * uy + py, 0, kContourVertex);
    ContourAddVertex(c, w.cx + in * ux - px, w.cy + in * uy - py, 0, kContourVertex);
    ContourAddVertex(c, w.cx + out * ux - px, w.cy + out * uy - py, 0, kContourVertex);
    ContourAddVertex(c, w.cx + out * ux + px, w.cy + out * uy + py, 0, kContourVertex);
}

void ArcOpenings_Contour(benchmark::State& state) {
    const std::vector<ArcWall> walls = ArcWalls(static_cast<int>(state.range(0)));
    size_t pieces = 0;
    for (auto _ : state) {
        pieces = 0;
        for (const ArcWall& w : walls) {
            contour a, b;
            MakeArcWall(w, &a);
            MakeArcOpening(w, &b);
            contour_list out;
            ContourListInit(&out);
            ContourCombine(&a, &b, &out);
            pieces += out.count;
            ContourListFree(&out);
            ContourFree(&a);
            ContourFree(&b);
        }
    }
    state.counters["walls"] = static_cast<double>(walls.size());
    state.counters["pieces"] = static_cast<double>(pieces);
}

// Clipper on the same walls with each arc flattened to chords that stray at most 1 mm from it.
void ArcOpenings_Clipper(benchmark::State& state) {
    const std::vector<ArcWall> walls = ArcWalls(static_cast<int>(state.range(0)));
    const double s = 1e4;
    auto pt = [s](double x, double y) { return ClipperLib::IntPoint(std::llround(x * s), std::llround(y * s)); };
    size_t pieces = 0, points = 0;
    for (auto _ : state) {
        pieces = points = 0;
        for (const ArcWall& w : walls) {
            ClipperLib::Path wall, opening;
            for (double r : {w.r + 0.15, w.r - 0.15}) {
                const int n = static_cast<int>(std::ceil((M_PI / 2) / (2 * std::acos(1 - 0.001 / r))));
                for (int k = 0; k <= n; ++k) {
                    const double a = (r > w.r ? k : n - k) * (M_PI / 2) / n;
                    wall.push_back(pt(w.cx + r * std::cos(a), w.cy + r * std::sin(a)));
                }
            }
            contour o;
            MakeArcOpening(w, &o);
            for (int k = 0; k < o.count; ++k) opening.push_back(pt(ContourVertices(o)[k].x, ContourVertices(o)[k].y));
            ContourFree(&o);
            points += wall.size();
            ClipperLib::Clipper c;
            c.AddPath(wall, ClipperLib::ptSubject, true);
            c.AddPath(opening, ClipperLib::ptClip, true);
            ClipperLib::Paths solution;
            c.Execute(ClipperLib::ctDifference, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
            pieces += solution.size();
        }
    }
    state.counters["walls"] = static_cast<double>(walls.size());
    state.counters["pieces"] = static_cast<double>(pieces);
    state.counters["points_per_wall"] = static_cast<double>(points) / static_cast<double>(walls.size());
}

// Chains of 100 quarter rings of radius 4, each starting where the one before ends, so that neighbours overlap
// there; the chains lie far enough apart to stay separate regions.
std::vector<ArcWall> ArcChains(int walls) {
    std::vector<ArcWall> out;
    for (int i = 0; i < walls; ++i) {
        const int chain = i / 100, k = i % 100;
        out.push_back({chain * 20.0 - k * 3.8, k * 3.8, 4});
    }
    return out;
}

void ArcUnion_Contour(benchmark::State& state) {
    MergeWalls(state, ArcChains(static_cast<int>(state.range(0))), MakeArcWall);
}

// The least of repeated runs, with the median the figure least disturbed by a busy machine
// (--benchmark_repetitions, --benchmark_enable_random_interleaving to alternate the libraries).
double Minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void ShuffledSizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Minimum);
}

}  // namespace

BENCHMARK(Union_Contour)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Union_Clipper)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
// In an order of no plan the region grown by the merge is ragged for long, with many holes on its way: the cost is
// in the joins themselves, as a wall passed over is tried again only when a join comes near it.
BENCHMARK(UnionShuffled_Contour)->Apply(ShuffledSizes);
BENCHMARK(UnionShuffled_Clipper)->Apply(ShuffledSizes);
BENCHMARK(Union_Geos)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Openings_Contour)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Openings_Clipper)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Openings_Geos)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ArcOpenings_Contour)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ArcOpenings_Clipper)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ArcUnion_Contour)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
