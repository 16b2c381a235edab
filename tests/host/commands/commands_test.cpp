// The host's commands run from session scripts and through acedCommand.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <sstream>

#include "acedcmd.h"
#include "dcl.h"
#include "editor/ucs.h"
#include "host/editor/editor_session.h"
#include "lisp/functions.h"

using edtest::Line;
using edtest::Session;
using edtest::Types;
using V = std::vector<std::wstring>;

namespace {

namespace fs = std::filesystem;

fs::path TempFile(const std::string& name) {
    fs::create_directories(QX_TEST_TMP);
    return fs::path(QX_TEST_TMP) / name;
}

std::string Shell(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    return out;
}

const qx::db::Object* Only(qx::db::Database& d, const std::wstring& type) {
    const qx::db::Object* found = nullptr;
    for (qx::db::Handle h : d.entities(d.model_space())) {
        const qx::db::Object* o = d.find(h);
        if (o && !o->erased && o->type == type) found = o;
    }
    return found;
}

qx::db::Point PointOf(const qx::db::Object* o, int code) { return o->get(code)->as_point(); }

// A user draws with every drawing command, erases one entity, takes the erase back and saves; an independent
// reader finds exactly what was drawn.
TEST(Commands, SessionDrawsErasesUndoesAndSaves) {
    const fs::path out = TempFile("session-draw.dxf");
    fs::remove(out);
    Session s(
        L"LINE\n0,0\n10,0\n@0,5\n\n"
        L"ARC\n0,0\n5,5\n10,0\n"
        L"CIRCLE\n5,5\n2\n"
        L"PLINE\n0,0\n10,10\nA\n20,0\n\n"
        L"3DFACE\n0,0,0\n1,0,0\n1,1,1\n0,1,1\n\n"
        L"ERASE\n5,7\n\n"  // the circle, picked on its top
        L"U\n"
        L"_.SAVE\n" +
        out.wstring() + L"\n");
    s.run();
    EXPECT_FALSE(qx::input_ended_inside_command());
    EXPECT_EQ(Types(s.db()), (V{L"LINE", L"LINE", L"ARC", L"CIRCLE", L"LWPOLYLINE", L"3DFACE"}));
    const std::string listed = Shell(
        "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); "
        "print(' '.join(e.dxftype() for e in d.modelspace())); "
        "print(len(d.audit().errors)); "
        "a=d.modelspace().query('ARC')[0]; print(round(a.dxf.radius,4), round(a.dxf.start_angle,2), "
        "round(a.dxf.end_angle,2)); p=d.modelspace().query('LWPOLYLINE')[0]; "
        "print([round(v[0],4) for v in p.get_points('b')])\" " +
        out.string());
    EXPECT_EQ(listed, "LINE LINE ARC CIRCLE LWPOLYLINE 3DFACE\n0\n5.0 0.0 180.0\n[0.0, -1.0, 0.0]\n");
}

// A command that draws inside its own undo group and takes the group back leaves the drawing as it was.
void DrawAndTakeBack() {
    acedCommand(RTSTR, L"_.UNDO", RTSTR, L"_G", 0);
    const ads_point a = {0, 0, 0}, b = {1, 1, 0}, c = {2, 0, 0};
    acedCommand(RTSTR, L"_.LINE", RTPOINT, a, RTPOINT, b, RTPOINT, c, RTSTR, L"", 0);
    acedCommand(RTSTR, L"_.CIRCLE", RTPOINT, a, RTREAL, 3.0, 0);
    acedCommand(RTSTR, L"_.UNDO", RTSTR, L"_E", RTSTR, L"_.U", 0);
}

TEST(Commands, UndoGroupTakenBackLeavesTheDrawing) {
    Session s(L"LINE\n5,5\n6,6\n\nQXUNDOTEST\n");
    acedRegCmds->addCommand(L"QXTEST_UNDO", L"QXUNDOTEST", L"QXUNDOTEST", 0, DrawAndTakeBack);
    s.run();
    acedRegCmds->removeGroup(L"QXTEST_UNDO");
    EXPECT_EQ(Types(s.db()), (V{L"LINE"}));
    std::size_t entities = 0;
    for (const auto& [h, o] : s.db().objects()) entities += o->type == L"LINE" || o->type == L"CIRCLE";
    EXPECT_EQ(entities, 1u);
}

TEST(Commands, UndoMarksBackAndCounts) {
    Session s(
        L"LINE\n0,0\n1,0\n\n_.UNDO\n_M\nLINE\n0,1\n1,1\n\nCIRCLE\n0,0\n1\nUNDO\n_B\n"
        L"LINE\n0,2\n1,2\n\nLINE\n0,3\n1,3\n\nUNDO\n2\n");
    s.run();
    EXPECT_EQ(Types(s.db()), (V{L"LINE"}));
}

// PAUSE takes the next input line; CMDECHO 0 keeps the command's prompts off the transcript.
TEST(Commands, AcedCommandPauseAndEcho) {
    Session s(L"5,5\n");
    const ads_point a = {0, 0, 0};
    EXPECT_EQ(acedCommand(RTSTR, L"_.LINE", RTPOINT, a, RTSTR, L"\\", RTSTR, L"", 0), RTNORM);
    const qx::db::Object* line = Only(s.db(), L"LINE");
    ASSERT_TRUE(line);
    EXPECT_EQ(PointOf(line, 11).x, 5);
    EXPECT_NE(s.transcript().find(L"Command: _.LINE"), std::wstring::npos);
    EXPECT_NE(s.transcript().find(L"Specify first point: "), std::wstring::npos);

    qx::clear_transcript();
    resbuf echo{};
    echo.restype = RTSHORT;
    echo.resval.rint = 0;
    acedSetVar(L"CMDECHO", &echo);
    EXPECT_EQ(acedCommand(RTSTR, L"_.CIRCLE", RTPOINT, a, RTREAL, 2.0, 0), RTNORM);
    EXPECT_EQ(s.transcript(), L"");
    EXPECT_EQ(acedCommand(RTSTR, L"_.NOSUCH", 0), RTERROR);
    echo.resval.rint = 1;
    acedSetVar(L"CMDECHO", &echo);
}

// A selection set passed to "Select objects" selects its members.
TEST(Commands, EraseASelectionSetPassedByAcedCommand) {
    Session s;
    Line(0, 0, 1, 0);
    Line(0, 1, 1, 1);
    ads_name ss;
    ASSERT_EQ(acedSSGet(L"X", nullptr, nullptr, nullptr, ss), RTNORM);
    EXPECT_EQ(acedCommand(RTSTR, L"_.ERASE", RTPICKS, ss, RTSTR, L"", 0), RTNORM);
    acedSSFree(ss);
    EXPECT_EQ(Types(s.db()), V{});
}

TEST(Commands, UnknownCommandKeepsTheSessionGoing) {
    Session s(L"FROB\nLINE\n0,0\n1,0\n\n");
    s.run();
    EXPECT_NE(s.transcript().find(L"Unknown command \"FROB\".\nCommand: "), std::wstring::npos);
    EXPECT_EQ(Types(s.db()), (V{L"LINE"}));
}

// A script that ends while a command still waits is told apart from one that ran to its end.
TEST(Commands, InputEndingInsideACommandIsNoted) {
    Session s(L"LINE\n0,0\n");
    s.run();
    EXPECT_TRUE(qx::input_ended_inside_command());
    EXPECT_EQ(qx::command_at_end_of_input(), L"LINE");
}

TEST(Commands, RectangleDonutAndPolylineKinds) {
    Session s(L"_rectang\n1,1\n4,3\n");
    s.run();
    const qx::db::Object* rect = Only(s.db(), L"LWPOLYLINE");
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->integer(70) & 1, 1);
    std::vector<qx::db::Point> corners;
    for (const auto& g : rect->data)
        if (g.code == 10) corners.push_back(g.as_point());
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_EQ(corners[0].x, 1);
    EXPECT_EQ(corners[2].y, 3);

