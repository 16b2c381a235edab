// Files of other programs opened and saved in qxcad, as a user meets them: each group is read where it belongs, the
// saved file is one that other programs read (ezdxf opens it strictly and its audit is clean), and saving the saved
// drawing again gives the same bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// An AC1014 file whose model space record is named "*U" (as LibreDWG's example_r14.dxf names it), with a line of
// model space and one of paper space (group 67) that both name that record as their owner: what the ENTITIES
// section holds is model space, or paper space where group 67 says so.
const char kR14ModelSpaceNamedU[] =
    "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1014\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nBLOCK_RECORD\n  5\n1\n100\nAcDbSymbolTable\n 70\n2\n"
    "  0\nBLOCK_RECORD\n  5\n1F\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n  2\n*U\n"
    "  0\nBLOCK_RECORD\n  5\n55\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n  2\n*PAPER_SPACE\n"
    "  0\nENDTAB\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nBLOCKS\n"
    "  0\nBLOCK\n  5\n20\n330\n1F\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockBegin\n  2\n*U\n 70\n1\n"
    " 10\n0.0\n 20\n0.0\n 30\n0.0\n  3\n*U\n  0\nENDBLK\n  5\n21\n330\n1F\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockEnd\n"
    "  0\nENDSEC\n"
    "  0\nSECTION\n  2\nENTITIES\n"
    "  0\nLINE\n  5\n30\n330\n1F\n100\nAcDbEntity\n  8\n0\n100\nAcDbLine\n 10\n1.0\n 20\n2.0\n 30\n0.0\n"
    " 11\n4.0\n 21\n6.0\n 31\n0.0\n"
    "  0\nLINE\n  5\n31\n330\n1F\n100\nAcDbEntity\n 67\n1\n  8\n0\n100\nAcDbLine\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
    " 11\n9.0\n 21\n0.0\n 31\n0.0\n"
    "  0\nENDSEC\n  0\nEOF\n";

// An AC1015 file whose entities carry no subclass markers, or only some.
const char kR2000WithoutMarkers[] =
    "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nENTITIES\n"
    "  0\nLWPOLYLINE\n  5\n3F\n100\nAcDbEntity\n  8\n0\n 90\n2\n 70\n0\n 10\n5.0\n 20\n0.0\n 10\n6.0\n 20\n0.0\n"
    "  0\nLWPOLYLINE\n  5\n40\n  8\n0\n 90\n3\n 70\n1\n 10\n0.0\n 20\n0.0\n 10\n4.0\n 20\n0.0\n 10\n4.0\n 20\n3.0\n"
    "  0\nLINE\n  5\n41\n  8\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n4.0\n 21\n3.0\n 31\n0.0\n"
    "  0\nTEXT\n  5\n42\n  8\n0\n 10\n1.0\n 20\n1.0\n 30\n0.0\n 40\n0.5\n  1\nRoom\n 72\n1\n 11\n2.0\n 21\n1.0\n "
    "31\n0.0\n"
    "  0\nENDSEC\n  0\nEOF\n";

// The ENTITIES section is model space or paper space, whatever owner its entities name; every entity is saved with
// its subclass markers, whatever version the file declares; the 3DLINE of older files is a LINE.
TEST(QxcadForeignFiles, EntitiesAreSavedInTheirSpaceWithTheirMarkers) {
    const std::string spaces = SaveTwice(Write("r14-model-named-u.dxf", kR14ModelSpaceNamedU), "r14-model-named-u");
    EXPECT_EQ(Ezdxf("for e in d.modelspace(): print('model', e.dxftype(), e.dxf.start, e.dxf.end)\n"
                    "for e in d.layouts.active_layout(): print('paper', e.dxftype(), e.dxf.start, e.dxf.end)\n"
                    "print(len(d.blocks.get('*U')))\n",
                    spaces),
              "model LINE (1.0, 2.0, 0.0) (4.0, 6.0, 0.0)\npaper LINE (0.0, 0.0, 0.0) (9.0, 0.0, 0.0)\n0\n");

    const std::string markers = SaveTwice(Write("r2000-no-markers.dxf", kR2000WithoutMarkers), "r2000-no-markers");
    EXPECT_EQ(Ezdxf("for e in d.modelspace():\n"
                    "  t=e.dxftype()\n"
                    "  if t=='LWPOLYLINE': print(t, e.closed, [tuple(p) for p in e.get_points('xy')])\n"
                    "  if t=='LINE': print(t, e.dxf.start, e.dxf.end)\n"
                    "  if t=='TEXT': print(t, e.dxf.text, e.dxf.halign, e.dxf.align_point)\n",
                    markers),
              "LWPOLYLINE False [(5.0, 0.0), (6.0, 0.0)]\nLWPOLYLINE True [(0.0, 0.0), (4.0, 0.0), (4.0, 3.0)]\nLINE "
              "(0.0, 0.0, 0.0) (4.0, 3.0, 0.0)\n"
              "TEXT Room 1 (2.0, 1.0, 0.0)\n");

    const std::string r10 = SaveTwice(Fixture("programs/all_R10_entities.dxf"), "r10-3dline");
    EXPECT_EQ(Ezdxf("print(len(d.modelspace().query('3DLINE')))\n"
                    "print(d.entitydb['1A'].dxftype(), d.entitydb['1A'].dxf.start, d.entitydb['1A'].dxf.end)\n",
                    r10),
              "0\nLINE (2.0, 3.0, 4.0) (51.14499377309106, 83.2944312434629, 6.0)\n");
}

