// Walls designed from a sketch, through qxcad, judged with shapely: the plan outline against the axes buffered by half
// the thickness, and the top and bottom faces covering the outline once, edge to edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>

#include "common/qxcad_run.h"

namespace {

using namespace qxrun;

// Designs the sketch the script draws (walls 0.3 thick with top and bottom faces; crossed walls merged, or left
// unmerged with joints) and measures the drawing against the axes, one "axis CHAIN THICKNESS SIDE x y x y ..." line
// each.
std::map<std::string, double> DesignAndMeasure(const std::string& name, const std::string& sketch,
                                               const std::string& axes, bool joints = false) {
    const std::string script =
        Write(name + ".scr", sketch + "qx058x\n" + (joints ? "click auto_crash_never\n" : "") +
                                 "click accept\nALL\n\nset wall_width_edt_key 0.3\n"
                                 "set draw_up_face_key 1\nset draw_down_face_key 1\nclick accept\n\n");
    const std::string axes_file = Write(name + "-axes.txt", axes);
    const std::string out = TempPath(name + ".dxf").string();
    std::map<std::string, double> v;
    const Result r = Qxcad({"-s", script, "-o", out});
    EXPECT_EQ(r.status, 0) << r.out;
    if (r.status != 0) return v;
    const Result check = Shell("/usr/bin/python3 " QX_SOURCE_DIR "/tests/sandwich/check_sketch_design.py " +
                               Quote(axes_file) + " " + Quote(out));
    EXPECT_EQ(check.status, 0) << check.out;
    std::istringstream in(check.out);
    for (std::string key; in >> key;) in >> v[key];
    return v;
}

// The outline equals the buffered axes; the top and bottom faces cover it once and meet edge to edge.
void ExpectOutlineAndCover(const std::map<std::string, double>& v) {
    ASSERT_TRUE(v.count("difference"));
    EXPECT_LT(v.at("difference"), 0.002);
    EXPECT_EQ(v.at("dangles"), 0);
    for (const std::string code : {"HP1", "SP1"}) {
        ASSERT_TRUE(v.count("cover_" + code));
        EXPECT_LT(v.at("cover_" + code), 1e-4);
        EXPECT_LT(v.at("outside_" + code), 1e-6);
        EXPECT_LT(v.at("overlap_" + code), 1e-6);
        EXPECT_EQ(v.at("unshared_" + code), 0);
        EXPECT_EQ(v.at("short_" + code), 0);
    }
}

// Walls left unmerged: the outline and its cover as above, every piece of the outline closing up with the faces, and
// no plan line or side face of one wall lying on another's.
void ExpectJointsDrawnOnce(const std::map<std::string, double>& v) {
    ExpectOutlineAndCover(v);
    if (v.empty()) return;
    EXPECT_EQ(v.at("open"), 0);
    EXPECT_LT(v.at("doubled_plan"), 1e-6);
    EXPECT_LT(v.at("doubled_sides"), 1e-6);
}

// An axis line for the checker: the arc about (cx, cy) counter-clockwise from a0 to a1 degrees, finely divided.
std::string ArcAxis(const std::string& chain, double cx, double cy, double r, double a0, double a1) {
    std::ostringstream s;
    s.precision(12);
    s << "axis " << chain << " 0.3 0";
    for (int k = 0; k <= 720; ++k) {
        const double t = (a0 + (a1 - a0) * k / 720) * std::numbers::pi / 180;
        s << " " << cx + r * std::cos(t) << " " << cy + r * std::sin(t);
    }
    return s.str() + "\n";
}

const std::string kSkewArcs =
    "LINE\n0,0\n10,0\n10,8\n0,8\nC\nARC\nC\n3.3072923594,9.4772882381\n0,5.6912260768\n8.1125050396,8\n"
    "ARC\nC\n1.9590887867,2.4322167550\n7.5661894798,0\n4.4800104958,8\nLINE\n0,1.5940565134\n10,2.6787775791\n\n";
const std::string kSkewArcsAxes = "axis r 0.3 0 0 0 10 0 10 8 0 8 0 0\n" +
                                  ArcAxis("a", 3.3072923594, 9.4772882381, 5.027171117, -131.1386469, -17.0892351) +
                                  ArcAxis("b", 1.9590887867, 2.4322167550, 6.111894676, -23.4499656, 65.6404388) +
                                  "axis c 0.3 0 0 1.5940565134 10 2.6787775791\n";

// Two pairs of arc walls whose faces run closer together than their facets' chords leave the arcs (rows below).
const std::string kCloseArcs =
    "ARC\nC\n0,0\n2.8190778624,1.0260604300\n-2.8190778624,1.0260604300\nARC\nC\n0.1,0.17\n2.6,0.17\n-2.4,0.17\n";
const std::string kCloseArcsAxes = ArcAxis("a", 0, 0, 3, 20, 160) + ArcAxis("b", 0.1, 0.17, 2.5, 0, 180);
const std::string kLensArcs =
    "ARC\nC\n0,0\n-0.4226182617,-0.9063077870\n0.7660444431,0.6427876097\n"
    "ARC\nC\n-0.1,0.5\n-1.2954336377,0.3954131087\n0.9392304845,-0.1\n";
const std::string kLensArcsAxes = ArcAxis("a", 0, 0, 1, -115, 40) + ArcAxis("b", -0.1, 0.5, 1.2, -175, -30);

// Two lines and six arc walls meeting near one point, each as drawn and as its axis; scenarios take a few of them.
struct DrawnWall {
    std::string sketch, axis;
};
const DrawnWall kNearOnePoint[] = {
    {"ARC\nC\n2.6576354220,3.2988482002\n1.1778573852,2.5686972863\n2.6775987909,1.6488588490\n",
     ArcAxis("g", 2.6576354220, 3.2988482002, 1.6501101161, -153.7373831937, -89.3068070558)},
    {"ARC\nC\n1.9953714408,4.8251800720\n-0.1436255527,7.0525279180\n2.1178945045,1.7395075904\n",
     ArcAxis("g", 1.9953714408, 4.8251800720, 3.0881040405, 133.8408061092, 272.2738539414)},
    {"LINE\n4.0764775880,5.6919101012\n0.4665285327,0.8419279641\n\n",
     "axis g 0.3 0 4.0764775880 5.6919101012 0.4665285327 0.8419279641\n"},
    {"ARC\nC\n3.1837598231,1.2642181545\n5.3863560232,-1.6277527203\n1.6266491804,4.5490822320\n",
     ArcAxis("g", 3.1837598231, 1.2642181545, 3.6352339074, -52.7062089466, 115.3621633720)},
    {"ARC\nC\n4.6964196378,5.7676345779\n4.5504174164,6.8735259030\n4.3498138593,4.7073625817\n",
     ArcAxis("g", 4.6964196378, 5.7676345779, 1.1154874592, 97.5208213044, 251.8972917385)},
    {"LINE\n4.8999815299,2.4816206887\n4.5513708658,0.3992644890\n\n",
     "axis g 0.3 0 4.8999815299 2.4816206887 4.5513708658 0.3992644890\n"},
    {"ARC\nC\n1.6655196467,4.7278084689\n-0.4570868235,8.0434464045\n3.7960223541,1.4172388259\n",
     ArcAxis("g", 1.6655196467, 4.7278084689, 3.9368659042, 122.6265757768, 302.7631307655)},
    {"ARC\nC\n0.6163897701,4.6657804388\n0.3303879582,7.5844671333\n-2.0761691467,3.5036033711\n",
     ArcAxis("g", 0.6163897701, 4.6657804388, 2.9326658618, 95.5965405376, 203.3462590139)},
};

// The sketch and the axes of the walls of kNearOnePoint with the given indices.
std::pair<std::string, std::string> NearOnePoint(std::initializer_list<int> walls) {
    std::pair<std::string, std::string> drawn;
    for (const int i : walls) {
        drawn.first += kNearOnePoint[i].sketch;
        drawn.second += kNearOnePoint[i].axis;
    }
    return drawn;
}

// Two arc walls, the second's outer face touching the first's inner face at (0, 2.85) (rows below).
const std::string kTouchingArcs = "ARC\nC\n0,0\n3,0\n-3,0\nARC\nC\n0,0.7\n2,0.7\n-2,0.7\n";
const std::string kTouchingArcsAxes = ArcAxis("a", 0, 0, 3, 0, 180) + ArcAxis("b", 0, 0.7, 2, 0, 180);

// An arc wall ending 0.5 mm short of a wall's axis, at its start or at its end (its mirror image), merged and unmerged.
// The crossing of the axes lay that little off the arc, within the tolerance then taken on the fraction of a long arc,
// and the arc was split there: from its end the long way round to just before it, a whole circle of wall (25 m2 of top
// faces outside the walls).
const std::string kArcShortOfAWall =
    "LINE\n10,0\n10,8\n\nARC\nC\n2.396495,-7.709143\n9.9995000041,1.8463221593\n0.0010470549,4.2647631565\n";
const std::string kArcShortOfAWallAxes =
    "axis g 0.3 0 10 0 10 8\n" + ArcAxis("g", 2.396495, -7.709143, 12.211167, 51.4917569, 101.313);
const std::string kArcEndShortOfAWall =
    "LINE\n10,0\n10,8\n\nARC\nC\n17.603505,-7.709143\n19.9989529451,4.2647631565\n10.0004999959,1.8463221593\n";
const std::string kArcEndShortOfAWallAxes =
    "axis g 0.3 0 10 0 10 8\n" + ArcAxis("g", 17.603505, -7.709143, 12.211167, 78.687, 128.5082431);

// A ring and an arc wall ending on its lower side at 1.45 degrees, 0.002 mm below its axis (rows below).
const std::string kRingAndShallowArc =
    "PLINE\n0,0\n10,0\n10,8\n0,8\nC\n"
    "ARC\nC\n6.3562882920,6.3991971836\n-0.0449590839,6.3991971836\n6.1943794909,-0.0000022590\n";
const std::string kRingAndShallowArcAxes = "axis g 0.3 0 0 0 10 0 10 8 0 8 0 0\n" +
                                           ArcAxis("g", 6.3562882920, 6.3991971836, 6.4012473759, 180, 268.5506449234);

// A ring, an arc wall and a wall both starting a millimetre or two below its lower axis and crossing each other just
// above it (rows below).
const std::string kRingCrossedNearItsAxis =
    "PLINE\n0,0\n10,0\n10,8\n0,8\nC\n"
    "ARC\nC\n2.9777292577,6.3861352579\n5.9703114684,-0.0017368957\n9.9998391108,7.0572776795\n"
    "LINE\n6.15463519277,-0.00132202784614\n8.47700594361,7.99594430805\n\n";
const std::string kRingCrossedNearItsAxisAxes =
    "axis g 0.3 0 0 0 10 0 10 8 0 8 0 0\n" +
    ArcAxis("g", 2.9777292577, 6.3861352579, 7.0541093654, -64.8979093266, 5.4594956755) +
    "axis g 0.3 0 6.15463519277 -0.00132202784614 8.47700594361 7.99594430805\n";

// The same with two walls more, starting 0.05 mm and 0.5 mm inside the ring's lower axis, the second rising gently
// across the other three just above the ring's wall (rows below).
const std::string kRingCrossedNearItsAxisByFour =
    "PLINE\n0,0\n10,0\n10,8\n0,8\nC\n"
    "LINE\n7.97499589608,0.0000518950974145\n3.34999054196,7.99722878106\n\n"
    "LINE\n4.55028290011,0.000512560020179\n9.99737446624,0.670263538294\n\n"
    "ARC\nC\n2.9777292577,6.3861352579\n5.9703114684,-0.0017368957\n9.9998391108,7.0572776795\n"
    "LINE\n6.15463519277,-0.00132202784614\n8.47700594361,7.99594430805\n\n";
const std::string kRingCrossedNearItsAxisByFourAxes =
    "axis g 0.3 0 0 0 10 0 10 8 0 8 0 0\n"
    "axis g 0.3 0 7.97499589608 0.0000518950974145 3.34999054196 7.99722878106\n"
    "axis g 0.3 0 4.55028290011 0.000512560020179 9.99737446624 0.670263538294\n" +
    ArcAxis("g", 2.9777292577, 6.3861352579, 7.0541093654, -64.8979093266, 5.4594956755) +
    "axis g 0.3 0 6.15463519277 -0.00132202784614 8.47700594361 7.99594430805\n";

// Three walls whose faces cross one another within half a millimetre, leaving a yard of 0.05 mm2 between them
// (rows below).
const std::string kThreeWallsAroundATinyYard =
    "LINE\n9.99519182093,4.36808595691\n-0.00473910865194,4.24822857816\n\n"
    "LINE\n6.2735859477,-0.00183415133498\n10.0026466288,4.32353952348\n\n"
    "LINE\n8.38641995754,0.001738387642\n9.9991388847,5.81670349341\n\n";
const std::string kThreeWallsAroundATinyYardAxes =
    "axis g 0.3 0 9.99519182093 4.36808595691 -0.00473910865194 4.24822857816\n"
    "axis g 0.3 0 6.2735859477 -0.00183415133498 10.0026466288 4.32353952348\n"
    "axis g 0.3 0 8.38641995754 0.001738387642 9.9991388847 5.81670349341\n";

// A ring and an arc wall ending 0.026 mm below its lower axis at 0.24 degrees, leaving it outwards and bending back
// across it within the ring's wall (rows below).
const std::string kRingAndArcBendingBack =
    "PLINE\n0,0\n10,0\n10,8\n0,8\nC\n"
    "ARC\nC\n4.2562768670,5.1656407833\n-0.0024867522,2.2419967257\n4.2817554289,-0.0000259677\n";
const std::string kRingAndArcBendingBackAxes =
    "axis g 0.3 0 0 0 10 0 10 8 0 8 0 0\n" +
    ArcAxis("g", 4.2562768670, 5.1656407833, 5.1657295844, -145.5303756908, -89.7174029413);

// A ring and an arc wall ending 0.02 mm right of its right axis at 0.76 degrees, crossing that axis 1.7 mm before
// its end (rows below).
const std::string kRingAndArcCrossingNearItsEnd =
    "PLINE\n0,0\n10,0\n10,8\n0,8\nC\n"
    "ARC\nC\n4.5919959447,4.6961838577\n1.9054384382,0.0022253985\n10.0000215209,4.6321790190\n";
const std::string kRingAndArcCrossingNearItsEndAxes =
    "axis g 0.3 0 0 0 10 0 10 8 0 8 0 0\n" +
    ArcAxis("g", 4.5919959447, 4.6961838577, 5.4084043166, -119.7843917144, -0.6780729609);

// A ring, an arc wall ending 2.6 mm inside its lower axis and a wall ending 0.4 mm inside it, crossing the arc
// just above the ring's inner face (rows below).
const std::string kRingArcAndWallNearItsFace =
    "PLINE\n0,0\n10,0\n10,8\n0,8\nC\n"
    "ARC\nC\n-1.30848315221,4.86769044463\n3.02739423091,0.0025569362156\n4.40616262382,8.00013045055\n"
    "LINE\n3.83719791212,0.000407274794348\n0.00303953059527,3.07006715582\n\n";
const std::string kRingArcAndWallNearItsFaceAxes =
    "axis g 0.3 0 0 0 10 0 10 8 0 8 0 0\n" +
    ArcAxis("g", -1.30848315221, 4.86769044463, 6.51685175036, -48.2921125848, 28.7290182704) +
    "axis g 0.3 0 3.83719791212 0.000407274794348 0.00303953059527 3.07006715582\n";

// A ring and an arc wall starting 0.11 mm below its lower axis at 1.4 degrees, crossing it 0.16 further on; the
// corner of its end cap lies 0.06 mm outside the ring's outer face (rows below).
const std::string kRingAndArcCapPastItsFace =
    "PLINE\n0,0\n10,0\n10,8\n0,8\nC\n"
    "ARC\nC\n7.1310236019,3.0230635216\n7.0569751167,-0.0001078396\n9.9988643101,3.9825102006\n";
const std::string kRingAndArcCapPastItsFaceAxes =
    "axis g 0.3 0 0 0 10 0 10 8 0 8 0 0\n" +
    ArcAxis("g", 7.1310236019, 3.0230635216, 3.0240780838, -91.4031019191, 18.4978547050);

// A ring and an arc wall leaving its left axis outwards, at most 6 mm, and ending 0.2 mm outside it at 3.5 degrees: its
// outer face comes back into the ring's wall 1.4 mm before the corner of its end cap (rows below).
const std::string kRingAndArcEndingJustOutside =
    "PLINE\n0,0\n10,0\n10,8\n0,8\nC\n"
    "ARC\nC\n3.0900365589,7.3885326194\n6.1253075704,7.9992453131\n-0.0001984334,7.1980390499\n";
const std::string kRingAndArcEndingJustOutsideAxes =
    "axis g 0.3 0 0 0 10 0 10 8 0 8 0 0\n" +
    ArcAxis("g", 3.0900365589, 7.3885326194, 3.0961007909, 11.3763209979, 183.5274612465);

// A wall, an arc wall starting 0.03 mm past its axis at 5 degrees, and a wall ending 1.4 mm past that axis, crossing
// the arc 2.8 mm from its start, where the first wall is split (rows below).
const std::string kArcStartCrossedNearAWall =
    "LINE\n0,4\n0,0\n\nARC\nC\n1.9108367652,1.9181314123\n-0.0000325408,1.7508489442\n0.9517480142,0.2569409667\n"
    "LINE\n1.2,3.2\n-0.00136,1.74614\n\n";
const std::string kArcStartCrossedNearAWallAxes =
    "axis g 0.3 0 0 4 0 0\n" + ArcAxis("g", 1.9108367652, 1.9181314123, 1.9181775019, -174.996933132, -120) +
    "axis g 0.3 0 1.2 3.2 -0.00136 1.74614\n";

// An arc wall starting 0.21 m short of where it crosses a second arc wall, and a wall crossing it 0.7 mm from that
// crossing.
const std::string kFreeStartAtCloseNodes =
    "ARC\nC\n5.809498,6.561345\n4.3582135810,5.4941869501\n6.2055274957,4.8040136690\n"
    "LINE\n4.719786,5.284311\n3.866198,5.457208\n\nLINE\n5.228284,4.727210\n5.817434,4.823055\n\n"
    "ARC\nC\n5.883617,8.783230\n2.6603452140,6.9223685018\n8.6906832476,6.3393262369\n";
const std::string kFreeStartAtCloseNodesAxes =
    ArcAxis("g", 5.809498, 6.561345, 1.801403, 216.327778, 282.699931) +
    "axis g 0.3 0 4.719786 5.284311 3.866198 5.457208\naxis g 0.3 0 5.228284 4.727210 5.817434 4.823055\n" +
    ArcAxis("g", 5.883617, 8.783230, 3.721866, 209.998729, 318.956335);

// A ring, an arc wall running all but along its left axis (crossing it at 0.44 degrees, 0.16 mm past it over 84 mm),
// and two lines crossing each other at 2.6 degrees and the arc at 20 degrees within its wall, ending 1.4 mm and 0.6 mm
// past the ring's axis.
const std::string kArcAlongARingAxisCrossedByTwoLines =
    "PLINE\n0,0\n10,0\n10,8\n0,8\nC\n"
    "LINE\n-0.001443020029,4.753928973146\n2.234601756266,0.000458174898\n\n"
    "ARC\nC\n5.410167949183,5.358081868030\n0.000034980818,5.404070567769\n6.155744198718,-0.000627841595\n"
    "LINE\n2.487558769140,-0.002924160380\n-0.000609033135,4.719918219588\n\n";
const std::string kArcAlongARingAxisCrossedByTwoLinesAxes =
    "axis g 0.3 0 0 0 10 0 10 8 0 8 0 0\n"
    "axis g 0.3 0 -0.001443020029 4.753928973146 2.234601756266 0.000458174898\n"
    "axis g 0.3 0 2.487558769140 -0.002924160380 -0.000609033135 4.719918219588\n" +
    ArcAxis("g", 5.410167949183, 5.358081868030, 5.410328427729, 179.512970392259, 277.920914415807);

// A sketch drawn by a session script, the axes that the checker measures its design against, and whether crossed
// walls are left unmerged, with joints.
struct SketchScenario {
    std::string name, file, sketch, axes;
    bool joints = false;
};

std::string ScenarioName(const ::testing::TestParamInfo<SketchScenario>& info) { return info.param.name; }

const SketchScenario kScenarios[] = {
    {"TopAndBottomFacesCoverTheOutlineAtTAndXJunctions", "sketch-cover",
     "PLINE\n0,0\n10,0\n10,8\n0,8\nC\nLINE\n4,0\n4,5.5\n\nLINE\n2,3\n7,3\n\n",
     "axis r 0.3 0 0 0 10 0 10 8 0 8 0 0\naxis a 0.3 0 4 0 4 5.5\naxis b 0.3 0 2 3 7 3\n"},
    // A wall crosses an arc wall at a shallow angle and ends 0.2 past its axis, short of where its face meets the
    // arc's outer face: the arc's outer face runs on over the wall's end (a gap of 0.045 m2 opened there).
    {"ArcFaceRunsOnPastAWallEndingShortOfTheCorner", "sketch-short-end",
     "ARC\nC\n0,0\n5,0\n0,5\nLINE\n4.8,0\n4.8,1.6\n\n", ArcAxis("a", 0, 0, 5, 0, 90) + "axis b 0.3 0 4.8 0 4.8 1.6\n"},
    // The same crossing, but the wall turns a corner 0.2 past the arc's axis instead of ending there: the arc's outer
    // face runs on to where it meets the face of the wall beyond the corner (0.027 m2 of wall was left out, behind a
    // line inside the walls).
    {"ArcFaceRunsOnToTheWallBeyondACornerShortOfIt", "sketch-short-corner",
     "ARC\nC\n0,0\n5,0\n0,5\nLINE\n4.8,0\n4.8,1.6\n6.8,1.6\n\n",
     ArcAxis("g", 0, 0, 5, 0, 90) + "axis g 0.3 0 4.8 0 4.8 1.6 6.8 1.6\n"},
    // The same crossing by two walls drawn along one line that both end 0.2 past the arc's axis: their shared end
    // counts as free, and the arc's outer face runs on to its cap (0.045 m2 of wall was left out, two lines inside
    // the walls).
    {"ArcFaceRunsOnPastTheSharedEndOfOverlappingWalls", "sketch-short-shared-end",
     "ARC\nC\n0,0\n5,0\n0,5\nLINE\n4.8,1.6\n4.8,0\n\nLINE\n4.8,1.6\n4.8,-1\n\n",
     ArcAxis("g", 0, 0, 5, 0, 90) + "axis g 0.3 0 4.8 1.6 4.8 0\naxis g 0.3 0 4.8 1.6 4.8 -1\n"},
    // A short piece of an arc wall between two walls that cover all of its faces: a half circle of radius 1 touching
    // a wall below it and crossed by a wide arc just before. Its outer face ran the long way round the circle, over
    // the yard (2.6 m2 too much outline).
    {"ShortArcPieceKeepsToItsOwnStretchOfCircle", "sketch-short-arc",
     "ARC\nC\n0,4\n0,0\n0,8\nARC\nC\n4,4\n3,4\n5,4\nLINE\n3,3\n5,3\n\n",
     ArcAxis("g", 0, 4, 4, -90, 90) + ArcAxis("g", 4, 4, 1, 180, 360) + "axis g 0.3 0 3 3 5 3\n"},
    // A wall starting 0.13 m short of where it crosses an arc wall: its face meets the arc's outer face past its
    // start, so the arc's face runs on to the wall's end cap. It stopped at the node, and two cap lines stood inside
    // the walls.
    {"ArcFaceRunsOnToTheCapOfAWallStartingJustShortOfIt", "sketch-cap", "LINE\n0,0\n2,0\n\nARC\nC\n4,1\n0,1\n8,1\n",
     ArcAxis("g", 4, 1, 4, 180, 360) + "axis g 0.3 0 0 0 2 0\n"},
    // Walls left unmerged: a wall crosses two arc walls near where they cross each other, and the merge takes a
    // stretch of arc face 0.0007 m long for its chord. That stretch was dropped, leaving the outline open (0.87 m2 of
    // wall and every top and bottom face lost).
    {"ArcFaceTooShortForItsCircleKeepsTheOutlineClosed", "sketch-short-face",
     "LINE\n6,5\n10,1\n\nARC\nC\n5,4\n7,4\n5,6\nARC\nC\n3,5\n3,1\n3,9\n",
     ArcAxis("g", 5, 4, 2, 0, 90) + ArcAxis("g", 3, 5, 4, -90, 90) + "axis g 0.3 0 6 5 10 1\n", true},
    // Crossed walls left unmerged, where a wall drawn on along an earlier one begins at the crossing the earlier one
    // runs through: the shared faces are the later wall's, and the earlier wall's faces still run on through the
    // crossing as joints (the crossing stood open, crossed by no face).
    {"UnmergedCrossingStaysClosedWhereACollinearWallBegins", "sketch-joint-overlap",
     "LINE\n0,0\n6,0\n\nLINE\n3,0\n8,0\n\nLINE\n3,-3\n3,3\n\n",
     "axis g 0.3 0 0 0 6 0\naxis g 0.3 0 3 0 8 0\naxis g 0.3 0 3 -3 3 3\n", true},
    // Crossed walls left unmerged, where the wall kept whole through a crossing has no face of its own beyond it:
    // drawn first, it ends just past the axis of a later wall, inside it; or it starts just outside an arc wall and
    // runs on within the arc and a wall it meets. Nothing parted the two walls at the crossing (one open crossing);
    // now the faces of the other wall run on across it as joints.
    {"UnmergedCrossingStaysClosedWhereTheKeptWallEndsInside", "sketch-joint-overshoot",
     "LINE\n3,-3\n3,0.1\n\nLINE\n0,0\n6,0\n\n", "axis g 0.3 0 3 -3 3 0.1\naxis g 0.3 0 0 0 6 0\n", true},
    {"UnmergedCrossingStaysClosedWhereTheKeptWallRunsOnWithinOthers", "sketch-joint-arc",
     "ARC\nC\n0,0\n-3,0\n3,0\nLINE\n1,-3\n2,-2\n\nLINE\n-1,-2\n2,-2\n\n",
     ArcAxis("g", 0, 0, 3, 180, 360) + "axis g 0.3 0 1 -3 2 -2\naxis g 0.3 0 -1 -2 2 -2\n", true},
    // Crossed walls left unmerged, where a wall and an arc wall each end just past the other's axis, inside it: neither
    // has a face of its own beyond the crossing, so no gap in a face spans it (one open crossing); now the outline of
    // one of them closes round its end, its face running on to its end cap and the cap on to its drawn part.
    {"UnmergedCrossingStaysClosedWhereBothWallsEndInside", "sketch-joint-both-inside",
     "LINE\n4.75,0.67\n2.3,3.13\n\nARC\nC\n3.73,0.41\n2.48,3.1\n0.86,-0.34\n",
     ArcAxis("g", 3.73, 0.41, 2.9662434155, 114.9235399485, 194.6452517121) + "axis g 0.3 0 4.75 0.67 2.3 3.13\n",
     true},
    // The same where an arc wall crosses another almost along it, from a start within it, and ends on it further on:
    // the gap in the crossing arc's outer face, bridged over the other's start, ran beside its axis, not across it.
    {"UnmergedCrossingStaysClosedWhereArcsCrossAlmostAlong", "sketch-joint-along",
     "ARC\nC\n0,0\n0.604804739,2.4257393157\n-2.5,0\nARC\nC\n0.05,0.75\n1.80071414,0.75\n0,2.5\n",
     ArcAxis("g", 0, 0, 2.5, 76, 180) + ArcAxis("g", 0.05, 0.75, 1.75071414, 0, 91.6365770416), true},
    // A short wall crossing a long one at a shallow angle near its start, both its ends inside the long wall: the long
    // wall's start cap, which crosses its axis beside the short wall but past its end, was taken to part the walls.
    {"UnmergedCrossingStaysClosedWhereAShortWallCrossesAtAShallowAngle", "sketch-joint-shallow",
     "LINE\n0.2,-0.0125\n0.4,0.0375\n\nLINE\n0,0\n5,0\n\n",
     "axis g 0.3 0 0.2 -0.0125 0.4 0.0375\naxis g 0.3 0 0 0 5 0\n", true},
    // A short wall crossing an arc wall at 17.6 degrees, its axis wholly within the arc's wall, its end reaching
    // through the arc's inner face into a second arc wall: past the crossing its end cap and both its faces lie within
    // the walls, one face all along, so its outline had no drawn face to close round its end on to (one open crossing);
    // now its face runs on to its end cap and the cap on across the arc's wall to the arc's inner face.
    {"UnmergedCrossingStaysClosedWhereTheEndingWallHasNoOtherFace", "sketch-joint-no-other-face",
     "ARC\nC\n5.809498,6.561345\n4.3582135810,5.4941869501\n6.2055274957,4.8040136690\n"
     "LINE\n4.719786,5.284311\n3.866198,5.457208\n\nLINE\n5.228284,4.727210\n5.817434,4.823055\n\n"
     "ARC\nC\n5.883617,8.783230\n2.6300339367,6.9048691742\n8.7170805759,6.3163440469\n",
     ArcAxis("g", 5.809498, 6.561345, 1.801403, 216.327778, 282.699931) +
         "axis g 0.3 0 4.719786 5.284311 3.866198 5.457208\naxis g 0.3 0 5.228284 4.727210 5.817434 4.823055\n" +
         ArcAxis("g", 5.883617, 8.783230, 3.756866, 209.998729, 318.956335),
     true},
    // The same with the second arc wall 35 mm smaller (kFreeStartAtCloseNodes), merged and unmerged: the first arc's
    // outer face crosses the second's inner face 0.37 m round its circle past its free start, and the polygon round
    // the two close nodes ran straight from its inner face to that corner, across the yard beside its start cap
    // (0.002 m2 of yard drawn as wall).
    {"CloseNodesKeepToAWallStartingFree", "sketch-free-start", kFreeStartAtCloseNodes, kFreeStartAtCloseNodesAxes},
    {"CloseNodesKeepToAWallStartingFreeUnmerged", "sketch-free-start-joints", kFreeStartAtCloseNodes,
     kFreeStartAtCloseNodesAxes, true},
    // A wall ends just inside an arc wall's inner face, clear of it, but within the facet's chord, which runs over the
    // wall's corner: the arc's top faces overlapped the wall's (8e-5 m2) and their edges ended on the wall's.
    {"ArcChordOverAWallEndingCloseInside", "sketch-chord-over-end",
     "ARC\nC\n0,0\n5,0\n0,5\nLINE\n1,3.53\n3.15,3.53\n\n",
     ArcAxis("a", 0, 0, 5, 0, 90) + "axis b 0.3 0 1 3.53 3.15 3.53\n"},
    // A yard between an arc wall, a wall crossing it and a diagonal wall from that wall's start: the yard's rightmost
    // corner lies on the crossing wall's face, which runs on to the right beyond the arc as the outline. The cover's
    // cut from that corner to the outline ran along the face past the arc's corner, and faces spread over the yard.
    {"YardCornerOnAFaceRunningOnBeyondAnArc", "sketch-yard-corner",
     "ARC\nC\n2,5\n2,3\n2,7\nLINE\n3,5\n5,5\n\nLINE\n3,5\n4,6\n\n",
     ArcAxis("g", 2, 5, 2, -90, 90) + "axis g 0.3 0 3 5 5 5\naxis g 0.3 0 3 5 4 6\n"},
    // A short wall and an arc wall leave a point the same way, and the short wall ends on a second arc wall that the
    // first crosses just beyond: the corner where their faces cross lay past the short wall's end, and the walls' cuts
    // toward it left a hole of 0.0003 m2 in the walls there, lined by three cap lines.
    {"WallsLeavingAPointTheSameWayOverlapFromIt", "sketch-same-way",
     "LINE\n3,6\n3,7\n\nARC\nC\n1,6\n3,6\n-1,6\nARC\nC\n3,6\n4,6\n2,6\n",
     "axis g 0.3 0 3 6 3 7\n" + ArcAxis("g", 1, 6, 2, 0, 180) + ArcAxis("g", 3, 6, 1, 0, 180)},
    // A rectangle of walls crossed by a line and two skew arcs, merged and unmerged: the cut from a yard to the
    // outline around it ran to the far one of two corners in line on a wall's face, through the nearer, and the top
    // faces fanned out over the yards from a corner of the east wall (2.3 m2 outside the walls, 0.55 m2 twice).
    {"SkewArcsAcrossARectangle", "sketch-skew-arcs", kSkewArcs, kSkewArcsAxes},
    {"SkewArcsAcrossARectangleUnmerged", "sketch-skew-arcs-joints", kSkewArcs, kSkewArcsAxes, true},
    // A wall ends just inside an arc wall's inner face where another wall crosses the arc: two top faces overlapped
    // there (0.036 m2), for the same cut through a corner in line with it. The design no longer puts two corners in
    // line with that cut here (the row passes without the nearest of them taken): the rows SkewArcsAcrossARectangle
    // and SkewArcsAcrossARectangleUnmerged guard it.
    {"WallEndingInsideAnArcAtACrossing", "sketch-end-at-crossing",
     "LINE\n4,1\n5,2\n\nLINE\n2,4\n5,1\n\nARC\nC\n3,0\n5.121320344,-2.121320344\n0.878679656,2.121320344\n"
     "LINE\n2,1\n6,5\n\n",
     ArcAxis("c", 3, 0, 3, -45, 135) + "axis a 0.3 0 4 1 5 2\naxis b 0.3 0 2 4 5 1\naxis d 0.3 0 2 1 6 5\n"},
    // A wall and an arc wall cross a second arc wall just before they end together: three nodes closer together than
    // the walls are thick. Each node's cuts ended at its own corners, and two holes lined by end cap lines were left
    // between them, where all three walls overlap.
    {"NodesCloserThanTheWallsAreThick", "sketch-close-nodes",
     "ARC\nC\n3,2\n0,2\n6,2\nLINE\n4,3\n6,1\n\nARC\nC\n6,5\n2,5\n6,1\n",
     ArcAxis("g", 3, 2, 3, 180, 360) + "axis g 0.3 0 4 3 6 1\n" + ArcAxis("g", 6, 5, 4, 180, 270)},
    // Unmerged, a wall crosses two arc walls just before it ends, close to where one arc ends on the other: the way
    // round a node's corners met a corner again and turned back on itself, and the merge of that polygon lost 0.23 m2
    // of wall and left a crossing open.
    {"NodeCornersTurningBackOnThemselves", "sketch-node-corners",
     "LINE\n4.2889635859,5.3395745487\n0.9456191140,4.5040138393\n\n"
     "ARC\nC\n1.8566003614,5.4303538611\n2.2043663934,6.6706249267\n1.4692912733,4.2018567307\n"
     "ARC\nC\n3.4876115202,6.0130520302\n4.4167770114,8.7583530905\n1.0757317472,4.4059234161\n",
     "axis g 0.3 0 4.2889635859 5.3395745487 0.9456191140 4.5040138393\n" +
         ArcAxis("g", 1.8566003614, 5.4303538611, 1.2881046266, 74.3367595017, 252.5014664946) +
         ArcAxis("g", 3.4876115202, 6.0130520302, 2.8982799074, 71.3012667904, 213.6770527369),
     true},
    // Walls left unmerged: a line and five arc walls, one ending on a wide arc the others cross. Where the outlines
    // of crossing walls overlap they are united; each outline was turned by how many others hold a point of it, and
    // the one whose first segment lies inside the wide arc's wall was taken for a hole (0.12 m2 of wall uncovered).
    // One arc wall ends on another almost along it, overlapping it, its face close beyond the other's: the top faces
    // keep within the walls there.
    {"OverlappingUnmergedOutlinesAreUnitedByTheirWallsSides", "sketch-joint-rings",
     "ARC\nC\n2.65763542204178,3.29884820020932\n1.17785738521,2.56869728628\n2.85815696137532,1.66096709717869\n"
     "ARC\nC\n1.99537144084347,4.8251800720198\n-0.14362555261,7.05252791798\n2.07329435959652,1.73805931253541\n"
     "LINE\n4.07647758795,5.6919101012\n0.466528532727,0.841927964135\n\n"
     "ARC\nC\n3.18375982306362,1.26421815454569\n5.38635602322,-1.62775272028\n1.62664918031,4.5490822321\n"
     "ARC\nC\n4.69641963782388,5.76763457789412\n4.55041741642,6.87352590299\n4.3498138593,4.70736258172\n"
     "ARC\nC\n1.66551964672383,4.72780846887932\n-0.134397763869803,8.22912400205707\n3.79602235415,1.41723882583\n",
     ArcAxis("a", 2.6576354220414715, 3.298848200209385, 1.6501101161439864, -153.7373831936981, -83.02016025554411) +
         ArcAxis("b", 1.9953714408437646, 4.825180072019682, 3.0881040404928575, 133.84080610925153,
                 271.4459125198459) +
         "axis c 0.3 0 4.07647758795 5.6919101012 0.466528532727 0.841927964135\n" +
         ArcAxis("d", 3.1837598230641198, 1.2642181545459874, 3.6352339074374442, -52.70620894656761,
                 115.36216337199801) +
         ArcAxis("e", 4.6964196378234115, 5.767634577894159, 1.11548745917512, 97.5208213043492, 251.8972917384938) +
         ArcAxis("f", 1.665519646723647, 4.7278084688792275, 3.9368659042225573, 117.20628635370726,
                 302.76313076551855),
     true},
    // Two walls in an L, merged and unmerged, each ending 0.1 past the other's axis, less than half the thickness:
    // the corner outside the L lies past the free ends of both short pieces, and the polygon of the corners round the
    // crossing, moved to where the faces leave the outline, crossed itself. The union failed and the second wall
    // beyond the crossing was lost.
    {"LWithBothWallsEndingJustPastTheCorner", "sketch-l-overshoot", "LINE\n0,0\n3.1,0\n\nLINE\n3,-0.1\n3,3\n\n",
     "axis g 0.3 0 0 0 3.1 0\naxis g 0.3 0 3 -0.1 3 3\n"},
    {"LWithBothWallsEndingJustPastTheCornerUnmerged", "sketch-l-overshoot-joints",
     "LINE\n0,0\n3.1,0\n\nLINE\n3,-0.1\n3,3\n\n", "axis g 0.3 0 0 0 3.1 0\naxis g 0.3 0 3 -0.1 3 3\n", true},
    // An arc wall just inside another, their faces crossing at a shallow angle: the top faces' corner where the
    // faces cross was drawn to a corner of the design within the point tolerance of it, off both faces, and the
    // faces left the outline there (0.018 m2 of difference, two edges meeting none).
    {"FacesCrossingAtAShallowAngleKeepTheirCorner", "sketch-shallow-crossing",
     "ARC\nC\n0,0\n0.8892523726,-2.4432008140\n1.6712477852,1.9917155521\n"
     "ARC\nC\n-0.4,-0.08\n-3.2190778624,-1.1060604300\n2.4190778624,0.9460604300\n",
     ArcAxis("a", 0, 0, 2.6, -70, 50) + ArcAxis("b", -0.4, -0.08, 3, -160, 20)},
    // An arc wall inside a wider one, their facing faces 0.03 apart at the top, closer than the chords of their facets
    // leave the arcs: the chords crossed, and the top faces filled the walls' union of chords, which drops a corner
    // of the facets that the side faces keep (0.41 m2 outside the walls' outline). The facets there are made finer.
    {"FacetsOfFacesRunningCloseKeepApart", "sketch-close-faces", kCloseArcs, kCloseArcsAxes},
    // An arc wall crossing another's inner face twice at a shallow angle, a lens 0.01 wide between the two faces: the
    // chords of the facets did not cross, but passed the other face closer than they leave their arcs, and the top
    // faces left open a pocket between them that lies mostly in the walls (0.0037 m2).
    {"FacetsOfFacesMeetingAtAShallowAngleFollowTheGap", "sketch-shallow-lens", kLensArcs, kLensArcsAxes},
    // The same two pairs left unmerged: their facets were not made finer, and the top faces reached 0.41 m2 out of
    // the walls, or left 0.0037 m2 of the lens's pocket open.
    {"FacetsOfFacesRunningCloseKeepApartUnmerged", "sketch-close-faces-joints", kCloseArcs, kCloseArcsAxes, true},
    {"FacetsOfFacesMeetingAtAShallowAngleFollowTheGapUnmerged", "sketch-shallow-lens-joints", kLensArcs, kLensArcsAxes,
     true},
    // An arc wall ending on another that it all but touches there, bending the other way: its end runs along the
    // other's face within the tolerance and leaves it tangentially, a little away from where the circles touch. The
    // union found no meeting where the faces part, followed the other's face on, and lost the arc wall (0.75 m2).
    {"ArcEndingTangentiallyOnAnotherArcKeepsItsWall", "sketch-tangent-end", NearOnePoint({3, 4}).first,
     NearOnePoint({3, 4}).second},
    // Three arc walls and a line meeting near one point leave a lens between an arc face and a chord of it, a hole in
    // the merged walls smaller in area than the tolerance. It was taken for an outer boundary, and the walls merged
    // after it stayed apart: five lines inside the walls, and top faces 0.002 m2 off the outline.
    {"TinyHoleAmongWallsStaysAHole", "sketch-tiny-hole", NearOnePoint({0, 1, 2, 6}).first,
     NearOnePoint({0, 1, 2, 6}).second},
    // The same unmerged: the end caps between the walls left apart stayed in the outline, and the cap where the
    // crossed arc's piece begins, bent at the other arc's end, was joined into one straight cap: a triangle of 0.0021
    // m2 had no top faces, lined by three cap lines.
    {"TinyHoleAmongWallsStaysAHoleUnmerged", "sketch-tiny-hole-joints", NearOnePoint({0, 1, 2, 6}).first,
     NearOnePoint({0, 1, 2, 6}).second, true},
    // An arc wall inside another, its outer face touching the other's inner face at one point: the chords of the two
    // faces from that point run in line, so the walls' facets touch along a short line. The top faces filled both
    // walls as one there, lost the point where they touch, and a face of one wall reached into the other (four edges
    // meeting none).
    {"ArcWallsTouchingInsideKeepTheirOwnFaces", "sketch-touching-inside", kTouchingArcs, kTouchingArcsAxes},
    {"ArcWallsTouchingInsideKeepTheirOwnFacesUnmerged", "sketch-touching-inside-joints", kTouchingArcs,
     kTouchingArcsAxes, true},
    // Three arc walls: one ends on a second just past crossing a third at a shallow angle, three nodes closer together
    // than the walls are thick. The polygon of that crossing's corners ran straight between its far corner and the
    // corners on the two arcs' inner faces, chords bowing out of the walls, and filled 0.004 m2 of the gap between
    // the first and the third arc wall.
    {"NodeCornersAlongArcFaces", "sketch-node-arc-corners",
     "ARC\nC\n0.2705202792,5.2686791672\n3.3753965211,5.0505463336\n-0.7018545839,8.2254215530\n"
     "ARC\nC\n1.7613840054,11.5343783430\n-2.0177828681,11.5805439382\n2.1201770225,7.7719986319\n"
     "ARC\nC\n4.2947469730,5.2937702858\n7.3849981139,6.5543282801\n1.4134393196,3.6095123551\n",
     ArcAxis("g", 0.2705202792, 5.2686791672, 3.1125292626, -4.0187073329, 108.2043268528) +
         ArcAxis("g", 1.7613840054, 11.5343783430, 3.7794488381, 179.3001202935, 275.4474422545) +
         ArcAxis("g", 4.2947469730, 5.2937702858, 3.3374628943, 22.1912556619, 210.3082661273)},
    // An arc wall of nearly a full turn, 6 m across: the chords of its top faces' facets run mostly inside its inner
    // face, and the whole wall between them, judged by the arcs, was taken for yard (10 m2 of faces outside).
    {"LargeArcWallOfCoarseFacets", "sketch-large-arc",
     "ARC\nC\n0,0\n1.0418890660,-5.9088465180\n-1.0418890660,-5.9088465180\n", ArcAxis("g", 0, 0, 6, -80, 260)},
    // Three arc walls: two cross each other inside the third and end on it or just past it, 0.17 apart. The corner
    // of the crossing's polygon between the two was taken where their faces, run on past both walls' ends along their
    // circles, cross outside every wall: the merged walls reached over 0.0056 m2 of yard, with two lines inside them.
    {"NodeCornersLieWithinTheWalls", "sketch-node-corners-in-walls",
     "ARC\nC\n5.9290222028,2.3955967810\n7.3301556312,4.9133459053\n3.3132219831,1.1873647058\n"
     "ARC\nC\n2.4643406231,4.8940330715\n-1.0408978528,6.0043304346\n6.1296384571,4.6024018048\n"
     "ARC\nC\n4.5854980340,0.4838643550\n6.0503680399,1.1763986907\n3.1783003651,1.2871343351\n",
     ArcAxis("g", 5.9290222028, 2.3955967810, 2.8813600152, 60.9039572625, 204.7921060074) +
         ArcAxis("g", 2.4643406231, 4.8940330715, 3.6768814242, 162.4242075858, 355.4508161097) +
         ArcAxis("g", 4.5854980340, 0.4838643550, 1.6203234061, 385.3029876984, 510.2809994177)},
    // Two walls cross, and both cross an arc wall close by; one ends free past the other's face. The corner between
    // their faces lay on the other's face past the short wall's end, and that face ran on to it: the cut from the
    // crossing to the corner left 0.0005 m2 of the walls out, with a line inside them.
    {"FaceStopsAtTheCapOfAWallRunningOnPastAnArc", "sketch-short-wall-past-arc",
     "LINE\n0.8162153265,0.3142358134\n1.2817560806,2.1032155530\n\n"
     "ARC\nC\n3.4745024842,3.7150516482\n0.6075575676,2.4698652692\n6.4726065025,4.5989263952\n"
     "LINE\n3.2971506555,4.3938847537\n0.8381148467,1.4266800583\n\n",
     "axis g 0.3 0 0.8162153265 0.3142358134 1.2817560806 2.1032155530\n"
     "axis g 0.3 0 3.2971506555 4.3938847537 0.8381148467 1.4266800583\n" +
         ArcAxis("g", 3.4745024842, 3.7150516482, 3.1256778902, -156.5234798106, 16.4261091154)},
    {"ArcStartingJustShortOfAWall", "sketch-arc-short", kArcShortOfAWall, kArcShortOfAWallAxes},
    {"ArcStartingJustShortOfAWallUnmerged", "sketch-arc-short-joints", kArcShortOfAWall, kArcShortOfAWallAxes, true},
    {"ArcEndingJustShortOfAWall", "sketch-arc-end-short", kArcEndShortOfAWall, kArcEndShortOfAWallAxes},
    {"ArcEndingJustShortOfAWallUnmerged", "sketch-arc-end-short-joints", kArcEndShortOfAWall, kArcEndShortOfAWallAxes,
     true},
    // Unmerged, an arc wall starting 1 mm past a wall's axis, or past another arc's axis at a right angle: the piece
    // before the crossing, within the other wall, has no face of its own, and its end cap, run on from the arc's face,
    // went in among the arc's pieces. The arc's wall was drawn in two runs, its top and bottom faces twice (0.75 m2).
    {"ArcStartingJustPastAWallUnmerged", "sketch-arc-past-joints",
     "LINE\n0,4\n10,4\n\nARC\nC\n8,4.001\n5,4.001\n5.9827632706,1.7804694379\n",
     "axis g 0.3 0 0 4 10 4\n" + ArcAxis("g", 8, 4.001, 3, 180, 227.746483), true},
    {"ArcStartingJustPastAnArcUnmerged", "sketch-arc-past-arc-joints",
     "ARC\nC\n0,0\n3,0\n-3,0\nARC\nC\n4,3\n0.0000001250,3.0010000003\n2.6319194267,-0.7587704831\n",
     ArcAxis("g", 0, 0, 3, 0, 180) + ArcAxis("g", 4, 3, 4, 179.98567605, 250), true},
    // Unmerged, a wall ending within the point tolerance of a wall's axis, 0.084 mm past it or 0.036 mm short: the
    // crossing was pooled to the end, and the other wall split there, bent by that much off its axis: the outline
    // left pieces open there.
    {"WallEndingWithinThePointTolerancePastAWallUnmerged", "sketch-end-within-tolerance-past",
     "PLINE\n0,0\n10,0\n10,8\n0,8\nC\nLINE\n2.308191755,7.99696579\n10.000084395,0.571726487\n\n",
     "axis g 0.3 0 0 0 10 0 10 8 0 8 0 0\naxis g 0.3 0 2.308191755 7.99696579 10.000084395 0.571726487\n", true},
    {"WallEndingWithinThePointToleranceShortOfAWallUnmerged", "sketch-end-within-tolerance-short",
     "PLINE\n0,0\n10,0\n10,8\n0,8\nC\nLINE\n-0.002547319,4.804750787\n6.988741868,0.000035660\n\n",
     "axis g 0.3 0 0 0 10 0 10 8 0 8 0 0\naxis g 0.3 0 -0.002547319 4.804750787 6.988741868 0.000035660\n", true},
    // An arc wall ending 0.002 mm off a ring's axis, meeting it at 1.45 degrees, merged and unmerged: its end, within
    // the point tolerance of the axis, ends freely within the ring's wall, and the corners of its end cap lay 0.05 mm
    // inside the ring's face, while its faces cross that face 2 mm further on. The merge cut the ring's face at the
    // cap's corner, and lost the ring's walls (11 to 13 m2 of top faces outside the outline).
    {"ArcEndingWithinThePointToleranceOfAWallAtAShallowAngle", "sketch-shallow-end-within-tolerance",
     kRingAndShallowArc, kRingAndShallowArcAxes},
    {"ArcEndingWithinThePointToleranceOfAWallAtAShallowAngleUnmerged", "sketch-shallow-end-within-tolerance-joints",
     kRingAndShallowArc, kRingAndShallowArcAxes, true},
    // A wall and an arc wall start just below a ring's axis, 0.18 apart, and cross each other just inside it: the way
    // round the corners of their crossing turned back across itself, and the polygon crossing itself lost the arc's
    // wall in the merge (2.9 m2), merged and unmerged.
    {"CornersRoundACrossingTurningBackAcrossThemselves", "sketch-corners-crossing-back", kRingCrossedNearItsAxis,
     kRingCrossedNearItsAxisAxes},
    {"CornersRoundACrossingTurningBackAcrossThemselvesUnmerged", "sketch-corners-crossing-back-joints",
     kRingCrossedNearItsAxis, kRingCrossedNearItsAxisAxes, true},
    // The same with two walls more: the piece of the gently rising wall between its crossings with the arc and the
    // first wall, with a small yard on either side, was left out of the walls the outline is measured against (their
    // union taken all at once dropped it): 0.23 m2 of outline and two of its lines seemed to lie outside the walls
    // (merged), the top and bottom faces to reach 0.24 m2 out of them (unmerged).
    {"WallPieceBetweenTwoSmallYardsNearARing", "sketch-piece-between-yards", kRingCrossedNearItsAxisByFour,
     kRingCrossedNearItsAxisByFourAxes},
    {"WallPieceBetweenTwoSmallYardsNearARingUnmerged", "sketch-piece-between-yards-joints",
     kRingCrossedNearItsAxisByFour, kRingCrossedNearItsAxisByFourAxes, true},
    // Unmerged, an arc wall ending within the point tolerance of a ring's axis, almost along it, and bending back
    // across it within the ring's wall: its inner face never reaches the outer face of the ring it leaves towards, so
    // neither corner of its end was moved off its cap, whose corners lay 0.03 mm off the ring's faces; the ring's faces
    // were cut there and left open.
    {"ArcEndingAlongAWallAndBendingBackUnmerged", "sketch-end-bending-back-joints", kRingAndArcBendingBack,
     kRingAndArcBendingBackAxes, true},
    // Unmerged, an arc wall crossing a ring's axis 1.7 mm before its end, which lies within the point tolerance of that
    // axis, the two within the tolerance of one another all the way: split at the crossing, it left a sliver of wall
    // along the ring's, whose faces cut the ring's faces a hair off them and left them open.
    {"ArcCrossingAWallJustBeforeItsEndOnItUnmerged", "sketch-crossing-before-end-joints", kRingAndArcCrossingNearItsEnd,
     kRingAndArcCrossingNearItsEndAxes, true},
    // An arc wall ending within a ring's wall crosses the ring's inner face 5 mm before it meets a wall's face, merged
    // and unmerged: that stretch of its outer face, 0.00075 rad of a circle of 6.7 radius, was too nearly straight to
    // give a circle, and was refused when drawn as an arc: the outline was left open (merged) or the top faces left
    // edges unshared around it (unmerged).
    {"ArcFaceOfAFewMillimetresIsDrawn", "sketch-short-arc-face", kRingArcAndWallNearItsFace,
     kRingArcAndWallNearItsFaceAxes},
    {"ArcFaceOfAFewMillimetresIsDrawnUnmerged", "sketch-short-arc-face-joints", kRingArcAndWallNearItsFace,
     kRingArcAndWallNearItsFaceAxes, true},
    // Unmerged, an arc wall whose end cap's corner lies 0.06 mm outside a ring's face, off it within the tolerance: the
    // ring's face, cut at that corner, ended there, while its joint on through the arc's wall started on the face's
    // line, and the outline was left open between them.
    {"JointStartsWhereAFaceCutOffItsLineEndsUnmerged", "sketch-cap-past-face-joints", kRingAndArcCapPastItsFace,
     kRingAndArcCapPastItsFaceAxes, true},
    // Unmerged, an arc wall ending within a ring's wall, its outer face coming back into that wall 1.4 mm before its
    // end cap: the joint on along that face to the cap's corner, 0.00043 rad of a circle of 3.2 radius, gave no circle
    // and was refused when drawn as an arc, and the outline was left open there.
    {"ArcJointOfAMillimetreIsDrawnUnmerged", "sketch-short-arc-joint-joints", kRingAndArcEndingJustOutside,
     kRingAndArcEndingJustOutsideAxes, true},
    // An arc wall whose start lies within the point tolerance of a wall's axis, that wall split 3 mm further on: its
    // outer face, which crosses that wall's outer face again round its circle behind the start, took its corner there,
    // and the arc's wall bulged 7 mm out of the other wall over 0.35 m (merged), or its top faces reached out there
    // (unmerged).
    {"ArcStartingOnAWallSplitNearByStaysWithinIt", "sketch-arc-start-by-split", kArcStartCrossedNearAWall,
     kArcStartCrossedNearAWallAxes},
    {"ArcStartingOnAWallSplitNearByStaysWithinItUnmerged", "sketch-arc-start-by-split-joints",
     kArcStartCrossedNearAWall, kArcStartCrossedNearAWallAxes, true},
    // Three walls whose faces cross within half a millimetre of one another leave a yard of 0.05 mm2, drawn as one:
    // the checker's probes to either side of a top face's edge along it reached past it into a wall, and it took
    // that edge for a short one inside the walls.
    {"TinyYardBetweenThreeWalls", "sketch-tiny-yard", kThreeWallsAroundATinyYard, kThreeWallsAroundATinyYardAxes},
    {"TinyYardBetweenThreeWallsUnmerged", "sketch-tiny-yard-joints", kThreeWallsAroundATinyYard,
     kThreeWallsAroundATinyYardAxes, true},
    // An arc wall starting 29 mm past where it crosses a second arc wall at 12.4 degrees, its start cap within that
    // wall but for a corner 2.5 mm past its inner face. The crossing of the faces beside that start lies 1.05 m from
    // the node, and the cut to it crosses the second arc's inner face: refused, both faces kept their own ends at the
    // node, and 25 mm of the start cap stood inside the walls beside a notch of 54 mm2 left out of them.
    {"ArcFaceStopsAtTheCapOfAnArcStartingJustPastIt", "sketch-arc-start-past-arc",
     "ARC\nC\n8.6049216954,2.3125928236\n9.9143776090,4.3074609924\n6.3278729121,3.0261911972\n"
     "ARC\nC\n8.6523062335,0.9588532890\n11.9514977308,-0.4434488665\n5.9136236655,3.2720185798\n",
     ArcAxis("g", 8.6049216954, 2.3125928236, 2.38624680206, 56.718614439, 162.599666866) +
         ArcAxis("g", 8.65230623353, 0.958853289013, 3.58484530642, -23.027636192, 139.814660283)},
    // A ring crossed by two walls and an arc wall, and a wall ending 1 mm past the ring's upper axis, whose end cap
    // (bent at the end to the ring's inner face) passes 0.06 mm from a start cap corner of the arc's last 2 mm, past
    // that axis. The union of the wall polygons cut the cap twice within the tolerance of that corner, 0.1 mm apart,
    // and the tracing turned round on the piece between the cuts: 5.37 m2 of walls were left out, three plan lines
    // stood inside the walls, and 1.18 m2 of top faces lay outside them.
    {"WallCapPassingAHairFromACornerKeepsTheWallsUnited", "sketch-cap-by-a-corner",
     "PLINE\n0,0\n10,0\n10,8\n0,8\nC\n"
     "LINE\n6.18880546822,-0.00255619286365\n10.0016095194,7.32208423049\n\n"
     "LINE\n2.92288500512,-8.01921825372e-05\n10.0013482658,2.90409028738\n\n"
     "ARC\nC\n1.13959055227,5.61546028652\n5.28858862859,0.000615108934358\n7.70042292219,8.00212113787\n"
     "LINE\n9.99951825561,5.09786940118\n7.44587545326,8.00102419433\n\n",
     "axis g 0.3 0 0 0 10 0 10 8 0 8 0 0\n"
     "axis g 0.3 0 6.18880546822 -0.00255619286365 10.0016095194 7.32208423049\n"
     "axis g 0.3 0 2.92288500512 -8.01921825372e-05 10.0013482658 2.90409028738\n" +
         ArcAxis("g", 1.13959055227, 5.61546028652, 6.9814519554, -53.53805755822755, 19.990075963182317) +
         "axis g 0.3 0 9.99951825561 5.09786940118 7.44587545326 8.00102419433\n"},
    // The walls of kArcAlongARingAxisCrossedByTwoLines: where the arc crosses the line ending 0.6 mm past the ring's
    // axis, the faces between the two walls cross 0.73 m up the arc, past the ends of both (the line's 0.1 m on, the
    // arc's piece 0.03 m on at the other line). The line's face was taken up to there, past its own wall's end, and
    // the polygon of the node's corners ran out along the arc's outer face and back: merged into the walls, it opened
    // a hole of 0.026 m2 in them, which the top faces left uncovered, five of their edges unshared round it, merged
    // or not (merged, three plan lines stood inside the walls there).
    {"FaceCutPastBothEndsStopsAtItsOwnWallsEnd", "sketch-arc-along-ring-axis", kArcAlongARingAxisCrossedByTwoLines,
     kArcAlongARingAxisCrossedByTwoLinesAxes},
    {"FaceCutPastBothEndsStopsAtItsOwnWallsEndUnmerged", "sketch-arc-along-ring-axis-joints",
     kArcAlongARingAxisCrossedByTwoLines, kArcAlongARingAxisCrossedByTwoLinesAxes, true},
    // A ring, an arc wall rising 0.12 mm over the ring's axis along 84 mm of it and ending 0.2 mm past the second
    // crossing, and two line walls crossing the arc and each other below the ring. The arc's pieces on either side of
    // its first crossing leave a notch 0.4 mm wide between their caps at the ring's inner face, and the line's face
    // crosses both caps 0.025 mm apart: the union lost the yard of 0.78 m2 between the arc and the two lines, walls
    // drawn over it.
    {"YardBesideAnArcAllButTangentToTheRingIsKept", "sketch-arc-over-ring-axis",
     "PLINE\n0,0\n10,0\n10,8\n0,8\nC\n"
     "LINE\n6.92625702795,7.99851765434\n0.000740344236197,5.09454467528\n\n"
     "ARC\nC\n6.561607431691761,0.8113800433129065\n6.6037565667,7.99999878197\n-0.00161328336942,3.74432221198\n"
     "LINE\n3.01263287821,8.00098206768\n6.0907016853,-0.00281537836521\n\n",
     "axis g 0.3 0 0 0 10 0 10 8 0 8 0 0\n"
     "axis g 0.3 0 6.92625702795 7.99851765434 0.000740344236197 5.09454467528\n" +
         ArcAxis("g", 6.561607431691761, 0.8113800433129065, 7.188742304419726, 89.66406065474102, 155.9213050450235) +
         "axis g 0.3 0 3.01263287821 8.00098206768 6.0907016853 -0.00281537836521\n"},
};

class SketchScenarios : public ::testing::TestWithParam<SketchScenario> {};

// The outline equals the buffered axes and the top and bottom faces cover it once, edge to edge; merged, no line of
// the outline lies inside the walls; unmerged, a face of one of two crossing walls runs on through their crossing.
TEST_P(SketchScenarios, DesignMatchesTheAxes) {
    const SketchScenario& c = GetParam();
    const auto v = DesignAndMeasure(c.file, c.sketch, c.axes, c.joints);
    ExpectOutlineAndCover(v);
    if (v.empty()) return;
    EXPECT_EQ(v.at(c.joints ? "open" : "inner"), 0);
}

INSTANTIATE_TEST_SUITE_P(Sketches, SketchScenarios, ::testing::ValuesIn(kScenarios), ScenarioName);

// An arc wall ends on a second arc wall whose circle its own all but touches there (a wall crosses the second arc near
// its start): the axes' crossing, taken where the circles touch, lies 0.004 short of the arc's end, and the two faces
// of that short piece of arc were offset to one side. The arc's outline crossed itself there, and the merge lost the
// second arc's wall (2.7 m2). The walls touch, and the yard between them closes in a cusp, whose top faces are not
// judged here: only the outline is.
TEST(SketchScenario, ArcEndingOnAnArcItAllButTouchesKeepsItsFacesApart) {
    const auto v =
        DesignAndMeasure("sketch-touching-arcs",
                         "LINE\n5.7299329847,0.2812304641\n3.9058864721,4.6949169155\n\n"
                         "ARC\nC\n5.0852951998,4.7419465664\n5.1956561639,1.5050054405\n7.4137983370,6.9931774598\n"
                         "ARC\nC\n10.2467647404,4.6823456504\n11.9839445054,5.5070479415\n8.3238480007,4.7001955023\n",
                         "axis g 0.3 0 5.7299329847 0.2812304641 3.9058864721 4.6949169155\n" +
                             ArcAxis("g", 5.0852951998, 4.7419465664, 3.2388219147, -88.0473018018, 44.0333601585) +
                             ArcAxis("g", 10.2467647404, 4.6823456504, 1.9229995853, 25.3953892651, 179.4681559621));
    ASSERT_TRUE(v.count("difference"));
    EXPECT_LT(v.at("difference"), 0.002);
    EXPECT_EQ(v.at("dangles"), 0);
    EXPECT_EQ(v.at("inner"), 0);
}

// Walls left unmerged: two lines and six arc walls crossing near one point, where three end caps enclosed a small hole
// in the outline that touches the ring around it at two corners. The cut joining the hole to that ring had no length,
// the ring crossed itself there, and its top faces overlapped (0.08 m2) and reached out of the walls (0.18 m2).
TEST(SketchScenario, HoleTouchingItsRingAtTwoCornersIsCoveredOnce) {
    const auto [sketch, axes] = NearOnePoint({0, 1, 2, 3, 4, 5, 6, 7});
    const auto v = DesignAndMeasure("sketch-touching-hole", sketch, axes, true);
    ExpectOutlineAndCover(v);
    if (v.empty()) return;
    EXPECT_EQ(v.at("open"), 0);
}

// Two arc walls whose axes all but touch, the second ending 0.0000047 inside the first's axis, just short of crossing
// it again, merged and unmerged. The outline turns back there along a face within the tolerance of it: the union of
// the cover cut that face at the point where the outline turns, but counted the windings beside the pieces against
// the face uncut, a hair off them, and dropped one piece. No ring closed, and no top or bottom face was drawn (3.92 of
// 3.95 m2 uncovered). The axes cross at an angle of 0.011 rad: split halfway between their two crossings, where they
// come within the tolerance of one another, instead of at the crossing, they ran along one another in short pieces,
// and the outline had a notch with lines inside the walls there. Judged against the walls' band. Unmerged, the faces
// there run in pieces a few millimetres long, whose ends the merge left a hair off their circles: the middle of such a
// piece, at the distance of its start from the centre, gave a circle through its three points bending the other way,
// and the top faces left two of their edges unshared along it.
TEST(SketchScenario, ArcsWhoseEndsAllButTouchKeepTheirTopFaces) {
    const std::string sketch =
        "ARC\nC\n3.18376,1.26422\n5.386364379060459,-1.6277397338558663\n1.626660397341379,4.5490849866167045\n"
        "ARC\nC\n4.69642,5.76763\n4.5504178572426435,6.87352389835113\n4.349808033290168,4.707357353633253\n";
    const std::string axes = ArcAxis("g", 3.18376, 1.26422, 3.63523, 307.294, 475.362) +
                             ArcAxis("g", 4.69642, 5.76763, 1.11549, 97.5208, 251.897);
    const auto merged = DesignAndMeasure("sketch-all-but-touching", sketch, axes);
    ExpectOutlineAndCover(merged);
    if (!merged.empty()) {
        EXPECT_EQ(merged.at("inner"), 0);
    }
    const auto v = DesignAndMeasure("sketch-all-but-touching-joints", sketch, axes, true);
    ExpectJointsDrawnOnce(v);
}

}  // namespace

