// A session as the host runs it: the exit status tells errors in the scripts, work is never lost without a word, saving
// over another file asks and keeps a backup, a new drawing starts without complaints, and the program explains itself.
#include <gtest/gtest.h>

#include "common/qxcad_run.h"

namespace {

using namespace qxrun;

bool Has(const Result& r, const std::string& text) { return r.out.find(text) != std::string::npos; }

TEST(Session, ScriptErrorsSetTheExitStatusAndTheSessionGoesOn) {
    const std::string out = TempPath("errors.dxf").string();
    Result r =
        Qxcad({"--no-modules", "-s", Write("errors.scr", "LINE\n0,0\n1,0\n\nFROB\nCIRCLE\n0,0\n1\n"), "-o", out});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r, "errors.scr line 5: Unknown command \"FROB\".")) << r.out;
    EXPECT_EQ(Entities(out), "LINE CIRCLE\n") << "the rest of the script ran and the drawing was saved";

    r = Qxcad({"--no-modules", "-s", Write("refused.scr", "CIRCLE\n0,0\nwide\n1\n"), "-o", out});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r, "refused.scr line 3: Requires numeric distance or two points.")) << r.out;

    r = Qxcad({"--no-modules", "-s", Write("fine.scr", "CIRCLE\n0,0\n1\n"), "-o", out});
    EXPECT_EQ(r.status, 0) << r.out;
}

// A script that fails part-way keeps its work: the command left waiting, or the one whose dialog took an event it
// cannot take (the script is not read further), is cancelled, and the drawing and the picture are still written;
// the exit status and the message tell where it failed.
TEST(Session, ScriptFailingPartWayStillSavesItsWork) {
    const std::string out = TempPath("part-way.dxf").string();
    const std::string png = TempPath("part-way.png").string();
    struct Case {
        std::vector<std::string> modules;
        std::string rest;
        std::string error;
    };
    const Case cases[] = {
        {{"--no-modules"}, "CIRCLE\n0,0\n", "part-way.scr line 6: the input ended inside the command CIRCLE"},
        {{},
         "qx050-00x\nclick nosuchtile\nCIRCLE\n0,0\n1\n",
         "part-way.scr line 6: Dialog input: dialog \"wall_3D_dlg\" has no tile \"nosuchtile\""},
    };
    for (const Case& c : cases) {
        fs::remove(out);
        fs::remove(png);
        std::vector<std::string> args = c.modules;
        args.insert(args.end(), {"-s", Write("part-way.scr", "LINE\n0,0\n1,0\n\n" + c.rest), "-o", out, "--png", png});
        const Result r = Qxcad(args);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(Has(r, c.error)) << r.out;
        EXPECT_EQ(Geometry(out), "LINE 0,0 1,0\n") << c.rest;
        EXPECT_EQ(Read(png).rfind("\x89PNG", 0), 0u) << c.rest;
    }
}

// A refused answer is said on a line of its own, then the prompt line shows again, also one the caller printed before
// asking; each refusal fails the script, a line that is no selection at "Select objects: " too.
TEST(Session, RefusedAnswersStandOnTheirOwnLineAndFailTheScript) {
    const std::string out = TempPath("refusals.dxf").string();
    Result r = Qxcad({"--no-modules", "-s",
                      Write("prompts.scr",
                            "(getint \"Count: \")\nx\n3\n"
                            "(progn (princ \"\\nSide [A/B]: \") (initget \"A B\") (getkword))\nC\nA\n")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r, "Count: x\nRequires an integer value.\nCount: 3\n")) << r.out;
    EXPECT_TRUE(Has(r, "Side [A/B]: C\nInvalid option keyword.\nSide [A/B]: A\n")) << r.out;

    r = Qxcad({"--no-modules", "-s", Write("selection.scr", "LINE\n0,0\n1,0\n\nERASE\nxyz\nL\n\n"), "-o", out});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r, "selection.scr line 6: *Invalid selection*")) << r.out;
    EXPECT_TRUE(Has(r,
                    "Select objects: xyz\n*Invalid selection*\nExpects a point or Window/Last/Crossing/ALL/Previous\n"
                    "Select objects: L\n1 found"))
        << r.out;
    EXPECT_EQ(Entities(out), "\n") << "the selection went on and the line was erased";
}

