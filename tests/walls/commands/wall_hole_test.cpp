// Holes with qx254x: placed through a wall and as a recess, edited, copied onto another wall, deleted, placed into a
// wall divided by an earlier hole, refused in the dialog; the preview; Escape and Cancel at every step.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "editor/transcript.h"
#include "lisp/evaluator.h"
#include "wall_session.h"

namespace {

using wallcommands::AuditSaved;
using wallcommands::FacePoints;
using wallcommands::Sorted;
using wallcommands::WallSession;
using V = std::vector<std::wstring>;

// A 3D wall from (0,0) to (5,0), 0.3 thick about its axis, 2.5 high: its left side line runs at y = 0.15.
const wchar_t* const kWall = L"qx050-00x\nclick accept\n0,0\n5,0\nFinish\n";
const wchar_t* const kOtherWall = L"qx050-00x\nclick accept\n0,3\n5,3\nFinish\n";

// Picks the wall at the point, runs the dialog events, accepts, and puts the text's leader end at (2,2), angle 0.
std::wstring Hole(const std::wstring& pick, const std::wstring& events = L"") {
    return L"qx254x\n" + pick + L"\n" + events + L"click accept\n2,2\n0\n";
}

// The area of the faces of the group and code.
double FaceArea(const std::wstring& group, const std::wstring& code) {
    double total = 0;
    for (const auto& f : FacePoints(group, code)) {
        auto triangle = [&](int a, int b, int c) {
            double u[3], v[3];
            for (int k = 0; k < 3; ++k) u[k] = f[3 * b + k] - f[3 * a + k], v[k] = f[3 * c + k] - f[3 * a + k];
            return std::hypot(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]) / 2;
        };
        total += triangle(0, 1, 2) + triangle(0, 2, 3);
    }
    return total;
}

struct WallHole : WallSession {
    // The summary lines holding the text, with the wall groups that QX_PAR links to named as in the summary.
    static V Linked(const std::wstring& text) {
        const auto groups = Groups();
        V lines = Lines(text);
        for (auto& line : lines) {
            for (std::size_t g = 0; g < groups.size(); ++g) {
                const std::wstring from = L"QX_PAR:" + groups[g] + L" ";
                const std::size_t at = line.find(from);
                if (at != std::wstring::npos)
                    line.replace(at, from.size(), L"QX_PAR:G" + std::to_wstring(g + 1) + L" ");
            }
        }
        return lines;
    }
    // The members of the group (G1, G2 ...) with the code, whatever the order of their xdata.
    static long Members(const std::wstring& group, const std::wstring& code) {
        long n = 0;
        for (const auto& line : Lines(L"QX_WW:" + code))
            if (line.find(L" " + group + L":") != std::wstring::npos) ++n;
        return n;
    }
};

// A hole as deep as the wall is thick: the wall's left plan line and both its faces are divided around it, the wall
// line across the opening joins the wall's part; the hole is a part of type "03" linked to the wall by QX_PAR on its
// line on the far side, with caps, bottom and top faces and no face at its depth, and the text of its dimensions.
TEST_F(WallHole, ThroughHoleInA3DWall) {
    ASSERT_TRUE(Run(kWall));
    ASSERT_TRUE(Run(Hole(L"1.25,0.15", L"set depth_hole_edit 0.3\n")));
    EXPECT_EQ(Sorted(Linked(L"QX_WW:LL1")),
              Sorted(V{L"LINE S1TK0012S QX_WW:LL1 G2:03 QX_PAR:G1 (1.250,-0.150,0.000) (2.500,-0.150,0.000)",
                       L"LINE S1TK0012U G1:00 QX_WW:LL1 (1.250,0.150,0.000) (2.500,0.150,0.000)",
                       L"LINE S1TK0012S QX_WW:LL1 G1:00 (0.000,0.150,0.000) (1.250,0.150,0.000)",
                       L"LINE S1TK0012S QX_WW:LL1 G1:00 (2.500,0.150,0.000) (5.000,0.150,0.000)"}));
    EXPECT_EQ(Lines(L"G1:00 QX_WW:LP1"),
              Sorted(V{L"3DFACE S1TK0013 G1:00 QX_WW:LP1 (0.000,0.150,0.000) (1.250,0.150,0.000) "
                       L"(1.250,0.150,2.800) (0.000,0.150,2.800)",
                       L"3DFACE S1TK0013 G1:00 QX_WW:LP1 (1.250,0.150,0.000) (2.500,0.150,0.000) "
                       L"(2.500,0.150,0.700) (1.250,0.150,0.700)",
                       L"3DFACE S1TK0013 G1:00 QX_WW:LP1 (1.250,0.150,2.100) (2.500,0.150,2.100) "
                       L"(2.500,0.150,2.800) (1.250,0.150,2.800)",
                       L"3DFACE S1TK0013 G1:00 QX_WW:LP1 (2.500,0.150,0.000) (5.000,0.150,0.000) "
                       L"(5.000,0.150,2.800) (2.500,0.150,2.800)"}));
    EXPECT_EQ(Count(L"G2:03 QX_WW:LP1"), 0);
    EXPECT_EQ(Members(L"G1", L"PP1"), 4);
    for (const wchar_t* code : {L"CLZ1", L"CLK1", L"CPZ1", L"CPK1", L"SP1", L"HP1"})
        EXPECT_EQ(Count(std::wstring(L"G2:03 QX_WW:") + code), 1) << code;
    const auto text = Lines(L"TEXT S1TK0012W G2:03");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_NE(text[0].find(L"(2.000,2.001,0.000)"), std::wstring::npos) << text[0];
    EXPECT_EQ(Count(L"LINE S1TK0012W G2:03"), 3);
    EXPECT_TRUE(Printed(L"End of the leader: 2,2"));
    EXPECT_TRUE(Printed(L"Angle of the text <0>: 0"));
    // The values go back to the symbols for the next hole.
    EXPECT_EQ(qx::lisp::evaluate_text(L"acad_var_hole_depth"), L"0.3");
    EXPECT_EQ(qx::lisp::evaluate_text(L"acad_var_hole_text"), L"nil");  // no label: the text has no space
    EXPECT_EQ(AuditSaved("holes/through.dxf"), "0 27\n");
}

