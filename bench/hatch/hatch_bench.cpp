// Hatch lines of a wall layer 10 m long and 3 m wide with a dense pattern of two crossing dashed families (about
// 100,000 pieces): the hatch-line generator and shapely doing the same clipping (hatch_shapely.py through
// /usr/bin/python3), taking turns in the same run so that both meet the same load. Prints the pieces (longer than
// 1e-9), total length and best time of each.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "toolkit/contour.h"
#include "toolkit/hatch_fixtures.h"
#include "toolkit/hatch_lines.h"
#include "toolkit/pattern_files.h"

namespace {

using fixtures::Family;

const std::vector<Family> kFamilies = {
    {45, 0, 0, 0.01, 0.02, {0.02, -0.01}},
    {135, 0, 0, 0.01, 0.02, {0.02, -0.01}},
};
constexpr double kLength = 10, kWidth = 3;
constexpr int kRuns = 5;

long pieces = 0, points = 0;
double total = 0;

int Count(const ads_point a, const ads_point b) {
    const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
    ++(length > 1e-9 ? pieces : points);
    total += length;
    return 0;
}

}  // namespace

int main() {
    contour layer;
    ContourInit(&layer);
    ContourAddVertex(&layer, 0, 0, 0, kContourVertex);
    ContourAddVertex(&layer, kLength, 0, 0, kContourVertex);
    ContourAddVertex(&layer, kLength, kWidth, 0, kContourVertex);
    ContourAddVertex(&layer, 0, kWidth, 0, kContourVertex);
    fixtures::Pattern pattern(kFamilies);

    const std::string json = "/tmp/bench_hatch_case.json";
    {
        std::ofstream out(json);
        out.precision(17);
        out << "{\"outer\":[[0,0],[" << kLength << ",0],[" << kLength << "," << kWidth << "],[0," << kWidth
            << "]],\"families\":[";
        for (std::size_t i = 0; i < kFamilies.size(); ++i) {
            const Family& f = kFamilies[i];
            out << (i ? "," : "") << "{\"angle\":" << f.angle_degrees << ",\"ox\":" << f.ox << ",\"oy\":" << f.oy
                << ",\"along\":" << f.along << ",\"across\":" << f.across << ",\"dashes\":[";
            for (std::size_t j = 0; j < f.dashes.size(); ++j) out << (j ? "," : "") << f.dashes[j];
            out << "]}";
        }
        out << "]}";
    }
    const std::string command = std::string("/usr/bin/python3 ") + QX_BENCH_DIR + "/hatch_shapely.py " + json + " 1";
    double best = 1e30, peer_best = 1e30;
    long peer_pieces = 0;
    double peer_total = 0;
    char peer_way[64] = "";
    for (int run = 0; run < kRuns; ++run) {
        pieces = points = 0;
        total = 0;
        const auto start = std::chrono::steady_clock::now();
        HatchFill(&layer, &pattern, Count);
        best =
            std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        // The peer's time is taken inside it, without starting Python and loading its modules.
        FILE* peer = popen(command.c_str(), "r");
        double ms = 0;
        char way[64] = "";
        const bool read = peer && std::fscanf(peer, "%ld %lf %lf %63s", &peer_pieces, &peer_total, &ms, way) == 4;
        if (peer) pclose(peer);
        if (!read) {
            std::printf("shapely: no answer from %s\n", command.c_str());
            return 1;
        }
        if (ms < peer_best) {
            peer_best = ms;
            std::snprintf(peer_way, sizeof peer_way, "%s", way);
        }
    }
    std::printf(
        "Hatch lines of a %g m x %g m wall layer: two dashed families at 45 and 135 degrees, spacing 0.02 m,\n"
        "dash 0.02 m, gap 0.01 m. Best of %d runs each, taking turns.\n\n",
        kLength, kWidth, kRuns);
    std::printf("%-22s %10s %14s %12s\n", "", "pieces", "total length", "time (ms)");
    std::printf("%-22s %10ld %14.6f %12.3f\n", "HatchFill", pieces, total, best);
    std::printf("%-22s %10ld  (dashes that start where a span ends)\n", "  and points", points);
    std::printf("%-22s %10ld %14.6f %12.3f  (%s)\n", "shapely (GEOS)", peer_pieces, peer_total, peer_best, peer_way);
    std::printf("\nHatchFill is %.1f times faster.\n", peer_best / best);
    ContourFree(&layer);
    return 0;
}