namespace {

// Walls left unmerged: a wall crossed by two others, the axes drawn arc first. The piece of the crossed wall between
// the crossings was a wall of its own and also a gap in the wall of the pieces on either side, whose faces ran on over
// it as joints: 7.7 m of plan lines and 19 m2 of side faces were drawn twice.
TEST(SketchScenario, WallPieceBetweenTwoUnmergedCrossingsIsDrawnOnce) {
    const auto v =
        DesignAndMeasure("sketch-twice-crossed",
                         "ARC\nC\n9,2\n8.4790554670,4.9544232590\n6.1809221376,0.9739395700\n"
                         "LINE\n2,1\n2,5\n\nLINE\n0,3\n10,3\n\n",
                         ArcAxis("g", 9, 2, 3, 100, 200) + "axis g 0.3 0 2 1 2 5\naxis g 0.3 0 0 3 10 3\n", true);
    ExpectJointsDrawnOnce(v);
}

// A wall and an arc wall ending 3 mm and 0.5 mm past a wall's axis, crossing each other 1.8 mm before it, merged and
// unmerged: the pieces between the three crossings are 2.6, 12 and 14 mm long. The faces of such pieces, taken as whole
// lines to find where a face leaves the walls, looked parallel to every face, so the corner of the arc's outer face
// with the wall's face stood past both pieces' ends, 6 mm outside every wall. The polygon of the node's corners
// reached out of the walls, and the arc's outer face, starting past its own end, ran the long way round its circle:
// the outline was left open (merged) or 1.2 m of it was drawn twice (unmerged).
TEST(SketchScenario, FacesOfPiecesAFewMillimetresLongMeetTheWallsBeyond) {
    const std::string sketch =
        "LINE\n0,0\n10,0\n\nARC\nC\n2.4177472127,4.0283479371\n-0.1985813491,0.9103289742\n1.8383497522,-0.0004876240\n"
        "LINE\n5.9088,3.635\n1.8175095960,-0.0030492650\n\n";
    const std::string axes = "axis g 0.3 0 0 0 10 0\n" +
                             ArcAxis("g", 2.4177472127, 4.0283479371, 4.0702846824, 230, 261.8162540497) +
                             "axis g 0.3 0 5.9088 3.635 1.8175095960 -0.0030492650\n";
    const auto merged = DesignAndMeasure("sketch-short-pieces", sketch, axes);
    ExpectOutlineAndCover(merged);
    if (!merged.empty()) {
        EXPECT_EQ(merged.at("inner"), 0);
    }
    ExpectJointsDrawnOnce(DesignAndMeasure("sketch-short-pieces-joints", sketch, axes, true));
}

// Walls left unmerged: an arc wall leaving a ring and coming back in past its corner. The piece of arc within the
// corner, 0.04 long, and the nodes at its ends lie closer together than the walls are thick; the polygon of a node's
// corners ran along the arc's outer face over the ends of two pieces' faces and named all of it by one piece: 0.15 m of
// that face was drawn by both pieces' walls.
TEST(SketchScenario, ArcFaceAlongCloseNodesIsDrawnByItsOwnPieces) {
    const auto v =
        DesignAndMeasure("sketch-arc-round-a-corner-joints",
                         "PLINE\n0,0\n10,0\n10,8\n0,8\nC\n"
                         "ARC\nC\n8.7263849969,7.4698526472\n9.9987563591,6.9702117385\n7.4659058689,7.9987782457\n",
                         "axis g 0.3 0 0 0 10 0 10 8 0 8 0 0\n" +
                             ArcAxis("g", 8.7263849969, 7.4698526472, 1.3669564444, -21.4391821233, 157.2359750750),
                         true);
    ExpectJointsDrawnOnce(v);
}

// Walls left unmerged: three arc walls crossing in three nodes close together. A joint parting two of them at one
// crossing also crosses the walls of another crossing near by; taken for no parting there, that crossing had a joint
// of its own, which ran along the end cap of a wall ending between them (0.018 m of plan drawn twice).
TEST(SketchScenario, JointOfOneCrossingPartsTheCrossingsItCrosses) {
    const auto v =
        DesignAndMeasure("sketch-joint-parts-others",
                         "ARC\nC\n4.6489083318,1.6745486457\n1.5958229080,1.7146836882\n5.5001045836,-1.2577552894\n"
                         "ARC\nC\n5.0434368578,-4.3222678201\n5.2318478204,-7.3769551093\n4.2855416174,-1.3571020692\n"
                         "ARC\nC\n1.3925766620,-0.6025359681\n0.9380643969,-3.7219404287\n1.5956541955,2.5432588604\n",
                         ArcAxis("g", 4.6489083318, 1.6745486457, 3.0533492147, 179.2468484243, 286.1870835181) +
                             ArcAxis("g", 5.0434368578, -4.3222678201, 3.0604923012, 273.5294921061, 464.3378053466) +
                             ArcAxis("g", 1.3925766620, -0.6025359681, 3.1523428728, 261.7100651039, 446.3063825349),
                         true);
    ExpectJointsDrawnOnce(v);
}

// Walls left unmerged: three walls and an arc wall crossing near one point. The joint that parts two walls at one
// crossing also runs across the crossing of two others close by; taken for no parting there, that crossing had a joint
// of its own, drawn over a face of a wall there (0.09 m of plan lines and 0.23 m2 of side faces drawn twice).
TEST(SketchScenario, JointOfOneCrossingPartsTheCrossingsItCrossesAmongLines) {
    const auto v = DesignAndMeasure("sketch-joint-parts-lines",
                                    "LINE\n4.807559,4.621391\n5.363656,5.315216\n\n"
                                    "LINE\n6.392709,3.838182\n3.98678,5.419543\n\n"
                                    "LINE\n4.595213,4.857696\n6.66872,5.946901\n\n"
                                    "ARC\nC\n2.922388,5.997969\n3.5323508698,4.0038221703\n5.007184258,5.9500018895\n",
                                    "axis g 0.3 0 4.807559 4.621391 5.363656 5.315216\n"
                                    "axis g 0.3 0 6.392709 3.838182 3.98678 5.419543\n"
                                    "axis g 0.3 0 4.595213 4.857696 6.66872 5.946901\n" +
                                        ArcAxis("g", 2.922388, 5.997969, 2.085348, 287.007646, 358.681968),
                                    true);
    ExpectJointsDrawnOnce(v);
}

// Walls left unmerged: a short wall drawn along a longer one, within it. The faces they share are drawn as the short
// wall's, and the long wall's faces ran on over them as joints: both drawn twice.
TEST(SketchScenario, FacesSharedWithAWallWithinAreDrawnOnce) {
    const auto v = DesignAndMeasure("sketch-within", "LINE\n0,0\n6,0\n\nLINE\n2,0\n4,0\n\n",
                                    "axis g 0.3 0 0 0 6 0\naxis g 0.3 0 2 0 4 0\n", true);
    ExpectJointsDrawnOnce(v);
}

// Walls left unmerged: an arc wall dipping into a straight wall without crossing its axis, its outer face crossing the
// straight wall's inner face twice within one facet of the arc. The arc's stretch of face between the two crossings
// was drawn as its chord, which is the straight wall's stretch of face between them: 1.96 m2 of side faces drawn twice.
TEST(SketchScenario, ArcFaceWithinOneFacetOfAStraightFaceIsNotItsChord) {
    const auto v = DesignAndMeasure("sketch-arc-dipping",
                                    "LINE\n0,0\n10,0\n\nARC\nC\n5,4\n1.6854557300,2.3111553410\n"
                                    "8.6246566410,3.1631820778\n",
                                    "axis g 0.3 0 0 0 10 0\n" + ArcAxis("g", 5, 4, 3.72, 207, 347), true);
    ExpectJointsDrawnOnce(v);
}

}  // namespace

