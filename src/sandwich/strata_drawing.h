// Drawing the strata of a closed model: for every run of a wall's face between two closures, the fills of its layers,
// the boundary lines between them, the closing lines at openings and the fills of the rebates, made through the
// entity queue as strata of the wall's group. Also the single-stratum drawers the sandwich toolbox redraws with.
#pragma once

#include "ads_types.h"
#include "sandwich/composition.h"
#include "sandwich/strata_xdata.h"
#include "sandwich/wall_model.h"
#include "toolkit/contour.h"

// Draws every run. Redrawing, each layer strip becomes a SOLID fill and nothing else is drawn. A given selection is
// unhighlighted and freed afterwards. 0, or -1 when a run could not be made.
int DrawStrata(wall_model* model, const wall_composition* c, ads_name selection, int redraw);
// One run of wall w between the closures (first records) at its start and end, with the rebates there. 0, or -1
// when its entities could not be made.
int DrawWallRun(int start_closure, int end_closure, int start_rebate, int end_rebate, int centre, wall_model* model,
                const wall_composition* c, int w, int flipped, model_wall* wall, int redraw);
// Makes the strata layer and fills every contour of the list (hatch for fill kind 1, else insulation). 0, or -1 at
// the first contour that fails.
int FillStrips(int fill_kind, const composition_layer* layer, int number, int flipped, contour_list* contours,
               double elevation, const wchar_t* layer_name, int straight, const double* centre);

// The toolbox's redrawers, each made as strata of the wall's group.
int FillContourStratum(const composition_layer* layer, int number, int flipped, contour* strip,
                       const wchar_t* group_app, const wchar_t* layer_name, double elevation);
int RemakeStripFill(const composition_layer* layer, int number, int flipped, contour* strip, int first, int last,
                    const wchar_t* group_app, const wchar_t* layer_name, double elevation);
// A boundary piece of two vertices (a line) or three (an arc: start, middle, end).
int FillPieceStratum(const contour* piece, const wchar_t* group_app, double elevation, const wchar_t* linetype,
                     const wchar_t* layer_name, int colour, const boundary_record& values);
int FillBandStratum(int arc, const double* start, const double* middle, const double* end, const wchar_t* group_app,
                    double elevation, const wchar_t* linetype, const wchar_t* layer_name, int colour,
                    const boundary_record& values);
