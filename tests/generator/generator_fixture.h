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
#include <optional>
#include <string>
#include <vector>

#include "ads.h"
#include "apps/document.h"
#include "apps/modules.h"
#include "apps/session.h"
#include "commands/command_line.h"
#include "editor/input_queue.h"
#include "editor/transcript.h"
#include "generator/generator.h"
#include "generator/generator_state.h"
#include "lisp/functions.h"

namespace gentest {

namespace fs = std::filesystem;

// The parameter file as the calling module writes it; every field a text line (or lines) of the file.
struct ParamFile {
    std::string title1 = "TITLE12";
    std::string face_linetype = "CONTINUOUS";
    std::string origin = "0 0 0", x_axis = "1 0 0", y_axis = "0 1 0";
    std::string width = "0.5", step = "0.1", spare = "0", angle = "P", offset = "10 0 0";
    std::string mode = "2", clip = "1";
    std::vector<std::string> filters;
    std::vector<std::string> sections = {"-1 0.5 0", "2 0.5 0"};
    std::vector<std::string> directions = {"-1 2 0"};
    std::optional<std::string> overlap;

    // A view (mode 4) from the section point towards the direction point.
    static ParamFile View(const std::string& from, const std::string& towards) {
        ParamFile p;
        p.mode = "4";
        p.sections = {from};
        p.directions = {towards};
        return p;
    }

    std::string Text() const {
        std::string t = "caller\nspare\n" + title1 + "\nT2\nT3\n" + face_linetype + "\n" + origin + "\n" + x_axis +
                        "\n" + y_axis + "\n" + width + "\n" + step + "\n" + spare + "\n" + angle + "\n" + offset +
                        "\n" + mode + "\n" + clip + "\n" + std::to_string(filters.size()) + "\n";
        for (const std::string& f : filters) t += f + "\n";
        t += std::to_string(sections.size()) + "\n";
        for (const std::string& s : sections) t += s + "\n";
        for (const std::string& d : directions) t += d + "\n";
        if (overlap) t += *overlap + "\n";
        return t;
    }
    void Write(const std::string& name = "QX243.INP") const { std::ofstream(name, std::ios::binary) << Text(); }
};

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

// The entities a run drew, one line each, sorted: kind, layer, colour, linetype and points rounded to 1e-4.
inline std::vector<std::string> Summary(const ads_name after, bool from_start) {
    std::vector<std::string> out;
    ads_name ent;
    int status = from_start ? acdbEntNext(nullptr, ent) : acdbEntNext(after, ent);
    std::string current;
    auto num = [](double v) {
        char b[32];
        std::snprintf(b, sizeof b, "%.4f", std::fabs(v) < 5e-5 ? 0.0 : v);
        return std::string(b);
    };
    auto point = [&](const resbuf* rb) {
        return "(" + num(rb->resval.rpoint[0]) + "," + num(rb->resval.rpoint[1]) + "," + num(rb->resval.rpoint[2]) +
               ")";
    };
    for (; status == RTNORM; status = acdbEntNext(ent, ent)) {
        resbuf* list = acdbEntGet(ent);
        std::string type, layer, extra, points;
        for (const resbuf* rb = list; rb; rb = rb->rbnext) {
            switch (rb->restype) {
                case 0:
                    type = fs::path(rb->resval.rstring).string();
                    break;
                case 8:
                    layer = fs::path(rb->resval.rstring).string();
                    break;
                case 6:
                    extra += " lt=" + fs::path(rb->resval.rstring).string();
                    break;
                case 62:
                    extra += " c=" + std::to_string(rb->resval.rint);
                    break;
                case 40:
                    extra += " w=" + num(rb->resval.rreal);
                    break;
                case 10:
                case 11:
                    points += " " + point(rb);
                    break;
                default:
                    break;
            }
        }
        acutRelRb(list);
        if (type == "VERTEX") {
            if (!current.empty()) current += points;
        } else if (type == "SEQEND") {
            if (!current.empty()) out.push_back(current);
            current.clear();
        } else if (type == "POLYLINE") {
            current = "POLYLINE " + layer + extra + ":";
        } else {
            // A line's ends in a fixed order, so that a summary does not depend on the direction it was drawn in.
            const std::size_t mid = points.find(" (", 1);
            if (type == "LINE" && mid != std::string::npos && points.substr(mid) < points.substr(0, mid))
                points = points.substr(mid) + points.substr(0, mid);
            out.push_back(type + " " + layer + extra + ":" + points);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Every group of every entity made after the marker, in the order made, reals with all their digits: two runs that
// give the same text drew the same bytes.
inline std::string FullDump(const ads_name after, bool from_start) {
    std::string out;
    ads_name ent;
    int status = from_start ? acdbEntNext(nullptr, ent) : acdbEntNext(after, ent);
    for (; status == RTNORM; status = acdbEntNext(ent, ent)) {
        resbuf* list = acdbEntGet(ent);
        for (const resbuf* rb = list; rb; rb = rb->rbnext) {
            const int code = rb->restype;
            if (code == -1 || code == 5 || code == 330) continue;
            char b[128];
            if ((code >= 10 && code < 20) || code == 210)
                std::snprintf(b, sizeof b, " %d:%.17g,%.17g,%.17g", code, rb->resval.rpoint[0], rb->resval.rpoint[1],
                              rb->resval.rpoint[2]);
            else if (code >= 38 && code < 60)
                std::snprintf(b, sizeof b, " %d:%.17g", code, rb->resval.rreal);
            else if ((code >= 60 && code < 80) || (code >= 170 && code < 180))
                std::snprintf(b, sizeof b, " %d:%d", code, rb->resval.rint);
            else if (code >= 0 && code < 10)
                std::snprintf(b, sizeof b, " %d:%s", code, fs::path(rb->resval.rstring).string().c_str());
            else
                std::snprintf(b, sizeof b, " %d:?", code);
            out += b;
        }
        out += "\n";
        acutRelRb(list);
    }
    return out;
}

struct GeneratorTest : ::testing::Test {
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