namespace {

// Walls left unmerged: a rectangle crossed by two arcs and a line. The second arc starts within the bottom wall and
// crosses both walls nearer the rectangle's corner than the walls are thick; the corners round one of those crossings
// were joined along the arc's outer face, and that side was kept as the end cap of the right wall's piece there: the
// arc's joint across the crossing ran over it (0.079 m of plan drawn twice).
TEST(SketchScenario, NodeCornersAlongAnArcFaceAreDrawnOnce) {
    const auto v =
        DesignAndMeasure("sketch-cap-on-arc-face",
                         "LINE\n0,0\n10,0\n10,8\n0,8\nC\n"
                         "ARC\nC\n5.6449175009,2.7963337110\n6.6731215815,-0.7498924478\n7.8376545700,5.7669948742\n"
                         "ARC\nC\n6.4836809683,3.5430895603\n9.7061548125,-0.1306116737\n1.6236556976,4.0535528810\n"
                         "LINE\n0.2653596968,1.5907012055\n6.4988443778,4.3595318448\n\n",
                         "axis r 0.3 0 0 0 10 0 10 8 0 8 0 0\n" +
                             ArcAxis("a", 5.6449175009, 2.7963337110, 3.6922789170, -73.8308441562, 53.5678158240) +
                             ArcAxis("b", 6.4836809683, 3.5430895603, 4.8867595023, -48.7436149638, 174.0040335746) +
                             "axis c 0.3 0 0.2653596968 1.5907012055 6.4988443778 4.3595318448\n",
                         true);
    // The arc's end within the bottom wall is closed by its cap and its inner face, one joint across that wall bent at
    // the cap's corner: it closes up with the faces, as a straight joint does.
    ExpectJointsDrawnOnce(v);
}

}  // namespace

