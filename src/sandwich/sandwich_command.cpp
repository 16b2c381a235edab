// The SANDWICH command, the wallsolid redraw and the rebuild of wall groups.
#include "sandwich/sandwich_command.h"

#include <cwchar>
#include <cwctype>
#include <string>

#include "ads.h"
#include "document_manager.h"
#include "sandwich/composition_dialog.h"
#include "sandwich/face_sides.h"
#include "sandwich/layer_boundaries.h"
#include "sandwich/openings.h"
#include "sandwich/outline_closing.h"
#include "sandwich/solid_fills.h"
#include "sandwich/strata_drawing.h"
#include "sandwich/strata_xdata.h"
#include "sandwich/sweep.h"
#include "sandwich/wall_selection.h"
#include "support/banner.h"
#include "support/colours.h"
#include "support/messages.h"
#include "toolkit/hatch_lines.h"
#include "toolkit/plane_math.h"
#include "toolkit/shared_services.h"
#include "walls/wall_layers.h"

namespace {

// A system variable kept as the host gave it and given back at the end.
struct saved_sysvar {
    const wchar_t* name;
    resbuf value{};
    explicit saved_sysvar(const wchar_t* n, short set_to) : name(n) {
        acedGetVar(name, &value);
        resbuf zero{nullptr, RTSHORT, {}};
        zero.resval.rint = set_to;
        acedSetVar(name, &zero);
    }
    ~saved_sysvar() { acedSetVar(name, &value); }
};

int Layers(const wall_composition* c) { return c->front_count + c->core_count + c->back_count; }

// The openings of the model's walls and the doors, when the composition cuts openings.
int AddOpenings(const wall_composition* c, wall_model* model) {
    if (!c->add_openings) return 0;
    ads_name outlines{0, 0};
    if (SelectOpeningOutlines(model, outlines) == 0) {
        const int added = AddEntitiesToModel(outlines, model, 0);
        acedSSFree(outlines);
        if (added != 0) return -1;
    }
    CollectDoors();
    return 0;
}

// The walls to work on, widened to whole wall groups: asked for until a selection holds a group. 0, or -1.
int SelectWalls(int redraw, const ads_name ent, ads_name groups) {
    for (;;) {
        ads_name picked{0, 0};
        if (!redraw) {
            resbuf* none = nullptr;
            acedPrompt(L"\n");
            acedPrompt(HGetMessage(2, 3516));
            if (acedSSGet(nullptr, nullptr, nullptr, none, picked) != RTNORM) return -1;
        } else if (ent && (ent[0] || ent[1])) {
            if (acedSSAdd(ent, nullptr, picked) != RTNORM) return -1;
        } else {
            std::wstring colour = JColorName(SolidColor());
            for (wchar_t& ch : colour) ch = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(ch)));
            acutPrintf(L"\n%s %s", HGetMessage(2, 95), colour.c_str());
            acutPrintf(L"\n%s", HGetMessage(2, 94));
            const int status = acedSSGet(nullptr, nullptr, nullptr, nullptr, picked);
            if (status == RTERROR) {
                SetSolidColor(-1);
                continue;
            }
            if (status != RTNORM) return -1;
        }
        const int found = SelectGroupsOfSelection(picked, groups);
        acedSSFree(picked);
        if (found == 0) {
            if (redraw) EraseSolidFills(groups);
            return 0;
        }
        if (redraw && ent && (ent[0] || ent[1])) return -1;
    }
}

}  // namespace

void SetStrataLayerNames(wall_model* model, int redraw) {
    for (int w = 0; w < model->walls.count; ++w) {
        wchar_t* layer = Walls(*model)[w].layer;
        if (std::wcslen(layer) >= 7) std::wcscpy(layer + 7, redraw ? L"2C" : L"2H");
    }
}

