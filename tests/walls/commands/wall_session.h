// The wall commands as a user runs them: the product's modules loaded into the host with the message dictionaries
// and the layer manager, a new drawing for each test, a session script as the input, and a summary of the drawing.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ads.h"
#include "apps/document.h"
#include "apps/modules.h"
#include "apps/session.h"
#include "commands/command_line.h"
#include "common/typed_input.h"
#include "dcl/dialog_runtime.h"
#include "editor/input_queue.h"
#include "editor/selection_sets.h"
#include "editor/transcript.h"

namespace wallcommands {

// The global wall parameters as LISP symbols: a wall 0.3 thick and 2.8 high, centred, faces without top and
// bottom, caps always, crossed walls opened without a joint line.
inline const wchar_t* const kParameters =
    L"(setq QXA1 0.0 QXD1 0.3 QXD1N 0.15 QXH1 2.8 QXB1 0.0 QXE1 0 QXE3 1 QXZT 0 QXZV 0 QXHP 0 QXSP 0 QXE5 1 "
    L"QX_050_5 1 QX_050_6 1 QX_050_7 0 QX_SOLID_COLOR 8 QX_SOLID 0 QXZO \"3\")\n";

struct WallSession : ::testing::Test {
    static void SetUpTestSuite() {
        qx::start_session();
        for (const wchar_t* module : {L"qxmsgdict", L"qclayers", L"Qx058"}) ASSERT_EQ(qx::load_module(module), L"");
    }
    static void TearDownTestSuite() { qx::unload_all_modules(); }

    void SetUp() override {
        shown.clear();
        // Each dialog event is read with the dialog on top: the dialog as shown is kept before the line is taken.
        qx::dcl::set_dialog_line_source([this]() {
            shown.push_back(qx::dcl::render_top_dialog());
            return qx::next_input_line();
        });
        doc = &qx::new_document();
        qx::clear_input();
        qx::free_all_selection_sets();
        qx::reset_command_line();
        Run(kParameters);
        qx::clear_transcript();
    }
    void TearDown() override {
        qx::clear_input();
        qx::close_document(*doc);
        qx::start_session();
    }
    // The line of a tile in the dialog as shown before event n.
    std::wstring Tile(std::size_t n, const std::wstring& key) const {
        if (n >= shown.size()) return L"";
        const std::wstring& d = shown[n];
        const std::size_t at = d.find(L"[" + key + L"]");
        if (at == std::wstring::npos) return L"";
        const std::size_t begin = d.rfind(L'\n', at) + 1, end = d.find(L'\n', at);
        return d.substr(begin, end - begin);
    }
    static bool Disabled(const std::wstring& line) { return line.find(L"(disabled)") != std::wstring::npos; }

    std::vector<std::wstring> shown;

    // Runs the script at the command line; false when the input ended inside a command.
    static bool Run(const std::wstring& script) {
        qx::clear_input();
        qx::reset_command_line();
        qx::queue_script_text(script);
        qx::run_command_line();
        return !qx::input_ended_inside_command();
    }
    // Runs the input as typed at the terminal: a refused value is shown in its dialog, which takes the next line.
    static bool RunTyped(const std::wstring& input) {
        qx::clear_input();
        qx::reset_command_line();
        const qxtest::TypedInput typed(input);
        qx::run_command_line();
        return !qx::input_ended_inside_command();
    }
    static const std::wstring& Transcript() { return qx::transcript().text; }
    static bool Printed(const std::wstring& text) { return Transcript().find(text) != std::wstring::npos; }
    // The name of the current UCS ("?" when it cannot be read).
    static std::wstring UcsName() {
        resbuf rb{};
        if (acedGetVar(L"UCSNAME", &rb) != RTNORM || rb.restype != RTSTR) return L"?";
        const std::wstring name = rb.resval.rstring;
        std::free(rb.resval.rstring);
        return name;
    }

    static std::wstring Num(double v) {
        wchar_t text[32];
        std::swprintf(text, 32, L"%.3f", std::fabs(v) < 0.0005 ? 0.0 : v);
        return text;
    }
    static std::wstring Point(const double* p) { return L"(" + Num(p[0]) + L"," + Num(p[1]) + L"," + Num(p[2]) + L")"; }

