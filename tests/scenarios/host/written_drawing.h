// Drawings written by the independent reader (Debian's /usr/bin/python3 with ezdxf), for the host's scenarios.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/qxcad_run.h"

namespace qxrun {

// A drawing written from Python lines that fill model space `msp` of document `doc` (the reader's standard linetypes,
// styles and dimension styles set up).
inline std::string Written(const std::string& name, const std::string& lines) {
    const std::string out = TempPath(name + ".dxf").string();
    const std::string program =
        Write(name + ".py", "import sys, ezdxf\ndoc = ezdxf.new('R2010', setup=True)\nmsp = doc.modelspace()\n" +
                                lines + "doc.saveas(sys.argv[1])\n");
    const Result r = Shell("/usr/bin/python3 " + Quote(program) + " " + Quote(out));
    EXPECT_EQ(r.status, 0) << r.out;
    return out;
}

}  // namespace qxrun