namespace {

// Walls left unmerged: a short wall starts within a long wall and an arc wall, close to where they cross, and crosses
// both axes. A side of the corners round those crossings, kept as the short wall's cap, lies on the long wall's face
// line, and the long wall's face running on across the crossing as a joint ran over it too (0.05 m of plan and 0.12 m2
// of side faces drawn twice). The same with the short wall starting 36 mm further back, a corner of its start cap
// past the long wall's face (0.019 m and 0.048 m2 twice). The same with the short wall moved 36 mm aside, its axis
// wholly between the arc wall's faces and its start cap within both walls: only its end poked out of the arc wall,
// one region with the long wall, and no face parted it from either.
TEST(SketchScenario, WallStartingInsideAnArcNearACrossingIsDrawnOnce) {
    const std::array<std::string, 2> shorts[] = {{"4.904413,5.072204", "5.147916,5.334170"},
                                                 {"4.8799033128,5.0458359277", "5.147916,5.334170"},
                                                 {"4.8780449277,5.0967136872", "5.1215479277,5.3586796872"}};
    for (const auto& [from, to] : shorts) {
        SCOPED_TRACE(from + " " + to);
        std::string axis = "axis g 0.3 0 " + from + " " + to + "\n";
        std::replace(axis.begin(), axis.end(), ',', ' ');
        const auto v =
            DesignAndMeasure("sketch-start-near-crossing",
                             "LINE\n" + from + "\n" + to +
                                 "\n\nLINE\n6.480478,4.063641\n3.983487,5.854953\n\n"
                                 "ARC\nC\n5.702584,3.510056\n6.1800453841,5.2420113226\n4.5929089328,4.9229466037\n",
                             axis + "axis g 0.3 0 6.480478 4.063641 3.983487 5.854953\n" +
                                 ArcAxis("g", 5.702584, 3.510056, 1.796563, 74.587658, 128.145860),
                             true);
        ExpectJointsDrawnOnce(v);
    }
}

// Walls left unmerged: an arc wall ending within the point tolerance of a ring's axis, almost along it, its outer face
// touching the ring's outer face 1.1 mm past its end. Its corner taken there, the arc's face ran on along the ring's
// past its end cap: 0.0027 m2 of side faces lay on the ring's.
TEST(SketchScenario, ArcEndingAlongAWallStopsAtItsCap) {
    const auto v = DesignAndMeasure(
        "sketch-arc-end-along-joints",
        "PLINE\n0,0\n10,0\n10,8\n0,8\nC\n"
        "ARC\nC\n1.5070907029984468,1.4197357640047343\n7.933442710519,0.004853483100\n"
        "1.508192754100,8.000001015400\n",
        "axis g 0.3 0 0 0 10 0 10 8 0 8 0 0\n" + ArcAxis("g", 1.5070907029984468, 1.4197357640047343,
                                                         6.5802653436776168, -12.416643840857043, 89.990404204615373),
        true);
    ExpectJointsDrawnOnce(v);
}

// Walls left unmerged: an arc wall starting on a ring's axis, nearly tangent to it, its outer face bowing out of the
// ring's by a few micrometres over 13 mm, and a second arc wall starting 8 mm along from it. The merge draws that
// stretch of the ring's face as the arc's face, and the ring's face ran on across it as well: 0.016 m2 of side faces
// lay on the arc's.
TEST(SketchScenario, RingFaceRunsNotOnAlongAnArcFaceAllButOnIt) {
    const auto v = DesignAndMeasure(
        "sketch-arc-along-ring-joints",
        "PLINE\n0,0\n10,0\n10,8\n0,8\nC\n"
        "ARC\nC\n6.1418363314,1.8578059146\n6.15198868863,8.00000110515\n-0.0000376588546835,1.79417639431\n"
        "ARC\nC\n10.8905914148,7.5950586797\n6.14418612893,8.00014394804\n10.0014359493,2.91511639694\n",
        "axis g 0.3 0 0 0 10 0 10 8 0 8 0 0\n" +
            ArcAxis("g", 6.1418363314, 1.8578059146, 6.142203580852, 89.905296612892, 180.593560296469) +
            ArcAxis("g", 10.8905914148, 7.5950586797, 4.763660064707, 175.121872743970, 259.242429563778),
        true);
    ExpectJointsDrawnOnce(v);
}

}  // namespace

