#include <gtest/gtest.h>

#include "dxf/dxf.h"
#include "host/dxf/dxf_support.h"

using namespace qx;

namespace {

std::string minimal_file() { return dxf::write_dxf(db::Database()); }

// The text with the first occurrence of `from` replaced.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

int line_of(const std::string& text, const std::string& what) {
    std::size_t at = text.find(what);
    return 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n'));
}

}  // namespace

struct BadFile {
    const char* what;
    std::string text;
    std::string message;  // expected start of the error, line included
};

// Malformed files are refused with the line where reading stopped.
TEST(DxfBadFiles, RefusedWithTheLine) {
    const std::string good = minimal_file();
    const std::string line_text = "  0\nLINE\n  5\nFF\n330\n1F\n100\nAcDbEntity\n  8\n0\n100\nAcDbLine\n 10\n";
    std::string with_line = replaced(good, "  0\nENDSEC\n  0\nSECTION\n  2\nOBJECTS",
                                     line_text +
                                         "1.0\n 20\n2.0\n 30\n0.0\n 11\n"
                                         "3.0\n 21\n4.0\n 31\n0.0\n"
                                         "  0\nENDSEC\n  0\nSECTION\n  2\nOBJECTS");
    int line_at = line_of(with_line, "  0\nLINE\n  5\nFF");
    // An ENDBLK the fuzzer put among the objects was left out of the saved file, and a pointer to it with it.
    const std::string block_end_among_objects =
        replaced(good, "  0\nENDSEC\n  0\nEOF",
                 "  0\nENDBLK\n  5\nFF\n330\n1F\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockEnd\n  0\nENDSEC\n  0\nEOF");
    const BadFile cases[] = {
        {"empty", "", "line 1: unexpected end of file"},
        {"binary cut in its first text", std::string("AutoCAD Binary DXF\r\n\x1a\0\0\0SECTION", 31),
         "offset 22: unexpected end of file in the text of group 0"},
        {"binary cut in a number",
         std::string("AutoCAD Binary DXF\r\n\x1a\0\0\0SECTION\0\x02\0HEADER\0\x09\0$ANGBASE\0\x32\0\0\0", 56),
         "offset 52: unexpected end of file in the value of group 50"},
        {"code is not a number", replaced(good, "  9\n$INSBASE", "  x\n$INSBASE"),
         "line " + std::to_string(line_of(good, "  9\n$INSBASE")) + ": invalid group code \"x\""},
        {"number is not a number", replaced(with_line, " 10\n1.0\n", " 10\n1.0.0\n"),
         "line " + std::to_string(line_at + 13) + ": invalid number \"1.0.0\" for group 10"},
        {"point without Y", replaced(with_line, " 10\n1.0\n 20\n2.0\n", " 10\n1.0\n 40\n2.0\n"),
         "line " + std::to_string(line_at + 14) + ": group 10 is not followed by its Y value"},
        {"bad handle", replaced(with_line, "  5\nFF\n", "  5\nXYZ\n"),
         "line " + std::to_string(line_at + 3) + ": invalid handle \"XYZ\""},
        {"unclosed 102",
         replaced(with_line, "330\n1F\n100\nAcDbEntity", "102\n{ACAD_REACTORS\n330\n1F\n100\nAcDbEntity"),
         "line " + std::to_string(line_at + 8) + ": unexpected group 100 in {ACAD_REACTORS"},
        {"cut after a section", good.substr(0, good.find("  0\nSECTION\n  2\nOBJECTS")),
         "line " + std::to_string(line_of(good, "  0\nSECTION\n  2\nOBJECTS") - 1) +
             ": unexpected end of file (no EOF)"},
        {"value missing at the end", good.substr(0, good.rfind("EOF")),
         "line " + std::to_string(line_of(good, "  0\nEOF")) + ": unexpected end of file after group code 0"},
        {"not UTF-8", replaced(good, "$CLAYER\n  8\n0\n", "$CLAYER\n  8\n\xff\xfe\n"),
         "line " + std::to_string(line_of(good, "$CLAYER") + 2) + ": text is not valid UTF-8"},
        {"section without name", replaced(good, "  2\nHEADER", "  3\nHEADER"), "line 3: a section without its name"},
        {"infinite number", replaced(with_line, " 10\n1.0\n", " 10\ninf\n"),
         "line " + std::to_string(line_at + 13) + ": invalid number \"inf\" for group 10"},
        {"not a number", replaced(with_line, " 11\n3.0\n", " 11\n-nan\n"),
         "line " + std::to_string(line_at + 19) + ": invalid number \"-nan\" for group 11"},
        {"number beyond double", replaced(with_line, " 10\n1.0\n", " 10\n1e999\n"),
         "line " + std::to_string(line_at + 13) + ": invalid number \"1e999\" for group 10"},
        {"last handle", replaced(with_line, "  5\nFF\n", "  5\nFFFFFFFFFFFFFFFF\n"),
         "line " + std::to_string(line_at) + ": handle FFFFFFFFFFFFFFFF is beyond the last handle"},
        {"table among entities", replaced(with_line, "  0\nLINE\n  5\nFF\n", "  0\nTABLE\n  5\nFF\n"),
         "line " + std::to_string(line_at) + ": TABLE outside the TABLES section"},
        {"record of another kind in a table", replaced(good, "  0\nVPORT\n", "  0\nENDBLK\n"),
         "line " + std::to_string(line_of(good, "  0\nVPORT\n")) + ": ENDBLK in the VPORT table"},
        {"table record among entities", replaced(with_line, "  0\nLINE\n  5\nFF\n", "  0\nLAYER\n  5\nFF\n"),
         "line " + std::to_string(line_at) + ": LAYER outside the TABLES section"},
        {"block among entities", replaced(with_line, "  0\nLINE\n  5\nFF\n", "  0\nBLOCK\n  5\nFF\n"),
         "line " + std::to_string(line_at) + ": BLOCK outside the BLOCKS section"},
        {"block end among objects", block_end_among_objects,
         "line " + std::to_string(line_of(block_end_among_objects, "  0\nENDBLK\n  5\nFF")) +
             ": ENDBLK outside the BLOCKS section"},
        {"no handle left",
         replaced(with_line, "  0\nLINE\n  5\nFF\n", "  0\nPOINT\n  5\nFFFFFFFFFFFFFFFE\n 10\n0\n 20\n0\n  0\nLINE\n"),
         "line " + std::to_string(line_at + 8) + ": no handle is left for this object"},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(dxf::read_dxf(c.text, &error), nullptr);
        EXPECT_EQ(error.substr(0, c.message.size()), c.message) << error;
    }
}