    // The wall groups in the order their first entity was made.
    static std::vector<std::wstring> Groups() {
        std::vector<std::wstring> groups;
        std::set<std::wstring> seen;
        ForEach([&](const ads_name, resbuf* data) {
            for (resbuf* rb = data; rb; rb = rb->rbnext) {
                if (rb->restype == 1001 && rb->resval.rstring[0] == L'$' && seen.insert(rb->resval.rstring).second)
                    groups.push_back(rb->resval.rstring);
            }
        });
        return groups;
    }

    template <class F>
    static void ForEach(F f) {
        resbuf all{nullptr, RTSTR, {}};
        all.resval.rstring = const_cast<wchar_t*>(L"*");
        ads_name ent;
        bool more = acdbEntNext(nullptr, ent) == RTNORM;
        while (more) {
            resbuf* data = acdbEntGetX(ent, &all);
            std::wstring kind;
            for (resbuf* rb = data; rb; rb = rb->rbnext) {
                if (rb->restype == 0) kind = rb->resval.rstring;
            }
            if (kind != L"VERTEX" && kind != L"SEQEND") f(ent, data);
            acutRelRb(data);
            more = acdbEntNext(ent, ent) == RTNORM;
        }
    }

    // One line per main entity: kind, layer, xdata as app:value in stored order (wall groups named G1, G2 ... by
    // their order of making), the points rounded to 3 decimals (a POLYLINE: its vertex count). Sorted.
    static std::vector<std::wstring> Summary() {
        const std::vector<std::wstring> groups = Groups();
        std::vector<std::wstring> lines;
        ForEach([&](const ads_name ent, resbuf* data) {
            std::wstring kind, layer, xdata, points, app;
            for (resbuf* rb = data; rb; rb = rb->rbnext) {
                if (rb->restype == 0) kind = rb->resval.rstring;
                if (rb->restype == 8) layer = rb->resval.rstring;
                if (rb->restype == 1001) {
                    app = rb->resval.rstring;
                    const auto g = std::find(groups.begin(), groups.end(), app);
                    if (g != groups.end()) app = L"G" + std::to_wstring(g - groups.begin() + 1);
                }
                if (rb->restype == 1000) xdata += L" " + app + L":" + rb->resval.rstring;
                if (rb->restype >= 10 && rb->restype <= 13 && kind != L"POLYLINE")
                    points += L" " + Point(rb->resval.rpoint);
                if (rb->restype == 40 || rb->restype == 50 || rb->restype == 51) points += L" " + Num(rb->resval.rreal);
                if (rb->restype == 62) points += L" c" + std::to_wstring(rb->resval.rint);
            }
            if (kind == L"POLYLINE") {
                int n = 0;
                ads_name sub{ent[0], ent[1]};
                while (acdbEntNext(sub, sub) == RTNORM) {
                    resbuf* v = acdbEntGet(sub);
                    const bool vertex = v && std::wstring(v->rbnext->resval.rstring) == L"VERTEX";
                    acutRelRb(v);
                    if (!vertex) break;
                    ++n;
                }
                points = L" " + std::to_wstring(n) + L" vertices";
            }
            lines.push_back(kind + L" " + layer + xdata + points);
        });
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    // The summary lines holding the text.
    static std::vector<std::wstring> Lines(const std::wstring& text) {
        std::vector<std::wstring> found;
        for (const auto& line : Summary())
            if (line.find(text) != std::wstring::npos) found.push_back(line);
        return found;
    }
    static long Count(const std::wstring& text) { return static_cast<long>(Lines(text).size()); }

    qx::Document* doc = nullptr;
};

inline std::vector<std::wstring> Sorted(std::vector<std::wstring> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The points of the 3DFACEs of a group's code, in the order stored (groups 10 to 13), not rounded.
inline std::vector<std::vector<double>> FacePoints(const std::wstring& group, const std::wstring& code) {
    std::vector<std::vector<double>> faces;
    WallSession::ForEach([&](const ads_name, resbuf* data) {
        bool in_group = false, coded = false;
        std::vector<double> points;
        std::wstring app;
        for (resbuf* rb = data; rb; rb = rb->rbnext) {
            if (rb->restype >= 10 && rb->restype <= 13)
                points.insert(points.end(), rb->resval.rpoint, rb->resval.rpoint + 3);
            if (rb->restype == 1001) app = rb->resval.rstring;
            if (rb->restype == 1001 && app == group) in_group = true;
            if (rb->restype == 1000 && app == L"QX_WW" && code == rb->resval.rstring) coded = true;
        }
        if (in_group && coded && points.size() == 12) faces.push_back(points);
    });
    return faces;
}

// The 3DFACEs that keep(code, corners) keeps, as the rectangles they span in the two axes u and v (0 x, 1 y, 2 z):
// their summed area and the area where two of them lie on one another.
struct Coverage {
    double area = 0;
    double overlap = 0;
};
template <class Keep>
Coverage FaceCoverage(int u, int v, Keep keep) {
    std::vector<std::array<double, 4>> boxes;
    WallSession::ForEach([&](const ads_name, resbuf* data) {
        std::wstring code, app;
        std::vector<std::array<double, 3>> corners;
        for (resbuf* rb = data; rb; rb = rb->rbnext) {
            if (rb->restype >= 10 && rb->restype <= 13)
                corners.push_back({rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2]});
            if (rb->restype == 1001) app = rb->resval.rstring;
            if (rb->restype == 1000 && app == L"QX_WW") code = rb->resval.rstring;
        }
        if (corners.size() != 4 || !keep(code, corners)) return;
        std::array<double, 4> box{1e300, 1e300, -1e300, -1e300};
        for (const auto& c : corners)
            box = {std::min(box[0], c[u]), std::min(box[1], c[v]), std::max(box[2], c[u]), std::max(box[3], c[v])};
        boxes.push_back(box);
    });
    Coverage c;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        c.area += (boxes[i][2] - boxes[i][0]) * (boxes[i][3] - boxes[i][1]);
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const double w = std::min(boxes[i][2], boxes[j][2]) - std::max(boxes[i][0], boxes[j][0]);
            const double h = std::min(boxes[i][3], boxes[j][3]) - std::max(boxes[i][1], boxes[j][1]);
            if (w > 0 && h > 0) c.overlap += w * h;
        }
    }
    return c;
}