namespace {

// Walls left unmerged: a line wall and an arc wall cross just inside a ring, next to a second line ending on the ring
// and a second arc: around the crossing every face of both lies within the other walls, and neither wall's face ran
// on across it, so the two walls were one there.
TEST(SketchScenario, CrossingAmongOtherWallsIsParted) {
    const auto v = DesignAndMeasure(
        "sketch-crossing-among-walls",
        "LINE\n0,0\n10,0\n10,8\n0,8\nC\n"
        "LINE\n9.99928603348,2.46867779383\n8.42300124173,7.99609283358\n\n"
        "LINE\n8.43550636837,8.00083417485\n6.80829622415,0.00317677364624\n\n"
        "ARC\nC\n5.83247724783,4.08333858368\n4.36973352188,-0.000329767155936\n7.69289248836,8.00186146102\n"
        "ARC\nC\n6.00707009903,3.54413221213\n10.0015377495,5.540271914\n6.30144873489,7.99987981927\n",
        "axis g 0.3 0 0 0 10 0 10 8 0 8 0 0\n"
        "axis g 0.3 0 9.99928603348 2.46867779383 8.42300124173 7.99609283358\n"
        "axis g 0.3 0 8.43550636837 8.00083417485 6.80829622415 0.00317677364624\n" +
            ArcAxis("g", 5.83247724783, 4.08333858368, 4.337737475623, -109.707197336936, 64.602818560053) +
            ArcAxis("g", 6.00707009903, 3.54413221213, 4.465461400576, 26.552494706534, 86.220123150477),
        true);
    ExpectJointsDrawnOnce(v);
}

// A ring and an arc wall passing 5.5 mm outside its corner, crossing its axes 6 and 13 mm from it, merged and
// unmerged. The corner's faces, 6 and 13 mm long, were crossed with their own vectors and looked parallel: they kept
// their own ends at the corner, and the arc's outer face cut off the ring's outer corner (0.004 m2 of wall left out).
TEST(SketchScenario, CornerBetweenFacesAFewMillimetresLongIsMitred) {
    const std::string sketch =
        "PLINE\n0,0\n10,0\n10,8\n0,8\nC\n"
        "ARC\nC\n3.3857530391,1.6608145511\n-0.3226620841,2.3147081930\n2.0978339828,-1.8777139743\n";
    const std::string axes =
        "axis g 0.3 0 0 0 10 0 10 8 0 8 0 0\n" + ArcAxis("g", 3.3857530391, 1.6608145511, 3.76562340397, 170, 250);
    const auto merged = DesignAndMeasure("sketch-corner-short-faces", sketch, axes);
    ExpectOutlineAndCover(merged);
    if (!merged.empty()) {
        EXPECT_EQ(merged.at("inner"), 0);
    }
    ExpectJointsDrawnOnce(DesignAndMeasure("sketch-corner-short-faces-joints", sketch, axes, true));
}

}  // namespace

