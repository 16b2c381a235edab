// Reading the layer manager's data file.
#include "layers/layer_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "layers/layer_manager.h"

namespace qx::layers {
namespace {

TEST(LayerModel, InstalledFileIsTheDefault) {
    const ModelLoad file = load_layer_model(QX_SOURCE_DIR "/data/layers/qclayers.txt");
    ASSERT_TRUE(file.ok) << std::string(file.error.begin(), file.error.end());
    const LayerModel def = default_layer_model();
    ASSERT_EQ(file.model.groups.size(), def.groups.size());
    ASSERT_EQ(file.model.floors.size(), 2u);
    ASSERT_EQ(file.model.codes.size(), def.codes.size());
    for (size_t i = 0; i < def.groups.size(); ++i) {
        EXPECT_EQ(file.model.groups[i].layer_part, def.groups[i].layer_part);
        EXPECT_EQ(file.model.groups[i].colour, def.groups[i].colour);
    }
    for (size_t i = 0; i < def.codes.size(); ++i) {
        EXPECT_EQ(file.model.codes[i].code, def.codes[i].code);
        EXPECT_EQ(file.model.codes[i].colour, def.codes[i].colour);
        EXPECT_EQ(file.model.codes[i].linetype, def.codes[i].linetype);
    }
    const LayerManager m = start_layer_manager(def);
    EXPECT_EQ(current_base(m), L"S1TK001");
}

TEST(LayerModel, ReadsRecordsWithNamesAndCurrent) {
    const ModelLoad load = parse_layer_model(
        L"# a comment\n"
        L"\n"
        L"construction A1   House  on the hill \r\n"
        L"construction B2\n"
        L"group TK TK0 1 Outer walls\n"
        L"group NK NK1 5\n"
        L"floor 00 -3 2.4 2.7 Basement\n"
        L"floor 01 0 2.6 3.0 Ground floor\n"
        L"code 2S 7 CONTINUOUS\n"
        L"current b2 nk 01\n");
    ASSERT_TRUE(load.ok) << std::string(load.error.begin(), load.error.end());
    const LayerModel& m = load.model;
    EXPECT_EQ(m.constructions[0].name, L"House  on the hill");
    EXPECT_EQ(m.constructions[1].name, L"");
    EXPECT_EQ(m.floors[0].level, -3.0);
    EXPECT_EQ(m.floors[0].clear_height, 2.4);
    EXPECT_EQ(m.floors[0].storey_height, 2.7);
    // The start codes are matched without regard to case and kept as the file spells the records.
    const LayerManager lm = start_layer_manager(m);
    EXPECT_EQ(current_base(lm), L"B2NK101");
}

struct BadFile {
    const wchar_t* text;
    const wchar_t* error;
};
const BadFile kBadFiles[] = {
    {L"construction S\n", L"line 1: a construction needs"},
    {L"construction S1\nconstruction s1\n", L"line 2: construction s1 given twice"},
    {L"group TK TK 1\n", L"line 1: a group needs"},
    {L"group TKXYZ TK0 1\n", L"line 1: a group needs"},
    {L"group TK TK0 0\n", L"line 1: a group needs"},  // colour 0 is the manager's choice, not a colour
    {L"group TK TK0 1.5\n", L"line 1: a group needs"},
    {L"group TK TK0 7e38\n", L"line 1: a group needs"},  // beyond int: refused before any conversion
    {L"group T< TK0 1\n", L"line 1: a group needs"},  // not a layer-name character
    {L"floor 01 0 0 3\n", L"line 1: a floor needs"},
    {L"floor 01 0x 2.6 3\n", L"line 1: a floor needs"},
    {L"floor 01 0 2.6\n", L"line 1: a floor needs"},
    {L"floor 01 nan 2.6 3\n", L"line 1: a floor needs"},
    {L"code 2SX 7 CONTINUOUS\n", L"line 1: a layer code needs"},
    {L"code 2S 7 CONTINUOUS extra\n", L"line 1: a layer code needs"},
    {L"\n# x\nlevel 01\n", L"line 3: unknown record level"},
    {L"construction S1\ngroup TK TK0 1\n", L"at least one construction"},
    {L"construction S1\ngroup TK TK0 1\nfloor 01 0 2.6 3\ncurrent S1 TK 09\n", L"line 4: current names an unknown"},
};

TEST(LayerModel, RefusesBadFilesWithTheLine) {
    for (const BadFile& row : kBadFiles) {
        const ModelLoad load = parse_layer_model(row.text);
        EXPECT_FALSE(load.ok) << std::wstring(row.text).c_str();
        EXPECT_EQ(load.error.rfind(row.error, 0), 0u) << std::string(load.error.begin(), load.error.end());
    }
}

// A name in the host's ANSI code page (CP1250) reads as every 8-bit file of the host does.
TEST(LayerModel, FilesThatAreNoUtf8AreReadInTheAnsiCodePage) {
    std::filesystem::create_directories(QX_TEST_TMP);
    const std::string path = QX_TEST_TMP "/layers-cp1250.txt";
    std::ofstream(path, std::ios::binary) << "construction S1 \x8C"
                                             "ciana\ngroup TK TK0 1 Walls\nfloor 01 0 2.6 3 F\n";
    const ModelLoad load = load_layer_model(path);
    ASSERT_TRUE(load.ok);
    EXPECT_EQ(load.model.constructions[0].name, L"\u015Aciana");
}

TEST(LayerModel, MissingFileIsRefused) {
    const ModelLoad load = load_layer_model(QX_TEST_TMP "/no-such-layers.txt");
    EXPECT_FALSE(load.ok);
    EXPECT_NE(load.error.find(L"cannot open"), std::wstring::npos);
}

}  // namespace
}  // namespace qx::layers
