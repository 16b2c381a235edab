// Walls as a user draws and edits them in qxcad sessions, each session saving its drawing, and the geometry of
// the saved drawings as check_walls.py measures it with ezdxf and shapely.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/qxcad_run.h"

namespace savedwalls {

// A number as a script gives it, to 5 decimals, and a point of two such numbers ending its line.
inline std::string Text(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", v);
    return text;
}
inline std::string At(double x, double y) { return Text(x) + "," + Text(y) + "\n"; }

// A wall run with the dialog's defaults (0.3 thick, centred, 2.5 high): the points, then Finish.
inline std::string Wall(const std::string& from, const std::string& to, const std::string& dialog = "") {
    return "qx050-00x\n" + dialog + "click accept\n" + from + "\n" + to + "\nFinish\n";
}

struct Session {
    std::string file;        // the saved drawing
    std::string transcript;  // what qxcad printed
};

// Runs the script in qxcad on the drawing (a new one when empty) and saves it under the name; the script is to run
// to its end with the status given (1 when it gives answers that are refused on purpose).
inline Session InQxcad(const std::string& name, const std::string& script, const std::string& drawing = "",
                       int status = 0) {
    const std::string file = qxrun::TempPath(name + ".dxf").string();
    std::vector<std::string> args;
    if (!drawing.empty()) args.push_back(drawing);
    args.insert(args.end(), {"-s", qxrun::Write(name + ".scr", script), "-o", file});
    const qxrun::Result r = qxrun::Qxcad(args);
    EXPECT_EQ(r.status, status) << r.out;
    return {file, r.out};
}

// The input typed at qxcad's terminal on the drawing: what the user sees, dialogs as they are shown included.
inline std::string Typed(const std::string& drawing, const std::string& input) {
    return qxrun::Qxcad({drawing, "-i"}, input).out;
}

// What check_walls.py answers for the mode on the drawing.
inline std::string Measure(const std::string& mode, const std::string& file, const std::string& args = "") {
    return qxrun::Shell("/usr/bin/python3 " QX_SOURCE_DIR "/tests/walls/commands/check_walls.py " + mode + " " +
                        qxrun::Quote(file) + (args.empty() ? "" : " " + args))
        .out;
}

}  // namespace savedwalls
