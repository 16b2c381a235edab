// Walls read back from a drawing for the tests: every wall group's part in its tile sets, the record the cut engine
// reads from it, its plan outline's area, and a summary of the drawing with each group named by its order.
#pragma once

#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "segment_fixture.h"
#include "support/entity_data.h"
#include "support/tile_sets.h"
#include "walls/cut_engine.h"

namespace wallstest {

// The wall groups of the drawing in the order their first entity was made.
inline std::vector<std::wstring> WallGroups() {
    std::vector<std::wstring> groups;
    std::set<std::wstring> seen;
    ads_name ent;
    bool more = acdbEntNext(nullptr, ent) == RTNORM;
    while (more) {
        wchar_t app[kPartNameSize] = L"$*";
        JGetEntString(ent, app, 1000);
        if (app[0] == L'$' && app[1] != L'*' && seen.insert(app).second) groups.push_back(app);
        more = acdbEntNext(ent, ent) == RTNORM;
    }
    return groups;
}

// A drawn wall read back: the record (its selection set the whole part) and the tile sets it came from.
struct ReadWall {
    seg_data record{};
    tile_sets sets{};
    bool ok = false;
    explicit ReadWall(const std::wstring& group, const ads_point pick = nullptr) {
        if (JGetSeparateTileSet(group.c_str(), &sets) != RTNORM) return;
        const ads_point origin{0, 0, 0};
        ReadWallSegment(sets.set[TILE_PLAN], sets.set[TILE_FACE], sets.set[TILE_AXIS], &record, pick ? pick : origin,
                        nullptr);
        record.sel_set[0] = record.sel_set[1] = 0;
        JGetWholeTileSet(group.c_str(), record.sel_set);
        ok = true;
    }
    ~ReadWall() {
        if (!ok) return;
        JFreeTileSets(&sets);
        acedSSFree(record.sel_set);
    }
    ReadWall(const ReadWall&) = delete;
    ReadWall& operator=(const ReadWall&) = delete;
};

// The plan area of a read wall: the quadrilateral of its bottom corners, or the ring sector of an arc wall.
inline double OutlineArea(const seg_data& s) {
    if (s.flags & SEG_ARC) {
        double a0 = std::atan2(s.corner[0][1] - s.centre[1], s.corner[0][0] - s.centre[0]);
        double a1 = std::atan2(s.corner[1][1] - s.centre[1], s.corner[1][0] - s.centre[0]);
        double sweep = std::fmod(a1 - a0 + 4 * std::numbers::pi, 2 * std::numbers::pi);
        return std::fabs(s.left_radius * s.left_radius - s.right_radius * s.right_radius) * sweep / 2;
    }
    const int order[4] = {0, 1, 3, 2};
    double area = 0;
    for (int k = 0; k < 4; ++k) {
        const double* p = s.corner[order[k]];
        const double* q = s.corner[order[(k + 1) % 4]];
        area += p[0] * q[1] - q[0] * p[1];
    }
    return std::fabs(area) / 2;
}

// SegmentTest::Summary with every group named by its order of making: "G1", "G2" ...
inline std::vector<std::wstring> GroupedSummary(const SegmentTest& test, bool geometry) {
    std::vector<std::wstring> lines = test.Summary(geometry, nullptr);
    const std::vector<std::wstring> groups = WallGroups();
    for (auto& line : lines) {
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const std::wstring name = groups[g] + L":";
            for (std::size_t at = line.find(name); at != std::wstring::npos; at = line.find(name))
                line.replace(at, groups[g].size(), L"G" + std::to_wstring(g + 1));
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace wallstest
