// The width popups of the layer edit and detail dialogs, run through qxcad at the terminal: they offer every value
// of the SANDWICH line of QX058.PAR; a user's line too long to read whole is refused with its file and line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/qxcad_run.h"

namespace {

using namespace qxrun;

// SANDWICH, the layer edit dialog, then the detail dialog, each cancelled.
const char* const kBothDialogs = "qx057x\nclick layers_image_button\ncancel\nclick detail_button\ncancel\ncancel\n";

// The list of a popup as qxcad first shows it.
std::string PopupList(const std::string& out, const std::string& key) {
    const std::size_t at = out.find("popup_list [" + key + "]");
    if (at == std::string::npos) return "";
    const std::size_t list = out.find(" list: ", at) + 7;
    std::string entries = out.substr(list, out.find('\n', list) - list);
    const std::string disabled = " (disabled)";
    if (entries.ends_with(disabled)) entries.resize(entries.size() - disabled.size());
    return entries;
}

TEST(WidthPopups, OfferEveryStandardWidth) {
    const Result r = Qxcad({"-i"}, kBothDialogs);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string widths =
        "1=\"free\" 2=\"0.010\" 3=\"0.020\" 4=\"0.030\" 5=\"0.040\" 6=\"0.050\" 7=\"0.060\" 8=\"0.080\" 9=\"0.100\" "
        "10=\"0.120\" 11=\"0.140\" 12=\"0.150\" 13=\"0.160\" 14=\"0.180\" 15=\"0.200\" 16=\"0.250\" 17=\"0.300\"";
    EXPECT_EQ(PopupList(r.out, "width_popup"), "0=\"Width of the layer\" " + widths);
    // The detail dialog leaves the free-width text out.
    EXPECT_EQ(PopupList(r.out, "popup_list"),
              "0=\"Dimension\" 1=\"0.010\" 2=\"0.020\" 3=\"0.030\" 4=\"0.040\" 5=\"0.050\" 6=\"0.060\" 7=\"0.080\" "
              "8=\"0.100\" 9=\"0.120\" 10=\"0.140\" 11=\"0.150\" 12=\"0.160\" 13=\"0.180\" 14=\"0.200\" 15=\"0.250\" "
              "16=\"0.300\"");
}

// A data folder of the user's own whose SANDWICH line is longer than a line holds: each dialog says so, and offers
// no value cut from it.
TEST(WidthPopups, OverlongLineIsRefused) {
    namespace fs = std::filesystem;
    const fs::path data = TempPath("width-popups-data");
    fs::remove_all(data);
    fs::create_directories(data);
    for (const char* file : {"quavex.isl", "QXWALL.TXT"})
        fs::copy_file(fs::path(QX_SOURCE_DIR) / "data" / file, data / file);
    std::ofstream(data / "QX058.PAR")
        << "; values\nWALLEXT: 0.3\nSANDWICH: free, 0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.08, 0.1, 0.12, 0.14, 0.15, "
           "0.16, 0.18, 0.2, 0.25, 0.3\n";
    setenv("QXDAT", data.c_str(), 1);
    const Result r = Qxcad({"-i"}, kBothDialogs);
    unsetenv("QXDAT");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string alert = "/QX058.PAR, line 3: the line is longer than 99 characters.";
    const std::size_t first = r.out.find(alert);
    ASSERT_NE(first, std::string::npos) << r.out;
    EXPECT_NE(r.out.find(alert, first + 1), std::string::npos) << "both dialogs";
    EXPECT_EQ(PopupList(r.out, "width_popup"), "0=\"Width of the layer\"");
    EXPECT_EQ(PopupList(r.out, "popup_list"), "0=\"Dimension\"");
    fs::remove_all(data);
}

}  // namespace
