// Views and sections of generated buildings of about 1k to 16k faces through qxadssa, with the time of each phase,
// the pair passes with their spatial index and (up to a size) the plain passes that test every pair, whose drawings
// must be the same; and, on the same faces, Open CASCADE's polygonal hidden-line removal. The view runs twice: as
// users run it, and with the merging of coinciding lines off ("view, no merge"), which Open CASCADE does not do
// either, so that both sides draw the same; there the two take turns, and the best of five runs of each counts.
//   bench_generator [largest face count, 16000] [largest count for the plain passes, 4000] [folder]
// With a folder, every run's drawing is written there (view-1000.txt, section-1000.txt, ...), so that the drawings
// of two builds can be compared.
// Run it from a Release build; it works in a folder of its own in the temporary folder.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "apps/document.h"
#include "apps/modules.h"
#include "apps/session.h"
#include "commands/command_line.h"
#include "editor/input_queue.h"
#include "editor/transcript.h"
#include "generator/building.h"
#include "generator/generator.h"
#include "generator/generator_runs.h"
#include "generator/generator_state.h"
#include "lisp/functions.h"

#ifdef QX_BENCH_OCCT
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_PolyAlgo.hxx>
#include <HLRBRep_PolyHLRToShape.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Compound.hxx>
#endif

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

struct Phases {
    std::map<std::wstring, double> seconds;  // by pass group
    std::wstring current;
    Clock::time_point since;
    int faces = 0, lines = 0, points = 0, pieces = 0;
    std::vector<face_rec> face_records;
    bool keep_faces = false;
};
Phases phases;

std::wstring GroupOf(const std::wstring& pass) {
    if (pass == L"walk") return L"walk";
    if (pass == L"cut" || pass == L"lines in boxes") return L"cut";
    if (pass.rfind(L"overlap", 0) == 0) return L"overlap";
    if (pass == L"output") return L"output";
    return L"hidden";
}

void OnPass(const wchar_t* pass) {
    const Clock::time_point now = Clock::now();
    if (!phases.current.empty())
        phases.seconds[phases.current] += std::chrono::duration<double>(now - phases.since).count();
    phases.current = GroupOf(pass);
    phases.since = now;
    if (std::wstring(pass) == L"output") {
        phases.faces = RecordCount(ARRAY_FACES);
        phases.lines = RecordCount(ARRAY_LINES);
        phases.points = RecordCount(ARRAY_POINTS);
        phases.pieces = RecordCount(ARRAY_PIECES);
        if (phases.keep_faces) {
            phases.face_records.resize(phases.faces);
            for (int f = 0; f < phases.faces; ++f) Get(f, phases.face_records[f]);
        }
    }
}

struct RunResult {
    Phases phases;
    std::string drawing;
    int entities = 0;
};

RunResult RunOnce(gentest::BuildingSize size, const gentest::ParamFile& params, bool by_index, bool keep_faces) {
    qx::close_document(qx::current_document());
    qx::new_document();
    ResetGeneratorModule();
    gentest::DrawBuilding(size);
    params.Write();
    ads_name marker;
    const bool had = acdbEntLast(marker) == RTNORM;
    phases = Phases{};
    phases.keep_faces = keep_faces;
    gen.hooks.pass_started = OnPass;
    gen.hooks.plain_pairs = !by_index;
    qx::clear_transcript();
    qx::queue_script_text(L"(qxadssa (ssget \"X\"))\n");
    qx::run_command_line();
    OnPass(L"end");
    RunResult r;
    r.phases = phases;
    r.drawing = gentest::FullDump(marker, !had);
    for (char c : r.drawing) r.entities += c == '\n';
    return r;
}

double Total(const Phases& p) {
    double t = 0;
    for (const auto& [name, s] : p.seconds) t += s;
    return t;
}

constexpr int kRounds = 5;

#ifdef QX_BENCH_OCCT
struct OcctResult {
    double mesh = 0, hlr = 0;
    int visible = 0, hidden = 0, faces = 0;
};