TEST(Session, ChangesDroppedAtTheEndAreReported) {
    const std::string script = Write("unsaved.scr", "LINE\n0,0\n1,0\n\n");
    Result r = Qxcad({"--no-modules", "-s", script});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(Has(r, "qxcad: the changes to the new drawing were not saved")) << r.out;

    const std::string saved = TempPath("saved-in-session.dxf").string();
    r = Qxcad({"--no-modules", "-s", script, "-s", Write("save.scr", "SAVE\n" + saved + "\n")});
    EXPECT_FALSE(Has(r, "were not saved")) << r.out;
    r = Qxcad({"--no-modules", saved, "-s", Write("view.scr", "ZOOM\nE\n")});
    EXPECT_FALSE(Has(r, "were not saved")) << "looking changes nothing: " << r.out;
    r = Qxcad({"--no-modules", "-s", script, "-s", Write("quit.scr", "QUIT\nNo\nLINE\n")});
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(Has(r, "were not saved")) << "the user chose to drop them: " << r.out;
}

// QUIT's "Save changes?" answered Yes ends the session only once the drawing is saved: No at replacing a drawing of
// the name (Drawing1.dxf, Enter at the name), like Escape there, goes back to "Command: " with the work kept.
TEST(Session, QuitGoesOnWhenTheSaveItWasToldToMakeIsNotMade) {
    const fs::path folder = TempPath("quit-folder");
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string older = (folder / "Drawing1.dxf").string();
    ASSERT_EQ(Qxcad({"--no-modules", "-o", older}, "CIRCLE\n0,0\n1\n").status, 0);
    const std::string drawing = Read(older);
    const std::string script =
        Write("quit-no.scr", "LINE\n0,0\n1,0\n\nQUIT\nY\n\nN\nQUIT\nY\n<esc>\nQUIT\nY\nplan.dxf\n");
    const Result r = Shell("cd " + Quote(folder.string()) + " && " +
                           Command({"--no-modules", "-s", script}, "", std::string(QX_OUT_DIR) + "/qxcad"));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r, "Do you want to replace it? [Yes/No] <No>: N\nCommand: QUIT\n")) << r.out;
    EXPECT_TRUE(Has(r, "Save drawing as <Drawing1.dxf>: <esc>\n*Cancel*\nCommand: QUIT\n")) << r.out;
    EXPECT_FALSE(Has(r, "were not saved")) << r.out;
    EXPECT_EQ(Read(older), drawing);
    EXPECT_EQ(Geometry((folder / "plan.dxf").string()), "LINE 0,0 1,0\n");
}

// SAVE over another drawing asks first, and a file a save replaces is kept as its .bak; Escape at either prompt saves
// nothing.
TEST(Session, SavingOverAnotherFileAsksAndKeepsABackup) {
    const fs::path other = TempPath("other.dxf");
    fs::path backup = other;
    backup.replace_extension(".bak");
    fs::remove(backup);
    ASSERT_EQ(Qxcad({"--no-modules", "-o", other.string()}, "CIRCLE\n0,0\n1\n").status, 0);

    const std::string name = other.string();
    const Result r = Qxcad({"--no-modules", "-s",
                            Write("replace.scr",
                                  "LINE\n0,0\n1,0\n\n"
                                  "SAVE\n<esc>\n"
                                  "SAVE\n" +
                                      name +
                                      "\n<esc>\n"
                                      "SAVE\n" +
                                      name + "\nN\n")});
    EXPECT_TRUE(Has(r, "A drawing with this name already exists.\nDo you want to replace it? [Yes/No] <No>: N"))
        << r.out;
    EXPECT_EQ(Entities(name), "CIRCLE\n");
    EXPECT_FALSE(fs::exists(backup));

    EXPECT_EQ(Qxcad({"--no-modules", "-s",
                     Write("replace2.scr", "LINE\n0,0\n1,0\n\nSAVE\n" + name + "\nY\nARC\n0,0\n1,1\n2,0\nQSAVE\n")})
                  .status,
              0);
    EXPECT_EQ(Entities(name), "LINE ARC\n");
    EXPECT_EQ(Entities(backup.string()), "LINE\n") << "QSAVE kept what SAVE wrote";
}

