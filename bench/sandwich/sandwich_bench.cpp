// The sandwich flow on floors of 250 to 2000 walls drawn segment by segment: rooms of three walls round two
// corners with a fourth wall meeting the middle one in a T. Times of model building (selection, edges, order,
// links, thickness filter, sides), of layer ends and closing, and of strata drawing, with the growth per doubling.
//   bench_sandwich [largest wall count, 2000] [smallest, 250] [runs of building and closing, 3]
// Run it from a Release build. The phases are functions of their own (Build, Close, Draw), so that
// sandwich_instructions.py can count the instructions of each under callgrind.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "apps/document.h"
#include "apps/session.h"
#include "qx058/walls_module.h"
#include "sandwich/floor_drawing.h"
#include "sandwich/flow_driver.h"
#include "sandwich/sandwich_module.h"
#include "sandwich/strata_drawing.h"
#include "support/support_module.h"
#include "toolkit/toolkit_module.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

struct Times {
    int walls = 0, edges = 0, closures = 0;
    double select = 0, build = 0, close = 0, draw = 0;  // build includes select
    double Total() const { return build + close + draw; }
    double Ours() const { return build - select + close + draw; }
};

[[gnu::noinline]] int Build(wall_model* model, const wall_composition& c, double* select) {
    return sandwichtest::BuildModelOfDrawing(model, c, true, false, select);
}

[[gnu::noinline]] int Close(wall_model* model, const wall_composition& c) {
    return sandwichtest::CloseModelOfDrawing(model, c, false);
}

[[gnu::noinline]] void Draw(wall_model* model, wall_composition* c) { DrawStrata(model, c, nullptr, 0); }

Times Measure(int walls, int runs) {
    qx::new_document();
    ResetSupportModule();
    ResetToolkitModule();
    ResetSandwichModule();
    ResetWallsModule();
    sandwichtest::PrepareFloorDrawing();
    Times t;
    {
        sandwichtest::FloorDrawing floor;
        const int units = walls / 4, per_row = static_cast<int>(std::ceil(std::sqrt(units)));
        for (int u = 0; u < units; ++u) floor.RoomUnit(10.0 * (u % per_row), 6.0 * (u / per_row));
        t.walls = units * 4;
    }
    wall_composition c = sandwichtest::ThreeLayerComposition();
    wall_model model;
    // Building and closing leave the drawing as it was: the best of the runs counts. The strata are drawn once.
    t.build = t.close = t.select = 1e300;
    for (int run = 0; run < runs; ++run) {
        if (run > 0) FreeWallModel(&model);
        InitWallModel(&model);
        ResetPointPool();
        InitOpenings();
        double select = 0;
        Clock::time_point start = Clock::now();
        Build(&model, c, &select);
        t.build = std::min(t.build, Since(start));
        t.select = std::min(t.select, select);
        start = Clock::now();
        Close(&model, c);
        t.close = std::min(t.close, Since(start));
        if (run < runs - 1) FreeOpenings();
    }
    t.edges = model.edges.count;
    t.closures = model.closures.count;
    const Clock::time_point start = Clock::now();
    Draw(&model, &c);
    t.draw = Since(start);
    FreeOpenings();
    FreeWallModel(&model);
    FreePointPool();
    FreeCompositionLayers(&c);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    const int largest = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int smallest = argc > 2 ? std::atoi(argv[2]) : 250;
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    if (smallest < 4) return 1;
    qx::start_session();
    std::vector<Times> all;
    for (int walls = smallest; walls <= largest; walls *= 2) all.push_back(Measure(walls, runs));
    // "select" is the host's "_X" selection of the groups (inside "build"); "flow" the rest of the three phases.
    std::printf("%6s %7s %9s %9s %9s %9s %9s %9s %9s  %s\n", "walls", "edges", "closures", "select s", "build s",
                "close s", "draw s", "total s", "flow s", "growth per doubling: total, flow");
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Times& t = all[i];
        std::printf("%6d %7d %9d %9.4f %9.4f %9.4f %9.4f %9.4f %9.4f", t.walls, t.edges, t.closures, t.select, t.build,
                    t.close, t.draw, t.Total(), t.Ours());
        if (i > 0) std::printf("  x%.2f, x%.2f", t.Total() / all[i - 1].Total(), t.Ours() / all[i - 1].Ours());
        std::printf("\n");
    }
    return 0;
}
