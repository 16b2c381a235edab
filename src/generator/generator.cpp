// The main sequence of a run over the passes, and the clean-up after it.
#include "generator/generator.h"

#include <utility>

#include "ads.h"
#include "generator/clipping.h"
#include "generator/cutting.h"
#include "generator/decomposition.h"
#include "generator/gen_messages.h"
#include "generator/generator_state.h"
#include "generator/output.h"
#include "generator/overlap.h"

namespace {

// Tells a test that a pass begins.
void PassStarted(const wchar_t* pass) {
    if (gen.hooks.pass_started) gen.hooks.pass_started(pass);
}

// The passes between the walk and the output, in order; each answers 0 to end the run.
struct pass {
    const wchar_t* name;
    int (*run)();
    bool (*wanted)();
};

bool Cutting() { return !(gen.params.mode & MODE_VIEW); }
bool Overlapping() { return gen.overlap_switch == 1; }
bool Clipping() { return gen.params.clip != 0; }

const pass kPasses[] = {
    {L"cut", CutFaces, Cutting},
    {L"lines in boxes", MarkLinesInBoxes, Cutting},
    {L"overlap lines", OverlapLines, Overlapping},
    {L"overlap lines and edges", OverlapLinesEdges, Overlapping},
    {L"overlap edges", OverlapEdges, Overlapping},
    {L"face bounds", FaceBoundsBuild, Clipping},
    {L"hide points", HidePointsBehindFaces, Clipping},
    {L"hide edges", HideFaceEdgesBehindFaces, Clipping},
    {L"hide lines", HideLinesBehindFaces, Clipping},
};

}  // namespace

void ResetGeneratorModule() {
    GenCleanup();
    gen = generator_module{};
}

int GenerateSectionView() {
    gen.progress = -1;
    gen.last_shown = 0;
    gen.user_break = false;
    if (!ReadParamFile(gen.params)) return 0;
    // The arguments come before the tables: a layer's linetype may need this call's load command.
    if (!ReadLispArguments() || !ReadLayerTable() || !ReadBlockTable() || !OpenTempFiles()) return 0;
    PassStarted(L"walk");
    if (!WalkSelection()) return 0;
    ReportLeftOut();
    for (const pass& p : kPasses) {
        if (!p.wanted()) continue;
        PassStarted(p.name);
        if (!p.run()) return 0;
    }
    PassStarted(L"output");
    if (!OutputAll()) return 0;
    GenMessage(MSG_FINISHED, L"");
    return 1;
}

void GenCleanup() {
    CloseTempFiles();
    FreeRecordArrays();
    gen_params& p = gen.params;
    p.section_points.clear();
    p.direction_points.clear();
    p.along_min.clear();
    p.along_max.clear();
    p.far_depth.clear();
    p.cut_depth.clear();
    gen.layers.clear();
    gen.blocks.clear();
    gen.frames.clear();
    gen.left_out.clear();
    gen.names.clear();
    gen.name_ids.clear();
    gen.face_bounds.clear();
}

std::int32_t qxadssa() {
    const int finished = GenerateSectionView();
    GenCleanup();
    return finished || gen.user_break ? RTNORM : RTERROR;
}