// A text angle no drawing can hold is refused with the reason and asked again: the text and its leaders are drawn at
// the angle then given.
TEST_F(WallHole, TextAngleOutOfRangeIsAskedAgain) {
    ASSERT_TRUE(Run(kWall));
    ASSERT_TRUE(Run(L"qx254x\n1.25,0.15\nclick accept\n2,2\n1e308\n-1e308\n0\n"));
    const std::wstring refusal = L"Angle of the text <0>: 1e308\nValue must be between -1e10 and 1e10.";
    EXPECT_NE(Transcript().find(refusal), std::wstring::npos) << Transcript();
    const auto text = Lines(L"TEXT S1TK0012W");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_NE(text[0].find(L"(2.000,2.001,0.000)"), std::wstring::npos) << text[0];
    EXPECT_EQ(Count(L"LINE S1TK0012W"), 3);
}

// With the origin of the user's coordinates moved, the same input makes the same hole, moved with it.
TEST_F(WallHole, InAMovedUcs) {
    ASSERT_TRUE(Run(L"._UCS\n10,1,0\n\n"));
    ASSERT_TRUE(Run(kWall));
    ASSERT_TRUE(Run(Hole(L"1.25,0.15", L"set depth_hole_edit 0.3\n")));
    EXPECT_EQ(Linked(L"G2:03 QX_PAR"),
              V{L"LINE S1TK0012S QX_WW:LL1 G2:03 QX_PAR:G1 (11.250,0.850,0.000) (12.500,0.850,0.000)"});
    EXPECT_EQ(Members(L"G1", L"LL1"), 3);
    ASSERT_TRUE(Run(Hole(L"1.25,0", L"set width_hole_edit 1.0\n")));
    EXPECT_EQ(Linked(L"G2:03 QX_PAR"),
              V{L"LINE S1TK0012S QX_WW:LL1 G2:03 QX_PAR:G1 (11.250,0.850,0.000) (12.250,0.850,0.000)"});
    ASSERT_TRUE(Run(L"qx254x\n1.25,0\nclick delete_hole_button\n"));
    EXPECT_EQ(Lines(L"QX_WW:LL1"), V{L"LINE S1TK0012S G1:00 QX_WW:LL1 (10.000,1.150,0.000) (15.000,1.150,0.000)"});
    EXPECT_EQ(Members(L"G1", L"LP1"), 1);
}

// A recess keeps the wall's other side whole; its own face lies at its depth inside the wall.
TEST_F(WallHole, RecessInA3DWall) {
    ASSERT_TRUE(Run(kWall));
    ASSERT_TRUE(Run(Hole(L"1.25,0.15")));
    EXPECT_EQ(Linked(L"G2:03 QX_WW:LP1"),
              V{L"3DFACE S1TK0013 G2:03 QX_WW:LP1 QX_PAR:G1 (1.250,0.120,0.700) (2.500,0.120,0.700) "
                L"(2.500,0.120,2.100) (1.250,0.120,2.100)"});
    EXPECT_EQ(Count(L"G1:00 QX_WW:PP1"), 1);
    EXPECT_EQ(Members(L"G1", L"LP1"), 4);
}

