// The settings a drawing carries (its arc division, its default sets) stay its own whatever a later session does with
// it before saving.
#include <gtest/gtest.h>

#include "product_session.h"

namespace {

using producttest::Quote;
using producttest::Session;

// The arc division's segment count and the wall set's outer thickness as a saved drawing holds them.
std::string SavedSettings(const std::string& drawing) {
    return qxrun::Shell(
               "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); "
               "t=list(d.rootdict['QXHK_PARAMS']['QXHK_DEF_GLPR13'].tags); "
               "x=list(d.blocks['QXHK_DEF_TK13'])[0].get_xdata('QX_DEFAULTS'); "
               "f=lambda tags,name: [b.value for a,b in zip(tags,tags[1:]) if a.value==name][0]; "
               "print(f(t,'QX_APROX_NR_SEG'), f(x,'QXD1'))\" " +
               Quote(drawing))
        .out;
}

// A drawing saved with arcs in 8 pieces and outer walls 0.45 thick, opened again: a session that only draws a host
// LINE, and one that lets the module read the drawing's settings first, save them as they were.
TEST(DrawingSettings, OpenedAndSavedTheyStayTheDrawings) {
    const std::string first = qxrun::TempPath("settings-first.dxf").string();
    const qxrun::Result made =
        Session("settings-first", "(setq QX_APROX_NR_SEG 8)\n(qx058_init)\n(setq QXD1 0.45)\n", "-o " + Quote(first));
    ASSERT_EQ(made.status, 0) << made.out;
    ASSERT_EQ(SavedSettings(first), "8 0.45\n");
    for (const char* before : {"", "(qx058_init)\n"}) {
        SCOPED_TRACE(before);
        const std::string again = qxrun::TempPath("settings-again.dxf").string();
        const qxrun::Result r =
            Session("settings-again", std::string(before) + "LINE\n0,0\n1,0\n\n", Quote(first) + " -o " + Quote(again));
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(SavedSettings(again), "8 0.45\n");
    }
}

}  // namespace