// Messages name where the input came from: piped input is standard input, not a terminal; a file that cannot be
// opened is named with the reason. (A file its owner may not read cannot be tried here: the tests run as root.)
TEST(Session, MessagesNameTheInputAndWhyAFileDoesNotOpen) {
    Result r = Qxcad({"--no-modules"}, "LINE\n0,0\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r, "qxcad: standard input: the input ended inside the command LINE")) << r.out;

    const std::string missing = TempPath("no-such-drawing.dxf").string();
    const std::string folder = TempPath("a-folder.dxf").string();
    fs::create_directories(folder);
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{missing}, "qxcad: cannot open " + missing + ": No such file or directory"},
        {{folder}, "qxcad: cannot open " + folder + ": Is a directory"},
        {{"-s", missing}, "qxcad: cannot open script " + missing + ": No such file or directory"},
        {{"-s", folder}, "qxcad: cannot open script " + folder + ": Is a directory"},
    };
    for (const auto& [args, message] : cases) {
        std::vector<std::string> all = {"--no-modules"};
        all.insert(all.end(), args.begin(), args.end());
        r = Qxcad(all);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(Has(r, message)) << r.out;
    }
}

// The product's prompts start lines of their own after a message, an answer or a LISP call, and end with ": ": the
// sketch's selection prompt after its refusal, the foundation run's points one line after another, the section's
// placing after the snap note and after the base point, the level mark's pick prompt without a stray ": " line, the
// face pick after the walls left out, and the toolbox's prompts after their call.
TEST(Session, ProductPromptsStartTheirOwnLines) {
    const std::string strip = "qx059x\nselect basement_type_popup 1\nclick accept\nclick accept\n0,0\n10,0\n<esc>\n";
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"CIRCLE\n0,0\n1\nqx058x\nclick accept\nALL\n\n\n",
         {"-\nSelect the lines, arcs and polylines of the sketch\nSelect objects: ALL",
          "Nothing usable was selected.\nSelect the lines, arcs and polylines of the sketch\nSelect objects: \n"}},
        {strip + "qx0590x\n5,-0.3\n20,5\nqx0590x\n20,5.3\n20,5\n30,5\n90\n",
         {"Start point or [Join/Finish] <Settings>: 0,0\nNext point or [Arc/Join/Undo/Finish] <Settings>: 10,0\nNext",
          "Object snap is set to Nearest for the placing.\nPlace the section: 20,5\n",
          "Base point of the cross-section: 20,5\nPlace the section: 30,5\n"}},
        {"qx050-00x\nclick accept\n0,0\n6,0\nFinish\nqx050-01x\nclick accept\n0,4\n6,4\nFinish\n"
         "qx057x\nclick library_button\nclick image3\nclick accept\nclick accept\nALL\n\n3,-0.15\n"
         "(qx0571)\n<esc>\n(qx0576)\n<esc>\n",
         {"Select objects: \n1 walls were left out: thickness 0.150, the composition needs > 0.200.\n"
          "Pick the wall edge: 3,-0.15\n",
          "(qx0571)\nSelect the strata to remove\nSelect objects: ", "(qx0576)\nPick the first stratum: <esc>"}},
        {"(setq QXMER 100)\nqx059x\nclick accept\n0,0\n10,0\n<esc>\nqx0591x\n5,0.3\n5,3\nFinish\n",
         {"[Finish] <Settings>: 5,0.3\nPlace the level mark: 5,3\n", "[Finish] <Settings>: Finish\n"}},
    };
    for (const auto& [script, shown] : cases) {
        const Result r = Qxcad({"-s", Write("prompts.scr", script)});
        for (const std::string& text : shown) EXPECT_TRUE(Has(r, text)) << text << "\n" << r.out;
    }
}

