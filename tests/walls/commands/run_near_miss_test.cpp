// Wall and foundation runs in qxcad sessions where a point lands a hair off another: a point repeated 0.05-2 mm off
// the corner before it, and a run brought back to (or a hair off) its start and closed or finished. Each session
// draws its cases side by side, 20 apart; check_walls.py judges each against the band of the run the user meant.
#include "saved_walls.h"

namespace {

using savedwalls::At;
using savedwalls::InQxcad;
using savedwalls::Measure;
using savedwalls::Text;

// The two commands' runs: walls 0.3 thick and 2.8 high with their tops, strips 0.6 wide at their base.
struct RunKind {
    const char* name;
    const char* setup;    // once, before the first command
    const char* command;  // the command up to its first point
    double half;          // the band's half-width
    const char* least;    // the least length of a segment, a tenth of the width, as the refusal gives it
};
const RunKind kWalls = {"walls", "", "qx050-00x\nset wall_height_edt_key 2.8\nset draw_up_face_key 1\nclick accept\n",
                        0.15, "0.030"};
const RunKind kStrips = {"strips", "(setq K059_0 0 K059_1 0.8 K059_2 0.0 K059_3 0.1 K059_4 0.6 K059_5 0.3 K059_6 2)\n",
                         "qx059x\nclick accept\n", 0.3, "0.060"};

// A point off the aimed one by d: the sign of its x and y offsets in d.
struct Miss {
    const char* name;
    int x, y;
};
// From below the length tolerance to 20 mm, under the least length of a segment of either.
const double kOffsets[] = {0.00005, 0.0002, 0.001, 0.002, 0.02};

struct Table {
    std::string script, cases, expected;
    int n = 0;
    // A case at the next place: the points relative to it, how the run ends, and the axis meant.
    void Add(const RunKind& kind, const std::string& name, const std::vector<std::pair<double, double>>& points,
             const std::string& end, const std::vector<std::pair<double, double>>& axis, bool closed) {
        const double x0 = 20.0 * n++;
        script += kind.command;
        for (const auto& [x, y] : points) script += At(x0 + x, y);
        script += end;
        cases += name + " " + Text(kind.half) + (closed ? " closed" : " open");
        for (const auto& [x, y] : axis) cases += " " + Text(x0 + x) + " " + Text(y);
        cases += "\n";
        expected += name + " clean\n";
    }
    // The transcript of the session when the cases are judged clean; the status 1 when a point is refused.
    std::string Check(const RunKind& kind, const std::string& session, int status) {
        const auto drawn = InQxcad(session, kind.setup + script, "", status);
        EXPECT_EQ(Measure("band", drawn.file, qxrun::Write(session + ".cases", cases)), expected) << drawn.transcript;
        return drawn.transcript;
    }
};

// The corner point of 0,0 10,0 10,6 given twice, the second time a hair off: repeated exactly, before the corner,
// past it, beside it along the next wall, back and aside; the start given twice; and a jog of a sixth of the width,
// above the least length of a segment (a tenth of the width), that the run keeps.
void RepeatedCorner(const RunKind& kind) {
    const Miss misses[] = {{"short", -1, 0}, {"past", 1, 0}, {"aside", 0, 1}, {"back", -1, -1}};
    const std::vector<std::pair<double, double>> meant = {{0, 0}, {10, 0}, {10, 6}};
    Table t;
    t.Add(kind, "repeated", {{0, 0}, {10, 0}, {10, 0}, {10, 6}}, "Finish\n", meant, false);
    for (const Miss& m : misses) {
        for (const double d : kOffsets)
            t.Add(kind, m.name + Text(d), {{0, 0}, {10, 0}, {10 + m.x * d, m.y * d}, {10, 6}}, "Finish\n", meant,
                  false);
    }
    // The start given twice, 2 mm apart across the first wall.
    t.Add(kind, "start", {{0, 0}, {0, 0.002}, {10, 0}, {10, 6}}, "Finish\n", meant, false);
    const double j = kind.half / 3;
    const std::vector<std::pair<double, double>> jog = {{0, 0}, {10, 0}, {10, j}, {20, j}};
    t.Add(kind, "jog", jog, "Finish\n", jog, false);
    const std::string seen = t.Check(kind, std::string("corner-") + kind.name, 1);
    // The point 0.2 mm before the corner is refused with the reason, and the next one asked.
    EXPECT_NE(seen.find("9.99980,0.00000\nToo near the last point: a segment needs a tenth of its thickness, " +
                        std::string(kind.least) + "\nNext point"),
              std::string::npos)
        << seen;
}

// The rectangle 0,0 10,0 10,6 0,6 brought back onto its start or a hair short of it, past it or beside it on the
// first wall, then closed; brought back exactly and finished. Each closes with one mitred corner. So does a run
// brought back a third of the width or a hair under the width past the start or beside it on the first wall, where
// the closing segment would turn back against the last or the first wall, and one a third of the width short of the
// start, where the closing segment's corner with the first wall would be longer than it; a hair under the width
// short of the start, the closing segment is drawn, the extension declined. A last segment that the closing corner
// would fold is taken back, and the run closed from the point before.
void ClosedOnItsStart(const RunKind& kind) {
    const std::vector<std::pair<double, double>> box = {{0, 0}, {10, 0}, {10, 6}, {0, 6}};
    Table t;
    auto add = [&](const std::string& name, double x, double y, const std::string& end) {
        std::vector<std::pair<double, double>> points = box, meant = box;
        points.emplace_back(x, y);
        // The closing corner lies where the last wall meets the first one's line.
        meant[0] = {x, 0};
        t.Add(kind, name, points, end, meant, true);
    };
    add("close", 0, 0, "Close\n");
    add("finish", 0, 0, "Finish\n");
    for (const double d : kOffsets) {
        add("short" + Text(d), 0, d, "Close\n");
        add("past" + Text(d), 0, -d, "Close\n");
        add("aside" + Text(d), d, 0, "Close\n");
    }
    const double width = 2 * kind.half;
    for (const double d : {width / 3, width - 0.002}) {
        add("past" + Text(d), 0, -d, "Close\n");
        add("aside" + Text(d), d, 0, "Close\n");
    }
    add("short" + Text(width / 3), 0, width / 3, "Close\n");
    // The last segment a sixth of the width after a turn would be folded by the closing corner: taken back.
    add("folded", 0, 6 - width / 6, "Close\n");
    add("short" + Text(width - 0.002), 0, width - 0.002, "Close\nNo\n");
    t.Check(kind, std::string("closed-") + kind.name, 0);
}

// A segment shorter than the width between two turns the same way, 0,0 10,0 10,L 5,L, then Finish: its inner face
// would be shorter than nothing and the two walls lie on one another. The point 5,L is refused with the reason. At
// Finish the segment to 10,L stays when its square end leaves its inner face some length (L from half the width
// on); shorter, its corner alone folds it, and it is taken back with the reason. L a hair over the width, the run
// keeps its U-turn, the walls side by side.
void TurnedBack(const RunKind& kind) {
    const double width = 2 * kind.half;
    Table t;
    for (const double l : {width / 6, width / 2, width - 0.002}) {
        std::vector<std::pair<double, double>> meant = {{0, 0}, {10, 0}, {10, l}};
        if (l < kind.half) meant.pop_back();
        t.Add(kind, "uturn" + Text(l), {{0, 0}, {10, 0}, {10, l}, {5, l}}, "Finish\n", meant, false);
    }
    const double l = width + 0.002;
    const std::vector<std::pair<double, double>> kept = {{0, 0}, {10, 0}, {10, l}, {5, l}};
    t.Add(kind, "uturn" + Text(l), kept, "Finish\n", kept, false);
    const std::string seen = t.Check(kind, std::string("uturn-") + kind.name, 1);
    const std::string why = "Too short for its corners: the last segment would fold its faces.\n";
    EXPECT_NE(seen.find(At(5, width / 2) + why + "Next point"), std::string::npos) << seen;
    EXPECT_NE(
        seen.find(At(5, width / 6) + why + "Next point or [Arc/Close/Join/Undo/Finish] <Settings>: Finish\n" + why),
        std::string::npos)
        << seen;
}

TEST(RunNearMiss, RepeatedCornerOfWalls) { RepeatedCorner(kWalls); }
TEST(RunNearMiss, RepeatedCornerOfStrips) { RepeatedCorner(kStrips); }
TEST(RunNearMiss, WallsClosedOnTheirStart) { ClosedOnItsStart(kWalls); }
TEST(RunNearMiss, StripsClosedOnTheirStart) { ClosedOnItsStart(kStrips); }
TEST(RunNearMiss, WallsTurnedBackShort) { TurnedBack(kWalls); }
TEST(RunNearMiss, StripsTurnedBackShort) { TurnedBack(kStrips); }

}  // namespace