// The hole's width and height changed in the dialog: the old hole goes, the wall is divided anew. The hole keeps the
// end nearer the pick (2.5) and shrinks toward it.
TEST_F(WallHole, EditWidthAndHeight) {
    ASSERT_TRUE(Run(kWall));
    ASSERT_TRUE(Run(Hole(L"1.25,0.15")));
    qx::clear_transcript();
    shown.clear();
    ASSERT_TRUE(Run(Hole(L"2,0.12", L"set width_hole_edit 1.0\nset upper_edge_edit 1.0\n")));
    EXPECT_EQ(Tile(0, L"header").find(L"Holes - edit hole") != std::wstring::npos, true) << Tile(0, L"header");
    EXPECT_EQ(Members(L"G1", L"LL1"), 3);
    EXPECT_EQ(Groups().size(), 2u);
    EXPECT_EQ(Linked(L"G2:03 QX_WW:LP1"),
              V{L"3DFACE S1TK0013 G2:03 QX_WW:LP1 QX_PAR:G1 (1.500,0.120,0.700) (2.500,0.120,0.700) "
                L"(2.500,0.120,1.700) (1.500,0.120,1.700)"});
    EXPECT_NEAR(FaceArea(Groups()[0], L"LP1"), 5 * 2.8 - 1.0, 1e-4);
}

// Copying onto another wall leaves the picked hole as it is and puts one of the same size into the other wall.
TEST_F(WallHole, CopyOntoAnotherWall) {
    ASSERT_TRUE(Run(kWall));
    ASSERT_TRUE(Run(kOtherWall));
    ASSERT_TRUE(Run(Hole(L"1.25,0.15")));
    const auto first = Lines(L"G3:03");
    shown.clear();
    ASSERT_TRUE(Run(Hole(L"2,0.12", L"set edit_hole_toggle 1\n3.5,3.15\n")));
    EXPECT_TRUE(Printed(L"Pick the wall to copy the hole onto"));
    EXPECT_EQ(Tile(1, L"header").find(L"copy to another wall") != std::wstring::npos, true) << Tile(1, L"header");
    EXPECT_EQ(Lines(L"G3:03"), first);
    EXPECT_EQ(Linked(L"G4:03 QX_WW:LP1"),
              V{L"3DFACE S1TK0013 G4:03 QX_WW:LP1 QX_PAR:G2 (2.250,3.120,0.700) (3.500,3.120,0.700) "
                L"(3.500,3.120,2.100) (2.250,3.120,2.100)"});
    EXPECT_EQ(Members(L"G2", L"LP1"), 4);
}

// Switching the copy off again brings the hole back onto its own wall.
TEST_F(WallHole, CopySwitchedOffEditsTheOwnWall) {
    ASSERT_TRUE(Run(kWall));
    ASSERT_TRUE(Run(kOtherWall));
    ASSERT_TRUE(Run(Hole(L"1.25,0.15")));
    ASSERT_TRUE(Run(Hole(L"2,0.12", L"set edit_hole_toggle 1\n3.5,3.15\nset edit_hole_toggle 0\n")));
    EXPECT_EQ(Count(L":03 QX_WW:LP1"), 1);
    EXPECT_EQ(Members(L"G2", L"LP1"), 1);
    EXPECT_EQ(Members(L"G1", L"LP1"), 4);
}

// Deleting the hole: its part goes, the wall's face pieces merge back into one face of the whole area and its
// plan-line pieces into one line.
TEST_F(WallHole, DeleteMakesTheWallWhole) {
    ASSERT_TRUE(Run(kWall));
    const std::wstring wall = Groups()[0];
    const double area = FaceArea(wall, L"LP1");
    const auto before = Summary();
    ASSERT_TRUE(Run(Hole(L"1.25,0.15", L"set depth_hole_edit 0.3\n")));
    ASSERT_TRUE(Run(L"qx254x\n1.25,0\nclick delete_hole_button\n"));
    EXPECT_EQ(Count(L":03"), 0);
    EXPECT_NEAR(FaceArea(wall, L"LP1"), area, 1e-4);
    EXPECT_EQ(Lines(L"QX_WW:LL1"), V{L"LINE S1TK0012S G1:00 QX_WW:LL1 (0.000,0.150,0.000) (5.000,0.150,0.000)"});
    EXPECT_EQ(Count(L"QX_WW:LP1"), 1);
    // Apart from the order of their data, the wall's members are as before.
    EXPECT_EQ(Summary().size(), before.size());
}

// With the question dialog switched on, "no" keeps the hole.
TEST_F(WallHole, DeleteAskedAndRefused) {
    ASSERT_TRUE(Run(kWall));
    ASSERT_TRUE(Run(Hole(L"1.25,0.15")));
    const auto before = Summary();
    ASSERT_TRUE(Run(L"(setq qx_dotaz_yn T)\nqx254x\n2,0.12\nclick delete_hole_button\nclick ne\nclick cancel\n"));
    EXPECT_EQ(Summary(), before);
}