    resbuf type{};
    type.restype = RTSHORT;
    type.resval.rint = 0;
    acedSetVar(L"PLINETYPE", &type);
    const ads_point c = {10, 10, 0};
    EXPECT_EQ(acedCommand(RTSTR, L"_.DONUT", RTREAL, 0.0, RTREAL, 2.0, RTPOINT, c, RTSTR, L"", 0), RTNORM);
    type.resval.rint = 2;
    acedSetVar(L"PLINETYPE", &type);
    const qx::db::Object* donut = Only(s.db(), L"POLYLINE");
    ASSERT_TRUE(donut);
    EXPECT_EQ(donut->integer(70) & 1, 1);
    EXPECT_EQ(donut->real(40), 1.0);
    ASSERT_EQ(donut->children.size(), 3u);  // two vertices and the SEQEND
    const qx::db::Object* v0 = s.db().find(donut->children[0]);
    EXPECT_EQ(v0->real(42), 1.0);
    EXPECT_EQ(PointOf(v0, 10).x, 9.5);
}

TEST(Commands, MoveChangeAndGroup) {
    Session s(
        L"LINE\n0,0\n1,0\n\n"
        L"MOVE\n_L\n\n2,0\n@1,1\n"
        L"_change\n_last\n\n_properties\n_layer\nWALLS\n\n"
        L"_.-GROUP\n_CREATE\n*\n\n_L\n\n");
    s.run();
    const qx::db::Object* line = Only(s.db(), L"LINE");
    ASSERT_TRUE(line);
    EXPECT_EQ(PointOf(line, 10).x, 1);
    EXPECT_EQ(PointOf(line, 11).y, 1);
    EXPECT_EQ(line->string(8), L"WALLS");
    EXPECT_TRUE(s.db().find_record(L"LAYER", L"WALLS"));
    const auto groups = s.db().dict_get(s.db().named_objects(), L"ACAD_GROUP");
    const auto entries = s.db().dict_entries(groups);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, L"*A1");
    const qx::db::Object* group = s.db().find(entries[0].second);
    EXPECT_EQ(group->get(340)->as_handle(), line->handle);
}

