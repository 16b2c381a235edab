// The interactive boundary input from session scripts: the POLYLINE of each way of drawing, undo and close, the UCS
// plane, bad input, and Escape at every prompt.
#include "toolkit/boundary_input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/document.h"
#include "editor/transcript.h"
#include "editor/ucs.h"
#include "support/input_session.h"
#include "toolkit/toolkit_module.h"

namespace {

using ::testing::HasSubstr;

const double kTan22 = std::tan(M_PI / 8);  // the bulge of a quarter circle

struct Vertex {
    double x, y, bulge;
};

// The toolkit as a fresh load has it, and the keyword lists as the product's dictionary has them; the prompts stay
// the stand-in's "qxads02#<number>", so that a transcript tells which prompt asked.
void PrepareInput() {
    ResetToolkitModule();
    auto& texts = supporttest::DictionaryTexts();
    texts[{4, 3536}] = texts[{4, 3538}] = L"Arc Close Length Undo";
    texts[{4, 3540}] = texts[{4, 3542}] = L"Line Angle CEnter Direction Second CLose Undo";
    texts[{4, 3548}] = L"Centre Radius";
    texts[{4, 3555}] = L"Angle";
    texts[{4, 3553}] = L"Chord <%s>";
}

struct Polyline {
    std::vector<Vertex> vertices;
    int flags = -1;
    std::vector<double> normal;
    double elevation = 0;
};

Polyline Read(const ads_name polyline) {
    Polyline out;
    resbuf* data = acdbEntGet(polyline);
    for (const resbuf* rb = data; rb; rb = rb->rbnext) {
        if (rb->restype == 70) out.flags = rb->resval.rint;
        if (rb->restype == 10) out.elevation = rb->resval.rpoint[2];
        if (rb->restype == 210) out.normal.assign(rb->resval.rpoint, rb->resval.rpoint + 3);
    }
    acutRelRb(data);
    ads_name v{polyline[0], polyline[1]};
    while (acdbEntNext(v, v) == RTNORM) {
        resbuf* vertex = acdbEntGet(v);
        Vertex x{};
        bool is_vertex = false;
        for (const resbuf* rb = vertex; rb; rb = rb->rbnext) {
            if (rb->restype == 0) is_vertex = std::wstring(rb->resval.rstring) == L"VERTEX";
            if (rb->restype == 10) x.x = rb->resval.rpoint[0], x.y = rb->resval.rpoint[1];
            if (rb->restype == 42) x.bulge = rb->resval.rreal;
        }
        acutRelRb(vertex);
        if (!is_vertex) break;
        out.vertices.push_back(x);
    }
    return out;
}

struct BoundaryCase {
    const char* name;
    const wchar_t* script;
    int closed;
    std::vector<Vertex> vertices;
};

const BoundaryCase kBoundaryCases[] = {
    {"LineAndTangentArc", L"0,0\n10,0\nA\n10,10\n\n", 0, {{0, 0, 0}, {10, 0, 1}, {10, 10, 0}}},
    {"CloseAfterThreePoints", L"0,0\n10,0\n10,10\nC\n", 1, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}},
    {"Length", L"0,0\n10,0\nL\n5\n\n", 0, {{0, 0, 0}, {10, 0, 0}, {15, 0, 0}}},
    {"UndoTheFirstSegment", L"0,0\n10,0\nU\n5,5\n5,10\n\n", 0, {{0, 0, 0}, {5, 5, 0}, {5, 10, 0}}},
    {"AngleAndEnd", L"0,0\nA\nA\n90\n10,0\n\n", 0, {{0, 0, kTan22}, {10, 0, 0}}},
    {"AngleAndCentre", L"0,0\nA\nA\n180\nC\n5,0\n\n", 0, {{0, 0, 1}, {10, 0, 0}}},
    {"AngleAndRadius", L"0,0\nA\nA\n90\nR\n10\n10,0\n\n", 0, {{0, 0, kTan22}, {10 * M_SQRT2, 0, 0}}},
    {"AngleRadiusAlongTheTangent", L"0,0\nA\nA\n-90\nR\n10\n\n\n", 0, {{0, 0, -kTan22}, {10 * M_SQRT2, 0, 0}}},
    {"CentreAndEnd", L"0,0\nA\nCE\n5,0\n5,8\n\n", 0, {{0, 0, -kTan22}, {5, 5, 0}}},
    {"CentreAndTypedAngle", L"0,0\nA\nCE\n5,0\nA\n\n90\n\n", 0, {{0, 0, kTan22}, {5, -5, 0}}},
    {"CentreAndPickedAngle", L"0,0\nA\nCE\n5,0\nA\n5,3\n\n", 0, {{0, 0, kTan22}, {5, -5, 0}}},
    {"Direction", L"0,0\nA\nD\n0,5\n10,0\n\n", 0, {{0, 0, -1}, {10, 0, 0}}},
    {"SecondPoint", L"0,0\nA\nS\n5,5\n10,0\n\n", 0, {{0, 0, -1}, {10, 0, 0}}},
    {"CloseWithATangentArc", L"0,0\n10,0\nA\n10,10\nCL\n", 1, {{0, 0, 0}, {10, 0, 1}, {10, 10, kTan22}}},
    // Tangent to the last line, the closing arc turns three quarters round.
    {"CloseWithAnArcAfterALine",
     L"0,0\n10,0\n10,10\nA\nCL\n",
     1,
     {{0, 0, 0}, {10, 0, 0}, {10, 10, std::tan(3 * M_PI / 8)}}},
    // A failed construction adds nothing: the tangent arc straight ahead has no centre.
    {"FailedConstruction", L"0,0\n10,0\nA\n20,0\n10,10\n\n", 0, {{0, 0, 0}, {10, 0, 1}, {10, 10, 0}}},
    {"UndoAnArc", L"0,0\n10,0\nA\n10,10\nU\n20,5\n\n", 0, {{0, 0, 0}, {10, 0, std::sqrt(5.0) - 2}, {20, 5, 0}}},
};