// A second free foundation section in one session zooms as the first does, without a word from the host about the
// zoom module it loads.
TEST(Session, SecondFreeSectionLoadsTheZoomSilently) {
    std::string script;
    for (const char* x : {"5", "15"})
        script += std::string("qx059x\nselect basement_type_popup 4\n") + x + ",5\n" + x + ".9,5\n" + x + ".5,7\n" + x +
                  ".1,7\n\nclick accept\n0," + x + "\n10," + x + "\nFinish\n";
    const Result r = Qxcad({"-s", Write("free-sections.scr", script)});
    EXPECT_EQ(r.status, 0) << r.out;
    const std::size_t first = r.out.find("Direction of the section: ");
    EXPECT_NE(r.out.rfind("Direction of the section: "), first) << r.out;
    EXPECT_FALSE(Has(r, "already loaded")) << r.out;
}

TEST(Session, NewDrawingLoadsSilently) {
    const Result r = Qxcad({"-s", Write("product.scr", "qx050-00\n")});
    EXPECT_FALSE(Has(r, "Unable to init defaults")) << r.out;
    EXPECT_FALSE(Has(r, "Unable find symbol")) << r.out;
    EXPECT_FALSE(Has(r, "qxcad.lsp")) << r.out;
}

// --png draws the view as the session leaves it.
TEST(Session, PngOption) {
    const fs::path png = TempPath("view.png");
    const Result r =
        Qxcad({"--no-modules", "-s", Write("png.scr", "CIRCLE\n0,0\n3\nZOOM\nE\n"), "--png", png.string()});
    EXPECT_EQ(r.status, 0) << r.out;
    std::ifstream in(png, std::ios::binary);
    std::string header(8, '\0');
    ASSERT_TRUE(in.read(header.data(), 8));
    EXPECT_EQ(header, "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(Qxcad({"--no-modules", "--png", "/no/such/folder/view.png"}).status, 1);
}

// Point lines at a drag prompt are clicks: the walls of a dragged run come out the same whether the script is given
// with -s or typed into standard input, two segments with a corner, no diagonal.
TEST(Session, DraggedPointsFromAFileAndFromStandardInputDrawAlike) {
    const std::string script = "(setq QXE5 0)\nqx050-00x\nclick mode_dragg\nclick accept\n0,0\n4,0\n4,3\nFinish\n";
    const std::string by_file = TempPath("drag-file.dxf").string(), by_input = TempPath("drag-input.dxf").string();
    ASSERT_EQ(Qxcad({"-s", Write("drag.scr", script), "-o", by_file}).status, 0);
    ASSERT_EQ(Qxcad({"-o", by_input}, script).status, 0);
    const Result same =
        Shell("/usr/bin/python3 " + Quote(std::string(QX_SOURCE_DIR) + "/tests/scenarios/product/compare_drawings.py") +
              " " + Quote(by_input) + " " + Quote(by_file) + " 0 0 0");
    EXPECT_EQ(same.out.rfind("same ", 0), 0u) << same.out;
    // The run has its corner: no wall runs from (0,0) towards (4,3), while walls were drawn.
    const Result plan = Shell(
        "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); "
        "ls=[(l.dxf.end-l.dxf.start) for l in d.modelspace().query('LINE')]; "
        "print(len(ls), sum(1 for v in ls if abs(v.x*3-v.y*4)<1e-6 and v.magnitude>1))\" " +
        Quote(by_file));
    EXPECT_NE(plan.out.find(" 0\n"), std::string::npos) << plan.out;
    EXPECT_NE(plan.out.rfind("0 ", 0), 0u) << "walls were drawn: " << plan.out;
}

TEST(Session, HelpAndVersion) {
    Result r = Qxcad({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* text : {"-s script.scr", "-o out.dxf", "--png out.png", "--no-modules", "--load module", "<esc>",
                             "Enter there runs the last command again", "QUIT"})
        EXPECT_TRUE(Has(r, text)) << text;
    // --no-modules names every module it leaves out.
    const size_t at = r.out.find("--no-modules ");
    const std::string no_modules = r.out.substr(at, r.out.find('\n', at) - at);
    for (const char* module : {"qxmsgdict", "qclayers", "Qx058", "ZuQxModule", "qxadssa", "QXRWIN.ARX"})
        EXPECT_NE(no_modules.find(module), std::string::npos) << no_modules;
    r = Qxcad({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("qxcad ", 0), 0u) << r.out;
    EXPECT_EQ(Qxcad({"--frobnicate"}).status, 2);
}

}  // namespace
