// The merge's local path against the whole-region union: on the same input both settings of local_merge
// must give the same regions vertex for vertex (start, types and tags included), the same answer, the same progress
// texts and, after a user break, the same regions left in the input and the output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "contour_fixtures.h"
#include "toolkit/region.h"
#include "toolkit/toolkit_module.h"

using namespace fixtures;

namespace {

using Shape = std::vector<V>;      // one contour, vertex 0 and orientation as given
using Input = std::vector<Shape>;  // a region: the outer contour, then its holes
using Vertices = std::vector<contour_vertex>;
using Snapshot = std::vector<std::vector<Vertices>>;  // regions, their contours, their vertices

struct Case {
    std::string name;
    std::vector<Input> regions;
};

bool HasArcs(const Case& c) {
    for (const Input& r : c.regions)
        for (const Shape& s : r)
            for (const V& v : s)
                if (v.type == kContourArcMiddle) return true;
    return false;
}

// ---- Shapes ----

// A tag per segment in the vertex flags, from a counter running over the whole case; an arc's middle carries the
// tag of the arc, as the engine gives it.
void Tag(Shape* s, int* next) {
    int tag = 0;
    for (V& v : *s) {
        if (v.type != kContourArcMiddle) tag = (*next)++;
        v.flags = tag;
    }
}

void TagAll(Case* c) {
    int next = 100;
    for (Input& r : c->regions)
        for (Shape& s : r) Tag(&s, &next);
}

// Clockwise with vertex 0 kept; arc middles stay between their ends.
Shape Reversed(Shape s) {
    std::reverse(s.begin() + 1, s.end());
    return s;
}

// The same contour starting at vertex k (not an arc middle).
Shape StartingAt(const Shape& s, int k) {
    Shape out(s.begin() + k, s.end());
    out.insert(out.end(), s.begin(), s.begin() + k);
    return out;
}

// A rectangle of half sizes hx, hy about (cx, cy), turned by `degrees`.
Shape Turned(double cx, double cy, double hx, double hy, double degrees) {
    const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    Shape out;
    for (auto [u, w] : {std::pair{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}})
        out.push_back({cx + u * c - w * s, cy + u * s + w * c});
    return out;
}

// A ring sector 0.3 thick about (cx, cy) on radius r from angle a0 to a1 (degrees, counter-clockwise, below 360).
Shape RingSector(double cx, double cy, double r, double a0, double a1) {
    const double ro = r + 0.15, ri = r - 0.15;
    auto at = [&](double rad, double deg) -> std::pair<double, double> {
        return {cx + rad * std::cos(deg * M_PI / 180), cy + rad * std::sin(deg * M_PI / 180)};
    };
    const double am = (a0 + a1) / 2;
    auto [x0, y0] = at(ro, a0);
    auto [xm, ym] = at(ro, am);
    auto [x1, y1] = at(ro, a1);
    auto [x2, y2] = at(ri, a1);
    auto [xn, yn] = at(ri, am);
    auto [x3, y3] = at(ri, a0);
    return {{x0, y0}, M(xm, ym), {x1, y1}, {x2, y2}, M(xn, yn), {x3, y3}};
}

// A round column: two half circles.
Shape Column(double cx, double cy, double r) { return {{cx + r, cy}, M(cx, cy + r), {cx - r, cy}, M(cx, cy - r)}; }

// A wall along x from x0 to x1, 0.5 thick, with a round end at x1.
Shape RoundEndWall(double x0, double x1, double y) {
    return {{x0, y}, {x1, y}, M(x1 + 0.25, y + 0.25), {x1, y + 0.5}, {x0, y + 0.5}};
}

// ---- Generators (fixed seeds) ----

// A grid of k x k rooms of 4 with walls 0.3 thick overlapping at the junctions, in the order they are laid out.
// With `vary`, vertical walls sometimes start at another corner and sometimes run clockwise.
std::vector<Input> FloorPlan(int k, std::mt19937* vary) {
    const double room = 4, t = 0.3;
    std::vector<Input> out;
    for (int i = 0; i <= k; ++i)
        for (int j = 0; j < k; ++j) {
            out.push_back({Rect(j * room - t / 2, i * room - t / 2, (j + 1) * room + t / 2, i * room + t / 2)});
            Shape vertical = Rect(i * room - t / 2, j * room - t / 2, i * room + t / 2, (j + 1) * room + t / 2);
            if (vary) {
                vertical = StartingAt(vertical, static_cast<int>((*vary)() % 4));
                if ((*vary)() % 3 == 0) vertical = Reversed(vertical);
            }
            out.push_back({vertical});
        }
    return out;
}

// Rectangles on a coarse grid, so that many share edges and corners or repeat; some turned by 30 or 45 degrees.
std::vector<Input> RandomRectangles(std::mt19937& rng, int n, bool turned) {
    std::uniform_int_distribution<int> coord(0, 6), size(1, 3), kind(0, 5);
    std::vector<Input> out;
    for (int i = 0; i < n; ++i) {
        const double x = coord(rng), y = coord(rng), w = size(rng), h = size(rng);
        const int k = kind(rng);
        if (turned && k < 2)
            out.push_back({Turned(x + w / 2, y + h / 2, w / 2, h / 2, k == 0 ? 30 : 45)});
        else if (k == 5 && !out.empty())
            out.push_back(out[rng() % out.size()]);  // an exact duplicate
        else
            out.push_back({k == 4 ? Reversed(Rect(x, y, x + w, y + h)) : Rect(x, y, x + w, y + h)});
    }
    return out;
}

// A wall on a coarse grid: 0.5 thick along x or y, sometimes with a round end.
Shape RandomWall(std::mt19937& rng) {
    std::uniform_int_distribution<int> coord(0, 5), len(1, 4), kind(0, 3);
    const double x = coord(rng), y = coord(rng), l = len(rng), t = 0.5;
    const bool along_x = kind(rng) < 2;
    const bool round = kind(rng) == 0;
    if (along_x) return round ? RoundEndWall(x, x + l, y) : Rect(x, y, x + l, y + t);
    if (round) return {{x, y}, {x + t, y}, {x + t, y + l}, M(x + t / 2, y + l + t / 2), {x, y + l}};
    return Rect(x, y, x + t, y + l);
}

// Straight walls, round-ended walls, ring sectors crossing them and round columns.
std::vector<Input> RandomCurvedWalls(std::mt19937& rng, int n) {
    std::uniform_int_distribution<int> coord(0, 6), kind(0, 5), quarter(0, 3);
    std::vector<Input> out;
    for (int i = 0; i < n; ++i) {
        const int k = kind(rng);
        if (k == 0) {
            const double a0 = 90.0 * quarter(rng);
            out.push_back({RingSector(coord(rng), coord(rng), 2 + coord(rng) % 3, a0, a0 + 90 * (1 + rng() % 2))});
        } else if (k == 1) {
            out.push_back({Column(coord(rng), coord(rng), 0.5)});
        } else {
            out.push_back({RandomWall(rng)});
        }
    }
    return out;
}

// Regions with holes: frames with square holes, with walls and rectangles thrown across them, some wholly inside
// a hole.
std::vector<Input> RandomHoleyRegions(std::mt19937& rng) {
    std::uniform_int_distribution<int> coord(0, 11), size(1, 4);
    std::vector<Input> out;
    out.push_back({Rect(0, 0, 12, 12), Reversed(Rect(1, 1, 5, 5)), Reversed(Rect(7, 1, 11, 5)),
                   Reversed(Rect(1, 7, 5, 11)), Rect(7, 7, 11, 11)});  // the last hole counter-clockwise
    out.push_back({Rect(6, 6, 16, 16), Reversed(Rect(8, 8, 13, 13))});
    for (int i = 0; i < 6; ++i) {
        const double x = coord(rng), y = coord(rng);
        out.push_back({Rect(x, y, x + size(rng), y + 0.5)});
        out.push_back({Rect(x + 0.5, y + 0.5, x + 1.5, y + 1.5)});
    }
    std::shuffle(out.begin(), out.end(), rng);
    return out;
}

// The 3 x 3 floor plan with something in every room: standing free (it stays a region of its own), against a
// wall, filling the room to the wall faces, or reaching through a wall into the next room; shuffled together.
std::vector<Input> FurnishedFloorPlan(unsigned seed) {
    std::vector<Input> out = FloorPlan(3, nullptr);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double x = i * 4, y = j * 4;
            switch ((i + 2 * j) % 4) {
                case 0:
                    out.push_back({Rect(x + 1, y + 1, x + 2, y + 2)});
                    break;
                case 1:
                    out.push_back({Rect(x + 1, y + 0.15, x + 3, y + 1)});
                    break;
                case 2:
                    out.push_back({Rect(x + 0.15, y + 0.15, x + 3.85, y + 3.85)});
                    break;
                default:
                    out.push_back({Rect(x + 3, y + 1.5, x + 5, y + 2.5)});
            }
        }
    std::mt19937 rng(seed);
    std::shuffle(out.begin(), out.end(), rng);
    return out;
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    auto add = [&](std::string name, std::vector<Input> regions) { cases.push_back({std::move(name), regions}); };

