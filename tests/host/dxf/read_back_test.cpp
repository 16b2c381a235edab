// Whatever the reader takes in, the writer writes out so that it reads back the same.
#include <gtest/gtest.h>

#include "dxf/dxf.h"
#include "host/db/db_summary.h"
#include "host/dxf/dxf_support.h"

using namespace qx;

namespace {

// A new drawing's file with `entities` put at the end of the ENTITIES section.
std::string with_entities(const std::string& entities) {
    std::string text = dxf::write_dxf(db::Database());
    const std::string end = "  0\nENDSEC\n  0\nSECTION\n  2\nOBJECTS";
    text.insert(text.find(end), entities);
    return text;
}

// Reads `text`, writes it, reads that again: both readings summarise the same; ezdxf opens the written file.
void expect_reads_back(const std::string& text, const std::string& name) {
    std::string error;
    auto first = dxf::read_dxf(text, &error);
    ASSERT_TRUE(first) << error;
    const std::filesystem::path saved = test::scratch(name);
    ASSERT_TRUE(dxf::write_dxf_file(*first, saved, &error)) << error;
    auto second = dxf::read_dxf_file(saved, &error);
    ASSERT_TRUE(second) << error;
    EXPECT_EQ(test::summary(*second), test::summary(*first));
    std::string out;
    EXPECT_EQ(test::check_dxf("audit " + saved.string(), &out), 0) << out;
}

}  // namespace

// An object without a handle gets one above every handle of the file: the objects after it keep theirs.
TEST(DxfReadBack, HandlelessObjectTakesNoHandleOfAnother) {
    const std::string text = with_entities(
        "  0\nLINE\n100\nAcDbEntity\n  8\n0\n100\nAcDbLine\n 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n0\n 31\n0\n"
        "  0\nLINE\n  5\n4000\n100\nAcDbEntity\n  8\n0\n100\nAcDbLine\n 10\n0\n 20\n0\n 30\n0\n 11\n2\n 21\n0\n "
        "31\n0\n");
    std::string error;
    auto db = dxf::read_dxf(text, &error);
    ASSERT_TRUE(db) << error;
    const auto& lines = db->entities(db->model_space());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_GT(lines[0], 0x4000u);
    EXPECT_EQ(lines[1], 0x4000u);
    EXPECT_GT(db->next_handle(), lines[0]);
    expect_reads_back(text, "handleless.dxf");
}

// A group 5 after an object's xdata is its own data, written after the head: it does not become the object's handle
// when the file is read again.
TEST(DxfReadBack, GroupFiveAfterXdataStaysData) {
    std::string text = with_entities("  0\nPOINT\n  5\n4000\n330\n1F\n1001\nACAD\n1000\nnote\n  5\n4001\n");
    std::string error;
    auto db = dxf::read_dxf(text, &error);
    ASSERT_TRUE(db) << error;
    ASSERT_NE(db->find(0x4000), nullptr);
    EXPECT_EQ(db->find(0x4000)->type, L"POINT");
    EXPECT_EQ(db->find(0x4001), nullptr);
    expect_reads_back(text, "group5.dxf");
}

