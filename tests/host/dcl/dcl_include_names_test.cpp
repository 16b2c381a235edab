// An @include names its file in the text's own characters: a name beyond ASCII finds its file, whatever the locale.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dcl/dcl_parser.h"

namespace fs = std::filesystem;

TEST(DclInclude, NamesBeyondAscii) {
    const fs::path folder = fs::path(QX_TEST_TMP) / "dcl-\xC3\xA9t\xC3\xA9-\xFF";
    fs::create_directories(folder);
    std::ofstream(folder /
                  "pi\xC3\xA8"
                  "ces.dcl")
        << "piece : button { key = \"p\"; }\n";
    std::ofstream(folder / "main.dcl") << "@include \"Pi\xC3\xA8"
                                          "ces.dcl\"\nd : dialog { piece; }\n";
    qx::dcl::Definitions defs;
    qx::dcl::parse_dcl_file(folder / "main.dcl", defs);
    EXPECT_EQ(defs.count(L"piece"), 1u);

    std::ofstream(folder / "missing.dcl") << "@include \"\xC3\xB1o.dcl\"\n";
    try {
        qx::dcl::parse_dcl_file(folder / "missing.dcl", defs);
        ADD_FAILURE() << "a missing include is refused";
    } catch (const qx::dcl::DclError& e) {
        EXPECT_EQ(e.message, L"cannot open included file \"ño.dcl\"");
        EXPECT_EQ(e.line, 1);
    }
}