int BuildSandwichModel(wall_composition* c, wall_model* model, int redraw, const ads_name ent) {
    if (!redraw) {
        if (RunCompositionDialog(c) != 0) return -2;
        if (!c->to_wall) {
            if (SweepComposition(c, model) != 0) return -1;
            acutPrintf(L"\n");
            SetStrataLayerNames(model, 0);
            return 0;
        }
    }
    ads_name groups{0, 0};
    if (SelectWalls(redraw, ent, groups) != 0) return -1;
    const int added = AddEntitiesToModel(groups, model, c->add_openings);
    acedSSFree(groups);
    if (added != 0 || AddOpenings(c, model) != 0) return -1;
    LinkEdgeEnds(model);
    if (SortWallEdges(model) != 0) return -1;
    double fixed = 0, front = 0;
    int flexible = 0;
    LayerWidthSums(c, &fixed, &front, &flexible, redraw);
    FilterWallsByThickness(model, fixed, flexible == 0, redraw);
    LinkEdgeEnds(model);
    RestoreTempView();
    if (ChooseWallSides(model, redraw) != 0 || SortWallEdges(model) != 0) return -1;
    LinkEdgeEnds(model);
    acutPrintf(L"\n");
    SetStrataLayerNames(model, redraw);
    return 0;
}

int DrawSandwichWalls(const ads_name ent, int redraw) {
    RegisterWallApps();
    ResetPointPool();
    wall_model model;
    InitWallModel(&model);
    InitOpenings();
    HatchSetWarned(1);
    PlaneSetXY();
    int built = -1;
    {
        saved_sysvar cmdecho(L"CMDECHO", 0), orthomode(L"ORTHOMODE", 0);
        acedCommand(RTSTR, L"._UNDO", RTSTR, L"_GROUP", 0);
        SaveTempView();
        wall_composition* c = CurrentComposition();
        built = BuildSandwichModel(c, &model, redraw, ent);
        if (built == 0) {
            HatchSetWarned(0);
            if (ComputeLayerEnds(&model, c, redraw) == 0 &&
                CloseLayerOutlines(&model, c->closing_mode, c->closing_value, Layers(c)) == 0)
                DrawStrata(&model, c, nullptr, redraw);
        }
        RestoreTempView();
        acedCommand(RTSTR, L"._UNDO", RTSTR, L"_END", 0);
        // Nothing is drawn before the model is built: a cancelled or failed build also takes back what its picks
        // changed (a picked polyline converted, a border drawn).
        if (built != 0) acedCommand(RTSTR, L"._U", 0);
    }
    FreeOpenings();
    FreeWallModel(&model);
    FreePointPool();
    return 0;
}

int RedrawWallsOneLayer(const ads_name ent) {
    wall_composition* c = CurrentComposition();
    const std::int32_t count = c->layers.count;
    std::int32_t fixed = count ? CompositionLayers(*c)[0].width_fixed : 1;
    // A composition without layers gets one default layer for the redraw.
    composition_layer spare;
    if (!count) {
        DefaultLayer(&spare);
        ArrayAdd(&c->layers, sizeof spare, &spare);
        fixed = 1;
    }
    // The counts follow the one layer, so that the closing at openings sees no layers the redraw does not have.
    const std::int32_t front = c->front_count, core = c->core_count, back = c->back_count;
    c->layers.count = 1;
    c->front_count = 0, c->core_count = 1, c->back_count = 0;
    CompositionLayers(*c)[0].width_fixed = 0;
    MakeWallLayer(nullptr, 0, nullptr);
    const int answer = DrawSandwichWalls(ent, 1);
    CompositionLayers(*c)[0].width_fixed = fixed;
    c->layers.count = count;
    c->front_count = front, c->core_count = core, c->back_count = back;
    return answer < 0 ? 3 : 1;
}

// ---- The rebuild of one wall group ---------------------------------------------------------------------------