// A file cut anywhere before its end, or with a byte spoiled anywhere, is refused or read; never a crash.
TEST(DxfBadFiles, TruncatedOrSpoiledAnywhere) {
    db::Database db;
    test::fill_sample_drawing(db);
    const std::string text = dxf::write_dxf(db);
    for (std::size_t cut = 0; cut + 1 < text.size(); cut += 7) {
        if (cut >= text.rfind("\n  0\nEOF")) continue;  // all but EOF: nothing lacks
        std::string error;
        ASSERT_EQ(dxf::read_dxf(std::string_view(text).substr(0, cut), &error), nullptr) << cut;
        ASSERT_EQ(error.rfind("line ", 0), 0u) << error;
    }
    const char spoilers[] = {'x', '\n', '-', '\0', '\xC3'};
    for (std::size_t at = 0; at < text.size(); at += 11) {
        std::string spoiled = text;
        spoiled[at] = spoilers[at % sizeof spoilers];
        std::string error;
        if (!dxf::read_dxf(spoiled, &error)) {
            ASSERT_EQ(error.rfind("line ", 0), 0u) << error;
        }
    }
}

TEST(DxfBadFiles, MissingFileIsAnError) {
    std::string error;
    EXPECT_EQ(dxf::read_dxf_file("/nonexistent/drawing.dxf", &error), nullptr);
    EXPECT_EQ(error, "cannot open /nonexistent/drawing.dxf: No such file or directory");
}