namespace {

// Walls left unmerged: a ring and two lines ending 3.9 mm and 0.6 mm past its axis, 0.1 m apart. The first line's stub
// past the ring's axis draws the stretch of the ring's outer face across that crossing, and the ring's face ran on over
// it as a joint too (0.31 m of plan and 0.79 m2 of side faces drawn twice).
TEST(SketchScenario, RingFaceDrawnByAStubPastItsAxisIsDrawnOnce) {
    const std::string first = "5.5261324150364066 -0.0038718561170509049 8.00656419420398 8.0039629556216507";
    const std::string second = "0.0043665793250875331 2.9604941465139536 5.6295546894261514 -0.00059319956368611632";
    auto line = [](std::string ends) {
        ends[ends.find(' ')] = ',';
        ends[ends.find(' ')] = '\n';
        ends[ends.find(' ')] = ',';
        return "LINE\n" + ends + "\n\n";
    };
    const auto v = DesignAndMeasure(
        "sketch-stub-on-ring-face", "PLINE\n0,0\n10,0\n10,8\n0,8\nC\n" + line(first) + line(second),
        "axis g 0.3 0 0 0 10 0 10 8 0 8 0 0\naxis g 0.3 0 " + first + "\naxis g 0.3 0 " + second + "\n", true);
    ExpectJointsDrawnOnce(v);
}

}  // namespace

