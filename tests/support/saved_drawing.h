// The current drawing saved as DXF and read back by the independent reader ezdxf (through /usr/bin/python3): the
// first line a Python expression prints about it, given the document as d and its audit as a.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "apps/document.h"
#include "core/document.h"

namespace supporttest {

inline std::string ReadBackWithEzdxf(const std::string& stem, const std::string& expression) {
    const std::filesystem::path file = std::filesystem::path(QX_TEST_TMP) / (stem + ".dxf");
    std::wstring error;
    if (!qx::save_document(qx::current_document(), file.wstring(), error)) {
        ADD_FAILURE() << "the drawing was not saved: " << std::string(error.begin(), error.end());
        return {};
    }
    const std::string out = file.string() + ".out";
    const std::string command =
        "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); "
        "a=d.audit(); print(" +
        expression + ")\" " + file.string() + " > " + out + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::FILE* f = std::fopen(out.c_str(), "r");
    if (!f) return {};
    char line[256] = {};
    std::fgets(line, sizeof line, f);
    std::fclose(f);
    return line;
}

}  // namespace supporttest