    // Floor plans.
    for (int k : {2, 3, 4}) {
        const std::string size = std::to_string(k) + "x" + std::to_string(k);
        std::vector<Input> plan = FloorPlan(k, nullptr);
        add("floor plan " + size, plan);
        std::reverse(plan.begin(), plan.end());
        add("floor plan " + size + " reversed", plan);
        std::mt19937 rng(11 * k);
        std::vector<Input> varied = FloorPlan(k, &rng);
        add("floor plan " + size + " varied corners", varied);
        for (unsigned seed : {1u, 2u}) {
            std::mt19937 order(seed * 7 + k);
            std::shuffle(varied.begin(), varied.end(), order);
            add("floor plan " + size + " varied, shuffled " + std::to_string(seed), varied);
        }
    }

    // Walls meeting the rooms they do not bound at the rooms' corners, along no axis.
    for (unsigned seed : {3u, 4u}) {
        std::vector<Input> plan = FloorPlan(4, nullptr);
        const double a = 30 * M_PI / 180;
        for (Input& wall : plan)
            for (V& v : wall[0]) v = {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
        std::mt19937 order(seed);
        std::shuffle(plan.begin(), plan.end(), order);
        add("floor plan 4x4 turned, shuffled " + std::to_string(seed), plan);
    }

    // Two or three rectangles in each relation.
    add("overlapping", {{Rect(0, 0, 2, 2)}, {Rect(1, 1, 3, 3)}});
    add("touching along an edge", {{Rect(0, 0, 2, 2)}, {Rect(2, 0, 4, 2)}, {Rect(4, 1, 6, 3)}});
    add("touching at a corner", {{Rect(0, 0, 2, 2)}, {Rect(2, 2, 4, 4)}, {Turned(5, 2, 1, 1, 45)}});
    add("one inside another", {{Rect(2, 2, 4, 4)}, {Rect(0, 0, 10, 10)}, {Rect(0, 3, 1, 4)}});
    add("one inside another's hole",
        {{Rect(4, 4, 5, 5)}, {Rect(0, 0, 10, 10), Reversed(Rect(2, 2, 8, 8))}, {Rect(6, 6, 7, 7)}});
    add("exact duplicates",
        {{Rect(0, 0, 2, 2)}, {Rect(0, 0, 2, 2)}, {Turned(1, 1, 1, 1, 30)}, {Turned(1, 1, 1, 1, 30)}});
    add("a join swallowing the start vertex",
        {{Rect(-1, -1, 1, 2)}, {StartingAt(Rect(3, -1, 5, 2), 2)}, {Rect(0, 0, 4, 1)}});
    add("redundant vertices", {{{{0, 0}, {1, 0}, {2, 0}, {2, 2}, {2, 2}, {0, 2}}},
                               {Rect(1, 1, 3, 3)},
                               {Rect(-2, -2, 6, 6), {{-1, -1}, {-1, 5}, {-1, 5}, {3, 5}, {5, 5}, {5, -1}}}});
    add("a region without contours among others", {{Rect(0, 0, 2, 2)}, {}, {Rect(1, 0, 3, 2)}, {}});
    add("turned rectangles", {{Turned(0, 0, 3, 0.2, 30)}, {Turned(0, 0, 3, 0.2, -30)}, {Turned(2, 1, 2, 0.2, 90)}});
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(100 + seed);
        add("random rectangles " + std::to_string(seed), RandomRectangles(rng, 14, seed > 3));
    }