namespace {

int RebuildWallGroup(ads_name ent, wall_composition* c, wall_model* model, ads_name strata, wchar_t* group_app,
                     std::int32_t* pass) {
    c->add_openings = 1;
    c->to_wall = 1;
    while (!ent[0] && !ent[1]) {
        ads_point at;
        const int status = acedEntSel(HGetMessage(2, 3534), ent, at);
        if (status == RTCAN || (status != RTNORM && status != RTERROR)) return -1;
    }
    ads_name group{0, 0};
    int p = *pass;
    if (SelectWallGroup(ent, group, strata, group_app, &p) < 0) return -1;
    *pass = p;
    if (*pass > 0) {
        acedSSFree(group);
        return -1;
    }
    int flipped = 0;
    wchar_t layer[kStrataLayerSize] = L"";
    if (CompositionFromStrata(strata, c, &flipped, layer) != 0) {
        acedSSFree(group);
        return -1;
    }
    const int added = AddEntitiesToModel(group, model, 1);
    acedSSFree(group);
    if (added != 0 || model->walls.count == 0) return -1;
    if (flipped) {
        model_wall& wall = Walls(*model)[0];
        for (int e = 0; e < model->edges.count; ++e) {
            model_edge& edge = Edges(*model)[e];
            if (edge.wall == 0 && edge.side) edge.side = edge.side == SIDE_L ? SIDE_P : SIDE_L;
        }
        wall.flags |= WALL_FLIPPED;
    }
    if (AddOpenings(c, model) != 0 || SortWallEdges(model) != 0) return -1;
    double fixed = 0, front = 0;
    int flexible = 0;
    LayerWidthSums(c, &fixed, &front, &flexible, 0);
    FilterWallsByThickness(model, fixed, flexible == 0, 0);
    // A wall that no longer fits the composition read back keeps its old strata.
    if (model->walls.count == 0) return -1;
    LinkEdgeEnds(model);
    RestoreTempView();
    if (SortWallEdges(model) != 0) return -1;
    LinkEdgeEnds(model);
    for (int w = 0; w < model->walls.count; ++w) {
        std::wcsncpy(Walls(*model)[w].layer, layer, kWallLayerNameSize - 1);
        Walls(*model)[w].layer[kWallLayerNameSize - 1] = L'\0';
    }
    return 0;
}

}  // namespace

extern "C" int PUPDATE_make(ads_name ent, wchar_t* group_app, std::int32_t* pass) {
    ResetPointPool();
    wall_model model;
    InitWallModel(&model);
    wall_composition c{};
    SetDefaultComposition(&c);
    FreeCompositionLayers(&c);
    c.layers = {0, 0, 5, nullptr};
    InitOpenings();
    HatchSetWarned(0);
    PlaneSetXY();
    SaveTempView();
    int answer = -1;
    ads_name strata{0, 0};
    {
        saved_sysvar orthomode(L"ORTHOMODE", 0);
        if (RebuildWallGroup(ent, &c, &model, strata, group_app, pass) == 0 && ComputeLayerEnds(&model, &c, 0) == 0 &&
            CloseLayerOutlines(&model, c.closing_mode, c.closing_value, Layers(&c)) == 0) {
            EraseSelection(strata);
            strata[0] = strata[1] = 0;
            answer = DrawStrata(&model, &c, nullptr, 0) == 0 ? 0 : -1;
        }
        RestoreTempView();
    }
    FreeOpenings();
    FreeWallModel(&model);
    FreePointPool();
    FreeCompositionLayers(&c);
    if (strata[0] || strata[1]) acedSSFree(strata);
    return answer;
}

std::int32_t c_qx057() {
    acDocManager->disableDocumentActivation();
    const int answer = DrawSandwichWalls(nullptr, 0);
    acDocManager->enableDocumentActivation();
    return answer < 0 ? 3 : 1;
}

std::int32_t c_wallsolid() {
    acDocManager->disableDocumentActivation();
    C101GetHeader(HGetMessage(2, 96), L"", 1);
    const std::int32_t answer = RedrawWallsOneLayer(nullptr);
    acDocManager->enableDocumentActivation();
    return answer;
}