// The faces of the run (view co-ordinates), seen along the depth axis from the side of larger depth.
OcctResult RunOcct(const std::vector<face_rec>& faces) {
    OcctResult r;
    TopoDS_Builder builder;
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    for (const face_rec& f : faces) {
        BRepBuilderAPI_MakePolygon polygon;
        for (int c = 0; c < 4; ++c) {
            if (c > 0 && f.corners[c][0] == f.corners[c - 1][0] && f.corners[c][1] == f.corners[c - 1][1] &&
                f.corners[c][2] == f.corners[c - 1][2])
                continue;
            polygon.Add(gp_Pnt(f.corners[c][0], f.corners[c][1], f.corners[c][2]));
        }
        polygon.Close();
        if (!polygon.IsDone()) continue;
        BRepBuilderAPI_MakeFace face(polygon.Wire(), true);
        if (!face.IsDone()) continue;
        builder.Add(compound, face.Face());
        ++r.faces;
    }
    const Clock::time_point t0 = Clock::now();
    BRepMesh_IncrementalMesh mesh(compound, 0.01);
    const Clock::time_point t1 = Clock::now();
    Handle(HLRBRep_PolyAlgo) algo = new HLRBRep_PolyAlgo();
    algo->Load(compound);
    algo->Projector(HLRAlgo_Projector(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0))));
    algo->Update();
    HLRBRep_PolyHLRToShape shapes;
    shapes.Update(algo);
    for (TopExp_Explorer e(shapes.VCompound(), TopAbs_EDGE); e.More(); e.Next()) ++r.visible;
    for (TopExp_Explorer e(shapes.OutLineVCompound(), TopAbs_EDGE); e.More(); e.Next()) ++r.visible;
    for (TopExp_Explorer e(shapes.HCompound(), TopAbs_EDGE); e.More(); e.Next()) ++r.hidden;
    const Clock::time_point t2 = Clock::now();
    r.mesh = std::chrono::duration<double>(t1 - t0).count();
    r.hlr = std::chrono::duration<double>(t2 - t1).count();
    return r;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    const int largest = argc > 1 ? std::atoi(argv[1]) : 16000;
    const int plain_up_to = argc > 2 ? std::atoi(argv[2]) : 4000;
    const fs::path drawings = argc > 3 ? fs::absolute(argv[3]) : fs::path();
    const fs::path folder = fs::temp_directory_path() / ("qx-bench-generator-" + std::to_string(getpid()));
    fs::create_directories(folder);
    fs::current_path(folder);
    qx::start_session();
    if (!qx::load_module(L"qxmsgdict").empty() || !qx::load_module(L"qclayers").empty()) {
        std::fprintf(stderr, "the message dictionaries and the layer manager must be built beside this program\n");
        return 1;
    }
    qx::define_host_function(L"qxadssa", [] {
        qxadssa();
        return qx::kFunctionResult;
    });

    gentest::ParamFile view = gentest::ParamFile::View("0 -50 1", "0 50 1");
    view.filters = {"S1XX001"};
    view.step = "0.2";
    gentest::ParamFile unmerged = view;
    unmerged.overlap = "0";
    gentest::ParamFile section;
    section.step = "0.2";
    section.sections = {"-1 4 0", "1000 4 0"};
    section.directions = {"-1 -20 0"};
    section.filters = {"S1XX001"};

    std::printf("%-15s %6s %6s %7s %7s | %7s %7s %7s %7s %7s %8s %6s | %8s %s | %s\n", "run", "faces", "lines",
                "pieces", "drawn", "walk", "cut", "overlap", "hidden", "output", "total", "ms/kf", "plain", "same",
                "Open CASCADE");
    for (int target = 1000; target <= largest; target *= 2) {
        // Four floors of about 98 faces per bay (the column of 32 at arc step 0.2) and 60 per floor: each doubling
        // doubles the bays along the facade.
        gentest::BuildingSize size{1, 4};
        size.bays = std::max(1, static_cast<int>(std::lround((target - 240) / 392.0)));
        for (const auto& [name, file, params] :
             {std::tuple{"view", "view", view}, std::tuple{"view, no merge", "view-no-merge", unmerged},
              std::tuple{"section", "section", section}}) {
            const bool peer_run = params.overlap.has_value();
            // The best of five runs, phase by phase: the machine may be busy with other work.
            RunResult indexed = RunOnce(size, params, true, peer_run);
#ifdef QX_BENCH_OCCT
            OcctResult occt;
            if (peer_run) occt = RunOcct(indexed.phases.face_records);
#endif
            for (int again = 1; again < kRounds; ++again) {
                const RunResult next = RunOnce(size, params, true, false);
                for (auto& [name, seconds] : indexed.phases.seconds)
                    seconds = std::min(seconds, next.phases.seconds.at(name));
#ifdef QX_BENCH_OCCT
                if (peer_run) {
                    const OcctResult o = RunOcct(indexed.phases.face_records);
                    occt.mesh = std::min(occt.mesh, o.mesh);
                    occt.hlr = std::min(occt.hlr, o.hlr);
                }
#endif
            }
            const Phases& p = indexed.phases;
            if (!drawings.empty())
                std::ofstream(drawings / (std::string(file) + "-" + std::to_string(target) + ".txt"))
                    << indexed.drawing;
            auto at = [&](const wchar_t* phase) { return p.seconds.count(phase) ? p.seconds.at(phase) : 0.0; };
            std::printf("%-15s %6d %6d %7d %7d | %7.3f %7.3f %7.3f %7.3f %7.3f %8.3f %6.1f |", name, p.faces, p.lines,
                        p.pieces, indexed.entities, at(L"walk"), at(L"cut"), at(L"overlap"), at(L"hidden"),
                        at(L"output"), Total(p), 1e6 * Total(p) / std::max(p.faces, 1));
            if (p.faces <= plain_up_to) {
                const RunResult plain = RunOnce(size, params, false, false);
                std::printf(" %8.3f %s |", Total(plain.phases), plain.drawing == indexed.drawing ? "yes " : "NO  ");
            } else {
                std::printf(" %8s %s |", "-", "    ");
            }
#ifdef QX_BENCH_OCCT
            if (peer_run)
                std::printf(
                    " %d faces: mesh %.3f s, HLR %.3f s, %d visible and %d hidden edges; ours / HLR %.2f, "
                    "ours / (mesh + HLR) %.2f",
                    occt.faces, occt.mesh, occt.hlr, occt.visible, occt.hidden, Total(p) / occt.hlr,
                    Total(p) / (occt.mesh + occt.hlr));
#endif
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(folder);
    return 0;
}