// CHANGE takes colours 0 (BYBLOCK) to 256 (BYLAYER) and asks again for any other.
TEST(Commands, ChangeRefusesAColourBeyond256) {
    Session s(L"LINE\n0,0\n1,0\n\n_change\n_last\n\n_properties\n_color\n300\n3\n\n");
    s.run();
    const qx::db::Object* line = Only(s.db(), L"LINE");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->integer(62), 3);
    EXPECT_NE(s.transcript().find(L"Requires an integer between 0 and 256."), std::wstring::npos);
}

// A point beyond the input bound is asked again with the reason: no entity holds a coordinate no drawing can use.
TEST(Commands, PointBeyondTheInputBoundIsRefused) {
    Session s(L"LINE\n1e308,0\n2,0\n@1e308,0\n@-1e308,1\n@0,1\n\n");
    s.run();
    EXPECT_NE(s.transcript().find(L"\nCoordinates must be between -1e10 and 1e10.\n"), std::wstring::npos)
        << s.transcript();
    const qx::db::Object* line = Only(s.db(), L"LINE");
    ASSERT_TRUE(line);
    EXPECT_EQ(PointOf(line, 10).x, 2);
    EXPECT_EQ(PointOf(line, 11).x, 2);
    EXPECT_EQ(PointOf(line, 11).y, 1);
    EXPECT_EQ(Types(s.db()), (V{L"LINE"}));
}

// A heavy polyline with more vertices than the drawing has handles left is not made at all, and the command says so.
TEST(Commands, PolylineWithoutHandlesForAllItsPartsIsNotMade) {
    Session s(L"PLINE\n0,0\n1,0\n2,0\n\n");
    resbuf type{};
    type.restype = RTSHORT;
    type.resval.rint = 0;
    acedSetVar(L"PLINETYPE", &type);
    s.db().set_next_handle(qx::db::kLastHandle - 2);  // three left: the POLYLINE, its 3 VERTEX and SEQEND need five
    const std::size_t count = s.db().objects().size();
    s.run();
    type.resval.rint = 2;
    acedSetVar(L"PLINETYPE", &type);
    EXPECT_EQ(s.db().objects().size(), count);
    EXPECT_NE(s.transcript().find(L"\nCannot make the entity.\nCommand: "), std::wstring::npos) << s.transcript();
}

// A saved drawing carries its extents and the current view, in the header and in the active viewport.
TEST(Commands, SavedDrawingKeepsExtentsAndView) {
    const fs::path out = TempFile("saved-view.dxf");
    fs::remove(out);
    Session s(L"LINE\n-2,1\n20,6\n\n._ZOOM\n_C\n3,4\n8\n_.SAVE\n" + out.wstring() + L"\n");
    s.run();
    const std::string listed = Shell(
        "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); h=d.header; "
        "print(tuple(h['\\$EXTMIN']), tuple(h['\\$EXTMAX']), tuple(h['\\$VIEWCTR']), h['\\$VIEWSIZE']); "
        "v=d.viewports.get('*Active')[0]; print(tuple(v.dxf.center), v.dxf.height); "
        "print(len(d.audit().errors))\" " +
        out.string());
    EXPECT_EQ(listed, "(-2.0, 1.0, 0.0) (20.0, 6.0, 0.0) (3.0, 4.0) 8.0\n(3.0, 4.0, 0.0) 8.0\n0\n");
}