    // Arcs.
    add("half ring crossed twice by a wall", {{RingSector(0, 0, 4, 0, 180)}, {Rect(-6, 1.9, 6, 2.2)}});
    add("chain of quarter rings", {{RingSector(0, 0, 4, 0, 90)},
                                   {RingSector(0, 8, 4, 270, 360)},
                                   {RingSector(8, 8, 4, 180, 270)},
                                   {RingSector(8, 0, 4, 90, 180)}});
    add("round-ended walls and columns", {{RoundEndWall(0, 4, 0)},
                                          {RoundEndWall(3, 7, 0.2)},
                                          {Column(4.2, 0.3, 0.4)},
                                          {Rect(6.5, -2, 7, 2)},
                                          {Column(10, 10, 1)}});
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(200 + seed);
        add("random curved walls " + std::to_string(seed), RandomCurvedWalls(rng, 16));
    }
    // Each quarter ring starts where the one before ends: the arcs the joins pass by come back unchanged.
    std::vector<Input> chain;
    for (int k = 0; k < 30; ++k) chain.push_back({RingSector(-k * 3.8, k * 3.8, 4, 0, 90)});
    add("long chain of curved walls", chain);

    // Regions with holes.
    const Input frame = {Rect(0, 0, 12, 12), Reversed(Rect(1, 1, 5, 5)), Reversed(Rect(7, 1, 11, 5)),
                         Reversed(Rect(1, 7, 5, 11))};
    add("walls across holes", {frame, {Rect(-1, 2, 13, 2.5)}, {Rect(8, -1, 8.5, 13)}, {Rect(2, 8, 3, 9)}});
    add("region inside a hole, then joined", {{Rect(2, 8, 3, 9)}, frame, {Rect(2.5, 8.5, 6, 8.8)}});
    add("region filling a hole", {frame, {Rect(0.5, 0.5, 5.5, 5.5)}});
    add("two regions whose holes overlap",
        {frame, {Rect(3, 3, 15, 15), Reversed(Rect(4, 4, 9, 9)), Reversed(Rect(10, 10, 14, 14))}});
    add("curved wall across a hole", {frame, {RingSector(6, 6, 4, 180, 270)}, {Column(3, 9, 0.5)}});
    for (unsigned seed : {1u, 2u}) add("furnished floor plan " + std::to_string(seed), FurnishedFloorPlan(seed));
    for (unsigned seed = 1; seed <= 4; ++seed) {
        std::mt19937 rng(300 + seed);
        add("random regions with holes " + std::to_string(seed), RandomHoleyRegions(rng));
    }

    // The merge starts from a tiny region, whose short segments set how finely the rays kept for later tries are
    // filed, and grows by a long U: the rays cast up from the two small regions inside the U lie thousands of files
    // apart. A bar across the U then takes both in without coming near them.
    const Shape u = {{0, 0}, {1000, 0}, {1000, 10}, {999, 10}, {999, 1}, {1, 1}, {1, 10}, {0, 10}};
    add("small regions far apart inside a long U",
        {{Rect(0, 8, 1000, 12)}, {Rect(900, 9, 900.2, 9.2)}, {Rect(2, 9, 2.2, 9.2)}, {u}, {Rect(0, 0, 0.05, 0.05)}});

    for (Case& c : cases) TagAll(&c);
    return cases;
}