// Layers and linetypes that entities or layers name without a record are added, in files of every version, as
// text styles are: an AC1015 file without linetypes naming CENTER2 on an entity and DASHED on a layer, and a layer
// only its entities name.
TEST(QxcadForeignFiles, WhatEntitiesUseIsDefined) {
    const std::string text =
        std::string(kHead) +
        "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n  5\n2\n100\nAcDbSymbolTable\n 70\n1\n"
        "  0\nLAYER\n  5\n10\n330\n2\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n  2\nAXES\n 70\n0\n"
        " 62\n1\n  6\nDASHED\n  0\nENDTAB\n  0\nENDSEC\n"
        "  0\nSECTION\n  2\nENTITIES\n"
        "  0\nLINE\n  5\n30\n100\nAcDbEntity\n  8\nAXES\n  6\nCENTER2\n100\nAcDbLine\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
        " 11\n1.0\n 21\n0.0\n 31\n0.0\n"
        "  0\nLINE\n  5\n31\n100\nAcDbEntity\n  8\nWALLS\n100\nAcDbLine\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
        " 11\n0.0\n 21\n1.0\n 31\n0.0\n"
        "  0\nENDSEC\n  0\nEOF\n";
    const std::string saved = SaveTwice(Write("used-records.dxf", text), "used-records");
    EXPECT_EQ(Ezdxf("print(sorted(l.dxf.name for l in d.layers))\n"
                    "print(sorted(l.dxf.name for l in d.linetypes))\n",
                    saved),
              "['0', 'AXES', 'Defpoints', 'WALLS']\n['ByBlock', 'ByLayer', 'CENTER2', 'Continuous', 'DASHED']\n");
}

// An AC1015 file with a shape file's text style, which has no name, a linetype drawing a shape of it (its element's
// 340 names the style) and a SHAPE.
const char kShapeFileStyle[] =
    "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLTYPE\n  5\n5\n100\nAcDbSymbolTable\n 70\n1\n"
    "  0\nLTYPE\n  5\n30\n330\n5\n100\nAcDbSymbolTableRecord\n100\nAcDbLinetypeTableRecord\n  2\nFENCE\n 70\n0\n"
    "  3\n--o--o--\n 72\n65\n 73\n2\n 40\n1.0\n 49\n0.75\n 74\n0\n 49\n-0.25\n 74\n4\n 75\n132\n340\n31\n"
    " 46\n0.1\n 50\n0.0\n 44\n-0.1\n 45\n0.0\n  0\nENDTAB\n"
    "  0\nTABLE\n  2\nSTYLE\n  5\n3\n100\nAcDbSymbolTable\n 70\n1\n"
    "  0\nSTYLE\n  5\n31\n330\n3\n100\nAcDbSymbolTableRecord\n100\nAcDbTextStyleTableRecord\n  2\n\n 70\n1\n"
    " 40\n0.0\n 41\n1.0\n 50\n0.0\n 71\n0\n 42\n2.5\n  3\nltypeshp.shx\n  4\n\n  0\nENDTAB\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nENTITIES\n"
    "  0\nLINE\n  5\n40\n100\nAcDbEntity\n  8\n0\n  6\nFENCE\n100\nAcDbLine\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
    " 11\n10.0\n 21\n0.0\n 31\n0.0\n"
    "  0\nSHAPE\n  5\n41\n100\nAcDbEntity\n  8\n0\n100\nAcDbShape\n 10\n1.0\n 20\n2.0\n 30\n0.0\n 40\n1.0\n"
    "  2\nTRACK1\n  0\nENDSEC\n  0\nEOF\n";

// A shape file's text style, which has no name, is kept, and the linetype that draws its shapes still points at it.
TEST(QxcadForeignFiles, ShapeFileStylesAreKept) {
    const std::string shapes = SaveTwice(Write("shape-file-style.dxf", kShapeFileStyle), "shape-file-style");
    EXPECT_EQ(Ezdxf("for s in d.styles: print(repr(s.dxf.name), s.dxf.flags, s.dxf.font)\n"
                    "style = [t.value for t in d.linetypes.get('FENCE').pattern_tags.tags if t.code == 340][0]\n"
                    "print(d.entitydb[style].dxf.font, [e.dxftype() for e in d.modelspace()])\n",
                    shapes),
              "'' 1 ltypeshp.shx\n'Standard' 0 txt\nltypeshp.shx ['LINE', 'SHAPE']\n");
}