// The LINEs that keep(code, ends) keeps, as the spans they cover along the axis u (0 x, 1 y): their summed length
// and the length where two of them lie on one another.
template <class Keep>
Coverage LineCoverage(int u, Keep keep) {
    std::vector<std::array<double, 2>> spans;
    WallSession::ForEach([&](const ads_name, resbuf* data) {
        std::wstring kind, code, app;
        std::vector<std::array<double, 3>> ends;
        for (resbuf* rb = data; rb; rb = rb->rbnext) {
            if (rb->restype == 0) kind = rb->resval.rstring;
            if (rb->restype == 10 || rb->restype == 11)
                ends.push_back({rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2]});
            if (rb->restype == 1001) app = rb->resval.rstring;
            if (rb->restype == 1000 && app == L"QX_WW") code = rb->resval.rstring;
        }
        if (kind != L"LINE" || ends.size() != 2 || !keep(code, ends)) return;
        spans.push_back({std::min(ends[0][u], ends[1][u]), std::max(ends[0][u], ends[1][u])});
    });
    Coverage c;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        c.area += spans[i][1] - spans[i][0];
        for (std::size_t j = i + 1; j < spans.size(); ++j)
            c.overlap += std::max(0.0, std::min(spans[i][1], spans[j][1]) - std::max(spans[i][0], spans[j][0]));
    }
    return c;
}

// Saves the drawing and has ezdxf read and audit it: the number of audit errors and of model-space entities.
inline std::string AuditSaved(const std::string& name) {
    const std::filesystem::path file = std::filesystem::path(QX_TEST_TMP) / name;
    std::filesystem::create_directories(file.parent_path());
    std::wstring error;
    if (!qx::save_document(qx::current_document(), file.wstring(), error)) return "not saved";
    const std::string out = file.string() + ".out";
    const std::string command =
        "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); "
        "a=d.audit(); print(len(a.errors), len(d.modelspace()))\" " +
        file.string() + " > " + out;
    if (std::system(command.c_str()) != 0) return "ezdxf failed";
    std::FILE* f = std::fopen(out.c_str(), "r");
    if (!f) return "no answer";
    char text[64] = {};
    std::fgets(text, sizeof text, f);
    std::fclose(f);
    return text;
}

}  // namespace wallcommands
