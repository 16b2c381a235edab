// The grid that spares the pair passes most pairs changes nothing: every fixture and generated buildings, seen and
// cut, give the same drawing as when every pair is tested.
#include "building.h"
#include "scenes.h"

namespace gentest {
namespace {

using PairGridTest = GeneratorTest;

TEST_F(PairGridTest, SameDrawingAsTestingEveryPair) {
    ParamFile view = ParamFile::View("0 -50 1", "0 50 1");
    view.step = "0.2";
    ParamFile section;
    section.sections = {"-1 4 0", "30 4 0"};
    section.directions = {"-1 -20 0"};
    ParamFile segments;  // a stepped section: one segment across the front, one along a bay boundary
    segments.mode = "1";
    segments.sections = {"-1 4 0", "6 4 0", "8 4 0", "8 20 0"};
    segments.directions = {"-1 -20 0", "-20 20 0"};
    std::vector<std::pair<std::string, std::function<ParamFile()>>> runs;
    for (const Scene& scene : FixtureScenes()) runs.emplace_back(scene.name, scene.draw);
    for (const ParamFile& p : {view, section, segments})
        runs.emplace_back("building", [p] {
            DrawBuilding({4, 2});
            return p;
        });
    for (const auto& [name, draw] : runs) {
        SCOPED_TRACE(name);
        NewDrawing();
        gen.hooks.plain_pairs = true;
        draw().Write();
        Run();
        const std::string every_pair = DrawnInFull();
        NewDrawing();
        draw().Write();
        Run();
        EXPECT_EQ(DrawnInFull(), every_pair);
        EXPECT_FALSE(every_pair.empty());
    }
}

}  // namespace
}  // namespace gentest
