// The arc segmentation cluster in the dialogs that hold it, run through qxcad at the terminal: an error shown for a
// refused value goes away once a good value is taken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/qxcad_run.h"

namespace {

using namespace qxrun;

// The error tile of the dialog each time qxcad shows it, from the dialog's first showing on.
std::vector<std::string> ErrorsShown(const std::string& out, const std::string& dialog) {
    const std::string tile = "text [error] \"";
    std::vector<std::string> errors;
    for (std::size_t at = out.find(tile, out.find("Dialog " + dialog)); at != std::string::npos;
         at = out.find(tile, at + 1)) {
        const std::size_t start = at + tile.size();
        errors.push_back(out.substr(start, out.find('"', start) - start));
    }
    return errors;
}

TEST(ArcPanelErrors, GoodCountClearsTheError) {
    const struct {
        const char* dialog;
        const char* script;  // up to the dialog, its count row on
        const char* after;   // what ends the command once the dialog is cancelled
    } cases[] = {
        {"wall_arc_dlg", "(setq QXE5 0)\nqx050-00x\nclick accept\n0,0\n4,0\nArc\n", "Finish\n"},
        {"wall_edit_divide",
         "qx050-00x\nclick accept\n0,5\nArc\nclick last_point_point\n5,10\n10,5\nFinish\nqx717x\n5,10.15\n"
         "click seg_num_rad_key\n",
         ""},
    };
    for (const auto& c : cases) {
        const Result r =
            Qxcad({"-i"}, std::string(c.script) + "set seg_num_edt_key 1\nset seg_num_edt_key 8\ncancel\n" + c.after);
        ASSERT_EQ(r.status, 0) << r.out;
        const auto errors = ErrorsShown(r.out, c.dialog);
        ASSERT_GE(errors.size(), 2u) << c.dialog << "\n" << r.out;
        // Shown before the good count, then before Cancel.
        EXPECT_EQ(errors[errors.size() - 2], "Type a count from 2 to 100.") << c.dialog;
        EXPECT_EQ(errors.back(), "") << c.dialog;
    }
}

}  // namespace