TEST(Commands, ViewsAndZoom) {
    Session s(
        L"._ZOOM\n_WINDOW\n0,0\n12,6\n"
        L"._VIEW\n_SAVE\nPLAN1\n"
        L"._ZOOM\n0.5X\n"
        L"._VIEW\n_RESTORE\nPLAN1\n"
        L"._ZOOM\n_P\n"
        L"._VIEW\n_DELETE\nPLAN1\n");
    s.run();
    resbuf rb{};
    acedGetVar(L"VIEWSIZE", &rb);
    EXPECT_NEAR(rb.resval.rreal, 14.4, 1e-9);  // back before the restore: the 0.5X view
    EXPECT_FALSE(s.db().find_record(L"VIEW", L"PLAN1"));
    acedGetVar(L"VIEWCTR", &rb);
    EXPECT_NEAR(rb.resval.rpoint[0], 6, 1e-9);
}

TEST(Commands, ZoomExtentsAndCentre) {
    Session s(L"LINE\n0,0\n20,6\n\n._ZOOM\n_E\n._ZOOM\n_C\n1,2\n4\n._ZOOM\n_C\n3,3\n2X\n");
    s.run();
    resbuf rb{};
    acedGetVar(L"VIEWSIZE", &rb);
    EXPECT_NEAR(rb.resval.rreal, 2, 1e-9);  // half of the centred view's 4
    acedGetVar(L"VIEWCTR", &rb);
    EXPECT_NEAR(rb.resval.rpoint[0], 3, 1e-9);
    qx::clear_input();
    qx::queue_script_text(L"._ZOOM\n_P\n._ZOOM\n_P\n");
    s.run();
    acedGetVar(L"VIEWSIZE", &rb);
    EXPECT_NEAR(rb.resval.rreal, 12.6, 1e-9);  // the extents: 20 wide over an aspect of 1000 / 600, 2.5% margins
    acedGetVar(L"VIEWCTR", &rb);
    EXPECT_NEAR(rb.resval.rpoint[0], 10, 1e-9);
    EXPECT_NEAR(rb.resval.rpoint[1], 3, 1e-9);
}

TEST(Commands, NamedUcsRestoreWorldPrevious) {
    Session s(L"_UCS\n0,0,3\n\n_UCS\n_S\nFLOOR1\n_UCS\n_W\n_UCS\n_R\nFLOOR1\n_UCS\n_P\n_UCS\n_R\nNONE\n");
    s.run();
    EXPECT_EQ(qx::current_ucs().origin[2], 0);  // previous of FLOOR1 is the world
    EXPECT_TRUE(s.db().find_record(L"UCS", L"FLOOR1"));
    EXPECT_NE(s.transcript().find(L"Cannot find UCS NONE."), std::wstring::npos);
    qx::restore_previous_ucs();
    EXPECT_EQ(qx::current_ucs().origin[2], 3);
    qx::set_world_ucs();
}

TEST(Commands, LinetypeLoadsFromALinFile) {
    const fs::path lin = TempFile("test.lin");
    std::ofstream(lin) << ";; linetypes\n*DASHED2,Dashed __ __\nA,.5,-.25\n*OTHER,x\nA,1,-1\n";
    Session s(L"._LINETYPE\n_LOAD\nDASHED2\n" + lin.wstring() +
              L"\n\n"
              L"._LINETYPE\n_LOAD\nDASHED2\n" +
              lin.wstring() +
              L"\nY\n\n"
              L"._LINETYPE\n_LOAD\nMISSING\n" +
              lin.wstring() + L"\n\n");
    s.run();
    const qx::db::Object* lt = s.db().find(s.db().find_record(L"LTYPE", L"DASHED2"));
    ASSERT_TRUE(lt);
    EXPECT_EQ(lt->integer(73), 2);
    EXPECT_DOUBLE_EQ(lt->real(40), 0.75);
    EXPECT_NE(s.transcript().find(L"Linetype MISSING not found"), std::wstring::npos);
}