// A second hole in a wall divided by the first: the face piece under the pick is divided; deleting the first hole
// leaves the second's opening.
TEST_F(WallHole, HoleInAWallDividedByAnEarlierHole) {
    ASSERT_TRUE(Run(kWall));
    const std::wstring wall = Groups()[0];
    ASSERT_TRUE(Run(Hole(L"1.25,0.15")));
    ASSERT_TRUE(Run(Hole(L"3.5,0.15", L"set width_hole_edit 0.5\n")));
    EXPECT_EQ(Count(L":03 QX_WW:LP1"), 2);
    EXPECT_NEAR(FaceArea(wall, L"LP1"), 5 * 2.8 - 1.25 * 1.4 - 0.5 * 1.4, 1e-4);
    EXPECT_EQ(Members(L"G1", L"LL1"), 5);
    ASSERT_TRUE(Run(L"qx254x\n2,0.12\nclick delete_hole_button\n"));
    EXPECT_EQ(Count(L":03 QX_WW:LP1"), 1);
    EXPECT_NEAR(FaceArea(wall, L"LP1"), 5 * 2.8 - 0.5 * 1.4, 1e-4);
    EXPECT_EQ(Members(L"G1", L"LL1"), 3);
}

// Typed at the terminal, a width reaching past the wall's end and an upper edge above its top are refused in the
// "error" tile, and OK is disabled until a good value is typed.
TEST_F(WallHole, RefusedInTheErrorTile) {
    ASSERT_TRUE(Run(kWall));
    const auto before = Summary();
    shown.clear();
    ASSERT_TRUE(
        RunTyped(L"qx254x\n1.25,0.15\nset width_hole_edit 4.0\nset width_hole_edit 1.0\nset upper_edge_edit 2.5\n"
                 L"set depth_hole_edit 0.5\nset depth_hole_edit 0\nset qxf6 x\nset qxf6 -1\nclick cancel\n"));
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_NE(Tile(1, L"error").find(L"The hole does not fit in the wall."), std::wstring::npos) << Tile(1, L"error");
    EXPECT_TRUE(Disabled(Tile(1, L"accept")));
    EXPECT_NE(Tile(1, L"width_hole_edit").find(L"1.250"), std::wstring::npos) << Tile(1, L"width_hole_edit");
    EXPECT_FALSE(Disabled(Tile(2, L"accept")));
    EXPECT_NE(Tile(3, L"error").find(L"The hole does not fit in the wall."), std::wstring::npos);
    EXPECT_NE(Tile(4, L"error").find(L"The depth exceeds the wall thickness."), std::wstring::npos);
    EXPECT_NE(Tile(5, L"error").find(L"The depth must be greater than zero."), std::wstring::npos);
    EXPECT_NE(Tile(6, L"error").find(L"Type a number."), std::wstring::npos);
    EXPECT_NE(Tile(7, L"error").find(L"The hole does not fit in the wall."), std::wstring::npos);  // before the wall
    EXPECT_EQ(Summary(), before);
}

// A refused offset typed at the terminal leaves the hole where it was: accepted after another value, it is drawn at
// the old place.
TEST_F(WallHole, RefusedOffsetKeepsThePlace) {
    ASSERT_TRUE(Run(kWall));
    ASSERT_TRUE(RunTyped(Hole(L"1.25,0.15", L"set qxf6 4.5\nset depth_hole_edit 0.3\n")));
    EXPECT_EQ(Linked(L"G2:03 QX_PAR"),
              V{L"LINE S1TK0012S QX_WW:LL1 G2:03 QX_PAR:G1 (1.250,-0.150,0.000) (2.500,-0.150,0.000)"});
    // Said once, when the offset was refused: the accept found nothing to refuse.
    const std::wstring refusal = L"The hole does not fit in the wall.";
    ASSERT_NE(Transcript().find(refusal), std::wstring::npos) << Transcript();
    EXPECT_EQ(Transcript().find(refusal), Transcript().rfind(refusal)) << Transcript();
}

