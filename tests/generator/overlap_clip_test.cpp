// Overlap and hidden-line passes in a view along +y: lines on one line in the view, and faces in front of things.
#include "scenes.h"

namespace gentest {
namespace {

using OverlapClipTest = GeneratorTest;

void LineEnt(const Point& a, const Point& b) {
    Make(acutBuildList(RTDXF0, L"LINE", 8, L"ABCDEFGH", 10, a.data(), 11, b.data(), 0));
}

void PointEnt(const Point& p) { Make(acutBuildList(RTDXF0, L"POINT", 8, L"ABCDEFGH", 10, p.data(), 0)); }

// A face in the plane y = 0 whose edges are not drawn, so that only what it hides shows.
void Screen() { Face({0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, L"ABCDEFGH", 15); }

struct ViewCase {
    const char* what;
    void (*draw)();
    std::vector<std::string> drawn;
    const char* overlap;
};

const char* const kA = "LINE ABCDE122A lt=CONTINUOUS c=1: ";
const char* const kP = "LINE ABCDE122P c=1: ";

const ViewCase kCases[] = {
    {"two identical lines: one is drawn",
     [] {
         LineEnt({0, 0, 0}, {1, 0, 0});
         LineEnt({0, 0, 0}, {1, 0, 0});
     },
     {std::string(kA) + "(0.0000,0.0000,0.0000) (1.0000,0.0000,0.0000)"},
     nullptr},
    {"without the overlap passes both are",
     [] {
         LineEnt({0, 0, 0}, {1, 0, 0});
         LineEnt({0, 0, 0}, {1, 0, 0});
     },
     {std::string(kA) + "(0.0000,0.0000,0.0000) (1.0000,0.0000,0.0000)",
      std::string(kA) + "(0.0000,0.0000,0.0000) (1.0000,0.0000,0.0000)"},
     "0"},
    {"lines that touch end to end are both drawn whole",
     [] {
         LineEnt({0, 0, 0}, {1, 0, 0});
         LineEnt({1, 0, 0}, {2, 0, 0});
     },
     {std::string(kA) + "(0.0000,0.0000,0.0000) (1.0000,0.0000,0.0000)",
      std::string(kA) + "(1.0000,0.0000,0.0000) (2.0000,0.0000,0.0000)"},
     nullptr},
    {"a farther line on the same line is not drawn where a nearer one is",
     [] {
         LineEnt({0, 0, 0}, {2, 0, 0});
         LineEnt({1, 5, 0}, {3, 5, 0});
     },
     {std::string(kA) + "(0.0000,0.0000,0.0000) (2.0000,0.0000,0.0000)",
      std::string(kA) + "(2.0000,0.0000,0.0000) (3.0000,0.0000,0.0000)"},
     nullptr},
    {"lines crossing in depth: each is drawn where it is the nearer",
     [] {
         LineEnt({0, 1, 0}, {2, 3, 0});
         LineEnt({0, 3, 0}, {2, 1, 0});
     },
     {std::string(kA) + "(0.0000,0.0000,0.0000) (1.0000,0.0000,0.0000)",
      std::string(kA) + "(1.0000,0.0000,0.0000) (2.0000,0.0000,0.0000)"},
     nullptr},
    {"a line behind a face is hidden where the face covers it",
     [] {
         Screen();
         LineEnt({-1, 1, 0.5}, {2, 1, 0.5});
     },
     {std::string(kA) + "(-1.0000,0.5000,0.0000) (0.0000,0.5000,0.0000)",
      std::string(kA) + "(1.0000,0.5000,0.0000) (2.0000,0.5000,0.0000)",
      std::string(kP) + "(0.0000,0.5000,0.0000) (1.0000,0.5000,0.0000)"},
     nullptr},
    {"a line wholly behind a face is hidden",
     [] {
         Screen();
         LineEnt({0.2, 1, 0.5}, {0.8, 1, 0.5});
     },
     {std::string(kP) + "(0.2000,0.5000,0.0000) (0.8000,0.5000,0.0000)"},
     nullptr},
    {"a line piercing a face is hidden from where it pierces",
     [] {
         Screen();
         LineEnt({0.5, -1, 0.2}, {0.5, 1, 0.8});
     },
     {std::string(kA) + "(0.5000,0.2000,0.0000) (0.5000,0.5000,0.0000)",
      std::string(kP) + "(0.5000,0.5000,0.0000) (0.5000,0.8000,0.0000)"},
     nullptr},
    {"a point behind a face is hidden, one in front is not",
     [] {
         Screen();
         PointEnt({0.5, 1, 0.5});
         PointEnt({0.7, -1, 0.5});
     },
     {"POINT ABCDE122A c=1: (0.7000,0.5000,0.0000)", "POINT ABCDE122P c=1: (0.5000,0.5000,0.0000)"},
     nullptr},
    {"faces in one plane hide nothing of each other; their common stretch is drawn once",
     [] {
         Face({0, 0, 0}, {2, 0, 0}, {2, 0, 1}, {0, 0, 1}, L"ABCDEFGH", 2 | 8);
         Face({1, 0, 0}, {3, 0, 0}, {3, 0, 1}, {1, 0, 1}, L"ABCDEFGH", 2 | 8);
     },
     {std::string(kA) + "(0.0000,0.0000,0.0000) (2.0000,0.0000,0.0000)",
      std::string(kA) + "(0.0000,1.0000,0.0000) (2.0000,1.0000,0.0000)",
      std::string(kA) + "(2.0000,0.0000,0.0000) (3.0000,0.0000,0.0000)",
      std::string(kA) + "(2.0000,1.0000,0.0000) (3.0000,1.0000,0.0000)"},
     nullptr},
};

TEST_F(OverlapClipTest, Cases) {
    for (const ViewCase& c : kCases) {
        SCOPED_TRACE(c.what);
        NewDrawing();
        c.draw();
        ParamFile p = ParamFile::View("0 -100 0", "0 100 0");
        p.offset = "0 0 0";
        if (c.overlap) p.overlap = c.overlap;
        p.Write();
        EXPECT_EQ(Run(), c.drawn);
    }
}

}  // namespace
}  // namespace gentest
