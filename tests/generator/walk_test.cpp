// The walk of the selection and the decomposition: record counts, layers and what blocks give their contents.
#include "scenes.h"

namespace gentest {
namespace {

using WalkTest = GeneratorTest;

struct Counts {
    int faces = -1, lines = -1, points = -1;
    bool operator==(const Counts&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Counts& c) {
    return os << "{" << c.faces << " faces, " << c.lines << " lines, " << c.points << " points}";
}
Counts counted;

void Count(const wchar_t* pass) {
    if (std::wstring(pass) != L"output") return;
    counted = {RecordCount(ARRAY_FACES), RecordCount(ARRAY_LINES), RecordCount(ARRAY_POINTS)};
}

// A view along +y of whatever the case draws, every record kept.
ParamFile PlainView() {
    ParamFile p = ParamFile::View("0 -100 0", "0 100 0");
    p.step = "0.1";
    p.clip = "0";
    p.overlap = "0";
    return p;
}

void Polyline(int flags, const std::vector<std::pair<Point, int>>& vertices, int m = 0, int n = 0) {
    Make(acutBuildList(RTDXF0, L"POLYLINE", 8, L"ABCDEFGH", 66, 1, 10, Point{0, 0, 0}.data(), 70, flags, 71, m, 72, n,
                       0));
    for (const auto& [p, vertex_flags] : vertices)
        Make(acutBuildList(RTDXF0, L"VERTEX", 8, L"ABCDEFGH", 10, p.data(), 70, vertex_flags, 0));
    Make(acutBuildList(RTDXF0, L"SEQEND", 8, L"ABCDEFGH", 0));
}

struct CountCase {
    const char* what;
    void (*draw)();
    Counts counts;
};

const CountCase kCountCases[] = {
    {"an arc from 350 to 10 degrees: its 20 degrees at step 0.1 give the least of 9 lines",
     [] {
         Make(acutBuildList(RTDXF0, L"ARC", 8, L"ABCDEFGH", 10, Point{0, 5, 0}.data(), 40, 1.0, 50, 350 * kPi / 180, 51,
                            10 * kPi / 180, 0));
         ParamFile p = PlainView();
         p.sections = {"-100 0 0"};
         p.directions = {"100 0 0"};
         p.Write();
     },
     {0, 9, 0}},
    {"a circle with arc step 0 is drawn with 9 lines",
     [] {
         Make(acutBuildList(RTDXF0, L"CIRCLE", 8, L"ABCDEFGH", 10, Point{0, 5, 0}.data(), 40, 1.0, 0));
         ParamFile p = PlainView();
         p.step = "0";
         p.sections = {"-100 0 0"};
         p.directions = {"100 0 0"};
         p.Write();
     },
     {0, 9, 0}},
    {"a solid with thickness is a box of six faces",
     [] {
         Make(acutBuildList(RTDXF0, L"SOLID", 8, L"ABCDEFGH", 10, Point{0, 5, 0}.data(), 11, Point{1, 5, 0}.data(), 12,
                            Point{0, 6, 0}.data(), 13, Point{1, 6, 0}.data(), 39, 2.0, 0));
     },
     {6, 0, 0}},
    {"a point with thickness is a line",
     [] {
         Make(acutBuildList(RTDXF0, L"POINT", 8, L"ABCDEFGH", 10, Point{0, 5, 0}.data(), 39, 2.0, 0));
     },
     {0, 1, 0}},
    {"a line along the view is a point",
     [] {
         Make(acutBuildList(RTDXF0, L"LINE", 8, L"ABCDEFGH", 10, Point{1, 5, 0}.data(), 11, Point{1, 9, 0}.data(), 0));
     },
     {0, 0, 1}},
    {"a mesh of 3 rows of 4 vertices gives its rows: 3 chains of 3 lines",
     [] {
         std::vector<std::pair<Point, int>> v;
         for (int r = 0; r < 3; ++r)
             for (int c = 0; c < 4; ++c) v.push_back({Point{double(c), 5.0 + r, double(r)}, 64});
         Polyline(16, v, 3, 4);
     },
     {0, 9, 0}},
    {"a polyface mesh's face records are no points of its line",
     [] {
         Polyline(64, {{{0, 5, 1}, 192}, {{1, 5, 1}, 192}, {{1, 6, 2}, 192}, {{0, 0, 0}, 128}}, 3, 1);
     },
     {0, 2, 0}},
    {"a line in a block inserted 3 x 2 times, inside a block inserted twice, is stored 12 times",
     [] {
         Make(acutBuildList(RTDXF0, L"BLOCK", 2, L"B", 70, 0, 10, Point{0, 0, 0}.data(), 0));
         Make(acutBuildList(RTDXF0, L"LINE", 8, L"0", 10, Point{0, 0, 0}.data(), 11, Point{1, 0, 0}.data(), 0));
         Make(acutBuildList(RTDXF0, L"ENDBLK", 0));
         Make(acutBuildList(RTDXF0, L"BLOCK", 2, L"C", 70, 0, 10, Point{0, 0, 0}.data(), 0));
         Make(acutBuildList(RTDXF0, L"INSERT", 2, L"B", 8, L"0", 10, Point{0, 0, 0}.data(), 70, 3, 71, 2, 44, 2.0, 45,
                            2.0, 0));
         Make(acutBuildList(RTDXF0, L"ENDBLK", 0));
         Make(
             acutBuildList(RTDXF0, L"INSERT", 2, L"C", 8, L"ABCDEFGH", 10, Point{0, 10, 0}.data(), 70, 2, 44, 10.0, 0));
     },
     {0, 12, 0}},
};

TEST_F(WalkTest, DecompositionCounts) {
    for (const CountCase& c : kCountCases) {
        SCOPED_TRACE(c.what);
        NewDrawing();
        PlainView().Write();
        c.draw();
        counted = {};
        gen.hooks.pass_started = Count;
        Run();
        EXPECT_EQ(counted, c.counts);
    }
}

// Layers that are off or frozen (whatever other flags they carry) and filtered layers give nothing; a filter matches
// names of its own length only.
TEST_F(WalkTest, UnusableAndFilteredLayers) {
    Layer(L"OFFLAYER", -3);
    Layer(L"FROZEN1", 3, L"CONTINUOUS", 1);
    Layer(L"FROZEN5", 3, L"CONTINUOUS", 5);
    for (const wchar_t* layer : {L"OFFLAYER", L"FROZEN1", L"FROZEN5", L"ABC", L"AXC", L"ABCD"})
        Face({0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, layer);
    ParamFile p = PlainView();
    p.filters = {"A?C"};
    p.Write();
    counted = {};
    gen.hooks.pass_started = Count;
    const auto drawn = Run();
    EXPECT_EQ(counted, (Counts{1, 0, 0}));
    EXPECT_EQ(With(drawn, "ABCD").size(), 4u);
}

// Colours and linetypes of block contents: BYBLOCK takes the insert's; layer "0" with its colour 7 takes the insert's
// layer and the insert's colour, or that layer's colour when the insert has none; outside a block nothing changes.
TEST_F(WalkTest, ByBlockAndLayerZeroResolution) {
    Layer(L"DASHLAYER", 2, L"DASHED");
    Make(acutBuildList(RTDXF0, L"BLOCK", 2, L"B", 70, 0, 10, Point{0, 0, 0}.data(), 0));
    Make(acutBuildList(RTDXF0, L"LINE", 8, L"0", 62, 0, 6, L"BYBLOCK", 10, Point{0, 0, 0}.data(), 11,
                       Point{0, 0, 1}.data(), 0));
    Make(acutBuildList(RTDXF0, L"LINE", 8, L"0", 10, Point{1, 0, 0}.data(), 11, Point{1, 0, 1}.data(), 0));
    Make(acutBuildList(RTDXF0, L"ENDBLK", 0));
    Make(acutBuildList(RTDXF0, L"INSERT", 2, L"B", 8, L"ABCDEFGH", 62, 3, 6, L"DASHED", 10, Point{0, 0, 0}.data(), 0));
    Make(acutBuildList(RTDXF0, L"INSERT", 2, L"B", 8, L"ABCDEFGH", 10, Point{5, 0, 0}.data(), 0));
    Make(acutBuildList(RTDXF0, L"LINE", 8, L"0", 10, Point{9, 0, 0}.data(), 11, Point{9, 0, 1}.data(), 0));
    ParamFile p = PlainView();
    p.offset = "0 0 0";
    p.Write();
    EXPECT_EQ(Run(), (std::vector<std::string>{
                         "LINE 0 lt=Continuous c=7: (9.0000,0.0000,0.0000) (9.0000,1.0000,0.0000)",
                         "LINE ABCDE122A lt=CONTINUOUS c=1: (5.0000,0.0000,0.0000) (5.0000,1.0000,0.0000)",
                         "LINE ABCDE122A lt=CONTINUOUS c=1: (6.0000,0.0000,0.0000) (6.0000,1.0000,0.0000)",
                         "LINE ABCDE122A lt=CONTINUOUS c=3: (1.0000,0.0000,0.0000) (1.0000,1.0000,0.0000)",
                         "LINE ABCDE122A lt=DASHED c=3: (0.0000,0.0000,0.0000) (0.0000,1.0000,0.0000)",
                     }));
}

// A line that pierces the cut plane along the view is a point on the cut: it is drawn on the section layer.
TEST_F(WalkTest, LineThroughTheCutIsASectionPoint) {
    Make(acutBuildList(RTDXF0, L"LINE", 8, L"ABCDEFGH", 10, Point{0.5, 0, 0.5}.data(), 11, Point{0.5, 1, 0.5}.data(),
                       0));
    ParamFile().Write();
    EXPECT_EQ(Run(), std::vector<std::string>{"POINT ABCDE122S: (11.5000,0.5000,0.0000)"});
}

}  // namespace
}  // namespace gentest