// A ".DWG" name inserts the ".dxf" drawing of the same base name, as a block named after the file.
TEST(Commands, InsertFromADrawingFile) {
    const fs::path part = TempFile("PART.dxf");
    {
        Session source(L"LINE\n0,0\n2,0\n\nCIRCLE\n1,1\n0.5\n_.SAVE\n" + part.wstring() + L"\n");
        source.run();
    }
    Session s;
    const ads_point at = {10, 0, 0};
    std::wstring name = (fs::path(QX_TEST_TMP) / "part.DWG").wstring();
    EXPECT_EQ(
        acedCommand(RTSTR, L"_-INSERT", RTSTR, name.c_str(), RTPOINT, at, RTREAL, 1.0, RTREAL, 1.0, RTREAL, 1.0, 0),
        RTNORM);
    const qx::db::Object* insert = Only(s.db(), L"INSERT");
    ASSERT_TRUE(insert);
    EXPECT_EQ(insert->string(2), L"part");
    EXPECT_NEAR(insert->real(50), 1.0, 1e-9);  // the third number answers the rotation, in degrees
    const auto block = s.db().find_block(L"part");
    ASSERT_TRUE(block);
    EXPECT_EQ(s.db().entities(block).size(), 2u);
    // A backslash path in other case finds the same file; the block is there already and is used again.
    std::wstring windows = (fs::path(QX_TEST_TMP) / "PART.dwg").wstring();
    std::replace(windows.begin(), windows.end(), L'/', L'\\');
    EXPECT_EQ(acedCommand(RTSTR, L"_-INSERT", RTSTR, windows.c_str(), RTSTR, L"_scale", RTREAL, 2.0, RTSTR, L"_rotate",
                          RTREAL, 0.0, RTPOINT, at, 0),
              RTNORM);
    EXPECT_EQ(s.db().entities(block).size(), 2u);
    EXPECT_EQ(acedCommand(RTSTR, L"_-INSERT", RTSTR, L"nowhere.dwg", 0), RTERROR);
}

TEST(Commands, LispAtTheCommandLine) {
    Session s(L"(setq a 12)\n!a\n(getvar \"CMDECHO\")\n(qxcount (ssget \"X\") \"a\")\n(list 1 \"x\" 2.5)\n(nosuch)\n");
    Line(0, 0, 1, 1);
    qx::define_host_function(L"qxcount", [] {
        int n = 0;
        for (const resbuf* rb = acedGetArgs(); rb; rb = rb->rbnext) n += rb->restype == RTPICKS || rb->restype == RTSTR;
        return acedRetInt(n), static_cast<int>(qx::kFunctionResult);
    });
    s.run();
    EXPECT_NE(s.transcript().find(L"(setq a 12)\n12"), std::wstring::npos);
    EXPECT_NE(s.transcript().find(L"(getvar \"CMDECHO\")\n1"), std::wstring::npos);
    EXPECT_NE(s.transcript().find(L"(qxcount (ssget \"X\") \"a\")\n2"), std::wstring::npos);
    EXPECT_NE(s.transcript().find(L"(1 \"x\" 2.5)"), std::wstring::npos);
    EXPECT_NE(s.transcript().find(L"; error: no function definition: NOSUCH"), std::wstring::npos);
}

// A quoted a-list set at the command line reaches the symbol store with its dotted pairs ended by RTDOTE.
TEST(Commands, DottedPairsFromTheCommandLine) {
    Session s(L"(setq qxset '((\"A\" . 1) (\"B\" . 2.5)))\n");
    s.run();
    resbuf* rb = nullptr;
    ASSERT_EQ(acedGetSym(L"qxset", &rb), RTNORM);
    std::vector<int> types;
    for (const resbuf* r = rb; r; r = r->rbnext) types.push_back(r->restype);
    acutRelRb(rb);
    EXPECT_EQ(types, (std::vector<int>{RTLB, RTLB, RTSTR, RTSHORT, RTDOTE, RTLB, RTSTR, RTREAL, RTDOTE, RTLE}));
    EXPECT_NE(s.transcript().find(L"((\"A\" . 1) (\"B\" . 2.5))"), std::wstring::npos);
}

}  // namespace