// The preview draws the hole's box (its plan for plan-only walls) in colour 1 and takes it away again: its front at
// the wall's face from the base at the lower edge, its back at the depth, and the edges between them.
TEST_F(WallHole, PreviewVectors) {
    struct Case {
        const wchar_t* mode;  // QXZO
        const wchar_t* events;
        double x0, x1, y1, z0, z1;  // the box: along x, from the face at y = 0.15 to y1, from z0 to z1
    };
    const Case cases[] = {
        {L"3", L"", 1.25, 2.5, 0.12, 0.7, 2.1},  // the default recess
        {L"1", L"set width_hole_edit 1.0\nset depth_hole_edit 0.3\nset lower_edge_edit 0.5\n", 1.25, 2.25, -0.15, 0.5,
         1.9},
        {L"2", L"set depth_hole_edit 0.1\n", 1.25, 2.5, 0.05, 0, 0},  // plan only: three lines at z 0
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Run(std::wstring(L"(setq QXZO \"") + c.mode + L"\")\n"));
        ASSERT_TRUE(Run(kWall));
        qx::clear_transcript();
        ASSERT_TRUE(Run(std::wstring(L"qx254x\n1.25,0.15\n") + c.events + L"click qx_draw\n\nclick cancel\n"));
        using P = std::array<double, 3>;
        const P b{c.x0, 0.15, c.z0}, e{c.x1, 0.15, c.z0}, b2{c.x0, 0.15, c.z1}, e2{c.x1, 0.15, c.z1};
        auto back = [&](P p) { return P{p[0], c.y1, p[2]}; };
        std::vector<std::pair<P, P>> box;
        if (std::wstring(c.mode) == L"2") {
            box = {{b, back(b)}, {back(b), back(e)}, {back(e), e}};
        } else {
            box = {{b, b2},
                   {b2, e2},
                   {e2, e},
                   {e, b},
                   {back(b), back(b2)},
                   {back(b2), back(e2)},
                   {back(e2), back(e)},
                   {back(e), back(b)},
                   {b2, back(b2)},
                   {e2, back(e2)},
                   {e, back(e)},
                   {b, back(b)}};
        }
        const auto& vectors = qx::transcript().vectors;
        ASSERT_EQ(vectors.size(), 2 * box.size()) << c.mode;
        for (std::size_t i = 0; i < box.size(); ++i) {
            EXPECT_EQ(vectors[i].colour, 1);
            EXPECT_EQ(vectors[i + box.size()].colour, 0);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(vectors[i].from[k], box[i].first[k], 1e-9) << c.mode << " vector " << i;
                EXPECT_NEAR(vectors[i].to[k], box[i].second[k], 1e-9) << c.mode << " vector " << i;
            }
        }
        EXPECT_TRUE(qx::visible_vectors().empty());
        EXPECT_TRUE(Printed(L"Press Enter to go on"));
        ASSERT_TRUE(Run(L"ERASE\nALL\n\n"));
    }
}

// A plan-only wall: the hole's line carries the link; deleting the hole joins the wall's line again.
TEST_F(WallHole, PlanOnlyWall) {
    ASSERT_TRUE(Run(L"(setq QXZO \"2\")\n"));
    ASSERT_TRUE(Run(kWall));
    ASSERT_TRUE(Run(Hole(L"1.25,0.15", L"set depth_hole_edit 0.3\n")));
    EXPECT_EQ(Linked(L"G2:03 QX_PAR"),
              V{L"LINE S1TK0012S QX_WW:LL1 G2:03 QX_PAR:G1 (1.250,-0.150,0.000) (2.500,-0.150,0.000)"});
    EXPECT_EQ(Count(L"3DFACE"), 0);
    ASSERT_TRUE(Run(L"qx254x\n1.25,0\nclick delete_hole_button\n"));
    EXPECT_EQ(Lines(L"QX_WW:LL1"), V{L"LINE S1TK0012S G1:00 QX_WW:LL1 (0.000,0.150,0.000) (5.000,0.150,0.000)"});
    EXPECT_EQ(Count(L":03"), 0);
}

