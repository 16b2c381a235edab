// The hatch-line generator: the cases of a square, corners, arcs, dots, dense spacings and breaks, and a table of
// contours and patterns whose total piece length agrees with an independent computation (shapely, through
// /usr/bin/python3) while no piece leaves the contour.
#include "toolkit/hatch_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "contour_fixtures.h"
#include "editor/transcript.h"
#include "hatch_fixtures.h"
#include "support/input_session.h"
#include "toolkit/pattern_files.h"

using namespace fixtures;

namespace {

std::vector<Piece> Fill(Contour& c, Pattern& p, int expected = 0) {
    Pieces().clear();
    EXPECT_EQ(HatchFill(&c, &p, Collect), expected);
    return Pieces();
}

struct HatchLines : ::testing::Test {
    supporttest::InputSession session;
    void SetUp() override {
        HatchSetWarned(0);
        supporttest::DictionaryTexts()[{4, 3611}] = L"Too dense.";
    }
};

TEST_F(HatchLines, SquareWithASolidFamily) {
    Contour square(Rect(0, 0, 10, 10));
    Pattern p({{0, 0, 0, 0, 1, {}}});
    const auto pieces = Fill(square, p);
    ASSERT_EQ(pieces.size(), 9u);  // the lines y = 0 and y = 10 lie on the boundary
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(pieces[i].y1, i + 1, 1e-12);
        EXPECT_NEAR(pieces[i].y2, i + 1, 1e-12);
        EXPECT_NEAR(std::min(pieces[i].x1, pieces[i].x2), 0, 1e-12);
        EXPECT_NEAR(std::max(pieces[i].x1, pieces[i].x2), 10, 1e-12);
    }
    EXPECT_EQ(p[0].offset[1], 1) << "the caller's pattern stays as it was";
}

TEST_F(HatchLines, DashesCutTheSpansAndADashAtTheEndGivesAPoint) {
    Contour square(Rect(0, 0, 10, 10));
    Pattern p({{0, 0, 0, 0, 1, {0.5, -0.5}}});
    const auto pieces = Fill(square, p);
    ASSERT_EQ(pieces.size(), 9u * 11);
    for (int line = 0; line < 9; ++line) {
        for (int j = 0; j < 10; ++j) {
            const Piece& piece = pieces[line * 11 + j];
            EXPECT_NEAR(piece.x1, j, 1e-9);
            EXPECT_NEAR(piece.x2, j + 0.5, 1e-9);
            EXPECT_NEAR(piece.y1, line + 1, 1e-9);
        }
        EXPECT_NEAR(pieces[line * 11 + 10].x1, 10, 1e-9);
        EXPECT_EQ(pieces[line * 11 + 10].Length(), 0);
    }
}

TEST_F(HatchLines, DotsArePiecesOfZeroLength) {
    Contour square(Rect(0.25, 0.25, 2.75, 1.75));
    Pattern p({{0, 0, 0, 0, 1, {0, -1}}});
    const auto pieces = Fill(square, p);
    ASSERT_EQ(pieces.size(), 2u);  // x = 1 and x = 2 on the line y = 1
    for (const Piece& piece : pieces) {
        EXPECT_EQ(piece.x1, piece.x2);
        EXPECT_EQ(piece.y1, piece.y2);
    }
}

