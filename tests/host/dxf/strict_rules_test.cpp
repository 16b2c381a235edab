// The rules of a strict reader that the fuzz target checks on what the writer writes: a drawing with every kind the
// host models keeps them, and each broken rule is found, with its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dxf/dxf.h"
#include "host/dxf/dxf_support.h"

using namespace qx;

namespace {

// The text with its first `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // Only the first match is changed, so `from` must be long enough to hit the intended place. A
    // miss is reported with the text looked for, and the text comes back unchanged; in a table of
    // cases it then also fails for having no fault.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

}  // namespace

TEST(DxfStrictRules, WrittenDrawingsKeepThem) {
    db::Database db;
    test::fill_sample_drawing(db);
    // Comparing with an empty list, rather than asking whether it is empty, prints the faults
    // found when the test fails.
    EXPECT_EQ(dxf::strict_reader_faults(dxf::write_dxf(db)), std::vector<std::string>{});
    EXPECT_EQ(dxf::strict_reader_faults(dxf::write_dxf(db::Database())), std::vector<std::string>{});
    // A shape file's text style has no name.
    db::Database shapes;
    // The handle is checked first: if the nameless style were refused, the drawing would hold no
    // such record and the next check would prove nothing.
    ASSERT_NE(shapes.add_record(L"STYLE", {db::Group(2, L""), db::Group(70, 1), db::Group(3, L"ltypeshp.shx")}), 0u);
    EXPECT_EQ(dxf::strict_reader_faults(dxf::write_dxf(shapes)), std::vector<std::string>{});
    // One read from a file that gives it no name group is written with an empty name.
    std::string error;
    // The group 2 here names the table; the STYLE record itself goes from its handle straight to
    // groups 70 and 3.
    const auto read = dxf::read_dxf(
        "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nSTYLE\n 70\n1\n  0\nSTYLE\n  5\n31\n 70\n1\n  3\nltypeshp.shx\n"
        "  0\nENDTAB\n  0\nENDSEC\n  0\nEOF\n",
        &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(dxf::strict_reader_faults(dxf::write_dxf(*read)), std::vector<std::string>{});
    // A BLOCK giving its names (groups 2 and 3) twice, the second time as names strict readers refuse.
    const auto named_twice = dxf::read_dxf(
        "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\nB\n 70\n0\n 10\n0\n 20\n0\n  3\nB\n  3\nA*B\n  2\nA<B\n"
        "  0\nENDBLK\n  8\n0\n  0\nENDSEC\n  0\nEOF\n",
        &error);
    ASSERT_TRUE(named_twice) << error;
    // The reader accepts the repeated names, so it is the written text that must be free of "A*B"
    // and "A<B".
    EXPECT_EQ(dxf::strict_reader_faults(dxf::write_dxf(*named_twice)), std::vector<std::string>{});
}

TEST(DxfStrictRules, EachBrokenRuleIsFoundWithItsLine) {
    // Each case edits its own copy of this one text, which the test above shows to be without
    // faults; what is reported therefore comes from the edit.
    const std::string text = dxf::write_dxf(db::Database());
    const std::string version = "  9\n$ACADVER\n  1\nAC1021\n";
    // Text added after this becomes the first entity of the section. The added entities mostly use
    // handle FFF0, which has to be free in a new drawing, or a handle given twice could be
    // reported instead; the case about that very fault uses 1, which is taken.
    const std::string entities = "  2\nENTITIES\n";
    // The last section's end together with the end of the file, a sequence that occurs once, while
    // ENDSEC alone would match the header's end first. Objects put before it become the last ones
    // of the OBJECTS section.
    const std::string objects_end = "  0\nENDSEC\n  0\nEOF\n";
    struct Case {
        // A part of the expected report. Some cases include the line number where it is easily
        // counted from the top; the others leave it out, so that a change in what a new drawing
        // holds does not break them.
        std::string text, fault;
    };
    // Most cases make one edit. The plot style case needs two: an entry in the root dictionary
    // pointing to FFF0, and the dictionary FFF0 itself, which is empty and so has no "Normal".
    const Case cases[] = {
        {replaced(text, version, version + " 82\nR5\n"), "line 9: group 82 after the value of $ACADVER"},
        {replaced(text, version, version + "  9\n$ORTHOMODE\n"), "line 9: $ORTHOMODE without its value"},
        {replaced(text, "$ACADVER", "ACADVER"), "line 5: header variable \"ACADVER\" without \"$\""},
        {replaced(text, version, "  9\n$ACADVER\n2296\nAC1021\n"), "line 5: $ACADVER without its value"},
        {replaced(text, "AcDbLayerTableRecord\n  2\n0\n", "AcDbLayerTableRecord\n"), "a table record without its name"},
        {replaced(text, "AcDbTextStyleTableRecord\n  2\nStandard\n", "AcDbTextStyleTableRecord\n  2\n\n"),
         "a table record without its name"},
        {replaced(text, "  2\nUCS\n", "  2\nWALLS\n"), "table \"WALLS\", which drawings do not have"},
        {replaced(text, "  0\nSECTION\n" + entities, "  0\nSECTION\n  2\nNOTES\n  0\nSECTION\n" + entities),
         "section NOTES is not closed"},
        {replaced(text, entities, entities + "  0\nLWPOLYLINE\n  5\nFFF0\n100\nAcDbEntity\n  8\n0\n 90\n0\n"),
         "LWPOLYLINE without its subclass markers"},
        {replaced(text, entities,
                  entities + "  0\nVERTEX\n  5\nFFF0\n100\nAcDbEntity\n  8\n0\n100\nAcDbVertex\n100\nAcDb2dVertex\n"),
         "VERTEX without its POLYLINE or INSERT"},
        {replaced(text, entities, entities + "  0\nPOINT\n  5\n1\n100\nAcDbEntity\n  8\n0\n100\nAcDbPoint\n"),
         "handle 1 given twice"},
        {replaced(text, "  3\nACAD_GROUP\n", "  6\nACAD_GROUP\n"), "a dictionary entry without its key or object"},
        {replaced(text, "100\nAcDbPlotSettings\n", ""), "LAYOUT without its subclass markers"},
        {replaced(text, "102\n}\n", "102\n}x\n"), "a group 102 closed by \"}x\""},
        {replaced(text, "102\n}\n", ""), "a group 102 not closed"},
        {replaced(text, entities, entities + "  0\nMATERIAL\n  5\nFFF0\n100\nAcDbMaterial\n  1\nGlobal\n"),
         "MATERIAL, which is no entity, among the entities"},
        {replaced(text, "  0\nEOF\n", ""), "no EOF at the end"},
        {replaced(text, entities, entities + "  0\nACDBPLACEHOLDER\n  5\nFFF0\n"),
         "ACDBPLACEHOLDER, which is no entity, among the entities"},
        {replaced(text, entities,
                  entities + "  0\nPOINT\n  5\nFFF0\n100\nAcDbEntity\n  8\na<b\n100\nAcDbPoint\n 10\n0\n 20\n0\n"),
         "layer name \"a<b\", which strict readers refuse"},
        {replaced(text, "$DWGCODEPAGE\n  3\n", "$DWGCODEPAGE\n 67\n"), "$DWGCODEPAGE without its text"},
        {replaced(text, "AcDbLayerTableRecord\n  2\n0\n", "AcDbLayerTableRecord\n  2\n0`\n"),
         "layer name \"0`\", which strict readers refuse"},
        {replaced(text, entities,
                  entities + "  0\nINSERT\n  5\nFFF0\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockReference\n  2\na:b\n"
                             " 10\n0\n 20\n0\n"),
         "block name \"a:b\", which strict readers refuse"},
        {replaced(text, "  2\n*Paper_Space\n", "  2\n*Paper*Space\n"),
         "block name \"*Paper*Space\", which strict readers refuse"},
        {replaced(text, objects_end,
                  "  0\nVISUALSTYLE\n  5\nFFF0\n330\nC\n100\nAcDbVisualStyle\n  2\nShade\n 70\n0\n" + objects_end),
         "VISUALSTYLE without its internal-use flag (291) in its part"},
        {replaced(text, objects_end,
                  "  0\nMLINESTYLE\n  5\nFFF0\n330\nC\n100\nAcDbMlineStyle\n  2\nS\n 70\n0\n 71\n1\n 62\n256\n"
                  " 49\n0.5\n" +
                      objects_end),
         "MLINESTYLE without its count and line elements in order"},
        {replaced(text, "  1\nLayout1\n", "  1\nOther\n"), "a layout not named once as its key \"Layout1\""},
        {replaced(text, objects_end,
                  "  0\nLAYOUT\n  5\nFFF0\n330\nC\n100\nAcDbPlotSettings\n  1\n\n 70\n0\n100\nAcDbLayout\n 70\n1\n"
                  " 71\n2\n330\n0\n" +
                      objects_end),
         "LAYOUT without its name"},
        {replaced(replaced(text, "  3\nACAD_GROUP\n", "  3\nACAD_PLOTSTYLENAME\n350\nFFF0\n  3\nACAD_GROUP\n"),
                  objects_end, "  0\nDICTIONARY\n  5\nFFF0\n330\nC\n100\nAcDbDictionary\n" + objects_end),
         "plot styles without \"Normal\""},
        {replaced(text, "AcDbLayerTableRecord\n  2\n0\n", "AcDbLayerTableRecord\n  2\n0\n390\n1F\n"),
         "a layer's plot style (390) naming no placeholder"},
    };
    for (const Case& c : cases) {
        // The fault names the case in a failure, as the whole drawing text would be far too long
        // to print.
        SCOPED_TRACE(c.fault);
        const std::vector<std::string> faults = dxf::strict_reader_faults(c.text);
        // Calling front() on an empty list is undefined, so this must stop the test; the cases
        // after the failing one are then not run.
        ASSERT_FALSE(faults.empty());
        // Only the first report counts: one edit may bring further faults after it, but none may
        // come before.
        EXPECT_NE(faults.front().find(c.fault), std::string::npos) << faults.front();
        // Asked of every case, since most of the expected texts say nothing of the line.
        EXPECT_TRUE(faults.front().starts_with("line ")) << faults.front();
    }
}