// A door at the wall's start over the wall's whole height: the start, the bottom and the top coincide with the
// wall's, so each is asked about; "Yes" closes the start with its cap face (in plan the wall's start line stands for
// its cap line), the default "No" leaves bottom and top open, and no wall line is drawn across the opening.
TEST_F(WallHole, DoorAtTheWallStartAsksAboutItsEnds) {
    ASSERT_TRUE(Run(kWall));
    shown.clear();
    ASSERT_TRUE(
        Run(L"qx254x\n0.5,0.15\nset qxf6 0\nset width_hole_edit 0.9\nset lower_edge_edit 0\n"
            L"set upper_edge_edit 2.8\nset depth_hole_edit 0.3\nclick accept\nYes\n\n\n2,2\n0\n"));
    EXPECT_TRUE(Printed(L"Close this end of the hole with a cap? [Yes/No] <No>: Yes"));
    EXPECT_TRUE(Printed(L"Close the bottom of the hole with a face? [Yes/No] <No>: "));
    EXPECT_TRUE(Printed(L"Close the top of the hole with a face? [Yes/No] <No>: "));
    EXPECT_EQ(Members(L"G2", L"CLZ1"), 0);
    EXPECT_EQ(Members(L"G1", L"CLZ1"), 1);
    EXPECT_EQ(Members(L"G2", L"CPZ1"), 1);
    EXPECT_EQ(Members(L"G2", L"CLK1"), 1);
    EXPECT_EQ(Members(L"G2", L"SP1"), 0);
    EXPECT_EQ(Members(L"G2", L"HP1"), 0);
    EXPECT_EQ(Lines(L"G1:00 QX_WW:LL1"), V{});  // no wall line across the door
    EXPECT_EQ(Members(L"G1", L"LL1"), 1);
    // Higher than wide: the width first, then the height, which differs from the wall's bottom.
    EXPECT_NE(Tile(5, L"dimension_text").find(L"900x300x2800"), std::wstring::npos) << Tile(5, L"dimension_text");
    // Deleted, the door leaves one outer piece of the plan line, which runs on over the opening to the wall's start.
    ASSERT_TRUE(Run(L"qx254x\n0.9,0\nclick delete_hole_button\n"));
    EXPECT_EQ(Lines(L"QX_WW:LL1"), V{L"LINE S1TK0012S G1:00 QX_WW:LL1 (5.000,0.150,0.000) (0.000,0.150,0.000)"});
    EXPECT_NEAR(FaceArea(Groups()[0], L"LP1"), 5 * 2.8, 1e-4);
    EXPECT_EQ(Members(L"G1", L"LP1"), 1);
}

// A through hole 1 wide from 0.9 to 2.1 high a hair from the wall's start or end. On the end (within 0.1 mm) it asks
// whether to close that end: "Yes" closes it once, with the hole's cap, "No" leaves the wall's end face open where
// the hole is; deleted, the hole leaves the end face whole again. A hole a hair short of the end leaves the wall's
// end face whole.
TEST_F(WallHole, ThroughHoleAtTheWallsEnds) {
    for (const double mm : {0.0, 0.05, 0.2, 1.0, 2.0}) {
        for (const bool at_end : {false, true}) {
            for (const bool close : {true, false}) {
                const bool on = mm < 0.1;
                if (!on && !close) continue;
                const double x = at_end ? 5 : 0;
                auto end_face = [&] {
                    return wallcommands::FaceCoverage(1, 2, [&](const std::wstring&, const auto& corners) {
                        for (const auto& c : corners)
                            if (std::fabs(c[0] - x) > 1e-4) return false;
                        return true;
                    });
                };
                ASSERT_TRUE(Run(L"ERASE\nALL\n\n" + std::wstring(kWall)));
                const std::wstring near = at_end ? L"4.5" : L"0.5";
                ASSERT_TRUE(Run(L"qx254x\n" + near + L",0.15\nset qxf6 " + std::to_wstring(mm / 1000) +
                                L"\nset width_hole_edit 1\nset depth_hole_edit 0.3\nset lower_edge_edit 0.9\n"
                                L"set upper_edge_edit 1.2\nclick accept\n" +
                                (on ? (close ? L"Yes\n" : L"No\n") : L"") + L"2,2\n0\n"));
                const std::string row = std::to_string(mm) + " mm from the " + (at_end ? "end" : "start") +
                                        (close ? ", closed" : ", left open");
                const auto drawn = end_face();
                EXPECT_NEAR(drawn.overlap, 0, 1e-9) << row;
                EXPECT_NEAR(drawn.area, on && !close ? 0.3 * 2.8 - 0.3 * 1.2 : 0.3 * 2.8, 1e-7) << row;
                // In plan the wall's end is one line across its thickness.
                auto end_line = [&] {
                    return wallcommands::LineCoverage(1, [&](const std::wstring&, const auto& ends) {
                        return std::fabs(ends[0][0] - x) < 1e-4 && std::fabs(ends[1][0] - x) < 1e-4;
                    });
                };
                const auto plan = end_line();
                EXPECT_NEAR(plan.overlap, 0, 1e-7) << row;
                EXPECT_NEAR(plan.area, 0.3, 1e-7) << row;
                ASSERT_TRUE(Run(L"qx254x\n" + near + L",-0.15\nclick delete_hole_button\n"));
                ASSERT_EQ(Count(L":03"), 0) << row;
                const auto deleted = end_face();
                EXPECT_NEAR(deleted.overlap, 0, 1e-9) << row;
                EXPECT_NEAR(deleted.area, 0.3 * 2.8, 1e-7) << row;
                const auto plan_deleted = end_line();
                EXPECT_NEAR(plan_deleted.overlap, 0, 1e-7) << row;
                EXPECT_NEAR(plan_deleted.area, 0.3, 1e-7) << row;
            }
        }
    }
}