// ---- Running the merge ----

std::vector<std::wstring> g_printed;
int g_break_at = -1;  // the test of the break that reports one; -1 none
int g_break_tests = 0;

const wchar_t* Message(int number) {
    switch (number) {
        case 3616:
            return L"Merging %d%%";
        case 3617:
            return L"%d%%";
        case 3618:
            return L"Merged";
        default:
            return nullptr;
    }
}
void Print(const wchar_t* text) { g_printed.push_back(text); }
int UserBreak() { return g_break_tests++ == g_break_at; }

struct Outcome {
    int answer = 0;
    std::vector<std::wstring> printed;
    Snapshot out, left;  // left: what a break leaves in the input
    int break_tests = 0;
};

Snapshot Take(const region_list& list) {
    Snapshot s;
    for (int r = 0; r < list.count; ++r) {
        const region& reg = RegionListItems(list)[r];
        s.emplace_back();
        for (int c = 0; c < reg.count; ++c) {
            const contour& con = ContourListItems(reg)[c];
            s.back().emplace_back(ContourVertices(con), ContourVertices(con) + con.count);
        }
    }
    return s;
}

Outcome Merge(const std::vector<Input>& regions, bool local, int break_at) {
    region_list in, out;
    RegionListInit(&in);
    RegionListInit(&out);
    for (const Input& input : regions) {
        region r;
        ContourListInit(&r);
        for (const Shape& s : input) {
            contour c;
            ContourInit(&c);
            for (const V& v : s) ContourAddVertex(&c, v.x, v.y, 0, v.type, v.flags);
            ContourListAdd(&r, &c);
        }
        array_add(&in.count, &in.capacity, in.grow, &in.data, sizeof(region), &r);
    }
    g_printed.clear();
    g_break_at = break_at;
    g_break_tests = 0;
    const bool saved = g_contour_hooks.local_merge;
    g_contour_hooks.local_merge = local;
    Outcome o;
    o.answer = RegionListMerge(&in, &out);
    g_contour_hooks.local_merge = saved;
    o.printed = g_printed;
    o.out = Take(out);
    o.left = Take(in);
    o.break_tests = g_break_tests;
    RegionListFree(&in);
    RegionListFree(&out);
    return o;
}