namespace {

// A ring, a line wall ending 0.8 mm short of its axis at 16 degrees and an arc wall ending 0.1 mm short of it, merged.
// The arc's inner face meets the ring's inner face and the line's face 0.11 mm apart, two outline points within the
// point tolerance of each other: the top faces took them as one, and the line's top face reached 0.1 mm out over the
// yard beside it along all of its 6.5 m.
TEST(SketchScenario, TopFacesKeepOutlinePointsCloserThanThePointTolerance) {
    const auto v =
        DesignAndMeasure("sketch-close-outline-points",
                         "PLINE\n0,0\n10,0\n10,8\n0,8\nC\n"
                         "LINE\n10.0026485121,2.11906118204\n2.51201239934,0.000805860676594\n\n"
                         "ARC\nC\n6.9962481553,3.26528157194\n10.001900736128055,6.962904432971969\n"
                         "3.5256483177948317,0.00011710028260702998\n",
                         "axis g 0.3 0 0 0 10 0 10 8 0 8 0 0\n"
                         "axis g 0.3 0 10.0026485121 2.11906118204 2.51201239934 0.000805860676594\n" +
                             ArcAxis("g", 6.9962481553, 3.26528157194, 4.76511933314, 50.8936921778, 223.253066578));
    ExpectOutlineAndCover(v);
}

// Walls left unmerged: a ring and two lines crossing at 2.3 degrees, each ending 2 to 4 mm past the ring's axis, and
// two arc walls crossing both lines 1.5 and 2.5 m to either side of their crossing. Past the crossing each line's faces
// lie within the other's wall for 7.5 m, beyond the arcs' crossings: no face stopping at the crossing met anything
// drawn before the arcs' nodes, none ran on across it, and the two walls were one there.
TEST(SketchScenario, ShallowCrossingBetweenCrossingsIsParted) {
    const auto v = DesignAndMeasure(
        "sketch-shallow-crossing",
        "PLINE\n0,0\n10,0\n10,8\n0,8\nC\n"
        "LINE\n2.6231644501,8.00222887749\n10.0038126358,2.77909903054\n\n"
        "ARC\nC\n0.416370979552,14.5033762823\n0.00106699552001,2.29890082618\n9.99864396766,6.93358480963\n"
        "LINE\n10.0019956259,2.99166594218\n2.29250204301,8.00245622611\n\n"
        "ARC\nC\n0.576323223288,9.05648712915\n-0.00375487978976,4.51343000156\n5.0317593029,7.99585146565\n",
        "axis g 0.3 0 0 0 10 0 10 8 0 8 0 0\n"
        "axis g 0.3 0 2.6231644501 8.00222887749 10.0038126358 2.77909903054\n"
        "axis g 0.3 0 10.0019956259 2.99166594218 2.29250204301 8.00245622611\n" +
            ArcAxis("g", 0.416370979552, 14.5033762823, 12.2115395655, -91.948956130, -38.307983813) +
            ArcAxis("g", 0.576323223288, 9.05648712915, 4.57994090247, -97.276411735, -13.390277336),
        true);
    ExpectJointsDrawnOnce(v);
}

}  // namespace