// A block record that has no BLOCK gets its BLOCK and ENDBLK, so the saved file reads; an entity of the ENTITIES
// section that names it as its owner is model space's all the same.
TEST(DxfReadBack, BlockRecordWithoutBlockIsCompleted) {
    // A block record "LOOSE" with handle 4000 in the table, no block for it in the BLOCKS section.
    std::string text = with_entities(
        "  0\nLINE\n  5\n4001\n330\n4000\n100\nAcDbEntity\n  8\n0\n100\nAcDbLine\n 10\n0\n 20\n0\n 30\n0\n"
        " 11\n1\n 21\n0\n 31\n0\n");
    text.insert(text.find("  0\nENDTAB", text.find("  2\nBLOCK_RECORD\n")),
                "  0\nBLOCK_RECORD\n  5\n4000\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n"
                "  2\nLOOSE\n");
    std::string error;
    auto db = dxf::read_dxf(text, &error);
    ASSERT_TRUE(db) << error;
    const db::Handle loose = db->find_block(L"LOOSE");
    ASSERT_EQ(loose, 0x4000u);
    EXPECT_TRUE(db->entities(loose).empty());
    EXPECT_EQ(db->entities(db->model_space()), (std::vector<db::Handle>{0x4001}));
    ASSERT_NE(db->find(db->find(loose)->block_begin), nullptr);
    EXPECT_EQ(db->find(db->find(loose)->block_begin)->name(), L"LOOSE");
    ASSERT_NE(db->find(db->find(loose)->block_end), nullptr);
    expect_reads_back(text, "loose_block.dxf");

    // A block record made in the database has its BLOCK and ENDBLK from the start.
    db::Database made;
    const db::Handle rec = made.add_record(L"BLOCK_RECORD", {db::Group(2, L"MADE"), db::Group(70, 0)});
    ASSERT_NE(rec, 0u);
    EXPECT_NE(made.find(made.find(rec)->block_begin), nullptr);
    EXPECT_NE(made.find(made.find(rec)->block_end), nullptr);
}

// An entity the file gives among the objects, owned by a block record, joins that block's entities (it was left out
// of the saved file).
TEST(DxfReadBack, EntityAmongObjectsJoinsItsBlock) {
    const db::Database made;
    std::string text = dxf::write_dxf(made);
    std::ostringstream line;
    line << "  0\nLINE\n  5\n4000\n330\n"
         << std::hex << std::uppercase << made.model_space()
         << "\n100\nAcDbEntity\n  8\n0\n100\nAcDbLine\n 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n0\n 31\n0\n";
    text.insert(text.rfind("  0\nENDSEC\n  0\nEOF"), line.str());
    std::string error;
    auto db = dxf::read_dxf(text, &error);
    ASSERT_TRUE(db) << error;
    EXPECT_EQ(db->entities(db->model_space()), (std::vector<db::Handle>{0x4000}));
    expect_reads_back(text, "entity_among_objects.dxf");
}

// A second block of a name keeps its entities under a name of its own; the first keeps the name (its BLOCK was left
// out of the saved file, the second taking its place in the block record).
TEST(DxfReadBack, SecondBlockOfANameIsKept) {
    std::string text = dxf::write_dxf(db::Database());
    const std::string block =
        "  0\nBLOCK\n  5\n%B\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockBegin\n  2\nDOOR\n 70\n0\n 10\n0\n 20\n0\n 30\n0\n"
        "  0\nCIRCLE\n  5\n%C\n100\nAcDbEntity\n  8\n0\n100\nAcDbCircle\n 10\n0\n 20\n0\n 30\n0\n 40\n%R\n"
        "  0\nENDBLK\n  5\n%E\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockEnd\n";
    auto filled = [&](const char* b, const char* c, const char* r, const char* e) {
        std::string s = block;
        for (auto [key, value] : {std::pair{"%B", b}, {"%C", c}, {"%R", r}, {"%E", e}})
            s.replace(s.find(key), 2, value);
        return s;
    };
    text.insert(text.find("  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES"),
                filled("A0", "A1", "1.0", "A2") + filled("B0", "B1", "2.0", "B2"));
    std::string error;
    auto db = dxf::read_dxf(text, &error);
    ASSERT_TRUE(db) << error;
    const db::Object* first = db->find(db->find_block(L"DOOR"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->block_begin, 0xA0u);
    EXPECT_EQ(first->children, (std::vector<db::Handle>{0xA1}));
    const db::Object* second = db->find(db->find(0xB0)->owner);
    ASSERT_NE(second, first);
    EXPECT_EQ(second->block_begin, 0xB0u);
    EXPECT_EQ(second->block_end, 0xB2u);
    EXPECT_EQ(second->children, (std::vector<db::Handle>{0xB1}));
    expect_reads_back(text, "second_block_of_a_name.dxf");
}
