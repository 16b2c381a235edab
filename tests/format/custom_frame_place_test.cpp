// A custom sheet frame run through qxcad: drawn over the rectangle the user drew, as a standard sheet is, when the
// place asked for at the end is the rectangle's own corner (judged by the frame's extents in the saved drawing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/qxcad_run.h"

namespace {

using namespace qxrun;

TEST(CustomFramePlace, FrameLiesOverTheRectangle) {
    namespace fs = std::filesystem;
    const fs::path data = TempPath("custom-frame-data");  // FORMAT.DAT of the test's own
    fs::create_directories(data);
    const std::string out = TempPath("custom-frame.dxf").string();
    // Millimetres at 1:1; a rectangle 1000 x 600 from (200,100), a custom frame of that size, placed at (200,100).
    const std::string script = Write("custom-frame.scr",
                                     "(setq QX_UNITS_M-MM T)\n(setq qxmer 1)\nQXFORMATx\n200,100\n1200,700\n"
                                     "click 1002\nset 1011 1000\nset 1012 600\nclick 1\n200,100\n");
    setenv("QXDAT", data.c_str(), 1);
    const Result r = Qxcad({"-s", script, "-o", out});
    unsetenv("QXDAT");
    ASSERT_EQ(r.status, 0) << r.out;
    const Result extents = Shell(
        "/usr/bin/python3 -c \"import ezdxf,sys; from ezdxf import bbox; d=ezdxf.readfile(sys.argv[1]); "
        "i=d.modelspace().query('INSERT')[0]; b=bbox.extents(i.virtual_entities()); "
        "print('%.4f %.4f %.4f %.4f' % (b.extmin.x, b.extmin.y, b.extmax.x, b.extmax.y))\" " +
        Quote(out));
    EXPECT_EQ(extents.out, "200.0000 100.0000 1200.0000 700.0000\n");
    fs::remove_all(data);
}

}  // namespace
