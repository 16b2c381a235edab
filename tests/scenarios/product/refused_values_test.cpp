// Values a dialog refuses, typed by a script or at the terminal: the script fails at the line that typed the value,
// with the dialog's reason, and its command draws nothing with the old value; at the terminal the dialog stays open
// with the message and takes the mended value. A text that is not a number, a number out of range and one not above
// zero each have their own reason. An answer the product's own prompts refuse fails a script the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/qxcad_run.h"

namespace {

using namespace qxrun;

// Walls 0.3 thick, centred, 2.8 high, without faces on top and bottom.
const std::string kWallSettings =
    "(setq QXA1 0.0 QXD1 0.3 QXD1N 0.15 QXH1 2.8 QXB1 0.0 QXE1 0 QXE3 1 QXZT 0 QXZV 0 QXHP 0 QXSP 0 QXE5 1 "
    "QX_050_5 1 QX_050_6 1 QX_050_7 0 QX_SOLID_COLOR 8 QX_SOLID 0 QXZO \"3\")\n";
const std::string kWall = kWallSettings + "qx050-00x\nclick accept\n0,0\n5,0\nFinish\n";
const std::string kArcWall =
    kWallSettings + "qx050-00x\nclick accept\n0,5\nArc\nclick last_point_point\n5,10\n10,5\nFinish\n";
const std::string kAxis = kWallSettings + "LINE\n0,0\n10,0\n\n";

const std::string kNotNumber = "Type a number.";
const std::string kOutOfRange = "Type a number from -1e6 to 1e6.";
const std::string kNotAboveZero = "Type a number above zero.";

struct Case {
    std::string drawn;    // what the script draws first, kept whatever comes after
    std::string command;  // the command and its answers up to the refused value
    std::string event;    // the dialog event with the refused value
    std::string rest;     // the rest of the command as if the value had been taken
    std::string reason;   // what the dialog says
};

std::string Key(const std::string& event) {
    const std::size_t from = event.find(' ') + 1;
    return event.substr(from, event.find(' ', from) - from);
}

TEST(RefusedValues, FailTheScriptWithTheirReasonAndDrawNothing) {
    const std::string sketch = "qx058x\nclick accept\nW\n-1,-1\n11,1\n\n";
    const std::string hole = "qx254x\n1.25,0.15\n";
    const Case cases[] = {
        {"", "qx050-00x\n", "set wall_width_edt_key -0.4", "click accept\n0,0\n5,0\nFinish\n", kNotAboveZero},
        {"", "qx050-00x\n", "set wall_width_edt_key 0", "click accept\n0,0\n5,0\nFinish\n", kNotAboveZero},
        {"", "qx050-00x\n", "set wall_width_edt_key abc", "click accept\n0,0\n5,0\nFinish\n", kNotNumber},
        {"", "qx050-00x\n", "set wall_width_edt_key 1e308", "click accept\n0,0\n5,0\nFinish\n", kOutOfRange},
        {"", "qx050-00x\n", "enter wall_width_edt_key -0.4", "click accept\n0,0\n5,0\nFinish\n", kNotAboveZero},
        {"", "qx050-00x\n", "set wall_height_edt_key 1e308", "click accept\n0,0\n5,0\nFinish\n", kOutOfRange},
        {kAxis, sketch, "set wall_width_edt_key abc", "click accept\n\n", kNotNumber},
        {kAxis, sketch, "set wall_width_edt_key 1e308", "click accept\n\n", kOutOfRange},
        {kAxis, sketch, "set wall_width_edt_key -0.4", "click accept\n\n", kNotAboveZero},
        {kAxis, sketch, "set wall_height_edt_key -1", "click accept\n\n", "The height must be above zero."},
        {kWallSettings, "qx050-00x\nclick accept\n0,5\nArc\n", "set seg_num_edt_key -3",
         "click last_point_point\n5,10\n10,5\nFinish\n", "Type a count from 2 to 100."},
        {kWallSettings, "qx050-00x\nclick accept\n0,5\nArc\n", "set seg_num_edt_key 1e9",
         "click last_point_point\n5,10\n10,5\nFinish\n", "Type a count from 2 to 100."},
        {kAxis, "qx058x\n", "set seg_num_edt_key abc", "click accept\nW\n-1,-1\n11,1\n\nclick accept\n\n", kNotNumber},
        {kAxis, "qx058x\n", "set seg_num_edt_key 0", "click accept\nW\n-1,-1\n11,1\n\nclick accept\n\n",
         "Type a count from 2 to 100."},
        {kWall, hole, "set width_hole_edit -1.2", "set depth_hole_edit 0.3\nclick accept\n2,2\n0\n", kNotAboveZero},
        {kWall, hole, "set width_hole_edit 0", "set depth_hole_edit 0.3\nclick accept\n2,2\n0\n", kNotAboveZero},
        {kWall, hole, "set width_hole_edit 100", "set depth_hole_edit 0.3\nclick accept\n2,2\n0\n",
         "The hole does not fit in the wall."},
        {kWall, hole, "set width_hole_edit 1e308", "set depth_hole_edit 0.3\nclick accept\n2,2\n0\n", kOutOfRange},
        {kArcWall, "qx717x\n5,10.15\nclick max_len_rad_key\n", "set max_len_edt_key 1e-9", "click accept\n",
         "Type a value above 0.01."},
        {kArcWall, "qx717x\n5,10.15\nclick max_len_rad_key\n", "set max_len_edt_key abc", "click accept\n", kNotNumber},
        {"", "qx059x\n", "set basement_width_edit -0.5", "click accept\n0,0\n5,0\nFinish\n",
         "The value must be above zero."},
        {"", "qx059x\n", "set basement_width_edit 1e308", "click accept\n0,0\n5,0\nFinish\n", kOutOfRange},
        {"", "qx057x\nclick detail_button\nclick toggle3\n", "set edit_box 1e308", "click accept\ncancel\n",
         kOutOfRange},
        {kWall, "qx702x\n2.5,0.15\n", "set qxf7 -0.5", "set qxf6 1\nclick accept\n", "The width must not be negative."},
    };
    for (const Case& c : cases) {
        const std::string kept = TempPath("refused-kept.dxf").string(), out = TempPath("refused.dxf").string();
        ASSERT_EQ(Qxcad({"-s", Write("refused-kept.scr", c.drawn.empty() ? "(princ)\n" : c.drawn), "-o", kept}).status,
                  0)
            << c.event;
        const std::string script = c.drawn + c.command + c.event + "\n" + c.rest;
        const Result r = Qxcad({"-s", Write("refused.scr", script), "-o", out});
        EXPECT_EQ(r.status, 1) << c.event;
        const auto line =
            std::count(c.drawn.begin(), c.drawn.end(), '\n') + std::count(c.command.begin(), c.command.end(), '\n') + 1;
        const std::string message = "refused.scr line " + std::to_string(line) +
                                    ": Dialog input: the dialog refused the value of \"" + Key(c.event) +
                                    "\": " + c.reason + " (\"" + c.event + "\")";
        EXPECT_NE(r.out.find(message), std::string::npos) << message << "\n" << r.out;
        EXPECT_EQ(Geometry(out), Geometry(kept)) << c.event << ": nothing drawn after the refused value";
    }
}

// An answer refused at one of the product's own prompts is told once with its reason and asked again: the script
// fails at its line, and the answer given next draws where it says (a wall's side, a foundation strip moved by its
// distance, a level mark's box as high as its text). An answer with blanks around a number is taken.
TEST(RefusedValues, AtTheProductsPromptsFailTheScriptAndTheNextAnswerStands) {
    struct Prompt {
        std::string before;  // the script up to the prompt
        std::string good;    // the answer taken after the refused one
        std::string after;   // the rest of the command
        std::string drawn;   // a line that the good answer draws (none to look for when empty)
    };
    const Prompt join{
        kWallSettings + "qx050-00x\nclick accept\n0,0\n10,0\nFinish\nqx050-00x\nclick accept\nJoin\n5,0.15\n", "4\n",
        "4,3\nFinish\n", "LINE 3.85,0.15 3.85,3"};
    const Prompt polar{kWallSettings + "(setq QXE5 0)\nqx050-00x\nclick mode_polar\nclick accept\n0,0\n90\n", "5\n",
                       "Finish\n", "LINE -0.15,0 -0.15,5"};
    const Prompt next{kWallSettings + "qx050-00x\nclick accept\n0,0\n", "5,0\n", "Finish\n", "LINE 0,0.15 5,0.15"};
    const Prompt strip{"qx059x\nclick basement_dist_button\n", "0.1\n", "click accept\n0,0\n5,0\nFinish\n",
                       "LINE 0,0.4 5,0.4"};
    const Prompt mark{
        "(setq QXMER 100)\nqx059x\nclick accept\n0,0\n10,0\n<esc>\nqx0591x\n50,50\nclick height_text_butt\n", "0.5\n",
        "click accept\n5,0.3\n5,3\nFinish\n", "LINE 4.75,3.6 7.75,3.6"};
    const Prompt hole{kWall + "qx254x\n1.25,0.15\nclick width_hole_button\n", "1.2\n",
                      "set depth_hole_edit 0.3\nclick accept\n2,2\n0\n", "LINE 2.45,0.15 2.45,-0.15"};
    const Prompt arc_wall{kWall + kArcWall.substr(kWallSettings.size()) + "qx717x\n", "5,10.15\n",
                          "click seg_num_rad_key\nset seg_num_edt_key 3\nclick accept\n", ""};
    const Prompt sketch{kAxis + "CIRCLE\n20,20\n1\nqx058x\nclick accept\nW\n19,19\n21,21\n", "W\n-1,-1\n11,1\n\n",
                        "click accept\n\n", "LINE 0,0.15 10,0.15"};
    const Prompt wall_end{kWall + "qx714x\n", "<esc>\n", "", ""};  // both ends are closed
    const std::string too_near = "Too near the last point: a segment needs a tenth of its thickness, 0.030";
    struct Case {
        const Prompt& at;
        std::string answer;
        std::string reason;  // empty when the answer is taken as the good one
    };
    const Case cases[] = {
        {join, "abc", kNotNumber},
        {join, "10.001", "The distance is longer than the wall."},
        {join, " 4 ", ""},
        {polar, "abc", kNotNumber},
        {polar, "nan", kNotNumber},
        {polar, "1e308", kOutOfRange},
        {polar, "0", kNotAboveZero},
        {polar, "-1", kNotAboveZero},
        {polar, "", too_near},  // Enter takes the last distance, none yet
        {polar, "0.01", too_near},
        {polar, " 5 ", ""},
        {next, "0.001,0", too_near},
        {next, "0,0", too_near},  // the last point again
        {next, "Undo", "No segment is drawn yet."},
        {strip, "2e6", kOutOfRange},
        {mark, "2e6", kOutOfRange},
        {mark, "0", "The text height must be greater than zero."},
        {hole, "100", "The hole does not fit in the wall."},
        {arc_wall, "2,0.15", "Pick a wall of the kind asked for."},  // a straight wall
        {sketch, "", "Nothing usable was selected."},                // a circle alone
        {wall_end, "4,0.15", "This end of the wall is already closed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.before + c.answer);
        const std::string out = TempPath("refused-prompt.dxf").string();
        const std::string script = c.at.before + c.answer + "\n" + (c.reason.empty() ? "" : c.at.good) + c.at.after;
        const Result r = Qxcad({"-s", Write("refused-prompt.scr", script), "-o", out});
        if (!c.at.drawn.empty()) {
            EXPECT_NE(Geometry(out).find(c.at.drawn), std::string::npos) << Geometry(out);
        }
        if (c.reason.empty()) {
            EXPECT_EQ(r.status, 0) << r.out;
            continue;
        }
        EXPECT_EQ(r.status, 1) << r.out;
        const auto line = std::count(c.at.before.begin(), c.at.before.end(), '\n') + 1;
        EXPECT_NE(r.out.find("refused-prompt.scr line " + std::to_string(line) + ": " + c.reason), std::string::npos)
            << r.out;
        std::size_t told = 0;
        for (std::size_t at = r.out.find("\n" + c.reason); at != std::string::npos;
             at = r.out.find("\n" + c.reason, at + 1))
            ++told;
        EXPECT_EQ(told, 1u) << r.out;
        EXPECT_NE(r.out.find(c.answer + "\n" + c.reason), std::string::npos) << "after its answer: " << r.out;
        // The prompt asked again starts its own line.
        if (&c.at == &hole) {
            EXPECT_NE(r.out.find("\nWidth of the hole: " + c.at.good), std::string::npos) << r.out;
        }
    }
}

// At the terminal the dialog stays open showing why, and the value typed next is taken: the wall is 0.25 thick.
TEST(RefusedValues, StayInTheDialogAtTheTerminal) {
    const std::string out = TempPath("refused-typed.dxf").string();
    const Result r = Qxcad({"-o", out, "-i"}, kWallSettings +
                                                  "qx050-00x\nset wall_width_edt_key abc\nset wall_width_edt_key 0.25\n"
                                                  "click accept\n0,0\n5,0\nFinish\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Dialog input: the dialog refused the value of \"wall_width_edt_key\": Type a number."),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("text [error] \"Type a number.\""), std::string::npos) << "the dialog shows it: " << r.out;
    const std::string drawn = Geometry(out);
    EXPECT_NE(drawn.find("LINE 0,0.125 5,0.125"), std::string::npos) << drawn;
    EXPECT_NE(drawn.find("0,-0.125 5,-0.125"), std::string::npos) << drawn;
}

}  // namespace
