// SANDWICH and the toolbox as a user runs them: the wall session of the wall commands, a floor of walls drawn with
// WALL, the library in a data folder of the test's own (QXDAT), and the strata of the drawing summarised.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "walls/commands/wall_session.h"

namespace sandwichcommands {

namespace fs = std::filesystem;

// A rectangle 6 x 4 of walls 0.3 thick around its axis, drawn with WALL.
inline const wchar_t* const kRectangle = L"qx050-00x\nclick accept\n0,0\n6,0\n6,4\n0,4\nClose\n";
// SANDWICH with the library's third composition (a hatch 0.1, an insulation 0.1, a free core), all walls selected,
// the outer face of the bottom wall picked.
inline const wchar_t* const kSandwichThreeLayers =
    L"qx057x\nclick library_button\nclick image3\nclick accept\nclick accept\nALL\n\n3,-0.15\n";

struct SandwichSession : wallcommands::WallSession {
    fs::path data;  // the test's QXDAT

    void SetUp() override {
        data = fs::path(QX_TEST_TMP) /
               ("sandwich-data-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(data);
        fs::create_directories(data);
        for (const char* file : {"QX058.PAR", "quavex.isl", "QXWALL.TXT"})
            fs::copy_file(fs::path(QX_SOURCE_DIR) / "data" / file, data / file);
        setenv("QXDAT", data.string().c_str(), 1);
        WallSession::SetUp();
    }
    void TearDown() override {
        WallSession::TearDown();
        unsetenv("QXDAT");
    }
    std::string Library() const {
        std::ifstream in(data / "QXWALL.TXT", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void WriteLibrary(const std::string& text) const {
        std::ofstream out(data / "QXWALL.TXT", std::ios::binary | std::ios::trunc);
        out << text;
    }
    // The summary lines of the strata layers ("...2H" and "...2C").
    static std::vector<std::wstring> Strata() {
        std::vector<std::wstring> lines;
        for (const auto& line : Summary())
            if (line.find(L"2H ") != std::wstring::npos || line.find(L"2C ") != std::wstring::npos ||
                line.find(L"2H\n") != std::wstring::npos)
                lines.push_back(line);
        return lines;
    }
    // Runs the script from a clear transcript: true when it ended outside any command and every line reached the
    // dialog or prompt it was meant for.
    static bool RunClean(const std::wstring& script) {
        qx::clear_transcript();
        return Run(script) && Transcript().find(L"Dialog input") == std::wstring::npos &&
               Transcript().find(L"Unknown command") == std::wstring::npos;
    }
    std::size_t Tiles() const { return shown.size(); }
    // The lines only one of two summaries holds, "-" the first's and "+" the second's.
    static std::wstring Difference(const std::vector<std::wstring>& a, const std::vector<std::wstring>& b) {
        std::vector<std::wstring> only_a, only_b;
        std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(only_a));
        std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(only_b));
        std::wstring out;
        for (const auto& line : only_a) out += L"- " + line + L"\n";
        for (const auto& line : only_b) out += L"+ " + line + L"\n";
        return out;
    }
    static int SysVar(const wchar_t* name) {
        resbuf rb{};
        acedGetVar(name, &rb);
        return rb.resval.rint;
    }
};

}  // namespace sandwichcommands
