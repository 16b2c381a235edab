// Files of other programs opened and saved in qxcad, as a user meets them: each group is read where it belongs, the
// saved file is one that other programs read (ezdxf opens it strictly and its audit is clean), and saving the saved
// drawing again gives the same bytes.
#include <gtest/gtest.h>

#include "common/qxcad_run.h"

namespace {

using namespace qxrun;

std::string Fixture(const std::string& name) { return std::string(QX_SOURCE_DIR) + "/tests/fixtures/dxf/" + name; }

// What ezdxf sees in a file: the Python statements run with `d` the document read from it.
std::string Ezdxf(const std::string& statements, const std::string& dxf) {
    return Shell("/usr/bin/python3 -c " + Quote("import ezdxf,sys\nd=ezdxf.readfile(sys.argv[1])\n" + statements) +
                 " " + Quote(dxf) + " 2>&1")
        .out;
}

// Opens `in` in qxcad and saves it under `name`, then opens that and saves it again. Both runs succeed, ezdxf audits
// the first save clean, and the second save is the first byte for byte. Answers the first save, and what the first
// run printed in `out`.
std::string SaveTwice(const std::string& in, const std::string& name, std::string* out = nullptr) {
    const std::string first = TempPath(name + "-1.dxf").string(), second = TempPath(name + "-2.dxf").string();
    const Result r1 = Qxcad({"--no-modules", in, "-o", first});
    EXPECT_EQ(r1.status, 0) << r1.out;
    if (out) *out = r1.out;
    const Result r2 = Qxcad({"--no-modules", first, "-o", second});
    EXPECT_EQ(r2.status, 0) << r2.out;
    const Result audit = Shell("/usr/bin/python3 " QX_SOURCE_DIR "/tests/host/dxf/check_dxf.py audit " + Quote(first));
    EXPECT_EQ(audit.status, 0) << audit.out;
    EXPECT_EQ(Read(first), Read(second));
    return first;
}

// An AC1014 dimension style naming its arrow blocks in groups 5 to 7: "_DOT", a block the file lacks, and "ACE",
// a name that reads as a handle.
const char kR14Arrows[] =
    "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1014\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nDIMSTYLE\n  5\nA\n100\nAcDbSymbolTable\n 70\n1\n"
    "  0\nDIMSTYLE\n105\n1D\n100\nAcDbSymbolTableRecord\n100\nAcDbDimStyleTableRecord\n  2\nARROWS\n 70\n0\n"
    "  5\n_DOT\n  6\nACE\n  7\n\n 40\n1.0\n  0\nENDTAB\n  0\nENDSEC\n  0\nEOF\n";

// Group 5 is an object's handle only at its head. In a dimension style of R12 to R14 files it names the arrow block,
// which the saved file points to (a block the file lacks is added); in another program's object, after its subclass
// marker, it is that object's data and is saved as read.
TEST(QxcadForeignFiles, GroupFiveIsDataWhereItIsNoHandle) {
    const std::string arrows = "for s in d.dimstyles: print(s.dxf.name, repr(s.dxf.dimblk), repr(s.dxf.dimblk1))\n";
    const std::string r12 = SaveTwice(Fixture("programs/Stir_1_dimstyles.dxf"), "r12-arrows");
    EXPECT_EQ(Ezdxf(arrows, r12), "STANDARD 'TERMINATOROPEN' ''\nMSACTIVE 'TERMINATOROPEN' ''\n");

    const std::string r14 = SaveTwice(Write("r14-arrows.dxf", kR14Arrows), "r14-arrows");
    EXPECT_EQ(Ezdxf(arrows, r14), "ARROWS '_DOT' 'ACE'\nStandard '' ''\n");

    const std::string filter = SaveTwice(Fixture("programs/floorplan_filter_data.dxf"), "filter-data");
    EXPECT_NE(Read(filter).find("100\nAcAmgFilterDat\n 70\n15\n  1\nDIMENSION,AMDT_*_DIM\n  2\n*\n  3\n*\n  4\n*\n"
                                "  5\n*\n290\n1\n"),
              std::string::npos);
}

// A file without a HEADER holding kinds that need subclass markers in the saved version, with text styles it
// lacks.
const char kNoHeaderKinds[] =
    "  0\nSECTION\n  2\nENTITIES\n"
    "  0\nMTEXT\n  8\n0\n 10\n1.0\n 20\n2.0\n 30\n0.0\n 40\n2.5\n 41\n20.0\n  1\nNote\n  7\nFG-Note\n"
    "  0\nELLIPSE\n  8\n0\n 10\n5.0\n 20\n5.0\n 30\n0.0\n 11\n3.0\n 21\n0.0\n 31\n0.0\n 40\n0.5\n 41\n0.0\n"
    " 42\n3.14159\n"
    "  0\nTEXT\n  8\n0\n 10\n0.0\n 20\n-3.0\n 30\n0.0\n 40\n1.0\n  1\nLabel\n  7\narial\n 72\n1\n 11\n4.0\n 21\n-3.0\n"
    " 31\n0.0\n 73\n2\n"
    "  0\nENDSEC\n  0\nEOF\n";

// Every kind is saved with its subclass markers, each part holding its own groups, whatever version the file was;
// text styles the entities name are added to the drawing, and objects the file gives no owner get the dictionary
// that lists them.
TEST(QxcadForeignFiles, SavedKindsHaveTheirMarkersStylesAndOwners) {
    const std::string spline = SaveTwice(Fixture("programs/Spline_Problem.dxf"), "spline");
    EXPECT_EQ(Ezdxf("s=d.modelspace().query('SPLINE')[0]\n"
                    "print(s.dxf.degree, len(s.knots), ' '.join('%g,%g' % (p[0], p[1]) for p in s.control_points))\n",
                    spline),
              "5 15 121.1,76.3812 121.071,76.1121 121.016,75.8548 120.934,75.6095 120.688,75.081 120.318,74.618 "
              "120.077,74.3812 119.813,74.1693 119.532,73.9842\n");

    const std::string kinds = SaveTwice(Write("no-header-kinds.dxf", kNoHeaderKinds), "no-header-kinds");
    EXPECT_EQ(Ezdxf("f=lambda v: '%g,%g' % (v[0], v[1])\n"
                    "for e in d.modelspace():\n"
                    "  t=e.dxftype()\n"
                    "  if t=='MTEXT': print(t, f(e.dxf.insert), e.dxf.char_height, e.text, e.dxf.style)\n"
                    "  if t=='ELLIPSE': print(t, f(e.dxf.center), f(e.dxf.major_axis), e.dxf.ratio, e.dxf.end_param)\n"
                    "  if t=='TEXT': print(t, f(e.dxf.insert), f(e.dxf.align_point), e.dxf.halign, e.dxf.valign, "
                    "e.dxf.style)\n"
                    "print(sorted(s.dxf.name for s in d.styles))\n",
                    kinds),
              "MTEXT 1,2 2.5 Note FG-Note\nELLIPSE 5,5 3,0 0.5 3.14159\nTEXT 0,-3 4,-3 1 2 arial\n"
              "['FG-Note', 'Standard', 'arial']\n");

    const std::string dxflib = SaveTwice(Fixture("programs/cc_dxflib.dxf"), "dxflib-owners");
    EXPECT_EQ(Ezdxf("print([e.dxftype() for e in d.objects if e.dxf.owner == '0' and e is not d.rootdict])\n"
                    "for e in d.objects.query('LAYOUT'): print(d.entitydb[e.dxf.owner].dxftype())\n",
                    dxflib),
              "[]\nDICTIONARY\nDICTIONARY\nDICTIONARY\n");
}

// A group whose code the database has no type for keeps its text: LISP reads it from the entity's list, and the
// list is freed whole (the sanitizer's leak check at the program's end finds nothing).
TEST(QxcadForeignFiles, GroupOfUnknownCodeKeepsItsText) {
    const std::string drawing =
        Write("unknown-code.dxf",
              "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n1.0\n 21\n0.0\n"
              " 31\n0.0\n1999\nkept as read\n  0\nENDSEC\n  0\nEOF\n");
    const std::string script =
        Write("unknown-code.scr", "(princ (cdr (assoc 1999 (entget (entlast)))))\n(entget (entlast))\n");
    const Result r = Shell("ASAN_OPTIONS=detect_leaks=1 " +
                           Command({"--no-modules", drawing, "-s", script}, "", std::string(QX_OUT_DIR) + "/qxcad"));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("kept as read"), std::string::npos) << r.out;
}

