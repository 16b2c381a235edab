// A fresh drawing in a folder of its own (the generator reads its parameter file and writes its temporary files in the
// current folder), the message dictionaries and the layer manager loaded, and qxadssa callable from LISP. Helpers
// write the parameter file, draw 3D entities and summarise what a run drew.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads.h"
#include "apps/document.h"
#include "apps/modules.h"
#include "apps/session.h"
#include "commands/command_line.h"
#include "common/host_state.h"
#include "editor/input_queue.h"
#include "editor/transcript.h"
#include "generator/generator.h"
#include "generator/generator_state.h"
#include "generator_runs.h"
#include "lisp/functions.h"

namespace gentest {

namespace fs = std::filesystem;

using Point = std::array<double, 3>;

// Entity makers for fixtures; every call must succeed.
inline void Make(resbuf* list) {
    ASSERT_NE(list, nullptr);
    const int status = acdbEntMake(list);
    EXPECT_TRUE(status == RTNORM || status == RTKWORD) << status;  // RTKWORD: a block definition is complete
    acutRelRb(list);
}

inline void Face(const Point& a, const Point& b, const Point& c, const Point& d, const wchar_t* layer = L"ABCDEFGH",
                 int invisible = 0, int colour = 256) {
    Make(acutBuildList(RTDXF0, L"3DFACE", 8, layer, 62, colour, 10, a.data(), 11, b.data(), 12, c.data(), 13, d.data(),
                       70, invisible, 0));
}

// A box of six faces.
inline void Box(const Point& lo, const Point& hi, const wchar_t* layer = L"ABCDEFGH", int colour = 256) {
    const Point p[8] = {{lo[0], lo[1], lo[2]}, {hi[0], lo[1], lo[2]}, {hi[0], hi[1], lo[2]}, {lo[0], hi[1], lo[2]},
                        {lo[0], lo[1], hi[2]}, {hi[0], lo[1], hi[2]}, {hi[0], hi[1], hi[2]}, {lo[0], hi[1], hi[2]}};
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto& f : faces) Face(p[f[0]], p[f[1]], p[f[2]], p[f[3]], layer, 0, colour);
}

// A layer with a colour (negative: off), a linetype and flags (1 frozen), made through the layer manager.
inline void Layer(const wchar_t* name, int colour, const wchar_t* linetype = L"CONTINUOUS", int flags = 0) {
    resbuf* call = acutBuildList(RTSTR, L"QC008E", RTSTR, name, RTSHORT, colour < 0 ? -colour : colour, RTSTR, linetype,
                                 RTSHORT, 2, 0);
    resbuf* result = nullptr;
    ASSERT_EQ(acedInvoke(call, &result), RTNORM);
    acutRelRb(call);
    acutRelRb(result);
    if (colour >= 0 && flags == 0) return;
    ads_name record;
    ASSERT_EQ(acdbTblObjName(L"LAYER", name, record), RTNORM);
    resbuf* list = acdbEntGet(record);
    for (resbuf* rb = list; rb; rb = rb->rbnext) {
        if (rb->restype == 62) rb->resval.rint = static_cast<short>(colour);
        if (rb->restype == 70) rb->resval.rint = static_cast<short>(flags);
    }
    EXPECT_EQ(acdbEntMod(list), RTNORM);
    acutRelRb(list);
}

struct GeneratorTest : ::testing::Test {
    qxtest::HostStateGuard host_state;
    qx::Document* doc = nullptr;
    fs::path folder;
    fs::path previous_folder;
    ads_name marker = {0, 0};
    bool had_marker = false;

    static void SetUpTestSuite() {
        qx::start_session();
        if (qx::loaded_modules().empty()) {
            ASSERT_EQ(qx::load_module(L"qxmsgdict"), L"");
            ASSERT_EQ(qx::load_module(L"qclayers"), L"");
        }
    }

    void SetUp() override {
        ResetGeneratorModule();
        previous_folder = fs::current_path();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::path(QX_TEST_TMP) /
                 ("generator-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::current_path(folder);
        qx::clear_input();
        doc = &qx::new_document();
        qx::define_host_function(L"qxadssa", [] {
            qxadssa();
            return qx::kFunctionResult;
        });
        Layer(L"ABCDEFGH", 1);
        qx::clear_transcript();
    }

    void TearDown() override {
        qx::close_document(*doc);
        qx::clear_input();
        ResetGeneratorModule();
        fs::current_path(previous_folder);
        fs::remove_all(folder);
    }

    // Runs the LISP call (with the lines after it as further input) and answers what it drew.
    std::vector<std::string> Run(const std::wstring& call = L"(qxadssa (ssget \"X\"))",
                                 const std::wstring& more = L"") {
        had_marker = acdbEntLast(marker) == RTNORM;
        qx::queue_script_text(call + L"\n" + more);
        qx::run_command_line();
        return Drawn();
    }
    std::vector<std::string> Drawn() const { return Summary(marker, !had_marker); }
    std::string DrawnInFull() const { return FullDump(marker, !had_marker); }
    // A new empty drawing in place of the test's, and the module as freshly loaded.
    void NewDrawing() {
        qx::close_document(*doc);
        doc = &qx::new_document();
        ResetGeneratorModule();
        Layer(L"ABCDEFGH", 1);
        qx::clear_transcript();
    }

    static std::wstring Transcript() { return qx::transcript().text; }
    // The temporary and parameter files left in the folder.
    std::vector<std::string> FilesLeft() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Lines of a summary whose text holds a part.
inline std::vector<std::string> With(const std::vector<std::string>& lines, const std::string& part) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos) out.push_back(l);
    return out;
}

}  // namespace gentest
