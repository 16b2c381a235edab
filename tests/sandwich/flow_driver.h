// The sandwich flow driven from code, as the SANDWICH command will run it once its dialogs exist: every wall group
// of the drawing becomes the model (with the openings when the composition adds them), its sides are chosen (by the
// script's picks, or automatically), its layer ends computed and its outlines closed. Used by the tests and the
// benchmark.
#pragma once

#include <chrono>
#include <cwchar>
#include <numbers>

#include "ads.h"
#include "sandwich/composition.h"
#include "sandwich/face_sides.h"
#include "sandwich/layer_boundaries.h"
#include "sandwich/openings.h"
#include "sandwich/outline_closing.h"
#include "sandwich/solid_fills.h"
#include "sandwich/wall_model.h"
#include "sandwich/wall_selection.h"
#include "support/wall_pieces.h"

namespace sandwichtest {

// Builds the model of every wall group of the drawing; the strata layers end in "2H", or "2C" when redrawing.
// 0, or -1 when a step fails or the user cancels. The seconds the selection of the groups took go to selecting.
inline int BuildModelOfDrawing(wall_model* model, const wall_composition& c, bool automatic, bool redraw,
                               double* selecting = nullptr) {
    const auto start = std::chrono::steady_clock::now();
    ads_name all{0, 0}, groups{0, 0};
    if (acedSSGet(L"_X", nullptr, nullptr, nullptr, all) != RTNORM) return -1;
    const int selected = SelectGroupsOfSelection(all, groups);
    acedSSFree(all);
    if (selected != 0) return -1;
    RedrawSet(groups, 4);
    if (redraw) EraseSolidFills(groups);  // the old solid fills of the groups go
    if (selecting) *selecting = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int added = AddEntitiesToModel(groups, model, c.add_openings);
    acedSSFree(groups);
    if (added != 0) return -1;
    if (c.add_openings) {
        ads_name outlines{0, 0};
        if (SelectOpeningOutlines(model, outlines) == 0) {
            AddEntitiesToModel(outlines, model, 0);
            acedSSFree(outlines);
        }
        CollectDoors();
    }
    LinkEdgeEnds(model);
    if (SortWallEdges(model) != 0) return -1;
    double fixed = 0, front = 0;
    int flexible = 0;
    LayerWidthSums(&c, &fixed, &front, &flexible, redraw);
    FilterWallsByThickness(model, fixed, flexible == 0, redraw);
    LinkEdgeEnds(model);
    if (ChooseWallSides(model, automatic || redraw) != 0) return -1;
    if (SortWallEdges(model) != 0) return -1;
    LinkEdgeEnds(model);
    for (int w = 0; w < model->walls.count; ++w) {
        wchar_t* layer = Walls(*model)[w].layer;
        if (std::wcslen(layer) >= 7) std::wcscpy(layer + 7, redraw ? L"2C" : L"2H");
    }
    return 0;
}

inline int CloseModelOfDrawing(wall_model* model, const wall_composition& c, bool redraw) {
    ComputeLayerEnds(model, &c, redraw);
    return CloseLayerOutlines(model, c.closing_mode, c.closing_value, c.front_count + c.core_count + c.back_count);
}

// Three core layers: a user hatch 0.1 fixed, an insulation 0.1 fixed, and an empty flexible layer.
inline wall_composition ThreeLayerComposition() {
    wall_composition c{};
    SetDefaultComposition(&c);
    FreeCompositionLayers(&c);
    c.layers = {0, 0, 3, nullptr};
    c.core_count = 3;
    composition_layer hatch, insulation, empty;
    DefaultLayer(&hatch);
    hatch.width = 0.1;
    hatch.fill_kind = FILL_HATCH;
    hatch.fill_colour = 3;
    hatch.hatch.is_pattern = 0;
    hatch.hatch.spacing = 0.05;
    hatch.hatch.angle = std::numbers::pi / 4;
    DefaultLayer(&insulation);
    insulation.width = 0.1;
    insulation.fill_kind = FILL_INSULATION;
    insulation.line_colour = 5;
    std::wcscpy(insulation.insulation, L"ZIGZAG");
    DefaultLayer(&empty);
    empty.width_fixed = 0;
    for (const composition_layer* l : {&hatch, &insulation, &empty}) ArrayAdd(&c.layers, sizeof *l, l);
    return c;
}

}  // namespace sandwichtest