class BoundaryInput : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(BoundaryInput, Polyline) {
    const BoundaryCase& c = GetParam();
    supporttest::InputSession s(c.script);
    PrepareInput();
    ads_name polyline{};
    ASSERT_EQ(DrawContour(polyline), 0) << qx::transcript().text;
    const Polyline p = Read(polyline);
    EXPECT_EQ(p.flags, c.closed);
    ASSERT_EQ(p.vertices.size(), c.vertices.size()) << qx::transcript().text;
    for (std::size_t i = 0; i < c.vertices.size(); ++i) {
        EXPECT_NEAR(p.vertices[i].x, c.vertices[i].x, 1e-4) << i;
        EXPECT_NEAR(p.vertices[i].y, c.vertices[i].y, 1e-4) << i;
        EXPECT_NEAR(p.vertices[i].bulge, c.vertices[i].bulge, 1e-4) << i;
    }
    // The temporary entities and the drag's stand-ins are gone, and so are the previews.
    EXPECT_EQ(edtest::Types(s.db()), std::vector<std::wstring>{L"POLYLINE"});
    EXPECT_TRUE(qx::visible_vectors().empty());
    EXPECT_EQ(supporttest::ShortVar(L"CMDECHO"), 1);
    EXPECT_EQ(qx::next_input_line(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Cases, BoundaryInput, ::testing::ValuesIn(kBoundaryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The prompts follow the input state: undo of the only segment goes back to the prompts before the first segment.
TEST(BoundaryInputStates, UndoGoesBackToTheFirstPrompt) {
    supporttest::InputSession s(L"0,0\n10,0\nU\nA\n5,5\nU\n\n");
    PrepareInput();
    ads_name polyline{};
    EXPECT_EQ(DrawContour(polyline), -1);  // only the start point is left
    EXPECT_THAT(s.transcript(), HasSubstr(L"\nqxads02#3535: 0,0\nqxads02#3537: 10,0\nqxads02#3539: U\n"
                                          L"qxads02#3537: A\nqxads02#3541: 5,5\nqxads02#3543: U\nqxads02#3541: "));
    EXPECT_TRUE(edtest::Types(s.db()).empty());
}

// In a UCS turned 90 degrees about X the POLYLINE lies in the UCS plane: its extrusion is the UCS Z axis and its
// points are in the entity coordinate system of that plane.
TEST(BoundaryInputStates, TurnedUcs) {
    supporttest::InputSession s(L"0,0\n10,0\n10,5\n\n");
    PrepareInput();
    qx::Ucs turned;
    turned.origin = {0, 0, 2};
    turned.y_axis = {0, 0, 1};
    ASSERT_TRUE(qx::set_current_ucs(turned));
    ads_name polyline{};
    ASSERT_EQ(DrawContour(polyline), 0);
    const Polyline p = Read(polyline);
    ASSERT_EQ(p.normal.size(), 3u);
    EXPECT_NEAR(p.normal[0], 0, 1e-12);
    EXPECT_NEAR(p.normal[1], -1, 1e-12);
    EXPECT_NEAR(p.normal[2], 0, 1e-12);
    // The arbitrary axis rule gives X (1, 0, 0) and Y (0, 0, 1) for that extrusion: world (x, y, z) is (x, z).
    ASSERT_EQ(p.vertices.size(), 3u);
    const std::vector<std::pair<double, double>> expected{{0, 2}, {10, 2}, {10, 7}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(p.vertices[i].x, expected[i].first, 1e-9) << i;
        EXPECT_NEAR(p.vertices[i].y, expected[i].second, 1e-9) << i;
    }
    EXPECT_NEAR(p.elevation, 0, 1e-9);
    qx::set_world_ucs();
}

// The saved drawing is read by an independent reader: a closed boundary of a line and arcs in a turned UCS is one
// closed 2D polyline with its extrusion and bulges, and its audit finds no error.
TEST(BoundaryInputStates, SavedPolylineReadsBack) {
    supporttest::InputSession s(L"0,0\n10,0\nA\n10,10\nCL\n");
    PrepareInput();
    qx::Ucs turned;
    turned.y_axis = {0, 0, 1};
    ASSERT_TRUE(qx::set_current_ucs(turned));
    ads_name polyline{};
    ASSERT_EQ(DrawContour(polyline), 0);
    qx::set_world_ucs();
    const std::filesystem::path file = std::filesystem::path(QX_TEST_TMP) / "boundary_input.dxf";
    std::filesystem::create_directories(file.parent_path());
    std::wstring error;
    ASSERT_TRUE(qx::save_document(qx::current_document(), file.wstring(), error)) << error;
    const std::string command =
        "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); a=d.audit(); "
        "p=d.modelspace().query('POLYLINE')[0]; "
        "print(len(a.errors), p.is_2d_polyline, p.is_closed, tuple(round(c) for c in p.dxf.extrusion), "
        "[round(v.dxf.bulge, 4) for v in p.vertices])\" " +
        file.string() + " > " + file.string() + ".out";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::FILE* out = std::fopen((file.string() + ".out").c_str(), "r");
    ASSERT_NE(out, nullptr);
    char text[128] = {};
    std::fgets(text, sizeof text, out);
    std::fclose(out);
    EXPECT_STREQ(text, "0 True True (0, -1, 0) [0.0, 1.0, 0.4142]\n");
}

// Bad input is asked again: text where a point or a length belongs, a zero or unreadable angle, a radius too small.
TEST(BoundaryInputStates, BadInputIsAskedAgain) {
    supporttest::InputSession s(L"0,0\nsideways\n10,0\nL\nfar\n5\nA\nA\n0\nsteep\n90\nR\n0\n10\n\n\n");
    PrepareInput();
    ads_name polyline{};
    ASSERT_EQ(DrawContour(polyline), 0);
    EXPECT_EQ(Read(polyline).vertices.size(), 4u);
    for (const wchar_t* text :
         {L"sideways\nPoint or option keyword required.", L"far\nRequires numeric distance",
          L"qxads02#3545: 0\nqxads02#3546", L"steep\nqxads02#3547", L"qxads02#3551: 0\nqxads02#3552"})
        EXPECT_THAT(s.transcript(), HasSubstr(text)) << text;
}

// Escape at any prompt leaves the drawing as it was: no POLYLINE, no temporary entity, no preview.
TEST(BoundaryInputStates, EscapeAtEveryPrompt) {
    const std::vector<std::wstring> prompts = {
        L"",                       // start point
        L"0,0\n",                  // first line
        L"0,0\n5,0\n",             // next line
        L"0,0\n5,0\nL\n",          // length
        L"0,0\nA\n",               // first arc
        L"0,0\nA\n5,5\n",          // next arc
        L"0,0\nA\nA\n",            // included angle
        L"0,0\nA\nA\n90\n",        // end of the angle arc
        L"0,0\nA\nA\n90\nC\n",     // its centre
        L"0,0\nA\nA\n90\nR\n",     // its radius
        L"0,0\nA\nA\n90\nR\n5\n",  // its chord direction
        L"0,0\nA\nCE\n",           // centre
        L"0,0\nA\nCE\n5,0\n",      // end about the centre
        L"0,0\nA\nCE\n5,0\nA\n",   // angle about the centre
        L"0,0\nA\nD\n",            // start direction
        L"0,0\nA\nD\n0,5\n",       // end after the direction
        L"0,0\nA\nS\n",            // second point
        L"0,0\nA\nS\n5,5\n",       // end through the second point
    };
    for (const std::wstring& before : prompts) {
        supporttest::InputSession s(before + L"<esc>\n");
        PrepareInput();
        ads_name polyline{};
        EXPECT_EQ(DrawContour(polyline), before.empty() ? -1 : -2) << before;
        EXPECT_TRUE(edtest::Types(s.db()).empty()) << before;
        EXPECT_TRUE(qx::visible_vectors().empty()) << before;
        EXPECT_EQ(supporttest::ShortVar(L"CMDECHO"), 1) << before;
        EXPECT_EQ(qx::next_input_line(), std::nullopt) << before;
    }
}

}  // namespace
