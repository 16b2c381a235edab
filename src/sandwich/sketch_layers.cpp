// Sandwich layers along the designed walls.
#include "sandwich/sketch_layers.h"

#include <cmath>
#include <cstring>
#include <cwchar>

#include "sandwich/composition.h"
#include "sandwich/face_sides.h"
#include "sandwich/layer_boundaries.h"
#include "sandwich/openings.h"
#include "sandwich/outline_closing.h"
#include "sandwich/sketch_corners.h"
#include "sandwich/sketch_model.h"
#include "sandwich/sketch_output.h"
#include "sandwich/sketch_pieces.h"
#include "sandwich/sketch_settings.h"
#include "sandwich/strata_drawing.h"
#include "toolkit/hatch_lines.h"
#include "toolkit/shared_services.h"

// Turns the finished wall pieces into the wall model from which the sandwich layers are drawn, one
// composition at a time. DrawDesignSandwiches walks through the composition list, and
// DrawCompositionLayers builds a fresh model for an entry, computes and closes the layer outlines,
// draws them and frees the model. The pieces of one wall must stand next to each other, because a
// wall is taken as a run of equal wall numbers and the index after that run is where the next wall
// starts.
int AddDesignWallEdges(int composition, int first, wall_model* model, std::int32_t solid) {
    std::vector<design_piece>& pieces = DesignPieces();
    const int wall = PieceWall(pieces[first]);
    int past = first;
    while (past < static_cast<int>(pieces.size()) && PieceWall(pieces[past]) == wall) ++past;
    const sketch_entity& entity = SketchEntities()[wall];
    if (entity.composition != composition) return past;
    // Serves both as the index of the wall's first edge and as the mark to return to when the wall
    // is dropped.
    const int edges_before = model->edges.count;
    const int index = model->walls.count;
    bool left = false;
    for (int i = first; i < past; ++i) {
        const design_piece& p = pieces[i];
        const int side = PieceSide(p);
        if (side > FACE_LEFT) continue;
        left |= side == FACE_LEFT;
        model_edge e{};
        e.start = AddPoolPoint(p.p1);
        e.second = AddPoolPoint(p.p2);
        e.third = (p.flags & PIECE_ARC) ? AddPoolPoint(p.p3) : -1;
        // An arc runs from start over second to third; for an entity without the direction flag
        // the ends change places and the middle point stays.
        if (e.third >= 0 && !entity.direction) std::swap(e.start, e.third);
        e.link_start = e.link_end = -1;
        e.wall = index;
        e.side = side == FACE_RIGHT ? SIDE_L : SIDE_P;
        e.entity[0] = p.made[0];
        e.entity[1] = p.made[1];
        e.closure_start = e.closure_end = e.rebate_start = e.rebate_end = -1;
        e.centre = entity.centre >= 0 ? entity.centre : -1;
        ArrayAdd(&model->edges, sizeof e, &e);
    }
    // A wall whose left face is gone gets no layers.
    if (!left) {
        // Lowering the count takes back the right-hand edges already added for this wall.
        model->edges.count = edges_before;
        return past;
    }
    model_wall w{};
    std::wcsncpy(w.group_app, entity.group_app, kWallGroupAppSize - 1);
    std::wcsncpy(w.layer, entity.plan_layer, kWallLayerNameSize - 1);
    // The ninth character becomes C or H and the name ends there: ABCDEFG2S turns into ABCDEFG2H
    // for layers and ABCDEFG2C for the solid fill. Shorter names stay as they are.
    if (std::wcslen(w.layer) >= 8) {
        w.layer[8] = solid ? L'C' : L'H';
        w.layer[9] = L'\0';
    }
    w.elevation = GetDesignLevel();
    w.ref_angle = std::atan2(entity.direction_vector[1], entity.direction_vector[0]);
    w.flags = WALL_QX_WW | WALL_REF_ANGLE;
    w.straight = (pieces[first].flags & PIECE_ARC) ? 0 : 1;
    w.first_edge = edges_before;
    w.boundaries = {0, 0, 5, nullptr};
    ArrayAdd(&model->walls, sizeof w, &w);
    return past;
}

int BuildModelFromDesign(int composition, wall_model* model, std::int32_t solid) {
    const int count = static_cast<int>(DesignPieces().size());
    for (int first = 0; first < count;) first = AddDesignWallEdges(composition, first, model, solid);
    // Sorting moves the edges, so the links between their ends are made anew after each sort.
    SortWallEdges(model);
    LinkEdgeEnds(model);
    if (SortWallEdges(model) < 0) return -1;
    LinkEdgeEnds(model);
    RestoreTempView();
    if (ChooseWallSides(model, solid) < 0 || SortWallEdges(model) < 0) return -1;
    LinkEdgeEnds(model);
    return 0;
}

int DrawCompositionLayers(int composition, std::int32_t solid) {
    wall_composition& c = CompositionList()[composition];
    wall_model model{};
    InitWallModel(&model);
    InitOpenings();
    SaveTempView();
    HatchSetWarned(1);
    if (BuildModelFromDesign(composition, &model, solid) == 0 && model.walls.count > 0) {
        HatchSetWarned(0);
        const int layers = c.front_count + c.core_count + c.back_count;
        // Each step needs the result of the one before, so a failure skips the rest, while the
        // cleanup below still runs.
        if (ComputeLayerEnds(&model, &c, solid) == 0 &&
            CloseLayerOutlines(&model, c.closing_mode, c.closing_value, layers) == 0)
            DrawStrata(&model, &c, nullptr, solid);
    }
    RestoreTempView();
    FreeOpenings();
    FreeWallModel(&model);
    return 0;
}

int DrawDesignSandwiches(std::int32_t solid) {
    std::vector<wall_composition>& list = CompositionList();
    if (list.empty()) return 0;
    // The solid fill takes the first composition as one layer over the whole thickness, for this call only.
    wall_composition& first = list[0];
    // Kept to undo the changes below, as the list itself is altered and not a copy.
    const std::int32_t counts[3] = {first.front_count, first.core_count, first.back_count};
    const std::int32_t layer_count = first.layers.count;
    std::int32_t width_fixed = 0;
    if (solid && layer_count > 0) {
        width_fixed = CompositionLayers(first)[0].width_fixed;
        // A composition of 1, 2 and 1 layers becomes 0, 1 and 0 with a layer count of 1. The other
        // layers stay in the array and count again once the old number is restored.
        first.front_count = first.back_count = 0;
        first.core_count = 1;
        first.layers.count = 1;
        CompositionLayers(first)[0].width_fixed = 0;
    }
    for (std::size_t k = 0; k < list.size(); ++k) {
        const wall_composition& c = list[k];
        // A single layer without a fill adds nothing to the wall's own outline, so it is passed
        // over unless the solid fill is drawn.
        if (!solid && LayerCount(c) == 1 && CompositionLayers(c)[0].fill_kind == FILL_NONE) continue;
        DrawCompositionLayers(static_cast<int>(k), solid);
    }
    // The same condition as above, so that only values that were saved are put back.
    if (solid && layer_count > 0) {
        first.front_count = counts[0];
        first.core_count = counts[1];
        first.back_count = counts[2];
        first.layers.count = layer_count;
        CompositionLayers(first)[0].width_fixed = width_fixed;
    }
    return 0;
}
