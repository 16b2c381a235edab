// Records forced out of memory into the temporary files give the same drawing, and the files never stay behind.
#include "building.h"
#include "generator/record_store.h"
#include "scenes.h"

namespace gentest {
namespace {

using PagingTest = GeneratorTest;

// Sizes of the open temporary files as the output begins.
std::vector<long> files_at_output;

void NoteFiles(const wchar_t* pass) {
    if (std::wstring(pass) != L"output") return;
    files_at_output.clear();
    for (const paged_array& a : gen.store.arrays) {
        std::fseek(a.file, 0, SEEK_END);
        files_at_output.push_back(std::ftell(a.file));
    }
}

TEST_F(PagingTest, FixturesGiveTheSameDrawingThroughTheFiles) {
    for (const Scene& scene : FixtureScenes()) {
        SCOPED_TRACE(scene.name);
        NewDrawing();
        scene.draw().Write();
        Run();
        const std::string in_memory = DrawnInFull();
        ASSERT_FALSE(in_memory.empty());

        NewDrawing();
        gen.hooks.page_limit = 0;
        gen.hooks.pass_started = NoteFiles;
        scene.draw().Write();
        Run();
        EXPECT_EQ(DrawnInFull(), in_memory);
        // Every piece went through its file; nothing is left behind.
        ASSERT_EQ(files_at_output.size(), 4u);
        EXPECT_GT(files_at_output[3], 0);
        EXPECT_EQ(FilesLeft(), std::vector<std::string>{});
    }
}

// A small building, seen and cut, with room for about one growth of each array: records lie in memory and in
// the files at once.
TEST_F(PagingTest, BuildingHalfInMemoryHalfInFiles) {
    ParamFile view = ParamFile::View("0 -50 1", "0 50 1");
    view.filters = {"S1XX001"};
    ParamFile section;
    section.sections = {"-1 4 0", "20 4 0"};
    section.directions = {"-1 20 0"};
    section.filters = {"S1XX001"};
    for (const ParamFile& params : {view, section}) {
        NewDrawing();
        DrawBuilding({2, 2});
        params.Write();
        Run();
        const std::string in_memory = DrawnInFull();

        NewDrawing();
        gen.hooks.page_limit = 20000;
        gen.hooks.pass_started = NoteFiles;
        DrawBuilding({2, 2});
        params.Write();
        Run();
        EXPECT_EQ(DrawnInFull(), in_memory);
        ASSERT_EQ(files_at_output.size(), 4u);
        EXPECT_GT(files_at_output[0], 0);  // faces
        EXPECT_GT(files_at_output[3], 0);  // pieces
        EXPECT_EQ(FilesLeft(), std::vector<std::string>{});
    }
}

// The store itself: puts beyond the end, memory that cannot grow, rewrites and reads in the file region.
TEST_F(PagingTest, PutAndGetAcrossMemoryAndFile) {
    ASSERT_EQ(OpenTempFiles(), 1);
    // The files have no names from the start, so that nothing is left whatever ends the run, the program included.
    EXPECT_EQ(FilesLeft(), std::vector<std::string>{});
    // A put far beyond the end grows the block so that it fits.
    const point_rec far_point{1, 2, 4, {1, 2, 3}};
    ASSERT_EQ(Put(500, far_point), 1);
    EXPECT_EQ(RecordCount(ARRAY_POINTS), 501);
    point_rec back{};
    ASSERT_EQ(Get(500, back), 1);
    EXPECT_EQ(back.point[2], 3);

    // Without room for more, the pieces go to their file; every index reads back what was put.
    gen.hooks.page_limit = 0;
    for (std::int32_t i = 0; i < 1000; ++i) ASSERT_EQ(Append(piece_rec{4, i / 1000.0, i + 1}), 1);
    ASSERT_EQ(Put(700, piece_rec{2, 0.5, -1}), 1);  // a rewrite in place
    EXPECT_EQ(RecordCount(ARRAY_PIECES), 1000);
    for (std::int32_t i : {0, 699, 700, 999}) {
        piece_rec p{};
        ASSERT_EQ(Get(i, p), 1);
        EXPECT_EQ(p.kind, i == 700 ? 2 : 4);
        EXPECT_EQ(p.next, i == 700 ? -1 : i + 1);
    }
    // A read at the end is refused with the file's name.
    qx::clear_transcript();
    piece_rec none{};
    EXPECT_EQ(Get(1000, none), 0);
    EXPECT_EQ(Transcript(), L"\nBad data: QXSEG.TMP.");
    EXPECT_EQ(Put(-1, none), 0);
    CloseTempFiles();
    EXPECT_EQ(FilesLeft(), std::vector<std::string>{});
}

}  // namespace
}  // namespace gentest
