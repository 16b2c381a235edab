// A hole in a drawing saved and opened again: qxcad places it in one session and deletes it in the next; the wall's
// line and face come back whole, and the saved drawings read clean.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "common/qxcad_run.h"
#include "saved_walls.h"

namespace {

using namespace qxrun;

TEST(HoleSaved, DeletedAfterTheDrawingWasOpenedAgain) {
    const std::string first = TempPath("hole-placed.dxf").string(), second = TempPath("hole-deleted.dxf").string();
    const std::string place =
        Write("hole-place.scr",
              "(setq QXA1 0.0 QXD1 0.3 QXD1N 0.15 QXH1 2.8 QXB1 0.0 QXE1 0 QXE3 1 QXZT 0 QXZV 0 QXHP 0 QXSP 0 QXE5 1 "
              "QX_050_5 1 QX_050_6 1 QX_050_7 0 QX_SOLID_COLOR 8 QX_SOLID 0 QXZO \"3\")\n"
              "qx050-00x\nclick accept\n0,0\n5,0\nFinish\n"
              "qx254x\n1.25,0.15\nset depth_hole_edit 0.3\nclick accept\n2,2\n0\n");
    const Result placed = Qxcad({"-s", place, "-o", first});
    ASSERT_EQ(placed.status, 0) << placed.out;
    const std::string remove = Write("hole-delete.scr", "qx254x\n1.25,0\nclick delete_hole_button\n");
    const Result deleted = Qxcad({first, "-s", remove, "-o", second});
    ASSERT_EQ(deleted.status, 0) << deleted.out;
    EXPECT_EQ(deleted.out.find("Failed"), std::string::npos) << deleted.out;
    // The wall's left plan line and face are one each, the face of the whole wall; nothing of the hole is left.
    const Result check = Shell(
        "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); a=d.audit(); m=d.modelspace(); "
        "code=lambda e: [v for t,v in e.get_xdata('QX_WW')][0] if e.has_xdata('QX_WW') else ''; "
        "ll=[e for e in m if code(e)=='LL1']; lp=[e for e in m if code(e)=='LP1']; "
        "print(len(a.errors), len(ll), len(lp), round(lp[0].dxf.vtx1.x-lp[0].dxf.vtx0.x, 4), "
        "len([e for e in m if e.dxftype()=='TEXT']))\" " +
        Quote(second));
    EXPECT_EQ(check.out, "0 1 1 5.0 0\n") << check.out;
}

// The saved drawing's entities without their handles and part names, each entity's xdata in a fixed order, the
// description text and its leaders (placed anew by each run) left out.
std::string WallsAndHoles(const std::string& file) {
    std::istringstream lines(savedwalls::Measure("entities", file));
    std::vector<std::string> out;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line.substr(line.find(' ') + 1));
        std::vector<std::string> points, xdata;
        for (std::string w; words >> w;) {
            if (w[0] == '$') w = "$part" + w.substr(w.find(':'));
            if (w.starts_with("QX_PAR:")) w = "QX_PAR";
            (w.find(':') != std::string::npos || w == "QX_PAR" ? xdata : points).push_back(w);
        }
        if (points.size() > 1 && points[1].ends_with("2W")) continue;
        std::sort(xdata.begin(), xdata.end());
        std::string entity;
        for (const auto& w : points) entity += w + " ";
        for (const auto& w : xdata) entity += w + " ";
        out.push_back(entity);
    }
    std::sort(out.begin(), out.end());
    std::string all;
    for (const auto& e : out) all += e + "\n";
    return all;
}

// A hole through the wall, placed in one session, is picked on either face in the next one and confirmed unchanged:
// the drawing stays as it was, its layers those the session that placed it gave, and the dialog shows the offset the
// hole was placed at.
TEST(HoleSaved, ConfirmedUnchangedAfterTheDrawingWasOpenedAgain) {
    const auto placed = savedwalls::InQxcad(
        "hole-at-2", savedwalls::Wall("0,0", "10,0") +
                         "qx254x\n2,0.15\nset qxf6 2.0\nset depth_hole_edit 0.3\nclick accept\n2,2\n0\n");
    for (const char* pick : {"2.6,-0.15", "2.6,0.15"}) {
        const auto confirmed = savedwalls::InQxcad(
            "hole-confirmed", std::string("qx254x\n") + pick + "\nclick accept\n2,2\n0\n", placed.file);
        EXPECT_EQ(WallsAndHoles(confirmed.file), WallsAndHoles(placed.file)) << pick;
        const auto shown = savedwalls::Typed(placed.file, std::string("qx254x\n") + pick + "\ncancel\n");
        EXPECT_NE(shown.find("[qxf6] = \"2.000\""), std::string::npos) << pick << "\n" << shown;
    }
}

}  // namespace
