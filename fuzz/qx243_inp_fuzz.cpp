// Fuzz target: the generator's parameter file QX243.INP, read from the current folder as a caller leaves it there;
// a file that reads runs the section it describes over a small scene of every kind the generator takes (faces,
// lines, points, arcs, circles, solids, old-style and lightweight polylines, a block in a multiple insert) and one
// it leaves out, in a new drawing each time.
// Seeds: examples/QX243.INP, fuzz/corpus/qx243_inp_fuzz.
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "ads.h"
#include "apps/document.h"
#include "apps/session.h"
#include "commands/command_line.h"
#include "editor/input_queue.h"
#include "editor/transcript.h"
#include "generator/gen_params.h"
#include "generator/generator.h"
#include "generator/generator_state.h"
#include "lisp/functions.h"

namespace {

using P = std::array<double, 3>;

void Make(resbuf* list) {
    acdbEntMake(list);
    acutRelRb(list);
}

void Box(const P& lo, const P& hi, const wchar_t* layer, int colour) {
    const P p[8] = {{lo[0], lo[1], lo[2]}, {hi[0], lo[1], lo[2]}, {hi[0], hi[1], lo[2]}, {lo[0], hi[1], lo[2]},
                    {lo[0], lo[1], hi[2]}, {hi[0], lo[1], hi[2]}, {hi[0], hi[1], hi[2]}, {lo[0], hi[1], hi[2]}};
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto& f : faces)
        Make(acutBuildList(RTDXF0, L"3DFACE", 8, layer, 62, colour, 10, p[f[0]].data(), 11, p[f[1]].data(), 12,
                           p[f[2]].data(), 13, p[f[3]].data(), 0));
}

void DrawScene() {
    const wchar_t* layer = L"ABCDEFGH";
    Make(acutBuildList(RTDXF0, L"BLOCK", 2, L"CUBE", 70, 0, 10, P{0, 0, 0}.data(), 0));
    Box({0, 0, 0}, {1, 1, 1}, L"0", 256);
    Make(acutBuildList(RTDXF0, L"ENDBLK", 0));
    Make(acutBuildList(RTDXF0, L"INSERT", 2, L"CUBE", 8, layer, 62, 3, 10, P{0.5, 2, 0.5}.data(), 70, 2, 71, 2, 44, 1.5,
                       45, 1.5, 0));
    Box({0, 0, 0}, {1, 1, 1}, layer, 256);
    Make(acutBuildList(RTDXF0, L"LINE", 8, layer, 10, P{-1, 0.5, 0.5}.data(), 11, P{2, 0.5, 0.5}.data(), 0));
    Make(acutBuildList(RTDXF0, L"POINT", 8, layer, 10, P{0.5, 0.5, 2}.data(), 39, 1.0, 0));
    Make(acutBuildList(RTDXF0, L"ARC", 8, layer, 10, P{3, 0, 0}.data(), 40, 1.0, 50, 0.0, 51, 3.0, 39, 1.0, 0));
    Make(acutBuildList(RTDXF0, L"CIRCLE", 8, layer, 10, P{-3, 1, 0}.data(), 40, 0.5, 39, 2.0, 210, P{0, -1, 0}.data(),
                       0));
    Make(acutBuildList(RTDXF0, L"SOLID", 8, layer, 10, P{0, 4, 0}.data(), 11, P{1, 4, 0}.data(), 12, P{0, 5, 0}.data(),
                       13, P{1, 5, 0}.data(), 39, 0.5, 0));
    Make(acutBuildList(RTDXF0, L"POLYLINE", 8, layer, 66, 1, 10, P{0, 0, 0.2}.data(), 70, 1, 39, 1.0, 0));
    for (const P& v : {P{0, 6, 0.2}, P{2, 6, 0.2}, P{2, 8, 0.2}})
        Make(acutBuildList(RTDXF0, L"VERTEX", 8, layer, 10, v.data(), 42, 0.5, 0));
    Make(acutBuildList(RTDXF0, L"SEQEND", 0));
    Make(acutBuildList(RTDXF0, L"LWPOLYLINE", 8, layer, 90, 3, 70, 1, 38, 0.3, 39, 1.0, 10, P{4, 4, 0}.data(), 42, 1.0,
                       10, P{5, 4, 0}.data(), 10, P{5, 5, 0}.data(), 42, -0.4, 0));
    Make(acutBuildList(RTDXF0, L"TEXT", 8, layer, 10, P{0, -3, 0}.data(), 40, 0.2, 1, L"A", 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A folder of this process's own, since the generator takes its files from the current folder.
    static const bool ready = [] {
        const auto folder = std::filesystem::temp_directory_path() / ("qx243-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        qx::start_session();
        qx::define_host_function(L"qxadssa", [] {
            qxadssa();
            return qx::kFunctionResult;
        });
        return true;
    }();
    (void)ready;
    auto write = [&] {
        std::ofstream("QX243.INP", std::ios::binary)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    };
    write();
    const int read = ReadParamFile(gen.params);
    // Arc steps that tessellate into tens of thousands of lines make a run slow, not wrong.
    const bool small = gen.params.arc_step <= 0 || gen.params.arc_step >= 0.05;
    GenCleanup();
    if (read && small) {
        write();
        qx::Document& doc = qx::new_document();
        DrawScene();
        qx::queue_script_text(L"(qxadssa (ssget \"X\"))\n");
        qx::run_command_line();
        qx::clear_input();
        qx::clear_transcript();
        qx::close_document(doc);
    }
    std::filesystem::remove("QX243.INP");
    return 0;
}
