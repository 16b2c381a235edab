// A wall run started by Join on another wall at, or a hair off, either end of it, in a qxcad session: the new wall
// stands past the picked wall's end by up to half its thickness. check_walls.py judges each case against the band of
// the two walls.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "saved_walls.h"

namespace {

using savedwalls::At;
using savedwalls::InQxcad;
using savedwalls::Measure;
using savedwalls::Text;

// Walls 0.3 thick and partitions 0.15 thick from x0,0 to x0+10,0, opened by the joined wall (T-join mode 1) or left
// alone (mode 0); a new wall of the same kind joined to the left face at the distance from the end at x0 and drawn
// up to y 3; then walls 2.5 high with a new one 3 or 2 high at either end, and strips. Each new wall closes its end
// where it stands past the picked wall; nothing of the picked wall's left side (its line and faces) reaches past
// its ends.
TEST(WallAttachSaved, JoinedAtEitherEndOfTheWall) {
    std::string script = "qx050-01x\nclick accept\n<esc>\n(setq QXHP 1 QXD1N 0.15)\n", cases, expected;
    std::vector<std::pair<double, double>> sides;  // each case's x0 and the picked face's y
    auto add = [&](const std::string& command, double half, double d, const std::string& mode,
                   const std::string& heights) {
        const double x0 = 20.0 * static_cast<double>(sides.size());
        sides.emplace_back(x0, half);
        script += command + "\n" + heights.substr(0, heights.find('|')) + "click accept\n" + At(x0, 0) +
                  At(x0 + 10, 0) + "Finish\n";
        script += command + "\n" + heights.substr(heights.find('|') + 1) + "click accept\nJoin\n" + At(x0 + 5, half) +
                  Text(d) + "\n" + At(x0 + d, 3) + "Finish\n";
        const std::string name =
            command + (mode.empty() ? "" : "-mode" + mode) + "-" + Text(d) + (heights == "|" ? "" : "-stepped");
        cases += name + " " + Text(half) + " open " + Text(x0) + " 0 " + Text(x0 + 10) + " 0 + " + Text(x0 + d) + " " +
                 Text(half) + " " + Text(x0 + d) + " 3\n";
        expected += name + " clean\n";
    };
    for (const char* mode : {"1", "0"}) {
        script += std::string("(setq QX_050_5 ") + mode + ")\n";
        for (const auto& [command, half] : {std::pair{"qx050-00x", 0.15}, std::pair{"qx050-01x", 0.075}}) {
            for (const double d : {0.0, 0.00005, 0.001, 0.05, 9.95, 9.999, 10.0}) add(command, half, d, mode, "|");
        }
    }
    script += "(setq QX_050_5 1)\n";
    for (const char* height : {"3", "2"}) {
        for (const double d : {0.0, 10.0})
            add("qx050-00x", 0.15, d, "1",
                "set wall_height_edt_key 2.5\n|set wall_height_edt_key " + std::string(height) + "\n");
    }
    // Strips 0.6 wide: not opened by the Join.
    script += "(setq K059_0 0 K059_1 0.8 K059_2 0.0 K059_3 0.1 K059_4 0.6 K059_5 0.3 K059_6 2)\n";
    for (const double d : {0.0, 0.001, 9.999, 10.0}) add("qx059x", 0.3, d, "", "|");
    const auto drawn = InQxcad("join-at-ends", script);
    EXPECT_EQ(Measure("band", drawn.file, qxrun::Write("join-at-ends.cases", cases)), expected) << drawn.transcript;
    auto within = [&](const std::string& what, double xa, double xb, double y) {
        for (const auto& [x0, side] : sides) {
            if (std::fabs(y - side) < 1e-4 && std::max(xa, xb) > x0 - 1 && std::min(xa, xb) < x0 + 11) {
                EXPECT_TRUE(std::min(xa, xb) > x0 - 1e-4 && std::max(xa, xb) < x0 + 10 + 1e-4) << what;
            }
        }
    };
    std::istringstream lines(Measure("lines", drawn.file, "LL1"));
    for (std::string line; std::getline(lines, line);) {
        double xa = 0, ya = 0, xb = 0, yb = 0;
        if (std::sscanf(line.c_str(), "(%lf,%lf) (%lf,%lf)", &xa, &ya, &xb, &yb) == 4 && std::fabs(ya - yb) < 1e-4)
            within(line, xa, xb, ya);
    }
    std::istringstream faces(Measure("faces", drawn.file));
    for (std::string face; std::getline(faces, face);) {
        double xa = 0, xb = 0, ya = 0, yb = 0;
        if (std::sscanf(face.c_str(), "LP1 x %lf %lf y %lf %lf", &xa, &xb, &ya, &yb) == 4 && std::fabs(ya - yb) < 1e-4)
            within(face, xa, xb, ya);
    }
}

}  // namespace
