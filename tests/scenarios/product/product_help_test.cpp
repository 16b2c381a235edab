// The help the product asks for, through qxcad at the terminal: a DCL dialog's Help button and a Windows dialog's Help
// say which topic of which file was asked for and that no help file is installed, below the dialog drawn again.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "product_session.h"

namespace {

using producttest::Session;

TEST(ProductHelp, HelpButtonsSayWhatWasAskedFor) {
    struct Case {
        const char* input;
        const char* dialog;  // the prompt of the dialog drawn again after the help
    };
    const Case cases[] = {
        {"qx050-00x\nclick help\ncancel\n", "Dialog wall_3D_dlg: "},
        {"(setq QX_UNITS_M-MM T)\n(setq qxmer 50)\nQXFORMATx\n0,0\n14850,10500\nclick 9\ncancel\n",
         "Dialog FormatDlg: "},
    };
    for (const Case& c : cases) {
        const qxrun::Result r = Session("help", c.input, "", true);
        const size_t at = r.out.find("was asked for; no help file is installed.\n");
        ASSERT_NE(at, std::string::npos) << r.out;
        const size_t line = r.out.rfind("\nHelp on topic \"", at);
        ASSERT_NE(line, std::string::npos) << r.out;
        std::string said = r.out.substr(line, at - line);
        for (char& ch : said) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_NE(said.find("quavex.hlp"), std::string::npos) << said;
        // Shown where the user looks: right above the prompt of the dialog drawn again.
        EXPECT_EQ(r.out.find(c.dialog, at), r.out.find("\n", at) + 1) << r.out;
    }
}

}  // namespace