// A second hole a hair from the first one's jamb: on it (within 0.1 mm) it would leave a pier of no width with two
// jamb faces on one another, and is refused with the reason; 0.2 mm off it leaves the thin pier as drawn.
TEST_F(WallHole, HoleTouchingAnotherIsRefused) {
    for (const double mm : {0.0, 0.05, 0.2, 1.0}) {
        ASSERT_TRUE(Run(L"ERASE\nALL\n\n" + std::wstring(kWall)));
        ASSERT_TRUE(Run(Hole(L"1.5,0.15", L"set qxf6 1\nset width_hole_edit 1\nset depth_hole_edit 0.3\n")));
        const auto before = Summary();
        qx::clear_transcript();
        Run(Hole(L"3,0.15", L"set qxf6 " + std::to_wstring(mm / 1000) + L"\nset width_hole_edit 1\n"));
        const bool on = mm < 0.1;
        EXPECT_EQ(Printed(L"the dialog refused the value of \"qxf6\": The hole touches another opening."), on) << mm;
        if (on) {
            EXPECT_EQ(Summary(), before) << mm;
        }
        const auto jambs = wallcommands::FaceCoverage(1, 2, [](const std::wstring& code, const auto& corners) {
            for (const auto& c : corners)
                if (std::fabs(c[0] - 2) > 1e-6) return false;
            return code.starts_with(L"CP");
        });
        EXPECT_NEAR(jambs.overlap, 0, 1e-9) << mm;
    }
}

// Picking the values in the drawing: the width as a distance from the hole's base.
TEST_F(WallHole, WidthPicked) {
    ASSERT_TRUE(Run(kWall));
    ASSERT_TRUE(Run(Hole(L"1.25,0.15", L"click width_hole_button\n2\n")));
    EXPECT_TRUE(Printed(L"Width of the hole"));
    EXPECT_EQ(Linked(L"G2:03 QX_WW:LP1"),
              V{L"3DFACE S1TK0013 G2:03 QX_WW:LP1 QX_PAR:G1 (1.250,0.120,0.700) (3.250,0.120,0.700) "
                L"(3.250,0.120,2.100) (1.250,0.120,2.100)"});
}

// With the host's table of selection sets full, the wall's sets cannot be made: the command says so and changes
// nothing.
TEST_F(WallHole, NoSelectionSetsLeft) {
    ASSERT_TRUE(Run(kWall));
    const auto before = Summary();
    std::vector<std::array<std::int64_t, 2>> held;
    for (;;) {
        ads_name ss;
        if (acedSSAdd(nullptr, nullptr, ss) != RTNORM) break;
        held.push_back({ss[0], ss[1]});
    }
    ASSERT_FALSE(held.empty());
    Run(L"qx254x\n1.25,0.15\n<esc>\n");
    for (auto& ss : held) {
        ads_name name{ss[0], ss[1]};
        acedSSFree(name);
    }
    EXPECT_TRUE(Printed(L"Unable init sel. set for EditHole")) << Transcript();
    EXPECT_EQ(Summary(), before);
}

// A hole line that links to no wall is refused with message 2052, and the pick is asked again.
TEST_F(WallHole, HoleWithoutItsWall) {
    acdbRegApp(L"$ABC");
    acdbRegApp(L"QX_WW");
    const ads_point a{1, 0, 0}, b{2, 0, 0};
    resbuf* line = acutBuildList(RTDXF0, L"LINE", 8, L"S1TK0012S", 10, a, 11, b, -3, 1001, L"$ABC", 1000, L"03", 1001,
                                 L"QX_WW", 1000, L"LL1", 0);
    ASSERT_EQ(acdbEntMake(line), RTNORM);
    acutRelRb(line);
    const auto before = Summary();
    Run(L"qx254x\n1.5,0\n<esc>\n");
    EXPECT_TRUE(Printed(L"The picked hole belongs to no wall.")) << Transcript();
    EXPECT_NE(Transcript().find(L"no wall.\nPick a hole or a wall: "), std::wstring::npos) << Transcript();
    EXPECT_EQ(Summary(), before);
}

// A hole whose wall has gone asks for the wall (message 2048); the wall picked, the hole is edited in it. Escape
// at that question ends the command with nothing changed.
TEST_F(WallHole, HoleWhoseWallHasGone) {
    ASSERT_TRUE(Run(kWall));
    ASSERT_TRUE(Run(Hole(L"1.25,0.15")));
    // The link now names a part that has no member.
    WallSession::ForEach([](const ads_name ent, resbuf* data) {
        bool linked = false;
        for (resbuf* rb = data; rb; rb = rb->rbnext) {
            if (rb->restype == 1001) linked = std::wstring(rb->resval.rstring) == L"QX_PAR";
            if (linked && rb->restype == 1000) {
                for (wchar_t* c = rb->resval.rstring + 1; *c; ++c) *c = L'F';  // "$FF": no such part here
                ASSERT_EQ(acdbEntMod(data), RTNORM);
                return;
            }
        }
        (void)ent;
    });
    const auto before = Summary();
    Run(L"qx254x\n2,0.12\n<esc>\n");
    EXPECT_TRUE(Printed(L"Pick the wall of the hole")) << Transcript();
    EXPECT_EQ(Summary(), before);
    shown.clear();
    ASSERT_TRUE(Run(L"qx254x\n2,0.12\n0.5,0.15\nclick cancel\n"));
    EXPECT_NE(Tile(0, L"header").find(L"edit hole"), std::wstring::npos) << Tile(0, L"header");
    EXPECT_NE(Tile(0, L"width_hole_edit").find(L"1.250"), std::wstring::npos) << Tile(0, L"width_hole_edit");
}