// A table of an older file without its name (group 2) is named after its records, and saving the drawing again
// changes nothing (the writer gave its first group as its name, and every save added a handle and an owner to it).
// An empty table without a name holds nothing and is left out.
TEST(DxfBadFiles, TableWithoutItsName) {
    const std::string text =
        "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n 70\n1\n  0\nLAYER\n  2\nWALLS\n 70\n0\n 62\n1\n  6\nCONTINUOUS\n"
        "  0\nENDTAB\n  0\nTABLE\n 70\n0\n  0\nENDTAB\n  0\nENDSEC\n  0\nEOF\n";
    std::string error;
    const auto db = dxf::read_dxf(text, &error);
    ASSERT_TRUE(db) << error;
    EXPECT_NE(db->find_record(L"LAYER", L"WALLS"), 0u);
    EXPECT_EQ(db->tables().size(), std::size(db::kTableTypes));
    const std::string saved = dxf::write_dxf(*db);
    const auto again = dxf::read_dxf(saved, &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(dxf::write_dxf(*again), saved);
}

// A binary file cut anywhere is refused with the offset where reading stopped; one spoiled anywhere is refused or
// read; never a crash.
TEST(DxfBadFiles, BinaryFileCutOrSpoiledAnywhere) {
    const std::string bytes =
        test::slurp(std::filesystem::path(QX_SOURCE_DIR) / "tests/fixtures/dxf/programs/bin_dxf_r2000.dxf");
    ASSERT_GT(bytes.size(), 1000u);
    for (std::size_t cut = 22; cut + 1 < bytes.size(); cut += 13) {
        std::string error;
        ASSERT_EQ(dxf::read_dxf(std::string_view(bytes).substr(0, cut), &error), nullptr) << cut;
        ASSERT_EQ(error.rfind("offset ", 0), 0u) << error;
    }
    for (std::size_t at = 22; at < bytes.size(); at += 11) {
        std::string spoiled = bytes;
        spoiled[at] = char(spoiled[at] ^ 0x5A);
        std::string error;
        if (!dxf::read_dxf(spoiled, &error)) {
            ASSERT_EQ(error.rfind("offset ", 0), 0u) << error;
        }
    }
}

// Files the fuzzer found saved differently each time: opened and saved, then opened and saved again, they give the
// same file.
TEST(DxfBadFiles, SavedAgainTheSame) {
    const std::string cases[] = {
        // A section of a name with a control character (written as ^A, and read back as the caret and A).
        "  0\nSECTION\n  2\nNOTES^A\n  1\nkept\n  0\nENDSEC\n  0\nEOF\n",
        // A header without $ACADVER whose text is in the code page (the saved file gave $ACADVER last, and its texts
        // before it were read back in the code page though written in UTF-8).
        "  0\nSECTION\n  2\nHEADER\n  9\n$PROJECTNAME\n  1\nDom\xB9\n  0\nENDSEC\n  0\nEOF\n",
        // Two blocks of one name, and a pointer to the first one's BLOCK, which the file leaves out (the pointer was
        // written at the first save and null at the second).
        "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n  0\nSECTION\n  2\nBLOCKS\n"
        "  0\nBLOCK\n  5\nA0\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockBegin\n  2\nDOOR\n 70\n0\n 10\n0\n 20\n0\n"
        "  0\nENDBLK\n  5\nA1\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockEnd\n"
        "  0\nBLOCK\n  5\nA2\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockBegin\n  2\nDOOR\n 70\n0\n 10\n1\n 20\n0\n"
        "  0\nENDBLK\n  5\nA3\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockEnd\n  0\nENDSEC\n"
        "  0\nSECTION\n  2\nOBJECTS\n  0\nXRECORD\n  5\nB0\n100\nAcDbXrecord\n340\nA0\n  0\nENDSEC\n  0\nEOF\n",
        // A block record without a name and without a block (the block made for it was named at the second reading).
        "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n  0\nSECTION\n  2\nTABLES\n"
        "  0\nTABLE\n  2\nBLOCK_RECORD\n  5\n1\n100\nAcDbSymbolTable\n 70\n1\n"
        "  0\nBLOCK_RECORD\n  5\n34\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n"
        "  0\nENDTAB\n  0\nENDSEC\n  0\nEOF\n",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        std::string error;
        const auto db = dxf::read_dxf(text, &error);
        ASSERT_TRUE(db) << error;
        const std::string saved = dxf::write_dxf(*db);
        const auto again = dxf::read_dxf(saved, &error);
        ASSERT_TRUE(again) << error;
        EXPECT_EQ(dxf::write_dxf(*again), saved);
    }
}
