// Output: derived layers and their creation through the layer manager, the output options of the mode flags.
#include "scenes.h"

namespace gentest {
namespace {

using OutputTest = GeneratorTest;

int LayerColour(const wchar_t* name) {
    resbuf* rb = acdbTblSearch(L"LAYER", name, 0);
    int colour = -1000;
    for (const resbuf* r = rb; r; r = r->rbnext)
        if (r->restype == 62) colour = r->resval.rint;
    acutRelRb(rb);
    return colour;
}

int Count(const std::wstring& text, const std::wstring& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The layer manager makes each derived layer in its kind's colour; the first layer of each kind after the module is
// loaded asks it for its one-time work, after which the previous UCS comes back: once per kind for the module's life.
TEST_F(OutputTest, DerivedLayersThroughTheLayerManager) {
    TwoBoxesScene().Write();
    Run();
    EXPECT_EQ(LayerColour(L"ABCDE122A"), 6);
    EXPECT_EQ(LayerColour(L"ABCDE122P"), 3);
    EXPECT_EQ(Count(Transcript(), L"._UCS"), 2) << Transcript();
    qx::clear_transcript();
    TwoBoxesScene().Write();
    EXPECT_FALSE(Run().empty());
    EXPECT_EQ(Count(Transcript(), L"._UCS"), 0) << Transcript();
}

// Names of six characters or fewer are kept for every kind; names with "SH" as third and fourth characters are
// derived but not made by the layer manager; a title shorter than seven characters leaves the layer's own characters.
TEST_F(OutputTest, LayerNames) {
    Face({0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, L"ABCDEF", 2 | 4 | 8);
    Face({2, 0, 0}, {3, 0, 0}, {3, 0, 1}, {2, 0, 1}, L"ABshEFGH", 2 | 4 | 8);
    Face({4, 0, 0}, {5, 0, 0}, {5, 0, 1}, {4, 0, 1}, L"LONGLAYERNAME", 2 | 4 | 8);
    ParamFile p = ParamFile::View("0 -100 0", "0 100 0");
    p.offset = "0 0 0";
    p.title1 = "T1234";
    p.Write();
    const std::vector<std::string> drawn = Run();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].substr(0, 12), "LINE ABCDEF ");
    EXPECT_EQ(drawn[1].substr(0, 15), "LINE ABshEFG2A ");
    EXPECT_EQ(drawn[2].substr(0, 15), "LINE LONGLAY2A ");
    EXPECT_EQ(LayerColour(L"ABshEFG2A"), 7);  // made by the host when the line was made, not by the layer manager
    EXPECT_EQ(LayerColour(L"LONGLAY2A"), 6);
}

// Section lines only: nothing but the cut and the points on it.
TEST_F(OutputTest, SectionLinesOnly) {
    Box({0, 0, 0}, {1, 1, 1});
    Make(acutBuildList(RTDXF0, L"LINE", 8, L"ABCDEFGH", 10, Point{0.5, 0, 0.5}.data(), 11, Point{0.5, 1, 0.5}.data(),
                       0));
    Make(acutBuildList(RTDXF0, L"LINE", 8, L"ABCDEFGH", 10, Point{0, 0.7, 2}.data(), 11, Point{1, 0.7, 2}.data(), 0));
    ParamFile p;
    p.mode = "8";
    p.directions.clear();
    p.Write();
    const std::vector<std::string> drawn = Run();
    EXPECT_EQ(With(drawn, "POLYLINE ABCDE122S").size(), 4u);
    EXPECT_EQ(With(drawn, "POINT ABCDE122S").size(), 1u);
    EXPECT_EQ(drawn.size(), 5u);
}

// Own layers: visible lines keep the entity's layer and colour; hidden ones still go to the derived layer.
TEST_F(OutputTest, OwnLayersButHiddenDerived) {
    TwoBoxesScene();
    ParamFile p = ParamFile::View("0 -10 0", "0 10 0");
    p.mode = "36";
    p.Write();
    const std::vector<std::string> drawn = Run();
    EXPECT_EQ(With(drawn, "LINE ABCDEFGH lt=CONTINUOUS:").size(), 8u);
    EXPECT_EQ(With(drawn, "LINE ABCDE122P c=1:").size(), 2u);
    EXPECT_EQ(drawn.size(), 10u);
}

}  // namespace
}  // namespace gentest
