// The design from a sketch on floors of about 1000 to 4000 axes on a grid of rooms 4 by 3 m: most walls are one
// room long and meet at L, T and X junctions at their ends; every fourth row and column is one axis across the whole
// floor, crossed by the others of its kind, so the splitting at crossings has work. Times per phase (reading the
// axes, splitting, node table, corners, polygons, union, output through the entity queue) with the growth per
// doubling of the axes, of everything and of the design without the output. Crossed walls are not merged: their
// faces run on through the crossings as joints.
//   bench_sketch [largest axis count, 4000]
// Run it from a Release build.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ads.h"
#include "apps/document.h"
#include "apps/session.h"
#include "qx058/walls_module.h"
#include "sandwich/entity_queue.h"
#include "sandwich/sandwich_module.h"
#include "sandwich/sketch_corners.h"
#include "sandwich/sketch_design.h"
#include "sandwich/sketch_model.h"
#include "sandwich/sketch_nodes.h"
#include "sandwich/sketch_output.h"
#include "sandwich/sketch_pieces.h"
#include "sandwich/sketch_settings.h"
#include "sandwich/strata_xdata.h"
#include "sandwich/wall_model.h"
#include "support/support_module.h"
#include "toolkit/contour.h"
#include "toolkit/toolkit_module.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point& t) {
    const Clock::time_point now = Clock::now();
    const double s = std::chrono::duration<double>(now - t).count();
    t = now;
    return s;
}

void Line(double x0, double y0, double x1, double y1) {
    const ads_point p = {x0, y0, 0}, q = {x1, y1, 0};
    resbuf* rb = acutBuildList(RTDXF0, L"LINE", 8, L"SKETCH", 10, p, 11, q, 0);
    acdbEntMake(rb);
    acutRelRb(rb);
}

// The axes of a floor of n by n rooms; answers their count.
int DrawFloor(int n) {
    const double w = 4.0, h = 3.0;
    int count = 0;
    for (int row = 0; row <= n; ++row) {
        if (row % 4 == 0) {
            Line(0, row * h, n * w, row * h);
            ++count;
            continue;
        }
        for (int c = 0; c < n; ++c, ++count) Line(c * w, row * h, (c + 1) * w, row * h);
    }
    for (int col = 0; col <= n; ++col) {
        if (col % 4 == 0) {
            Line(col * w, 0, col * w, n * h);
            ++count;
            continue;
        }
        for (int r = 0; r < n; ++r, ++count) Line(col * w, r * h, col * w, (r + 1) * h);
    }
    return count;
}

struct Times {
    int axes = 0, edges = 0, nodes = 0, pieces = 0;
    double read = 0, split = 0, table = 0, corners = 0, polygons = 0, merge = 0, output = 0;
    double Design() const { return read + split + table + corners + polygons + merge; }
    double Total() const { return Design() + output; }
};

Times Measure(int target) {
    qx::new_document();
    ResetSupportModule();
    ResetToolkitModule();
    ResetSandwichModule();
    ResetWallsModule();
    RegisterWallApps();
    g_contour_hooks.print = nullptr;
    auto axes_of = [](int n) {
        int count = 0;
        for (int k = 0; k <= n; ++k) count += 2 * (k % 4 == 0 ? 1 : n);
        return count;
    };
    int n = 2;
    while (axes_of(n) < target) ++n;
    Times t;
    t.axes = DrawFloor(n);
    // The design up to the union leaves the drawing as it was: the best of three runs counts. The output once.
    Times best;
    best.read = best.split = best.table = best.corners = best.polygons = best.merge = 1e300;
    Clock::time_point clock;
    for (int run = 0; run < 3; ++run) {
        if (run > 0) {
            DesignArraysFree();
            FreePointPool();
        }
        ResetPointPool();
        DesignArraysInit();
        clock = Clock::now();
        ads_name ent;
        for (bool more = acdbEntNext(nullptr, ent) == RTNORM; more; more = acdbEntNext(ent, ent) == RTNORM) {
            resbuf* data = acdbEntGet(ent);
            ReadSketchEntity(data);
            acutRelRb(data);
        }
        SetPassThickness(0.3);
        SetPassElevations(0.0, 2.8);
        SetPassFlags(1, 0, 0);
        SetPassNames(L"TKWAL012S", L"TKWAL013", L"TKWAL01M", L"00", L"obvodova", L"oblouk");
        SetDesignLevel(0.0, DESIGN_3D_AXIS);
        best.read = std::min(best.read, Since(clock));
        IntersectSketchEdges();
        best.split = std::min(best.split, Since(clock));
        BuildNodeTable();
        best.table = std::min(best.table, Since(clock));
        ComputeCorners();
        best.corners = std::min(best.corners, Since(clock));
        BuildFacePolygons();
        best.polygons = std::min(best.polygons, Since(clock));
        MergeFacePolygons(AddPieceFromContour);
        best.merge = std::min(best.merge, Since(clock));
    }
    t.read = best.read;
    t.split = best.split;
    t.table = best.table;
    t.corners = best.corners;
    t.polygons = best.polygons;
    t.merge = best.merge;
    clock = Clock::now();
    GenerateDesign(256);
    EntQueueFree();
    t.output = Since(clock);
    t.edges = static_cast<int>(SketchEdges().size());
    t.nodes = static_cast<int>(NodeTable().size());
    t.pieces = static_cast<int>(DesignPieces().size());
    DesignArraysFree();
    FreePointPool();
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    const int largest = argc > 1 ? std::atoi(argv[1]) : 4000;
    qx::start_session();
    std::vector<Times> all;
    for (int axes = 1000; axes <= largest; axes *= 2) all.push_back(Measure(axes));
    std::printf("%6s %6s %6s %6s %8s %8s %8s %8s %8s %8s %8s %8s  %s\n", "axes", "edges", "ends", "pieces", "read s",
                "split s", "nodes s", "corner s", "polyg s", "union s", "output s", "total s",
                "growth per doubling of the axes: total, design without output");
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Times& t = all[i];
        std::printf("%6d %6d %6d %6d %8.4f %8.4f %8.4f %8.4f %8.4f %8.4f %8.4f %8.4f", t.axes, t.edges, t.nodes,
                    t.pieces, t.read, t.split, t.table, t.corners, t.polygons, t.merge, t.output, t.Total());
        if (i > 0) {
            const double doublings = std::log2(static_cast<double>(t.axes) / all[i - 1].axes);
            std::printf("  x%.2f, x%.2f", std::pow(t.Total() / all[i - 1].Total(), 1.0 / doublings),
                        std::pow(t.Design() / all[i - 1].Design(), 1.0 / doublings));
        }
        std::printf("\n");
    }
    return 0;
}