namespace {

int g_refused = 0;

void CommandFromDialog(ads_callback_packet* cpkt) {
    const ads_point a = {0, 0, 0}, b = {1, 1, 0};
    g_refused = acedCommand(RTSTR, L"_.LINE", RTPOINT, a, RTPOINT, b, RTSTR, L"", 0);
    ads_done_dialog(cpkt->dialog, DLGOK);
}

// While a dialog runs, a command is refused and draws nothing; the dialog reads its events from the same queue.
TEST(Commands, RefusedWhileADialogRuns) {
    Session s(L"click plain\n");
    int dcl = -1;
    const std::wstring file = (fs::path(QX_SOURCE_DIR) / "tests/fixtures/dcl/sample.dcl").wstring();
    ASSERT_EQ(ads_load_dialog(file.c_str(), &dcl), RTNORM);
    ads_hdlg h = nullptr;
    ASSERT_EQ(ads_new_dialog(L"outer", dcl, nullptr, &h), RTNORM);
    ads_action_tile(h, L"plain", CommandFromDialog);
    int status = -1;
    ASSERT_EQ(ads_start_dialog(h, &status), RTNORM);
    ads_unload_dialog(dcl);
    EXPECT_EQ(status, DLGOK);
    EXPECT_EQ(g_refused, RTREJ);
    EXPECT_EQ(Types(s.db()), V{});
}

}  // namespace

namespace {

void EndDialog(ads_callback_packet* cpkt) { ads_done_dialog(cpkt->dialog, DLGOK); }

void Help(ads_callback_packet*) { acedHelp(L"/help/Quavex.hlp", L"1205", 1); }

// Runs the sample's dialog "outer" on events typed at the terminal: "plain" ends it with OK, "help" asks for help.
// Answers the dialog's status.
int RunOuterAtTheTerminal(const char* events) {
    std::istringstream typed(events);
    std::streambuf* before = std::cin.rdbuf(typed.rdbuf());
    qx::set_terminal_input(true);
    int dcl = -1;
    const std::wstring file = (fs::path(QX_SOURCE_DIR) / "tests/fixtures/dcl/sample.dcl").wstring();
    int status = -1;
    ads_hdlg h = nullptr;
    if (ads_load_dialog(file.c_str(), &dcl) == RTNORM && ads_new_dialog(L"outer", dcl, nullptr, &h) == RTNORM) {
        ads_action_tile(h, L"plain", EndDialog);
        ads_action_tile(h, L"help", Help);
        if (ads_start_dialog(h, &status) != RTNORM) status = -1;
    }
    ads_unload_dialog(dcl);
    std::cin.rdbuf(before);
    return status;
}

// At the terminal the running dialog is shown before each event the user types.
TEST(Commands, TerminalShowsTheRunningDialog) {
    Session s;
    EXPECT_EQ(RunOuterAtTheTerminal("click plain\n"), DLGOK);
    EXPECT_NE(s.transcript().find(L"\nDialog outer: "), std::wstring::npos) << s.transcript();
    EXPECT_NE(s.transcript().find(L"plain"), std::wstring::npos);
}

// At the terminal what an event brings to say shows below the dialog drawn again, just above the next prompt: an event
// the dialog cannot take, and a help request (which topic of which file, and that no help file is installed).
TEST(Commands, TerminalShowsWhatAnEventSaidBelowTheDialogDrawnAgain) {
    Session s;
    EXPECT_EQ(RunOuterAtTheTerminal("click nosuch\nclick help\nclick plain\n"), DLGOK);
    const std::wstring& t = s.transcript();
    const std::wstring prompt = L"\nDialog outer: \n";  // the prompt, then the next output
    for (const std::wstring note : {L"\nDialog input: dialog \"outer\" has no tile \"nosuch\"\n",
                                    L"\nHelp on topic \"1205\" of /help/Quavex.hlp was asked for; no help file is "
                                    L"installed.\nDialog outer: "}) {
        const size_t at = t.find(note);
        ASSERT_NE(at, std::wstring::npos) << t;
        const size_t asked = t.rfind(prompt, at);
        ASSERT_NE(asked, std::wstring::npos) << t;
        EXPECT_NE(t.substr(asked, at - asked).find(L"[plain]"), std::wstring::npos) << "drawn again before: " << t;
        EXPECT_EQ(t.find(L"[plain]", at), t.find(L"[plain]", t.find(prompt, at))) << "nothing drawn after: " << t;
    }
}

}  // namespace
