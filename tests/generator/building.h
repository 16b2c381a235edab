// A generated building for tests and benchmarks: bays along a facade and floors, each bay with a wall pier, sill and
// lintel around a window opening, a back wall, a floor slab, a window (a block of four frame boxes and a sash, placed
// by a multiple insert per floor) and a round column; every floor has a stair (a multiple insert of steps) and plan
// lines on a layer the parameter file filters out. About 75 faces per bay and 60 per floor.
#pragma once

#include <array>

#include "ads.h"

namespace gentest {

struct BuildingSize {
    int bays = 1;
    int floors = 1;
};

namespace building {

constexpr double kBay = 4, kStorey = 3, kDepth = 8, kWall = 0.3, kSlab = 0.25;

inline void Make(resbuf* list) {
    acdbEntMake(list);
    acutRelRb(list);
}

inline void Face(const std::array<double, 3>& a, const std::array<double, 3>& b, const std::array<double, 3>& c,
                 const std::array<double, 3>& d, const wchar_t* layer) {
    Make(acutBuildList(RTDXF0, L"3DFACE", 8, layer, 10, a.data(), 11, b.data(), 12, c.data(), 13, d.data(), 0));
}

inline void Box(double x0, double y0, double z0, double x1, double y1, double z1, const wchar_t* layer) {
    const std::array<double, 3> p[8] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                                        {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto& f : faces) Face(p[f[0]], p[f[1]], p[f[2]], p[f[3]], layer);
}

inline void Block(const wchar_t* name, void (*draw)()) {
    const double base[3] = {0, 0, 0};
    Make(acutBuildList(RTDXF0, L"BLOCK", 2, name, 70, 0, 10, base, 0));
    draw();
    Make(acutBuildList(RTDXF0, L"ENDBLK", 0));
}

// A window 1.2 wide and 1.4 high in the wall's plane (x along, z up), its frame 0.08 thick.
inline void WindowBlock() {
    const double w = 1.2, h = 1.4, f = 0.08, d = 0.1;
    Box(0, 0, 0, w, d, f, L"0");
    Box(0, 0, h - f, w, d, h, L"0");
    Box(0, 0, f, f, d, h - f, L"0");
    Box(w - f, 0, f, w, d, h - f, L"0");
    Box(f, 0.03, f, w - f, 0.07, h - f, L"0");
}

inline void StepBlock() { Box(0, 0, 0, 1.0, 0.28, 0.17, L"0"); }

}  // namespace building

// Draws the building into the current drawing; its faces lie on layers "S1TK001" (walls), "S1NK001" (slabs,
// columns, stairs) and "S1OK001" (windows); plan lines on "S1XX001".
inline void DrawBuilding(BuildingSize size) {
    using namespace building;
    Block(L"WINDOW", WindowBlock);
    Block(L"STEP", StepBlock);
    const double sill = 0.9, lintel = 2.3, wx0 = 1.4, wx1 = 2.6;
    for (int floor = 0; floor < size.floors; ++floor) {
        const double z = floor * kStorey, top = z + kStorey - kSlab;
        for (int bay = 0; bay < size.bays; ++bay) {
            const double x = bay * kBay;
            Box(x, 0, z, x + wx0, kWall, top, L"S1TK001");                 // pier
            Box(x + wx0, 0, z, x + wx1, kWall, z + sill, L"S1TK001");      // sill
            Box(x + wx0, 0, z + lintel, x + wx1, kWall, top, L"S1TK001");  // lintel
            Box(x + wx1, 0, z, x + kBay, kWall, top, L"S1TK001");          // pier
            Box(x, kDepth - kWall, z, x + kBay, kDepth, top, L"S1TK001");  // back wall
            Box(x, 0, top, x + kBay, kDepth, z + kStorey, L"S1NK001");     // slab
            const double centre[3] = {x + kBay / 2, kDepth / 2, z};
            Make(acutBuildList(RTDXF0, L"CIRCLE", 8, L"S1NK001", 10, centre, 40, 0.2, 39, kStorey - kSlab, 0));
            const double a[3] = {x, 1, z}, b[3] = {x + kBay, 1, z};
            Make(acutBuildList(RTDXF0, L"LINE", 8, L"S1XX001", 10, a, 11, b, 0));
        }
        // The windows of a floor: one multiple insert, a column per bay.
        const double at[3] = {wx0, 0.1, z + sill + 0.0};
        Make(acutBuildList(RTDXF0, L"INSERT", 2, L"WINDOW", 8, L"S1OK001", 10, at, 70, size.bays, 44, kBay, 0));
        // The stair: a row of ten steps, one multiple insert.
        const double stair[3] = {0.5, 2, z};
        Make(acutBuildList(RTDXF0, L"INSERT", 2, L"STEP", 8, L"S1NK001", 10, stair, 71, 10, 45, 0.28, 0));
    }
}

}  // namespace gentest