// ---- Comparing ----

std::string Show(const contour_vertex& v) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "(%.17g, %.17g, %.17g) type %d flags %d", v.x, v.y, v.z, v.type, v.flags);
    return buffer;
}

std::string ShowContour(const Vertices& c) {
    std::string s;
    for (size_t i = 0; i < c.size() && i < 16; ++i) s += "\n      " + std::to_string(i) + ": " + Show(c[i]);
    if (c.size() > 16) s += "\n      ...";
    return s;
}

bool Same(const contour_vertex& a, const contour_vertex& b, double tolerance) {
    return a.type == b.type && a.flags == b.flags && std::fabs(a.x - b.x) <= tolerance &&
           std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

// The first difference between the two lists of regions, in words; empty when they agree.
std::string Difference(const char* list, const Snapshot& whole, const Snapshot& local, double tolerance) {
    std::ostringstream os;
    if (whole.size() != local.size()) {
        os << list << ": " << whole.size() << " regions whole, " << local.size() << " local";
        return os.str();
    }
    for (size_t r = 0; r < whole.size(); ++r) {
        if (whole[r].size() != local[r].size()) {
            os << list << " region " << r << ": " << whole[r].size() << " contours whole, " << local[r].size()
               << " local";
            return os.str();
        }
        for (size_t c = 0; c < whole[r].size(); ++c) {
            const Vertices &w = whole[r][c], &l = local[r][c];
            size_t i = 0;
            while (i < w.size() && i < l.size() && Same(w[i], l[i], tolerance)) ++i;
            if (i == w.size() && i == l.size()) continue;
            os << list << " region " << r << " contour " << c << ": " << w.size() << " vertices whole, " << l.size()
               << " local, first difference at vertex " << i;
            if (i < w.size() && i < l.size()) os << "\n    whole " << Show(w[i]) << "\n    local " << Show(l[i]);
            os << "\n    whole contour:" << ShowContour(w) << "\n    local contour:" << ShowContour(l);
            return os.str();
        }
    }
    return "";
}

std::string Difference(const Outcome& whole, const Outcome& local, double tolerance) {
    std::ostringstream os;
    if (whole.answer != local.answer) os << "answer " << whole.answer << " whole, " << local.answer << " local\n";
    if (whole.printed != local.printed) {
        size_t i = 0;
        while (i < whole.printed.size() && i < local.printed.size() && whole.printed[i] == local.printed[i]) ++i;
        auto text = [&](const std::vector<std::wstring>& p) {
            return i < p.size() ? std::string(p[i].begin(), p[i].end()) : std::string("(none)");
        };
        os << "printed text " << i << ": \"" << text(whole.printed) << "\" whole, \"" << text(local.printed)
           << "\" local\n";
    }
    for (const std::string& d :
         {Difference("out", whole.out, local.out, tolerance), Difference("in", whole.left, local.left, tolerance)})
        if (!d.empty()) os << d << "\n";
    return os.str();
}

class RegionLocalMerge : public ::testing::Test {
protected:
    void SetUp() override { UseRegionHooks(Message, Print, UserBreak); }
    void TearDown() override { ResetToolkitModule(); }
};

// Every case runs to the end, then again with a user break at a few tests of the break spread over that run.
TEST_F(RegionLocalMerge, AgreesWithWholeRegionUnion) {
    const bool initial = g_contour_hooks.local_merge;
    for (const Case& c : Cases()) {
        const double tolerance = HasArcs(c) ? 1e-9 : 0;
        const Outcome whole = Merge(c.regions, false, -1);
        ASSERT_EQ(whole.answer, 0) << c.name;
        const int tests = whole.break_tests;
        std::vector<int> breaks = {-1};
        for (int at = 0; at < tests; at += std::max(1, tests / 8)) breaks.push_back(at);
        if (tests > 0 && breaks.back() != tests - 1) breaks.push_back(tests - 1);
        for (int at : breaks) {
            const Outcome w = at < 0 ? whole : Merge(c.regions, false, at);
            const Outcome l = Merge(c.regions, true, at);
            const std::string d = Difference(w, l, tolerance);
            if (!d.empty()) ADD_FAILURE() << "case \"" << c.name << "\", break at test " << at << ":\n" << d;
            if (at >= 0) {
                EXPECT_EQ(w.answer, -1) << c.name << " break at " << at;
            }
        }
    }
    EXPECT_EQ(g_contour_hooks.local_merge, initial);
}

}  // namespace
