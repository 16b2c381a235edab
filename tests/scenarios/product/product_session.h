// qxcad run on a script as a user runs it with the product, with a data folder of the user's own (QXDAT, holding
// copies of the product's data files), and drawings compared by what they draw (compare_drawings.py).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/qxcad_run.h"

namespace producttest {

namespace fs = std::filesystem;
using qxrun::Quote;

// The user's data folder of a test: the product's data files as installed.
inline fs::path UserData(const std::string& name) {
    const fs::path dat = qxrun::TempPath(name + "-qxdat");
    fs::remove_all(dat);
    fs::create_directories(dat);
    for (const char* file : {"QX058.PAR", "quavex.isl", "QXWALL.TXT"})
        fs::copy_file(fs::path(QX_SOURCE_DIR) / "data" / file, dat / file);
    return dat;
}

// Runs qxcad with the user's data folder on the input, as a script file or (stdin) typed at standard input.
inline qxrun::Result Session(const std::string& name, const std::string& input, const std::string& arguments,
                             bool stdin_input = false) {
    const std::string file = qxrun::Write(name + (stdin_input ? ".txt" : ".scr"), input);
    return qxrun::Shell("QXDAT=" + Quote(UserData(name).string()) + " " + Quote(std::string(QX_OUT_DIR) + "/qxcad") +
                        " " + arguments + (stdin_input ? " < " + Quote(file) : " -s " + Quote(file)));
}

// The drawing a script makes, saved; empty (with the failure told) when qxcad failed.
inline std::string SavedDrawing(const std::string& name, const std::string& script) {
    const std::string out = qxrun::TempPath(name + ".dxf").string();
    const qxrun::Result r = Session(name, script, "-o " + Quote(out));
    EXPECT_EQ(r.status, 0) << r.out;
    return r.status == 0 ? out : "";
}

// "same N" when the second drawing draws what the first does turned by the angle (degrees) about the origin and
// moved by (ox, oy); else the entities without a match.
inline std::string CompareDrawings(const std::string& first, const std::string& second, double angle = 0, double ox = 0,
                                   double oy = 0) {
    return qxrun::Shell("/usr/bin/python3 " +
                        Quote(std::string(QX_SOURCE_DIR) + "/tests/scenarios/product/compare_drawings.py") + " " +
                        Quote(first) + " " + Quote(second) + " " + std::to_string(angle) + " " + std::to_string(ox) +
                        " " + std::to_string(oy))
        .out;
}

}  // namespace producttest
