// Seeded random contours of lines and arcs: the results are simple, their areas add up, and they agree with an
// independent implementation (shapely, through /usr/bin/python3) on the contours flattened finely.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "contour_fixtures.h"

using namespace fixtures;

namespace {

// A star-shaped contour about (cx, cy), 1 to 3 times size from it; some edges become arcs bulging in or out by a part
// of their chord.
std::vector<V> RandomContour(std::mt19937& rng, double cx, double cy, double size = 1) {
    std::uniform_real_distribution<double> unit(0, 1);
    const int n = 3 + static_cast<int>(unit(rng) * 6);
    std::vector<double> angles;
    for (int i = 0; i < n; ++i) angles.push_back(unit(rng) * 2 * M_PI);
    std::sort(angles.begin(), angles.end());
    std::vector<V> corners;
    for (double a : angles) {
        const double r = size * (1 + 2 * unit(rng));
        corners.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    std::vector<V> out;
    for (int i = 0; i < n; ++i) {
        const V& p = corners[i];
        const V& q = corners[(i + 1) % n];
        out.push_back(p);
        if (unit(rng) < 0.45) {
            const double bulge = (unit(rng) - 0.4) * 0.5;  // a part of the chord, mostly outward
            const double mx = (p.x + q.x) / 2, my = (p.y + q.y) / 2;
            // The outward normal of a counter-clockwise contour is on the right of the edge.
            out.push_back(M(mx + bulge * (q.y - p.y), my - bulge * (q.x - p.x)));
        }
    }
    return out;
}

void WriteRing(std::ostream& os, const contour& c) {
    os << "[";
    const auto pts = Flatten(c, 1e-5);
    for (size_t i = 0; i < pts.size(); ++i) os << (i ? "," : "") << "[" << pts[i].first << "," << pts[i].second << "]";
    os << "]";
}

const char* kCompare = R"PY(
import json, sys
from shapely.geometry import LinearRing, Polygon
from shapely.validation import make_valid
from shapely.ops import unary_union
cases = json.load(open(sys.argv[1]))
for case in cases:
    a, b = Polygon(case["a"]), Polygon(case["b"])
    want = {0: a.union(b), 1: a.difference(b), 2: b.difference(a), 3: a.intersection(b)}
    line = []
    for op in range(4):
        rings = case["r"][op]
        # A ring that passes one point twice (two pieces touching there) is split at that point.
        polys = [Polygon(r) if Polygon(r).is_valid else make_valid(Polygon(r)) for r in rings]
        if any(not p.is_valid for p in polys):
            line.append("invalid")
            continue
        outer = [p for p, r in zip(polys, rings) if LinearRing(r).is_ccw]
        holes = [p for p, r in zip(polys, rings) if not LinearRing(r).is_ccw]
        if op == 0:
            got = unary_union(outer).difference(unary_union(holes))
        else:
            got = unary_union(polys)
        line.append("%.9f" % got.symmetric_difference(want[op]).area)
    print(" ".join(line))
)PY";

// Runs `wanted` pairs from make (pairs that share no point are passed over) through all four operations and checks
// the results: simple contours, areas that add up, and agreement with shapely.
template <typename Make>
void CheckPairs(const char* name, int wanted, Make make) {
    std::ostringstream json;
    json.precision(12);
    json << "[";
    int cases = 0;
    for (int attempt = 0; cases < wanted && attempt < 20 * wanted; ++attempt) {
        std::vector<V> va, vb;
        make(va, vb);
        Contour ca(va), cb(vb);
        if (!ContourIsSimple(&ca) || !ContourIsSimple(&cb)) continue;
        List results[4];
        bool met = true;
        for (int op = 0; op < 4; ++op) {
            Contour a(va), b(vb);
            met = ContourBoolean(&a, &b, op, &results[op]) == 1 && met;
        }
        if (!met) continue;  // disjoint or nested without contact: nothing to compare
        const double aa = std::fabs(Area(ca.c)), ab = std::fabs(Area(cb.c));
        const double un = TotalArea(results[0]), in = -TotalArea(results[3]);
        EXPECT_NEAR(un + in, aa + ab, 1e-6 * (aa + ab)) << name << " case " << cases;
        EXPECT_NEAR(-TotalArea(results[1]), aa - in, 1e-6 * aa) << name << " case " << cases;
        EXPECT_NEAR(-TotalArea(results[2]), ab - in, 1e-6 * ab) << name << " case " << cases;
        // Simple once cleaned: a short piece of a nearly straight arc is a straight segment to the engine.
        for (int op = 0; op < 4; ++op)
            for (int i = 0; i < results[op].size(); ++i) {
                contour copy;
                ContourCopy(&results[op][i], &copy);
                ContourIsClockwise(&copy);
                EXPECT_TRUE(ContourIsSimple(&copy)) << name << " case " << cases << " op " << op;
                ContourFree(&copy);
            }
        json << (cases ? "," : "") << "{\"a\":";
        WriteRing(json, ca.c);
        json << ",\"b\":";
        WriteRing(json, cb.c);
        json << ",\"r\":[";
        for (int op = 0; op < 4; ++op) {
            json << (op ? "," : "") << "[";
            for (int i = 0; i < results[op].size(); ++i) {
                if (i) json << ",";
                WriteRing(json, results[op][i]);
            }
            json << "]";
        }
        json << "]}";
        ++cases;
    }
    json << "]";
    ASSERT_EQ(cases, wanted) << name;

    const std::string base = std::string(QX_TEST_TMP) + "/" + name;
    std::ofstream(base + ".json") << json.str();
    std::ofstream(base + ".py") << kCompare;
    FILE* pipe = popen(("/usr/bin/python3 " + base + ".py " + base + ".json").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[512];
    int row = 0;
    while (fgets(line, sizeof line, pipe)) {
        std::istringstream is(line);
        for (int op = 0; op < 4; ++op) {
            std::string word;
            is >> word;
            ASSERT_NE(word, "invalid") << name << " case " << row << " op " << op;
            EXPECT_LT(std::stod(word), 2e-4) << name << " case " << row << " op " << op;
        }
        ++row;
    }
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(row, cases);
}

TEST(ContourRandom, FreeContoursAgreeWithShapely) {
    std::mt19937 rng(20261212);
    std::uniform_real_distribution<double> offset(-2.5, 2.5);
    CheckPairs("free", 150, [&](std::vector<V>& a, std::vector<V>& b) {
        a = RandomContour(rng, 0, 0);
        b = RandomContour(rng, offset(rng), offset(rng));
    });
}

// On a coarse grid contours share vertices and overlap along edges, or coincide.
std::vector<V> GridContour(std::mt19937& rng) {
    std::uniform_int_distribution<int> coord(0, 4), kind(0, 3);
    int x0 = coord(rng), x1 = coord(rng), y0 = coord(rng), y1 = coord(rng);
    if (x0 == x1) ++x1;
    if (y0 == y1) ++y1;
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    const double w = x1 - x0, h = y1 - y0;
    switch (kind(rng)) {
        case 0:
            return Rect(x0, y0, x1, y1);
        case 1:  // a wall with a round end on the right
            return {{double(x0), double(y0)},
                    {double(x1), double(y0)},
                    M(x1 + h / 2, y0 + h / 2),
                    {double(x1), double(y1)},
                    {double(x0), double(y1)}};
        case 2:  // an arch: a half circle over the bottom edge
            return {{double(x0), double(y0)}, {double(x1), double(y0)}, M(x0 + w / 2, y0 + w / 2)};
        default:  // an L
            return {{double(x0), double(y0)}, {double(x1), double(y0)}, {double(x1), y0 + h / 2},
                    {x0 + w / 2, y0 + h / 2}, {x0 + w / 2, double(y1)}, {double(x0), double(y1)}};
    }
}

TEST(ContourRandom, GridContoursWithSharedEdgesAgreeWithShapely) {
    std::mt19937 rng(7);
    CheckPairs("grid", 150, [&](std::vector<V>& a, std::vector<V>& b) {
        a = GridContour(rng);
        b = GridContour(rng);
    });
}

bool Simple(const std::vector<V>& v) {
    Contour c(v);
    return ContourIsSimple(&c);
}

const char* kCompareCombine = R"PY(
import json, sys
from shapely.geometry import Polygon
from shapely.ops import unary_union
for case in json.load(open(sys.argv[1])):
    a, b = Polygon(case["a"]), Polygon(case["b"])
    pieces = [Polygon(r) for r in case["r"]]
    got = unary_union(pieces)
    overlap = sum(p.area for p in pieces) - got.area
    print("%.9f %.9f" % (got.symmetric_difference(a.difference(b)).area, overlap))
)PY";

// ContourCombine on pairs of every relation, crossing, apart, A inside B and B inside A (a hole, which comes back as
// pieces without holes): the pieces are simple and clockwise, do not overlap, and cover what shapely's difference
// covers.
TEST(ContourRandom, CombineAgreesWithShapelyWhateverTheRelation) {
    std::mt19937 rng(35);
    std::uniform_real_distribution<double> near(-0.3, 0.3), far(6, 9);
    const double sizes[] = {0.15, 0.2, 3, 1};  // B inside A, inside A, round A, of A's size somewhere
    std::ostringstream json;
    json.precision(12);
    json << "[";
    int holes = 0;
    const int cases = 200;
    for (int i = 0; i < cases; ++i) {
        const double size = sizes[i % 4];
        const bool apart = i % 4 == 3 && i % 8 == 7;
        std::vector<V> va, vb;
        do {
            va = RandomContour(rng, 0, 0);
            vb = RandomContour(rng, apart ? far(rng) : near(rng), near(rng), size);
        } while (!Simple(va) || !Simple(vb));
        Contour a(va), b(vb);
        List out;
        ContourCombine(&a, &b, &out);
        holes += out.size() > 1 && size < 1;
        for (int k = 0; k < out.size(); ++k) {
            contour copy;
            ContourCopy(&out[k], &copy);
            EXPECT_TRUE(ContourIsClockwise(&copy)) << "case " << i;
            EXPECT_TRUE(ContourIsSimple(&copy)) << "case " << i;
            ContourFree(&copy);
        }
        Contour ca(va), cb(vb);
        json << (i ? "," : "") << "{\"a\":";
        WriteRing(json, ca.c);
        json << ",\"b\":";
        WriteRing(json, cb.c);
        json << ",\"r\":[";
        for (int k = 0; k < out.size(); ++k) {
            if (k) json << ",";
            WriteRing(json, out[k]);
        }
        json << "]}";
    }
    json << "]";
    EXPECT_GT(holes, 50);  // the case the pieces are for comes up often

    const std::string base = std::string(QX_TEST_TMP) + "/combine";
    std::ofstream(base + ".json") << json.str();
    std::ofstream(base + ".py") << kCompareCombine;
    FILE* pipe = popen(("/usr/bin/python3 " + base + ".py " + base + ".json").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256];
    int row = 0;
    while (fgets(line, sizeof line, pipe)) {
        std::istringstream is(line);
        double wrong = 1, overlap = 1;
        is >> wrong >> overlap;
        EXPECT_LT(wrong, 2e-4) << "case " << row;
        EXPECT_LT(overlap, 2e-4) << "case " << row;
        ++row;
    }
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(row, cases);
}

}  // namespace