const char kHead[] = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n";
const char kDoorBlock[] =
    "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  5\n20\n  8\n0\n  2\nDOOR\n 70\n2\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
    "  3\nDOOR\n  0\nENDBLK\n  5\n21\n  8\n0\n  0\nENDSEC\n";
const char kInsertWithAttributes[] =
    "  0\nINSERT\n  5\n30\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockReference\n 66\n1\n  2\nDOOR\n 10\n1.0\n"
    " 20\n2.0\n 30\n0.0\n";
const char kLine[] = "  0\nLINE\n  8\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n1.0\n 21\n0.0\n 31\n0.0\n";
std::string Attribute(const std::string& handle, const std::string& owner) {
    return "  0\nATTRIB\n  5\n" + handle + "\n330\n" + owner +
           "\n100\nAcDbEntity\n  8\n0\n100\nAcDbText\n 10\n1.0\n 20\n2.0\n 30\n0.0\n 40\n1.0\n  1\nD1\n"
           "100\nAcDbAttribute\n  2\nNUMBER\n 70\n0\n";
}

// A damaged file whose POLYLINE or INSERT sequence is broken opens, and is saved with each sequence whole: an
// attribute given among the objects joins its INSERT, an INSERT that announces attributes gets the SEQEND the file
// left out, and a sub-entity that names no POLYLINE or INSERT is left out with a note naming it.
TEST(QxcadForeignFiles, BrokenSequencesAreSavedWhole) {
    struct Case {
        std::string name, entities, objects, ezdxf_sees, note;
    };
    const std::string objects_head =
        "  0\nSECTION\n  2\nOBJECTS\n  0\nDICTIONARY\n  5\nC\n330\n0\n100\nAcDbDictionary\n";
    const Case cases[] = {
        {"attrib-among-objects", std::string(kInsertWithAttributes) + "  0\nSEQEND\n  5\n32\n  8\n0\n",
         objects_head + Attribute("31", "30") + Attribute("33", "99") + "  0\nENDSEC\n", "INSERT NUMBER=D1\n",
         "line 113: ATTRIB without its POLYLINE or INSERT is left out"},
        {"insert-without-seqend", std::string(kInsertWithAttributes) + kLine, "", "INSERT\nLINE\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        const std::string text = std::string(kHead) + kDoorBlock + "  0\nSECTION\n  2\nENTITIES\n" + c.entities +
                                 "  0\nENDSEC\n" + c.objects + "  0\nEOF\n";
        const std::string saved = SaveTwice(Write(c.name + ".dxf", text), c.name, &out);
        EXPECT_EQ(
            Ezdxf("for e in d.modelspace():\n"
                  "  print(e.dxftype(), *('%s=%s' % (a.dxf.tag, a.dxf.text) for a in getattr(e, 'attribs', [])))\n",
                  saved),
            c.ezdxf_sees);
        if (c.note.empty())
            EXPECT_EQ(out.find("left out"), std::string::npos) << out;
        else
            EXPECT_NE(out.find(c.note), std::string::npos) << out;
    }
}

// Blocks that insert themselves, directly or through other blocks, are kept as they are, and opening the drawing
// says so.
TEST(QxcadForeignFiles, BlocksInsertingThemselvesAreNamedOnOpening) {
    const auto block = [](const std::string& name, const std::string& inserted) {
        return "  0\nBLOCK\n  8\n0\n  2\n" + name + "\n 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n  3\n" + name +
               "\n  0\nINSERT\n  8\n0\n  2\n" + inserted + "\n 10\n1.0\n 20\n0.0\n 30\n0.0\n" + kLine +
               "  0\nENDBLK\n  8\n0\n";
    };
    const std::string text = "  0\nSECTION\n  2\nBLOCKS\n" + block("A", "A") + block("B", "C") + block("C", "B") +
                             block("D", "B") + "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n" + kLine +
                             "  0\nENDSEC\n  0\nEOF\n";
    // Kept as they are, so ezdxf's audit would find the cycles: the drawing is only opened and saved.
    const std::string saved = TempPath("self-inserting-saved.dxf").string();
    const Result r = Qxcad({"--no-modules", Write("self-inserting.dxf", text), "-o", saved});
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string& out = r.out;
    EXPECT_NE(out.find("self-inserting.dxf: block A inserts itself\n"), std::string::npos) << out;
    EXPECT_NE(out.find("self-inserting.dxf: blocks B, C insert one another\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("block D"), std::string::npos) << out;
    EXPECT_EQ(
        Ezdxf("for b in ('A', 'B', 'C', 'D'): print(b, *(e.dxf.name for e in d.blocks[b].query('INSERT')))\n", saved),
        "A A\nB C\nC B\nD B\n");
}

}  // namespace
