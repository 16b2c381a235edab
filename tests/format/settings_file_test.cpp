// FORMAT.DAT as qxcad keeps it after the sheet dialog: written back in the encoding it was read in, and left whole
// when the disk is full, which fails the session with the reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "common/qxcad_run.h"

namespace {

using namespace qxrun;

TEST(SettingsFile, FormatDatKeepsItsEncodingAndSurvivesAFullDisk) {
    const fs::path dat = TempPath("format-dat");
    fs::remove_all(dat);
    fs::create_directories(dat);
    const char* old = std::getenv("QXDAT");
    const std::string old_value = old ? old : "";
    setenv("QXDAT", dat.c_str(), 1);
    // A CP1250 comment ("; Formát výkresu") and a long one, so that the file written back is longer than 512 bytes.
    const std::string ansi = "; Form\xE1t v\xFDkresu\r\n; " + std::string(600, '-') + "\r\n";
    std::ofstream(dat / "FORMAT.DAT", std::ios::binary) << ansi;
    const std::string script =
        Write("sheet.scr", "(setq QX_UNITS_M-MM T)\n(setq qxmer 50)\nQXFORMATx\n0,0\n14850,10500\nclick 1\n0,0\n");
    Result r = Qxcad({"-s", script});
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string written = Read(dat / "FORMAT.DAT");
    EXPECT_EQ(written.substr(0, ansi.size()), ansi);
    EXPECT_NE(written.find("[AKTUAL_SETTINGS]\r\nCHECK_A4=0\r\n"), std::string::npos) << written;

    r = QxcadOnFullDisk(1, {"-s", script});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("FORMAT.DAT: File too large; the file there is left as it was"), std::string::npos) << r.out;
    EXPECT_EQ(Read(dat / "FORMAT.DAT"), written);
    std::size_t told = 0;
    for (std::size_t at = 0; (at = r.out.find("\ncannot write", at)) != std::string::npos; ++at) ++told;
    EXPECT_EQ(told, 1u) << "the dialog tells a file it cannot write once: " << r.out;
    old ? setenv("QXDAT", old_value.c_str(), 1) : unsetenv("QXDAT");
}

}  // namespace