// The bodies of 3D solids, which an AC1032 file holds in its ACDSDATA section, are saved in a file of that version,
// so that readers find each body for its solid.
TEST(QxcadForeignFiles, SolidBodiesAreSavedWhereTheVersionHoldsThem) {
    const std::string sphere = Fixture("programs/sphere_acdsdata_r2018.dxf");
    const std::string bodies =
        "import hashlib\n"
        "for e in d.modelspace(): print(e.dxftype(), len(e.sab), hashlib.md5(e.sab).hexdigest())\n";
    const std::string read = Ezdxf(bodies, sphere);
    EXPECT_TRUE(read.starts_with("3DSOLID 567 ")) << read;
    const std::string saved = SaveTwice(sphere, "sphere-bodies");
    EXPECT_EQ(Ezdxf("print(d.dxfversion)\n" + bodies, saved), "AC1032\n" + read);
}

// Damaged files: what cannot be placed is left out with a note naming its line, and what is kept is saved so that a
// strict reader takes it, the same on every save; or the file is refused with its line.
TEST(QxcadForeignFiles, DamagedFilesAreSavedSoThatStrictReadersTakeThem) {
    const auto header = [](const std::string& variables) {
        return "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n" + variables + "  0\nENDSEC\n";
    };
    const auto entities = [](const std::string& groups) {
        return "  0\nSECTION\n  2\nENTITIES\n" + groups + "  0\nENDSEC\n  0\nEOF\n";
    };
    const std::string vertex = "  0\nVERTEX\n  8\n0\n 10\n1.0\n 20\n1.0\n 30\n0.0\n";
    const std::string seqend = "  0\nSEQEND\n  8\n0\n";
    const std::string polyline = "  0\nPOLYLINE\n  8\n0\n 66\n1\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 70\n0\n";
    struct Case {
        std::string name, text;
        std::vector<std::string> notes;
        std::string spaces;  // the entities of model space, then of paper space, as ezdxf reads them
    };
    const auto blocks = [](const std::string& name, const std::string& owner, const std::string& entity) {
        return "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n" + owner + "  8\n0\n  2\n" + name +
               "\n 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n" + entity + "  0\nENDBLK\n  8\n0\n  0\nENDSEC\n";
    };
    // A line to x = `x` with group 67 given as `paper` (none for 0).
    const auto line = [](int x, int paper) {
        return "  0\nLINE\n  8\n0\n" + (paper ? " 67\n" + std::to_string(paper) + "\n" : std::string()) +
               " 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n" + std::to_string(x) + ".0\n 21\n0.0\n 31\n0.0\n";
    };
    const auto on_layer = [](std::string entity, const std::string& layer) {
        return entity.replace(entity.find("  8\n0\n"), 6, "  8\n" + layer + "\n");
    };
    // The block records of the spaces, their layouts 1A and 1B.
    const std::string spaces =
        "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nBLOCK_RECORD\n  5\n1\n100\nAcDbSymbolTable\n 70\n2\n"
        "  0\nBLOCK_RECORD\n  5\n1F\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n"
        "  2\n*Model_Space\n340\n1A\n"
        "  0\nBLOCK_RECORD\n  5\n58\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n"
        "  2\n*Paper_Space\n340\n1B\n  0\nENDTAB\n  0\nENDSEC\n";
    // The objects section as far as the root dictionary listing the layouts' dictionary, D.
    const std::string layouts_head =
        "  0\nSECTION\n  2\nOBJECTS\n  0\nDICTIONARY\n  5\nC\n330\n0\n100\nAcDbDictionary\n  3\nACAD_LAYOUT\n350\nD\n";
    // A linetype given the handle of the "Normal" plot style, which the layer's plot style names, with the plot styles
    // in an object of `kind`.
    const auto plot_styles = [&](const std::string& kind) {
        return header("") +
               "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLTYPE\n  5\n5\n100\nAcDbSymbolTable\n 70\n1\n"
               "  0\nLTYPE\n  5\nF\n330\n5\n100\nAcDbSymbolTableRecord\n100\nAcDbLinetypeTableRecord\n  2\nDOTS\n"
               " 70\n0\n  3\n. . .\n 72\n65\n 73\n0\n 40\n0.0\n  0\nENDTAB\n"
               "  0\nTABLE\n  2\nLAYER\n  5\n2\n100\nAcDbSymbolTable\n 70\n1\n"
               "  0\nLAYER\n  5\n10\n330\n2\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n  2\n0\n"
               " 70\n0\n 62\n7\n  6\nDOTS\n390\nF\n  0\nENDTAB\n  0\nENDSEC\n"
               "  0\nSECTION\n  2\nOBJECTS\n"
               "  0\nDICTIONARY\n  5\nC\n330\n0\n100\nAcDbDictionary\n  3\nACAD_PLOTSTYLENAME\n350\nE\n"
               "  0\n" +
               kind +
               "\n  5\nE\n330\nC\n100\nAcDbDictionary\n  3\nNormal\n350\nF\n"
               "100\nAcDbDictionaryWithDefault\n340\nF\n"
               "  0\nACDBPLACEHOLDER\n  5\nF\n330\nE\n  0\nENDSEC\n" +
               entities(kLine);
    };
    const Case cases[] = {
        {"stray-header-group",
         header("  9\n$ORTHOMODE\n 70\n0\n 82\nR5\n") + entities(kLine),
         {"line 13: group 82 after the value of $ORTHOMODE is left out"},
         "LINE 1\n"},
        {"header-without-value",
         header("  9\n$ORTHOMODE\n  9\n$LIMCHECK\n 70\n1\n") + entities(kLine),
         {"line 9: $ORTHOMODE without a value is left out"},
         "LINE 1\n"},
        {"header-without-dollar",
         header("  9\nORTHOMODE\n 70\n0\n") + entities(kLine),
         {"line 9: header variable \"ORTHOMODE\" without \"$\" is left out"},
         "LINE 1\n"},
        {"header-under-wrong-code",
         header("  9\n$LIMCHECK\n2296\n0\n") + entities(kLine),
         {"line 11: group 2296 of $LIMCHECK is left out", "line 9: $LIMCHECK without a value is left out"},
         "LINE 1\n"},
        {"code-page-under-a-number",
         header("  9\n$DWGCODEPAGE\n 67\n20033\n") + entities(kLine),
         {"line 11: group 67 of $DWGCODEPAGE is left out", "line 9: $DWGCODEPAGE without a value is left out"},
         "LINE 1\n"},
        {"layer-without-name",
         header("") +
             "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n1\n  0\nLAYER\n 70\n0\n 62\n1\n"
             "  0\nENDTAB\n  0\nENDSEC\n" +
             entities(kLine),
         {"line 21: LAYER without a name is left out"},
         "LINE 1\n"},
        {"table-of-no-kind",
         header("") +
             "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nWALLS\n 70\n1\n  0\nWALLS\n  2\nW1\n"
             "  0\nENDTAB\n  0\nENDSEC\n" +
             entities(kLine),
         {"line 15: table WALLS, which drawings do not have, is left out"},
         "LINE 1\n"},
        {"block-record-without-name",
         header("") +
             "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nBLOCK_RECORD\n 70\n1\n"
             "  0\nBLOCK_RECORD\n  5\n1F\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n"
             "  0\nENDTAB\n  0\nENDSEC\n" +
             blocks("DOOR", "330\n1F\n", kLine) +
             entities("  0\nINSERT\n  8\n0\n  2\nDOOR\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"),
         {},
         "INSERT DOOR\n"},
        {"spaces-in-blocks",
         header("") + blocks("*Model_Space", "", line(3, 1)) + blocks("*Paper_Space", "", line(2, 0)) + entities(kLine),
         {},
         "LINE 3\nLINE 1\npaper LINE 2\n"},
        {"layout-pointers-astray",
         header("") +
             "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nBLOCK_RECORD\n  5\n1\n100\nAcDbSymbolTable\n 70\n2\n"
             "  0\nBLOCK_RECORD\n  5\n1F\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n"
             "  2\n*Model_Space\n340\n1A\n"
             "  0\nBLOCK_RECORD\n  5\n58\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n"
             "  2\n*Paper_Space\n340\nE\n  0\nENDTAB\n  0\nENDSEC\n" +
             layouts_head +
             "  0\nDICTIONARY\n  5\nD\n330\nC\n100\nAcDbDictionary\n  3\nModel\n350\n1A\n  3\nJunk\n350\nE\n"
             "  0\nDICTIONARY\n  5\nE\n330\nD\n100\nAcDbDictionary\n"
             "  0\nLAYOUT\n  5\n1A\n330\nD\n100\nAcDbPlotSettings\n  1\n\n 70\n1024\n100\nAcDbLayout\n  1\nModel\n"
             " 70\n1\n 71\n0\n330\nD\n  0\nENDSEC\n  0\nEOF\n",
         {},
         ""},
        {"layouts-without-their-parts",
         header("") + spaces + layouts_head +
             "  0\nDICTIONARY\n  5\nD\n330\nC\n100\nAcDbDictionary\n  3\nModel\n350\n1A\n  3\nLayout1\n350\n1B\n"
             "  0\nLAYOUT\n  5\n1A\n330\nD\n100\nAcDbPlotSettings\n  1\n\n 70\n1024\n"
             "  0\nLAYOUT\n  5\n1B\n330\nD\n100\nAcDbPlotSettings\n  1\n\n 70\n0\n100\nAcDbLayout\n  1\nLayout1\n"
             " 70\n1\n 71\n1\n  0\nENDSEC\n  0\nEOF\n",
         {"line 89: LAYOUT without its layout part is left out"},
         ""},
        {"arrow-block-named-with-nul",
         [] {
             std::string text = kR14Arrows;
             return text.replace(text.find("  7\n\n"), 5, "  7\n" + std::string(1, '\0') + "B\n");
         }(),
         {},
         ""},
        {"dictionary-entry-without-key",
         header("") +
             "  0\nSECTION\n  2\nOBJECTS\n"
             "  0\nDICTIONARY\n  5\nC\n330\n0\n100\nAcDbDictionary\n  6\nACAD_GROUP\n350\nD\n"
             "  3\nACAD_PLOTSTYLENAME\n350\nE\n"
             "  0\nDICTIONARY\n  5\nD\n330\nC\n100\nAcDbDictionary\n"
             "  0\nACDBDICTIONARYWDFLT\n  5\nE\n330\nC\n100\nAcDbDictionary\n  3\nNormal\n350\nF\n"
             "100\nAcDbDictionaryWithDefault\n340\nF\n"
             "  0\nACDBPLACEHOLDER\n  5\nF\n330\nE\n  0\nENDSEC\n" +
             entities(kLine),
         {"line 15: an entry of DICTIONARY without its key or object is left out"},
         "LINE 1\n"},
        {"empty-plot-style-dictionary",
         header("") +
             "  0\nSECTION\n  2\nOBJECTS\n"
             "  0\nDICTIONARY\n  5\nC\n330\n0\n100\nAcDbDictionary\n  3\nACAD_PLOTSTYLENAME\n350\nE\n"
             "  0\nDICTIONARY\n  5\nE\n330\nC\n100\nAcDbDictionary\n  0\nENDSEC\n" +
             entities(kLine),
         {},
         "LINE 1\n"},
        // The LTYPE takes the handle of the plot styles' "Normal", which the layer's plot style names.
        {"plot-style-handle-given-to-a-linetype", plot_styles("ACDBDICTIONARYWDFLT"), {}, "LINE 1\n"},
        // The same, with the plot styles in an object of a kind drawings do not have, which lists "Normal" too.
        {"plot-styles-in-an-object-of-no-kind", plot_styles("ACDxDICTIONARYWDFLT"), {}, "LINE 1\n"},
        {"layout-without-plot-settings-marker",
         header("") + spaces + layouts_head +
             "  0\nDICTIONARY\n  5\nD\n330\nC\n100\nAcDbDictionary\n  3\nModel\n350\n1A\n  3\nLayout1\n350\n1B\n"
             "  0\nLAYOUT\n  5\n1A\n330\nD\n  1\n\n 70\n1024\n100\nAcDbLayout\n  1\nModel\n 70\n1\n 71\n0\n"
             "330\n1F\n"
             "  0\nLAYOUT\n  5\n1B\n330\nD\n100\nAcDbPlotSettings\n  1\n\n 70\n0\n100\nAcDbLayout\n  1\nLayout1\n"
             " 70\n1\n 71\n1\n330\n58\n  0\nENDSEC\n" +
             entities(kLine),
         {},
         "LINE 1\n"},
        {"layout-record-given-by-no-name",
         header("") + spaces + layouts_head +
             "  0\nDICTIONARY\n  5\nD\n330\nC\n100\nAcDbDictionary\n  3\nModel\n350\n1A\n  3\nLayout1\n350\n1B\n"
             "  0\nLAYOUT\n  5\n1A\n330\nD\n100\nAcDbPlotSettings\n  1\n\n 70\n1024\n100\nAcDbLayout\n  1\nModel\n"
             " 70\n1\n 71\n0\n330\n1F\n"
             "  0\nLAYOUT\n  5\n1B\n330\nD\n100\nAcDbPlotSettings\n  1\n\n 70\n0\n100\nAcDbLayout\n  1\nLayout1\n"
             " 70\n1\n 71\n1\n330\nlll17\n  0\nENDSEC\n" +
             entities(kLine),
         {},
         "LINE 1\n"},
        {"object-of-a-block-record",
         header("") + spaces +
             "  0\nSECTION\n  2\nOBJECTS\n  0\nDICTIONARY\n  5\nC\n330\n0\n100\nAcDbDictionary\n"
             "  0\nDICAC1009Y\n  5\n50\n330\n1F\n100\nAcDbDictionary\n280\n1\n  0\nENDSEC\n" +
             entities(kLine),
         {"line 69: DICAC1009Y owned by a block record, which is no entity, is left out"},
         "LINE 1\n"},
        {"object-among-entities",
         header("") + entities(std::string(kLine) + "  0\nMATERIAL\n  5\n30\n100\nAcDbMaterial\n  1\nGlobal\n"),
         {"line 31: MATERIAL, which is no entity, is left out"},
         "LINE 1\n"},
        {"application-group-closed-otherwise",
         header("") +
             entities("  0\nLINE\n  5\n2A\n102\n{MYAPP\n  1\nx\n102\n}x\n  8\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
                      " 11\n1.0\n 21\n0.0\n 31\n0.0\n"),
         {},
         "LINE 1\n"},
        {"sub-entities-without-owner",
         header("") + entities(vertex + vertex + kLine + seqend + polyline + vertex + seqend + seqend),
         {"line 15: VERTEX without its POLYLINE or INSERT is left out",
          "line 25: VERTEX without its POLYLINE or INSERT is left out",
          "line 51: SEQEND without its POLYLINE or INSERT is left out",
          "line 83: SEQEND without its POLYLINE or INSERT is left out"},
         "LINE 1\nPOLYLINE\n"},
        {"object-without-markers-among-entities",
         header("") + entities(std::string(kLine) + "  0\nACDBPLACEHOLDER\n  5\n30\n330\n1F\n"),
         {"line 31: ACDBPLACEHOLDER, which is no entity, is left out"},
         "LINE 1\n"},
        {"visual-style-without-its-flag",
         header("") +
             "  0\nSECTION\n  2\nOBJECTS\n"
             "  0\nDICTIONARY\n  5\nC\n330\n0\n100\nAcDbDictionary\n  3\nACAD_VISUALSTYLE\n350\nD\n"
             "  0\nDICTIONARY\n  5\nD\n330\nC\n100\nAcDbDictionary\n  3\nShade\n350\nE\n"
             "  0\nVISUALSTYLE\n  5\nE\n330\nD\n100\nAcDbVisualStyle\n  2\nShade\n 70\n0\n"
             "100\nAcDbAttribute\n  2\nNUMBER\n  0\nENDSEC\n" +
             entities(kLine),
         {},
         "LINE 1\n"},
        {"multiline-styles",
         header("") +
             "  0\nSECTION\n  2\nOBJECTS\n"
             "  0\nDICTIONARY\n  5\nC\n330\n0\n100\nAcDbDictionary\n  3\nACAD_MLINESTYLE\n350\nD\n"
             "  0\nDICTIONARY\n  5\nD\n330\nC\n100\nAcDbDictionary\n  3\nTwo\n350\nE\n  3\nNone\n350\nF\n"
             "  0\nMLINESTYLE\n  5\nE\n330\nD\n100\nAcDbMlineStyle\n  2\nTwo\n 70\n0\n  3\n\n 62\n256\n"
             " 51\n90.0\n 52\n90.0\n 71\n2\n 50\n0.5\n 62\n256\n  6\nBYLAYER\n 49\n-0.5\n 62\n1\n  6\nBYLAYER\n"
             "  0\nMLINESTYLE\n  5\nF\n330\nD\n100\nAcDbMlineStyle\n  2\nNone\n 70\n0\n 71\n0\n  0\nENDSEC\n" +
             entities(kLine),
         {"line 43: groups of MLINESTYLE that belong to no line element are left out",
          "line 77: MLINESTYLE without line elements is left out"},
         "LINE 1\n"},
        {"layer-names-refused",
         header("  9\n$CLAYER\n  8\na`b\n") +
             "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n2\n"
             "  0\nLAYER\n  2\na`b\n 70\n0\n 62\n1\n  6\nContinuous\n"
             "  0\nLAYER\n  2\na_b\n 70\n0\n 62\n2\n  6\nContinuous\n  0\nENDTAB\n  0\nENDSEC\n" +
             entities(on_layer(line(1, 0), "A`B") + on_layer(line(2, 0), "a_b") + on_layer(line(3, 0), "c:d")),
         {"layer \"a`b\" is renamed \"a_b_2\"", "layer \"c:d\" is renamed \"c_d\""},
         "LINE 1\nLINE 2\nLINE 3\n"},
        {"block-names-refused",
         header("") +
             "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nBLOCK_RECORD\n 70\n3\n"
             "  0\nBLOCK_RECORD\n  2\na/b\n  0\nBLOCK_RECORD\n  2\na_b\n  0\nBLOCK_RECORD\n  2\n*U1\n"
             "  0\nENDTAB\n  0\nENDSEC\n"
             "  0\nSECTION\n  2\nBLOCKS\n"
             "  0\nBLOCK\n  8\n0\n  2\na/b\n 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n  3\na/b\n" +
             line(1, 0) +
             "  0\nENDBLK\n  8\n0\n"
             "  0\nBLOCK\n  8\n0\n  2\na_b\n 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n  3\na_b\n" +
             line(2, 0) +
             "  0\nENDBLK\n  8\n0\n"
             "  0\nBLOCK\n  8\n0\n  2\n*U1\n 70\n1\n 10\n0.0\n 20\n0.0\n 30\n0.0\n  3\n*U1\n" +
             line(3, 0) + "  0\nENDBLK\n  8\n0\n  0\nENDSEC\n" +
             entities("  0\nINSERT\n  8\n0\n  2\nA/B\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
                      "  0\nINSERT\n  8\n0\n  2\na_b\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
                      "  0\nINSERT\n  8\n0\n  2\n*U1\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
                      "  0\nDIMENSION\n  8\n0\n  2\na/b\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n0.5\n 21\n0.0\n"
                      " 31\n0.0\n 70\n1\n 13\n0.0\n 23\n0.0\n 33\n0.0\n 14\n1.0\n 24\n0.0\n 34\n0.0\n"),
         {"block \"a/b\" is renamed \"a_b_2\""},
         "INSERT a_b_2\nINSERT a_b\nINSERT *U1\nDIMENSION\n"},
        // An INSERT naming a block the file lacks, by a name strict readers take as another block's.
        {"insert-of-a-missing-block",
         header("") + blocks("a_b", "", line(100, 0)) +
             entities("  0\nINSERT\n  8\n0\n  2\na:b\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"),
         {"missing block \"a:b\" is renamed \"a_b_2\""},
         "INSERT a_b_2\n"},
        {"block-renamed-that-dimensions-draw",
         header("  9\n$DIMBLK\n  1\nD<1\n  9\n$DIMBLK1\n  1\nd<1\n  9\n$DIMBLK2\n  1\n_DOT\n") +
             "  0\nSECTION\n  2\nBLOCKS\n"
             "  0\nBLOCK\n  8\n0\n  2\nD<1\n 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n  3\nD<1\n" +
             line(1, 0) +
             "  0\nENDBLK\n  8\n0\n"
             "  0\nBLOCK\n  8\n0\n  2\nD_1\n 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n  3\nD_1\n" +
             line(2, 0) + "  0\nENDBLK\n  8\n0\n  0\nENDSEC\n" + entities(kLine),
         {"block \"D<1\" is renamed \"D_1_2\""},
         "LINE 1\n"},
        {"layer-name-with-a-control-character",
         header("") +
             "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n1\n"
             "  0\nLAYER\n  2\nA\x1c"
             "B\n 70\n0\n 62\n1\n  6\nContinuous\n  0\nENDTAB\n  0\nENDSEC\n" +
             entities(on_layer(line(1, 0),
                               "A\x1c"
                               "B")),
         {"layer \"A\x1c"
          "B\" is renamed \"A_B\""},
         "LINE 1\n"},
        // An entity's layer, and an INSERT's block, given twice: the first is the entity's. An empty layer is none.
        {"names-given-twice",
         header("") + blocks("q", "", line(1, 0)) +
             entities(on_layer(line(2, 0), "0\n  8\na:b") +
                      "  0\nINSERT\n  8\n0\n  2\nq\n  2\nc:d\n 10\n0.0\n 20\n0.0\n 30\n0.0\n" +
                      on_layer(line(3, 0), "")),
         {"line 55: a second layer of LINE is left out", "line 73: a second block name of INSERT is left out",
          "line 87: an empty layer of LINE is left out"},
         "LINE 2\nINSERT q\nLINE 3\n"},
        // A BLOCK naming itself otherwise than its record takes the record's name, which is the block's.
        {"block-named-otherwise-than-its-record",
         header("") +
             "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nBLOCK_RECORD\n 70\n1\n"
             "  0\nBLOCK_RECORD\n  5\n20\n  2\nR\n  0\nENDTAB\n  0\nENDSEC\n"
             "  0\nSECTION\n  2\nBLOCKS\n"
             "  0\nBLOCK\n330\n20\n  8\n0\n  2\nR*x\n 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n  3\nR*x\n" +
             line(1, 0) + "  0\nENDBLK\n  8\n0\n  0\nENDSEC\n" +
             entities("  0\nINSERT\n  8\n0\n  2\nR\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"),
         {"BLOCK \"R*x\" takes its record's name \"R\""},
         "INSERT R\n"},
        {"layout-named-otherwise",
         header("") + spaces + layouts_head +
             "  0\nDICTIONARY\n  5\nD\n330\nC\n100\nAcDbDictionary\n  3\nModel\n350\n1A\n  3\nLayout1\n350\n1B\n"
             "  3\nAgain\n350\n1A\n"
             "  0\nLAYOUT\n  5\n1A\n330\nD\n100\nAcDbPlotSettings\n  1\n\n 70\n1024\n100\nAcDbLayout\n  1\nModel\n"
             " 70\n1\n 71\n0\n330\n1F\n"
             "  0\nLAYOUT\n  5\n1B\n330\nD\n100\nAcDbPlotSettings\n  1\n\n 70\n0\n100\nAcDbLayout\n  1\nLayout1\n"
             "  1\nAC1015\n 70\n1\n 71\n1\n330\n58\n  0\nENDSEC\n" +
             entities(kLine),
         {"layout \"AC1015\" is renamed \"Layout1\", its key among the layouts",
          "key \"Again\" of a layout listed already is left out"},
         "LINE 1\n"},
        {"layout-without-name-unlisted",
         header("") + spaces + layouts_head +
             "  0\nDICTIONARY\n  5\nD\n330\nC\n100\nAcDbDictionary\n  3\nModel\n350\n1A\n  3\nLayout1\n350\n1B\n"
             "  0\nLAYOUT\n  5\n1A\n330\nD\n100\nAcDbPlotSettings\n  1\n\n 70\n1024\n100\nAcDbLayout\n  1\nModel\n"
             " 70\n1\n 71\n0\n330\n1F\n"
             "  0\nLAYOUT\n  5\n1B\n330\nD\n100\nAcDbPlotSettings\n  1\n\n 70\n0\n100\nAcDbLayout\n  1\nLayout1\n"
             " 70\n1\n 71\n1\n330\n58\n"
             "  0\nLAYOUT\n  5\n1C\n330\nD\n100\nAcDbPlotSettings\n  1\n\n 70\n0\n100\nAcDbLayout\n 70\n1\n"
             " 71\n2\n330\n58\n  0\nDICTIONARY\n  5\n1D\n330\n1C\n100\nAcDbDictionary\n  0\nENDSEC\n" +
             entities(kLine),
         {"LAYOUT without its name, which no key of the layouts' dictionary lists, is named \"Layout2\""},
         "LINE 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        const std::string saved = SaveTwice(Write(c.name + ".dxf", c.text), c.name, &out);
        for (const std::string& note : c.notes) EXPECT_NE(out.find(note), std::string::npos) << out;
        EXPECT_EQ(Ezdxf("def show(e, space=''):\n"
                        "  t = e.dxftype()\n"
                        "  x = '%g' % e.dxf.end[0] if t == 'LINE' else e.dxf.name if t == 'INSERT' else ''\n"
                        "  print(*filter(None, (space, t, x)))\n"
                        "for e in d.modelspace(): show(e)\n"
                        "for e in d.layouts.active_layout(): show(e, 'paper')\n",
                        saved),
                  c.spaces);
    }

    // What the spaces do not show: the multiline style's element that is kept, the layers and blocks renamed with
    // what names them, and the layouts under their keys.
    EXPECT_EQ(Ezdxf("for n, s in d.mline_styles: print(n, [(e.offset, e.color) for e in s.elements])\n",
                    TempPath("multiline-styles-1.dxf").string()),
              "Two [(-0.5, 1)]\nStandard [(0.5, 256), (-0.5, 256)]\n");
    EXPECT_EQ(Ezdxf("for e in d.modelspace(): print('%g' % e.dxf.end[0], e.dxf.layer)\n"
                    "print(sorted(l.dxf.name for l in d.layers), d.header['$CLAYER'])\n",
                    TempPath("layer-names-refused-1.dxf").string()),
              "1 a_b_2\n2 a_b\n3 c_d\n['0', 'Defpoints', 'a_b', 'a_b_2', 'c_d'] a_b_2\n");
    EXPECT_EQ(Ezdxf("for b in d.blocks: b.is_any_layout or print(b.name, ['%g' % e.dxf.end[0] for e in b])\n"
                    "print(*(e.dxf.geometry for e in d.modelspace().query('DIMENSION')))\n"
                    "print([l for l in open(sys.argv[1]) if l.strip().upper() == 'A/B'])\n",
                    TempPath("block-names-refused-1.dxf").string()),
              "a_b_2 ['1']\na_b ['2']\n*U1 ['3']\na_b_2\n[]\n");
    EXPECT_EQ(Ezdxf("print(d.header['$DIMBLK'], d.header['$DIMBLK1'], d.header['$DIMBLK2'])\n"
                    "for b in ('D_1_2', 'D_1'): print(b, ['%g' % e.dxf.end[0] for e in d.blocks[b]])\n",
                    TempPath("block-renamed-that-dimensions-draw-1.dxf").string()),
              "D_1_2 D_1_2 _DOT\nD_1_2 ['1']\nD_1 ['2']\n");
    EXPECT_EQ(Ezdxf("print(*(e.dxf.layer for e in d.modelspace()))\n", TempPath("names-given-twice-1.dxf").string()),
              "0 0 0\n");
    EXPECT_EQ(Ezdxf("print(*sorted(l.dxf.name for l in d.layers), d.modelspace()[0].dxf.layer)\n",
                    TempPath("layer-name-with-a-control-character-1.dxf").string()),
              "0 A_B Defpoints A_B\n");
    EXPECT_EQ(Ezdxf("styles = d.rootdict['ACAD_PLOTSTYLENAME']\n"
                    "normal = styles['Normal']\n"
                    "print(normal.dxftype(), d.layers.get('0').dxf.plotstyle_handle == normal.dxf.handle)\n"
                    "print(d.layers.get('0').dxf.linetype, d.linetypes.get('DOTS').dxf.description)\n",
                    TempPath("plot-style-handle-given-to-a-linetype-1.dxf").string()),
              "ACDBPLACEHOLDER True\nDOTS . . .\n");
    EXPECT_EQ(Ezdxf("print(d.layers.get('0').dxf.plotstyle_handle)\n",
                    TempPath("plot-styles-in-an-object-of-no-kind-1.dxf").string()),
              "0\n");
    EXPECT_EQ(Ezdxf("print(d.layouts.names())\n", TempPath("layout-named-otherwise-1.dxf").string()),
              "['Model', 'Layout1']\n");

    // What cannot be read as a whole is refused, with its line.
    struct Refused {
        std::string name, text, error;
    };
    const Refused refused[] = {
        {"section-in-unknown-section",
         header("") + "  0\nSECTION\n  2\nNOTES\n  1\nx\n  0\nSECTION\n  2\nENTITIES\n" + entities(kLine),
         "line 17: a section without ENDSEC"},
        {"table-of-empty-names",
         header("") + "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\n\n  0\n\n  0\nENDTAB\n  0\nENDSEC\n" +
             entities(kLine),
         "line 19: an object without a type"},
        {"application-group-not-closed",
         header("") + entities("  0\nLINE\n  8\n0\n102\n{MYAPP\n  1\nx\n" + std::string(kLine)),
         "line 19: group 102 \"{MYAPP\" is not closed"},
        {"application-group-holding-a-marker",
         header("") + entities("  0\nLINE\n  8\n0\n102\n{MYAPP\n  1\nx\n100\nAcDbEntity\n102\n}\n" +
                               std::string(kLine).substr(15)),
         "line 23: unexpected group 100 in {MYAPP"},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.name);
        const Result r =
            Qxcad({"--no-modules", Write(c.name + ".dxf", c.text), "-o", TempPath(c.name + "-1.dxf").string()});
        EXPECT_NE(r.status, 0) << r.out;
        EXPECT_NE(r.out.find(c.error), std::string::npos) << r.out;
    }
}

}  // namespace