// The label of the symbol heads the text, Enter at the leader's end asks again, and the label goes back to the
// symbol; the pick passes over the text of a hole.
TEST_F(WallHole, LabelAndLeader) {
    ASSERT_TRUE(Run(kWall));
    shown.clear();
    ASSERT_TRUE(Run(L"(setq acad_var_hole_text \"W1\")\nqx254x\n1.25,0.15\nclick accept\n\n2,2\n0\n"));
    EXPECT_NE(Tile(0, L"dimension_text").find(L"W1 1250x30x1400(700)"), std::wstring::npos)
        << Tile(0, L"dimension_text");
    const std::wstring leader = L"End of the leader: ";
    const std::wstring& t = Transcript();
    EXPECT_NE(t.find(leader), t.rfind(leader)) << "asked again after Enter";
    EXPECT_EQ(qx::lisp::evaluate_text(L"acad_var_hole_text"), L"\"W1\"");
    const auto before = Summary();
    qx::clear_transcript();
    ASSERT_TRUE(Run(L"qx254x\n2,2\n<esc>\n"));
    EXPECT_NE(Transcript().find(L"Pick a hole or a wall: 2,2\nPick a hole or a wall: "), std::wstring::npos)
        << Transcript();
    EXPECT_EQ(Summary(), before);
}

// Escape or Cancel at every step leaves the drawing as it was.
TEST_F(WallHole, EscapeAndCancelAtEveryStep) {
    const wchar_t* const kScripts[] = {
        L"qx254x\n<esc>\n",                                          // the pick
        L"qx254x\n1.25,0.15\nclick cancel\n",                        // the dialog
        L"qx254x\n1.25,0.15\ncancel\n",                              // the dialog's close box
        L"qx254x\n1.25,0.15\nclick accept\n<esc>\n",                 // the leader's end
        L"qx254x\n1.25,0.15\nclick accept\n2,2\n<esc>\n",            // the text's angle
        L"qx254x\n1.25,0.15\nclick pt_qxf6\n<esc>\nclick cancel\n",  // each pick from the dialog
        L"qx254x\n1.25,0.15\nclick width_hole_button\n<esc>\nclick cancel\n",
        L"qx254x\n1.25,0.15\nclick depth_hole_button\n<esc>\nclick cancel\n",
        L"qx254x\n1.25,0.15\nclick lower_edge_button\n<esc>\nclick cancel\n",
        L"qx254x\n1.25,0.15\nclick upper_edge_button\n<esc>\nclick cancel\n",
        L"qx254x\n1.25,0.15\nclick qx_draw\n<esc>\nclick cancel\n",
        L"qx254x\n3.25,0.12\nset edit_hole_toggle 1\n<esc>\nclick cancel\n",  // the wall to copy onto
        L"qx254x\n3.25,0.12\nclick accept\n<esc>\n",                          // an edit's leader: the old hole stays
        L"qx254x\n3.25,0.12\nclick cancel\n",
        // a question about an end that meets the wall's
        L"qx254x\n0.5,0.15\nset qxf6 0\nset width_hole_edit 0.9\nclick accept\n<esc>\n",
    };
    ASSERT_TRUE(Run(kWall));
    ASSERT_TRUE(Run(Hole(L"3.5,0.15", L"set width_hole_edit 0.5\n")));
    const auto before = Summary();
    for (const wchar_t* script : kScripts) {
        Run(script);
        EXPECT_EQ(Summary(), before) << testing::PrintToString(std::wstring(script));
    }
    // The steps were reached.
    for (const wchar_t* prompt :
         {L"Close this end of the hole with a cap? [Yes/No] <No>: ", L"Pick the wall to copy the hole onto",
          L"Angle of the text", L"Width of the hole", L"Depth of the hole", L"Lower edge of the hole",
          L"Height of the hole", L"Offset from the base point", L"Press Enter to go on"})
        EXPECT_TRUE(Printed(prompt)) << testing::PrintToString(std::wstring(prompt));
}

}  // namespace