TEST_F(HatchLines, CornersAndArcs) {
    // A diamond: the line through two corners is one span, the lines through the top and bottom corner touch only.
    Contour diamond{{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    Pattern level({{0, 0, 0, 0, 1, {}}});
    auto pieces = Fill(diamond, level);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_NEAR(pieces[0].Length(), 2, 1e-12);

    // A line crossing an arc twice: one span between the crossings, on the arc's circle (centre (2,0), radius 2).
    Contour dome{{0, -1}, {4, -1}, {4, 0}, M(2, 2), {0, 0}};
    Pattern at1({{0, 0, 1, 0, 5, {}}});
    pieces = Fill(dome, at1);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_NEAR(pieces[0].y1, 1, 1e-12);
    EXPECT_NEAR(std::hypot(pieces[0].x1 - 2, 1), 2, 1e-9);
    EXPECT_NEAR(std::hypot(pieces[0].x2 - 2, 1), 2, 1e-9);
    EXPECT_NEAR(pieces[0].Length(), 2 * std::sqrt(3.0), 1e-9);
}

TEST_F(HatchLines, ADenseFamilyIsLeftOutOnceWithAMessage) {
    Contour square(Rect(0, 0, 0.1, 0.1));
    Pattern dense({{0, 0, 0, 0, 0.005, {}}});
    EXPECT_TRUE(Fill(square, dense).empty());
    EXPECT_EQ(qx::transcript().text, L"Too dense.");
    EXPECT_EQ(Fill(square, dense).size(), 19u);  // the flag is set now
    EXPECT_EQ(qx::transcript().text, L"Too dense.");
}

TEST_F(HatchLines, FewVerticesNegativeSpacingAndBreak) {
    Contour two{{0, 0}, {1, 1}};
    Pattern p({{0, 0, 0, 0, 1, {}}});
    EXPECT_TRUE(Fill(two, p, -1).empty());

    Contour square(Rect(0, 0, 10, 10));
    Pattern downwards({{0, 0, 0, 0, -1, {}}});
    EXPECT_EQ(Fill(square, downwards).size(), 9u);

    qx::queue_script_text(L"<break>\n");
    EXPECT_EQ(Fill(square, p, -1).size(), 1u) << "the line in progress is finished";
}

TEST_F(HatchLines, PatternsRotateScaleAndFit) {
    Pattern p({{0, 1, 0, 0.5, 0.25, {0.5, -0.25}}, {90, 0, 0, 0, 0.5, {}}});
    EXPECT_EQ(HatchPatRotate(&p, M_PI / 2), 2);
    EXPECT_NEAR(p[0].angle, M_PI / 2, 1e-15);
    EXPECT_NEAR(p[0].origin[0], 0, 1e-15);
    EXPECT_NEAR(p[0].origin[1], 1, 1e-15);
    EXPECT_EQ(p[0].offset[0], 0.5) << "offsets are along and across the family";
    HatchPatFitSpacing(&p, 10);  // the largest spacing 0.5 becomes 10
    EXPECT_NEAR(p[0].offset[1], 5, 1e-12);
    EXPECT_NEAR(p[1].offset[1], 10, 1e-12);
    EXPECT_NEAR(p[0].origin[1], 20, 1e-12);
    EXPECT_NEAR(p[0].length, 15, 1e-12);
    EXPECT_NEAR(static_cast<const double*>(p[0].dashes.data)[1], -5, 1e-12);

    Pattern flat({{0, 0, 0, 0, 0, {}}});
    HatchPatFitSpacing(&flat, 10);
    EXPECT_EQ(flat[0].offset[1], 0);
}

// ---- Against shapely -------------------------------------------------------------------------------------------

const char* const kReference = R"PY(
import json, math, sys
from shapely.geometry import Polygon, LineString
from shapely.prepared import prep

def dashed(ta, tb, dashes, period):
    if not dashes or period < 1e-12:
        return tb - ta
    total = 0.0
    r = math.floor(ta / period) - 1
    while r * period <= tb:
        x = r * period
        for a in dashes:
            if a >= 0:
                total += max(0.0, min(tb, x + a) - max(ta, x))
            x += abs(a)
        r += 1
    return total

for case in json.load(open(sys.argv[1])):
    poly = Polygon(case["outer"], case["holes"])
    minx, miny, maxx, maxy = poly.bounds
    corners = [(minx, miny), (maxx, miny), (maxx, maxy), (minx, maxy)]
    want = 0.0
    for f in case["families"]:
        a = math.radians(f["angle"])
        d = (math.cos(a), math.sin(a))
        n = (-d[1], d[0])
        off = (d[0] * f["along"] + n[0] * f["across"], d[1] * f["along"] + n[1] * f["across"])
        proj = [(x - f["ox"]) * n[0] + (y - f["oy"]) * n[1] for x, y in corners]
        period = sum(abs(x) for x in f["dashes"])
        for k in range(math.floor(min(proj) / f["across"]) - 1, math.ceil(max(proj) / f["across"]) + 2):
            p = (f["ox"] + k * off[0], f["oy"] + k * off[1])
            ts = [(x - p[0]) * d[0] + (y - p[1]) * d[1] for x, y in corners]
            t0, t1 = min(ts) - 1, max(ts) + 1
            line = LineString([(p[0] + t0 * d[0], p[1] + t0 * d[1]), (p[0] + t1 * d[0], p[1] + t1 * d[1])])
            cut = poly.intersection(line)
            parts = getattr(cut, "geoms", [cut])
            for part in parts:
                if part.geom_type != "LineString" or part.length == 0:
                    continue
                (x1, y1), (x2, y2) = part.coords[0], part.coords[-1]
                ta = (x1 - p[0]) * d[0] + (y1 - p[1]) * d[1]
                tb = (x2 - p[0]) * d[0] + (y2 - p[1]) * d[1]
                want += dashed(min(ta, tb), max(ta, tb), f["dashes"], period)
    inside = prep(poly.buffer(1e-5))
    outside = sum(1 for x1, y1, x2, y2 in case["pieces"]
                  if not inside.covers(LineString([(x1, y1), (x2, y2)]) if (x1, y1) != (x2, y2)
                                       else LineString([(x1, y1), (x1 + 1e-9, y1)])))
    print("%.12f %d" % (want, outside))
)PY";

void WriteRing(std::ostream& out, const std::vector<std::pair<double, double>>& ring) {
    out << "[";
    for (std::size_t i = 0; i < ring.size(); ++i)
        out << (i ? "," : "") << "[" << ring[i].first << "," << ring[i].second << "]";
    out << "]";
}

struct ReferenceCase {
    const char* name;
    std::vector<V> boundary;  // what the generator gets
    std::vector<V> outer;     // what shapely gets: the outer ring and the holes
    std::vector<std::vector<V>> holes;
};

std::vector<V> Shift(std::vector<V> vs, double dx, double dy) {
    for (V& v : vs) v.x += dx, v.y += dy;
    return vs;
}

std::vector<ReferenceCase> ReferenceContours() {
    const double c = std::cos(M_PI / 180), s = std::sin(M_PI / 180);
    auto hole_at = [](double degrees) {
        return V{5 + 1.5 * std::cos(degrees * M_PI / 180), 3 + 1.5 * std::sin(degrees * M_PI / 180)};
    };
    auto middle_at = [&](double degrees) {
        V v = hole_at(degrees);
        v.type = kContourArcMiddle;
        return v;
    };
    // The ring: the outer rectangle and a circular hole, joined by a slit from (0,1) into the hole and back.
    std::vector<V> ring = {{0, 1},      {0, 0},         {10, 0},        {10, 6},        {0, 6},
                           {0, 1},      hole_at(210),   middle_at(165), hole_at(120),   middle_at(75),
                           hole_at(30), middle_at(345), hole_at(300),   middle_at(255), hole_at(210)};
    std::vector<V> hole = {hole_at(210), middle_at(255), hole_at(300), middle_at(345),
                           hole_at(30),  middle_at(75),  hole_at(120), middle_at(165)};
    const std::vector<V> arcs = {{0, 0}, {6, 0}, M(7.5, 1.5), {6, 3}, {2, 3}, M(1, 2.5), {0, 3}};
    const std::vector<V> l_shape = {{0, 0}, {8, 0}, {8, 2}, {3, 2}, {3, 7}, {0, 7}};
    const std::vector<V> sliver = {
        {0, 0}, {10 * c, 10 * s}, {10 * c - 0.05 * s, 10 * s + 0.05 * c}, {-0.05 * s, 0.05 * c}};
    const std::vector<V> far = Shift(Rect(0, 0, 10, 3), 123456.7, 654321.2);
    return {
        {"rectangle", Rect(0, 0, 10, 3), Rect(0, 0, 10, 3), {}},
        {"L", l_shape, l_shape, {}},
        {"ring", ring, Rect(0, 0, 10, 6), {hole}},
        {"arcs", arcs, arcs, {}},
        {"sliver", sliver, sliver, {}},
        {"far", far, far, {}},
    };
}

const std::vector<std::pair<const char*, std::vector<Family>>> kReferencePatterns = {
    {"one family", {{30, 0.0123, 0.0071, 0, 0.25, {}}}},
    {"crossing", {{45, 0.0123, 0.0071, 0, 0.2, {}}, {135, 0.0123, 0.0071, 0, 0.2, {}}}},
    {"dashed", {{0, 0.0123, 0.0071, 0.1, 0.3, {0.5, -0.2, 0, -0.1}}, {60, 0.031, 0.017, 0.15, 0.35, {0.3, -0.15}}}},
    {"double user", {{20, 0, 0, 0, 0.3, {}}, {110, 0, 0, 0, 0.3, {}}}},
};

TEST_F(HatchLines, TotalLengthsAgreeWithShapely) {
    std::ostringstream json;
    json.precision(17);
    json << "[";
    std::vector<double> totals;
    std::vector<std::string> names;
    for (const ReferenceCase& rc : ReferenceContours()) {
        for (const auto& [pattern_name, families] : kReferencePatterns) {
            Contour boundary(rc.boundary);
            const std::vector<Family>& placed = families;
            Pattern pattern(placed);
            const auto pieces = Fill(boundary, pattern);
            double total = 0;
            for (const Piece& p : pieces) total += p.Length();
            totals.push_back(total);
            names.push_back(std::string(rc.name) + " / " + pattern_name);

            json << (totals.size() > 1 ? "," : "") << "{\"outer\":";
            Contour outer(rc.outer);
            WriteRing(json, Flatten(outer.c, 1e-6));
            json << ",\"holes\":[";
            for (std::size_t h = 0; h < rc.holes.size(); ++h) {
                Contour hole(rc.holes[h]);
                json << (h ? "," : "");
                WriteRing(json, Flatten(hole.c, 1e-6));
            }
            json << "],\"families\":[";
            for (std::size_t i = 0; i < placed.size(); ++i) {
                const Family& f = placed[i];
                json << (i ? "," : "") << "{\"angle\":" << f.angle_degrees << ",\"ox\":" << f.ox << ",\"oy\":" << f.oy
                     << ",\"along\":" << f.along << ",\"across\":" << f.across << ",\"dashes\":[";
                for (std::size_t j = 0; j < f.dashes.size(); ++j) json << (j ? "," : "") << f.dashes[j];
                json << "]}";
            }
            json << "],\"pieces\":[";
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                const Piece& p = pieces[i];
                json << (i ? "," : "") << "[" << p.x1 << "," << p.y1 << "," << p.x2 << "," << p.y2 << "]";
            }
            json << "]}";
        }
    }
    json << "]";

    const std::string base = std::string(QX_TEST_TMP) + "/hatch_reference";
    std::ofstream(base + ".json") << json.str();
    std::ofstream(base + ".py") << kReference;
    FILE* pipe = popen(("/usr/bin/python3 " + base + ".py " + base + ".json").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256];
    std::size_t row = 0;
    while (fgets(line, sizeof line, pipe) && row < totals.size()) {
        std::istringstream is(line);
        double want = 0;
        int outside = -1;
        is >> want >> outside;
        EXPECT_GT(want, 0) << names[row];
        EXPECT_NEAR(totals[row], want, 1e-4 * want) << names[row];
        EXPECT_EQ(outside, 0) << names[row];
        ++row;
    }
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(row, totals.size());
}

}  // namespace
