// File names are bytes: names in UTF-8 and names that are not UTF-8 at all reach the files they name, on the command
// line, at the prompts of INSERT and SAVE, in the install folder and in the message catalogue; none ends qxcad.
#include <gtest/gtest.h>

#include "common/qxcad_run.h"

namespace {

using namespace qxrun;

// Latin-1 and UTF-8 names side by side in a folder whose own name is not UTF-8.
TEST(FileNames, DrawingsScriptsAndPromptsInAnyEncoding) {
    const fs::path folder = TempPath("names-\xE9\xFF");
    fs::create_directories(folder);
    const std::string block = (folder /
                               "bl\xF6"
                               "ck.dxf")
                                  .string();                          // Latin-1
    const std::string saved = (folder / "sav\xC3\xA9.dxf").string();  // UTF-8
    const std::string drawing = (folder / "d\xE9j\xE0.dxf").string();
    const std::string out = (folder / "\xFF\xFE-out.dxf").string();

    Result r = Qxcad({"--no-modules", "-o", block}, "CIRCLE\n0,0\n1\n");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string script = Write("names.scr",
                                     "LINE\n0,0\n5,0\n\n"
                                     "INSERT\n" +
                                         block +
                                         "\n10,0\n\n\n\n"
                                         "SAVE\n" +
                                         saved + "\n");
    r = Qxcad({"--no-modules", "-s", script, "-o", drawing});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(Entities(saved), "LINE INSERT\n");
    EXPECT_EQ(Entities(drawing), "LINE INSERT\n");

    r = Qxcad({"--no-modules", drawing, "-s", Write("more.scr", "CIRCLE\n3,3\n1\n"), "-o", out});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(Entities(out), "LINE INSERT CIRCLE\n");

    // A name that cannot be opened is refused with the name as it was given.
    r = Qxcad({"--no-modules", (folder / "n\xE9" "ant.dxf").string(), "-s", script});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("n\xE9"
                         "ant.dxf"),
              std::string::npos)
        << r.out;
}

// qxcad installed in a folder whose name is not UTF-8, with message files of names no dictionary has.
TEST(FileNames, InstallFolderAndMessageFiles) {
    const fs::path built(QX_OUT_DIR);
    const fs::path install = TempPath("inst\xE5ll\xFF");
    fs::remove_all(install);
    fs::create_directories(install / "data" / "messages");
    for (const auto& entry : fs::directory_iterator(built)) {
        const std::string ext = entry.path().extension().string();
        if (entry.path().filename() == "qxcad" || ext == ".so" || ext == ".arx" || ext == ".ARX")
            fs::create_hard_link(entry.path(), install / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(built / "data" / "messages"))
        fs::create_hard_link(entry.path(), install / "data" / "messages" / entry.path().filename());
    std::ofstream(install / "data" / "messages" / "caf\xC3\xA9.txt") << "# not a dictionary\n";
    std::ofstream(install / "data" / "messages" / "\xFF.txt") << "# nor this\n";

    const std::string out = (install / "out.dxf").string();
    const Result r =
        Qxcad({"-s", Write("install.scr", "LINE\n0,0\n1,1\n\n"), "-o", out}, "", (install / "qxcad").string());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("terminate"), std::string::npos) << r.out;
    EXPECT_EQ(Entities(out), "LINE\n");
}

}  // namespace
